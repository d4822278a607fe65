// Pointer dispatch: presses and releases from the input service or code
// reach UI elements and picked 3D objects as down, up and click.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;

/// Throws from every pointer callback, to show it costs only its own call.
class Grumpy : public Component {
 public:
  void on_pointer_down(const PointerEvent&) override { throw MissingReferenceError("grumpy"); }
};

class Dispatch : public UiTest {
 protected:
  Dispatch() {
    Canvas& c = canvas("HUD");
    attack = &element(c.game_object(), "Attack", {0, 0}, {100, 100});
    Button& b = attack->add_component<Button>();
    b.on_click.add_listener([this] { calls.push_back("attack clicked"); });
    probe(*attack, "attack");
    other = &element(c.game_object(), "Other", {200, 0}, {100, 100});
    probe(*other, "other");
  }
  UISystem& ui() { return world.service<UISystem>(); }
  /// Scripted input: the timeline is read from the next frame on.
  ScriptedInput& script() {
    auto s = std::make_unique<ScriptedInput>();
    ScriptedInput& ref = *s;
    Input& input = world.service<Input>();
    input.set_source(std::move(s));
    ui();  // created after Input, runs after it in begin_frame
    return ref;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.run_frame(1.0f / 60.0f);
  }
  GameObject* attack = nullptr;
  GameObject* other = nullptr;
};

// The input service may hand the mouse on as finger 0; either way one
// press is one click.
class MouseDispatch : public Dispatch, public ::testing::WithParamInterface<bool> {
 protected:
  /// A script that presses the left button over "Attack" in frame 2.
  ScriptedInput& press_on_attack() {
    ScriptedInput& s = script();
    world.service<Input>().simulate_mouse_with_touches = GetParam();
    s.mouse(1, {50, 50});
    s.press(2, Key::Mouse0);
    return s;
  }
  const std::string id = GetParam() ? "0" : "-1";
};

TEST_P(MouseDispatch, AMouseClickFromScriptedInputPressesTheButtonOnce) {
  press_on_attack().release(3, Key::Mouse0);
  frames(2);
  EXPECT_THAT(calls, ElementsAre("attack:down " + id));
  frames(1);
  EXPECT_THAT(calls, ElementsAre("attack:down " + id, "attack:up " + id, "attack clicked", "attack:click " + id));
}

TEST_P(MouseDispatch, AReleaseAwayFromThePressedElementIsNoClick) {
  ScriptedInput& s = press_on_attack();
  s.mouse(3, {250, 50});
  s.release(4, Key::Mouse0);
  frames(4);
  EXPECT_THAT(calls, ElementsAre("attack:down " + id, "attack:up " + id));
}

INSTANTIATE_TEST_SUITE_P(MouseAsTouch, MouseDispatch, ::testing::Bool());

// --- clicks and taps by object path -----------------------------------------------------

/// A timeline click (a mouse, handed on as finger 0 or not) or tap (a touch)
/// on an element named by its path.
struct PathPress {
  const char* name;
  bool tap;
  bool mouse_as_touch;
  std::string id;  // the pointer id the element hears
};
void PrintTo(const PathPress& p, std::ostream* os) { *os << p.name; }

class PathDispatch : public Dispatch, public ::testing::WithParamInterface<PathPress> {
 protected:
  ScriptedInput& press(std::uint64_t frame, const std::string& path) {
    ScriptedInput& s = script();
    world.service<Input>().simulate_mouse_with_touches = GetParam().mouse_as_touch;
    add(s, frame, path);
    return s;
  }
  void add(ScriptedInput& s, std::uint64_t frame, const std::string& path) {
    if (GetParam().tap) s.tap_element(frame, path);
    else s.click(frame, path);
  }
  int clicks() const { return static_cast<int>(std::count(calls.begin(), calls.end(), "attack clicked")); }
};

TEST_P(PathDispatch, PressesAndReleasesAtTheElementsCentre) {
  const std::string& id = GetParam().id;
  press(2, "/HUD/Attack");
  frames(2);
  EXPECT_THAT(calls, ElementsAre("attack:down " + id));
  frames(1);
  EXPECT_THAT(calls, ElementsAre("attack:down " + id, "attack:up " + id, "attack clicked", "attack:click " + id));
  frames(3);
  EXPECT_EQ(clicks(), 1);
}

// The rect is read in the frame of the event, through the canvas's scale
// and the element's anchors: wherever the layout has put it then.
TEST_P(PathDispatch, FindsTheElementWhereTheLayoutPutsItInThatFrame) {
  Canvas& small = canvas("Menu", 1);
  small.reference_resolution = {640, 360};  // 2 screen pixels per layout pixel
  GameObject& panel = element(small.game_object(), "Panel", {0, 0}, {0, 0});
  UIRect& pr = *panel.get_component<UIRect>();
  pr.anchor_min = {0.5f, 0.5f};
  pr.anchor_max = {1, 1};  // the top right quarter of the screen
  GameObject& play = element(panel, "Play", {0, 0}, {40, 20});
  int played = 0;
  play.add_component<Button>().on_click.add_listener([&] { ++played; });
  press(3, "/Menu/Panel/Play");
  frames(1);
  // Moved after the script was written: the click still finds it.
  play.get_component<UIRect>()->anchored_position = {100, 50};  // 200 x 100 screen pixels in
  frames(3);
  EXPECT_EQ(played, 1);
  EXPECT_EQ(play.get_component<UIRect>()->screen_rect().center(), Vector2(640 + 200 + 40, 360 + 100 + 20));
}

// The press goes through the hit test: an element drawn over the target takes it.
TEST_P(PathDispatch, ReachesWhatAPlayersPressThereWouldReach) {
  GameObject& cover = element(*world.find("HUD"), "Cover", {0, 0}, {100, 100});
  probe(cover, "cover");
  cover.add_component<Button>();
  press(2, "/HUD/Attack");
  frames(3);
  const std::string& id = GetParam().id;
  EXPECT_THAT(calls, ElementsAre("cover:down " + id, "cover:up " + id, "cover:click " + id));
  EXPECT_EQ(clicks(), 0);
}

TEST_P(PathDispatch, AMissingOrNonUiElementIsLoggedWithTheEventAndTheRunGoesOn) {
  world.create_object("World");
  GameObject& hidden = element(*world.find("HUD"), "Hidden", {600, 0}, {50, 50});
  hidden.set_active(false);
  ScopedLogCapture log;
  ScriptedInput& s = press(1, "/HUD/Nope");
  add(s, 1, "/World");
  add(s, 2, "/HUD");  // the canvas itself carries no UIRect
  add(s, 2, "/HUD/Hidden");
  add(s, 3, "/HUD/Attack");
  frames(5);
  const std::string verb = GetParam().tap ? "tap " : "click ";
  EXPECT_EQ(log.count("input timeline: event 0: cannot " + verb + "\"/HUD/Nope\": no object at this path"), 1);
  EXPECT_EQ(log.count("input timeline: event 1: cannot " + verb +
                      "\"/World\": the object is not a UI element (no UIRect under a Canvas)"),
            1);
  EXPECT_EQ(log.count_containing("event 2: cannot " + verb + "\"/HUD\": the object is not a UI element"), 1);
  EXPECT_EQ(log.count("input timeline: event 3: cannot " + verb + "\"/HUD/Hidden\": the object is not active"), 1);
  EXPECT_EQ(log.lines().size(), 4u);
  EXPECT_EQ(clicks(), 1);
}

INSTANTIATE_TEST_SUITE_P(Pointers, PathDispatch,
                         ::testing::Values(PathPress{"Click", false, false, "-1"},
                                           PathPress{"ClickAsTouch", false, true, "0"},
                                           PathPress{"Tap", true, true, "0"}),
                         [](const ::testing::TestParamInfo<PathPress>& i) { return std::string(i.param.name); });

TEST_F(Dispatch, ATapTakesAFreeFingerAndLiftsItTheNextFrame) {
  ScriptedInput& s = script();
  s.touch(1, 0, TouchPhase::Began, {900, 600});  // finger 0 is held elsewhere
  s.tap_element(2, "/HUD/Attack");
  frames(2);
  Input& in = world.service<Input>();
  ASSERT_EQ(in.touch_count(), 2);
  EXPECT_EQ(in.get_touch(1).finger_id, 1);
  EXPECT_EQ(in.get_touch(1).phase, TouchPhase::Began);
  EXPECT_EQ(in.get_touch(1).position, Vector2(50, 50));
  frames(1);
  EXPECT_EQ(in.get_touch(1).phase, TouchPhase::Ended);
  frames(1);
  EXPECT_EQ(in.touch_count(), 1);
  EXPECT_THAT(calls, ElementsAre("attack:down 1", "attack:up 1", "attack clicked", "attack:click 1"));
}

TEST_F(Dispatch, TouchesFlipTogglesAndACancelledTouchDoesNot) {
  Toggle& t = other->add_component<Toggle>();
  t.set_without_notify(false);
  ScriptedInput& s = script();
  s.touch(1, 3, TouchPhase::Began, {250, 50});
  s.touch(2, 3, TouchPhase::Ended, {250, 50});
  s.touch(3, 4, TouchPhase::Began, {250, 50});
  s.touch(4, 4, TouchPhase::Canceled, {250, 50});
  frames(2);
  EXPECT_TRUE(t.is_on());
  frames(2);
  EXPECT_TRUE(t.is_on());
  EXPECT_THAT(calls, ElementsAre("other:down 3", "other:up 3", "other:click 3", "other:down 4", "other:up 4"));
}

TEST_F(Dispatch, PointersMissingTheUiPickCollidersThroughTheMainCamera) {
  GameObject& cam = world.create_object("Main Camera");
  cam.set_tag("MainCamera");
  cam.add_component<Camera>();
  GameObject& bone = world.create_object("Bone");
  probe(bone, "bone");
  std::vector<Ray> rays;
  world.pick_collider = [&](const Ray& r) -> GameObject* {
    rays.push_back(r);
    return r.direction.x > 0 ? &bone : nullptr;  // the bone lies right of centre
  };

  ui().pointer_down(0, {1000, 360});
  ui().pointer_up(0, {1000, 360});
  ui().pointer_down(0, {300, 360});  // left of centre: nothing there
  ui().pointer_up(0, {300, 360});
  ui().pointer_down(0, {50, 50});  // the UI lies over the world
  ui().pointer_up(0, {50, 50});
  EXPECT_THAT(calls, ElementsAre("bone:down 0", "bone:up 0", "bone:click 0", "attack:down 0", "attack:up 0",
                                 "attack clicked", "attack:click 0"));
  ASSERT_EQ(rays.size(), 3u);
  EXPECT_GT(rays[0].direction.x, 0);
}

TEST_F(Dispatch, SlidersFollowAHeldPointer) {
  GameObject& bar = element(*world.find("HUD"), "Size", {400, 0}, {200, 20});
  Slider& s = bar.add_component<Slider>();
  ui().pointer_down(-1, {450, 10});
  EXPECT_FLOAT_EQ(s.value(), 0.25f);
  ui().pointer_move(-1, {550, 300});  // off the bar, still held
  EXPECT_FLOAT_EQ(s.value(), 0.75f);
  ui().pointer_up(-1, {550, 300});
  ui().pointer_move(-1, {400, 10});
  EXPECT_FLOAT_EQ(s.value(), 0.75f);
}

TEST_F(Dispatch, AThrowingComponentCostsOnlyItsOwnCallback) {
  attack->add_component<Grumpy>();
  ScopedLogCapture log;
  ui().pointer_down(0, {50, 50});
  ui().pointer_up(0, {50, 50});
  EXPECT_THAT(calls, ElementsAre("attack:down 0", "attack:up 0", "attack clicked", "attack:click 0"));
  EXPECT_EQ(log.count_containing("on_pointer_down"), 1);
}

TEST_F(Dispatch, ASecondPressWithoutReleaseCancelsTheFirst) {
  ui().pointer_down(0, {50, 50});
  ui().pointer_down(0, {250, 50});
  ui().pointer_up(0, {250, 50});
  EXPECT_THAT(calls, ElementsAre("attack:down 0", "attack:up 0", "other:down 0", "other:up 0", "other:click 0"));
}

}  // namespace
}  // namespace engine::test
