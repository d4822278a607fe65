#pragma once
// What the six quadrupeds' tables share (tric.cpp, steg_anky.cpp,
// para_dime.cpp, brach.cpp): the turn axis, the Die clearing, the "State"
// and "Growl" chains, and the rig of Tric, Steg, Anky and Para (a tail of up
// to nine bones under the pelvis, three spine bones, four neck bones under
// spine4, the head and, but for Para, the jaw).
#include "game/species/bodies_first/frame_driven_body.h"

namespace talonfell::bodies_first::quadrupeds {

using K = DinoKey;

inline constexpr engine::Vector3 kTurnLeft{0, -1, 0};  // key A's axis while going forward

/// While Die: the requests and movement are dropped (all six).
inline constexpr StepRule kDieClearing{
    .if_set = {Flag::Die},
    .clears = {Flag::Attack, Flag::Forward, Flag::Backwards, Flag::Left, Flag::Right, Flag::Growl, Flag::Eat,
               Flag::Run, Flag::Sleep},
};

/// "State": LeftShift and W 3, W 1, S -1, A 10, D -10, none 0 (all six).
consteval Parameter state_chain(std::uint8_t param) {
  return {.param = param,
          .rows = {{.test = {K::LeftShift, K::W}, .value = set(3)},
                   {.test = {K::W}, .value = set(1)},
                   {.test = {K::S}, .value = set(-1)},
                   {.test = {K::A}, .value = set(10)},
                   {.test = {K::D}, .value = set(-10)}},
          .otherwise = set(0)};
}
/// "Growl": key E's answer (the query consumes the request).
consteval Parameter growl_chain(std::uint8_t param) {
  return {.param = param, .rows = {{.test = {K::E}, .value = set(1)}}, .otherwise = set(0)};
}

inline constexpr Bone kTail[] = {
    {"Tail0", "root/pelvis/tail0"},
    {"Tail1", "root/pelvis/tail0/tail1"},
    {"Tail2", "root/pelvis/tail0/tail1/tail2"},
    {"Tail3", "root/pelvis/tail0/tail1/tail2/tail3"},
    {"Tail4", "root/pelvis/tail0/tail1/tail2/tail3/tail4"},
    {"Tail5", "root/pelvis/tail0/tail1/tail2/tail3/tail4/tail5"},
    {"Tail6", "root/pelvis/tail0/tail1/tail2/tail3/tail4/tail5/tail6"},
    {"Tail7", "root/pelvis/tail0/tail1/tail2/tail3/tail4/tail5/tail6/tail7"},
    {"Tail8", "root/pelvis/tail0/tail1/tail2/tail3/tail4/tail5/tail6/tail7/tail8"},
};
inline constexpr Bone kFront[] = {
    {"Spine0", "root/spine0"},
    {"Spine1", "root/spine0/spine1"},
    {"Spine2", "root/spine0/spine1/spine2"},
    {"Neck0", "root/spine0/spine1/spine2/spine3/spine4/neck0"},
    {"Neck1", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1"},
    {"Neck2", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2"},
    {"Neck3", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2/neck3"},
    {"Head", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2/neck3/head"},
    {"Jaw", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2/neck3/head/jaw0"},
};

/// The rig in creation order: `Tails` tail bones from Tail0, then the spine,
/// the neck, the head and (when `Jaw` is 1) the jaw.
template <std::size_t Tails, std::size_t Jaw>
consteval Bones<Tails + 8 + Jaw> quadruped_rig() {
  static_assert(Tails <= 9 && Jaw <= 1);
  Bones<Tails + 8 + Jaw> out{};
  for (std::size_t i = 0; i < Tails; ++i) out.items[i] = kTail[i];
  for (std::size_t i = 0; i < 8 + Jaw; ++i) out.items[Tails + i] = kFront[i];
  if (!out.unique()) throw "a bone is named twice";
  return out;
}

}  // namespace talonfell::bodies_first::quadrupeds
