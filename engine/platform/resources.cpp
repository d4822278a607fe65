/*
 * Turns a resource name into a file under the content folder, reads its JSON and hands the "data"
 * value to the from_json registered for its "type". Typed loads, untyped loads and both
 * whole-folder checks go through load_as, so they agree on what counts as a fault. The table of
 * types is the only state: a type has to be registered before a file that names it is loaded, and
 * loaded values are not kept here.
 */
#include "engine/platform/resources.h"

#include <algorithm>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/content.h"

namespace engine {

namespace {

std::string in_quotes(std::string_view s) { return content::quoted(s); }

std::string relative_file(std::string_view name) { return "resources/" + std::string(name) + ".json"; }

}  // namespace

Resources& Resources::instance() {
  static Resources r;
  return r;
}

// The key is a copy, so the stored type keeps its own name, which load_as quotes when a file holds
// another type. Registering a name again overwrites the entry in place, so pointers from find()
// stay valid and show the new type.
void Resources::add_type(ResourceType t) {
  std::string name = t.name;
  types_[std::move(name)] = std::move(t);
}

// Pointers to this entry from find() or in a Loaded dangle afterwards. An unknown name is ignored.
void Resources::remove(std::string_view type_name) {
  auto it = types_.find(type_name);
  if (it != types_.end()) types_.erase(it);
}

const ResourceType* Resources::find(std::string_view type_name) const {
  auto it = types_.find(type_name);
  return it == types_.end() ? nullptr : &it->second;
}

// Scans in name order, so a C++ type registered as both "A" and "B" is found as "A".
const ResourceType* Resources::find(std::type_index type) const {
  for (auto& [name, t] : types_)
    if (t.type == type) return &t;
  return nullptr;
}

// Checks the name before any path is built from it, since a ".." step would climb out of the
// resources folder. "a/b" passes as the steps "a" and "b"; "a//b" and "a/" fail on an empty step.
std::filesystem::path Resources::file_of(std::string_view name) {
  auto bad = [&](const char* why) {
    return ResourceError(ResourceError::Kind::bad_name, "resource name " + in_quotes(name) + " " + why);
  };
  if (name.empty()) throw bad("is empty");
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
    throw bad("holds a backslash or a NUL");
  if (name.front() == '/') throw bad("is absolute");
  std::string_view rest = name;
  while (true) {
    std::size_t slash = rest.find('/');
    std::string_view step = rest.substr(0, slash);
    if (step.empty() || step == "." || step == "..") throw bad("has an empty, \".\" or \"..\" step");
    if (slash == std::string_view::npos) break;
    rest = rest.substr(slash + 1);
  }
  // The extension is appended, not replaced, so "v1.2" becomes "v1.2.json".
  return content::dir() / "resources" / (std::string(name) + ".json");
}

std::vector<std::string> Resources::names() {
  std::vector<std::string> out;
  std::error_code ec;
  const std::filesystem::path root = content::dir() / "resources";
  // The error_code forms keep a missing folder from throwing: ec is set and the list comes back
  // empty.
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
    std::filesystem::path rel = std::filesystem::relative(it->path(), root, ec);
    rel.replace_extension();
    out.push_back(rel.generic_string());
  }
  // Directory order is unspecified; sorting keeps the order of reported faults stable.
  std::sort(out.begin(), out.end());
  return out;
}

// The steps run from name to file, JSON, outer shape, type and data, and the first one that fails
// decides the error kind. `want` is compared by address, which works because each registered type
// is one map entry; null accepts any registered type.
Resources::Loaded Resources::load_as(std::string_view name, const ResourceType* want) const {
  const std::filesystem::path file = file_of(name);
  // The path holds the name as it came: shown escaped and cut, like the name.
  const std::string shown_file = content::clip(file.string(), 400);
  const std::string where = "resource " + in_quotes(name) + " (" + shown_file + ")";
  auto fault = [&](ResourceError::Kind kind, const std::string& field, const std::string& detail) {
    return ResourceError(kind, where + ": " + detail, detail, field);
  };
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) throw fault(ResourceError::Kind::missing, "", "no such file");
  std::vector<ContentError> read_faults;  // what is wrong with the file, without its path
  // Absolute, so a relative content folder is not joined twice.
  std::optional<nlohmann::json> read = content::read_json_checked(std::filesystem::absolute(file, ec), read_faults);
  if (!read) {
    const std::string detail = read_faults.empty() ? "cannot be read" : read_faults.front().message;
    throw ResourceError(ResourceError::Kind::malformed,
                        "resource " + in_quotes(name) + ": " + shown_file + ": " + detail, detail, "");
  }
  const nlohmann::json& j = *read;
  // The order matters: indexing a const JSON object by a missing key is undefined, so contains()
  // comes before each lookup. "data" only has to be present; its shape is left to from_json.
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string() || !j.contains("data"))
    throw fault(ResourceError::Kind::wrong_shape, "", "expected an object {\"type\": \"<type name>\", \"data\": ...}");
  const std::string type_name = j["type"].get<std::string>();
  const ResourceType* type = find(type_name);
  if (!type) throw fault(ResourceError::Kind::unknown_type, "type", "no resource type named " + in_quotes(type_name));
  if (want && type != want)
    throw fault(ResourceError::Kind::wrong_type, "type",
                "holds a " + in_quotes(type_name) + ", not a " + in_quotes(want->name));
  try {
    // from_json may throw anything; both handlers turn it into a ResourceError, the one type that
    // callers catch.
    return {type, type->from_json(j["data"])};
  } catch (const std::exception& e) {
    throw fault(ResourceError::Kind::wrong_shape, "data",
                "data is not a " + type_name + ": " + content::clip(e.what(), 200));
  } catch (...) {
    throw fault(ResourceError::Kind::wrong_shape, "data", "data is not a " + type_name);
  }
}

Resources::Loaded Resources::load_any(std::string_view name) const { return load_as(name, nullptr); }

void Resources::report(const ResourceError& e, std::string* error) {
  log::error(e.what());
  if (error) *error = e.what();
}

void Resources::check(std::vector<ContentError>& out) const {
  for (const std::string& name : names()) {
    const std::string file = relative_file(name);
    // Files with a check of their own are skipped here; check_all() loads them too.
    if (content::has_file_check(file)) continue;
    try {
      load_any(name);
    } catch (const ResourceError& e) {
      // A file name on disk may hold any bytes: shown escaped and cut.
      out.push_back({content::clip(file, 400), "", e.field(), e.detail()});
    }
  }
}

std::vector<std::string> Resources::check_all() const {
  std::vector<std::string> faults;
  for (const std::string& name : names()) {
    try {
      load_any(name);
    } catch (const ResourceError& e) {
      faults.push_back(e.what());
    }
  }
  return faults;
}

}  // namespace engine
