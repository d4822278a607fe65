#pragma once
// Registration of the anim module: the Animator, the animator and rig asset
// kinds and their folders' file checks.
#include "engine/core/registry.h"

namespace engine {

/// Adds the module's component types to `registry` and its asset kinds and
/// file checks to the content catalogue. Call it once before loading content;
/// calling it again changes nothing.
void register_anim(Registry& registry);

}  // namespace engine
