#pragma once
// The user's data folder and how files in it are written and read back.
// Everything here is inline so that code compiled into any engine library
// (the preferences store in tf_core, the platform services in tf_platform)
// shares one override and one way of writing.
//
// Files are written atomically: a temporary beside the target, flushed to
// disk, then renamed over the target, so a crash never leaves half a file.
// A file that cannot be parsed is moved aside (name + ".damaged") and reads
// as absent, never as a crash.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

namespace detail {
inline std::filesystem::path& data_dir_override() {
  static std::filesystem::path p;
  return p;
}
}  // namespace detail

/// Overrides the data folder for this process (the --data-dir flag). An
/// empty path clears the override.
inline void set_data_dir(std::filesystem::path dir) { detail::data_dir_override() = std::move(dir); }

/// The user's data folder: the override, else $TALONFELL_DATA_DIR, else
/// $XDG_DATA_HOME/talonfell, else ~/.local/share/talonfell (else ./.talonfell
/// when no home is known). Not created here.
inline std::filesystem::path data_dir() {
  if (!detail::data_dir_override().empty()) return detail::data_dir_override();
  if (const char* d = std::getenv("TALONFELL_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "talonfell";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/talonfell";
  return std::filesystem::current_path() / ".talonfell";
}

/// Writes every byte to an open file descriptor; false on a write error.
inline bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

/// Writes `bytes` to `file` atomically (temporary, fsync, rename), creating
/// the parent folders. False when any step failed; the target is then
/// unchanged and `error` (when given) says what went wrong.
inline bool write_file_atomically(const std::filesystem::path& file, std::string_view bytes,
                                  std::string* error = nullptr) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + " \"" + file.string() + "\"";
    return false;
  };
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create a temporary file for");
  bool ok = write_all(fd, bytes);
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(tmp.c_str(), file.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(tmp.c_str());
    return fail("cannot write");
  }
  return true;
}

/// What reading a JSON file of the user's found.
struct UserJson {
  std::optional<nlohmann::json> value;  // nullopt: missing or damaged
  std::string problem;                  // set when the file was damaged
  std::filesystem::path moved_to;       // where the damaged file now lies
};

/// Reads a JSON file. A missing file gives no value and no problem; a file
/// that does not parse, or fails `accept` (which names the fault in its
/// string and returns false), is renamed to `file` + ".damaged" and gives no
/// value with `problem` set.
template <class Accept>
UserJson read_user_json(const std::filesystem::path& file, Accept&& accept) {
  UserJson out;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return out;
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    auto j = nlohmann::json::parse(ss.str());
    std::string why;
    if (accept(j, why)) {
      out.value = std::move(j);
      return out;
    }
    out.problem = why.empty() ? "unexpected shape" : why;
  } catch (const std::exception& e) {
    out.problem = e.what();
  }
  out.moved_to = file;
  out.moved_to += ".damaged";
  std::filesystem::rename(file, out.moved_to, ec);
  if (ec) out.moved_to.clear();
  return out;
}

inline UserJson read_user_json(const std::filesystem::path& file) {
  return read_user_json(file, [](const nlohmann::json&, std::string&) { return true; });
}

}  // namespace engine
