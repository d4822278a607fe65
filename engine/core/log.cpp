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

void write(LogLevel level, std::string_view line) {
  // Lines carry names and values from content and from outside the game; one
  // that holds a line break, an escape sequence or broken UTF-8 is written
  // escaped, so no line can forge another or drive a terminal.
  std::string escaped;
  if (!text::line_safe(line)) {
    escaped = text::printable(line, kMaxUnsafeLineBytes);
    line = escaped;
  }
  for (auto& s : sinks()) s->write(level, line);
}
}  // namespace log

ScopedLogCapture::ScopedLogCapture()
    : sink_(static_cast<MemorySink*>(log::add_sink(std::make_unique<MemorySink>()))) {}
ScopedLogCapture::~ScopedLogCapture() { log::remove_sink(sink_); }

}  // namespace engine
