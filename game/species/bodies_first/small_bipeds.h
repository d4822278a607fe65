#pragma once
// What the four small bipeds' bodies share (the jumper body on the first
// template): the 26-bone rig (Comp's tail is three bones shorter), the
// jumper steer, the jump gate, the jump rows J1 to J5, the ground rows of
// Raptor, Dilo and Ovi, the contact with "Ground" and the jumper bends. Each
// is written once and built for a species' own clip list, so the species'
// files (raptor_dilo.cpp, ovi_comp.cpp) hold only what is theirs.
#include "game/species/bodies_first/frame_driven_body.h"

namespace talonfell::bodies_first::small_bipeds {

using K = DinoKey;

inline constexpr engine::Vector3 kLeft{0, -1, 0};  // key A's turn going forward

// The jumper steer: key A turns 2 degrees about (0, -1, 0) and adds 0.5 to
// balance; otherwise key D turns about (0, 1, 0) and takes 0.5 away.
inline constexpr Steering kSteer = a_then_d(2.0f, kLeft, 0.5f);
// Backwards (the steps back): key A turns about (0, 1, 0), same pushes.
inline constexpr Steering kReversedSteer = a_then_d(2.0f, -kLeft, 0.5f);

inline constexpr Bone kBones26[] = {
    {"Tail0", "root/pelvis/tail0"},
    {"Tail1", "root/pelvis/tail0/tail1"},
    {"Tail2", "root/pelvis/tail0/tail1/tail2"},
    {"Tail3", "root/pelvis/tail0/tail1/tail2/tail3"},
    {"Tail4", "root/pelvis/tail0/tail1/tail2/tail3/tail4"},
    {"Tail5", "root/pelvis/tail0/tail1/tail2/tail3/tail4/tail5"},
    {"Tail6", "root/pelvis/tail0/tail1/tail2/tail3/tail4/tail5/tail6"},
    {"Tail7", "root/pelvis/tail0/tail1/tail2/tail3/tail4/tail5/tail6/tail7"},
    {"Tail8", "root/pelvis/tail0/tail1/tail2/tail3/tail4/tail5/tail6/tail7/tail8"},
    {"Tail9", "root/pelvis/tail0/tail1/tail2/tail3/tail4/tail5/tail6/tail7/tail8/tail9"},
    {"Tail10", "root/pelvis/tail0/tail1/tail2/tail3/tail4/tail5/tail6/tail7/tail8/tail9/tail10"},
    {"Tail11", "root/pelvis/tail0/tail1/tail2/tail3/tail4/tail5/tail6/tail7/tail8/tail9/tail10/tail11"},
    {"Spine0", "root/spine0"},
    {"Spine1", "root/spine0/spine1"},
    {"Spine2", "root/spine0/spine1/spine2"},
    {"Spine3", "root/spine0/spine1/spine2/spine3"},
    {"Spine4", "root/spine0/spine1/spine2/spine3/spine4"},
    {"Spine5", "root/spine0/spine1/spine2/spine3/spine4/spine5"},
    {"Arm1", "root/spine0/spine1/spine2/spine3/spine4/spine5/left arm0"},
    {"Arm2", "root/spine0/spine1/spine2/spine3/spine4/spine5/right arm0"},
    {"Neck0", "root/spine0/spine1/spine2/spine3/spine4/spine5/neck0"},
    {"Neck1", "root/spine0/spine1/spine2/spine3/spine4/spine5/neck0/neck1"},
    {"Neck2", "root/spine0/spine1/spine2/spine3/spine4/spine5/neck0/neck1/neck2"},
    {"Neck3", "root/spine0/spine1/spine2/spine3/spine4/spine5/neck0/neck1/neck2/neck3"},
    {"Head", "root/spine0/spine1/spine2/spine3/spine4/spine5/neck0/neck1/neck2/neck3/head"},
    {"Jaw", "root/spine0/spine1/spine2/spine3/spine4/spine5/neck0/neck1/neck2/neck3/head/jaw0"},
};

/// The rig with `tail` tail bones (12, Comp 9), in the creation order:
/// Tail0 up, Spine0 to Spine5, Arm1, Arm2, Neck0 to Neck3, Head, Jaw.
template <std::size_t N>
consteval Bones<N> rig_with_tail(std::size_t tail) {
  Bones<N> out{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < std::size(kBones26); ++i)
    if (i < tail || i >= 12) out.items[n++] = kBones26[i];
  if (n != N) throw "the rig's size does not match its tail";
  return out;
}

/// The parameters of the jumper body, in the design's order.
inline constexpr auto kParams = param_list({
    {"Onground", ParamType::Bool}, {"Attack", ParamType::Int}, {"State", ParamType::Int},
    {"Idle", ParamType::Int}, {"Growl", ParamType::Bool},
});
inline constexpr const auto& P = kParams;

inline constexpr ParamWrite kOnground{P("Onground"), 1};
inline constexpr ParamWrite kOffGround{P("Onground"), 0};

/// While Die: the requests and movement are dropped (Jump is kept).
inline constexpr StepRule kDieClearing{
    .if_set = {Flag::Die},
    .clears = {Flag::Attack, Flag::Forward, Flag::Backwards, Flag::Left, Flag::Right, Flag::Growl, Flag::Eat,
               Flag::Run, Flag::Sleep},
};

/// Any touch of the object named "Ground" sets "Onground".
inline constexpr ContactRule kGroundContacts[] = {{.on = SpeciesBody::Contact::enter, .other = "Ground", .write = kOnground}};

/// The jump gate, the first row of "State": key Space and none of the
/// blocking states (each tested current, then next) starts the jump:
/// "Onground" false, Jump cleared, "State" not written.
template <std::size_t N>
consteval ChainRow jump_gate(const Clips<N>& C, std::initializer_list<std::string_view> blocking) {
  ChainRow r;
  r.test.first = K::Space;
  for (std::string_view clip : blocking) {
    r.test.unless.current |= std::uint64_t{1} << C(clip);
    r.test.unless.next |= std::uint64_t{1} << C(clip);
  }
  r.value = no_write();
  r.before = {kOffGround};
  r.clears = {Flag::Jump};
  return r;
}

/// The movement chain of "State" after the jump gate.
consteval Parameter state_chain(ChainRow gate) {
  return {.param = P("State"),
          .rows = {gate,
                   {.test = {K::LeftShift, K::W}, .value = set(4)},
                   {.test = {K::W}, .value = set(1)},
                   {.test = {K::S}, .value = set(-1)},
                   {.test = {K::A}, .value = set(2)},
                   {.test = {K::D}, .value = set(-2)}},
          .otherwise = set(0)};
}

inline constexpr Parameter kGrowl{.param = P("Growl"), .rows = {{.test = {K::E}, .value = set(1)}}, .otherwise = set(0)};

/// "Attack" of Ovi and Comp: 2 with key LeftShift, 1 without; Attack cleared after the write.
inline constexpr Parameter kAttackTwoWays{
    .param = P("Attack"),
    .rows = {{.test = {K::Mouse0, K::LeftShift}, .value = set(2), .clears = {Flag::Attack}},
             {.test = {K::Mouse0}, .value = set(1), .clears = {Flag::Attack}}},
    .otherwise = set(0),
};

/// The jaw: a growl answered down in Strafe+ or Strafe- opens it by 5; otherwise it closes by 1.
template <std::size_t N>
consteval Jaw jaw(const Clips<N>& C) {
  return {.answer = P("Growl"), .where = {.state = {C.cur("Strafe+"), C.cur("Strafe-")}}, .opening = -5.0f,
          .closing = 1.0f};
}

/// The jump rows. `lift`: the rate of jumpforce up to 0.5 (per second);
/// `run_jump` and `jump_attack`: the speeds of RunJumpUp and JumpAttack.
/// Normalized times: 0.4 and 0.9 in double, 0.5 in single.
struct JumpSpeeds {
  float lift = 10.0f;
  double run_jump = 0.75;
  double jump_attack = 0.75;
};
template <std::size_t N>
consteval std::array<MotionRow, 5> jump_rows(const Clips<N>& C, JumpSpeeds v) {
  const SpeedRule lift = when(up_to(0.5, v.lift, Var::jumpforce), {.nt = single(nt_above(0.5))});
  const Window attack_window = nt_inside(0.4, 0.9);
  return {{
      // J1: StandJumpUp lifts straight up
      {.states = {C.cur("StandJumpUp"), C.next("StandJumpUp")}, .speed = {lift}, .writes = {kOffGround},
       .y = plus(Var::jumpforce)},
      // J2: RunJumpUp lifts and runs
      {.states = {C.cur("RunJumpUp"), C.next("RunJumpUp")}, .steering = {kSteer},
       .speed = {lift, up_to(v.run_jump, 10.0f)}, .writes = {kOffGround}, .y = plus(Var::jumpforce), .z = plus()},
      // J3: the loop lets the lift run out
      {.states = {C.either("JumpLoop"), C.either("JumpLoopAttack")}, .steering = {kSteer},
       .speed = {down_to(0, 2.0f, Var::jumpforce), down_to(0, 0.01f)}, .y = plus(Var::jumpforce), .z = plus()},
      // J4: the standing landing resets both
      {.states = {C.either("StandJumpDown")}, .steering = {kSteer},
       .speed = {set_to(0, Var::jumpforce), set_to(0)}},
      // J5: the jumping attack steers and lunges inside its window only
      {.states = {C.cur("JumpAttack")}, .steering = {when(kSteer, {.nt = attack_window})},
       .speed = {when(up_to(v.jump_attack, 5.0f), {.nt = attack_window}), otherwise(set_to(0))}, .z = plus()},
  }};
}

/// The ground rows 1 to 6 of Raptor, Dilo and Ovi. Normalized times: 0.6
/// and 0.8 in double, the others in single.
template <std::size_t N>
consteval std::array<MotionRow, 6> ground_rows(const Clips<N>& C) {
  return {{
      // 1: walking
      {.states = {C.cur("Walk"), C.next("Walk"), C.cur("WalkGrowl"), C.next("WalkGrowl"), C.cur("WalkToStand"),
                  C.next("RunToStand"), C.cur("RunToStand"), C.next("WalkToStand"), C.cur("StandToWalk"),
                  C.next("StandToWalk")},
       .steering = {kSteer},
       .speed = {up_to(0.2, 0.25f), otherwise(down_to(0.2, 2.0f)),
                 when(set_to(0), {.state = {C.cur("WalkToStand")}, .nt = nt_above(0.6)})},
       .z = plus()},
      // 2: running, and landing from a running jump
      {.states = {C.next("Run"), C.cur("Run"), C.next("RunGrowl"), C.cur("RunGrowl"), C.cur("RunAttackA"),
                  C.next("RunAttackA"), C.cur("RunAttackB"), C.next("RunAttackB"), C.next("RunJumpDown"),
                  C.cur("RunJumpDown")},
       .steering = {kSteer},
       .speed = {up_to(0.75, 5.0f), when(set_to(0), {.state = {C.cur("RunAttackA")}, .nt = nt_above(0.8)})},
       .z = plus()},
      // 3: steps forward, turning only in the steps that move
      {.states = {C.cur("Steps+"), C.cur("StepsGrowl+")},
       .steering = {with_speed_rule(kSteer)},
       .speed = {when(set_to(0), {.nt = single(nt_inside(0.25, 0.45))}),
                 otherwise(when(set_to(0), {.nt = single(nt_above(0.7))})), otherwise(steers(set_to(0.1)))},
       .z = plus()},
      // 4: steps back, reversed steer, turning only in the steps that move
      {.states = {C.cur("Steps-"), C.cur("StepsGrowl-")},
       .steering = {with_speed_rule(kReversedSteer)},
       .speed = {when(set_to(0), {.nt = single(nt_below(0.2))}),
                 otherwise(steers(when(set_to(-0.1), {.nt = single(nt_at_most(0.5))}))),
                 otherwise(when(set_to(0), {.nt = single(nt_below(0.75))})), otherwise(steers(set_to(-0.1)))},
       .z = plus()},
      // 5, 6: strafes
      {.states = {C.next("Strafe-"), C.cur("Strafe-")},
       .speed = {up_to(0.075, 0.5f), otherwise(down_to(0.075, 0.5f))},
       .x = plus()},
      {.states = {C.next("Strafe+"), C.cur("Strafe+")},
       .speed = {up_to(0.075, 0.5f), otherwise(down_to(0.075, 0.5f))},
       .x = minus()},
  }};
}

/// Row 7 (Comp: 6): standing.
template <std::size_t N>
consteval MotionRow stand_row(const Clips<N>& C, std::initializer_list<std::string_view> clips) {
  MotionRow r;
  for (std::string_view clip : clips) r.states.current |= std::uint64_t{1} << C(clip);
  r.speed = {set_to(0)};
  return r;
}

/// The motion table: ground rows, then J1 to J5, then the standing row.
template <std::size_t G>
consteval std::array<MotionRow, G + 6> motion_table(const std::array<MotionRow, G>& ground,
                                                     const std::array<MotionRow, 5>& jumps, MotionRow stand) {
  std::array<MotionRow, G + 6> out{};
  std::size_t n = 0;
  for (const MotionRow& r : ground) out[n++] = r;
  for (const MotionRow& r : jumps) out[n++] = r;
  out[n] = stand;
  return out;
}

// --- bends ---------------------------------------------------------------------------------------

inline constexpr Clamp kClamps[] = {{Var::balance, -7.5f, 7.5f}, {Var::open, -40.0f, 0.0f}};
inline constexpr Derived kTemp[] = {{Var::temp, Var::balance, -1.0f}};  // temp := -balance

/// The spine and neck bend against the tail, twice as much in the lower neck.
template <std::size_t N>
consteval std::array<Bend, 7> bends(const Bones<N>& B, std::string_view last_tail) {
  constexpr engine::Vector3 kBack{0, 0, -1};
  auto about = [&](std::uint64_t bones, Var v, float factor) {
    Bend b;
    b.bones = bones;
    b.kind = Bend::Kind::angle_axis;
    b.angle = {v, factor};
    b.axis = kBack;
    return b;
  };
  Bend jaw = about(B({"Jaw"}), Var::open, 1.0f);
  jaw.axis = {-1, 0, 0};
  return {{
      about(B.range("Spine0", "Spine5"), Var::temp, 1.0f),
      about(B({"Neck0", "Neck1"}), Var::temp, 2.0f),  // temp + temp
      about(B({"Neck2"}), Var::temp, 1.0f),
      about(B({"Neck3"}), Var::temp, 0.5f),
      about(B({"Head"}), Var::temp, 1.0f),
      about(B.range("Tail0", last_tail), Var::balance, 1.0f),
      jaw,
  }};
}

}  // namespace talonfell::bodies_first::small_bipeds
