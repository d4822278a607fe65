#pragma once
// The file-system calls the user-data writers make (data_dir.h), behind one
// replaceable object so that tests can fail any single step — a write, a
// file or folder fsync, a close, a rename — and check what is left on disk.
// Inline only, like data_dir.h: the preferences, the local board and the
// screenshots share one current object.
//
// Each call has the POSIX call's contract: -1 with errno set on failure.
#include <fcntl.h>
#include <stdio.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace engine {

class FileOps {
 public:
  virtual ~FileOps() = default;
  virtual int open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
  virtual ssize_t write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
  virtual int fsync(int fd) { return ::fsync(fd); }
  virtual int close(int fd) { return ::close(fd); }
  /// Renames over an existing `to` (POSIX rename).
  virtual int rename(const char* from, const char* to) { return ::rename(from, to); }
  /// Renames only when `to` does not exist (-1 with EEXIST when it does). The
  /// file systems that cannot do that in one call get a hard link and an
  /// unlink, which never replaces either.
  virtual int rename_no_replace(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    if (::link(from, to) != 0) return -1;
    ::unlink(from);
    return 0;
  }
  virtual int unlink(const char* path) { return ::unlink(path); }
};

namespace detail {
inline FileOps*& current_file_ops() {
  static FileOps system;
  static FileOps* current = &system;
  return current;
}
}  // namespace detail

/// The calls in use: the system's unless a test replaced them.
inline FileOps& file_ops() { return *detail::current_file_ops(); }

/// Replaces the calls for this process until the guard ends (tests). The
/// object must outlive the guard; guards nest.
class ScopedFileOps {
 public:
  explicit ScopedFileOps(FileOps& ops) : saved_(detail::current_file_ops()) { detail::current_file_ops() = &ops; }
  ~ScopedFileOps() { detail::current_file_ops() = saved_; }
  ScopedFileOps(const ScopedFileOps&) = delete;
  ScopedFileOps& operator=(const ScopedFileOps&) = delete;

 private:
  FileOps* saved_;
};

}  // namespace engine
