/*
 * Prepares the program for a run: one function fills the type registry, the other applies the time
 * settings to a world and creates its services. main registers the types before any content is
 * read and configures the world before the first scene loads.
 */
#include "app/services.h"

#include "engine/core/log.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/platform/device.h"
#include "engine/platform/host_bridge.h"
#include "engine/platform/prefs.h"
#include "engine/platform/screen_capture.h"
#include "engine/platform/social.h"
#include "engine/platform/settings.h"
#include "engine/register.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_system.h"
#include "game/register.h"

namespace talonfell {

void register_types(engine::Registry& registry) {
  engine::register_engine(registry);
  register_game(registry);
}

void configure_world(engine::World& world, bool headless) {
  // An absent setting leaves out as it was. One that is not a usable time step is logged and the
  // old value is kept, so a bad file cannot stop the start.
  auto seconds = [](const char* path, float& out) {
    auto v = engine::settings::get(path);
    if (!v) return;
    if (auto s = engine::settings::time_step_seconds(*v)) out = *s;
    else engine::log::warning("setting ", path, " must be a positive number of seconds from ",
                              engine::settings::kMinTimeStep, " to ", engine::settings::kMaxTimeStep, "; kept ", out);
  };
  seconds("time.fixed_delta_time", world.time().fixed_delta_time);
  seconds("time.maximum_delta_time", world.time().maximum_delta_time);
  // The results of these calls are dropped: asking for a service is what creates it, so their
  // order matters.
  world.scenes();
  world.prefs();
  world.service<engine::Input>();
  world.service<engine::UISystem>();
  world.service<engine::PhysicsWorld>();
  world.service<engine::AudioSystem>();
  world.service<engine::AnimationSystem>();
  // Headless runs never start a browser.
  world.service<engine::Device>().set_headless(headless);
  world.service<engine::HostBridge>();
  world.service<engine::Social>();
  world.service<engine::ScreenCapture>();
  // Draws only when a window shows it or a capture asks for a picture.
  world.service<engine::Renderer>();
}

}  // namespace talonfell
