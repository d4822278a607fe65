// What the renderer draws of the scene, checked by image statistics on
// known regions of offscreen pictures: the ground in its map's colours,
// animals where they stand, water over the ground, meshes in one batch,
// bodies skinned to their bones, culling, and the pictures captures and
// render textures get.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/platform/screen_capture.h"
#include "engine/render/meshes.h"
#include "tests/engine/platform/png_reader.h"
#include "tests/engine/render/render_fixture.h"

namespace engine::render_test {
namespace {

// Draws small worlds offscreen and judges the pictures by colour statistics over chosen
// rectangles. A test builds its scene with the fixture's helpers, frame() runs the world, draws it
// and reads the picture back, pixel_of() finds where a world point landed, and region() measures
// the pixels around it. Several tests first take a picture without the change they look for, then
// compare the same rectangle after it. The renderer's stats tell how many things were drawn,
// batched or culled, which the pixels alone can't show.
struct Look {
  const char* name;
  Color color;
};
// GoogleTest finds this by argument lookup and prints the map's name; without it a failure would
// show the struct's raw bytes.
void PrintTo(const Look& l, std::ostream* os) { *os << l.name; }

class GroundLooks : public RenderWorld, public ::testing::WithParamInterface<Look> {};

TEST_P(GroundLooks, TheGroundIsDrawnInItsColoursUnderTheSky) {
  const Look look = GetParam();
  ground(look.color);
  RgbImage img = frame();
  // The bottom of the picture is ground: its hue is the look's (lit, so
  // brighter or darker, but the channels keep their order).
  const Region g = region(img, 100, 150, 220, 178);
  // These run 0..1 and the measured means 0..255; only the order of channels within each array is
  // compared, so the scales need not match.
  const float want[3] = {look.color.r, look.color.g, look.color.b};
  const float got[3] = {g.r, g.g, g.b};
  // Channels closer than 0.1 are left out, since lighting could swap them. For grass, green must
  // exceed red and blue, but red 0.30 against blue 0.22 is not checked.
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      if (want[a] > want[b] + 0.1f) {
        EXPECT_GT(got[a], got[b]) << "channel " << a << " over " << b;
      }
  // The top is the sky's colour, the default Atmosphere's.
  const Atmosphere air;
  const Region sky = region(img, 0, 0, kWidth, 10);
  EXPECT_NEAR(sky.r, air.sky_color.r * 255, 3);
  EXPECT_NEAR(sky.b, air.sky_color.b * 255, 3);
}

// The last argument names each case after its map, so a failure reads as grass, desert or snow
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Maps, GroundLooks,
                         ::testing::Values(Look{"grass", {0.30f, 0.55f, 0.22f, 1}}, Look{"desert", {0.85f, 0.70f, 0.45f, 1}},
                                         Look{"snow", {0.70f, 0.78f, 0.90f, 1}}),
                         [](const ::testing::TestParamInfo<Look>& i) { return std::string(i.param.name); });

using SceneDraw = RenderWorld;

TEST_F(SceneDraw, AnAnimalIsDrawnWhereItStandsAndFollowsIt) {
  ground({0.3f, 0.55f, 0.22f, 1});
  // Taken before the animal exists, to learn the bare ground's colour at the very spot where it
  // will stand.
  const RgbImage empty = frame();
  GameObject& rex = animal("Rex", {0, 0, 0});
  RgbImage img = frame();
  EXPECT_EQ(renderer().stats().animals, 1);
  auto [x, y] = pixel_of({0, 1, 0});
  const Region bare = region(empty, x - 4, y - 4, x + 4, y + 4);
  const float ground_colour[3] = {bare.r, bare.g, bare.b};
  // The rectangle is 8 x 8, its far edges excluded, so over 40 of 64 pixels must be further than
  // the default distance of 40 from the ground's colour.
  EXPECT_GT(region(img, x - 4, y - 4, x + 4, y + 4, ground_colour).differing, 40) << "the body covers the ground";
  // Moved to the right, it leaves its old place to the ground.
  rex.transform().set_position({12, 0, 0});
  img = frame();
  EXPECT_LT(region(img, x - 4, y - 4, x + 4, y + 4, ground_colour).differing, 4);
  auto [x2, y2] = pixel_of({12, 1, 0});
  EXPECT_GT(region(img, x2 - 3, y2 - 3, x2 + 3, y2 + 3, ground_colour).differing, 20);
}

TEST_F(SceneDraw, SpeciesGetColoursOfTheirOwn) {
  EXPECT_EQ(render_detail::color_for_name("Rex"), render_detail::color_for_name("Rex"));
  int differ = 0;
  for (const char* s : {"Anky", "Brach", "Comp", "Dilo", "Para", "Raptor", "Spino", "Steg", "Tric"})
    if (!(render_detail::color_for_name(s) == render_detail::color_for_name("Rex"))) ++differ;
  // Six of the nine are enough, so a few species may share Rex's colour without failing the test.
  EXPECT_GE(differ, 6);
}

TEST_F(SceneDraw, WhatTheCameraCannotSeeIsSkippedNotDrawn) {
  animal("Ahead", {0, 0, 0});
  animal("Behind", {0, 0, -80});   // behind the camera at z = -30
  animal("Far", {0, 0, 5000});     // past the far plane
  GameObject& rock = world.create_object("Rock");
  rock.add_component<MeshRenderer>().mesh.name = "Rock";
  rock.transform().set_position({0, 0, -200});
  frame();
  EXPECT_EQ(renderer().stats().animals, 1);
  EXPECT_EQ(renderer().stats().meshes, 0);
  // Animals and meshes share this count: two animals and the rock.
  EXPECT_EQ(renderer().stats().culled, 3);
}

TEST_F(SceneDraw, MeshesOfOneKindAreOneDrawAndHiddenOnesAreNot) {
  for (int i = 0; i < 40; ++i) {
    GameObject& o = world.create_object("Rock");
    o.add_component<MeshRenderer>().mesh.name = "Rock";
    // Eight columns and five rows, x from -12 to 9 and z from 0 to 12, all in view so that culling
    // takes none of the 40.
    o.transform().set_position({static_cast<float>(i % 8) * 3 - 12, 0, static_cast<float>(i / 8) * 3});
  }
  frame();
  // Kept as a copy, because the next frame changes the renderer's own stats and the draw calls are
  // compared across the two.
  const RenderStats one_kind = renderer().stats();
  EXPECT_EQ(one_kind.meshes, 40);
  GameObject& tree = world.create_object("Tree");
  tree.add_component<MeshRenderer>().mesh.name = "Tree";
  GameObject& hidden = world.create_object("Hidden");
  hidden.add_component<MeshRenderer>().mesh.name = "Tree";
  hidden.get_component<MeshRenderer>()->set_enabled(false);
  frame();
  // The 40 rocks and the visible tree; the disabled renderer is not counted.
  EXPECT_EQ(renderer().stats().meshes, 41);
  EXPECT_EQ(renderer().stats().draw_calls, one_kind.draw_calls + 1) << "the trees add one draw, not two";
}

TEST_F(SceneDraw, AMeshNameNotInTheCatalogueIsACubeAndSaidOnce) {
  EXPECT_FALSE(content::asset_exists("mesh", "Boulder"));
  // Lower case on purpose: the lookup ignores the case of the name.
  EXPECT_TRUE(content::asset_exists("mesh", "rock"));
  EXPECT_TRUE(content::asset_exists("mesh", "Rex_Head")) << "a species preview's part";
  // A part's suffix needs a species in front of it.
  EXPECT_FALSE(content::asset_exists("mesh", "_Head"));
  GameObject& o = world.create_object("Odd");
  o.add_component<MeshRenderer>().mesh.name = "Boulder";
  ScopedLogCapture log;
  frame();
  // The second frame draws the cube again but must not repeat the message.
  frame();
  EXPECT_EQ(log.count_containing("no mesh named \"Boulder\"; drawn as a cube"), 1);
  EXPECT_EQ(renderer().stats().meshes, 1);
}

TEST_F(SceneDraw, WaterIsATranslucentSurfaceOverTheGround) {
  ground({0.8f, 0.2f, 0.2f, 1});
  const RgbImage dry = frame();
  GameObject& w = world.create_object("Water");
  w.set_tag("Water");
  // The box is 10 high and centred here, so the water's surface lies at -4 + 5 = 1, the height of
  // the point sampled below.
  w.transform().set_position({0, -4, 0});
  // No renderer component is added: the tag and a trigger box are enough for the water to be
  // drawn.
  BoxCollider& box = w.add_component<BoxCollider>();
  box.is_trigger = true;
  box.size = {60, 10, 60};
  const RgbImage wet = frame();
  EXPECT_EQ(renderer().stats().water, 1);
  auto [x, y] = pixel_of({0, 1, 0});
  const Region before = region(dry, x - 5, y - 5, x + 5, y + 5), after = region(wet, x - 5, y - 5, x + 5, y + 5);
  // Bluer than the red ground, yet the red still shows through.
  EXPECT_GT(after.b, before.b + 30);
  EXPECT_LT(after.r, before.r - 30);
  EXPECT_GT(after.r, 40.0f);
}

TEST_F(SceneDraw, ABodyBuiltFromARigFollowsItsBones) {
  auto rig = Rig::from_json(nlohmann::json::parse(R"({"name": "Stick", "bones": [
      {"name": "root", "position": [0, 2, 0], "children": [
        {"name": "neck", "position": [0, 0, 4], "children": [{"name": "head", "position": [0, 3, 0]}]}]}]})"),
                            "stick");
  ASSERT_TRUE(rig);
  GameObject& o = animal("Stick", {0, 0, 0});
  o.get_component<Animator>()->set_rig(rig);
  const RgbImage before = frame();
  EXPECT_EQ(renderer().stats().skinned, 1);
  // The head stands at (0, 5, 4); turning the neck swings it to the side.
  auto [hx, hy] = pixel_of({0, 5, 4});
  // This scene has no ground, so whatever the body leaves uncovered around the head is sky.
  const float sky[3] = {Atmosphere().sky_color.r * 255, Atmosphere().sky_color.g * 255, Atmosphere().sky_color.b * 255};
  EXPECT_GT(region(before, hx - 2, hy - 2, hx + 2, hy + 2, sky).differing, 8);
  // Bones are transforms below the animal's own, found by their path of names; turning one is
  // enough for the next frame to move the skin.
  Transform* neck = o.transform().find("root/neck");
  ASSERT_NE(neck, nullptr);
  neck->set_local_rotation(Quaternion::euler(0, 0, 90));
  const RgbImage after = frame();
  EXPECT_LT(region(after, hx - 2, hy - 2, hx + 2, hy + 2, sky).differing, 3) << "the head moved away";
  // A quarter turn about z takes the head's offset (0, 3, 0) to (-3, 0, 0), and the neck stands at
  // (0, 2, 4), so the head ends at (-3, 2, 4).
  auto [sx, sy] = pixel_of({-3, 2, 4});
  EXPECT_GT(region(after, sx - 2, sy - 2, sx + 2, sy + 2, sky).differing, 8) << "to where the bone points now";
}

TEST_F(SceneDraw, HeadlessItDrawsOnlyWhenACaptureAsksAndTheCaptureHoldsThePicture) {
  ground({0.3f, 0.55f, 0.22f, 1});
  animal("Rex", {0, 0, 0});
  // Calls run_frame directly, because the fixture's frame() also calls draw() and would spoil the
  // count of zero.
  for (int i = 0; i < 3; ++i) world.run_frame(1.0f / 60.0f);
  EXPECT_EQ(renderer().frames_drawn(), 0u);
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("tf-render-capture-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  world.service<ScreenCapture>().set_folder(dir);
  CaptureResult shot = world.service<ScreenCapture>().capture("scene.png");
  world.run_frame(1.0f / 60.0f);
  EXPECT_EQ(renderer().frames_drawn(), 1u);
  std::ifstream in(shot.file, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  const auto png = testing::check_png(bytes);
  // Stops here on a bad file, since the size and pixels compared below mean nothing unless it
  // decoded.
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.width, kWidth);
  const std::optional<RgbImage> screen = renderer().read_screen();
  ASSERT_TRUE(screen);
  EXPECT_EQ(png.rgb, screen->rgb) << "the file is the renderer's picture";
  RgbImage as_file{png.width, png.height, png.rgb};
  // Two blank pictures would also be equal, so the spread shows that something was really drawn.
  EXPECT_GT(region(as_file, 0, 0, kWidth, kHeight).spread, 20) << "sky, ground and an animal, not a blank";
  std::filesystem::remove_all(dir);
}

TEST_F(SceneDraw, ARenderTextureHoldsACamerasViewAtItsOwnSize) {
  ground({0.8f, 0.2f, 0.2f, 1});
  // Both the size and the shape differ from the 320 x 180 screen, so a view that took the screen's
  // size would be noticed.
  const RenderTextureId tex = renderer().create_render_texture(64, 32);
  ASSERT_NE(tex, 0u);
  // An id of 0 means no texture, which is what a width of zero gets.
  EXPECT_EQ(renderer().create_render_texture(0, 10), 0u);
  // Headless, this only advances the world; the picture comes from render_camera below.
  world.run_frame(1.0f / 60.0f);
  ASSERT_TRUE(renderer().render_camera(*camera, tex));
  std::optional<RgbImage> img = renderer().read_texture(tex);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 64);
  EXPECT_EQ(img->height, 32);
  // The lowest 8 of the 32 rows and the top 3, counted from the top as in screen pictures.
  const Region low = region(*img, 0, 24, 64, 32), high = region(*img, 0, 0, 64, 3);
  EXPECT_GT(low.r, low.b + 40) << "the red ground below";
  EXPECT_GT(high.b, high.r) << "the sky above";
  // After this the old id must fail cleanly for both reading and drawing.
  renderer().release_render_texture(tex);
  EXPECT_FALSE(renderer().read_texture(tex));
  EXPECT_FALSE(renderer().render_camera(*camera, tex));
}

}  // namespace
}  // namespace engine::render_test
