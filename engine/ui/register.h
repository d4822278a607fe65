#pragma once
// Registration of the ui module: the canvas, widgets and Camera.
#include "engine/core/registry.h"

namespace engine {

/// Adds the module's component types to `registry`. Call it once
/// before loading content; calling it again changes nothing.
void register_ui(Registry& registry);

}  // namespace engine
