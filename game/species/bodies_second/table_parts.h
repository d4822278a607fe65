#pragma once
// What the ground-aligned species' tables share: the cue forms (a clip
// field, the step clip, the fall clip) and the late steps in the two orders
// the species use.
#include "game/species/bodies_second/ground_aligned_body.h"

namespace talonfell::bodies_second::parts {

using bodies_first::Cue;
using bodies_first::List;
using bodies_first::Named;

/// A cue of clip field `clip` at a fixed volume.
template <std::size_t N>
consteval Cue cue(const Named<std::string_view, N>& fields, List<std::uint8_t, 3> frames, std::string_view clip,
                  float p_lo, float p_hi, float v_lo, float v_hi = -1.0f, Condition when = {}) {
  return bodies_first::cue_of(fields, frames, clip, p_lo, p_hi, v_lo, v_hi < 0.0f ? v_lo : v_hi, when);
}
/// A cue of the step clip (the splash in water).
consteval Cue step(List<std::uint8_t, 3> frames, float p_lo, float p_hi, float v_lo, float v_hi = -1.0f) {
  Cue c;
  c.frames = frames;
  c.clip = kStepClip;
  c.pitch_lo = p_lo;
  c.pitch_hi = p_hi;
  c.volume_lo = v_lo;
  c.volume_hi = v_hi < 0.0f ? v_lo : v_hi;
  return c;
}
/// A cue of the fall clip (the large splash in water).
consteval Cue fall(List<std::uint8_t, 3> frames, float p_lo, float p_hi, float v_lo, float v_hi = -1.0f) {
  Cue c = step(frames, p_lo, p_hi, v_lo, v_hi);
  c.clip = kFallClip;
  return c;
}

/// The template's late step: roll from the unclamped angles, balance, clamps.
inline constexpr FrameStep kLateRollFirst[] = {{Step::roll},  {Step::balance},    {Step::clamps},
                                               {Step::bends}, {Step::rigid_body}, {Step::ground}};
/// Clamps first, then balance and the roll from the clamped angles.
inline constexpr FrameStep kLateClampsFirst[] = {{Step::clamps}, {Step::balance},    {Step::roll},
                                                 {Step::bends},  {Step::rigid_body}, {Step::ground}};

/// The frame of most species: computer control, death clearing, chains 0 and 1.
inline constexpr FrameStep kFrame[] = {{Step::ai_move}, {Step::die_clear}, {Step::parameter, 0}, {Step::parameter, 1}};
/// The template's physics step with "State" as chain 2.
inline constexpr FrameStep kPhysics[] = {{Step::parameter, 2}, {Step::steer},      {Step::look},      {Step::reset},
                                         {Step::motion},       {Step::clip_frame}, {Step::sound_cues}};

inline constexpr Flags kAllNine{Flag::Attack, Flag::Forward, Flag::Backwards, Flag::Left, Flag::Right,
                                Flag::Growl,  Flag::Eat,     Flag::Run,       Flag::Sleep};

}  // namespace talonfell::bodies_second::parts
