/*
 * Gives a fuzz target its scratch folders, its input files and its property checks. One
 * function-local State holds the target's name, the paths and the counters; init fills it and has
 * to come first, because the folder getters and fail read from it. A broken property ends in fail,
 * which aborts, so the checks return nothing to their caller.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/platform/data_dir.h"
#include "engine/register.h"

namespace fuzz {

namespace {

struct State {
  std::string target;
  std::filesystem::path root, content, data;
  std::size_t lines = 0;
  long long file_seconds = 0;
};
State& state() {
  static State s;
  return s;
}

class CheckingSink : public engine::LogSink {
 public:
  // A bad line aborts inside the engine call that logged it, so the crash stack still shows where
  // it came from.
  void write(engine::LogLevel, std::string_view line) override {
    ++state().lines;
    check_message(line, "log line");
  }
};

void remove_scratch() {
  std::error_code ec;
  std::filesystem::remove_all(state().root, ec);
}

}  // namespace

void init(const char* target) {
  State& s = state();
  s.target = target;
  engine::register_engine(engine::Registry::instance());
  // One folder per process: libFuzzer's -fork and -jobs run several at once.
  s.root = std::filesystem::temp_directory_path() / ("tf_fuzz_" + s.target + "_" + std::to_string(::getpid()));
  s.content = s.root / "content";
  s.data = s.root / "data";
  // An aborted process skips its exit handlers, and a later one can get the same process id, so
  // leftovers are removed before the folders are made.
  remove_scratch();
  std::filesystem::create_directories(s.content);
  std::filesystem::create_directories(s.data);
  // state() was first called above, so its static outlives this handler: exit work runs in reverse
  // order, and remove_scratch still finds the root path.
  std::atexit(remove_scratch);
  engine::content::set_dir(s.content);
  engine::set_data_dir(s.data);
  engine::log::clear_sinks();
  engine::log::add_sink(std::make_unique<CheckingSink>());
}

const std::filesystem::path& content_dir() { return state().content; }
const std::filesystem::path& data_dir() { return state().data; }

void write_file(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::create_directories(file.parent_path());
  {
    // The inner block closes the stream before the time is set; a flush after that would replace
    // the fixed time with the present one.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write the input", file.string());
  }
  // A fixed, increasing file time: the same run of inputs sees the same
  // times, and no cache takes this file for the one before it.
  const auto base = std::filesystem::file_time_type(std::chrono::seconds(1'700'000'000));
  std::filesystem::last_write_time(file, base + std::chrono::seconds(++state().file_seconds));
}

void clear_folder(const std::filesystem::path& folder) {
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove_all(e.path(), ec);
}

void fail(std::string_view what, std::string_view detail) {
  std::fprintf(stderr, "%s: property broken: %.*s: %s\n", state().target.c_str(), static_cast<int>(what.size()),
               what.data(), engine::text::printable(detail, 4096).c_str());
  std::abort();
}

void check_message(std::string_view line, std::string_view what) {
  if (line.size() > kMaxMessageBytes)
    fail(std::string(what) + " of " + std::to_string(line.size()) + " bytes", line.substr(0, 512));
  if (!engine::text::utf8_valid(line)) fail(std::string(what) + " is not well-formed UTF-8", line);
  // Without the cast, a byte such as 0xC3 is -61 where char is signed, and valid UTF-8 would count
  // as a control character.
  for (char c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) fail(std::string(what) + " holds a control character", line);
}

void check_errors(const std::vector<engine::ContentError>& errors) {
  for (const auto& e : errors) {
    if (e.file.empty()) fail("a fault names no file", e.to_string());
    check_message(e.to_string(), "fault");
  }
}


}  // namespace fuzz
