#pragma once
// Lookups the play-scene components share: components on tagged objects,
// links filled from a tag, searches kept in a list, the bar the bar kit
// spawned for an animal, and showing or hiding an on-screen control.
#include <cstdint>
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

/// component_with_tag for a lookup that many components make every frame:
/// the last answer is given again while the tag finds the same object, no
/// component was added to it since and the T found is still there (an
/// object's components are only appended or removed, so its first T changes
/// no other way); otherwise the object is searched again. It answers as
/// component_with_tag does.
template <class T>
class ComponentWithTag {
 public:
  template <class Tag>
  T* find(engine::World& world, const Tag& tag) {
    engine::GameObject* o = world.find_with_tag(tag);
    if (!o) return nullptr;
    if (o == object_ && o->handle() == handle_ && o->components_added() == added_) {
      if (!found_.unset()) {
        if (T* t = found_.get()) return t;
      } else {
        return nullptr;
      }
    }
    T* t = o->get_component<T>();
    object_ = o;
    handle_ = o->handle();
    added_ = o->components_added();
    found_ = engine::Ref<T>(t);
    return t;
  }

 private:
  const engine::GameObject* object_ = nullptr;  // compared only, with its handle
  engine::Handle handle_;
  std::uint32_t added_ = 0;
  engine::Ref<T> found_;  // unset: the object had no T
};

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
