// The body of Troo: the ground-aligned template with Troo's tables, rows in
// the order of the design's tables. Its departures: "State" each frame, led
// by the jump key (which the body clears), "Idle" each physics step with its
// held value 100, the rest flag before the look, jumps that follow the
// "State" it wrote, the arms bent by the look, and its own GroundAlign:
// the height eased, left alone in the air, "Onground" from the height above
// the ground, upright while above it, sliding only beyond 25 degrees.
#include "game/species/bodies_second/bodies.h"
#include "game/species/bodies_second/table_parts.h"

namespace talonfell {
namespace {

using namespace bodies_second;
using bodies_first::clip_names;
using bodies_first::Flag;
using bodies_first::nt_above;
using bodies_first::nt_below;
using bodies_first::nt_inside;
using bodies_first::same_pitch;
using bodies_first::set;
using K = DinoKey;

// Names the clips that Troo's rows, hashes and state lists refer to, and kTrooTable then binds
// those parts into one table for the shared template. Keys become "State" and "Attack" in the
// frame step and "Idle" in the physics step, and "State" goes on to steer the speed during jumps.
// The airborne clips are named in several places: the motion rows that drive velY, the normal
// clips and the list that leaves the height alone. A new jump clip has to be considered for each
// of them.
constexpr auto kClips = clip_names({
    "Walk", "WalkGrowl", "WalkToStand", "RunToStand", "StandToWalk", "Steps+", "StepsGrowl+", "Steps-",
    "StepsGrowl-", "Strafe-", "Strafe+", "Run", "RunGrowl", "RunAttackB", "JumpAttack", "RunAttackA",
    "OnDinoStand", "OnDinoAttack", "StandJumpUp", "RunJumpUp", "JumpLoop", "JumpLoopAttack", "StandJumpDown",
    "RunJumpDown", "StandA", "StepsStand", "StandB", "StandC", "StandD", "StandE", "EatA", "EatB", "EatC",
    "GroundAttack", "AttackA", "AttackB", "SleepLoop", "Sleep+", "Sleep-", "Die", "Rise",
});
// Takes the names from kClips, so a clip added there gets its hash without an edit here. The word
// must match the one in kTrooTable.
constexpr auto kHashes = bodies_first::state_hashes("Troo", kClips);
// Rows pick a state with cur, next or either, and a row can mix them. The landing row opens with
// either and then splits: with RunJumpDown current the speed climbs to 0.75, with RunJumpDown only
// coming next it is added to, and in the remaining case, a StandJumpDown, it is set to 0. Changing
// cur to either in the first test would leave the second without a case.
constexpr const auto& C = kClips;

// Take-offs, the air loop and landings count as normal here, but JumpLoopAttack does not, nor do
// the growls and the other attacks. Of the stands only StandA, StandB and StepsStand are listed.
// The spelling has to match kClips.
constexpr auto kNormal = bodies_first::name_list({"StandA", "StandB", "Walk", "Run", "StandToWalk", "WalkToStand",
                                                  "RunToStand", "Steps+", "Steps-", "StepsStand", "Strafe+",
                                                  "Strafe-", "StandJumpUp", "RunJumpUp", "JumpLoop",
                                                  "StandJumpDown", "RunJumpDown"});

// Paths are written from the root, and the arms hang from spine5 under node names that contain a
// space, "left arm0" and "right arm0", which must be kept as they are. The bend rows look up Arm1
// and Arm2 by name, and each turns on a different axis, x for the left and y for the right, so
// swapping the two paths would bend both arms the wrong way.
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
    {"Tail9", "root/pelvis/tail0/tail1/tail2/tail3/tail4/tail5/tail6/tail7/tail8/tail9"},
    {"Tail10", "root/pelvis/tail0/tail1/tail2/tail3/tail4/tail5/tail6/tail7/tail8/tail9/tail10"},
    {"Tail11", "root/pelvis/tail0/tail1/tail2/tail3/tail4/tail5/tail6/tail7/tail8/tail9/tail10/tail11"},
    {"Spine0", "root/spine0"},
    {"Spine1", "root/spine0/spine1"},
    {"Spine2", "root/spine0/spine1/spine2"},
    {"Spine3", "root/spine0/spine1/spine2/spine3"},
    {"Spine4", "root/spine0/spine1/spine2/spine3/spine4"},
    {"Spine5", "root/spine0/spine1/spine2/spine3/spine4/spine5"},
    {"Arm1", "root/spine0/spine1/spine2/spine3/spine4/spine5/left arm0"},
    {"Arm2", "root/spine0/spine1/spine2/spine3/spine4/spine5/right arm0"},
    {"Neck0", "root/spine0/spine1/spine2/spine3/spine4/spine5/neck0"},
    {"Neck1", "root/spine0/spine1/spine2/spine3/spine4/spine5/neck0/neck1"},
    {"Neck2", "root/spine0/spine1/spine2/spine3/spine4/spine5/neck0/neck1/neck2"},
    {"Neck3", "root/spine0/spine1/spine2/spine3/spine4/spine5/neck0/neck1/neck2/neck3"},
    {"Head", "root/spine0/spine1/spine2/spine3/spine4/spine5/neck0/neck1/neck2/neck3/head"},
});

// There is no separate large step here: kTrooTable gives "Smallstep" and "Smallsplash" for the
// step fields and again for the fall fields. Renaming one of them means changing both places.
constexpr auto kClipFields = bodies_first::name_list({"Smallstep", "Smallsplash", "Swallow", "Idlecarn", "Bite",
                                                      "Troo1", "Troo2", "Troo3", "Troo4", "Troo5", "Troo6"});
// Used by the cue helper below and by the step and fall fields of kTrooTable, so both look names
// up in the same list.
constexpr const auto& A = kClipFields;

// "Onground" has no chain, because the ground settings in kTrooTable name it and it is written
// from the height above the ground, not from keys. The other three are each written by one chain,
// in the order "State", "Attack", "Idle".
constexpr auto kParams = bodies_first::param_list({
    {"State", bodies_first::ParamType::Int},
    {"Attack", bodies_first::ParamType::Bool},
    {"Idle", bodies_first::ParamType::Int},
    {"Onground", bodies_first::ParamType::Bool},
});
// Apart from the chains, the hold and ground settings use it to name "Idle" and "Onground". In the
// "State" chain the jump row stands first, so Space with W gives 2. That row clears Jump, so on
// the next frame it no longer fits and W gives 1, even with Space still down. LeftControl alone is
// last: held with W it gives 3, with A it gives 10, and only without the other movement keys does
// it give -4.
constexpr const auto& P = kParams;

// --- key map -----------------------------------------------------------------------------------

constexpr Parameter kChains[] = {
    // The jump key answers while Jump is set; the body clears it, so "State" is 2 for one frame.
    {.param = P("State"),
     .rows = {{.test = {K::Space}, .value = set(2), .clears = {Flag::Jump}},
              {.test = {K::LeftShift, K::W}, .value = set(4)},
              {.test = {K::LeftControl, K::W}, .value = set(3)},
              {.test = {K::W}, .value = set(1)},
              {.test = {K::S}, .value = set(-1)},
              {.test = {K::A}, .value = set(10)},
              {.test = {K::D}, .value = set(-10)},
              {.test = {K::LeftControl}, .value = set(-4)}},
     .otherwise = set(0)},
    {.param = P("Attack"), .rows = {{.test = {K::Mouse0}, .value = set(1)}}, .otherwise = set(0)},
    {.param = P("Idle"),
     .rows = {{.test = {K::Alpha1}, .value = set(1)},
              {.test = {K::Alpha2}, .value = set(2)},
              {.test = {K::E}, .value = set(2)},
              {.test = {K::Alpha3}, .value = set(3)},
              {.test = {K::Alpha4}, .value = set(4)},
              {.test = {K::Alpha5}, .value = set(5)},
              {.test = {K::Alpha6}, .value = set(6)},
              {.test = {K::Alpha7}, .value = set(7)},
              {.test = {K::Alpha8}, .value = set(-1)}},
     .otherwise = set(0)},
};

// The steps equal those of parts::kFrame, but the numbers point into this file's kChains, where 0
// is "State" and 1 is "Attack". Death clearing comes before both chains, so they read the flags
// after it has cleared them. Moving a chain in kChains without changing these numbers would write
// another parameter each frame.
constexpr FrameStep kFrame[] = {{Step::ai_move}, {Step::die_clear}, {Step::parameter, 0}, {Step::parameter, 1}};
// Chain 2, "Idle", is written here, and reset comes before look so that the look works with the
// rest flag of the same step. The cues come last because they test the frame that clip_frame has
// just taken. Motion depends on clip time nt: in Steps+ the speed is 0 at 0.3, 0.1 at 0.5 and 0
// again at 0.8. In Steps- it is 0 at 0.1, -0.1 at 0.3, 0 at 0.6 and -0.1 again at 0.8. The turn
// pauses in the same windows, so the two sets of limits must be changed together.
constexpr FrameStep kPhysics[] = {{Step::steer},  {Step::parameter, 2}, {Step::reset},     {Step::look},
                                  {Step::motion}, {Step::clip_frame},   {Step::sound_cues}};

// --- StateMotionTable ----------------------------------------------------------------------------

constexpr MotionRow kMotion[] = {
    {.states = {C.either("Walk"), C.either("WalkGrowl"), C.either("WalkToStand"), C.either("RunToStand"),
                C.either("StandToWalk")},
     .turn = turn_ang(),
     .speed = {toward(0.2, 0.25f, 2.0f), when(down_to(0, 0.5f), {.state = {C.cur("WalkToStand")}})},
     .translate = Translate::forward},
    // Inside the window neither a turn nor a speed: the forward move carries 0.
    {.states = {C.cur("Steps+"), C.cur("StepsGrowl+")},
     .turn = turn_ang(1, {}, {.nt = nt_inside(0.25, 0.45)}, {.nt = nt_above(0.7)}),
     .speed = {set_to(0.1), when(set_to(0), {.nt = nt_inside(0.25, 0.45)}), when(set_to(0), {.nt = nt_above(0.7)})},
     .translate = Translate::forward},
    {.states = {C.cur("Steps-"), C.cur("StepsGrowl-")},
     .turn = turn_ang(-1, {}, {.nt = nt_below(0.2)}, {.nt = nt_inside(0.5, 0.75)}),
     .speed = {set_to(-0.1), when(set_to(0), {.nt = nt_below(0.2)}), when(set_to(0), {.nt = nt_inside(0.5, 0.75)})},
     .translate = Translate::forward},
    {.states = {C.either("Strafe-")}, .turn = turn_ang(), .speed = {set_to(0.01)}, .translate = Translate::right},
    {.states = {C.either("Strafe+")}, .turn = turn_ang(), .speed = {set_to(0.01)}, .translate = Translate::left},
    {.states = {C.either("Run"), C.either("RunGrowl")},
     .turn = turn_ang(),
     .speed = {up_to(0.75, 1.0f)},
     .translate = Translate::forward},
    {.states = {C.either("RunAttackB")}, .turn = turn_ang(), .speed = {up_to(0.5, 1.0f)},
     .translate = Translate::forward},
    // Moves and turns only in a current RunAttackA or JumpAttack.
    {.states = {C.either("JumpAttack"), C.either("RunAttackA"), C.either("OnDinoStand"), C.either("OnDinoAttack")},
     .turn = turn_ang(1, {.state = {C.cur("RunAttackA"), C.cur("JumpAttack")}}),
     .speed = {when(set_to(0), {.state = {C.cur("RunAttackA")}, .nt = nt_above(0.8)}),
               otherwise(when(up_to(0.75, 1.0f), {.state = {C.cur("RunAttackA")}})),
               when(up_to(kUnbounded, 1.0f), {.state = {C.cur("JumpAttack")}, .nt = nt_inside(0.4, 0.9)}),
               otherwise(when(set_to(0), {.state = {C.cur("JumpAttack")}}))},
     .translate = Translate::forward,
     .translate_when = {.state = {C.cur("RunAttackA"), C.cur("JumpAttack")}}},
    // The speed changes without moving the animal; it carries into the next state.
    // velY is kept (it rises in the second half of the take-off) and moves nothing.
    {.states = {C.either("StandJumpUp")},
     .speed = {lerp_to(0, 0.01f), if_state(up_to(0.5, 2.5f), 1), if_state(down_to(0.5, 2.0f), -1),
               on(Field::velY, when(inclusive(up_to(0.5, 10.0f)), {.nt = nt_above(0.5)}))}},
    {.states = {C.either("RunJumpUp")},
     .turn = turn_ang(),
     .speed = {if_state(up_to(0.75, 2.5f), 1), if_state(down_to(0, 2.5f), -1),
               on(Field::velY, when(inclusive(up_to(0.5, 10.0f)), {.nt = nt_above(0.5)}))},
     .translate = Translate::forward},
    {.states = {C.either("JumpLoop"), C.either("JumpLoopAttack")},
     .turn = turn_ang(),
     .speed = {if_state(up_to(0.75, 2.5f), 1), if_state(down_to(0, 2.5f), -1), on(Field::velY, lerp_to(-2, 0.025f))},
     .translate = Translate::forward},
    {.states = {C.either("StandJumpDown"), C.either("RunJumpDown")},
     .turn = turn_ang(),
     .speed = {when(up_to(0.75, 5.0f), {.state = {C.cur("RunJumpDown")}}),
               otherwise(when(add(5.0f), {.state = {C.next("RunJumpDown")}})), otherwise(set_to(0)),
               on(Field::velY, set_to(0))},
     .translate = Translate::forward},
    {.states = {C.cur("StandA"), C.cur("StepsStand")}, .speed = {set_to(0)}},
};

// --- SoundCueTable (every row tests the next and the current state) --------------------------------------

consteval bodies_first::Cue cue(bodies_first::List<std::uint8_t, 3> frames, std::string_view clip, float p_lo,
                                float p_hi, float volume, Condition when = {}) {
  // Takes one volume and passes it as both ends of the range, so 0.1 plays between 0.1 and 0.1 and
  // the negative default of parts::cue does not come into play. That leaves the condition directly
  // after the volume, unlike a direct call to parts::cue, where v_hi stands between them.
  return parts::cue(A, frames, clip, p_lo, p_hi, volume, volume, when);
}
using parts::step;
using Role = CueRow::Role;

// Because rows test either state, a blend can fit two of them: going from Walk to Run fits the
// Walk row and the Run row, so moving a row can change what is heard. Walk shares its row with
// WalkGrowl, and a condition keeps "Troo5" on frame 2 for the growl while the steps on 10 and 25
// serve both. The latch covers each cue frame of its row. The death row ends with a step cue at
// one fixed pitch, not with a fall cue.
constexpr CueRow kCues[] = {
    {.states = {C.either("StandB")}, .cues = {cue({15}, "Idlecarn", 1.1f, 1.25f, 0.1f)}, .latch = {15}},
    {.states = {C.either("StandC")}, .cues = {cue({2}, "Troo5", 0.9f, 1.1f, 0.75f)}, .latch = {2}},
    {.states = {C.either("StandD")}, .cues = {cue({1, 8, 16}, "Troo4", 0.9f, 1.1f, 0.75f)}, .latch = {1, 8, 16}},
    {.states = {C.either("StandE")}, .cues = {cue({6, 12, 18}, "Bite", 0.9f, 1.1f, 0.25f)}, .latch = {6, 12, 18}},
    {.states = {C.either("EatA")}, .cues = {cue({16}, "Bite", 1, 1.5f, 0.75f)}, .latch = {16}},
    {.states = {C.either("EatC")}, .cues = {cue({3}, "Swallow", 2, 2.5f, 0.5f)}, .latch = {3}},
    {.states = {C.either("GroundAttack")},
     .cues = {cue({3}, "Troo1", 1, 1.25f, 0.75f), cue({5}, "Bite", 1, 1.25f, 0.75f)},
     .latch = {3, 5}},
    {.states = {C.either("AttackA"), C.either("AttackB")},
     .cues = {cue({3}, "Troo1", 1, 1.25f, 0.75f), cue({12}, "Bite", 1, 1.25f, 0.75f)},
     .latch = {3, 12}},
    {.states = {C.either("RunAttackA")},
     .cues = {cue({2}, "Troo3", 1, 1.25f, 0.75f), cue({15}, "Bite", 1, 1.25f, 0.75f)},
     .latch = {2, 15}},
    {.states = {C.either("RunAttackB")},
     .cues = {cue({4}, "Troo2", 1, 1.25f, 0.75f), cue({15}, "Bite", 1, 1.25f, 0.75f)},
     .latch = {4, 15}},
    {.states = {C.either("JumpLoopAttack")}, .cues = {cue({15}, "Bite", 1, 1.25f, 0.5f)}, .latch = {15}},
    {.states = {C.either("JumpAttack")}, .cues = {cue({3}, "Troo6", 1, 1.25f, 0.75f)}, .latch = {3}},
    {.states = {C.either("Walk"), C.either("WalkGrowl")},
     .cues = {cue({2}, "Troo5", 1, 1.25f, 0.75f, {.state = {C.either("WalkGrowl")}}), step({10, 25}, 1.1f, 1.25f, 0.25f)},
     .latch = {2, 10, 25}},
    {.states = {C.either("WalkToStand"), C.either("StandToWalk"), C.either("RunToStand")},
     .cues = {step({15, 25}, 1.1f, 1.25f, 0.25f)},
     .latch = {15, 25}},
    {.states = {C.either("Steps-")}, .cues = {step({12, 26}, 1.1f, 1.25f, 0.1f)}, .latch = {12, 26}},
    // The latch is also kept on frame 2.
    {.states = {C.either("Steps+")}, .cues = {step({5, 20}, 1.1f, 1.25f, 0.1f)}, .latch = {2, 5, 20}},
    {.states = {C.either("Strafe-"), C.either("Strafe+")}, .cues = {step({12, 26}, 1.1f, 1.25f, 0.25f)},
     .latch = {12, 26}},
    {.states = {C.either("StepsGrowl+"), C.either("StepsGrowl-")}, .cues = {cue({4}, "Troo5", 1, 1.25f, 0.75f)},
     .latch = {4}},
    {.states = {C.either("Run"), C.either("RunGrowl")},
     .cues = {cue({2}, "Troo4", 1.25f, 1.5f, 0.75f, {.state = {C.either("RunGrowl")}}), step({10, 25}, 1.1f, 1.25f, 0.5f)},
     .latch = {2, 10, 25}},
    {.states = {C.either("StandJumpUp"), C.either("RunJumpUp")}, .cues = {cue({4}, "Troo3", 1.5f, 2, 0.5f)},
     .latch = {4}},
    {.states = {C.either("StandJumpDown"), C.either("RunJumpDown")}, .cues = {step({4}, 0.75f, 1, 0.75f)},
     .latch = {4}},
    {.states = {C.either("Die")},
     .while_alive = true,
     .role = Role::death,
     .cues = {cue({4}, "Troo4", 0.75f, 1, 0.75f), same_pitch(step({20}, 1, 1, 0.75f))},
     .latch = {4, 20}},
    {.states = {C.either("Rise")}, .role = Role::rise, .cues = {cue({1}, "Troo5", 1, 1.25f, 0.75f)}, .latch = {1}},
};

// --- BoneBendTable: the arms follow the look pitch -------------------------------------------------------------

constexpr BendRow kBends[] = {
    {.bones = kBones({"Arm1"}), .x = {.p = 8}},
    {.bones = kBones({"Arm2"}), .y = {.p = 8}},
};

// The narrow pitch limit goes with the large arm factor: kBends weights the pitch by 8, so a look
// pitch of 9 already gives 72 for an arm. Widening this range or raising that factor enlarges the
// arm swing in proportion. Clamps run before bends in the late steps, so the arms see the limited
// pitch.
constexpr Clamp kClamps[] = {{Field::spineYaw, -16, 16}, {Field::spinePitch, -9, 9}};

}  // namespace

// The tables by name: the species' creature script runs them too.
namespace bodies_second {

// keeps_height names the four states whose motion rows work on velY before landing: take-offs push
// it up to 0.5 in their second half, and the loops draw it toward -2. The landing clips are not in
// it, so the height is eased to the ground again there, and their row sets velY to 0. "Idle" and
// 100 are given twice, once for the body and once for the ground settings, and should change
// together. SleepLoop and Die are both rest and kinematic, Sleep+ and Sleep- only kinematic, and
// eating only rest.
constexpr GroundTable kTrooTable{
    .word = "Troo",
    .clips = kClips.items,
    .state_hashes = kHashes,
    .normal_clips = kNormal.items,
    .bones = kBones.items,
    .clip_fields = kClipFields.items,
    .params = kParams.items,
    .scale = 0.8f,
    .creation = {Create::bones, Create::components, Create::unit_scale},
    .frame = kFrame,
    .physics = kPhysics,
    .late = parts::kLateClampsFirst,
    .chains = kChains,
    .hold = P("Idle"),
    .hold_value = 100,
    .death_cleared = parts::kAllNine,
    .steering = {.a_target = -2, .d_target = 2, .rate = 0.05f},
    .look = {.mode = Look::Mode::keep, .decay = 0.05f},
    .rest = {C.cur("SleepLoop"), C.cur("Die"), C.cur("StandE"), C.cur("EatA"), C.cur("EatB"), C.cur("EatC"),
             C.cur("GroundAttack")},
    .kinematic = {C.cur("SleepLoop"), C.cur("Sleep+"), C.cur("Sleep-"), C.cur("Die")},
    .motion = kMotion,
    .cues = kCues,
    .death_threshold = 20,
    .step_land = A("Smallstep"),
    .step_water = A("Smallsplash"),
    .fall_land = A("Smallstep"),
    .fall_water = A("Smallsplash"),
    .roll_divisor = 24,
    .balance_factor = -4,
    .balance_rate = 0.05f,
    .clamps = kClamps,
    .bends = kBends,
    .ground = {.height_rate = 0.1f,
               .rotation_rate = 0.1f,
               .slope = 25.0,
               .ang_rate = 0.5f,
               .keeps_height = {C.cur("StandJumpUp"), C.cur("RunJumpUp"), C.cur("JumpLoop"), C.cur("JumpLoopAttack")},
               .onground = P("Onground"),
               .hold = P("Idle"),
               .hold_value = 100},
};
// Evaluated by the compiler, so a table that valid rejects fails the build and not a running game.
// It stands before kTrooBody, which builds on the table.
static_assert(valid(kTrooTable));

}  // namespace bodies_second

// Joins the species word to a make_body instance made for this one table. The field list is read
// from kTrooTable, so a sound added to kClipFields reaches the kind without an edit here.
const BodyKind kTrooBody{"Troo", &bodies_second::make_body<bodies_second::kTrooTable>,
                          bodies_second::kTrooTable.clip_fields};

}  // namespace talonfell
