// The body of Kent: the ground-aligned template with Kent's tables, rows in
// the order of the design's tables. Its departures: the links and the "Dino"
// index at creation, the look that holds instead of following the mouse,
// the late step that clamps first, and the turning attack at a fixed rate.
#include "game/species/bodies_second/bodies.h"
#include "game/species/bodies_second/table_parts.h"

namespace talonfell {
namespace {

using namespace bodies_second;
using bodies_first::clip_names;
using bodies_first::nt_at_least;
using bodies_first::nt_below;
using bodies_first::set;
using K = DinoKey;

// The keys for the lookups through C: renaming a clip means renaming it in kNormal and in the
// motion, cue, rest and kinematic rows too. Signs and endings are part of the name, so
// "AttackLoop" and "AttackLoopGrowl", or "Sitting+" and "Sitting-", are separate clips that match
// separately.
constexpr auto kClips = clip_names({
    "Step1", "Step2", "Step2ToWalk", "Walk", "WalkGrowl", "Step2ToEatA", "Step2ToEatC", "Step2ToStand1C",
    "Stand1A", "Stand2A", "EatC", "Step1-", "Step2-", "Step1ToWalk-", "Walk-", "Step2-ToSit", "Step2-ToStand2C",
    "Strafe1+", "Strafe2-", "Strafe1-", "Strafe2+", "Run", "Step2ToRun", "RunGrowl", "Stand1ToAttackA",
    "Stand1ToAttackB", "AttackLoop", "SitLoop", "SleepLoop", "EatA", "EatB", "Stand1B", "Stand2B", "Stand1C",
    "Stand2C", "SitGrowl", "AttackC", "Stand2ToAttack", "Step2ToAttackB", "AttackLoopGrowl", "Die1", "Die2",
    "Rise1", "Rise2", "Sitting+", "Sitting-",
});
// Stops the build when a name is lost or added without the count being changed. It does not look
// at spelling or order.
static_assert(kClips.size() == 46);
// The word given here and .word in kKentTable have to stay the same text. The clips come from
// kClips itself, so the hashes follow any change to that list.
constexpr auto kHashes = bodies_first::state_hashes("Kent", kClips);
// Another name for kClips that keeps the rows short. The choice of cur, next or either decides
// when a row takes hold. In the forward motion row the speed ramps toward 0.05 but is set to 0 as
// soon as Stand1A, Stand2A or EatC is next, so Kent has stopped before that clip becomes current.
// The zero comes after the ramp in the list and has to stay there, or the ramp would move the
// speed off 0 again.
constexpr const auto& C = kClips;

// The plain stands and the ordinary ways of moving, 16 of the 46 clips. The attack, eat, sit,
// sleep, death and rise clips are left out, and so are the two growls that move, WalkGrowl and
// RunGrowl.
constexpr auto kNormal = bodies_first::name_list({
    "Stand1A", "Stand2A", "Walk", "Walk-", "Run", "Step1", "Step2", "Step1-", "Step2-", "Step2ToWalk",
    "Step1ToWalk-", "Step2ToRun", "Strafe1+", "Strafe1-", "Strafe2+", "Strafe2-",
});

// Each entry pairs a short name with the whole path from the root. The neck hangs below spine4, so
// a change to a spine bone's name has to be made in the neck and head paths too, although spine3
// and spine4 have no entry of their own. The tail and spine are picked in kBends by first and last
// name, so a bone put between "Tail0" and "Tail8" would join the tail's bend.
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

// The names that cue() and the step and fall slots of the table may use. Sniff2 stands before Chew
// here, which is not the order in each species, so nothing should rely on a position.
constexpr auto kClipFields = bodies_first::name_list(
    {"Medstep", "Medsplash", "Sniff2", "Chew", "Largestep", "Largesplash", "Idleherb", "Kent1", "Kent2", "Kent3"});
// Handed to parts::cue by the helper below and called directly in kKentTable; both therefore
// search the same list.
constexpr const auto& A = kClipFields;

// Attack is a Bool and the other two are integers, though the key map writes all three with set().
// The type matters to whoever reads the parameter, so change it together with its reader.
constexpr auto kParams = bodies_first::param_list({
    {"State", bodies_first::ParamType::Int},
    {"Attack", bodies_first::ParamType::Bool},
    {"Idle", bodies_first::ParamType::Int},
});
// Used by the chains below, where the first row that matches decides. State has two rows for a
// single key at the end: Space gives 100 and LeftControl gives -100. They must stay below the
// others. Space with W gives 2 and Space with S gives -2 only because those rows are met before
// the bare Space row, and Space with A gives 10 for the same reason. E and Alpha1 both write Idle
// 1, so either key starts the same idle. With nothing held, each chain falls to 0.
constexpr const auto& P = kParams;

// --- key map -----------------------------------------------------------------------------------

constexpr Parameter kChains[] = {
    {.param = P("Attack"), .rows = {{.test = {K::Mouse0}, .value = set(1)}}, .otherwise = set(0)},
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
              {.test = {K::D}, .value = set(-10)},
              {.test = {K::Space}, .value = set(100)},
              {.test = {K::LeftControl}, .value = set(-100)}},
     .otherwise = set(0)},
};

// --- StateMotionTable ----------------------------------------------------------------------------

constexpr MotionRow kMotion[] = {
    {.states = {C.either("Step1"), C.either("Step2"), C.either("Step2ToWalk"), C.either("Walk"),
                C.either("WalkGrowl"), C.either("Step2ToEatA"), C.either("Step2ToEatC"), C.either("Step2ToStand1C")},
     .turn = turn_ang(1, {}, {.state = {C.cur("Step1"), C.cur("Step2")}, .nt = nt_at_least(0.8)}),
     .speed = {toward(0.05, 0.5f, 1.0f),
               when(set_to(0), {.state = {C.next("Stand1A"), C.next("Stand2A"), C.next("EatC")}})},
     .translate = Translate::forward},
    {.states = {C.either("Step1-"), C.either("Step2-"), C.either("Step1ToWalk-"), C.either("Walk-"),
                C.either("Step2-ToSit"), C.either("Step2-ToStand2C")},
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
     .speed = {up_to(0.25, 1.0f)},
     .translate = Translate::forward},
    // The turning attack: 2.75 degrees a step about the down axis, whatever the keys.
    {.states = {C.either("Stand1ToAttackA"), C.either("Stand1ToAttackB")},
     .turn = turn_fixed(2.75f, -1, {.nt = nt_below(0.8)}),
     .speed = {when(up_to(kUnbounded, 0.3f), {.nt = nt_below(0.8)}), otherwise(set_to(0))},
     .translate = Translate::forward},
    {.states = {C.cur("Stand1A"), C.next("Stand2A"), C.next("AttackLoop")},
     .speed = {set_to(0)},
     .translate = Translate::forward},
};

// --- SoundCueTable -------------------------------------------------------------------------------------

consteval bodies_first::Cue cue(bodies_first::List<std::uint8_t, 3> frames, std::string_view clip, float p_lo,
                                float p_hi, float volume, Condition when = {}) {
  // One volume serves as both ends of the volume range, so it does not vary between plays, while
  // the pitch may lie between p_lo and p_hi. A cue without a condition applies to each state of
  // its row; give one when only some of them should sound.
  return parts::cue(A, frames, clip, p_lo, p_hi, volume, volume, when);
}
using parts::fall;
using parts::step;
using Role = CueRow::Role;

// Clips that move alike share a row, and a condition picks out the extra sound. WalkGrowl gets
// Kent2 at frame 4 and then the steps at 8 and 22; plain Walk gets only the steps. RunGrowl does
// the same with Kent1. The latch still lists 4 for the whole row, as it has to cover each frame
// that some cue of the row uses. Rise1 and Rise2 are Kent's return from death and carry the rise
// role, and the row of Die1 and Die2 sets while_alive along with the death role.
constexpr CueRow kCues[] = {
    {.states = {C.either("Walk"), C.either("Walk-"), C.either("Step2ToWalk"), C.either("Step1ToWalk-"),
                C.either("WalkGrowl"), C.either("Strafe1+"), C.either("Strafe1-"), C.either("Strafe2+"),
                C.either("Strafe2-")},
     .cues = {cue({4}, "Kent2", 1, 1.25f, 1, {.state = {C.either("WalkGrowl")}}), step({8, 22}, 0.8f, 1, 0.5f)},
     .latch = {4, 8, 22}},
    {.states = {C.either("Step1"), C.either("Step1-"), C.either("Step2"), C.either("Step2-"),
                C.either("Step2ToEatA"), C.either("Step2ToEatC"), C.either("Step2ToAttackB"), C.either("Step2-ToSit")},
     .cues = {step({10}, 0.75f, 1, 0.5f)},
     .latch = {10}},
    {.states = {C.either("Run"), C.either("RunGrowl")},
     .cues = {cue({4}, "Kent1", 0.8f, 1.25f, 1, {.state = {C.either("RunGrowl")}}), step({8, 22}, 0.8f, 1, 0.75f)},
     .latch = {4, 8, 22}},
    {.states = {C.cur("Stand1A"), C.cur("Stand2A"), C.cur("SitLoop"), C.cur("SleepLoop"), C.cur("EatA"),
                C.cur("AttackLoop")},
     .cues = {cue({20}, "Chew", 1, 1.25f, 0.5f, {.state = {C.cur("EatA")}}), cue({15}, "Idleherb", 1, 1.25f, 0.5f)},
     .latch = {20, 15}},
    {.states = {C.cur("EatB")}, .cues = {cue({0, 10, 20}, "Chew", 1, 1.25f, 0.5f)}, .latch = {0, 10, 20}},
    {.states = {C.cur("Stand1B"), C.cur("Stand2B")}, .cues = {cue({5}, "Kent1", 1, 1.25f, 1)}, .latch = {5}},
    {.states = {C.cur("Stand1C")}, .cues = {cue({2}, "Kent3", 1, 1.25f, 1)}, .latch = {2}},
    {.states = {C.cur("Stand2C")}, .cues = {cue({5}, "Sniff2", 1, 1.25f, 0.75f)}, .latch = {5}},
    {.states = {C.cur("SitGrowl")}, .cues = {cue({1}, "Kent1", 1, 1.25f, 1)}, .latch = {1}},
    {.states = {C.cur("AttackC")},
     .cues = {cue({4}, "Kent1", 1, 1.25f, 1), cue({6}, "Sniff2", 1, 1.25f, 0.75f)},
     .latch = {4, 6}},
    {.states = {C.cur("Stand1ToAttackA"), C.cur("Stand2ToAttack")}, .cues = {cue({4}, "Kent1", 1, 1.25f, 1)},
     .latch = {4}},
    {.states = {C.cur("Stand1ToAttackB")},
     .cues = {cue({3}, "Kent2", 1, 1.25f, 1), cue({5}, "Sniff2", 1, 1.25f, 0.75f)},
     .latch = {3, 5}},
    {.states = {C.cur("AttackLoopGrowl")}, .cues = {cue({3}, "Kent3", 1, 1.25f, 1)}, .latch = {3}},
    {.states = {C.cur("Die1"), C.cur("Die2")},
     .while_alive = true,
     .role = Role::death,
     .cues = {cue({5}, "Kent3", 0.5f, 0.75f, 1), fall({20}, 0.75f, 1, 1)},
     .latch = {5, 20}},
    {.states = {C.cur("Rise1"), C.cur("Rise2")}, .role = Role::rise, .cues = {cue({5}, "Kent1", 0.75f, 1.25f, 1)},
     .latch = {5}},
};

// --- BoneBendTable ------------------------------------------------------------------------------------------

constexpr BendRow kBends[] = {
    {.bones = kBones({"Neck0", "Neck1", "Neck2", "Neck3", "Head"}),
     .x = {.p = 1},
     .y = {.roll = -1},
     .z = {.y = -1, .b = 1}},
    {.bones = kBones.range("Spine0", "Spine2"), .z = {.b = 1}},
    {.bones = kBones.range("Tail0", "Tail8"), .z = {.b = -1}},
};

// Narrower in pitch than in yaw and not centred: a pitch of 18 becomes 15, one of -12 becomes -10.
// As the late step clamps first, the steps after it in that late step use these limits already
// applied.
constexpr Clamp kClamps[] = {{Field::spineYaw, -30, 30}, {Field::spinePitch, -10, 15}};

}  // namespace

// The tables by name: the species' creature script runs them too.
namespace bodies_second {

constexpr GroundTable kKentTable{
    .word = "Kent",
    .clips = kClips.items,
    .state_hashes = kHashes,
    .normal_clips = kNormal.items,
    .bones = kBones.items,
    .clip_fields = kClipFields.items,
    .params = kParams.items,
    .scale = 1.0f,
    .creation = {Create::find_player, Create::bones, Create::components, Create::dino_index},
    .frame = parts::kFrame,
    .physics = parts::kPhysics,
    .late = parts::kLateClampsFirst,
    .chains = kChains,
    .death_cleared = parts::kAllNine,
    .steering = {.a_target = -1, .d_target = 1, .rate = 0.05f},
    .look = {.mode = Look::Mode::keep, .decay = 0.05f},
    .rest = {C.cur("EatC")},
    .kinematic = {C.cur("Die1"), C.cur("Die2"), C.cur("Rise1"), C.cur("Rise2"), C.cur("Sitting+"),
                  C.cur("Sitting-"), C.cur("SitLoop"), C.cur("SitGrowl"), C.cur("SleepLoop")},
    .motion = kMotion,
    .cues = kCues,
    .death_threshold = 20,
    .step_land = A("Medstep"),
    .step_water = A("Medsplash"),
    .fall_land = A("Largestep"),
    .fall_water = A("Largesplash"),
    .roll_divisor = 32,
    .balance_factor = -8,
    .balance_rate = 0.05f,
    .clamps = kClamps,
    .bends = kBends,
    .ground = {},
};
// Checks the finished table while compiling; a change to any piece above is tested here with the
// rest.
static_assert(valid(kKentTable));

}  // namespace bodies_second

// Takes the address of the make_body instance for this one table, so Kent shares the code of the
// template but not its instance. The name is spelled again here, apart from .word and the word in
// the hashes; the three go together.
const BodyKind kKentBody{"Kent", &bodies_second::make_body<bodies_second::kKentTable>,
                          bodies_second::kKentTable.clip_fields};

}  // namespace talonfell
