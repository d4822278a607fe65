// Trigger enter / stay / exit over scripted paths, and what happens when one
// side goes away mid-overlap.
#include "engine/core/log.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

// A 0.5-unit cube starts at x = -2.1 and moves +0.2 per physics step through a
// 2-unit trigger cube at the origin. The shapes overlap while |x| < 1.25: from
// step 5 (x = -1.1) to step 16 (x = 1.1); step 17 (x = 1.3) is clear.
constexpr int kEnterStep = 5, kLastInsideStep = 16, kSteps = 20;

// Exactly one of the two boxes is the trigger in each case. A case with use_move_position also
// needs mover_has_body, because Mover then looks for a Rigidbody on its object.
struct PathCase {
  const char* name;
  bool mover_is_trigger;  // else the fixed box is the trigger
  bool mover_has_body;    // kinematic Rigidbody; else a static collider moved by code
  bool use_move_position;
  friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }
};

class TriggerPath : public PhysicsTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(TriggerPath, EntersStaysEveryStepAndExitsOnce) {
  const PathCase& tc = GetParam();
  GameObject& gate = box("Gate", {0, 0, 0}, {2, 2, 2}, !tc.mover_is_trigger);
  GameObject& mover = box("Mover", {-2.1f, 0, 0}, {0.5f, 0.5f, 0.5f}, tc.mover_is_trigger);
  if (tc.mover_has_body) body(mover, true);
  auto& walk = mover.add_component<Mover>();
  // The nearest any step comes to the overlap limit of 1.25 is 0.05 (x = -1.3 at step 4 and 1.3 at
  // step 17), so rounding in the repeated additions does not shift the enter or exit step.
  walk.step = {0.2f, 0, 0};
  walk.use_move_position = tc.use_move_position;
  auto& gate_log = gate.add_component<ContactLog>();
  auto& mover_log = mover.add_component<ContactLog>();

  frames(kSteps);  // one physics step per frame

  for (auto [log, other] : {std::pair{&gate_log, "Mover"}, std::pair{&mover_log, "Gate"}}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(log->count(std::string("trigger_enter ") + other), 1);
    // The step that enters sends no stay, and neither does the step that exits, which leaves steps
    // 6 to 16: 16 - 5 = 11.
    EXPECT_EQ(log->count(std::string("trigger_stay ") + other), kLastInsideStep - kEnterStep);
    EXPECT_EQ(log->count(std::string("trigger_exit ") + other), 1);
    EXPECT_EQ(log->first_frame(std::string("trigger_enter ") + other), static_cast<std::uint64_t>(kEnterStep));
    EXPECT_EQ(log->first_frame(std::string("trigger_exit ") + other), static_cast<std::uint64_t>(kLastInsideStep + 1));
    // An overlap with a trigger must not be reported as a collision as well.
    EXPECT_EQ(log->count("collision_enter Mover") + log->count("collision_enter Gate"), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, TriggerPath,
                         ::testing::Values(PathCase{"KinematicBodyThroughStaticTrigger", false, true, false},
                                           PathCase{"KinematicBodyMovedSmoothly", false, true, true},
                                           PathCase{"StaticColliderMovedByCode", false, false, false},
                                           PathCase{"MovingTriggerOverStaticBox", true, false, false},
                                           PathCase{"TriggerOnKinematicBody", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TriggerOnAChildReportsToTheBodyObjectToo) {
  GameObject& water = box("Water", {0, 0, 0}, {4, 4, 4}, true);
  GameObject& animal = object("Animal", {0, 0, 0});
  body(animal, true);
  GameObject& foot = child(animal, "Foot", {0, 0, 0});
  // The collider sits on the child and the Rigidbody on its parent. Both objects hear about the
  // trigger, while the trigger's own log names Foot, the object that carries the collider.
  box(foot, {1, 1, 1});
  auto& animal_log = animal.add_component<ContactLog>();
  auto& foot_log = foot.add_component<ContactLog>();
  auto& water_log = water.add_component<ContactLog>();
  frames(3);
  EXPECT_EQ(animal_log.count("trigger_enter Water"), 1);
  EXPECT_EQ(animal_log.count("trigger_stay Water"), 2);
  EXPECT_EQ(foot_log.count("trigger_enter Water"), 1);
  EXPECT_EQ(water_log.count("trigger_enter Foot"), 1);
}

TEST_F(PhysicsTest, StaticTriggerOverStaticGroundStaysUntilMoved) {
  // Neither side moves for four steps (the overlap is carried over untested).
  GameObject& water = box("Water", {0, 0, 0}, {10, 2, 10}, true);
  // Its top is at y -0.5 and Water's underside at -1, so the two overlap by half a unit from the
  // first frame. Four frames give one enter and three stays.
  box("Ground", {0, -1, 0}, {20, 1, 20});
  auto& log = water.add_component<ContactLog>();
  frames(4);
  EXPECT_EQ(log.count("trigger_enter Ground"), 1);
  EXPECT_EQ(log.count("trigger_stay Ground"), 3);
  // Moved away by code: the pair is tested again and ends.
  water.transform().set_position({0, 50, 0});
  frames(1);
  EXPECT_EQ(log.count("trigger_exit Ground"), 1);
}

struct GoneCase {
  const char* name;
  bool destroy;  // else disable the collider
  friend void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }
};

class TriggerPartnerGone : public PhysicsTest, public ::testing::WithParamInterface<GoneCase> {};

// Disabling leaves a collider that can still be handed to the exit callback, so the water gets its
// exit. After destruction there is none to pass, and the overlap ends without a word.
TEST_P(TriggerPartnerGone, SurvivorGetsExitOnlyWhileTheColliderExists) {
  GameObject& water = box("Water", {0, 0, 0}, {4, 4, 4}, true);
  GameObject& animal = box("Animal", {0, 0, 0}, {1, 1, 1});
  body(animal, true);
  auto& water_log = water.add_component<ContactLog>();
  auto& animal_log = animal.add_component<ContactLog>();
  frames(2);
  ASSERT_EQ(water_log.count("trigger_enter Animal"), 1);

  if (GetParam().destroy) world.destroy_immediate(animal);
  else animal.get_component<BoxCollider>()->set_enabled(false);
  frames(3);

  EXPECT_EQ(water_log.count("trigger_exit Animal"), GetParam().destroy ? 0 : 1);
  // Frame 1 is the enter and frame 2 the one stay; the three frames after the change add no more.
  EXPECT_EQ(water_log.count("trigger_stay Animal"), 1);  // frame 2 only
  // After destroy_immediate the log went with its object, so animal_log may be read only in the
  // disabled case. There the side that was disabled gets no exit itself.
  if (!GetParam().destroy) {
    EXPECT_EQ(animal_log.count("trigger_exit Water"), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Gone, TriggerPartnerGone,
                         ::testing::Values(GoneCase{"Disabled", false}, GoneCase{"Destroyed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

/// Destroys the other object at once from its enter callback.
class Eraser : public Component {
 public:
  void on_trigger_enter(Collider& other) override { world().destroy_immediate(other.game_object()); }
};

TEST_F(PhysicsTest, PartnerDestroyedInsideACallbackGetsNothingMore) {
  GameObject& water = box("Water", {0, 0, 0}, {4, 4, 4}, true);
  auto& water_log = water.add_component<ContactLog>();
  water.add_component<Eraser>();
  // The order in which the components are added is the point of this test: the first log comes
  // before the eraser and hears the enter, this one comes after it and must hear nothing.
  auto& late_log = water.add_component<ContactLog>();
  GameObject& a = box("A", {0, 0, 0}, {1, 1, 1});
  body(a, true);
  a.add_component<ContactLog>();
  frames(3);
  EXPECT_EQ(world.find("A"), nullptr);
  // Components after the eraser would be handed a destroyed collider: they are skipped.
  EXPECT_EQ(water_log.count("trigger_enter A"), 1);
  EXPECT_EQ(late_log.entries.size(), 0u);
  // The pair has to be forgotten along with the object, or the later frames would send a stay or
  // an exit for it.
  EXPECT_EQ(water_log.count("trigger_stay A") + water_log.count("trigger_exit A"), 0);
}

/// Throws from every trigger callback.
class Faulty : public Component {
 public:
  void on_trigger_enter(Collider&) override { throw MissingReferenceError("nothing linked"); }
};

TEST_F(PhysicsTest, AThrowingCallbackCostsOnlyItself) {
  ScopedLogCapture capture;
  GameObject& water = box("Water", {0, 0, 0}, {4, 4, 4}, true);
  // Added before the log, so the exception is thrown before the log has its turn. The enter must
  // reach the log all the same.
  water.add_component<Faulty>();
  auto& log = water.add_component<ContactLog>();
  GameObject& a = box("A", {0, 0, 0}, {1, 1, 1});
  body(a, true);
  frames(2);
  EXPECT_EQ(log.count("trigger_enter A"), 1);
  EXPECT_EQ(log.count("trigger_stay A"), 1);
  // One report is expected for two frames, because the enter comes once and Faulty does not
  // override the stay.
  EXPECT_EQ(capture.count_containing("on_trigger_enter"), 1);
}

TEST_F(PhysicsTest, IgnoredLayersNeitherTriggerNorCollide) {
  physics().ignore_layer_collision(4, 5);
  GameObject& water = box("Water", {0, 0, 0}, {4, 4, 4}, true, 4);
  auto& log = water.add_component<ContactLog>();
  GameObject& a = box("A", {0, 0, 0}, {1, 1, 1}, false, 5);
  body(a, true);
  // The control: B differs from A in its layer, 6, which was not set to be ignored. Its enter
  // shows that Water does work as a trigger here.
  GameObject& b = box("B", {0, 0, 0}, {1, 1, 1}, false, 6);
  body(b, true);
  frames(2);
  EXPECT_EQ(log.count("trigger_enter A"), 0);
  EXPECT_EQ(log.count("trigger_enter B"), 1);
  // Asked in the opposite order to the call above: ignoring a pair of layers holds both ways
  // round.
  EXPECT_FALSE(physics().layers_collide(5, 4));
  EXPECT_TRUE(physics().layers_collide(4, 6));
}

}  // namespace
}  // namespace physics_test
