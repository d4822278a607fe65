// The bodies of Dime and Para, two four-legged FrameDrivenBodies without a
// jaw or hold states: Dime's attack request is a one-frame bool "Attack"
// (its step attacks surge until half the clip), Para's is a one-frame "Rise"
// (it rears, and its rearing states have their own rows); after animation
// only the lean of their turns bends them, Para's neck about one axis while
// it rears. Rows in the order of the design's tables.
#include "game/species/bodies_first/bodies.h"
#include "game/species/bodies_first/quadrupeds.h"

namespace talonfell {
namespace {

using namespace bodies_first;
using namespace bodies_first::quadrupeds;

// --- clips, rigs, fields ------------------------------------------------------------------------

constexpr auto kDimeClips = clip_names({
    "Walk", "Walk-", "WalkGrowl", "WalkAttack", "Run", "RunGrowl", "Step1", "Step1-", "Step2", "Step2-",
    "StepAttack1", "StepAttack2", "Strafe1+", "Strafe1-", "Strafe2+", "Strafe2-", "Step1ToWalk-", "Step2ToWalk",
    "Step2ToWalk-", "Step2ToRun", "Step2ToStand1", "Step1ToStand2", "Step1ToSleep", "Step2ToEatA", "Step2ToEatC",
    "Stand1A", "Stand1B", "Stand1C", "Stand2A", "Stand2B", "Stand2C", "SleepLoop", "EatA", "Die1", "Die2",
    "Rise1", "Rise2",
});
// Named among Dime's states, tested by no row: the content has them.
constexpr auto kDimeNamedOnly = name_list({"Stand2ToSleep", "EatB", "EatC"});
// Many gait names are the same as Dime's, but the lists differ: Para has no "WalkAttack",
// "StepAttack1", "Step2ToWalk-" or "Step2ToStand1", and adds the sitting and rearing clips. A row
// copied over from Dime has to be checked against this list name by name.
constexpr auto kParaClips = clip_names({
    "Walk", "Walk-", "WalkGrowl", "Run", "RunGrowl", "Step1", "Step1-", "Step2", "Step2-", "Strafe1+", "Strafe1-",
    "Strafe2+", "Strafe2-", "Step1ToWalk-", "Step2ToWalk", "Step2ToRun", "Step1ToStand1D", "Step2-ToSit",
    "Stand1A", "Stand1B", "Stand1C", "Stand1D", "Stand2A", "Stand2B", "Stand2C", "SitLoop", "SitGrowl", "SitCall",
    "SleepLoop", "EatA", "EatB", "Rise1", "Rise2", "Rise1-", "Rise2-", "Rise1Stand", "Rise2Stand", "Rise1Growl",
    "Rise2Growl", "Rise1Step+", "Rise1Step-", "Rise2Step+", "Rise2Step-", "Die1", "Die2", "Die1-", "Die2-",
});
// "EatB" is missing here on purpose of the rows: Para has a chewing cue for it, so it belongs to
// the clip list, while for Dime it is a name only.
constexpr auto kParaNamedOnly = name_list({"EatC"});
// Built from the clip list alone, so the names in kDimeNamedOnly get no hash here. A state must
// move into kDimeClips before a row can test it.
constexpr auto kDimeHashes = state_hashes("Dime", kDimeClips);
// The word has to match .word in kParaTable, and the order follows kParaClips.
constexpr auto kParaHashes = state_hashes("Para", kParaClips);
// A reference to the list, so rows can write D.cur(...) for the current state, D.next(...) for the
// one being blended to and D.either(...) for both.
constexpr const auto& D = kDimeClips;
// State tests for Para must come through this one. The same name can sit at another place in
// Dime's list: "Run" is fifth there and fourth here.
constexpr const auto& R = kParaClips;

// Idle and locomotion: the content tags these "Normal".
constexpr auto kDimeNormal = name_list({
    "Stand1A", "Stand2A", "Walk", "Walk-", "Step1", "Step2", "Step1-", "Step2-", "Step1ToWalk-", "Step2ToWalk",
    "Step2ToWalk-", "Step2ToStand1", "Step1ToStand2", "Strafe1+", "Strafe1-", "Strafe2+", "Strafe2-", "Run",
    "Step2ToRun",
});
// Shorter than Dime's by "Step2ToWalk-", "Step2ToStand1" and "Step1ToStand2", which Para's clip
// list does not have. The reared stands and steps do exist but are left out, so they do not count
// as "Normal".
constexpr auto kParaNormal = name_list({
    "Stand1A", "Stand2A", "Walk", "Walk-", "Step1", "Step2", "Step1-", "Step2-", "Step1ToWalk-", "Step2ToWalk",
    "Strafe1+", "Strafe1-", "Strafe2+", "Strafe2-", "Run", "Step2ToRun",
});

// Found at creation in this order; Dime's neck lies under spine4, which has no field.
constexpr auto kDimeBones = bone_list({
    kTail[0], kTail[1], kTail[2], kTail[3], kTail[4], kTail[5], kTail[6], kTail[7], kTail[8],
    {"Spine0", "root/spine0"},
    {"Spine1", "root/spine0/spine1"},
    {"Spine2", "root/spine0/spine1/spine2"},
    {"Spine3", "root/spine0/spine1/spine2/spine3"},
    {"Neck0", "root/spine0/spine1/spine2/spine3/spine4/neck0"},
    {"Neck1", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1"},
    {"Neck2", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2"},
    {"Head", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2/head"},
});
// The 9 agrees with the range "Tail0" to "Tail8" bent in kParaBends. Dime's rig is written out by
// hand instead, because its path runs through a bone that has no field.
constexpr auto kParaBones = quadruped_rig<9, 0>();

// Sound names for dime() to look up. All of them are used in kDimeCues, and kDimeBody passes the
// list on.
constexpr auto kDimeFields =
    name_list({"Medstep", "Idlecarn", "Dime_Roar", "Dime_Growl1", "Dime_Growl2", "Sniff2", "Bite", "Swallow"});
// "Medstep" and "Sniff2" are also in Dime's list, but each body has its own field for them. Para
// has no "Bite": its attack request makes it rear.
constexpr auto kParaFields = name_list({"Medstep", "IdleGrowl", "Para_Roar1", "Para_Roar2", "Para_Growl1",
                                        "Para_Growl2", "Sniff2", "Chew", "Largestep"});

// protocol_of finds parameters by these names, so "State", "Growl" and "Idle" must be spelled
// alike in both lists. The bools are written as numbers there, 1 for true and 0 for false.
constexpr auto kDimeParams = param_list({
    {"State", ParamType::Int}, {"Attack", ParamType::Bool}, {"Growl", ParamType::Bool}, {"Idle", ParamType::Int},
});
// "Rise" takes the place of Dime's "Attack" and must match the name passed to protocol_of for
// kParaProtocol.
constexpr auto kParaParams = param_list({
    {"State", ParamType::Int}, {"Rise", ParamType::Bool}, {"Growl", ParamType::Bool}, {"Idle", ParamType::Int},
});

// --- frame -----------------------------------------------------------------------------------------

constexpr StepRule kRules[] = {kDieClearing};
// No jaw and no hold states.
constexpr FrameStep kFrame[] = {
    {Step::ai_move},      {Step::rule, 0},       {Step::parameter, 0}, {Step::parameter, 1}, {Step::parameter, 2},
    {Step::parameter, 3}, {Step::balance_decay}, {Step::clip_frame},   {Step::sound_cues},
};

// --- BodyAnimatorProtocol ------------------------------------------------------------------------------

/// State, then the attack request as `attack` (Mouse0 leaves Attack set; the
/// body clears it), Growl, Idle. Para's LeftShift answers a pending attack
/// too, which its shell's key map does.
template <std::size_t N>
consteval std::array<Parameter, 4> protocol_of(const Named<ParamDecl, N>& p, std::string_view attack) {
  // The parameter steps 0 to 3 of kFrame index this array, so its order is the order of writing.
  // The attack row makes a pulse: in the frame where Mouse0 answers, the bool is set to 1 and
  // Flag::Attack is cleared; in the next frame, unless the request was raised again, no row
  // matches and otherwise writes 0. Without the clearing the bool would stay up and the animator
  // could start the attack again. "Idle" falls back to 0 in the same way once its key is no longer
  // held.
  return {{
      state_chain(p("State")),
      {.param = p(attack), .rows = {{.test = {K::Mouse0}, .value = set(1), .clears = {Flag::Attack}}}, .otherwise = set(0)},
      growl_chain(p("Growl")),
      {.param = p("Idle"),
       .rows = {{.test = {K::Alpha4}, .value = set(4)}, {.test = {K::Alpha5}, .value = set(5)},
                {.test = {K::Alpha6}, .value = set(6)}},
       .otherwise = set(0)},
  }};
}
// The second argument must be a name in kDimeParams. The template takes its size from that list,
// so both species can use it whatever the length of theirs.
constexpr auto kDimeProtocol = protocol_of(kDimeParams, "Attack");
// Mouse0 and Flag::Attack still drive this one. Only the animator parameter they end in is
// different.
constexpr auto kParaProtocol = protocol_of(kParaParams, "Rise");

// --- SoundCueTable -----------------------------------------------------------------------------------------

consteval Cue dime(List<std::uint8_t, 3> frames, std::string_view clip, float p_lo, float p_hi, float v_lo,
                   float v_hi, Condition when = {}) {
  // Fixes the list to Dime's fields, so "Bite" and "Swallow" can be named here but not through
  // para(). The two pairs of bounds are for pitch and for volume.
  return cue_of(kDimeFields, frames, clip, p_lo, p_hi, v_lo, v_hi, when);
}
// Holds at most three frames, enough for "EatB" with its chews at 0, 10 and 20. Frame 0 is a real
// frame there, not an empty place.
consteval Cue para(List<std::uint8_t, 3> frames, std::string_view clip, float p_lo, float p_hi, float v_lo,
                   float v_hi, Condition when = {}) {
  // Leaving out the condition makes the cue follow its row alone. With one, as for the chew of
  // "EatA", the cue also needs its own state test to hold.
  return cue_of(kParaFields, frames, clip, p_lo, p_hi, v_lo, v_hi, when);
}

// Movement, attack and eating rows match the current or the next state, while standing, dying and
// rising wait for the clip to be current. During a blend from "Walk" to "StepAttack1" the tests of
// two rows therefore hold at once. The latches cover the frames of conditional cues too: the
// running row lists 5 although only "RunGrowl" growls there, between the sniff at 3 and the steps
// at 8 and 22. Transitions such as "Step2ToRun" and "Step1ToSleep" have no row.
constexpr CueRow kDimeCues[] = {
    // 1: walking and strafing
    {.states = {D.either("Walk"), D.either("Walk-"), D.either("Step2ToWalk"), D.either("Step1ToWalk-"),
                D.either("WalkGrowl"), D.either("Strafe1+"), D.either("Strafe1-"), D.either("Strafe2+"),
                D.either("Strafe2-")},
     .cues = {dime({4}, "Dime_Roar", 1, 1.25f, 0.75f, 1, {.state = {D.either("WalkGrowl")}}),
              dime({8, 22}, "Medstep", 0.8f, 1, 0.05f, 0.1f)},
     .latch = {4, 8, 22}},
    // 2: stepping
    {.states = {D.either("Step1"), D.either("Step1-"), D.either("Step2"), D.either("Step2-")},
     .cues = {dime({20}, "Medstep", 0.75f, 1, 0.05f, 0.1f)},
     .latch = {20}},
    // 3: running
    {.states = {D.either("Run"), D.either("RunGrowl")},
     .cues = {dime({5}, "Dime_Growl2", 0.8f, 1.25f, 0.75f, 1, {.state = {D.either("RunGrowl")}}),
              dime({3}, "Sniff2", 0.8f, 1, 0.01f, 0.02f), dime({8, 22}, "Medstep", 0.8f, 1, 0.05f, 0.1f)},
     .latch = {3, 5, 8, 22}},
    // 4, 5: the attacks bite at frame 11
    {.states = {D.either("StepAttack1"), D.either("StepAttack2")},
     .cues = {dime({4}, "Dime_Growl2", 0.75f, 1, 0.25f, 0.5f), dime({11}, "Bite", 1, 1.5f, 0.75f, 1)},
     .latch = {4, 11}},
    {.states = {D.either("WalkAttack")},
     .cues = {dime({3}, "Dime_Growl2", 0.75f, 1, 0.25f, 0.5f), dime({11}, "Bite", 1, 1.5f, 0.75f, 1)},
     .latch = {3, 11}},
    // 6 to 10: standing, sleeping, sniffing, eating
    {.states = {D.cur("Stand1A"), D.cur("Stand2A"), D.cur("SleepLoop")},
     .cues = {dime({5}, "Idlecarn", 1, 1.25f, 0.01f, 0.04f)},
     .latch = {5}},
    {.states = {D.cur("Stand1B"), D.cur("Stand2B")}, .cues = {dime({5}, "Dime_Growl1", 1, 1.25f, 0.75f, 1)}, .latch = {5}},
    {.states = {D.cur("Stand1C")}, .cues = {dime({10, 15, 20}, "Sniff2", 1, 1.5f, 0.1f, 0.5f)}, .latch = {10, 15, 20}},
    {.states = {D.cur("Stand2C")}, .cues = {dime({3}, "Sniff2", 1, 1.5f, 0.1f, 0.5f)}, .latch = {3}},
    {.states = {D.either("EatA")}, .cues = {dime({5}, "Swallow", 1, 1.5f, 0.1f, 0.5f)}, .latch = {5}},
    // 11: death; the frame-22 step keeps the growl's pitch
    {.states = {D.cur("Die1"), D.cur("Die2")},
     .while_alive = true,
     .role = CueRow::Role::death,
     .cues = {dime({2}, "Dime_Growl1", 0.75f, 1, 0.75f, 1), same_pitch(dime({22}, "Medstep", 1, 1, 0.75f, 1))},
     .latch = {2, 22}},
    // 12: rising
    {.states = {D.cur("Rise1"), D.cur("Rise2")},
     .role = CueRow::Role::rise,
     .cues = {dime({5}, "Dime_Roar", 0.75f, 1.25f, 0.75f, 1)},
     .latch = {5}},
};

// The growling gaits have rows of their own without footsteps, unlike Dime's, which share the
// walking and running rows. The standing row serves seven states: all of them growl softly at
// frame 10, and "EatA" alone adds a chew at 20. The two death sounds each have their own pitch
// range, since neither is marked same_pitch, so the fall at frame 25 need not match the growl at
// 5.
constexpr CueRow kParaCues[] = {
    // 1: walking and strafing
    {.states = {R.either("Walk"), R.either("Walk-"), R.either("Step2ToWalk"), R.either("Step1ToWalk-"),
                R.either("Strafe1+"), R.either("Strafe1-"), R.either("Strafe2+"), R.either("Strafe2-")},
     .cues = {para({10, 25}, "Medstep", 0.8f, 1, 0.01f, 0.05f)},
     .latch = {10, 25}},
    // 2
    {.states = {R.cur("WalkGrowl")}, .cues = {para({4}, "Para_Roar2", 1, 1.25f, 0.75f, 1)}, .latch = {4}},
    // 3: stepping, on four legs or reared
    {.states = {R.cur("Step1"), R.cur("Step1-"), R.cur("Step2"), R.cur("Step2-"), R.cur("Rise1Step+"),
                R.cur("Rise1Step-"), R.cur("Rise2Step+"), R.cur("Rise2Step-"), R.cur("Step2-ToSit"),
                R.cur("Step1ToStand1D")},
     .cues = {para({15}, "Medstep", 0.75f, 1, 0.05f, 0.1f)},
     .latch = {15}},
    // 4, 5: running
    {.states = {R.either("Run")},
     .cues = {para({3}, "Sniff2", 0.8f, 1, 0.01f, 0.02f), para({8, 22}, "Medstep", 0.8f, 1, 0.05f, 0.1f)},
     .latch = {3, 8, 22}},
    {.states = {R.either("RunGrowl")}, .cues = {para({3}, "Para_Growl1", 1, 1.25f, 0.75f, 1)}, .latch = {3}},
    // 6: standing, sitting, sleeping, eating
    {.states = {R.cur("Stand1A"), R.cur("Stand2A"), R.cur("Rise1Stand"), R.cur("Rise2Stand"), R.cur("SitLoop"),
                R.cur("SleepLoop"), R.cur("EatA")},
     .cues = {para({20}, "Chew", 1, 1.25f, 0.1f, 0.4f, {.state = {R.cur("EatA")}}),
              para({10}, "IdleGrowl", 1, 1.25f, 0.05f, 0.1f)},
     .latch = {10, 20}},
    // 7
    {.states = {R.cur("EatB")}, .cues = {para({0, 10, 20}, "Chew", 1, 1.25f, 0.05f, 0.1f)}, .latch = {0, 10, 20}},
    // 8 to 12: calls
    {.states = {R.cur("Stand1B"), R.cur("Stand2B")}, .cues = {para({5}, "Para_Growl1", 1, 1.25f, 0.75f, 1)}, .latch = {5}},
    {.states = {R.cur("Stand1C"), R.cur("Stand2C")}, .cues = {para({2}, "Para_Roar1", 1, 1.25f, 0.75f, 1)}, .latch = {2}},
    {.states = {R.cur("Stand1D")}, .cues = {para({4}, "Sniff2", 1, 1.25f, 0.75f, 1)}, .latch = {4}},
    {.states = {R.cur("SitGrowl")}, .cues = {para({5}, "Para_Growl1", 1, 1.25f, 0.75f, 1)}, .latch = {5}},
    {.states = {R.cur("SitCall")}, .cues = {para({5}, "Para_Roar2", 1, 1.25f, 0.75f, 1)}, .latch = {5}},
    // 13 to 16: rearing
    {.states = {R.cur("Rise1"), R.cur("Rise2")}, .cues = {para({2}, "Para_Growl2", 1, 1.25f, 0.75f, 1)}, .latch = {2}},
    {.states = {R.cur("Rise1-"), R.cur("Rise2-")},
     .cues = {para({3}, "Sniff2", 1, 1.25f, 0.01f, 0.02f), para({15}, "Largestep", 1, 1.25f, 0.2f, 0.4f)},
     .latch = {3, 15}},
    {.states = {R.cur("Rise1Growl")}, .cues = {para({3}, "Para_Roar1", 1, 1.25f, 0.5f, 0.75f)}, .latch = {3}},
    {.states = {R.cur("Rise2Growl")}, .cues = {para({3}, "Para_Growl2", 1, 1.25f, 0.5f, 0.75f)}, .latch = {3}},
    // 17: death
    {.states = {R.cur("Die1"), R.cur("Die2")},
     .while_alive = true,
     .role = CueRow::Role::death,
     .cues = {para({5}, "Para_Growl1", 0.5f, 0.75f, 0.75f, 1), para({25}, "Largestep", 0.5f, 0.75f, 0.75f, 1)},
     .latch = {5, 25}},
    // 18: getting up (Para's states named Rise are its rearing)
    {.states = {R.cur("Die1-"), R.cur("Die2-")},
     .role = CueRow::Role::rise,
     .cues = {para({5}, "Para_Growl2", 0.75f, 1.25f, 0.75f, 1)},
     .latch = {5}},
};

// --- StateMotionTable --------------------------------------------------------------------------------------

template <std::size_t N>
consteval Steering forward_steer(const Clips<N>& c, float angle, float push) {
  // Turning is allowed in the first part of a step and ends at 0.8 of the clip: at 0.7 the keys
  // still steer, at 0.9 they do not. The state test looks at the current state only, so a walk
  // that is blending into "Step1" is not held to the limit yet. The walking row lists this before
  // its general steering.
  return when(only_inside(a_then_d(angle, kTurnLeft, push), nt_below(0.8)), {.state = {c.cur("Step1"), c.cur("Step2")}});
}
// The mirror of forward_steer for the backward steps. The turn is negated so that a key swings the
// body the other way while it moves backward, and the callers pass the same angle and push to both
// functions.
template <std::size_t N>
consteval Steering back_steer(const Clips<N>& c, float angle, float push) {
  // Only the angle changes sign; the push is passed as it is. "Walk-" and the transitions out of a
  // backward step are not tested here and use the second steering of their row, which has no time
  // limit.
  return when(only_inside(a_then_d(angle, -kTurnLeft, push), nt_below(0.8)),
              {.state = {c.cur("Step1-"), c.cur("Step2-")}});
}

// Tests the next state only, so it holds while the body blends into a stand and ends when the
// stand is current. The motion rows use it to take the remaining speed out: the forward row
// subtracts, and the backward row, whose speed is negative, adds.
constexpr StateTest kDimeToStand{D.next("Stand1A"), D.next("Stand2A")};
// The same test on Para's clips. Its walking row brakes with -0.6 where Dime's uses -0.9; both add
// 0.6 when backing.
constexpr StateTest kParaToStand{R.next("Stand1A"), R.next("Stand2A")};

// Speed is signed here: forward rows aim at positive values and the backward row at -0.05, both
// along plus(), so a minus() on the backward row would send the body forward. Walking settles at
// 0.1 from both sides; after a run at 0.3 it is the otherwise entry that slows it. In the step
// attacks the set_to(0) must follow up_to: at 0.6 of the clip the speed is first raised toward
// 0.15 and then set to 0, so the body stands for the second half.
constexpr MotionRow kDimeMotion[] = {
    // 1: walking forward
    {.states = {D.either("Step1"), D.either("Step2"), D.either("Step2ToStand1"), D.either("Step2ToWalk"),
                D.either("Walk"), D.either("WalkGrowl")},
     .steering = {forward_steer(D, 1, 0.2f), a_then_d(1, kTurnLeft, 0.2f)},
     .speed = {single(up_to(0.1, 0.5f)), otherwise(single(down_to(0.1, 1))), when(add(-0.9f), {.state = kDimeToStand})},
     .z = plus()},
    // 2: backing up (and the steps that lead from it)
    {.states = {D.either("Step1-"), D.either("Step2-"), D.either("Step1ToWalk-"), D.either("Step2ToWalk-"),
                D.either("Step1ToSleep"), D.either("Step1ToStand2"), D.either("Step2ToEatA"), D.either("Step2ToEatC"),
                D.either("Walk-")},
     .steering = {back_steer(D, 1, 0.2f), a_then_d(1, -kTurnLeft, 0.2f)},
     .speed = {single(down_to(-0.05, 0.5f)), when(add(0.6f), {.state = kDimeToStand})},
     .z = plus()},
    // 3, 4: strafes
    {.states = {D.either("Strafe1+"), D.either("Strafe2-")}, .speed = {single(up_to(0.04, 0.5f))}, .x = minus()},
    {.states = {D.either("Strafe1-"), D.either("Strafe2+")}, .speed = {single(up_to(0.04, 0.5f))}, .x = plus()},
    // 5: running, and the walking attack
    {.states = {D.either("Run"), D.either("WalkAttack"), D.either("Step2ToRun"), D.either("RunGrowl")},
     .steering = {a_then_d(1.25f, kTurnLeft, 0.2f)},
     .speed = {single(up_to(0.3, 1.5f))},
     .z = plus()},
    // 6: the step attacks surge until half the clip
    {.states = {D.either("StepAttack1"), D.either("StepAttack2")},
     .speed = {single(up_to(0.15, 2.5f)), when(set_to(0), {.nt = nt_above(0.5)})},
     .z = plus()},
    // 7: standing (the current Stand1A, the next Stand2A)
    {.states = {D.cur("Stand1A"), D.next("Stand2A")}, .speed = {set_to(0)}},
};

// Gaits match the current or next state, but the reared rows wait for the clip to be current. The
// reared step forward lists up_to and down_to without otherwise, so both are asked: they hold the
// speed near 0.1 from either side, until the last entry stops it after 0.8. The step back does the
// reverse, held at 0 before 0.2 and then let down toward -0.05. Both pass a push of 0, so a reared
// Para turns without being moved sideways. "Rise1", "Rise1Growl" and the sitting clips have no
// row.
constexpr MotionRow kParaMotion[] = {
    // 1: walking forward
    {.states = {R.either("Step1"), R.either("Step2"), R.either("Step2ToWalk"), R.either("Walk"), R.either("WalkGrowl")},
     .steering = {forward_steer(R, 0.6f, 0.25f), a_then_d(0.6f, kTurnLeft, 0.25f)},
     .speed = {single(up_to(0.09, 0.5f)), otherwise(single(down_to(0.09, 0.5f))),
               when(add(-0.6f), {.state = kParaToStand})},
     .z = plus()},
    // 2: backing up
    {.states = {R.either("Step1-"), R.either("Step2-"), R.either("Step1ToWalk-"), R.either("Walk-"),
                R.cur("Step1ToStand1D"), R.either("Step2-ToSit")},
     .steering = {back_steer(R, 0.6f, 0.25f), a_then_d(0.6f, -kTurnLeft, 0.25f)},
     .speed = {single(down_to(-0.05, 0.5f)), when(add(0.6f), {.state = kParaToStand})},
     .z = plus()},
    // 3, 4: strafes
    {.states = {R.either("Strafe1+"), R.either("Strafe2-")}, .speed = {single(up_to(0.04, 0.5f))}, .x = minus()},
    {.states = {R.either("Strafe1-"), R.either("Strafe2+")}, .speed = {single(up_to(0.04, 0.5f))}, .x = plus()},
    // 5: running
    {.states = {R.either("Run"), R.either("Step2ToRun"), R.either("RunGrowl")},
     .steering = {a_then_d(1.5f, kTurnLeft, 0.25f)},
     .speed = {single(up_to(0.4, 1.5f))},
     .z = plus()},
    // 6: a reared step forward: slow turns without a push; stopped after 0.8
    {.states = {R.cur("Rise1Step+"), R.cur("Rise2Step+")},
     .steering = {a_then_d(0.5f, kTurnLeft, 0)},
     .speed = {single(up_to(0.1, 1)), single(down_to(0.1, 2)), when(set_to(0), {.nt = nt_above(0.8)})},
     .z = plus()},
    // 7: a reared step back; still before 0.2
    {.states = {R.cur("Rise1Step-"), R.cur("Rise2Step-")},
     .steering = {a_then_d(0.5f, -kTurnLeft, 0)},
     .speed = {single(down_to(-0.05, 1)), when(set_to(0), {.nt = nt_below(0.2)})},
     .z = plus()},
    // 8: standing, on four legs or reared
    {.states = {R.cur("Stand1A"), R.cur("Rise1Stand"), R.cur("Rise2Stand")}, .speed = {set_to(0)}},
};

// --- BoneBendTable ---------------------------------------------------------------------------------------------

constexpr Clamp kClamps[] = {{Var::balance, -10.0f, 10.0f}};

// The tail takes the opposite sign, so the body curves into an S: with balance at 4 each neck and
// spine bone gets 4 and each tail bone -4. The clamp limits one bone to 10 either way, but bones
// are nested and a bend carries on to the bones below it, so the head turns much further than any
// single bone.
constexpr Bend kDimeBends[] = {
    {.bones = kDimeBones({"Neck0", "Neck1", "Neck2", "Head"}), .z = {Var::balance, 1.0f}},
    {.bones = kDimeBones.range("Spine0", "Spine3"), .z = {Var::balance, 1.0f}},
    {.bones = kDimeBones.range("Tail0", "Tail8"), .z = {Var::balance, -1.0f}},
};

// Para's neck and head bend about y alone while it rears, about y and z otherwise.
constexpr StateTest kReared{R.cur("Rise1-"),      R.cur("Rise2-"),      R.cur("Rise1Stand"), R.cur("Rise1Growl"),
                            R.cur("Rise1Step+"),  R.cur("Rise1Step-"),  R.cur("Rise2Stand"), R.cur("Rise2Growl"),
                            R.cur("Rise2Step+"),  R.cur("Rise2Step-")};
// A mask with a bit for each bone, which is why it is 64 bits wide. It is kept once because the
// first two rows of kParaBends must cover exactly the same bones.
constexpr std::uint64_t kParaNeck = kParaBones({"Neck0", "Neck1", "Neck2", "Neck3", "Head"});
// The first two rows test the same states, the second with unless, so exactly one of them applies
// in a frame and the neck is never bent twice. In "Rise1Stand" only y is bent; in "Walk" both y
// and z are. "Rise1" and "Rise2" are not in kReared, so on the way up the neck still uses both
// axes. The spine range ends at "Spine2", one bone earlier than Dime's.
constexpr Bend kParaBends[] = {
    {.bones = kParaNeck, .y = {Var::balance, 1.0f}, .when = {.state = kReared}},
    {.bones = kParaNeck, .y = {Var::balance, 1.0f}, .z = {Var::balance, 1.0f}, .when = {.state = kReared, .unless = true}},
    {.bones = kParaBones.range("Spine0", "Spine2"), .z = {Var::balance, 1.0f}},
    {.bones = kParaBones.range("Tail0", "Tail8"), .z = {Var::balance, -1.0f}},
};

// The list has room for 8 steps and uses 5. Both tables take it, so a step added for one body is
// also taken by the other.
constexpr auto kCreation = List<Create, 8>{Create::bones, Create::audio_source, Create::animator, Create::dino_index,
                                           Create::find_player};

// No jaw is given, and kFrame has no jaw step either; a body that needs one has to have both.
// Members left out, such as contacts and derived, keep their defaults. Initializers must stay in
// the order in which BodyTable declares its members.
constexpr BodyTable kDimeTable{
    .word = "Dime",
    .clips = kDimeClips.items,
    .named_only = kDimeNamedOnly.items,
    .state_hashes = kDimeHashes,
    .normal_clips = kDimeNormal.items,
    .bones = kDimeBones.items,
    .clip_fields = kDimeFields.items,
    .params = kDimeParams.items,
    .creation = kCreation,
    .frame = kFrame,
    .rules = kRules,
    .protocol = kDimeProtocol,
    .balance_decay = 0.1f,
    .cues = kDimeCues,
    .death_threshold = 25.0f,
    .motion = kDimeMotion,
    .clamps = kClamps,
    .bends = kDimeBends,
};

// The frame, rules, creation steps and clamps are the same objects as Dime's, so tuning kClamps
// for Para alone would need a second array. Clips, hashes, parameters and rows must all be Para's
// own, because their tests and lookups were made against its lists.
constexpr BodyTable kParaTable{
    .word = "Para",
    .clips = kParaClips.items,
    .named_only = kParaNamedOnly.items,
    .state_hashes = kParaHashes,
    .normal_clips = kParaNormal.items,
    .bones = kParaBones.items,
    .clip_fields = kParaFields.items,
    .params = kParaParams.items,
    .creation = kCreation,
    .frame = kFrame,
    .rules = kRules,
    .protocol = kParaProtocol,
    .balance_decay = 0.1f,
    .cues = kParaCues,
    .death_threshold = 25.0f,
    .motion = kParaMotion,
    .clamps = kClamps,
    .bends = kParaBends,
};

// Runs in the compiler, so a table that fails valid() never reaches a running game. After changing
// any list above, a successful build is the first check.
static_assert(valid(kDimeTable) && valid(kParaTable));

}  // namespace

// Kept outside the unnamed namespace for other files to use. Since const objects there are
// file-local by default, it needs an earlier extern declaration to be visible to the linker.
const BodyKind kDimeBody{"Dime", &bodies_first::make_body<kDimeTable>, kDimeTable.clip_fields};
// Pairs the name with a make_body made for Para's table alone. The name repeats .word of that
// table, so the two should be changed together.
const BodyKind kParaBody{"Para", &bodies_first::make_body<kParaTable>, kParaTable.clip_fields};

}  // namespace talonfell
