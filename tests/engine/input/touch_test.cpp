/*
 * Tests the touch list that the Input service builds each frame, from scripted touches or from the
 * left mouse button standing in for a finger. Most checks go through a helper that runs one frame
 * per expected row and compares the first touch. An ended or canceled touch is still listed in the
 * frame where it ends and is gone in the next.
 */
#include <gtest/gtest.h>

#include <optional>

#include "tests/engine/input/input_rig.h"

namespace engine {
namespace {

using testing_input::InputRig;

struct Expect {
  int count;
  TouchPhase phase = TouchPhase::Began;  // of touch 0
  Vector2 position;
  Vector2 delta;
};

// Runs one frame per row and continues from the rig's current frame, so a second call picks up
// where the first stopped. A failed ASSERT leaves this function only, and the calling test goes
// on.
void expect_frames(InputRig& rig, std::initializer_list<Expect> rows) {
  for (const Expect& e : rows) {
    std::uint64_t f = rig.frame();
    SCOPED_TRACE("frame " + std::to_string(f));
    ASSERT_EQ(rig.input.touch_count(), e.count);
    // With no touches there is no touch 0 to read, and the other fields of the row are ignored.
    if (e.count == 0) continue;
    Touch t = rig.input.get_touch(0);
    EXPECT_EQ(t.phase, e.phase);
    EXPECT_EQ(t.position, e.position);
    EXPECT_EQ(t.delta_position, e.delta);
  }
}

TEST(Touches, LeftMouseStandsInForOneTouch) {
  InputRig rig;
  // The mouse is in place a frame before the press, so the touch begins there with no delta. The
  // release comes with a move from (15, 10) to (20, 12), and the Ended touch still reports that
  // delta of (5, 2).
  rig.script->mouse(1, {10, 10});
  rig.script->press(2, Key::Mouse0);
  rig.script->mouse(3, {15, 10});
  rig.script->mouse(5, {20, 12});
  rig.script->release(5, Key::Mouse0);
  expect_frames(rig, {
                         {0},
                         {1, TouchPhase::Began, {10, 10}, {0, 0}},
                         {1, TouchPhase::Moved, {15, 10}, {5, 0}},
                         {1, TouchPhase::Stationary, {15, 10}, {0, 0}},
                         {1, TouchPhase::Ended, {20, 12}, {5, 2}},
                         {0},
                     });
  EXPECT_EQ(rig.input.touches().size(), 0u);
}

TEST(Touches, NoMouseTouchWhenSimulationIsOff) {
  InputRig rig;
  rig.input.simulate_mouse_with_touches = false;
  rig.script->press(1, Key::Mouse0);
  rig.frame();
  EXPECT_EQ(rig.input.touch_count(), 0);
  EXPECT_TRUE(rig.input.get_mouse_button(0));
}

TEST(Touches, ScriptedTouchesMoveRestAndEnd) {
  InputRig rig;
  rig.script->touch(1, 0, TouchPhase::Began, {100, 100});
  rig.script->touch(2, 0, TouchPhase::Moved, {110, 95});
  rig.script->touch(4, 0, TouchPhase::Ended, {112, 95});
  rig.script->press(1, Key::Mouse0);  // real touches come first: the mouse does not add one
  expect_frames(rig, {
                         {1, TouchPhase::Began, {100, 100}, {0, 0}},
                         {1, TouchPhase::Moved, {110, 95}, {10, -5}},
                         {1, TouchPhase::Stationary, {110, 95}, {0, 0}},
                         {1, TouchPhase::Ended, {112, 95}, {2, 0}},
                     });
  // The touch is gone now, so the held mouse stands in again, as a touch that
  // has been down: no Began.
  expect_frames(rig, {{1, TouchPhase::Stationary, {0, 0}, {0, 0}}});
}

TEST(Touches, TwoFingersKeepTheirOwnIdsAndDeltas) {
  InputRig rig;
  auto json = nlohmann::json::parse(R"([
    {"frame": 1, "touch": 0, "phase": "Began", "position": [100, 300]},
    {"frame": 1, "touch": 1, "phase": "Began", "position": [300, 300]},
    {"frame": 2, "touch": 0, "phase": "Moved", "position": [120, 300]},
    {"frame": 2, "touch": 1, "phase": "Moved", "position": [280, 300]},
    {"frame": 3, "touch": 1, "phase": "Canceled"}
  ])");
  rig.input.set_source(ScriptedInput::from_json(json));
  // Frame 1 begins both touches and frame 2 moves them towards each other by 20 pixels, so
  // mixed-up fingers would show as deltas of the wrong sign.
  rig.frame();
  rig.frame();
  ASSERT_EQ(rig.input.touch_count(), 2);
  Touch a = rig.input.get_touch(0), b = rig.input.get_touch(1);
  EXPECT_EQ(a.finger_id, 0);
  EXPECT_EQ(b.finger_id, 1);
  EXPECT_EQ(a.delta_position, Vector2(20, 0));
  EXPECT_EQ(b.delta_position, Vector2(-20, 0));
  rig.frame();
  ASSERT_EQ(rig.input.touch_count(), 2);
  EXPECT_EQ(rig.input.get_touch(1).phase, TouchPhase::Canceled);
  EXPECT_EQ(rig.input.get_touch(1).position, Vector2(280, 300));  // no position: stays put
  rig.frame();
  EXPECT_EQ(rig.input.touch_count(), 1);
  // Touch 0 is still down, so the count is 1 and index 1 is just past the end.
  EXPECT_THROW(rig.input.get_touch(1), std::out_of_range);
  EXPECT_THROW(rig.input.get_touch(-1), std::out_of_range);
}

}  // namespace
}  // namespace engine
