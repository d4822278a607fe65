#include "engine/core/log.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace engine {

void MemorySink::write(LogLevel, std::string_view line) { lines_.emplace_back(line); }

int MemorySink::count(std::string_view line) const {
  return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

int MemorySink::count_containing(std::string_view part) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

namespace {
const char* prefix(LogLevel level) {
  switch (level) {
    case LogLevel::warning: return "warning: ";
    case LogLevel::error: return "error: ";
    default: return "";
  }
}
}  // namespace

void StreamSink::write(LogLevel level, std::string_view line) {
  std::string s = prefix(level);
  s += line;
  s += '\n';
  std::size_t off = 0;
  while (off < s.size()) {
    ssize_t n = ::write(fd_, s.data() + off, s.size() - off);
    if (n <= 0) break;
    off += static_cast<std::size_t>(n);
  }
}

FileSink::FileSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}
FileSink::~FileSink() {
  if (file_) std::fclose(file_);
}
void FileSink::write(LogLevel level, std::string_view line) {
  if (!file_) return;
  std::fprintf(file_, "%s%.*s\n", prefix(level), static_cast<int>(line.size()), line.data());
  std::fflush(file_);
}

namespace log {
namespace {
std::vector<std::unique_ptr<LogSink>>& sinks() {
  static std::vector<std::unique_ptr<LogSink>> s;
  return s;
}
}  // namespace

LogSink* add_sink(std::unique_ptr<LogSink> sink) {
  sinks().push_back(std::move(sink));
  return sinks().back().get();
}

void remove_sink(LogSink* sink) {
  auto& s = sinks();
  s.erase(std::remove_if(s.begin(), s.end(), [&](const auto& p) { return p.get() == sink; }), s.end());
}

void clear_sinks() { sinks().clear(); }

bool detail::has_sinks() { return !sinks().empty(); }

detail::LineBuffer& detail::line_buffer() {
  static LineBuffer b;
  return b;
}

namespace {

/// `message` with each of its lines that is not line_safe escaped
/// (text::printable); its line feeds kept. At most `max_bytes` bytes of it
/// are kept, the rest counted as printable counts it.
std::string escape_lines(std::string_view message, std::size_t max_bytes) {
  std::string out;
  std::size_t budget = max_bytes;
  while (true) {
    const std::size_t end = std::min(message.find('\n'), message.size());
    const std::string_view line = message.substr(0, end);
    if (line.size() > budget) return out + text::printable(message, budget);
    out += text::line_safe(line) ? std::string(line) : text::printable(line, line.size());
    budget -= line.size();
    if (end == message.size()) return out;
    message.remove_prefix(end + 1);
    if (budget == 0) return out + text::printable(message, 0);
    out += '\n';
    --budget;
  }
}

}  // namespace

void write(LogLevel level, std::string_view message) {
  // Messages carry names and values from content and from outside the game;
  // a line of one that holds a control character, an escape sequence or
  // broken UTF-8 is written escaped, so none can drive a terminal. Line feeds
  // stay: the game's own messages may have two lines, and names from outside
  // come quoted (content::quoted), which escapes their line breaks.
  std::string escaped;
  bool safe = true;
  for (std::size_t at = 0; safe && at <= message.size();) {
    const std::size_t end = std::min(message.find('\n', at), message.size());
    safe = text::line_safe(message.substr(at, end - at));
    at = end + 1;
  }
  if (!safe) {
    escaped = escape_lines(message, kMaxUnsafeLineBytes);
    message = escaped;
  }
  for (auto& s : sinks()) s->write(level, message);
}
}  // namespace log

ScopedLogCapture::ScopedLogCapture()
    : sink_(static_cast<MemorySink*>(log::add_sink(std::make_unique<MemorySink>()))) {}
ScopedLogCapture::~ScopedLogCapture() { log::remove_sink(sink_); }

}  // namespace engine
