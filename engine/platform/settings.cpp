/*
 * Reads single values from settings.json by dotted path, and separately checks the whole file
 * against a table of declared keys. The readers do not consult the table, so an undeclared key can
 * still be read while check() reports it. declare() fills the table and has to run before check(),
 * which otherwise takes the sections for unknown. No parsed settings are kept between calls.
 */
#include "engine/platform/settings.h"

#include <filesystem>
#include <map>

#include "engine/core/log.h"

namespace engine::settings {

namespace {

using nlohmann::json;

// `expected` completes the fault text "expected ...". An empty `accepts` lets any value through.
struct Declared {
  std::string expected;
  std::function<bool(const json&)> accepts;
};
// Built on first use, so declare() may be called at any point of start-up. check() relies on the
// map's sorted order to recognise sections.
std::map<std::string, Declared, std::less<>>& declared() {
  static std::map<std::string, Declared, std::less<>> keys;
  return keys;
}

bool time_step(const json& v) { return time_step_seconds(v).has_value(); }
bool finite_vector3(const json& v) {
  float x = 0;
  return v.is_array() && v.size() == 3 && content::finite_number(v[0], x) && content::finite_number(v[1], x) &&
         content::finite_number(v[2], x);
}
// The integer test comes first, so 3.0 and "3" are refused. [[0, 31], [8, 8]] and an empty list
// pass; [[0, 32]] does not.
bool layer_pairs(const json& v) {
  auto layer = [](const json& j) { return j.is_number_integer() && j >= 0 && j < 32; };
  if (!v.is_array()) return false;
  for (auto& pair : v)
    if (!pair.is_array() || pair.size() != 2 || !layer(pair[0]) || !layer(pair[1])) return false;
  return true;
}
bool reachability(const json& v) {
  return v.is_boolean() || v == "not_reachable" || v == "carrier" || v == "local_area";
}
// The same folder rule that ScreenCapture applies to this setting. Any ".." step is refused, even
// in "a/../b", which would stay inside.
bool folder_inside(const json& v) {
  if (!v.is_string()) return false;
  std::filesystem::path p = v.get<std::string>();
  if (p.empty() || p.is_absolute()) return false;
  for (auto& step : p)
    if (step == "..") return false;
  return true;
}

}  // namespace

// The engine's keys and the rules their readers apply (a value they would
// warn about and replace is a fault here).
void declare_engine_keys() {
  declare("time.fixed_delta_time", "a positive number of seconds from 0.001 to 1", time_step);
  declare("time.maximum_delta_time", "a positive number of seconds from 0.001 to 1", time_step);
  declare("physics.gravity", "[x, y, z] of finite numbers", finite_vector3);
  declare("physics.ignore", "a list of layer pairs [a, b], each 0..31", layer_pairs);
  declare("device.culture", "a string (\"en-US\")", [](const json& v) { return v.is_string(); });
  declare("device.reachability", "\"not_reachable\", \"carrier\", \"local_area\", true or false", reachability);
  declare("device.screenshots_folder", "a folder inside the data folder (relative, no \"..\")", folder_inside);
  declare("social.board", "a string", [](const json& v) { return v.is_string(); });
  declare("social.sign_in", "true or false", [](const json& v) { return v.is_boolean(); });
  content::register_file_check("settings.json", check);
}

std::optional<float> time_step_seconds(const nlohmann::json& v) {
  float s = 0;
  // Both limits are included. Written as a negated range test, it refuses NaN as well.
  if (!content::finite_number(v, s) || !(s >= kMinTimeStep && s <= kMaxTimeStep)) return std::nullopt;
  return s;
}

// Goes down one object per step: "time.fixed_delta_time" looks up "time", then "fixed_delta_time"
// inside it. An empty path gives the root itself, and a key that contains a dot cannot be reached.
// The pointer leads into `root` and lives no longer than it. A JSON null counts as found.
const nlohmann::json* find(const nlohmann::json& root, std::string_view dotted_path) {
  const nlohmann::json* at = &root;
  while (!dotted_path.empty()) {
    std::size_t dot = dotted_path.find('.');
    std::string_view step = dotted_path.substr(0, dot);
    if (!at->is_object()) return nullptr;
    auto it = at->find(step);
    if (it == at->end()) return nullptr;
    at = &*it;
    dotted_path = dot == std::string_view::npos ? std::string_view() : dotted_path.substr(dot + 1);
  }
  return at;
}

std::optional<nlohmann::json> get(std::string_view dotted_path) {
  std::error_code ec;
  // A missing file is normal and stays silent; only one that cannot be read is logged.
  if (!std::filesystem::exists(content::dir() / "settings.json", ec)) return std::nullopt;
  std::string error;
  auto root = content::read_json("settings.json", &error);
  if (!root) {
    log::warning("settings: ", error);
    return std::nullopt;
  }
  const nlohmann::json* v = find(*root, dotted_path);
  if (!v) return std::nullopt;
  // Returned as a copy, because the parsed file ends with this call.
  return *v;
}

std::string get_string(std::string_view dotted_path, std::string fallback) {
  auto v = get(dotted_path);
  if (!v) return fallback;
  if (!v->is_string()) {
    log::warning("settings: \"", dotted_path, "\" should be a string; using \"", fallback, "\"");
    return fallback;
  }
  return v->get<std::string>();
}

// The path needs the form "section.key", since check() joins just those two levels to look it up.
// Anything deeper is for `accepts` to judge.
void declare(std::string dotted_path, std::string expected, std::function<bool(const nlohmann::json&)> accepts) {
  declared()[std::move(dotted_path)] = {std::move(expected), std::move(accepts)};
}

void check(std::vector<ContentError>& out) {
  const std::string file = "settings.json";
  std::error_code ec;
  if (!std::filesystem::exists(content::dir() / file, ec)) return;
  // The reader adds its own faults to `out`, so a failed read needs no further entry here.
  auto root = content::read_json_checked(file, out);
  if (!root) return;
  if (!root->is_object()) {
    out.push_back({file, "", "", "expected an object of sections"});
    return;
  }
  auto section_known = [](const std::string& section) {
    // Finds the first declared key not below "<section>." and tests its prefix. "time." leads to
    // "time.fixed_delta_time", so the section is known; "tim." leads to the same key, which does
    // not start with "tim.", so that section is not.
    auto it = declared().lower_bound(section + ".");
    return it != declared().end() && it->first.rfind(section + ".", 0) == 0;
  };
  for (auto& [section, keys] : root->items()) {
    const std::string shown = content::clip(section);
    // "comment" is allowed at both levels with any value, leaving room for notes in the file.
    if (section == "comment") continue;
    if (!section_known(section)) {
      out.push_back({file, shown, "", "unknown section"});
      continue;
    }
    if (!keys.is_object()) {
      out.push_back({file, shown, "", "expected an object of keys"});
      continue;
    }
    for (auto& [key, value] : keys.items()) {
      if (key == "comment") continue;
      auto it = declared().find(section + "." + key);
      // An undeclared key is arbitrary text from the file and is clipped; a key that fails its
      // rule has matched a declared name.
      if (it == declared().end()) out.push_back({file, shown, content::clip(key), "unknown key"});
      else if (it->second.accepts && !it->second.accepts(value))
        out.push_back({file, shown, key, "expected " + it->second.expected});
    }
  }
}

}  // namespace engine::settings
