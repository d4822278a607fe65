#include "engine/platform/settings.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/content.h"

namespace engine::settings {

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
  if (!std::filesystem::exists(content::dir() / "settings.json", ec)) return std::nullopt;
  std::string error;
  auto root = content::read_json("settings.json", &error);
  if (!root) {
    log::warning("settings: ", error);
    return std::nullopt;
  }
  const nlohmann::json* v = find(*root, dotted_path);
  if (!v) return std::nullopt;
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

}  // namespace engine::settings
