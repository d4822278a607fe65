#include "engine/platform/prefs.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/data_dir.h"

namespace engine {

std::filesystem::path Prefs::default_file() {
  // The --data-dir flag wins over the environment.
  if (!detail::data_dir_override().empty()) return data_dir() / "prefs.json";
  if (const char* p = std::getenv("TALONFELL_PREFS"); p && *p) return p;
  return data_dir() / "prefs.json";
}

Prefs::Prefs(World&) { open(default_file()); }

Prefs::~Prefs() { flush(); }

void Prefs::open(std::filesystem::path file) {
  file_ = std::move(file);
  values_.clear();
  dirty_ = false;
  load();
}

void Prefs::load() {
  UserJson read = read_user_json(file_, [](const nlohmann::json& j, std::string& why) {
    if (!j.is_object()) {
      why = "not an object of keys";
      return false;
    }
    for (auto& [k, v] : j.items())
      if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<std::uint64_t>() > INT32_MAX) ||
          v.get<std::int64_t>() < INT32_MIN || v.get<std::int64_t>() > INT32_MAX) {
        why = "key \"" + k + "\" is not a 32-bit integer";
        return false;
      }
    return true;
  });
  if (read.value) {
    for (auto& [k, v] : read.value->items()) values_[k] = v.get<std::int32_t>();
    return;
  }
  if (!read.problem.empty())
    log::warning("preferences file \"", file_.string(), "\" is damaged (", read.problem, "); moved aside to \"",
                 read.moved_to.string(), "\" and starting empty");
}

bool Prefs::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

std::int32_t Prefs::get_int(std::string_view key, std::int32_t default_value) const {
  auto it = values_.find(key);
  return it == values_.end() ? default_value : it->second;
}

void Prefs::set_int(std::string_view key, std::int32_t value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  values_[std::string(key)] = value;
  dirty_ = true;
}

void Prefs::delete_key(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void Prefs::delete_all() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

bool Prefs::flush() {
  if (!dirty_) return true;
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : values_) j[k] = v;
  std::string error;
  if (!write_file_atomically(file_, j.dump(2) + "\n", &error)) {
    log::error("could not write preferences: ", error);
    return false;
  }
  dirty_ = false;
  log::info("preferences saved: ", file_.string());
  return true;
}

}  // namespace engine
