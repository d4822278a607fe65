/*
 * Tests key names and the held, down and up state of keys from frame to frame. Presses and
 * releases are scheduled on the rig's script by frame number, counted from 1, and take effect when
 * the rig runs that frame. The state is read both from outside the world and from a component
 * inside it, in its fixed and its normal update. Mouse buttons go through the same key state, and
 * removing the input source must release what was held.
 */
#include <gtest/gtest.h>

#include "tests/engine/input/input_rig.h"

namespace engine {
namespace {

using testing_input::InputRig;

TEST(KeyNames, ContentNamesRoundTrip) {
  const std::pair<const char*, Key> known[] = {
      {"W", Key::W},           {"A", Key::A},
      {"Z", Key::Z},           {"Space", Key::Space},
      {"LeftShift", Key::LeftShift}, {"RightShift", Key::RightShift},
      {"LeftControl", Key::LeftControl}, {"Escape", Key::Escape},
      {"UpArrow", Key::UpArrow}, {"Alpha0", Key::Alpha0},
      {"Alpha8", Key::Alpha8}, {"Mouse0", Key::Mouse0},
      {"Mouse1", Key::Mouse1}, {"JoystickButton3", Key::JoystickButton3},
      {"JoystickButton19", Key::JoystickButton19},
  };
  // Both directions are checked, so a name that parses to the right key but prints differently
  // also fails.
  for (auto [name, key] : known) {
    EXPECT_EQ(key_from_name(name), key) << name;
    EXPECT_EQ(key_name(key), name);
  }
  EXPECT_EQ(static_cast<int>(key_from_name("W")), 119);  // the codes the game stores
  // Matching is exact: case counts, an index must be in range, and a leading zero is refused, so
  // "JoystickButton03" is no key although "JoystickButton3" is.
  for (const char* bad : {"w", "", "Shiftt", "Alpha10", "Mouse7", "JoystickButton20", "JoystickButton03", "AA"})
    EXPECT_EQ(key_from_name(bad), Key::None) << bad;
}

TEST(Keys, DownAndUpFireOnceAndHeldLastsUntilTheReleaseFrame) {
  InputRig rig;
  rig.script->press(2, Key::W);
  rig.script->release(5, Key::W);
  // A tap is a press that lasts one frame: Space is held and down in frame 7, and up in frame 8.
  rig.script->tap(7, Key::Space);
  struct Row {
    bool w_held, w_down, w_up, space_held, space_down, space_up;
  };
  const Row rows[] = {
      /*1*/ {false, false, false, false, false, false},
      /*2*/ {true, true, false, false, false, false},
      /*3*/ {true, false, false, false, false, false},
      /*4*/ {true, false, false, false, false, false},
      /*5*/ {false, false, true, false, false, false},
      /*6*/ {false, false, false, false, false, false},
      /*7*/ {false, false, false, true, true, false},
      /*8*/ {false, false, false, false, false, true},
      /*9*/ {false, false, false, false, false, false},
  };
  // Each row runs one frame, so the rows must stay in frame order with no gaps.
  for (const Row& r : rows) {
    std::uint64_t f = rig.frame();
    SCOPED_TRACE("frame " + std::to_string(f));
    EXPECT_EQ(rig.input.get_key(Key::W), r.w_held);
    EXPECT_EQ(rig.input.get_key_down(Key::W), r.w_down);
    EXPECT_EQ(rig.input.get_key_up(Key::W), r.w_up);
    EXPECT_EQ(rig.input.get_key(Key::Space), r.space_held);
    EXPECT_EQ(rig.input.get_key_down(Key::Space), r.space_down);
    EXPECT_EQ(rig.input.get_key_up(Key::Space), r.space_up);
  }
}

// Components read one state for the whole frame, whatever phase they run in.
class KeyReader : public Component {
 public:
  std::vector<std::pair<std::uint64_t, bool>> seen;  // (frame, W held) in update
  int downs_in_fixed = 0;
  // The bool adds 1 for each physics step that sees the button go down, so a frame with two steps
  // can add 2.
  void fixed_update() override { downs_in_fixed += world().service<Input>().get_key_down(Key::Mouse0); }
  void update() override { seen.emplace_back(world().time().frame_count, world().service<Input>().get_key(Key::W)); }
};

TEST(Keys, ComponentsSeeWHeldAcrossFramesAndOneStatePerFrame) {
  InputRig rig;
  auto& reader = rig.world.create_object("reader").add_component<KeyReader>();
  rig.script->press(1, Key::W);
  rig.script->release(4, Key::W);
  rig.script->press(2, Key::Mouse0);
  for (int i = 0; i < 5; ++i) rig.frame(0.04f);  // two physics steps of 0.02 s per frame
  std::vector<std::pair<std::uint64_t, bool>> expected = {{1, true}, {2, true}, {3, true}, {4, false}, {5, false}};
  EXPECT_EQ(reader.seen, expected);
  EXPECT_EQ(reader.downs_in_fixed, 2);  // the press is seen by both steps of frame 2, none later
}

TEST(Keys, NoSourceMeansNothingHeldAndHeldKeysGoUp) {
  InputRig rig;
  rig.script->press(1, Key::E);
  rig.frame();
  EXPECT_TRUE(rig.input.get_key(Key::E));
  rig.input.set_source(nullptr);
  rig.frame();
  // The held state is dropped in the first frame without a source, and the same frame reports the
  // release, so code waiting for key up is not left hanging.
  EXPECT_FALSE(rig.input.get_key(Key::E));
  EXPECT_TRUE(rig.input.get_key_up(Key::E));
}

TEST(Keys, MouseButtonsAreKeys) {
  InputRig rig;
  rig.script->press(1, Key::Mouse1);
  rig.frame();
  EXPECT_TRUE(rig.input.get_mouse_button(1));
  EXPECT_TRUE(rig.input.get_mouse_button_down(1));
  EXPECT_FALSE(rig.input.get_mouse_button(0));
  rig.script->press(2, Key::JoystickButton3);  // the code Mouse0 + 10 would reach
  rig.frame();
  // Indices outside the mouse buttons must give false, even when adding the index to Mouse0 lands
  // on a key that is held.
  EXPECT_FALSE(rig.input.get_mouse_button(10));
  EXPECT_FALSE(rig.input.get_mouse_button(-1));
}

}  // namespace
}  // namespace engine
