// BaryController2's body (bary_body.h).
#include "game/species/creature_core/bary_body.h"

#include "engine/core/log.h"
#include "game/play/eat_controller.h"
#include "game/species/creature_core/bary_rig.h"
#include "game/species/creature_core/shared.h"
#include "game/species/shell/species_controller.h"

namespace talonfell {
namespace creature_core {
namespace {

// Turns keys into animator parameters each frame, then moves the animal from the clip that is
// playing at each physics step. The frame step writes the speed and steering into st. The physics
// step gets a motion row from the rig, turns and translates the transform by that row, and hands
// the same row back for its sound cues. The rig owns bones, clips and the core, so contact, the
// late step and most of the dump are passed straight to it. It has to be created before the other
// calls can do anything useful.
class Bary2Body final : public SpeciesBody {
 public:
  BaryRig rig;
  Bary2State st;

  void create(SpeciesController& shell) override { rig.create(shell); }

  void collision(SpeciesController& shell, const engine::Collision& c, Contact kind) override {
    if (kind == Contact::stay) rig.contact(shell, c);
  }

  void frame(SpeciesController& shell) override {
    if (shell.IsAI) shell.AIMove();
    if (shell.Die) {
      // Cleared after AIMove, so flags a dead animal's AIMove has just set do not survive into the
      // physics step, where row 3 reads Left and Right.
      shell.Attack = shell.Forward = shell.Backwards = shell.Left = shell.Right = false;
      shell.Growl = shell.Eat = shell.Run = shell.Sleep = false;
    }
    engine::Animator* a = rig.anm.get();
    if (!a) return;  // warned at creation
    auto key = [&](DinoKey k) { return shell.GetKey(k); };
    // Written outside the movement chain below, so an attack can be combined with any movement
    // key.
    a->set_bool("Attack", key(DinoKey::Mouse0));
    idle(shell, *a);
    // The first match wins, so run has to be tested before walk or LeftShift with W would only
    // walk. Space writes "State" and leaves "Move" at its last value. The A, D and no-key branches
    // leave velZ alone, so it keeps the last speed set.
    if (key(DinoKey::Space)) {
      a->set_integer("State", 2);
    } else if (key(DinoKey::LeftShift) && key(DinoKey::W)) {
      a->set_integer("Move", 2);
      st.velZ = 0.6f;
    } else if (key(DinoKey::W)) {
      a->set_integer("Move", 1);
      st.velZ = 0.2f;
    } else if (key(DinoKey::S)) {
      a->set_integer("Move", -1);
      st.velZ = -0.2f;
    } else if (key(DinoKey::A)) {
      a->set_integer("Move", 10);
    } else if (key(DinoKey::D)) {
      a->set_integer("Move", -10);
    } else {
      a->set_integer("Move", 0);
    }
    float target = 0.0f;
    // Steering is separate from the chain above: W with A walks and also bends left. A wins when A
    // and D are both held, and with velZ at 0 the target stays 0.
    if (key(DinoKey::A) && st.velZ != 0.0f) target = -1.0f;
    else if (key(DinoKey::D) && st.velZ != 0.0f) target = 1.0f;
    // Closes 5% of the gap per frame: from 0 towards 1 it goes 0.05, then 0.0975.
    st.ang = engine::mathf::lerp(st.ang, target, 0.05f);
    a->set_float("Turn", st.ang);
  }

  void physics_step(SpeciesController& shell) override {
    const BaryRig::Step step = rig.begin_physics(shell);
    // Row 0 means the core or the animator is missing, so this return also protects the
    // dereference of rig.anm below.
    if (step.row == 0) return;
    engine::Animator& a = *rig.anm.get();
    const RowMotion m = row_motion(step.row);
    engine::Transform& self = shell.transform();
    const bool turns = m.turn == TurnRule::always || (m.turn == TurnRule::on_flags && (shell.Left || shell.Right));
    if (turns) self.rotate({0.0f, 2.0f * a.get_float("Turn"), 0.0f});
    // Must come before d is computed. The 0.1 stays in velZ afterwards, until W or S sets another
    // speed.
    if (m.strafe_speed) st.velZ = 0.1f;
    // With velZ 0.6, scale 2 and playback speed 1 the animal moves 1.2 per step. Backward walking
    // needs no case of its own, as velZ is then negative.
    const float d = st.velZ * self.local_scale().x * a.speed;
    switch (m.translation) {
      case Translation::forward: self.translate({0.0f, 0.0f, d}); break;
      case Translation::right: self.translate({d, 0.0f, 0.0f}); break;
      case Translation::left: self.translate({-d, 0.0f, 0.0f}); break;
      case Translation::none: break;
    }
    if (step.row == 3) engine::log::info("Forward: ", st.velZ);
    rig.cues(shell, step);
  }

  void after_animation(SpeciesController& shell) override { rig.late_step(shell); }

  void describe(const SpeciesController&, BodyContract& out) const override { BaryRig::describe(out); }

  // The index follows kBaryClipFields, which has the order of the Clip enum. The pointer leads
  // into the rig's own array, so a clip written through it is the one the cues play.
  engine::AudioClip* clip_field(std::size_t index) override {
    return index < rig.clips.size() ? &rig.clips[index] : nullptr;
  }

  void dump(nlohmann::json& out) const override {
    rig.dump(out);
    out["ang"] = st.ang;
    out["velZ"] = st.velZ;
  }

 private:
  // "Idle": the first key that answers; nothing written for an eat request
  // without the eat controller.
  void idle(SpeciesController& shell, engine::Animator& a) {
    auto key = [&](DinoKey k) { return shell.GetKey(k); };
    // When the drinking flag is set, Alpha5 gives the same 6 as Alpha6. Without an eat controller
    // "Idle" keeps the previous frame's value, as the final else is not reached.
    if (key(DinoKey::Alpha1) || key(DinoKey::E)) a.set_integer("Idle", 1);
    else if (key(DinoKey::Alpha2)) a.set_integer("Idle", 2);
    else if (key(DinoKey::Alpha3)) a.set_integer("Idle", 3);
    else if (key(DinoKey::Alpha4)) a.set_integer("Idle", 4);
    else if (key(DinoKey::Alpha5)) {
      if (const EatController* eat = shell.MyEatController.get()) a.set_integer("Idle", eat->drinking ? 6 : 5);
    } else if (key(DinoKey::Alpha6)) a.set_integer("Idle", 6);
    else if (key(DinoKey::Alpha7)) a.set_integer("Idle", 7);
    else if (key(DinoKey::Alpha8)) a.set_integer("Idle", -1);
    else a.set_integer("Idle", 0);
  }
};

std::unique_ptr<SpeciesBody> make(const SpeciesTraits&) { return std::make_unique<Bary2Body>(); }

}  // namespace

// The pointer is borrowed from the body and ends with it.
Bary2State* bary2_state(SpeciesBody& body) {
  auto* b = dynamic_cast<Bary2Body*>(&body);
  return b ? &b->st : nullptr;
}
BaryRig* bary2_rig(SpeciesBody& body) {
  auto* b = dynamic_cast<Bary2Body*>(&body);
  return b ? &b->rig : nullptr;
}

}  // namespace creature_core

const BodyKind kBary2Body{"Bary2", &creature_core::make, creature_core::kBaryClipFields};

}  // namespace talonfell
