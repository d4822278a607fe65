/*
 * Presents the world's float screen size as whole pixels, rounding on read and storing straight
 * into World::screen_size.
 */
#include "engine/ui/screen.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {

int Screen::width() const { return static_cast<int>(std::lround(world_.screen_size.x)); }
int Screen::height() const { return static_cast<int>(std::lround(world_.screen_size.y)); }

void Screen::set_size(int width_px, int height_px) {
  if (width_px < 1 || height_px < 1) {
    log::warning("screen size ", width_px, " x ", height_px, " raised to at least 1 x 1 pixels");
    // Only a side below 1 changes: 0 x 720 becomes 1 x 720.
    width_px = width_px < 1 ? 1 : width_px;
    height_px = height_px < 1 ? 1 : height_px;
  }
  world_.screen_size = {static_cast<float>(width_px), static_cast<float>(height_px)};
}

}  // namespace engine
