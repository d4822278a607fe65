// The body of Arge: the ground-aligned template with Arge's tables, rows in
// the order of the design's tables. Its departures: a computer-controlled
// Arge is inert, the attack key selects "Idle" 4 (no attack parameter), a
// dead Arge clears Forward, its creation looks its links up first and reads
// "Dino" last, and its look is graded over the seventeen neck bones.
#include "game/species/bodies_second/bodies.h"
#include "game/species/bodies_second/table_parts.h"

namespace talonfell {
namespace {

using namespace bodies_second;
using bodies_first::clip_names;
using bodies_first::same_pitch;
using bodies_first::set;
using K = DinoKey;

// The clip numbers come from this order and become bits of StateNow's 64-bit masks; 24 of the 64
// are used. The names are close to one another but are separate states: Rise, Rising, RiseStand
// and RiseGrowl fall under different cue rows, and Die- is the state whose cue row clears isdead,
// not a second death.
constexpr auto kClips = clip_names({
    "Walk", "WalkGrowl", "StandA", "Walk-", "WalkGrowl-", "Strafe+", "Strafe-", "Run", "RunGrowl", "Die", "EatB",
    "RiseStand", "SitA", "Sleep", "StandB", "RiseGrowl", "EatA", "EatC", "Sitting", "Rising", "SitB", "Rise",
    "Rise-", "Die-",
});
// Has to be made from kClips itself, since the place of a hash decides which bit the state tests
// see for it.
constexpr auto kHashes = bodies_first::state_hashes("Arge", kClips);
// Most rows below use either, which also holds while a state is only the target of a transition.
// The rest and kinematic lists use cur, which waits until the state is the current one.
constexpr const auto& C = kClips;

// The growling variants WalkGrowl, WalkGrowl- and RunGrowl are left out, although they share
// motion rows with the plain states listed here.
constexpr auto kNormal = bodies_first::name_list({"StandA", "Walk", "Walk-", "Run", "Strafe+", "Strafe-"});

// Each path is written out in full from the root. Spine3 and spine4 occur inside the neck paths
// but have no entry, so kBends can't name them; they only carry the neck along. The tail hangs
// from the pelvis and the spine straight from the root, so bending the spine does not move the
// tail. Keep Tail0 to Tail8 and Spine0 to Spine2 consecutive, because kBends takes both as ranges.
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
    {"Neck4", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2/neck3/neck4"},
    {"Neck5", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2/neck3/neck4/neck5"},
    {"Neck6", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2/neck3/neck4/neck5/neck6"},
    {"Neck7", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2/neck3/neck4/neck5/neck6/neck7"},
    {"Neck8", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2/neck3/neck4/neck5/neck6/neck7/neck8"},
    {"Neck9", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2/neck3/neck4/neck5/neck6/neck7/neck8/neck9"},
    {"Neck10", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2/neck3/neck4/neck5/neck6/neck7/neck8/neck9/neck10"},
    {"Neck11", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2/neck3/neck4/neck5/neck6/neck7/neck8/neck9/neck10/neck11"},
    {"Neck12", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2/neck3/neck4/neck5/neck6/neck7/neck8/neck9/neck10/neck11/neck12"},
    {"Neck13", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2/neck3/neck4/neck5/neck6/neck7/neck8/neck9/neck10/neck11/neck12/neck13"},
    {"Neck14", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2/neck3/neck4/neck5/neck6/neck7/neck8/neck9/neck10/neck11/neck12/neck13/neck14"},
    {"Neck15", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2/neck3/neck4/neck5/neck6/neck7/neck8/neck9/neck10/neck11/neck12/neck13/neck14/neck15"},
    {"Neck16", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2/neck3/neck4/neck5/neck6/neck7/neck8/neck9/neck10/neck11/neck12/neck13/neck14/neck15/neck16"},
    {"Head", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2/neck3/neck4/neck5/neck6/neck7/neck8/neck9/neck10/neck11/neck12/neck13/neck14/neck15/neck16/head"},
});

// Cues name their clips from this list, and the table picks its step and fall sounds from it.
// Largesplash appears in no cue row; it is used only through the table's water entries.
constexpr auto kClipFields =
    bodies_first::name_list({"Largestep", "Largesplash", "Idleherb", "Chew", "Arge1", "Arge2", "Arge3", "Arge4"});
// Gives the entry for a clip name, both to cue() and to the step and fall sounds of kArgeTable.
constexpr const auto& A = kClipFields;

// State comes first here while kChains starts with Idle, so an index into one list does not fit
// the other. The chains take their parameter through P and don't depend on this order.
constexpr auto kParams = bodies_first::param_list({
    {"State", bodies_first::ParamType::Int},
    {"Idle", bodies_first::ParamType::Int},
});
// Looks a parameter up by name, so the chains stay right when kParams is reordered.
constexpr const auto& P = kParams;

// --- key map -----------------------------------------------------------------------------------

constexpr Parameter kChains[] = {
    {.param = P("Idle"),
     .rows = {{.test = {K::Alpha1}, .value = set(1)},
              {.test = {K::E}, .value = set(1)},
              {.test = {K::Alpha2}, .value = set(2)},
              {.test = {K::Alpha3}, .value = set(3)},
              {.test = {K::Alpha4}, .value = set(4)},
              {.test = {K::Space}, .value = set(4)},
              {.test = {K::Alpha5}, .value = set(5)},
              {.test = {K::Alpha6}, .value = set(-1)}},
     .otherwise = set(0)},
    {.param = P("State"),
     .rows = {{.test = {K::LeftShift, K::W}, .value = set(3)},
              {.test = {K::W}, .value = set(1)},
              {.test = {K::S}, .value = set(-1)},
              {.test = {K::A}, .value = set(10)},
              {.test = {K::D}, .value = set(-10)}},
     .otherwise = set(0)},
};

// No computer control and no attack parameter.
constexpr FrameStep kFrame[] = {{Step::die_clear}, {Step::parameter, 0}};
// Between them the two lists run both chains, 0 in kFrame and 1 here. Steering comes before
// motion, so the turns of the motion rows work with this step's steering. The clip frame comes
// right before the sound cues, because the cue table compares its frames with that count and the
// latch would otherwise lag a step behind.
constexpr FrameStep kPhysics[] = {{Step::parameter, 1}, {Step::steer},      {Step::look},      {Step::reset},
                                  {Step::motion},       {Step::clip_frame}, {Step::sound_cues}};

// --- StateMotionTable ----------------------------------------------------------------------------

constexpr Condition kIntoStand{.state = {C.next("StandA")}};

// Walking backward has its signs reversed throughout: the turn is taken with -1, the speed goes
// down to -0.075, and the slowdown into StandA adds 0.25 instead of taking it away, so that both
// directions are brought toward zero. The strafes hold a small fixed speed, and only translate
// decides their side. Running goes up to 0.225, three times the walking speed. The last row sets
// the speed to 0, so its forward translation moves nothing.
constexpr MotionRow kMotion[] = {
    {.states = {C.either("Walk"), C.either("WalkGrowl")},
     .turn = turn_ang(),
     .speed = {toward(0.075, 0.1f, 0.5f), when(add(-0.25f), kIntoStand)},
     .translate = Translate::forward},
    {.states = {C.either("Walk-"), C.either("WalkGrowl-")},
     .turn = turn_ang(-1),
     .speed = {down_to(-0.075, 0.1f), when(add(0.25f), kIntoStand)},
     .translate = Translate::forward},
    // Arge's strafes go the other way round: Strafe+ to its right.
    {.states = {C.either("Strafe+")}, .turn = turn_ang(), .speed = {set_to(0.01)}, .translate = Translate::right},
    {.states = {C.either("Strafe-")}, .turn = turn_ang(), .speed = {set_to(0.01)}, .translate = Translate::left},
    {.states = {C.either("Run"), C.either("RunGrowl")},
     .turn = turn_ang(),
     .speed = {up_to(0.225, 0.25f)},
     .translate = Translate::forward},
    {.states = {C.cur("StandA"), C.cur("Die")}, .speed = {set_to(0)}, .translate = Translate::forward},
};

// --- SoundCueTable -------------------------------------------------------------------------------------

consteval bodies_first::Cue cue(bodies_first::List<std::uint8_t, 3> frames, std::string_view clip, float p_lo,
                                float p_hi, float volume) {
  // Passes the one volume as both bounds, so only the pitch varies: the Idleherb cue plays at a
  // pitch between 0.5 and 1 and always at volume 0.5. There is no condition argument here, so the
  // row alone decides in which states a cue plays.
  return parts::cue(A, frames, clip, p_lo, p_hi, volume, volume);
}
using parts::step;
using Role = CueRow::Role;

// The first row that holds is the only one processed, so the growl rows must stay above the plain
// walking row. While Walk blends into WalkGrowl both hold, and the growl wins; below it, the growl
// would be missed during the blend. For the same reason a walk blending into StandA already uses
// the first row and makes no footsteps. Every cue frame is also a latch frame, so a sound plays
// once per pass: in Rise the cue at 9 sets the latch, 10 clears it, and the one at 15 can play.
constexpr CueRow kCues[] = {
    {.states = {C.either("StandA"), C.either("EatB"), C.either("RiseStand"), C.either("SitA"), C.either("Sleep")},
     .cues = {cue({5}, "Idleherb", 0.5f, 1, 0.5f)},
     .latch = {5}},
    {.states = {C.either("StandB"), C.either("RiseGrowl")}, .cues = {cue({5}, "Arge4", 0.75f, 1, 0.75f)}, .latch = {5}},
    {.states = {C.either("EatA")}, .cues = {cue({11}, "Chew", 0.75f, 1, 0.1f)}, .latch = {11}},
    {.states = {C.either("EatC")}, .cues = {cue({5, 20}, "Chew", 0.75f, 1, 0.1f)}, .latch = {5, 20}},
    {.states = {C.either("Sitting"), C.either("Rising")}, .cues = {cue({5}, "Arge1", 0.75f, 1, 0.5f)}, .latch = {5}},
    {.states = {C.either("SitB")}, .cues = {cue({5}, "Arge1", 0.75f, 1, 0.75f)}, .latch = {5}},
    {.states = {C.either("Rise")},
     .cues = {cue({9}, "Arge3", 0.75f, 1, 1), same_pitch(cue({15}, "Arge3", 1, 1, 1))},
     .latch = {9, 15}},
    {.states = {C.either("Rise-")},
     .cues = {cue({3}, "Arge1", 0.75f, 1, 1), same_pitch(step({10}, 1, 1, 1))},
     .latch = {3, 10}},
    {.states = {C.either("WalkGrowl"), C.either("WalkGrowl-")}, .cues = {cue({5}, "Arge4", 0.8f, 1.2f, 1)}, .latch = {5}},
    {.states = {C.either("RunGrowl")}, .cues = {cue({5}, "Arge2", 0.8f, 1.2f, 1)}, .latch = {5}},
    {.states = {C.either("Walk"), C.either("Walk-"), C.either("Strafe-"), C.either("Strafe+"), C.either("Run")},
     .cues = {step({10, 25}, 0.8f, 1, 0.5f)},
     .latch = {10, 25}},
    {.states = {C.either("Die")},
     .while_alive = true,
     .role = Role::death,
     .cues = {cue({4}, "Arge2", 0.75f, 1, 1), step({20}, 0.75f, 0.75f, 2)},
     .latch = {4, 20}},
    // Clears isdead after its cue in the design; nothing in the step reads it in between.
    {.states = {C.either("Die-")}, .role = Role::rise, .cues = {cue({2}, "Arge3", 0.75f, 1, 1)}, .latch = {2}},
};

// --- BoneBendTable: the look graded from the shoulders to the head -------------------------------------------

constexpr BendRow kBends[] = {
    {.bones = kBones({"Neck0"}), .x = {.p = -1.0f / 16}, .y = {.roll = 1}, .z = {.y = -1.0f / 8}},
    {.bones = kBones({"Neck1"}), .x = {.p = -1.0f / 14}, .y = {.roll = 1}, .z = {.y = -1.0f / 7}},
    {.bones = kBones({"Neck2"}), .x = {.p = -1.0f / 12}, .y = {.roll = 1}, .z = {.y = -1.0f / 6}},
    {.bones = kBones({"Neck3"}), .x = {.p = -1.0f / 10}, .y = {.roll = 1}, .z = {.y = -1.0f / 5}},
    {.bones = kBones({"Neck4"}), .x = {.p = -1.0f / 8}, .y = {.roll = 1}, .z = {.y = -1.0f / 4}},
    {.bones = kBones({"Neck5"}), .x = {.p = -1.0f / 6}, .y = {.roll = 1}, .z = {.y = -1.0f / 3}},
    {.bones = kBones({"Neck6"}), .x = {.p = -1.0f / 4}, .y = {.roll = 1}, .z = {.y = -1.0f / 2}},
    {.bones = kBones({"Neck7"}), .x = {.p = -0.5f}, .y = {.roll = 1}, .z = {.y = -1, .b = 1}},
    {.bones = kBones({"Neck8", "Neck9", "Neck10"}), .x = {.p = -1}, .y = {.roll = 1}, .z = {.y = -1, .b = 1}},
    {.bones = kBones({"Neck11", "Neck12", "Neck13", "Neck14", "Neck15", "Neck16", "Head"}), .x = {.p = -1}, .z = {.y = -1, .b = 1}},
    {.bones = kBones.range("Spine0", "Spine2"), .z = {.b = 1}},
    {.bones = kBones.range("Tail0", "Tail8"), .z = {.b = -1}},
};

// The limits hold for the look as a whole, not for single bones; kBends then spreads it along the
// neck, so a wider limit here bends many bones further at once. Yaw is symmetric, but pitch is
// not: it reaches -10 on one side and only 5 on the other.
constexpr Clamp kClamps[] = {{Field::spineYaw, -12, 12}, {Field::spinePitch, -10, 5}};

}  // namespace

// The tables by name: the species' creature script runs them too.
namespace bodies_second {

// The death threshold matches the last cue of Die: the step sound plays at frame 20, the strict
// test sets isdead from 21 on, and the row is then skipped as long as isdead stands. Moving that
// cue past the threshold would silence it. The kinematic list covers Die and Die- alike, and since
// it tests cur, a blend toward Sitting counts only once Sitting is the current state. Steps and
// falls use the same pair of sounds, one for land and one for water.
constexpr GroundTable kArgeTable{
    .word = "Arge",
    .clips = kClips.items,
    .state_hashes = kHashes,
    .normal_clips = kNormal.items,
    .bones = kBones.items,
    .clip_fields = kClipFields.items,
    .params = kParams.items,
    .scale = 1.0f,
    .inert_when_ai = true,
    .creation = {Create::find_player, Create::bones, Create::components, Create::dino_index},
    .frame = kFrame,
    .physics = kPhysics,
    .late = parts::kLateRollFirst,
    .chains = kChains,
    .death_cleared = parts::kAllNine,
    .steering = {.a_target = -0.5f, .d_target = 0.5f, .rate = 0.025f},
    .look = {.mode = Look::Mode::follow, .yaw_factor = 1, .pitch_factor = 1, .decay = 0.05f},
    .rest = {C.cur("EatB")},
    .kinematic = {C.cur("Sitting"), C.cur("Rising"), C.cur("SitA"), C.cur("SitB"), C.cur("Sleep"), C.cur("Die"),
                  C.cur("Die-")},
    .motion = kMotion,
    .cues = kCues,
    .death_threshold = 20,
    .step_land = A("Largestep"),
    .step_water = A("Largesplash"),
    .fall_land = A("Largestep"),
    .fall_water = A("Largesplash"),
    .roll_divisor = 32,
    .balance_factor = -16,
    .balance_rate = 0.01f,
    .clamps = kClamps,
    .bends = kBends,
    .ground = {},
};
// Checks the table during the build, so a table that valid() rejects never gets as far as running.
static_assert(valid(kArgeTable));

}  // namespace bodies_second

// The table is a template argument, so make_body is instantiated for Arge alone and the kind only
// holds a pointer to it. The clip fields come from the same table, which keeps the announced
// sounds and the ones the cues use in step.
const BodyKind kArgeBody{"Arge", &bodies_second::make_body<bodies_second::kArgeTable>,
                          bodies_second::kArgeTable.clip_fields};

}  // namespace talonfell
