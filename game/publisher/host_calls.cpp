#include "game/publisher/host_calls.h"

#include "engine/core/world.h"
#include "engine/platform/host_bridge.h"

namespace talonfell {

void QXADManager::ShowAD(std::string_view method) {
  try {
    if (engine::World* w = engine::World::current_or_null()) w->service<engine::HostBridge>().call(method);
  } catch (...) {
    // The game relies on nothing from the host.
  }
}

void QXADManager::ShowADOnPlay() { ShowAD("ShowADOnPlay"); }

}  // namespace talonfell
