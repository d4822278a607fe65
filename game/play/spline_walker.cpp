/*
 * Moves an object along a spline at a set speed and lets it pass on to connected splines. Enabling
 * it first starts a routine that waits for the spline and places the object; after that one of the
 * three frame callbacks drives the steps. The travelled distance is the state carried between
 * steps, and each step converts it to a relative position, moves, and converts back. A step can
 * also lead a ground camera to the next control point. Camera moves and slow turns run as routines
 * beside the steps and are coordinated through flags.
 */
#include "game/play/spline_walker.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"

namespace talonfell {

void SplineWalkerDistance::reflect(engine::TypeBuilder<SplineWalkerDistance>& t) {
  using W = SplineWalkerDistance;
  t.field("Spline", &W::Spline);
  t.field("Clamping", &W::Clamping,
          {{"clamp", engine::SplineClamping::clamp},
           {"loop", engine::SplineClamping::loop},
           {"ping_pong", engine::SplineClamping::ping_pong}});
  t.field("SetOrientation", &W::SetOrientation);
  t.field("FastInterpolation", &W::FastInterpolation);
  t.field("InitialDistance", &W::InitialDistance);
  t.field("Speed", &W::Speed);
  t.field("Forward", &W::Forward);
  t.field("UpdateIn", &W::UpdateIn);
  t.field("CameraGround", &W::CameraGround);
  t.field("MinTagMatches", &W::MinTagMatches);
  t.field("ReverseSuffix", &W::ReverseSuffix);
  t.field("AdditionalTags", &W::AdditionalTags);
  t.field("CancelTurning", &W::CancelTurning);
  t.field("NextControlPointDistance", &W::NextControlPointDistance);
  t.field("PrevControlPointDistance", &W::PrevControlPointDistance);
  t.field("AbsoluteDistance", &W::AbsoluteDistance);
  t.field("SlowTurn", &W::SlowTurn);
}

std::vector<std::string> SplineWalkerDistance::walker_tags(const std::string& spline_name,
                                                           const std::string& additional) {
  // Always yields at least two tags, since the joined text holds at least one blank. "Loop" with
  // "MainTrack Left" gives "Loop", "MainTrack", "Left"; two blanks in a row give an empty tag
  // between them.
  const std::string all = spline_name + " " + additional;
  std::vector<std::string> tags;
  std::size_t from = 0;
  for (;;) {
    const std::size_t blank = all.find(' ', from);
    tags.push_back(all.substr(from, blank == std::string::npos ? std::string::npos : blank - from));
    if (blank == std::string::npos) return tags;
    from = blank + 1;
  }
}

// --- beginning ----------------------------------------------------------------------

void SplineWalkerDistance::on_enable() {
  // The starting placement is made for the first enable only, so a walker enabled again goes on
  // from its current distance and is not sent back to InitialDistance.
  if (begun_) return;
  begun_ = true;
  start_routine(begin());
}

// A pending ground-camera move dies with the routine; forget it, so a new
// one can start when the walker is enabled again.
void SplineWalkerDistance::on_disable() { GroundCameraPositionRequested = false; }

engine::Routine SplineWalkerDistance::begin() {
  mDistance = InitialDistance;
  // The sign is dropped because Forward carries the direction at the start.
  Speed = std::fabs(Speed);
  mTransform = &transform();
  if (!Spline) co_return;
  while (!Spline->is_ready()) co_await engine::next_frame();
  const engine::Spline& spline = *Spline;
  const float p = spline.distance_to_relative(InitialDistance);
  const engine::Vector3 at = spline.position_at(p);
  // Writing only on a difference avoids touching a transform that is already in place.
  if (!(mTransform->position() == at)) mTransform->set_position(at);
  if (SetOrientation) {
    const engine::Quaternion facing = spline.orientation_at(p);
    if (!(mTransform->rotation() == facing)) mTransform->set_rotation(facing);
  }
}

// --- steps --------------------------------------------------------------------------

void SplineWalkerDistance::update() {
  // UpdateIn lets one of these three callbacks through, so the walker is not moved twice by
  // different callbacks.
  if (UpdateIn == EachFrame) step();
}
void SplineWalkerDistance::late_update() {
  if (UpdateIn == AfterAnimation) step();
}
void SplineWalkerDistance::fixed_update() {
  if (UpdateIn == EachPhysicsStep) step();
}

void SplineWalkerDistance::step() {
  if (!Spline || !Spline->is_ready()) return;
  // Speed is made positive at the beginning, so the value 2 needs a negative speed set afterwards.
  MinTagMatches = AdditionalTags == "MainTrack" && Speed < 0.0f ? 2 : 1;
  int direction = Forward ? 1 : -1;
  float p = Spline->distance_to_relative(mDistance);
  // Built before the move, so the tags name the spline being left and not the one that may be
  // entered.
  const std::vector<std::string> tags = walker_tags(Spline->game_object().name(), AdditionalTags);
  const float distance = Speed * world().time().delta_time;
  const engine::Vector3 at =
      FastInterpolation
          ? engine::Spline::move_by_connection_fast(Spline, p, direction, distance, Clamping, MinTagMatches, tags)
          : engine::Spline::move_by_connection(Spline, p, direction, distance, Clamping, MinTagMatches, tags);
  transform().set_position(at);

  const engine::Spline& spline = *Spline;  // possibly a connected one now
  // The move may have changed Spline, p and direction, so the distance is measured anew on the
  // current spline. Keeping the old number would put the next step at the wrong place after a
  // crossing.
  mDistance = spline.relative_to_distance(p);
  AbsoluteDistance = mDistance + spline.length();
  if (SetOrientation) {
    transform().set_rotation(spline.orientation_at(p));
    // The path has just set the rotation, so a slow turn still running is told to stop instead of
    // pulling against it.
    if (SlowTurn) CancelTurning = true;
  }
  Forward = direction >= 0;

  const engine::SplineSegment segment = spline.segment_at(p);
  PrevControlPointDistance = segment.previous.valid() ? segment.previous.distance : 0.0f;
  NextControlPointDistance = segment.next.distance;
  if (CameraGround) place_ground_camera(segment);
}

// The camera goes to the next control point at once the first time, then
// follows at most one delayed move at a time.
void SplineWalkerDistance::place_ground_camera(const engine::SplineSegment& segment) {
  engine::Transform& camera = CameraGround->transform();
  if (!camera.game_object().active_in_hierarchy()) {
    // Forgetting the first placement makes the camera jump straight to its target when it becomes
    // active again, without the delay.
    GroundCameraInit = false;
    return;
  }
  const std::string& scene = world().scenes().active_scene().name;
  const engine::Vector3 offset =
      scene == "Subway" || scene == "City" ? engine::Vector3{-3, 3, -3} : engine::Vector3{10, 5, 10};  // units
  const engine::Vector3 target = segment.next.position + offset;
  if (!GroundCameraInit) {
    camera.set_position(target);
    GroundCameraInit = true;
  } else if (!(camera.position() == target) && !GroundCameraPositionRequested) {
    // While one move is waiting, newer targets are passed over. Once it lands, the next step
    // compares again and starts another move if the next control point has changed meanwhile.
    start_routine(move_ground_camera_later(target));
  }
}

// The target is taken by value because the routine outlives the call; a reference to the caller's
// local would dangle after the wait.
engine::Routine SplineWalkerDistance::move_ground_camera_later(engine::Vector3 target) {
  GroundCameraPositionRequested = true;
  co_await engine::wait_seconds(kGroundCameraDelay);
  CameraGround->transform().set_position(target);  // the target taken when the move began
  GroundCameraPositionRequested = false;
}

// --- slow turn -------------------------------------------------------------------------

void SplineWalkerDistance::SlowlyRotate(engine::Quaternion target) { start_routine(slow_turn(target)); }

engine::Routine SplineWalkerDistance::slow_turn(engine::Quaternion target) {
  float timer = kSlowTurnDuration;
  const float duration = kSlowTurnDuration;
  // Clears an earlier request, which would otherwise end this turn after its first frame.
  CancelTurning = false;
  while (timer > 0.0f) {
    // The factor grows from 0 towards 1 but is applied to the current rotation, not the starting
    // one. Halfway through the time it is 0.5 and closes half of the angle still left.
    transform().set_rotation(engine::slerp(transform().rotation(), target, (duration - timer) / duration));
    timer -= world().time().delta_time;
    // Ends the loop after this frame and leaves the rotation where it is, without jumping to the
    // target.
    if (CancelTurning) timer = 0.0f;
    co_await engine::next_frame();
  }
}

}  // namespace talonfell
