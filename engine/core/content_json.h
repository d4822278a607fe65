#pragma once
// The content reader's own JSON document: one flat, read-only tree built
// straight from the text, for the large content files (animator controllers,
// rigs) that a map reads at its first load. It reads JSON exactly as
// content::parse_json does and gives the same values: numbers keep the same
// kind (unsigned, signed, float) and value, an object's members come in key
// order with a repeated key's last value kept. Text it refuses goes to
// parse_json for the verdict, so every refusal has parse_json's own message.
//
//   auto doc = content::read_document("animators/Rex.json", &error);
//   if (doc) for (std::size_t i = 0; i < doc->root().size(); ++i) ...
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/content.h"

namespace engine::content {

namespace json_detail {
struct Storage;
}

/// One value of a JsonDocument: a view, valid while its document lives
/// (moving the document keeps it valid). A member that `find` does not find,
/// an item past the end and a default-made value are absent: false in a test,
/// and no kind's is_ answers true for them.
class JsonValue {
 public:
  JsonValue() = default;

  explicit operator bool() const { return storage_ != nullptr; }
  bool is_null() const;
  bool is_boolean() const;
  /// Any number; is_number_integer() holds for unsigned and signed whole numbers alike.
  bool is_number() const;
  bool is_number_integer() const;
  bool is_number_unsigned() const;
  bool is_number_float() const;
  bool is_string() const;
  bool is_array() const;
  bool is_object() const;

  /// Items of an array or members of an object; 0 for anything else.
  std::size_t size() const;
  /// An array's item `i`; absent past the end or when not an array.
  JsonValue operator[](std::size_t i) const;
  /// An object's member `key`; absent when there is none or when not an object.
  JsonValue find(std::string_view key) const;
  bool contains(std::string_view key) const { return static_cast<bool>(find(key)); }
  /// An object's `i`-th member in key order (byte-wise): its key and value.
  std::string_view key(std::size_t i) const;
  JsonValue value(std::size_t i) const;

  /// A string's bytes; empty for anything else.
  std::string_view string() const;
  /// A boolean's value; false for anything else.
  bool boolean() const;
  /// A number converted to T as a static_cast from its own kind would (0 for
  /// anything but a number), for the number readers in content.h.
  template <class T>
    requires std::is_arithmetic_v<T>
  T get() const {
    switch (number_kind()) {
      case 1: return static_cast<T>(signed_value());
      case 2: return static_cast<T>(unsigned_value());
      case 3: return static_cast<T>(float_value());
      default: return T{};
    }
  }

  /// Whether both hold the same kind and value, deeply (an object's members
  /// in key order); absent equals absent.
  friend bool operator==(const JsonValue& a, const JsonValue& b);

 private:
  friend class JsonDocument;
  JsonValue(const json_detail::Storage* s, std::uint32_t index) : storage_(s), index_(index) {}
  int number_kind() const;  // 0 none, 1 signed, 2 unsigned, 3 float
  std::int64_t signed_value() const;
  std::uint64_t unsigned_value() const;
  double float_value() const;

  const json_detail::Storage* storage_ = nullptr;
  std::uint32_t index_ = 0;
};

/// A JSON document: the text it was read from and its tree.
class JsonDocument {
 public:
  JsonDocument();
  JsonDocument(JsonDocument&&) noexcept;
  JsonDocument& operator=(JsonDocument&&) noexcept;
  ~JsonDocument();

  /// The document's top value.
  JsonValue root() const;

  /// The same tree as `j` (a value built in code, or one parse_json read).
  /// Deep values are walked without recursion.
  static JsonDocument from_json(const nlohmann::json& j);

  /// The reader alone (parse_document without its fallback): `text` read in
  /// one pass, nullopt where parse_json would refuse it (nesting deeper than
  /// `max_depth` included), without saying why.
  static std::optional<JsonDocument> read(std::string_view text, int max_depth);

 private:
  std::unique_ptr<json_detail::Storage> storage_;
};

/// As parse_json, into a JsonDocument: the same verdict, the same error text
/// for any text refused, the same values for any text read.
std::optional<JsonDocument> parse_document(std::string_view text, std::string* error = nullptr,
                                           const ReadLimits& limits = {});
/// As read_json, into a JsonDocument (the same checks of the file and the
/// same error texts).
std::optional<JsonDocument> read_document(const std::filesystem::path& relative, std::string* error = nullptr,
                                          const ReadLimits& limits = {});
/// As read_json_checked, into a JsonDocument.
std::optional<JsonDocument> read_document_checked(const std::filesystem::path& relative,
                                                  std::vector<ContentError>& out, const ReadLimits& limits = {});

}  // namespace engine::content
