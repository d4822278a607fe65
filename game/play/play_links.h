#pragma once
// Lookups the play-scene components share: components on tagged objects, the
// bar the bar kit spawned for an animal, and showing or hiding an on-screen
// control.
#include <string_view>
#include <type_traits>

#include "engine/core/world.h"

namespace engine {
class ProgressBar;
}  // namespace engine

namespace talonfell::play {

/// The first T on the first active object tagged `tag`; nullptr when none.
template <class T>
T* component_with_tag(engine::World& world, std::string_view tag) {
  engine::GameObject* o = world.find_with_tag(tag);
  return o ? o->get_component<T>() : nullptr;
}

/// The bar the bar kit spawned for an animal; nullptr when it has none.
engine::ProgressBar* spawned_bar(const engine::GameObject& animal);

/// Shows or hides a control by activating its object; a missing link throws
/// the engine's missing-reference error.
template <class C>
void set_shown(const engine::Ref<C>& control, bool shown) {
  if constexpr (std::is_same_v<C, engine::GameObject>) control->set_active(shown);
  else control->game_object().set_active(shown);
}

}  // namespace talonfell::play
