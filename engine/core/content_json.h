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
// The document's storage, here so that reading a value compiles to a load or two.
enum class Kind : std::uint8_t { null, boolean, signed_number, unsigned_number, float_number, string, array, object, other };

/// One value. Strings: `first`/`count` are the offset and length of their
/// bytes in the text, or in `decoded` when the text spells them with escapes.
/// Arrays: their items are items[first .. first + count); objects: their
/// members are members[first .. first + count), in key order.
struct Node {
  Kind kind = Kind::null;
  bool boolean = false;
  bool decoded = false;
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  union {
    std::int64_t signed_value = 0;
    std::uint64_t unsigned_value;
    double float_value;
  };
};

struct Member {
  std::uint32_t key_first = 0, key_count = 0;
  bool key_decoded = false;
  std::uint32_t value = 0;
};

struct Storage {
  std::string text;
  std::string decoded;  // strings the text spells with escapes, unescaped
  std::vector<Node> nodes;
  std::vector<std::uint32_t> items;
  std::vector<Member> members;

  std::string_view bytes(std::uint32_t first, std::uint32_t count, bool in_decoded) const {
    return {(in_decoded ? decoded : text).data() + first, count};
  }
  std::string_view key(const Member& m) const { return bytes(m.key_first, m.key_count, m.key_decoded); }
};

}  // namespace json_detail

/// One value of a JsonDocument: a view, valid while its document lives
/// (moving the document keeps it valid). A member that `find` does not find,
/// an item past the end and a default-made value are absent: false in a test,
/// and no kind's is_ answers true for them.
class JsonValue {
 public:
  JsonValue() = default;

  explicit operator bool() const { return storage_ != nullptr; }
  bool is_null() const { return kind() == json_detail::Kind::null; }
  bool is_boolean() const { return kind() == json_detail::Kind::boolean; }
  /// Any number; is_number_integer() holds for unsigned and signed whole numbers alike.
  bool is_number() const { return number_kind() != 0; }
  bool is_number_integer() const { return number_kind() == 1 || number_kind() == 2; }
  bool is_number_unsigned() const { return number_kind() == 2; }
  bool is_number_float() const { return number_kind() == 3; }
  bool is_string() const { return kind() == json_detail::Kind::string; }
  bool is_array() const { return kind() == json_detail::Kind::array; }
  bool is_object() const { return kind() == json_detail::Kind::object; }

  /// Items of an array or members of an object; 0 for anything else.
  std::size_t size() const { return is_array() || is_object() ? node().count : 0; }
  /// An array's item `i`; absent past the end or when not an array.
  JsonValue operator[](std::size_t i) const {
    if (!is_array() || i >= node().count) return {};
    return {storage_, storage_->items[node().first + i]};
  }
  /// An object's member `key`; absent when there is none or when not an object.
  JsonValue find(std::string_view key) const {
    if (!is_object()) return {};
    const json_detail::Node& n = node();
    for (std::uint32_t i = 0; i < n.count; ++i) {
      const json_detail::Member& m = storage_->members[n.first + i];
      // The length and the first byte tell most keys apart without a call.
      if (m.key_count != key.size()) continue;
      const std::string_view k = storage_->key(m);
      if (!key.empty() && k[0] != key[0]) continue;
      if (k == key) return {storage_, m.value};
    }
    return {};
  }
  bool contains(std::string_view key) const { return static_cast<bool>(find(key)); }
  /// An object's `i`-th member in key order (byte-wise): its key and value.
  std::string_view key(std::size_t i) const {
    if (!is_object() || i >= node().count) return {};
    return storage_->key(storage_->members[node().first + i]);
  }
  JsonValue value(std::size_t i) const {
    if (!is_object() || i >= node().count) return {};
    return {storage_, storage_->members[node().first + i].value};
  }

  /// A string's bytes; empty for anything else.
  std::string_view string() const {
    if (!is_string()) return {};
    return storage_->bytes(node().first, node().count, node().decoded);
  }
  /// A boolean's value; false for anything else.
  bool boolean() const { return is_boolean() && node().boolean; }
  /// A number converted to T as a static_cast from its own kind would (0 for
  /// anything but a number), for the number readers in content.h. Not for
  /// booleans: boolean() reads those.
  template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
  T get() const {
    switch (number_kind()) {
      case 1: return static_cast<T>(node().signed_value);
      case 2: return static_cast<T>(node().unsigned_value);
      case 3: return static_cast<T>(node().float_value);
      default: return T{};
    }
  }

  /// Whether both hold the same kind and value, deeply (an object's members
  /// in key order); absent equals absent.
  friend bool operator==(const JsonValue& a, const JsonValue& b);

 private:
  friend class JsonDocument;
  JsonValue(const json_detail::Storage* s, std::uint32_t index) : storage_(s), index_(index) {}
  const json_detail::Node& node() const { return storage_->nodes[index_]; }
  /// The kind, `other` when absent.
  json_detail::Kind kind() const { return storage_ ? node().kind : json_detail::Kind::other; }
  /// 0 for no number, 1 signed, 2 unsigned, 3 float.
  int number_kind() const {
    switch (kind()) {
      case json_detail::Kind::signed_number: return 1;
      case json_detail::Kind::unsigned_number: return 2;
      case json_detail::Kind::float_number: return 3;
      default: return 0;
    }
  }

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
  /// As read, the document taking `text` over instead of copying it: `text`
  /// is left empty when read, as it was when refused.
  static std::optional<JsonDocument> read_in_place(std::string& text, int max_depth);

 private:
  std::unique_ptr<json_detail::Storage> storage_;
};

/// As parse_json, into a JsonDocument: the same verdict, the same error text
/// for any text refused, the same values for any text read.
std::optional<JsonDocument> parse_document(std::string_view text, std::string* error = nullptr,
                                           const ReadLimits& limits = {});
/// As parse_document, the document taking `text` over (read_in_place).
std::optional<JsonDocument> take_document(std::string& text, std::string* error = nullptr,
                                          const ReadLimits& limits = {});
/// As read_json, into a JsonDocument (the same checks of the file and the
/// same error texts).
std::optional<JsonDocument> read_document(const std::filesystem::path& relative, std::string* error = nullptr,
                                          const ReadLimits& limits = {});
/// As read_json_checked, into a JsonDocument.
std::optional<JsonDocument> read_document_checked(const std::filesystem::path& relative,
                                                  std::vector<ContentError>& out, const ReadLimits& limits = {});

}  // namespace engine::content
