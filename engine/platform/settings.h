#pragma once
// Reads values of the build's settings (content/settings.json) by a dotted
// path, e.g. setting("social.board"). The platform services read theirs when
// they are created.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/content.h"

namespace engine::settings {

/// The value at `dotted_path` in content/settings.json, or nullopt when the
/// file, a step of the path or the value is missing. A malformed file (or one
/// over the content read limits) is logged (once per call) and reads as
/// missing.
std::optional<nlohmann::json> get(std::string_view dotted_path);

/// The value at `dotted_path` inside `root` (same rules, no file).
const nlohmann::json* find(const nlohmann::json& root, std::string_view dotted_path);

/// The range of the time settings (time.fixed_delta_time and
/// time.maximum_delta_time), seconds. A smaller fixed step runs thousands of
/// steps a frame, or never ends one: a step lost in the rounding of the
/// accumulated frame time never uses it up.
inline constexpr float kMinTimeStep = 0.001f;
inline constexpr float kMaxTimeStep = 1.0f;
/// `v` as a time setting: a number of seconds from kMinTimeStep to
/// kMaxTimeStep; nullopt for anything else.
std::optional<float> time_step_seconds(const nlohmann::json& v);

/// A string setting, or `fallback` when it is missing or not a string (the
/// latter logged as a warning).
std::string get_string(std::string_view dotted_path, std::string fallback);

/// Declares a key "section.key" that `--check-content` accepts in
/// settings.json: `expected` says what `accepts` takes ("true or false").
/// The engine's own keys are declared here; a later declaration of the same
/// key replaces the first.
void declare(std::string dotted_path, std::string expected, std::function<bool(const nlohmann::json&)> accepts);
/// Declares the engine's own keys and registers the settings.json file check
/// (register_platform calls it; calling it again changes nothing).
void declare_engine_keys();

/// Checks content/settings.json: a file that does not read, a section that
/// is not an object, a section or key nobody declared, a value its key does
/// not accept; one ContentError each (file "settings.json", the section, the
/// key). A missing file is no fault.
void check(std::vector<ContentError>& out);

}  // namespace engine::settings
