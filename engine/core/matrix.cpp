/*
 * Builds, combines, inverts and takes apart 4x4 transforms. Points are column vectors, so
 * translation sits in the last column and in a product the right-hand matrix acts first; storage
 * is column by column, element (row, col) at m[col * 4 + row]. Most builders write only the
 * entries that differ from identity, and so need a default-constructed matrix to be the identity.
 * The camera builders share one convention: the view looks along +z, and the projections map near
 * to -1 and far to 1.
 */
#include "engine/core/matrix.h"

#include <cmath>
#include <ostream>

#include "engine/core/text.h"

namespace engine {

Matrix4x4 Matrix4x4::translate(Vector3 t) {
  Matrix4x4 r;
  r(0, 3) = t.x;
  r(1, 3) = t.y;
  r(2, 3) = t.z;
  return r;
}

// Expects a unit quaternion; it does not normalize. Each column is where an axis ends up: 90
// degrees about y makes the third column (1, 0, 0), so forward turns to right.
Matrix4x4 Matrix4x4::rotate(const Quaternion& q) {
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix4x4 r;
  r(0, 0) = 1.0f - 2.0f * (yy + zz);
  r(1, 0) = 2.0f * (xy + wz);
  r(2, 0) = 2.0f * (xz - wy);
  r(0, 1) = 2.0f * (xy - wz);
  r(1, 1) = 1.0f - 2.0f * (xx + zz);
  r(2, 1) = 2.0f * (yz + wx);
  r(0, 2) = 2.0f * (xz + wy);
  r(1, 2) = 2.0f * (yz - wx);
  r(2, 2) = 1.0f - 2.0f * (xx + yy);
  return r;
}

Matrix4x4 Matrix4x4::scale(Vector3 s) {
  Matrix4x4 r;
  r(0, 0) = s.x;
  r(1, 1) = s.y;
  r(2, 2) = s.z;
  return r;
}

Matrix4x4 Matrix4x4::trs(Vector3 t, const Quaternion& q, Vector3 s) {
  // The rotation's columns scaled by s, then the translation column.
  Matrix4x4 r = rotate(q);
  // Scaling columns, not rows, applies the scale before the rotation, along the object's own axes.
  for (int row = 0; row < 3; ++row) {
    r(row, 0) *= s.x;
    r(row, 1) *= s.y;
    r(row, 2) *= s.z;
  }
  r(0, 3) = t.x;
  r(1, 3) = t.y;
  r(2, 3) = t.z;
  return r;
}

Matrix4x4 Matrix4x4::inverse_trs(Vector3 t, const Quaternion& q, Vector3 s) {
  // (T R S)^-1 = S^-1 R^T T^-1: the rotation transposed, its rows divided by
  // the scale, and the translation taken back through both.
  const Matrix4x4 rot = rotate(q);
  // A zero scale has no inverse; using 0 flattens that axis instead of spreading infinities
  // through the matrix.
  const float inv[3] = {s.x != 0 ? 1.0f / s.x : 0.0f, s.y != 0 ? 1.0f / s.y : 0.0f, s.z != 0 ? 1.0f / s.z : 0.0f};
  Matrix4x4 r;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) r(row, col) = rot(col, row) * inv[row];
    // Reads the row just filled, so it must follow the inner loop. With t.x = 5, scale 2 and no
    // rotation it gives -2.5, which takes x = 5 back to 0.
    r(row, 3) = -(r(row, 0) * t.x + r(row, 1) * t.y + r(row, 2) * t.z);
  }
  return r;
}

namespace {
bool finite(float v) { return std::isfinite(v); }
}  // namespace

Matrix4x4 Matrix4x4::perspective(float fov_deg, float aspect, float near_plane, float far_plane) {
  // Comes before the tangent and the divisions, so unusable input yields identity rather than
  // infinities or NaN.
  if (!finite(fov_deg) || !finite(aspect) || !finite(near_plane) || !finite(far_plane) || !(fov_deg > 0.0f) ||
      !(fov_deg < 180.0f) || !(aspect > 0.0f) || near_plane == far_plane)
    return identity();
  const float f = 1.0f / std::tan(fov_deg * 0.5f * mathf::deg2rad);
  const float depth = far_plane - near_plane;
  Matrix4x4 r = zero();
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  // With near 1 and far 3 this row is 2z - 3. After division by w, z = 1 gives -1 and z = 3 gives
  // 1.
  r(2, 2) = (far_plane + near_plane) / depth;
  r(2, 3) = -2.0f * far_plane * near_plane / depth;
  // Copies z into w, so multiply_point's divide makes distant things smaller.
  r(3, 2) = 1.0f;
  return r;
}

Matrix4x4 Matrix4x4::orthographic(float left, float right, float bottom, float top, float near_plane,
                                  float far_plane) {
  const float w = right - left, h = top - bottom, d = far_plane - near_plane;
  // Testing the differences also catches infinite or NaN bounds. Reversed bounds are accepted and
  // mirror that axis.
  if (!finite(w) || !finite(h) || !finite(d) || w == 0.0f || h == 0.0f || d == 0.0f) return identity();
  Matrix4x4 r;
  r(0, 0) = 2.0f / w;
  r(1, 1) = 2.0f / h;
  r(2, 2) = 2.0f / d;
  // Moves the middle of the range to 0: left 0 and right 4 give x * 0.5 - 1, so the edges land on
  // -1 and 1.
  r(0, 3) = -(right + left) / w;
  r(1, 3) = -(top + bottom) / h;
  r(2, 3) = -(far_plane + near_plane) / d;
  return r;
}

Matrix4x4 Matrix4x4::view(Vector3 position, const Quaternion& rotation) {
  // A view is the inverse of the camera's own placement, taken at unit scale.
  return inverse_trs(position, rotation, Vector3::one());
}

Matrix4x4 Matrix4x4::look_at(Vector3 eye, Vector3 target, Vector3 up) {
  // When eye and target coincide, look_rotation gets a zero forward and returns identity, leaving
  // only the translation.
  return view(eye, Quaternion::look_rotation(target - eye, up));
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  // Each result column is this matrix applied to o's column.
  Matrix4x4 r = zero();
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 4; ++k) {
      // The stored index is column first: this is o(k, c), the weight of this matrix's column k in
      // result column c.
      const float b = o.m[c * 4 + k];
      for (int row = 0; row < 4; ++row) r.m[c * 4 + row] += m[k * 4 + row] * b;
    }
  return r;
}

Vector3 Matrix4x4::multiply_point(Vector3 p) const {
  const Vector3 a = multiply_point3x4(p);
  const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  // The perspective divide. Points with w = 0 have no finite image and come back undivided.
  return w != 0.0f ? a / w : a;
}

// Ignores the bottom row, so it equals multiply_point only when that row is 0, 0, 0, 1, as in the
// matrices trs builds.
Vector3 Matrix4x4::multiply_point3x4(Vector3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// For directions: the translation column is left out, so moving an object does not change them.
Vector3 Matrix4x4::multiply_vector(Vector3 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
  return r;
}

namespace {
// The 2x2 minors of the top two rows (s) and the bottom two rows (c); the
// determinant and every cofactor are sums of their products (Laplace
// expansion along the row pairs).
struct Minors {
  // Both arrays list the column pairs in the order 01, 02, 03, 12, 13, 23. The determinant and
  // inverse index by that order, pairing each s with the c of the two other columns.
  float s[6], c[6];
  explicit Minors(const Matrix4x4& a) {
    s[0] = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
    s[1] = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
    s[2] = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
    s[3] = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
    s[4] = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
    s[5] = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
    c[0] = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
    c[1] = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
    c[2] = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
    c[3] = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
    c[4] = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
    c[5] = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
  }
  float determinant() const {
    return s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
  }
};
}  // namespace

float Matrix4x4::determinant() const { return Minors(*this).determinant(); }

Matrix4x4 Matrix4x4::inverse() const {
  const Minors n(*this);
  const float det = n.determinant();
  // A matrix that cannot be inverted gives all zeros, which a caller can test for. Only an exact 0
  // counts as singular, so a nearly flat matrix is still inverted.
  if (det == 0.0f || !std::isfinite(det)) return zero();
  const float* s = n.s;
  const float* c = n.c;
  const Matrix4x4& a = *this;
  Matrix4x4 r;
  // Fills in the transposed cofactors first; the division by the determinant comes at the end. For
  // a scale of (2, 4, 5) this entry is 4 * 5 = 20, and 20 / 40 = 0.5.
  r(0, 0) = a(1, 1) * c[5] - a(1, 2) * c[4] + a(1, 3) * c[3];
  r(0, 1) = -a(0, 1) * c[5] + a(0, 2) * c[4] - a(0, 3) * c[3];
  r(0, 2) = a(3, 1) * s[5] - a(3, 2) * s[4] + a(3, 3) * s[3];
  r(0, 3) = -a(2, 1) * s[5] + a(2, 2) * s[4] - a(2, 3) * s[3];
  r(1, 0) = -a(1, 0) * c[5] + a(1, 2) * c[2] - a(1, 3) * c[1];
  r(1, 1) = a(0, 0) * c[5] - a(0, 2) * c[2] + a(0, 3) * c[1];
  r(1, 2) = -a(3, 0) * s[5] + a(3, 2) * s[2] - a(3, 3) * s[1];
  r(1, 3) = a(2, 0) * s[5] - a(2, 2) * s[2] + a(2, 3) * s[1];
  r(2, 0) = a(1, 0) * c[4] - a(1, 1) * c[2] + a(1, 3) * c[0];
  r(2, 1) = -a(0, 0) * c[4] + a(0, 1) * c[2] - a(0, 3) * c[0];
  r(2, 2) = a(3, 0) * s[4] - a(3, 1) * s[2] + a(3, 3) * s[0];
  r(2, 3) = -a(2, 0) * s[4] + a(2, 1) * s[2] - a(2, 3) * s[0];
  r(3, 0) = -a(1, 0) * c[3] + a(1, 1) * c[1] - a(1, 2) * c[0];
  r(3, 1) = a(0, 0) * c[3] - a(0, 1) * c[1] + a(0, 2) * c[0];
  r(3, 2) = -a(3, 0) * s[3] + a(3, 1) * s[1] - a(3, 2) * s[0];
  r(3, 3) = a(2, 0) * s[3] - a(2, 1) * s[1] + a(2, 2) * s[0];
  const float inv_det = 1.0f / det;
  for (float& e : r.m) e *= inv_det;
  return r;
}

Matrix4x4::Trs Matrix4x4::decompose() const {
  Trs out;
  out.translation = translation();
  Vector3 axis[3] = {column3(0), column3(1), column3(2)};
  float length[3];
  for (int i = 0; i < 3; ++i) {
    // Column lengths are the scales, as trs multiplied them in. Shear has no place in the result
    // and is lost.
    length[i] = axis[i].magnitude();
    axis[i] = axis[i].normalized();  // zero when too short to carry a direction
  }
  // A mirror shows as a negative determinant of the axes; put it on x.
  if (dot(cross(column3(0), column3(1)), column3(2)) < 0.0f) {
    // Flipping both length and axis leaves their product unchanged. A scale of (2, -3, 1)
    // therefore comes back as (-2, 3, 1) with a half turn about z.
    length[0] = -length[0];
    axis[0] = -axis[0];
  }
  out.scale = {length[0], length[1], length[2]};
  const Vector3 zero = Vector3::zero();
  Vector3& x = axis[0];
  Vector3& y = axis[1];
  Vector3& z = axis[2];
  // One flattened axis can be rebuilt from the other two, in the cyclic order that keeps the axes
  // unmirrored. Its scale stays as measured.
  if (z == zero && x != zero && y != zero) z = cross(x, y).normalized();
  if (y == zero && z != zero && x != zero) y = cross(z, x).normalized();
  // With fewer axes left, the rotation only has to carry the surviving one; with none, it keeps
  // its default.
  if (z != zero) out.rotation = Quaternion::look_rotation(z, y != zero ? y : Vector3::up());
  else if (y != zero) out.rotation = Quaternion::from_to_rotation(Vector3::up(), y);
  else if (x != zero) out.rotation = Quaternion::from_to_rotation(Vector3::right(), x);
  return out;
}

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m) {
  os << '[';
  // Prints row by row, as matrices are written on paper, although storage runs by column.
  for (int row = 0; row < 4; ++row) {
    os << (row ? "; " : "");
    for (int col = 0; col < 4; ++col) os << (col ? " " : "") << text::num(m(row, col));
  }
  return os << ']';
}

}  // namespace engine
