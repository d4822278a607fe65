#pragma once
// Registration of every engine module that has component types or asset
// kinds, for programs that use the whole engine (the runner, the game's
// tests, the benchmarks). A program using fewer modules calls their
// register_<module> (engine/<module>/register.h) instead.
#include "engine/core/registry.h"

namespace engine {

/// Calls register_physics, register_anim, register_audio, register_ui,
/// register_kits, register_platform and register_render, in that order.
/// Calling it again changes nothing.
void register_engine(Registry& registry);

}  // namespace engine
