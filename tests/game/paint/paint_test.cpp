// The paint scene: the colour picker's numbers (its start, the ring's hues,
// the 0.22 boundary, the triangle's rejected corners, HSVToRGB's edges), the
// painter's strokes and its bake every MAX_BRUSH_COUNT attempts (the sprites
// gone, the painting kept in a texture, the old texture freed), the mode
// buttons' label and the model browser.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/render/render_texture.h"
#include "engine/ui/camera.h"
#include "game/paint/color_selector.h"
#include "game/paint/dino_paint.h"
#include "game/paint/texture_painter.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace talonfell {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using testing::FrontWorld;

void expect_color(Color got, Color want, float tol = 1e-3f) {
  EXPECT_NEAR(got.r, want.r, tol);
  EXPECT_NEAR(got.g, want.g, tol);
  EXPECT_NEAR(got.b, want.b, tol);
  EXPECT_NEAR(got.a, want.a, tol);
}

engine::Camera& main_camera(FrontWorld& w, Vector3 at) {
  GameObject& o = w.make("Main Camera", nullptr, "MainCamera");
  o.transform().set_position(at);
  return o.add_component<engine::Camera>();
}

// --- the colour picker ---------------------------------------------------------------------

struct Picker {
  explicit Picker(FrontWorld& w, Vector3 at = {}) {
    GameObject& root = w.make("Picker");
    root.transform().set_position(at);
    image = &w.make("SelectorImage", &root);
    image->add_component<engine::SpriteRenderer>();
    outer = &w.make("OuterCursor", &root);
    inner = &w.make("InnerCursor", &root);
    swatch = &w.make("FinalColor", &root).add_component<engine::SpriteRenderer>();
    root.add_component<engine::BoxCollider>().size = {0.5f, 0.5f, 0.02f};
    s = &root.add_component<ColorSelector>();
    s->selectorImage = image;
    s->outerCursor = outer;
    s->innerCursor = inner;
    s->finalColorSprite = swatch;
  }
  ColorSelector* s;
  GameObject *image, *outer, *inner;
  engine::SpriteRenderer* swatch;
};

TEST(ColorPicker, StartsAtRedAndTheCentrePoint) {
  FrontWorld w;
  main_camera(w, {0, 0, -10});
  Picker p(w);
  w.create();
  const ColorSelector::Weights k = ColorSelector::weights({0, 0});
  EXPECT_NEAR(k.u, 0.537f, 5e-4f);
  EXPECT_NEAR(k.v, 0.231f, 5e-4f);
  EXPECT_NEAR(k.w, k.v, 1e-6f);
  expect_color(p.s->finalColor, {k.u + k.v, k.v, k.v, 1});
  expect_color(p.s->finalColor, {0.768f, 0.231f, 0.231f, 1}, 1e-3f);
  expect_color(p.swatch->color, p.s->finalColor);
  expect_color(ColorSelector::GetColor(), p.s->finalColor);
  EXPECT_EQ(p.s->refCamera.get(), engine::Camera::main(w.world)) << "unset: the main camera";
}

struct RingCase {
  const char* name;
  Vector2 P;
  float hue;
  Color color;
};
void PrintTo(const RingCase& c, std::ostream* os) { *os << c.name; }

class RingDirections : public ::testing::TestWithParam<RingCase> {};

TEST_P(RingDirections, GiveTheirHueAndTheCursorOnTheRing) {
  const RingCase& c = GetParam();
  FrontWorld w;
  main_camera(w, {0, 0, -10});
  Picker p(w);
  w.create();
  p.s->choose(c.P);
  EXPECT_NEAR(p.s->selectorAngle, c.hue, 1e-6f);
  expect_color(p.s->selectedColor, c.color);
  expect_color(p.image->get_component<engine::SpriteRenderer>()->color, c.color);
  const Vector3 cursor = p.outer->transform().local_position();
  EXPECT_NEAR(cursor.magnitude(), 0.225f, 1e-5f);
  EXPECT_NEAR(cursor.x * c.P.y - cursor.y * c.P.x, 0.0f, 1e-5f) << "in the direction of P";
  // The colour follows the new hue at the same triangle point (the centre).
  const ColorSelector::Weights k = ColorSelector::weights({0, 0});
  expect_color(p.s->finalColor, {k.u * c.color.r + k.v, k.u * c.color.g + k.v, k.u * c.color.b + k.v, 1});
}

INSTANTIATE_TEST_SUITE_P(FourWays, RingDirections,
                         ::testing::Values(RingCase{"above", {0, 0.3f}, 0.0f, {1, 0, 0, 1}},
                                           RingCase{"right", {0.3f, 0}, 0.25f, {0.5f, 1, 0, 1}},
                                           RingCase{"below", {0, -0.3f}, 0.5f, {0, 1, 1, 1}},
                                           RingCase{"left", {-0.3f, 0}, 0.75f, {0.5f, 0, 1, 1}}),
                         [](const auto& i) { return std::string(i.param.name); });

// At exactly 0.22 from the centre the point is a triangle choice (here one
// outside the accepted area, so nothing changes); a hair farther, the ring.
TEST(ColorPicker, ThePointAt022IsATriangleChoice) {
  FrontWorld w;
  main_camera(w, {0, 0, -10});
  Picker p(w);
  w.create();
  p.s->choose({0.3f, 0});  // hue 0.25
  const Color before = p.s->finalColor;
  p.s->choose({0, 0.22f});
  EXPECT_NEAR(p.s->selectorAngle, 0.25f, 1e-6f) << "no ring choice";
  expect_color(p.s->finalColor, before);
  p.s->choose({0, 0.2201f});
  EXPECT_NEAR(p.s->selectorAngle, 0.0f, 1e-6f);
}

// The white and black corners carry no hue (u = 0, below 0.15): rejected,
// the colour and the cursor stay. A point inside is taken.
TEST(ColorPicker, TheTrianglesCornersAreRejectedAndItsInsideTaken) {
  FrontWorld w;
  main_camera(w, {0, 0, -10});
  Picker p(w);
  w.create();
  const Color start = p.s->finalColor;
  for (Vector2 corner : {ColorSelector::kWhiteCorner, ColorSelector::kBlackCorner}) {
    EXPECT_NEAR(ColorSelector::weights(corner).u, 0.0f, 1e-5f);
    p.s->choose(corner);
    expect_color(p.s->finalColor, start);
    EXPECT_EQ(p.inner->transform().local_position(), Vector3{});
  }
  p.s->choose({0, 0.1f});  // near the hue corner
  const ColorSelector::Weights k = ColorSelector::weights({0, 0.1f});
  EXPECT_GT(k.u, 0.9f);
  expect_color(p.s->finalColor, {k.u + k.v, k.v, k.v, 1});
  EXPECT_EQ(p.inner->transform().local_position(), (Vector3{0, 0.1f, 0}));
  EXPECT_EQ(p.s->innerDelta, (Vector2{0, 0.1f}));
}

// Held over the picker, the pointer picks through the camera and the collider.
TEST(ColorPicker, AHeldPointerPicksThroughItsCamera) {
  FrontWorld w;
  engine::Camera& cam = main_camera(w, {0, 0, -10});
  Picker p(w, {2, 1, 0});
  w.create();
  const Vector3 screen = cam.world_to_screen_point({2.0f - 0.23f, 1.0f, 0.0f});  // left of the centre, on the ring
  w.input->mouse(w.next(), {screen.x, screen.y});
  w.frame();
  EXPECT_NEAR(p.s->selectorAngle, 0.0f, 1e-6f) << "not held: nothing";
  w.input->press(w.next(), engine::Key::Mouse0);
  w.frame();
  EXPECT_NEAR(p.s->selectorAngle, 0.75f, 1e-3f);
}

struct HsvCase {
  const char* name;
  float h, s, v;
  Color rgb;
};
void PrintTo(const HsvCase& c, std::ostream* os) { *os << c.name; }

class HsvToRgb : public ::testing::TestWithParam<HsvCase> {};

TEST_P(HsvToRgb, Converts) {
  const HsvCase& c = GetParam();
  expect_color(ColorSelector::HSVToRGB(c.h, c.s, c.v), c.rgb);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, HsvToRgb,
    ::testing::Values(HsvCase{"hue_1_is_red_again", 1.0f, 1.0f, 1.0f, {1, 0, 0, 1}},  // i = 6
                      HsvCase{"saturation_0_is_grey", 0.6f, 0.0f, 0.4f, {0.4f, 0.4f, 0.4f, 1}},
                      HsvCase{"value_0_is_black", 0.3f, 1.0f, 0.0f, {0, 0, 0, 1}},
                      HsvCase{"just_below_0_wraps_to_magenta_red", -0.01f, 1.0f, 1.0f, {1, 0, 0.06f, 1}},  // i = -1
                      HsvCase{"far_outside_is_black", 2.0f, 1.0f, 1.0f, {0, 0, 0, 1}},
                      HsvCase{"half_saturated_green", 1.0f / 3.0f, 0.5f, 1.0f, {0.5f, 1, 0.5f, 1}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(ColorPicker, TheStaticLinkIsClearedWhenItsPickerGoes) {
  FrontWorld w;
  main_camera(w, {0, 0, -10});
  Picker p(w);
  w.create();
  ASSERT_EQ(ColorSelector::myslf, p.s);
  w.world.destroy(p.s->game_object());
  w.frame();
  EXPECT_EQ(ColorSelector::myslf, nullptr);
  expect_color(ColorSelector::GetColor(), {1, 1, 1, 1});
}

// --- the painter ----------------------------------------------------------------------------

constexpr int kPixels = 32;
const Color kSkin{0.5f, 0.5f, 0.5f, 1};

// A model (a 2 x 2 quad at the origin, texture coordinates 0..1 across it)
// in front of the scene camera, a canvas rig far away whose camera sees
// texture space, and a picker switched off after its creation so that its
// colour stays what the test sets.
struct PaintRig {
  PaintRig() : w(FrontWorld::Content::shipped) {
    cam = &main_camera(w, {0, 0, -10});
    GameObject& model = w.make("Model");
    auto& mesh = model.add_component<engine::MeshCollider>();
    mesh.set_mesh({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                  {0, 1, 2, 0, 2, 3});
    GameObject& rig = w.make("Canvas Rig");
    rig.transform().set_position({100, 0, 0});
    GameObject& canvas_cam = w.make("CanvasCamera", &rig);
    canvas_cam.transform().set_local_position({0, 0, -1});
    auto& cc = canvas_cam.add_component<engine::Camera>();
    cc.orthographic = true;
    cc.orthographic_size = 0.5f;
    texture = &canvas_cam.add_component<engine::RenderTexture>();
    texture->width = texture->height = kPixels;
    texture->camera = &cc;
    texture->clear_color = kSkin;
    GameObject& base = w.make("CanvasBase", &rig);
    base.transform().set_local_position({0, 0, 0.5f});
    base_sprite = &base.add_component<engine::SpriteRenderer>();  // untinted, no picture before the first bake
    container = &w.make("BrushContainer", &rig);
    cursor = &w.make("BrushCursor", &rig);
    cursor->add_component<engine::SpriteRenderer>();
    cursor->set_active(false);
    Picker picker(w, {-50, 0, 0});
    selector = picker.s;
    GameObject& po = w.make("Painter");
    painter = &po.add_component<TexturePainter>();
    painter->brushCursor = cursor;
    painter->brushContainer = container;
    painter->sceneCamera = cam;
    painter->canvasCam = &cc;
    painter->cursorPaint.name = "circle";
    painter->cursorDecal.name = "ring";
    painter->canvasTexture = texture;
    painter->baseMaterial = base_sprite;
    w.create();
    selector->set_enabled(false);
    selector->finalColor = {1, 0, 0, 1};
  }
  /// Points the pointer at the model's texture coordinates (u, v) and holds the button.
  void hold_at(Vector2 uv) {
    const Vector3 s = cam->world_to_screen_point({uv.x * 2 - 1, uv.y * 2 - 1, 0});
    w.input->mouse(w.next(), {s.x, s.y});
    w.input->press(w.next(), engine::Key::Mouse0);
  }
  void release() { w.input->release(w.next(), engine::Key::Mouse0); }
  std::size_t strokes() const { return container->transform().children().size(); }
  /// The baked texture's pixel at texture coordinates (u, v).
  std::array<int, 3> baked_at(Vector2 uv) {
    const engine::RgbImage* img = w.world.service<engine::Textures>().find(painter->baked_texture());
    if (!img) return {-1, -1, -1};
    const int x = std::min(kPixels - 1, static_cast<int>(uv.x * kPixels));
    const int y = std::min(kPixels - 1, static_cast<int>((1.0f - uv.y) * kPixels));
    const std::uint8_t* p = &img->rgb[(static_cast<std::size_t>(y) * kPixels + x) * 3];
    return {p[0], p[1], p[2]};
  }

  FrontWorld w;
  engine::Camera* cam;
  engine::RenderTexture* texture;
  engine::SpriteRenderer* base_sprite;
  GameObject *container, *cursor;
  ColorSelector* selector;
  TexturePainter* painter;
};

constexpr std::array<int, 3> kSkinPixel{128, 128, 128};

TEST(Painter, EachHeldFrameOverTheModelPlacesAStrokeInTextureSpace) {
  PaintRig r;
  r.hold_at({0.25f, 0.75f});
  r.w.frame();
  ASSERT_EQ(r.strokes(), 1u);
  engine::Transform& s = *r.container->transform().children()[0];
  EXPECT_NEAR(s.local_position().x, 0.25f - 0.5f, 1e-3f);
  EXPECT_NEAR(s.local_position().y, 0.75f - 0.5f, 1e-3f);
  expect_color(s.game_object().get_component<engine::SpriteRenderer>()->color, {1, 0, 0, 1});
  EXPECT_EQ(s.local_scale(), (Vector3{1, 1, 1}));
  EXPECT_TRUE(r.cursor->active_self()) << "over the model, the cursor shows";
  EXPECT_NEAR(r.cursor->transform().position().x, 100.0f - 0.25f, 1e-3f);
  r.painter->SetBrushSize(2.0f);
  r.w.frame();
  EXPECT_EQ(r.strokes(), 2u);
  EXPECT_EQ(r.container->transform().children()[1]->local_scale(), (Vector3{2, 2, 2}));
  EXPECT_EQ(r.cursor->transform().local_scale(), (Vector3{2, 2, 2}));
  EXPECT_EQ(r.painter->brushCounter, 2);
}

// Off the model nothing is painted and the cursor hides, but the attempt counts.
TEST(Painter, AMissPaintsNothingButCounts) {
  PaintRig r;
  const Vector3 s = r.cam->world_to_screen_point({4, 3, 0});
  r.w.input->mouse(r.w.next(), {s.x, s.y});
  r.w.input->press(r.w.next(), engine::Key::Mouse0);
  r.w.frames(3);
  EXPECT_EQ(r.strokes(), 0u);
  EXPECT_EQ(r.painter->brushCounter, 3);
  EXPECT_FALSE(r.cursor->active_self());
}

// The 1000th attempt starts the bake: the cursor off, no strokes while it is
// pending; 0.1 s later the picture is read back into a texture the canvas
// base shows, the strokes go, and 0.1 s after that painting resumes.
TEST(Painter, ABakeAfter1000PaintingFramesKeepsThePaintingAndRemovesTheSprites) {
  PaintRig r;
  r.painter->SetBrushSize(4.0f);  // a dab of 5 pixels across
  r.hold_at({0.25f, 0.75f});
  r.w.frames(999);
  EXPECT_EQ(r.strokes(), 999u);
  EXPECT_FALSE(r.painter->saving);
  r.w.frame();
  EXPECT_EQ(r.painter->brushCounter, 1000);
  EXPECT_TRUE(r.painter->saving);
  EXPECT_FALSE(r.cursor->active_self());
  r.w.frames(3);
  EXPECT_EQ(r.painter->brushCounter, 1000) << "no attempts while the bake is pending";
  ASSERT_TRUE(r.w.run_until([&] { return !r.painter->baked_texture().empty(); }, 20));
  r.w.frame();  // the strokes' destruction lands at the frame's end
  EXPECT_EQ(r.strokes(), 0u);
  EXPECT_EQ(r.painter->brushCounter, 0);
  EXPECT_EQ(r.base_sprite->sprite.name, r.painter->baked_texture());
  EXPECT_EQ(r.baked_at({0.25f, 0.75f}), (std::array<int, 3>{255, 0, 0})) << "painted where the pointer was";
  EXPECT_EQ(r.baked_at({0.75f, 0.25f}), kSkinPixel) << "the rest is the bare skin";
  // The canvas still shows the painting, now from the base's texture alone.
  const engine::RgbImage now = r.texture->read_pixels();
  EXPECT_EQ(now.rgb[(static_cast<std::size_t>(kPixels / 4) * kPixels + kPixels / 4) * 3], 255);
  ASSERT_TRUE(r.w.run_until([&] { return !r.painter->saving; }, 20));
  r.w.frame();
  EXPECT_EQ(r.strokes(), 1u) << "painting resumes";
}

// A decal shows its template's picture unchanged (the hollow ring, gold);
// a brush dab is filled with the brush colour.
TEST(Painter, ADecalAndABrushStrokeDifferInTheBakedImage) {
  PaintRig r;
  r.painter->MAX_BRUSH_COUNT = 2;
  r.painter->SetBrushSize(6.0f);  // big enough to cover several pixels
  r.hold_at({0.25f, 0.5f});
  r.w.frame();
  r.painter->SetBrushMode(Painter_BrushMode::Decal);
  r.hold_at({0.75f, 0.5f});
  r.w.frame();
  ASSERT_TRUE(r.w.run_until([&] { return !r.painter->baked_texture().empty(); }, 20));
  EXPECT_EQ(r.baked_at({0.25f, 0.5f}), (std::array<int, 3>{255, 0, 0})) << "the dab's centre: brush colour";
  EXPECT_EQ(r.baked_at({0.75f, 0.5f}), kSkinPixel) << "the ring's centre is hollow";
  const auto rim = r.baked_at({0.75f + 0.2f, 0.5f});
  EXPECT_GT(rim[0], 200);
  EXPECT_GT(rim[1], 150);
  EXPECT_LT(rim[2], 100) << "the decal's own gold, not the brush's red";
}

// Each bake frees the texture it replaces: over 100 bakes one texture stays.
TEST(Painter, MemoryStaysFlatOverAHundredBakes) {
  PaintRig r;
  r.painter->MAX_BRUSH_COUNT = 2;
  engine::Textures& textures = r.w.world.service<engine::Textures>();
  std::string last;
  std::size_t bytes = 0;
  for (int bake = 0; bake < 100; ++bake) {
    r.hold_at({0.1f + 0.008f * bake, 0.5f});
    ASSERT_TRUE(r.w.run_until([&] { return r.painter->baked_texture() != last; }, 40)) << "bake " << bake;
    ASSERT_TRUE(r.w.run_until([&] { return !r.painter->saving; }, 40));
    EXPECT_EQ(textures.count(), 1u);
    if (bake == 0) bytes = textures.bytes();
    EXPECT_EQ(textures.bytes(), bytes);
    EXPECT_EQ(textures.find(last), nullptr);
    last = r.painter->baked_texture();
  }
  EXPECT_NE(r.baked_at({0.1f, 0.5f}), kSkinPixel) << "the first bake's paint survives every later bake";
  r.w.world.destroy(r.painter->game_object());
  r.w.frame();
  EXPECT_EQ(textures.count(), 0u) << "the painter's texture goes with it";
}

// --- the mode buttons and the model browser ------------------------------------------------

struct ModeCase {
  int n;
  Painter_BrushMode mode;
  const char* label;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << "n=" << c.n; }

class ModeButtons : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeButtons, SetTheModeTheCursorAndTheLabel) {
  const ModeCase& c = GetParam();
  PaintRig r;
  GameObject& g = r.w.make("GUI");
  GameObject& label = r.w.make("Mode", &g);
  auto& gui = g.add_component<GUIManager>();
  gui.guiTextMode = &label.add_component<engine::Text>();
  gui.painter = r.painter;
  r.w.create();
  gui.type_info()->method("SetBrushMode")->call(gui, engine::MethodArg(c.n));
  EXPECT_EQ(r.painter->mode, c.mode);
  EXPECT_EQ(gui.guiTextMode->text(), c.label);
  EXPECT_EQ(r.cursor->get_component<engine::SpriteRenderer>()->sprite.name,
            c.mode == Painter_BrushMode::Paint ? "circle" : "ring");
}

INSTANTIATE_TEST_SUITE_P(
    Values, ModeButtons,
    ::testing::Values(ModeCase{0, Painter_BrushMode::Decal, "<b>模式:</b><color=purple>贴花</color>"},
                      ModeCase{1, Painter_BrushMode::Paint, "<b>模式:</b><color=orange>绘画</color>"},
                      ModeCase{2, Painter_BrushMode::Paint, "<b>模式:</b><color=orange>绘画</color>"},
                      ModeCase{-1, Painter_BrushMode::Paint, "<b>模式:</b><color=orange>绘画</color>"}),
    [](const auto& i) { return "n" + std::to_string(i.param.n + 1); });

TEST(ModelBrowser, ShowsOneModelWrapsAndLeavesOnEscape) {
  FrontWorld w;
  ASSERT_TRUE(w.world.scenes().load_scene_now("DinoMenu"));
  GameObject& root = w.make("DinoPaint");
  auto& c = root.add_component<DinoPaintController>();
  for (const char* name : {"A", "B", "C"}) c.Dinosaurs.emplace_back(&w.make(name, &root));
  GameObject& loading = w.make("Loading", &root);
  GameObject& panel = w.make("ColorPanel", &root);
  c.Loading = &loading;
  c.ColorPanel = &panel;
  w.create();
  auto shown = [&] {
    std::string s;
    for (auto& d : c.Dinosaurs) s += d->active_self() ? "1" : "0";
    return s;
  };
  EXPECT_EQ(shown(), "100");
  EXPECT_FALSE(loading.active_self());
  c.Prev();
  EXPECT_EQ(shown(), "001");
  c.Next();
  c.Next();
  EXPECT_EQ(shown(), "010");
  w.input->tap(w.next(), engine::Key::Escape);
  w.frame();
  EXPECT_EQ(w.active_scene(), "MainMenu");
}

TEST(ModelBrowser, EscapeShowsTheOverlayAndHidesThePanelBeforeLeaving) {
  FrontWorld w;
  GameObject& root = w.make("DinoPaint");
  auto& c = root.add_component<DinoPaintController>();
  GameObject& loading = w.make("Loading", &root);
  GameObject& panel = w.make("ColorPanel", &root);
  c.Loading = &loading;
  c.ColorPanel = &panel;
  w.create();
  c.LoadMainMenu();
  EXPECT_TRUE(loading.active_self());
  EXPECT_FALSE(panel.active_self());
}

}  // namespace
}  // namespace talonfell
