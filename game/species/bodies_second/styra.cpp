// The body of Styra: the ground-aligned template with Styra's tables, rows
// in the order of the design's tables. Its departures: the "Dino" index
// first and the links last at creation, the look that holds, the late step
// that clamps first, and the stop at once on a transition into a stand.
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

// Supplies the clip names that the later tables refer to, so Styra's body is described here as
// data and the shared template does the work. State hashes, motion rows, sound cues and the rest
// and kinematic lists look their clips up in this list by name, and kStyraTable gathers them all.
// Within one physics step the data goes from held keys to "State", then to motion, then to the
// clip frame that triggers sounds. A renamed clip must be changed here and in every row that names
// it.
constexpr auto kClips = clip_names({
    "Stand1A", "Stand2A", "EatA", "EatC", "Walk", "Step2ToWalk", "WalkGrowl", "Step1", "Step2", "Step2ToEat",
    "Step1ToStand2C", "Step1-", "Step2-", "Step1ToWalk-", "Walk-", "Step2-ToSit", "Step1-ToStand1C", "Step1Attack",
    "Step2Attack", "Strafe1+", "Strafe2-", "Strafe1-", "Strafe2+", "Run", "Step2ToRun", "RunAttackA", "RunGrowl",
    "RunAttackB", "Stand1Attack", "Stand2Attack", "SitLoop", "SleepLoop", "EatB", "Stand1B", "Stand1C", "Stand2B",
    "Stand2C", "SitGrowl", "Die1", "Die2", "Rise1", "Rise2", "Sitting+", "Sitting-",
});
// Built from kClips, so the hashes cannot drift from the names. The word "Styra" is written here,
// in kStyraTable and in kStyraBody, and the three have to agree.
constexpr auto kHashes = bodies_first::state_hashes("Styra", kClips);
// Short name for the row tables. C.cur tests the state playing now, C.next the one being entered,
// C.either both. The choice matters: the strafe rows use either and so act during the blend as
// well, while the walk row uses cur and acts only once walking is the current state.
constexpr const auto& C = kClips;

// A plain list of names without the cur and next forms. Each entry also stands in kClips with the
// same spelling. Attacks, growls, eating, sitting, dying and rising are left out, and so are the
// steps that lead into a stand, a meal or a sit, such as "Step2ToEat".
constexpr auto kNormal = bodies_first::name_list({
    "Stand1A", "Stand2A", "Walk", "Walk-", "Run", "Step1", "Step2", "Step1-", "Step2-", "Step2ToWalk",
    "Step1ToWalk-", "Step2ToRun", "Strafe1+", "Strafe1-", "Strafe2+", "Strafe2-",
});

// Each path spells out all its parents, so renaming one node of the skeleton touches every entry
// below it: a new name for spine1 changes Spine1, Spine2, the necks and Head. The bend rows take
// the spine and tail as runs from a first to a last name, so those entries must stay together and
// in order. The nodes spine3 and spine4 occur only inside the neck paths and have no bend of their
// own.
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

// The cues name most of these directly. The two step and two splash fields are reached another
// way: a step or fall cue carries only kStepClip or kFallClip, and kStyraTable says which field
// that means on land and in water.
constexpr auto kClipFields = bodies_first::name_list({"Medstep", "Medsplash", "Sniff2", "Chew", "Slip", "Largestep",
                                                      "Largesplash", "Idleherb", "Styra1", "Styra2", "Styra3",
                                                      "Styra4"});
// Handed to parts::cue, which serves several species and so needs to be told whose field list a
// name belongs to.
constexpr const auto& A = kClipFields;

// "State" and "Idle" are Int because the chains write negative values to them, such as -10 for D.
// The order here is not the chain order: the chains run "Attack", "Idle", "State", and the shared
// steps pick them by position in kChains, 0 and 1 in the frame and 2 in the physics step.
// Reordering kChains would therefore move a parameter to another step.
constexpr auto kParams = bodies_first::param_list({
    {"State", bodies_first::ParamType::Int},
    {"Attack", bodies_first::ParamType::Bool},
    {"Idle", bodies_first::ParamType::Int},
});
// Lets the chains name their parameter. Within a chain the narrower key tests stand above the
// wider ones: Space with W gives 2, and only without Space and LeftShift does W reach its own row
// and give 1. With W listed first, the values 2 and 3 could not come up. When no row fits, the
// parameter returns to 0.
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
              {.test = {K::D}, .value = set(-10)}},
     .otherwise = set(0)},
};

// --- StateMotionTable ----------------------------------------------------------------------------

constexpr MotionRow kMotion[] = {
    // Any transition into a stand or an eat stops the animal at once.
    {.states = {C.next("Stand1A"), C.next("Stand2A"), C.next("EatA"), C.next("EatC")}, .speed = {set_to(0)}},
    {.states = {C.cur("Walk"), C.cur("Step2ToWalk"), C.cur("WalkGrowl"), C.cur("Step1"), C.cur("Step2"),
                C.cur("Step2ToEat"), C.cur("Step1ToStand2C")},
     .turn = turn_ang(),
     .speed = {toward(0.125, 0.5f, 2.0f)},
     .translate = Translate::forward},
    {.states = {C.cur("Step1-"), C.cur("Step2-"), C.cur("Step1ToWalk-"), C.cur("Walk-"), C.cur("Step2-ToSit"),
                C.cur("Step1-ToStand1C")},
     .turn = turn_ang(-1),
     .speed = {down_to(-0.05, 0.5f)},
     .translate = Translate::forward},
    {.states = {C.either("Step1Attack"), C.either("Step2Attack")},
     .speed = {up_to(0.15, 2.5f), when(set_to(0), {.nt = nt_above(0.5)})},
     .translate = Translate::forward},
    {.states = {C.either("Strafe1+"), C.either("Strafe2-")},
     .turn = turn_ang(),
     .speed = {set_to(0.01)},
     .translate = Translate::left},
    {.states = {C.either("Strafe1-"), C.either("Strafe2+")},
     .turn = turn_ang(),
     .speed = {set_to(0.01)},
     .translate = Translate::right},
    {.states = {C.cur("Run"), C.cur("Step2ToRun"), C.cur("RunAttackA"), C.cur("RunGrowl")},
     .turn = turn_ang(),
     .speed = {up_to(0.5, 1.5f)},
     .translate = Translate::forward},
    // No lower bound: the content plays RunAttackB once, so it never backs far.
    {.states = {C.either("RunAttackB")}, .turn = turn_ang(), .speed = {add(-0.2f)}, .translate = Translate::forward},
};

// --- SoundCueTable -------------------------------------------------------------------------------------

consteval bodies_first::Cue cue(bodies_first::List<std::uint8_t, 3> frames, std::string_view clip, float p_lo,
                                float p_hi, float v_lo, float v_hi = -1.0f, Condition when = {}) {
  // Binds the shared cue form to Styra's fields. Leaving out v_hi passes -1, which parts::cue
  // replaces with v_lo: 0.75 alone means a volume from 0.75 to 0.75, while 0.75 with 1 gives a
  // range. Since the condition comes after v_hi, the "Chew" cue for EatA writes the -1 out to
  // reach it.
  return parts::cue(A, frames, clip, p_lo, p_hi, v_lo, v_hi, when);
}
using parts::fall;
using parts::step;
using Role = CueRow::Role;

// In each row the latch lists every frame its cues use, once each, so a changed cue frame needs
// the same change in the latch. Stand1B has two cues on frame 3 and a latch of just 3. The row
// shared by the stands, SitLoop, SleepLoop and EatA limits "Chew" to EatA by a condition, yet its
// latch holds 20 for all of them. One cue takes at most three frames.
constexpr CueRow kCues[] = {
    {.states = {C.either("Walk"), C.either("Walk-"), C.either("Step2ToWalk"), C.either("Step1ToWalk-"),
                C.either("Strafe1+"), C.either("Strafe1-"), C.either("Strafe2+"), C.either("Strafe2-")},
     .cues = {step({8, 22}, 0.8f, 1, 0.5f)},
     .latch = {8, 22}},
    {.states = {C.either("WalkGrowl")}, .cues = {cue({4}, "Styra4", 1, 1.25f, 1)}, .latch = {4}},
    {.states = {C.either("Step1"), C.either("Step1-"), C.either("Step2"), C.either("Step2-"), C.either("Step2-ToSit")},
     .cues = {step({10}, 0.75f, 1, 0.5f)},
     .latch = {10}},
    {.states = {C.either("Run")},
     .cues = {cue({3}, "Sniff2", 0.8f, 1, 0.25f), step({20, 25}, 0.8f, 1, 1)},
     .latch = {3, 20, 25}},
    {.states = {C.either("RunGrowl")},
     .cues = {cue({4}, "Styra4", 0.8f, 1.25f, 1), step({20, 25}, 0.8f, 1, 1)},
     .latch = {4, 20, 25}},
    {.states = {C.either("RunAttackA")},
     .cues = {cue({4}, "Styra1", 0.8f, 1.25f, 1), step({20, 25}, 0.8f, 1, 1)},
     .latch = {4, 20, 25}},
    {.states = {C.either("RunAttackB")},
     .cues = {cue({3}, "Styra1", 1, 1.25f, 1), same_pitch(cue({15}, "Slip", 1, 1, 0.75f))},
     .latch = {3, 15}},
    {.states = {C.either("Step1Attack"), C.either("Step2Attack")},
     .cues = {cue({5}, "Styra2", 1, 1.5f, 0.75f), step({11}, 1, 1.5f, 0.75f), cue({20}, "Styra1", 0.75f, 1, 0.5f)},
     .latch = {5, 11, 20}},
    {.states = {C.either("Stand1Attack"), C.either("Stand2Attack")},
     .cues = {step({11}, 1, 1.5f, 0.5f, 1), cue({20}, "Styra1", 0.75f, 1, 0.5f)},
     .latch = {11, 20}},
    {.states = {C.cur("Stand1A"), C.cur("Stand2A"), C.cur("SitLoop"), C.cur("SleepLoop"), C.cur("EatA")},
     .cues = {cue({15}, "Idleherb", 1, 1.25f, 0.5f), cue({20}, "Chew", 1, 1.25f, 0.75f, -1, {.state = {C.cur("EatA")}})},
     .latch = {15, 20}},
    {.states = {C.cur("EatB")}, .cues = {cue({0, 10, 20}, "Chew", 1, 1.25f, 0.75f)}, .latch = {0, 10, 20}},
    {.states = {C.cur("Stand1B")},
     .cues = {cue({3}, "Styra3", 1, 1.25f, 0.75f), same_pitch(cue({3}, "Slip", 1, 1, 0.75f))},
     .latch = {3}},
    {.states = {C.cur("Stand1C")},
     .cues = {cue({2}, "Styra4", 1, 1.25f, 1), same_pitch(step({10}, 1, 1, 0.75f)),
              same_pitch(cue({14}, "Styra2", 1, 1, 1))},
     .latch = {2, 10, 14}},
    {.states = {C.cur("Stand2B")},
     .cues = {cue({5}, "Styra1", 1, 1.25f, 0.75f, 1), same_pitch(cue({5}, "Slip", 1, 1, 1))},
     .latch = {5}},
    {.states = {C.cur("Stand2C")}, .cues = {cue({4}, "Styra2", 1, 1.25f, 1)}, .latch = {4}},
    {.states = {C.cur("SitGrowl")}, .cues = {cue({5}, "Styra1", 1, 1.25f, 1)}, .latch = {5}},
    {.states = {C.cur("Die1"), C.cur("Die2")},
     .while_alive = true,
     .role = Role::death,
     .cues = {cue({5}, "Styra3", 0.5f, 0.75f, 0.75f, 1), fall({20}, 0.5f, 0.75f, 1)},
     .latch = {5, 20}},
    {.states = {C.cur("Rise1"), C.cur("Rise2")}, .role = Role::rise, .cues = {cue({5}, "Styra1", 0.75f, 1.25f, 1)},
     .latch = {5}},
};

// --- BoneBendTable ------------------------------------------------------------------------------------------

constexpr BendRow kBends[] = {
    {.bones = kBones({"Neck0", "Neck1", "Neck2", "Neck3", "Head"}),
     .x = {.p = -1},
     .y = {.roll = 1},
     .z = {.y = -1, .b = 1}},
    {.bones = kBones.range("Spine0", "Spine2"), .z = {.b = 1}},
    {.bones = kBones.range("Tail0", "Tail8"), .z = {.b = -1}},
};

// These limits run before balance, roll and bends, so everything later in the step works from
// limited angles. A spineYaw of 35 enters the roll as 20.
constexpr Clamp kClamps[] = {{Field::spineYaw, -20, 20}, {Field::spinePitch, -15, 15}};

}  // namespace

// The tables by name: the species' creature script runs them too.
namespace bodies_second {

// The position of a step in frame, physics and late is its running order. "State" is written
// before steering and motion, and the clip frame is updated before the cues that test it. In
// kMotion the stop row stands first because going from Walk to Stand1A fits both it and the walk
// row. Backward rows still use Translate::forward and go back through a negative speed. The strafe
// names do not tell the side: "Strafe1+" and "Strafe2-" go left, the other two right.
constexpr GroundTable kStyraTable{
    .word = "Styra",
    .clips = kClips.items,
    .state_hashes = kHashes,
    .normal_clips = kNormal.items,
    .bones = kBones.items,
    .clip_fields = kClipFields.items,
    .params = kParams.items,
    .scale = 1.0f,
    .creation = {Create::dino_index, Create::bones, Create::components, Create::find_player},
    .frame = parts::kFrame,
    .physics = parts::kPhysics,
    .late = parts::kLateClampsFirst,
    .chains = kChains,
    .death_cleared = parts::kAllNine,
    .steering = {.a_target = -1.5f, .d_target = 1.5f, .rate = 0.025f},
    .look = {.mode = Look::Mode::keep, .decay = 0.05f},
    .rest = {C.cur("EatC")},
    .kinematic = {C.cur("Die1"), C.cur("Die2"), C.cur("Rise1"), C.cur("Rise2"), C.cur("Sitting+"),
                  C.cur("Sitting-"), C.cur("SitLoop"), C.cur("SitGrowl"), C.cur("SleepLoop")},
    .motion = kMotion,
    .cues = kCues,
    .death_threshold = 25,
    .step_land = A("Medstep"),
    .step_water = A("Medsplash"),
    .fall_land = A("Largestep"),
    .fall_water = A("Largesplash"),
    .roll_divisor = 16,
    .balance_factor = -4,
    .balance_rate = 0.05f,
    .clamps = kClamps,
    .bends = kBends,
    .ground = {},
};
// Checks the whole table during the build, so an edit that breaks a rule of valid stops
// compilation before a body is made from it.
static_assert(valid(kStyraTable));

}  // namespace bodies_second

// The table is a template argument, which gives Styra its own make_body function and requires the
// table to stay a compile-time constant. The clip fields are taken from the table, so the kind and
// the cues share one list.
const BodyKind kStyraBody{"Styra", &bodies_second::make_body<bodies_second::kStyraTable>,
                          bodies_second::kStyraTable.clip_fields};

}  // namespace talonfell
