// The two flyers. Ptera: the first template's tables with its own frame
// additions and the flight as its physics step (the ceiling by map, gravity
// around it, hover, fall, "Onground" from "Ground", the water climb, the air
// steering that keeps its roll). Quet: MoveDinosaur (the roll and turn table
// at the stick's bounds, speeds per mode, gravity at the ceiling, the
// half-cycle latch, death).
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/kits/joystick.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_manager.h"
#include "game/content/content_checks.h"
#include "game/play/damage_controller.h"
#include "game/species/bodies_first/bodies.h"
#include "game/species/bodies_first/flight_model.h"
#include "game/species/bodies_first/quet_body.h"
#include "tests/game/species/bodies_first/body_fixture.h"

namespace talonfell::testing {
namespace {

using bodies_first::Var;
using engine::Vector3;

class FlyerTest : public BodyTest {
 protected:
  /// Makes `name` the active scene (an empty one), before the animal's creation.
  void in_scene(const std::string& name) {
    write("scenes/" + name + ".json", R"({"objects": []})");
    ASSERT_TRUE(world().scenes().load_scene_now(name));
  }
  SpeciesController& ptera(BodyOptions o = {}) {
    o.rigidbody = true;
    SpeciesController& p = add(Species::Ptera, o);
    animator().set_bool("Onground", false);
    return p;
  }
  bodies_first::FlightModel& flight() { return *ptera_flight(shell().body()); }
  engine::Rigidbody& rigidbody() { return *shell().game_object().get_component<engine::Rigidbody>(); }
  float& var(Var v) { return state().vars[static_cast<std::size_t>(v)]; }
  Vector3 position() { return shell().transform().position(); }
  void place(float y) { shell().transform().set_position({0, y, 0}); }
  /// The heading's change since `before`, degrees, signed about +y.
  float turned(const engine::Quaternion& before) {
    const Vector3 f = before.inverse() * shell().transform().rotation() * Vector3::forward();
    return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
  }
};

// --- Ptera ------------------------------------------------------------------------------

struct Ceiling {
  const char* scene;
  float max_height;
  friend void PrintTo(const Ceiling& c, std::ostream* os) { *os << c.scene; }
};
class PteraCeiling : public FlyerTest, public ::testing::WithParamInterface<Ceiling> {};

TEST_P(PteraCeiling, IsChosenByTheMapAtCreation) {
  in_scene(GetParam().scene);
  ptera();
  EXPECT_FLOAT_EQ(flight().MaxHeight, GetParam().max_height);
}
INSTANTIATE_TEST_SUITE_P(Maps, PteraCeiling,
                         ::testing::Values(Ceiling{"DesertScene", 100}, Ceiling{"DinoIsland", 100},
                                           Ceiling{"SnowScene", 100}, Ceiling{"LargeWorldMain", 50},
                                           Ceiling{"MainScene", 40}),
                         [](const auto& info) { return std::string(info.param.scene); });

// The scene's value stands in the other maps; the four maps override it.
TEST_F(FlyerTest, PteraCeilingSetInTheSceneStandsOutsideTheFourMaps) {
  for (const auto& [scene, expected] : {std::pair{"MainScene", 70.0f}, std::pair{"SnowScene", 100.0f}}) {
    write(std::string("scenes/") + scene + ".json",
          R"({"objects": [{"name": "Ptera", "components": [{"type": "PteraController", "IsAI": true, "MaxHeight": 70}]}]})");
    ASSERT_TRUE(world().scenes().load_scene_now(scene));
    world().run_frame(0.0f);
    engine::GameObject* o = world().find("Ptera");
    ASSERT_NE(o, nullptr);
    auto* p = o->get_component<SpeciesController>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(ptera_flight(p->body())->MaxHeight, expected) << scene;
  }
}

// Flying over the ceiling switches gravity on and says so after every such
// step; back under it, the next flight step switches it off again.
TEST_F(FlyerTest, PteraGravityAroundItsCeilingWithFlyingTooHigh) {
  in_scene("DinoIsland");
  ptera();
  enter("Flight");
  engine::ScopedLogCapture log;
  place(99.9f);
  rigidbody().use_gravity = true;
  physics();  // 99.9 -> 100.1: under the ceiling at the test, over it after the climb
  EXPECT_NEAR(position().y, 100.1f, 1e-4f);
  EXPECT_TRUE(rigidbody().use_gravity);
  EXPECT_EQ(log.count_containing("Flying too high100.1 Max: 100"), 1);
  physics();
  EXPECT_TRUE(rigidbody().use_gravity);
  EXPECT_EQ(log.count_containing("Flying too high"), 2);
  place(99.0f);
  physics();
  EXPECT_FALSE(rigidbody().use_gravity);
  EXPECT_EQ(log.count_containing("Flying too high"), 2);
  // Take-off and hover switch it off only under the ceiling; the run-up, the stand and the fall switch it on.
  struct Case {
    const char* clip;
    float y;
    bool before, after;
  } cases[] = {{"Takeoff", 99, true, false},   {"Takeoff", 101, true, true}, {"Stationary", 50, true, false},
               {"Stationary", 150, true, true}, {"RunToFlight", 50, false, true}, {"StandA", 50, false, true},
               {"Landing", 50, false, true},    {"Fall", 50, false, true},      {"Walk", 50, false, false}};
  for (const Case& c : cases) {
    enter(c.clip);
    place(c.y);
    rigidbody().use_gravity = c.before;
    physics();
    EXPECT_EQ(rigidbody().use_gravity, c.after) << c.clip << " at " << c.y;
  }
}

TEST_F(FlyerTest, PteraHoverOnlyTurnsBySideOfItsRoll) {
  ptera();
  enter("Stationary");
  for (float roll : {10.0f, -10.0f, 0.0f}) {
    flight().speeds = {0.3f, 0.4f, 0.5f};
    var(Var::roll) = roll;
    place(30.0f);
    const engine::Quaternion before = shell().transform().rotation();
    physics();
    EXPECT_NEAR(position().x, 0.0f, 1e-6f);
    EXPECT_NEAR(position().y, 30.0f, 1e-6f);
    EXPECT_NEAR(position().z, 0.0f, 1e-6f);
    EXPECT_NEAR(turned(before), roll > 0 ? 1.5f : roll < 0 ? -1.5f : 0.0f, 1e-3f) << roll;
    // The speeds change by the hover's rules and carry into the next phase.
    EXPECT_NEAR(flight().speeds.FlyX, 0.3f - 0.5f * 0.02f, 1e-6f);
    EXPECT_NEAR(flight().speeds.FlyY, 0.4f - 0.25f * 0.02f, 1e-6f);
    EXPECT_NEAR(flight().speeds.FlyZ, 0.5f - 0.25f * 0.02f, 1e-6f);
  }
}

TEST_F(FlyerTest, PteraFallsAStepAbove20AndByItsUpwardSpeedBelow) {
  ptera();
  enter("Fall");
  struct Case {
    float y, fly_y, moved;
  } cases[] = {{30.0f, 0.5f, -1.0f}, {20.5f, 0.5f, -1.0f}, {20.0f, 0.5f, 0.49f}, {10.0f, -0.05f, 0.0f}};
  for (const Case& c : cases) {
    place(c.y);
    flight().speeds = {0.0f, c.fly_y, 0.0f};
    rigidbody().use_gravity = false;
    physics();
    EXPECT_NEAR(position().y - c.y, c.moved, 1e-5f) << c.y;
    EXPECT_TRUE(rigidbody().use_gravity);
  }
}

// "Onground" is true from a contact with "Ground" until it ends; in flight it
// holds the upward speed at 0.
TEST_F(FlyerTest, PteraOngroundByContactWithGroundAndByLeavingIt) {
  ptera();
  engine::Collision ground;
  ground.other_name = "Ground";
  engine::Collision rock;
  rock.other_name = "Rock";
  shell().on_collision_enter(rock);
  EXPECT_FALSE(boolean("Onground"));
  shell().on_collision_enter(ground);
  EXPECT_TRUE(boolean("Onground"));
  shell().on_collision_exit(rock);
  EXPECT_TRUE(boolean("Onground"));

  enter("Flight");
  place(50.0f);
  flight().speeds = {0.0f, 0.5f, 1.0f};
  physics();
  EXPECT_EQ(flight().speeds.FlyY, 0.0f);

  shell().on_collision_exit(ground);
  EXPECT_FALSE(boolean("Onground"));
  flight().speeds = {0.0f, 0.5f, 1.0f};
  physics();  // gliding: FlyY above 0 is left alone
  EXPECT_EQ(flight().speeds.FlyY, 0.5f);
}

struct Water {
  const char* scene;
  bool linked;
  float climb;  // units in one step of 0.02 s
  bool logs;
  friend void PrintTo(const Water& w, std::ostream* os) { *os << w.scene << (w.linked ? "" : ", no link"); }
};
class PteraWater : public FlyerTest, public ::testing::WithParamInterface<Water> {};

// Under the water's height plus 5 in "DinoIsland" it climbs 40 units a
// second; elsewhere, or without the link or its water object, 10.
TEST_P(PteraWater, ClimbsOutOfTheWaterOnlyInDinoIsland) {
  const Water& w = GetParam();
  in_scene(w.scene);
  DamageController& damage = add_player({0, 500, 0});
  engine::GameObject& water = world().create_object("Water");
  water.transform().set_position({0, 50, 0});
  damage.Water = engine::Ref<engine::GameObject>(&water);
  SpeciesController& p = ptera();
  if (w.linked) p.PlayerDamageController = engine::Ref<DamageController>(&damage);
  enter("Flight");
  engine::ScopedLogCapture log;
  place(54.9f);
  physics();
  EXPECT_NEAR(position().y - 54.9f, w.climb, 1e-4f);
  EXPECT_EQ(log.count_containing("Flying under water"), w.logs ? 1 : 0);
}
INSTANTIATE_TEST_SUITE_P(Maps, PteraWater,
                         ::testing::Values(Water{"DinoIsland", true, 0.8f, true}, Water{"MainScene", true, 0.2f, false},
                                           Water{"DinoIsland", false, 0.2f, false}),
                         [](const auto& info) {
                           return std::string(info.param.scene) + (info.param.linked ? "" : "_NoLink");
                         });

// Holding A in the air rolls by 0.5 a frame and turns 1 + 0.5 degrees a
// flight step; once A is released, Space (the Fly flag) still answers, so the
// roll stays and the animal keeps turning 0.5 degrees a step until D levels it.
TEST_F(FlyerTest, PteraRollStaysAfterAIsReleasedWhileSpaceAnswers) {
  SpeciesController& p = ptera();
  enter("Flight");
  p.Fly = true;
  p.Left = true;
  for (int i = 0; i < 10; ++i) {
    frame();
    after_animation();
  }
  EXPECT_FLOAT_EQ(var(Var::roll), -5.0f);
  EXPECT_FLOAT_EQ(var(Var::balance), 10.0f);  // clamped
  EXPECT_FLOAT_EQ(var(Var::pitch2), -5.0f);   // Space lowers it too
  place(50.0f);
  engine::Quaternion before = p.transform().rotation();
  physics();
  EXPECT_NEAR(turned(before), -1.5f, 1e-3f);

  p.Left = false;
  for (int i = 0; i < 5; ++i) {
    frame();
    after_animation();
  }
  EXPECT_FLOAT_EQ(var(Var::roll), -5.0f);
  before = p.transform().rotation();
  physics();
  EXPECT_NEAR(turned(before), -0.5f, 1e-3f);

  p.Right = true;
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_FLOAT_EQ(var(Var::roll), 0.0f);
  before = p.transform().rotation();
  physics();
  EXPECT_NEAR(turned(before), 1.0f, 1e-3f);  // D alone

  // With none of A, D, LeftShift and Space the fields settle.
  p.Right = p.Fly = false;
  var(Var::roll) = -5.0f;
  frame();
  EXPECT_FLOAT_EQ(var(Var::roll), -4.75f);
}

// A computer-controlled pterosaur writes nothing, moves never, but its bones
// are clamped and bent from its fields after animation.
TEST_F(FlyerTest, AComputerControlledPteraIsInertButClampedAndBent) {
  BodyOptions o;
  o.ai = true;
  o.bind = {0, 0, 0};
  SpeciesController& p = ptera(o);
  enter("Walk");
  p.Attack = p.Fly = true;
  var(Var::velocity) = 0.3f;
  var(Var::roll) = 50.0f;
  frame();
  physics();
  EXPECT_FALSE(boolean("Attack"));
  EXPECT_FALSE(boolean("Fly"));
  EXPECT_TRUE(p.Attack);
  EXPECT_EQ(position(), Vector3::zero());
  animate(0.0f);
  after_animation();
  EXPECT_FLOAT_EQ(var(Var::roll), 30.0f);
  EXPECT_NEAR(bone("root")->local_euler_angles().x, 30.0f, 1e-3f);
}

TEST_F(FlyerTest, PteraWithoutARigidBodyFliesWithOneWarning) {
  engine::ScopedLogCapture log;
  SpeciesController& p = add(Species::Ptera);
  add(Species::Ptera);
  EXPECT_EQ(log.count_containing("no Rigidbody"), 1);
  (void)p;
  enter("Flight");
  physics();
  EXPECT_NEAR(position().y, 0.2f, 1e-5f);
}

// Die1's last cue marks the death on its own frame only: a run of frames
// that skips frame 25 leaves isdead clear; Rise clears it.
TEST_F(FlyerTest, PteraDeathIsMarkedOnlyOnTheDeathCuesFrame) {
  ptera();
  animator().set_bool("Onground", true);
  enter("Die1", 24.0f / 30.0f);
  frame();
  animate(2.0f / 30.0f);  // frame 26
  frame();
  EXPECT_FALSE(state().isdead);
  EXPECT_TRUE(sounds().empty());
  enter("StandA");
  enter("Die1", 25.0f / 30.0f);
  frame();
  EXPECT_EQ(sounds(), std::vector<std::string>{"Bigstep"});
  EXPECT_TRUE(state().isdead);
  enter("StandA");
  enter("Die1", 3.0f / 30.0f);
  frame();
  EXPECT_TRUE(sounds().empty()) << "the death rows wait for Rise";
  enter("Rise");
  frame();
  EXPECT_FALSE(state().isdead);
}

// The player's death keeps Forward, so the walk's "State" still reads 1.
TEST_F(FlyerTest, ADeadPteraKeepsItsForwardRequest) {
  SpeciesController& p = ptera();
  p.Die = p.Forward = p.Left = p.Growl = true;
  frame();
  EXPECT_TRUE(p.Forward);
  EXPECT_FALSE(p.Left);
  EXPECT_FALSE(p.Growl);
  EXPECT_EQ(integer("State"), 1);
}


// Both flyers need a dynamic rigid body on their rig: the content check says so.
TEST_F(FlyerTest, TheContentCheckWantsADynamicRigidBody) {
  for (Species s : {Species::Ptera, Species::Quet}) {
    struct Case {
      bool body, kinematic;
      const char* fault;
    } cases[] = {{false, false, "switches the gravity of a rigid body"}, {true, true, "must be dynamic"},
                 {true, false, nullptr}};
    for (const Case& c : cases) {
      BodyOptions o;
      o.rigidbody = c.body;
      SpeciesController& a = add(s, o);
      if (c.kinematic) a.game_object().get_component<engine::Rigidbody>()->is_kinematic = true;
      std::vector<engine::ContentError> out;
      check_species_rig(a, "templates/Flyer.json", out);
      std::string faults;
      for (const engine::ContentError& e : out)
        if (e.field.rfind("Rigidbody", 0) == 0) faults += e.to_string();
      if (c.fault) EXPECT_NE(faults.find(c.fault), std::string::npos) << short_name(s) << ": " << faults;
      else EXPECT_EQ(faults, "") << short_name(s);
      a.game_object().set_active(false);
    }
  }
}

// --- Quet -------------------------------------------------------------------------------

struct RollCase {
  const char* name;
  float stick, roll_angle;
  bool fly;
  float side_step;
  float yaw, roll;
  const char* log;
  friend void PrintTo(const RollCase& c, std::ostream* os) { *os << c.name; }
};
class QuetRollAndTurn : public ::testing::TestWithParam<RollCase> {};

TEST_P(QuetRollAndTurn, ByTheStickTheRollAndTheMode) {
  const RollCase& c = GetParam();
  const bodies_first::QuetTurn t = bodies_first::quet_roll_and_turn(c.stick, c.roll_angle, c.fly, c.side_step);
  EXPECT_FLOAT_EQ(t.yaw, c.yaw);
  EXPECT_FLOAT_EQ(t.roll, c.roll);
  EXPECT_EQ(t.log ? std::string(t.log) : std::string(), c.log ? std::string(c.log) : std::string());
}
// 0.4f is 0.4000000059604645 as a double: already beyond the bound; the next
// smaller float is inside it.
const float kBelow04 = std::nextafter(0.4f, 0.0f);
INSTANTIATE_TEST_SUITE_P(
    Table, QuetRollAndTurn,
    ::testing::Values(
        RollCase{"RestRolledLeftLevelsWithASideKey", 0.0f, -5.0f, true, -0.1f, 2.0f, 1.0f, nullptr},
        RollCase{"RestRolledRightLevels", 0.0f, 5.0f, true, 0.0f, 0.0f, -1.0f, nullptr},
        RollCase{"RestLevelStepsOnly", 0.0f, -0.5f, true, 0.1f, 0.0f, 0.0f, nullptr},
        RollCase{"RestAtMinusOne", 0.0f, -1.0f, true, 0.1f, 0.0f, 0.0f, nullptr},
        RollCase{"Stick04fIsBeyond", 0.4f, 0.0f, true, -0.1f, 1.0f, -0.5f, "Less then 0"},
        RollCase{"StickBelow04fLevels", kBelow04, 5.0f, true, -0.1f, 2.0f, -1.0f, nullptr},
        RollCase{"StickMinus04fIsBeyond", -0.4f, 0.0f, true, 0.1f, -1.0f, 0.5f, "More then 0"},
        RollCase{"StickMinusBelow04fLevels", -kBelow04, -5.0f, true, 0.1f, -2.0f, 1.0f, nullptr},
        RollCase{"RightBankedFullyOnlyTurns", 0.9f, -20.0f, true, -0.1f, 1.0f, 0.0f, "Less then 0"},
        RollCase{"LeftBankedFullyOnlyTurns", -0.9f, 20.0f, true, 0.1f, -1.0f, 0.0f, "More then 0"},
        RollCase{"RightOnTheGroundTurnsWithoutRolling", 0.9f, 0.0f, false, 0.1f, 1.0f, 0.0f, "Less then 0"},
        RollCase{"LeftOnTheGroundTurnsWithoutRolling", -0.9f, 0.0f, false, -0.1f, -1.0f, 0.0f, "More then 0"}),
    [](const auto& info) { return std::string(info.param.name); });

class QuetTest : public FlyerTest {
 protected:
  SpeciesController& quet(BodyOptions o = {}) {
    o.rigidbody = true;
    o.rig = false;
    return add(Species::Quet, o);
  }
  engine::Joystick& joystick_at(float x_pixels) {
    auto input = std::make_unique<engine::ScriptedInput>();
    const std::uint64_t now = world().time().frame_count;
    input->touch(now + 1, 0, engine::TouchPhase::Began, {150, 150});
    input->touch(now + 2, 0, engine::TouchPhase::Moved, {150 + x_pixels, 150});
    world().service<engine::Input>().set_source(std::move(input));
    engine::GameObject& o = world().create_object("Joystick");
    auto& stick = o.add_component<engine::Joystick>();
    stick.set_area({0, 0}, {300, 300});
    stick.set_radius(100);
    for (int i = 0; i < 3; ++i) world().run_frame(0.0f);
    return stick;
  }
  /// One MoveDinosaur of `dt` seconds.
  void step(float dt = 0.02f) {
    world().time().delta_time = dt;
    after_animation();
  }
};

// W flies at 50 units a second and walks at 20 ("Walk" each frame), S backs
// at 15 in both modes; the side step is per frame, D to the left in flight.
TEST_F(QuetTest, ForwardAndSideSpeedPerMode) {
  struct Case {
    const char* name;
    bool fly;
    bool SpeciesController::*key;
    Vector3 moved;  // in one frame of 0.02 s
    int move;
    int walk_lines;
  } cases[] = {
      {"W flying", true, &SpeciesController::Forward, {0, 0, 1.0f}, 2, 0},
      {"W walking", false, &SpeciesController::Forward, {0, 0, 0.4f}, 2, 1},
      {"S flying", true, &SpeciesController::Backwards, {0, 0, -0.3f}, -1, 0},
      {"S walking", false, &SpeciesController::Backwards, {0, 0, -0.3f}, -1, 0},
      {"D flying", true, &SpeciesController::Right, {-0.1f, 0, 0}, 0, 0},
      {"D walking", false, &SpeciesController::Right, {0.1f, 0, 0}, -10, 0},
      {"A flying", true, &SpeciesController::Left, {0.1f, 0, 0}, 0, 0},
      {"A walking", false, &SpeciesController::Left, {-0.1f, 0, 0}, 10, 0},
  };
  for (const Case& c : cases) {
    SpeciesController& q = quet();
    engine::ScopedLogCapture log;
    q.Fly = c.fly;
    q.*c.key = true;
    step();
    EXPECT_NEAR(position().x, c.moved.x, 1e-5f) << c.name;
    EXPECT_NEAR(position().y, c.moved.y, 1e-5f) << c.name;
    EXPECT_NEAR(position().z, c.moved.z, 1e-5f) << c.name;
    EXPECT_EQ(integer("Move"), c.move) << c.name;
    EXPECT_EQ(log.count("Walk"), c.walk_lines) << c.name;
    EXPECT_FALSE(q.*c.key) << c.name << ": the key query clears it";
    EXPECT_EQ(boolean("OnGround"), !c.fly) << c.name;
    q.game_object().set_active(false);
  }
}

// Its keys in MoveDinosaur's order: each query of W, S, A, D and Mouse0
// clears its flag, so the order is behaviour.
TEST_F(QuetTest, AsksItsKeysInOrder) {
  using K = DinoKey;
  struct Case {
    const char* what;
    std::vector<bool SpeciesController::*> flags;
    std::vector<K> asked;
    int move, idle;
  } cases[] = {
      {"nothing", {}, {K::Space, K::W, K::S, K::D, K::A, K::Mouse0, K::F, K::Alpha5, K::E, K::Alpha6}, 0, 0},
      {"W and D: the strafe's Move wins", {&SpeciesController::Forward, &SpeciesController::Right},
       {K::Space, K::W, K::D, K::Mouse0, K::F, K::Alpha5, K::E, K::Alpha6}, -10, 0},
      {"eat before sleep", {&SpeciesController::Eat, &SpeciesController::Sleep},
       {K::Space, K::W, K::S, K::D, K::A, K::Mouse0, K::F}, 0, 5},
      {"a growl: 3", {&SpeciesController::Growl}, {K::Space, K::W, K::S, K::D, K::A, K::Mouse0, K::F, K::Alpha5, K::E},
       0, 3},
  };
  for (const Case& c : cases) {
    SpeciesController& q = quet();
    for (auto flag : c.flags) q.*flag = true;
    std::vector<K> asked;
    q.observe_key_queries([&](K k, bool) { asked.push_back(k); });
    step();
    EXPECT_EQ(asked, c.asked) << c.what;
    EXPECT_EQ(integer("Move"), c.move) << c.what;
    EXPECT_EQ(integer("Idle"), c.idle) << c.what;
    q.game_object().set_active(false);
  }
}

// Gravity follows Fly, and is on above MaxHeight (the local height): at
// exactly the ceiling it follows Fly.
TEST_F(QuetTest, GravityByFlyAndAboveTheCeiling) {
  in_scene("LargeWorldMain");
  SpeciesController& q = quet();
  EXPECT_FLOAT_EQ(*quet_max_height(q.body()), 50.0f);
  engine::GameObject& parent = world().create_object("Dinosaurs");
  parent.transform().set_position({0, 1000, 0});
  q.transform().set_parent(&parent.transform(), false);
  struct Case {
    bool fly;
    float local_y;
    bool gravity;
  } cases[] = {{true, 49.0f, false}, {true, 50.0f, false}, {true, std::nextafter(50.0f, 100.0f), true},
               {false, 10.0f, true}};
  for (const Case& c : cases) {
    q.Fly = c.fly;
    q.transform().set_local_position({0, c.local_y, 0});
    step(0.0f);
    EXPECT_EQ(rigidbody().use_gravity, c.gravity) << c.fly << " at " << c.local_y;
  }
}

TEST_F(QuetTest, TheCeilingIsTheMapsAtCreation) {
  in_scene("MainScene");
  EXPECT_FLOAT_EQ(*quet_max_height(quet().body()), 100.0f);
}

// Once per cycle, on the first frame past its middle: exactly 0.5 plays
// nothing and re-arms the latch.
TEST_F(QuetTest, TheHalfCycleLatchAtExactlyOneHalf) {
  quet();
  enter("Walk");
  struct Beat {
    float nt;  // the state's normalized time
    int plays;
  } beats[] = {{0.25f, 0}, {0.5f, 0}, {0.5625f, 1}, {0.75f, 0}, {1.5f, 0}, {1.75f, 1}, {1.875f, 0}};
  float now = 0.0f;
  for (const Beat& b : beats) {
    animate(b.nt - now);
    now = b.nt;
    step();
    EXPECT_EQ(sounds().size(), static_cast<std::size_t>(b.plays)) << b.nt;
  }
}

// A growl state's roar clears Growl; the flying attack's roar does not.
TEST_F(QuetTest, AGrowlRoarClearsGrowlAndTheFlyingAttacksDoesNot) {
  SpeciesController& q = quet();
  engine::ScopedLogCapture log;
  for (const char* clip : {"FlyAtk", "StatioGrowl"}) {
    enter(clip);
    step();  // the first half re-arms the latch the three cues share
    animate(0.75f);
    q.Growl = true;
    step();
    EXPECT_EQ(sounds(), std::vector<std::string>{"Ptera_Roar1"}) << clip;
    EXPECT_EQ(q.Growl, std::string(clip) == "FlyAtk") << clip;
  }
  EXPECT_EQ(log.count_containing("attack count: 0.75"), 2);
  EXPECT_EQ(log.count_containing("Growl attack count: 0.75"), 1);
  EXPECT_GE(log.count_containing("Anim:Quet|StatioGrowl"), 1);
}

// Dead: Forward stays (the stick still pushes it and the animal goes on),
// Fly is cleared and "OnGround" is true even while Space answered.
TEST_F(QuetTest, ADeadQuetKeepsForwardAndClearsFly) {
  SpeciesController& q = quet();
  q.Die = q.Fly = q.Forward = q.Growl = true;
  step();
  EXPECT_FALSE(q.Fly);
  EXPECT_FALSE(q.Growl);
  EXPECT_TRUE(boolean("OnGround"));
  EXPECT_NEAR(position().z, 0.4f, 1e-5f);  // W answered: walking speed, as Fly is now clear
  q.Forward = true;
  q.DoDie();
  frame();
  EXPECT_TRUE(q.Forward);
}

// The stick turns and rolls the animal through the joystick named "Joystick";
// without one, the step is skipped with one warning.
TEST_F(QuetTest, TheTouchStickRollsAndTurnsItAndAMissingStickIsSkipped) {
  {
    engine::ScopedLogCapture log;
    SpeciesController& q = quet();
    q.Fly = true;
    q.Right = true;
    step();
    step();
    EXPECT_EQ(log.count_containing("no joystick named \"Joystick\""), 1);
    EXPECT_EQ(q.transform().rotation(), engine::Quaternion::identity());
    q.game_object().set_active(false);
  }
  engine::Joystick& stick = joystick_at(60.0f);  // 0.6 to the right
  SpeciesController& q = quet();
  ASSERT_FLOAT_EQ(stick.horizontal(), 0.6f);
  engine::ScopedLogCapture log;
  q.Fly = true;
  q.Right = true;  // D in flight: a step to the left, spin +1
  step();
  EXPECT_NEAR(q.transform().euler_angles().y, 1.0f, 1e-3f);
  EXPECT_NEAR(q.transform().euler_angles().z, 359.5f, 1e-3f);
  EXPECT_EQ(log.count("Less then 0"), 1);
}

}  // namespace
}  // namespace talonfell::testing
