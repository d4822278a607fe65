#pragma once
// Registration of the ui module: the canvas, widgets and Camera, and the
// input timeline's way to find UI elements by path.
#include "engine/core/registry.h"

namespace engine {

/// Adds the module's component types to `registry` and installs the element
/// locator. Call it once before loading content; calling it again changes
/// nothing.
void register_ui(Registry& registry);

}  // namespace engine
