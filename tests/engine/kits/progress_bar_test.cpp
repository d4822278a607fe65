#include "engine/kits/progress_bar.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/ui/widgets.h"
#include "tests/engine/kits/kits_fixture.h"

namespace engine {
namespace {

using kits_test::run_frames;

class ProgressBarTest : public testing::Test {
 protected:
  ProgressBar& make(int min, int max, int current) {
    ProgressBar& b = world.create_object("Bar").add_component<ProgressBar>();
    b.set_range(min, max);
    b.set_current_value(current);
    return b;
  }
  World world;
};

TEST_F(ProgressBarTest, ReadIsTheClampedShareOfTheRange) {
  struct Case {
    int min, max, current;
    float read;
  } cases[] = {
      {0, 100, 50, 0.5f},   {0, 100, 100, 1.0f}, {0, 100, 0, 0.0f},  {20, 70, 45, 0.5f},
      {0, 100, 150, 1.0f},  {0, 100, -5, 0.0f},  {-10, -6, -9, 0.25f},
      {5, 5, 5, 0.0f},      // empty range
      {5, 5, 9, 0.0f},      // empty range, value beyond it
      {10, 0, 5, 0.0f},     // inverted range reads as empty
      {INT_MIN, INT_MAX, 0, 0.5f},        // a range wider than an int holds
      {INT_MIN, INT_MAX, INT_MAX, 1.0f},
      {-5, INT_MAX, INT_MAX, 1.0f},
  };
  for (auto c : cases) {
    ProgressBar& b = make(c.min, c.max, c.current);
    EXPECT_FLOAT_EQ(b.value(), c.read) << c.min << ".." << c.max << " at " << c.current;
  }
}

TEST_F(ProgressBarTest, WriteStoresTheNearestWholeNumberHalvesToEvenUnclamped) {
  struct Case {
    int min, max;
    float written;
    int stored;
  } cases[] = {
      {0, 100, 0.5f, 50},   {0, 100, 0.25f, 25},
      {0, 4, 0.625f, 2},    // 2.5 -> 2
      {0, 4, 0.875f, 4},    // 3.5 -> 4
      {10, 14, 0.375f, 12}, // 11.5 -> 12
      {10, 14, 0.125f, 10}, // 10.5 -> 10
      {-10, -6, 0.125f, -10},  // -9.5 -> -10
      {0, 100, 1.5f, 150},  {0, 100, -0.2f, -20},  // unclamped
      {0, 100, 0.496f, 50}, // 49.6: a change below half a unit is lost
      {0, 100, 0.494f, 49},
      {5, 5, 0.7f, 5},      // empty range stores the minimum
      {INT_MIN, INT_MAX, 0.5f, 0},        // a range wider than an int holds
      {INT_MIN, INT_MAX, 1.0f, INT_MAX},  // rounds past the top: held at it
  };
  for (auto c : cases) {
    ProgressBar& b = make(c.min, c.max, 0);
    b.set_value(c.written);
    EXPECT_EQ(b.stored_value(), c.stored) << c.min << ".." << c.max << " <- " << c.written;
  }
}

TEST_F(ProgressBarTest, RawReadIsClampedAndRawWriteIsNot) {
  ProgressBar& b = make(0, 100, 1);
  // The drain takes whole units: 1 - 2 leaves -1 stored, read as the minimum.
  b.set_current_value(b.current_value() - 2);
  EXPECT_EQ(b.stored_value(), -1);
  EXPECT_EQ(b.current_value(), 0);
  EXPECT_EQ(b.value(), 0.0f);
  b.set_current_value(140);
  EXPECT_EQ(b.current_value(), 100);
  b.set_range(10, 20);
  b.set_current_value(5);
  EXPECT_EQ(b.current_value(), 10);
}

TEST_F(ProgressBarTest, AnimatedDisplayMovesTowardsTheTargetOverTime) {
  ProgressBar& b = make(0, 100, 100);
  b.set_display_speed(0.5f);  // half the bar per second
  b.set_animate_display(true);
  b.set_value(0.0f);
  EXPECT_EQ(b.stored_value(), 0);
  EXPECT_FLOAT_EQ(b.value(), 1.0f) << "the display has not moved yet";
  EXPECT_FLOAT_EQ(b.target_value(), 0.0f);
  run_frames(world, 5);  // 0.5 s
  EXPECT_NEAR(b.value(), 0.75f, 1e-5f);
  run_frames(world, 20);  // 2 s more: lands on the target, no overshoot
  EXPECT_FLOAT_EQ(b.value(), 0.0f);

  // A stored value beyond the range still reads inside 0..1.
  b.set_current_value(150);
  run_frames(world, 30);
  EXPECT_FLOAT_EQ(b.value(), 1.0f);

  b.set_animate_display(false);
  b.set_value(0.3f);
  EXPECT_FLOAT_EQ(b.value(), 0.3f) << "without the animation a read is immediate";
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(ProgressBarImage, IsFilledToTheBarsValueEachFrame) {
  World world;
  GameObject& o = world.create_object("Health");
  Image& image = o.add_component<Image>();
  ProgressBar& bar = o.add_component<ProgressBar>();
  bar.set_range(0, 750);
  bar.set_current_value(750);
  kits_test::run_frames(world, 1);
  EXPECT_FLOAT_EQ(image.fill_amount(), 1.0f);
  // A blow in some update shows in that frame's picture.
  bar.set_current_value(300);
  kits_test::run_frames(world, 1);
  EXPECT_FLOAT_EQ(image.fill_amount(), 0.4f);
  // Animated, the image follows the display value, not the target.
  bar.set_animate_display(true);
  bar.set_display_speed(1.0f);
  bar.set_current_value(750);
  kits_test::run_frames(world, 1);  // 0.1 s at 1 unit a second
  EXPECT_NEAR(image.fill_amount(), 0.5f, 1e-5f);
}

// The bar fills whatever Image its object has now: one added after frames
// without any, and the next one when the first is destroyed.
TEST(ProgressBarImage, FillsAnImageAddedOrLeftLater) {
  World world;
  GameObject& o = world.create_object("Health");
  ProgressBar& bar = o.add_component<ProgressBar>();
  bar.set_range(0, 100);
  bar.set_current_value(40);
  kits_test::run_frames(world, 2);
  Image& first = o.add_component<Image>();
  Image& second = o.add_component<Image>();
  kits_test::run_frames(world, 1);
  EXPECT_FLOAT_EQ(first.fill_amount(), 0.4f);
  bar.set_current_value(70);
  world.destroy(first);  // at the end of the next frame
  kits_test::run_frames(world, 2);
  EXPECT_FLOAT_EQ(second.fill_amount(), 0.7f);
}

}  // namespace
}  // namespace engine
