#pragma once
// 4x4 matrices: object poses, their inverses and camera projections.
//
// A Matrix4x4 acts on column vectors, m * v, so in a product a * b the
// right-hand matrix applies first (a transform's local-to-world is
// parent_local_to_world * own_local). Storage is column-major: element
// (row r, column c) is data()[c * 4 + r], the layout a renderer hands to
// OpenGL as is (glUniformMatrix4fv with transpose = GL_FALSE). The three
// upper entries of columns 0, 1, 2 are the images of the x, y, z axes, those
// of column 3 the translation.
//
// Conventions are the engine's (engine/core/math.h): left-handed, x right,
// y up, z forward, single precision, angles in degrees. View space is the
// camera's own space, looking along +z with y up, so view matrices need no
// handedness flip; projections map it to clip space with w = view z, and
// after the divide to normalized device coordinates in -1..1 on every axis
// (z = -1 on the near plane, +1 on the far plane), OpenGL's clip volume.
#include "engine/core/math.h"

namespace engine {

struct Matrix4x4 {
  /// Column-major elements; the default is the identity.
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static constexpr Matrix4x4 identity() { return {}; }
  static constexpr Matrix4x4 zero() {
    Matrix4x4 z;
    for (float& e : z.m) e = 0;
    return z;
  }

  constexpr float operator()(int row, int column) const { return m[column * 4 + row]; }
  constexpr float& operator()(int row, int column) { return m[column * 4 + row]; }
  /// The 16 elements in column-major order, for upload as they are.
  const float* data() const { return m; }
  /// The upper three entries of a column (0..3): an axis image, or for 3 the translation.
  constexpr Vector3 column3(int column) const { return {m[column * 4], m[column * 4 + 1], m[column * 4 + 2]}; }
  constexpr Vector3 translation() const { return column3(3); }

  static Matrix4x4 translate(Vector3 t);
  /// Rotation by a unit quaternion (a non-unit one scales as well).
  static Matrix4x4 rotate(const Quaternion& r);
  static Matrix4x4 scale(Vector3 s);
  /// translate(t) * rotate(r) * scale(s): scale first, then rotate, then move,
  /// as a transform places its children.
  static Matrix4x4 trs(Vector3 t, const Quaternion& r, Vector3 s);
  /// The inverse of trs(t, r, s) built directly (no general inverse): a zero
  /// scale component flattens that axis to 0 instead of dividing by zero, as
  /// Transform::inverse_transform_point does.
  static Matrix4x4 inverse_trs(Vector3 t, const Quaternion& r, Vector3 s);

  /// Vertical field of view in degrees, aspect = width / height, near and far
  /// plane distances in world units (0 < near < far; far may not equal near).
  /// View z = near maps to -1, z = far to +1; clip w is the view z. Degenerate
  /// arguments (aspect <= 0, fov outside (0, 180), near == far, any of them not
  /// finite) give the identity.
  static Matrix4x4 perspective(float fov_deg, float aspect, float near_plane, float far_plane);
  /// Maps the box left..right, bottom..top, near..far (view space, world units)
  /// to -1..1 on each axis; a box with no width, height or depth gives the identity.
  static Matrix4x4 orthographic(float left, float right, float bottom, float top, float near_plane,
                                float far_plane);
  /// World-to-view matrix of a camera at `position` with orientation `rotation`
  /// (no scale): the inverse of trs(position, rotation, one).
  static Matrix4x4 view(Vector3 position, const Quaternion& rotation);
  /// World-to-view matrix of a camera at `eye` facing `target`, its up in the
  /// plane of the view direction and `up` (Quaternion::look_rotation). A target
  /// on the eye leaves the camera unrotated.
  static Matrix4x4 look_at(Vector3 eye, Vector3 target, Vector3 up = Vector3::up());

  Matrix4x4 operator*(const Matrix4x4& o) const;
  constexpr bool operator==(const Matrix4x4&) const = default;

  /// m * (p, 1) divided by the resulting w: right for affine and projective
  /// matrices alike. Where w comes out 0 (a point on a camera's own plane)
  /// the undivided x, y, z are returned.
  Vector3 multiply_point(Vector3 p) const;
  /// m * (p, 1) for an affine matrix: the bottom row is ignored (taken as 0 0 0 1).
  Vector3 multiply_point3x4(Vector3 p) const;
  /// m * (v, 0): a direction, turned and scaled, never moved.
  Vector3 multiply_vector(Vector3 v) const;

  Matrix4x4 transpose() const;
  float determinant() const;
  /// The general inverse. A singular matrix (determinant exactly 0, or not
  /// finite) has none and gives the zero matrix.
  Matrix4x4 inverse() const;

  struct Trs {
    Vector3 translation;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
  };
  /// Splits an affine matrix into translation, rotation and scale so that
  /// trs(translation, rotation, scale) gives it back, for matrices without
  /// shear. Scale is each axis column's length; a mirrored matrix (negative
  /// determinant) reads as a negative x scale. With shear (non-uniform scale
  /// under a rotation) the axes are not perpendicular: the rotation keeps the
  /// z axis exact and the y axis in its plane, and trs() of the parts is not the
  /// matrix. A zero-length axis reads as scale 0 with its direction rebuilt from
  /// the other two; with two or more zero axes the rotation is whatever the
  /// remaining axis allows (identity for none). The bottom row is ignored.
  Trs decompose() const;
};

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m);

}  // namespace engine
