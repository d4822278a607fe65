#pragma once
// Field readers shared by the input map (content/input.json) and the
// scripted timeline. Each throws std::runtime_error with a short message
// ("unknown key \"Shiftt\""); the caller prefixes where the field was.
#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/core/text.h"
#include "engine/input/input.h"

namespace engine::input_fields {

using json = nlohmann::json;

[[noreturn]] inline void fail(const std::string& message) { throw std::runtime_error(message); }

/// A key by its content name.
inline Key key(const json& v, std::string_view field) {
  if (!v.is_string()) fail("\"" + std::string(field) + "\" must be a key name");
  Key k = key_from_name(v.get<std::string>());
  if (k == Key::None) fail("unknown key \"" + v.get<std::string>() + "\" in \"" + std::string(field) + "\"");
  return k;
}

/// One key name or a list of them.
inline std::vector<Key> keys(const json& v, std::string_view field) {
  std::vector<Key> out;
  if (v.is_array()) {
    for (const auto& e : v) out.push_back(key(e, field));
  } else {
    out.push_back(key(v, field));
  }
  return out;
}

inline std::string text(const json& v, std::string_view field) {
  if (!v.is_string() || v.get<std::string>().empty())
    fail("\"" + std::string(field) + "\" must be a non-empty string");
  return v.get<std::string>();
}

inline float number(const json& v, std::string_view field) {
  if (!v.is_number()) fail("\"" + std::string(field) + "\" must be a number");
  return v.get<float>();
}

/// A number in [lo, hi].
inline float number_in(const json& v, std::string_view field, float lo, float hi) {
  float f = number(v, field);
  if (!(f >= lo && f <= hi))
    fail("\"" + std::string(field) + "\" must lie in " + text::num(lo) + ".." + text::num(hi) + ", not " +
         text::num(f));
  return f;
}

inline bool boolean(const json& v, std::string_view field) {
  if (!v.is_boolean()) fail("\"" + std::string(field) + "\" must be true or false");
  return v.get<bool>();
}

/// [x, y] in pixels.
inline Vector2 vector2(const json& v, std::string_view field) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    fail("\"" + std::string(field) + "\" must be [x, y]");
  return {v[0].get<float>(), v[1].get<float>()};
}

inline bool is_one_of(std::string_view name, std::span<const std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

/// "a, b, c".
inline std::string joined(std::span<const std::string_view> names) {
  std::string list;
  for (auto n : names) list += (list.empty() ? "" : ", ") + std::string(n);
  return list;
}

/// The name of `v` when it is one of `allowed`; otherwise fails listing them.
inline std::string one_of(const json& v, std::string_view field, std::span<const std::string_view> allowed) {
  std::string s = v.is_string() ? v.get<std::string>() : v.dump();
  if (is_one_of(s, allowed)) return s;
  fail("unknown " + std::string(field) + " \"" + s + "\" (known: " + joined(allowed) + ")");
}

}  // namespace engine::input_fields
