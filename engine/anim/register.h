#pragma once
// Registration of the anim module: the Animator and the animator and rig asset kinds.
#include "engine/core/registry.h"

namespace engine {

/// Adds the module's component types to `registry` and its asset kinds to the content catalogue. Call it once
/// before loading content; calling it again changes nothing.
void register_anim(Registry& registry);

}  // namespace engine
