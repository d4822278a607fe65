#pragma once
// Registration of the kits module: the progress bar, joystick, spline and bar spawner.
#include "engine/core/registry.h"

namespace engine {

/// Adds the module's component types to `registry`. Call it once
/// before loading content; calling it again changes nothing.
void register_kits(Registry& registry);

}  // namespace engine
