// Seasonal decorations, distance culling and the small scene props.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/platform/device.h"
#include "engine/ui/camera.h"
#include "engine/ui/ui_system.h"
#include "game/play/scene_props.h"
#include "tests/game/play/play_fixture.h"

namespace talonfell {
namespace {

using testing::PlayWorld;
using engine::Vector3;

// Runs the small scene components in a test world and checks their effect on the objects around
// them: decorations switched by the local date, children switched by distance, turning objects,
// screen geometry and a sound on a press. Most tests follow one path: make objects, add the
// component, set its references, call create(), run frames, then read the state back. References,
// clock and positions go in before create(), so they are in place whenever the component first
// reads them. The static helpers for cull distance and screen rectangles are called directly.
TEST(HolidayController, ShowsEachDecorationInItsSeason) {
  struct Case {
    int month, day;
    bool tree_and_lights, eggs, pumpkin;
  };
  // The dates sit in pairs around the season edges: 3 January still shows the tree and 4 January
  // does not, 25 March has no eggs and 26 March does. The tree's season runs across the year's
  // end, from December into January, so a plain "first day <= today <= last day" test could not
  // pass both 31 December and 3 January.
  const Case cases[] = {
      {1, 3, true, false, false},   {1, 4, false, false, false},  {12, 1, true, false, false},
      {12, 31, true, false, false}, {3, 25, false, false, false}, {3, 26, false, true, false},
      {4, 4, false, true, false},   {4, 5, false, false, false},  {10, 26, false, false, false},
      {10, 27, false, false, true}, {10, 31, false, false, true}, {11, 1, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.day << "/" << c.month);
    PlayWorld w;
    // The case is captured by value, so the clock owns its date for as long as the device keeps
    // the function.
    w.world.service<engine::Device>().set_clock([c] {
      engine::LocalDateTime d;
      d.year = 2024;
      d.month = c.month;
      d.day = c.day;
      return d;
    });
    engine::GameObject& o = w.make("Decorations");
    auto& holiday = o.add_component<HolidayController>();
    engine::GameObject& tree = w.make("Tree", &o);
    engine::GameObject& eggs = w.make("Eggs", &o);
    engine::GameObject& pumpkin = w.make("Pumpkin", &o);
    engine::GameObject& light_a = w.make("Light A", &o);
    engine::GameObject& light_b = w.make("Light B", &o);
    // One light starts off and the other on, so the in-season cases prove that lights are switched
    // on and the out-of-season cases that they are switched off.
    light_b.set_active(false);
    holiday.ChristmasTree = &tree;
    holiday.EasterEggs = &eggs;
    holiday.Pumpkin = &pumpkin;
    holiday.ChristmasLights = {&light_a, &light_b};
    w.create();
    w.frame();
    EXPECT_EQ(tree.active_self(), c.tree_and_lights);
    EXPECT_EQ(light_a.active_self(), c.tree_and_lights);
    EXPECT_EQ(light_b.active_self(), c.tree_and_lights);
    EXPECT_EQ(eggs.active_self(), c.eggs);
    EXPECT_EQ(pumpkin.active_self(), c.pumpkin);
  }
}

TEST(HolidayController, AbsentDecorationsAreSkipped) {
  PlayWorld w;
  engine::GameObject& o = w.make("Decorations");
  o.add_component<HolidayController>();
  w.create();
  w.frame();
  EXPECT_TRUE(o.active_self());  // no tree, eggs, pumpkin or lights: nothing to switch, nothing thrown
}

TEST(DistanceCull, LowMemoryDevicesCullNearer) {
  // 512 itself counts as low memory and cuts the distance to two thirds, 200 * 2 / 3 = 133.33;
  // from 513 on, the distance is kept whole.
  EXPECT_DOUBLE_EQ(DistanceCull::cull_distance_for(200.0, 512), 400.0 / 3.0);
  EXPECT_DOUBLE_EQ(DistanceCull::cull_distance_for(200.0, 256), 400.0 / 3.0);
  EXPECT_DOUBLE_EQ(DistanceCull::cull_distance_for(200.0, 513), 200.0);
}

TEST(DistanceCull, SwitchesDirectChildrenByDistanceFromThePlayer) {
  PlayWorld w;
  engine::GameObject& player = w.make("Player", nullptr, "Player");
  player.transform().set_position({0, 0, 0});
  engine::GameObject& root = w.make("Scenery");
  auto& cull = root.add_component<DistanceCull>();
  // With the player at the origin, a child's x is also its distance from the player. The children
  // hang directly under the root that carries the component.
  auto child = [&](const char* name, float x, const char* tag = "") -> engine::GameObject& {
    engine::GameObject& c = w.make(name, &root, tag);
    c.transform().set_position({x, 0, 0});
    return c;
  };
  engine::GameObject& near = child("Near", 50);
  // Edge and Far wait at 0 because the distance they are measured against is known only after the
  // component's first frame.
  engine::GameObject& edge = child("Edge", 0);
  engine::GameObject& far = child("Far", 0);
  engine::GameObject& marker = child("Marker", 5000, "SpawnMarker");
  engine::GameObject& bar = child("Bar", 5000, "HealthBar");
  engine::GameObject& hidden = child("Hidden", 10);
  // Starts inactive but within reach, so the component has to switch children on as well as off.
  hidden.set_active(false);
  w.create();
  w.frame();  // start: the distance for this machine
  // Read back from the component because the value depends on the memory of the machine running
  // the test; a fixed number would pass on some machines only.
  const float limit = static_cast<float>(cull.CullDistance);
  edge.transform().set_position({limit, 0, 0});
  far.transform().set_position({limit + 1, 0, 0});
  w.frame();
  EXPECT_TRUE(near.active_self());
  EXPECT_TRUE(edge.active_self());  // exactly at the distance stays
  EXPECT_FALSE(far.active_self());
  EXPECT_TRUE(marker.active_self());
  EXPECT_TRUE(bar.active_self());
  EXPECT_TRUE(hidden.active_self());  // near again: switched back on
  // The player now stands exactly where Far is. Far can return only if inactive children are still
  // measured on every pass.
  player.transform().set_position({limit + 1, 0, 0});
  w.frame();
  EXPECT_TRUE(far.active_self());
}

TEST(ScenePropsSmall, WheelTurnsAndDisableMeSwitchesItselfOff) {
  PlayWorld w;
  engine::GameObject& wheel = w.make("Wheel");
  auto& turn = wheel.add_component<RotateWheel>();
  turn.CurrentSpeed = 64.0f;  // degrees per second
  engine::GameObject& gone = w.make("Gone");
  gone.add_component<DisableMe>();
  w.create();
  // Checked before any frame runs: the object is already off when create() returns.
  EXPECT_FALSE(gone.active_self());
  w.frames(2);
  // At 64 degrees per second, 2 degrees after two frames means that each frame advances the clock
  // by 1/64 second.
  EXPECT_NEAR(wheel.transform().local_euler_angles().x, 2.0f, 1e-4f);
}

TEST(ScenePropsSmall, NotToFarTurnsOnlyBeyondItsDistance) {
  struct Case {
    float target_x;
    bool turns;
  };
  // A target at exactly 200 does not turn the object, 200.5 does: the comparison is strict.
  const Case cases[] = {{200, false}, {200.5f, true}, {50, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target_x);
    PlayWorld w;
    engine::GameObject& target = w.make("Target");
    target.transform().set_position({c.target_x, 0, 0});
    engine::GameObject& o = w.make("Looker");
    auto& look = o.add_component<NotToFar>();
    look.Target = &target.transform();
    w.create();
    w.frame();
    // The target lies on the positive x axis, so an object that has turned faces right, and one
    // left alone keeps its starting direction.
    const Vector3 facing = o.transform().forward();
    EXPECT_EQ(engine::approximately(facing, Vector3::right(), 1e-4f), c.turns);
  }
}

TEST(ScenePropsSmall, BoundsToScreenRectUsesTheMainCamerasView) {
  PlayWorld w;
  w.world.screen_size = {1280, 720};
  engine::GameObject& cam = w.make("Main Camera", nullptr, "MainCamera");
  auto& camera = cam.add_component<engine::Camera>();
  camera.orthographic = true;
  camera.orthographic_size = 10;  // 20 units high, 1280/720 x 20 wide
  cam.transform().set_position({0, 0, -10});
  w.create();
  // Centre and half sizes: the box spans x from -1 to 1 and y from -2 to 2.
  const engine::Bounds box{{0, 0, 0}, {1, 2, 1}};
  const engine::Rect r = AdjustForScreenSize::BoundsToScreenRect(box);
  const Vector3 a = camera.world_to_screen_point({-1, 2, 0});
  const Vector3 b = camera.world_to_screen_point({1, -2, 0});
  EXPECT_FLOAT_EQ(r.x, a.x);
  // Screen points count y upwards from the bottom and the rectangle counts it downwards from the
  // top. The box's top edge lies at 360 + 2 * 36 = 432, so the rectangle starts at 720 - 432 =
  // 288.
  EXPECT_FLOAT_EQ(r.y, 720 - a.y);
  EXPECT_FLOAT_EQ(r.width, b.x - a.x);
  EXPECT_FLOAT_EQ(r.height, a.y - b.y);
  EXPECT_NEAR(r.height, 720.0f * 4 / 20, 1e-3f);
}

TEST(ScenePropsSmall, AdjustForScreenSizeKeepsTheObjectAtTheScreensCorner) {
  PlayWorld w;
  engine::GameObject& cam = w.make("Main Camera", nullptr, "MainCamera");
  auto& camera = cam.add_component<engine::Camera>();
  camera.orthographic = true;
  engine::GameObject& o = w.make("Corner");
  // Off the corner in x and y, so the component must move it, and with a z of 7 that has to
  // survive the move.
  o.transform().set_position({3, 3, 7});
  o.add_component<AdjustForScreenSize>();
  w.create();
  w.frame();
  const Vector3 corner = camera.screen_to_world_point({0, 0, 0});
  EXPECT_NEAR(o.transform().position().x, corner.x, 1e-4f);
  EXPECT_NEAR(o.transform().position().y, corner.y, 1e-4f);
  EXPECT_FLOAT_EQ(o.transform().position().z, 7.0f);
}

TEST(ScenePropsSmall, BoneNameControllerPlaysItsSoundOnAPress) {
  PlayWorld w;
  engine::AudioClips::add({"roar", 1.0f});
  engine::GameObject& o = w.make("Bone");
  auto& source = o.add_component<engine::AudioSource>();
  source.clip = {"roar"};
  // Keeps the source silent at creation, so the single played entry can come only from the press.
  source.play_on_awake = false;
  auto& bone = o.add_component<BoneNameController>();
  w.create();
  bone.on_pointer_down(engine::PointerEvent{});
  ASSERT_EQ(source.played().size(), 1u);
  EXPECT_EQ(source.played()[0].clip, "roar");
}

}  // namespace
}  // namespace talonfell
