#pragma once
// A small world the renderer draws offscreen: a known screen, a main camera
// looking down at the origin, builders for ground, animals and UI, and
// image statistics over a region of the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/environment.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"

namespace engine::render_test {

/// The mean colour and spread of a region of a picture (rows from the top).
struct Region {
  float r = 0, g = 0, b = 0;  // mean, 0..255
  float spread = 0;           // mean distance of each pixel from the mean colour
  int pixels = 0;
  /// Pixels whose colour lies further than `distance` from `c` (0..255 a channel).
  int differing = 0;
};

inline Region region(const RgbImage& img, int x0, int y0, int x1, int y1, const float* from = nullptr,
                     float distance = 40) {
  Region out;
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, img.width), y1 = std::min(y1, img.height);
  auto each = [&](auto f) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) f(&img.rgb[(static_cast<std::size_t>(y) * img.width + x) * 3]);
  };
  each([&](const std::uint8_t* p) {
    out.r += p[0], out.g += p[1], out.b += p[2];
    ++out.pixels;
    if (from && std::hypot(p[0] - from[0], p[1] - from[1], p[2] - from[2]) > distance) ++out.differing;
  });
  if (!out.pixels) return out;
  out.r /= out.pixels, out.g /= out.pixels, out.b /= out.pixels;
  each([&](const std::uint8_t* p) { out.spread += std::hypot(p[0] - out.r, p[1] - out.g, p[2] - out.b); });
  out.spread /= out.pixels;
  return out;
}

class RenderWorld : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320, kHeight = 180;

  RenderWorld() {
    world.screen_size = {kWidth, kHeight};
    GameObject& cam = world.create_object("Main Camera");
    cam.set_tag("MainCamera");
    camera = &cam.add_component<Camera>();
    cam.transform().set_position({0, 12, -30});
    cam.transform().look_at({0, 0, 0});
  }

  void SetUp() override {
    if (!renderer().available()) GTEST_SKIP() << "no GL context here";
  }

  Renderer& renderer() { return world.service<Renderer>(); }

  /// A flat ground of one colour, 400 units a side centred on the origin.
  TerrainCollider& ground(Color c, float height = 0) {
    GameObject& g = world.create_object("Ground");
    g.set_tag("Ground");
    g.transform().set_position({-200, height, -200});
    TerrainCollider& t = g.add_component<TerrainCollider>();
    t.samples_x = t.samples_z = 3;
    t.heights.assign(9, 0.0f);
    t.size = {400, 400};
    TerrainRenderer& look = g.add_component<TerrainRenderer>();
    look.low_color = look.high_color = look.steep_color = c;
    look.speckle = 0;
    return t;
  }

  GameObject& animal(const std::string& species, Vector3 at) {
    GameObject& o = world.create_object(species);
    o.transform().set_position(at);
    Animator& a = o.add_component<Animator>();
    a.controller.name = species;
    return o;
  }

  /// Draws a frame and reads it back.
  RgbImage frame() {
    world.run_frame(1.0f / 60.0f);
    EXPECT_TRUE(renderer().draw());
    std::optional<RgbImage> img = renderer().read_screen();
    EXPECT_TRUE(img.has_value());
    return img ? *img : RgbImage::blank(kWidth, kHeight);
  }

  /// Where a world point lands in the picture: x from the left, y from the top.
  std::pair<int, int> pixel_of(Vector3 p) const {
    const Vector3 s = camera->world_to_screen_point(p);
    return {static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y)};
  }

  World world;
  Camera* camera = nullptr;
};

}  // namespace engine::render_test
