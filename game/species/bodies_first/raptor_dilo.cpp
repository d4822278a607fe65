// The bodies of Raptor and Dilo, the two jumping hunters: the jumper body
// (small_bipeds.h) with the animator guard, the same motion and bend rows,
// their own "Idle" chains, cue tables and frame order. Rows in the order of
// the design's tables.
#include "game/species/bodies_first/bodies.h"
#include "game/species/bodies_first/small_bipeds.h"

namespace talonfell {
namespace {

using namespace bodies_first;
using namespace bodies_first::small_bipeds;

// A clip's position here is its number. The names are in alphabetical order; one added for both
// animals must go to the same place in both lists, or the check below stops the build.
constexpr auto kRaptorClips = clip_names({
    "AttackA", "AttackB", "Die", "EatA", "GroundAttack", "GroundStand", "JumpAttack", "JumpLoop", "JumpLoopAttack",
    "Rise", "Run", "RunAttackA", "RunAttackB", "RunGrowl", "RunJumpDown", "RunJumpUp", "RunToStand", "SleepLoop",
    "StandA", "StandB", "StandC", "StandD", "StandE", "StandJumpDown", "StandJumpUp", "StandToWalk", "Steps+",
    "Steps-", "StepsGrowl+", "StepsGrowl-", "StepsStand", "Strafe+", "Strafe-", "Walk", "WalkGrowl", "WalkToStand",
});
// Dilo's are Raptor's and StepsStandGrowl, so the rows both share number their clips alike.
constexpr auto kDiloClips = clip_names({
    "AttackA", "AttackB", "Die", "EatA", "GroundAttack", "GroundStand", "JumpAttack", "JumpLoop", "JumpLoopAttack",
    "Rise", "Run", "RunAttackA", "RunAttackB", "RunGrowl", "RunJumpDown", "RunJumpUp", "RunToStand", "SleepLoop",
    "StandA", "StandB", "StandC", "StandD", "StandE", "StandJumpDown", "StandJumpUp", "StandToWalk", "Steps+",
    "Steps-", "StepsGrowl+", "StepsGrowl-", "StepsStand", "Strafe+", "Strafe-", "Walk", "WalkGrowl", "WalkToStand",
    "StepsStandGrowl",
});
// Walks Raptor's 36 names only, so Dilo may have more at its end: StepsStandGrowl is number 36,
// after the shared 0 to 35.
constexpr bool shares_raptors_numbers() {
  for (std::size_t i = 0; i < kRaptorClips.size(); ++i)
    if (kRaptorClips[i] != kDiloClips[i]) return false;
  return true;
}
// The shared rows, such as the motion, the jaw and the growl conditions, find their numbers in
// Raptor's list and are used as they are for Dilo. This is what makes that sound.
static_assert(shares_raptors_numbers());
// Clip numbers are shared but hashes are not: the species word goes into them, so each table must
// carry its own.
constexpr auto kRaptorHashes = state_hashes("Raptor", kRaptorClips);
constexpr auto kDiloHashes = state_hashes("Dilo", kDiloClips);
// Stands for both animals in the shared rows below. It does not know StepsStandGrowl, which is
// looked up in kDiloClips.
constexpr const auto& C = kRaptorClips;

// Idle and locomotion (the jumps too): the content tags these "Normal".
constexpr auto kNormal = name_list({
    "StandA", "StandB", "GroundStand", "StepsStand", "StandToWalk", "Walk", "WalkToStand", "Run", "RunToStand",
    "Steps+", "Steps-", "Strafe+", "Strafe-", "StandJumpUp", "RunJumpUp", "JumpLoop", "StandJumpDown", "RunJumpDown",
});

// One rig for both animals. kBends names Tail11 in it, so a change in the tail's length has to be
// carried there.
constexpr auto kBones = rig_with_tail<26>(12);

// The two field lists number their sounds differently: Bite is 9 here and 8 in Dilo's. That is why
// each animal has its own cue builder.
constexpr auto kRaptorFields = name_list({"Smallstep", "Idlecarn", "Rap_Roar1", "Rap_Roar2", "Rap_Attack1",
                                          "Rap_Attack2", "Rap_Attack3", "Rap_Bark", "Sniff1", "Bite"});
constexpr auto kDiloFields = name_list({"Smallstep", "Idlecarn", "Dilo_Roar1", "Dilo_Roar2", "Dilo_Call1",
                                        "Dilo_Call2", "Dilo_Call3", "Dilo_Call4", "Bite"});

// --- frame -----------------------------------------------------------------------------------

constexpr StepRule kRaptorRules[] = {
    {.if_clear = {Flag::Jump}, .writes = {kOnground}},  // 1: no jump pending: on the ground
    kDieClearing,                                       // 2
};
// Parameters 0 to 3 are Attack, State, Idle and Growl. Both rules come before ai_move here, so
// whatever flags that step leaves meet the jump rule and the Die clearing only on the next frame.
// The clip frame has to be taken before the sound cues that depend on it.
constexpr FrameStep kRaptorFrame[] = {
    {Step::rule, 0},      {Step::rule, 1},     {Step::ai_move},       {Step::parameter, 0}, {Step::parameter, 1},
    {Step::parameter, 2}, {Step::parameter, 3}, {Step::jaw},          {Step::balance_decay}, {Step::clip_frame},
    {Step::sound_cues},
};
// Raptor's first rule looks at the Jump flag; this one looks at the animation, and so waits until
// JumpLoop is the current state.
constexpr StepRule kDiloRules[] = {
    // In the jump loop: on the ground again, and a request raised now is dropped.
    {.when = {.state = {C.cur("JumpLoop")}}, .writes = {kOnground}, .clears = {Flag::Jump}},
    kDieClearing,
};
// The other way round from Raptor's: ai_move goes first, so its results pass through both rules,
// and a dying animal's flags are cleared, before any parameter of the same frame is worked out.
constexpr FrameStep kDiloFrame[] = {
    {Step::ai_move},      {Step::rule, 0},      {Step::rule, 1},  {Step::parameter, 0},  {Step::parameter, 1},
    {Step::parameter, 2}, {Step::parameter, 3}, {Step::jaw},      {Step::balance_decay}, {Step::clip_frame},
    {Step::sound_cues},
};

// --- BodyAnimatorProtocol: "Attack", "State" (after the jump gate), "Idle", "Growl" -----------

constexpr Parameter kAttack{
    .param = P("Attack"),
    .rows = {{.test = {K::Mouse0}, .value = set(1), .clears = {Flag::Attack}}},
    .otherwise = set(0),
};
// One chain for both animals; the three clip names are turned into numbers by Raptor's list. The
// two jump-up clips are not among them.
constexpr Parameter kState =
    state_chain(jump_gate(C, {"JumpLoop", "StandJumpDown", "RunJumpDown"}));

// The first key that answers gives the value, so a request to eat hides one for 6 or 7. The eat
// row has two answers, 5 for drinking and 4 for eating. Dilo's chain below has the same values but
// asks 7 first.
constexpr Parameter kRaptorIdle{
    .param = P("Idle"),
    .rows = {{.test = {K::Alpha4},
              .value = {.kind = Value::Kind::eat, .value = 4, .drinking = 5, .eating = 4, .without_link_writes = true}},
             {.test = {K::Alpha6}, .value = set(6)},
             {.test = {K::Alpha7}, .value = set(-1)}},
    .otherwise = set(0),
};
// Dilo asks the death key first; when it answers, the frame ends on the ground and at rest.
constexpr Parameter kDiloIdle{
    .param = P("Idle"),
    .rows = {{.test = {K::Alpha7}, .value = set(-1), .before = {kOnground, {P("Attack"), 0}, {P("State"), 0}}},
             {.test = {K::Alpha4}, .value = eat_value(5, 4)},
             {.test = {K::Alpha6}, .value = set(6)}},
    .otherwise = set(0),
};
// The order is the numbering the frame's parameter steps use; swapping two entries changes when
// each is written.
constexpr Parameter kRaptorProtocol[] = {kAttack, kState, kRaptorIdle, kGrowl};
// Idle must stay after Attack and State. When key 7 answers, its row writes 0 to both, and that
// holds only because their own chains have already run in this frame; placed earlier, the zeros
// would be overwritten.
constexpr Parameter kDiloProtocol[] = {kAttack, kState, kDiloIdle, kGrowl};

// --- SoundCueTable -----------------------------------------------------------------------------

consteval Cue rap(List<std::uint8_t, 3> frames, std::string_view clip, float p_lo, float p_hi, float v_lo, float v_hi,
                  Condition when = {}) {
  // The p pair is the pitch range and the v pair the volume range; equal ends give a fixed value.
  // A cue given no condition depends only on its row and frames.
  return cue_of(kRaptorFields, frames, clip, p_lo, p_hi, v_lo, v_hi, when);
}
// The same as rap but with names looked up in Dilo's fields, where the numbers differ.
consteval Cue dil(List<std::uint8_t, 3> frames, std::string_view clip, float p_lo, float p_hi, float v_lo, float v_hi,
                  Condition when = {}) {
  return cue_of(kDiloFields, frames, clip, p_lo, p_hi, v_lo, v_hi, when);
}
// Every state of these rows is tested as the next state, then as the current one.
consteval StateTest rnc(std::initializer_list<std::string_view> clips) { return either_of(kRaptorClips, clips); }
// Searches Dilo's own list, which is needed for StepsStandGrowl; for the other names it finds the
// same numbers as rnc.
consteval StateTest dnc(std::initializer_list<std::string_view> clips) { return either_of(kDiloClips, clips); }
// Walk and WalkGrowl share a row for their footsteps at 10 and 25. This condition sits on the
// voice cue at frame 2 alone, so a plain walk steps without calling. It is built from Raptor's
// list and serves both tables.
constexpr Condition kWalkGrowl{.state = {C.either("WalkGrowl")}};
// Does the same for the row of Run and RunGrowl.
constexpr Condition kRunGrowl{.state = {C.either("RunGrowl")}};

// Every cue frame stands in its row's latch, which may hold others: Steps+ plays at 5 and 20 and
// latches 2 as well. A moved cue needs its latch entry moved too. StandD and StandE sound three
// times per clip, and EatA starts two sounds on frame 6. The Die row has a death role where
// Ptera's rows mark single cues; its last cue is at frame 20, the same number as the table's
// death_threshold. Since a state is tested as next and as current, two rows can match during a
// blend.
constexpr CueRow kRaptorCues[] = {
    {.states = rnc({"SleepLoop"}), .cues = {rap({10}, "Idlecarn", 1.5f, 1.6f, 0.01f, 0.05f)}, .latch = {10}},
    {.states = rnc({"StandA", "GroundStand", "StepsStand", "StandB"}),
     .cues = {rap({15}, "Sniff1", 1.1f, 1.25f, 0.05f, 0.05f)}, .latch = {15}},
    {.states = rnc({"StandC"}), .cues = {rap({2}, "Rap_Roar1", 0.9f, 1.1f, 0.5f, 0.75f)}, .latch = {2}},
    {.states = rnc({"StandD"}), .cues = {rap({16, 1, 8}, "Rap_Bark", 0.9f, 1.1f, 0.5f, 0.75f)}, .latch = {16, 1, 8}},
    {.states = rnc({"StandE"}), .cues = {rap({18, 6, 12}, "Bite", 0.9f, 1.1f, 0.1f, 0.2f)}, .latch = {18, 6, 12}},
    {.states = rnc({"EatA"}),
     .cues = {rap({6}, "Bite", 1.5f, 2.0f, 0.1f, 0.2f), same_pitch(rap({6}, "Idlecarn", 1, 1, 0.1f, 0.3f))},
     .latch = {6}},
    {.states = rnc({"AttackA", "AttackB"}),
     .cues = {rap({2}, "Rap_Attack1", 1, 1.25f, 0.5f, 0.75f), rap({12}, "Bite", 1, 1.25f, 0.5f, 0.75f)},
     .latch = {2, 12}},
    {.states = rnc({"RunAttackA"}),
     .cues = {rap({2}, "Rap_Attack2", 1, 1.25f, 0.5f, 0.75f), rap({15}, "Bite", 1, 1.25f, 0.5f, 0.75f)},
     .latch = {2, 15}},
    {.states = rnc({"RunAttackB"}),
     .cues = {rap({3}, "Rap_Attack1", 1, 1.25f, 0.5f, 0.75f), rap({15}, "Bite", 1, 1.25f, 0.5f, 0.75f)},
     .latch = {3, 15}},
    {.states = rnc({"JumpLoopAttack"}), .cues = {rap({15}, "Bite", 1, 1.25f, 0.5f, 0.75f)}, .latch = {15}},
    {.states = rnc({"JumpAttack"}), .cues = {rap({3}, "Rap_Attack3", 1, 1.25f, 0.5f, 0.75f)}, .latch = {3}},
    {.states = rnc({"GroundAttack"}),
     .cues = {rap({3}, "Rap_Attack1", 1, 1.25f, 0.5f, 0.75f), rap({5}, "Bite", 1, 1.25f, 0.5f, 0.75f)},
     .latch = {3, 5}},
    {.states = rnc({"Walk", "WalkGrowl"}),
     .cues = {rap({2}, "Rap_Roar2", 1, 1.25f, 0.75f, 1, kWalkGrowl), rap({10, 25}, "Smallstep", 1.1f, 1.25f, 0.05f, 0.05f)},
     .latch = {25, 2, 10}},
    {.states = rnc({"WalkToStand", "StandToWalk", "RunToStand"}),
     .cues = {rap({15, 25}, "Smallstep", 1.1f, 1.25f, 0.05f, 0.05f)}, .latch = {15, 25}},
    {.states = rnc({"Steps-"}), .cues = {rap({12, 26}, "Smallstep", 1.1f, 1.25f, 0.05f, 0.05f)}, .latch = {12, 26}},
    {.states = rnc({"Steps+"}), .cues = {rap({5, 20}, "Smallstep", 1.1f, 1.25f, 0.05f, 0.05f)}, .latch = {20, 2, 5}},
    {.states = rnc({"Strafe-", "Strafe+"}), .cues = {rap({12, 26}, "Smallstep", 1.1f, 1.25f, 0.05f, 0.05f)},
     .latch = {12, 26}},
    {.states = rnc({"StepsGrowl+", "StepsGrowl-"}), .cues = {rap({4}, "Rap_Roar1", 1, 1.25f, 0.75f, 1)}, .latch = {4}},
    {.states = rnc({"Run", "RunGrowl"}),
     .cues = {rap({2}, "Rap_Roar2", 1, 1.25f, 0.75f, 1, kRunGrowl), rap({10, 25}, "Smallstep", 1.1f, 1.25f, 0.05f, 0.05f)},
     .latch = {25, 2, 10}},
    {.states = rnc({"StandJumpUp", "RunJumpUp"}), .cues = {rap({4}, "Sniff1", 1.5f, 2.0f, 0.5f, 0.75f)}, .latch = {4}},
    {.states = rnc({"StandJumpDown", "RunJumpDown"}), .cues = {rap({4}, "Smallstep", 0.75f, 1, 0.1f, 0.2f)}, .latch = {4}},
    {.states = rnc({"Die"}), .while_alive = true, .role = CueRow::Role::death,
     .cues = {rap({4}, "Rap_Roar2", 0.75f, 1, 0.5f, 1), same_pitch(rap({20}, "Smallstep", 1, 1, 0.5f, 1))},
     .latch = {4, 20}},
    {.states = rnc({"Rise"}), .role = CueRow::Role::rise, .cues = {rap({1}, "Rap_Attack2", 1, 1.25f, 0.5f, 1)},
     .latch = {1}},
};

// Follows Raptor's rows with its own voices and some other frames: RunAttackB calls at 5 where
// Raptor's calls at 3, and JumpAttack at 2 instead of 3. StandB has a call of its own and so
// leaves the row of StandA. StepsStandGrowl exists only here; its two calls at 4 and 16 have a
// fixed volume of 0.5. The latch rule is the same: each cue's frames must be in it.
constexpr CueRow kDiloCues[] = {
    {.states = dnc({"SleepLoop"}), .cues = {dil({10}, "Idlecarn", 1.5f, 1.6f, 0.01f, 0.05f)}, .latch = {10}},
    {.states = dnc({"StandA", "GroundStand", "StepsStand"}), .cues = {dil({15}, "Dilo_Call2", 1.1f, 1.25f, 0.1f, 0.2f)},
     .latch = {15}},
    {.states = dnc({"StandB"}), .cues = {dil({1}, "Dilo_Call4", 1, 1.25f, 0.2f, 0.5f)}, .latch = {1}},
    {.states = dnc({"StandC"}),
     .cues = {dil({1}, "Dilo_Call2", 0.9f, 1.1f, 0.5f, 0.75f), dil({8}, "Dilo_Roar1", 0.9f, 1.1f, 0.5f, 0.75f)},
     .latch = {1, 8}},
    {.states = dnc({"StandD"}), .cues = {dil({1}, "Dilo_Roar2", 0.9f, 1.1f, 0.5f, 0.75f)}, .latch = {1}},
    {.states = dnc({"StandE"}), .cues = {dil({18, 6, 12}, "Bite", 0.9f, 1.1f, 0.1f, 0.2f)}, .latch = {18, 6, 12}},
    {.states = dnc({"EatA"}),
     .cues = {dil({6}, "Bite", 1.5f, 2.0f, 0.1f, 0.2f), same_pitch(dil({6}, "Idlecarn", 1, 1, 0.1f, 0.3f))},
     .latch = {6}},
    {.states = dnc({"AttackA", "AttackB"}),
     .cues = {dil({2}, "Dilo_Call4", 1, 1.25f, 0.2f, 0.3f), dil({12}, "Bite", 1, 1.25f, 0.5f, 0.75f)},
     .latch = {2, 12}},
    {.states = dnc({"RunAttackA"}),
     .cues = {dil({2}, "Dilo_Roar1", 1, 1.25f, 0.5f, 0.75f), dil({15}, "Bite", 1, 1.25f, 0.5f, 0.75f)},
     .latch = {2, 15}},
    {.states = dnc({"RunAttackB"}),
     .cues = {dil({5}, "Dilo_Call1", 1, 1.25f, 0.5f, 0.75f), dil({15}, "Bite", 1, 1.25f, 0.5f, 0.75f)},
     .latch = {5, 15}},
    {.states = dnc({"JumpLoopAttack"}), .cues = {dil({15}, "Bite", 1, 1.25f, 0.5f, 0.75f)}, .latch = {15}},
    {.states = dnc({"JumpAttack"}), .cues = {dil({2}, "Dilo_Roar2", 1, 1.25f, 0.5f, 0.75f)}, .latch = {2}},
    {.states = dnc({"GroundAttack"}),
     .cues = {dil({3}, "Dilo_Call2", 1, 1.25f, 0.5f, 0.75f), dil({5}, "Bite", 1, 1.25f, 0.5f, 0.75f)},
     .latch = {3, 5}},
    {.states = dnc({"Walk", "WalkGrowl"}),
     .cues = {dil({2}, "Dilo_Call2", 1, 1.25f, 0.75f, 1, kWalkGrowl), dil({10, 25}, "Smallstep", 1.1f, 1.25f, 0.05f, 0.05f)},
     .latch = {25, 2, 10}},
    {.states = dnc({"WalkToStand", "StandToWalk", "RunToStand"}),
     .cues = {dil({15, 25}, "Smallstep", 1.1f, 1.25f, 0.05f, 0.05f)}, .latch = {15, 25}},
    {.states = dnc({"Steps-"}), .cues = {dil({12, 26}, "Smallstep", 1.1f, 1.25f, 0.05f, 0.05f)}, .latch = {12, 26}},
    {.states = dnc({"Steps+"}), .cues = {dil({5, 20}, "Smallstep", 1.1f, 1.25f, 0.05f, 0.05f)}, .latch = {20, 2, 5}},
    {.states = dnc({"Strafe-", "Strafe+"}), .cues = {dil({12, 26}, "Smallstep", 1.1f, 1.25f, 0.05f, 0.05f)},
     .latch = {12, 26}},
    {.states = dnc({"StepsGrowl+", "StepsGrowl-"}), .cues = {dil({4}, "Dilo_Roar1", 1, 1.25f, 0.75f, 1)}, .latch = {4}},
    {.states = dnc({"StepsStandGrowl"}),
     .cues = {dil({4}, "Dilo_Call4", 1, 1.25f, 0.5f, 0.5f), dil({16}, "Dilo_Call3", 1, 1.25f, 0.5f, 0.5f)},
     .latch = {4, 16}},
    {.states = dnc({"Run", "RunGrowl"}),
     .cues = {dil({2}, "Dilo_Call3", 1, 1.25f, 0.75f, 1, kRunGrowl), dil({10, 25}, "Smallstep", 1.1f, 1.25f, 0.05f, 0.05f)},
     .latch = {25, 2, 10}},
    {.states = dnc({"StandJumpUp", "RunJumpUp"}), .cues = {dil({4}, "Dilo_Call4", 1.5f, 2.0f, 0.5f, 0.75f)}, .latch = {4}},
    {.states = dnc({"StandJumpDown", "RunJumpDown"}), .cues = {dil({4}, "Smallstep", 0.75f, 1, 0.1f, 0.2f)}, .latch = {4}},
    {.states = dnc({"Die"}), .while_alive = true, .role = CueRow::Role::death,
     .cues = {dil({4}, "Dilo_Call3", 0.75f, 1, 0.5f, 1), same_pitch(dil({20}, "Smallstep", 1, 1, 0.5f, 1))},
     .latch = {4, 20}},
    {.states = dnc({"Rise"}), .role = CueRow::Role::rise, .cues = {dil({1}, "Dilo_Call2", 1, 1.25f, 0.5f, 1)},
     .latch = {1}},
};

// --- StateMotionTable and BoneBendTable: the same for both ------------------------------------

constexpr auto kMotion = motion_table(ground_rows(C), jump_rows(C, {}), stand_row(C, {"StandA", "StepsStand"}));
// Takes its bones by name from the shared rig, so one set of rows serves both animals.
constexpr auto kBends = bends(kBones, "Tail11");

// Puts together what the two animals share with what is passed in. Most arguments are spans, which
// do not own their elements, so the arrays behind them must live as long as the table; those given
// below are constants of this namespace.
constexpr BodyTable table(std::string_view word, std::span<const std::string_view> clips,
                          std::span<const std::uint64_t> hashes, std::span<const std::string_view> fields,
                          List<Create, 8> creation, std::span<const FrameStep> frame,
                          std::span<const StepRule> rules, std::span<const Parameter> protocol,
                          std::span<const CueRow> cues) {
  // A value written out here, such as the balance decay of 0.3 or the death threshold of 20, holds
  // for both animals. To give one of them its own, make it a parameter as the cues and rules are.
  return {
      .word = word,
      .clips = clips,
      .state_hashes = hashes,
      .normal_clips = kNormal.items,
      .bones = kBones.items,
      .clip_fields = fields,
      .params = kParams.items,
      .creation = creation,
      .frame = frame,
      .rules = rules,
      .protocol = protocol,
      .jaw = jaw(C),
      .balance_decay = 0.3f,
      .cues = cues,
      .death_threshold = 20.0f,
      .motion = kMotion,
      // The animator switched off: the speed runs out, straight ahead.
      .animator_off = {.present = true, .above = 0.1, .rate = 0.5f},
      .bends_need_animator = true,
      .clamps = kClamps,
      .derived = kTemp,
      .bends = kBends,
      .contacts = kGroundContacts,
  };
}

// Frame, rules and protocol belong together, since the frame's steps pick rules and parameters by
// position: passing one animal's frame with the other's rules would still compile but run them in
// the wrong order.
constexpr BodyTable kRaptorTable =
    table("Raptor", kRaptorClips.items, kRaptorHashes, kRaptorFields.items,
          {Create::bones, Create::audio_source, Create::animator, Create::dino_index, Create::find_player},
          kRaptorFrame, kRaptorRules, kRaptorProtocol, kRaptorCues);
// Unlike Raptor's, the creation list begins with the character controller; the rest is the same
// and in the same order.
constexpr BodyTable kDiloTable =
    table("Dilo", kDiloClips.items, kDiloHashes, kDiloFields.items,
          {Create::character_controller, Create::bones, Create::audio_source, Create::animator, Create::dino_index,
           Create::find_player},
          kDiloFrame, kDiloRules, kDiloProtocol, kDiloCues);

// Checks both finished tables while compiling, after the shared and separate parts have been
// joined, so a bad row in either stops the build.
static_assert(valid(kRaptorTable) && valid(kDiloTable));

}  // namespace

// The table is a template argument, so each animal gets its own make_body function with no class
// written for it; Ptera needs one because it adds a flight model. The field list comes from the
// same table, which keeps the sounds' numbers in step with the cues.
const BodyKind kRaptorBody{"Raptor", &bodies_first::make_body<kRaptorTable>, kRaptorTable.clip_fields};
const BodyKind kDiloBody{"Dilo", &bodies_first::make_body<kDiloTable>, kDiloTable.clip_fields};

}  // namespace talonfell
