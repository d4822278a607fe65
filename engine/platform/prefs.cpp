#include "engine/platform/prefs.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {

namespace {
std::filesystem::path& data_dir_override() {
  static std::filesystem::path p;
  return p;
}
}  // namespace

std::filesystem::path Prefs::data_dir() {
  if (!data_dir_override().empty()) return data_dir_override();
  if (const char* d = std::getenv("TALONFELL_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "talonfell";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/talonfell";
  return std::filesystem::current_path() / ".talonfell";
}

void Prefs::set_data_dir(std::filesystem::path dir) { data_dir_override() = std::move(dir); }

std::filesystem::path Prefs::default_file() {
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
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  std::ifstream in(file_, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string problem;
  try {
    auto j = nlohmann::json::parse(ss.str());
    if (!j.is_object()) {
      problem = "not an object of keys";
    } else {
      for (auto& [k, v] : j.items()) {
        if (!v.is_number_integer() || v.get<std::int64_t>() < INT32_MIN || v.get<std::int64_t>() > INT32_MAX) {
          problem = "key \"" + k + "\" is not a 32-bit integer";
          break;
        }
        values_[k] = v.get<std::int32_t>();
      }
    }
  } catch (const std::exception& e) {
    problem = e.what();
  }
  if (problem.empty()) return;
  values_.clear();
  // Keep the damaged file for inspection; start empty.
  std::filesystem::path aside = file_;
  aside += ".damaged";
  std::filesystem::rename(file_, aside, ec);
  log::warning("preferences file \"", file_.string(), "\" is damaged (", problem, "); moved aside to \"",
               aside.string(), "\" and starting empty");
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
  std::string text = j.dump(2) + "\n";
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  std::filesystem::path tmp = file_;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  std::size_t off = 0;
  while (ok && off < text.size()) {
    ssize_t n = ::write(fd, text.data() + off, text.size() - off);
    if (n <= 0) ok = false;
    else off += static_cast<std::size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (fd >= 0) ::close(fd);
  if (ok && std::rename(tmp.c_str(), file_.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(tmp.c_str());
    log::error("could not write preferences to \"", file_.string(), "\"");
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace engine
