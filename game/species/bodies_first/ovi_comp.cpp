// The bodies of Ovi and Comp, the two small jumpers without the animator
// guard: the jumper body (small_bipeds.h) with a jump-loop step, "Attack" 2
// for a running attack, Ovi's scaled translations, faster lift and own eat
// rule, and Comp's own ground rows, nine-bone tail and parameter order. Rows
// in the order of the design's tables.
#include "game/species/bodies_first/bodies.h"
#include "game/species/bodies_first/small_bipeds.h"

namespace talonfell {
namespace {

using namespace bodies_first;
using namespace bodies_first::small_bipeds;

// --- clips, rigs, fields ------------------------------------------------------------------------

constexpr auto kOviClips = clip_names({
    "SleepLoop", "StandC", "StandD", "StandE", "EatA", "AttackA", "AttackB", "RunAttackA", "RunAttackB",
    "JumpLoopAttack", "JumpAttack", "GroundAttack", "Walk", "WalkGrowl", "WalkToStand", "StandToWalk", "RunToStand",
    "Steps-", "Steps+", "Strafe-", "Strafe+", "StepsGrowl+", "StepsGrowl-", "Run", "RunGrowl", "StandJumpUp",
    "RunJumpUp", "StandJumpDown", "RunJumpDown", "JumpLoop", "Die", "Rise", "StandA", "StepsStand",
});
// Rows below name states by these strings and kCompHashes is built from the same list, so a
// renamed clip has to change here and in each Comp row that uses it. Comp has "Walk-" and
// "StandB", which Ovi lacks, but no "Steps" clips and no "WalkGrowl".
constexpr auto kCompClips = clip_names({
    "Walk", "Walk-", "Strafe-", "Strafe+", "StandB", "StandC", "StandD", "StandE", "EatA", "AttackA", "AttackB",
    "JumpLoopAttack", "RunAttackA", "RunAttackB", "JumpAttack", "GroundAttack", "Run", "RunGrowl", "StandJumpUp",
    "RunJumpUp", "StandJumpDown", "RunJumpDown", "Die", "Rise", "JumpLoop", "StandA",
});
// Worked out at compile time from the species word and the clip list. The word has to stay the
// same as .word in kOviTable, which carries these hashes beside the clips.
constexpr auto kOviHashes = state_hashes("Ovi", kOviClips);
constexpr auto kCompHashes = state_hashes("Comp", kCompClips);
// A reference, not a copy, so that rows can write O.cur("JumpLoop") briefly. State tests built
// through it belong to Ovi's list and must not be used in a Comp row.
constexpr const auto& O = kOviClips;
constexpr const auto& C = kCompClips;

// Idle and locomotion (the jumps too): the content tags these "Normal".
constexpr auto kOviNormal = name_list({
    "StandA", "StepsStand", "StandToWalk", "Walk", "WalkToStand", "Run", "RunToStand", "Steps+", "Steps-",
    "Strafe+", "Strafe-", "StandJumpUp", "RunJumpUp", "JumpLoop", "StandJumpDown", "RunJumpDown",
});
// "StandB" counts as idle here although it plays a call in kCompCues. Growls, attacks, eating,
// dying and rising stay out, as they do in Ovi's list.
constexpr auto kCompNormal = name_list({
    "StandA", "StandB", "Walk", "Walk-", "Run", "Strafe+", "Strafe-", "StandJumpUp", "RunJumpUp", "JumpLoop",
    "StandJumpDown", "RunJumpDown",
});

// The tail count goes with the last tail bone named in kOviBends: 12 bones numbered from 0 end at
// "Tail11". Changing one means changing the other.
constexpr auto kOviBones = rig_with_tail<26>(12);
// Outside the tail both rigs are the same size: 26 less 12 and 23 less 9 both leave 14 bones.
constexpr auto kCompBones = rig_with_tail<23>(9);

// The sound names that ovi() looks up. Each one is used by some row of kOviCues, and the list also
// goes out through kOviBody, so a new sound is added here before a cue can name it.
constexpr auto kOviFields = name_list({"Smallstep", "Idlecarn", "Ovi_Roar1", "Ovi_Roar2", "Ovi_Attack1",
                                       "Ovi_Attack2", "Ovi_Attack3", "Ovi_Bark", "Bite"});
// Comp has no idle sound of its own, so its eating row lays "Comp_Jump" under the bite where Ovi
// uses "Idlecarn".
constexpr auto kCompFields =
    name_list({"Smallstep", "Comp_Roar1", "Comp_Roar2", "Comp_Call1", "Comp_Call2", "Comp_Jump", "Bite"});

// --- frame -----------------------------------------------------------------------------------------

constexpr StepRule rules_of(StateTest jump_loop) {
  // The frame runs this rule after ai_move and before the four parameters. A jump asked for by
  // ai_move during the loop is therefore gone before "State" is worked out; run later, the rule
  // would let that request through for one frame.
  return {.when = {.state = jump_loop}, .writes = {kOnground}, .clears = {Flag::Jump}};
}
// 2: the Die clearing; 3: in the jump loop, on the ground again and a request raised now dropped.
constexpr StepRule kOviRules[] = {kDieClearing, rules_of({O.cur("JumpLoop")})};
// kFrame calls rules by position, 0 and then 1, and both species share it, so the two rule arrays
// must keep the same length and order. The test reads the current state only: a blend that is
// still heading into "JumpLoop" does not set the rule off.
constexpr StepRule kCompRules[] = {kDieClearing, rules_of({C.cur("JumpLoop")})};

// Ovi: "Attack", "State", "Idle", "Growl"; Comp: "State", "Idle", "Growl", "Attack".
constexpr FrameStep kFrame[] = {
    {Step::ai_move},      {Step::rule, 0},      {Step::rule, 1},  {Step::parameter, 0},  {Step::parameter, 1},
    {Step::parameter, 2}, {Step::parameter, 3}, {Step::jaw},      {Step::balance_decay}, {Step::clip_frame},
    {Step::sound_cues},
};

// --- BodyAnimatorProtocol ------------------------------------------------------------------------------

constexpr Parameter kOviState = state_chain(jump_gate(O, {"JumpLoop", "StandJumpDown", "RunJumpDown"}));
// Comp's gate also names "JumpLoopAttack", which Ovi's does not. The two take-off clips,
// "StandJumpUp" and "RunJumpUp", are in neither gate.
constexpr Parameter kCompState =
    state_chain(jump_gate(C, {"JumpLoop", "JumpLoopAttack", "StandJumpDown", "RunJumpDown"}));

// Ovi asks the death key first; its eat key leaves Eat set, and the body
// clears it only with MyEatController set (without it "Idle" is not written).
constexpr Parameter kOviIdle{
    .param = P("Idle"),
    .rows = {{.test = {K::Alpha7}, .value = set(-1)},
             {.test = {K::Alpha4},
              .value = {.kind = Value::Kind::eat, .drinking = 5, .eating = 4, .clears_eat = true}},
             {.test = {K::Alpha6}, .value = set(6)}},
    .otherwise = set(0),
};
// Rows are asked from the top, so their order settles what happens when several keys are down.
// With Alpha4 and Alpha7 both held, Comp takes the eat row, while Ovi, which has Alpha7 first,
// writes -1. With none of the three held, 0 is written, so an idle number does not outlast its
// key.
constexpr Parameter kCompIdle{
    .param = P("Idle"),
    .rows = {{.test = {K::Alpha4}, .value = eat_value(5, 4)},
             {.test = {K::Alpha6}, .value = set(6)},
             {.test = {K::Alpha7}, .value = set(-1)}},
    .otherwise = set(0),
};
// The parameter steps 0 to 3 of kFrame index this array. A fifth entry would never be written
// without a fifth step, and moving an entry changes when in the frame it is written. Here the
// attack is settled before "State" is worked out.
constexpr Parameter kOviProtocol[] = {kAttackTwoWays, kOviState, kOviIdle, kGrowl};
// The attack comes last, so "State" and "Idle" are worked out before it. Any flag that the attack
// entry changes is seen by them one frame later than in Ovi.
constexpr Parameter kCompProtocol[] = {kCompState, kCompIdle, kGrowl, kAttackTwoWays};

// --- SoundCueTable ---------------------------------------------------------------------------------------

consteval Cue ovi(List<std::uint8_t, 3> frames, std::string_view clip, float p_lo, float p_hi, float v_lo, float v_hi,
                  Condition when = {}) {
  // Binding kOviFields here keeps Ovi's rows to Ovi's own sounds. Being consteval, the lookup is
  // finished when the program is built and costs nothing while the game runs.
  return cue_of(kOviFields, frames, clip, p_lo, p_hi, v_lo, v_hi, when);
}
// One cue can sound on up to three frames. For example, comp({16, 1, 8}, "Comp_Call1", 0.9f, 1.1f,
// 0.5f, 0.75f) calls at frames 1, 8 and 16, with the pitch between 0.9 and 1.1 and the volume
// between 0.5 and 0.75. Without a condition the cue goes wherever its row goes.
consteval Cue comp(List<std::uint8_t, 3> frames, std::string_view clip, float p_lo, float p_hi, float v_lo,
                   float v_hi, Condition when = {}) {
  // Equal bounds pin a value: Comp's footsteps pass 0.05f twice and so have one fixed volume,
  // where Ovi's vary between 0.4 and 0.5.
  return cue_of(kCompFields, frames, clip, p_lo, p_hi, v_lo, v_hi, when);
}
// Matches when a named clip is the current state or the next one, so a row already holds while the
// animator blends into its clip.
consteval StateTest onc(std::initializer_list<std::string_view> clips) { return either_of(O, clips); }
// The walk and strafe rows of kCompCues do not use this. They spell out C.cur, so they wait until
// the blend is over and the clip is current.
consteval StateTest cnc(std::initializer_list<std::string_view> clips) { return either_of(C, clips); }

// Each latch covers all the frames its cues name, so a cue moved to another frame needs its latch
// moved too. A condition on a cue narrows a shared row: in "WalkGrowl" frame 2 roars and frames 10
// and 25 step, while in "Walk" only the steps sound. A same_pitch cue takes the pitch of the cue
// before it, so it cannot stand first in its row. "StandA" and "StepsStand" have no row and are
// silent.
constexpr CueRow kOviCues[] = {
    {.states = onc({"SleepLoop"}), .cues = {ovi({10}, "Idlecarn", 1.5f, 1.6f, 0.4f, 0.6f)}, .latch = {10}},
    {.states = onc({"StandC"}), .cues = {ovi({4}, "Ovi_Roar1", 0.9f, 1.1f, 0.5f, 1)}, .latch = {4}},
    {.states = onc({"StandD"}), .cues = {ovi({16, 1, 8}, "Ovi_Bark", 0.9f, 1.1f, 0.5f, 0.75f)}, .latch = {16, 1, 8}},
    {.states = onc({"StandE"}), .cues = {ovi({18, 6, 12}, "Bite", 0.9f, 1.1f, 0.5f, 0.75f)}, .latch = {18, 6, 12}},
    {.states = onc({"EatA"}),
     .cues = {ovi({6}, "Bite", 1.5f, 2.0f, 0.1f, 0.2f), same_pitch(ovi({6}, "Idlecarn", 1, 1, 0.4f, 0.6f))},
     .latch = {6}},
    {.states = onc({"AttackA", "AttackB"}),
     .cues = {ovi({2}, "Ovi_Attack1", 1, 1.25f, 0.5f, 0.75f), ovi({12}, "Bite", 1, 1.25f, 0.5f, 0.75f)},
     .latch = {2, 12}},
    {.states = onc({"RunAttackA"}),
     .cues = {ovi({2}, "Ovi_Attack2", 1, 1.25f, 0.5f, 0.75f), ovi({15}, "Bite", 1, 1.25f, 0.5f, 0.75f)},
     .latch = {2, 15}},
    {.states = onc({"RunAttackB"}),
     .cues = {ovi({3}, "Ovi_Attack1", 1, 1.25f, 0.5f, 0.75f), ovi({15}, "Bite", 1, 1.25f, 0.5f, 0.75f)},
     .latch = {3, 15}},
    {.states = onc({"JumpLoopAttack"}), .cues = {ovi({15}, "Bite", 1, 1.25f, 0.5f, 0.75f)}, .latch = {15}},
    {.states = onc({"JumpAttack"}), .cues = {ovi({3}, "Ovi_Attack3", 1, 1.25f, 0.5f, 0.75f)}, .latch = {3}},
    {.states = onc({"GroundAttack"}),
     .cues = {ovi({3}, "Ovi_Attack1", 1, 1.25f, 0.5f, 0.75f), ovi({5}, "Bite", 1, 1.25f, 0.5f, 0.75f)},
     .latch = {3, 5}},
    {.states = onc({"Walk", "WalkGrowl"}),
     .cues = {ovi({2}, "Ovi_Roar2", 1, 1.25f, 0.75f, 1, {.state = {O.either("WalkGrowl")}}),
              ovi({10, 25}, "Smallstep", 1.1f, 1.25f, 0.4f, 0.5f)},
     .latch = {25, 2, 10}},
    {.states = onc({"WalkToStand", "StandToWalk", "RunToStand"}),
     .cues = {ovi({15, 25}, "Smallstep", 1.1f, 1.25f, 0.4f, 0.5f)}, .latch = {15, 25}},
    {.states = onc({"Steps-"}), .cues = {ovi({12, 26}, "Smallstep", 1.1f, 1.25f, 0.4f, 0.5f)}, .latch = {12, 26}},
    {.states = onc({"Steps+"}), .cues = {ovi({5, 20}, "Smallstep", 1.1f, 1.25f, 0.4f, 0.5f)}, .latch = {20, 2, 5}},
    {.states = onc({"Strafe-", "Strafe+"}), .cues = {ovi({12, 26}, "Smallstep", 1.1f, 1.25f, 0.4f, 0.5f)},
     .latch = {12, 26}},
    {.states = onc({"StepsGrowl+", "StepsGrowl-"}), .cues = {ovi({4}, "Ovi_Roar1", 1, 1.25f, 0.75f, 1)}, .latch = {4}},
    {.states = onc({"Run", "RunGrowl"}),
     .cues = {ovi({2}, "Ovi_Roar2", 1, 1.25f, 0.75f, 1, {.state = {O.either("RunGrowl")}}),
              ovi({10, 25}, "Smallstep", 1.1f, 1.25f, 0.4f, 0.5f)},
     .latch = {25, 2, 10}},
    {.states = onc({"StandJumpUp", "RunJumpUp"}), .cues = {ovi({4}, "Ovi_Attack3", 1.5f, 2.0f, 0.5f, 0.75f)},
     .latch = {4}},
    {.states = onc({"StandJumpDown", "RunJumpDown"}), .cues = {ovi({4}, "Smallstep", 0.75f, 1, 0.4f, 0.5f)},
     .latch = {4}},
    {.states = onc({"JumpLoop"}), .cues = {ovi({6, 16}, "Smallstep", 0.5f, 0.5f, 0.4f, 0.5f)}, .latch = {6, 16}},
    {.states = onc({"Die"}), .while_alive = true, .role = CueRow::Role::death,
     .cues = {ovi({4}, "Ovi_Roar2", 0.75f, 1, 0.5f, 1), same_pitch(ovi({20}, "Smallstep", 1, 1, 0.5f, 1))},
     .latch = {4, 20}},
    {.states = onc({"Rise"}), .role = CueRow::Role::rise, .cues = {ovi({1}, "Ovi_Attack2", 1, 1.25f, 0.5f, 1)},
     .latch = {1}},
};

// Works as Ovi's table does, with quieter steps. "JumpLoopAttack" shares the standing attacks'
// row, so it also roars at frame 2 and bites at frame 12, where Ovi's only bites, at 15. "StandA"
// and "JumpLoop" have no row.
constexpr CueRow kCompCues[] = {
    {.states = {C.cur("Walk"), C.cur("Walk-")}, .cues = {comp({11}, "Smallstep", 1, 1.25f, 0.05f, 0.05f)},
     .latch = {11}},
    {.states = {C.cur("Strafe-"), C.cur("Strafe+")}, .cues = {comp({11}, "Smallstep", 1.1f, 1.25f, 0.05f, 0.05f)},
     .latch = {11}},
    {.states = cnc({"StandB"}), .cues = {comp({2}, "Comp_Call1", 0.9f, 1.1f, 0.5f, 0.75f)}, .latch = {2}},
    {.states = cnc({"StandC"}), .cues = {comp({2}, "Comp_Call2", 0.9f, 1.1f, 0.5f, 0.75f)}, .latch = {2}},
    {.states = cnc({"StandD"}), .cues = {comp({2}, "Comp_Roar2", 0.9f, 1.1f, 0.5f, 0.75f)}, .latch = {2}},
    {.states = cnc({"StandE"}), .cues = {comp({16, 1, 8}, "Comp_Call1", 0.9f, 1.1f, 0.5f, 0.75f)},
     .latch = {16, 1, 8}},
    {.states = cnc({"EatA"}),
     .cues = {comp({6}, "Bite", 1.5f, 2.0f, 0.1f, 0.2f), same_pitch(comp({6}, "Comp_Jump", 1, 1, 0.1f, 0.3f))},
     .latch = {6}},
    {.states = cnc({"AttackA", "AttackB", "JumpLoopAttack"}),
     .cues = {comp({2}, "Comp_Roar1", 1, 1.25f, 0.5f, 0.75f), comp({12}, "Bite", 1, 1.25f, 0.5f, 0.75f)},
     .latch = {2, 12}},
    {.states = cnc({"RunAttackA"}),
     .cues = {comp({2}, "Comp_Roar2", 1, 1.25f, 0.5f, 0.75f), comp({15}, "Bite", 1, 1.25f, 0.5f, 0.75f)},
     .latch = {2, 15}},
    {.states = cnc({"RunAttackB"}),
     .cues = {comp({3}, "Comp_Roar1", 1, 1.25f, 0.5f, 0.75f), comp({15}, "Bite", 1, 1.25f, 0.5f, 0.75f)},
     .latch = {3, 15}},
    {.states = cnc({"JumpAttack"}),
     .cues = {comp({3}, "Comp_Roar2", 1, 1.25f, 0.5f, 0.75f), comp({20}, "Bite", 1, 1.25f, 0.5f, 0.75f)},
     .latch = {3, 20}},
    {.states = cnc({"GroundAttack"}),
     .cues = {comp({3}, "Comp_Roar1", 1, 1.25f, 0.5f, 0.75f), comp({5}, "Bite", 1, 1.25f, 0.5f, 0.75f)},
     .latch = {3, 5}},
    {.states = cnc({"Run", "RunGrowl"}),
     .cues = {comp({4}, "Comp_Call1", 1, 1.25f, 0.75f, 1, {.state = {C.either("RunGrowl")}}),
              comp({10, 25}, "Smallstep", 1.1f, 1.25f, 0.05f, 0.05f)},
     .latch = {25, 4, 10}},
    {.states = cnc({"StandJumpUp", "RunJumpUp"}), .cues = {comp({4}, "Comp_Jump", 0.9f, 1.1f, 0.5f, 0.75f)},
     .latch = {4}},
    {.states = cnc({"StandJumpDown", "RunJumpDown"}), .cues = {comp({4}, "Smallstep", 0.75f, 1, 0.1f, 0.2f)},
     .latch = {4}},
    {.states = cnc({"Die"}), .while_alive = true, .role = CueRow::Role::death,
     .cues = {comp({4}, "Comp_Roar1", 0.75f, 1, 0.5f, 1), same_pitch(comp({20}, "Smallstep", 1, 1, 0.5f, 1))},
     .latch = {4, 20}},
    {.states = cnc({"Rise"}), .role = CueRow::Role::rise, .cues = {comp({1}, "Comp_Roar2", 1, 1.25f, 0.5f, 1)},
     .latch = {1}},
};

// --- StateMotionTable ------------------------------------------------------------------------------------

// Ovi: Raptor's rows (its translations times Scale, the table's scale) with
// the lift at 20 per second.
constexpr auto kOviMotion =
    motion_table(ground_rows(O), jump_rows(O, {.lift = 20.0f}), stand_row(O, {"StandA", "StepsStand"}));

// Comp: a backing walk, a slower run, faster strafes, a slower jump attack.
// Normalized times: 0.8 in double (0.4, 0.9 and 0.5 in the jump rows).
constexpr Steering kBackingSteer{
    .first = on_key(K::D, 2.0f, kLeft, 0.5f),  // key D is asked first
    .second = on_key(K::A, 2.0f, -kLeft, -0.5f),
};
constexpr std::array<MotionRow, 5> kCompGround{{
    {.states = {C.cur("Walk"), C.next("Walk")}, .steering = {kSteer},
     .speed = {up_to(0.2, 0.5f), otherwise(down_to(0.2, 0.5f))}, .z = plus()},
    {.states = {C.cur("Walk-"), C.next("Walk-")}, .steering = {kBackingSteer},
     .speed = {up_to(0.2, 0.5f), otherwise(down_to(0.2, 0.5f))}, .z = minus()},
    {.states = {C.next("Run"), C.cur("Run"), C.next("RunGrowl"), C.cur("RunGrowl"), C.cur("RunAttackA"),
                C.next("RunAttackA"), C.cur("RunAttackB"), C.next("RunAttackB"), C.next("RunJumpDown"),
                C.cur("RunJumpDown")},
     .steering = {kSteer},
     .speed = {up_to(0.4, 2.5f), when(set_to(0), {.state = {C.cur("RunAttackA")}, .nt = nt_above(0.8)}),
               when(down_to(0.2, 2.5f), {.state = {C.cur("RunAttackB")}})},
     .z = plus()},
    {.states = {C.next("Strafe-"), C.cur("Strafe-")}, .speed = {up_to(0.2, 0.5f), otherwise(down_to(0.2, 0.5f))},
     .x = plus()},
    {.states = {C.next("Strafe+"), C.cur("Strafe+")}, .speed = {up_to(0.2, 0.5f), otherwise(down_to(0.2, 0.5f))},
     .x = minus()},
}};
// Only the jump values that differ are named, and the rest keep the defaults of jump_rows. The
// lift is 10 against Ovi's 20, and there is one standing clip, since Comp has no "StepsStand".
constexpr auto kCompMotion = motion_table(kCompGround, jump_rows(C, {.lift = 10.0f, .run_jump = 0.2, .jump_attack = 0.2}),
                                          stand_row(C, {"StandA"}));

// --- BoneBendTable --------------------------------------------------------------------------------------

constexpr auto kOviBends = bends(kOviBones, "Tail11");
// The name must be the last tail bone of kCompBones: nine bones numbered from 0 end at "Tail8".
// Ovi's "Tail11" does not exist in this rig.
constexpr auto kCompBends = bends(kCompBones, "Tail8");

// Ties together lists that depend on each other: the hashes on the clips, the cues on the clip
// fields, and the rules and protocol on the positions used in kFrame. Designated initializers must
// follow the order in which BodyTable declares its members, so a new entry goes in its declared
// place, not at the end.
constexpr BodyTable kOviTable{
    .word = "Ovi",
    .clips = kOviClips.items,
    .state_hashes = kOviHashes,
    .normal_clips = kOviNormal.items,
    .bones = kOviBones.items,
    .clip_fields = kOviFields.items,
    .params = kParams.items,
    .creation = {Create::bones, Create::audio_source, Create::animator, Create::dino_index, Create::find_player},
    .frame = kFrame,
    .rules = kOviRules,
    .protocol = kOviProtocol,
    .jaw = jaw(O),
    .balance_decay = 0.3f,
    .cues = kOviCues,
    .death_threshold = 20.0f,
    .motion = kOviMotion,
    .translation_scale = 1.0f,  // Scale: 1 from construction, and nothing changes it
    .clamps = kClamps,
    .derived = kTemp,
    .bends = kOviBends,
    .contacts = kGroundContacts,
};

// Shares the frame, creation steps, clamps, derived values and contacts with Ovi, so a change to
// one of those reaches both bodies. translation_scale is not given here and keeps its default.
constexpr BodyTable kCompTable{
    .word = "Comp",
    .clips = kCompClips.items,
    .state_hashes = kCompHashes,
    .normal_clips = kCompNormal.items,
    .bones = kCompBones.items,
    .clip_fields = kCompFields.items,
    .params = kParams.items,
    .creation = {Create::bones, Create::audio_source, Create::animator, Create::dino_index, Create::find_player},
    .frame = kFrame,
    .rules = kCompRules,
    .protocol = kCompProtocol,
    .jaw = jaw(C),
    .balance_decay = 0.3f,
    .cues = kCompCues,
    .death_threshold = 20.0f,
    .motion = kCompMotion,
    .clamps = kClamps,
    .derived = kTemp,
    .bends = kCompBends,
    .contacts = kGroundContacts,
};

// Checked by the compiler, so a table that breaks the rules of valid() stops the build instead of
// failing in play. A failure here can come from either table.
static_assert(valid(kOviTable) && valid(kCompTable));

}  // namespace

// Stands outside the unnamed namespace so that other files can link to it. A const object at
// namespace scope is local to its file by default, so it also needs an extern declaration seen
// before this line.
const BodyKind kOviBody{"Ovi", &bodies_first::make_body<kOviTable>, kOviTable.clip_fields};
// The table is a template argument, so Comp gets its own make_body function with the table fixed
// at compile time. The clip fields are handed over separately and can be read without making a
// body.
const BodyKind kCompBody{"Comp", &bodies_first::make_body<kCompTable>, kCompTable.clip_fields};

}  // namespace talonfell
