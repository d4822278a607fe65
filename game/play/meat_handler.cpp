#include "game/play/meat_handler.h"

#include "engine/core/world.h"

namespace talonfell {

namespace {

// The renderer is found by its registered type name, so the play scene does
// not depend on the render module's headers.
constexpr std::string_view kRendererType = "MeshRenderer";

}  // namespace

bool MeatHandler::is_shown(const engine::GameObject& meat) {
  if (const engine::Component* renderer = meat.get_component(kRendererType)) return renderer->enabled();
  const auto* handler = meat.get_component<MeatHandler>();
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
  if (engine::Component* renderer = game_object().get_component(kRendererType)) renderer->set_enabled(true);
}

}  // namespace talonfell
