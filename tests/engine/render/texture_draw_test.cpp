// Meshes drawn with their texture: the picture sampled by the mesh's
// texture coordinates (both halves of a two-colour texture where they
// belong), a new upload only for a new picture, GL copies freed with their
// names, render textures shown by their object's path, and a name with no
// picture drawn as an untextured mesh, said once.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/meshes.h"
#include "engine/render/render_texture.h"
#include "tests/engine/render/render_fixture.h"

namespace engine::render_test {
namespace {

/// A picture of two colours split down the middle (`across`: left | right)
/// or across it (top over bottom), rows from the top.
RgbImage two_colours(bool across, Color first, Color second, int side = 8) {
  RgbImage img = RgbImage::blank(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const bool one = across ? x < side / 2 : y < side / 2;
      const Color c = one ? first : second;
      std::uint8_t* p = &img.rgb[(static_cast<std::size_t>(y) * side + x) * 3];
      p[0] = static_cast<std::uint8_t>(c.r * 255), p[1] = static_cast<std::uint8_t>(c.g * 255),
      p[2] = static_cast<std::uint8_t>(c.b * 255);
    }
  return img;
}

const Color kRed{0.9f, 0.1f, 0.1f, 1}, kBlue{0.1f, 0.1f, 0.9f, 1};

class TextureDraw : public RenderWorld {
 protected:
  /// A big cube at the origin, its -z face towards the camera.
  MeshRenderer& cube() {
    GameObject& o = world.create_object("Box");
    o.transform().set_local_scale({8, 8, 8});
    MeshRenderer& m = o.add_component<MeshRenderer>();
    m.mesh.name = "Cube";
    return m;
  }
  /// The mean colour around where a point of the cube's near face lands.
  Region near_face(const RgbImage& img, float x, float y) {
    auto [px, py] = pixel_of({x, y, -4.01f});
    return region(img, px - 3, py - 3, px + 4, py + 4);
  }
  Textures& textures() { return world.service<Textures>(); }
};

struct Split {
  const char* name;
  bool across;                       // left | right, else top over bottom
  Vector2 first_at, second_at;       // world x, y on the near face
};
void PrintTo(const Split& s, std::ostream* os) { *os << s.name; }

class TextureSplits : public TextureDraw, public ::testing::WithParamInterface<Split> {};

TEST_P(TextureSplits, BothColoursShowWhereTheTextureCoordinatesPutThem) {
  const Split s = GetParam();
  MeshRenderer& m = cube();
  m.texture.name = textures().create(two_colours(s.across, kRed, kBlue));
  const RgbImage img = frame();
  EXPECT_EQ(renderer().stats().textured, 1);
  const Region a = near_face(img, s.first_at.x, s.first_at.y), b = near_face(img, s.second_at.x, s.second_at.y);
  EXPECT_GT(a.r, a.b + 60) << "the first colour";
  EXPECT_GT(b.b, b.r + 60) << "the second colour";
}

INSTANTIATE_TEST_SUITE_P(Cube, TextureSplits,
                         ::testing::Values(Split{"left_right", true, {-2, 0}, {2, 0}},
                                           Split{"top_bottom", false, {0, 2}, {0, -2}}),
                         [](const ::testing::TestParamInfo<Split>& i) { return std::string(i.param.name); });

TEST_F(TextureDraw, ANewNameIsANewUploadAndAReleasedOneIsFreed) {
  MeshRenderer& m = cube();
  const std::string first = textures().create(two_colours(true, kRed, kRed));
  m.texture.name = first;
  Region r = near_face(frame(), 0, 0);
  EXPECT_GT(r.r, r.b + 60);
  const int uploads = renderer().stats().texture_uploads;
  frame();
  EXPECT_EQ(renderer().stats().texture_uploads, uploads) << "the same picture is not uploaded again";
  // A bake's way: a new texture under a new name, the old one released.
  m.texture.name = textures().create(two_colours(true, kBlue, kBlue));
  textures().release(first);
  r = near_face(frame(), 0, 0);
  EXPECT_GT(r.b, r.r + 60);
  EXPECT_EQ(renderer().stats().texture_uploads, uploads + 1);
  EXPECT_EQ(renderer().stats().gl_textures, 1) << "the released texture's copy is freed";
  m.texture.name.clear();
  frame();
  EXPECT_EQ(renderer().stats().gl_textures, 0);
}

TEST_F(TextureDraw, ARenderTextureIsShownByItsObjectsPathAndFollowsItsPicture) {
  GameObject& holder = world.create_object("Canvas");
  RenderTexture& rt = holder.add_component<RenderTexture>();
  rt.width = rt.height = 16;
  rt.clear_color = kRed;
  MeshRenderer& m = cube();
  m.texture.name = "Canvas";
  Region r = near_face(frame(), 0, 0);
  EXPECT_GT(r.r, r.b + 60);
  const int uploads = renderer().stats().texture_uploads;
  frame();
  EXPECT_EQ(renderer().stats().texture_uploads, uploads) << "an unchanged picture is not uploaded again";
  rt.clear_color = kBlue;
  r = near_face(frame(), 0, 0);
  EXPECT_GT(r.b, r.r + 60);
}

TEST_F(TextureDraw, ANameWithNoPictureDrawsUntexturedAndIsSaidOnce) {
  MeshRenderer& m = cube();
  m.color = {0.2f, 0.8f, 0.2f, 1};
  const Region plain = near_face(frame(), 0, 0);
  m.texture.name = "runtime:999";
  ScopedLogCapture log;
  const Region unknown = near_face(frame(), 0, 0);
  frame();
  EXPECT_EQ(log.count_containing("no texture named \"runtime:999\"; drawn untextured"), 1);
  EXPECT_NEAR(unknown.g, plain.g, 2);
  EXPECT_NEAR(unknown.r, plain.r, 2);
  EXPECT_EQ(renderer().stats().textured, 0);
  EXPECT_EQ(renderer().stats().meshes, 1);
}

TEST(BodyTexture, TheBodysTextureCoordinatesAreThePaintSurfacesProjection) {
  const render_detail::MeshData body = render_detail::builtin_mesh("Body");
  ASSERT_FALSE(body.vertices.empty());
  for (const render_detail::Vertex& v : body.vertices) {
    EXPECT_NEAR(v.uv.x, v.position.x / 1.5f + 0.5f, 1e-5f);
    EXPECT_NEAR(v.uv.y, v.position.y / 1.0f + 0.5f, 1e-5f);
  }
}

}  // namespace
}  // namespace engine::render_test
