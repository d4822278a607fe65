// The pterosaur's flight (flight_model.h): the rows of its motion table,
// tried in order, the first whose state is the next or the current state
// running; the air steering of its frame step.
#include "game/species/bodies_first/flight_model.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_manager.h"
#include "game/play/damage_controller.h"
#include "game/species/shell/species_controller.h"

namespace talonfell::bodies_first {

using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr const auto& C = kPteraClips;

// Each name becomes the bit at its index in kPteraClips. bit_of shifts by the index in
// kPteraHashes, made from the same list, so masks and running states compare by a plain AND. The
// list must stay within 64 names.
consteval std::uint64_t bits(std::initializer_list<std::string_view> names) {
  std::uint64_t b = 0;
  for (std::string_view n : names) b |= std::uint64_t{1} << C(n);
  return b;
}

// The phases of the motion table, in its order.
enum class Phase { walk, walk_back, strafe_left, strafe_right, run, run_up, touch_down, stand, takeoff, hover, flight,
                   fall, none };
struct PhaseRow {
  Phase phase;
  std::uint64_t states;
};
// Row order is a priority. While Run blends into RunToFlight both bits are present and the run
// row, being earlier, wins until the blend ends; between Flight and Stationary, hover wins in
// either direction. A listed clip that stands in no row, such as StandB, gives Phase::none.
constexpr PhaseRow kPhases[] = {
    {Phase::walk, bits({"Walk"})},
    {Phase::walk_back, bits({"Walk-"})},
    {Phase::strafe_left, bits({"Strafe+"})},
    {Phase::strafe_right, bits({"Strafe-"})},
    {Phase::run, bits({"Run"})},
    {Phase::run_up, bits({"RunToFlight"})},
    {Phase::touch_down, bits({"FlightToRun"})},
    {Phase::stand, bits({"StandA", "Landing"})},
    {Phase::takeoff, bits({"Takeoff"})},
    {Phase::hover, bits({"Stationary", "StationaryUp", "StationaryGrowl", "AttackFly"})},
    {Phase::flight, bits({"Dive", "Flight", "FlightGrowl", "Glide", "GlideGrowl"})},
    {Phase::fall, bits({"Fall"})},
};

// Hash 0 and a hash outside the Ptera list both give an empty mask, which matches no phase row.
std::uint64_t bit_of(std::uint64_t hash) {
  if (hash == 0) return 0;
  for (std::size_t i = 0; i < kPteraHashes.size(); ++i)
    if (kPteraHashes[i] == hash) return std::uint64_t{1} << i;
  return 0;
}

constexpr Vector3 kLeft{0, -1, 0};
constexpr Vector3 kRight{0, 1, 0};

// Multiplying on the right turns the animal about its own axis, not the world's. The degrees are
// not scaled by time, so a caller turns by the full amount in each physics step.
void turn(SpeciesController& shell, float degrees, Vector3 axis) {
  engine::Transform& t = shell.transform();
  t.set_local_rotation(t.local_rotation() * Quaternion::angle_axis(degrees, axis));
}

/// A turn by `roll`: toward the side of its sign, none at 0.
void turn_by_roll(SpeciesController& shell, float roll, float degrees) {
  if (roll > 0.0f) turn(shell, degrees, kRight);
  else if (roll < 0.0f) turn(shell, degrees, kLeft);
}

/// `v` moved toward 0 by `step`; it may step across 0.
void toward_zero(float& v, float step) {
  if (v > 0.0f) v -= step;
  else if (v < 0.0f) v += step;
}

/// A speed rule: up to `target` by `step` (when `up`), else down to it (when `down`).
void ramp(float& v, double target, float step, bool up, bool down) {
  // The comparison is made in double so that a target like 0.1 is not rounded to float first. The
  // step is not cut at the target: with both directions on, a step of 0.02 takes 0.09 to 0.11 and
  // then back to about 0.09.
  const double d = v;
  if (up && d < target) v += step;
  else if (down && d > target) v -= step;
}

}  // namespace

float ptera_ceiling(std::string_view scene, float current) {
  if (scene == "DesertScene" || scene == "DinoIsland" || scene == "SnowScene") return 100.0f;
  if (scene == "LargeWorldMain") return 50.0f;
  return current;
}

void FlightModel::create(SpeciesController& shell) {
  engine::GameObject& o = shell.game_object();
  rg_ = engine::Ref<engine::Rigidbody>(o.get_component<engine::Rigidbody>());
  if (!rg_) warn_once(shell, "Ptera", "rigid body", "no Rigidbody on the animal: its gravity is never switched");
  // No warning here. Without an animator read_state returns empty masks, so every step ends in
  // Phase::none and moves nothing.
  anim_ = engine::Ref<engine::Animator>(o.get_component<engine::Animator>());
  // The present MaxHeight is passed in, so a value set by the scene survives on a map the function
  // does not list.
  MaxHeight = ptera_ceiling(shell.world().scenes().active_scene().name, MaxHeight);
}

FlightModel::Now FlightModel::read_state() {
  Now n;
  engine::Animator* a = anim_.get();
  if (!a) return n;
  const engine::AnimatorLayerState layer = a->layer_state(0);
  n.current = bit_of(layer.current_hash);
  // Outside a transition `next` stays 0 and cannot match a row.
  if (layer.in_transition) n.next = bit_of(layer.next_hash);
  return n;
}

bool FlightModel::onground() {
  engine::Animator* a = anim_.get();
  return a ? a->get_bool("Onground") : true;
}

void FlightModel::gravity(bool on) {
  if (engine::Rigidbody* rg = rg_.get()) rg->use_gravity = on;
}

// Missing link or water object: not under water, so a flight started from
// the keyboard before any lookup has filled the link works.
bool FlightModel::under_water(SpeciesController& shell, float y) {
  const DamageController* damage = shell.PlayerDamageController.get();
  const engine::GameObject* water = damage ? damage->Water.get() : nullptr;
  if (!water) return false;
  // The surface lies 5 units above the water object's own height: with the object at 10, a y of
  // 14.9 is under water and 15 is not.
  const double surface = static_cast<double>(water->transform().position().y) + 5.0;
  return static_cast<double>(y) < surface && shell.world().scenes().active_scene().name == "DinoIsland";
}

void FlightModel::step(SpeciesController& shell, BodyState& body) {
  // An AI animal leaves at once: neither its speeds nor its gravity are touched here.
  if (shell.IsAI) return;
  const float dt = shell.world().time().delta_time;
  // A reference into the body's shared variables, so the ground speed written here is the one the
  // rest of the body sees. The Fly speeds live in this model instead.
  float& velocity = body.vars[static_cast<std::size_t>(Var::velocity)];
  const float roll = body.var(Var::roll);
  FlightSpeeds& s = speeds;
  engine::Transform& t = shell.transform();

  // The first row one of whose states is the next state or the current state.
  const Now now = read_state();
  // Each row is tested against both states before the next row is tried, so the table order
  // decides and the next state has no precedence over the current one.
  Phase phase = Phase::none;
  for (const PhaseRow& row : kPhases)
    if ((row.states & now.next) || (row.states & now.current)) {
      phase = row.phase;
      break;
    }

  auto steer = [&] {
    if (shell.GetKey(DinoKey::A)) turn(shell, 1.0f, kLeft);
    else if (shell.GetKey(DinoKey::D)) turn(shell, 1.0f, kRight);
  };
  const float y = t.position().y;
  switch (phase) {
    case Phase::walk:
      steer();
      // Walking drops any forward speed left over from a flight.
      s.FlyZ = 0.0f;
      ramp(velocity, 0.1, dt, true, true);
      t.translate({0, 0, velocity});
      break;
    case Phase::walk_back:
      steer();
      ramp(velocity, -0.075, dt, false, true);
      t.translate({0, 0, velocity});
      break;
    case Phase::strafe_left:
      ramp(velocity, -0.05, dt, false, true);
      // The target is negative, so once velocity is below 0 this moves along +x; the other strafe
      // uses the same speed along -x.
      t.translate({-velocity, 0, 0});
      break;
    case Phase::strafe_right:
      ramp(velocity, -0.05, dt, false, true);
      t.translate({velocity, 0, 0});
      break;
    case Phase::run:
      steer();
      // Only upward: a velocity already above 0.5 is kept.
      ramp(velocity, 0.5, dt, true, false);
      t.translate({0, 0, velocity});
      break;
    case Phase::run_up:
      // The run-up hands its speed to the flight: FlyZ follows velocity while it grows by 2 per
      // second, 0.04 in a step of 0.02 s, until 0.75. If velocity is already there, FlyZ is left
      // as it was.
      if (static_cast<double>(velocity) < 0.75) {
        velocity += 2.0f * dt;
        s.FlyZ = velocity;
      }
      t.translate({0, 0, velocity});
      gravity(true);
      break;
    case Phase::touch_down:
      // The reverse hand-over: FlyZ slows to about 0.5, the run's own target, and velocity copies
      // it, so a run that follows goes on without a jump in speed.
      if (static_cast<double>(s.FlyZ) > 0.5) {
        s.FlyZ -= dt;
        velocity = s.FlyZ;
      }
      s.FlyX = 0.0f;
      s.FlyY = 0.0f;
      t.translate({0, 0, s.FlyZ});
      gravity(true);
      break;
    case Phase::stand:
      velocity = 0.0f;
      gravity(true);
      break;
    case Phase::takeoff:
      // At or above the ceiling gravity is left as it is, so the pull that flight() switched on
      // lasts until the animal is below MaxHeight again.
      if (y < MaxHeight) gravity(false);
      break;
    case Phase::hover:
      if (y < MaxHeight) gravity(false);
      // This phase makes no translation; the speeds built up in hover() are what a following
      // flight or fall starts from.
      hover(shell, dt, y);
      turn_by_roll(shell, roll, 1.5f);
      break;
    case Phase::flight:
      if (y < MaxHeight) gravity(false);
      flight(shell, dt, roll);
      break;
    case Phase::fall: fall(shell); break;
    case Phase::none: break;  // no translation; the speeds keep their values
  }
}

void FlightModel::hover(SpeciesController& shell, float dt, float y) {
  FlightSpeeds& s = speeds;
  const bool ground = onground();
  // From a height of 20 up, Space no longer matches and the later branches decide, so in the air
  // without LeftShift FlyY drifts down towards -0.25.
  if (shell.GetKey(DinoKey::Space) && static_cast<double>(y) < 20.0) {
    if (s.FlyY < 1.0f) s.FlyY += 0.5f * dt;
  } else if (shell.GetKey(DinoKey::LeftShift) && !ground) {
    if (s.FlyY > -1.0f) s.FlyY -= 0.5f * dt;
  } else if (static_cast<double>(s.FlyY) > -0.25 && !ground) {
    s.FlyY -= 0.25f * dt;
  } else if (ground) {
    s.FlyY = 0.0f;
  }
  if (shell.GetKey(DinoKey::W)) {
    // This adds to the change made above. With W alone in the air, a step of 0.02 s gives -0.005
    // and then +0.01, so the animal gains upward speed.
    if (s.FlyY < 1.0f) s.FlyY += 0.5f * dt;
    if (s.FlyZ < 1.0f) s.FlyZ += dt;
  } else if (shell.GetKey(DinoKey::S)) {
    if (static_cast<double>(s.FlyZ) > -0.5) s.FlyZ -= dt;
  } else if (s.FlyZ != 0.0f) {
    toward_zero(s.FlyZ, 0.25f * dt);
  }
  if (s.FlyX != 0.0f) toward_zero(s.FlyX, 0.5f * dt);
}

void FlightModel::flight(SpeciesController& shell, float dt, float roll) {
  FlightSpeeds& s = speeds;
  engine::Transform& t = shell.transform();
  const bool ground = onground();
  // LeftShift wins over Space. On the ground it is ignored, and Space or the glide branch applies.
  if (shell.GetKey(DinoKey::LeftShift) && !ground) {  // dive
    if (s.FlyY > -1.0f) s.FlyY -= dt;
    if (s.FlyZ < 1.0f) s.FlyZ += 0.25f * dt;
  } else if (shell.GetKey(DinoKey::Space)) {  // climb
    if (s.FlyY < 1.0f) s.FlyY += 0.5f * dt;
    if (s.FlyZ < 1.0f) s.FlyZ += 0.5f * dt;
  } else {  // glide
    // Recovers from a dive: a FlyY of -1 takes about two seconds to come back to 0.
    if (s.FlyY <= 0.0f && !ground) s.FlyY += 0.5f * dt;
    if (static_cast<double>(s.FlyZ) > 0.5) s.FlyZ -= 0.1f * dt;
  }
  // Runs after all three branches and sets the real lower bound of the glide: at 0.749 a step of
  // 0.02 s takes off 0.002 and then adds 0.04, giving 0.787.
  if (static_cast<double>(s.FlyZ) < 0.75) s.FlyZ += 2.0f * dt;
  // The bank's turn comes on top of the key's: D raises roll, and a positive roll turns right, so
  // together they make 1.5 degrees a step.
  turn_by_roll(shell, roll, 0.5f);
  if (ground) s.FlyY = 0.0f;
  if (shell.GetKey(DinoKey::A)) turn(shell, 1.0f, kLeft);
  else if (shell.GetKey(DinoKey::D)) turn(shell, 1.0f, kRight);
  // The climb is a fixed rate: FlyY does not enter it.
  if (under_water(shell, t.position().y)) {
    engine::log::info("Flying under water");
    t.translate({0, 40.0f * dt, s.FlyZ});
  } else {
    t.translate({0, 10.0f * dt, s.FlyZ});
  }
  // The height is read again after the move. The next step switches gravity off only if y is then
  // below MaxHeight.
  const float after = t.position().y;
  if (after > MaxHeight) {
    engine::log::info("Flying too high", after, " Max: ", MaxHeight);
    gravity(true);
  }
}

void FlightModel::fall(SpeciesController& shell) {
  FlightSpeeds& s = speeds;
  for (float* v : {&s.FlyX, &s.FlyY, &s.FlyZ}) {
    const double d = *v;
    // A fixed amount per step, not scaled by time: a speed of 0.5 takes about 40 steps to reach
    // 0.1 and is then set to 0.
    if (d < -0.1) *v += 0.01f;
    else if (d > 0.1) *v -= 0.01f;
    else *v = 0.0f;
  }
  gravity(true);
  engine::Transform& t = shell.transform();
  const double y = t.position().y;
  // Above 20 the animal drops a full unit per step whatever FlyY is; from 20 down FlyY and gravity
  // decide.
  t.translate({s.FlyX, y > 20.0 ? -1.0f : s.FlyY, s.FlyZ});
}

// --- the frame step's air steering ---------------------------------------------------------------

void ptera_air_steering(SpeciesController& shell) {
  // Ptera's body wraps a frame-driven one, and this lookup reaches the inner state. Without one
  // there is nothing to steer.
  BodyState* state = frame_driven_state(shell.body());
  if (!state) return;
  BodyState& body = *state;
  engine::Animator* animator = shell.game_object().get_component<engine::Animator>();
  float& roll = body.vars[static_cast<std::size_t>(Var::roll)];
  float& pitch2 = body.vars[static_cast<std::size_t>(Var::pitch2)];
  float& balance = body.vars[static_cast<std::size_t>(Var::balance)];
  const bool ground = animator ? animator->get_bool("Onground") : true;
  using K = DinoKey;
  if (!ground && (shell.GetKey(K::A) || shell.GetKey(K::D) || shell.GetKey(K::LeftShift) || shell.GetKey(K::Space))) {
    // The keys are tested independently, so A and D together cancel out. The amounts are per
    // frame, not scaled by time.
    if (shell.GetKey(K::A)) {
      balance += 2.0f;
      roll -= 0.5f;
    }
    if (shell.GetKey(K::D)) {
      balance -= 2.0f;
      roll += 0.5f;
    }
    if (shell.GetKey(K::LeftShift)) pitch2 += 0.5f;
    if (shell.GetKey(K::Space)) pitch2 -= 0.5f;
    // Leaving here keeps the settling below from eating into a lean while a key is held.
    return;
  }
  if (roll == 0.0f && pitch2 == 0.0f && balance == 0.0f) return;
  auto settle = [](float& v, float step) {
    // A value within one step of 0 is set to exactly 0, so it cannot swing around it: 0.2 with a
    // step of 0.25 becomes 0, not -0.05.
    if (std::fabs(static_cast<double>(v)) <= static_cast<double>(step)) v = 0.0f;
    else v -= v > 0.0f ? step : -step;
  };
  settle(roll, 0.25f);
  settle(pitch2, 0.25f);
  // Balance gains 2 per frame and loses 0.5, so one frame of A takes four frames to settle; its
  // roll of -0.5 takes two.
  settle(balance, 0.5f);
}

}  // namespace talonfell::bodies_first
