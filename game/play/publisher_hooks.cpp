#include "game/play/publisher_hooks.h"

#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/platform/host_bridge.h"

namespace talonfell {

void AdControllerScene::LoadIntestitial() { (void)world().service<engine::Device>().reachability(); }

void QXADManager::ShowADOnPlay() {
  try {
    if (engine::World* w = engine::World::current_or_null()) w->service<engine::HostBridge>().call("ShowADOnPlay");
  } catch (...) {
    // The game relies on nothing from the host.
  }
}

}  // namespace talonfell
