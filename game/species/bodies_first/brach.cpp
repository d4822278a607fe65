// The body of Brach, the long-necked quadruped: no attack parameter (its
// attack request is "Idle" 3, in the chain of eating, sleeping and dying,
// and its death writes "State" 0 and "Growl" false first), slow walks and
// runs, backing up that turns the same way as walking, and only the top of
// its seventeen-bone neck bent. Rows in the order of the design's tables.
#include "game/species/bodies_first/bodies.h"
#include "game/species/bodies_first/quadrupeds.h"

namespace talonfell {
namespace {

using namespace bodies_first;
using namespace bodies_first::quadrupeds;

constexpr auto kClips = clip_names({
    "Walk", "Walk-", "WalkGrowl", "WalkGrowl-", "Run", "RunGrowl", "Strafe+", "Strafe-", "StandA", "StandB",
    "EatA", "EatB", "EatC", "Sleep", "SitA", "SitB", "Sitting", "Rising", "Rise", "Rise-", "RiseStand",
    "RiseGrowl", "Die", "Die-",
});
constexpr auto kHashes = state_hashes("Brach", kClips);
constexpr const auto& C = kClips;

// Idle and locomotion: the content tags these "Normal".
constexpr auto kNormal = name_list({"StandA", "Walk", "Walk-", "Run", "Strafe+", "Strafe-"});

// Found at creation in this order. The neck is neck0 to neck16 under spine4;
// only its last three bones have fields.
#define TALONFELL_BRACH_NECK                                                                             \
  "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2/neck3/neck4/neck5/neck6/neck7/neck8/neck9/" \
  "neck10/neck11/neck12/neck13/neck14"
constexpr auto kBones = bone_list({
    kTail[0], kTail[1], kTail[2], kTail[3], kTail[4], kTail[5], kTail[6], kTail[7], kTail[8],
    {"Spine0", "root/spine0"},
    {"Spine1", "root/spine0/spine1"},
    {"Spine2", "root/spine0/spine1/spine2"},
    {"Neck14", TALONFELL_BRACH_NECK},
    {"Neck15", TALONFELL_BRACH_NECK "/neck15"},
    {"Neck16", TALONFELL_BRACH_NECK "/neck15/neck16"},
    {"Head", TALONFELL_BRACH_NECK "/neck15/neck16/head"},
});
#undef TALONFELL_BRACH_NECK

constexpr auto kClipFields =
    name_list({"Largestep", "Idleherb", "Brach_Roar1", "Brach_Roar2", "Brach_Call1", "Brach_Call2", "Chew"});

constexpr auto kParams = param_list({{"State", ParamType::Int}, {"Growl", ParamType::Bool}, {"Idle", ParamType::Int}});
constexpr const auto& P = kParams;

// --- frame -----------------------------------------------------------------------------

constexpr StepRule kRules[] = {kDieClearing};
// No jaw and no hold states.
constexpr FrameStep kFrame[] = {
    {Step::ai_move},       {Step::rule, 0},    {Step::parameter, 0}, {Step::parameter, 1},
    {Step::parameter, 2},  {Step::balance_decay}, {Step::clip_frame}, {Step::sound_cues},
};

// --- BodyAnimatorProtocol ----------------------------------------------------------------

constexpr Parameter kProtocol[] = {
    state_chain(P("State")),
    growl_chain(P("Growl")),
    // Eating 2, the attack request (Space, consumed) 3, sleep 4; the death
    // check last, which first writes "State" 0 and "Growl" false.
    {.param = P("Idle"),
     .rows = {{.test = {K::Alpha2}, .value = set(2)},
              {.test = {K::Space}, .value = set(3)},
              {.test = {K::Alpha3}, .value = set(4)},
              {.test = {K::Alpha4}, .value = set(5), .before = {{P("State"), 0}, {P("Growl"), 0}}}},
     .otherwise = set(0)},
};

// --- SoundCueTable -----------------------------------------------------------------------

consteval Cue cue(List<std::uint8_t, 3> frames, std::string_view clip, float p_lo, float p_hi, float v_lo, float v_hi,
                  Condition when = {}) {
  return cue_of(kClipFields, frames, clip, p_lo, p_hi, v_lo, v_hi, when);
}

// Every state is tested as the next state and as the current one.
constexpr CueRow kCues[] = {
    // 1 to 6: standing, eating, sitting, sleeping
    {.states = {C.either("StandA"), C.either("EatB"), C.either("RiseStand"), C.either("SitA"), C.either("Sleep")},
     .cues = {cue({5}, "Idleherb", 0.5f, 1, 0.5f, 0.75f)},
     .latch = {5}},
    {.states = {C.either("StandB"), C.either("RiseGrowl")}, .cues = {cue({5}, "Brach_Call2", 0.75f, 1, 0.75f, 1)}, .latch = {5}},
    {.states = {C.either("EatA")}, .cues = {cue({11}, "Chew", 0.75f, 1, 0.5f, 0.75f)}, .latch = {11}},
    {.states = {C.either("EatC")}, .cues = {cue({5, 20}, "Chew", 0.75f, 1, 0.1f, 0.25f)}, .latch = {5, 20}},
    {.states = {C.either("Sitting"), C.either("Rising")}, .cues = {cue({5}, "Brach_Call2", 0.75f, 1, 0.75f, 1)}, .latch = {5}},
    {.states = {C.either("SitB")}, .cues = {cue({5}, "Brach_Call1", 0.75f, 1, 0.75f, 1)}, .latch = {5}},
    // 7, 8: rearing and coming down; the second cue keeps the first's pitch
    {.states = {C.either("Rise")},
     .cues = {cue({9}, "Brach_Roar1", 0.75f, 1, 1, 1.5f), same_pitch(cue({15}, "Brach_Call2", 1, 1, 1, 1.5f))},
     .latch = {9, 15}},
    {.states = {C.either("Rise-")},
     .cues = {cue({3}, "Brach_Call2", 0.75f, 1, 1, 1.5f), same_pitch(cue({10}, "Largestep", 1, 1, 2, 2.5f))},
     .latch = {3, 10}},
    // 9 to 11: the growls come before the footsteps of the same gaits
    {.states = {C.either("WalkGrowl"), C.either("WalkGrowl-")},
     .cues = {cue({5}, "Brach_Roar2", 0.8f, 1.2f, 1, 1.5f)},
     .latch = {5}},
    {.states = {C.either("RunGrowl")}, .cues = {cue({5}, "Brach_Roar1", 0.8f, 1.2f, 1, 1.5f)}, .latch = {5}},
    {.states = {C.either("Walk"), C.either("Walk-"), C.either("Strafe-"), C.either("Strafe+"), C.either("Run")},
     .cues = {cue({10, 25}, "Largestep", 0.8f, 1, 0.25f, 0.4f)},
     .latch = {10, 25, 30}},
    // 12: death, threshold 20; its step at pitch 0.75 exactly
    {.states = {C.either("Die")},
     .while_alive = true,
     .role = CueRow::Role::death,
     .cues = {cue({4}, "Brach_Call2", 0.75f, 1, 1, 1.5f), cue({20}, "Largestep", 0.75f, 0.75f, 2, 2.5f)},
     .latch = {4, 20}},
    // 13: getting up
    {.states = {C.either("Die-")},
     .role = CueRow::Role::rise,
     .cues = {cue({2}, "Brach_Roar1", 0.75f, 1, 1, 1.5f)},
     .latch = {2}},
};

// --- StateMotionTable --------------------------------------------------------------------

constexpr StateTest kToStand{C.next("StandA")};

constexpr MotionRow kMotion[] = {
    // 1: walking
    {.states = {C.either("Walk"), C.either("WalkGrowl")},
     .steering = {a_then_d(0.4f, kTurnLeft, 0.2f)},
     .speed = {single(up_to(0.11, 0.1f)), otherwise(single(down_to(0.11, 0.5f))),
               when(add(-0.25f), {.state = kToStand})},
     .z = plus()},
    // 2: backing up turns the same way as walking forward
    {.states = {C.either("Walk-"), C.either("WalkGrowl-")},
     .steering = {a_then_d(0.4f, kTurnLeft, 0.2f)},
     .speed = {single(down_to(-0.11, 0.1f)), when(add(0.25f), {.state = kToStand})},
     .z = plus()},
    // 3, 4: strafes; the speed comes down below 0, so Strafe+ drifts toward -x
    {.states = {C.either("Strafe+")},
     .speed = {single(down_to(-0.05, 0.1f)), when(add(0.25f), {.state = kToStand})},
     .x = plus()},
    {.states = {C.either("Strafe-")},
     .speed = {single(down_to(-0.05, 0.1f)), when(add(0.25f), {.state = kToStand})},
     .x = minus()},
    // 5: running
    {.states = {C.either("Run"), C.either("RunGrowl")},
     .steering = {a_then_d(0.33f, kTurnLeft, 0.2f)},
     .speed = {single(up_to(0.22, 0.25f))},
     .z = plus()},
};

// --- BoneBendTable -----------------------------------------------------------------------

constexpr Clamp kClamps[] = {{Var::balance, -10.0f, 10.0f}};
constexpr Bend kBends[] = {
    {.bones = kBones({"Neck14", "Neck15", "Neck16", "Head"}), .z = {Var::balance, 1.0f}},
    {.bones = kBones({"Spine0", "Spine1", "Spine2"}), .z = {Var::balance, 1.0f}},
    {.bones = kBones.range("Tail0", "Tail8"), .z = {Var::balance, -1.0f}},
};

constexpr BodyTable kBrachTable{
    .word = "Brach",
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
    .balance_decay = 0.1f,
    .cues = kCues,
    .death_threshold = 20.0f,
    .motion = kMotion,
    .clamps = kClamps,
    .bends = kBends,
};

static_assert(valid(kBrachTable));

}  // namespace

const BodyKind kBrachBody{"Brach", &bodies_first::make_body<kBrachTable>, kBrachTable.clip_fields};

}  // namespace talonfell
