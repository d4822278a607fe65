/*
 * Finds the main camera, converts points between world, viewport and screen space, and builds rays
 * and matrices from the object's pose and the camera's fields. Viewport space is the hub: world
 * and screen conversions pass through it, with half_extent giving the scale in both directions.
 * Results are computed on each call, so they follow the current pose, fields and screen size.
 */
#include "engine/ui/camera.h"

#include <cmath>

#include "engine/core/world.h"

namespace engine {

void Camera::reflect(TypeBuilder<Camera>& t) {
  t.field("orthographic", &Camera::orthographic);
  t.field("field_of_view", &Camera::field_of_view);
  t.field("orthographic_size", &Camera::orthographic_size);
  t.field("near_clip_plane", &Camera::near_clip_plane);
  t.field("far_clip_plane", &Camera::far_clip_plane);
  t.field("viewport", &Camera::viewport);
  t.field("depth", &Camera::depth);
}

Camera* Camera::main(World& world) {
  // The first tagged object usually carries the camera: check it before
  // building the full list.
  auto usable = [](GameObject* o) -> Camera* {
    for (Camera* c : o->get_components<Camera>())
      if (c->enabled()) return c;
    return nullptr;
  };
  GameObject* first = world.find_with_tag("MainCamera");
  if (!first) return nullptr;
  if (Camera* c = usable(first)) return c;
  for (GameObject* o : world.find_all_with_tag("MainCamera"))
    if (Camera* c = usable(o)) return c;
  return nullptr;
}

Camera* Camera::main() {
  World* w = World::current_or_null();
  // Without a current world the result is nullptr, as when no camera qualifies.
  return w ? main(*w) : nullptr;
}

Rect Camera::pixel_rect() const {
  Vector2 s = world().screen_size;
  return {viewport.x * s.x, viewport.y * s.y, viewport.width * s.x, viewport.height * s.y};
}

float Camera::aspect() const {
  Rect r = pixel_rect();
  return r.width > 0 && r.height > 0 ? r.width / r.height : 1.0f;
}

Vector2 Camera::half_extent() const {
  // At 60 degrees half_h is tan(30°), about 0.577; a 16:9 viewport then has a half width of about
  // 1.026.
  float half_h = orthographic ? orthographic_size : std::tan(field_of_view * 0.5f * mathf::deg2rad);
  return {half_h * aspect(), half_h};
}

Vector3 Camera::world_to_viewport_point(Vector3 world_point) const {
  const Transform& t = transform();
  // Undoes rotation and position but not scale, so local.z stays in world units.
  Vector3 local = t.rotation().inverse() * (world_point - t.position());
  Vector2 h = half_extent();
  float span = 1.0f;
  if (!orthographic) {
    // A point in the camera's own plane has no image; keep the result finite.
    constexpr float tiny = 1e-7f;
    span = std::fabs(local.z) < tiny ? (local.z < 0 ? -tiny : tiny) : local.z;
  }
  // Orthographic with size 5 and aspect 2: h is (10, 5), so local (5, 0, 7) gives (0.75, 0.5, 7).
  // The returned z is the unclamped local.z, negative behind the camera.
  return {0.5f + local.x / (2.0f * h.x * span), 0.5f + local.y / (2.0f * h.y * span), local.z};
}

Vector3 Camera::viewport_to_local(Vector3 v) const {
  Vector2 h = half_extent();
  // In perspective the offset grows with z, so at z = 0 every viewport point falls on the camera's
  // position.
  float span = orthographic ? 1.0f : v.z;
  return {(v.x - 0.5f) * 2.0f * h.x * span, (v.y - 0.5f) * 2.0f * h.y * span, v.z};
}

Vector3 Camera::viewport_to_world_point(Vector3 v) const {
  const Transform& t = transform();
  return t.position() + t.rotation() * viewport_to_local(v);
}

Vector3 Camera::screen_to_viewport_point(Vector3 s) const {
  Rect r = pixel_rect();
  // A zero-sized viewport divides by 1 instead of 0.
  float w = r.width != 0 ? r.width : 1.0f, h = r.height != 0 ? r.height : 1.0f;
  return {(s.x - r.x) / w, (s.y - r.y) / h, s.z};
}

Vector3 Camera::viewport_to_screen_point(Vector3 v) const {
  Rect r = pixel_rect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::world_to_screen_point(Vector3 world_point) const {
  return viewport_to_screen_point(world_to_viewport_point(world_point));
}

Vector3 Camera::screen_to_world_point(Vector3 screen) const {
  return viewport_to_world_point(screen_to_viewport_point(screen));
}

Ray Camera::viewport_point_to_ray(Vector2 v) const {
  const Transform& t = transform();
  Vector3 origin = viewport_to_world_point({v.x, v.y, near_clip_plane});
  // Orthographic rays are parallel and differ only in origin. The perspective direction is taken
  // at distance 1, so it does not depend on the near plane.
  Vector3 direction = orthographic ? t.forward() : (t.rotation() * viewport_to_local({v.x, v.y, 1.0f})).normalized();
  return {origin, direction};
}

Ray Camera::screen_point_to_ray(Vector2 screen) const {
  Vector3 v = screen_to_viewport_point({screen.x, screen.y, 0.0f});
  return viewport_point_to_ray({v.x, v.y});
}

Matrix4x4 Camera::world_to_camera_matrix() const {
  const Transform& t = transform();
  return Matrix4x4::view(t.position(), t.rotation());
}

Matrix4x4 Camera::projection_matrix(float aspect_ratio) const {
  if (!orthographic) return Matrix4x4::perspective(field_of_view, aspect_ratio, near_clip_plane, far_clip_plane);
  // Size 5 at ratio 2 spans -10..10 by -5..5.
  const float h = orthographic_size, w = orthographic_size * aspect_ratio;
  return Matrix4x4::orthographic(-w, w, -h, h, near_clip_plane, far_clip_plane);
}

}  // namespace engine
