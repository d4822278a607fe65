#pragma once
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace talonfell {

/// Registers every engine and game component type (and the engine's asset
/// kinds). The runner calls it first, before anything reads content.
void register_types(engine::Registry& registry);

/// Creates the engine services a running game needs, in frame order, and
/// applies content/settings.json (time step).
void configure_world(engine::World& world, bool headless);

}  // namespace talonfell
