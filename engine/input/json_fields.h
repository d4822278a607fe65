#pragma once
// Field readers shared by the input map (content/input.json) and the
// scripted timeline. Each throws std::runtime_error with a short message
// that names the field ("unknown key \"Shiftt\" in \"positive\""); the caller
// prefixes the file and the entry. Both files are edited by hand, so the
// readers never print a JSON value (it may be nested without end): they
// describe it ("an array"), and quote strings clipped to a few dozen bytes.
#include <algorithm>
#include <cstdint>
#include <cfloat>
#include <cmath>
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

/// Positions, moves and wheel steps beyond this are refused (pixels, steps).
inline constexpr float kMaxPixels = 1e6f;

[[noreturn]] inline void fail(const std::string& message) { throw std::runtime_error(message); }

inline std::string field_name(std::string_view field) { return text::quoted(field); }

/// What a value is, for a message: "4294967296", "an array", "the string \"x\"".
inline std::string describe(const json& v) {
  switch (v.type()) {
    case json::value_t::number_integer: return std::to_string(v.get<std::int64_t>());
    case json::value_t::number_unsigned: return std::to_string(v.get<std::uint64_t>());
    case json::value_t::number_float: return text::num(v.get<double>());
    case json::value_t::null: return "null";
    case json::value_t::boolean: return v.get<bool>() ? "true" : "false";
    case json::value_t::string: return "the string " + text::quoted(v.get_ref<const std::string&>());
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    case json::value_t::binary: return "binary data";
    case json::value_t::discarded: return "nothing";
  }
  return "a value";
}

/// A key by its content name.
inline Key key(const json& v, std::string_view field) {
  if (!v.is_string()) fail(field_name(field) + " must be a key name, not " + describe(v));
  const std::string& name = v.get_ref<const std::string&>();
  Key k = key_from_name(name);
  if (k == Key::None) fail("unknown key " + text::quoted(name) + " in " + field_name(field));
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
  if (!v.is_string() || v.get_ref<const std::string&>().empty())
    fail(field_name(field) + " must be a non-empty string");
  return v.get<std::string>();
}

/// A finite number that a float holds (NaN, infinities and values past
/// FLT_MAX are refused rather than turned into infinities).
inline float number(const json& v, std::string_view field) {
  if (!v.is_number()) fail(field_name(field) + " must be a number, not " + describe(v));
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX))
    fail(field_name(field) + " must be a finite number");
  return static_cast<float>(d);
}

/// A number in [lo, hi].
inline float number_in(const json& v, std::string_view field, float lo, float hi) {
  float f = number(v, field);
  if (!(f >= lo && f <= hi))
    fail(field_name(field) + " must lie in " + text::num(lo) + ".." + text::num(hi) + ", not " + text::num(f));
  return f;
}

/// A whole number in lo..hi. Values are compared as they are stored (signed
/// or unsigned), so 2^32 or 2^64 - 1 never wrap round into the range.
inline bool whole_in(const json& v, std::uint64_t lo, std::uint64_t hi, std::uint64_t& out) {
  if (v.is_number_unsigned()) out = v.get<std::uint64_t>();
  else if (v.is_number_integer() && v.get<std::int64_t>() >= 0) out = static_cast<std::uint64_t>(v.get<std::int64_t>());
  else return false;
  return out >= lo && out <= hi;
}

inline bool boolean(const json& v, std::string_view field) {
  if (!v.is_boolean()) fail(field_name(field) + " must be true or false");
  return v.get<bool>();
}

/// [x, y] in pixels, each within ±kMaxPixels.
inline Vector2 vector2(const json& v, std::string_view field) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    fail(field_name(field) + " must be [x, y]");
  Vector2 p;
  for (int i = 0; i < 2; ++i) {
    const double d = v[static_cast<std::size_t>(i)].get<double>();
    if (!(std::fabs(d) <= static_cast<double>(kMaxPixels)))
      fail(field_name(field) + " must be [x, y] with each within " + text::num(-kMaxPixels) + ".." +
           text::num(kMaxPixels) + " pixels");
    (i == 0 ? p.x : p.y) = static_cast<float>(d);
  }
  return p;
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

/// The name in `v` when it is one of `allowed`; otherwise fails naming what
/// was looked for (`what`, e.g. "axis type"), the field and the names known.
inline std::string one_of(const json& v, std::string_view field, std::string_view what,
                          std::span<const std::string_view> allowed) {
  if (!v.is_string()) fail(field_name(field) + " must be one of " + joined(allowed) + ", not " + describe(v));
  const std::string& s = v.get_ref<const std::string&>();
  if (is_one_of(s, allowed)) return s;
  fail("unknown " + std::string(what) + " " + text::quoted(s) + " in " + field_name(field) + " (known: " +
       joined(allowed) + ")");
}

}  // namespace engine::input_fields
