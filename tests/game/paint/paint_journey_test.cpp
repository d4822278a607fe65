// The shipped paint scene, reached from the main menu by a click on its
// button: a stroke held on the model for 1000 frames is baked, and the baked
// texture, read back, holds coloured pixels where the pointer was.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/camera.h"
#include "game/paint/texture_painter.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace talonfell {
namespace {

using testing::FrontWorld;

TEST(PaintJourney, AStrokeOnTheModelLeavesColouredPixelsInTheBakedTexture) {
  FrontWorld w(FrontWorld::Content::shipped);
  ASSERT_TRUE(w.world.scenes().load_scene_now("MainMenu"));
  w.input->click(w.next(), "/MainMenu/Canvas/DinoPaint");
  ASSERT_TRUE(w.run_until([&] { return w.active_scene() == "DinoPaint"; }, 10));
  w.frame();
  auto painters = w.world.find_objects_of_type<TexturePainter>();
  ASSERT_EQ(painters.size(), 1u);
  TexturePainter& painter = *painters[0];
  const engine::RenderTexture& canvas = *painter.canvasTexture;
  const engine::Color skin = canvas.clear_color;

  // The model's centre lies at the middle of the screen: texture (0.5, 0.5).
  const engine::Vector3 centre = engine::Camera::main(w.world)->world_to_screen_point({0, 0, 0});
  w.input->mouse(w.next(), {centre.x, centre.y});
  w.input->press(w.next(), engine::Key::Mouse0);
  ASSERT_TRUE(w.run_until([&] { return !painter.baked_texture().empty(); }, 1100));
  w.input->release(w.next(), engine::Key::Mouse0);
  w.frame();
  EXPECT_TRUE(painter.brushContainer->transform().children().empty()) << "the strokes are gone";

  const engine::RgbImage* baked = w.world.service<engine::Textures>().find(painter.baked_texture());
  ASSERT_NE(baked, nullptr);
  ASSERT_EQ(baked->width, canvas.width);
  auto off_skin = [&](int x, int y) {
    const std::uint8_t* p = &baked->rgb[(static_cast<std::size_t>(y) * baked->width + x) * 3];
    return std::abs(p[0] - skin.r * 255) + std::abs(p[1] - skin.g * 255) + std::abs(p[2] - skin.b * 255) > 30;
  };
  EXPECT_TRUE(off_skin(baked->width / 2, baked->height / 2)) << "painted where the pointer was";
  EXPECT_FALSE(off_skin(baked->width / 8, baked->height / 8)) << "bare skin elsewhere";
}

// The renderer draws the models with the canvas they wear: after a stroke
// and its bake the capture (1280 x 720) shows the paint on the model. The
// surface covers the body's lower front (the body's texture coordinates
// project its x-y plane), so the stroke goes where both meet: the belly,
// seen from below.
TEST(PaintJourney, TheBakedPaintShowsOnTheModelInACapture) {
  FrontWorld w(FrontWorld::Content::shipped);
  engine::Renderer& renderer = w.world.service<engine::Renderer>();
  if (!renderer.available()) GTEST_SKIP() << "no GL context here";
  ASSERT_TRUE(w.world.scenes().load_scene_now("DinoPaint"));
  w.frame();
  auto painters = w.world.find_objects_of_type<TexturePainter>();
  ASSERT_EQ(painters.size(), 1u);
  TexturePainter& painter = *painters[0];
  painter.SetBrushSize(3);
  auto capture = [&] {
    EXPECT_TRUE(renderer.draw());
    return renderer.read_screen().value_or(engine::RgbImage::blank(1280, 720));
  };
  const engine::RgbImage before = capture();
  EXPECT_GE(renderer.stats().textured, 1) << "the model wears the canvas";
  const engine::Vector3 at = engine::Camera::main(w.world)->world_to_screen_point({0, 1.8f, 0});
  w.input->mouse(w.next(), {at.x, at.y});
  w.input->press(w.next(), engine::Key::Mouse0);
  ASSERT_TRUE(w.run_until([&] { return !painter.baked_texture().empty(); }, 1100));
  w.input->release(w.next(), engine::Key::Mouse0);
  w.frame();
  const engine::RgbImage after = capture();
  ASSERT_EQ(before.rgb.size(), after.rgb.size());
  int changed = 0;
  for (std::size_t i = 0; i + 2 < after.rgb.size(); i += 3)
    if (std::abs(after.rgb[i] - before.rgb[i]) + std::abs(after.rgb[i + 1] - before.rgb[i + 1]) +
            std::abs(after.rgb[i + 2] - before.rgb[i + 2]) > 60)
      ++changed;
  EXPECT_GT(changed, 40) << "the paint shows on the body";
}

}  // namespace
}  // namespace talonfell
