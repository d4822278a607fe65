// Rigid bodies: gravity, forces, kinematic moves, velocity, constraints,
// joining and leaving a body, and repeatability.
#include <cmath>

#include "engine/scene/dump.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

/// Height after n steps of dt falling from rest under g, as the integrator
/// steps it (velocity first, then position): y0 - g dt² n (n + 1) / 2.
float fallen(float y0, float g, int n) { return y0 - g * kStep * kStep * static_cast<float>(n * (n + 1)) / 2.0f; }

// A crate with no ground below, so nothing but gravity and the test's own forces acts on it.
// Members are initialised in the order declared and rb is made on crate, so crate must stay first.
class FreeBody : public PhysicsTest {
 protected:
  GameObject& crate = box("Crate", {0, 10, 0}, {1, 1, 1});
  Rigidbody& rb = body(crate);
};

TEST_F(FreeBody, GravityOnFallsOffHoldsItsSpeed) {
  // A step is 0.02 s, so 25 steps are half a second: the crate drops 9.81 x 0.0004 x 325 = 1.275
  // units and reaches 4.905 units/s.
  frames(25);
  EXPECT_NEAR(crate.transform().position().y, fallen(10, 9.81f, 25), 1e-3f);
  EXPECT_NEAR(rb.velocity().y, -9.81f * 25 * kStep, 1e-3f);
  // Switching gravity off ends the acceleration, not the motion, so the crate goes on falling at
  // the speed it has.
  rb.use_gravity = false;
  const float y = crate.transform().position().y, v = rb.velocity().y;
  frames(25);
  EXPECT_NEAR(rb.velocity().y, v, 1e-4f);
  EXPECT_NEAR(crate.transform().position().y, y + v * 25 * kStep, 1e-3f);
}

TEST_F(FreeBody, DumpWritesTheVelocitiesAndWhetherTheBodyIsKinematic) {
  // Gives the body spin as well as fall, so neither dumped vector is zero and a default value
  // could not pass.
  rb.add_torque({0, 2, 0}, ForceMode::velocity_change);
  frames(5);
  const Vector3 v = rb.velocity(), w = rb.angular_velocity();
  ASSERT_LT(v.y, 0.0f);
  ASSERT_GT(std::fabs(w.y), 0.0f);
  // Dumps the crate afresh for each call, so the second reading sees the changed flag; without a
  // Rigidbody entry the result is a null value.
  auto runtime = [&] {
    const json dump = dump_object(crate);
    for (const json& c : dump["components"])
      if (c["type"] == "Rigidbody") return c["runtime"];
    return json();
  };
  json r = runtime();
  // Exact comparison works here, since no step runs between reading the velocities and dumping
  // them.
  EXPECT_EQ(r["velocity"], json::array({v.x, v.y, v.z}));
  EXPECT_EQ(r["angular_velocity"], json::array({w.x, w.y, w.z}));
  EXPECT_EQ(r["kinematic"], false);
  rb.is_kinematic = true;
  EXPECT_EQ(runtime()["kinematic"], true);
}

TEST_F(FreeBody, GravityOffFromTheStartStaysPut) {
  rb.use_gravity = false;
  frames(50);
  // Exact on purpose: without gravity or force nothing may be added to the position, not even a
  // rounding error.
  EXPECT_EQ(crate.transform().position(), (Vector3{0, 10, 0}));
  EXPECT_EQ(rb.velocity(), Vector3{});
}

TEST_F(FreeBody, GravityComesFromTheSettings) {
  // The body already exists, so the new gravity has to reach it as well. 50 steps of 0.02 s make
  // one second, which gives -2 units/s.
  physics().configure(nlohmann::json::parse(R"({"gravity": [0, -2, 0]})"));
  frames(50);
  EXPECT_EQ(physics().gravity(), (Vector3{0, -2, 0}));
  EXPECT_NEAR(rb.velocity().y, -2.0f, 1e-4f);
}

struct ForceCase {
  const char* name;
  ForceMode mode;
  float amount;
  float speed;  // units/s after one step, mass 2 kg
  // gtest calls this to print a parameter by its name rather than as raw bytes.
  friend void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }
};

class Forces : public FreeBody, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(Forces, OneStepGivesTheSpeedByHand) {
  rb.use_gravity = false;
  // A mass other than 1 is needed to tell the modes apart: force and impulse are divided by it,
  // the other two are not.
  rb.mass = 2.0f;
  rb.add_force({GetParam().amount, 0, 0}, GetParam().mode);
  frames(1);
  EXPECT_NEAR(rb.velocity().x, GetParam().speed, 1e-5f);
  frames(1);  // forces last one step
  EXPECT_NEAR(rb.velocity().x, GetParam().speed, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Modes, Forces,
                         ::testing::Values(ForceCase{"Force", ForceMode::force, 10, 10.0f / 2 * kStep},
                                           ForceCase{"Acceleration", ForceMode::acceleration, 10, 10 * kStep},
                                           ForceCase{"Impulse", ForceMode::impulse, 1, 0.5f},
                                           ForceCase{"VelocityChange", ForceMode::velocity_change, 1, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ConstraintCase {
  const char* name;
  int constraints;
  // What is expected under these constraints: whether the crate turns about y and whether it
  // drops.
  bool turns, falls;
  friend void PrintTo(const ConstraintCase& c, std::ostream* os) { *os << c.name; }
};

class Constraints : public FreeBody, public ::testing::WithParamInterface<ConstraintCase> {};

TEST_P(Constraints, FrozenAxesDoNotMove) {
  rb.constraints = GetParam().constraints;
  rb.add_torque({0, 5, 0}, ForceMode::velocity_change);
  // In 10 steps a free crate drops 9.81 x 0.0004 x 55 = 0.216 to about 9.784, clearly under the
  // limit of 9.9, while a frozen one stays at 10.
  frames(10);
  const bool turned = angle(crate.transform().rotation(), Quaternion::identity()) > 1.0f;
  EXPECT_EQ(turned, GetParam().turns);
  EXPECT_EQ(crate.transform().position().y < 9.9f, GetParam().falls);
}

// The torque is about y alone, so freezing that one axis stops the turn as fully as freezing all
// three.
INSTANTIATE_TEST_SUITE_P(
    Freezes, Constraints,
    ::testing::Values(ConstraintCase{"None", rigidbody_constraints::none, true, true},
                      ConstraintCase{"FreezeRotation", rigidbody_constraints::freeze_rotation, false, true},
                      ConstraintCase{"FreezeRotationY", rigidbody_constraints::freeze_rotation_y, false, true},
                      ConstraintCase{"FreezePositionY", rigidbody_constraints::freeze_position_y, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FreeBody, FreezeRotationReadsBack) {
  rb.set_freeze_rotation(true);
  EXPECT_TRUE(rb.freeze_rotation());
  // The switch and the constraints field share one state, so what is set through one can be read
  // through the other.
  EXPECT_EQ(rb.constraints, rigidbody_constraints::freeze_rotation);
  rb.set_freeze_rotation(false);
  EXPECT_FALSE(rb.freeze_rotation());
}

// --- kinematic bodies ------------------------------------------------------------------------------

class KinematicBody : public PhysicsTest {
 protected:
  // One unit high and centred at 0, so its top is at y = 0.5, which the crate and raycast heights
  // below build on.
  GameObject& platform = box("Platform", {0, 0, 0}, {4, 1, 4});
  Rigidbody& rb = body(platform, true);
};

TEST_F(KinematicBody, IgnoresGravityAndForces) {
  // In a dynamic body an impulse would show as speed after one step; here it must leave neither
  // speed nor movement.
  rb.add_force({0, 100, 0}, ForceMode::impulse);
  frames(20);
  EXPECT_EQ(platform.transform().position(), Vector3{});
  EXPECT_EQ(rb.velocity(), Vector3{});
}

TEST_F(KinematicBody, MovePositionArrivesInOneStepWithItsSpeed) {
  rb.move_position({0, 0.1f, 0});
  frames(1);
  EXPECT_NEAR(platform.transform().position().y, 0.1f, 1e-5f);
  // The speed follows from the move: 0.1 units in a step of 0.02 s is 5 units/s. It must fall to
  // exactly zero in the next step, or the platform would drift on.
  EXPECT_NEAR(rb.velocity().y, 0.1f / kStep, 1e-3f);
  frames(1);  // no further move: still
  EXPECT_NEAR(platform.transform().position().y, 0.1f, 1e-5f);
  EXPECT_EQ(rb.velocity(), Vector3{});
}

TEST_F(KinematicBody, MovedByTransformIsPlacedNotPushed) {
  // Setting the transform moves the body without giving it a speed, although it covers more than 3
  // units in one frame.
  platform.transform().set_position({3, 1, 0});
  frames(1);
  EXPECT_EQ(platform.transform().position(), (Vector3{3, 1, 0}));
  EXPECT_EQ(rb.velocity(), Vector3{});
  RaycastHit hit;
  // The ray checks that the collider went along: centre 1 plus half the height, 0.5, puts the top
  // at 1.5.
  ASSERT_TRUE(physics().raycast({3, 10, 0}, {0, -1, 0}, 100, hit));
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f);
}

TEST_F(KinematicBody, RisingPlatformLiftsADynamicCrate) {
  GameObject& crate = box("Crate", {0, 1.0f, 0}, {1, 1, 1});
  body(crate);
  frames(20);  // the crate settles on the platform's top at 0.5
  ASSERT_NEAR(crate.transform().position().y, 1.0f, 0.05f);
  // The platform starts to rise only after the crate has settled on it. 50 steps of 0.02 raise it
  // by 1, and the crate's centre with it from 1 to 2.
  auto& lift = platform.add_component<Mover>();
  lift.step = {0, 0.02f, 0};
  lift.use_move_position = true;
  frames(50);  // 1 unit up
  EXPECT_NEAR(platform.transform().position().y, 1.0f, 1e-3f);
  EXPECT_NEAR(crate.transform().position().y, 2.0f, 0.05f);
}

struct ZeroCase {
  const char* name;
  // True when the test sets the velocity to zero before the body becomes dynamic.
  bool zeroed;
  friend void PrintTo(const ZeroCase& c, std::ostream* os) { *os << c.name; }
};

class KinematicVelocity : public KinematicBody, public ::testing::WithParamInterface<ZeroCase> {};

TEST_P(KinematicVelocity, ZeroSetWhileKinematicIsWhatTheBodyStartsFrom) {
  rb.use_gravity = false;
  // A move of 1 unit in one step leaves a speed of 1 / 0.02 = 50 units/s on the body.
  rb.move_position({1, 0, 0});
  frames(1);
  ASSERT_NEAR(rb.velocity().x, 1.0f / kStep, 1e-2f);
  if (GetParam().zeroed) {
    rb.set_velocity({});
    EXPECT_EQ(rb.velocity(), Vector3{});
  }
  // From here the body is dynamic and starts with the velocity it holds. With zero and no gravity
  // it stays at exactly x = 1; with the kept speed it has left that place after ten steps.
  rb.is_kinematic = false;
  frames(10);
  EXPECT_EQ(platform.transform().position().x == 1.0f, GetParam().zeroed);
}

INSTANTIATE_TEST_SUITE_P(Zero, KinematicVelocity,
                         ::testing::Values(ZeroCase{"Zeroed", true}, ZeroCase{"KeptItsSpeed", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- joining and leaving a body -----------------------------------------------------------------

TEST_F(PhysicsTest, BodyAddedLaterTakesTheColliderAndLeavesItBehindWhenRemoved) {
  GameObject& crate = box("Crate", {0, 10, 0}, {1, 1, 1});
  frames(5);
  EXPECT_EQ(crate.transform().position().y, 10.0f);  // static
  Rigidbody& rb = body(crate);
  // The collider belongs to the new body at once, before a frame has run.
  EXPECT_EQ(crate.get_component<BoxCollider>()->attached_rigidbody(), &rb);
  frames(25);
  const float y = crate.transform().position().y;
  EXPECT_NEAR(y, fallen(10, 9.81f, 25), 1e-3f);
  // Destruction is applied at the end of the next frame, so the body still takes one more step.
  // The height at rest is therefore read afterwards, not taken from y.
  world.destroy(rb);
  frames(10);
  EXPECT_EQ(crate.get_component<BoxCollider>()->attached_rigidbody(), nullptr);
  EXPECT_LT(crate.transform().position().y, y);  // fell during the frame of the destruction
  const float rest = crate.transform().position().y;
  frames(10);
  EXPECT_EQ(crate.transform().position().y, rest);
  RaycastHit hit;
  // The collider must remain where the body left it, with its top half a unit above the centre.
  ASSERT_TRUE(physics().raycast({0, 20, 0}, {0, -1, 0}, 100, hit));
  EXPECT_NEAR(hit.point.y, rest + 0.5f, 1e-4f);
}

TEST_F(PhysicsTest, BodyWithoutCollidersFallsButIsNeverHit) {
  GameObject& spark = object("Spark", {0, 10, 0});
  body(spark);
  frames(25);
  EXPECT_NEAR(spark.transform().position().y, fallen(10, 9.81f, 25), 1e-3f);
  RaycastHit hit;
  // The ray runs straight down through the body's position and finds nothing, because a body has
  // no shape of its own.
  EXPECT_FALSE(physics().raycast({0, 20, 0}, {0, -1, 0}, 100, hit));
}

TEST_F(PhysicsTest, CountsFollowRegistration) {
  GameObject& a = box("A", {0, 0, 0}, {1, 1, 1});
  box("B", {3, 0, 0}, {1, 1, 1});
  body(a);
  EXPECT_EQ(physics().collider_count(), 2u);
  EXPECT_EQ(physics().body_count(), 1u);
  // Switching A off takes its collider and its body out of the counts at once, without a frame,
  // and leaves B's collider; switching it on puts both back.
  a.set_active(false);
  EXPECT_EQ(physics().collider_count(), 1u);
  EXPECT_EQ(physics().body_count(), 0u);
  a.set_active(true);
  EXPECT_EQ(physics().collider_count(), 2u);
  EXPECT_EQ(physics().body_count(), 1u);
}

// --- repeatability ---------------------------------------------------------------------------------

std::vector<Vector3> tumble() {
  // The world is local, so each call builds the scene anew and two results can differ only through
  // something that outlives a world.
  World w;
  GameObject& ground = w.create_object("Ground");
  ground.add_component<BoxCollider>().size = {20, 1, 20};
  std::vector<GameObject*> crates;
  for (int i = 0; i < 8; ++i) {
    GameObject& c = w.create_object("Crate");
    // Neighbouring crates are shifted and turned against each other, so the pile lands unevenly
    // and a small difference in the contacts would show in the final positions.
    c.transform().set_position({0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i), 0.2f * static_cast<float>(i % 2)});
    c.transform().set_rotation(Quaternion::euler(0, 10.0f * static_cast<float>(i), 5.0f));
    c.add_component<BoxCollider>();
    c.add_component<Rigidbody>();
    crates.push_back(&c);
  }
  // Each frame lasts exactly one step, so real time has no part in the result.
  for (int f = 0; f < 200; ++f) w.run_frame(kStep);
  std::vector<Vector3> out;
  for (GameObject* c : crates) out.push_back(c->transform().position());
  return out;
}

TEST(PhysicsRepeatability, SameSceneSameSteppingSameResult) {
  const std::vector<Vector3> first = tumble();
  const std::vector<Vector3> second = tumble();
  // Compared without a tolerance: the two runs must agree in each coordinate. The last crate
  // starts highest, at 1 + 7 x 1.1 = 8.7.
  EXPECT_EQ(first, second);
  EXPECT_GT(first.back().y, 0.0f);  // the stack came down on the ground, not through it
}

// A world hands its collision pools to the next world made once it is done;
// one made while another is alive makes its own. Neither may change a result:
// the pools come back as fresh ones were, whatever pairs came and went in them.
TEST(PhysicsRepeatability, ResultsDoNotDependOnTheWorldsBeforeOrBeside) {
  const std::vector<Vector3> alone = tumble();
  std::vector<Vector3> beside;
  {
    World held;  // takes the pools the first world left
    // Ball and ground both start at the origin, so they overlap from the first step and this
    // world's pools are in use.
    GameObject& ball = held.create_object("Ball");
    ball.add_component<SphereCollider>();
    ball.add_component<Rigidbody>();
    held.create_object("Ground").add_component<BoxCollider>().size = {20, 1, 20};
    for (int f = 0; f < 60; ++f) held.run_frame(kStep);
    // Runs while held is alive, so its world has to make its own pools; held then steps on after
    // that world is gone.
    beside = tumble();
    for (int f = 0; f < 60; ++f) held.run_frame(kStep);
  }
  // The block has ended and held is destroyed, so this run can take over the pools it used.
  const std::vector<Vector3> after = tumble();
  EXPECT_EQ(beside, alone);
  EXPECT_EQ(after, alone);
}

}  // namespace
}  // namespace physics_test
