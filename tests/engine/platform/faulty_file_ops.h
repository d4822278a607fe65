#pragma once
// A file-operations layer for tests: records every call the atomic writers
// make (data_dir.h) and fails the one it is told to, the way a full disk or
// a failing device would. A failed write first writes half of its bytes; a
// failed close still closes; a failed fsync or rename does nothing.
#include <cerrno>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/file_ops.h"

namespace engine::testing {

class FaultyFileOps : public FileOps {
 public:
  enum class Op { open, write, fsync, close, rename };

  struct Call {
    Op op;
    std::string path;  // the file opened, renamed (its new name) or behind the descriptor
    bool folder = false;  // the call is on a folder (the sync after the rename)
  };

  /// Fails the call with this index (0 = the first recorded), once.
  std::optional<std::size_t> fail_at;
  int error = EIO;

  const std::vector<Call>& calls() const { return calls_; }
  void clear() { calls_.clear(); }

  int open(const char* path, int flags, mode_t mode) override {
    if (fault({Op::open, path, (flags & O_DIRECTORY) != 0})) return -1;
    int fd = FileOps::open(path, flags, mode);
    if (fd >= 0) fds_[fd] = {path, (flags & O_DIRECTORY) != 0};
    return fd;
  }
  ssize_t write(int fd, const void* data, std::size_t size) override {
    if (fault(on(Op::write, fd))) {
      FileOps::write(fd, data, size / 2);
      errno = ENOSPC;
      return -1;
    }
    return FileOps::write(fd, data, size);
  }
  int fsync(int fd) override { return fault(on(Op::fsync, fd)) ? -1 : FileOps::fsync(fd); }
  int close(int fd) override {
    const bool fails = fault(on(Op::close, fd));
    fds_.erase(fd);
    int r = FileOps::close(fd);
    if (fails) {
      errno = error;
      return -1;
    }
    return r;
  }
  int rename(const char* from, const char* to) override {
    return fault({Op::rename, to, false}) ? -1 : FileOps::rename(from, to);
  }

 private:
  Call on(Op op, int fd) const {
    auto it = fds_.find(fd);
    return it == fds_.end() ? Call{op, "?", false} : Call{op, it->second.first, it->second.second};
  }
  bool fault(Call c) {
    calls_.push_back(std::move(c));
    if (!fail_at || *fail_at != calls_.size() - 1) return false;
    errno = error;
    return true;
  }
  std::vector<Call> calls_;
  std::map<int, std::pair<std::string, bool>> fds_;
};

inline const char* op_name(FaultyFileOps::Op op) {
  switch (op) {
    case FaultyFileOps::Op::open: return "open";
    case FaultyFileOps::Op::write: return "write";
    case FaultyFileOps::Op::fsync: return "fsync";
    case FaultyFileOps::Op::close: return "close";
    case FaultyFileOps::Op::rename: return "rename";
  }
  return "?";
}

/// "fsync of the folder", "rename to prefs.json", … for test messages.
inline std::string describe(const FaultyFileOps::Call& c) {
  std::string what = op_name(c.op);
  if (c.folder) return what + " of the folder";
  const std::string name = c.path.substr(c.path.find_last_of('/') + 1);
  return what + (c.op == FaultyFileOps::Op::rename ? " to " : " of ") + name;
}

inline void PrintTo(const FaultyFileOps::Call& c, std::ostream* os) { *os << describe(c); }

}  // namespace engine::testing
