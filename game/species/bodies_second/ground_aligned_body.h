#pragma once
// The second body template: GroundAlignedBody, one interpreter of
// per-species tables, the body of Carn, Kent, Styra, Igua, Pachy, Arge and
// Troo. A species' body is data (a GroundTable, in its own file); this
// header fixes the table's form and ground_aligned_body.cpp runs it.
//
// The body turns the control record, read only through GetKey, into
// animator parameters (key chains), moves the animal in each physics step by
// the state that plays (the motion rows), plays one-shots on clip frames
// (the cue rows, with the first template's latch), and after animation
// bends bones by the look and lean angles, makes its rigid body kinematic in
// the species' kinematic states and follows the ground by a downward ray on
// the ground layer, sliding off slopes steeper than 10 degrees. A trigger
// named "Water" slows the animation and every translation to 0.75.
//
//   create           the creation steps, in the table's order
//   frame            the frame steps (computer control, death clearing, "Attack", "Idle")
//   physics_step     the physics steps ("State", steering, look, reset, motion, clip frame, cues)
//   after_animation  the late steps (roll, balance, clamps, bends, rigid body, ground)
//   trigger          the water check (stay: 0.75; exit: 1)
//
// The state vocabulary (clip names hashed at compile time, state tests as
// bit sets, windows, key chains, cue rows) is the first template's
// (bodies_first/frame_driven_body.h), and so is its evaluation
// (bodies_first/table_eval.h). What is this template's own: the motion rows
// (turn by `ang` or by a fixed angle, speed rules toward a target, the
// translation by `velZ` x scale x playback speed), the bends as sums of the
// look and lean angles, and the late step's rigid body and ground.
//
// The steps take their time step and read their keys and look axes through
// small interfaces (KeySource, LookSource), so a driver other than the
// species controller can run the same tables from real keys and frame time
// (GroundSteps, the creature scripts' interpreter).
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string_view>

#include "engine/core/math.h"
#include "game/species/bodies_first/frame_driven_body.h"
#include "game/species/bodies_first/table_eval.h"
#include "game/species/shell/species_body.h"

namespace engine {
class Collider;
class Component;
class GameObject;
}

namespace talonfell::bodies_second {

using bodies_first::Bone;
using bodies_first::Condition;
using bodies_first::CueRow;
using bodies_first::Flag;
using bodies_first::Flags;
using bodies_first::KeySource;
using bodies_first::List;
using bodies_first::ParamDecl;
using bodies_first::Parameter;
using bodies_first::StateTest;
using bodies_first::Window;

/// The cue clip of a footstep: the table's land clip, or its splash clip in water.
inline constexpr std::uint8_t kStepClip = 0xFE;
/// The cue clip of a fall (Kent's death): the same pair for the heavy sounds.
inline constexpr std::uint8_t kFallClip = 0xFD;

/// The body's float fields the steps work on.
enum class Field : std::uint8_t { spineYaw, spinePitch, spineRoll, balance, ang, velZ, velY };
inline constexpr std::size_t kFieldCount = 7;

/// Where the look angles come from while the look key answers (real mouse
/// axes for other drivers; the controllers never answer it).
class LookSource {
 public:
  virtual ~LookSource() = default;
  /// The horizontal and vertical look axes of this step.
  virtual engine::Vector2 look() { return {}; }
};

// --- the physics step ----------------------------------------------------------------

/// Steering: target := a_target while A answers and velZ is not 0, else
/// d_target while D answers and velZ is not 0, else 0; ang := lerp(ang, target, rate).
struct Steering {
  float a_target = -2.0f, d_target = 2.0f, rate = 0.05f;
};

/// The look step: while Mouse1 answers and reset is false, `follow` adds the
/// look axes (yaw += x x yaw_factor, pitch -= y x pitch_factor) and `keep`
/// leaves the angles; otherwise both decay toward 0 at `decay`.
struct Look {
  enum class Mode : std::uint8_t { follow, keep };
  Mode mode = Mode::follow;
  float yaw_factor = 1.0f, pitch_factor = 1.0f;
  float decay = 0.05f;
};

/// A turn of a motion row: by `ang` (or a fixed angle) about the up axis
/// (sign +1) or the down axis (sign -1), composed on the right of the
/// rotation, while `when` holds and neither `unless` condition does.
struct Turn {
  enum class By : std::uint8_t { none, ang, fixed };
  By by = By::none;
  std::int8_t sign = 1;
  float degrees = 0.0f;  // fixed: per physics step
  Condition when;
  Condition unless;  // an empty condition never stops the turn
  Condition unless_also;
};
constexpr Turn turn_ang(std::int8_t sign = 1, Condition when = {}, Condition unless = {}, Condition unless_also = {}) {
  return {Turn::By::ang, sign, 0.0f, when, unless, unless_also};
}
constexpr Turn turn_fixed(float degrees, std::int8_t sign, Condition when = {}) {
  return {Turn::By::fixed, sign, degrees, when, {}, {}};
}

/// A speed rule on velZ (or `field`), in row order, each on the value the rules before it left.
///   toward: below target += up x dt, above target -= down x dt
///   up:     below target += up x dt
///   down:   above target -= down x dt
///   set:    := target
///   add:    += up x dt (signed)
///   lerp:   := lerp(value, target, up)
/// A rule applies when `when` holds, the "State" parameter reads `state`
/// (when `tests_state`), and (ramps) the comparison holds; an `otherwise`
/// rule runs only when the rule before it did not apply.
struct SpeedRule {
  enum class Kind : std::uint8_t { toward, up, down, set, add, lerp };
  Kind kind = Kind::set;
  double target = 0.0;
  float up = 0.0f, down = 0.0f;  // per second (lerp: the factor)
  Condition when;
  bool otherwise = false;
  bool single = false;     // compare in single precision (else the float widened to double)
  bool inclusive = false;  // up: while at most the target; down: while at least it
  bool tests_state = false;
  int state = 0;
  Field field = Field::velZ;
};
inline constexpr double kUnbounded = std::numeric_limits<double>::infinity();
constexpr SpeedRule toward(double target, float up, float down) { return {SpeedRule::Kind::toward, target, up, down}; }
constexpr SpeedRule up_to(double target, float rate) { return {SpeedRule::Kind::up, target, rate, 0.0f}; }
constexpr SpeedRule down_to(double target, float rate) { return {SpeedRule::Kind::down, target, 0.0f, rate}; }
constexpr SpeedRule set_to(double value) { return {SpeedRule::Kind::set, value}; }
constexpr SpeedRule add(float rate) { return {SpeedRule::Kind::add, 0.0, rate}; }
constexpr SpeedRule when(SpeedRule r, Condition c) {
  r.when = c;
  return r;
}
constexpr SpeedRule otherwise(SpeedRule r) {
  r.otherwise = true;
  return r;
}
constexpr SpeedRule lerp_to(double target, float factor) { return {SpeedRule::Kind::lerp, target, factor, 0.0f}; }
/// Only while the "State" parameter reads `value` (Troo's jumps follow the value it wrote).
constexpr SpeedRule if_state(SpeedRule r, int value) {
  r.tests_state = true;
  r.state = value;
  return r;
}
constexpr SpeedRule inclusive(SpeedRule r) {
  r.inclusive = true;
  return r;
}
constexpr SpeedRule on(Field f, SpeedRule r) {
  r.field = f;
  return r;
}
/// Compares velZ with the target as floats, so a target like 0.05 can be met exactly.
constexpr SpeedRule single(SpeedRule r) {
  r.single = true;
  return r;
}

enum class Translate : std::uint8_t { none, forward, left, right };

struct MotionRow {
  StateTest states;
  Turn turn;
  List<SpeedRule, 8> speed;
  Translate translate = Translate::none;
  Condition translate_when;  // the translation only while it holds
};

// --- the late step --------------------------------------------------------------------

/// a x p + b x y + c x roll + d x balance (p = spinePitch, y = spineYaw).
struct Expr {
  float p = 0.0f, y = 0.0f, roll = 0.0f, b = 0.0f;
};
/// Each bone of the set: world rotation := world rotation x Euler(x, y, z).
struct BendRow {
  std::uint64_t bones = 0;
  Expr x, y, z;
};

struct Clamp {
  Field field;
  float lo, hi;
};

/// GroundAlign: a ray from one unit above the object down its own down axis
/// on `mask`; on a hit, height := lerp(height, hit, height_rate), rotation
/// toward the ground's plane at `rotation_rate`; beyond `slope` degrees of
/// pitch or roll it slides by dt x (px / -slide, 0, rz / slide) and pushes
/// `ang` toward +-ang_push at ang_rate.
/// Troo's variant: the height is left alone in `keeps_height` states; the
/// parameter `onground` (an index of the table's parameters, -1: none) is
/// true while the body stands at most 0.05 above the hit (10 x the height
/// difference rounded half to even is at most 0); above it the target is
/// upright with the current yaw; the whole step is skipped while the
/// parameter `hold` reads `hold_value`.
struct GroundAlign {
  int mask = 1 << 8;
  float height_rate = 1.0f;
  float rotation_rate = 0.025f;
  double slope = 10.0;
  float slide = 5.0f;
  float ang_push = 2.0f, ang_rate = 0.025f;
  StateTest keeps_height;
  int onground = -1;
  int hold = -1;
  int hold_value = 100;
};

// --- the computer-only body's own steps (Bary) -----------------------------------------------

/// A row of the physics step that maps the record's movement flags to
/// "Move" (the first row whose test holds): velZ := vel (unless kept); then,
/// with Right set, a turn by `right` (ang := right.ang first when it sets
/// it), then with Left set one by `left`; then the sideways step.
struct FlagTurn {
  bool turns = false;
  bool sets = false;  // ang := ang, else the current ang
  float ang = 0.0f;
};
struct FlagMove {
  enum class When : std::uint8_t { run, forward, key_s, left, right, always };
  When when = When::always;
  int move = 0;
  bool keeps_vel = false;
  float vel = 0.0f;
  FlagTurn right, left;
  Translate side = Translate::none;
};

/// After animation: a one-shot while the current state is one of `states`,
/// its normalized time strictly inside the window and the audio source silent.
struct TimedCue {
  StateTest states;
  Window window;
  std::uint8_t clip = 0;
  float volume = 1.0f;
};

// --- steps ------------------------------------------------------------------------------

enum class Create : std::uint8_t {
  find_player,  // FindPlayerComponents
  bones,        // every bone at its path, in the table's order
  components,   // audio source, animator, rigid body
  dino_index,   // CurrentDinoIndex := the preference "Dino"
  unit_scale,   // the object's local scale := (1, 1, 1)
};

enum class Step : std::uint8_t {
  ai_move,     // a computer-controlled animal: AIMove
  die_clear,   // while Die: clear the death-cleared flags
  parameter,   // chains[index]
  steer,
  look,
  reset,       // reset := the current state is a rest state
  motion,      // the first motion row that holds
  clip_frame,  // animcount := ClipFrame
  sound_cues,
  // late steps
  roll,        // spineRoll := spineYaw x spinePitch / D
  balance,     // balance := lerp(balance, ang x K, rb)
  clamps,
  bends,
  rigid_body,  // kinematic in the kinematic states; velocity 0; rotation frozen
  ground,      // GroundAlign
  // the computer-only body's own
  flag_moves,    // physics: "Move" by the movement flags (flag_moves rows)
  forward_in,    // late: move forward by velZ while a `moving` state plays, logging it
  timed_cues,    // late: the one-shots of `timed`
};
struct FrameStep {
  Step step;
  std::uint8_t index = 0;
};

// --- a species' body ----------------------------------------------------------------------

struct GroundTable {
  std::string_view word;                          // "Carn": the rig root and the states' prefix
  std::span<const std::string_view> clips;        // every clip name the tables test
  std::span<const std::uint64_t> state_hashes;    // animator_hash("Word|Clip"), in clips' order
  std::span<const std::string_view> normal_clips; // idle and locomotion clips (tag "Normal")
  std::span<const Bone> bones;                    // in creation order
  std::span<const std::string_view> clip_fields;  // the audio clip fields, in declared order
  std::span<const ParamDecl> params;              // every parameter the body writes
  float scale = 1.0f;                             // every translation's factor
  bool inert_when_ai = false;  // a computer-controlled animal runs only creation, water and the late step

  List<Create, 6> creation;
  std::span<const FrameStep> frame;    // each frame
  std::span<const FrameStep> physics;  // each physics step
  std::span<const FrameStep> late;     // each frame after animation
  std::span<const Parameter> chains;
  int hold = -1;         // a parameter (index) whose chain keeps `hold_value` instead of its default
  int hold_value = 100;
  Flags death_cleared;

  Steering steering;
  Look look;
  StateTest rest;       // reset
  StateTest kinematic;  // the rigid body's kinematic states
  std::span<const MotionRow> motion;
  std::span<const CueRow> cues;
  float death_threshold = 20.0f;
  std::uint8_t step_land = 0, step_water = 0;  // clip fields of kStepClip
  std::uint8_t fall_land = 0, fall_water = 0;  // clip fields of kFallClip

  StateTest moving;  // forward_in's states
  std::span<const FlagMove> flag_moves;
  int move = -1;     // the parameter "Move" (an index of params)
  std::span<const TimedCue> timed;

  float roll_divisor = 24.0f;
  float balance_factor = 8.0f, balance_rate = 0.05f;
  std::span<const Clamp> clamps;
  std::span<const BendRow> bends;
  GroundAlign ground;
};

/// Whether every number of a table points into its lists (the species'
/// files static_assert it).
constexpr bool valid(const GroundTable& t) {
  using bodies_first::detail::within;
  const std::size_t clips = t.clips.size();
  if (clips > bodies_first::kMaxClips || t.state_hashes.size() != clips || t.bones.size() > bodies_first::kMaxBones)
    return false;
  const std::size_t fields = t.clip_fields.size();
  if (t.step_land >= fields || t.step_water >= fields || t.fall_land >= fields || t.fall_water >= fields) return false;
  for (auto list : {t.frame, t.physics, t.late})
    for (const FrameStep& f : list)
      if (f.step == Step::parameter && f.index >= t.chains.size()) return false;
  for (const Parameter& p : t.chains) {
    if (p.param >= t.params.size() || !within(p.skipped_in, clips) || !within(p.otherwise_kept_in, clips)) return false;
    for (const auto& r : p.rows)
      if (!within(r.test.unless, clips)) return false;
  }
  if (!within(t.rest, clips) || !within(t.kinematic, clips)) return false;
  for (const MotionRow& r : t.motion) {
    if (!within(r.states, clips) || !within(r.turn.when, clips) || !within(r.turn.unless, clips)) return false;
    for (const SpeedRule& s : r.speed)
      if (!within(s.when, clips)) return false;
  }
  for (const CueRow& r : t.cues) {
    if (!within(r.states, clips)) return false;
    for (const auto& c : r.cues)
      if ((c.clip >= fields && c.clip != kStepClip && c.clip != kFallClip) || !within(c.when, clips)) return false;
  }
  for (const BendRow& b : t.bends)
    if (!within(b.bones, t.bones.size())) return false;
  if (!within(t.moving, clips) || (!t.flag_moves.empty() && (t.move < 0 || static_cast<std::size_t>(t.move) >= t.params.size())))
    return false;
  for (const TimedCue& c : t.timed)
    if (!within(c.states, clips) || c.clip >= fields) return false;
  return true;
}

struct GroundState;

// --- a driver without the control shell (the creature scripts) ----------------------------

/// How a driver's translation of a motion row uses velY in place of the
/// row's own (Troo's script jumps): with d = velZ x scale,
///   side            (-+d x playback speed, velY, 0), the row's side
///   forward         (0, velY x scale, d x playback speed)
///   forward_steady  (0, velY x scale, d)
enum class Lift : std::uint8_t { side, forward, forward_steady };
/// Motion row `row` (1-based, as the species' table counts its rows) translates by `by`.
struct RowMove {
  std::uint8_t row = 0;
  Lift by = Lift::forward;
};
/// In cue row `row` (1-based), the cue of clip field `from` on `frame` plays `to` instead (same pitch and volume).
struct CueSwap {
  std::uint8_t row = 0;
  std::uint8_t frame = 0;
  std::string_view from, to;
};

/// What a driver runs differently from its species' tables; everything
/// else is the tables themselves.
struct Departures {
  Look look;  // the look step's factors and signs (the controllers never reach it)
  std::span<const CueSwap> cue_swaps;
  std::span<const RowMove> row_moves;
};

/// The template's steps on a species' tables for a component without a
/// control shell: no record is read or cleared (no computer control, no
/// death clearing, no links, no index), keys and look axes come from the
/// sources the driver passes, and the driver's own step lists say what runs
/// when. Lives as long as its driver; `self` must be the driver's component.
class GroundSteps {
 public:
  virtual ~GroundSteps() = default;
  /// The table's creation steps that need no record (bones, components).
  virtual void create(engine::Component& self) = 0;
  /// One pass of `steps` (one read of the animator's state); dt in seconds.
  virtual void run(engine::Component& self, KeySource& keys, LookSource& look, std::span<const FrameStep> steps,
                   float dt) = 0;
  /// The water check.
  virtual void trigger(engine::Collider& other, SpeciesBody::Contact kind) = 0;
  /// Every translation's factor from the next motion row on (the table's `scale` until set).
  virtual void set_scale(float scale) = 0;
  virtual GroundState& state() = 0;
  virtual engine::AudioClip* clip_field(std::size_t index) = 0;
  virtual void describe(BodyContract& c) const = 0;
  virtual void dump(nlohmann::json& out) const = 0;
};

/// Throws std::logic_error when a departure names a row, cue or clip field the table lacks.
std::unique_ptr<GroundSteps> make_ground_steps(const GroundTable& table, const Departures& departures);

std::unique_ptr<SpeciesBody> make_ground_aligned_body(const GroundTable& table);

template <const GroundTable& Table>
std::unique_ptr<SpeciesBody> make_body(const SpeciesTraits&) {
  return make_ground_aligned_body(Table);
}

/// The body's own state, for tests and the dump.
struct GroundState {
  std::array<float, kFieldCount> fields{};
  float animcount = 0.0f;
  bool reset = false;
  bool soundplayed = false;
  bool onwater = false;
  bool isdead = false;
  float field(Field f) const { return fields[static_cast<std::size_t>(f)]; }
  float& field(Field f) { return fields[static_cast<std::size_t>(f)]; }
};

/// The ground-aligned body's state when `body` is one, else nullptr.
const GroundState* ground_state(const SpeciesBody& body);
GroundState* ground_state(SpeciesBody& body);
const GroundTable* ground_table(const SpeciesBody& body);
/// Tests and other drivers: the look source of a ground-aligned body (none: no look input).
void set_look_source(SpeciesBody& body, LookSource* look);

}  // namespace talonfell::bodies_second
