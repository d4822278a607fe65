/*
 * Does the out-of-line scalar, vector and quaternion maths. Scalar angle helpers build on repeat,
 * which wraps, and delta_angle, which picks the short way round. Quaternion builders normalize the
 * directions they are given and fall back to identity when one is too short to use. Nothing is
 * remembered between calls; smooth_damp's velocity lives with the caller.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <climits>
#include <ostream>

#include "engine/core/text.h"

namespace engine {
namespace mathf {

namespace {
template <class F>
F round_even(F v) {
  if (!std::isfinite(v)) return v;
  F fl = std::floor(v);
  // -2.5 has floor -3 and diff 0.5; -3 is odd, so the result is -2.
  F diff = v - fl;
  if (diff > F(0.5)) return fl + F(1);
  if (diff < F(0.5)) return fl;
  // Exactly half: pick the even neighbour.
  return std::fmod(fl, F(2)) == F(0) ? fl : fl + F(1);
}
}  // namespace

float round_half_even(float v) { return round_even(v); }
double round_half_even(double v) { return round_even(v); }

int round_half_even_to_int(float v) {
  if (std::isnan(v)) return 0;
  float r = round_half_even(v);
  // As a float this constant is 2^31, the first value past the int range. Casting it or anything
  // larger would be undefined, hence the test before the cast.
  if (r >= 2147483647.0f) return INT_MAX;
  if (r <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(r);
}

float inverse_lerp(float a, float b, float v) {
  if (a == b) return 0.0f;
  // Works for a > b too: a = 10, b = 0, v = 4 gives -6 / -10 = 0.6.
  return clamp01((v - a) / (b - a));
}

float repeat(float t, float length) {
  if (length == 0.0f) return 0.0f;
  // Floor, not truncation, wraps negatives upwards: -30 with length 360 gives 330. The clamp
  // absorbs rounding at the ends.
  return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float ping_pong(float t, float length) {
  t = repeat(t, length * 2.0f);
  // With length 3, t = 4 is one past the turn and comes back as 2.
  return length - std::fabs(t - length);
}

float delta_angle(float current, float target) {
  float d = repeat(target - current, 360.0f);
  // From 10 to 350 the wrapped difference is 340, so the answer is -20. Exactly 180 stays
  // positive.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float lerp_angle(float a, float b, float t) {
  // The result is not wrapped: halfway from 350 to 10 is 360, not 0.
  return a + delta_angle(a, b) * clamp01(t);
}

float move_towards(float current, float target, float max_delta) {
  // Returns the target itself, so repeated steps end exactly on it. A negative max_delta fails
  // this test and moves away from the target.
  if (std::fabs(target - current) <= max_delta) return target;
  return current + sign(target - current) * max_delta;
}

float move_towards_angle(float current, float target, float max_delta) {
  float d = delta_angle(current, target);
  if (-max_delta < d && d < max_delta) return target;
  // Aims at current + d rather than target, so the step goes the short way and may leave 0..360:
  // from 350 towards 20 by 15 gives 365.
  return move_towards(current, current + d, max_delta);
}

bool approximately(float a, float b) {
  // The absolute floor lets two zeros compare equal; a purely relative tolerance would be 0 there,
  // and the test is strict.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1754944e-38f * 8.0f);
}

float smooth_damp(float current, float target, float& velocity, float smooth_time, float max_speed,
                  float delta_time) {
  smooth_time = std::max(0.0001f, smooth_time);
  float omega = 2.0f / smooth_time;
  float x = omega * delta_time;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original_to = target;
  float max_change = max_speed * smooth_time;
  change = clamp(change, -max_change, max_change);
  // Limiting the distance to max_speed * smooth_time caps the speed. The working target moves to
  // match, while original_to keeps the real one for the overshoot test.
  target = current - change;
  float temp = (velocity + omega * change) * delta_time;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // A step that passed the real target lands on it and drops its velocity, so the spring does not
  // swing back.
  if ((original_to - current > 0.0f) == (out > original_to)) {
    out = original_to;
    velocity = delta_time > 0.0f ? (out - original_to) / delta_time : 0.0f;
  }
  return out;
}

}  // namespace mathf

Vector2 Vector2::normalized() const {
  float m = magnitude();
  return m > 1e-5f ? *this / m : Vector2::zero();
}

Vector2 lerp(Vector2 a, Vector2 b, float t) {
  t = mathf::clamp01(t);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vector3 Vector3::normalized() const {
  float m = magnitude();
  // Exactly zero for short vectors, which angle_axis, look_rotation and from_to_rotation test for.
  return m > 1e-5f ? *this / m : Vector3::zero();
}

Vector3 lerp(Vector3 a, Vector3 b, float t) {
  t = mathf::clamp01(t);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 move_towards(Vector3 current, Vector3 target, float max_delta) {
  Vector3 d = target - current;
  float m = d.magnitude();
  // The zero test matters when max_delta is negative: it keeps d / m from dividing by zero.
  if (m <= max_delta || m == 0.0f) return target;
  return current + d / m * max_delta;
}

float angle(Vector3 from, Vector3 to) {
  float denom = std::sqrt(from.sqr_magnitude() * to.sqr_magnitude());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine just past 1, where acos would return NaN.
  float c = mathf::clamp(dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * mathf::rad2deg;
}

Vector3 project_on_plane(Vector3 v, Vector3 n) {
  float sq = n.sqr_magnitude();
  if (sq < mathf::epsilon) return v;
  // Dividing by the squared length means n need not be a unit vector: v = (1, 2, 0) with n = (0,
  // 2, 0) gives (1, 0, 0).
  return v - n * (dot(v, n) / sq);
}

Quaternion Quaternion::angle_axis(float angle_deg, Vector3 axis) {
  Vector3 n = axis.normalized();
  if (n == Vector3::zero()) return identity();
  float half = angle_deg * mathf::deg2rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::euler(float x_deg, float y_deg, float z_deg) {
  // z first, then x, then y: q = qy * qx * qz.
  float hx = x_deg * mathf::deg2rad * 0.5f;
  float hy = y_deg * mathf::deg2rad * 0.5f;
  float hz = z_deg * mathf::deg2rad * 0.5f;
  float sx = std::sin(hx), cx = std::cos(hx);
  float sy = std::sin(hy), cy = std::cos(hy);
  float sz = std::sin(hz), cz = std::cos(hz);
  Quaternion q;
  // The product multiplied out. For y = 90 alone, only y and w survive, both about 0.707.
  q.x = cy * sx * cz + sy * cx * sz;
  q.y = sy * cx * cz - cy * sx * sz;
  q.z = cy * cx * sz - sy * sx * cz;
  q.w = cy * cx * cz + sy * sx * sz;
  return q;
}

namespace {
float wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // A tiny negative remainder plus 360 can round to 360 itself, which must become 0.
  if (r >= 360.0f) r -= 360.0f;
  return r + 0.0f;  // folds -0 to 0
}

// The axes must be perpendicular unit vectors with za = cross(xa, ya). Each branch takes its root
// from a component known to be large, so the divisions by s stay well away from zero. A half turn
// about x has trace -1 and takes the second branch: s = 4, x = 1.
Quaternion from_basis(Vector3 xa, Vector3 ya, Vector3 za) {
  // Columns of the rotation matrix are the rotated axes.
  float m00 = xa.x, m01 = ya.x, m02 = za.x;
  float m10 = xa.y, m11 = ya.y, m12 = za.y;
  float m20 = xa.z, m21 = ya.z, m22 = za.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q.w = 0.25f * s;
    q.x = (m21 - m12) / s;
    q.y = (m02 - m20) / s;
    q.z = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q.w = (m21 - m12) / s;
    q.x = 0.25f * s;
    q.y = (m01 + m10) / s;
    q.z = (m02 + m20) / s;
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q.w = (m02 - m20) / s;
    q.x = (m01 + m10) / s;
    q.y = 0.25f * s;
    q.z = (m12 + m21) / s;
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q.w = (m10 - m01) / s;
    q.x = (m02 + m20) / s;
    q.y = (m12 + m21) / s;
    q.z = 0.25f * s;
  }
  return q.normalized();
}
}  // namespace

Vector3 Quaternion::euler_angles() const {
  Quaternion q = normalized();
  float r12 = 2.0f * (q.y * q.z - q.w * q.x);
  float sx = mathf::clamp(-r12, -1.0f, 1.0f);
  float ex, ey, ez;
  // Near 90 degrees of x, both arguments of the usual atan2 calls shrink towards zero and y and z
  // can no longer be told apart.
  if (std::fabs(sx) >= 1.0f - 1e-6f) {
    // Gimbal lock: z folds into y.
    ex = sx > 0 ? 90.0f : -90.0f;
    float r00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    float r20 = 2.0f * (q.x * q.z - q.w * q.y);
    ey = std::atan2(-r20, r00) * mathf::rad2deg;
    ez = 0.0f;
  } else {
    ex = std::asin(sx) * mathf::rad2deg;
    float r02 = 2.0f * (q.x * q.z + q.w * q.y);
    float r22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float r10 = 2.0f * (q.x * q.y + q.w * q.z);
    float r11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    ey = std::atan2(r02, r22) * mathf::rad2deg;
    ez = std::atan2(r10, r11) * mathf::rad2deg;
  }
  return {wrap360(ex), wrap360(ey), wrap360(ez)};
}

Quaternion Quaternion::look_rotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f == Vector3::zero()) return identity();
  // This operand order gives right in these left-handed axes: up (0, 1, 0) and forward (0, 0, 1)
  // give (1, 0, 0).
  Vector3 r = cross(up, f);
  if (r.sqr_magnitude() < 1e-12f) {
    // Forward parallel to up (or up zero): any perpendicular will do; take
    // the one nearest world right so the result is stable.
    r = cross(Vector3::up(), f);
    if (r.sqr_magnitude() < 1e-12f) r = cross(Vector3::forward(), f) * -1.0f;
    if (r.sqr_magnitude() < 1e-12f) r = Vector3::right();
  }
  r = r.normalized();
  // Up is rebuilt perpendicular to f and r; the caller's up only chooses the roll.
  Vector3 u = cross(f, r);
  return from_basis(r, u, f);
}

Quaternion Quaternion::from_to_rotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized(), b = to.normalized();
  if (a == Vector3::zero() || b == Vector3::zero()) return identity();
  float d = mathf::clamp(dot(a, b), -1.0f, 1.0f);
  if (d > 0.999999f) return identity();
  // For opposite directions the cross product and 1 + d both vanish, so a half turn about some
  // perpendicular axis is used instead.
  if (d < -0.999999f) {
    Vector3 axis = cross(Vector3::right(), a);
    if (axis.sqr_magnitude() < 1e-6f) axis = cross(Vector3::up(), a);
    return angle_axis(180.0f, axis);
  }
  Vector3 axis = cross(a, b);
  // The cross product has length sin and w is 1 + cos of the full angle; normalizing turns these
  // into the half-angle sine and cosine without any trigonometry.
  return Quaternion{axis.x, axis.y, axis.z, 1.0f + d}.normalized();
}

float angle(const Quaternion& a, const Quaternion& b) {
  float d = std::fabs(dot(a.normalized(), b.normalized()));
  if (d > 1.0f) d = 1.0f;
  // Rotations within about 0.16 degrees count as equal. rotate_towards relies on this exact 0 to
  // finish on its target and avoid dividing by zero.
  return d > 0.999999f ? 0.0f : 2.0f * std::acos(d) * mathf::rad2deg;
}

Quaternion lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = mathf::clamp01(t);
  // q and -q are the same rotation; flipping b when the dot product is negative takes the shorter
  // arc.
  float s = dot(a, b) < 0.0f ? -1.0f : 1.0f;
  Quaternion r{a.x + (b.x * s - a.x) * t, a.y + (b.y * s - a.y) * t, a.z + (b.z * s - a.z) * t,
               a.w + (b.w * s - a.w) * t};
  return r.normalized();
}

Quaternion slerp(const Quaternion& a, const Quaternion& b, float t) {
  t = mathf::clamp01(t);
  float d = dot(a, b);
  Quaternion bb = b;
  if (d < 0.0f) {
    d = -d;
    bb = {-b.x, -b.y, -b.z, -b.w};
  }
  // For nearly equal rotations sin(theta) approaches zero, so the plain lerp takes over. It also
  // keeps a dot product rounded above 1 away from acos.
  if (d > 0.9995f) return lerp(a, bb, t);
  float theta = std::acos(d);
  float sn = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / sn;
  float wb = std::sin(t * theta) / sn;
  return Quaternion{a.x * wa + bb.x * wb, a.y * wa + bb.y * wb, a.z * wa + bb.z * wb, a.w * wa + bb.w * wb}
      .normalized();
}

Quaternion rotate_towards(const Quaternion& from, const Quaternion& to, float max_degrees) {
  float total = angle(from, to);
  if (total == 0.0f) return to;
  // With 90 degrees to go and a limit of 30, t is 1/3. A negative limit clamps to t = 0 in slerp,
  // so it never turns away.
  return slerp(from, to, std::min(1.0f, max_degrees / total));
}

bool approximately(const Quaternion& a, const Quaternion& b, float tol) {
  // Expects unit quaternions. The dot product changes with the square of the angle, so a tol of
  // 1e-5 accepts about half a degree.
  return std::fabs(std::fabs(dot(a, b)) - 1.0f) < tol;
}

std::ostream& operator<<(std::ostream& os, Vector2 v) {
  return os << '(' << text::num(v.x) << ", " << text::num(v.y) << ')';
}
std::ostream& operator<<(std::ostream& os, Vector3 v) {
  return os << '(' << text::num(v.x) << ", " << text::num(v.y) << ", " << text::num(v.z) << ')';
}
std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
  return os << '(' << text::num(q.x) << ", " << text::num(q.y) << ", " << text::num(q.z) << ", "
            << text::num(q.w) << ')';
}

}  // namespace engine
