#pragma once
// Walks its object along a spline of the spline kit at a constant speed in
// units of length, following the kit's connections from spline to spline,
// turning with the spline, and optionally keeping a ground camera near the
// next control point.
#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/kits/spline.h"
#include "engine/core/registry.h"
#include "engine/ui/camera.h"

namespace talonfell {

class SplineWalkerDistance : public engine::Component {
 public:
  /// When the walk steps.
  enum UpdateMode : std::int32_t { EachFrame = 0, AfterAnimation = 1, EachPhysicsStep = 2 };

  static constexpr float kGroundCameraDelay = 14.0f;  // seconds of game time per delayed move
  static constexpr float kSlowTurnDuration = 0.04f;   // seconds

  // --- fields, in declared order -------------------------------------------
  engine::Ref<engine::Spline> Spline;  // the spline walked now; connections may switch it
  engine::SplineClamping Clamping = engine::SplineClamping::clamp;
  bool SetOrientation = true;
  bool FastInterpolation = false;
  float InitialDistance = 0.0f;  // units
  float Speed = 0.0f;            // units per second; made positive when the walk begins
  bool Forward = true;
  std::int32_t UpdateIn = EachFrame;
  engine::Ref<engine::Camera> CameraGround;  // optional
  std::int32_t MinTagMatches = 1;
  std::string ReverseSuffix = "Rev";  // unused
  std::string AdditionalTags;         // extra tags separated by blanks
  bool CancelTurning = false;
  float NextControlPointDistance = 0.0f;  // units
  float PrevControlPointDistance = 0.0f;  // units; 0 when there is none
  float AbsoluteDistance = 0.0f;          // units
  bool SlowTurn = false;

  static void reflect(engine::TypeBuilder<SplineWalkerDistance>& t);

  void on_enable() override;
  void on_disable() override;
  void update() override;
  void late_update() override;
  void fixed_update() override;

  /// The current distance along Spline, units.
  float Distance() const { return mDistance; }
  void Distance(float units) { mDistance = units; }
  /// 1 walking toward the end, else -1; a value of 0 or more sets Forward.
  int Dir() const { return Forward ? 1 : -1; }
  void Dir(int direction) { Forward = direction >= 0; }

  /// Starts a short turn toward `target`.
  void SlowlyRotate(engine::Quaternion target);

  bool ground_camera_position_requested() const { return GroundCameraPositionRequested; }
  bool ground_camera_init() const { return GroundCameraInit; }

  /// The walker's tags: the spline object's name, then AdditionalTags, split
  /// at every blank (an empty AdditionalTags leaves an empty last tag).
  static std::vector<std::string> walker_tags(const std::string& spline_name, const std::string& additional);

 private:
  engine::Routine begin();
  void step();
  void place_ground_camera(const engine::SplineSegment& segment);
  engine::Routine move_ground_camera_later(engine::Vector3 target);
  engine::Routine slow_turn(engine::Quaternion target);

  bool GroundCameraPositionRequested = false;
  bool GroundCameraInit = false;
  float mDistance = 0.0f;  // units
  engine::Ref<engine::Transform> mTransform;
  bool begun_ = false;
};

}  // namespace talonfell
