#pragma once
// Registration of the render module: MeshRenderer, TerrainRenderer,
// Atmosphere and the mesh asset kind.
#include "engine/core/registry.h"

namespace engine {

/// Adds the module's component types to `registry` and its asset kind to the
/// content catalogue. Call it once before loading content; calling it again
/// changes nothing.
void register_render(Registry& registry);

}  // namespace engine
