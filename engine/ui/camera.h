#pragma once
// Cameras: a perspective or orthographic view from an object's pose, and the
// conversions between world points, viewport points (0..1 across the
// camera's viewport) and screen points (pixels, origin bottom left). Camera
// space is left-handed: x right, y up, z forward along the object's forward.
#include "engine/core/math.h"
#include "engine/core/matrix.h"
#include "engine/core/object.h"
#include "engine/ui/rect.h"

namespace engine {

class World;

class Camera : public Component {
 public:
  bool orthographic = false;
  float field_of_view = 60.0f;    // vertical, degrees (perspective)
  float orthographic_size = 5.0f; // half the view height, world units (orthographic)
  float near_clip_plane = 0.3f;   // world units
  float far_clip_plane = 1000.0f; // world units
  Rect viewport{0, 0, 1, 1};      // normalized 0..1 of the screen
  float depth = 0.0f;             // draw order among cameras: higher draws later

  static void reflect(TypeBuilder<Camera>& t);

  /// The first active, enabled camera on an object tagged "MainCamera";
  /// nullptr when there is none.
  static Camera* main(World& world);
  /// The same in the running world.
  static Camera* main();

  /// The viewport in pixels of the current screen.
  Rect pixel_rect() const;
  /// Width over height of the viewport in pixels (1 for an empty viewport).
  float aspect() const;

  /// x, y in pixels; z the distance in world units along the camera's forward.
  Vector3 world_to_screen_point(Vector3 world) const;
  /// x, y normalized across the viewport; z as above.
  Vector3 world_to_viewport_point(Vector3 world) const;
  /// The world point at screen position (x, y) pixels and distance z along the forward.
  Vector3 screen_to_world_point(Vector3 screen) const;
  Vector3 viewport_to_world_point(Vector3 viewport_point) const;
  Vector3 screen_to_viewport_point(Vector3 screen) const;
  Vector3 viewport_to_screen_point(Vector3 viewport_point) const;

  /// The ray through a screen point (z ignored): it starts on the near plane
  /// and points away from the camera (along the forward when orthographic).
  Ray screen_point_to_ray(Vector2 screen) const;
  Ray screen_point_to_ray(Vector3 screen) const { return screen_point_to_ray(Vector2{screen.x, screen.y}); }
  Ray viewport_point_to_ray(Vector2 viewport_point) const;

  /// World-to-camera matrix: the inverse of the object's pose without its scale.
  Matrix4x4 world_to_camera_matrix() const;
  /// Camera-to-clip matrix for a picture of `aspect` (width over height):
  /// Matrix4x4::perspective from the field of view, or Matrix4x4::orthographic
  /// of orthographic_size; near and far from the clip planes.
  Matrix4x4 projection_matrix(float aspect) const;
  /// The same for the camera's viewport on the current screen.
  Matrix4x4 projection_matrix() const { return projection_matrix(aspect()); }

 private:
  /// Camera-space offset of a viewport point at distance z.
  Vector3 viewport_to_local(Vector3 v) const;
  /// Half extents of the view at distance 1 (perspective) or at any distance (orthographic).
  Vector2 half_extent() const;
};

}  // namespace engine
