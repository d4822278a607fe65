#pragma once
// The user's data folder and how files in it are written and read back.
// Everything here is inline so that every engine library that writes user
// data (today only tf_platform: the preferences store and the platform
// services) shares one override and one way of writing.
//
// Files are written atomically: a temporary of the writer's own beside the
// target, flushed to disk, renamed over the target, then the folder flushed,
// so a crash never leaves half a file. A file that cannot be parsed is moved
// aside under a name of its own ("<file>.damaged", ".damaged.1", …) and reads
// as absent, never as a crash. Every call goes through file_ops() so tests
// can fail any one step.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/platform/file_ops.h"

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

/// Writes every byte to an open file descriptor through file_ops(); false
/// (errno set) on a write error. Interrupted writes are resumed.
inline bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = file_ops().write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

namespace detail {
/// The temporary a writer uses for `file`: "<file>.tmp.<pid>.<n>", unique to
/// the process and, by the counter, to each write within it.
inline std::filesystem::path temporary_for(const std::filesystem::path& file, long pid, unsigned n) {
  std::filesystem::path tmp = file;
  tmp += ".tmp." + std::to_string(pid) + "." + std::to_string(n);
  return tmp;
}

/// The writer's pid when `name` is a temporary of `target_name` in our
/// pattern ("<target>.tmp.<pid>.<n>"); 0 for the older fixed "<target>.tmp";
/// -1 when it is not ours.
inline long temporary_owner(std::string_view name, std::string_view target_name) {
  const std::string prefix = std::string(target_name) + ".tmp";
  if (name.substr(0, prefix.size()) != prefix) return -1;
  std::string_view rest = name.substr(prefix.size());
  if (rest.empty()) return 0;
  if (rest.front() != '.') return -1;
  rest.remove_prefix(1);
  std::size_t dot = rest.find('.');
  if (dot == 0 || dot == std::string_view::npos || dot + 1 == rest.size()) return -1;
  long pid = 0;
  for (char c : rest.substr(0, dot)) {
    if (c < '0' || c > '9' || pid > 100000000) return -1;
    pid = pid * 10 + (c - '0');
  }
  for (char c : rest.substr(dot + 1))
    if (c < '0' || c > '9') return -1;
  return pid > 0 ? pid : -1;
}

/// Opens a new temporary beside `file` with O_EXCL, so two writers (two
/// running games, two stores in one) never share one. -1 (errno set) when
/// none could be made.
inline int create_temporary(const std::filesystem::path& file, std::filesystem::path& tmp) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 64; ++attempt) {
    tmp = temporary_for(file, static_cast<long>(::getpid()), counter++);
    int fd = file_ops().open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

/// Flushes a folder's entries (a rename inside it) to disk. File systems
/// that cannot sync a folder (EINVAL) count as done.
inline bool sync_folder(const std::filesystem::path& dir) {
  const std::filesystem::path d = dir.empty() ? std::filesystem::path(".") : dir;
  int fd = file_ops().open(d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  bool ok = file_ops().fsync(fd) == 0 || errno == EINVAL;
  int saved = errno;
  if (file_ops().close(fd) != 0 && ok) return false;
  errno = saved;
  return ok;
}
}  // namespace detail

/// Writes `bytes` to `file` atomically, creating the parent folders: a
/// temporary of this writer's own (see detail::create_temporary), written,
/// fsync'ed and closed, renamed over the target, then the folder fsync'ed so
/// the rename itself survives a power cut. False when any step failed;
/// `error` (when given) names the step, the file and the system's reason.
/// A failure before the rename leaves the target as it was and removes the
/// temporary; a failure after it (the folder sync) leaves the new content.
inline bool write_file_atomically(const std::filesystem::path& file, std::string_view bytes,
                                  std::string* error = nullptr) {
  auto fail = [&](const char* what, const std::filesystem::path& path, int e) {
    if (error) *error = std::string(what) + " \"" + path.string() + "\": " + std::strerror(e);
    return false;
  };
  std::error_code ec;
  if (file.has_parent_path()) {
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
      if (error) *error = "cannot create the folder \"" + file.parent_path().string() + "\": " + ec.message();
      return false;
    }
  }
  std::filesystem::path tmp;
  int fd = detail::create_temporary(file, tmp);
  if (fd < 0) return fail("cannot create a temporary file beside", file, errno);
  const char* step = nullptr;
  int e = 0;
  if (!write_all(fd, bytes)) step = "cannot write the new content of";
  else if (file_ops().fsync(fd) != 0) step = "cannot flush to disk the new content of";
  if (step) e = errno;
  if (file_ops().close(fd) != 0 && !step) {
    step = "cannot close the new content of";
    e = errno;
  }
  if (!step && file_ops().rename(tmp.c_str(), file.c_str()) != 0) {
    step = "cannot rename the temporary over";
    e = errno;
  }
  if (step) {
    file_ops().unlink(tmp.c_str());
    return fail(step, file, e);
  }
  if (!detail::sync_folder(file.parent_path()))
    return fail("cannot flush the folder of", file, errno);
  return true;
}

/// Removes the temporaries of `file` that writers which no longer run left
/// behind (a crash or a kill between the write and the rename): only names
/// in our pattern for this one file, only in its folder, and never one whose
/// writer process is still alive. Returns how many were removed.
inline int clear_stale_temporaries(const std::filesystem::path& file) {
  std::error_code ec;
  const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  const std::string target = file.filename().string();
  int removed = 0;
  for (auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    long owner = detail::temporary_owner(entry.path().filename().string(), target);
    if (owner < 0 || !entry.is_regular_file(ec)) continue;
    // A live writer's temporary is its own business (kill(pid, 0) fails with
    // ESRCH only when no such process exists; our own process has no write
    // in flight while it opens a file).
    if (owner > 0 && owner != ::getpid() && !(::kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH)) continue;
    if (file_ops().unlink(entry.path().c_str()) == 0) ++removed;
  }
  return removed;
}

/// Checks that files can be written in `dir`: creates it when missing, then
/// creates and removes a temporary there. False, with `error` saying why,
/// when either fails.
inline bool ensure_writable_folder(std::filesystem::path dir, std::string* error = nullptr) {
  if (dir.empty()) dir = ".";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    if (error) *error = "cannot create \"" + dir.string() + "\": " + ec.message();
    return false;
  }
  if (!std::filesystem::is_directory(dir, ec)) {
    if (error) *error = "\"" + dir.string() + "\" is not a folder";
    return false;
  }
  std::filesystem::path probe;
  int fd = detail::create_temporary(dir / ".write-check", probe);
  if (fd < 0) {
    if (error) *error = "cannot write in \"" + dir.string() + "\": " + std::strerror(errno);
    return false;
  }
  file_ops().close(fd);
  file_ops().unlink(probe.c_str());
  return true;
}

namespace detail {
/// Renames `from` to the first free name of "<base>.damaged", "<base>.damaged.1",
/// ".2", … — never over an earlier one. The new name, or empty on failure.
inline std::filesystem::path rename_to_damaged(const std::filesystem::path& from, const std::filesystem::path& base) {
  for (int n = 0; n < 10000; ++n) {
    std::filesystem::path aside = base;
    aside += n == 0 ? std::string(".damaged") : ".damaged." + std::to_string(n);
    if (file_ops().rename_no_replace(from.c_str(), aside.c_str()) == 0) return aside;
    if (errno != EEXIST) break;
  }
  return {};
}
}  // namespace detail

/// Moves a damaged file aside under a name of its own: "<file>.damaged",
/// else "<file>.damaged.1", ".2", … — never over an earlier one. Returns the
/// new name, or an empty path when it could not be moved.
inline std::filesystem::path move_aside_damaged(const std::filesystem::path& file) {
  return detail::rename_to_damaged(file, file);
}

/// Keeps a copy of a damaged file's bytes aside under the same names, the
/// file itself staying where it is: written to a temporary, fsync'ed, then
/// renamed to the first free name. Empty path when it could not be kept.
inline std::filesystem::path copy_aside_damaged(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::path tmp;
  int fd = detail::create_temporary(file, tmp);
  if (fd < 0) return {};
  bool ok = write_all(fd, bytes) && file_ops().fsync(fd) == 0;
  if (file_ops().close(fd) != 0) ok = false;
  std::filesystem::path aside = ok ? detail::rename_to_damaged(tmp, file) : std::filesystem::path();
  if (aside.empty()) file_ops().unlink(tmp.c_str());
  return aside;
}

/// The whole content of a file, or nullopt when it cannot be read.
inline std::optional<std::string> read_file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

/// What reading a JSON file of the user's found.
struct UserJson {
  std::optional<nlohmann::json> value;  // nullopt: missing or damaged
  std::string problem;                  // set when the file was damaged
  std::filesystem::path moved_to;       // where the damaged file now lies
};

/// Reads a JSON file. A missing file gives no value and no problem; a file
/// that does not parse, or fails `accept` (which names the fault in its
/// string and returns false), is moved aside (move_aside_damaged) and gives
/// no value with `problem` set.
template <class Accept>
UserJson read_user_json(const std::filesystem::path& file, Accept&& accept) {
  UserJson out;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return out;
  try {
    auto j = nlohmann::json::parse(read_file_bytes(file).value_or(std::string()));
    std::string why;
    if (accept(j, why)) {
      out.value = std::move(j);
      return out;
    }
    out.problem = why.empty() ? "unexpected shape" : why;
  } catch (const std::exception& e) {
    out.problem = e.what();
  }
  out.moved_to = move_aside_damaged(file);
  return out;
}

inline UserJson read_user_json(const std::filesystem::path& file) {
  return read_user_json(file, [](const nlohmann::json&, std::string&) { return true; });
}

}  // namespace engine
