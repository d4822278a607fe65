/*
 * Moves and zooms the play camera through four components that do not call one another, and
 * supplies the screen region test that two of them share. PlayerFollow copies the pose of an
 * anchor chosen by the animator's state, while TouchLook adds a drag to the current local angles.
 * BetterMouseOrbit instead keeps yaw, pitch and distance as its own state and rebuilds the whole
 * pose from them. CameraZoomPinch leaves the pose alone and changes the field of view.
 */
#include "game/play/cameras.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "game/play/play_links.h"

namespace talonfell {

// --- look region --------------------------------------------------------------------

engine::Rect GUIHelper::screenRect(float left, float top, float width, float height) {
  return screenRect(engine::World::current().screen_size, left, top, width, height);
}

engine::Rect GUIHelper::screenRect(engine::Vector2 screen, float left, float top, float width, float height) {
  return {left * screen.x, top * screen.y, width * screen.x, height * screen.y};
}

// On a 1280 x 720 screen the region runs from x = 25.6 + 92 = 117.6 to 1280 - 105 = 1175, and from
// y = 700 / 6 = 116 to 720 - 116 = 604.
bool in_look_region(engine::Vector2 screen, engine::Vector2 pointer) {
  const int w = static_cast<int>(screen.x);
  const int h = static_cast<int>(screen.y);
  // Only the reference rectangle's x is used.
  const float reference_x = GUIHelper::screenRect(screen, 0.02f, 0.65f, 0.09f, 0.09f).x;
  // The margin changes in steps with the width: 1201 pixels and up add 92, 800 to 1200 add 46, and
  // narrower screens add 23.
  const float left = reference_x + (w > 1200 ? 92.0f : w >= 800 ? 46.0f : 23.0f);
  // The operands must stay integers for this result: at a width of 1279, 1259 / 12 gives 104, not
  // 104.9, so the edge is 1175.
  const float right = static_cast<float>(w - (w - 20) / 12);   // whole-number division, toward zero
  const float bottom = static_cast<float>((h - 20) / 6);
  const float top = static_cast<float>(h) - bottom;
  return pointer.x >= left && pointer.x <= right && pointer.y >= bottom && pointer.y <= top;
}

engine::Vector2 pointer_position(const engine::Input& input) {
  return input.touch_count() > 0 ? input.get_touch(0).position : input.mouse_position();
}

// --- PlayerFollow -------------------------------------------------------------------

void PlayerFollow::reflect(engine::TypeBuilder<PlayerFollow>& t) {
  t.field("Player", &PlayerFollow::Player);
  t.field("PlayerAnimator", &PlayerFollow::PlayerAnimator);
  t.field("Switched", &PlayerFollow::Switched);
  t.field("interpVelocity", &PlayerFollow::interpVelocity);
  t.field("targetPos", &PlayerFollow::targetPos);
  t.field("distance", &PlayerFollow::distance);
  t.field("height", &PlayerFollow::height);
  t.method("SwitchToFrontView", &PlayerFollow::SwitchToFrontView);
  t.method("SwitchRearView", &PlayerFollow::SwitchRearView);
}

void PlayerFollow::start() {
  if (engine::GameObject* anchor = world().find_with_tag("CameraTarget")) Player = &anchor->transform();
  PlayerAnimator = play::component_with_tag<engine::Animator>(world(), "Player");
}

// Behind the animal while it idles or walks, in front of it in any other action.
void PlayerFollow::update() {
  // Read afresh each frame, so the view changes on the first frame in which layer 0 reports a
  // state with a different tag.
  animatorState = PlayerAnimator->current_state_info(0);
  if (animatorState.is_tag("Normal")) SwitchRearView();
  else SwitchToFrontView();
}

void PlayerFollow::SwitchToFrontView() { ride("FrontCameraTarget", true); }
void PlayerFollow::SwitchRearView() { ride("CameraTarget", false); }

// Finds the anchor by its tag on every call, so the camera follows whichever object carries the
// tag now. The pose is copied outright with no smoothing, which makes a change of anchor a cut.
void PlayerFollow::ride(const char* anchor_tag, bool front) {
  engine::GameObject* anchor = world().find_with_tag(anchor_tag);
  Player = anchor ? &anchor->transform() : nullptr;
  const engine::Transform& at = *Player;
  transform().set_position_and_rotation(at.position(), at.rotation());
  Switched = front;
}

// --- TouchLook ------------------------------------------------------------------------

void TouchLook::reflect(engine::TypeBuilder<TouchLook>& t) {
  t.field("sensitivityX", &TouchLook::sensitivityX);
  t.field("sensitivityY", &TouchLook::sensitivityY);
  t.field("invertX", &TouchLook::invertX);
  t.field("invertY", &TouchLook::invertY);
}

void TouchLook::update() {
  const engine::Input& in = world().service<engine::Input>();
  if (in.touch_count() == 0) return;
  const engine::Touch first = in.get_touch(0);  // only the first touch counts
  if (first.phase != engine::TouchPhase::Moved) return;
  if (!in_look_region(world().screen_size, first.position)) return;
  const float t = world().time().delta_time;
  // With a sensitivity of 100 and a frame of 0.02 s, a drag of 10 pixels turns the view by 10 *
  // 100 * 0.02 = 20 degrees.
  float yaw = first.delta_position.x * sensitivityX * t;
  float pitch = first.delta_position.y * sensitivityY * t;
  // A set flag keeps the drag's sign and a cleared one negates it. With the defaults, a drag to
  // the right adds to the yaw and a drag upwards lowers the pitch.
  if (!invertX) yaw = -yaw;
  if (!invertY) pitch = -pitch;
  transform().set_local_euler_angles(transform().local_euler_angles() + engine::Vector3{pitch, yaw, 0.0f});
}

// --- BetterMouseOrbit -------------------------------------------------------------------

void BetterMouseOrbit::reflect(engine::TypeBuilder<BetterMouseOrbit>& t) {
  t.field("target", &BetterMouseOrbit::target);
  t.field("distance", &BetterMouseOrbit::distance);
  t.field("xSpeed", &BetterMouseOrbit::xSpeed);
  t.field("ySpeed", &BetterMouseOrbit::ySpeed);
  t.field("yMinLimit", &BetterMouseOrbit::yMinLimit);
  t.field("yMaxLimit", &BetterMouseOrbit::yMaxLimit);
  t.field("distanceMin", &BetterMouseOrbit::distanceMin);
  t.field("distanceMax", &BetterMouseOrbit::distanceMax);
  t.field("x", &BetterMouseOrbit::x);
  t.field("y", &BetterMouseOrbit::y);
}

// Takes yaw and pitch from the pose the camera starts with, so the orbit continues from that
// direction. Rotation about y is the yaw and about x the pitch, hence the crossed assignment.
void BetterMouseOrbit::start() {
  const engine::Vector3 angles = transform().euler_angles();
  x = angles.y;
  y = angles.x;
  if (auto* body = game_object().get_component<engine::Rigidbody>()) body->set_freeze_rotation(true);
}

// Only one turn is taken off, and only beyond 360 either way. With limits of -20 and 80, 370 folds
// to 10 and stays 10, while 300 is not folded and is clamped to 80.
float BetterMouseOrbit::ClampAngle(float angle, float min, float max) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return engine::mathf::clamp(angle, min, max);
}

void BetterMouseOrbit::late_update() {
  if (!target) return;
  const engine::Input& in = world().service<engine::Input>();
  if (in.get_button_down("MouseClick")) return;  // the orbit keeps last frame's place
  const bool pad = !in.get_joystick_names().empty();
  const float near = static_cast<float>(distanceMin), far = static_cast<float>(distanceMax);
  // The clamp applies even when the wheel is still, so the default distance of 30 becomes 15 on
  // the first pass. A wheel reading of 0.1 brings the camera 0.5 units nearer.
  distance = engine::mathf::clamp(distance - 5.0f * in.get_axis("Mouse ScrollWheel"), near, far);
  if (pad) distance = engine::mathf::clamp(distance - 5.0f * in.get_axis("Vertical2"), near, far);
  // The yaw step grows with the distance; the pitch step does not.
  if (in_look_region(world().screen_size, pointer_position(in))) {
    // At xSpeed 250 and distance 10, an axis reading of 0.1 turns the yaw by 0.1 * 250 * 10 * 0.02
    // = 5 degrees. The same reading at ySpeed 120 changes the pitch by 0.24 degrees.
    x += in.get_axis("Mouse X") * xSpeed * distance * 0.02f;
    y -= in.get_axis("Mouse Y") * ySpeed * 0.02f;
  }
  // A stick has no screen position, so its steps skip the region test and add to those of the
  // mouse.
  if (pad) {
    x += in.get_axis("Horizontal") * xSpeed * distance * 0.02f;
    y -= in.get_axis("Vertical") * ySpeed * 0.02f;
  }
  // Clamped once after both inputs, so together they cannot pass the pitch limits. The yaw has no
  // limit and may run through full turns.
  y = ClampAngle(y, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
  const engine::Quaternion rotation = engine::Quaternion::euler(y, x, 0.0f);
  // The offset points backwards in the camera's own frame, so the camera looks at the target from
  // any angle. With yaw and pitch 0 and a distance of 10, it sits 10 units from the target along
  // negative z.
  transform().set_position_and_rotation(target->position() + rotation * engine::Vector3{0.0f, 0.0f, -distance},
                                        rotation);
}

void BetterMouseOrbit::on_collision_enter(const engine::Collision& collision) {
  // Writes one line per contact point, so a single collision may log several. Where a collider is
  // absent, this component's name or the collision's other_name stands in.
  for (const engine::ContactPoint& contact : collision.contacts)
    engine::log::info(contact.this_collider ? contact.this_collider->game_object().name() : name(), " hit ",
                      contact.other_collider ? contact.other_collider->game_object().name() : collision.other_name);
}

// --- CameraZoomPinch ----------------------------------------------------------------------

void CameraZoomPinch::reflect(engine::TypeBuilder<CameraZoomPinch>& t) {
  t.field("speed", &CameraZoomPinch::speed);
  t.field("selectedCamera", &CameraZoomPinch::selectedCamera);
  t.field("MINSCALE", &CameraZoomPinch::MINSCALE);
  t.field("MAXSCALE", &CameraZoomPinch::MAXSCALE);
  t.field("varianceInDistances", &CameraZoomPinch::varianceInDistances);
  t.field("touchDelta", &CameraZoomPinch::touchDelta);
  t.field("prevDist", &CameraZoomPinch::prevDist);
  t.field("curDist", &CameraZoomPinch::curDist);
  t.field("startAngleBetweenTouches", &CameraZoomPinch::startAngleBetweenTouches);
  t.field("vertOrHorzOrientation", &CameraZoomPinch::vertOrHorzOrientation);
  t.field("midPoint", &CameraZoomPinch::midPoint);
}

// Replaces any camera assigned in the scene with the main one.
void CameraZoomPinch::start() { selectedCamera = engine::Camera::main(world()); }

void CameraZoomPinch::update() {
  const engine::Input& in = world().service<engine::Input>();
  if (in.touch_count() != 2) return;
  const engine::Touch a = in.get_touch(0), b = in.get_touch(1);
  if (a.phase != engine::TouchPhase::Moved || b.phase != engine::TouchPhase::Moved) return;
  curDist = a.position - b.position;
  // Taking each finger's movement off its position gives last frame's separation. Fingers 100
  // pixels apart then and 120 now give a touchDelta of 20; two fingers moving in parallel give
  // about 0 and leave the view alone.
  prevDist = (a.position - a.delta_position) - (b.position - b.delta_position);
  touchDelta = curDist.magnitude() - prevDist.magnitude();
  // Only the sign of touchDelta matters, not its size. At speed 4, parting the fingers takes a
  // view of 60 degrees to 56, and one of 17 stops at the lower limit of 15.
  const float step = static_cast<float>(speed);  // degrees
  engine::Camera& camera = *selectedCamera;
  if (touchDelta < 0.0f)  // fingers closing: wider view
    camera.field_of_view = engine::mathf::clamp(camera.field_of_view + step, kMinFieldOfView, kMaxFieldOfView);
  else if (touchDelta > 0.0f)  // fingers parting: narrower view
    camera.field_of_view = engine::mathf::clamp(camera.field_of_view - step, kMinFieldOfView, kMaxFieldOfView);
}

}  // namespace talonfell
