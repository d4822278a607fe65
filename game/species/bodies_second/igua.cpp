// The body of Igua: the ground-aligned template with Igua's tables, rows in
// the order of the design's tables. Its departures: "Rise" where the
// template writes "Attack", the rest flag before the look, the late step
// that clamps first, two risen stances, and Die1-/Die2- as its rises.
#include "game/species/bodies_second/bodies.h"
#include "game/species/bodies_second/table_parts.h"

namespace talonfell {
namespace {

using namespace bodies_second;
using bodies_first::clip_names;
using bodies_first::nt_above;
using bodies_first::nt_at_least;
using bodies_first::nt_below;
using bodies_first::set;
using K = DinoKey;

// These strings are the keys for the lookups through C, so a clip renamed here must be renamed in
// kNormal and in the motion, cue, rest and kinematic rows as well. The trailing sign is part of
// the name: "Rise1" and "Rise1-" are two separate entries, and so are "Step2" and "Step2-".
constexpr auto kClips = clip_names({
    "Step1", "Step2", "Step2ToWalk", "Walk", "WalkGrowl", "Step2ToEatA", "Step2ToEatC", "Stand1A", "Stand2A", "EatA",
    "EatC", "Step1-", "Step2-", "Step1ToWalk-", "Walk-", "Step1ToStand1D", "Step2-ToSit", "Strafe1+", "Strafe2-",
    "Strafe1-", "Strafe2+", "Run", "Step2ToRun", "RunGrowl", "Rise1Step+", "Rise2Step+", "Rise1Step-", "Rise2Step-",
    "Rise1Stand", "Rise2Stand", "SleepLoop", "EatB", "Stand1B", "Stand2B", "Stand1C", "Stand2C", "Stand1D",
    "SitGrowl", "Rise1", "Rise2", "Rise1-", "Rise2-", "Rise1Growl", "Rise2Growl", "Die1", "Die2", "Die1-", "Die2-",
    "Sitting+", "Sitting-", "SitLoop",
});
// Pins the count, so a name dropped or added by accident stops the build. It sees only the number:
// two names swapped, or one misspelt, still give 51.
static_assert(kClips.size() == 51);
// Computed at compile time from the species word and the clip names, so a new clip needs no edit
// here. The word has to stay equal to .word in kIguaTable; this line does not tie the two strings
// together, so change both or neither.
constexpr auto kHashes = bodies_first::state_hashes("Igua", kClips);
// A reference, not a copy: C and kClips are one object. Rows choose for each clip how it matches:
// cur for the current clip, next for the coming one, either for one or the other. In the backward
// motion row Walk- counts both ways, but Step1ToStand1D and Step2-ToSit count only as cur. The
// same row uses next to brake: once Stand1A or Stand2A is coming, 0.6 per second is added to a
// speed that otherwise ramps down to -0.05.
constexpr const auto& C = kClips;

// Sixteen of the 51 clips: the two plain stands, steps, walks, strafes and the run, with their
// lead-ins. WalkGrowl and RunGrowl stay out although they share motion rows with Walk and Run. A
// clip added to kClips does not count as normal until it is named here too.
constexpr auto kNormal = bodies_first::name_list({
    "Stand1A", "Stand2A", "Walk", "Walk-", "Run", "Step1", "Step2", "Step1-", "Step2-", "Step2ToWalk",
    "Step1ToWalk-", "Step2ToRun", "Strafe1+", "Strafe1-", "Strafe2+", "Strafe2-",
});

// Short name first, then the full path from the root, so renaming one bone in the rig changes the
// path of each entry below it. The spine3 and spine4 bones occur only inside the neck and head
// paths; they have no entry, so kBends cannot name them. Keep the tail and the spine as unbroken
// runs in this order, because kBends picks them by their two ends: "Tail0" to "Tail8" stands for
// nine bones, "Spine0" to "Spine2" for three.
constexpr auto kBones = bodies_first::bone_list({
    {"Tail0", "root/pelvis/tail0"},
    {"Tail1", "root/pelvis/tail0/tail1"},
    {"Tail2", "root/pelvis/tail0/tail1/tail2"},
    {"Tail3", "root/pelvis/tail0/tail1/tail2/tail3"},
    {"Tail4", "root/pelvis/tail0/tail1/tail2/tail3/tail4"},
    {"Tail5", "root/pelvis/tail0/tail1/tail2/tail3/tail4/tail5"},
    {"Tail6", "root/pelvis/tail0/tail1/tail2/tail3/tail4/tail5/tail6"},
    {"Tail7", "root/pelvis/tail0/tail1/tail2/tail3/tail4/tail5/tail6/tail7"},
    {"Tail8", "root/pelvis/tail0/tail1/tail2/tail3/tail4/tail5/tail6/tail7/tail8"},
    {"Spine0", "root/spine0"},
    {"Spine1", "root/spine0/spine1"},
    {"Spine2", "root/spine0/spine1/spine2"},
    {"Neck0", "root/spine0/spine1/spine2/spine3/spine4/neck0"},
    {"Neck1", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1"},
    {"Neck2", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2"},
    {"Neck3", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2/neck3"},
    {"Head", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2/neck3/head"},
});

// The sound clips the body needs, by field name. The cues and the four step and fall slots of
// kIguaTable look them up here, and kIguaBody passes the list on. Another species may hold the
// same names in another order, so refer to a clip by its name and not by a position.
constexpr auto kClipFields = bodies_first::name_list(
    {"Medstep", "Medsplash", "Chew", "Largestep", "Largesplash", "Sniff2", "Idleherb", "Igua1", "Igua2", "Igua3"});
// Short form for the lookups in cue() and in the table's step and fall slots; it names the same
// object as kClipFields.
constexpr const auto& A = kClipFields;

// The parameters the key map writes. State comes first here but last in kChains, so a position in
// one list is not a position in the other.
constexpr auto kParams = bodies_first::param_list({
    {"State", bodies_first::ParamType::Int},
    {"Rise", bodies_first::ParamType::Bool},
    {"Idle", bodies_first::ParamType::Int},
});
// The chains below find their parameter by name through P. A chain is read from the top and the
// first row whose keys are held gives the value, which is why the two-key rows stand above the
// one-key row they overlap. With Space and W held, State becomes 2; if the W row came first, it
// would be 1 and the Space row could not be reached. With W and A held, W wins and State is 1.
// Rise is a Bool, yet it is written with set(1) and set(0) like the integers.
constexpr const auto& P = kParams;

// --- key map -----------------------------------------------------------------------------------

constexpr Parameter kChains[] = {
    {.param = P("Rise"), .rows = {{.test = {K::Mouse0}, .value = set(1)}}, .otherwise = set(0)},
    {.param = P("Idle"),
     .rows = {{.test = {K::Alpha1}, .value = set(1)},
              {.test = {K::E}, .value = set(1)},
              {.test = {K::Alpha2}, .value = set(2)},
              {.test = {K::Alpha3}, .value = set(3)},
              {.test = {K::Alpha4}, .value = set(4)},
              {.test = {K::Alpha5}, .value = set(5)},
              {.test = {K::Alpha6}, .value = set(6)},
              {.test = {K::Alpha7}, .value = set(-1)}},
     .otherwise = set(0)},
    {.param = P("State"),
     .rows = {{.test = {K::Space, K::W}, .value = set(2)},
              {.test = {K::LeftShift, K::W}, .value = set(3)},
              {.test = {K::W}, .value = set(1)},
              {.test = {K::Space, K::S}, .value = set(-2)},
              {.test = {K::S}, .value = set(-1)},
              {.test = {K::A}, .value = set(10)},
              {.test = {K::D}, .value = set(-10)}},
     .otherwise = set(0)},
};

// The rest flag comes before the look, so the look sees this step's value.
constexpr FrameStep kPhysics[] = {{Step::parameter, 2}, {Step::steer},      {Step::reset},     {Step::look},
                                  {Step::motion},       {Step::clip_frame}, {Step::sound_cues}};

// --- StateMotionTable ----------------------------------------------------------------------------

constexpr MotionRow kMotion[] = {
    {.states = {C.either("Step1"), C.either("Step2"), C.either("Step2ToWalk"), C.either("Walk"),
                C.either("WalkGrowl"), C.either("Step2ToEatA"), C.either("Step2ToEatC")},
     .turn = turn_ang(1, {},
                      {.state = {C.cur("Step1"), C.cur("Step2"), C.cur("Step2ToEatA"), C.cur("Step2ToEatC")},
                       .nt = nt_at_least(0.8)}),
     .speed = {toward(0.06, 0.5f, 0.5f),
               when(set_to(0), {.state = {C.next("Stand1A"), C.next("Stand2A"), C.next("EatA"), C.next("EatC")}})},
     .translate = Translate::forward},
    {.states = {C.either("Step1-"), C.either("Step2-"), C.either("Step1ToWalk-"), C.either("Walk-"),
                C.cur("Step1ToStand1D"), C.cur("Step2-ToSit")},
     .turn = turn_ang(-1, {}, {.state = {C.cur("Step1-"), C.cur("Step2-")}, .nt = nt_at_least(0.8)}),
     .speed = {down_to(-0.05, 0.5f), when(add(0.6f), {.state = {C.next("Stand1A"), C.next("Stand2A")}})},
     .translate = Translate::forward},
    {.states = {C.either("Strafe1+"), C.either("Strafe2-")},
     .turn = turn_ang(),
     .speed = {set_to(0.01)},
     .translate = Translate::left},
    {.states = {C.either("Strafe1-"), C.either("Strafe2+")},
     .turn = turn_ang(),
     .speed = {set_to(0.01)},
     .translate = Translate::right},
    {.states = {C.either("Run"), C.either("Step2ToRun"), C.either("RunGrowl")},
     .turn = turn_ang(),
     .speed = {up_to(0.4, 1.5f)},
     .translate = Translate::forward},
    // Stops only on exactly 0.05 past t 0.8; otherwise it keeps ramping toward
    // it. Compared as floats, so the float 0.05 is exactly 0.05.
    {.states = {C.cur("Rise1Step+"), C.cur("Rise2Step+")},
     .turn = turn_ang(),
     .speed = {single(toward(0.05, 1.0f, 2.0f)), otherwise(when(set_to(0), {.nt = nt_above(0.8)}))},
     .translate = Translate::forward},
    {.states = {C.cur("Rise1Step-"), C.cur("Rise2Step-")},
     .turn = turn_ang(),
     .speed = {down_to(-0.05, 1.0f), otherwise(when(set_to(0), {.nt = nt_below(0.2)}))},
     .translate = Translate::forward},
    {.states = {C.cur("Stand1A"), C.cur("Rise1Stand"), C.cur("Rise2Stand")}, .speed = {set_to(0)}},
};

// --- SoundCueTable -------------------------------------------------------------------------------------

consteval bodies_first::Cue cue(bodies_first::List<std::uint8_t, 3> frames, std::string_view clip, float p_lo,
                                float p_hi, float volume, Condition when = {}) {
  // The single volume fills both volume arguments, so a row states it once, while the pitch keeps
  // its low and high ends. Passing A here ties the clip name to Igua's own list. As the function
  // is consteval, these calls are worked out during the build and cost nothing at run time.
  return parts::cue(A, frames, clip, p_lo, p_hi, volume, volume, when);
}
using parts::fall;
using parts::step;
using Role = CueRow::Role;

// The latch of a row repeats the frames of its cues, so a frame that is added or moved must change
// in both places. SleepLoop and EatA share a row with a condition on one cue: EatA gets Idleherb
// at 10 and Chew at 20, SleepLoop only Idleherb at 10. Cues made by step and fall name no clip,
// since the table has slots for those sounds. Rise1 and Rise2 carry no role because here they are
// a change of stance; the rise role belongs to Die1- and Die2-, which undo Die1 and Die2.
constexpr CueRow kCues[] = {
    {.states = {C.either("Walk"), C.either("Walk-"), C.either("Step2ToWalk"), C.either("Step1ToWalk-"),
                C.either("Strafe1+"), C.either("Strafe1-"), C.either("Strafe2+"), C.either("Strafe2-")},
     .cues = {step({10, 25}, 0.8f, 1, 0.75f)},
     .latch = {10, 25}},
    {.states = {C.cur("WalkGrowl")}, .cues = {cue({4}, "Igua1", 0.75f, 1, 1)}, .latch = {4}},
    {.states = {C.cur("Step1"), C.cur("Step1-"), C.cur("Step2"), C.cur("Step2-"), C.cur("Rise1Step+"),
                C.cur("Rise1Step-"), C.cur("Rise2Step+"), C.cur("Rise2Step-"), C.cur("Step2-ToSit"),
                C.cur("Step1ToStand1D")},
     .cues = {step({15}, 0.75f, 1, 0.4f)},
     .latch = {15}},
    {.states = {C.either("Run")},
     .cues = {cue({3}, "Sniff2", 0.8f, 1, 0.25f), step({8, 22}, 0.8f, 1, 1)},
     .latch = {3, 8, 22}},
    {.states = {C.either("RunGrowl")}, .cues = {cue({3}, "Igua2", 0.75f, 1, 1)}, .latch = {3}},
    {.states = {C.cur("SleepLoop"), C.cur("EatA")},
     .cues = {cue({20}, "Chew", 1, 1.25f, 0.4f, {.state = {C.cur("EatA")}}), cue({10}, "Idleherb", 1, 1.25f, 0.25f)},
     .latch = {20, 10}},
    {.states = {C.cur("EatB")}, .cues = {cue({0, 10, 20}, "Chew", 1, 1.25f, 0.4f)}, .latch = {0, 10, 20}},
    {.states = {C.cur("Stand1B"), C.cur("Stand2B")}, .cues = {cue({5}, "Igua1", 0.75f, 1, 1)}, .latch = {5}},
    {.states = {C.cur("Stand1C"), C.cur("Stand2C")}, .cues = {cue({2}, "Igua3", 0.75f, 1, 1)}, .latch = {2}},
    {.states = {C.cur("Stand1D")}, .cues = {cue({4}, "Sniff2", 1, 1.25f, 0.75f)}, .latch = {4}},
    {.states = {C.cur("SitGrowl")}, .cues = {cue({5}, "Igua2", 0.75f, 1, 1)}, .latch = {5}},
    {.states = {C.cur("Rise1"), C.cur("Rise2")}, .cues = {cue({2}, "Igua2", 0.75f, 1, 1)}, .latch = {2}},
    {.states = {C.cur("Rise1-"), C.cur("Rise2-")},
     .cues = {cue({3}, "Sniff2", 0.75f, 1, 0.5f), fall({15}, 1, 1.25f, 0.75f)},
     .latch = {3, 15}},
    {.states = {C.cur("Rise1Growl")}, .cues = {cue({3}, "Igua3", 0.75f, 1, 1)}, .latch = {3}},
    {.states = {C.cur("Rise2Growl")}, .cues = {cue({3}, "Igua2", 0.75f, 1, 1)}, .latch = {3}},
    {.states = {C.cur("Die1"), C.cur("Die2")},
     .while_alive = true,
     .role = Role::death,
     .cues = {cue({5}, "Igua1", 0.5f, 0.75f, 1), fall({25}, 0.5f, 0.75f, 1)},
     .latch = {5, 25}},
    {.states = {C.cur("Die1-"), C.cur("Die2-")}, .role = Role::rise, .cues = {cue({5}, "Igua2", 0.75f, 1, 1)},
     .latch = {5}},
};

// --- BoneBendTable ------------------------------------------------------------------------------------------

constexpr BendRow kBends[] = {
    {.bones = kBones({"Neck0", "Neck1", "Neck2", "Neck3", "Head"}),
     .x = {.p = 1, .roll = 1},
     .y = {.y = -1},
     .z = {.y = -1, .roll = 1, .b = 1}},
    {.bones = kBones.range("Spine0", "Spine2"), .z = {.b = 1}},
    {.bones = kBones.range("Tail0", "Tail8"), .z = {.b = -1}},
};

// The yaw range is even, the pitch range is not: a pitch of 27 is held to 20, and one of -18 to
// -15. The late step clamps first, so what follows in that step works from the limited values.
constexpr Clamp kClamps[] = {{Field::spineYaw, -30, 30}, {Field::spinePitch, -15, 20}};

}  // namespace

// The tables by name: the species' creature script runs them too.
namespace bodies_second {

// Joins the pieces above into one constant. The steering signs run against those of State: A
// steers toward -1 but writes State 10, D steers toward 1 but writes -10. No clip in the kinematic
// list has a row in kMotion, so keep that in mind when a clip is moved into it. The rest and
// kinematic lists share no clip, and both test the current clip only. The death threshold, 25, is
// the same number as the frame of the fall cue in the Die1 and Die2 row.
constexpr GroundTable kIguaTable{
    .word = "Igua",
    .clips = kClips.items,
    .state_hashes = kHashes,
    .normal_clips = kNormal.items,
    .bones = kBones.items,
    .clip_fields = kClipFields.items,
    .params = kParams.items,
    .scale = 1.0f,
    .creation = {Create::bones, Create::components},
    .frame = parts::kFrame,
    .physics = kPhysics,
    .late = parts::kLateClampsFirst,
    .chains = kChains,
    .death_cleared = parts::kAllNine,
    .steering = {.a_target = -1, .d_target = 1, .rate = 0.05f},
    .look = {.mode = Look::Mode::keep, .decay = 0.05f},
    .rest = {C.cur("Stand1D"), C.cur("EatC"), C.cur("Rise1"), C.cur("Rise2"), C.cur("Rise1-"), C.cur("Rise2-")},
    .kinematic = {C.cur("Die1"), C.cur("Die2"), C.cur("Die1-"), C.cur("Die2-"), C.cur("Sitting+"),
                  C.cur("Sitting-"), C.cur("SitLoop"), C.cur("SitGrowl"), C.cur("SleepLoop")},
    .motion = kMotion,
    .cues = kCues,
    .death_threshold = 25,
    .step_land = A("Medstep"),
    .step_water = A("Medsplash"),
    .fall_land = A("Largestep"),
    .fall_water = A("Largesplash"),
    .roll_divisor = 64,
    .balance_factor = -8,
    .balance_rate = 0.05f,
    .clamps = kClamps,
    .bends = kBends,
    .ground = {},
};
// Runs at compile time, so a table that valid() rejects stops the build and does not turn up as a
// wrong pose or sound in the game.
static_assert(valid(kIguaTable));

}  // namespace bodies_second

// The table is a template argument, so make_body is instantiated for Igua on its own and what is
// stored is the address of that function. The clip fields are read back from the table, which
// leaves one source for the list.
const BodyKind kIguaBody{"Igua", &bodies_second::make_body<bodies_second::kIguaTable>,
                          bodies_second::kIguaTable.clip_fields};

}  // namespace talonfell
