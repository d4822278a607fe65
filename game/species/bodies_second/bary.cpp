// The body of Bary, computer-controlled only: the ground-aligned template's
// creation, water check and frame (the carnivore's death clearing, which
// keeps Forward, and "Idle" map), its own physics step (the movement flags
// to "Move", small yaw turns, sideways steps) and late step (forward while a
// moving state plays, two timed one-shots). No clip frame, cue table, bends,
// kinematic switch or ground ray: its rig keeps to the ground by a dynamic
// body with gravity (content).
#include "game/species/bodies_second/bodies.h"
#include "game/species/bodies_second/table_parts.h"

namespace talonfell {
namespace {

using namespace bodies_second;
using bodies_first::clip_names;
using bodies_first::nt_inside;
using bodies_first::set;
using K = DinoKey;

constexpr auto kClips = clip_names({
    "WalkAtk1", "WalkAtk2", "Run", "RunGrowl", "Walk", "WalkGrowl", "Step1+", "Step1-", "Step2+", "Step2-",
    "StepAtk1", "StepAtk2", "IdleAtk1", "IdleAtk2", "Idle1B",
});
constexpr auto kHashes = bodies_first::state_hashes("Bary", kClips);
constexpr const auto& C = kClips;

constexpr auto kNormal = bodies_first::name_list({"Run", "Walk", "Step1+", "Step1-", "Step2+", "Step2-"});

// Found at creation in this order (Tail1 is a field no step looks up); no later step uses them.
constexpr auto kBones = bodies_first::bone_list({
    {"Right_Hips", "root/tail0/tail1/right hips"},
    {"Right_Leg", "root/tail0/tail1/right hips/right leg"},
    {"Right_Foot0", "root/tail0/tail1/right hips/right leg/right foot0"},
    {"Right_Foot1", "root/tail0/tail1/right hips/right leg/right foot0/right foot1"},
    {"Left_Hips", "root/tail0/tail1/left hips"},
    {"Left_Leg", "root/tail0/tail1/left hips/left leg"},
    {"Left_Foot0", "root/tail0/tail1/left hips/left leg/left foot0"},
    {"Left_Foot1", "root/tail0/tail1/left hips/left leg/left foot0/left foot1"},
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

constexpr auto kClipFields = bodies_first::name_list(
    {"Medstep", "Medsplash", "Idlecarn", "Bite", "Swallow", "Sniff1", "Carn1", "Carn2", "Carn3", "Carn4"});
constexpr const auto& A = kClipFields;

constexpr auto kParams = bodies_first::param_list({
    {"Move", bodies_first::ParamType::Int},
    {"Idle", bodies_first::ParamType::Int},
    {"Attack", bodies_first::ParamType::Bool},
});
constexpr const auto& P = kParams;

// --- key map: the carnivore's --------------------------------------------------------------------

constexpr Parameter kChains[] = {
    {.param = P("Attack"), .rows = {{.test = {K::Mouse0}, .value = set(1)}}, .otherwise = set(0)},
    {.param = P("Idle"),
     .rows = {{.test = {K::Alpha1}, .value = set(1)},
              {.test = {K::E}, .value = set(1)},
              {.test = {K::Alpha2}, .value = set(2)},
              {.test = {K::Alpha3}, .value = set(3)},
              {.test = {K::Alpha4}, .value = set(4)},
              {.test = {K::Alpha5}, .value = bodies_first::eat_value(6, 5)},
              {.test = {K::Alpha6}, .value = set(6)},
              {.test = {K::Alpha7}, .value = set(7)},
              {.test = {K::Alpha8}, .value = set(-1)}},
     .otherwise = set(0)},
};

constexpr FrameStep kPhysics[] = {{Step::flag_moves}};
constexpr FrameStep kLate[] = {{Step::forward_in}, {Step::timed_cues}};

// --- the physics step: the movement flags to "Move" -----------------------------------------------------

using When = FlagMove::When;
constexpr FlagMove kFlagMoves[] = {
    {.when = When::run, .move = 2, .vel = 0.7f, .right = {true, true, 0.3f}, .left = {true, true, -0.3f}},
    {.when = When::forward, .move = 1, .vel = 0.3f, .right = {true, true, 0.4f}, .left = {true, true, -0.4f}},
    {.when = When::key_s, .move = -1, .vel = -0.3f, .right = {true, true, -0.2f}, .left = {true, true, 0.2f}},
    {.when = When::left, .move = 10, .vel = 0.1f, .left = {true, false, 0}, .side = Translate::left},
    {.when = When::right, .move = -10, .vel = 0.1f, .right = {true, false, 0}, .side = Translate::right},
    {.when = When::always, .move = 0, .keeps_vel = true},
};

// --- the late step's one-shots ------------------------------------------------------------------------------

constexpr TimedCue kTimed[] = {
    {.states = {C.cur("StepAtk1"), C.cur("StepAtk2"), C.cur("WalkAtk2"), C.cur("WalkAtk1")},
     .window = nt_inside(0.3, 0.6),
     .clip = A("Bite")},
    {.states = {C.cur("IdleAtk1"), C.cur("IdleAtk2")}, .window = nt_inside(0.3, 0.6), .clip = A("Bite")},
    {.states = {C.cur("RunGrowl"), C.cur("WalkGrowl"), C.cur("Idle1B")}, .window = nt_inside(0.2, 0.6),
     .clip = A("Carn2")},
};

constexpr GroundTable kBaryTable{
    .word = "Bary",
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
    .late = kLate,
    .chains = kChains,
    .death_cleared = {Flag::Backwards, Flag::Left, Flag::Right, Flag::Growl, Flag::Eat, Flag::Run, Flag::Sleep,
                      Flag::Attack},
    .moving = {C.cur("WalkAtk1"), C.cur("WalkAtk2"), C.cur("Run"), C.cur("RunGrowl"), C.cur("Walk"),
               C.cur("WalkGrowl"), C.cur("Step1+"), C.cur("Step1-"), C.cur("Step2+"), C.cur("Step2-")},
    .flag_moves = kFlagMoves,
    .move = P("Move"),
    .timed = kTimed,
};
static_assert(valid(kBaryTable));

}  // namespace

const BodyKind kBaryBody{"Bary", &bodies_second::make_body<kBaryTable>, kBaryTable.clip_fields};

}  // namespace talonfell
