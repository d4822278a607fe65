// The bodies of Steg and Anky, two four-legged FrameDrivenBodies of one
// design: the same motion rows and bends (Anky's tail is three bones
// shorter), a bool "Attack" that Steg's body clears and Anky writes through
// its own AttackOn, Anky's body clearing its eat request, and a cue table
// each. Their attack: while Stand1ToAttackA or Stand1ToAttackB is under 80%
// through, the animal turns by 4 degrees a step whatever the keys and creeps
// forward ever faster; then it stops dead. Rows in the order of the
// design's tables.
#include "game/species/bodies_first/bodies.h"
#include "game/species/bodies_first/quadrupeds.h"
#include "game/species/shell/species_controller.h"

namespace talonfell {

/// Anky's own operations, which its body's frame step calls.
struct AnkyOperations {
  // Frame operations receive the shell as its base type, so the cast finds Anky's own controller.
  // With any other controller the cast gives null and nothing happens. Otherwise the call goes
  // through AttackOn into run_chain, which answers chain 1 of Anky's protocol.
  static void attack_on(SpeciesController& shell) {
    if (auto* anky = dynamic_cast<AnkyController*>(&shell)) anky->AttackOn();
  }
};

namespace {

using namespace bodies_first;
using namespace bodies_first::quadrupeds;

// The two lists differ only in the last clip, the attack (Steg's AttackC,
// Anky's Attack), so every other clip has the same number in both and the
// shared rows serve both species.
constexpr auto kStegClips = clip_names({
    "Walk", "Walk-", "WalkGrowl", "WalkShake", "Step2ToWalk", "Step1ToWalk-", "Step2ToEat", "Step1", "Step2",
    "Step1-", "Step2-", "Step2-ToSit", "Step2ToAttackB", "Strafe1+", "Strafe1-", "Strafe2+", "Strafe2-", "Run",
    "RunGrowl", "Step2ToRun", "Stand1ToAttackA", "Stand1ToAttackB", "Stand2ToAttack", "AttackLoop",
    "AttackLoopGrowl", "Stand1Attack", "Stand2Attack", "Step1Attack", "Step2Attack", "RunAttackA", "RunAttackB",
    "Stand1A", "Stand2A", "Stand1B", "Stand2B", "Stand1C", "Stand2C", "Stand1Call", "Stand2Call", "SitCall",
    "SitGrowl", "SitLoop", "SleepLoop", "EatA", "EatB", "EatC", "Die1", "Die2", "Rise1", "Rise2", "AttackC",
});
// Keep every name at the same position as in kStegClips. The shared rows are built from Steg's
// list alone, so a clip inserted here and not there would shift every later number and make those
// rows match the wrong Anky states. Both lists hold 51 names, numbered 0 to 50, with Walk at 0 and
// the attack at 50.
constexpr auto kAnkyClips = clip_names({
    "Walk", "Walk-", "WalkGrowl", "WalkShake", "Step2ToWalk", "Step1ToWalk-", "Step2ToEat", "Step1", "Step2",
    "Step1-", "Step2-", "Step2-ToSit", "Step2ToAttackB", "Strafe1+", "Strafe1-", "Strafe2+", "Strafe2-", "Run",
    "RunGrowl", "Step2ToRun", "Stand1ToAttackA", "Stand1ToAttackB", "Stand2ToAttack", "AttackLoop",
    "AttackLoopGrowl", "Stand1Attack", "Stand2Attack", "Step1Attack", "Step2Attack", "RunAttackA", "RunAttackB",
    "Stand1A", "Stand2A", "Stand1B", "Stand2B", "Stand1C", "Stand2C", "Stand1Call", "Stand2Call", "SitCall",
    "SitGrowl", "SitLoop", "SleepLoop", "EatA", "EatB", "EatC", "Die1", "Die2", "Rise1", "Rise2", "Attack",
});
// Checks during compilation the promise that the shared rows rest on. The loop bound i + 1 < size
// leaves out the last name, number 50, which is the one allowed to differ; it would also pass if
// the two last names were equal.
consteval bool same_but_the_attack() {
  for (std::size_t i = 0; i + 1 < kStegClips.size(); ++i)
    if (kStegClips[i] != kAnkyClips[i]) return false;
  // Equal names are not enough: the lists must also be equally long, or the last clip would have a
  // different number in each species.
  return kStegClips.size() == kAnkyClips.size();
}
static_assert(same_but_the_attack());
// Built from the clip list itself, so that hash i belongs to clip i. StateReader turns a hash's
// position into a state bit, and the rows test those bits; a hash list in another order would make
// the rows answer for the wrong states.
constexpr auto kStegHashes = state_hashes("Steg", kStegClips);
constexpr auto kAnkyHashes = state_hashes("Anky", kAnkyClips);
// Motion, jaw and hold rows look their clips up here and are then used for Anky too. Only the
// position carries over: a shared row naming AttackC would, on Anky's body, match Attack, since
// both are number 50. Rows meant for one species' attack belong in that species' own cue table.
constexpr const auto& C = kStegClips;  // the shared rows
constexpr const auto& S = kStegClips;
// Needed because Attack is not in Steg's list; Anky's cue rows look up all their states here.
constexpr const auto& A = kAnkyClips;

// Idle and locomotion: the content tags these "Normal".
constexpr auto kNormal = name_list({
    "Stand1A", "Stand2A", "Walk", "Walk-", "Step2ToWalk", "Step1ToWalk-", "Step1", "Step2", "Step1-", "Step2-",
    "Strafe1+", "Strafe1-", "Strafe2+", "Strafe2-", "Run", "Step2ToRun",
});

// Found at creation in this order: nine tail bones in Steg, six in Anky.
constexpr auto kStegBones = quadruped_rig<9, 1>();
// The first argument is the number of tail bones, here Tail0 to Tail5. The call to bends_of names
// the last one as text, so a change of this count needs the matching change there: 6 goes with
// Tail5, as Steg's 9 goes with Tail8.
constexpr auto kAnkyBones = quadruped_rig<6, 1>();

// Cues name their clip from this list, and the same list is handed out through kStegBody. A cue
// for Steg must therefore use a name found here: Sniff2 is Steg's, while Anky has Sniff1.
constexpr auto kStegFields = name_list({"Medstep", "Idleherb", "Steg_Roar1", "Steg_Roar2", "Steg_Roar3", "Sniff2",
                                        "Chew", "Largestep"});
// The positions differ from Steg's after the roars: Chew is 6 there and 7 here, because Anky has
// two calls where Steg has a third roar. A cue has to be built against its own species' list,
// which is what the two helpers steg and anky are for.
constexpr auto kAnkyFields = name_list({"Medstep", "Idleherb", "Anky_Roar1", "Anky_Roar2", "Anky_Call1",
                                        "Anky_Call2", "Sniff1", "Chew", "Largestep"});

// The order is shared with both protocol arrays: 0 is State, 1 Attack, 2 Growl, 3 Idle. The frame
// lists and kAttackChain refer to these positions by plain number, so inserting or moving an entry
// means changing all of them together.
constexpr auto kParams = param_list({
    {"State", ParamType::Int}, {"Attack", ParamType::Bool}, {"Growl", ParamType::Bool}, {"Idle", ParamType::Int},
});
constexpr const auto& P = kParams;

// --- frame -----------------------------------------------------------------------------

constexpr StepRule kRules[] = {kDieClearing};

// The number beside a step is an index: rule 0 is kRules[0], and parameters 0 to 3 are the
// protocol's chains. The order matters. The jaw comes after Attack because it takes that
// parameter's answer, and the clip frame is worked out before the sound cues, whose frame numbers
// are compared with it.
constexpr FrameStep kStegFrame[] = {
    {Step::ai_move},       {Step::rule, 0},      {Step::parameter, 0}, {Step::parameter, 1},
    {Step::parameter, 2},  {Step::parameter, 3}, {Step::jaw},          {Step::reset},
    {Step::balance_decay}, {Step::clip_frame},   {Step::sound_cues},
};
// Anky writes "Attack" through AttackOn, at the same place.
constexpr FrameStep kAnkyFrame[] = {
    {Step::ai_move},       {Step::rule, 0},      {Step::parameter, 0}, {Step::operation, 0},
    {Step::parameter, 2},  {Step::parameter, 3}, {Step::jaw},          {Step::reset},
    {Step::balance_decay}, {Step::clip_frame},   {Step::sound_cues},
};
// The operation step in kAnkyFrame picks its entry here by index, so entry 0 has to stay
// attack_on. Steg's table passes an empty list, which fits because kStegFrame has no operation
// step.
constexpr Operation kAnkyOperations[] = {&AnkyOperations::attack_on};

// --- BodyAnimatorProtocol ----------------------------------------------------------------

constexpr Parameter kState = state_chain(P("State"));
constexpr Parameter kGrowl = growl_chain(P("Growl"));

// Steg's Mouse0 leaves Attack set and its body clears it; Anky's query clears it.
constexpr Parameter kStegProtocol[] = {
    kState,
    {.param = P("Attack"), .rows = {{.test = {K::Mouse0}, .value = set(1), .clears = {Flag::Attack}}}, .otherwise = set(0)},
    kGrowl,
    {.param = P("Idle"),
     .rows = {{.test = {K::Alpha4}, .value = set(4)}, {.test = {K::Alpha5}, .value = set(5)},
              {.test = {K::Alpha6}, .value = set(6)}},
     .otherwise = set(0)},
};
// Anky's eat key leaves Eat set: its body clears it after writing 4.
constexpr Parameter kAnkyProtocol[] = {
    kState,
    {.param = P("Attack"), .rows = {{.test = {K::Mouse0}, .value = set(1)}}, .otherwise = set(0)},
    kGrowl,
    {.param = P("Idle"),
     .rows = {{.test = {K::Alpha4}, .value = set(4), .clears = {Flag::Eat}}, {.test = {K::Alpha5}, .value = set(5)},
              {.test = {K::Alpha6}, .value = set(6)}},
     .otherwise = set(0)},
};
// Index of the Attack entry in kAnkyProtocol: Mouse0 answers 1, anything else 0. Anky's frame has
// no parameter step 1, so this chain is reached through operation 0; if the entry moves, this
// number must move with it.
constexpr std::size_t kAttackChain = 1;  // AttackOn runs it

// The jaw opens with the attack answer, outside these states (and not while `reset`).
constexpr Jaw kJaw{
    .answer = P("Attack"),
    .where = {.state = {C.cur("Stand1A"), C.cur("Stand2A"), C.cur("Stand1B"), C.cur("Stand2C"),
                        C.cur("Stand1Attack"), C.cur("Stand2Attack"), C.cur("Step1Attack"), C.cur("Step2Attack"),
                        C.cur("WalkGrowl"), C.cur("RunGrowl"), C.cur("RunAttackA"), C.cur("RunAttackB"),
                        C.cur("WalkShake")},
              .unless = true},
    .blocked_by_reset = true,
    .opening = -4.0f,
    .closing = 1.0f,
};

// --- SoundCueTable -----------------------------------------------------------------------

consteval Cue steg(List<std::uint8_t, 3> frames, std::string_view clip, float p_lo, float p_hi, float v_lo,
                   float v_hi, Condition when = {}) {
  // Evaluated wholly during compilation, so the rows hold finished cues and no name is searched
  // for while the game runs.
  return cue_of(kStegFields, frames, clip, p_lo, p_hi, v_lo, v_hi, when);
}
consteval Cue anky(List<std::uint8_t, 3> frames, std::string_view clip, float p_lo, float p_hi, float v_lo,
                   float v_hi, Condition when = {}) {
  return cue_of(kAnkyFields, frames, clip, p_lo, p_hi, v_lo, v_hi, when);
}

// Frame numbers are on the scale of clip_frame, 30 to one pass of a clip, so frame 15 is halfway.
// In each row the latch holds exactly the frames its cues use: row 1 has cues at 4 and at 8 and
// 22, hence 4, 8, 22. A cue moved to a new frame needs the latch changed too. A frame stays in the
// latch even when its cue has a condition, as 4 does for WalkGrowl.
constexpr CueRow kStegCues[] = {
    // 1: walking and strafing
    {.states = {S.either("Walk"), S.either("Walk-"), S.either("Step2ToWalk"), S.either("Step1ToWalk-"),
                S.either("WalkGrowl"), S.either("Strafe1+"), S.either("Strafe1-"), S.either("Strafe2+"),
                S.either("Strafe2-")},
     .cues = {steg({4}, "Steg_Roar2", 1, 1.25f, 0.75f, 1, {.state = {S.either("WalkGrowl")}}),
              steg({8, 22}, "Medstep", 0.8f, 1, 0.01f, 0.02f)},
     .latch = {4, 8, 22}},
    // 2: stepping
    {.states = {S.either("Step1"), S.either("Step1-"), S.either("Step2"), S.either("Step2-"),
                S.either("Step2ToAttackB"), S.either("Step2-ToSit")},
     .cues = {steg({10}, "Medstep", 0.75f, 1, 0.01f, 0.02f)},
     .latch = {10}},
    // 3: running; RunGrowl roars at 4, Run sniffs at 3
    {.states = {S.either("Run"), S.either("RunGrowl")},
     .cues = {steg({4}, "Steg_Roar3", 0.8f, 1.25f, 0.75f, 1, {.state = {S.either("RunGrowl")}}),
              steg({3}, "Sniff2", 0.8f, 1, 0.01f, 0.02f, {.state = {S.either("RunGrowl")}, .unless = true}),
              steg({8, 22}, "Medstep", 0.8f, 1, 0.01f, 0.05f)},
     .latch = {3, 4, 8, 22}},
    // 4: standing, sitting, sleeping, eating, the attack loop
    {.states = {S.cur("Stand1A"), S.cur("Stand2A"), S.cur("SitLoop"), S.cur("SleepLoop"), S.cur("EatA"),
                S.cur("AttackLoop")},
     .cues = {steg({20}, "Chew", 1, 1.25f, 0.1f, 0.4f, {.state = {S.cur("EatA")}}),
              steg({15}, "Idleherb", 1, 1.25f, 0.1f, 0.4f)},
     .latch = {15, 20}},
    // 5
    {.states = {S.cur("EatB")}, .cues = {steg({0, 10, 20}, "Chew", 1, 1.25f, 0.05f, 0.1f)}, .latch = {0, 10, 20}},
    // 6 to 10: calls
    {.states = {S.cur("Stand1B"), S.cur("Stand2B")}, .cues = {steg({5}, "Steg_Roar1", 1, 1.25f, 0.75f, 1)}, .latch = {5}},
    {.states = {S.cur("Stand1C")}, .cues = {steg({5}, "Steg_Roar3", 1, 1.25f, 0.75f, 1)}, .latch = {5}},
    {.states = {S.cur("Stand2C")}, .cues = {steg({5}, "Sniff2", 1, 1.25f, 0.75f, 1)}, .latch = {5}},
    {.states = {S.cur("Stand1Call"), S.cur("Stand2Call"), S.cur("SitCall")},
     .cues = {steg({5}, "Steg_Roar2", 1, 1.25f, 0.75f, 1)},
     .latch = {5}},
    {.states = {S.cur("SitGrowl")}, .cues = {steg({1}, "Steg_Roar1", 1, 1.25f, 0.75f, 1)}, .latch = {1}},
    // 11 to 14: the attack
    {.states = {S.cur("AttackC")},
     .cues = {steg({3}, "Steg_Roar1", 1, 1.25f, 0.75f, 1), steg({5}, "Sniff2", 1, 1.25f, 0.75f, 1)},
     .latch = {3, 5}},
    {.states = {S.cur("Stand1ToAttackA"), S.cur("Stand2ToAttack")},
     .cues = {steg({4}, "Steg_Roar1", 1, 1.25f, 0.75f, 1)},
     .latch = {4}},
    {.states = {S.cur("Stand1ToAttackB")},
     .cues = {steg({3}, "Steg_Roar2", 1, 1.25f, 0.75f, 1), steg({5}, "Sniff2", 1, 1.25f, 0.75f, 1)},
     .latch = {3, 5}},
    {.states = {S.cur("AttackLoopGrowl")},
     .cues = {steg({3}, "Steg_Roar3", 1, 1.25f, 0.75f, 1), steg({10}, "Largestep", 1, 1.25f, 0.75f, 1)},
     .latch = {3, 10}},
    // 15: death
    {.states = {S.cur("Die1"), S.cur("Die2")},
     .while_alive = true,
     .role = CueRow::Role::death,
     .cues = {steg({5}, "Steg_Roar3", 0.5f, 0.75f, 0.75f, 1), steg({25}, "Largestep", 0.5f, 0.75f, 0.75f, 1)},
     .latch = {5, 25}},
    // 16: rising
    {.states = {S.cur("Rise1"), S.cur("Rise2")},
     .role = CueRow::Role::rise,
     .cues = {steg({5}, "Steg_Roar1", 0.75f, 1.25f, 0.75f, 1)},
     .latch = {5}},
};

// Not a copy of Steg's table with other sounds. Anky's steps fall at 10 and 25 in the walk, not 8
// and 22. WalkGrowl has a row of its own with only the roar, whereas Steg's also plays Medstep.
// The running rows test the current state alone, where Steg's accept either state. Carry a change
// from one table to the other only after checking these points.
constexpr CueRow kAnkyCues[] = {
    // 1: walking and strafing
    {.states = {A.either("Walk"), A.either("Walk-"), A.either("Step2ToWalk"), A.either("Step1ToWalk-"),
                A.either("Strafe1+"), A.either("Strafe1-"), A.either("Strafe2+"), A.either("Strafe2-")},
     .cues = {anky({10, 25}, "Medstep", 0.8f, 1, 0.01f, 0.05f)},
     .latch = {10, 25}},
    // 2
    {.states = {A.either("WalkGrowl")}, .cues = {anky({4}, "Anky_Roar2", 1, 1.25f, 0.75f, 1)}, .latch = {4}},
    // 3: stepping
    {.states = {A.either("Step1"), A.either("Step1-"), A.either("Step2"), A.either("Step2-"),
                A.either("Step2ToAttackB"), A.either("Step2-ToSit")},
     .cues = {anky({10}, "Medstep", 0.75f, 1, 0.05f, 0.1f)},
     .latch = {10}},
    // 4, 5: running (the current state only)
    {.states = {A.cur("Run")},
     .cues = {anky({3}, "Sniff1", 0.8f, 1, 0.01f, 0.02f), anky({8, 22}, "Medstep", 0.8f, 1, 0.05f, 0.1f)},
     .latch = {3, 8, 22}},
    {.states = {A.cur("RunGrowl")}, .cues = {anky({4}, "Anky_Roar1", 0.8f, 1.25f, 0.75f, 1)}, .latch = {4}},
    // 6: standing, sitting, sleeping, eating, the attack loop
    {.states = {A.cur("Stand1A"), A.cur("Stand2A"), A.cur("SitLoop"), A.cur("SleepLoop"), A.cur("EatA"),
                A.cur("AttackLoop")},
     .cues = {anky({20}, "Chew", 1, 1.25f, 0.1f, 0.4f, {.state = {A.cur("EatA")}}),
              anky({15}, "Idleherb", 1, 1.25f, 0.1f, 0.4f)},
     .latch = {15, 20}},
    // 7
    {.states = {A.cur("EatB")}, .cues = {anky({0, 10, 20}, "Chew", 1, 1.25f, 0.05f, 0.1f)}, .latch = {0, 10, 20}},
    // 8 to 12: calls
    {.states = {A.cur("Stand1B"), A.cur("Stand2B")}, .cues = {anky({5}, "Anky_Call1", 1, 1.25f, 0.75f, 1)}, .latch = {5}},
    {.states = {A.cur("Stand1C")}, .cues = {anky({5}, "Anky_Roar1", 1, 1.25f, 0.75f, 1)}, .latch = {5}},
    {.states = {A.cur("Stand2C")}, .cues = {anky({5}, "Sniff1", 1, 1.25f, 0.75f, 1)}, .latch = {5}},
    {.states = {A.cur("Stand1Call"), A.cur("Stand2Call"), A.cur("SitCall")},
     .cues = {anky({5}, "Anky_Roar2", 1, 1.25f, 0.75f, 1)},
     .latch = {5}},
    {.states = {A.cur("SitGrowl")}, .cues = {anky({1}, "Anky_Call1", 1, 1.25f, 0.75f, 1)}, .latch = {1}},
    // 13 to 16: the attack
    {.states = {A.cur("Attack")},
     .cues = {anky({3}, "Anky_Call2", 1, 1.25f, 0.75f, 1), anky({5}, "Sniff1", 1, 1.25f, 0.75f, 1)},
     .latch = {3, 5}},
    {.states = {A.cur("Stand1ToAttackA"), A.cur("Stand2ToAttack")},
     .cues = {anky({4}, "Anky_Call2", 1, 1.25f, 0.75f, 1)},
     .latch = {4}},
    {.states = {A.cur("Stand1ToAttackB")},
     .cues = {anky({3}, "Anky_Roar2", 1, 1.25f, 0.75f, 1), anky({5}, "Sniff1", 1, 1.25f, 0.75f, 1)},
     .latch = {3, 5}},
    {.states = {A.cur("AttackLoopGrowl")},
     .cues = {anky({3}, "Anky_Roar1", 1, 1.25f, 0.75f, 1), anky({10}, "Largestep", 1, 1.25f, 0.75f, 1)},
     .latch = {3, 10}},
    // 17: death
    {.states = {A.cur("Die1"), A.cur("Die2")},
     .while_alive = true,
     .role = CueRow::Role::death,
     .cues = {anky({5}, "Anky_Roar1", 0.5f, 0.75f, 0.75f, 1), anky({25}, "Largestep", 0.5f, 0.75f, 0.75f, 1)},
     .latch = {5, 25}},
    // 18: rising
    {.states = {A.cur("Rise1"), A.cur("Rise2")},
     .role = CueRow::Role::rise,
     .cues = {anky({5}, "Anky_Call1", 0.75f, 1.25f, 0.75f, 1)},
     .latch = {5}},
};

// --- StateMotionTable (both species) -------------------------------------------------------

constexpr StateTest kToStand{C.next("Stand1A"), C.next("Stand2A")};

// Backing up in the other states of row 2: A turns by 0.4, D by only 0.2.
constexpr Steering kBackTurns{.first = on_key(K::A, 0.4f, -kTurnLeft, 0.25f),
                              .second = on_key(K::D, 0.2f, kTurnLeft, -0.25f)};
// Into the attack: 4 degrees a step whatever the keys, no push, before 0.8.
constexpr Steering kAttackTurn{.first = always_turn(4, kTurnLeft), .turn_only = nt_below(0.8)};

// Backward speed is negative, so blending into a stand adds -0.6 in row 1 but +0.6 in row 2, both
// pulling towards zero. Strafes keep a positive speed and choose the side by the sign on x, which
// is why Strafe1+ shares a row with Strafe2-. In row 6 a clip 50% through still gains 0.3, while
// at 85% the first speed rule no longer holds and the speed becomes 0. Row 7 tests Stand2A and
// AttackLoop as the next state, so they stop the animal while the blend into them is still
// running.
constexpr MotionRow kMotion[] = {
    // 1: walking forward, the speed held between 0.06 and 0.14
    {.states = {C.either("Step1"), C.either("Step2"), C.either("Step2ToWalk"), C.either("Walk"),
                C.either("WalkGrowl"), C.either("Step2ToEat")},
     .steering = {when(only_inside(a_then_d(0.4f, kTurnLeft, 0.2f), nt_below(0.8)),
                       {.state = {C.cur("Step1"), C.cur("Step2")}}),
                  a_then_d(0.4f, kTurnLeft, 0.2f)},
     .speed = {single(up_to(0.06, 0.5f)), otherwise(single(down_to(0.14, 2))), when(add(-0.6f), {.state = kToStand})},
     .z = plus()},
    // 2: backing up; the steps turn by 0.4 either way before 0.8
    {.states = {C.either("Step1-"), C.either("Step2-"), C.either("Step1ToWalk-"), C.either("Walk-"),
                C.either("Step2-ToSit")},
     .steering = {when(only_inside(a_then_d(0.4f, -kTurnLeft, 0.25f), nt_below(0.8)),
                       {.state = {C.cur("Step1-"), C.cur("Step2-")}}),
                  kBackTurns},
     .speed = {single(down_to(-0.06, 0.5f)), when(add(0.6f), {.state = kToStand})},
     .z = plus()},
    // 3, 4: strafes
    {.states = {C.either("Strafe1+"), C.either("Strafe2-")}, .speed = {single(up_to(0.025, 0.5f))}, .x = minus()},
    {.states = {C.either("Strafe1-"), C.either("Strafe2+")}, .speed = {single(up_to(0.025, 0.5f))}, .x = plus()},
    // 5: running
    {.states = {C.either("Run"), C.either("Step2ToRun"), C.either("RunGrowl")},
     .steering = {a_then_d(1, kTurnLeft, 0.25f)},
     .speed = {single(up_to(0.4, 1.5f))},
     .z = plus()},
    // 6: turning into the attack, faster at each step, until 0.8; then stopped dead
    {.states = {C.either("Stand1ToAttackA"), C.either("Stand1ToAttackB")},
     .steering = {kAttackTurn},
     .speed = {when(add(0.3f), {.nt = nt_below(0.8)}), otherwise(set_to(0))},
     .z = plus()},
    // 7: standing
    {.states = {C.cur("Stand1A"), C.next("Stand2A"), C.next("AttackLoop")}, .speed = {set_to(0)}},
};

// --- BoneBendTable -----------------------------------------------------------------------

constexpr Clamp kClamps[] = {{Var::balance, -8.0f, 8.0f}, {Var::open, -20.0f, 0.0f}};
// Takes rigs of any tail length: N affects only the type of the bones, and last_tail says where
// the tail's range ends. Both species therefore get the same four bends.
template <std::size_t N>
consteval std::array<Bend, 4> bends_of(const Bones<N>& bones, std::string_view last_tail) {
  // The tail bends against the rest of the body. With a balance of 5, each neck, head and spine
  // bone gets 5 about z and each tail bone -5; kClamps limits balance to 8 either way. The jaw
  // uses open, which runs from -20 to 0. No bone is in two entries, so their order does not affect
  // the pose.
  return {{
      {.bones = bones({"Neck0", "Neck1", "Neck2", "Neck3", "Head"}), .z = {Var::balance, 1.0f}},
      {.bones = bones({"Spine0", "Spine1", "Spine2"}), .z = {Var::balance, 1.0f}},
      {.bones = bones.range("Tail0", last_tail), .z = {Var::balance, -1.0f}},
      {.bones = bones({"Jaw"}), .x = {Var::open, 1.0f}},
  }};
}
constexpr auto kStegBends = bends_of(kStegBones, "Tail8");
constexpr auto kAnkyBends = bends_of(kAnkyBones, "Tail5");

// Joins what differs by species, passed in, with what both share, written in the body. The spans
// only view their arrays, so every argument must be an array that lives as long as the table, as
// the constants above do. Clips and hashes must come from the same species and be in the same
// order.
constexpr BodyTable table(std::string_view word, std::span<const std::string_view> clips,
                          std::span<const std::uint64_t> hashes, std::span<const Bone> bones,
                          std::span<const std::string_view> fields, std::span<const FrameStep> frame,
                          std::span<const Parameter> protocol, std::span<const Operation> operations,
                          std::span<const CueRow> cues, std::span<const Bend> bends) {
  // Designated initialisers have to follow the order in which BodyTable declares its members, so a
  // new entry goes at its declared place, not simply at the end.
  return {
      .word = word,
      .clips = clips,
      .state_hashes = hashes,
      .normal_clips = kNormal.items,
      .bones = bones,
      .clip_fields = fields,
      .params = kParams.items,
      .creation = {Create::bones, Create::audio_source, Create::animator, Create::dino_index, Create::find_player},
      .frame = frame,
      .rules = kRules,
      .protocol = protocol,
      .operations = operations,
      .jaw = kJaw,
      .hold = {C.cur("EatC")},
      .balance_decay = 0.1f,
      .cues = cues,
      .death_threshold = 25.0f,
      .motion = kMotion,
      .clamps = kClamps,
      .bends = bends,
  };
}

constexpr BodyTable kStegTable = table("Steg", kStegClips.items, kStegHashes, kStegBones.items, kStegFields.items,
                                       kStegFrame, kStegProtocol, {}, kStegCues, kStegBends);
constexpr BodyTable kAnkyTable = table("Anky", kAnkyClips.items, kAnkyHashes, kAnkyBones.items, kAnkyFields.items,
                                       kAnkyFrame, kAnkyProtocol, kAnkyOperations, kAnkyCues, kAnkyBends);

// Checks both finished tables during compilation, so a table that valid rejects stops the build
// and does not reach a running body.
static_assert(valid(kStegTable) && valid(kAnkyTable));

}  // namespace

// Answers the Attack chain for this controller's body. The frame gets here through operation 0 and
// attack_on, in the slot where Steg has its parameter step 1, so removing this call would leave
// Anky's frame without its Attack step.
void AnkyController::AttackOn() { bodies_first::run_chain(body(), *this, kAttackChain); }

// The table is a template argument, so each species has its own instantiation of make_body. The
// field list is taken from that same table, which keeps the names given out here in step with
// those the cues were built from.
const BodyKind kStegBody{"Steg", &bodies_first::make_body<kStegTable>, kStegTable.clip_fields};
const BodyKind kAnkyBody{"Anky", &bodies_first::make_body<kAnkyTable>, kAnkyTable.clip_fields};

}  // namespace talonfell
