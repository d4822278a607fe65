#pragma once
// Module-private helpers for reading the animation content files: fault
// reporting with a JSON path, typed reads that repair bad values (numbers are
// finite and range-checked before any conversion), the per-folder cache of
// parsed files and the `--check-content` pass over a folder. Files are read
// into the content reader's own document (content_json.h); a value built in
// code is carried over into one first, so both go through the same parser.
#include <algorithm>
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
#include "engine/core/content_json.h"

namespace engine::anim_detail {

using content::JsonValue;

/// A JSON path ("layers[0].transitions[3].to"), spelled out only when a
/// fault names it: a text, or one step (a key or an index) from a parent
/// path that outlives it (the caller's, or a temporary of the same call).
class Where {
 public:
  Where(const char* text) : text_(text) {}
  Where(const std::string& text) : text_(text) {}
  Where(const Where& parent, std::string_view key) : parent_(&parent), text_(key) {}
  Where(const Where& parent, std::size_t index) : parent_(&parent), index_(index), is_index_(true) {}

  std::string str() const {
    if (!parent_) return std::string(text_);
    if (is_index_) return parent_->str() + "[" + std::to_string(index_) + "]";
    return parent_->str() + "." + std::string(text_);
  }

 private:
  const Where* parent_ = nullptr;
  std::string_view text_;
  std::size_t index_ = 0;
  bool is_index_ = false;
};

/// Collects the faults of one file. Each is logged as a warning at once,
/// unless a content check collects them as errors (then nothing is logged:
/// the check prints them).
class Faults {
 public:
  Faults(std::string_view source, std::vector<std::string>* out, std::vector<ContentError>* errors = nullptr)
      : source_(source), out_(out), errors_(errors) {}
  void add(const Where& at, const std::string& message) {
    const std::string where = at.str();
    std::string line = source_ + ": " + (where.empty() ? "" : where + ": ") + message;
    if (errors_) errors_->push_back(error(where, message));
    else log::warning(line);
    if (out_) out_->push_back(std::move(line));
  }
  /// Warns about keys of `obj` that are not in `known`.
  void unknown_keys(const JsonValue& obj, const Where& where, std::initializer_list<std::string_view> known) {
    for (std::size_t i = 0; i < obj.size(); ++i) {
      const std::string_view k = obj.key(i);
      bool ok = k == "comment";
      for (auto n : known) ok = ok || k == n;
      if (!ok) add(where, "unknown key " + content::quoted(k));
    }
  }

 private:
  /// "layers[0].transitions[3].to" is the entry "layers[0].transitions[3]"
  /// and the field "to"; a path ending in an index is an entry alone.
  ContentError error(const std::string& where, const std::string& message) const {
    std::size_t dot = where.rfind('.');
    if (!where.empty() && where.back() == ']') return {source_, where, "", message};
    if (dot == std::string::npos) return {source_, "", where, message};
    return {source_, where.substr(0, dot), where.substr(dot + 1), message};
  }

  std::string source_;
  std::vector<std::string>* out_;
  std::vector<ContentError>* errors_;
};

inline Where at(const Where& where, std::string_view key) { return {where, key}; }
inline Where at(const Where& where, std::size_t index) { return {where, index}; }

/// obj[key] as a string; `fallback` (with a fault) when present but not a string.
inline std::string read_string(const JsonValue& obj, std::string_view key, const Where& where, Faults& f,
                               std::string fallback = {}) {
  const JsonValue v = obj.find(key);
  if (!v) return fallback;
  if (!v.is_string()) {
    f.add(at(where, key), "expected a string");
    return fallback;
  }
  return std::string(v.string());
}

/// obj[key] as a finite float; `fallback` (with a fault) when present but not
/// a number or beyond a float's range.
inline float read_number(const JsonValue& obj, std::string_view key, const Where& where, Faults& f,
                         float fallback) {
  const JsonValue v = obj.find(key);
  if (!v) return fallback;
  float out = fallback;
  if (!v.is_number()) f.add(at(where, key), "expected a number");
  else if (!content::finite_number(v, out)) f.add(at(where, key), "the number is beyond the range of a float");
  else return out;
  return fallback;
}

inline bool read_bool(const JsonValue& obj, std::string_view key, const Where& where, Faults& f,
                      bool fallback) {
  const JsonValue v = obj.find(key);
  if (!v) return fallback;
  if (!v.is_boolean()) {
    f.add(at(where, key), "expected true or false");
    return fallback;
  }
  return v.boolean();
}

/// [x, y, z] of finite floats into `out`; false when malformed (then
/// read_vector3 tells why).
inline bool vector3(const JsonValue& j, Vector3& out) {
  float v[3];
  if (j.size() != 3 || !j.is_array()) return false;
  for (std::size_t i = 0; i < 3; ++i)
    if (!content::finite_number(j[i], v[i])) return false;
  out = {v[0], v[1], v[2]};
  return true;
}

/// [x, y, z] of finite floats into `out`; false (with a fault naming the
/// item) when malformed.
inline bool read_vector3(const JsonValue& j, Vector3& out, const Where& where, Faults& f) {
  if (!j.is_array() || j.size() != 3) {
    f.add(where, "expected [x, y, z]");
    return false;
  }
  float v[3];
  for (std::size_t i = 0; i < 3; ++i)
    if (!content::finite_number(j[i], v[i])) {
      f.add(where, "expected [x, y, z]: item " + std::to_string(i) +
                       (j[i].is_number() ? " is beyond the range of a float" : " is not a number"));
      return false;
    }
  out = {v[0], v[1], v[2]};
  return true;
}

/// The list at obj[key]; absent when absent or not a list (a fault when not a list).
inline JsonValue read_list(const JsonValue& obj, std::string_view key, const Where& where, Faults& f) {
  const JsonValue v = obj.find(key);
  if (!v) return {};
  if (!v.is_array()) {
    f.add(at(where, key), "expected a list");
    return {};
  }
  return v;
}

/// T from a file's JSON value: named after the file's stem until the file
/// names it, filled by Parser(T&, Faults&, stem).parse(j) when `j` is an object.
template <class T, class Parser>
std::shared_ptr<const T> parse_file(const JsonValue& j, std::string_view source, std::vector<std::string>* faults,
                                    std::vector<ContentError>* errors = nullptr) {
  auto out = std::make_shared<T>();
  Faults f(source, faults, errors);
  Parser parser(*out, f, std::filesystem::path(std::string(source)).stem().string());
  if (!j.is_object()) f.add("", "expected a JSON object");
  else parser.parse(j);
  return out;
}

/// parse_file for a value built in code (T::from_json).
template <class T, class Parser>
std::shared_ptr<const T> parse_file(const nlohmann::json& j, std::string_view source,
                                    std::vector<std::string>* faults) {
  const content::JsonDocument doc = content::JsonDocument::from_json(j);
  return parse_file<T, Parser>(doc.root(), source, faults);
}

/// content/<folder>/<name>.json parsed as T::from_json parses a value, kept
/// per full path so a file is read once however many objects use it. A
/// missing or malformed file logs an error once and gives nullptr.
template <class T, class Parser>
std::shared_ptr<const T> load_cached(std::string_view folder, std::string_view name) {
  static std::map<std::string, std::shared_ptr<const T>, std::less<>> cache;
  if (!content::valid_asset_name(name)) {
    log::error(folder, ": ", content::quoted(name), " is not a file name (no '/', '\\' or \"..\")");
    return nullptr;
  }
  std::filesystem::path rel = std::filesystem::path(std::string(folder)) / (std::string(name) + ".json");
  std::string key = (content::dir() / rel).lexically_normal().string();
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  std::string error;
  std::shared_ptr<const T> made;
  auto doc = content::read_document(rel, &error);
  if (!doc) log::error(error);
  else if (!doc->root().is_object()) log::error(rel.string(), ": expected a JSON object");
  else made = parse_file<T, Parser>(doc->root(), rel.string(), nullptr);
  cache.emplace(key, made);
  return made;
}

/// `--check-content` over content/<folder>: every file read (bounded) and
/// parsed as a run parses it, each fault an error with file, entry and field.
template <class T, class Parser>
void check_folder(std::string_view folder, std::vector<ContentError>& out) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (auto& e : std::filesystem::directory_iterator(content::dir() / folder, ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& p : files) {
    const std::string rel = std::string(folder) + "/" + p.filename().string();
    const std::string stem = p.stem().string();
    if (!content::valid_asset_name(stem)) {
      out.push_back({rel, "", "", content::quoted(stem) + " is not a usable name (no '/', '\\' or \"..\")"});
      continue;
    }
    if (auto doc = content::read_document_checked(rel, out)) parse_file<T, Parser>(doc->root(), rel, nullptr, &out);
  }
}

/// The file checks of the module's two folders (animators/, rigs/).
void check_controllers(std::vector<ContentError>& out);
void check_rigs(std::vector<ContentError>& out);

/// A string that lives as long as the process (state names and tags that
/// value snapshots keep after their controller is gone).
std::string_view intern(std::string_view s);

}  // namespace engine::anim_detail
