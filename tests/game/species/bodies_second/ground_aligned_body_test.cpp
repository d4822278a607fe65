// The ground-aligned body template on worked cases, with Carn's tables: the
// cue latch, death and rise, the speed carried through a state without a
// row, the water check, the kinematic switch, GroundAlign on flat, tilted
// and missing ground, the key chains' order and what the body does without
// parts of its content.
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "game/play/eat_controller.h"
#include "tests/game/species/bodies_first/body_fixture.h"

namespace talonfell::testing {
namespace {

using bodies_second::Field;
using engine::Quaternion;
using engine::Vector3;

/// The normalized time of clip frame f.
float at(int f) { return static_cast<float>(f) / 30.0f; }

class GroundBodyTest : public BodyTest {
 protected:
  SpeciesController& carn(BodyOptions o = {}) { return add(Species::Carn, o); }
  /// A physics step: the step's cues and motion.
  void step(float dt = 0.02f) { physics(dt); }
  /// A flat box on the ground layer, its top at `top`, tilted by `tilt` degrees about x (nose up when positive).
  engine::GameObject& ground_box(float top, float tilt_x = 0.0f, float tilt_z = 0.0f, bool trigger = false,
                                 int layer = engine::kGroundLayer) {
    engine::GameObject& g = world().create_object(trigger ? "Water" : "Ground");
    g.set_layer(layer);
    g.transform().set_rotation(Quaternion::euler(tilt_x, 0, tilt_z));
    g.transform().set_position(g.transform().rotation() * Vector3{0, -0.5f, 0} + Vector3{0, top, 0});
    auto& box = g.add_component<engine::BoxCollider>();
    box.size = {400, 1, 400};
    box.is_trigger = trigger;
    world().service<engine::PhysicsWorld>().sync_transforms();
    return g;
  }
};

// --- the cue latch ------------------------------------------------------------------------------------

// A cue frame that lasts several physics steps plays once; the latch clears
// on the row's first non-cue frame, so the next pass plays again.
TEST_F(GroundBodyTest, AMultiStepCuePlaysOnceAndAgainOnTheNextPass) {
  carn();
  enter("Stand1C", at(10));
  for (int i = 0; i < 3; ++i) step();
  EXPECT_EQ(sounds(), std::vector<std::string>{"Sniff1"});
  EXPECT_TRUE(ground().soundplayed);
  animate(at(2));  // frame 12
  step();
  EXPECT_FALSE(ground().soundplayed) << "frame 12 is no cue frame of the row";
  animate(at(3));  // frame 15
  step();
  EXPECT_EQ(sounds(), std::vector<std::string>{"Sniff1"});
}

// Row 9's frame 3 plays only in the step attacks: in a plain step it stays
// silent and neither plays nor clears the latch.
TEST_F(GroundBodyTest, AConditionalFrameStaysSilentAndKeepsTheLatch) {
  carn();
  enter("Step1+", at(3));
  ground().soundplayed = true;
  step();
  EXPECT_TRUE(sounds().empty());
  EXPECT_TRUE(ground().soundplayed) << "frame 3 is a cue frame of the row: the latch stays";
  ground().soundplayed = false;
  step();
  EXPECT_TRUE(sounds().empty()) << "its condition does not hold in a plain step";
  EXPECT_FALSE(ground().soundplayed);
  enter("Step1Attack", at(3));
  step();
  EXPECT_EQ(sounds(), std::vector<std::string>{"Carn3"});
}

// The death cues play once, isdead is set past frame 20, a death clip that
// plays again is silent, and a rise clears isdead with its own cue.
TEST_F(GroundBodyTest, DeathCuesOnceThenRise) {
  carn();
  enter("Die1");
  step();
  EXPECT_EQ(sounds(), std::vector<std::string>{"Carn3"});
  EXPECT_EQ(source().pitch, 0.5f);
  animate(at(10));
  step();  // frame 10 clears the latch
  animate(at(10));
  step();
  EXPECT_EQ(sounds(), std::vector<std::string>{"Medstep"});
  EXPECT_EQ(source().pitch, 0.9f);
  EXPECT_FALSE(ground().isdead) << "frame 20 is not above the threshold";
  animate(at(1));
  step();
  EXPECT_TRUE(ground().isdead);
  enter("Die2");
  step();
  EXPECT_TRUE(sounds().empty()) << "once dead, the death row no longer applies";
  enter("Rise1");
  step();
  EXPECT_FALSE(ground().isdead) << "cleared before the rise row's cues";
  animate(at(2));
  step();
  EXPECT_EQ(sounds(), std::vector<std::string>{"Carn4"});
  EXPECT_EQ(source().pitch, 0.75f);
}

// In water every step clip is the splash.
TEST_F(GroundBodyTest, StepsSplashInWater) {
  carn();
  enter("Strafe1+", at(13));  // before the water slows the animator
  engine::GameObject& water = ground_box(-50.0f, 0, 0, true);
  shell().on_trigger_stay(*water.get_component<engine::Collider>());
  step();
  EXPECT_EQ(sounds(), std::vector<std::string>{"Medsplash"});
}

// --- motion ---------------------------------------------------------------------------------------------

// After a state with no motion row velZ keeps its value, and a turn key then
// steers although the animal stands.
TEST_F(GroundBodyTest, SpeedCarriesThroughAStateWithoutARowAndSteers) {
  carn();
  enter("Walk", 0.1f);
  for (int i = 0; i < 10; ++i) step();
  const float v = ground().field(Field::velZ);
  EXPECT_NEAR(v, 10 * 0.5f * 0.02f, 1e-5f);
  enter("Stand1B", 0.1f);
  const Vector3 p = shell().transform().position();
  shell().Left = true;
  for (int i = 0; i < 5; ++i) step();
  EXPECT_EQ(ground().field(Field::velZ), v);
  EXPECT_EQ(shell().transform().position(), p) << "no row: no motion";
  EXPECT_LT(ground().field(Field::ang), 0.0f) << "A steers toward -2 since velZ is not 0";
  // A standing animal (velZ 0) does not steer: ang decays at 0.05 per step.
  enter("Stand1A", 0.1f);
  step();
  EXPECT_EQ(ground().field(Field::velZ), 0.0f);
  const float ang = ground().field(Field::ang);
  step();
  EXPECT_NEAR(ground().field(Field::ang), ang * 0.95f, 1e-6f);
}

// Walking forward by velZ x scale x playback speed, turning by ang about its up axis.
TEST_F(GroundBodyTest, WalkMovesForwardAndTurnsByAng) {
  carn();
  enter("Walk", 0.1f);
  ground().field(Field::velZ) = 0.2f;
  ground().field(Field::ang) = 2.0f;
  step();
  // Steering first (no key: ang 2 x 0.95), then the row: velZ toward 0.3 at 0.5/s.
  EXPECT_FLOAT_EQ(ground().field(Field::ang), 1.9f);
  EXPECT_FLOAT_EQ(ground().field(Field::velZ), 0.21f);
  const Vector3 p = shell().transform().position();
  EXPECT_NEAR(p.magnitude(), 0.21f, 1e-5f);
  EXPECT_NEAR(shell().transform().euler_angles().y, 1.9f, 1e-3f) << "a positive ang turns right";
  EXPECT_GT(p.x, 0.0f) << "turned before it moved";
}

// In water the animator runs at 0.75 and every translation is 0.75 of its
// land length; leaving the water restores both. Other triggers change nothing.
TEST_F(GroundBodyTest, WaterSlowsAnimationAndMotion) {
  carn();
  engine::GameObject& other = world().create_object("Pond");
  auto& pond = other.add_component<engine::BoxCollider>();
  pond.is_trigger = true;
  engine::GameObject& water = world().create_object("Water");
  auto& wet = water.add_component<engine::BoxCollider>();
  wet.is_trigger = true;
  shell().on_trigger_stay(pond);
  EXPECT_EQ(animator().speed, 1.0f);
  EXPECT_FALSE(ground().onwater);
  shell().on_trigger_stay(wet);
  EXPECT_EQ(animator().speed, 0.75f);
  EXPECT_TRUE(ground().onwater);
  enter("Strafe1+", 0.1f);
  step();
  EXPECT_NEAR(shell().transform().position().x, -0.1f * 0.75f, 1e-6f);
  shell().on_trigger_exit(pond);
  EXPECT_TRUE(ground().onwater) << "leaving another trigger changes nothing";
  shell().on_trigger_exit(wet);
  EXPECT_EQ(animator().speed, 1.0f);
  EXPECT_FALSE(ground().onwater);
}

// --- the late step ------------------------------------------------------------------------------------------

// Kinematic in Carn's kinematic states (not its rest states: EatA rests but
// is dynamic), velocity zeroed and rotation frozen every frame.
TEST_F(GroundBodyTest, TheRigidBodyIsKinematicInTheKinematicStates) {
  carn();
  engine::Rigidbody& rg = *rigidbody();
  struct Case {
    const char* clip;
    bool kinematic;
  };
  for (const Case& c : {Case{"Die1", true}, Case{"SleepLoop", true}, Case{"Stand2ToSleep", true},
                        Case{"EatA", false}, Case{"Walk", false}, Case{"Rise2", true}}) {
    enter(c.clip, 0.1f);
    rg.set_velocity({0, -3, 1});
    after_animation();
    EXPECT_EQ(rg.is_kinematic, c.kinematic) << c.clip;
    EXPECT_EQ(rg.velocity(), Vector3::zero()) << c.clip;
    EXPECT_TRUE(rg.freeze_rotation()) << c.clip;
  }
}

// The late step's order: roll from the unclamped angles, then balance, then
// the clamps, then the bends on this frame's pose.
TEST_F(GroundBodyTest, RollBalanceClampsThenBends) {
  carn();
  enter("Stand1A", 0.1f);
  animate(0.0f);
  ground().field(Field::spineYaw) = 48.0f;
  ground().field(Field::spinePitch) = -24.0f;
  ground().field(Field::ang) = 1.0f;
  const Quaternion posed = bone("root/spine0")->local_rotation();
  after_animation();
  EXPECT_FLOAT_EQ(ground().field(Field::spineRoll), 48.0f * -24.0f / 24.0f) << "before the clamps";
  EXPECT_FLOAT_EQ(ground().field(Field::balance), 8.0f * 0.05f);
  EXPECT_EQ(ground().field(Field::spineYaw), 25.0f);
  EXPECT_EQ(ground().field(Field::spinePitch), -12.0f);
  EXPECT_TRUE(engine::approximately(bone("root/spine0")->local_rotation(), posed * Quaternion::euler(12, 0, 0), 1e-5f));
  // The bend acts on the pose: a frame later it is not bent twice.
  const Quaternion bent = bone("root/spine0")->local_rotation();
  after_animation();
  EXPECT_TRUE(engine::approximately(bone("root/spine0")->local_rotation(), bent, 1e-5f));
}

// --- GroundAlign -------------------------------------------------------------------------------------------

TEST_F(GroundBodyTest, WithoutGroundTheAnimalKeepsItsHeightAndRotation) {
  carn();
  shell().transform().set_position({0, 3, 0});
  shell().transform().set_rotation(Quaternion::euler(4, 30, 0));
  const Quaternion r = shell().transform().rotation();
  ground_box(-1.0f, 0, 0, false, 0);  // not on the ground layer
  after_animation();
  EXPECT_EQ(shell().transform().position(), (Vector3{0, 3, 0}));
  EXPECT_EQ(shell().transform().rotation(), r);
}

// Water volumes are triggers: the ray passes through them to the ground.
TEST_F(GroundBodyTest, TheGroundRayIgnoresTriggers) {
  carn();
  ground_box(2.0f, 0, 0, true);  // a "Water" trigger on the ground layer
  ground_box(-1.5f);
  shell().transform().set_position({0, 5, 0});
  after_animation();
  EXPECT_NEAR(shell().transform().position().y, -1.5f, 1e-4f);
}

// Pushed more than a unit under the ground, the ray from just above the body
// starts below the surface and finds nothing: the body looks for the surface
// straight above it and returns to it, rather than sinking for ever.
TEST_F(GroundBodyTest, ABodyUnderTheGroundReturnsToItsSurface) {
  carn();
  ground_box(0.0f);  // its bottom at -1
  shell().transform().set_position({0, -3, 0});
  after_animation();
  EXPECT_NEAR(shell().transform().position().y, 0.0f, 1e-3f);
}

// On a slope the height is the hit point's and the rotation turns toward the
// ground's plane by 0.025 a frame; beyond 10 degrees of pitch or roll it also
// slides (downhill along its own axes) and ang is pushed toward +-2.
struct SlopeCase {
  const char* what;
  float pitch, roll;  // the animal's own tilt, degrees (Euler x, z)
  bool slides;
  friend void PrintTo(const SlopeCase& c, std::ostream* os) { *os << c.what; }
};
class SlopeTest : public GroundBodyTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(SlopeTest, SlidesOnlyBeyondTenDegrees) {
  const SlopeCase& c = GetParam();
  carn();
  ground_box(0.0f, c.pitch, c.roll);
  shell().transform().set_rotation(Quaternion::euler(c.pitch, 0, c.roll));
  shell().transform().set_position({0, 0.5f, 0});
  world().time().delta_time = 0.1f;
  const Vector3 right = shell().transform().right();
  const Vector3 forward = shell().transform().forward();
  shell().late_update();
  const Vector3 p = shell().transform().position();
  if (!c.slides) {
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.z, 0, 1e-4f);
    EXPECT_EQ(ground().field(Field::ang), 0.0f);
    return;
  }
  // px = -pitch, rz = -roll: dz = dt x (px / -5), dx = dt x (rz / 5), along
  // its own axes (the height is the ground's, so only the horizontal shows it).
  const float dz = 0.1f * (c.pitch / 5.0f), dx = 0.1f * (-c.roll / 5.0f);
  const Vector3 slide = right * dx + forward * dz;
  EXPECT_NEAR(p.x, slide.x, 2e-3f) << c.what;
  EXPECT_NEAR(p.z, slide.z, 2e-3f) << c.what;
  // ang := lerp(0, +-2, 0.025) by the side it slides to (a pitch alone leaves dx at about 0).
  EXPECT_FLOAT_EQ(std::fabs(ground().field(Field::ang)), 0.05f);
  if (c.roll != 0.0f) {
    EXPECT_EQ(ground().field(Field::ang) > 0.0f, dx > 0.0f) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlopeTest,
    ::testing::Values(SlopeCase{"9.9 degrees of pitch: no slide", 9.9f, 0, false},
                      SlopeCase{"10.1 degrees of pitch: slides", 10.1f, 0, true},
                      SlopeCase{"nose down 10.1 degrees: slides the other way", -10.1f, 0, true},
                      SlopeCase{"9.9 degrees of roll: no slide", 0, 9.9f, false},
                      SlopeCase{"rolled 15 degrees: slides sideways", 0, 15.0f, true},
                      SlopeCase{"rolled -15 degrees: slides to the other side", 0, -15.0f, true}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The height is the hit point's (factor 1); the rotation moves 0.025 of the
// way toward the ground's plane with the heading kept.
TEST_F(GroundBodyTest, StandsOnTheHitPointAndTurnsTowardThePlane) {
  carn();
  ground_box(-2.0f, 8.0f, 0);
  shell().transform().set_position({0, 1, 0});
  shell().transform().set_rotation(Quaternion::euler(0, 0, 0));
  after_animation();
  EXPECT_NEAR(shell().transform().position().y, -2.0f, 1e-3f);
  const Vector3 e = shell().transform().euler_angles();
  EXPECT_NEAR(e.x, 8.0f * 0.025f, 0.02f);
  EXPECT_NEAR(engine::mathf::delta_angle(e.y, 0), 0.0f, 1e-3f) << "the heading stays";
}

// Rolled onto its side the right direction is parallel to the normal: no
// heading to keep, so the rotation stays instead of snapping the heading to 0.
TEST_F(GroundBodyTest, OnItsSideTheRotationStays) {
  carn();
  ground_box(0.0f);
  const Quaternion side = Quaternion::euler(0, 70, 90);
  shell().transform().set_rotation(side);
  shell().transform().set_position({0, 0.5f, 0});
  world().time().delta_time = 0.0f;  // no slide distance this frame
  ASSERT_LT(engine::cross(shell().transform().right(), Vector3::up()).magnitude(), 1e-5f);
  after_animation();
  EXPECT_TRUE(engine::approximately(shell().transform().rotation(), side, 1e-6f));
}

// --- key chains -------------------------------------------------------------------------------------------------

// The frame asks Mouse0 and then the "Idle" chain up to its first answer; a
// growl (E) wins over a pending eat, which waits for a later frame. Without
// its eat link the eat key consumes the request and leaves "Idle" as it was.
TEST_F(GroundBodyTest, CarnsFrameKeysInOrder) {
  SpeciesController& c = carn();
  std::vector<DinoKey> asked;
  c.observe_key_queries([&](DinoKey k, bool) { asked.push_back(k); });
  c.Growl = true;
  c.Eat = true;
  frame();
  EXPECT_EQ(asked, (std::vector<DinoKey>{DinoKey::Mouse0, DinoKey::Alpha1, DinoKey::E}));
  EXPECT_EQ(integer("Idle"), 1);
  EXPECT_TRUE(c.Eat) << "the eat request waits";
  c.MyEatController.reset();
  animator().set_integer("Idle", 42);
  frame();
  EXPECT_FALSE(c.Eat) << "consumed by its query";
  EXPECT_EQ(integer("Idle"), 42) << "no write without the eat link";
  asked.clear();
  frame();
  EXPECT_EQ(asked, (std::vector<DinoKey>{DinoKey::Mouse0, DinoKey::Alpha1, DinoKey::E, DinoKey::Alpha2,
                                         DinoKey::Alpha3, DinoKey::Alpha4, DinoKey::Alpha5, DinoKey::Alpha6,
                                         DinoKey::Alpha7, DinoKey::Alpha8}));
  EXPECT_EQ(integer("Idle"), 0);
}

// With the link the eat key writes 6 while drinking, else 5.
TEST_F(GroundBodyTest, CarnsEatKeyByTheDrinkingFlag) {
  SpeciesController& c = carn();
  engine::GameObject& o = world().create_object("Eat");
  auto& eat = o.add_component<EatController>();
  c.MyEatController = engine::Ref<EatController>(eat);
  for (bool drinking : {false, true}) {
    eat.drinking = drinking;
    c.Eat = true;
    frame();
    EXPECT_EQ(integer("Idle"), drinking ? 6 : 5);
  }
}

// A dead Carn keeps Forward, so it still writes "State" 1; every other
// request is cleared each frame.
TEST_F(GroundBodyTest, ADeadCarnKeepsForward) {
  SpeciesController& c = carn();
  c.Die = true;
  c.Forward = c.Run = c.Left = c.Attack = c.Sleep = true;
  frame();
  EXPECT_TRUE(c.Forward);
  EXPECT_FALSE(c.Run || c.Left || c.Attack || c.Sleep);
  step();
  EXPECT_EQ(integer("State"), 1);
}

// The physics step asks only keys whose query clears nothing, in order.
TEST_F(GroundBodyTest, CarnsPhysicsKeysInOrder) {
  SpeciesController& c = carn();
  std::vector<DinoKey> asked;
  c.observe_key_queries([&](DinoKey k, bool) { asked.push_back(k); });
  enter("Stand1A", 0.1f);
  c.Forward = true;
  step();
  EXPECT_EQ(asked, (std::vector<DinoKey>{DinoKey::Space, DinoKey::LeftShift, DinoKey::W, DinoKey::A, DinoKey::D,
                                         DinoKey::Mouse1}));
  EXPECT_EQ(integer("State"), 1);
}

// --- missing content -------------------------------------------------------------------------------------------------

// A missing bone is logged once and left alone; the kinematic switch and the
// ground still run. Without a rigid body the switch is skipped and the ground kept.
TEST_F(GroundBodyTest, MissingPartsAreLoggedOnceAndTheRestRuns) {
  engine::ScopedLogCapture log;
  BodyOptions o;
  o.missing_bones = {"Carn/root/tail0"};
  carn(o);
  carn(o);
  EXPECT_EQ(log.count_containing("no bone at Carn/root/tail0/tail1"), 1);
  ground_box(-1.0f);
  enter("Die1", 0.1f);
  ground().field(Field::ang) = 3.0f;
  after_animation();
  EXPECT_TRUE(rigidbody()->is_kinematic);
  EXPECT_NEAR(shell().transform().position().y, -1.0f, 1e-4f);

  BodyOptions bare;
  bare.no_rigidbody = true;
  SpeciesController& c = carn(bare);
  EXPECT_EQ(log.count_containing("no Rigidbody"), 1);
  c.transform().set_position({0, 4, 0});
  after_animation();
  EXPECT_NEAR(c.transform().position().y, -1.0f, 1e-4f);
}

}  // namespace
}  // namespace talonfell::testing

namespace talonfell::testing {
namespace {

using bodies_second::Field;

class SpeciesVariantTest : public BodyTest {
 protected:
  void step(float dt = 0.02f) { physics(dt); }
};

// Kent's turning attack turns 2.75 degrees a step toward its left with no
// key down while t < 0.8, its speed growing by 0.3 a second; from 0.8 on it
// stands and no longer turns.
TEST_F(SpeciesVariantTest, KentsTurningAttackTurnsWithoutKeys) {
  add(Species::Kent);
  enter("Stand1ToAttackA", 0.1f);
  bodies_second::ground_state(shell().body())->field(Field::velZ) = 0.1f;
  for (int i = 0; i < 4; ++i) step();
  EXPECT_NEAR(engine::mathf::delta_angle(0, shell().transform().euler_angles().y), -11.0f, 1e-3f);
  EXPECT_NEAR(ground().field(Field::velZ), 0.1f + 4 * 0.3f * 0.02f, 1e-6f);
  const float heading = shell().transform().euler_angles().y;
  animate(0.75f);  // t 0.85
  step();
  EXPECT_EQ(ground().field(Field::velZ), 0.0f);
  EXPECT_EQ(shell().transform().euler_angles().y, heading);
}

// Styra stops at once in the first step of a transition into a stand.
TEST_F(SpeciesVariantTest, StyraStopsAtOnceIntoAStand) {
  add(Species::Styra);
  enter("Run", 0.2f);
  ground().field(Field::velZ) = 0.5f;
  fade_to("Stand1A", 0.1f);
  const engine::Vector3 p = shell().transform().position();
  step();
  EXPECT_EQ(ground().field(Field::velZ), 0.0f);
  EXPECT_EQ(shell().transform().position(), p) << "row 1 translates nothing";
}

// Igua's risen step stops only on exactly 0.05 past t 0.8; otherwise it
// keeps ramping toward it from either side.
TEST_F(SpeciesVariantTest, IguasRisenStepStopsOnlyOnExactly005) {
  add(Species::Igua);
  struct Case {
    float from, to;
  };
  for (Case c : {Case{0.05f, 0.0f}, Case{0.051f, 0.051f - 0.04f}, Case{0.0f, 0.02f}}) {
    enter("Rise1Step+", 0.9f);
    ground().field(Field::velZ) = c.from;
    step();
    EXPECT_FLOAT_EQ(ground().field(Field::velZ), c.to) << c.from;
    enter("Stand1A");
  }
}

// The late step's order: Carn takes its roll from the unclamped angles
// (the template's order), Kent, Styra and Igua from the clamped ones.
struct RollCase {
  Species s;
  float yaw, pitch, roll;
  friend void PrintTo(const RollCase& c, std::ostream* os) { *os << short_name(c.s); }
};
class RollOrderTest : public SpeciesVariantTest, public ::testing::WithParamInterface<RollCase> {};

TEST_P(RollOrderTest, RollFromTheAnglesItsOrderGives) {
  const RollCase& c = GetParam();
  add(c.s);
  enter("Stand1A", 0.1f);
  ground().field(Field::spineYaw) = 40;
  ground().field(Field::spinePitch) = 30;
  after_animation();
  EXPECT_FLOAT_EQ(ground().field(Field::spineRoll), c.roll);
  EXPECT_EQ(ground().field(Field::spineYaw), c.yaw);
  EXPECT_EQ(ground().field(Field::spinePitch), c.pitch);
}

INSTANTIATE_TEST_SUITE_P(Species, RollOrderTest,
                         ::testing::Values(RollCase{Species::Carn, 25, 12, 40.0f * 30.0f / 24.0f},
                                           RollCase{Species::Kent, 30, 15, 30.0f * 15.0f / 32.0f},
                                           RollCase{Species::Styra, 20, 15, 20.0f * 15.0f / 16.0f},
                                           RollCase{Species::Igua, 30, 20, 30.0f * 20.0f / 64.0f}),
                         [](const auto& info) { return std::string(short_name(info.param.s)); });

// --- each species' key order ---------------------------------------------------------------------------

struct KeyOrderCase {
  Species s;
  std::vector<DinoKey> frame, physics;  // with no flag set: every key of each chain
  friend void PrintTo(const KeyOrderCase& c, std::ostream* os) { *os << short_name(c.s); }
};
class KeyOrderTest : public SpeciesVariantTest, public ::testing::WithParamInterface<KeyOrderCase> {};

TEST_P(KeyOrderTest, AsksItsKeysInItsOrder) {
  const KeyOrderCase& c = GetParam();
  SpeciesController& a = add(c.s);
  std::vector<DinoKey> asked;
  a.observe_key_queries([&](DinoKey k, bool) { asked.push_back(k); });
  frame();
  EXPECT_EQ(asked, c.frame);
  asked.clear();
  enter(c.s == Species::Pachy || c.s == Species::Arge ? "StandA" : "Stand1A", 0.1f);
  step();
  EXPECT_EQ(asked, c.physics);
}

// Pachy and Arge: a growl (E) is answered first, so a pending eat waits for
// the next frame; Arge's attack request gives "Idle" 4 and is consumed.
struct GrowlFirstCase {
  Species s;
  int growl, eat;
  friend void PrintTo(const GrowlFirstCase& c, std::ostream* os) { *os << short_name(c.s); }
};
class GrowlFirstTest : public SpeciesVariantTest, public ::testing::WithParamInterface<GrowlFirstCase> {};

TEST_P(GrowlFirstTest, AGrowlBeforeAPendingEat) {
  const GrowlFirstCase& c = GetParam();
  SpeciesController& a = add(c.s);
  a.Growl = a.Eat = true;
  frame();
  EXPECT_EQ(integer("Idle"), c.growl);
  EXPECT_FALSE(a.Growl);
  EXPECT_TRUE(a.Eat);
  frame();
  EXPECT_EQ(integer("Idle"), c.eat);
  EXPECT_FALSE(a.Eat);
}

INSTANTIATE_TEST_SUITE_P(Species, GrowlFirstTest,
                         ::testing::Values(GrowlFirstCase{Species::Pachy, 3, 5}, GrowlFirstCase{Species::Arge, 1, 3}),
                         [](const auto& info) { return std::string(short_name(info.param.s)); });

TEST_F(SpeciesVariantTest, ArgesAttackIsIdleFour) {
  SpeciesController& a = add(Species::Arge);
  a.Attack = true;
  frame();
  EXPECT_EQ(integer("Idle"), 4);
  EXPECT_FALSE(a.Attack);
}

// A computer-controlled Pachy or Arge asks no key and writes nothing, is
// never killed by its bar, and does not move by itself; its late step still
// runs, so on a slope it slides and leans.
class InertTest : public SpeciesVariantTest, public ::testing::WithParamInterface<Species> {};

TEST_P(InertTest, AComputerControlledOneIsInertButFollowsTheGround) {
  BodyOptions o;
  o.ai = true;
  SpeciesController& a = add(GetParam(), o);
  int asked = 0;
  a.observe_key_queries([&](DinoKey, bool) { ++asked; });
  a.Forward = a.Attack = a.Growl = true;
  a.Die = true;
  animator().set_integer("State", 7);
  enter("Walk", 0.3f);
  const engine::Vector3 p = a.transform().position();
  frame();
  step();
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(a.Forward && a.Attack && a.Growl) << "nothing is cleared";
  EXPECT_EQ(integer("State"), 7) << "nothing is written";
  EXPECT_EQ(a.transform().position(), p) << "no motion row moves it";

  engine::GameObject& g = world().create_object("Ground");
  g.set_layer(engine::kGroundLayer);
  g.transform().set_rotation(engine::Quaternion::euler(20, 0, 0));
  auto& box = g.add_component<engine::BoxCollider>();
  box.size = {400, 1, 400};
  world().service<engine::PhysicsWorld>().sync_transforms();
  a.transform().set_rotation(engine::Quaternion::euler(20, 0, 0));
  world().time().delta_time = 0.1f;
  a.late_update();
  EXPECT_GT(engine::dot(a.transform().position() - p, a.transform().forward()), 0.1f) << "it slides";
  EXPECT_NE(ground().field(Field::ang), 0.0f);
  a.late_update();
  EXPECT_NE(ground().field(Field::balance), 0.0f) << "and leans, from the next frame's ang";
}

INSTANTIATE_TEST_SUITE_P(Species, InertTest, ::testing::Values(Species::Pachy, Species::Arge),
                         [](const auto& info) { return std::string(short_name(info.param)); });

// Arge's creation: at the creation before its first frame (its body's own
// order), not when first enabled: the links are looked up first, "Dino" last.
TEST_F(SpeciesVariantTest, ArgeLooksItsLinksUpBeforeItsFirstFrame) {
  world().prefs().set_int("Dino", 14);
  DamageController& damage = add_player();
  engine::GameObject& o = world().create_object("Arge");
  o.set_active(false);
  auto* a = dynamic_cast<SpeciesController*>(o.add_component("ArgeController"));
  ASSERT_NE(a, nullptr);
  o.set_active(true);
  EXPECT_EQ(a->PlayerDamageController.get(), nullptr) << "not when enabled";
  world().run_frame(0.02f);
  EXPECT_EQ(a->PlayerDamageController.get(), &damage);
  EXPECT_EQ(a->CurrentDinoIndex, 14);
}

using K = DinoKey;
const std::vector<DinoKey> kHerbIdle = {K::Mouse0, K::Alpha1, K::E,      K::Alpha2, K::Alpha3,
                                        K::Alpha4, K::Alpha5, K::Alpha6, K::Alpha7};
// "State" with no key: W's pairs are not asked on (their first key fails), then the steering and look keys.
INSTANTIATE_TEST_SUITE_P(
    Species, KeyOrderTest,
    ::testing::Values(
        KeyOrderCase{Species::Carn,
                     {K::Mouse0, K::Alpha1, K::E, K::Alpha2, K::Alpha3, K::Alpha4, K::Alpha5, K::Alpha6, K::Alpha7,
                      K::Alpha8},
                     {K::Space, K::LeftShift, K::W, K::S, K::A, K::D, K::A, K::D, K::Mouse1}},
        KeyOrderCase{Species::Kent, kHerbIdle,
                     {K::Space, K::LeftShift, K::W, K::Space, K::S, K::A, K::D, K::Space, K::LeftControl, K::A, K::D,
                      K::Mouse1}},
        KeyOrderCase{Species::Styra, kHerbIdle,
                     {K::Space, K::LeftShift, K::W, K::Space, K::S, K::A, K::D, K::A, K::D, K::Mouse1}},
        KeyOrderCase{Species::Igua, kHerbIdle,
                     {K::Space, K::LeftShift, K::W, K::Space, K::S, K::A, K::D, K::A, K::D, K::Mouse1}},
        KeyOrderCase{Species::Pachy,
                     {K::Mouse0, K::Alpha1, K::Alpha2, K::Alpha3, K::E, K::Alpha4, K::Alpha5, K::Alpha6, K::Alpha7},
                     {K::LeftShift, K::W, K::S, K::A, K::D, K::A, K::D, K::Mouse1}},
        // No attack parameter: the attack key is "Idle" 4.
        KeyOrderCase{Species::Arge,
                     {K::Alpha1, K::E, K::Alpha2, K::Alpha3, K::Alpha4, K::Space, K::Alpha5, K::Alpha6},
                     {K::LeftShift, K::W, K::S, K::A, K::D, K::A, K::D, K::Mouse1}}),
    [](const auto& info) { return std::string(short_name(info.param.s)); });

}  // namespace
}  // namespace talonfell::testing

namespace talonfell::testing {
namespace {

using bodies_second::Field;
using engine::Quaternion;
using engine::Vector3;

class TrooTest : public BodyTest {
 protected:
  SpeciesController& troo() { return add(Species::Troo); }
  void flat_ground() {
    engine::GameObject& g = world().create_object("Ground");
    g.set_layer(engine::kGroundLayer);
    g.transform().set_position({0, -0.5f, 0});
    auto& box = g.add_component<engine::BoxCollider>();
    box.size = {400, 1, 400};
    world().service<engine::PhysicsWorld>().sync_transforms();
  }
};

// The jump key writes "State" 2 and the body clears Jump, so the next frame
// writes what the keys then give; Space outranks W.
TEST_F(TrooTest, AJumpIsStateTwoForOneFrame) {
  SpeciesController& t = troo();
  t.Jump = t.Forward = true;
  frame();
  EXPECT_EQ(integer("State"), 2);
  EXPECT_FALSE(t.Jump);
  frame();
  EXPECT_EQ(integer("State"), 1);
}

// "Idle" 100 is held: the physics step writes no default over it and the
// late step skips its ground: no ray, no "Onground", no height, rotation or slide.
TEST_F(TrooTest, IdleHundredHoldsAndSkipsTheGround) {
  troo();
  flat_ground();
  enter("StandA", 0.1f);
  animator().set_integer("Idle", 100);
  animator().set_bool("Onground", false);
  shell().transform().set_position({0, 3, 0});
  physics();
  EXPECT_EQ(integer("Idle"), 100);
  after_animation();
  EXPECT_EQ(shell().transform().position(), (Vector3{0, 3, 0}));
  EXPECT_FALSE(boolean("Onground"));
  // A growl replaces the hold; then the ground eases the height by 0.1.
  shell().Growl = true;
  physics();
  EXPECT_EQ(integer("Idle"), 2);
  after_animation();
  EXPECT_NEAR(shell().transform().position().y, 2.7f, 1e-5f);
}

// "Onground": at most 0.05 above the hit (10 x the difference, rounded half
// to even, is 0) is on the ground; above it the body turns upright.
TEST_F(TrooTest, OngroundAtExactlyFiveHundredths) {
  troo();
  flat_ground();
  enter("JumpLoop", 0.1f);  // in the air its height is left alone
  struct Case {
    float y;
    bool on;
  };
  for (Case c : {Case{0.05f, true}, Case{0.06f, false}, Case{0.0f, true}}) {
    shell().transform().set_position({0, c.y, 0});
    shell().transform().set_rotation(Quaternion::euler(c.on ? 0 : 6, 30, 0));
    after_animation();
    EXPECT_EQ(boolean("Onground"), c.on) << c.y;
    EXPECT_EQ(shell().transform().position().y, c.y) << "airborne: the height stays";
    if (!c.on) {
      EXPECT_NEAR(shell().transform().euler_angles().x, 6.0f * 0.9f, 0.05f) << "toward upright at 0.1";
      EXPECT_NEAR(shell().transform().euler_angles().y, 30.0f, 0.05f) << "with its yaw";
    }
  }
}

}  // namespace
}  // namespace talonfell::testing

namespace talonfell::testing {
namespace {

using bodies_second::Field;
using engine::Vector3;

class BaryTest : public BodyTest {
 protected:
  SpeciesController& bary() {
    BodyOptions o;
    o.ai = true;
    SpeciesController& b = add(Species::Bary, o);
    b.IsAI = false;  // the decisions stay out of these steps
    return b;
  }
};

// The physics step maps the movement flags to "Move" by the first row that
// holds: its speed, the Right turn then the Left turn, a sideways step.
struct FlagCase {
  const char* what;
  bool run, forward, left, right;
  int move;
  float vel_z, ang;
  Vector3 moved;  // in its own axes, one physics step
  float yaw;
  friend void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.what; }
};
class BaryFlagTest : public BaryTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(BaryFlagTest, MapsTheFlagsToMove) {
  const FlagCase& c = GetParam();
  SpeciesController& b = bary();
  b.Run = c.run;
  b.Forward = c.forward;
  b.Left = c.left;
  b.Right = c.right;
  physics();
  EXPECT_EQ(integer("Move"), c.move);
  EXPECT_FLOAT_EQ(ground().field(Field::velZ), c.vel_z);
  EXPECT_FLOAT_EQ(ground().field(Field::ang), c.ang);
  EXPECT_TRUE(engine::approximately(b.transform().position(), c.moved, 1e-6f)) << b.transform().position();
  EXPECT_NEAR(engine::mathf::delta_angle(0, b.transform().euler_angles().y), c.yaw, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BaryFlagTest,
    ::testing::Values(FlagCase{"Run and Forward: the run", true, true, false, false, 2, 0.7f, 0, {}, 0},
                      FlagCase{"walking right", false, true, false, true, 1, 0.3f, 0.4f, {}, 0.4f},
                      FlagCase{"both turns cancel", false, true, true, true, 1, 0.3f, -0.4f, {}, 0.0f},
                      FlagCase{"Left and Right standing: a step left", false, false, true, true, 10, 0.1f, 0,
                               {-0.1f, 0, 0}, 0},
                      FlagCase{"Right alone: a step right", false, false, false, true, -10, 0.1f, 0, {0.1f, 0, 0}, 0},
                      FlagCase{"nothing: Move 0, the speed kept", false, false, false, false, 0, 0, 0, {}, 0}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// After animation it moves forward by velZ only in its moving states, with
// the log line; the one-shots play in their window while the source is silent.
TEST_F(BaryTest, ForwardAfterAnimationInMovingStatesAndTimedOneShots) {
  engine::ScopedLogCapture log;
  SpeciesController& b = bary();
  ground().field(Field::velZ) = 0.3f;
  enter("IdleAtk1", 0.1f);
  const int logged = log.count_containing("Animation Found!!");  // the fixture's first frame plays a moving state
  after_animation();
  EXPECT_EQ(b.transform().position(), Vector3::zero());
  EXPECT_TRUE(sounds().empty()) << "t 0.1 is outside the window";
  enter("Walk", 0.1f);
  after_animation();
  EXPECT_NEAR(b.transform().position().z, 0.3f, 1e-6f);
  EXPECT_EQ(log.count_containing("Animation Found!!"), logged + 1);
  enter("IdleAtk1", 0.4f);
  after_animation();
  EXPECT_EQ(sounds(), std::vector<std::string>{"Bite"});
  source().play_one_shot(engine::AudioClip{"Carn1"}, 1.0f);
  source().clear_played();
  enter("Idle1B", 0.3f);
  after_animation();
  EXPECT_TRUE(sounds().empty()) << "the source is playing";
}

// A dead Bary keeps Forward (its body's death clearing); the 22nd species'
// Bary2, whose table derives from Bary's, clears it.
TEST_F(BaryTest, ADeadBaryKeepsForwardBaryTwoClearsIt) {
  EXPECT_TRUE(traits_of(Species::Bary).body_rules.dead_keeps_forward);
  EXPECT_FALSE(traits_of(Species::Bary2).body_rules.dead_keeps_forward);
  SpeciesController& b = bary();
  b.Die = b.Forward = b.Run = true;
  frame();
  EXPECT_TRUE(b.Forward);
  EXPECT_FALSE(b.Run);
  physics();
  EXPECT_EQ(integer("Move"), 1);
}

}  // namespace
}  // namespace talonfell::testing

namespace talonfell::testing {
namespace {

using bodies_second::Field;
using engine::Quaternion;

// Arge's look is graded over its seventeen neck bones: a fraction of it on
// the first seven, half the pitch and the full yaw with the lean on Neck7,
// the full angles from Neck8 to the head; the roll on Neck0 to Neck10 only.
TEST_F(BodyTest, ArgesLookIsGradedOverItsNeck) {
  add(Species::Arge);
  enter("StandA", 0.1f);
  animate(0.0f);
  const std::string neck = "root/spine0/spine1/spine2/spine3/spine4";
  std::vector<std::string> paths;
  std::string p = neck;
  for (int i = 0; i <= 16; ++i) paths.push_back(p += "/neck" + std::to_string(i));
  paths.push_back(p + "/head");
  std::vector<Quaternion> posed;
  for (const std::string& path : paths) posed.push_back(bone(path)->local_rotation());
  bodies_second::ground_state(shell().body())->field(Field::spineYaw) = 12;
  bodies_second::ground_state(shell().body())->field(Field::spinePitch) = 5;
  after_animation();
  const float roll = 12.0f * 5.0f / 32.0f;
  struct Case {
    int bone;
    float x, y, z;
  };
  for (Case c : {Case{0, -5.0f / 16, roll, -1.5f}, Case{6, -1.25f, roll, -6}, Case{7, -2.5f, roll, -12},
                 Case{10, -5, roll, -12}, Case{11, -5, 0, -12}, Case{17, -5, 0, -12}}) {
    const Quaternion want = posed[static_cast<std::size_t>(c.bone)] * Quaternion::euler(c.x, c.y, c.z);
    EXPECT_TRUE(engine::approximately(bone(paths[static_cast<std::size_t>(c.bone)])->local_rotation(), want, 1e-5f))
        << paths[static_cast<std::size_t>(c.bone)];
  }
}

}  // namespace
}  // namespace talonfell::testing
