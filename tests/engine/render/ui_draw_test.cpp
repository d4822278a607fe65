// The UI on the picture: images in their colours, the bars' fill, buttons
// held, and texts whose Chinese characters come out as glyphs, not boxes.
#include <gtest/gtest.h>

#include "engine/render/font.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/render/render_fixture.h"

namespace engine::render_test {
namespace {

// Draws UI elements with the render fixture and judges them by counting pixels in the picture that
// comes back. The fixture sets up one canvas whose reference resolution is the picture's own size,
// so the tests can give rects in pixels. element() hangs an object from that canvas, the test adds
// an image, button or text to it, frame() returns the picture, and at() turns the bottom-up rect
// into the rows to measure.
class UiDraw : public RenderWorld {
 protected:
  UiDraw() {
    GameObject& root = world.create_object("HUD");
    root.add_component<Canvas>().reference_resolution = {kWidth, kHeight};
    canvas = &root;
  }
  GameObject& element(const std::string& name, Rect r) {
    GameObject& o = world.create_object(name);
    o.transform().set_parent(&canvas->transform(), false);
    UIRect& rect = o.add_component<UIRect>();
    // With both anchors and the pivot at (0, 0), anchored_position is the lower left corner and
    // size_delta the whole size: {20, 140, 200, 20} covers x 20 to 220 and y 140 to 160.
    rect.anchor_min = rect.anchor_max = {0, 0};
    rect.pivot = {0, 0};
    rect.anchored_position = {r.x, r.y};
    rect.size_delta = {r.width, r.height};
    return o;
  }
  /// The picture's region of a rect given bottom-up, as rows from the top.
  Region at(const RgbImage& img, Rect r, const float* from = nullptr, float distance = 40) {
    // The upper edge gives the first row: for y 140 and height 20 the rows run from kHeight - 160
    // to kHeight - 140.
    return region(img, static_cast<int>(r.x), kHeight - static_cast<int>(r.y + r.height),
                  static_cast<int>(r.x + r.width), kHeight - static_cast<int>(r.y), from, distance);
  }
  GameObject* canvas = nullptr;
};

TEST_F(UiDraw, ABarsImageShowsItsFill) {
  const Rect r{20, 140, 200, 20};
  Image& img = element("Health", r).add_component<Image>();
  img.color = {0.9f, 0.1f, 0.1f, 1};
  struct Case {
    float fill;
  } cases[] = {{1.0f}, {0.4f}};
  for (const Case& c : cases) {
    img.set_fill_amount(c.fill);
    const RgbImage pic = frame();
    const float red[3] = {230, 25, 25};
    // Pixels within 30 of the bar's red count as filled. For a fill of 0.4 that should be 1600 of
    // the 4000, give or take 120.
    const int filled = 200 * 20 - at(pic, r, red, 30).differing;
    EXPECT_NEAR(filled, 200 * 20 * c.fill, 200 * 20 * 0.03) << "fill " << c.fill;
  }
}

TEST_F(UiDraw, AHeldButtonIsDrawnDarkerAndAnIdleOneFaded) {
  const Rect r{100, 60, 60, 60};
  GameObject& b = element("Attack", r);
  b.add_component<Image>().color = {1, 1, 1, 1};
  Button& button = b.add_component<Button>();
  world.service<UISystem>();
  const float up = at(frame(), r).r;
  world.service<UISystem>().pointer_down(0, r.center());
  const float held = at(frame(), r).r;
  // The pointer goes up before the button is switched off, so the last picture shows the idle look
  // and not the held one.
  world.service<UISystem>().pointer_up(0, r.center());
  button.interactable = false;
  const float off = at(frame(), r).r;
  EXPECT_GT(up, 240.0f);
  EXPECT_LT(held, up - 40);
  EXPECT_LT(off, up - 20);
}

TEST_F(UiDraw, ChineseTextsAreGlyphsNotBoxes) {
  // The lambda runs at once and returns a static font, so the reference stays valid after it. It
  // uses EXPECT because a fatal gtest assertion needs a function returning void.
  render_detail::Font& font = *[] {
    static render_detail::Font f;
    auto [file, index] = render_detail::Font::find_cjk_font();
    std::string why;
    EXPECT_FALSE(file.empty()) << "a font with Chinese glyphs is installed (scripts/setup)";
    if (!file.empty()) {
      EXPECT_TRUE(f.open(file, index, why)) << why;
    }
    return &f;
  }();
  for (char32_t c : {U'中', U'文', U'绘', U'画', U'A'}) EXPECT_TRUE(font.has_glyph(c)) << static_cast<int>(c);
  // Two texts of different characters: glyphs differ where boxes would not.
  const Rect left{20, 60, 130, 50}, right{170, 60, 130, 50};
  Text& a = element("Mode", left).add_component<Text>();
  a.set_text("<b>模式:</b><color=#FF0000>绘画</color>");
  a.font_size = 24;
  Text& b = element("Other", right).add_component<Text>();
  b.set_text("中文测试");
  b.font_size = 24;
  const RgbImage pic = frame();
  EXPECT_EQ(renderer().stats().glyphs_missing, 0);
  // The markup tags take no glyphs: five characters on the left and four on the right.
  EXPECT_EQ(renderer().stats().glyphs, 9);
  // A patch with no UI on it gives the background colour, so pixels far from it inside a text's
  // rect belong to glyphs.
  const Region sky = at(pic, {0, 150, 20, 20});
  const float sky_colour[3] = {sky.r, sky.g, sky.b};
  const Region ra = at(pic, left, sky_colour, 60), rb = at(pic, right, sky_colour, 60);
  EXPECT_GT(ra.differing, 150) << "glyph pixels where the text stands";
  EXPECT_GT(rb.differing, 150);
  // The coloured run is red; the rest in the text's own dark colour.
  const float red[3] = {255, 0, 0};
  EXPECT_GT(at(pic, {97, 60, 53, 50}).pixels - at(pic, {97, 60, 53, 50}, red, 120).differing, 30);
  EXPECT_EQ(at(pic, {20, 60, 70, 50}).pixels - at(pic, {20, 60, 70, 50}, red, 120).differing, 0)
      << "the bold run keeps the text's colour";
  // The glyph pixels' patterns differ between the two texts.
  int differ = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 60; ++x) {
      // Looks up the pixel at the same offset inside each rect, starting 35 columns in; index 1 is
      // its green byte.
      auto px = [&](Rect r) {
        return &pic.rgb[(static_cast<std::size_t>(kHeight - static_cast<int>(r.y + r.height) + y) * kWidth +
                         static_cast<int>(r.x) + 35 + x) * 3];
      };
      if (std::abs(px(left)[1] - px(right)[1]) > 60) ++differ;
    }
  EXPECT_GT(differ, 80);
}

TEST_F(UiDraw, TheLayoutFollowsTheScreenOnAResize) {
  // A button anchored to the bottom-right corner stays in the corner.
  GameObject& o = world.create_object("Corner");
  o.transform().set_parent(&canvas->transform(), false);
  UIRect& rect = o.add_component<UIRect>();
  // Anchors and pivot share the corner, so the 40 by 40 square ends exactly at the right and
  // bottom edges, and the sampled patch lies 10 pixels inside it.
  rect.anchor_min = rect.anchor_max = {1, 0};
  rect.pivot = {1, 0};
  rect.size_delta = {40, 40};
  o.add_component<Image>().color = {0.1f, 0.1f, 0.9f, 1};
  RgbImage pic = frame();
  EXPECT_GT(region(pic, kWidth - 30, kHeight - 30, kWidth - 10, kHeight - 10).b, 180.0f);
  world.screen_size = {kWidth * 2, kHeight};
  // A world frame runs with the new size before the draw, and read_screen() comes last because it
  // reads what was drawn.
  world.run_frame(1.0f / 60.0f);
  ASSERT_TRUE(renderer().draw());
  pic = *renderer().read_screen();
  EXPECT_EQ(pic.width, kWidth * 2);
  EXPECT_GT(region(pic, kWidth * 2 - 30, kHeight - 30, kWidth * 2 - 10, kHeight - 10).b, 180.0f);
}

}  // namespace
}  // namespace engine::render_test
