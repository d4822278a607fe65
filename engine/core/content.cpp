#include "engine/core/content.h"

#include <fstream>
#include <map>
#include <sstream>

namespace engine::content {

namespace {
std::filesystem::path& dir_ref() {
  static std::filesystem::path p = "content";
  return p;
}
std::map<std::string, std::function<bool(std::string_view)>, std::less<>>& kinds() {
  static std::map<std::string, std::function<bool(std::string_view)>, std::less<>> k;
  return k;
}
}  // namespace

const std::filesystem::path& dir() { return dir_ref(); }
void set_dir(std::filesystem::path p) { dir_ref() = std::move(p); }

std::optional<nlohmann::json> read_json(const std::filesystem::path& relative, std::string* error) {
  std::filesystem::path full = relative.is_absolute() ? relative : dir() / relative;
  std::ifstream in(full, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + full.string();
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return nlohmann::json::parse(ss.str());
  } catch (const std::exception& e) {
    if (error) *error = full.string() + ": malformed JSON: " + e.what();
    return std::nullopt;
  }
}

void register_asset_kind(std::string kind, std::function<bool(std::string_view)> exists) {
  kinds()[std::move(kind)] = std::move(exists);
}

bool asset_exists(std::string_view kind, std::string_view name) {
  auto it = kinds().find(kind);
  if (it == kinds().end()) return true;
  return it->second(name);
}

void register_file_asset_kind(std::string kind, std::string folder) {
  register_asset_kind(std::move(kind), [folder](std::string_view name) {
    std::error_code ec;
    return std::filesystem::exists(dir() / folder / (std::string(name) + ".json"), ec);
  });
}

}  // namespace engine::content
