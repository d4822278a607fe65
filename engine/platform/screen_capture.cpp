/*
 * Turns capture requests into PNG files in two steps. capture() only picks a free file name and
 * queues it; write_pending(), run in the render phase, encodes the picture once and writes it to
 * every queued file. Queued names count as taken, so two requests in one frame get different
 * files. The name is chosen again at writing time if a file has appeared under it since the
 * request.
 */
#include "engine/platform/screen_capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/settings.h"

namespace engine {

namespace {

// Leaves 55 of those bytes for a "-2" style number and ".png".
constexpr std::size_t kMaxStemBytes = 200;  // well inside the usual 255-byte name limit

bool allowed_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-';
}

// Ignores case, so "a.PNG" counts. The cast to unsigned char is needed because tolower is
// undefined for negative values.
bool ends_with_png(std::string_view s) {
  if (s.size() < 4) return false;
  std::string tail;
  for (char c : s.substr(s.size() - 4)) tail += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".png";
}

// A relative folder with no step that climbs out of the data dir.
bool safe_relative_folder(const std::filesystem::path& p) {
  if (p.empty() || p.is_absolute()) return false;
  for (auto& step : p)
    if (step == "..") return false;
  return true;
}

// O_EXCL makes the existence test and the creation one step: if the name is in use, open fails
// with EEXIST and the existing file is untouched. `err` is set only on failure, and a file that
// could not be completed is removed.
bool write_new_file(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes, int& err) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    err = errno;
    return false;
  }
  bool ok = write_all(fd, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (::close(fd) != 0) ok = false;
  if (!ok) {
    // Read before unlink, which may set errno itself.
    err = errno;
    ::unlink(file.c_str());
  }
  return ok;
}

}  // namespace

ScreenCapture::ScreenCapture(World& world) : world_(world) {
  if (auto v = settings::get("device.screenshots_folder")) {
    // A value that is not a string becomes an empty path, which the folder test refuses, so both
    // cases end in the same warning and keep the default.
    std::filesystem::path p = v->is_string() ? std::filesystem::path(v->get<std::string>()) : std::filesystem::path();
    if (safe_relative_folder(p)) folder_name_ = p;
    else
      log::warning("settings: \"device.screenshots_folder\" should name a folder inside the data folder; using \"",
                   folder_name_.string(), "\"");
  }
}

std::filesystem::path ScreenCapture::folder() const {
  return folder_.empty() ? data_dir() / folder_name_ : folder_;
}

// Works on bytes but replaces whole characters. For "..é/a" the two bytes of "é" give one '-' and
// the slash another, making "..--a"; dropping the dots and adding the extension gives "--a.png".
std::string ScreenCapture::file_name_for(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (allowed_char(c)) {
      out += c;
      continue;
    }
    out += '-';
    // One '-' per character: skip the continuation bytes of a UTF-8 sequence.
    while (i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) ++i;
  }
  // For a name of dots only, find_first_not_of returns npos and the erase empties the string.
  out.erase(0, out.find_first_not_of('.'));
  if (out.empty() || out == "-") return "";
  std::string stem = ends_with_png(out) ? out.substr(0, out.size() - 4) : out;
  if (stem.empty()) return "";
  // Only ASCII is left by now, so cutting at a byte cannot split a character.
  if (stem.size() > kMaxStemBytes) stem.resize(kMaxStemBytes);
  return stem + ".png";
}

// An error while looking at the disk counts as not taken; the exclusive open in write_new_file
// still prevents an overwrite.
bool ScreenCapture::taken(const std::filesystem::path& file) const {
  std::error_code ec;
  return std::filesystem::exists(file, ec) ||
         std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.file == file; });
}

// `file_name` must end in ".png", as file_name_for() guarantees, because four characters are cut
// off unseen. With "shot.png" and "shot-2.png" taken the result is "shot-3.png".
std::filesystem::path ScreenCapture::next_free(const std::filesystem::path& dir, const std::string& file_name) const {
  std::filesystem::path first = dir / file_name;
  if (!taken(first)) return first;
  std::string stem = file_name.substr(0, file_name.size() - 4);
  for (int n = 2;; ++n) {
    std::filesystem::path p = dir / (stem + "-" + std::to_string(n) + ".png");
    if (!taken(p)) return p;
  }
}

CaptureResult ScreenCapture::capture(std::string_view name) {
  CaptureResult r;
  std::string file_name = file_name_for(name);
  if (file_name.empty()) {
    r.error = "no usable file name in \"" + std::string(name) + "\"";
    return r;
  }
  const std::filesystem::path dir = folder();
  std::error_code ec;
  // A folder that does not exist yet is accepted, since write_pending() creates it.
  if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec)) {
    r.error = "the screenshots folder \"" + dir.string() + "\" is not a folder";
    return r;
  }
  r.file = next_free(dir, file_name);
  r.ok = true;
  // The reduced name is kept beside the chosen file so that a later renaming numbers from
  // "shot.png" and does not produce "shot-2-2.png".
  pending_.push_back({r.file, file_name});
  return r;
}

bool ScreenCapture::name_free(std::string_view name) const {
  const std::string file_name = file_name_for(name);
  return !file_name.empty() && !taken(folder() / file_name);
}

// The size is rounded and kept at 1 or more, so a screen size of 0 still gives a 1x1 picture.
RgbImage ScreenCapture::frame_image() const {
  const int w = std::max(1, static_cast<int>(std::lround(world_.screen_size.x)));
  const int h = std::max(1, static_cast<int>(std::lround(world_.screen_size.y)));
  if (pixels_) {
    std::optional<RgbImage> img = pixels_(w, h);
    if (img && img->valid() && img->width == w && img->height == h) return std::move(*img);
    log::warning("screen capture: the renderer gave no ", w, "x", h, " picture; writing a blank one");
  }
  return RgbImage::blank(w, h);
}

void ScreenCapture::write_pending() {
  if (pending_.empty()) return;
  const std::vector<std::uint8_t> bytes = png::encode(frame_image());
  // Requests still waiting stay in pending_, so a renamed one never takes their names.
  while (!pending_.empty()) {
    auto [file, file_name] = std::move(pending_.front());
    // Removed before the write, so a request that fails is logged once and not tried again next
    // frame.
    pending_.erase(pending_.begin());
    std::error_code ec;
    // A failure here is not reported by itself: opening the file then fails, and that error is
    // logged.
    std::filesystem::create_directories(file.parent_path(), ec);
    int err = 0;
    bool ok = write_new_file(file, bytes, err);
    // Someone made a file of that name since the request: take the next one.
    while (!ok && err == EEXIST) {
      std::filesystem::path other = next_free(file.parent_path(), file_name);
      log::warning("screenshot \"", file.string(), "\" appeared meanwhile; writing \"", other.string(), "\"");
      file = other;
      ok = write_new_file(file, bytes, err);
    }
    if (ok) log::info("screenshot written: ", file.string());
    else log::error("screenshot \"", file.string(), "\" could not be written: ", std::strerror(err));
  }
}

}  // namespace engine
