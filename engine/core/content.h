#pragma once
// Where content lives, how it is read, and the catalogue of asset kinds the
// loader checks named assets against. Content files are edited by players
// and modders: every read here is bounded, and every fault is an error that
// names the file, the entry or object path and the field.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

/// A fault found in content: file (relative to the content folder, e.g.
/// "scenes/DinoIsland.json"), object path or entry ("HUD/Attack Button",
/// "layers[0].states[2]"), field ("Linker.Speed", "length") and what is wrong.
struct ContentError {
  std::string file;
  std::string object_path;
  std::string field;
  std::string message;
  /// "file: object path: field: message", leaving out the empty parts.
  std::string to_string() const;
};

namespace content {

/// The content folder (scenes/, templates/, animators/, rigs/, resources/, ...).
const std::filesystem::path& dir();
void set_dir(std::filesystem::path p);

/// Bounds on one JSON read: nesting depth (arrays and objects) and size in bytes.
struct ReadLimits {
  int max_depth = 64;
  std::size_t max_bytes = 64u << 20;
};

/// Reads and parses a JSON file under the content folder, e.g.
/// read_json("animators/Rex.json") (an absolute path is read as it is).
/// nullopt with `error` set when the file is missing, not a regular file,
/// larger than the limit, nested deeper than the limit or malformed. Error
/// texts are bounded: they never hold more than a short excerpt of the file.
std::optional<nlohmann::json> read_json(const std::filesystem::path& relative, std::string* error = nullptr,
                                        const ReadLimits& limits = {});
/// read_json for a content check: on failure one ContentError for
/// `relative` with the reason (the file's path left out of the message)
/// is added to `out`.
std::optional<nlohmann::json> read_json_checked(const std::filesystem::path& relative, std::vector<ContentError>& out,
                                                const ReadLimits& limits = {});
/// As read_json, for text that does not come from a file.
std::optional<nlohmann::json> parse_json(std::string_view text, std::string* error = nullptr,
                                         const ReadLimits& limits = {});

/// Longest name (object, tag, template, scene, clip) content may use, in bytes.
inline constexpr std::size_t kMaxNameBytes = 256;

/// Whether `name` may name a scene or template file (and any other asset
/// kept as content/<folder>/<name>.json): not empty, at most kMaxNameBytes,
/// no '/', '\', "..", NUL or other control characters, so it can never be
/// absolute or leave its folder.
bool valid_asset_name(std::string_view name);

/// `text` made safe for a message and cut to at most `max_bytes`
/// (text::printable): for putting content strings into messages.
std::string clip(std::string_view text, std::size_t max_bytes = 80);
/// clip(text) in double quotes.
std::string quoted(std::string_view text, std::size_t max_bytes = 80);

/// A JSON number as a finite T (float or double): false when `j` is not a
/// number or its value is beyond T's range (it would become infinite). `j`
/// is a nlohmann::json or a content::JsonValue (content_json.h).
template <class T, class Json>
  requires std::is_floating_point_v<T>
bool finite_number(const Json& j, T& out) {
  if (!j.is_number()) return false;
  const double d = j.template get<double>();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) return false;
  out = static_cast<T>(d);
  return true;
}

/// A JSON whole number (an integer, or a float without a fraction) that fits
/// T; false otherwise. The range is checked before any conversion. `j` as
/// for finite_number.
template <class T, class Json>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
bool whole_number(const Json& j, T& out) {
  if (j.is_number_unsigned()) {
    const auto u = j.template get<std::uint64_t>();
    if (!std::in_range<T>(u)) return false;
    out = static_cast<T>(u);
    return true;
  }
  if (j.is_number_integer()) {
    const auto s = j.template get<std::int64_t>();
    if (!std::in_range<T>(s)) return false;
    out = static_cast<T>(s);
    return true;
  }
  if (j.is_number_float()) {
    const double d = j.template get<double>();
    // T's range is [lo, hi) with hi = 2^digits, exact in a double.
    const double hi = std::ldexp(1.0, std::numeric_limits<T>::digits);
    const double lo = std::is_signed_v<T> ? -hi : 0.0;
    if (!std::isfinite(d) || d != std::trunc(d) || d < lo || d >= hi) return false;
    out = static_cast<T>(d);
    return true;
  }
  return false;
}

/// "from MIN to MAX" for T, for messages about whole numbers.
template <class T>
std::string whole_range() {
  return "from " + std::to_string(std::numeric_limits<T>::lowest()) + " to " +
         std::to_string(std::numeric_limits<T>::max());
}

/// A module declares how to tell whether an asset of `kind` named `name`
/// exists (e.g. "animator" -> content/animators/<name>.json). Unknown kinds
/// are taken on trust.
void register_asset_kind(std::string kind, std::function<bool(std::string_view name)> exists);
bool asset_exists(std::string_view kind, std::string_view name);

/// Registers a kind whose assets are files content/<folder>/<name>.json;
/// names that valid_asset_name refuses never exist.
void register_file_asset_kind(std::string kind, std::string folder);

/// A check `--check-content` runs over content files that are not scenes or
/// templates: it reads them through the parser a run uses and adds one
/// ContentError per fault. Missing optional files are no fault.
using FileCheck = std::function<void(std::vector<ContentError>& out)>;
/// Registers a file check under what it reads ("animators", "settings.json",
/// "resources/audio_clips.json"); a second registration of the same key
/// replaces the first, an empty `check` removes it. Modules register theirs
/// where they register their asset kinds.
void register_file_check(std::string folder_or_file, FileCheck check);
/// Whether a check is registered under exactly this key (a folder's check
/// skips files another check owns).
bool has_file_check(std::string_view folder_or_file);
/// Runs every file check, in key order.
void run_file_checks(std::vector<ContentError>& out);

}  // namespace content
}  // namespace engine
