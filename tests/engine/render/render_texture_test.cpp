// Render textures drawn on the CPU: sprites where an orthographic camera sees
// them (rows from the top, v = 1 at the top), tint and alpha, creation order
// on top, hidden sprites left out; the run-time textures and a sprite showing
// one.
#include "engine/render/render_texture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/camera.h"

namespace engine {
namespace {

using Pixel = std::array<int, 3>;

Pixel at(const RgbImage& img, int x, int y) {
  const std::uint8_t* p = &img.rgb[(static_cast<std::size_t>(y) * img.width + x) * 3];
  return {p[0], p[1], p[2]};
}

// A canvas of 20 x 20 pixels over texture space 0..1 (an orthographic
// camera of size 0.5 centred on (0.5, 0.5), looking along +z).
class Canvas : public ::testing::Test {
 protected:
  Canvas() {
    GameObject& cam_object = world.create_object("CanvasCamera");
    cam_object.transform().set_position({0.5f, 0.5f, -1.0f});
    camera = &cam_object.add_component<Camera>();
    camera->orthographic = true;
    camera->orthographic_size = 0.5f;
    GameObject& tex_object = world.create_object("Texture");
    texture = &tex_object.add_component<RenderTexture>();
    texture->width = texture->height = 20;
    texture->camera = camera;
    texture->clear_color = {0, 0, 1, 1};
  }
  SpriteRenderer& sprite(Vector2 at_uv, Vector2 size, Color color, std::string name = "square") {
    GameObject& o = world.create_object("Sprite");
    o.transform().set_position({at_uv.x, at_uv.y, 0});
    auto& s = o.add_component<SpriteRenderer>();
    s.size = size;
    s.color = color;
    s.sprite.name = std::move(name);
    return s;
  }
  World world;
  Camera* camera = nullptr;
  RenderTexture* texture = nullptr;
};

TEST_F(Canvas, ASpriteLandsWhereTheCameraSeesItRowsFromTheTop) {
  sprite({0.25f, 0.75f}, {0.1f, 0.1f}, {1, 0, 0, 1});  // 2 x 2 pixels around (5, 15) from the bottom left
  RgbImage img = texture->read_pixels();
  ASSERT_TRUE(img.valid());
  EXPECT_EQ(img.width, 20);
  EXPECT_EQ(at(img, 4, 4), (Pixel{255, 0, 0}));
  EXPECT_EQ(at(img, 5, 5), (Pixel{255, 0, 0}));
  EXPECT_EQ(at(img, 6, 4), (Pixel{0, 0, 255})) << "outside the sprite: the clear colour";
  EXPECT_EQ(at(img, 4, 15), (Pixel{0, 0, 255})) << "v = 0.75 lies in the upper rows";
}

TEST_F(Canvas, LaterSpritesLieOnTopAndAlphaBlends) {
  sprite({0.5f, 0.5f}, {0.4f, 0.4f}, {1, 0, 0, 1});
  sprite({0.5f, 0.5f}, {0.1f, 0.1f}, {0, 1, 0, 1});
  sprite({0.3f, 0.5f}, {0.1f, 0.1f}, {1, 1, 1, 0.5f});
  RgbImage img = texture->read_pixels();
  EXPECT_EQ(at(img, 10, 10), (Pixel{0, 255, 0}));
  EXPECT_EQ(at(img, 8, 10), (Pixel{255, 0, 0}));
  EXPECT_EQ(at(img, 6, 10), (Pixel{255, 128, 128})) << "half white over red";
}

TEST_F(Canvas, HiddenSpritesAndAMissingCameraDrawNothing) {
  SpriteRenderer& off = sprite({0.5f, 0.5f}, {1, 1}, {1, 0, 0, 1});
  off.set_enabled(false);
  SpriteRenderer& inactive = sprite({0.5f, 0.5f}, {1, 1}, {0, 1, 0, 1});
  inactive.game_object().set_active(false);
  EXPECT_EQ(at(texture->read_pixels(), 10, 10), (Pixel{0, 0, 255}));
  off.set_enabled(true);
  EXPECT_EQ(at(texture->read_pixels(), 10, 10), (Pixel{255, 0, 0}));
  off.sprite.name.clear();
  EXPECT_EQ(at(texture->read_pixels(), 10, 10), (Pixel{0, 0, 255})) << "no picture named: nothing drawn";
  off.sprite.name = "square";
  texture->camera = Ref<Camera>();
  EXPECT_EQ(at(texture->read_pixels(), 10, 10), (Pixel{0, 0, 255}));
}

// Sprites far outside the view, of no size, or so large that their corners
// overflow, draw nothing and break nothing.
TEST_F(Canvas, SpritesOutsideTheViewOrOfNoSizeDrawNothing) {
  sprite({1e30f, -1e30f}, {1, 1}, {1, 0, 0, 1});
  sprite({0.5f, 0.5f}, {1e30f, 1e30f}, {0, 1, 0, 1});
  sprite({0.5f, 0.5f}, {0, 0}, {1, 1, 0, 1});
  sprite({0.5f, 0.5f}, {std::nanf(""), 1}, {1, 1, 1, 1});
  const RgbImage img = texture->read_pixels();
  EXPECT_EQ(at(img, 0, 0), (Pixel{0, 0, 255}));
  EXPECT_EQ(at(img, 10, 10), (Pixel{0, 0, 255}));
}

TEST_F(Canvas, ASpriteShowsARunTimeTextureAndAGeneratedSpriteKeepsItsShape) {
  Textures& textures = world.service<Textures>();
  RgbImage stripes = RgbImage::blank(2, 1);
  stripes.rgb = {255, 255, 0, 0, 255, 255};  // yellow left, cyan right
  const std::string name = textures.create(stripes);
  sprite({0.5f, 0.5f}, {1, 1}, {1, 1, 1, 1}, name);
  RgbImage img = texture->read_pixels();
  EXPECT_EQ(at(img, 2, 10), (Pixel{255, 255, 0}));
  EXPECT_EQ(at(img, 17, 10), (Pixel{0, 255, 255}));
  // The ring is hollow: its centre keeps what lies under it.
  sprite({0.5f, 0.5f}, {0.8f, 0.8f}, {1, 0, 0, 1}, "ring");
  img = texture->read_pixels();
  EXPECT_EQ(at(img, 10, 10), (Pixel{0, 255, 255}));
  EXPECT_EQ(at(img, 10, 2), (Pixel{255, 0, 0}));
}

TEST(RunTimeTextures, NamesAreNeverReusedAndReleaseFreesTheirPixels) {
  World world;
  Textures& t = world.service<Textures>();
  const std::string a = t.create(RgbImage::blank(4, 4));
  const std::string b = t.create(RgbImage::blank(2, 2));
  EXPECT_NE(a, b);
  EXPECT_EQ(t.count(), 2u);
  EXPECT_EQ(t.bytes(), 4u * 4 * 3 + 2 * 2 * 3);
  EXPECT_TRUE(t.release(a));
  EXPECT_FALSE(t.release(a));
  EXPECT_EQ(t.find(a), nullptr);
  EXPECT_EQ(t.count(), 1u);
  EXPECT_NE(t.create(RgbImage::blank(4, 4)), a);
  EXPECT_EQ(t.create(RgbImage{}), "") << "an image without pixels is refused";
}

}  // namespace
}  // namespace engine
