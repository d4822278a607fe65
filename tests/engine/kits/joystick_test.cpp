/*
 * Checks an on-screen stick by playing scripted touches through a world's input, one numbered
 * frame at a time, and reading what comes out: the axes, the calls to bound handlers and the
 * broadcasts to named receivers. The fixture hands the script to the input service and keeps a
 * pointer to it, so a test schedules events for coming frame numbers and then runs that many
 * frames. The numbers go on counting through a whole test, so adding or removing a frame puts the
 * later events out of step.
 */
#include "engine/kits/joystick.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "tests/engine/kits/kits_fixture.h"

namespace engine {
namespace {

using kits_test::kFrame;
using kits_test::run_frames;

// A receiver for broadcasts: its method is called by name and reads the
// delivery from the joystick.
class JoystickProbe : public Component {
 public:
  std::vector<JoystickMessage> got;
  void OnStick() {
    // The message exists only while a broadcast call runs, so it is copied; outside one the
    // pointer is null and nothing is recorded.
    if (const JoystickMessage* m = Joystick::message()) got.push_back(*m);
  }
  static void reflect(TypeBuilder<JoystickProbe>& t) { t.method("OnStick", &JoystickProbe::OnStick); }
};

class Owner : public Component {};

// A 200 x 200 px stick in the bottom-left corner, radius 50 px: the origin
// is (100, 100).
class JoystickTest : public testing::Test {
 protected:
  JoystickTest() {
    // Scene content names this type as a string, so it must be registered before the broadcast
    // test loads its scene.
    Registry::instance().add<JoystickProbe>("JoystickProbe");
    auto source = std::make_unique<ScriptedInput>();
    // The pointer is taken before the move, because source is empty afterwards and the world's
    // input service owns the script.
    script = source.get();
    world.service<Input>().set_source(std::move(source));
    stick = &world.create_object("Joystick").add_component<Joystick>();
    stick->set_area({0, 0}, {200, 200});
    stick->set_radius(50);
  }
  World world;
  ScriptedInput* script = nullptr;
  Joystick* stick = nullptr;
};

TEST_F(JoystickTest, IsFoundByTheNameOfItsActiveObject) {
  EXPECT_EQ(Joystick::find(world), stick);
  EXPECT_EQ(Joystick::find(world, "Other"), nullptr);
  Joystick& other = world.create_object("Other").add_component<Joystick>();
  EXPECT_EQ(Joystick::find(world, "Other"), &other);
  // The lookup skips an inactive object, even though its component still exists.
  stick->game_object().set_active(false);
  EXPECT_EQ(Joystick::find(world), nullptr);
  stick->game_object().set_active(true);
  World elsewhere;
  EXPECT_EQ(Joystick::find(elsewhere), nullptr) << "another world's stick is not this one's";
}

// Each step is one frame, and an axis is the offset from the origin divided by the radius: (100,
// 125) lies 25 px above the origin, so y is 25 / 50 = 0.5. A longer offset is scaled back to
// length 1: (200, 200) gives (2, 2), which becomes (0.707, 0.707).
TEST_F(JoystickTest, AxesFollowATouchThatBeganInsideTheArea) {
  struct Step {
    TouchPhase phase;
    Vector2 at;
    float x, y;
  } steps[] = {
      {TouchPhase::Began, {150, 100}, 1.0f, 0.0f},
      {TouchPhase::Moved, {100, 125}, 0.0f, 0.5f},
      {TouchPhase::Moved, {75, 100}, -0.5f, 0.0f},
      {TouchPhase::Moved, {300, 100}, 1.0f, 0.0f},              // beyond the radius and the area: still held
      {TouchPhase::Moved, {200, 200}, 0.70710677f, 0.70710677f}, // kept inside the unit circle
      {TouchPhase::Ended, {200, 200}, 0.0f, 0.0f},
  };
  std::uint64_t frame = 1;
  for (const Step& s : steps) {
    script->touch(frame++, 0, s.phase, s.at);
    world.run_frame(kFrame);
    EXPECT_NEAR(stick->horizontal(), s.x, 1e-5f) << "frame " << frame - 1;
    EXPECT_NEAR(stick->vertical(), s.y, 1e-5f) << "frame " << frame - 1;
  }
  EXPECT_FALSE(stick->held());

  // A touch that begins outside the area never takes the stick, even when
  // it slides in.
  script->touch(frame++, 1, TouchPhase::Began, {300, 100});
  // The steps used frames 1 to 6, so these two events fall in frames 7 and 8, the two that run
  // next.
  script->touch(frame++, 1, TouchPhase::Moved, {150, 100});
  run_frames(world, 2);
  EXPECT_FALSE(stick->held());
  EXPECT_EQ(stick->horizontal(), 0.0f);
  // The release is set for frame 9 and the mouse for frame 10, so the two frames run below first
  // end the touch and then press the button. The mouse is 50 px below the origin, which gives -50
  // / 50 = -1.
  script->touch(frame++, 1, TouchPhase::Ended, {150, 100});

  // The held left mouse button stands in for a touch.
  script->mouse(frame, {100, 50});
  script->press(frame, Key::Mouse0);
  run_frames(world, 2);
  EXPECT_NEAR(stick->vertical(), -1.0f, 1e-5f);
}

TEST_F(JoystickTest, BoundHandlersGetEachFrameOfATouchAndTheRelease) {
  GameObject& a = world.create_object("A");
  GameObject& b = world.create_object("B");
  std::vector<JoystickMessage> got_a;
  int calls_b = 0;
  Owner& owner_a = a.add_component<Owner>();
  Joystick::Token ta = stick->bind(owner_a, [&](float x, float y, TouchPhase p) {
    got_a.push_back({x, y, p});
  });
  Joystick::Token tb = stick->bind(b.add_component<Owner>(), [&](float, float, TouchPhase) { ++calls_b; });
  EXPECT_NE(ta, tb);

  // No event is scripted for frame 3, so the finger rests there and the handler gets Stationary;
  // frames 5 and 6 are idle and bring no call.
  script->touch(1, 0, TouchPhase::Began, {150, 100});
  script->touch(2, 0, TouchPhase::Moved, {100, 150});
  script->touch(4, 0, TouchPhase::Ended, {100, 150});
  world.run_frame(kFrame);
  // The first unbind uses the token up, so a second try reports false.
  EXPECT_TRUE(stick->unbind(tb));
  EXPECT_FALSE(stick->unbind(tb));
  run_frames(world, 5);

  ASSERT_EQ(got_a.size(), 4u) << "three held frames and the release; nothing while idle";
  EXPECT_EQ(got_a[0].phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(got_a[0].x, 1.0f);
  EXPECT_EQ(got_a[1].phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(got_a[1].y, 1.0f);
  EXPECT_EQ(got_a[2].phase, TouchPhase::Stationary);
  EXPECT_EQ(got_a[3].phase, TouchPhase::Ended);
  EXPECT_EQ(got_a[3].x, 0.0f);
  EXPECT_EQ(got_a[3].y, 0.0f);
  EXPECT_EQ(calls_b, 1) << "unbound after the first delivery";

  // Disabling a held stick lets go with Canceled.
  script->touch(7, 0, TouchPhase::Began, {150, 150});
  // Frame 7 delivers Began as the fifth message. Disabling then delivers Canceled at once, without
  // another frame, as the sixth.
  world.run_frame(kFrame);
  stick->set_enabled(false);
  ASSERT_EQ(got_a.size(), 6u);
  EXPECT_EQ(got_a[5].phase, TouchPhase::Canceled);
  EXPECT_FALSE(stick->held());
  // Only owner_a's one handler is left to count; b's went earlier through its token, so the list
  // is now empty.
  EXPECT_EQ(stick->unbind_all(owner_a), 1);
  EXPECT_EQ(stick->handler_count(), 0u);
}

TEST_F(JoystickTest, DestroyedOrFailingOwnersAreNeverCalledAgain) {
  GameObject& gone = world.create_object("Gone");
  GameObject& failing = world.create_object("Failing");
  GameObject& steady = world.create_object("Steady");
  int calls_gone = 0, calls_failing = 0, calls_steady = 0;
  Joystick::Token t = stick->bind(gone.add_component<Owner>(), [&](float, float, TouchPhase) { ++calls_gone; });
  stick->bind(failing.add_component<Owner>(), [&](float, float, TouchPhase) {
    ++calls_failing;
    throw MissingReferenceError("a link the handler needed is gone");
  });
  stick->bind(steady.add_component<Owner>(), [&](float, float, TouchPhase) { ++calls_steady; });

  // Capture has to start before the frames run, or the failing handler's log line would be missed.
  ScopedLogCapture log;
  script->touch(1, 0, TouchPhase::Began, {150, 100});
  world.destroy(gone);  // applied at the end of frame 1; it is not called in frame 1 either
  run_frames(world, 3);

  EXPECT_EQ(calls_gone, 0);
  EXPECT_FALSE(stick->is_bound(t));
  // The destroyed owner's binding is gone, while the throwing one stays bound and is called again
  // in the next frame.
  EXPECT_EQ(stick->handler_count(), 2u);
  EXPECT_EQ(calls_failing, 3) << "a throwing handler costs its own call only";
  EXPECT_EQ(calls_steady, 3);
  EXPECT_EQ(log.count_containing("MissingReferenceError"), 1) << "logged once per owner and callback";
}

TEST_F(JoystickTest, BroadcastReachesActiveReceiversByMethodName) {
  kits_test::TempContent content;
  content.write("scenes/Stick.json", R"({"objects": [
      {"name": "Player", "components": [{"type": "JoystickProbe"}]},
      {"name": "Sleeper", "active": false, "components": [{"type": "JoystickProbe"}]},
      {"name": "Mute"},
      {"name": "Joystick", "components": [{"type": "Joystick", "area_position": [0, 0], "area_size": [200, 200],
        "radius": 50, "broadcast": true, "receivers": ["/Player", "/Sleeper", "/Mute"],
        "receiver_method": "OnStick"}]}]})");
  // The fixture's stick has the same object name as the one in the scene, so it goes first, or the
  // lookup could return the wrong one. The stick member dangles from here on, and the test asks
  // find() instead.
  world.destroy_immediate(stick->game_object());
  ASSERT_TRUE(world.scenes().load_scene_now("Stick"));
  ASSERT_NE(Joystick::find(world), nullptr);

  ScopedLogCapture log;
  // Frame 1 begins, frame 2 holds and frame 3 ends the touch, which makes three broadcasts; frame
  // 4 is idle.
  script->touch(1, 0, TouchPhase::Began, {100, 150});
  script->touch(3, 0, TouchPhase::Ended, {100, 150});
  run_frames(world, 4);

  auto* player = world.find("Player")->get_component<JoystickProbe>();
  ASSERT_EQ(player->got.size(), 3u);
  EXPECT_FLOAT_EQ(player->got[0].y, 1.0f);
  EXPECT_EQ(player->got[0].phase, TouchPhase::Began);
  EXPECT_EQ(player->got[2].phase, TouchPhase::Ended);
  EXPECT_EQ(Joystick::message(), nullptr) << "only during a broadcast call";

  bool sleeper_called = false;
  for (GameObject* o : world.all_objects())
    if (o->name() == "Sleeper") sleeper_called = !o->get_component<JoystickProbe>()->got.empty();
  EXPECT_FALSE(sleeper_called) << "inactive receivers are skipped";
  // Mute has no probe, yet three broadcasts leave a single line.
  EXPECT_EQ(log.count_containing("has no callable method \"OnStick\""), 1);

  // A receiver destroyed meanwhile is dropped quietly.
  world.destroy(*world.find("Player"));
  world.run_frame(kFrame);
  const std::size_t lines = log.lines().size();
  script->touch(6, 0, TouchPhase::Began, {100, 150});
  run_frames(world, 2);
  EXPECT_TRUE(Joystick::find(world)->held());
  EXPECT_EQ(log.lines().size(), lines);
}

}  // namespace
}  // namespace engine
