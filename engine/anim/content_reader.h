#pragma once
// Module-private helpers for reading the animation content files: fault
// reporting with a JSON path, typed reads that repair bad values, and the
// per-folder cache of parsed files.
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/content.h"

namespace engine::anim_detail {

using json = nlohmann::json;

/// Collects the faults of one file; each is logged as a warning at once.
class Faults {
 public:
  Faults(std::string_view source, std::vector<std::string>* out) : source_(source), out_(out) {}
  void add(const std::string& where, const std::string& message) {
    std::string line = source_ + ": " + (where.empty() ? "" : where + ": ") + message;
    log::warning(line);
    if (out_) out_->push_back(std::move(line));
  }
  /// Warns about keys of `obj` that are not in `known`.
  void unknown_keys(const json& obj, const std::string& where, std::initializer_list<std::string_view> known) {
    for (auto& [k, v] : obj.items()) {
      bool ok = k == "comment";
      for (auto n : known) ok = ok || k == n;
      if (!ok) add(where, "unknown key \"" + k + "\"");
    }
  }

 private:
  std::string source_;
  std::vector<std::string>* out_;
};

inline std::string at(const std::string& where, std::string_view key) { return where + "." + std::string(key); }
inline std::string at(const std::string& where, std::size_t index) {
  return where + "[" + std::to_string(index) + "]";
}

/// obj[key] as a string; `fallback` (with a fault) when present but not a string.
inline std::string read_string(const json& obj, std::string_view key, const std::string& where, Faults& f,
                               std::string fallback = {}) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_string()) {
    f.add(at(where, key), "expected a string");
    return fallback;
  }
  return it->get<std::string>();
}

inline float read_number(const json& obj, std::string_view key, const std::string& where, Faults& f,
                         float fallback) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_number()) {
    f.add(at(where, key), "expected a number");
    return fallback;
  }
  return it->get<float>();
}

inline bool read_bool(const json& obj, std::string_view key, const std::string& where, Faults& f, bool fallback) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_boolean()) {
    f.add(at(where, key), "expected true or false");
    return fallback;
  }
  return it->get<bool>();
}

/// [x, y, z] into `out`; false (with a fault) when malformed.
inline bool read_vector3(const json& j, Vector3& out, const std::string& where, Faults& f) {
  if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) {
    f.add(where, "expected [x, y, z]");
    return false;
  }
  out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
  return true;
}

/// The list at obj[key]; null when absent or not a list (a fault when not a list).
inline const json* read_list(const json& obj, std::string_view key, const std::string& where, Faults& f) {
  auto it = obj.find(key);
  if (it == obj.end()) return nullptr;
  if (!it->is_array()) {
    f.add(at(where, key), "expected a list");
    return nullptr;
  }
  return &*it;
}

/// T from a file's JSON value: named after the file's stem until the file
/// names it, filled by Parser(T&, Faults&, stem).parse(j) when `j` is an object.
template <class T, class Parser>
std::shared_ptr<const T> parse_file(const json& j, std::string_view source, std::vector<std::string>* faults) {
  auto out = std::make_shared<T>();
  Faults f(source, faults);
  Parser parser(*out, f, std::filesystem::path(std::string(source)).stem().string());
  if (!j.is_object()) f.add("", "expected a JSON object");
  else parser.parse(j);
  return out;
}

/// content/<folder>/<name>.json through T::from_json, kept per full path so a
/// file is read once however many objects use it. A missing or malformed file
/// logs an error once and gives nullptr.
template <class T>
std::shared_ptr<const T> load_cached(std::string_view folder, std::string_view name) {
  static std::map<std::string, std::shared_ptr<const T>, std::less<>> cache;
  std::filesystem::path rel = std::filesystem::path(std::string(folder)) / (std::string(name) + ".json");
  std::string key = (content::dir() / rel).lexically_normal().string();
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  std::string error;
  std::shared_ptr<const T> made;
  auto j = content::read_json(rel, &error);
  if (!j) log::error(error);
  else if (!j->is_object()) log::error(rel.string(), ": expected a JSON object");
  else made = T::from_json(*j, rel.string());
  cache.emplace(key, made);
  return made;
}

/// A string that lives as long as the process (state names and tags that
/// value snapshots keep after their controller is gone).
std::string_view intern(std::string_view s);

}  // namespace engine::anim_detail
