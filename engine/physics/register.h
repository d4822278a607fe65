#pragma once
// Registration of the physics module: the colliders, Rigidbody and the
// character motor.
#include "engine/core/registry.h"

namespace engine {

/// Adds the module's component types to `registry`. Call it once
/// before loading content; calling it again changes nothing.
void register_physics(Registry& registry);

}  // namespace engine
