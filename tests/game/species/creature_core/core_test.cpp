// The creature core on a small rig: the clip counter, one cue per cycle, the
// upkeep, the movement table's cases and its 135-degree boundaries, the
// zeros of a creature not under control, and the removal of a dead one.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/ui/camera.h"
#include "game/species/creature_core/bary_rig.h"
#include "game/species/creature_core/manager.h"
#include "game/species/creature_core/shared.h"
#include "tests/game/play/play_fixture.h"

namespace talonfell::testing {
namespace {

using engine::Key;
using nlohmann::json;

// Says how build() and make_creature() shape a creature. The order of `params` matters, because
// the core reads its abilities from the names at positions 0 to 2; the defaults give an animal
// that can attack but not fly, swim or jump.
struct RigOptions {
  std::vector<std::pair<std::string, std::string>> params = {
      {"Attack", "bool"}, {"Move", "int"}, {"Idle", "int"}, {"Turn", "float"}, {"Pitch", "float"}};
  bool manager = true;
  std::string tag;  // the creature's tag
};

// Gives each test a world with one controllable creature. A test calls build() first, since the
// pointers below are null until then, sets core, manager or animator fields directly, and then
// calls update() or inputs() and reads the result.
class CoreTest : public ::testing::Test {
 protected:
  /// A main camera (with a manager, by choice) and a creature: its rig root
  /// "Bary" as first child, an animator whose loop states "Bary|Walk" and
  /// "Bary|Sleep" last one second ("Go" = 1 or 2 enters one at once, "Fade"
  /// = 1 or 2 over one second), and the core. Created and run one frame.
  void build(RigOptions o = {}) {
    camera_ = &play_.make("Main Camera", nullptr, "MainCamera");
    camera_->add_component<engine::Camera>();
    if (o.manager) mgr_ = &camera_->add_component<manager>();
    creature_ = make_creature("Creature", o);
    play_.create();
    play_.frame(0.0f);
    core_ = creature_->get_component<shared>();
    anim_ = creature_->get_component<engine::Animator>();
    // The frame just run may have moved these, so they are put back to known values. The movement
    // table's expected turns depend on ang_t being 0.5.
    core_->lastframe = 0.0f;
    core_->currframe = 0.0f;
    core_->ang_t = 0.5f;
    // These settings together put the creature under the player's control: management on, the
    // creature listed and selected, and a camera mode other than 0. NotUnderControl breaks them
    // one at a time.
    if (mgr_) {
      mgr_->UseManager = true;
      mgr_->creaturesList = {engine::Ref<engine::GameObject>(creature_)};
      mgr_->selected = 0;
      mgr_->CameraMode = 1;
    }
  }

  // Makes the objects but does not start them, so a caller adding a creature after build() must
  // call play_.create() itself. The "Bary" child has to come first: its name becomes the core's
  // specie and the prefix of the sleep state.
  engine::GameObject* make_creature(const std::string& name, const RigOptions& o) {
    engine::GameObject& c = play_.make(name, nullptr, o.tag);
    engine::GameObject& root = play_.make("Bary", &c);
    play_.make("root", &root);
    json params = json::array();
    for (auto& [n, t] : o.params) params.push_back({{"name", n}, {"type", t}});
    // "Go" and "Fade" are appended after the test's own parameters so that these keep their
    // positions. With only two parameters given, "Go" becomes parameter 2.
    params.push_back({{"name", "Go"}, {"type", "int"}});
    params.push_back({{"name", "Fade"}, {"type", "int"}});
    json states = json::array(), transitions = json::array();
    const char* clips[] = {"Bary|Walk", "Bary|Sleep"};
    // Clip i is entered by the value i + 1, so 0 matches no transition and leaves the current clip
    // playing. Each clip lasts one second, which makes seconds played equal to normalized time.
    for (int i = 0; i < 2; ++i) {
      states.push_back({{"name", clips[i]}, {"length", 1}, {"loop", true}});
      transitions.push_back({{"from", "*"}, {"to", clips[i]},
                             {"conditions", {{{"parameter", "Go"}, {"mode", "equals"}, {"value", i + 1}}}}});
      transitions.push_back({{"from", "*"}, {"to", clips[i]}, {"duration", 1.0},
                             {"conditions", {{{"parameter", "Fade"}, {"mode", "equals"}, {"value", i + 1}}}}});
    }
    auto& a = c.add_component<engine::Animator>();
    a.set_controller(engine::AnimatorController::from_json(
        {{"parameters", params}, {"layers", {{{"name", "Base"}, {"states", states}, {"transitions", transitions}}}}},
        "core fixture"));
    c.add_component<shared>();
    return &c;
  }

  /// The animation phase alone, `seconds` long.
  void animate(float seconds) {
    // No frame runs here to set the time step, so it is set by hand. A step of 0 still lets
    // transitions fire, which enter() relies on.
    play_.world.time().delta_time = seconds;
    play_.world.service<engine::AnimationSystem>().run(engine::Phase::animate);
  }
  /// Enters a clip at once (1 Walk, 2 Sleep) and plays `nt` of its second.
  void enter(int clip, float nt) {
    // A "Fade" value left by an earlier step would still match its transition and compete with
    // "Go".
    anim_->set_integer("Fade", 0);
    anim_->set_integer("Go", 3 - clip);  // through the other clip, so the clip starts again
    animate(0.0f);
    anim_->set_integer("Go", clip);
    animate(0.0f);
    // Cleared before time passes, so the any-state transition no longer matches while the clip
    // plays.
    anim_->set_integer("Go", 0);
    if (nt != 0.0f) animate(nt);
  }
  /// Holds `keys` for half a second of frames (the key axes reach 1), the
  /// mouse moved by `mouse_dx` pixels in the last frame.
  void hold(const std::vector<Key>& keys, float mouse_dx = 0.0f) {
    // Keys are pressed and not released, so they stay down over later calls: hold({W}) followed by
    // hold({Q}) leaves both held.
    for (Key k : keys) play_.input->press(play_.next(), k);
    play_.frames(29);
    // The mouse takes a position, not a movement, so mouse_x_ keeps the running total and the
    // difference shows up in the last frame only.
    play_.input->mouse(play_.next(), {mouse_x_ + mouse_dx, 0.0f});
    mouse_x_ += mouse_dx;
    play_.frame();
  }
  // The arguments are distinct numbers, so the "Idle" value read afterwards tells which action was
  // chosen: 6 is drinking and 7 is sleeping.
  void inputs() { core_->GetUserInputs(1, 2, 3, 4, 5, 6, 7, 0); }

  // The world in here holds the objects that the raw pointers below refer to; the fixture does not
  // own them separately.
  PlayWorld play_;
  engine::GameObject* camera_ = nullptr;
  // Stays null when built without a manager.
  manager* mgr_ = nullptr;
  engine::GameObject* creature_ = nullptr;
  shared* core_ = nullptr;
  engine::Animator* anim_ = nullptr;
  float mouse_x_ = 0.0f;
};

// --- creation --------------------------------------------------------------------------------

struct CapabilityCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> params;
  bool attack, fly, swim, jump;
  friend void PrintTo(const CapabilityCase& c, std::ostream* os) { *os << c.name; }
};

class Capabilities : public CoreTest, public ::testing::WithParamInterface<CapabilityCase> {};

// "Attack" at 0 gives attack, "Pitch" at 1 flight, "Pitch" at 2 swimming and "OnGround" at 1
// jumping. With "Pitch" at both 1 and 2 only flight is set, since the first match ends the search.
TEST_P(Capabilities, ComeFromTheNamesOfParametersZeroToTwo) {
  const CapabilityCase& c = GetParam();
  build({.params = c.params});
  EXPECT_EQ(core_->CanAttack, c.attack);
  EXPECT_EQ(core_->CanFly, c.fly);
  EXPECT_EQ(core_->CanSwim, c.swim);
  EXPECT_EQ(core_->CanJump, c.jump);
  EXPECT_EQ(core_->specie, "Bary");
  EXPECT_EQ(core_->manager.get(), mgr_);
}

INSTANTIATE_TEST_SUITE_P(
    Core, Capabilities,
    ::testing::Values(
        CapabilityCase{"Bary", {{"Attack", "bool"}, {"Move", "int"}, {"Idle", "int"}}, true, false, false, false},
        CapabilityCase{"Flyer", {{"Attack", "bool"}, {"Pitch", "float"}, {"Pitch2", "float"}}, true, true, false, false},
        CapabilityCase{"Swimmer", {{"Move", "int"}, {"Idle", "int"}, {"Pitch", "float"}}, false, false, true, false},
        CapabilityCase{"FirstMatchOnly", {{"Move", "int"}, {"Pitch", "float"}, {"Pitch", "float"}}, false, true, false, false},
        CapabilityCase{"Jumper", {{"Attack", "bool"}, {"OnGround", "bool"}, {"Idle", "int"}}, true, false, false, true},
        CapabilityCase{"TwoParameters", {{"Attack", "bool"}, {"OnGround", "bool"}}, true, false, false, true}),
    [](const auto& i) { return std::string(i.param.name); });

// --- the clip counter ------------------------------------------------------------------------

TEST_F(CoreTest, ClipCounterCountsFifteenPerCycleRoundingHalvesToEven) {
  build();
  struct Row {
    float nt;
    float frame;
  };
  // nt x 15 in single precision: 0.5 -> 0, 1.5 -> 2, 14.5 -> 14 (half to even), just above -> 15.
  const float half14 = 14.5f / 15.0f;
  // If rounding moved this product off 14.5, the row expecting 14 would no longer test a tie.
  ASSERT_EQ(std::fmod(half14, 1.0f) * 15.0f, 14.5f) << "the case needs an exact half";
  // Only the fraction of the normalized time counts: 2.4 gives 0.4 x 15 = 6, the same as 0.4. At
  // 0.98 the product is 14.7, which rounds to 15.
  for (Row r : {Row{0.0f, 0.0f}, Row{0.5f / 15.0f, 0.0f}, Row{1.5f / 15.0f, 2.0f}, Row{0.4f, 6.0f},
                Row{half14, 14.0f}, Row{0.98f, 15.0f}, Row{2.4f, 6.0f}}) {
    enter(1, r.nt);
    // The start value must not be 15, because the update after a 15 gives 0 whatever the clip
    // shows. As no row expects 3, a pass also proves that update() wrote the field.
    core_->currframe = 3.0f;
    core_->update();
    EXPECT_EQ(core_->currframe, r.frame) << "at " << r.nt;
  }
  // The frame after a 15 is 0 with lastframe -1, whatever the clip's position; then it counts again.
  enter(1, 0.98f);
  core_->update();
  ASSERT_EQ(core_->currframe, 15.0f);
  core_->lastframe = 15.0f;
  // At 0.4 the counter would read 6, yet the first update gives 0 because the previous count was
  // 15. The second update, with no time played between, reads 6.
  enter(1, 0.4f);
  core_->update();
  EXPECT_EQ(core_->currframe, 0.0f);
  EXPECT_EQ(core_->lastframe, -1.0f);
  core_->update();
  EXPECT_EQ(core_->currframe, 6.0f);
}

TEST_F(CoreTest, ClipCounterHoldsZeroPastATransitionsHalf) {
  build();
  enter(1, 0.4f);
  anim_->set_integer("Fade", 2);  // a one-second transition into Sleep
  // This is 0.3 of the one-second transition, so the clip being left is still the one counted and
  // lastframe is not reset.
  animate(0.3f);
  core_->lastframe = 5.0f;
  core_->update();
  EXPECT_NE(core_->currframe, 0.0f) << "before the half it counts the current clip";
  EXPECT_EQ(core_->lastframe, 5.0f);
  for (int i = 0; i < 3; ++i) {
    animate(0.1f);  // 0.4, 0.5, 0.6 of the way
  }
  // Checks at about 0.6, 0.65 and 0.7 of the transition. lastframe is set to 7 before each update
  // to show that every one of them resets it to -1, not just the first.
  for (int i = 0; i < 3; ++i) {
    core_->lastframe = 7.0f;
    core_->update();
    EXPECT_EQ(core_->currframe, 0.0f);
    EXPECT_EQ(core_->lastframe, -1.0f);
    animate(0.05f);
  }
}

// A cue fires once per clip cycle however many physics steps see its frame.
TEST_F(CoreTest, ACueFiresOncePerCycle) {
  build();
  auto& s0 = creature_->add_component<engine::AudioSource>();
  auto& s1 = creature_->add_component<engine::AudioSource>();
  // Sounds started on awake would mix with the cues being counted.
  s0.play_on_awake = s1.play_on_awake = false;
  engine::AudioClips::add({"Bigstep", 0.45f});
  creature_->get_component<shared>()->IsOnGround = true;
  creature_core::BaryRig rig;
  rig.core = engine::Ref<shared>(core_);
  rig.source = {engine::Ref<engine::AudioSource>(&s0), engine::Ref<engine::AudioSource>(&s1)};
  rig.clips[static_cast<std::size_t>(creature_core::Clip::Bigstep)].name = "Bigstep";
  enter(1, 0.0f);
  // At 60 frames a second one counter value lasts about four frames, and with three physics steps
  // each a cue is asked for about twelve times per cycle. lastframe lets only the first request
  // through.
  for (int frame = 0; frame < 120; ++frame) {  // two cycles of the one-second clip
    core_->update();
    for (int step = 0; step < 3; ++step) {  // three physics steps a frame
      rig.PlaySound(*core_, "Step", 6);
      rig.PlaySound(*core_, "Step", 13);
      rig.PlaySound(*core_, "NoSuchCue", 6);
    }
    animate(1.0f / 60.0f);
  }
  // Two cues over two cycles make four plays, and they come from source 1, not source 0.
  EXPECT_EQ(s1.play_count("Bigstep"), 4u) << "steps 6 and 13, once each per cycle";
  EXPECT_EQ(s0.play_count("Bigstep"), 0u);
  // Two cues on the same frame number: the second waits for the next cycle.
  core_->currframe = 6.0f;
  // Setting lastframe to -1 opens frame 6 again. The first cue takes it by writing 6 there, which
  // turns the second away.
  core_->lastframe = -1.0f;
  rig.PlaySound(*core_, "Step", 6);
  rig.PlaySound(*core_, "Bite", 6);
  EXPECT_EQ(s1.play_count("Bigstep"), 5u);
  EXPECT_EQ(core_->lastframe, 6.0f);
  // Off the ground, the step is silent but takes its frame.
  core_->IsOnGround = false;
  core_->currframe = 13.0f;
  rig.PlaySound(*core_, "Step", 13);
  EXPECT_EQ(s1.play_count("Bigstep"), 5u);
  EXPECT_EQ(core_->lastframe, 13.0f);
}

// Audio source 1 missing: the cue is silent, takes its frame, and warns once.
TEST_F(CoreTest, AMissingSourceSilencesItsCuesWithOneWarning) {
  build();
  engine::ScopedLogCapture log;
  auto& s0 = creature_->add_component<engine::AudioSource>();
  s0.play_on_awake = false;
  creature_core::BaryRig rig;
  rig.core = engine::Ref<shared>(core_);
  rig.source = {engine::Ref<engine::AudioSource>(&s0)};
  // Two different frames give two separate cues that both miss their source, so a single warning
  // shows that it is not repeated for each cue.
  for (float frame : {4.0f, 8.0f}) {
    core_->currframe = frame;
    rig.PlaySound(*core_, "Bite", static_cast<int>(frame));
    EXPECT_EQ(core_->lastframe, frame);
  }
  EXPECT_EQ(log.count_containing("no audio source 1"), 1);
  EXPECT_EQ(s0.played().size(), 0u);
}

// --- upkeep ------------------------------------------------------------------------------------

TEST_F(CoreTest, UpkeepEveryHundredAndFirstFrameHurtsOrHeals) {
  build();
  // At 100 the next update is an upkeep frame, which changes Health by 0.1 and sets the counter
  // back to 0.
  core_->loop = 100;
  core_->Health = 50.0f;
  core_->update();
  EXPECT_FLOAT_EQ(core_->Health, 50.1f) << "all needs above 0: it heals";
  EXPECT_EQ(core_->loop, 0);
  // These hundred updates only bring the counter back to 100, so the update after them is the next
  // upkeep frame.
  for (int i = 0; i < 100; ++i) core_->update();
  EXPECT_FLOAT_EQ(core_->Health, 50.1f) << "nothing between upkeep frames";
  // One need at 0 is enough to turn healing into harm; the others are left as they were.
  core_->Water = 0.0f;
  core_->update();
  EXPECT_FLOAT_EQ(core_->Health, 50.0f) << "a need at 0: it hurts";
}

// --- the movement table ------------------------------------------------------------------------

struct MoveCase {
  const char* name;
  bool fly = false, swim = false, jump = false, ground = true, side = false;
  std::vector<Key> keys;
  float mouse_dx = 0.0f;
  float yaw = 0.0f;  // the creature's heading; the camera's is 0
  int move;          // 77: not written
  // Turn goes from 0.5 half of the way to its target, so 0.25 means a target of 0, 0.75 a target
  // of 1 and -0.25 a target of -1.
  float turn;        // from 0.5 at ang_t 0.5
  friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
};

class MovementTable : public CoreTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovementTable, WritesMoveAndTurnByTheFirstCaseThatApplies) {
  const MoveCase& c = GetParam();
  build();
  // Overwrites the abilities read from the parameter names, so that one fixture serves every row.
  core_->CanFly = c.fly;
  core_->CanSwim = c.swim;
  core_->CanJump = c.jump;
  core_->IsOnGround = c.ground;
  core_->HasSideAttack = c.side;
  creature_->transform().set_local_euler_angles({0.0f, c.yaw, 0.0f});
  hold(c.keys, c.mouse_dx);
  // Set after hold(), whose thirty frames could change them. No row expects 77, so a row passes
  // only if inputs() writes "Move".
  anim_->set_integer("Move", 77);
  anim_->set_float("Turn", 0.5f);
  core_->ang_t = 0.5f;
  inputs();
  EXPECT_EQ(anim_->get_integer("Move"), c.move);
  EXPECT_NEAR(anim_->get_float("Turn"), c.turn, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Core, MovementTable,
    ::testing::Values(
        MoveCase{.name = "C1JumpOnTheGround", .jump = true, .keys = {Key::Space, Key::W}, .move = 3, .turn = 0.5f},
        MoveCase{.name = "C2AirborneStill", .fly = true, .ground = false, .move = 0, .turn = 0.25f},
        MoveCase{.name = "C3SwimmerLevel", .swim = true, .move = 0, .turn = 0.25f},
        MoveCase{.name = "C4SwimmerPitched", .swim = true, .keys = {Key::LeftControl}, .move = 1, .turn = 0.25f},
        MoveCase{.name = "C5MouseTurnsInPlace", .keys = {Key::Mouse1}, .mouse_dx = 10.0f, .move = -10, .turn = 0.75f},
        MoveCase{.name = "C6Standing", .move = 0, .turn = 0.25f},
        MoveCase{.name = "C7SideAttack", .side = true, .keys = {Key::Mouse0}, .yaw = 90.0f, .move = -10, .turn = 0.25f},
        MoveCase{.name = "C8FlyerWithTheMouse", .fly = true, .ground = false, .keys = {Key::Mouse1, Key::W},
                 .move = 3, .turn = 0.25f},
        MoveCase{.name = "C9FlyerSteers", .fly = true, .ground = false, .keys = {Key::W}, .yaw = 30.0f, .move = 2,
                 .turn = -0.25f},
        MoveCase{.name = "C10SideAttackWalksForward", .side = true, .keys = {Key::W}, .move = 1, .turn = 0.5f},
        MoveCase{.name = "C11MouseSteersAWalk", .keys = {Key::Mouse1, Key::W}, .move = 1, .turn = 0.25f},
        MoveCase{.name = "C12TurnsAboutPast135", .keys = {Key::W}, .yaw = 150.0f, .move = -10, .turn = -0.25f},
        MoveCase{.name = "C12RunsAhead", .keys = {Key::W, Key::LeftShift}, .yaw = 20.0f, .move = 2,
                 .turn = 0.5f + (-20.0f / 45.0f - 0.5f) * 0.5f}),
    [](const auto& i) { return std::string(i.param.name); });

// Exactly 135 degrees still counts as ahead, giving 1 walking and 2 running. Beyond it a walker
// turns on the spot, -10 for a positive angle and 10 for a negative one, while a runner drops to 1
// on both sides.
TEST(CoreGroundMove, TheBoundariesAt135) {
  struct Row {
    float d;
    bool run;
    int move;
  };
  for (Row r : {Row{150, false, -10}, Row{-150, false, 10}, Row{150, true, 1}, Row{-150, true, 1},
                Row{135, false, 1}, Row{135, true, 2}, Row{-135, false, 1}, Row{-135, true, 2},
                Row{135.01f, false, -10}, Row{-135.01f, true, 1}, Row{0, false, 1}, Row{0, true, 2}})
    EXPECT_EQ(shared::ground_move(r.d, r.run), r.move) << r.d << (r.run ? " running" : " walking");
}

// --- not under control --------------------------------------------------------------------------

struct ControlCase {
  const char* name;
  bool use_manager = true;
  int selected = 0;
  int camera_mode = 1;
  float anim_speed = 1.0f;
  // True when inputs() must clear the parameters, false when it must leave them as they were.
  bool zeros;
  friend void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }
};

class NotUnderControl : public CoreTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(NotUnderControl, WritesZerosWhileAnimSpeedIsAboveZero) {
  const ControlCase& c = GetParam();
  build();
  // A second listed creature makes selection 1 a valid index, so that row tests another creature
  // being selected and not a bad index.
  engine::GameObject* other = make_creature("Other", {});
  play_.create();
  mgr_->creaturesList.emplace_back(other);
  mgr_->UseManager = c.use_manager;
  mgr_->selected = c.selected;
  mgr_->CameraMode = c.camera_mode;
  core_->AnimSpeed = c.anim_speed;
  core_->CanFly = true;
  // Every parameter starts away from its cleared value, so a write of zero can be told from no
  // write at all.
  anim_->set_integer("Move", 5);
  anim_->set_integer("Idle", 5);
  anim_->set_float("Turn", 0.5f);
  anim_->set_float("Pitch", 0.5f);
  anim_->set_bool("Attack", true);
  inputs();
  EXPECT_EQ(anim_->get_integer("Move"), c.zeros ? 0 : 5);
  EXPECT_EQ(anim_->get_integer("Idle"), c.zeros ? 0 : 5);
  EXPECT_EQ(anim_->get_float("Turn"), c.zeros ? 0.0f : 0.5f);
  EXPECT_EQ(anim_->get_float("Pitch"), c.zeros ? 0.0f : 0.5f);
  EXPECT_EQ(anim_->get_bool("Attack"), !c.zeros);
}

// The list holds two creatures, so 7 and -1 lie outside it at either end and must count as not
// selected. StoppedAnimation is not under control either, but with AnimSpeed 0 nothing is written.
INSTANTIATE_TEST_SUITE_P(
    Core, NotUnderControl,
    ::testing::Values(ControlCase{.name = "AnotherSelected", .selected = 1, .zeros = true},
                      ControlCase{.name = "ManagementOff", .use_manager = false, .zeros = true},
                      ControlCase{.name = "FreeCamera", .camera_mode = 0, .zeros = true},
                      ControlCase{.name = "SelectionOutOfRange", .selected = 7, .zeros = true},
                      ControlCase{.name = "NegativeSelection", .selected = -1, .zeros = true},
                      ControlCase{.name = "StoppedAnimation", .selected = 1, .anim_speed = 0.0f, .zeros = false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(CoreTest, WithoutAManagerTheCreatureTakesNoInputWithOneWarning) {
  // Opened before build() so that a warning raised during creation is counted too.
  engine::ScopedLogCapture log;
  build({.manager = false});
  hold({Key::W});
  anim_->set_integer("Move", 5);
  for (int i = 0; i < 3; ++i) {
    inputs();
    EXPECT_EQ(anim_->get_integer("Move"), 0);
    anim_->set_integer("Move", 5);
  }
  // A second kind of call that finds no manager; together with the three inputs() calls it must
  // still leave just one warning.
  core_->LargeBipedIK(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(log.count_containing("no manager on the main camera"), 1);
}

TEST_F(CoreTest, UnderControlItTakesTheKeys) {
  build();
  hold({Key::W});
  inputs();
  EXPECT_EQ(anim_->get_integer("Move"), 1) << "walks ahead";
  hold({Key::Q});
  // W is still held, so inputs() writes "Move" again in the same call and the sleep request does
  // not last.
  anim_->set_integer("Move", 0);
  inputs();
  EXPECT_EQ(anim_->get_integer("Idle"), 0) << "Q while moving: the sleep value, then 0";
  play_.input->release(play_.next(), Key::W);
  // Gives the key axis time to fall back to 0 after the release; until then the creature would
  // still count as moving.
  play_.frames(30);
  anim_->set_integer("Move", 0);
  core_->GetUserInputs(1, 2, 3, 4, 5, 6, 7, 0);
  EXPECT_EQ(anim_->get_integer("Idle"), 7) << "Q standing sleeps";
}

TEST_F(CoreTest, TheSleepStateRefreshesFatigueAndHealth) {
  build();
  core_->Fatigue = 50.0f;
  core_->Health = 80.0f;
  enter(1, 0.2f);  // Walk
  inputs();
  EXPECT_EQ(core_->Fatigue, 50.0f);
  enter(2, 0.2f);  // "Bary|Sleep", by the rig root's name
  inputs();
  // Each call made in the sleep state adds 0.05 to both values; the call made during the walk
  // above added nothing.
  EXPECT_FLOAT_EQ(core_->Fatigue, 50.05f);
  EXPECT_FLOAT_EQ(core_->Health, 80.05f);
  EXPECT_EQ(core_->behavior, "Sleep");
  hold({Key::W});
  enter(1, 0.2f);  // woken
  inputs();        // writes "Move" 1
  // A second call is needed because it is the first to start with "Move" already at 1.
  inputs();
  EXPECT_EQ(core_->behavior, "Player") << "moving ends the sleep behaviour";
}

TEST_F(CoreTest, FOffWaterWithoutFoodPostsNoticeOne) {
  build();
  hold({Key::F});
  // 9 is not one of the values passed by inputs(), so finding it afterwards shows that the refused
  // request wrote nothing.
  anim_->set_integer("Idle", 9);
  inputs();
  EXPECT_EQ(mgr_->message, 1);
  EXPECT_EQ(anim_->get_integer("Idle"), 9);
  core_->IsOnWater = true;
  core_->Water = 50.0f;
  inputs();
  EXPECT_EQ(anim_->get_integer("Idle"), 6) << "drinks";
  EXPECT_FLOAT_EQ(core_->Water, 50.05f);
  EXPECT_EQ(core_->behavior, "Drink");
}

TEST_F(CoreTest, IKAndAutonomyRequestsPostNoticeTwoAndSwitchOff) {
  build();
  mgr_->UseIK = true;
  core_->QuadIK();
  EXPECT_EQ(mgr_->message, 2);
  EXPECT_FALSE(mgr_->UseIK);
  // Cleared so that the second notice cannot be mistaken for the first.
  mgr_->message = 0;
  core_->SetAI(true);
  core_->AICore(1, 2, 3, 4, 5, 6, 7);
  EXPECT_EQ(mgr_->message, 2);
  EXPECT_FALSE(core_->AI);
}

TEST_F(CoreTest, TheManagersKeyMovesTheSelection) {
  build();
  engine::GameObject* other = make_creature("Other", {});
  play_.create();
  mgr_->creaturesList.emplace_back(other);
  play_.input->tap(play_.next(), Key::Tab);
  play_.frame();
  EXPECT_EQ(mgr_->selected, 1);
  // A frame between the taps lets the key come up, so the second tap counts as a new press.
  play_.frame();
  play_.input->tap(play_.next(), Key::Tab);
  play_.frame();
  EXPECT_EQ(mgr_->selected, 0) << "wraps";
  // With no creature to step to, the selection must stay 0 rather than wrap on a list of length
  // zero.
  mgr_->creaturesList.clear();
  mgr_->SelectNext();
  EXPECT_EQ(mgr_->selected, 0);
}

// --- death and removal ---------------------------------------------------------------------------

struct RemovalCase {
  const char* name;
  int others_before = 0;  // creatures listed before the dying one
  int others_after = 0;   // and after it
  bool listed = true;
  int selected = 0;
  int selected_after;
  friend void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.name; }
};

class Removal : public CoreTest, public ::testing::WithParamInterface<RemovalCase> {};

// The dying creature sits at index others_before. Removing it must keep the same survivor selected
// where there is one, keep the order of the rest, and leave the selection alone if it was not
// listed.
TEST_P(Removal, AdjustsTheSelectionOnlyForAListedCreature) {
  const RemovalCase& c = GetParam();
  build();
  std::vector<engine::Ref<engine::GameObject>> list;
  for (int i = 0; i < c.others_before; ++i) list.emplace_back(make_creature("Before" + std::to_string(i), {}));
  if (c.listed) list.emplace_back(creature_);
  for (int i = 0; i < c.others_after; ++i) list.emplace_back(make_creature("After" + std::to_string(i), {}));
  play_.create();
  // Taken before the removal, while every reference still resolves, and run at once by the
  // trailing call.
  const auto expected_list = [&] {
    std::vector<engine::GameObject*> out;
    for (auto& r : list)
      if (r.get() != creature_) out.push_back(r.get());
    return out;
  }();
  mgr_->creaturesList = list;
  mgr_->selected = c.selected;
  core_->Health = 0.0f;
  // With Health at 0 each update counts down by one. The first reaches kRemovalCount and the
  // second, finding it there, removes the creature.
  core_->behaviorCount = shared::kRemovalCount + 1.0f;
  core_->update();
  EXPECT_EQ(mgr_->creaturesList.size(), list.size()) << "one count before the end";
  core_->update();
  EXPECT_EQ(mgr_->selected, c.selected_after);
  std::vector<engine::GameObject*> now;
  for (auto& r : mgr_->creaturesList) now.push_back(r.get());
  EXPECT_EQ(now, expected_list);
  // Destruction waits for the end of the frame. From here on creature_, core_ and anim_ point to
  // destroyed objects and must not be used.
  play_.frame();
  EXPECT_EQ(play_.world.find("Creature"), nullptr) << "destroyed at the end of the frame";
  // Whatever is left, the control test never reads past the list.
  for (auto& r : mgr_->creaturesList)
    if (shared* s = r->get_component<shared>()) (void)s->under_control();
}

// With the dying creature at 0 and selection 2, the selection drops to 1 and still means the same
// animal. If the selected one at 1 dies, it moves to 0, but a selection of 0 stays 0 and never
// becomes -1.
INSTANTIATE_TEST_SUITE_P(
    Core, Removal,
    ::testing::Values(RemovalCase{.name = "BeforeTheSelection", .others_after = 2, .selected = 2, .selected_after = 1},
                      RemovalCase{.name = "TheSelectedOne", .others_before = 1, .others_after = 1, .selected = 1,
                                  .selected_after = 0},
                      RemovalCase{.name = "AfterTheSelection", .others_before = 2, .selected = 0, .selected_after = 0},
                      RemovalCase{.name = "FirstWithSelectionZero", .others_after = 1, .selected = 0,
                                  .selected_after = 0},
                      RemovalCase{.name = "Unlisted", .others_before = 3, .listed = false, .selected = 2,
                                  .selected_after = 2},
                      RemovalCase{.name = "TheOnlyOne", .selected = 0, .selected_after = 0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(CoreTest, ThePlayersRigIsNeverDestroyed) {
  build({.tag = "Player"});
  core_->Health = 0.0f;
  // Already at the end value, so the single update below completes the removal.
  core_->behaviorCount = shared::kRemovalCount;
  core_->update();
  play_.frames(3);
  EXPECT_EQ(play_.world.find_with_tag("Player"), creature_) << "the play scene keeps its player";
  EXPECT_TRUE(mgr_->creaturesList.empty()) << "it leaves the list";
  EXPECT_EQ(core_->behavior, "Dead");
  EXPECT_EQ(core_->Food, 0.0f);
}

// The countdown ends only on exactly -5000: a fraction set by the scene never does.
TEST_F(CoreTest, AFractionalCountdownNeverEnds) {
  build();
  core_->Health = 0.0f;
  // From 1.5 above the end value, the count passes 0.5 above and then 0.5 below without ever being
  // equal to it. After five updates it is 3.5 below, and the creature is still listed.
  core_->behaviorCount = shared::kRemovalCount + 1.5f;
  for (int i = 0; i < 5; ++i) core_->update();
  EXPECT_EQ(mgr_->creaturesList.size(), 1u);
  EXPECT_LT(core_->behaviorCount, shared::kRemovalCount);
}

}  // namespace
}  // namespace talonfell::testing
