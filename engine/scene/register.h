#pragma once
// Registration of the scene module: MeshRenderer.
#include "engine/core/registry.h"

namespace engine {

/// Adds the module's component types to `registry`. Call it once before
/// loading content; calling it again changes nothing.
void register_scene(Registry& registry);

}  // namespace engine
