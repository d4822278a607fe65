// The stand-alone creature scripts: the keys their controllers never answer,
// the look, size and mass of each member, styra_cs's cues, troo_cs's moves
// by velY, the `AI` flag, and parity: a species' tables driven by its
// controller and by its script give the same motion and cues.
#include <cmath>
#include <memory>
#include <optional>

#include "engine/input/input.h"
#include "game/species/bodies_second/bodies.h"
#include "game/species/creature_scripts/creature_script.h"
#include "tests/game/species/bodies_first/body_fixture.h"

namespace talonfell::testing {
namespace {

using bodies_second::Field;
using bodies_second::GroundState;
using engine::Key;
using engine::Vector3;

float at(int f) { return static_cast<float>(f) / 30.0f; }

/// The keys held and the mouse moved in the frame the input service polls next.
class HeldInput final : public engine::InputSource {
 public:
  HeldInput(const std::vector<Key>& held, const engine::Vector2& mouse) : held_(held), mouse_(mouse) {}
  void poll(std::uint64_t, double, engine::RawInput& out) override {
    out.held = held_;
    out.mouse_delta = mouse_;
  }

 private:
  const std::vector<Key>& held_;
  const engine::Vector2& mouse_;
};

/// A rig with a script, dressed like the body tests' animals.
struct Scripted {
  StandaloneCreatureScript* script = nullptr;
  engine::Animator* animator = nullptr;
  engine::AudioSource* source = nullptr;
  engine::Rigidbody* rigidbody = nullptr;
  BodyContract contract;

  GroundState& body() { return script->body_state(); }
  engine::Transform& transform() { return script->transform(); }
  std::string word() const { return std::string(script->row().table->word); }
  /// The "Go" value that enters `clip` at once.
  int go(const std::string& clip) const {
    for (std::size_t i = 0; i < contract.states.size(); ++i)
      if (contract.states[i] == word() + "|" + clip) return static_cast<int>(i) + 1;
    ADD_FAILURE() << word() << " tests no state " << clip;
    return 0;
  }
  std::vector<engine::PlayedSound> played() {
    std::vector<engine::PlayedSound> out = source->played();
    source->clear_played();
    return out;
  }
};

class ScriptTest : public BodyTest {
 protected:
  void SetUp() override {
    BodyTest::SetUp();
    engine::Input& in = input();
    ASSERT_TRUE(in.load_config_json({{"axes",
                                      {{{"name", "Mouse X"}, {"type", "mouse"}, {"axis", "X"}, {"sensitivity", 1}},
                                       {{"name", "Mouse Y"}, {"type", "mouse"}, {"axis", "Y"}, {"sensitivity", 1}}}}}));
    in.set_source(std::make_unique<HeldInput>(held_, mouse_));
  }

  engine::Input& input() { return world().service<engine::Input>(); }

  /// A rig of the script `type`, created (its start has run), from its defaults with nothing played.
  Scripted& script(std::string_view type, BodyOptions o = {}) {
    engine::GameObject& obj = world().create_object(std::string(type));
    obj.set_active(false);
    auto* s = dynamic_cast<StandaloneCreatureScript*>(obj.add_component(type));
    EXPECT_NE(s, nullptr);
    Scripted& r = *scripted_.emplace_back(std::make_unique<Scripted>());
    r.script = s;
    s->describe(r.contract);
    const Dressed d = dress(obj, r.contract, o, true);
    r.animator = d.animator;
    r.source = d.source;
    r.rigidbody = d.rigidbody;
    for (std::size_t i = 0; i < r.contract.clips.size(); ++i) {
      engine::AudioClips::add({r.contract.clips[i], 0.5f});
      s->clip_field(i)->name = r.contract.clips[i];
    }
    obj.set_active(true);
    world().run_frame(0.0f);
    r.body() = {};
    if (r.source) r.source->clear_played();
    return r;
  }

  /// Holds `keys` (and moves the mouse by `mouse`) from the next poll on.
  void hold(std::vector<Key> keys, engine::Vector2 mouse = {}) {
    held_ = std::move(keys);
    mouse_ = mouse;
    input().run(engine::Phase::begin_frame);
  }
  /// Enters `clip` on the script's animator at normalized time `nt` (the animation phase plays every animator).
  void enter(Scripted& s, const std::string& clip, float nt = 0.0f) {
    s.animator->set_integer("Go", s.go(clip));
    animate(0.0f);
    if (nt != 0.0f) animate(nt);
    ASSERT_TRUE(s.animator->current_state_info(0).is_name(s.word() + "|" + clip));
  }
  /// The script's frame: its update, and after animation its late step.
  void update(Scripted& s, float dt = 0.02f) {
    world().time().delta_time = dt;
    s.script->update();
  }
  void late(Scripted& s, float dt = 0.02f) {
    world().time().delta_time = dt;
    s.script->late_update();
  }

 private:
  std::vector<Key> held_;
  engine::Vector2 mouse_;
  std::vector<std::unique_ptr<Scripted>> scripted_;
};


/// A parameter's value as an integer (a bool as 0 or 1).
int value_of(Scripted& s, const std::string& name) {
  for (const BodyContract::Parameter& p : s.contract.parameters)
    if (p.name == name)
      return p.type == BodyContract::ParameterType::Bool ? (s.animator->get_bool(name) ? 1 : 0)
                                                         : s.animator->get_integer(name);
  ADD_FAILURE() << s.word() << " writes no " << name;
  return 0;
}

std::string keys_name(const std::vector<Key>& keys) {
  std::string out;
  for (Key k : keys) out += engine::key_name(k);
  return out.empty() ? "none" : out;
}

// --- the real keys -------------------------------------------------------------------------------

// Keys the species' controllers never answer (or answer only with a flag's
// effects) answer here while held, in every frame, and consume nothing.
struct KeyCase {
  const char* script;
  std::vector<Key> keys;
  const char* parameter;
  int value;
};
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.script << " " << keys_name(c.keys) << " -> " << c.parameter << " " << c.value;
}

class ScriptKeys : public ScriptTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ScriptKeys, AHeldKeyWritesItsValueInEveryFrame) {
  const KeyCase& c = GetParam();
  Scripted& s = script(c.script);
  enter(s, "Walk");
  hold(c.keys);
  for (int i = 0; i < 3; ++i) {
    update(s);
    EXPECT_EQ(value_of(s, c.parameter), c.value) << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Members, ScriptKeys,
    ::testing::Values(KeyCase{"carn_cs", {Key::Space}, "State", 2}, KeyCase{"carn_cs", {Key::Alpha3}, "Idle", 3},
                      KeyCase{"carn_cs", {Key::Alpha5}, "Idle", 5},  // no eat controller: eating, whatever the water
                      KeyCase{"carn_cs", {Key::Alpha8}, "Idle", -1},  // no health test, no death
                      KeyCase{"arge_cs", {Key::Space}, "Idle", 4}, KeyCase{"arge_cs", {Key::Alpha2}, "Idle", 2},
                      KeyCase{"arge_cs", {Key::Alpha6}, "Idle", -1}, KeyCase{"igua_cs", {Key::Space, Key::S}, "State", -2},
                      KeyCase{"igua_cs", {Key::Mouse0}, "Rise", 1}, KeyCase{"igua_cs", {Key::Alpha7}, "Idle", -1},
                      KeyCase{"kent_cs", {Key::Space}, "State", 100}, KeyCase{"kent_cs", {Key::LeftControl}, "State", -100},
                      KeyCase{"kent_cs", {Key::Alpha7}, "Idle", -1}, KeyCase{"pachy_cs", {Key::E}, "Idle", 3},
                      KeyCase{"pachy_cs", {Key::Mouse0}, "Attack", 1}, KeyCase{"styra_cs", {Key::Space, Key::W}, "State", 2},
                      KeyCase{"styra_cs", {Key::Alpha4}, "Idle", 4}, KeyCase{"troo_cs", {Key::Space}, "State", 2},
                      KeyCase{"troo_cs", {Key::LeftControl, Key::W}, "State", 3},
                      KeyCase{"troo_cs", {Key::LeftControl}, "State", -4}, KeyCase{"troo_cs", {Key::Alpha6}, "Idle", 6}),
    [](const ::testing::TestParamInfo<KeyCase>& i) {
      return std::string(i.param.script) + "_" + keys_name(i.param.keys) + "_" + std::to_string(i.index);
    });

// --- size, mass, fields and the look -----------------------------------------------------------------

struct MemberCase {
  const char* script;
  float scale;        // construction value
  float mass_factor;
  bool rescales;      // the local scale follows `scale` after animation
  bool health;        // carries Health and infos
  float yaw, pitch;   // the look after one frame of the mouse moved by (1, 1) with Mouse1 held
  float pitch_limit;  // the pitch after the mouse moved far up, clamped by the late step
};
void PrintTo(const MemberCase& c, std::ostream* os) { *os << c.script; }

class ScriptMembers : public ScriptTest, public ::testing::WithParamInterface<MemberCase> {};

TEST_P(ScriptMembers, SizeMassAndTranslationsFollowScale) {
  const MemberCase& c = GetParam();
  Scripted& s = script(c.script);
  EXPECT_EQ(s.transform().local_scale(), Vector3(c.scale, c.scale, c.scale));
  late(s);
  EXPECT_FLOAT_EQ(s.rigidbody->mass, c.scale * c.mass_factor);
  s.script->scale = 0.5f;
  late(s);
  EXPECT_FLOAT_EQ(s.rigidbody->mass, 0.5f * c.mass_factor) << "the mass follows on the next late step";
  const float size = c.rescales ? 0.5f : c.scale;
  EXPECT_EQ(s.transform().local_scale(), Vector3(size, size, size));
  // Translations by velZ x scale from the next motion row on.
  enter(s, "Walk", 0.1f);
  s.transform().set_position({});
  s.transform().set_rotation({});
  s.body().field(Field::velZ) = 0.1f;
  update(s);
  EXPECT_NEAR(s.transform().position().z, s.body().field(Field::velZ) * 0.5f, 1e-6f);
}

TEST_P(ScriptMembers, FieldsInDeclaredOrder) {
  const MemberCase& c = GetParam();
  Scripted& s = script(c.script);
  const auto& fields = s.script->type_info()->fields;
  std::vector<std::string> names;
  for (const auto& f : fields) names.push_back(f.name);
  std::vector<std::string> expected = s.contract.clips;
  for (const char* f : c.health ? std::vector<const char*>{"Health", "scale", "infos", "AI"}
                                : std::vector<const char*>{"scale", "AI"})
    expected.push_back(f);
  EXPECT_EQ(names, expected);
}

TEST_P(ScriptMembers, TheMouseMovesTheLookOutsideRestStates) {
  const MemberCase& c = GetParam();
  Scripted& s = script(c.script);
  enter(s, "Walk");
  hold({Key::Mouse1}, {1.0f, 1.0f});
  update(s);
  EXPECT_FLOAT_EQ(s.body().field(Field::spineYaw), c.yaw);
  EXPECT_FLOAT_EQ(s.body().field(Field::spinePitch), c.pitch);
  hold({}, {1.0f, 1.0f});
  update(s);
  EXPECT_FLOAT_EQ(s.body().field(Field::spineYaw), c.yaw * 0.95f) << "without Mouse1 the look eases back";
}

// The late step's clamps still apply (the species' own: moving the mouse up
// lowers carn_cs's pitch to -12, raises kent_cs's to 15).
TEST_P(ScriptMembers, TheLateStepClampsTheLook) {
  const MemberCase& c = GetParam();
  Scripted& s = script(c.script);
  enter(s, "Walk");
  hold({Key::Mouse1}, {0.0f, 100.0f});
  update(s);
  late(s);
  EXPECT_FLOAT_EQ(s.body().field(Field::spinePitch), c.pitch_limit);
}

INSTANTIATE_TEST_SUITE_P(Members, ScriptMembers,
                         ::testing::Values(MemberCase{"arge_cs", 0.25f, 20, true, true, 1, -1, -10},
                                           MemberCase{"carn_cs", 1.0f, 20, true, false, 1, -1, -12},
                                           MemberCase{"igua_cs", 0.25f, 20, true, true, 2, 2, 20},
                                           MemberCase{"kent_cs", 0.25f, 20, false, true, 2, 2, 15},
                                           MemberCase{"pachy_cs", 0.25f, 12, true, true, 1, -1, -12},
                                           MemberCase{"styra_cs", 0.25f, 20, true, true, 1, 1, 15},
                                           MemberCase{"troo_cs", 0.25f, 8, true, true, 1, 1, 9}),
                         [](const ::testing::TestParamInfo<MemberCase>& i) { return std::string(i.param.script); });

// In a rest state the mouse no longer moves the look; it eases toward 0.
// carn_cs sets `reset` after its look, so the look sees the last frame's.
TEST_F(ScriptTest, ARestStateHoldsTheLookBack) {
  Scripted& s = script("carn_cs");
  enter(s, "EatA");
  hold({Key::Mouse1}, {1.0f, 1.0f});
  update(s);
  EXPECT_FLOAT_EQ(s.body().field(Field::spineYaw), 1.0f) << "the first frame's look still follows";
  EXPECT_TRUE(s.body().reset);
  s.body().field(Field::spineYaw) = 10.0f;
  update(s);
  EXPECT_FLOAT_EQ(s.body().field(Field::spineYaw), 9.5f);
}

// The water check: staying in a trigger named "Water" slows the animation
// and every translation; leaving it restores them.
TEST_F(ScriptTest, WaterSlowsTheScriptedRig) {
  Scripted& s = script("pachy_cs");
  engine::GameObject& water = world().create_object("Water");
  auto& box = water.add_component<engine::BoxCollider>();
  box.is_trigger = true;
  s.script->on_trigger_stay(box);
  EXPECT_TRUE(s.body().onwater);
  EXPECT_EQ(s.animator->speed, 0.75f);
  s.script->on_trigger_exit(box);
  EXPECT_FALSE(s.body().onwater);
  EXPECT_EQ(s.animator->speed, 1.0f);
}

// --- styra_cs's cues ------------------------------------------------------------------------------------

struct CueCase {
  const char* state;
  int frame;
  const char* script_clip;
  const char* controller_clip;
};
void PrintTo(const CueCase& c, std::ostream* os) { *os << c.state << " frame " << c.frame; }

class StyraCues : public ScriptTest, public ::testing::WithParamInterface<CueCase> {};

TEST_P(StyraCues, ThreeAttackCuesPlayOtherClipsThanTheController) {
  const CueCase& c = GetParam();
  add(Species::Styra);
  Scripted& s = script("styra_cs");
  sounds();
  animator().set_integer("Go", index_of(c.state) + 1);
  s.animator->set_integer("Go", s.go(c.state));
  animate(0.0f);
  animate(at(c.frame));
  physics();
  EXPECT_EQ(sounds(), std::vector<std::string>{c.controller_clip});
  update(s);
  const auto played = s.played();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].clip, c.script_clip);
  EXPECT_EQ(source().played().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cues, StyraCues,
                         ::testing::Values(CueCase{"RunAttackB", 3, "Styra2", "Styra1"},
                                           CueCase{"Step2Attack", 20, "Sniff2", "Styra1"},
                                           CueCase{"Stand1Attack", 20, "Sniff2", "Styra1"},
                                           CueCase{"RunAttackA", 4, "Styra1", "Styra1"},  // not a departure
                                           CueCase{"Step1Attack", 5, "Styra2", "Styra2"}),
                         [](const ::testing::TestParamInfo<CueCase>& i) {
                           return std::string(i.param.state) + "_" + std::to_string(i.param.frame);
                         });

// --- troo_cs's moves by velY ----------------------------------------------------------------------------

struct LiftCase {
  const char* state;
  float nt;
  enum class Expect { forward, forward_steady, right, left } expect;
};
void PrintTo(const LiftCase& c, std::ostream* os) { *os << c.state; }

class TrooLifts : public ScriptTest, public ::testing::WithParamInterface<LiftCase> {};

TEST_P(TrooLifts, TheJumpsAndStrafesMoveByVelY) {
  const LiftCase& c = GetParam();
  Scripted& s = script("troo_cs");
  enter(s, c.state, c.nt);
  s.animator->speed = 0.75f;  // as in water: the playback-speed factor shows
  s.transform().set_position({});
  s.transform().set_rotation({});
  s.body().field(Field::velZ) = 0.4f;
  s.body().field(Field::velY) = 0.3f;
  update(s);
  const float vz = s.body().field(Field::velZ) * 0.25f, vy = s.body().field(Field::velY);
  Vector3 expected;
  switch (c.expect) {
    case LiftCase::Expect::forward: expected = {0, vy * 0.25f, vz * 0.75f}; break;
    case LiftCase::Expect::forward_steady: expected = {0, vy * 0.25f, vz}; break;
    case LiftCase::Expect::right: expected = {vz * 0.75f, vy, 0}; break;
    case LiftCase::Expect::left: expected = {-vz * 0.75f, vy, 0}; break;
  }
  const Vector3 p = s.transform().position();
  EXPECT_NEAR(p.x, expected.x, 1e-6f);
  EXPECT_NEAR(p.y, expected.y, 1e-6f);
  EXPECT_NEAR(p.z, expected.z, 1e-6f);
  EXPECT_NE(p, Vector3::zero());
}

INSTANTIATE_TEST_SUITE_P(Rows, TrooLifts,
                         ::testing::Values(LiftCase{"StandJumpUp", 0.6f, LiftCase::Expect::forward_steady},
                                           LiftCase{"RunJumpUp", 0.6f, LiftCase::Expect::forward},
                                           LiftCase{"JumpLoop", 0.3f, LiftCase::Expect::forward},
                                           LiftCase{"JumpLoopAttack", 0.3f, LiftCase::Expect::forward},
                                           LiftCase{"Strafe-", 0.3f, LiftCase::Expect::right},
                                           LiftCase{"Strafe+", 0.3f, LiftCase::Expect::left}),
                         [](const ::testing::TestParamInfo<LiftCase>& i) {
                           std::string n = i.param.state;
                           for (char& ch : n)
                             if (ch == '-' || ch == '+') ch = ch == '-' ? 'M' : 'P';
                           return n;
                         });

// The controller's Troo stands still in StandJumpUp; its script rises past the clip's middle.
TEST_F(ScriptTest, TrooScriptRisesInAStandingJump) {
  Scripted& s = script("troo_cs");
  enter(s, "StandJumpUp", 0.3f);
  update(s);
  EXPECT_EQ(s.transform().position().y, 0.0f) << "velY rises only past the middle";
  animate(0.3f);
  update(s);
  EXPECT_GT(s.transform().position().y, 0.0f);
}

// --- a departure that names nothing of its tables -----------------------------------------------------

TEST(ScriptDepartures, ADepartureTheTablesLackIsRefused) {
  const bodies_second::CueSwap wrong_frame[] = {{.row = 7, .frame = 4, .from = "Styra1", .to = "Styra2"}};
  const bodies_second::CueSwap no_field[] = {{.row = 7, .frame = 3, .from = "Styra1", .to = "Styra9"}};
  const bodies_second::CueSwap no_row[] = {{.row = 40, .frame = 3, .from = "Styra1", .to = "Styra2"}};
  const bodies_second::RowMove no_motion_row[] = {{.row = 99, .by = bodies_second::Lift::forward}};
  for (const bodies_second::Departures& d :
       {bodies_second::Departures{.cue_swaps = wrong_frame}, bodies_second::Departures{.cue_swaps = no_field},
        bodies_second::Departures{.cue_swaps = no_row}, bodies_second::Departures{.row_moves = no_motion_row}})
    EXPECT_THROW(bodies_second::make_ground_steps(bodies_second::kStyraTable, d), std::logic_error);
  // Every member's own departures and keyboard block resolve.
  for (const creature_scripts::ScriptRow& row : creature_scripts::kScripts)
    EXPECT_NO_THROW(StandaloneCreatureScript{row}) << row.name;
}

// --- the AI flag ------------------------------------------------------------------------------------------

// `AI` switches the keyboard block off: the parameters, `ang` and the look
// keep their values, while motion, the clip frame and the cues go on.
TEST_F(ScriptTest, AISwitchesTheKeyboardBlockOff) {
  Scripted& s = script("carn_cs");
  enter(s, "Walk", 0.1f);
  s.body().field(Field::velZ) = 0.2f;
  hold({Key::W, Key::A, Key::Mouse0});
  update(s);
  EXPECT_EQ(value_of(s, "State"), 1);
  EXPECT_EQ(value_of(s, "Attack"), 1);
  const float ang = s.body().field(Field::ang);
  EXPECT_LT(ang, 0.0f) << "A steers toward -2 while velZ is not 0";

  s.script->AI = true;
  hold({Key::S, Key::D, Key::Alpha3});
  const Vector3 p = s.transform().position();
  const engine::Quaternion r = s.transform().rotation();
  const float v = s.body().field(Field::velZ);
  animate(0.02f);
  update(s);
  EXPECT_EQ(value_of(s, "State"), 1) << "the parameters keep the values last written";
  EXPECT_EQ(value_of(s, "Attack"), 1);
  EXPECT_EQ(value_of(s, "Idle"), 0);
  EXPECT_EQ(s.body().field(Field::ang), ang) << "an animal that was steering keeps turning";
  EXPECT_NE(s.body().field(Field::velZ), v) << "the walk row still ramps the speed";
  EXPECT_NE(s.transform().position(), p);
  EXPECT_NE(s.transform().rotation(), r);
  EXPECT_GT(s.body().animcount, 0.0f);

  s.script->AI = false;
  update(s);
  EXPECT_EQ(value_of(s, "State"), -2) << "the keys answer again from the next frame";
  EXPECT_EQ(value_of(s, "Idle"), 3);
}

// --- parity with the controllers ----------------------------------------------------------------------------

// One species' tables driven by its controller (the record's flags, one
// physics step per frame) and by its script (the same keys held, its scale
// the table's) through the same states: the same motion, look, parameters
// and cues, frame by frame. The script's own departures are left out.
struct ParityCase {
  Species species;
  const char* script;
  std::vector<std::string> departures;  // states whose rows the script plays or moves otherwise
};
void PrintTo(const ParityCase& c, std::ostream* os) { *os << c.script; }

class ScriptParity : public ScriptTest, public ::testing::WithParamInterface<ParityCase> {};

TEST_P(ScriptParity, TheSameMotionAndCuesAsTheController) {
  const ParityCase& c = GetParam();
  SpeciesController& ctl = add(c.species);
  Scripted& s = script(c.script);
  s.script->scale = bodies_second::ground_table(ctl.body())->scale;
  ctl.transform().set_local_scale(s.transform().local_scale());  // Troo's creation sets its own to 1
  late(s);
  s.body() = {};
  ground() = {};
  sounds();
  s.played();
  const Key attack = c.species == Species::Arge ? Key::Alpha4 : Key::Mouse0;
  const std::vector<std::vector<Key>> key_sets = {
      {Key::W}, {Key::W, Key::A}, {Key::W, Key::D}, {Key::LeftShift, Key::W}, {Key::S}, {Key::A},
      {Key::D}, {attack}, {Key::E}, {}, {Key::LeftShift, Key::W, Key::D}};
  int frames = 0, cues = 0;
  for (std::size_t i = 0; i < contract().states.size(); ++i) {
    const std::string clip = contract().states[i].substr(word().size() + 1);
    if (std::find(c.departures.begin(), c.departures.end(), clip) != c.departures.end()) continue;
    const std::vector<Key>& keys = key_sets[i % key_sets.size()];
    animator().set_integer("Go", static_cast<int>(i) + 1);
    s.animator->set_integer("Go", s.go(clip));
    animate(0.0f);
    animate(at(static_cast<int>(i * 7 % 30)));
    for (int f = 0; f < 10; ++f, ++frames) {
      auto held = [&](Key k) { return std::find(keys.begin(), keys.end(), k) != keys.end(); };
      ctl.Forward = held(Key::W);
      ctl.Backwards = held(Key::S);
      ctl.Left = held(Key::A);
      ctl.Right = held(Key::D);
      ctl.Run = held(Key::LeftShift);
      ctl.Attack = held(attack);
      ctl.Growl = held(Key::E);
      hold(keys);
      world().random().seed(static_cast<std::uint64_t>(frames));
      physics(0.02f);
      frame();
      world().random().seed(static_cast<std::uint64_t>(frames));
      update(s);
      animate(0.02f);
      after_animation();
      late(s);

      const std::string at_frame = clip + " frame " + std::to_string(f);
      ASSERT_EQ(s.transform().position(), ctl.transform().position()) << at_frame;
      ASSERT_EQ(s.transform().rotation(), ctl.transform().rotation()) << at_frame;
      ASSERT_EQ(s.body().fields, ground().fields) << at_frame;
      ASSERT_EQ(s.body().animcount, ground().animcount) << at_frame;
      ASSERT_EQ(s.body().soundplayed, ground().soundplayed) << at_frame;
      ASSERT_EQ(s.body().isdead, ground().isdead) << at_frame;
      for (const BodyContract::Parameter& p : contract().parameters)
        ASSERT_EQ(value_of(s, p.name), p.type == BodyContract::ParameterType::Bool
                                           ? (animator().get_bool(p.name) ? 1 : 0)
                                           : animator().get_integer(p.name))
            << p.name << " in " << at_frame;
      const auto mine = s.played();
      const auto theirs = source().played();
      source().clear_played();
      ASSERT_EQ(mine.size(), theirs.size()) << at_frame;
      for (std::size_t k = 0; k < mine.size(); ++k) {
        EXPECT_EQ(mine[k].clip, theirs[k].clip) << at_frame;
        EXPECT_EQ(mine[k].pitch, theirs[k].pitch) << at_frame;
        EXPECT_EQ(mine[k].volume_scale, theirs[k].volume_scale) << at_frame;
      }
      cues += static_cast<int>(mine.size());
    }
  }
  EXPECT_GT(frames, 100);
  EXPECT_GT(cues, 2) << "the sequence reaches cue frames";
  EXPECT_NE(ctl.transform().position(), Vector3::zero()) << "and moves the animal";
}

INSTANTIATE_TEST_SUITE_P(
    Members, ScriptParity,
    ::testing::Values(ParityCase{Species::Arge, "arge_cs", {}}, ParityCase{Species::Carn, "carn_cs", {}},
                      ParityCase{Species::Igua, "igua_cs", {}}, ParityCase{Species::Kent, "kent_cs", {}},
                      ParityCase{Species::Pachy, "pachy_cs", {}},
                      ParityCase{Species::Styra, "styra_cs",
                                 {"RunAttackB", "Step1Attack", "Step2Attack", "Stand1Attack", "Stand2Attack"}},
                      ParityCase{Species::Troo, "troo_cs",
                                 {"StandJumpUp", "RunJumpUp", "JumpLoop", "JumpLoopAttack", "Strafe-", "Strafe+"}}),
    [](const ::testing::TestParamInfo<ParityCase>& i) { return std::string(i.param.script); });

}  // namespace
}  // namespace talonfell::testing
