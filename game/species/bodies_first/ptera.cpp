// The pterosaur's body: the template's protocol, cue table, jaw and bends
// with its own frame additions (the death clearing that keeps Forward, the
// air steering), and the FlightModel as its physics step (flight_model.h).
// Only the player's animal is driven; a computer-controlled one is clamped
// and bent after animation and nothing more. Rows in the order of the
// design's tables.
#include "engine/core/world.h"
#include "game/species/bodies_first/bodies.h"
#include "game/species/bodies_first/flight_model.h"
#include "game/species/bodies_first/frame_driven_body.h"
#include "game/species/shell/species_controller.h"

namespace talonfell {
namespace {

using namespace bodies_first;
using K = DinoKey;

// Names the clip list the rows below look states up in. C.cur("Run") holds while Run is the
// current state; C.either("Run") also holds while Run is the state being blended to.
constexpr const auto& C = kPteraClips;

// Idle and locomotion, on the ground and in the air: the content tags these "Normal".
constexpr auto kNormal = name_list({
    "StandA", "StandC", "Walk", "Walk-", "Strafe+", "Strafe-", "Run", "RunToFlight", "Takeoff", "FlightToRun",
    "Landing", "Stationary", "StationaryUp", "Flight", "Glide", "Dive", "Fall",
});

// The short name is the handle the bend rows use through kBones({...}), so renaming an entry means
// renaming it in kBends too. Each path spells out the whole chain from the root: a bone added in
// the middle of the neck changes the path of every bone after it, down to the jaw.
constexpr auto kBones = bone_list({
    {"Root", "root"},
    {"WingR", "root/spine0/spine1/spine2/right wing0"},
    {"WingL", "root/spine0/spine1/spine2/left wing0"},
    {"Neck0", "root/spine0/spine1/spine2/neck0"},
    {"Neck1", "root/spine0/spine1/spine2/neck0/neck1"},
    {"Neck2", "root/spine0/spine1/spine2/neck0/neck1/neck2"},
    {"Neck3", "root/spine0/spine1/spine2/neck0/neck1/neck2/neck3"},
    {"Neck4", "root/spine0/spine1/spine2/neck0/neck1/neck2/neck3/neck4"},
    {"Neck5", "root/spine0/spine1/spine2/neck0/neck1/neck2/neck3/neck4/neck5"},
    {"Neck6", "root/spine0/spine1/spine2/neck0/neck1/neck2/neck3/neck4/neck5/neck6"},
    {"Head", "root/spine0/spine1/spine2/neck0/neck1/neck2/neck3/neck4/neck5/neck6/head"},
    {"Jaw", "root/spine0/spine1/spine2/neck0/neck1/neck2/neck3/neck4/neck5/neck6/head/jaw0"},
});

// The sounds the cue rows may name. The same list goes into the table and into kPteraBody, and
// clip_field takes a position in it, so the order matters as well as the names.
constexpr auto kClipFields =
    name_list({"Smallstep", "Idlecarn", "Ptera_Roar1", "Ptera_Roar2", "Bite", "Sniff2", "Wind", "Bigstep"});
constexpr const auto& A = kClipFields;

// Attack, Fly, State, Growl and Idle each have a chain in kProtocol. Onground has none: it is
// written by the contact rows when the animal touches or leaves the ground.
constexpr auto kParams = param_list({
    {"Attack", ParamType::Bool}, {"Fly", ParamType::Bool}, {"State", ParamType::Int}, {"Growl", ParamType::Bool},
    {"Idle", ParamType::Int}, {"Onground", ParamType::Bool},
});
constexpr const auto& P = kParams;

// --- frame -----------------------------------------------------------------------------

constexpr StepRule kRules[] = {
    // While Die: the requests and movement are dropped, all but Forward.
    {.if_set = {Flag::Die},
     .clears = {Flag::Backwards, Flag::Left, Flag::Right, Flag::Growl, Flag::Eat, Flag::Run, Flag::Sleep,
                Flag::Attack}},
};

// One entry, reached from kFrame as operation 0; a second would need its own step there to run.
constexpr Operation kOperations[] = {&ptera_air_steering};

// The number in a step is a position in the matching array: rule 0 is the Die clearing, parameters
// 0 to 4 are Attack, Fly, State, Growl and Idle as kProtocol lists them. The rule runs first so
// that a dying animal's dropped flags are already gone when the parameters and the air steering
// look at them. The jaw comes after parameter 0, whose Attack answer it uses, and the clip frame
// is taken before the cues that are matched against it.
constexpr FrameStep kFrame[] = {
    {Step::rule, 0},      {Step::parameter, 0}, {Step::parameter, 1}, {Step::parameter, 2}, {Step::parameter, 3},
    {Step::parameter, 4}, {Step::operation, 0},      {Step::jaw},          {Step::reset},        {Step::clip_frame},
    {Step::sound_cues},
};

// --- BodyAnimatorProtocol ----------------------------------------------------------------

constexpr Parameter kProtocol[] = {
    {.param = P("Attack"), .rows = {{.test = {K::Mouse0}, .value = set(1)}}, .otherwise = set(0)},
    {.param = P("Fly"), .rows = {{.test = {K::Space}, .value = set(1)}}, .otherwise = set(0)},
    {.param = P("State"),
     .rows = {{.test = {K::LeftShift, K::W}, .value = set(3)},
              {.test = {K::LeftShift}, .value = set(-3)},
              {.test = {K::W}, .value = set(1)},
              {.test = {K::S}, .value = set(-1)},
              {.test = {K::A}, .value = set(10)},
              {.test = {K::D}, .value = set(-10)}},
     .otherwise = set(0)},
    {.param = P("Growl"), .rows = {{.test = {K::E}, .value = set(1)}}, .otherwise = set(0)},
    {.param = P("Idle"),
     .rows = {{.test = {K::Alpha3}, .value = set(3)},
              {.test = {K::Alpha5}, .value = set(5)},
              {.test = {K::Alpha6}, .value = set(6)}},
     .otherwise = set(0)},
};

// Only the listed ground states move the jaw, and only as the current state. The signs fit the
// clamp on Var::open, which runs from 0 (shut) down to -40 (wide): opening goes down by 2 and
// closing comes back by 1, so the mouth shuts at half the speed it opens.
constexpr Jaw kJaw{
    .answer = P("Attack"),
    .where = {.state = {C.cur("StandA"), C.cur("Run"), C.cur("Walk"), C.cur("Walk-"), C.cur("Strafe+"),
                        C.cur("Strafe-")}},
    .blocked_by_reset = true,
    .opening = -2.0f,
    .closing = 1.0f,
};
// StandB is named nowhere else in these tables: it is not tagged Normal, does not move the jaw and
// has no sounds.
constexpr StateTest kHold{C.cur("StandB")};

// --- SoundCueTable -----------------------------------------------------------------------
// Every volume is fixed; the death rows' last cues mark the death themselves.

consteval Cue cue(List<std::uint8_t, 3> frames, std::string_view clip, float lo, float hi, float volume) {
  // The two floats are the pitch range. The volume is passed as both ends of its range, which is
  // what keeps it fixed.
  return cue_of(A, frames, clip, lo, hi, volume, volume);
}

// Every cue frame also stands in its row's latch, and a latch may hold more: Landing plays at 9
// and 10 and latches 5, 9 and 10. Move a cue and its latch entry together. Each state belongs to
// one row, but while Walk blends into Run the rows of both match through C.either, so the order of
// rows is worth keeping. The growl rows drop the Growl flag, which ends the request. In Die1 the
// death is marked by the sound at frame 25, in Die2 by the one at 15.
constexpr CueRow kCues[] = {
    {.states = {C.either("Landing")},
     .cues = {cue({9}, "Smallstep", 0.9f, 1.0f, 0.25f), cue({10}, "Sniff2", 1.0f, 1.1f, 0.05f)},
     .latch = {5, 9, 10}},
    {.states = {C.either("StationaryGrowl")},
     .cues = {cue({5}, "Ptera_Roar2", 1.0f, 1.1f, 0.75f), cue({10}, "Sniff2", 1.0f, 1.1f, 0.05f)},
     .latch = {5, 9, 10},
     .clears = {Flag::Growl}},
    {.states = {C.either("Stationary"), C.either("StationaryUp"), C.either("Takeoff")},
     .cues = {cue({10}, "Sniff2", 1.0f, 1.1f, 0.05f)},
     .latch = {5, 9, 10}},
    {.states = {C.either("Flight")},
     .cues = {cue({10}, "Sniff2", 1.0f, 1.1f, 0.05f), cue({1}, "Wind", 1.0f, 1.1f, 0.05f)},
     .latch = {1, 5, 10}},
    {.states = {C.either("GlideGrowl"), C.either("FlightGrowl")},
     .cues = {cue({5}, "Ptera_Roar2", 0.9f, 1.1f, 0.75f), cue({1}, "Wind", 1.0f, 1.1f, 0.05f)},
     .latch = {1, 5, 10},
     .clears = {Flag::Growl}},
    {.states = {C.either("Glide"), C.either("Dive")}, .cues = {cue({1}, "Wind", 1.0f, 1.1f, 0.05f)}, .latch = {1, 5, 10}},
    {.states = {C.either("Walk"), C.either("Strafe+"), C.either("Strafe-"), C.either("Walk-")},
     .cues = {cue({10, 25}, "Smallstep", 1.1f, 1.25f, 0.1f)},
     .latch = {10, 25}},
    {.states = {C.either("Run"), C.either("RunToFlight"), C.either("FlightToRun")},
     .cues = {cue({20}, "Smallstep", 1.1f, 1.25f, 0.1f), cue({25}, "Sniff2", 1.1f, 1.25f, 0.1f)},
     .latch = {20, 25}},
    {.states = {C.cur("StandGrowl")},
     .cues = {cue({3}, "Ptera_Roar1", 0.9f, 1.25f, 0.75f)},
     .latch = {3},
     .clears = {Flag::Growl}},
    {.states = {C.cur("AttackFly")}, .cues = {cue({10}, "Bite", 1.5f, 1.8f, 0.5f)}, .latch = {10}},
    {.states = {C.cur("StandC")},
     .cues = {cue({5}, "Ptera_Roar1", 0.9f, 1.25f, 0.5f), cue({8}, "Sniff2", 1.0f, 1.1f, 0.5f)},
     .latch = {5, 8}},
    {.states = {C.cur("SleepLoop")}, .cues = {cue({15}, "Idlecarn", 1.5f, 1.6f, 0.25f)}, .latch = {15}},
    {.states = {C.cur("Fall")}, .cues = {cue({3}, "Ptera_Roar2", 1.0f, 1.6f, 0.75f)}, .latch = {3}},
    {.states = {C.cur("Die1")},
     .while_alive = true,
     .cues = {cue({3}, "Ptera_Roar1", 1.5f, 1.6f, 0.75f), marks_death(cue({25}, "Bigstep", 1.5f, 1.6f, 0.5f))},
     .latch = {3, 25}},
    {.states = {C.cur("Die2")},
     .while_alive = true,
     .cues = {marks_death(cue({15}, "Bigstep", 1.5f, 1.6f, 1.0f))},
     .latch = {15}},
    {.states = {C.cur("Rise")},
     .role = CueRow::Role::rise,
     .cues = {cue({5}, "Ptera_Roar1", 1.0f, 1.1f, 0.75f)},
     .latch = {5}},
};

// --- BoneBendTable -----------------------------------------------------------------------------

constexpr Clamp kClamps[] = {
    {Var::open, -40.0f, 0.0f}, {Var::roll, -30.0f, 30.0f}, {Var::pitch2, -15.0f, 20.0f}, {Var::balance, -10.0f, 10.0f}};

// The wings take the same value with opposite signs: a balance of 10, the most its clamp allows,
// turns WingR by 10 and WingL by -10. The jaw turns about the negative y axis by a value that is
// never positive, so -40 there is the same turn as 40 about positive y.
constexpr Bend kBends[] = {
    {.bones = kBones({"Root"}), .x = {Var::roll, 1.0f}, .y = {Var::pitch2, 1.0f}},
    {.bones = kBones({"WingR"}), .y = {Var::balance, 1.0f}},
    {.bones = kBones({"WingL"}), .y = {Var::balance, -1.0f}},
    {.bones = kBones({"Jaw"}), .kind = Bend::Kind::angle_axis, .angle = {Var::open, 1.0f}, .axis = {0, -1, 0}},
};

// These two rows are the source of Onground. PteraBody passes contacts on without asking IsAI, so
// they apply to a computer-controlled animal as well, though its frame steps are skipped.
constexpr ContactRule kContacts[] = {
    {.on = SpeciesBody::Contact::enter, .other = "Ground", .write = {P("Onground"), 1}},
    {.on = SpeciesBody::Contact::exit, .other = "Ground", .write = {P("Onground"), 0}},
};

// Gathers the arrays above; steps, rules and chains refer to each other by position, so an array
// reordered here has to be matched in kFrame. Designated initializers must follow the order in
// which BodyTable declares its members, or the code does not compile.
constexpr BodyTable kPteraTable{
    .word = "Ptera",
    .clips = kPteraClips.items,
    .state_hashes = kPteraHashes,
    .normal_clips = kNormal.items,
    .bones = kBones.items,
    .clip_fields = kClipFields.items,
    .params = kParams.items,
    .creation = {Create::bones, Create::audio_source, Create::animator},
    .frame = kFrame,
    .rules = kRules,
    .protocol = kProtocol,
    .operations = kOperations,
    .jaw = kJaw,
    .hold = kHold,
    .cues = kCues,
    .clamps = kClamps,
    .bends = kBends,
    .contacts = kContacts,
};
// Checked while compiling, so a table that valid refuses stops the build instead of reaching a
// running game.
static_assert(valid(kPteraTable));

/// The frame-driven body with the flight as its physics step; the frame and
/// physics steps run for the player's animal only.
class PteraBody final : public SpeciesBody {
 public:
  PteraBody() : frame_(make_frame_driven_body(kPteraTable)) {}

  void create(SpeciesController& shell) override {
    frame_->create(shell);
    flight_.create(shell);
  }
  void frame(SpeciesController& shell) override {
    // For a computer-controlled animal this skips the whole of kFrame: no parameters, steering,
    // jaw or sounds. The bends and contacts below do not pass through here and still run.
    if (!shell.IsAI) frame_->frame(shell);
  }
  void physics_step(SpeciesController& shell) override {
    // The flight works on the frame part's own BodyState, not on a copy, so a roll or pitch2 it
    // changes is what the clamps and bends read after animation. Without a state there is no
    // flight step.
    if (BodyState* s = frame_driven_state(*frame_)) flight_.step(shell, *s);
  }
  void after_animation(SpeciesController& shell) override { frame_->after_animation(shell); }
  void collision(SpeciesController& shell, const engine::Collision& c, Contact kind) override {
    frame_->collision(shell, c, kind);
  }
  void describe(const SpeciesController& shell, BodyContract& c) const override {
    // The table's needs are filled in first; the rigid body is then added for the flight, which
    // the table knows nothing of.
    frame_->describe(shell, c);
    c.needs_rigidbody = true;
  }
  engine::AudioClip* clip_field(std::size_t index) override { return frame_->clip_field(index); }
  // Hands out the wrapped body, since a PteraBody is not itself the table-driven one; the pointer
  // is borrowed and lives as long as this object.
  const SpeciesBody* frame_driven_part() const override { return frame_.get(); }
  void dump(nlohmann::json& out) const override {
    frame_->dump(out);
    // Relies on frame_ having been made by make_frame_driven_body in the constructor, so the state
    // is dereferenced without a test.
    const BodyState& s = *frame_driven_state(*frame_);
    out["roll"] = s.var(Var::roll);
    out["pitch2"] = s.var(Var::pitch2);
    out["FlyX"] = flight_.speeds.FlyX;
    out["FlyY"] = flight_.speeds.FlyY;
    out["FlyZ"] = flight_.speeds.FlyZ;
    out["MaxHeight"] = flight_.MaxHeight;
  }

  FlightModel& flight() { return flight_; }

 private:
  // Declared before flight_, so it is built first and destroyed last.
  std::unique_ptr<SpeciesBody> frame_;
  FlightModel flight_;
};

}  // namespace

// The traits are ignored: each call gives the caller a new body to own, with its own frame state
// and flight.
const BodyKind kPteraBody{"Ptera", [](const SpeciesTraits&) -> std::unique_ptr<SpeciesBody> {
                            return std::make_unique<PteraBody>();
                          },
                          kPteraTable.clip_fields};

// Gives null for any other species' body, so callers must test the result. The pointer leads into
// the body and dies with it.
bodies_first::FlightModel* ptera_flight(SpeciesBody& body) {
  auto* b = dynamic_cast<PteraBody*>(&body);
  return b ? &b->flight() : nullptr;
}

}  // namespace talonfell
