// The follow camera, the look region, the finger-drag look, the orbit and
// the pinch zoom.
#include <gtest/gtest.h>

#include "game/play/cameras.h"
#include "tests/game/play/play_fixture.h"

namespace talonfell {
namespace {

using testing::kFrame;
using testing::PlayWorld;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

// --- the follow camera ------------------------------------------------------------------------

TEST(PlayerFollow, RidesTheRearAnchorInNormalStatesAndTheFrontOneOtherwise) {
  PlayWorld w;
  engine::GameObject& rig = w.make("Rig", nullptr, "Player");
  auto& animator = rig.add_component<engine::Animator>();
  engine::GameObject& rear = w.make("Rear", &rig, "CameraTarget");
  rear.transform().set_local_position({0, 6, -12});
  engine::GameObject& front = w.make("Front", &rig, "FrontCameraTarget");
  front.transform().set_local_position({0, 4, 12});
  front.transform().set_local_euler_angles({10, 180, 0});
  engine::GameObject& cam = w.make("Camera");
  auto& follow = cam.add_component<PlayerFollow>();
  w.create();
  animator.set_controller(testing::idle_eat_controller());
  rig.transform().set_position({100, 0, 50});

  w.frame();
  EXPECT_EQ(follow.Player.get(), &rear.transform());
  EXPECT_FALSE(follow.Switched);
  EXPECT_EQ(cam.transform().position(), rear.transform().position());

  animator.set_integer("State", 1);
  w.frame();  // the animator takes the eating state at the end of this frame
  w.frame();  // the camera sees it and jumps
  EXPECT_TRUE(follow.Switched);
  EXPECT_EQ(cam.transform().position(), front.transform().position());
  EXPECT_TRUE(engine::approximately(cam.transform().rotation(), front.transform().rotation()));

  animator.set_integer("State", 0);
  w.frames(2);
  EXPECT_FALSE(follow.Switched);
  EXPECT_EQ(cam.transform().position(), rear.transform().position());
}

// --- the look region ----------------------------------------------------------------------------

TEST(LookRegion, LeavesStripsAlongTheEdgesByScreenWidth) {
  struct Case {
    float width, height;
    Vector2 pointer;
    bool inside;
  };
  const float h = 720;
  const Case cases[] = {
      // left edge: 0.02 W plus 92 above 1200 px, 46 from 800 to 1200, 23 below 800
      {1280, h, {0.02f * 1280 + 91, 360}, false},
      {1280, h, {0.02f * 1280 + 92, 360}, true},
      {800, h, {0.02f * 800 + 45, 360}, false},
      {800, h, {0.02f * 800 + 46, 360}, true},
      {799, h, {0.02f * 799 + 22, 360}, false},
      {799, h, {0.02f * 799 + 23, 360}, true},
      // right edge: W - (W - 20) / 12 in whole numbers (1280: 105), included
      {1280, h, {1175, 360}, true},
      {1280, h, {1176, 360}, false},
      // bottom (H - 20) / 6 = 116 and top H - 116, both included
      {1280, h, {600, 116}, true},
      {1280, h, {600, 115}, false},
      {1280, h, {600, 604}, true},
      {1280, h, {600, 605}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " px wide, pointer " << c.pointer);
    EXPECT_EQ(in_look_region({c.width, c.height}, c.pointer), c.inside);
  }
  PlayWorld w;
  w.world.screen_size = {1000, 500};
  const engine::Rect r = GUIHelper::screenRect(0.02f, 0.65f, 0.09f, 0.09f);
  EXPECT_FLOAT_EQ(r.x, 20.0f);
  EXPECT_FLOAT_EQ(r.y, 325.0f);
  EXPECT_FLOAT_EQ(r.width, 90.0f);
  EXPECT_FLOAT_EQ(r.height, 45.0f);
}

// --- the finger-drag look --------------------------------------------------------------------------

TEST(TouchLook, TurnsByTheFirstTouchsMovementInsideTheRegion) {
  struct Case {
    const char* name;
    Vector2 start, end;     // first touch, pixels
    bool second_moves;      // a second finger moves instead of the first
    Vector3 turned;         // degrees added to the local Euler angles (pitch, yaw, roll)
  };
  // 10 px right and 5 px up at 1/64 s, sensitivity 100: yaw +15.625 (x inverted), pitch -7.8125.
  const Case cases[] = {
      {"a drag inside", {600, 300}, {610, 305}, false, {-7.8125f, 15.625f, 0}},
      {"a drag in the left strip", {50, 300}, {60, 305}, false, {0, 0, 0}},
      {"only the second finger moves", {600, 300}, {600, 300}, true, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayWorld w;
    engine::GameObject& o = w.make("Look");
    o.add_component<TouchLook>();
    w.create();
    w.input->touch(1, 0, TouchPhase::Began, c.start);
    if (c.second_moves) {
      w.input->touch(1, 1, TouchPhase::Began, {700, 300});
      w.input->touch(2, 1, TouchPhase::Moved, {720, 310});
    } else {
      w.input->touch(2, 0, TouchPhase::Moved, c.end);
    }
    w.frames(2);
    const Vector3 e = o.transform().local_euler_angles();
    const Vector3 want{c.turned.x < 0 ? 360 + c.turned.x : c.turned.x, c.turned.y, c.turned.z};
    EXPECT_NEAR(e.x, want.x, 1e-3f);
    EXPECT_NEAR(e.y, want.y, 1e-3f);
  }
}

// --- the orbit ------------------------------------------------------------------------------------------

TEST(BetterMouseOrbit, ClampAngleFoldsOnceThenClamps) {
  struct Case {
    float angle, want;
  };
  const Case cases[] = {{30, 30}, {-30, -20}, {100, 80}, {-370, -10}, {370, 10}, {-725, -20}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(BetterMouseOrbit::ClampAngle(c.angle, -20, 80), c.want) << c.angle;
}

TEST(BetterMouseOrbit, StaysWithinItsDistanceAndPitchAndPausesOnAClick) {
  PlayWorld w;
  engine::GameObject& target = w.make("Target");
  target.transform().set_position({5, 0, 5});
  engine::GameObject& cam = w.make("Orbit");
  auto& orbit = cam.add_component<BetterMouseOrbit>();
  orbit.target = &target.transform();
  w.create();
  w.input->mouse(1, {640, 360});
  w.frame();
  EXPECT_FLOAT_EQ(orbit.distance, 15.0f);  // 30 from construction, clamped
  const Vector3 at = cam.transform().position();
  EXPECT_NEAR(engine::distance(at, target.transform().position()), 15.0f, 1e-4f);

  // Scrolling in brings it no nearer than 3; dragging the mouse down keeps the pitch at 80.
  for (std::uint64_t f = w.next(); f < w.next() + 10; ++f) {
    w.input->scroll(f, 10);
    w.input->mouse(f, {640, 640.0f - 40.0f * static_cast<float>(f)});  // down, inside the region
  }
  w.frames(10);
  EXPECT_FLOAT_EQ(orbit.distance, 3.0f);
  EXPECT_LE(orbit.y, 80.0f);
  EXPECT_GE(orbit.y, -20.0f);

  const Vector3 before = cam.transform().position();
  w.input->tap(w.next(), engine::Key::Mouse0);
  w.input->scroll(w.next(), -10);
  w.frame();
  EXPECT_EQ(cam.transform().position(), before);  // the click frame keeps last frame's place
  EXPECT_FLOAT_EQ(orbit.distance, 3.0f);
}

// --- the pinch zoom -----------------------------------------------------------------------------------------

TEST(CameraZoomPinch, ClosingWidensAndOpeningNarrowsTheViewByFourDegreesAFrame) {
  struct Case {
    const char* name;
    float start_fov;
    float spread;      // pixels each finger moves away from the other per frame (negative: together)
    bool one_resting;  // the second finger does not move
    float fov_after;   // after three frames
  };
  const Case cases[] = {
      {"together", 60, -10, false, 72},
      {"together, capped at 90", 85, -10, false, 90},
      {"apart", 60, 10, false, 48},
      {"apart, floored at 15", 20, 10, false, 15},
      {"one finger resting", 60, 10, true, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayWorld w;
    engine::GameObject& cam = w.make("Main Camera", nullptr, "MainCamera");
    auto& camera = cam.add_component<engine::Camera>();
    camera.field_of_view = c.start_fov;
    auto& pinch = cam.add_component<CameraZoomPinch>();
    w.create();
    w.input->touch(1, 0, TouchPhase::Began, {500, 300});
    w.input->touch(1, 1, TouchPhase::Began, {700, 300});
    for (int i = 1; i <= 3; ++i) {
      const float d = c.spread * static_cast<float>(i);
      w.input->touch(static_cast<std::uint64_t>(1 + i), 0, TouchPhase::Moved, {500 - d, 300});
      if (!c.one_resting) w.input->touch(static_cast<std::uint64_t>(1 + i), 1, TouchPhase::Moved, {700 + d, 300});
    }
    w.frames(4);
    EXPECT_EQ(pinch.selectedCamera.get(), &camera);
    EXPECT_FLOAT_EQ(camera.field_of_view, c.fov_after);
  }
}

}  // namespace
}  // namespace talonfell
