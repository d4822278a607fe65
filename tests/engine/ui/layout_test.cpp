// Rect layout under canvases, canvas scaling, and the pointer hit test.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

// Rects are placed from explicit numbers, canvases are scaled to screen sizes, and the pointer is
// then asked which element lies under a point. The first two tests set up bare components in a
// plain World; the others build their scenes with the UiTest fixture, whose canvases refer to 1280
// x 720 and whose elements are measured from the parent's bottom-left corner. Hit tests go through
// the world's UISystem and read its answer as an element and a handler. Tests that change an
// object and ask again rely on the next query seeing the change without a frame in between.
TEST(UIRectLayout, PlacesRectsByAnchorsPivotPositionAndSize) {
  struct Case {
    const char* what;
    Vector2 anchor_min, anchor_max, pivot, position, size;
    float scale;
    Rect expect;
  };
  const Rect parent{0, 0, 1280, 720};
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, 1, {590, 310, 100, 100}},
      {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, 1, {10, 10, 1260, 700}},
      {"top right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 30}, 1, {1220, 680, 50, 30}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 40}, 1, {0, 5, 1280, 40}},
      {"scaled twice", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, 2, {20, 40, 60, 80}},
  };
  World world;
  UIRect& r = world.create_object("R").add_component<UIRect>();
  for (const Case& c : cases) {
    // One rect serves all cases, so each case has to set all five fields; a field left out would
    // carry over from the case before.
    r.anchor_min = c.anchor_min;
    r.anchor_max = c.anchor_max;
    r.pivot = c.pivot;
    r.anchored_position = c.position;
    r.size_delta = c.size;
    // Centred, the anchor point is (640, 360), and half of 100 taken off on both axes gives (590,
    // 310). Stretched, the anchors span 1280 x 720 and size_delta is added to that: -20 leaves
    // 1260 x 700, with 10 on every side. The scale multiplies position and size but not the
    // parent, so at 2 the position (10, 20) becomes (20, 40).
    EXPECT_EQ(r.rect_in(parent, c.scale), c.expect) << c.what;
  }
}

TEST(CanvasScale, FollowsTheScreenByWidthHeightOrABlend) {
  struct Case {
    Vector2 screen;
    float match;
    float expect;
  };
  // Match 0 takes the width ratio and 1 the height ratio: 1280 x 1440 gives 1280 / 1280 = 1 or
  // 1440 / 720 = 2. Halfway is a geometric mean, so ratios 2 and 1 give the square root of 2 and
  // not 1.5. A screen of zero width yields 1, not a scale of 0.
  const Case cases[] = {
      {{2560, 1440}, 0, 2},     {{1280, 1440}, 0, 1}, {{1280, 1440}, 1, 2},
      {{2560, 720}, 0.5f, std::sqrt(2.0f)}, {{640, 720}, 0.5f, std::sqrt(0.5f)}, {{0, 720}, 0, 1},
  };
  World world;
  Canvas& c = world.create_object("C").add_component<Canvas>();
  c.reference_resolution = {1280, 720};
  for (const Case& k : cases) {
    c.match_width_or_height = k.match;
    EXPECT_FLOAT_EQ(c.scale_for(k.screen), k.expect) << k.screen << " match " << k.match;
  }
  // In this mode the screen no longer counts: 2560 x 1440 gave 2 above and now gives scale_factor
  // as it stands.
  c.scale_mode = Canvas::ScaleMode::constant_pixel_size;
  c.scale_factor = 1.5f;
  EXPECT_FLOAT_EQ(c.scale_for({2560, 1440}), 1.5f);
}

using Layout = UiTest;

TEST_F(Layout, ScreenRectsNestThroughTheHierarchyInScreenPixels) {
  Screen::of(world).set_size(2560, 1440);
  Canvas& c = canvas("HUD");
  GameObject& panel = element(c.game_object(), "Panel", {100, 100}, {200, 100});
  GameObject& plain = world.create_object("Group");  // no rect: passes the panel's on
  plain.transform().set_parent(&panel.transform(), false);
  GameObject& icon = element(plain, "Icon", {10, 10}, {20, 20});

  // The screen is twice the canvas's reference on both axes, so the scale is 2 and the panel's
  // (100, 100) and 200 x 100 double. The icon starts from the panel's corner: 200 + 10 * 2 = 220,
  // with a side of 20 * 2 = 40.
  EXPECT_EQ(panel.get_component<UIRect>()->screen_rect(), Rect(200, 200, 400, 200));
  EXPECT_EQ(icon.get_component<UIRect>()->screen_rect(), Rect(220, 220, 40, 40));
  EXPECT_FLOAT_EQ(layout_scale(icon), 2.0f);
  EXPECT_EQ(layout_rect(c.game_object()), Rect(0, 0, 2560, 1440));
}

class HitTest : public UiTest {
 protected:
  UISystem& ui() { return world.service<UISystem>(); }
  GameObject* top(Vector2 p) { return ui().hit_test(p).element; }
};

TEST_F(HitTest, LaterSiblingsLieOnTopAndIgnoredElementsLetPointersThrough) {
  Canvas& c = canvas("HUD");
  GameObject& below = element(c.game_object(), "Below", {0, 0}, {200, 200});
  below.add_component<Button>();
  GameObject& above = element(c.game_object(), "Above", {100, 100}, {200, 200});
  Button& above_button = above.add_component<Button>();
  UIRect& above_rect = *above.get_component<UIRect>();

  // Below covers 0 to 200 and Above 100 to 300 on both axes, so (150, 150) lies in both, while
  // (250, 50) is right of the one and under the other.
  EXPECT_EQ(top({150, 150}), &above);
  EXPECT_EQ(top({50, 50}), &below);
  EXPECT_EQ(top({250, 250}), &above);
  EXPECT_EQ(top({250, 50}), nullptr);
  EXPECT_EQ(top({200, 50}), nullptr) << "a rect's far edges lie outside it";

  struct Case {
    const char* what;
    std::function<void(bool)> set;  // true: ignore `above`
  };
  const Case cases[] = {
      {"inactive", [&](bool off) { above.set_active(!off); }},
      {"not interactable", [&](bool off) { above_button.interactable = !off; }},
      {"button disabled", [&](bool off) { above_button.set_enabled(!off); }},
      {"no raycast target", [&](bool off) { above_rect.raycast_target = !off; }},
      {"rect disabled", [&](bool off) { above_rect.set_enabled(!off); }},
  };
  // The cases share one scene, so each must undo its change; the second check also shows that
  // Above takes pointers again once it is restored.
  for (const Case& k : cases) {
    k.set(true);
    EXPECT_EQ(top({150, 150}), &below) << k.what;
    k.set(false);
    EXPECT_EQ(top({150, 150}), &above) << k.what;
  }
}

TEST_F(HitTest, ALabelOnAButtonHandsItsPointerToTheButton) {
  Canvas& c = canvas("HUD");
  GameObject& button = element(c.game_object(), "Attack", {0, 0}, {100, 100});
  button.add_component<Image>();
  Button& b = button.add_component<Button>();
  GameObject& label = element(button, "Label", {0, 0}, {100, 100});
  label.add_component<Text>();

  UIHit hit = ui().hit_test({50, 50});
  // The hit names two objects: the topmost element under the point, and the one that is to receive
  // the event. The label has no handler of its own, so its parent's button is found.
  EXPECT_EQ(hit.element, &label);
  EXPECT_EQ(hit.handler, &button);
  b.interactable = false;
  // With the button not interactable the whole hit is empty, although the image and the label
  // still lie under the point.
  EXPECT_FALSE(ui().hit_test({50, 50}));
}

TEST_F(HitTest, HigherSortOrderWinsThenTheLaterCanvas) {
  Canvas& high = canvas("High", 1);
  GameObject& on_high = element(high.game_object(), "X", {0, 0}, {100, 100});
  Canvas& low = canvas("Low", 0);
  GameObject& on_low = element(low.game_object(), "Y", {0, 0}, {100, 100});
  // High was created first, so creation order alone would have put Low on top; sort_order 1
  // against 0 decides.
  EXPECT_EQ(top({50, 50}), &on_high);

  low.sort_order = 1;
  EXPECT_EQ(top({50, 50}), &on_low);

  // A nested canvas sorts its own subtree above an earlier-drawn neighbour.
  Canvas& nested = element(on_high, "Popup", {0, 0}, {100, 100}).add_component<Canvas>();
  // Popup sits inside High, whose order of 1 only ties with Low, and a tie goes to Low. Its own
  // order of 5 is what lifts it and its item above Low.
  nested.sort_order = 5;
  GameObject& popup_item = element(nested.game_object(), "Item", {0, 0}, {50, 50});
  EXPECT_EQ(top({25, 25}), &popup_item);

  low.game_object().set_active(false);
  high.set_enabled(false);
  // Popup's 100 x 100 rect also covers this point, so an empty answer means that disabling the
  // outer canvas takes the nested one out as well.
  EXPECT_EQ(top({50, 50}), nullptr);
}

}  // namespace
}  // namespace engine::test
