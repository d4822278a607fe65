// The body of Pachy: the ground-aligned template with Pachy's tables, rows
// in the order of the design's tables. Its departures: a computer-controlled
// Pachy is inert (only its creation, water check and late step run), the
// attack key writes the integer "Attack", and a dead Pachy clears Forward.
#include "game/species/bodies_second/bodies.h"
#include "game/species/bodies_second/table_parts.h"

namespace talonfell {
namespace {

using namespace bodies_second;
using bodies_first::clip_names;
using bodies_first::nt_above;
using bodies_first::same_pitch;
using bodies_first::set;
using K = DinoKey;

// The keys for the lookups through C, used by kNormal and by the motion, cue, rest and kinematic
// rows. Pachy has a single stance, so there is one Walk and one StandA and no numbered pairs;
// Step1Attack and Step2Attack are the only numbered clips. "Walk-" and "StandToSleep-" are clips
// of their own, not a flag on "Walk" or "StandToSleep".
constexpr auto kClips = clip_names({
    "Walk", "WalkGrowl", "StandA", "Walk-", "WalkGrowl-", "Step1Attack", "Step2Attack", "Strafe+", "Strafe-", "Run",
    "RunAttack", "RunGrowl", "StandB", "StandC", "StandD", "EatA", "EatB", "EatC", "SleepLoop", "StandAttack",
    "Die", "Rise", "StandToSleep", "StandToSleep-",
});
// Follows kClips by itself, but the word is typed by hand and must match .word in kPachyTable.
constexpr auto kHashes = bodies_first::state_hashes("Pachy", kClips);
// Refers to kClips and copies nothing. The attack sounds show why cur and next are kept apart:
// StandAttack and RunAttack have cues that match them as next, at frame 0, so the sound belongs to
// the way into the attack.
constexpr const auto& C = kClips;

// Only the stand, walks, run and strafes. RunAttack and the growls are not normal, although they
// move by the same rows as Run and Walk.
constexpr auto kNormal = bodies_first::name_list({"StandA", "Walk", "Walk-", "Run", "Strafe+", "Strafe-"});

// The tail hangs straight from the root, and its first bone, tail0, is only part of the paths: the
// entries start at Tail1, so the bend over "Tail1" to "Tail6" covers six bones. In the same way
// spine3 is passed through on the way to the neck but has no entry. Spine0 is listed apart from
// Spine1 and Spine2 in kBends, because it bends on one axis only.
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

// There is no Largestep or Largesplash here, so the fall slots of the table have to use the
// Medstep and Medsplash fields.
constexpr auto kClipFields = bodies_first::name_list(
    {"Medstep", "Medsplash", "Sniff2", "Chew", "Idleherb", "Pachy1", "Pachy2", "Pachy3", "Pachy4"});
// Read by cue() and by the step and fall slots; a clip must be in kClipFields before either can
// name it.
constexpr const auto& A = kClipFields;

// Attack is an Int, so the key map's 1 and 0 are stored as numbers and not as a flag. The order
// differs from kChains, where Attack is first and State last.
constexpr auto kParams = bodies_first::param_list({
    {"State", bodies_first::ParamType::Int},
    {"Idle", bodies_first::ParamType::Int},
    {"Attack", bodies_first::ParamType::Int},
});
// In the chains below the first matching row wins, so LeftShift with W must stay above W: together
// they give State 2, W alone gives 1. E writes Idle 3, the same value as Alpha3.
constexpr const auto& P = kParams;

// --- key map -----------------------------------------------------------------------------------

constexpr Parameter kChains[] = {
    {.param = P("Attack"), .rows = {{.test = {K::Mouse0}, .value = set(1)}}, .otherwise = set(0)},
    {.param = P("Idle"),
     .rows = {{.test = {K::Alpha1}, .value = set(1)},
              {.test = {K::Alpha2}, .value = set(2)},
              {.test = {K::Alpha3}, .value = set(3)},
              {.test = {K::E}, .value = set(3)},
              {.test = {K::Alpha4}, .value = set(4)},
              {.test = {K::Alpha5}, .value = set(5)},
              {.test = {K::Alpha6}, .value = set(6)},
              {.test = {K::Alpha7}, .value = set(-1)}},
     .otherwise = set(0)},
    {.param = P("State"),
     .rows = {{.test = {K::LeftShift, K::W}, .value = set(2)},
              {.test = {K::W}, .value = set(1)},
              {.test = {K::S}, .value = set(-1)},
              {.test = {K::A}, .value = set(4)},
              {.test = {K::D}, .value = set(-4)}},
     .otherwise = set(0)},
};

// No computer control: the frame starts with the death clearing.
constexpr FrameStep kFrame[] = {{Step::die_clear}, {Step::parameter, 0}, {Step::parameter, 1}};

// --- StateMotionTable ----------------------------------------------------------------------------

constexpr Condition kIntoStand{.state = {C.next("StandA")}};
// The turn takes kIntoStand, which holds as soon as StandA is next; the speed takes this later
// form. At t 0.5 on the way to StandA the walk still ramps toward 0.2, and at t 0.95 the speed is
// set to 0, so the feet finish the blend before the body stops.
constexpr Condition kIntoStandLate{.state = {C.next("StandA")}, .nt = nt_above(0.9)};

constexpr MotionRow kMotion[] = {
    {.states = {C.either("Walk"), C.either("WalkGrowl")},
     .turn = turn_ang(1, {}, kIntoStand),
     .speed = {toward(0.2, 1.0f, 1.0f), when(set_to(0), kIntoStandLate)},
     .translate = Translate::forward},
    {.states = {C.either("Walk-"), C.either("WalkGrowl-")},
     .turn = turn_ang(-1, {}, kIntoStand),
     .speed = {down_to(-0.175, 0.5f), when(set_to(0), kIntoStandLate)},
     .translate = Translate::forward},
    {.states = {C.either("Step1Attack"), C.either("Step2Attack")},
     .speed = {up_to(0.5, 1.5f), when(set_to(0), {.nt = nt_above(0.6)})},
     .translate = Translate::forward},
    {.states = {C.either("Strafe+")}, .turn = turn_ang(), .speed = {set_to(0.01)}, .translate = Translate::left},
    {.states = {C.either("Strafe-")}, .turn = turn_ang(), .speed = {set_to(0.01)}, .translate = Translate::right},
    // Both ramps act in one step: past t 0.4 of a current RunAttack the net is -0.25/s.
    {.states = {C.either("Run"), C.either("RunAttack"), C.either("RunGrowl")},
     .turn = turn_ang(),
     .speed = {when(down_to(0, 2.25f), {.state = {C.cur("RunAttack")}, .nt = nt_above(0.4)}), up_to(0.5, 2.0f)},
     .translate = Translate::forward},
    {.states = {C.cur("StandA")}, .speed = {set_to(0)}, .translate = Translate::forward},
};

// --- SoundCueTable -------------------------------------------------------------------------------------

consteval bodies_first::Cue cue(bodies_first::List<std::uint8_t, 3> frames, std::string_view clip, float p_lo,
                                float p_hi, float volume, Condition when = {}) {
  // Uses the volume for both ends of its range. Pitch has two ends of its own, and rows that want
  // no variation give the same number twice.
  return parts::cue(A, frames, clip, p_lo, p_hi, volume, volume, when);
}
using parts::step;
using Role = CueRow::Role;

// Three cues of the walk and run row share frame 1. The step sounds for the whole row, Pachy1
// joins it only when WalkGrowl is current, and Pachy4 only when RunGrowl is. The latch names frame
// 1 once, as it lists frames and not cues. The death row ends in a step at 25, not a fall, and
// Rise carries the role that answers it.
constexpr CueRow kCues[] = {
    {.states = {C.cur("StandB")}, .cues = {cue({5}, "Pachy1", 1, 1.25f, 1)}, .latch = {5}},
    {.states = {C.cur("StandC")}, .cues = {cue({2}, "Sniff2", 1, 1.25f, 0.5f)}, .latch = {2}},
    {.states = {C.cur("StandD")}, .cues = {cue({3}, "Pachy2", 1, 1.25f, 1)}, .latch = {3}},
    {.states = {C.cur("EatA")}, .cues = {cue({15}, "Chew", 1, 1.25f, 0.5f)}, .latch = {15}},
    {.states = {C.cur("EatB")}, .cues = {cue({8, 16, 24}, "Chew", 1, 1.25f, 0.5f)}, .latch = {8, 16, 24}},
    {.states = {C.cur("SleepLoop")}, .cues = {cue({15}, "Idleherb", 1, 1.25f, 0.25f)}, .latch = {15}},
    {.states = {C.next("StandAttack")}, .cues = {cue({0}, "Pachy4", 1, 1.25f, 1)}, .latch = {0}},
    {.states = {C.next("RunAttack")}, .cues = {cue({0}, "Pachy3", 1, 1.25f, 1)}, .latch = {0}},
    {.states = {C.either("Walk"), C.either("Run"), C.either("RunGrowl"), C.either("WalkGrowl"),
                C.either("RunAttack")},
     .cues = {same_pitch(step({1}, 1, 1, 0.5f)),
              same_pitch(cue({1}, "Pachy1", 1, 1, 0.5f, {.state = {C.cur("WalkGrowl")}})),
              same_pitch(cue({1}, "Pachy4", 1, 1, 1, {.state = {C.cur("RunGrowl")}})), step({15}, 1, 1.25f, 0.5f)},
     .latch = {1, 15}},
    {.states = {C.either("Walk-"), C.either("WalkGrowl-")},
     .cues = {same_pitch(cue({3}, "Pachy1", 1, 1, 1, {.state = {C.cur("WalkGrowl-")}})),
              same_pitch(step({10}, 1, 1, 0.5f)), step({25}, 1, 1.25f, 0.5f)},
     .latch = {3, 10, 25}},
    {.states = {C.cur("Strafe+"), C.cur("Strafe-")}, .cues = {step({13, 25}, 1, 1.25f, 0.25f)}, .latch = {13, 25}},
    {.states = {C.cur("Die")},
     .while_alive = true,
     .role = Role::death,
     .cues = {cue({0}, "Pachy1", 1, 1.2f, 1), step({25}, 0.9f, 0.9f, 1)},
     .latch = {0, 25}},
    {.states = {C.cur("Rise")}, .role = Role::rise, .cues = {cue({2}, "Pachy4", 0.75f, 0.75f, 1)}, .latch = {2}},
};

// --- BoneBendTable ------------------------------------------------------------------------------------------

constexpr BendRow kBends[] = {
    {.bones = kBones({"Spine0"}), .x = {.p = -1}},
    {.bones = kBones({"Spine1", "Spine2"}), .x = {.p = -1}, .z = {.y = -1, .b = -1}},
    {.bones = kBones({"Neck0", "Neck1", "Neck2", "Head"}), .x = {.p = -1}, .y = {.roll = 1}, .z = {.y = -1, .b = -1}},
    {.bones = kBones.range("Tail1", "Tail6"), .z = {.b = 1}},
};

// Both ranges are centred on 0, so a yaw of 31 becomes 25 and a pitch of -20 becomes -12.
constexpr Clamp kClamps[] = {{Field::spineYaw, -25, 25}, {Field::spinePitch, -12, 12}};

}  // namespace

// The tables by name: the species' creature script runs them too.
namespace bodies_second {

// Uses its own kFrame but the shared physics steps, and a late step that takes the roll first,
// where clamping is not the opening move. Die and SleepLoop are in both the rest and the kinematic
// list, so an edit to either clip's handling should look at both. The look follows with factors of
// 1, and a steers toward -2 while its key writes State 4.
constexpr GroundTable kPachyTable{
    .word = "Pachy",
    .clips = kClips.items,
    .state_hashes = kHashes,
    .normal_clips = kNormal.items,
    .bones = kBones.items,
    .clip_fields = kClipFields.items,
    .params = kParams.items,
    .scale = 2.0f,
    .inert_when_ai = true,
    .creation = {Create::bones, Create::components},
    .frame = kFrame,
    .physics = parts::kPhysics,
    .late = parts::kLateRollFirst,
    .chains = kChains,
    .death_cleared = parts::kAllNine,
    .steering = {.a_target = -2, .d_target = 2, .rate = 0.05f},
    .look = {.mode = Look::Mode::follow, .yaw_factor = 1, .pitch_factor = 1, .decay = 0.05f},
    .rest = {C.cur("EatC"), C.cur("Die"), C.cur("SleepLoop"), C.cur("StandC")},
    .kinematic = {C.cur("StandToSleep"), C.cur("SleepLoop"), C.cur("StandToSleep-"), C.cur("Die"), C.cur("Rise")},
    .motion = kMotion,
    .cues = kCues,
    .death_threshold = 25,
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
// A table that fails valid() does not compile, so errors in the pieces above show up here.
static_assert(valid(kPachyTable));

}  // namespace bodies_second

// Holds the address of the make_body instance made for kPachyTable, and the same clip list the
// table uses.
const BodyKind kPachyBody{"Pachy", &bodies_second::make_body<bodies_second::kPachyTable>,
                          bodies_second::kPachyTable.clip_fields};

}  // namespace talonfell
