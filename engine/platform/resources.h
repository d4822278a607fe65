#pragma once
// Named data resources: content/resources/<name>.json, read into a C++ type
// registered under a name with its from_json.
//
//   {"type": "ADList", "data": { ...what ADList::from_json reads... }}
//
//   struct NameLists {
//     std::vector<std::string> names;
//     static NameLists from_json(const nlohmann::json& j);  // throws on a wrong shape
//   };
//   engine::Resources::instance().add<NameLists>("NameLists");  // at start-up
//   auto lists = engine::Resources::instance().load<NameLists>("btnManager");
//
// Faults are ResourceErrors that say which file and what: a bad name, a
// missing file, a file over the read limits or malformed JSON, an unknown or
// different type, or data of the wrong shape (anything from_json throws).
// Messages quote names and types cut to a short length.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/content.h"

namespace engine {

class ResourceError : public std::runtime_error {
 public:
  enum class Kind { bad_name, missing, malformed, unknown_type, wrong_type, wrong_shape };
  ResourceError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind), detail_(message) {}
  /// `message` is the whole text; `detail` what is wrong without the
  /// resource's name and file, and `field` the key it is about ("type",
  /// "data"; "" for the file as a whole).
  ResourceError(Kind kind, const std::string& message, std::string detail, std::string field)
      : std::runtime_error(message), kind_(kind), detail_(std::move(detail)), field_(std::move(field)) {}
  Kind kind() const { return kind_; }
  const std::string& detail() const { return detail_; }
  const std::string& field() const { return field_; }

 private:
  Kind kind_;
  std::string detail_;
  std::string field_;
};

/// The catalogue kind of resources in content fields (Asset<ResourceAsset>).
struct ResourceAsset {
  static constexpr const char* kind = "resource";
};

struct ResourceType {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::shared_ptr<const void>(const nlohmann::json&)> from_json;
};

class Resources {
 public:
  static Resources& instance();

  /// Registers T under `type_name`; a later registration of the name replaces it.
  template <class T>
  void add(std::string type_name, std::function<T(const nlohmann::json&)> from_json) {
    ResourceType t;
    t.name = std::move(type_name);
    t.type = std::type_index(typeid(T));
    t.from_json = [f = std::move(from_json)](const nlohmann::json& j) -> std::shared_ptr<const void> {
      return std::make_shared<const T>(f(j));
    };
    add_type(std::move(t));
  }
  template <class T>
  void add(std::string type_name) {
    add<T>(std::move(type_name), [](const nlohmann::json& j) { return T::from_json(j); });
  }
  void remove(std::string_view type_name);

  const ResourceType* find(std::string_view type_name) const;
  const ResourceType* find(std::type_index type) const;

  /// Loads the resource `name` as a T; throws ResourceError.
  template <class T>
  std::shared_ptr<const T> load(std::string_view name) const {
    const ResourceType* want = find(std::type_index(typeid(T)));
    if (!want)
      throw ResourceError(ResourceError::Kind::unknown_type,
                          "resource \"" + std::string(name) + "\": its C++ type is not registered");
    return std::static_pointer_cast<const T>(load_as(name, want).value);
  }
  /// As load, but nullptr with the fault logged (and put in `error`).
  template <class T>
  std::shared_ptr<const T> try_load(std::string_view name, std::string* error = nullptr) const {
    try {
      return load<T>(name);
    } catch (const ResourceError& e) {
      report(e, error);
      return nullptr;
    }
  }

  struct Loaded {
    const ResourceType* type = nullptr;
    std::shared_ptr<const void> value;
  };
  /// Loads a resource as whatever type its file names; throws ResourceError.
  Loaded load_any(std::string_view name) const;

  /// content/resources/<name>.json. Names may hold folders ("a/b") but no
  /// empty, "." or ".." step and no backslash; throws ResourceError otherwise.
  static std::filesystem::path file_of(std::string_view name);
  /// Every resource file under content/resources, by name ("a/b"), sorted.
  static std::vector<std::string> names();
  /// Loads every resource; one line per fault.
  std::vector<std::string> check_all() const;
  /// Loads every resource but the files another content check reads (the
  /// audio clip catalogue): one ContentError per fault (`--check-content`).
  void check(std::vector<ContentError>& out) const;

 private:
  void add_type(ResourceType t);
  Loaded load_as(std::string_view name, const ResourceType* want) const;
  static void report(const ResourceError& e, std::string* error);

  std::map<std::string, ResourceType, std::less<>> types_;
};

}  // namespace engine
