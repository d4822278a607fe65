// The window's keyboard plays an animal exactly as the input timeline does:
// Rex on a shipped map, walked, turned and run by SDL key events, goes
// through the same positions, headings and animator states, frame by frame,
// as with the same keys in a timeline.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/render/window_input.h"
#include "engine/scene/scene_manager.h"
#include "game/species/roster.h"
#include "game/species/shell/species_controller.h"
#include "tests/game/play/play_fixture.h"

namespace talonfell {
namespace {

using testing::PlayWorld;

// The last key event falls on frame 130, so frames 131 to 150 also compare how the animal comes to
// rest.
constexpr int kFrames = 150;

struct Pose {
  engine::Vector3 position;
  float heading;  // degrees
  std::string state;
  // Floats are compared exactly, with no tolerance: both runs must do the same arithmetic, so the
  // smallest drift counts as a difference.
  bool operator==(const Pose& o) const {
    return position.x == o.position.x && position.y == o.position.y && position.z == o.position.z &&
           heading == o.heading && state == o.state;
  }
};
std::ostream& operator<<(std::ostream& os, const Pose& p) {
  return os << "(" << p.position.x << ", " << p.position.y << ", " << p.position.z << ") heading " << p.heading
            << " in " << p.state;
}

/// Rex on DinoIsland for kFrames frames; `before(frame)` feeds the window's events, if any.
std::vector<Pose> play(std::unique_ptr<engine::InputSource> source, const std::function<void(int)>& before) {
  PlayWorld w;
  w.world.prefs().set_int("Dino", static_cast<int>(SpeciesRoster::Rex));
  // A fixed seed, set before the scene loads, gives both runs the same random draws; otherwise
  // their poses could differ for reasons other than input.
  w.world.random().seed(11);
  w.world.service<engine::Input>().set_source(std::move(source));
  std::vector<Pose> out;
  if (!w.world.scenes().load_scene_now("DinoIsland")) {
    ADD_FAILURE() << "DinoIsland did not load";
    return out;
  }
  SpeciesController* rex = nullptr;
  // There is no break, so if several objects match, the last one is followed.
  for (engine::GameObject* o : w.world.all_objects())
    if (o->active_in_hierarchy() && o->compare_tag("Player"))
      if (auto* c = o->get_component<SpeciesController>(); c && c->species() == Species::Rex) rex = c;
  if (!rex) {
    ADD_FAILURE() << "no active Rex tagged Player";
    return out;
  }
  auto* animator = rex->game_object().get_component<engine::Animator>();
  for (int f = 1; f <= kFrames; ++f) {
    // The events go in before the frame runs, so a key sent at f can act in frame f, like a
    // timeline entry numbered f.
    before(f);
    w.world.run_frame(1.0f / 60.0f);
    const engine::Transform& t = rex->transform();
    // Frames count from 1 but the vector from 0: out[i] holds the pose after frame i + 1. Without
    // an animator the state stays empty and only position and heading are compared.
    out.push_back({t.position(), t.euler_angles().y, animator ? std::string(animator->current_state_info(0).name()) : ""});
  }
  return out;
}

TEST(WindowKeys, PlayRexAsTheTimelineDoes) {
  auto timeline = std::make_unique<engine::ScriptedInput>();
  timeline->press(5, engine::Key::W);
  timeline->press(40, engine::Key::D);
  timeline->release(70, engine::Key::D);
  timeline->press(80, engine::Key::LeftShift);
  timeline->release(120, engine::Key::LeftShift);
  timeline->release(130, engine::Key::W);
  const std::vector<Pose> scripted = play(std::move(timeline), [](int) {});

  auto window = std::make_unique<engine::WindowInput>();
  // Taken before the move below hands over ownership; the pointer is used only inside the
  // per-frame callback, while play's world still holds the source.
  engine::WindowInput* in = window.get();
  auto key = [&](Uint32 type, SDL_Scancode sc) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = sc;
    in->handle(e);
  };
  const std::vector<Pose> from_sdl = play(std::move(window), [&](int f) {
    switch (f) {
      case 5: key(SDL_KEYDOWN, SDL_SCANCODE_W); break;
      case 40: key(SDL_KEYDOWN, SDL_SCANCODE_D); break;
      case 70: key(SDL_KEYUP, SDL_SCANCODE_D); break;
      case 80: key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT); break;
      case 120: key(SDL_KEYUP, SDL_SCANCODE_LSHIFT); break;
      case 130: key(SDL_KEYUP, SDL_SCANCODE_W); break;
      default: break;
    }
  });

  // play returns an empty vector when its setup fails, so the sizes must be asserted before
  // anything is indexed.
  ASSERT_EQ(scripted.size(), static_cast<std::size_t>(kFrames));
  ASSERT_EQ(from_sdl.size(), scripted.size());
  for (std::size_t i = 0; i < scripted.size(); ++i) ASSERT_EQ(from_sdl[i], scripted[i]) << "frame " << i + 1;
  // And the keys did play it: Rex walked off and turned.
  const engine::Vector3 start = scripted.front().position, end = scripted.back().position;
  EXPECT_GT(std::hypot(end.x - start.x, end.z - start.z), 1.0f) << scripted.front() << " to " << scripted.back();
  // Index 35 is frame 36, with W down but D not yet pressed (frame 40); index 75 is frame 76,
  // after D's release at 70. The turn lies wholly between them.
  EXPECT_NE(scripted[35].heading, scripted[75].heading);
}

}  // namespace
}  // namespace talonfell
