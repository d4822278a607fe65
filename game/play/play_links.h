#pragma once
// Lookups the play-scene components share: components on tagged objects,
// links filled from a tag, searches kept in a list, the bar the bar kit
// spawned for an animal, and showing or hiding an on-screen control.
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace engine {
class ProgressBar;
}  // namespace engine

namespace talonfell::play {

/// The first T on the first active object tagged `tag` (a text, or an
/// engine::TagKey for a lookup made every frame); nullptr when none.
template <class T, class Tag>
T* component_with_tag(engine::World& world, const Tag& tag) {
  engine::GameObject* o = world.find_with_tag(tag);
  return o ? o->get_component<T>() : nullptr;
}

/// Fills an empty (or dead) link from the first active object tagged `tag`:
/// the object itself for an object link, else its T. True when the link was
/// empty, whether or not the lookup found anything.
template <class T, class Tag>
bool fill_from_tag(engine::World& world, engine::Ref<T>& link, const Tag& tag) {
  if (link) return false;
  if constexpr (std::is_same_v<T, engine::GameObject>) link = world.find_with_tag(tag);
  else link = component_with_tag<T>(world, tag);
  return true;
}

/// Every active object tagged `tag`, in creation order: the list `kept` is
/// replaced by them, as the record of the last search, and returned (its
/// storage is reused, so a search allocates only when the list grows).
inline const std::vector<engine::Ref<engine::GameObject>>& find_all_kept(
    engine::World& world, std::string_view tag, std::vector<engine::Ref<engine::GameObject>>& kept) {
  kept.clear();
  world.for_each_with_tag(tag, [&](engine::GameObject& o) { kept.emplace_back(o); });
  return kept;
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
