#pragma once
// Where content lives, and the catalogue of asset kinds the loader checks
// named assets against.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

/// A fault found while loading content: file, object path, field, message.
struct ContentError {
  std::string file;
  std::string object_path;
  std::string field;
  std::string message;
  std::string to_string() const;
};

}  // namespace engine

namespace engine::content {

/// The content folder (scenes/, templates/, animators/, rigs/, resources/, ...).
const std::filesystem::path& dir();
void set_dir(std::filesystem::path p);

/// Bounds on a JSON file read from content or from a player: files are
/// edited by hand, and a value nested ten thousand levels deep or a file of
/// gigabytes must be refused before anything walks it.
struct ReadOptions {
  std::size_t max_depth = 64;             // nesting levels of arrays and objects; the top level is 1
  std::uintmax_t max_bytes = 64u << 20;   // the file's size (or the text's length)
};

/// Reads and parses a JSON file under the content folder (an absolute path
/// is taken as it is), e.g. read_json("animators/Rex.json"). nullopt with
/// `error` set, naming the file, when it is missing, larger than
/// `options.max_bytes`, nested deeper than `options.max_depth` (with the line
/// and column where it goes too deep) or malformed. Error texts are bounded:
/// no part of the file is quoted at length.
std::optional<nlohmann::json> read_json(const std::filesystem::path& relative, std::string* error = nullptr,
                                        const ReadOptions& options = {});
/// The same bounds on text that did not come from a file; errors name `source`.
std::optional<nlohmann::json> parse_json(std::string_view text, std::string_view source, std::string* error = nullptr,
                                         const ReadOptions& options = {});

/// A module declares how to tell whether an asset of `kind` named `name`
/// exists (e.g. "animator" -> content/animators/<name>.json). Unknown kinds
/// are taken on trust.
void register_asset_kind(std::string kind, std::function<bool(std::string_view name)> exists);
bool asset_exists(std::string_view kind, std::string_view name);

/// Registers a kind whose assets are files content/<folder>/<name>.json.
void register_file_asset_kind(std::string kind, std::string folder);

}  // namespace engine::content
