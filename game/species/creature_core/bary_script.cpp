// The creature script `bary` (bary_script.h).
#include "game/species/creature_core/bary_script.h"

#include "engine/core/world.h"
#include "game/species/creature_core/shared.h"

namespace talonfell {

using creature_core::RowMotion;
using creature_core::Translation;
using creature_core::TurnRule;
using engine::Vector3;

// Each accessor is tied to one clip slot. The lambda captures i by value, so the field named
// kBaryClipFields[i] keeps pointing at rig.clips[i] after the loop variable has moved on. The
// names and the clips array must therefore stay in the same order.
void bary::reflect(engine::TypeBuilder<bary>& t) {
  for (std::size_t i = 0; i < creature_core::kClipCount; ++i)
    t.template field_at<engine::AudioClip>(std::string(creature_core::kBaryClipFields[i]),
                                           [i](bary& b) { return &b.rig.clips[i]; });
  t.dump([](const bary& b, nlohmann::json& out) { b.rig.dump(out["body"]); });
}

void bary::start() { rig.create(*this); }

// A strafe wins over "Move", because its direction is already in the axis the caller picks.
// Backing up keeps the forward axis and takes a negative speed instead. Values without a case,
// such as 3 or 10, give 0, which makes the drive brake along the axis.
float bary::step_speed(int move, bool strafe) {
  if (strafe) return 0.1f;
  switch (move) {
    case 2: return 0.6f;
    case 1: return 0.2f;
    case -1: return -0.2f;
    default: return 0.0f;
  }
}

void bary::fixed_update() {
  talonfell::shared* s = rig.core.get();
  engine::Rigidbody* rb = rig.body.get();
  if (!s || !rb) {
    if (!rb) rig.warn(*this, "rigid body", "no Rigidbody on the animal: the script cannot move it");
    return;
  }
  if (!s->IsActive) {
    rb->set_velocity({});
    rb->set_angular_velocity({});
    return;
  }
  const bool water = s->IsInWater;
  rb->mass = water ? kWaterMass : kGroundMass;
  rb->drag = water ? kWaterDrag : kGroundDrag;
  rb->angular_drag = water ? kWaterAngularDrag : kGroundAngularDrag;

  const creature_core::BaryRig::Step step = rig.begin_physics(*this);
  if (step.row == 0) return;
  engine::Animator& a = *rig.anm.get();
  const RowMotion m = creature_core::row_motion(step.row);
  engine::Transform& self = transform();
  const float turn = a.get_float("Turn");
  // The yaw is multiplied on the right of the current rotation, so it turns about the body's own
  // up axis even when the animal is tilted.
  if (m.turn == TurnRule::always || (m.turn == TurnRule::on_flags && turn != 0.0f))
    rb->move_rotation(self.rotation() * engine::Quaternion::euler(0.0f, 2.0f * turn, 0.0f));

  const float dt = world().time().fixed_delta_time;
  const Vector3 v = rb->velocity();
  Vector3 axis;
  float target = 0.0f;
  switch (m.translation) {
    case Translation::forward: axis = self.forward(); break;
    case Translation::right: axis = self.right(); break;
    case Translation::left: axis = self.right() * -1.0f; break;
    case Translation::none: break;
  }
  if (m.translation != Translation::none) {
    // Dividing by dt turns units per step into units per second. With "Move" 2, scale 1, playback
    // speed 1 and a step of 0.02 s the target is 0.6 / 0.02 = 30, or 15 in water. At 25 along the
    // axis on land the drive is then 10 x (30 - 25) = 50.
    target = step_speed(a.get_integer("Move"), m.strafe_speed) * self.local_scale().x * a.speed / dt;
    if (water) target *= 0.5f;
    const float along = v.x * axis.x + v.y * axis.y + v.z * axis.z;
    rb->add_force(axis * (kDrive * (target - along)), engine::ForceMode::acceleration);
  } else {
    // The vertical velocity is left out, so standing still does not hold up a fall.
    rb->add_force(Vector3{-v.x, 0.0f, -v.z} * kDrive, engine::ForceMode::acceleration);
  }
  // Acceleration mode leaves the mass out, so this cancels gravity whatever kWaterMass is.
  if (water) rb->add_force(world().service<engine::PhysicsWorld>().gravity() * -1.0f, engine::ForceMode::acceleration);
  rig.cues(*this, step);
}

void bary::late_update() { rig.late_step(*this); }

void bary::on_collision_stay(const engine::Collision& c) { rig.contact(*this, c); }

}  // namespace talonfell
