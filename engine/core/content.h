#pragma once
// Where content lives, and the catalogue of asset kinds the loader checks
// named assets against.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::content {

/// The content folder (scenes/, templates/, animators/, rigs/, resources/, ...).
const std::filesystem::path& dir();
void set_dir(std::filesystem::path p);

/// Reads and parses a JSON file under the content folder, e.g.
/// read_json("animators/Rex.json"). nullopt with `error` set when missing or malformed.
std::optional<nlohmann::json> read_json(const std::filesystem::path& relative, std::string* error = nullptr);

/// A module declares how to tell whether an asset of `kind` named `name`
/// exists (e.g. "animator" -> content/animators/<name>.json). Unknown kinds
/// are taken on trust.
void register_asset_kind(std::string kind, std::function<bool(std::string_view name)> exists);
bool asset_exists(std::string_view kind, std::string_view name);

/// Registers a kind whose assets are files content/<folder>/<name>.json.
void register_file_asset_kind(std::string kind, std::string folder);

}  // namespace engine::content
