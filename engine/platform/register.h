#pragma once
// Registration of the platform module: the resource asset kind, the
// resources' and settings.json's file checks and the engine's settings keys
// (the module has no component types).
#include "engine/core/registry.h"

namespace engine {

/// Adds the module's asset kind and file checks to the content catalogue
/// (process-wide; the registry takes nothing from this module). Call it once
/// before loading content; calling it again changes nothing.
void register_platform(Registry& registry);

}  // namespace engine
