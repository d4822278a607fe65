#pragma once
// The evaluation pieces both body templates share (the frame-driven bodies
// here, the ground-aligned bodies in bodies_second): the state as a step
// sees it, compiled state tests and windows, the clip frame, the key chains
// of the protocol, the cue table with its latch, the bone bends that never
// compound, and the once-per-world content warnings. The tables' vocabulary
// is frame_driven_body.h.
#include <array>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "game/species/bodies_first/frame_driven_body.h"
#include "game/species/shell/body_warnings.h"

namespace talonfell::bodies_first {

/// The state as a step sees it: the current and next state as bits of the
/// species' clip numbers (0 for a state its tables do not test), read once.
struct StateNow {
  std::uint64_t current = 0, next = 0;
  float nt = 0.0f;  // the current state's raw normalized time
  bool in_transition = false;
  float transition_progress = 0.0f;
};

// The tests a step makes many times over, inline in the body's own loops.
inline bool holds(const StateTest& t, const StateNow& s) {
  return (t.current & s.current) != 0 || (t.next & s.next) != 0;
}

inline bool holds(const Window& w, float nt) {
  const double d = nt;
  auto below = [&](double v) { return w.single ? nt < static_cast<float>(v) : d < v; };
  auto above = [&](double v) { return w.single ? nt > static_cast<float>(v) : d > v; };
  switch (w.op) {
    case Window::Op::always: return true;
    case Window::Op::above: return above(w.lo);
    case Window::Op::below: return below(w.hi);
    case Window::Op::at_most: return !above(w.hi);
    case Window::Op::at_least: return !below(w.lo);
    case Window::Op::inside: return above(w.lo) && below(w.hi);
  }
  return false;
}

inline bool holds(const Condition& c, const StateNow& s) {
  if (!c.state.empty() && holds(c.state, s) == c.unless) return false;
  return holds(c.nt, s.nt);
}

/// A condition with no state test and no window.
inline bool trivial(const Condition& c) { return c.state.empty() && c.nt.op == Window::Op::always; }

inline bool has_frame(std::span<const std::uint8_t> frames, float animcount) {
  for (std::uint8_t f : frames)
    if (static_cast<float>(f) == animcount) return true;
  return false;
}

/// The fractional part of the current state's normalized time times 30,
/// halves to even, in single precision; 0 while a transition has progressed.
float clip_frame(const StateNow& now);

/// Reads layer 0 of an animator into a StateNow by a species' state hashes;
/// the hash-to-bit lookups are cached while the state stays.
class StateReader {
 public:
  explicit StateReader(std::span<const std::uint64_t> hashes) : hashes_(hashes) {}
  StateNow read(engine::Animator* a);

 private:
  std::uint64_t bit_of(std::uint64_t hash, std::uint64_t& cached_hash, std::uint64_t& cached_bit) const;
  std::span<const std::uint64_t> hashes_;
  std::uint64_t current_hash_ = 0, current_bit_ = 0, next_hash_ = 0, next_bit_ = 0;
};

/// The once-per-world content warnings of every body (game/species/shell/body_warnings.h).
using talonfell::BodyWarnings;

/// A table's parameters as a body writes them to its animator: by slots
/// that keep each parameter's index (engine::AnimatorParameterSlot), so a
/// write costs no name lookup and logs as a write by name would.
class AnimatorParams {
 public:
  explicit AnimatorParams(std::span<const ParamDecl> params);
  /// Writes one parameter of the table to the animator (none: nothing).
  void write(engine::Animator* a, const ParamWrite& w);
  /// The integer parameter `param` (an index of the table's) as the animator holds it; 0 without one.
  int read_integer(engine::Animator* a, std::size_t param);

 private:
  std::span<const ParamDecl> params_;
  std::array<engine::AnimatorParameterSlot, 16> slots_{};  // the first 16 parameters (the first template's cap)
};

/// The record's flag by name.
bool& flag_of(SpeciesController& s, Flag f);
/// Clears every flag of the set.
void clear_flags(SpeciesController& s, Flags flags);

/// Where a key chain asks its keys and finds the eat controller's state:
/// the shell's GetKey for the controllers, real keys for other drivers.
class KeySource {
 public:
  virtual ~KeySource() = default;
  /// Whether the key is down, with the query's effects (GetKey).
  virtual bool key(DinoKey k) = 0;
  /// The `drinking` flag of the linked eat controller; nothing without a link.
  virtual const bool* drinking() { return nullptr; }
  /// Clears Eat (a chain value that consumes it).
  virtual void clear_eat() {}
};

/// GetKey of the shell, with its eat controller's drinking flag.
class ShellKeys final : public KeySource {
 public:
  explicit ShellKeys(SpeciesController& s) : s_(s) {}
  bool key(DinoKey k) override;
  const bool* drinking() override;
  void clear_eat() override;

 private:
  SpeciesController& s_;
};

/// Evaluates a key test: `first`, then `second` only when it answered, then
/// none of `unless` may hold.
inline bool asks(KeySource& keys, const KeyTest& k, const StateNow& now) {
  if (k.first != DinoKey::None && !keys.key(k.first)) return false;
  if (k.second != DinoKey::None && !keys.key(k.second)) return false;
  return k.unless.empty() || !holds(k.unless, now);
}

/// Runs one parameter chain: the first row whose test holds writes its value
/// (after its own writes, before clearing its flags). Whether a row held.
/// `clear` clears a row's flags (the record's, for the controllers). With
/// `write_otherwise` false the chain's default is not written (a held value).
template <class Clear>
bool run_chain(KeySource& keys, const Parameter& p, const StateNow& now, engine::Animator* a, AnimatorParams& params,
               Clear&& clear, bool write_otherwise = true) {
  auto write_value = [&](const Value& v) {
    switch (v.kind) {
      case Value::Kind::constant: params.write(a, {p.param, v.value}); break;
      case Value::Kind::none: break;
      case Value::Kind::eat:
        if (const bool* drinking = keys.drinking()) {
          params.write(a, {p.param, *drinking ? v.drinking : v.eating});
          if (v.clears_eat) keys.clear_eat();
        } else if (v.without_link_writes) {
          params.write(a, {p.param, v.value});
        }
        break;
    }
  };
  if (!p.skipped_in.empty() && holds(p.skipped_in, now)) return false;
  for (const ChainRow& row : p.rows) {
    if (!asks(keys, row.test, now)) continue;
    for (const ParamWrite& w : row.before) params.write(a, w);
    write_value(row.value);
    clear(row.clears);
    return true;
  }
  if (!p.otherwise_kept_in.empty() && holds(p.otherwise_kept_in, now)) return false;
  if (write_otherwise) write_value(p.otherwise);
  return false;
}

/// The cue table's state: the latch and the death flag.
struct CueState {
  float animcount = 0.0f;
  bool soundplayed = false;
  bool isdead = false;
};

/// Evaluates the cue table for one step: the first row that holds (and,
/// `while_alive`, not while isdead) is the only one; its cues on this frame
/// play while the latch is clear (`play(cue)`); a frame outside its latch
/// frames clears the latch; a death row sets isdead past the threshold, a
/// rise row clears it first; a row's flags are cleared (`clear`) each time
/// it is processed, and a cue that sets isdead sets it when it plays.
template <class Play, class Clear>
void run_cues(std::span<const CueRow> rows, const StateNow& now, CueState& st, float death_threshold, Play&& play,
              Clear&& clear) {
  for (const CueRow& row : rows) {
    if (!holds(row.states, now)) continue;
    if (row.while_alive && st.isdead) continue;
    if (row.role == CueRow::Role::rise) st.isdead = false;
    clear(row.clears);
    if (!st.soundplayed) {
      bool played = false;
      for (const Cue& cue : row.cues) {
        if (!has_frame({cue.frames.begin(), cue.frames.size()}, st.animcount) || !holds(cue.when, now)) continue;
        play(cue);
        played = true;
        if (cue.sets_isdead) st.isdead = true;
      }
      if (played) st.soundplayed = true;
    }
    if (!has_frame({row.latch.begin(), row.latch.size()}, st.animcount)) st.soundplayed = false;
    if (row.role == CueRow::Role::death && st.animcount > death_threshold) st.isdead = true;
    return;
  }
}

/// Bends bones on the pose this frame's animation gave. A bone that nothing
/// has posed since the last bend (no animator, the animator switched off, a
/// bone its rig does not pose) still holds that bend: it is taken back to
/// the pose it had before it, so bends never compound.
class BoneBender {
 public:
  explicit BoneBender(std::size_t bones) : bones_(bones) {}
  std::size_t size() const { return bones_.size(); }
  engine::Ref<engine::Transform>& bone(std::size_t i) { return bones_[i].ref; }
  const engine::Ref<engine::Transform>& bone(std::size_t i) const { return bones_[i].ref; }

  /// Starts a frame's bends of the bones in `bent` (bits by bone number).
  void begin(std::uint64_t bent);
  /// Composes `r` on the right of the working rotation of each bone of `bones`.
  void apply(std::uint64_t bones, const engine::Quaternion& r);
  /// Sets the bones to their working rotations.
  void commit();

 private:
  // What a bone keeps between frames, in one record: its handle, the pose
  // its last bend started from and the rotation that bend left. A frame's
  // working rotations and resolved transforms are scratch that every bender
  // shares (one bends at a time, from begin to commit).
  struct BonePose {
    engine::Ref<engine::Transform> ref;
    engine::Quaternion base, bent;
    bool bent_once = false;
  };
  std::vector<BonePose> bones_;
  std::uint64_t bent_ = 0;  // the bones bent and resolved this frame
};

}  // namespace talonfell::bodies_first
