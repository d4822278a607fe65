#pragma once
// The engine's debug log. Cheap when nobody listens closely: a line is built
// once and handed to each sink. Tests attach a MemorySink and read the lines.
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/text.h"

namespace engine {

enum class LogLevel { info, warning, error };

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(LogLevel level, std::string_view line) = 0;
};

/// Keeps every line in memory, for tests.
class MemorySink : public LogSink {
 public:
  void write(LogLevel level, std::string_view line) override;
  const std::vector<std::string>& lines() const { return lines_; }
  /// How many lines equal `line` exactly.
  int count(std::string_view line) const;
  /// How many lines contain `part`.
  int count_containing(std::string_view part) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
};

/// Writes to a stream-like file descriptor (stderr or stdout).
class StreamSink : public LogSink {
 public:
  explicit StreamSink(int fd) : fd_(fd) {}
  void write(LogLevel level, std::string_view line) override;

 private:
  int fd_;
};

/// Appends to a file.
class FileSink : public LogSink {
 public:
  explicit FileSink(const std::string& path);
  ~FileSink() override;
  void write(LogLevel level, std::string_view line) override;
  bool ok() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
};

namespace log {

/// Sinks are owned by the log; the returned pointer stays valid until removed.
/// write() hands every sink a message that is well-formed UTF-8 whose only
/// control characters are the line feeds between its lines (the game's own
/// messages may have two): a line that is not is escaped (text::printable),
/// and such a message keeps at most its first kMaxUnsafeLineBytes bytes. Code
/// still quotes what it puts in a message (content::quoted), which escapes a
/// name's line breaks too, so no name can start a line of its own.
inline constexpr std::size_t kMaxUnsafeLineBytes = 4096;
LogSink* add_sink(std::unique_ptr<LogSink> sink);
void remove_sink(LogSink* sink);
void clear_sinks();
void write(LogLevel level, std::string_view message);

namespace detail {
inline void append(std::string& out, std::string_view s) { out += s; }
inline void append(std::string& out, const char* s) { out += s; }
inline void append(std::string& out, const std::string& s) { out += s; }
inline void append(std::string& out, char c) { out += c; }
inline void append(std::string& out, bool b) { out += b ? "True" : "False"; }
inline void append(std::string& out, float v) { out += text::num(v); }
inline void append(std::string& out, double v) { out += text::num(v); }
template <class T>
  requires std::is_integral_v<T>
inline void append(std::string& out, T v) { out += std::to_string(v); }
template <class T>
  requires(!std::is_arithmetic_v<T> && !std::is_convertible_v<T, std::string_view>)
inline void append(std::string& out, const T& v) {
  std::ostringstream os;
  os << v;
  out += os.str();
}
template <class... A>
std::string join(const A&... a) {
  std::string s;
  (append(s, a), ...);
  return s;
}
/// True while at least one sink listens.
bool has_sinks();
/// Storage the lines are built in, kept from line to line so that building
/// one allocates only when it is longer than any before; `busy` while a line
/// in it is being written (a sink that logs builds its line elsewhere).
struct LineBuffer {
  std::string text;
  bool busy = false;
};
LineBuffer& line_buffer();
template <class... A>
void write_joined(LogLevel level, const A&... a) {
  if (!has_sinks()) return;  // nobody reads it: nothing to build
  LineBuffer& b = line_buffer();
  if (b.busy) return write(level, join(a...));
  struct Hold {
    LineBuffer& b;
    ~Hold() { b.busy = false; }
  } hold{b};
  b.busy = true;
  b.text.clear();
  (append(b.text, a), ...);
  write(level, b.text);
}
}  // namespace detail

/// Concatenates the pieces (numbers in shortest round-trip form) into one line.
template <class... A>
void info(const A&... a) { detail::write_joined(LogLevel::info, a...); }
template <class... A>
void warning(const A&... a) { detail::write_joined(LogLevel::warning, a...); }
template <class... A>
void error(const A&... a) { detail::write_joined(LogLevel::error, a...); }

}  // namespace log

/// Attaches a memory sink for the lifetime of the guard (tests).
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
  MemorySink& sink() { return *sink_; }
  const std::vector<std::string>& lines() const { return sink_->lines(); }
  int count(std::string_view line) const { return sink_->count(line); }
  int count_containing(std::string_view part) const { return sink_->count_containing(part); }

 private:
  MemorySink* sink_;
};

}  // namespace engine
