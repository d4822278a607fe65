// The body of Tric, a four-legged FrameDrivenBody: its standing, stepping
// and running attacks are asked for by "Attack" 2 and told apart by the
// animator; the step attacks lunge during the first half of their clip, the
// second running attack slows down and stops toward a stand. Rows in the
// order of the design's tables.
#include "game/species/bodies_first/bodies.h"
#include "game/species/bodies_first/quadrupeds.h"

namespace talonfell {
namespace {

using namespace bodies_first;
using namespace bodies_first::quadrupeds;

// A name's position in this list is its clip number, and StateNow keeps states as bits of those
// numbers in 64-bit masks, so the list has room for 64 names and uses 43. The tables refer to
// states by name, so the order may change as long as kHashes is built from this same list. A state
// that is missing here reads as 0 and matches no state test.
constexpr auto kClips = clip_names({
    "Walk", "Walk-", "WalkGrowl", "WalkShake", "Step2ToWalk", "Step1ToWalk-", "Step1", "Step2", "Step1-",
    "Step2-", "Step2-ToSit", "Strafe1+", "Strafe1-", "Strafe2+", "Strafe2-", "Run", "RunGrowl", "Step2ToRun",
    "Stand1Attack", "Stand2Attack", "Step1Attack", "Step2Attack", "RunAttackA", "RunAttackB", "Stand1A",
    "Stand2A", "Stand1B", "Stand2B", "Stand1C", "Stand2C", "Stand1Call", "Stand2Call", "SitCall", "SitGrowl",
    "SitLoop", "SleepLoop", "EatA", "EatB", "EatC", "Die1", "Die2", "Rise1", "Rise2",
});
// Built from kClips so that a hash and a clip number stay paired. StateReader looks up the
// animator's layer 0 state among these hashes and turns the match into the bit that the tests
// compare; a list in another order would make rows answer for the wrong state.
constexpr auto kHashes = state_hashes("Tric", kClips);
// Tests made with cur look at the state being played, those with next at the target of a
// transition, and those with either at both. A row using either therefore already holds while the
// animator is still blending into its state.
constexpr const auto& C = kClips;

// Idle and locomotion: the content tags these "Normal".
constexpr auto kNormal = name_list({
    "Stand1A", "Stand2A", "Walk", "Walk-", "Step2ToWalk", "Step1ToWalk-", "Step1", "Step2", "Step1-", "Step2-",
    "Strafe1+", "Strafe1-", "Strafe2+", "Strafe2-", "Run", "Step2ToRun",
});

// The order gives each bone its number, and BoneBender takes sets of bones as bits of a 64-bit
// mask by that number. The range from Tail0 to Tail8 in kBends relies on the tail bones staying
// together and in order.
constexpr auto kBones = quadruped_rig<9, 1>();  // found at creation in this order

// A cue may only name a clip listed here, because cue() resolves its name against this list. The
// same list goes out through kTricBody, so a new sound needs an entry here before a row can use
// it.
constexpr auto kClipFields = name_list({"Medstep", "Idleherb", "Tric_Roar1", "Tric_Roar2", "Tric_Growl1",
                                        "Tric_Growl2", "Sniff2", "Chew", "Largestep"});

// AnimatorParams keeps slots for the first 16 parameters only; these four fit well within that.
constexpr auto kParams = param_list({
    {"State", ParamType::Int}, {"Attack", ParamType::Int}, {"Growl", ParamType::Bool}, {"Idle", ParamType::Int},
});
// P turns a parameter's name into its index in kParams, which is what a chain stores and
// AnimatorParams writes by.
constexpr const auto& P = kParams;

// --- frame -----------------------------------------------------------------------------

constexpr StepRule kRules[] = {kDieClearing};

// The order matters. The four chains run before the jaw, which opens on the answer of the Attack
// chain, and the jaw runs before the reset step because kJaw is blocked by reset. The clip frame
// is taken just before the sound cues, since run_cues compares its frames with animcount and would
// otherwise work on the previous frame's count. Rule 0 is kDieClearing, and a fifth chain in
// kProtocol would need a parameter step of its own.
constexpr FrameStep kFrame[] = {
    {Step::ai_move},       {Step::rule, 0},      {Step::parameter, 0}, {Step::parameter, 1},
    {Step::parameter, 2},  {Step::parameter, 3}, {Step::jaw},          {Step::reset},
    {Step::balance_decay}, {Step::clip_frame},   {Step::sound_cues},
};

// --- BodyAnimatorProtocol ----------------------------------------------------------------

constexpr Parameter kProtocol[] = {
    state_chain(P("State")),
    // Mouse0 leaves Attack set: the body clears it, so a request is 2 for one frame.
    {.param = P("Attack"), .rows = {{.test = {K::Mouse0}, .value = set(2), .clears = {Flag::Attack}}}, .otherwise = set(0)},
    growl_chain(P("Growl")),
    {.param = P("Idle"),
     .rows = {{.test = {K::Alpha4}, .value = set(4)}, {.test = {K::Alpha5}, .value = set(5)},
              {.test = {K::Alpha6}, .value = set(6)}},
     .otherwise = set(0)},
};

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

consteval Cue cue(List<std::uint8_t, 3> frames, std::string_view clip, float p_lo, float p_hi, float v_lo, float v_hi,
                  Condition when = {}) {
  // Without a `when` the condition is empty, so the cue depends only on its row and frame. The
  // first pair of bounds is for pitch, the second for volume.
  return cue_of(kClipFields, frames, clip, p_lo, p_hi, v_lo, v_hi, when);
}

// Only the first row that holds is processed, so in a blend between Walk and Run, either way, row
// 1 wins. Each latch must contain its row's cue frames: Medstep plays at 8 and sets the latch,
// further steps on 8 stay silent, and 9 clears it. Without 8 in the latch it would clear in the
// same call and the sound would repeat on every step spent on that frame. A progressed transition
// also reads as frame 0, which EatB uses for a chew.
constexpr CueRow kCues[] = {
    // 1: walking and strafing
    {.states = {C.either("Walk"), C.either("Walk-"), C.either("Step2ToWalk"), C.either("Step1ToWalk-"),
                C.either("WalkGrowl"), C.either("Strafe1+"), C.either("Strafe1-"), C.either("Strafe2+"),
                C.either("Strafe2-")},
     .cues = {cue({4}, "Tric_Roar2", 1, 1.25f, 0.75f, 1, {.state = {C.either("WalkGrowl")}}),
              cue({8, 22}, "Medstep", 0.8f, 1, 0.01f, 0.05f)},
     .latch = {4, 8, 22}},
    // 2: stepping
    {.states = {C.either("Step1"), C.either("Step1-"), C.either("Step2"), C.either("Step2-"), C.either("Step2-ToSit")},
     .cues = {cue({10}, "Medstep", 0.75f, 1, 0.05f, 0.1f)},
     .latch = {10}},
    // 3: running; frame 3 growls in RunAttackA and sniffs otherwise
    {.states = {C.either("Run"), C.either("RunGrowl"), C.cur("RunAttackA")},
     .cues = {cue({4}, "Tric_Roar1", 0.8f, 1.25f, 0.75f, 1, {.state = {C.either("RunGrowl")}}),
              cue({3}, "Tric_Growl2", 1, 1.25f, 0.75f, 1, {.state = {C.cur("RunAttackA")}}),
              cue({3}, "Sniff2", 0.8f, 1, 0.01f, 0.02f, {.state = {C.cur("RunAttackA")}, .unless = true}),
              cue({8, 22}, "Medstep", 0.8f, 1, 0.01f, 0.1f)},
     .latch = {3, 4, 8, 22}},
    // 4
    {.states = {C.cur("RunAttackB")},
     .cues = {cue({3}, "Tric_Roar1", 1, 1.25f, 0.75f, 1), cue({25}, "Sniff2", 0.75f, 1, 0.25f, 0.5f)},
     .latch = {3, 25}},
    // 5: the step attacks
    {.states = {C.either("Step1Attack"), C.either("Step2Attack")},
     .cues = {cue({5}, "Tric_Growl2", 1, 1.5f, 0.5f, 1), cue({11}, "Medstep", 1, 1.5f, 0.5f, 1),
              cue({20}, "Sniff2", 0.75f, 1, 0.25f, 0.5f)},
     .latch = {5, 11, 20}},
    // 6: the standing attacks
    {.states = {C.either("Stand1Attack"), C.either("Stand2Attack")},
     .cues = {cue({11}, "Medstep", 1, 1.5f, 0.5f, 1), cue({20}, "Sniff2", 0.75f, 1, 0.25f, 0.5f)},
     .latch = {11, 20}},
    // 7: standing, sitting, sleeping, eating
    {.states = {C.cur("Stand1A"), C.cur("Stand2A"), C.cur("SitLoop"), C.cur("SleepLoop"), C.cur("EatA")},
     .cues = {cue({20}, "Chew", 1, 1.25f, 0.1f, 0.4f, {.state = {C.cur("EatA")}}),
              cue({15}, "Idleherb", 1, 1.25f, 0.1f, 0.4f)},
     .latch = {15, 20}},
    // 8
    {.states = {C.cur("EatB")}, .cues = {cue({0, 10, 20}, "Chew", 1, 1.25f, 0.05f, 0.1f)}, .latch = {0, 10, 20}},
    // 9 to 12: calls
    {.states = {C.cur("Stand1B"), C.cur("Stand2B")}, .cues = {cue({5}, "Tric_Growl1", 1, 1.25f, 0.75f, 1)}, .latch = {5}},
    {.states = {C.cur("Stand1C"), C.cur("Stand2C")}, .cues = {cue({5}, "Tric_Roar1", 1, 1.25f, 0.75f, 1)}, .latch = {5}},
    {.states = {C.cur("Stand1Call"), C.cur("Stand2Call"), C.cur("SitCall")},
     .cues = {cue({5}, "Tric_Roar2", 1, 1.25f, 0.75f, 1)},
     .latch = {5}},
    {.states = {C.cur("SitGrowl")}, .cues = {cue({5}, "Tric_Growl1", 1, 1.25f, 0.75f, 1)}, .latch = {5}},
    // 13: death
    {.states = {C.cur("Die1"), C.cur("Die2")},
     .while_alive = true,
     .role = CueRow::Role::death,
     .cues = {cue({5}, "Tric_Roar1", 0.5f, 0.75f, 0.75f, 1), cue({25}, "Largestep", 0.5f, 0.75f, 0.75f, 1)},
     .latch = {5, 25}},
    // 14: rising
    {.states = {C.cur("Rise1"), C.cur("Rise2")},
     .role = CueRow::Role::rise,
     .cues = {cue({5}, "Tric_Growl1", 0.75f, 1.25f, 0.75f, 1)},
     .latch = {5}},
};

// --- StateMotionTable --------------------------------------------------------------------

constexpr StateTest kToStand{C.next("Stand1A"), C.next("Stand2A")};

// Steering in the stepping rows tests cur because normalized time belongs to the current state, so
// the 0.8 limit is measured on the step clip itself. Backing up moves backward through its
// negative speed target of -0.05, which is why its slowdown toward a stand adds 0.6 where walking
// adds -0.9. Strafes keep a positive speed and take their side from the sign, and Strafe1+ shares
// its side with Strafe2-, so the suffix alone does not tell the side. The lunge test is strict: at
// exactly 0.5 the push still runs.
constexpr MotionRow kMotion[] = {
    // 1: walking forward; Step1 and Step2 turn only before 0.8 (the push in any case)
    {.states = {C.either("Step1"), C.either("Step2"), C.either("Step2ToWalk"), C.either("Walk"),
                C.either("WalkGrowl")},
     .steering = {when(only_inside(a_then_d(1, kTurnLeft, 0.5f), nt_below(0.8)),
                       {.state = {C.cur("Step1"), C.cur("Step2")}}),
                  a_then_d(1, kTurnLeft, 0.5f)},
     .speed = {single(up_to(0.15, 0.5f)), otherwise(single(down_to(0.15, 2))), when(add(-0.9f), {.state = kToStand})},
     .z = plus()},
    // 2: backing up; backward rows turn about the reversed axes
    {.states = {C.either("Step1-"), C.either("Step2-"), C.either("Step1ToWalk-"), C.either("Walk-"),
                C.either("Step2-ToSit")},
     .steering = {when(only_inside(a_then_d(1, -kTurnLeft, 0.5f), nt_below(0.8)),
                       {.state = {C.cur("Step1-"), C.cur("Step2-")}}),
                  a_then_d(1, -kTurnLeft, 0.5f)},
     .speed = {single(down_to(-0.05, 0.5f)), when(add(0.6f), {.state = kToStand})},
     .z = plus()},
    // 3: the step attacks lunge until half the clip
    {.states = {C.either("Step1Attack"), C.either("Step2Attack")},
     .speed = {single(up_to(0.15, 2.5f)), when(set_to(0), {.nt = nt_above(0.5)})},
     .z = plus()},
    // 4, 5: strafes
    {.states = {C.either("Strafe1+"), C.either("Strafe2-")}, .speed = {single(up_to(0.075, 0.5f))}, .x = minus()},
    {.states = {C.either("Strafe1-"), C.either("Strafe2+")}, .speed = {single(up_to(0.075, 0.5f))}, .x = plus()},
    // 6: running, and the first running attack
    {.states = {C.either("Run"), C.either("Step2ToRun"), C.either("RunAttackA"), C.either("RunGrowl")},
     .steering = {a_then_d(1, kTurnLeft, 0.5f)},
     .speed = {single(up_to(0.5, 1.5f))},
     .z = plus()},
    // 7: the second running attack slows in every step, and stops toward Stand2A
    {.states = {C.either("RunAttackB")},
     .steering = {a_then_d(1, kTurnLeft, 0.5f)},
     .speed = {add(-0.25f), when(set_to(0), {.state = {C.next("Stand2A")}})},
     .z = plus()},
    // 8: standing
    {.states = {C.cur("Stand1A"), C.next("Stand2A")}, .speed = {set_to(0)}},
};

// --- BoneBendTable -----------------------------------------------------------------------

constexpr Clamp kClamps[] = {{Var::balance, -4.0f, 4.0f}, {Var::open, -20.0f, 0.0f}};
// The tail takes balance with the opposite factor to the neck and spine: at the clamp of 4, each
// neck and spine bone gets 4 and each tail bone -4. The jaw only bends to the negative side; with
// kJaw's steps of -4 and 1, five openings reach the limit of -20 and twenty closings bring it back
// to 0.
constexpr Bend kBends[] = {
    {.bones = kBones({"Neck0", "Neck1", "Neck2", "Neck3", "Head"}), .z = {Var::balance, 1.0f}},
    {.bones = kBones({"Spine0", "Spine1", "Spine2"}), .z = {Var::balance, 1.0f}},
    {.bones = kBones.range("Tail0", "Tail8"), .z = {Var::balance, -1.0f}},
    {.bones = kBones({"Jaw"}), .x = {Var::open, 1.0f}},
};

// The clips and hashes must come from the same list, as must the parameters and the chains that
// index them. The death threshold equals the frame of the last death cue, and run_cues tests it
// strictly: Largestep still plays at frame 25, and isdead is set from 26 on, after which the death
// row is skipped.
constexpr BodyTable kTricTable{
    .word = "Tric",
    .clips = kClips.items,
    .state_hashes = kHashes,
    .normal_clips = kNormal.items,
    .bones = kBones.items,
    .clip_fields = kClipFields.items,
    .params = kParams.items,
    .creation = {Create::bones, Create::audio_source, Create::animator, Create::dino_index, Create::find_player},
    .frame = kFrame,
    .rules = kRules,
    .protocol = kProtocol,
    .jaw = kJaw,
    .hold = {C.cur("EatC")},
    .balance_decay = 0.25f,
    .cues = kCues,
    .death_threshold = 25.0f,
    .motion = kMotion,
    .clamps = kClamps,
    .bends = kBends,
};

// Stops the build when the table breaks a rule of valid(), so the table has to stay a constant
// expression throughout.
static_assert(valid(kTricTable));

}  // namespace

// Stands outside the unnamed namespace so that other files can refer to it, while the table stays
// private to this one. The clip fields are taken from the table so that the two can't differ.
const BodyKind kTricBody{"Tric", &bodies_first::make_body<kTricTable>, kTricTable.clip_fields};

}  // namespace talonfell
