#pragma once
// Runs the talonfell executable for end-to-end tests and hands back its exit
// code, its output and the scene dump.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace e2e {

struct RunResult {
  int exit_code = -1;
  std::string output;  // stdout and stderr together
  nlohmann::json dump;  // --dump-scene contents, when asked for
};

/// A scratch folder per test, removed at destruction.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / ("tf_e2e_" + name + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& f) const { return path_ / f; }
  void write(const std::string& file, const std::string& text) const { std::ofstream(path_ / file) << text; }

 private:
  std::filesystem::path path_;
};

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

/// The calendar date and memory every run sees unless its `args` name
/// others (a later flag wins), so that runs compare on any day and machine.
inline constexpr const char* kRunDate = "2024-06-15";
inline constexpr const char* kRunMemoryMb = "4096";

/// Runs talonfell with `args` (the content folder, the fixed date and memory
/// unless `fixed_device` is false, and, when given, the dump file are
/// added). Output goes through a file so nothing blocks. The run sees no
/// display unless `env` names one ("DISPLAY=:99"): the test's environment
/// less DISPLAY and WAYLAND_DISPLAY, plus `env`.
inline RunResult run_talonfell(std::vector<std::string> args, const std::filesystem::path& dump_file = {},
                               bool fixed_device = true, std::vector<std::string> env = {}) {
  RunResult r;
  std::filesystem::path out = std::filesystem::temp_directory_path() /
                              ("tf_e2e_out_" + std::to_string(::getpid()) + "_" + std::to_string(rand()) + ".txt");
  std::vector<std::string> argv_s = {TALONFELL_EXE, "--content-dir", TALONFELL_CONTENT_DIR};
  if (fixed_device) argv_s.insert(argv_s.end(), {"--date", kRunDate, "--memory-mb", kRunMemoryMb});
  for (auto& a : args) argv_s.push_back(a);
  if (!dump_file.empty()) {
    argv_s.push_back("--dump-scene");
    argv_s.push_back(dump_file.string());
  }
  std::vector<char*> argv;
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  for (char** e = environ; *e; ++e) {
    const std::string_view v(*e);
    if (!v.starts_with("DISPLAY=") && !v.starts_with("WAYLAND_DISPLAY=")) env.emplace_back(v);
  }
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, TALONFELL_EXE, &fa, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&fa);
  r.output = read_file(out);
  std::filesystem::remove(out);
  if (!dump_file.empty() && std::filesystem::exists(dump_file)) {
    try {
      r.dump = nlohmann::json::parse(read_file(dump_file));
    } catch (...) {
    }
  }
  return r;
}

/// A content folder at `dir`/content that links every entry of the real one
/// except the top-level file `file`, which holds `text` instead (e.g. a
/// broken input.json).
inline std::filesystem::path content_with(const ScratchDir& dir, const std::string& file, const std::string& text) {
  namespace fs = std::filesystem;
  const fs::path real = TALONFELL_CONTENT_DIR, copy = dir / "content";
  fs::create_directories(copy);
  for (const auto& entry : fs::directory_iterator(real))
    if (entry.path().filename() != file) fs::create_symlink(entry.path(), copy / entry.path().filename());
  std::ofstream(copy / file) << text;
  return copy;
}

/// A content folder at `dir`/content that links every entry of the real one
/// except the map `scene`, which is written out as `edit` leaves it (edit
/// gets the shipped scene's JSON).
template <class Edit>
std::filesystem::path content_with_scene(const ScratchDir& dir, const std::string& scene, Edit edit) {
  namespace fs = std::filesystem;
  const fs::path real = TALONFELL_CONTENT_DIR, copy = dir / "content";
  fs::create_directories(copy / "scenes");
  for (const auto& entry : fs::directory_iterator(real))
    if (entry.path().filename() != "scenes") fs::create_directory_symlink(entry.path(), copy / entry.path().filename());
  for (const auto& entry : fs::directory_iterator(real / "scenes"))
    if (entry.path().stem() != scene) fs::create_symlink(entry.path(), copy / "scenes" / entry.path().filename());
  nlohmann::json j = nlohmann::json::parse(read_file(real / "scenes" / (scene + ".json")));
  edit(j);
  std::ofstream(copy / "scenes" / (scene + ".json")) << j.dump(1);
  return copy;
}

/// The map `scene` without its computer-controlled animals (every spawner
/// count 0), in a content folder at `dir`/content: nothing walks up to the
/// player and bites it.
inline std::filesystem::path content_without_animals(const ScratchDir& dir, const std::string& scene) {
  return content_with_scene(dir, scene, [](nlohmann::json& j) {
    for (nlohmann::json& o : j["objects"]) {
      if (!o.contains("overrides") || !o["overrides"].contains("Spawner")) continue;
      for (nlohmann::json& c : o["overrides"]["Spawner"]["components"])
        if (c["type"] == "SpawnManager")
          for (auto& [key, value] : c.items())
            if (key.size() > 9 && key.substr(key.size() - 9) == "SpawnSize") value = 0;
    }
  });
}

/// The dumped object at `path` ("/HUD/Attack"), or null.
inline const nlohmann::json* find_object(const nlohmann::json& dump, const std::string& path) {
  if (!dump.contains("objects")) return nullptr;
  for (auto& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

/// A component's dumped fields on an object, or null.
inline const nlohmann::json* find_fields(const nlohmann::json& object, const std::string& type) {
  for (auto& c : object["components"])
    if (c["type"] == type && c.contains("fields")) return &c["fields"];
  return nullptr;
}

}  // namespace e2e
