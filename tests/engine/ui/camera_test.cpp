// Camera projections against hand-worked values, round trips, rays, and
// which camera is the main one.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

// Each axis is checked on its own, so a failure shows which one is off and `what` names the case.
// The tolerance is absolute and the same for all three, though a screen point holds pixels in x
// and y and a distance in z.
void expect_near(Vector3 got, Vector3 want, float tol, const char* what) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

class Cameras : public UiTest {
 protected:
  // Every call adds another camera to the fixture's world and earlier ones stay until destroyed.
  // With the default angles the camera looks along +z.
  Camera& camera(Vector3 position = {}, Vector3 euler = {}) {
    GameObject& o = world.create_object("Camera");
    o.transform().set_position(position);
    o.transform().set_euler_angles(euler);
    return o.add_component<Camera>();
  }
};

TEST_F(Cameras, AViewportIsReadOnlyWithinAFloatsRange) {
  struct Case {
    const char* what;
    json value;
    std::string fault;  // "" when the value is read
    // Compared only when `fault` is empty; the refused cases leave it as {}.
    Rect read;
  };
  // JSON numbers are doubles, so 1e39 is a valid item that no float can hold. Items in the fault
  // text count from 0: the width is item 2.
  const Case cases[] = {
      {"the right half", json::array({0.5, 0, 0.5, 1}), "", Rect(0.5f, 0, 0.5f, 1)},
      {"float's largest", json::array({0, 0, 3.4028234e38, 1}), "", Rect(0, 0, 3.4028234e38f, 1)},
      {"a width of 1e39", json::array({0, 0, 1e39, 1}),
       "expected [x, y, width, height]: item 2 is beyond the range of a float", {}},
      {"an x of -1e308", json::array({-1e308, 0, 1, 1}),
       "expected [x, y, width, height]: item 0 is beyond the range of a float", {}},
      {"a height that is text", json::array({0, 0, 1, "h"}), "expected [x, y, width, height]", {}},
      {"three items", json::array({0, 0, 1}), "expected [x, y, width, height]", {}},
  };
  for (const Case& c : cases) {
    Camera& cam = camera();
    // Taken before the read, so a refused value that had already stored its good items, such as x
    // and y ahead of a width of 1e39, would show up below.
    const Rect before = cam.viewport;
    const auto faults = read_field(world, cam, "viewport", c.value);
    if (c.fault.empty()) {
      EXPECT_TRUE(faults.empty()) << c.what;
      EXPECT_EQ(cam.viewport, c.read) << c.what;
    } else {
      // Comparing the whole list also checks that there is one fault and no second one.
      EXPECT_EQ(faults, std::vector<std::string>{c.fault}) << c.what;
      EXPECT_EQ(cam.viewport, before) << c.what << ": a refused value leaves the field as it was";
    }
  }
}

TEST_F(Cameras, PerspectiveMapsTheFrustumEdgesToTheScreenEdges) {
  // 90 degrees vertical: at 10 units ahead the view is 20 units high and
  // 20 * 16 / 9 wide on a 1280 x 720 screen.
  Camera& cam = camera();
  cam.field_of_view = 90;
  const float half_w = 10.0f * 16.0f / 9.0f;
  struct Case {
    const char* what;
    Vector3 world, screen;
  };
  // Screen y grows upwards from the bottom left corner, and z stays the distance ahead in world
  // units. At 20 ahead the half width is 20 * 16 / 9 = 35.6, which is 2 * half_w, so that point
  // lands on the same edge x = 1280.
  const Case cases[] = {
      {"centre", {0, 0, 10}, {640, 360, 10}},
      {"top edge", {0, 10, 10}, {640, 720, 10}},
      {"bottom left", {-half_w, -10, 10}, {0, 0, 10}},
      {"right edge, twice as far", {2 * half_w, 0, 20}, {1280, 360, 20}},
  };
  for (const Case& c : cases) expect_near(cam.world_to_screen_point(c.world), c.screen, 1e-3f, c.what);
  // The "top edge" point again, as fractions of the view: 640 / 1280 = 0.5 and 720 / 720 = 1.
  expect_near(cam.world_to_viewport_point({0, 10, 10}), {0.5f, 1, 10}, 1e-5f, "viewport");
}

TEST_F(Cameras, OrthographicMapsBySizeWhateverTheDistance) {
  Camera& cam = camera({0, 2, 0});
  cam.orthographic = true;
  cam.orthographic_size = 5;
  // The size is half the view's height: from y = 2 the top edge lies at 2 + 5 = 7. The right edge
  // is 5 * 16 / 9 to the side, at 50 units ahead just as it would be at 3.
  expect_near(cam.world_to_screen_point({0, 7, 3}), {640, 720, 3}, 1e-3f, "top edge");
  expect_near(cam.world_to_screen_point({5 * 16.0f / 9.0f, 2, 50}), {1280, 360, 50}, 1e-3f, "right edge");
}

TEST_F(Cameras, WorldAndScreenRoundTripForBothProjectionsAndAnyPose) {
  const Vector3 points[] = {{0, 0, 10}, {3, -2, 7}, {-40, 12, 90}, {0.5f, 0.25f, 1}};
  struct Pose {
    Vector3 position, euler;
  };
  const Pose poses[] = {{{0, 0, 0}, {0, 0, 0}}, {{5, 3, -20}, {10, 30, 0}}, {{-2, 8, 4}, {45, 200, 15}}};
  for (bool ortho : {false, true})
    for (const Pose& pose : poses) {
      Camera& cam = camera(pose.position, pose.euler);
      cam.orthographic = ortho;
      cam.field_of_view = 50;
      // A viewport that is offset and narrower than the screen makes both directions apply the
      // same shift and aspect; leaving it out of one of them would break the round trip.
      cam.viewport = {0.25f, 0, 0.5f, 1};
      for (Vector3 local : points) {
        // The points are given in the camera's own space, so local.z is the expected depth for
        // every pose. All of them lie ahead of the camera, as perspective divides by the depth.
        Vector3 p = cam.transform().transform_point(local);
        Vector3 s = cam.world_to_screen_point(p);
        EXPECT_NEAR(s.z, local.z, 1e-3f);
        expect_near(cam.screen_to_world_point(s), p, 1e-3f, ortho ? "orthographic" : "perspective");
      }
      world.destroy_immediate(cam.game_object());
    }
}

TEST_F(Cameras, ViewportRectPlacesTheImageOnTheScreen) {
  Camera& cam = camera();
  cam.viewport = {0.5f, 0, 0.5f, 1};
  // 0.5 * 1280 = 640 for both the left edge and the width. The centre is then 640 + 640 / 2 = 960,
  // and the aspect follows this rect, not the whole screen.
  EXPECT_EQ(cam.pixel_rect(), Rect(640, 0, 640, 720));
  EXPECT_FLOAT_EQ(cam.aspect(), 640.0f / 720.0f);
  expect_near(cam.world_to_screen_point({0, 0, 5}), {960, 360, 5}, 1e-3f, "centre of the right half");
}

TEST_F(Cameras, ScreenRaysStartOnTheNearPlaneAndLeaveTheCamera) {
  Camera& cam = camera({1, 2, 3}, {0, 90, 0});  // looking along +x
  cam.field_of_view = 90;
  cam.near_clip_plane = 0.5f;
  Ray centre = cam.screen_point_to_ray(Vector2{640, 360});
  // The near plane is 0.5 along +x from the camera at x = 1, hence 1.5.
  expect_near(centre.origin, {1.5f, 2, 3}, 1e-5f, "origin");
  expect_near(centre.direction, {1, 0, 0}, 1e-5f, "direction");
  Ray top = cam.screen_point_to_ray(Vector2{640, 720});
  // Half of the 90 degree view is 45 degrees, so a unit direction has equal parts forward and up,
  // each the root of one half.
  const float d = std::sqrt(0.5f);
  expect_near(top.direction, {d, d, 0}, 1e-5f, "45 degrees up at the top edge");

  cam.orthographic = true;
  // The same screen point as `top`, but now the offset moves the origin up by the orthographic
  // size and leaves the direction alone.
  Ray side = cam.screen_point_to_ray(Vector2{640, 720});
  expect_near(side.direction, {1, 0, 0}, 1e-5f, "orthographic rays run parallel");
  expect_near(side.origin, {1.5f, 2 + cam.orthographic_size, 3}, 1e-4f, "orthographic origin");
}

TEST_F(Cameras, TheMainCameraIsTheFirstActiveEnabledOneTaggedMainCamera) {
  EXPECT_EQ(Camera::main(world), nullptr);
  // Creation order matters here: the cameras that must be passed over are made before `good`, so
  // picking the first camera without checking its tag, enabled flag or active object would give a
  // wrong one.
  Camera& untagged = camera();
  Camera& disabled = camera();
  Camera& inactive = camera();
  Camera& good = camera();
  Camera& later = camera();
  (void)untagged;
  for (Camera* c : {&disabled, &inactive, &good, &later}) c->game_object().set_tag("MainCamera");
  disabled.set_enabled(false);
  inactive.game_object().set_active(false);
  EXPECT_EQ(Camera::main(world), &good);
  // The answer has to follow the current state: once `good` is inactive, the next in order takes
  // over.
  good.game_object().set_active(false);
  EXPECT_EQ(Camera::main(world), &later);
}

}  // namespace
}  // namespace engine::test
