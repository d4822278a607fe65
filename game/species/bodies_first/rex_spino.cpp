// The bodies of Rex and Spino: one set of tables with the species' names,
// Spino's own "State" and "Attack" chains, and the frame of its swallow.
// Rows in the order of the design's tables.
#include "game/species/bodies_first/bodies.h"
#include "game/species/bodies_first/frame_driven_body.h"

namespace talonfell {
namespace {

using namespace bodies_first;
using K = DinoKey;

// Steering about the vertical axis for key A in the forward rows; key D turns the other way. Row 2
// of kMotion passes the negated vector, (0, 1, 0), so the same key turns the body the opposite way
// while it steps back.
constexpr engine::Vector3 kTurnLeft{0, -1, 0};  // key A's axis while going forward

// One list serves both species, and rows refer to a clip by its place in it. Each place becomes
// one bit of a 64-bit state mask, so the list can't grow past 64 names; it holds 46 now. Hashes
// and masks are worked out from it at compile time, so nothing else needs renumbering when a clip
// is added.
constexpr auto kClips = clip_names({
    "Die1", "Die2", "EatA", "EatAToStand1", "EatB", "Rise1", "Rise2", "Run", "RunAttackA", "RunAttackB",
    "RunGrowl", "RunToStand1", "Sleep", "Stand1A", "Stand1Attack", "Stand1B", "Stand1C", "Stand1ToRun",
    "Stand1ToWalk", "Stand2A", "Stand2Attack", "Stand2B", "Stand2C", "Stand2D", "Stand2ToRun", "Stand2ToWalk",
    "StandSwitch+", "StandSwitch-", "Step1+", "Step1-", "Step1Strafe+", "Step1Strafe-", "Step2+", "Step2-",
    "Step2Strafe+", "Step2Strafe-", "Steps1AttackA", "Steps1AttackB", "Steps2AttackA", "Steps2AttackB", "Walk",
    "WalkAttackA", "WalkAttackB", "WalkGrowl", "WalkShake", "WalkToStand2",
});
// Built from kClips with the species word, so the hashes keep the clip order. The word must be the
// one given to table() for the same species, since the two lists differ in nothing else.
constexpr auto kRexHashes = state_hashes("Rex", kClips);
constexpr auto kSpinoHashes = state_hashes("Spino", kClips);
// Shorthand for the rows below: cur tests the current state, next the state being entered, and
// either accepts one or the other. Choosing cur over next decides whether a row already applies
// during the transition into a clip.
constexpr const auto& C = kClips;

// Idle and locomotion: the content tags these "Normal".
constexpr auto kNormal = name_list({
    "Stand1A", "Stand2A", "Stand1C", "StandSwitch+", "StandSwitch-", "Walk", "Run", "Stand1ToWalk",
    "Stand2ToWalk", "WalkToStand2", "Stand1ToRun", "Stand2ToRun", "RunToStand1", "Step1+", "Step1-", "Step2+",
    "Step2-", "Step1Strafe+", "Step1Strafe-", "Step2Strafe+", "Step2Strafe-",
});

// Found at creation in this order; paths below the species word.
constexpr auto kBones = bone_list({
    {"Tail1", "root/tail1/tail2"},
    {"Tail2", "root/tail1/tail2/tail4"},
    {"Tail3", "root/tail1/tail2/tail4/tail5"},
    {"Tail4", "root/tail1/tail2/tail4/tail5/tail6"},
    {"Tail5", "root/tail1/tail2/tail4/tail5/tail6/tail7"},
    {"Spine0", "root/spine0"},
    {"Spine1", "root/spine0/spine1"},
    {"Spine2", "root/spine0/spine1/spine2"},
    {"Neck1", "root/spine0/spine1/spine2/spine3/neck1"},
    {"Neck2", "root/spine0/spine1/spine2/spine3/neck1/neck2"},
    {"Neck3", "root/spine0/spine1/spine2/spine3/neck1/neck2/neck3"},
    {"Head", "root/spine0/spine1/spine2/spine3/neck1/neck2/neck3/head"},
    {"Jaw", "root/spine0/spine1/spine2/spine3/neck1/neck2/neck3/head/jaw1"},
});

// The order matters because a cue refers to a clip by its place. The roars are at places 2 and 3,
// counted from 0. A name added, removed or moved here needs the same change in Spino's list, or
// Spino's later cues play the wrong clip.
constexpr auto kRexClipFields = name_list({"Bigstep", "Idlecarn", "Rex_Roar1", "Rex_Roar2", "Carngrowl1",
                                           "Carngrowl2", "Bite", "Swallow", "Sniff1"});
// Spino plays its own roars at Rex's cues: the same places in the list.
constexpr auto kSpinoClipFields = name_list({"Bigstep", "Idlecarn", "Spino_Roar1", "Spino_Roar2", "Carngrowl1",
                                             "Carngrowl2", "Bite", "Swallow", "Sniff1"});
// Cue rows look names up in this list for both species, so they must use Rex's names even where
// the sound will be Spino's.
constexpr const auto& A = kRexClipFields;  // cue clips by their place (Rex's names)

// The order State, Attack, Growl, Idle is repeated by both protocols and by the parameter steps 0
// to 3 of kFrame, so a new parameter has to be added in all of these.
constexpr auto kParams = param_list({
    {"State", ParamType::Int}, {"Attack", ParamType::Int}, {"Growl", ParamType::Bool}, {"Idle", ParamType::Int},
});
constexpr const auto& P = kParams;

// --- frame -----------------------------------------------------------------------------

constexpr StepRule kRules[] = {
    // While Die: the requests and movement are dropped.
    {.if_set = {Flag::Die},
     .clears = {Flag::Attack, Flag::Forward, Flag::Backwards, Flag::Left, Flag::Right, Flag::Growl, Flag::Eat,
                Flag::Run, Flag::Sleep}},
};

// The order carries meaning. Rule 0 runs before the parameter steps, so the requests dropped by
// Die are gone before the chains are worked out. The jaw step follows them because it opens by the
// answer to "Attack". The clip frame is taken before the sound cues, which are matched against it.
constexpr FrameStep kFrame[] = {
    {Step::ai_move},       {Step::rule, 0},      {Step::parameter, 0}, {Step::parameter, 1},
    {Step::parameter, 2},  {Step::parameter, 3}, {Step::jaw},          {Step::reset},
    {Step::balance_decay}, {Step::clip_frame},   {Step::sound_cues},
};

// --- BodyAnimatorProtocol ----------------------------------------------------------------

constexpr Parameter kRexState{
    .param = P("State"),
    .rows = {{.test = {K::LeftShift, K::W}, .value = set(3)},
             {.test = {K::W}, .value = set(1)},
             {.test = {K::S}, .value = set(-2)},
             {.test = {K::A}, .value = set(10)},
             {.test = {K::D}, .value = set(-10)}},
    .otherwise = set(0),
};
// Nothing is cleared here, unlike in Spino's chain: the answer is 1 in each frame in which Mouse0
// tests down, with or without other keys, and 0 otherwise.
constexpr Parameter kRexAttack{
    .param = P("Attack"),
    .rows = {{.test = {K::Mouse0}, .value = set(1)}},
    .otherwise = set(0),
};
// The first matching row wins, so rows with two keys stand above those with one. Space, LeftShift
// and W together give 2, not 3, and Space with S gives -2. The value 100 is reached only when
// Space is down and none of W, S, A and D is; moved up, that row would hide the Space and W row.
constexpr Parameter kSpinoState{
    .param = P("State"),
    .rows = {{.test = {K::Space, K::W}, .value = set(2)},
             {.test = {K::LeftShift, K::W}, .value = set(3)},
             {.test = {K::W}, .value = set(1)},
             {.test = {K::S}, .value = set(-2)},
             {.test = {K::A}, .value = set(10)},
             {.test = {K::D}, .value = set(-10)},
             {.test = {K::Space}, .value = set(100)}},
    .otherwise = set(0),
};
// Mouse0 alone falls through to 0 and leaves the Attack flag as it was. With Space the answer is 1
// and the flag is cleared after the write. Space and Mouse0 without a movement key therefore give
// "State" 100 and "Attack" 1 in the same frame.
constexpr Parameter kSpinoAttack{
    .param = P("Attack"),
    .rows = {{.test = {K::Space, K::Mouse0}, .value = set(1), .clears = {Flag::Attack}}},
    .otherwise = set(0),
};
// Shared by both species. "Growl" is a Bool parameter, so 1 and 0 stand for true and false, and it
// follows key E without clearing the request.
constexpr Parameter kGrowl{
    .param = P("Growl"),
    .rows = {{.test = {K::E}, .value = set(1)}},
    .otherwise = set(0),
};
// During either StandSwitch the whole chain is passed over, so "Idle" keeps its value through the
// switch. In Stand1A and Stand2A only the fallback is held back: a key still writes its value, but
// with no key down the value already there stays instead of dropping to 0. In other states no key
// means 0.
constexpr Parameter kIdle{
    .param = P("Idle"),
    .skipped_in = {C.cur("StandSwitch+"), C.cur("StandSwitch-")},
    .rows = {{.test = {K::Alpha4}, .value = eat_value(5, 4)},
             {.test = {K::Alpha6}, .value = set(6)},
             {.test = {K::Alpha7}, .value = set(7)}},
    .otherwise = set(0),
    .otherwise_kept_in = {C.cur("Stand1A"), C.cur("Stand2A")},
};
// The places here are what the parameter steps 0 to 3 of the frame count, so the order has to stay
// State, Attack, Growl, Idle.
constexpr Parameter kRexProtocol[] = {kRexState, kRexAttack, kGrowl, kIdle};
// Differs from Rex's protocol in the first two entries only; a change to kGrowl or kIdle reaches
// both species.
constexpr Parameter kSpinoProtocol[] = {kSpinoState, kSpinoAttack, kGrowl, kIdle};

// The jaw opens with the attack answer, outside these states (and not while `reset`).
constexpr Jaw kJaw{
    .answer = P("Attack"),
    .where = {.state = {C.cur("Stand1A"), C.cur("Stand2A"), C.cur("Stand1B"), C.cur("Stand2C"),
                        C.cur("Stand1Attack"), C.cur("Stand2Attack"), C.cur("Steps1AttackA"),
                        C.cur("Steps2AttackA"), C.cur("Steps1AttackB"), C.cur("Steps2AttackB"), C.cur("WalkGrowl"),
                        C.cur("WalkAttackA"), C.cur("WalkAttackB"), C.cur("RunGrowl"), C.cur("RunAttackA"),
                        C.cur("RunAttackB"), C.cur("WalkShake")},
              .unless = true},
    .blocked_by_reset = true,
    .opening = -5.0f,
    .closing = 1.0f,
};
// The hold states, while which `reset` blocks the jaw.
constexpr StateTest kHold{C.cur("EatA"),  C.cur("EatB"),    C.cur("Die1"),    C.cur("Die2"), C.cur("EatAToStand1"),
                          C.cur("Sleep"), C.cur("Stand2B"), C.cur("Stand2D"), C.cur("WalkShake")};

// --- SoundCueTable -----------------------------------------------------------------------

constexpr StateTest kStepsAttacks{C.cur("Steps1AttackA"), C.cur("Steps1AttackB"), C.cur("Steps2AttackA"),
                                  C.cur("Steps2AttackB")};
// Limits the bite at frame 20 to the attack clips. The row that uses it also covers Walk, Run and
// the growls, which would otherwise bite on each pass through that frame.
constexpr StateTest kMovingAttacks{C.cur("WalkAttackA"), C.cur("WalkAttackB"), C.cur("RunAttackA"),
                                   C.cur("RunAttackB")};

// Takes up to three frames that share one sound, then the range of its pitch and the range of its
// volume. Equal ends fix the value, as with the 0.5 pitch of the death growl. The condition
// narrows a cue to some of its row's states; left empty, the cue goes with the whole row.
consteval Cue cue(List<std::uint8_t, 3> frames, std::string_view clip, float p_lo, float p_hi, float v_lo, float v_hi,
                  Condition when = {}) {
  // The lookup yields a place, not a name: "Rex_Roar2" becomes place 3, where Spino's list has
  // "Spino_Roar2".
  return cue_of(A, frames, clip, p_lo, p_hi, v_lo, v_hi, when);
}

/// The cue table; Rex swallows at frame 1 of EatAToStand1, Spino at frame 2.
consteval std::array<CueRow, 19> cue_table(std::uint8_t swallow_frame) {
  // Each latch repeats the frames used by its row's cues, once each, so a cue on a new frame needs
  // that frame in the latch too. Steps1AttackA has two cues on frame 15, a step and a bite, but
  // one latch entry. In the idle row, Stand1A reaches frame 5 without a sound because Carngrowl2
  // asks for EatA as the current state. The array size is fixed at 19: one row more fails to
  // compile, while one row fewer leaves an empty row at the end.
  return {{
      {.states = {C.next("Stand1B")}, .cues = {cue({0}, "Rex_Roar1", 1, 1.25f, 0.75f, 1)}, .latch = {0}},
      {.states = {C.cur("Stand1C")}, .cues = {cue({10, 15, 20}, "Sniff1", 1, 1.25f, 0.1f, 0.2f)}, .latch = {10, 15, 20}},
      {.states = {C.cur("Stand2B")}, .cues = {cue({5, 10, 15}, "Bite", 1, 1.25f, 0.1f, 0.4f)}, .latch = {5, 10, 15}},
      {.states = {C.next("Stand2C")}, .cues = {cue({0}, "Rex_Roar2", 1, 1.25f, 0.75f, 1)}, .latch = {0}},
      {.states = {C.next("Stand2D")}, .cues = {cue({0}, "Carngrowl1", 1, 1.25f, 0.75f, 1)}, .latch = {0}},
      {.states = {C.cur("Stand1A"), C.cur("Stand2A"), C.cur("Sleep"), C.next("EatA"), C.cur("EatA")},
       .cues = {cue({5}, "Carngrowl2", 1, 1.25f, 0.25f, 0.5f, {.state = {C.cur("EatA")}}),
                cue({15}, "Idlecarn", 1, 1.25f, 0.2f, 0.3f)},
       .latch = {5, 15}},
      {.states = {C.cur("StandSwitch+"), C.cur("StandSwitch-"), C.cur("Step1Strafe+"), C.cur("Step1Strafe-"),
                  C.cur("Step2Strafe+"), C.cur("Step2Strafe-")},
       .cues = {cue({13, 25}, "Bigstep", 1, 1.25f, 0.25f, 0.5f)},
       .latch = {13, 25}},
      {.states = {C.cur("Stand1Attack"), C.cur("Stand2Attack")},
       .cues = {cue({13}, "Bigstep", 1, 1.25f, 0.25f, 0.5f), cue({15}, "Bite", 1, 1.25f, 1, 1.5f),
                cue({21}, "Bigstep", 1, 1.25f, 0.25f, 0.5f)},
       .latch = {13, 15, 21}},
      {.states = {C.cur("Step1+"), C.cur("Step2+"), C.cur("Steps1AttackA"), C.cur("Steps1AttackB"),
                  C.cur("Steps2AttackA"), C.cur("Steps2AttackB")},
       .cues = {cue({1}, "Carngrowl1", 1, 1.25f, 0.25f, 0.5f, {.state = kStepsAttacks}),
                cue({15}, "Bigstep", 1, 1.25f, 0.25f, 0.5f),
                cue({15}, "Bite", 1, 1.25f, 1, 1.5f, {.state = kStepsAttacks})},
       .latch = {1, 15}},
      {.states = {C.cur("Step1-"), C.cur("Step2-")}, .cues = {cue({25}, "Bigstep", 1, 1.25f, 0.25f, 0.5f)}, .latch = {25}},
      {.states = {C.cur("Stand1ToWalk")}, .cues = {cue({15, 27}, "Bigstep", 1, 1.25f, 0.4f, 0.6f)}, .latch = {15, 27}},
      {.states = {C.cur("Stand2ToWalk")}, .cues = {cue({20}, "Bigstep", 1, 1.25f, 0.4f, 0.6f)}, .latch = {20}},
      {.states = {C.cur("WalkToStand2")}, .cues = {cue({15}, "Bigstep", 1, 1.25f, 0.4f, 0.6f)}, .latch = {15}},
      {.states = {C.cur("RunToStand1")}, .cues = {cue({10, 20}, "Bigstep", 1, 1.25f, 0.75f, 1)}, .latch = {10, 20}},
      {.states = {C.cur("Stand1ToRun")}, .cues = {cue({13, 25}, "Bigstep", 1, 1.25f, 0.75f, 1)}, .latch = {13, 25}},
      {.states = {C.either("Walk"), C.either("Run"), C.either("WalkShake"), C.either("RunGrowl"), C.either("WalkGrowl"),
                  C.either("WalkAttackA"), C.either("WalkAttackB"), C.either("RunAttackA"), C.either("RunAttackB")},
       .cues = {same_pitch(cue({0}, "Bigstep", 1, 1, 0.4f, 0.6f)),
                same_pitch(cue({0}, "Rex_Roar1", 1, 1, 0.75f, 1, {.state = {C.next("WalkGrowl")}})),
                same_pitch(cue({0}, "Rex_Roar2", 1, 1, 0.75f, 1, {.state = {C.next("RunGrowl")}})),
                same_pitch(cue({0}, "Carngrowl1", 1, 1, 0.1f, 0.25f,
                               {.state = {C.next("WalkAttackA"), C.next("WalkAttackB"), C.next("RunAttackA"),
                                          C.next("RunAttackB")}})),
                cue({15}, "Bigstep", 1, 1.25f, 0.75f, 1),
                cue({20}, "Bite", 1, 1.25f, 1, 1.5f, {.state = kMovingAttacks})},
       .latch = {0, 15, 20}},
      {.states = {C.cur("EatAToStand1")},
       .cues = {cue({swallow_frame}, "Swallow", 1, 1.25f, 0.25f, 0.5f)},
       .latch = {swallow_frame}},
      {.states = {C.cur("Die1"), C.cur("Die2")},
       .while_alive = true,
       .role = CueRow::Role::death,
       .cues = {cue({0}, "Carngrowl1", 0.5f, 0.5f, 0.5f, 0.75f), cue({25}, "Bigstep", 0.9f, 0.9f, 1.5f, 2)},
       .latch = {0, 25}},
      {.states = {C.cur("Rise1"), C.cur("Rise2")},
       .role = CueRow::Role::rise,
       .cues = {cue({2}, "Carngrowl2", 0.75f, 0.75f, 1, 1.25f)},
       .latch = {2}},
  }};
}
// The argument sets both the cue frame and the latch of EatAToStand1, which keeps the two equal;
// the other 18 rows come out the same for both species.
constexpr auto kRexCues = cue_table(1);
// Still holds places found through Rex's names. They turn into Spino's sounds only when table()
// pairs them with kSpinoClipFields.
constexpr auto kSpinoCues = cue_table(2);

// --- StateMotionTable --------------------------------------------------------------------

consteval Condition cur_state(std::string_view clip, Window nt = {}) { return {.state = {C.cur(clip)}, .nt = nt}; }

// Speed rules run in order, and a later one can override an earlier one. In row 4 the speed climbs
// towards 0.5, then is set to 0 once normalized time passes 0.6; swapped, the climb would start
// again after the stop. In row 1 a body coming from a run at 0.75 slows to 0.3, while one starting
// from 0 rises to it. The bare Steering first in that row has a condition but no turn, so keys A
// and D do nothing on the way into a stand. Strafe signs cross over: Step1Strafe+ moves like
// Step2Strafe-.
constexpr MotionRow kMotion[] = {
    // 1: walking
    {.states = {C.either("Walk"), C.either("RunToStand1"), C.either("WalkGrowl"), C.either("WalkToStand2"),
                C.either("Stand1ToWalk"), C.either("Stand2ToWalk"), C.either("WalkShake")},
     .steering = {Steering{.when = {.state = {C.next("Stand1A"), C.next("Stand2A")}}}, a_then_d(1.5f, kTurnLeft, 0.5f)},
     .speed = {up_to(0.3, 0.5f), otherwise(down_to(0.3, 0.5f)), when(set_to(0), cur_state("WalkToStand2", nt_above(0.6))),
               when(set_to(0), cur_state("RunToStand1", nt_above(0.7))),
               otherwise(when(down_to(0, 0.25f), cur_state("RunToStand1"))),
               when(set_to(0), {.state = {C.next("EatA")}})},
     .z = plus()},
    // 2: stepping back; backward rows turn about the reversed axes
    {.states = {C.cur("Step1-"), C.cur("Step2-"), C.next("Step2-"), C.next("Step1-")},
     .steering = {only_inside(a_then_d(1.5f, -kTurnLeft, 0.5f), nt_inside(0.3, 0.9))},
     .speed = {when(down_to(-0.35, 0.5f), {.nt = nt_inside(0.4, 0.9)}), otherwise(set_to(0))},
     .z = plus()},
    // 3: stepping forward
    {.states = {C.cur("Step1+"), C.cur("Step2+"), C.next("Step2+"), C.next("Step1+")},
     .steering = {only_inside(a_then_d(1.5f, kTurnLeft, 0.5f), nt_below(0.6))},
     .speed = {when(up_to(0.35, 0.5f), {.nt = nt_below(0.55)}), otherwise(set_to(0))},
     .z = plus()},
    // 4: attacking steps
    {.states = {C.next("Steps1AttackA"), C.cur("Steps1AttackA"), C.next("Steps2AttackA"), C.cur("Steps2AttackA"),
                C.next("Steps1AttackB"), C.cur("Steps1AttackB"), C.next("Steps2AttackB"), C.cur("Steps2AttackB")},
     .speed = {up_to(0.5, 1.5f), when(set_to(0), {.nt = nt_above(0.6)})},
     .z = plus()},
    // 5, 6: strafes
    {.states = {C.either("Step1Strafe+"), C.either("Step2Strafe-")}, .speed = {up_to(0.1, 0.5f)}, .x = minus()},
    {.states = {C.either("Step1Strafe-"), C.either("Step2Strafe+")}, .speed = {up_to(0.1, 0.5f)}, .x = plus()},
    // 7: running
    {.states = {C.either("Run"), C.either("RunAttackA"), C.either("RunAttackB"), C.either("WalkAttackA"),
                C.either("WalkAttackB"), C.either("RunGrowl"), C.either("Stand1ToRun"), C.either("Stand2ToRun")},
     .steering = {a_then_d(1.5f, kTurnLeft, 0.5f)},
     .speed = {when(down_to(0.6, 0.5f), {.state = {C.either("RunGrowl")}}), up_to(0.75, 1.5f)},
     .z = plus()},
    // 8: standing
    {.states = {C.cur("Stand1A"), C.cur("Stand2A")}, .speed = {set_to(0)}},
};

// --- BoneBendTable -----------------------------------------------------------------------

constexpr Clamp kClamps[] = {{Var::balance, -11.0f, 11.0f}, {Var::open, -40.0f, 0.0f}};
// With balance at its limit of 11, each of the seven front bones gets 11 about z and each of the
// five tail bones gets -11, so the tail curves against the body. The jaw turns about (-1, 0, 0) by
// an angle that is never positive: -40 there equals 40 about (1, 0, 0). At 5 per opening step it
// takes 8 steps to open fully, and at 1 per closing step 40 to shut.
constexpr Bend kBends[] = {
    {.bones = kBones({"Spine0", "Spine1", "Spine2", "Neck1", "Neck2", "Neck3", "Head"}),
     .z = {Var::balance, 1.0f}},
    {.bones = kBones.range("Tail1", "Tail5"), .z = {Var::balance, -1.0f}},
    {.bones = kBones({"Jaw"}), .kind = Bend::Kind::angle_axis, .angle = {Var::open, 1.0f}, .axis = {-1, 0, 0}},
};

// The parameters are the whole difference between the two species; everything else is filled from
// shared constants, so an edit to the motion, bends, jaw or hold states changes both bodies.
constexpr BodyTable table(std::string_view word, std::span<const std::uint64_t> hashes,
                          std::span<const std::string_view> clip_fields, std::span<const Parameter> protocol,
                          std::span<const CueRow> cues) {
  // The spans and the string view own nothing, so whatever is passed in must live as long as the
  // table. The arrays at namespace scope do; an array local to a caller would not.
  return {
      .word = word,
      .clips = kClips.items,
      .state_hashes = hashes,
      .normal_clips = kNormal.items,
      .bones = kBones.items,
      .clip_fields = clip_fields,
      .params = kParams.items,
      .creation = {Create::bones, Create::audio_source, Create::animator, Create::dino_index, Create::find_player},
      .frame = kFrame,
      .rules = kRules,
      .protocol = protocol,
      .jaw = kJaw,
      .hold = kHold,
      .balance_decay = 0.25f,
      .cues = cues,
      .death_threshold = 25.0f,
      .motion = kMotion,
      .clamps = kClamps,
      .bends = kBends,
  };
}

// The hashes, clip fields, protocol and cues must all belong to one species. The types would not
// catch a mix-up, since both species' arrays fit the same spans.
constexpr BodyTable kRexTable = table("Rex", kRexHashes, kRexClipFields.items, kRexProtocol, kRexCues);
// Passing Rex's clip fields here would still compile, but places 2 and 3 would then give Rex's
// roars.
constexpr BodyTable kSpinoTable = table("Spino", kSpinoHashes, kSpinoClipFields.items, kSpinoProtocol, kSpinoCues);

// Checks both tables while compiling, so a table that valid() rejects stops the build instead of
// showing up when a body is made.
static_assert(valid(kRexTable) && valid(kSpinoTable));

}  // namespace

// The table is a template argument, so each species gets its own make_body, and the table has to
// stay a constexpr object with static storage. A const object at namespace scope has internal
// linkage unless an earlier declaration makes it extern.
const BodyKind kRexBody{"Rex", &bodies_first::make_body<kRexTable>, kRexTable.clip_fields};
// Takes its clip fields from the same table as its body, so the names listed here and the places
// used by the cues can't drift apart.
const BodyKind kSpinoBody{"Spino", &bodies_first::make_body<kSpinoTable>, kSpinoTable.clip_fields};

}  // namespace talonfell
