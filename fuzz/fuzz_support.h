#pragma once
// What every fuzz target shares: a scratch folder of the process's own (a
// content folder and a data folder inside it), writing the input as a file,
// and the properties every loader keeps whatever it reads: its messages are
// short, single-line text (no control characters, no large part of the
// input) and it never throws out of its entry point.
//
// A target breaks a property with fuzz::fail, which prints what and aborts,
// so libFuzzer records the input as a crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/content.h"

namespace fuzz {

/// The longest message line a loader may write (a few quoted, clipped
/// strings and a path), bytes.
inline constexpr std::size_t kMaxMessageBytes = 2048;

/// Once per process (from LLVMFuzzerInitialize): registers the engine's
/// component types and asset kinds (engine::register_engine), makes the scratch folder,
/// empty content/ and data/ folders in it (content::dir() and the data
/// folder point there), removed at exit, and a log sink that checks every
/// line with check_message.
void init(const char* target);

/// The scratch folder's content folder and data folder.
const std::filesystem::path& content_dir();
const std::filesystem::path& data_dir();

/// Writes `bytes` to `file` (folders made as needed). Each write gets a file
/// time one second past the last one, so caches that compare times and sizes
/// always see a new file.
void write_file(const std::filesystem::path& file, std::string_view bytes);
/// Removes everything in `folder`, keeping the folder.
void clear_folder(const std::filesystem::path& folder);

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// Prints "<target>: property broken: <what>: <detail>" and aborts.
[[noreturn]] void fail(std::string_view what, std::string_view detail = {});

/// A log line or message is at most kMaxMessageBytes and holds no control
/// character (a newline would forge a log line, an escape sequence would
/// drive the terminal).
void check_message(std::string_view line, std::string_view what = "message");
/// check_message on each fault's full text; every fault names its file.
void check_errors(const std::vector<engine::ContentError>& errors);


}  // namespace fuzz
