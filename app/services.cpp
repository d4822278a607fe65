#include "app/services.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_manager.h"

namespace talonfell {

void configure_world(engine::World& world, bool headless) {
  (void)headless;
  std::string err;
  if (auto s = engine::content::read_json("settings.json", &err)) {
    auto t = s->value("time", nlohmann::json::object());
    world.time().fixed_delta_time = t.value("fixed_delta_time", world.time().fixed_delta_time);
    world.time().maximum_delta_time = t.value("maximum_delta_time", world.time().maximum_delta_time);
  }
  world.scenes();
  world.prefs();
  world.service<engine::Input>();
}

}  // namespace talonfell
