/*
 * Delays a piece of meat's appearance with a routine started on first enable, and answers for
 * other components whether meat can be seen.
 */
#include "game/play/meat_handler.h"

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

namespace talonfell {

bool MeatHandler::is_shown(const engine::GameObject& meat) {
  // The renderer's own switch outranks the handler's flag.
  if (const auto* renderer = meat.get_component<engine::MeshRenderer>()) return renderer->enabled();
  const auto* handler = meat.get_component<MeatHandler>();
  // Meat with neither renderer nor handler counts as shown.
  return !handler || handler->revealed();
}

void MeatHandler::on_enable() {
  if (started_) return;
  started_ = true;
  start_routine(reveal());
}

engine::Routine MeatHandler::reveal() {
  co_await engine::wait_seconds(kRevealDelay);
  revealed_ = true;
  if (auto* renderer = game_object().get_component<engine::MeshRenderer>()) renderer->set_enabled(true);
}

}  // namespace talonfell
