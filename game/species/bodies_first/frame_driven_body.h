#pragma once
// The first body template: FrameDrivenBody, one interpreter of per-species
// tables. A species' body is data (a BodyTable, in its own file: rex_spino.cpp,
// raptor_dilo.cpp, ovi_comp.cpp); this header fixes the tables' form and
// their meaning, and frame_driven_body.cpp runs them.
//
// The body turns the control record, which it reads only through GetKey,
// into animator parameters (the protocol), frame-timed one-shot sounds (the
// cue table), motion by animator state (the motion table) and bone bends
// after animation (clamps and bends). Its four entry points are the seam's
// (species_body.h); what each runs, and in which order, is the table's:
//
//   create           the creation steps, in the table's order
//   frame            the frame steps, in the table's order
//   physics_step     the animator-off guard, else the first motion row that holds
//   after_animation  the after-animation guard, clamps, derived fields, bends
//   collision        the contact rules (the jumpers' "Onground" from "Ground")
//
// States. A table names states by clip ("Walk" for "Rex|Walk"); each
// species' clip list is hashed once, at compile time, with
// engine::animator_hash of "Word|Clip". Each step reads the animator's
// current and next state once and turns their hashes into the species' clip
// numbers; every state test of a row is then a bit test (rows hold the clip
// numbers they test as bit sets), never a string compare.
//
// Numbers. The body's fields are 32-bit floats; rates times the step time
// are added in single precision. A comparison with a literal (a normalized
// time window, a speed target) widens the float to double and compares with
// the literal in double, unless the row marks it single (the jumpers' tables
// compare some thresholds in single precision). ClipFrame is computed in
// single precision: 0.15f x 30 rounds to 4.5 as a float, and half to even 4.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "game/species/shell/control_state.h"
#include "game/species/shell/species_body.h"

namespace talonfell::bodies_first {

/// At most 64 clip names per species: a state test is a 64-bit set.
inline constexpr std::size_t kMaxClips = 64;
/// At most 64 bones per species: a bend row's bones are a 64-bit set.
inline constexpr std::size_t kMaxBones = 64;

// --- fixed-capacity lists and named sets -------------------------------------------

/// A constexpr list of at most N items, written as {a, b, c} in a table.
template <class T, std::size_t N>
class List {
 public:
  constexpr List() = default;
  constexpr List(std::initializer_list<T> items) {
    for (const T& item : items) {
      if (size_ == N) throw "a table list holds more items than its capacity";
      items_[size_++] = item;
    }
  }
  constexpr const T* begin() const { return items_.data(); }
  constexpr const T* end() const { return items_.data() + size_; }
  constexpr std::size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr const T& operator[](std::size_t i) const { return items_[i]; }
  constexpr bool contains(const T& v) const {
    for (const T& item : *this)
      if (item == v) return true;
    return false;
  }

 private:
  std::array<T, N> items_{};
  std::size_t size_ = 0;
};

namespace detail {
constexpr std::string_view name_of(std::string_view s) { return s; }
template <class T>
constexpr std::string_view name_of(const T& t) { return t.name; }
}  // namespace detail

/// A species' list of named things (clips, bones, parameters, clip fields),
/// looked up by name while the tables compile: a name that is not in the
/// list is a compile error. The lookups are constexpr rather than consteval
/// (clang 14 refuses consteval calls inside instantiated consteval
/// templates); every call is in a table built at compile time, where the
/// throw fails the build all the same.
template <class T, std::size_t N>
struct Named {
  std::array<T, N> items;

  constexpr std::uint8_t operator()(std::string_view name) const {
    for (std::size_t i = 0; i < N; ++i)
      if (detail::name_of(items[i]) == name) return static_cast<std::uint8_t>(i);
    throw "no such name in the species' list";
  }
  constexpr std::size_t size() const { return N; }
  constexpr const T& operator[](std::size_t i) const { return items[i]; }
  constexpr bool unique() const {
    for (std::size_t i = 0; i < N; ++i)
      for (std::size_t j = i + 1; j < N; ++j)
        if (detail::name_of(items[i]) == detail::name_of(items[j])) return false;
    return true;
  }
};

// --- states ---------------------------------------------------------------------------

/// One state entry of a row: the clip, tested as the current state, the
/// next state (the destination of layer 0's running transition) or either.
struct StateEntry {
  std::uint8_t clip = 0;
  bool current = false;
  bool next = false;
};

/// The clip names a species' tables test; "Word|Clip" is the state's name.
template <std::size_t N>
struct Clips : Named<std::string_view, N> {
  static_assert(N <= kMaxClips);
  consteval StateEntry cur(std::string_view clip) const { return {(*this)(clip), true, false}; }
  consteval StateEntry next(std::string_view clip) const { return {(*this)(clip), false, true}; }
  /// The current or the next state (the order of the two tests makes no difference).
  consteval StateEntry either(std::string_view clip) const { return {(*this)(clip), true, true}; }
};

template <std::size_t N>
consteval Clips<N> clip_names(const std::string_view (&names)[N]) {
  Clips<N> out{};
  for (std::size_t i = 0; i < N; ++i) out.items[i] = names[i];
  if (!out.unique()) throw "a clip is named twice";
  return out;
}

/// engine::animator_hash of "word|clip" for each clip, at compile time.
template <std::size_t N>
constexpr std::array<std::uint64_t, N> state_hashes(std::string_view word, const Clips<N>& clips) {
  std::array<std::uint64_t, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    char name[96] = {};
    std::size_t n = 0;
    for (char c : word) name[n++] = c;
    name[n++] = '|';
    for (char c : clips[i]) name[n++] = c;
    out[i] = engine::animator_hash(std::string_view(name, n));
  }
  return out;
}

/// A row's state test: it holds when any of its entries holds.
struct StateTest {
  std::uint64_t current = 0;  // clips tested as the current state
  std::uint64_t next = 0;     // clips tested as the next state
  constexpr StateTest() = default;
  constexpr StateTest(std::initializer_list<StateEntry> entries) {
    for (const StateEntry& e : entries) {
      if (e.current) current |= std::uint64_t{1} << e.clip;
      if (e.next) next |= std::uint64_t{1} << e.clip;
    }
  }
  constexpr bool empty() const { return current == 0 && next == 0; }
};

/// A state test of clips each tested as the next and as the current state.
template <std::size_t N>
consteval StateTest either_of(const Clips<N>& clips, std::initializer_list<std::string_view> names) {
  StateTest t;
  for (std::string_view n : names) {
    const std::uint64_t bit = std::uint64_t{1} << clips(n);
    t.current |= bit;
    t.next |= bit;
  }
  return t;
}

/// A test of the current state's raw normalized time (strict unless said).
struct Window {
  enum class Op : std::uint8_t { always, above, below, at_most, at_least, inside };
  Op op = Op::always;
  double lo = 0.0, hi = 0.0;
  bool single = false;  // compare in single precision; else the float widened to double
};
constexpr Window nt_above(double v) { return {Window::Op::above, v, 0.0}; }
constexpr Window nt_below(double v) { return {Window::Op::below, 0.0, v}; }
constexpr Window nt_at_most(double v) { return {Window::Op::at_most, 0.0, v}; }
constexpr Window nt_at_least(double v) { return {Window::Op::at_least, v, 0.0}; }
/// Strictly between: lo < nt < hi.
constexpr Window nt_inside(double lo, double hi) { return {Window::Op::inside, lo, hi}; }
constexpr Window single(Window w) {
  w.single = true;
  return w;
}

/// A condition on the state and the normalized time: `state` holds (or,
/// with `unless`, fails; an empty test always holds) and `nt` holds.
struct Condition {
  StateTest state;
  bool unless = false;
  Window nt;
};

// --- the record's flags and the animator's parameters -------------------------------

enum class Flag : std::uint8_t { Forward, Backwards, Left, Right, Run, Growl, Eat, Sleep, Attack, Jump, Die };
struct Flags {
  std::uint16_t bits = 0;
  constexpr Flags() = default;
  constexpr Flags(std::initializer_list<Flag> flags) {
    for (Flag f : flags) bits |= static_cast<std::uint16_t>(1u << static_cast<unsigned>(f));
  }
  constexpr bool has(Flag f) const { return (bits >> static_cast<unsigned>(f)) & 1u; }
  constexpr bool empty() const { return bits == 0; }
};

enum class ParamType : std::uint8_t { Int, Bool };
struct ParamDecl {
  std::string_view name;
  ParamType type;
};
template <std::size_t N>
consteval Named<ParamDecl, N> param_list(const ParamDecl (&params)[N]) {
  Named<ParamDecl, N> out{};
  for (std::size_t i = 0; i < N; ++i) out.items[i] = params[i];
  if (!out.unique()) throw "a parameter is named twice";
  return out;
}
template <std::size_t N>
consteval Named<std::string_view, N> name_list(const std::string_view (&names)[N]) {
  Named<std::string_view, N> out{};
  for (std::size_t i = 0; i < N; ++i) out.items[i] = names[i];
  if (!out.unique()) throw "a name is listed twice";
  return out;
}

/// A parameter write: parameter (an index into the table's parameters), value (bools: 0 or 1).
struct ParamWrite {
  std::uint8_t param = 0;
  int value = 0;
  constexpr bool operator==(const ParamWrite&) const = default;
};

// --- the protocol (BodyAnimatorProtocol) ----------------------------------------------

/// A key combination: `first`, then `second` only when `first` answered
/// down (None: no key, holds without asking); then none of `unless` may hold.
struct KeyTest {
  DinoKey first = DinoKey::None;
  DinoKey second = DinoKey::None;
  StateTest unless;
};

/// What a chain row (or the chain's "none") writes.
struct Value {
  enum class Kind : std::uint8_t {
    constant,  // `value`
    none,      // no write
    eat,       // by MyEatController: `drinking` while it drinks, else `eating`
  };
  Kind kind = Kind::constant;
  int value = 0;
  int drinking = 0, eating = 0;
  bool without_link_writes = false;  // eat, MyEatController empty: write `value` (else no write)
  bool clears_eat = false;           // eat, MyEatController set: the body clears Eat (Ovi)
};
constexpr Value set(int v) { return {Value::Kind::constant, v}; }
constexpr Value no_write() { return {Value::Kind::none}; }
/// The eat value: `drinking` or `eating` with MyEatController set; no write without it.
constexpr Value eat_value(int drinking, int eating) { return {Value::Kind::eat, 0, drinking, eating}; }

struct ChainRow {
  KeyTest test;
  Value value;
  List<ParamWrite, 3> before;  // written first, in order (Dilo's death, the jump start)
  Flags clears;                // cleared after the write
};

/// One parameter's chain: the first row whose test holds writes its value;
/// when none holds, `otherwise`. The chain's answer (whether a row held) is
/// kept for the rest of the frame (the jaw reads it).
struct Parameter {
  std::uint8_t param = 0;
  StateTest skipped_in;         // current state one of these: neither written nor its keys asked
  List<ChainRow, 10> rows;
  Value otherwise;
  StateTest otherwise_kept_in;  // current state one of these: `otherwise` is not written
};

// --- the frame -----------------------------------------------------------------------

/// A rule of the frame step: while the flags and the condition hold, write
/// and clear (the Die clearing, the jumpers' "Onground" rules).
struct StepRule {
  Flags if_set, if_clear;  // every flag of if_set set, every flag of if_clear clear
  Condition when;
  List<ParamWrite, 3> writes;
  Flags clears;
};

/// The jaw: `open` += `opening` while the answer of parameter `answer`'s
/// chain was down this frame, `where` holds and (when blocked_by_reset)
/// `reset` is false; otherwise `open` += `closing`.
struct Jaw {
  std::uint8_t answer = 0;
  Condition where;
  bool blocked_by_reset = false;
  float opening = 0.0f, closing = 0.0f;
};

enum class Step : std::uint8_t {
  ai_move,        // a computer-controlled animal: AIMove
  rule,           // rules[index]
  parameter,      // protocol[index]
  jaw,
  reset,          // reset := the current state is a hold state
  balance_decay,  // balance toward 0 by balance_decay
  clip_frame,     // animcount := ClipFrame
  sound_cues,
  operation,      // operations[index]: a private operation of the species' controller (Anky's AttackOn)
};
struct FrameStep {
  Step step;
  std::uint8_t index = 0;
};

// --- sounds (SoundCueTable) -----------------------------------------------------------

/// A cue: at any of its frames (when `when` holds), set the pitch to a draw
/// in [pitch_lo, pitch_hi] (unless keeps_pitch), then play the clip field
/// `clip` once at a draw in [volume_lo, volume_hi].
struct Cue {
  List<std::uint8_t, 3> frames;
  std::uint8_t clip = 0;
  float pitch_lo = 1.0f, pitch_hi = 1.0f;
  bool keeps_pitch = false;
  float volume_lo = 1.0f, volume_hi = 1.0f;
  Condition when;
  bool sets_isdead = false;  // playing it sets isdead (Ptera's last death cues)
};

/// A cue of clip field `clip` (a name of the species' clip fields).
template <std::size_t N>
consteval Cue cue_of(const Named<std::string_view, N>& fields, List<std::uint8_t, 3> frames, std::string_view clip,
                     float pitch_lo, float pitch_hi, float volume_lo, float volume_hi, Condition when = {}) {
  Cue c;
  c.frames = frames;
  c.clip = fields(clip);
  c.pitch_lo = pitch_lo;
  c.pitch_hi = pitch_hi;
  c.volume_lo = volume_lo;
  c.volume_hi = volume_hi;
  c.when = when;
  return c;
}
/// Playing the cue sets isdead (a death row whose last cue marks the death itself).
consteval Cue marks_death(Cue c) {
  c.sets_isdead = true;
  return c;
}
/// The cue plays at the pitch the last cue left (its pitch bounds are not drawn).
consteval Cue same_pitch(Cue c) {
  c.keeps_pitch = true;
  return c;
}

struct CueRow {
  enum class Role : std::uint8_t {
    plain,
    death,  // afterwards, animcount above the death threshold sets isdead
    rise,   // clears isdead first, each frame it is processed
  };
  StateTest states;
  bool while_alive = false;  // passed over while isdead is set
  Role role = Role::plain;
  List<Cue, 8> cues;
  List<std::uint8_t, 6> latch;  // frames at which the latch stays set
  Flags clears;                 // cleared each frame the row is processed, before its cues (growl rows)
};

// --- motion (StateMotionTable) ---------------------------------------------------------

/// The body's float fields that motion, jaw and bends work on.
enum class Var : std::uint8_t { velocity, jumpforce, balance, open, temp, roll, pitch2 };
inline constexpr std::size_t kVarCount = 7;

/// A turn of the animal's object: local rotation := local rotation x
/// AngleAxis(angle, axis), and balance += push.
struct Turn {
  enum class By : std::uint8_t {
    none,
    key,     // while `key` answers down
    always,  // whatever the keys, no query
  };
  By by = By::none;
  DinoKey key = DinoKey::None;
  float angle = 0.0f;  // degrees per physics step
  engine::Vector3 axis;
  float push = 0.0f;
};
constexpr Turn on_key(DinoKey key, float angle, engine::Vector3 axis, float push) {
  return {Turn::By::key, key, angle, axis, push};
}
constexpr Turn always_turn(float angle, engine::Vector3 axis) { return {Turn::By::always, DinoKey::None, angle, axis, 0.0f}; }

/// One case of a row's steering; a row takes the first case whose `when`
/// holds. `second` is asked only when `first` did not turn.
struct Steering {
  Condition when;
  Turn first, second;
  Window turn_only;            // the turn (not the push) only inside this window
  bool with_speed_rule = false;  // turn and push only in steps whose `steers` speed rule applied
};

/// A speed rule, applied in row order to the value the rules before it left.
///   up_to:   if var < target: var += rate x step time
///   down_to: if var > target: var -= rate x step time
///   set:     var := target
///   add:     var += rate x step time (rate signed, no limit)
/// A rule runs when its `when` holds. An `otherwise` rule runs only when no
/// rule of its chain held (a chain starts at every rule that is not
/// `otherwise`). A ramp with a condition of its own holds when the condition
/// holds ("while W: down to T, otherwise 0"); a ramp without one holds when
/// it changed the value ("up to T, otherwise down to T"); set and add hold
/// when they ran.
struct SpeedRule {
  enum class Kind : std::uint8_t { up_to, down_to, set, add };
  Kind kind = Kind::set;
  Var var = Var::velocity;
  double target = 0.0;
  float rate = 0.0f;  // per second
  bool single = false;  // compare var with target in single precision
  Condition when;
  bool otherwise = false;
  bool steers = false;  // the row's speed-gated steering happens when this rule applies
};
constexpr SpeedRule up_to(double target, float rate, Var v = Var::velocity) {
  return {SpeedRule::Kind::up_to, v, target, rate};
}
constexpr SpeedRule down_to(double target, float rate, Var v = Var::velocity) {
  return {SpeedRule::Kind::down_to, v, target, rate};
}
constexpr SpeedRule set_to(double value, Var v = Var::velocity) { return {SpeedRule::Kind::set, v, value, 0.0f}; }
constexpr SpeedRule add(float rate, Var v = Var::velocity) { return {SpeedRule::Kind::add, v, 0.0, rate}; }
constexpr SpeedRule when(SpeedRule r, Condition c) {
  r.when = c;
  return r;
}
constexpr SpeedRule otherwise(SpeedRule r) {
  r.otherwise = true;
  return r;
}
constexpr SpeedRule single(SpeedRule r) {
  r.single = true;
  return r;
}
constexpr SpeedRule steers(SpeedRule r) {
  r.steers = true;
  return r;
}

/// The usual steering: key A turns by `angle` about `a_axis` and adds `push`
/// to balance; otherwise key D turns about the opposite axis and subtracts it.
constexpr Steering a_then_d(float angle, engine::Vector3 a_axis, float push) {
  Steering s;
  s.first = on_key(DinoKey::A, angle, a_axis, push);
  s.second = on_key(DinoKey::D, angle, -a_axis, -push);
  return s;
}
constexpr Steering only_inside(Steering s, Window w) {
  s.turn_only = w;
  return s;
}
constexpr Steering when(Steering s, Condition c) {
  s.when = c;
  return s;
}
constexpr Steering with_speed_rule(Steering s) {
  s.with_speed_rule = true;
  return s;
}

/// One axis of a translation: sign x the field (0: nothing).
struct Axis {
  std::int8_t sign = 0;
  Var var = Var::velocity;
};
constexpr Axis plus(Var v = Var::velocity) { return {1, v}; }
constexpr Axis minus(Var v = Var::velocity) { return {-1, v}; }

struct MotionRow {
  StateTest states;
  List<Steering, 2> steering;
  List<SpeedRule, 6> speed;
  List<ParamWrite, 1> writes;  // written in every step the row runs ("Onground" false)
  Axis x, y, z;                // the translation in the animal's own axes (times the table's scale)
};

/// While the animator component is switched off (Raptor, Dilo): velocity
/// above `above` falls by `rate` per second, else it becomes 0; the animal
/// moves straight ahead by it; nothing else happens in the step.
struct AnimatorOffGuard {
  bool present = false;
  double above = 0.0;
  float rate = 0.0f;
};

// --- bends (BoneBendTable) --------------------------------------------------------------

struct Clamp {
  Var var;
  float lo, hi;
};
/// target := factor x source, after the clamps (the jumpers' temp := -balance).
struct Derived {
  Var target, source;
  float factor;
};
/// factor x a field (factor 0: nothing).
struct Angle {
  Var var = Var::balance;
  float factor = 0.0f;
};
/// Each bone of the set: local rotation (as animated this frame) := local
/// rotation x the rotation.
struct Bend {
  enum class Kind : std::uint8_t { euler, angle_axis };
  std::uint64_t bones = 0;
  Kind kind = Kind::euler;
  Angle x, y, z;     // euler: degrees, z then x then y
  Angle angle;       // angle_axis: degrees about `axis`
  engine::Vector3 axis;
  Condition when;
};

/// A bone field and its path below the species word ("root/spine0" for "Rex/root/spine0").
struct Bone {
  std::string_view name;
  std::string_view path;
};
template <std::size_t N>
struct Bones : Named<Bone, N> {
  static_assert(N <= kMaxBones);
  constexpr std::uint64_t operator()(std::initializer_list<std::string_view> names) const {
    std::uint64_t mask = 0;
    for (std::string_view n : names) mask |= std::uint64_t{1} << Named<Bone, N>::operator()(n);
    return mask;
  }
  /// The bones from `first` to `last` in the list's order.
  constexpr std::uint64_t range(std::string_view first, std::string_view last) const {
    std::uint64_t mask = 0;
    for (std::size_t i = Named<Bone, N>::operator()(first); i <= Named<Bone, N>::operator()(last); ++i)
      mask |= std::uint64_t{1} << i;
    return mask;
  }
};

template <std::size_t N>
consteval Bones<N> bone_list(const Bone (&bones)[N]) {
  Bones<N> out{};
  for (std::size_t i = 0; i < N; ++i) out.items[i] = bones[i];
  if (!out.unique()) throw "a bone is named twice";
  return out;
}

// --- contacts and creation -----------------------------------------------------------------

/// When a contact of `on` begins or ends with an object named `other`: write.
struct ContactRule {
  SpeciesBody::Contact on = SpeciesBody::Contact::enter;
  std::string_view other;
  ParamWrite write;
};

enum class Create : std::uint8_t {
  character_controller,  // the shell's `controller` link := the object's CharacterMotor (Dilo)
  bones,                 // every bone at its path, in the table's order
  audio_source,
  animator,
  dino_index,            // CurrentDinoIndex := the preference "Dino"
  find_player,           // FindPlayerComponents
};

/// A private operation of a species' controller that its frame step calls
/// (Anky's AttackOn). It runs the body's own steps back through run_chain, so
/// the operation is the controller's and the interpreter stays one.
using Operation = void (*)(SpeciesController&);

// --- a species' body --------------------------------------------------------------------------

struct BodyTable {
  std::string_view word;                          // "Rex": the rig root and the state names' prefix
  std::span<const std::string_view> clips;        // every clip name the tables test
  std::span<const std::string_view> named_only;   // clips the species names that no row tests (content has them)
  std::span<const std::uint64_t> state_hashes;    // animator_hash("Word|Clip"), in clips' order
  std::span<const std::string_view> normal_clips; // idle and locomotion clips (tag "Normal" in content)
  std::span<const Bone> bones;                    // in creation order
  std::span<const std::string_view> clip_fields;  // the audio clip fields, in declared order
  std::span<const ParamDecl> params;              // every parameter the body writes

  List<Create, 8> creation;
  std::span<const FrameStep> frame;
  std::span<const StepRule> rules;
  std::span<const Parameter> protocol;
  std::span<const Operation> operations;          // the frame's `operation` steps
  Jaw jaw;
  StateTest hold;       // the hold states for `reset`
  float balance_decay = 0.0f;
  std::span<const CueRow> cues;
  float death_threshold = 0.0f;

  std::span<const MotionRow> motion;
  AnimatorOffGuard animator_off;
  float translation_scale = 1.0f;  // every translation is multiplied by it (Ovi's Scale)

  bool bends_need_animator = false;  // after animation: nothing while the animator is switched off
  std::span<const Clamp> clamps;
  std::span<const Derived> derived;
  std::span<const Bend> bends;

  std::span<const ContactRule> contacts;
};

namespace detail {
constexpr bool within(std::uint64_t mask, std::size_t count) { return count >= 64 || (mask >> count) == 0; }
constexpr bool within(const StateTest& t, std::size_t clips) { return within(t.current, clips) && within(t.next, clips); }
constexpr bool within(const Condition& c, std::size_t clips) { return within(c.state, clips); }
}  // namespace detail

/// Whether every number in a table points into its lists (the files
/// static_assert it, so a table that does not hold together does not compile).
constexpr bool valid(const BodyTable& t) {
  using detail::within;
  const std::size_t clips = t.clips.size(), params = t.params.size();
  if (clips > kMaxClips || t.state_hashes.size() != clips || t.bones.size() > kMaxBones || params > 16) return false;
  auto write_ok = [&](const ParamWrite& w) { return w.param < params; };
  for (const FrameStep& f : t.frame) {
    if (f.step == Step::rule && f.index >= t.rules.size()) return false;
    if (f.step == Step::parameter && f.index >= t.protocol.size()) return false;
    if (f.step == Step::operation && f.index >= t.operations.size()) return false;
  }
  for (const StepRule& r : t.rules) {
    if (!within(r.when, clips)) return false;
    for (const ParamWrite& w : r.writes)
      if (!write_ok(w)) return false;
  }
  for (const Parameter& p : t.protocol) {
    if (p.param >= params || !within(p.skipped_in, clips) || !within(p.otherwise_kept_in, clips)) return false;
    for (const ChainRow& r : p.rows) {
      if (!within(r.test.unless, clips)) return false;
      for (const ParamWrite& w : r.before)
        if (!write_ok(w)) return false;
    }
  }
  if (t.jaw.answer >= params || !within(t.jaw.where, clips) || !within(t.hold, clips)) return false;
  for (const CueRow& r : t.cues) {
    if (!within(r.states, clips)) return false;
    for (const Cue& c : r.cues)
      if (c.clip >= t.clip_fields.size() || !within(c.when, clips)) return false;
  }
  for (const MotionRow& r : t.motion) {
    if (!within(r.states, clips)) return false;
    for (const Steering& s : r.steering)
      if (!within(s.when, clips)) return false;
    for (const SpeedRule& s : r.speed)
      if (!within(s.when, clips)) return false;
    for (const ParamWrite& w : r.writes)
      if (!write_ok(w)) return false;
  }
  for (const Bend& b : t.bends)
    if (!within(b.bones, t.bones.size()) || !within(b.when, clips)) return false;
  for (const ContactRule& c : t.contacts)
    if (!write_ok(c.write)) return false;
  return true;
}

std::unique_ptr<SpeciesBody> make_frame_driven_body(const BodyTable& table);

/// The factory of a body kind that runs `Table` (a species' table names the kind):
///   const BodyKind kRexBody{"Rex", &make_body<kRexTable>, kRexTable.clip_fields};
template <const BodyTable& Table>
std::unique_ptr<SpeciesBody> make_body(const SpeciesTraits&) {
  return make_frame_driven_body(Table);
}

/// Runs chain `chain` of the protocol of the frame-driven `body` now, as its
/// frame step runs a `parameter` step (its answer is kept for the jaw); for a
/// controller's own operation called from that frame step. Nothing when
/// `body` is no frame-driven body or has no such chain.
void run_chain(SpeciesBody& body, SpeciesController& shell, std::size_t chain);

/// The body's own state, for tests and the dump.
struct BodyState {
  std::array<float, kVarCount> vars{};
  float animcount = 0.0f;
  bool reset = false;
  bool soundplayed = false;
  bool isdead = false;
  float var(Var v) const { return vars[static_cast<std::size_t>(v)]; }
};

/// The frame-driven body's state when `body` is one, else nullptr.
const BodyState* frame_driven_state(const SpeciesBody& body);
/// The same, writable: tests and tools put a body in a given state.
BodyState* frame_driven_state(SpeciesBody& body);
/// The table a frame-driven body runs, else nullptr.
const BodyTable* frame_driven_table(const SpeciesBody& body);

/// Logs a fault of a species' content once per world and `what`, however
/// many animals share it: `<word> body on "<object path>": <message>`.
void warn_once(SpeciesController& shell, std::string_view word, const std::string& what, const std::string& message);

}  // namespace talonfell::bodies_first
