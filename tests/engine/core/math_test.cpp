/*
 * Checks the scalar helpers, quaternions, vectors and number text of the core maths against small
 * values worked out by hand. Scalar results are compared directly, while rotations are mostly
 * judged by where they send an axis or by the angles they read back. The quaternion tests rest on
 * one another: the Euler test fixes the turning directions and the order of composition, and the
 * later tests build their inputs with the same euler() and angle_axis(). Degenerate inputs such as
 * a zero axis or an empty range have defined results here, so callers may rely on them.
 */
#include "engine/core/math.h"

#include <gtest/gtest.h>

#include "engine/core/text.h"

#include "tests/engine/math_expect.h"

namespace engine {
namespace {

// Absolute slack for results that go through wrapping or trigonometry; values that come out exact
// in binary use EXPECT_EQ instead.
constexpr float kTol = 1e-4f;

using test::expect_vec;

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
  struct Case {
    // Values just beside a half, such as 2.4999 and 2.5001, show that the even rule applies to
    // exact ties and not to their neighbours.
    float in, out;
  } cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2},
               {2.4999f, 2}, {2.5001f, 3}, {-2.5001f, -3}, {7.0f, 7}, {0.0f, 0}};
  for (auto c : cases) {
    EXPECT_EQ(mathf::round_half_even(c.in), c.out) << c.in;
    // The cast is exact because each expected value in the table is a whole number well inside int
    // range.
    EXPECT_EQ(mathf::round_half_even_to_int(c.in), static_cast<int>(c.out)) << c.in;
  }
  EXPECT_EQ(mathf::round_half_even(2.5), 2.0);
  EXPECT_EQ(mathf::round_half_even(3.5), 4.0);
  // 1e20 does not fit an int, and a plain cast would be undefined behaviour, so the result must
  // saturate at the largest int.
  EXPECT_EQ(mathf::round_half_even_to_int(1e20f), 2147483647);
}

TEST(ScalarHelpers, HandWorkedValues) {
  EXPECT_EQ(mathf::clamp01(1.5f), 1.0f);
  EXPECT_EQ(mathf::clamp01(-0.1f), 0.0f);
  EXPECT_EQ(mathf::lerp(0, 10, 0.25f), 2.5f);
  // t is clamped to 0..1: 2 gives the end value 10 and -1 gives the start value 0, with no
  // extrapolation.
  EXPECT_EQ(mathf::lerp(0, 10, 2.0f), 10.0f);
  EXPECT_EQ(mathf::lerp(0, 10, -1.0f), 0.0f);
  EXPECT_EQ(mathf::move_towards(0, 10, 3), 3);
  // A step never passes the target: 9 + 3 would be 12, so the result stops at 10.
  EXPECT_EQ(mathf::move_towards(9, 10, 3), 10);
  EXPECT_EQ(mathf::move_towards(0, -10, 3), -3);
  EXPECT_NEAR(mathf::repeat(370, 360), 10, kTol);
  // Negative input wraps upwards, -10 + 360 = 350, unlike fmod below, which keeps the sign of its
  // first argument.
  EXPECT_NEAR(mathf::repeat(-10, 360), 350, kTol);
  EXPECT_NEAR(mathf::ping_pong(3, 2), 1, kTol);
  // The wave has period 4 here: 5 is 1 into the second rise, while 3 is 1 past the peak at 2 and
  // so is back down to 1.
  EXPECT_NEAR(mathf::ping_pong(5, 2), 1, kTol);
  EXPECT_NEAR(mathf::ping_pong(1.5f, 2), 1.5f, kTol);
  EXPECT_EQ(mathf::fmod(-7.0f, 3.0f), -1.0f);
  EXPECT_EQ(mathf::fmod(7.0f, -3.0f), 1.0f);
  // An empty range would divide by zero; it reads 0 instead.
  EXPECT_EQ(mathf::inverse_lerp(2, 2, 5), 0.0f);
  EXPECT_EQ(mathf::sign(0.0f), 1.0f);
}

TEST(ScalarHelpers, DeltaAngleLiesInMinus180To180) {
  struct Case {
    // A half turn reads +180 whichever way it is given, even from 0 to -180. Otherwise the shorter
    // way wins: 0 to 270 is 270 - 360 = -90.
    float from, to, delta;
  } cases[] = {{0, 90, 90}, {0, 270, -90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180},
               {180, 0, 180}, {0, -180, 180}, {720, 30, 30}, {0, 0, 0}};
  for (auto c : cases) EXPECT_NEAR(mathf::delta_angle(c.from, c.to), c.delta, kTol) << c.from << "->" << c.to;
  // The result is start plus part of the short delta, 350 + 0.5 * 20 = 360, and is not wrapped
  // back to 0.
  EXPECT_NEAR(mathf::lerp_angle(350, 10, 0.5f), 360, kTol);
  EXPECT_NEAR(mathf::move_towards_angle(350, 10, 5), 355, kTol);
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
  // Yaw 90 turns forward to right (left-handed, y up).
  expect_vec(Quaternion::euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  // Pitch 90 about x turns forward to down.
  expect_vec(Quaternion::euler(90, 0, 0) * Vector3::forward(), Vector3::down());
  // Roll 90 about z turns right to up.
  expect_vec(Quaternion::euler(0, 0, 90) * Vector3::right(), Vector3::up());
  // Combined: z first, then x, then y, i.e. q = y * x * z.
  Quaternion q = Quaternion::euler(30, 40, 50);
  // The rightmost factor acts first, so the roll of 50 stands last in the product.
  Quaternion composed = Quaternion::angle_axis(40, Vector3::up()) * Quaternion::angle_axis(30, Vector3::right()) *
                        Quaternion::angle_axis(50, Vector3::forward());
  EXPECT_TRUE(approximately(q, composed));
}

TEST(Quaternion, EulerAnglesRoundTripIntoZeroTo360) {
  struct Case {
    Vector3 in, out;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}},          {{10, 20, 30}, {10, 20, 30}},     {{-10, -20, -30}, {350, 340, 330}},
      {{0, 370, 0}, {0, 10, 0}},       {{45, 0, 0}, {45, 0, 0}},         {{0, 0, 270}, {0, 0, 270}},
      {{80, 200, 10}, {80, 200, 10}},  {{300, 45, 120}, {300, 45, 120}},
  };
  for (auto& c : cases) {
    Vector3 e = Quaternion::euler(c.in).euler_angles();
    expect_vec(e, c.out, 2e-3f);
    // A pitch of -0.001 would pass the tolerance above for an input of 0, so the lower bound is
    // checked by itself.
    EXPECT_GE(e.x, 0.0f);
    EXPECT_LT(e.y, 360.0f);
  }
  // Out-of-range pitch folds to an equivalent rotation.
  Quaternion q = Quaternion::euler(100, 0, 0);
  // Pitch 100 is the same turn as pitch 80 with yaw and roll both 180, so rotations are compared,
  // not angles.
  EXPECT_TRUE(approximately(Quaternion::euler(q.euler_angles()), q, 1e-4f));
  // Gimbal lock at 90 degrees pitch: the rotation survives even if angles move.
  Quaternion g = Quaternion::euler(90, 30, 20);
  // At pitch 90 yaw and roll turn about the same line and just their difference counts: (90, 30,
  // 20) equals (90, 10, 0).
  EXPECT_TRUE(approximately(Quaternion::euler(g.euler_angles()), g, 1e-4f));
}

TEST(Quaternion, AngleAxisMultiplyAndInverse) {
  Quaternion a = Quaternion::angle_axis(90, Vector3::up());
  expect_vec((a * a) * Vector3::forward(), Vector3::back());
  expect_vec(a.inverse() * (a * Vector3(1, 2, 3)), {1, 2, 3});
  EXPECT_NEAR(angle(Quaternion::identity(), a), 90, 1e-3f);
  // A zero axis has no direction to normalise, so the result is exactly the identity.
  EXPECT_EQ(Quaternion::angle_axis(45, Vector3::zero()), Quaternion::identity());
}

TEST(Quaternion, LookRotationIsDefinedForZeroAndParallelDirections) {
  expect_vec(Quaternion::look_rotation(Vector3::right()) * Vector3::forward(), Vector3::right());
  EXPECT_EQ(Quaternion::look_rotation(Vector3::zero()), Quaternion::identity());
  // Forward parallel to up: forward is still exact, up is perpendicular.
  Quaternion up = Quaternion::look_rotation(Vector3::up());
  expect_vec(up * Vector3::forward(), Vector3::up());
  // With forward along world up, the rotated up axis has to leave it; a dot product of 0 shows the
  // basis is still square.
  EXPECT_NEAR(dot(up * Vector3::up(), Vector3::up()), 0.0f, kTol);
  Quaternion down = Quaternion::look_rotation(Vector3::down(), Vector3::up());
  expect_vec(down * Vector3::forward(), Vector3::down());
}

TEST(Quaternion, LerpAndSlerpTakeTheShortPathWithClampedT) {
  // The short way from 10 to 350 is 20 degrees through 0; the long way would put the midpoint at
  // 180.
  Quaternion a = Quaternion::euler(0, 10, 0);
  Quaternion b = Quaternion::euler(0, 350, 0);
  Quaternion neg{-b.x, -b.y, -b.z, -b.w};  // same rotation, other hemisphere
  // The unary plus turns each lambda into a plain function pointer, giving the list one element
  // type to deduce.
  for (auto* f : {+[](const Quaternion& x, const Quaternion& y, float t) { return lerp(x, y, t); },
                  +[](const Quaternion& x, const Quaternion& y, float t) { return slerp(x, y, t); }}) {
    EXPECT_NEAR(f(a, b, 0.5f).euler_angles().y, 0.0f, 1e-3f);
    // delta_angle makes 359.9999 read as -0.0001, so a yaw on either side of the wrap passes.
    EXPECT_NEAR(mathf::delta_angle(0, f(a, neg, 0.5f).euler_angles().y), 0.0f, 1e-3f);
    EXPECT_TRUE(approximately(f(a, b, 2.0f), b, 1e-5f));
    EXPECT_TRUE(approximately(f(a, b, -1.0f), a, 1e-5f));
  }
  EXPECT_NEAR(slerp(Quaternion::identity(), Quaternion::euler(0, 90, 0), 0.5f).euler_angles().y, 45, 1e-3f);
}

TEST(Vectors, BasicsAndShortestNumberText) {
  expect_vec(cross(Vector3::up(), Vector3::forward()), Vector3::right());
  EXPECT_EQ(Vector3(0, 0, 0).normalized(), Vector3::zero());
  EXPECT_NEAR(angle(Vector3::forward(), Vector3::right()), 90, kTol);
  EXPECT_EQ(text::num(0.8f), "0.8");
  EXPECT_EQ(text::num(-1.0f), "-1");
  // Negative zero prints without its sign.
  EXPECT_EQ(text::num(-0.0f), "0");
  // In float this sum is the value nearest 0.3, so one digit is enough to read it back; the double
  // below needs sixteen.
  EXPECT_EQ(text::num(0.1f + 0.2f), "0.3");
  EXPECT_EQ(text::num(1.0 / 3.0), "0.3333333333333333");
}

}  // namespace
}  // namespace engine
