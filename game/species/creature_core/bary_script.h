#pragma once
// The creature script `bary`: the Bary rig on the creature core without the
// control shell. Nothing refers to it; its parameters come only from the
// core's GetUserInputs (the keyboard and mouse of the creature the manager
// has selected). It shares the rig's creation, contact, sound cues and late
// step (bary_rig.h); its physics step runs only while the core's IsActive is
// set (otherwise the rigid body is held still: the engine's bodies never
// sleep) and moves the animal by forces on its rigid body:
//
//   mass, drag, angular drag   10, 1, 1 in water (the core's IsInWater), else 1, 4, 4
//   turn                       the row's yaw of 2 x "Turn" degrees a step, as a
//                              rotation of the body (rows 3 only while "Turn" is
//                              not 0, since the script has no Left/Right flags)
//   drive                      along the row's axis, an acceleration of
//                              kDrive x (target - velocity along it) per second,
//                              the target the controller's speed for "Move"
//                              (2: 0.6, 1: 0.2, -1: -0.2, strafes 0.1) x scale x
//                              the playback speed per physics step; rows that
//                              do not translate drive the ground speed to 0
//   water                      half the target, and an upward acceleration
//                              that cancels gravity, so it swims level
#include "engine/core/registry.h"
#include "game/species/creature_core/bary_rig.h"

namespace talonfell {

class bary final : public engine::Component {
 public:
  creature_core::BaryRig rig;

  static constexpr float kDrive = 10.0f;  // per second
  static constexpr float kWaterMass = 10.0f, kWaterDrag = 1.0f, kWaterAngularDrag = 1.0f;
  static constexpr float kGroundMass = 1.0f, kGroundDrag = 4.0f, kGroundAngularDrag = 4.0f;

  static void reflect(engine::TypeBuilder<bary>& t);
  void start() override;
  void fixed_update() override;
  void late_update() override;
  void on_collision_stay(const engine::Collision& c) override;

  /// The target speed (units per physics step, before scale and playback
  /// speed) of a translating row for the animator's "Move".
  static float step_speed(int move, bool strafe);
};

}  // namespace talonfell
