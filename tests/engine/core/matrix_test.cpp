/*
 * Checks Matrix4x4 from its storage layout up to camera matrices, mostly on points whose images
 * can be worked out by hand. The early tests fix the conventions the later ones build on:
 * column-major storage, a left-handed frame with y up, and products whose right factor acts first.
 * Inverse, decompose and the projections are then checked by undoing or rebuilding matrices made
 * with trs() and its relatives. Input without a proper answer has a fixed result: a singular
 * matrix inverts to zero, and a degenerate projection is the identity.
 */
#include "engine/core/matrix.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/core/matrix_expect.h"
#include "tests/engine/math_expect.h"

namespace engine {
namespace {

// Tighter than the default of expect_matrix; tests that chain several products or inverses fall
// back to 1e-4.
constexpr float kTol = 1e-5f;

using test::expect_matrix;
using test::expect_vec;

// Sends x to -z and z to +x, which puts easily told apart entries off the diagonal.
const Quaternion kYaw90 = Quaternion::angle_axis(90, Vector3::up());

TEST(Matrix, StorageIsColumnMajorWithTheTranslationInTheLastColumn) {
  Matrix4x4 m = Matrix4x4::trs({7, 8, 9}, kYaw90, Vector3::one());
  // Row 2, column 0 (x's image has z = -1) sits at index 2; row 0, column 2 at index 8.
  EXPECT_NEAR(m.data()[2], -1, kTol);
  // The index is row + 4 * column, so row 0, column 2 is 0 + 4 * 2 = 8.
  EXPECT_NEAR(m.data()[8], 1, kTol);
  EXPECT_NEAR(m(2, 0), -1, kTol);
  EXPECT_NEAR(m(0, 2), 1, kTol);
  // The last column starts at 4 * 3 = 12. Its entries are compared exactly because the rotation
  // and scale must not touch them.
  EXPECT_EQ(m.data()[12], 7);
  EXPECT_EQ(m.data()[13], 8);
  EXPECT_EQ(m.data()[14], 9);
  EXPECT_EQ(m.data()[15], 1);
  EXPECT_EQ(m.translation(), (Vector3{7, 8, 9}));
  // A default-made matrix is the identity, not zeros.
  EXPECT_EQ(Matrix4x4{}, Matrix4x4::identity());
}

TEST(Matrix, QuarterTurnsMoveTheAxesAsInALeftHandedYUpFrame) {
  struct Case {
    const char* name;
    Vector3 axis, in, out;
  } cases[] = {
      {"yaw turns forward to the right", Vector3::up(), Vector3::forward(), Vector3::right()},
      {"yaw turns right to back", Vector3::up(), Vector3::right(), Vector3::back()},
      {"pitch turns up to forward", Vector3::right(), Vector3::up(), Vector3::forward()},
      {"pitch turns forward to down", Vector3::right(), Vector3::forward(), Vector3::down()},
      {"roll turns right to up", Vector3::forward(), Vector3::right(), Vector3::up()},
      {"roll turns up to left", Vector3::forward(), Vector3::up(), Vector3::left()},
  };
  // Six quarter turns, two about each axis, pin the sign of each rotation; a right-handed formula
  // would send these vectors the opposite way.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Quaternion q = Quaternion::angle_axis(90, c.axis);
    Matrix4x4 m = Matrix4x4::rotate(q);
    expect_vec(m.multiply_vector(c.in), c.out, kTol);
    // With no translation in the matrix, a point and a direction must land on the same spot.
    expect_vec(m.multiply_point(c.in), c.out, kTol);
    expect_vec(m.multiply_vector(c.in), q * c.in, kTol);  // the same turn as the quaternion's
  }
}

TEST(Matrix, TrsScalesThenRotatesThenMoves) {
  Matrix4x4 m = Matrix4x4::trs({1, 2, 3}, kYaw90, {2, 1, 1});
  // (1,0,0) -> scale (2,0,0) -> yaw (0,0,-2) -> move (1,2,1).
  expect_vec(m.multiply_point({1, 0, 0}), {1, 2, 1}, kTol);
  // The bottom row of a trs matrix is 0, 0, 0, 1, so leaving out the divide by w changes nothing.
  expect_vec(m.multiply_point3x4({1, 0, 0}), {1, 2, 1}, kTol);
  expect_vec(m.multiply_vector({1, 0, 0}), {0, 0, -2}, kTol);  // directions are not moved
  // Read from the right, the product is scale, rotation, move, the same order as the point traced
  // above.
  expect_matrix(m, Matrix4x4::translate({1, 2, 3}) * Matrix4x4::rotate(kYaw90) * Matrix4x4::scale({2, 1, 1}), kTol);
}

TEST(Matrix, TheRightHandFactorAppliesFirst) {
  Matrix4x4 t = Matrix4x4::translate({1, 0, 0});
  Matrix4x4 s = Matrix4x4::scale({3, 3, 3});
  // Scale first: (1,1,1) becomes (3,3,3), then moves to (4,3,3). With the factors swapped the move
  // is scaled too: (2,1,1) becomes (6,3,3).
  expect_vec((t * s).multiply_point({1, 1, 1}), {4, 3, 3}, kTol);
  expect_vec((s * t).multiply_point({1, 1, 1}), {6, 3, 3}, kTol);
}

TEST(Matrix, TransposeSwapsRowsAndColumns) {
  Matrix4x4 m;
  // Sixteen different values make any misplaced element show: m(1, 0) is 1 while m(0, 1) is 4.
  for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(i);
  Matrix4x4 t = m.transpose();
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) EXPECT_EQ(t(row, col), m(col, row));
  EXPECT_EQ(t.transpose(), m);
}

TEST(Matrix, DeterminantIsTheVolumeScale) {
  EXPECT_NEAR(Matrix4x4::scale({2, 3, 4}).determinant(), 24, kTol);
  // 2 * 3 * 4 = 24; the rotation and the translation leave the volume as it was.
  EXPECT_NEAR(Matrix4x4::trs({5, 6, 7}, Quaternion::euler(30, 40, 50), {2, 3, 4}).determinant(), 24, 1e-4f);
  // A mirror on one axis flips the sign, which is how a change of handedness shows.
  EXPECT_NEAR(Matrix4x4::scale({1, -1, 1}).determinant(), -1, kTol);
  EXPECT_EQ(Matrix4x4::scale({1, 0, 1}).determinant(), 0);
}

TEST(Matrix, InverseTimesTheMatrixIsTheIdentity) {
  Matrix4x4 general;
  // Listed in storage order, four to a column. The bottom row is therefore 0.25, -0.5, 2, 3, and
  // an inverse that assumed 0, 0, 0, 1 there would fail.
  const float values[16] = {2, 0.5f, -1, 0.25f, 1, 3, 0, -0.5f, 0, 1, 4, 2, 0.5f, -2, 1, 3};
  for (int i = 0; i < 16; ++i) general.m[i] = values[i];
  struct Case {
    const char* name;
    Matrix4x4 m;
  } cases[] = {
      {"trs", Matrix4x4::trs({1, -2, 3}, Quaternion::euler(10, 70, -20), {2, 0.5f, 3})},
      {"mirrored trs", Matrix4x4::trs({0, 4, 0}, Quaternion::euler(0, 45, 0), {-1, 1, 2})},
      {"perspective", Matrix4x4::perspective(60, 16.0f / 9.0f, 0.3f, 1000)},
      {"orthographic", Matrix4x4::orthographic(-8, 8, -4.5f, 4.5f, 0.1f, 50)},
      {"look at", Matrix4x4::look_at({3, 4, -5}, {0, 1, 0})},
      {"a full matrix, bottom row included", general},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both orders are checked, so the inverse has to hold as left and as right factor.
    expect_matrix(c.m.inverse() * c.m, Matrix4x4::identity(), 1e-4f);
    expect_matrix(c.m * c.m.inverse(), Matrix4x4::identity(), 1e-4f);
  }
}

TEST(Matrix, ASingularMatrixHasTheZeroInverse) {
  // Flattening y loses information, so nothing can undo it; the zero matrix stands for "no
  // inverse".
  EXPECT_EQ(Matrix4x4::scale({1, 0, 1}).inverse(), Matrix4x4::zero());
  EXPECT_EQ(Matrix4x4::zero().inverse(), Matrix4x4::zero());
  Matrix4x4 nan = Matrix4x4::translate({NAN, 0, 0});
  // This entry makes the determinant NaN. A test for equality with zero does not catch NaN, yet
  // the answer must still be the zero matrix.
  nan(0, 0) = NAN;
  EXPECT_EQ(nan.inverse(), Matrix4x4::zero());
}

TEST(Matrix, InverseTrsUndoesTrsAndFlattensAZeroScale) {
  const Vector3 t{1, -2, 3};
  const Quaternion r = Quaternion::euler(10, 70, -20);
  // Building the inverse from the parts must agree with the general inverse() while no scale is
  // zero.
  expect_matrix(Matrix4x4::inverse_trs(t, r, {2, 0.5f, 3}), Matrix4x4::trs(t, r, {2, 0.5f, 3}).inverse());
  expect_matrix(Matrix4x4::inverse_trs(t, r, {2, 0.5f, 3}) * Matrix4x4::trs(t, r, {2, 0.5f, 3}),
                Matrix4x4::identity());
  // Scale 0 on y: the local y of any point reads 0, x and z as before.
  Matrix4x4 flat = Matrix4x4::trs(t, r, {2, 0, 3});
  // inverse() of this flat matrix would be all zeros, but inverse_trs still recovers x and z: (5,
  // 7, -1) comes back as (5, 0, -1).
  Vector3 back = Matrix4x4::inverse_trs(t, r, {2, 0, 3}).multiply_point3x4(flat.multiply_point({5, 7, -1}));
  expect_vec(back, {5, 0, -1}, 1e-4f);
}

TEST(Matrix, DecomposeGivesBackTheTrsParts) {
  // The half turn has a rotation trace of -1 and a quaternion w of 0, where a conversion that
  // divides by w breaks down. Straight down is the gimbal-lock pitch.
  struct Case {
    const char* name;
    Vector3 t, euler, s;
  } cases[] = {
      {"identity", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
      {"quarter yaw", {1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
      {"half turn", {0, 0, 0}, {0, 180, 0}, {2, 2, 2}},
      {"general", {-4, 0.5f, 9}, {25, 130, -60}, {0.5f, 2, 3}},
      {"straight down", {0, 0, 0}, {90, 0, 0}, {1, 3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Quaternion r = Quaternion::euler(c.euler);
    Matrix4x4::Trs parts = Matrix4x4::trs(c.t, r, c.s).decompose();
    expect_vec(parts.translation, c.t, kTol);
    expect_vec(parts.scale, c.s, 1e-4f);
    // Rotations are compared rather than Euler angles, because at pitch 90 many angle triples
    // describe one rotation.
    EXPECT_TRUE(approximately(parts.rotation, r)) << parts.rotation << " vs " << r;
  }
}

TEST(Matrix, DecomposeRebuildsMirroredAndFlattenedMatrices) {
  // These parts are not unique (a mirror on y is a mirror on x and a half
  // turn); what holds is that trs() of them is the matrix again.
  struct Case {
    const char* name;
    Vector3 s;
    // A mirror is reported as a negative x scale: (1, -1, 1) equals a half turn about z after (-1,
    // 1, 1).
    Vector3 expected_scale;
  } cases[] = {
      {"mirror on x", {-2, 1, 1}, {-2, 1, 1}},
      {"mirror on y reads on x", {1, -1, 1}, {-1, 1, 1}},
      {"zero z", {2, 1, 0}, {2, 1, 0}},
      {"zero x", {0, 3, 1}, {0, 3, 1}},
      {"zero y", {1, 0, 2}, {1, 0, 2}},
  };
  const Quaternion r = Quaternion::euler(20, -35, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A zero scale leaves that column without a direction, so the rotation has to take the missing
    // axis from the other two.
    Matrix4x4 m = Matrix4x4::trs({1, 2, 3}, r, c.s);
    Matrix4x4::Trs parts = m.decompose();
    expect_vec(parts.scale, c.expected_scale, 1e-4f);
    // The rotation itself is not compared with r, since for a mirror on y it differs from r by
    // that half turn.
    expect_matrix(Matrix4x4::trs(parts.translation, parts.rotation, parts.scale), m);
  }
}

TEST(Matrix, DecomposeUnderShearKeepsTheForwardAxisExact) {
  // A child turned 45 degrees under a parent stretched along x: its axes are
  // no longer perpendicular.
  Matrix4x4 m = Matrix4x4::scale({2, 1, 1}) * Matrix4x4::rotate(Quaternion::angle_axis(45, Vector3::up()));
  Matrix4x4::Trs parts = m.decompose();
  // The forward column is about (1.414, 0, 0.707), of length 1.58. Its direction and length must
  // survive unchanged.
  expect_vec(parts.rotation * Vector3::forward(), m.column3(2).normalized(), kTol);
  EXPECT_NEAR(parts.scale.z, m.column3(2).magnitude(), kTol);
  Matrix4x4 rebuilt = Matrix4x4::trs(parts.translation, parts.rotation, parts.scale);
  // The x column is about (1.414, 0, -0.707), whose dot product with forward is 1.5. A rotation
  // has perpendicular axes, so the rebuilt x column cannot match it.
  EXPECT_GT(distance(rebuilt.column3(0), m.column3(0)), 0.1f) << "shear cannot come back through trs()";
  // With no axis left to read a direction from, the rotation falls back to the identity.
  EXPECT_EQ(Matrix4x4::zero().decompose().rotation, Quaternion::identity());
}

TEST(Matrix, PerspectiveProjectsHandWorkedPoints) {
  // 90 degrees vertical (tan of half is 1), twice as wide as high, near 1, far 9.
  Matrix4x4 p = Matrix4x4::perspective(90, 2, 1, 9);
  struct Case {
    const char* name;
    // The visible half height equals z and the half width 2z, so the corner at z 1 is (2, 1) and
    // at z 9 it is (18, 9).
    Vector3 view, ndc;
  } cases[] = {
      {"centre of the near plane", {0, 0, 1}, {0, 0, -1}},
      {"centre of the far plane", {0, 0, 9}, {0, 0, 1}},
      {"top right corner at the near plane", {2, 1, 1}, {1, 1, -1}},
      {"bottom left corner at the far plane", {-18, -9, 9}, {-1, -1, 1}},
      // clip (0.5, 0.5, 10/8 * 2 - 18/8, 2) -> (0.25, 0.25, 0.125)
      {"a point inside", {1, 0.5f, 2}, {0.25f, 0.25f, 0.125f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // multiply_point divides by w. At z 9 the clip z is 9 * 10/8 - 18/8 = 9, and 9 / 9 gives 1.
    expect_vec(p.multiply_point(c.view), c.ndc, kTol);
  }
  EXPECT_EQ(p(3, 2), 1);  // clip w is the view z
  // An affine matrix has 1 here; with 0, w depends on the depth alone.
  EXPECT_EQ(p(3, 3), 0);
  // On the camera's own plane w is 0: the undivided point comes back.
  expect_vec(p.multiply_point({1, 1, 0}), {0.5f, 1, -2.25f}, kTol);
}

TEST(Matrix, PerspectiveAgreesWithTheCamerasViewportMapping) {
  // A camera puts a view point at viewport 0.5 + x / (2 tan(fov/2) aspect z)
  // across and 0.5 + y / (2 tan(fov/2) z) up: the projection's x and y after
  // the divide, taken from -1..1 to 0..1.
  const float fov = 60, aspect = 16.0f / 9.0f;
  Matrix4x4 p = Matrix4x4::perspective(fov, aspect, 0.3f, 1000);
  // Half the image height at distance 1, in radians because std::tan expects them.
  const float h = std::tan(fov * 0.5f * mathf::deg2rad);
  // The points lie in front of the camera, since the formulas divide by z.
  for (Vector3 v : {Vector3{1, 2, 10}, Vector3{-3, 0.5f, 4}, Vector3{0.2f, -0.7f, 0.5f}}) {
    Vector3 ndc = p.multiply_point(v);
    EXPECT_NEAR((ndc.x + 1) * 0.5f, 0.5f + v.x / (2 * h * aspect * v.z), 1e-5f);
    // For y 2 at z 10, h is about 0.577 and both sides come to about 0.673.
    EXPECT_NEAR((ndc.y + 1) * 0.5f, 0.5f + v.y / (2 * h * v.z), 1e-5f);
  }
}

TEST(Matrix, DegenerateProjectionsAreTheIdentity) {
  struct Case {
    const char* name;
    // The matrices are built while the table is filled. Each would otherwise divide by zero or
    // carry NaN or infinity into its elements.
    Matrix4x4 m;
  } cases[] = {
      {"zero aspect", Matrix4x4::perspective(60, 0, 0.3f, 100)},
      {"negative aspect", Matrix4x4::perspective(60, -1, 0.3f, 100)},
      {"zero field of view", Matrix4x4::perspective(0, 1, 0.3f, 100)},
      {"straight-angle field of view", Matrix4x4::perspective(180, 1, 0.3f, 100)},
      {"near on far", Matrix4x4::perspective(60, 1, 5, 5)},
      {"nan field of view", Matrix4x4::perspective(NAN, 1, 0.3f, 100)},
      {"infinite far", Matrix4x4::perspective(60, 1, 0.3f, INFINITY)},
      {"flat box", Matrix4x4::orthographic(-1, 1, 2, 2, 0, 10)},
      {"box with no width", Matrix4x4::orthographic(3, 3, -1, 1, 0, 10)},
      {"box with no depth", Matrix4x4::orthographic(-1, 1, -1, 1, 4, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Exact equality, because the fallback is the identity itself and not a nearly valid
    // projection.
    EXPECT_EQ(c.m, Matrix4x4::identity());
  }
}

TEST(Matrix, OrthographicMapsTheBoxToTheUnitCube) {
  Matrix4x4 o = Matrix4x4::orthographic(-4, 4, -2, 2, 1, 11);
  // The box is 4 to each side, 2 up and down, and 1 to 11 deep, so 2 / 4, 1 / 2 and the middle
  // depth 6 give (0.5, 0.5, 0).
  expect_vec(o.multiply_point({2, 1, 6}), {0.5f, 0.5f, 0}, kTol);
  // Near maps to -1 and far to +1, the same depth range as the perspective matrix.
  expect_vec(o.multiply_point({-4, -2, 1}), {-1, -1, -1}, kTol);
  expect_vec(o.multiply_point({4, 2, 11}), {1, 1, 1}, kTol);
  Matrix4x4 off = Matrix4x4::orthographic(0, 10, 0, 5, 0, 10);
  // An off-centre box also needs its centre moved to the origin: x 10 is the right edge, y 0 the
  // bottom edge and z 5 the middle.
  expect_vec(off.multiply_point({10, 0, 5}), {1, -1, 0}, kTol);
}

TEST(Matrix, LookAtPutsTheTargetStraightAhead) {
  // From +x looking at the origin the camera faces -x; its right is world +z.
  Matrix4x4 v = Matrix4x4::look_at({5, 0, 0}, Vector3::zero());
  // The target lies 5 away along the view's +z, the eye itself at the view's origin.
  expect_vec(v.multiply_point(Vector3::zero()), {0, 0, 5}, kTol);
  expect_vec(v.multiply_point({5, 0, 0}), {0, 0, 0}, kTol);
  // One unit along world +z shows up as x 1 because that is the camera's right; the depth stays 5.
  expect_vec(v.multiply_point({0, 0, 1}), {1, 0, 5}, kTol);
  expect_vec(v.multiply_point({0, 2, 0}), {0, 2, 5}, kTol);
  // And through a projection the target lands in the middle of the image.
  Vector3 ndc = (Matrix4x4::perspective(60, 1.5f, 0.3f, 100) * v).multiply_point(Vector3::zero());
  // A point on the view axis has x and y 0, so aspect and field of view cannot move it off centre.
  EXPECT_NEAR(ndc.x, 0, kTol);
  EXPECT_NEAR(ndc.y, 0, kTol);
  // A view is the inverse of the camera's pose; a target on the eye leaves it unturned.
  const Quaternion r = Quaternion::euler(15, 200, 0);
  // The pose has scale one, since a view only turns and moves.
  expect_matrix(Matrix4x4::view({1, 2, 3}, r), Matrix4x4::trs({1, 2, 3}, r, Vector3::one()).inverse());
  // The look direction is zero here, so just the move by the negated eye position remains.
  expect_matrix(Matrix4x4::look_at({1, 2, 3}, {1, 2, 3}), Matrix4x4::translate({-1, -2, -3}));
}

}  // namespace
}  // namespace engine
