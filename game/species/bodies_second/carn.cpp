// The body of Carn: the ground-aligned template with Carn's tables, rows in
// the order of the design's tables. A dead Carn keeps Forward.
#include "game/species/bodies_second/bodies.h"
#include "game/species/bodies_second/ground_aligned_body.h"

namespace talonfell {
namespace {

using namespace bodies_second;
using bodies_first::clip_names;
using bodies_first::Cue;
using bodies_first::nt_above;
using bodies_first::nt_below;
using bodies_first::nt_inside;
using bodies_first::same_pitch;
using bodies_first::set;
using K = DinoKey;

// A clip's place in this list is its bit in the state masks: "Walk" is bit 0, "EatA" bit 6,
// "SleepLoop" bit 42. The 49 names fit the 64-bit masks, and a list longer than 64 would not. The
// rows below look clips up by name, so reordering the list moves the bits and the hashes together.
constexpr auto kClips = clip_names({
    "Walk", "WalkGrowl", "WalkToStand2", "Stand1ToWalk", "Stand2ToWalk", "RunToStand1", "EatA", "EatB", "EatC",
    "Stand1A", "Stand2A", "Stand1B", "Stand1C", "Stand2B", "Stand2C", "Stand2D", "Step1-", "Step2-",
    "Step1ToStand2B", "Step1ToStand2D", "Step1ToSleep", "Step1+", "Step2+", "Step2ToStand1C", "Step2ToEatA",
    "Step2ToEatC", "Step1Attack", "Step2Attack", "Strafe1+", "Strafe2-", "Strafe1-", "Strafe2+", "Run",
    "RunAttackA", "RunAttackB", "WalkAttackA", "WalkAttackB", "RunGrowl", "Stand1ToRun", "Stand2ToRun",
    "Stand1Attack", "Stand2Attack", "SleepLoop", "Stand2ToSleep", "SleepToStand2", "Die1", "Die2", "Rise1",
    "Rise2",
});
// Built from the same list, so that hash i and clip i speak of the same state; the body's state
// reader is constructed on this array. The word has to be the table's .word, which describe puts
// before the clip name, as in "Carn|Walk".
constexpr auto kHashes = bodies_first::state_hashes("Carn", kClips);
// C turns a clip name into a state test while compiling: cur for the state being played, next for
// the one being blended to, either for both.
constexpr const auto& C = kClips;

// Idle and locomotion: the content tags these "Normal".
constexpr auto kNormal = bodies_first::name_list({
    "Stand1A", "Stand2A", "Stand1C", "Walk", "Run", "Stand1ToWalk", "Stand2ToWalk", "WalkToStand2", "Stand1ToRun",
    "Stand2ToRun", "RunToStand1", "Step1+", "Step1-", "Step2+", "Step2-", "Strafe1+", "Strafe1-", "Strafe2+",
    "Strafe2-",
});

// Found at creation in this order; paths below the species word (tail0 and
// spine3 lie on the paths and are not bent).
constexpr auto kBones = bodies_first::bone_list({
    {"Tail1", "root/tail0/tail1"},
    {"Tail2", "root/tail0/tail1/tail2"},
    {"Tail3", "root/tail0/tail1/tail2/tail3"},
    {"Tail4", "root/tail0/tail1/tail2/tail3/tail4"},
    {"Tail5", "root/tail0/tail1/tail2/tail3/tail4/tail5"},
    {"Tail6", "root/tail0/tail1/tail2/tail3/tail4/tail5/tail6"},
    {"Spine0", "root/spine0"},
    {"Spine1", "root/spine0/spine1"},
    {"Spine2", "root/spine0/spine1/spine2"},
    {"Neck0", "root/spine0/spine1/spine2/spine3/neck0"},
    {"Neck1", "root/spine0/spine1/spine2/spine3/neck0/neck1"},
    {"Neck2", "root/spine0/spine1/spine2/spine3/neck0/neck1/neck2"},
    {"Head", "root/spine0/spine1/spine2/spine3/neck0/neck1/neck2/head"},
});

// The order numbers the body's clip slots: "Medstep" is slot 0 and "Bite" slot 3. The cues and the
// step and fall clips of the table hold these numbers, and clip_field hands out the slot by the
// same index.
constexpr auto kClipFields = bodies_first::name_list(
    {"Medstep", "Medsplash", "Idlecarn", "Bite", "Swallow", "Sniff1", "Carn1", "Carn2", "Carn3", "Carn4"});
// A gives the slot number of a clip field by its name.
constexpr const auto& A = kClipFields;

// An index here is what a chain's .param and the body's parameter reads carry: State 0, Idle 1,
// Attack 2. The body also searches this list for the name "State" when it is built, for speed
// rules that test that parameter, so the name matters as well as the place.
constexpr auto kParams = bodies_first::param_list({
    {"State", bodies_first::ParamType::Int},
    {"Idle", bodies_first::ParamType::Int},
    {"Attack", bodies_first::ParamType::Bool},
});
// P gives the parameter's index by its name; it is not the chain's index in kChains, where State
// comes last.
constexpr const auto& P = kParams;

// --- key map ---------------------------------------------------------------------------

constexpr Parameter kAttack{
    .param = P("Attack"),
    .rows = {{.test = {K::Mouse0}, .value = set(1)}},
    .otherwise = set(0),
};
// The eat key writes by the eat controller's drinking flag, and nothing
// without the link (its query has consumed the request all the same).
constexpr Parameter kIdle{
    .param = P("Idle"),
    .rows = {{.test = {K::Alpha1}, .value = set(1)},
             {.test = {K::E}, .value = set(1)},
             {.test = {K::Alpha2}, .value = set(2)},
             {.test = {K::Alpha3}, .value = set(3)},
             {.test = {K::Alpha4}, .value = set(4)},
             {.test = {K::Alpha5}, .value = bodies_first::eat_value(6, 5)},
             {.test = {K::Alpha6}, .value = set(6)},
             {.test = {K::Alpha7}, .value = set(7)},
             {.test = {K::Alpha8}, .value = set(-1)}},
    .otherwise = set(0),
};
// With Shift and W both down the plain W test holds too, so the narrower row stands first: the
// pair is meant to give 3 and W alone 1. Sideways keys give 10 and -10, S gives -2, and with none
// of the keys held the value falls back to 0.
constexpr Parameter kState{
    .param = P("State"),
    .rows = {{.test = {K::Space}, .value = set(2)},
             {.test = {K::LeftShift, K::W}, .value = set(3)},
             {.test = {K::W}, .value = set(1)},
             {.test = {K::S}, .value = set(-2)},
             {.test = {K::A}, .value = set(10)},
             {.test = {K::D}, .value = set(-10)}},
    .otherwise = set(0),
};
// The parameter steps below pick a chain by its place here: 0 Attack, 1 Idle, 2 State. Reordering
// this array without changing the indices in kFrame and kPhysics would run the wrong chain in each
// phase.
constexpr Parameter kChains[] = {kAttack, kIdle, kState};

// The computer's move comes first, so that a flag it raises for a dead animal is cleared in the
// same frame, before the Attack and Idle chains run.
constexpr FrameStep kFrame[] = {{Step::ai_move}, {Step::die_clear}, {Step::parameter, 0}, {Step::parameter, 1}};
// The order carries data. Steer reads the velZ left by the previous step and sets the ang that
// motion turns by. Look runs before reset, so it obeys the rest flag of the previous step. The
// clip frame has to be taken before the sound cues, which compare against it. Writing State first
// does not change which rows hold in this step, since the animator's state was read before the
// list began.
constexpr FrameStep kPhysics[] = {{Step::parameter, 2}, {Step::steer},      {Step::look},      {Step::reset},
                                  {Step::motion},       {Step::clip_frame}, {Step::sound_cues}};
// Roll and balance are worked out before bends, which reads both, and the clamps come between so
// that the bones get limited yaw and pitch. Roll is taken from the angles as they stand before
// clamping. Ground comes last and may change ang on a slope, which reaches balance in the next
// late step.
constexpr FrameStep kLate[] = {{Step::roll},  {Step::balance},    {Step::clamps},
                               {Step::bends}, {Step::rigid_body}, {Step::ground}};

// --- StateMotionTable ------------------------------------------------------------------------

constexpr MotionRow kMotion[] = {
    {.states = {C.either("Walk"), C.either("WalkGrowl"), C.either("WalkToStand2"), C.either("Stand1ToWalk"),
                C.either("Stand2ToWalk")},
     .turn = turn_ang(1, {}, {.state = {C.next("Stand1A"), C.next("Stand2A")}}),
     .speed = {toward(0.3, 0.5f, 0.5f),
               when(set_to(0), {.state = {C.cur("WalkToStand2")}, .nt = nt_above(0.6)}),
               when(set_to(0), {.state = {C.cur("RunToStand1")}, .nt = nt_above(0.7)}),
               otherwise(when(down_to(0, 0.25f), {.state = {C.cur("RunToStand1")}})),
               when(set_to(0), {.state = {C.next("EatA")}})},
     .translate = Translate::forward},
    {.states = {C.either("Step1-"), C.either("Step2-"), C.either("Step1ToStand2B"), C.either("Step1ToStand2D"),
                C.either("Step1ToSleep")},
     .turn = turn_ang(-1, {.nt = nt_inside(0.3, 0.9)}),
     .speed = {when(down_to(-0.35, 0.5f), {.nt = nt_inside(0.4, 0.9)}), otherwise(set_to(0))},
     .translate = Translate::forward},
    {.states = {C.either("Step1+"), C.either("Step2+"), C.either("Step2ToStand1C"), C.either("Step2ToEatA"),
                C.either("Step2ToEatC")},
     .turn = turn_ang(1, {.nt = nt_below(0.6)}),
     .speed = {when(up_to(0.35, 0.5f), {.nt = nt_below(0.55)}), otherwise(set_to(0))},
     .translate = Translate::forward},
    {.states = {C.either("Step1Attack"), C.either("Step2Attack")},
     .speed = {up_to(0.5, 1.5f), when(set_to(0), {.nt = nt_above(0.6)})},
     .translate = Translate::forward},
    {.states = {C.either("Strafe1+"), C.either("Strafe2-")},
     .turn = turn_ang(),
     .speed = {set_to(0.1)},
     .translate = Translate::left},
    {.states = {C.either("Strafe1-"), C.either("Strafe2+")},
     .turn = turn_ang(),
     .speed = {set_to(0.1)},
     .translate = Translate::right},
    {.states = {C.either("Run"), C.either("RunAttackA"), C.either("RunAttackB"), C.either("WalkAttackA"),
                C.either("WalkAttackB"), C.either("RunGrowl"), C.either("Stand1ToRun"), C.either("Stand2ToRun")},
     .turn = turn_ang(),
     .speed = {when(down_to(0.6, 0.5f), {.state = {C.either("RunGrowl")}}), up_to(0.75, 1.5f)},
     .translate = Translate::forward},
    {.states = {C.cur("Stand1A"), C.cur("Stand2A")}, .speed = {set_to(0)}},
};

// --- SoundCueTable -----------------------------------------------------------------------------

consteval Cue cue(bodies_first::List<std::uint8_t, 3> frames, std::string_view clip, float p_lo, float p_hi,
                  float volume, Condition when = {}) {
  // The volume is passed as both ends of its range, so a Carn cue has a fixed loudness; the body
  // still makes the random draw for it.
  return bodies_first::cue_of(A, frames, clip, p_lo, p_hi, volume, volume, when);
}
// A footstep cue. Its real clip is chosen when it sounds, from whether the animal stands in water
// at that moment.
consteval Cue step(bodies_first::List<std::uint8_t, 3> frames, float p_lo, float p_hi, float volume) {
  // "Medstep" only satisfies the builder, which wants a clip name; the next line replaces the slot
  // number.
  Cue c = cue(frames, "Medstep", p_lo, p_hi, volume);
  // kStepClip is a marker and not a slot: play turns it into the table's step_land or step_water.
  c.clip = kStepClip;
  return c;
}

// Narrows cues inside a row shared with the plain steps: frame 3 gives "Carn3" and frame 15 "Bite"
// for the two attacks, while a plain "Step1+" gets just the footstep on frame 15.
constexpr StateTest kStepAttacks{C.cur("Step1Attack"), C.cur("Step2Attack")};
// The same narrowing for the walking and running row: "Bite" on frame 20 sounds while one of these
// four plays and stays silent in "Walk" or "Run".
constexpr StateTest kMovingAttacks{C.cur("WalkAttackA"), C.cur("WalkAttackB"), C.cur("RunAttackA"),
                                   C.cur("RunAttackB")};
using Role = CueRow::Role;

// Each frame number that a row's cues use also stands in that row's .latch, so a cue moved to
// another frame needs its latch changed with it. Rows testing next start their sound while the
// state is still being blended to. The death row's last frame, 20, equals the table's
// death_threshold, which goes to the same cue runner.
constexpr CueRow kCues[] = {
    {.states = {C.next("Stand1B")}, .cues = {cue({0}, "Carn1", 1, 1.25f, 1)}, .latch = {0}},
    {.states = {C.cur("Stand1C")},
     .cues = {cue({10}, "Sniff1", 1, 1.25f, 0.4f), cue({15}, "Sniff1", 1, 1.25f, 0.5f),
              cue({20}, "Sniff1", 1, 1.25f, 0.6f)},
     .latch = {10, 15, 20}},
    {.states = {C.cur("Stand2B")}, .cues = {cue({5, 10, 15}, "Bite", 1, 1.25f, 0.4f)}, .latch = {5, 10, 15}},
    {.states = {C.next("Stand2C")}, .cues = {cue({0}, "Carn2", 1, 1.25f, 1)}, .latch = {0}},
    {.states = {C.next("Stand2D")}, .cues = {cue({0}, "Carn3", 1, 1.25f, 0.5f)}, .latch = {0}},
    {.states = {C.cur("SleepLoop"), C.next("EatA"), C.cur("EatA")},
     .cues = {cue({5}, "Carn4", 1.5f, 2, 1, {.state = {C.cur("EatA")}}), cue({15}, "Idlecarn", 1, 1.25f, 0.5f)},
     .latch = {5, 15}},
    {.states = {C.cur("Strafe1+"), C.cur("Strafe1-"), C.cur("Strafe2+"), C.cur("Strafe2-")},
     .cues = {step({13, 25}, 1, 1.25f, 0.5f)},
     .latch = {13, 25}},
    {.states = {C.cur("Stand1Attack"), C.cur("Stand2Attack")},
     .cues = {step({13}, 1, 1.25f, 0.5f), cue({15}, "Bite", 1, 1.25f, 1), step({21}, 1, 1.25f, 0.5f)},
     .latch = {13, 15, 21}},
    {.states = {C.cur("Step1+"), C.cur("Step2+"), C.cur("Step2ToStand1C"), C.cur("Step2ToEatA"),
                C.cur("Step2ToEatC"), C.cur("Step1Attack"), C.cur("Step2Attack")},
     .cues = {cue({3}, "Carn3", 1, 1.25f, 0.5f, {.state = kStepAttacks}), step({15}, 1, 1.25f, 0.5f),
              cue({15}, "Bite", 1, 1.25f, 1, {.state = kStepAttacks})},
     .latch = {3, 15}},
    {.states = {C.cur("Step1-"), C.cur("Step2-")}, .cues = {step({25}, 1, 1.25f, 0.5f)}, .latch = {25}},
    {.states = {C.cur("Stand1ToWalk")}, .cues = {step({15, 27}, 1, 1.25f, 0.5f)}, .latch = {15, 27}},
    {.states = {C.cur("Stand2ToWalk")}, .cues = {step({20}, 1, 1.25f, 0.5f)}, .latch = {20}},
    {.states = {C.cur("WalkToStand2")}, .cues = {step({15}, 1, 1.25f, 0.5f)}, .latch = {15}},
    {.states = {C.cur("Stand1ToRun")}, .cues = {step({13, 25}, 1, 1.25f, 0.5f)}, .latch = {13, 25}},
    {.states = {C.either("Walk"), C.either("Run"), C.either("RunGrowl"), C.either("WalkGrowl"),
                C.either("WalkAttackA"), C.either("WalkAttackB"), C.either("RunAttackA"), C.either("RunAttackB")},
     .cues = {same_pitch(step({0}, 1, 1, 0.75f)),
              same_pitch(cue({0}, "Carn1", 1, 1, 1, {.state = {C.next("WalkGrowl")}})),
              same_pitch(cue({0}, "Carn2", 1, 1, 1, {.state = {C.next("RunGrowl")}})),
              same_pitch(cue({0}, "Carn3", 1, 1, 0.5f,
                             {.state = {C.next("WalkAttackA"), C.next("WalkAttackB"), C.next("RunAttackA"),
                                        C.next("RunAttackB")}})),
              step({15}, 1, 1.25f, 0.75f), cue({20}, "Bite", 1, 1.25f, 1, {.state = kMovingAttacks})},
     .latch = {0, 15, 20}},
    {.states = {C.cur("EatB")}, .cues = {cue({1}, "Swallow", 1, 1.25f, 0.5f)}, .latch = {1}},
    {.states = {C.cur("Die1"), C.cur("Die2")},
     .while_alive = true,
     .role = Role::death,
     .cues = {cue({0}, "Carn3", 0.5f, 0.5f, 1), step({20}, 0.9f, 0.9f, 1)},
     .latch = {0, 20}},
    {.states = {C.cur("Rise1"), C.cur("Rise2")}, .role = Role::rise, .cues = {cue({2}, "Carn4", 0.75f, 0.75f, 1)},
     .latch = {2}},
};

// --- BoneBendTable -----------------------------------------------------------------------------

constexpr BendRow kBends[] = {
    {.bones = kBones({"Spine0"}), .x = {.p = -1}},
    {.bones = kBones({"Spine1", "Spine2"}), .x = {.p = -1}, .z = {.y = -1, .b = -1}},
    {.bones = kBones({"Neck0", "Neck1", "Neck2", "Head"}), .x = {.p = -1}, .y = {.roll = 1}, .z = {.y = -1, .b = -1}},
    {.bones = kBones({"Tail1", "Tail2", "Tail3", "Tail4", "Tail5", "Tail6"}), .z = {.b = 1}},
};

// In degrees. The stored fields themselves are limited, so mouse movement past the limit is lost
// and not kept for later: pitch 10 raised by 5 becomes 15, is cut to 12, and a movement back of 2
// gives 10 at once.
constexpr Clamp kClamps[] = {{Field::spineYaw, -25, 25}, {Field::spinePitch, -12, 12}};

}  // namespace

// The tables by name: the species' creature script runs them too.
namespace bodies_second {

// The extern declaration in bodies.h gives this constexpr object external linkage, which it would
// lack by itself, so that file must stay included above. The steering and balance numbers work
// together: with A held while moving, ang eases toward -2 and balance toward -2 * 8 = -16, which
// the tail rows add to their z angle and the neck rows subtract. The kinematic list uses cur tests
// because the body checks it against the current state alone.
constexpr GroundTable kCarnTable{
    .word = "Carn",
    .clips = kClips.items,
    .state_hashes = kHashes,
    .normal_clips = kNormal.items,
    .bones = kBones.items,
    .clip_fields = kClipFields.items,
    .params = kParams.items,
    .scale = 1.0f,
    .creation = {Create::bones, Create::components},
    .frame = kFrame,
    .physics = kPhysics,
    .late = kLate,
    .chains = kChains,
    .death_cleared = {Flag::Backwards, Flag::Left, Flag::Right, Flag::Growl, Flag::Eat, Flag::Run, Flag::Sleep,
                      Flag::Attack},
    .steering = {.a_target = -2, .d_target = 2, .rate = 0.05f},
    .look = {.mode = Look::Mode::follow, .yaw_factor = 1, .pitch_factor = 1, .decay = 0.05f},
    .rest = {C.cur("EatA"), C.cur("EatB"), C.cur("EatC"), C.cur("Die1"), C.cur("Die2"), C.cur("SleepLoop"),
             C.cur("Stand2B"), C.cur("Stand2D")},
    .kinematic = {C.cur("Die1"), C.cur("Die2"), C.cur("Rise1"), C.cur("Rise2"), C.cur("Stand2ToSleep"),
                  C.cur("SleepToStand2"), C.cur("SleepLoop")},
    .motion = kMotion,
    .cues = kCues,
    .death_threshold = 20,
    .step_land = A("Medstep"),
    .step_water = A("Medsplash"),
    .fall_land = A("Medstep"),
    .fall_water = A("Medsplash"),
    .roll_divisor = 24,
    .balance_factor = 8,
    .balance_rate = 0.05f,
    .clamps = kClamps,
    .bends = kBends,
    .ground = {},
};
// A table that fails the check stops the build, so a wrong row does not wait for the game to run.
static_assert(valid(kCarnTable));

}  // namespace bodies_second

// Ties the species' name to a factory for its body and to the names of its clip slots. make_body
// takes the table as a template argument, which is possible because the table has static storage;
// the body keeps a reference to it.
const BodyKind kCarnBody{"Carn", &bodies_second::make_body<bodies_second::kCarnTable>,
                          bodies_second::kCarnTable.clip_fields};

}  // namespace talonfell
