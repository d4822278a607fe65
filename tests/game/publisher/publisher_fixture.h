#pragma once
// A front-end world with a scripted host, for the publisher bridge's tests:
// the name lists written into the throw-away content folder, the bridge
// object ("QX_ADManager" with QXADManager and ShowADManager), UI controls by
// name, and scenes of buttons and toggles to load.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/host_bridge.h"
#include "engine/ui/widgets.h"
#include "game/publisher/button_hooks.h"
#include "game/publisher/host_calls.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace talonfell::testing {

/// Name lists by list name, as the resource's "ButtonLists" / "ToggleLists" hold them.
struct Lists {
  nlohmann::json buttons = nlohmann::json::object();
  nlohmann::json toggles = nlohmann::json::object();
};

class BridgeWorld : public FrontWorld {
 public:
  BridgeWorld() {
    auto h = std::make_unique<engine::ScriptedHost>();
    host = h.get();
    world.service<engine::HostBridge>().set_host(std::move(h));
  }

  /// Writes resources/btnManager.json with these lists.
  void lists(const Lists& l) {
    resource(nlohmann::json{{"type", "ADList"},
                            {"data", {{"ButtonLists", l.buttons}, {"ToggleLists", l.toggles}}}}
                 .dump());
  }
  /// Writes resources/btnManager.json as given.
  void resource(const std::string& text) { write("resources/btnManager.json", text); }

  /// The bridge object, made (not created).
  engine::GameObject& bridge(const std::string& name = "QX_ADManager") {
    engine::GameObject& o = make(name);
    o.add_component<QXADManager>();
    o.add_component<ShowADManager>();
    return o;
  }

  /// A button named `name`, made (not created), under `parent` when given.
  engine::Button& button(const std::string& name, engine::GameObject* parent = nullptr) {
    return make(name, parent).add_component<engine::Button>();
  }
  engine::Toggle& toggle(const std::string& name, engine::GameObject* parent = nullptr) {
    return make(name, parent).add_component<engine::Toggle>();
  }

  /// The host calls made since the last take, by method name.
  std::vector<std::string> take_calls() {
    std::vector<std::string> out;
    for (std::size_t i = seen_; i < host->calls().size(); ++i) out.push_back(host->calls()[i].method);
    seen_ = host->calls().size();
    return out;
  }

  engine::ScriptedHost* host = nullptr;

 private:
  std::size_t seen_ = 0;
};

/// A scene file holding buttons and toggles of these names at its root.
inline std::string controls_scene(const std::vector<std::string>& buttons,
                                  const std::vector<std::string>& toggles = {}) {
  nlohmann::json objects = nlohmann::json::array();
  for (const std::string& b : buttons) objects.push_back({{"name", b}, {"components", {{{"type", "Button"}}}}});
  for (const std::string& t : toggles) objects.push_back({{"name", t}, {"components", {{{"type", "Toggle"}}}}});
  return nlohmann::json{{"objects", objects}}.dump();
}

}  // namespace talonfell::testing
