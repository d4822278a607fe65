#pragma once
// The screen of one World: its size in pixels, pixel density and sleep
// setting. The size lives in World::screen_size so the immediate-mode GUI
// pass and the cameras read the same numbers; a window sets it on resize,
// a headless run keeps the default 1280 x 720 or sets its own.
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

class Screen : public Service {
 public:
  /// sleep_timeout values: the screen never dims, or the device decides.
  static constexpr int never_sleep = -1;
  static constexpr int system_setting = -2;

  explicit Screen(World& world) : world_(world) {}

  /// The Screen of `world` (created on first use).
  static Screen& of(World& world) { return world.service<Screen>(); }
  /// The Screen of the running world; throws MissingReferenceError when none runs.
  static Screen& current() { return of(World::current()); }

  /// Pixels.
  int width() const;
  int height() const;
  Vector2 size() const { return world_.screen_size; }
  /// Sets the size in pixels; each side is at least 1 (smaller values are
  /// raised and logged, so no aspect ratio ever divides by zero).
  void set_size(int width_px, int height_px);

  /// Seconds of idle before the screen dims, or never_sleep / system_setting.
  int sleep_timeout = system_setting;
  /// Pixels per inch the device reports (0 when unknown).
  float dpi = 96.0f;

 private:
  World& world_;
};

}  // namespace engine
