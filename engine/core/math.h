#pragma once
// Vectors, quaternions and the scalar helpers the game computes with.
// Single precision throughout. Left-handed coordinates: x right, y up,
// z forward. Angles are degrees unless a name says radians.
#include <cmath>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace engine {

namespace mathf {

inline constexpr float pi = 3.14159265358979323846f;
inline constexpr float deg2rad = pi / 180.0f;
inline constexpr float rad2deg = 180.0f / pi;
inline constexpr float epsilon = 1.401298e-45f;

/// Round to the nearest whole number, halves to the even neighbour (2.5 -> 2).
float round_half_even(float v);
/// As round_half_even, as an int (saturating at the int range).
int round_half_even_to_int(float v);
/// The same rule in double precision, for callers that compare in double.
double round_half_even(double v);

inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
/// Linear interpolation with t clamped to 0..1.
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float lerp_unclamped(float a, float b, float t) { return a + (b - a) * t; }
/// Where v lies between a and b, clamped to 0..1; 0 when a == b.
float inverse_lerp(float a, float b, float v);
/// Float remainder with the sign of the dividend (C fmod).
inline float fmod(float a, float b) { return std::fmod(a, b); }
/// t wrapped into [0, length).
float repeat(float t, float length);
/// t bounced back and forth between 0 and length.
float ping_pong(float t, float length);
/// Shortest signed difference from current to target, in (-180, 180].
float delta_angle(float current, float target);
/// Interpolates angles the short way round, t clamped.
float lerp_angle(float a, float b, float t);
/// Moves current towards target by at most max_delta (never overshoots).
float move_towards(float current, float target, float max_delta);
float move_towards_angle(float current, float target, float max_delta);
/// 1 for zero and positive values, -1 for negative ones.
inline float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
/// True when a and b differ by less than a small relative tolerance.
bool approximately(float a, float b);
/// Critically damped spring towards target; velocity is carried by the caller.
float smooth_damp(float current, float target, float& velocity, float smooth_time, float max_speed, float delta_time);

}  // namespace mathf

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }

  float magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float sqr_magnitude() const { return x * x + y * y; }
  Vector2 normalized() const;

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vector2&) const = default;
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }
inline float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
inline float distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
Vector2 lerp(Vector2 a, Vector2 b, float t);

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqr_magnitude() const { return x * x + y * y + z * z; }
  /// Unit vector, or zero for vectors shorter than 1e-5.
  Vector3 normalized() const;

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vector3&) const = default;
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }
inline float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3 cross(Vector3 a, Vector3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
/// Component-wise product.
inline Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
/// Lerp with t clamped to 0..1.
Vector3 lerp(Vector3 a, Vector3 b, float t);
Vector3 move_towards(Vector3 current, Vector3 target, float max_delta);
/// Unsigned angle between two directions, degrees in [0, 180].
float angle(Vector3 from, Vector3 to);
Vector3 project_on_plane(Vector3 v, Vector3 plane_normal);
inline bool approximately(Vector3 a, Vector3 b, float tol = 1e-5f) {
  return (a - b).sqr_magnitude() < tol * tol;
}

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  /// Rotation of z degrees about z, then x about x, then y about y.
  static Quaternion euler(float x_deg, float y_deg, float z_deg);
  static Quaternion euler(Vector3 deg) { return euler(deg.x, deg.y, deg.z); }
  /// Rotation of angle_deg about axis (normalized here; a zero axis gives identity).
  static Quaternion angle_axis(float angle_deg, Vector3 axis);
  /// Rotation whose forward (z) is `forward` and whose up lies in the plane of
  /// forward and `up`. A zero forward gives identity; a forward parallel to up
  /// keeps forward exact and picks a perpendicular up.
  static Quaternion look_rotation(Vector3 forward, Vector3 up = Vector3::up());
  /// The rotation that turns direction `from` onto `to`.
  static Quaternion from_to_rotation(Vector3 from, Vector3 to);

  /// Euler angles of this rotation in the order above, each in [0, 360).
  Vector3 euler_angles() const;
  // Inline: every pose write and world read composes or normalizes one.
  Quaternion normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
  }
  Quaternion inverse() const { return {-x, -y, -z, w}; }

  Quaternion operator*(const Quaternion& r) const {
    return {w * r.x + x * r.w + y * r.z - z * r.y,
            w * r.y + y * r.w + z * r.x - x * r.z,
            w * r.z + z * r.w + x * r.y - y * r.x,
            w * r.w - x * r.x - y * r.y - z * r.z};
  }
  Vector3 operator*(Vector3 v) const {
    // v' = v + 2w(u x v) + 2 u x (u x v), u = (x, y, z).
    Vector3 u{x, y, z};
    Vector3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
  }
  constexpr bool operator==(const Quaternion&) const = default;
};
inline float dot(const Quaternion& a, const Quaternion& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
/// Angle in degrees between two rotations.
float angle(const Quaternion& a, const Quaternion& b);
/// Normalized lerp along the shortest path, t clamped.
Quaternion lerp(const Quaternion& a, const Quaternion& b, float t);
/// Spherical interpolation along the shortest path, t clamped.
Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion rotate_towards(const Quaternion& from, const Quaternion& to, float max_degrees);
/// True when two rotations are the same to within a small tolerance (q and -q are the same).
bool approximately(const Quaternion& a, const Quaternion& b, float tol = 1e-5f);

/// A half-line from origin along direction (normalized by whoever builds it).
struct Ray {
  Vector3 origin;
  Vector3 direction = Vector3::forward();
  Vector3 point_at(float distance) const { return origin + direction * distance; }
};

std::ostream& operator<<(std::ostream& os, Vector2 v);
std::ostream& operator<<(std::ostream& os, Vector3 v);
std::ostream& operator<<(std::ostream& os, const Quaternion& q);

}  // namespace engine
