#pragma once
// Registration of the game's component types (game/play, the species
// controllers, the front end and level routers, the sample scene's mover)
// and the game's settings keys.
#include "engine/core/registry.h"

namespace talonfell {

/// Adds every game component type to `registry`. Call it after
/// engine::register_engine and before loading content; calling it again
/// changes nothing.
void register_game(engine::Registry& registry);

}  // namespace talonfell
