// The evaluation pieces both body templates share (table_eval.h).
#include "game/species/bodies_first/table_eval.h"

#include <bit>

#include "game/play/eat_controller.h"
#include "game/species/shell/species_controller.h"

namespace talonfell::bodies_first {

// Gives a whole number from 0 to 30. A time of 2.4 is the third pass of a loop: fmod leaves 0.4,
// which gives 12. Near the end, 0.99 gives 29.7 and rounds to 30, not back to 0.
float clip_frame(const StateNow& now) {
  float f = engine::mathf::fmod(now.nt, 1.0f);
  // Once a blend has progressed, the frame reads 0, so cues at later frames stay silent until it
  // ends.
  if (now.in_transition && now.transition_progress != 0.0f) f = 0.0f;
  // Halves go to the even number: 0.25 gives 7.5 and becomes 8, while 0.75 gives 22.5 and becomes
  // 22.
  return engine::mathf::round_half_even(f * 30.0f);
}

std::uint64_t StateReader::bit_of(std::uint64_t hash, std::uint64_t& cached_hash, std::uint64_t& cached_bit) const {
  // Zero stands for no state and leaves the cache untouched.
  if (hash == 0) return 0;
  if (hash == cached_hash) return cached_bit;
  std::uint64_t bit = 0;
  for (std::size_t i = 0; i < hashes_.size(); ++i)
    if (hashes_[i] == hash) {
      // A state's bit is its position in the list, so positions must stay below 64.
      bit = std::uint64_t{1} << i;
      break;
    }
  // A hash not in the list is remembered too, with bit 0, which matches no state and saves
  // repeating the search.
  cached_hash = hash;
  cached_bit = bit;
  return bit;
}

StateNow StateReader::read(engine::Animator* a) {
  StateNow n;
  if (!a) return n;
  const engine::AnimatorLayerState layer = a->layer_state(0);
  n.current = bit_of(layer.current_hash, current_hash_, current_bit_);
  n.nt = layer.current_time;
  if (layer.in_transition) {
    n.in_transition = true;
    // The next state has its own cache, so a blend does not push out the current state's entry.
    n.next = bit_of(layer.next_hash, next_hash_, next_bit_);
    n.transition_progress = layer.transition_time;
  }
  return n;
}

AnimatorParams::AnimatorParams(std::span<const ParamDecl> params) : params_(params) {
  for (std::size_t i = 0; i < params.size() && i < slots_.size(); ++i) slots_[i] = engine::AnimatorParameterSlot(params[i].name);
}

// A parameter past the slots (no table has so many) goes by name.
void AnimatorParams::write(engine::Animator* a, const ParamWrite& w) {
  if (!a || w.param >= params_.size()) return;
  const ParamDecl& p = params_[w.param];
  // Matches the constructor, which fills no more slots than there is room for.
  if (w.param >= slots_.size()) {
    if (p.type == ParamType::Bool) a->set_bool(p.name, w.value != 0);
    else a->set_integer(p.name, w.value);
    return;
  }
  engine::AnimatorParameterSlot& slot = slots_[w.param];
  if (p.type == ParamType::Bool) a->set_bool(slot, w.value != 0);
  else a->set_integer(slot, w.value);
}

int AnimatorParams::read_integer(engine::Animator* a, std::size_t param) {
  if (!a || param >= params_.size()) return 0;
  return param < slots_.size() ? a->get_integer(slots_[param]) : a->get_integer(params_[param].name);
}

bool& flag_of(SpeciesController& s, Flag f) {
  switch (f) {
    case Flag::Forward: return s.Forward;
    case Flag::Backwards: return s.Backwards;
    case Flag::Left: return s.Left;
    case Flag::Right: return s.Right;
    case Flag::Run: return s.Run;
    case Flag::Growl: return s.Growl;
    case Flag::Eat: return s.Eat;
    case Flag::Sleep: return s.Sleep;
    case Flag::Attack: return s.Attack;
    case Flag::Jump: return s.Jump;
    case Flag::Die: return s.Die;
  }
  return s.Die;
}

void clear_flags(SpeciesController& s, Flags flags) {
  if (flags.empty()) return;
  // Relies on Die being the last flag and the values running without gaps from 0.
  for (unsigned i = 0; i <= static_cast<unsigned>(Flag::Die); ++i)
    if (flags.has(static_cast<Flag>(i))) flag_of(s, static_cast<Flag>(i)) = false;
}

bool ShellKeys::key(DinoKey k) { return s_.GetKey(k); }

// Null means there is no eat controller, which differs from a pointer to false. The pointer leads
// into that controller, so it must not outlive it.
const bool* ShellKeys::drinking() {
  const EatController* eat = s_.MyEatController.get();
  return eat ? &eat->drinking : nullptr;
}

void ShellKeys::clear_eat() { s_.Eat = false; }

namespace {
/// A frame's bends as they are built, by bone number: each bone's transform
/// and its working rotation.
struct BendScratch {
  std::array<engine::Transform*, kMaxBones> at{};
  std::array<engine::Quaternion, kMaxBones> working{};
};
// Shared by every BoneBender, so one body's begin, apply and commit must finish before another's
// begin.
BendScratch g_bend;
}  // namespace

// The loops visit the bones of a set alone, lowest number first, as a walk
// over every bone testing its bit would.
void BoneBender::begin(std::uint64_t bent) {
  bent_ = 0;
  // Shifting a 64-bit value by 64 is undefined, hence the separate case.
  const std::uint64_t in_range = bones_.size() >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bones_.size()) - 1;
  for (std::uint64_t left = bent & in_range; left != 0; left &= left - 1) {
    const auto i = static_cast<std::size_t>(std::countr_zero(left));
    BonePose& p = bones_[i];
    engine::Transform* bone = p.ref.get();
    g_bend.at[i] = bone;
    // A missing bone stays out of bent_, so commit never touches it.
    if (!bone) continue;
    bent_ |= std::uint64_t{1} << i;
    const engine::Quaternion now = bone->local_rotation();
    // If the rotation is still what commit left, nothing has posed the bone since, so start again
    // from the old base. Otherwise a bend of 8 would grow to 16 on the next frame.
    p.base = p.bent_once && now == p.bent ? p.base : now;
    g_bend.working[i] = p.base;
  }
}

void BoneBender::apply(std::uint64_t bones, const engine::Quaternion& r) {
  const std::uint64_t in_range = bones_.size() >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bones_.size()) - 1;
  for (std::uint64_t left = bones & in_range; left != 0; left &= left - 1) {
    engine::Quaternion& w = g_bend.working[static_cast<std::size_t>(std::countr_zero(left))];
    // Multiplying on the right turns the bone about its already turned axes, so the order of calls
    // matters.
    w = w * r;
  }
}

void BoneBender::commit() {
  for (std::uint64_t left = bent_; left != 0; left &= left - 1) {
    const auto i = static_cast<std::size_t>(std::countr_zero(left));
    engine::Transform* bone = g_bend.at[i];
    BonePose& p = bones_[i];
    const engine::Quaternion& working = g_bend.working[i];
    if (!(bone->local_rotation() == working)) bone->set_local_rotation(working);
    // Read back, not copied from working, because begin compares exactly with what the transform
    // holds.
    p.bent = bone->local_rotation();
    p.bent_once = true;
  }
}

}  // namespace talonfell::bodies_first
