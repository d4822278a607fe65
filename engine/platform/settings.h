#pragma once
// Reads values of the build's settings (content/settings.json) by a dotted
// path, e.g. setting("social.board"). The platform services read theirs when
// they are created.
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::settings {

/// The value at `dotted_path` in content/settings.json, or nullopt when the
/// file, a step of the path or the value is missing. A malformed file is
/// logged (once per call) and reads as missing.
std::optional<nlohmann::json> get(std::string_view dotted_path);

/// The value at `dotted_path` inside `root` (same rules, no file).
const nlohmann::json* find(const nlohmann::json& root, std::string_view dotted_path);

/// A string setting, or `fallback` when it is missing or not a string (the
/// latter logged as a warning).
std::string get_string(std::string_view dotted_path, std::string fallback);

}  // namespace engine::settings
