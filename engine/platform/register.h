#pragma once
// Registration of the platform module: the resource asset kind (the module
// has no component types).
#include "engine/core/registry.h"

namespace engine {

/// Adds the module's asset kind to the content catalogue (process-wide; the
/// registry takes nothing from this module). Call it once before loading
/// content; calling it again changes nothing.
void register_platform(Registry& registry);

}  // namespace engine
