/*
 * Finds an animal's spawned bar, giving nullptr if the spawner or its bar is absent.
 */
#include "game/play/play_links.h"

#include "engine/kits/bar_spawner.h"

namespace talonfell::play {

engine::ProgressBar* spawned_bar(const engine::GameObject& animal) {
  auto* spawner = animal.get_component<engine::BarSpawner>();
  return spawner && spawner->has_bar() ? spawner->bar().get() : nullptr;
}

}  // namespace talonfell::play
