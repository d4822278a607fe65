/*
 * Drives the safari's exhibits and zoom camera, and a separate model viewer. An exhibit whose
 * sound is playing writes its animal and field of view into the linked ZoomCamera each frame, and
 * that component applies whatever values it holds in its own update. Nothing resets them when a
 * narration ends, so the camera stays on the last animal. The viewer turns its model at once and
 * lets the camera trail behind.
 */
#include "game/frontend/safari.h"

#include "engine/core/world.h"
#include "engine/kits/joystick.h"
#include "game/play/play_links.h"

namespace talonfell {

// --- ZoomCamera -----------------------------------------------------------------------------

void ZoomCamera::reflect(engine::TypeBuilder<ZoomCamera>& t) {
  t.field("ZoomCam", &ZoomCamera::ZoomCam);
  t.field("Target", &ZoomCamera::Target);
  t.field("Field", &ZoomCamera::Field);
}

void ZoomCamera::update() {
  engine::Camera& cam = *ZoomCam;
  cam.transform().look_at(Target->position());
  cam.field_of_view = Field;
}

// --- SafairContainer ------------------------------------------------------------------------

void SafairContainer::reflect(engine::TypeBuilder<SafairContainer>& t) {
  t.field("Player", &SafairContainer::Player);
  t.field("MyAudio", &SafairContainer::MyAudio);
  t.field("LastPlayTime", &SafairContainer::LastPlayTime);
  t.field("ZoomCam", &SafairContainer::ZoomCam);
  t.field("MainDino", &SafairContainer::MainDino);
  t.field("FieldOfView", &SafairContainer::FieldOfView);
}

void SafairContainer::awake() {
  MyAudio = game_object().get_component<engine::AudioSource>();
  // Set one pause back so the first visit need not wait. Created at time 0, it holds -150; the
  // pause test needs more than 150, so narration can start as soon as time has moved on.
  LastPlayTime = static_cast<float>(world().time().time) - kNarrationPause;
}

void SafairContainer::update() {
  // A scene that leaves the walker to be chosen at run time (the safari's
  // player is the species stored under "Dino") links the active "Player".
  if (!Player) play::fill_from_tag(world(), Player, "Player");
  const float now = static_cast<float>(world().time().time);
  engine::AudioSource& audio = *MyAudio;
  if (engine::distance(Player->transform().position(), transform().position()) < kNarrationDistance &&
      !audio.is_playing()) {
    // A start at 200 seconds blocks the next until the clock is past 350. Returning here skips no
    // camera work, since the source is silent in this branch.
    if (now - LastPlayTime <= kNarrationPause) return;
    audio.play();
    LastPlayTime = now;
  }
  // Distance plays no part here: a narration under way keeps the camera on its animal even after
  // the player walks off. If two exhibits sharing a camera narrate at once, the one updated last
  // wins.
  if (audio.is_playing()) {
    ZoomCam->Target = &MainDino->transform();
    ZoomCam->Field = FieldOfView;
  }
}

// --- ModelViewControls --------------------------------------------------------------------

void ModelViewControls::reflect(engine::TypeBuilder<ModelViewControls>& t) {
  t.field("yMinLimit", &ModelViewControls::yMinLimit);
  t.field("yMaxLimit", &ModelViewControls::yMaxLimit);
  t.field("currentRotation", &ModelViewControls::currentRotation);
  t.field("desiredRotation", &ModelViewControls::desiredRotation);
  t.field("rotation", &ModelViewControls::rotation);
  t.field("yDeg", &ModelViewControls::yDeg);
  t.field("xDeg", &ModelViewControls::xDeg);
  t.field("currentDistance", &ModelViewControls::currentDistance);
  t.field("desiredDistance", &ModelViewControls::desiredDistance);
  t.field("maxDistance", &ModelViewControls::maxDistance);
  t.field("minDistance", &ModelViewControls::minDistance);
  t.field("position", &ModelViewControls::position);
  t.field("targetObject", &ModelViewControls::targetObject);
  t.field("camObject", &ModelViewControls::camObject);
  t.field("sensitivity", &ModelViewControls::sensitivity);
}

float ModelViewControls::bounded(float d) const {
  if (d < minDistance) return minDistance;
  if (d > maxDistance) return maxDistance;
  return d;
}

// Starting at the bounded goal spares the camera a slow zoom from the field's initial 0.
void ModelViewControls::awake() { currentDistance = bounded(desiredDistance); }

void ModelViewControls::update() {
  // Without a stick both stay 0, so the angles hold while the smoothing below goes on.
  float horizontal = 0.0f, vertical = 0.0f;
  if (const engine::Joystick* stick = engine::Joystick::find(world(), "Joystick")) {
    horizontal = stick->horizontal();
    vertical = stick->vertical();
  }
  // A deflection of 1 at the default sensitivity adds 0.75 degrees per frame. No frame time
  // enters, so the turning speed follows the frame rate.
  yDeg += vertical * sensitivity;
  xDeg -= horizontal * sensitivity;
  // Wrapping comes before the clamp: a pitch of 370 becomes 10 and passes the default limits,
  // where clamping first would give 80.
  if (yDeg < -360.0f) yDeg += 360.0f;
  if (yDeg > 360.0f) yDeg -= 360.0f;
  yDeg = engine::mathf::clamp(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
  engine::Transform& target = targetObject->transform();
  desiredRotation = engine::Quaternion::euler(yDeg, xDeg, 0.0f);
  // The model's rotation must be read before set_rotation replaces it. It still holds the previous
  // frame's angles, so the camera's rotation lies a twentieth of the way from those to the new
  // ones.
  rotation = engine::lerp(target.rotation(), desiredRotation, kSmoothing);
  target.set_rotation(desiredRotation);
  desiredDistance = bounded(desiredDistance);
  // Each frame closes a twentieth of the gap: from 4 towards 3 the next value is 3.95.
  currentDistance = engine::mathf::lerp(currentDistance, desiredDistance, kSmoothing);
  // Rotating forward gives the viewing direction; subtracting it places the goal currentDistance
  // units behind the model.
  position = target.position() - rotation * engine::Vector3::forward() * currentDistance;
  engine::Transform& cam = camObject->transform();
  // Only the position is set; this class never turns the camera.
  cam.set_position(engine::lerp(cam.position(), position, kSmoothing));
}

}  // namespace talonfell
