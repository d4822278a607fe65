#pragma once
#include "engine/core/world.h"

namespace talonfell {

/// Creates the engine services a running game needs, in frame order, and
/// applies content/settings.json (time step).
void configure_world(engine::World& world, bool headless);

}  // namespace talonfell
