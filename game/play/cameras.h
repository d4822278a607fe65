#pragma once
// The play scenes' cameras: the follow camera riding one of the player's two
// anchors, a finger-drag look, a mouse and gamepad orbit, and a two-finger
// zoom; plus the look region the drag and orbit accept pointers in.
#include <cstdint>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/ui/camera.h"
#include "engine/ui/rect.h"

namespace engine {
class Input;
struct Collision;
}  // namespace engine

namespace talonfell {

/// Screen placement from fractions of the screen.
struct GUIHelper {
  /// (left x W, top x H, width x W, height x H) pixels of the current screen.
  static engine::Rect screenRect(float left, float top, float width, float height);
  /// The same for a screen of `screen` pixels.
  static engine::Rect screenRect(engine::Vector2 screen, float left, float top, float width, float height);
};

/// The central region that look drags and orbits accept pointers in, for a
/// screen of `screen` pixels: strips along the four edges are left out
/// (edges included in the region).
bool in_look_region(engine::Vector2 screen, engine::Vector2 pointer);
/// The pointer: the first touch's position, else the mouse's (pixels, origin bottom left).
engine::Vector2 pointer_position(const engine::Input& input);

class PlayerFollow : public engine::Component {
 public:
  engine::Ref<engine::Transform> Player;          // the anchor followed now
  engine::Ref<engine::Animator> PlayerAnimator;   // the player's
  bool Switched = false;                          // the front anchor is in use
  engine::AnimatorStateInfo animatorState;        // the last state of layer 0 read
  float interpVelocity = 0.0f;                    // unused
  engine::Vector3 targetPos;                      // unused
  float distance = 10.0f;                         // units; unused
  float height = 5.0f;                            // units; unused

  static void reflect(engine::TypeBuilder<PlayerFollow>& t);
  void start() override;
  void update() override;

  /// Puts the camera on the anchor tagged "FrontCameraTarget".
  void SwitchToFrontView();
  /// Puts the camera on the anchor tagged "CameraTarget".
  void SwitchRearView();

 private:
  void ride(const char* anchor_tag, bool front);
};

class TouchLook : public engine::Component {
 public:
  float sensitivityX = 100.0f;  // degrees per pixel-second of drag
  float sensitivityY = 100.0f;
  bool invertX = true;
  bool invertY = false;

  static void reflect(engine::TypeBuilder<TouchLook>& t);
  void update() override;
};

class BetterMouseOrbit : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;  // scene: what the camera orbits
  float distance = 30.0f;                 // units
  float xSpeed = 250.0f;
  float ySpeed = 120.0f;
  std::int32_t yMinLimit = -20;           // degrees
  std::int32_t yMaxLimit = 80;            // degrees
  std::int32_t distanceMin = 3;           // units
  std::int32_t distanceMax = 15;          // units
  float x = 0.0f;                         // yaw, degrees
  float y = 0.0f;                         // pitch, degrees

  static void reflect(engine::TypeBuilder<BetterMouseOrbit>& t);
  void start() override;
  void late_update() override;
  void on_collision_enter(const engine::Collision& collision) override;

  /// angle folded once into -360..360, then clamped to min..max (degrees).
  static float ClampAngle(float angle, float min, float max);
};

class CameraZoomPinch : public engine::Component {
 public:
  std::int32_t speed = 4;  // degrees of field of view per frame of pinching
  engine::Ref<engine::Camera> selectedCamera;
  float MINSCALE = 2.0f;             // unused
  float MAXSCALE = 5.0f;             // unused
  float varianceInDistances = 5.0f;  // unused
  float touchDelta = 0.0f;           // pixels: change of finger distance in the last frame
  engine::Vector2 prevDist, curDist; // pixels
  float startAngleBetweenTouches = 0.0f;  // unused
  std::int32_t vertOrHorzOrientation = 0; // unused
  engine::Vector2 midPoint;               // unused

  static constexpr float kMinFieldOfView = 15.0f;  // degrees
  static constexpr float kMaxFieldOfView = 90.0f;  // degrees

  static void reflect(engine::TypeBuilder<CameraZoomPinch>& t);
  void start() override;
  void update() override;
};

}  // namespace talonfell
