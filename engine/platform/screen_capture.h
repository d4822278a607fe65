#pragma once
// Screen capture to PNG files in the user's screenshots folder
// (<data dir>/screenshots, or the folder named by the setting
// "device.screenshots_folder" under the data dir).
//
// A capture is requested by file name and written at the end of the frame,
// after rendering, so it holds that frame's picture. The name is reduced to
// letters, digits, '.', '_' and '-' (every other character becomes '-'), so
// it can never leave the folder or create folders; an existing file is never
// overwritten: the capture takes the next free name ("name-2.png", ...).
// Until a renderer hands over pixels, the file holds a blank image of the
// screen size.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/png.h"

namespace engine {

struct CaptureResult {
  bool ok = false;
  std::filesystem::path file;  // the file that will be written (ok)
  std::string error;           // why the capture was refused (not ok)
};

class ScreenCapture : public Service {
 public:
  explicit ScreenCapture(World& world);
  std::vector<Phase> phases() const override { return {Phase::render}; }
  int priority() const override { return 900; }  // after the renderer has drawn
  void run(Phase) override { write_pending(); }

  /// Requests a capture of this frame into the screenshots folder. The
  /// result names the file chosen now; should that name be taken before the
  /// frame ends, the next free one is used and logged.
  /// Refused (not ok, with the reason) when nothing usable is left of the
  /// name or the screenshots folder's path is taken by something that is not
  /// a folder.
  CaptureResult capture(std::string_view name);
  /// Whether a capture of `name` now would get exactly the file that name
  /// becomes (file_name_for): no file of it in the folder and no capture
  /// waiting for it. False when nothing usable is left of the name.
  bool name_free(std::string_view name) const;
  /// Captures waiting for the end of the frame.
  std::size_t pending() const { return pending_.size(); }

  /// The screenshots folder (created when a capture is written).
  std::filesystem::path folder() const;
  void set_folder(std::filesystem::path dir) { folder_ = std::move(dir); }

  /// The renderer's pixels for a screen of width x height pixels; nullopt
  /// (or an image of another size) gives the blank image instead.
  using PixelSource = std::function<std::optional<RgbImage>(int width, int height)>;
  void set_pixel_source(PixelSource source) { pixels_ = std::move(source); }

  /// The file name a capture name becomes: "Talonfell3/14/20241.png" ->
  /// "Talonfell3-14-20241.png"; ".png" added when missing; leading dots
  /// dropped. Empty when nothing usable is left.
  static std::string file_name_for(std::string_view name);

 private:
  void write_pending();
  std::filesystem::path next_free(const std::filesystem::path& dir, const std::string& file_name) const;
  bool taken(const std::filesystem::path& file) const;
  RgbImage frame_image() const;

  World& world_;
  std::filesystem::path folder_;      // explicit folder; empty: <data dir>/<folder_name_>
  std::filesystem::path folder_name_ = "screenshots";
  PixelSource pixels_;
  struct Pending {
    std::filesystem::path file;  // chosen at the request
    std::string file_name;       // the reduced name it was chosen from
  };
  std::vector<Pending> pending_;
};

}  // namespace engine
