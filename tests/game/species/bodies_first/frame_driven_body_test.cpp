// The frame-driven body template on worked cases: the clip frame, the cue
// latch, the speed rules, steering, the jump gate, the animator guard, the
// bends and what the body does without parts of its content.
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "game/species/bodies_first/table_eval.h"
#include "tests/game/species/bodies_first/body_fixture.h"

namespace talonfell::testing {
namespace {

using bodies_first::Var;

#define EXPECT_QUAT_NEAR(a, b) EXPECT_TRUE(engine::approximately((a), (b), 1e-5f)) << (a) << " vs " << (b)
using engine::Quaternion;
using engine::Vector3;

// --- ClipFrame ------------------------------------------------------------------------------

struct ClipFrameCase {
  const char* what;
  float nt;                  // the current state's normalized time
  float transition = -1.0f;  // seconds of a one-second transition played; below 0: none
  float frame;
  friend void PrintTo(const ClipFrameCase& c, std::ostream* os) { *os << c.what; }
};

class ClipFrameTest : public BodyTest, public ::testing::WithParamInterface<ClipFrameCase> {};

TEST_P(ClipFrameTest, IsTheRoundedFrameOfTheClip) {
  const ClipFrameCase& c = GetParam();
  add(Species::Rex);
  enter("Walk", c.nt);
  if (c.transition >= 0.0f) fade_to("Run", c.transition);
  frame();
  EXPECT_EQ(state().animcount, c.frame);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClipFrameTest,
    ::testing::Values(ClipFrameCase{"2.25 rounds the half up to the even 8", 2.25f, -1, 8},
                      ClipFrameCase{"0.75 rounds the half down to the even 22", 0.75f, -1, 22},
                      ClipFrameCase{"0.99 gives 30", 0.99f, -1, 30},
                      // 0.15f x 30 is 4.5 in single precision (4.5000002 in double, which rounds to 5)
                      ClipFrameCase{"0.15f gives 4 in single precision", 0.15f, -1, 4},
                      ClipFrameCase{"the start of the clip", 0.0f, -1, 0},
                      ClipFrameCase{"inside a transition it is 0", 0.5f, 0.25f, 0}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A transition that started exactly at the end of a frame (an exit time met
// there) has progress 0: the frame is still the current clip's.
TEST_F(BodyTest, ATransitionAtProgressZeroKeepsTheCurrentFrame) {
  add(Species::Rex);
  nlohmann::json c = {
      {"parameters", nlohmann::json::array()},
      {"layers",
       {{{"name", "Base"},
         {"states", {{{"name", "Rex|Walk"}, {"length", 1}, {"loop", true}}, {{"name", "Rex|Run"}, {"length", 1}}}},
         {"transitions", {{{"from", "Rex|Walk"}, {"to", "Rex|Run"}, {"exit_time", 0.5}, {"duration", 1.0}}}}}}}};
  animator().set_controller(engine::AnimatorController::from_json(c, "exit at 0.5"));
  animate(0.25f);
  animate(0.25f);
  ASSERT_TRUE(animator().is_in_transition(0));
  ASSERT_EQ(animator().transition_info(0).normalized_time, 0.0f);
  frame();
  EXPECT_EQ(state().animcount, 15.0f);
  animate(0.1f);
  frame();
  EXPECT_EQ(state().animcount, 0.0f) << "once the transition has progressed";
}

// --- the cue latch ----------------------------------------------------------------------------

constexpr float at(int frame) { return static_cast<float>(frame) / 30.0f; }

// Sniff1 at frames 10, 15 and 20 of Stand1C: a slow clip holds frame 10 for
// several frames and plays it once; frame 11 clears the latch.
TEST_F(BodyTest, ASlowClipPlaysItsCueOnce) {
  add(Species::Rex);
  enter("Stand1C", at(10));
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(sounds(), std::vector<std::string>{"Sniff1"});
  EXPECT_TRUE(state().soundplayed);
  animate(at(1));
  frame();
  EXPECT_FALSE(state().soundplayed);
  animate(at(4));
  frame();
  EXPECT_EQ(sounds(), std::vector<std::string>{"Sniff1"}) << "frame 15";
}

// The latch survives a state no row tests, and then holds a later row's cue
// frame until that row has seen a frame outside its latch frames.
TEST_F(BodyTest, LeavingForAnUntestedStateKeepsTheLatch) {
  add(Species::Rex);
  enter("Stand1C", at(10));
  frame();
  ASSERT_EQ(sounds(), std::vector<std::string>{"Sniff1"});
  enter("Stand1B", at(7));  // no row tests the current Stand1B
  frame();
  EXPECT_TRUE(state().soundplayed);
  enter("Stand2B", at(5));  // Bite at 5, 10 and 15, latched at each
  frame();
  EXPECT_TRUE(sounds().empty()) << "still latched";
  animate(at(1));
  frame();
  EXPECT_FALSE(state().soundplayed) << "frame 6 is none of the row's latch frames";
  animate(at(4));
  frame();
  EXPECT_EQ(sounds(), std::vector<std::string>{"Bite"});
}

// Die1: the growl at frame 0 at pitch 0.5, the fall at 25 at 0.9; past 25
// isdead passes the row over, so the loop's next pass plays nothing; Rise1
// clears it and roars at frame 2 at 0.75.
TEST_F(BodyTest, DeathThenIsDeadThenRise) {
  add(Species::Rex);
  enter("Die1");
  frame();
  ASSERT_EQ(source().played().size(), 1u);
  EXPECT_EQ(source().played()[0].clip, "Carngrowl1");
  EXPECT_FLOAT_EQ(source().played()[0].pitch, 0.5f);
  sounds();
  animate(at(10));  // a frame outside the latch frames lets the next cue play
  frame();
  animate(at(15));
  frame();
  ASSERT_EQ(source().played().size(), 1u);
  EXPECT_EQ(source().played()[0].clip, "Bigstep");
  EXPECT_FLOAT_EQ(source().played()[0].pitch, 0.9f);
  EXPECT_FALSE(state().isdead) << "25 is not above the threshold";
  sounds();
  animate(at(1));
  frame();
  EXPECT_TRUE(state().isdead);
  animate(at(4));  // frame 0 of the second pass
  frame();
  EXPECT_TRUE(sounds().empty());
  enter("Rise1", at(2));
  frame();
  EXPECT_FALSE(state().isdead);
  ASSERT_EQ(source().played().size(), 1u);
  EXPECT_EQ(source().played()[0].clip, "Carngrowl2");
  EXPECT_FLOAT_EQ(source().played()[0].pitch, 0.75f);
}

// Walk into WalkGrowl: at the transition's frame 0, Bigstep (at the pitch the
// last cue left) and the roar play together; a transition into Stand1B plays
// the roar of its next-state row.
TEST_F(BodyTest, ANextStateCuePlaysAsTheTransitionStarts) {
  add(Species::Rex);
  source().pitch = 1.125f;
  enter("Walk", at(7));
  fade_to("WalkGrowl", 0.1f);
  frame();
  ASSERT_EQ(sounds(), (std::vector<std::string>{"Bigstep", "Rex_Roar1"}));
  EXPECT_EQ(source().pitch, 1.125f) << "both keep the pitch";
  animate(1.0f);  // the transition ends
  enter("Stand1A", at(3));
  frame();
  fade_to("Stand1B", 0.1f);
  frame();
  frame();
  EXPECT_EQ(sounds(), std::vector<std::string>{"Rex_Roar1"}) << "once, however long the transition";
}

// Steps1AttackA at frame 15: Bigstep and Bite, each after a pitch of its own.
TEST_F(BodyTest, TwoCuesOfOneFrameDrawTheirOwnPitches) {
  add(Species::Rex);
  auto& random = script_random({1.1f, 0.3f, 1.2f, 1.4f});
  enter("Steps1AttackA", at(15));
  frame();
  ASSERT_EQ(source().played().size(), 2u);
  EXPECT_EQ(source().played()[0].clip, "Bigstep");
  EXPECT_FLOAT_EQ(source().played()[0].pitch, 1.1f);
  EXPECT_FLOAT_EQ(source().played()[0].volume_scale, 0.3f);
  EXPECT_EQ(source().played()[1].clip, "Bite");
  EXPECT_FLOAT_EQ(source().played()[1].pitch, 1.2f);
  EXPECT_EQ(random.draws(), 4);
}

// --- speed rules ---------------------------------------------------------------------------------

// Running at 0.75 into RunToStand1: 0.5 a second toward 0.3 and 0.25 a
// second toward 0 together, until nt passes 0.7.
TEST_F(BodyTest, RexRunToStandSlowsAtThreeQuartersASecond) {
  add(Species::Rex);
  enter("RunToStand1", 0.5f);
  state().vars[static_cast<std::size_t>(Var::velocity)] = 0.75f;
  const Vector3 start = shell().transform().position();
  physics();
  EXPECT_NEAR(state().var(Var::velocity), 0.75f - 0.015f, 1e-6f);
  EXPECT_NEAR(shell().transform().position().z - start.z, 0.735f, 1e-5f) << "it moves by the new speed";
  animate(0.25f);  // nt 0.75
  physics();
  EXPECT_EQ(state().var(Var::velocity), 0.0f);
}

// RunGrowl's two rules both run: a speed between 0.6 and 0.75 climbs by
// 1.5 - 0.5 = 1 a second and settles near 0.75 instead of stopping.
TEST_F(BodyTest, RunGrowlSettlesNearRunningSpeed) {
  add(Species::Rex);
  enter("RunGrowl");
  state().vars[static_cast<std::size_t>(Var::velocity)] = 0.65f;
  physics();
  EXPECT_NEAR(state().var(Var::velocity), 0.67f, 1e-6f) << "-0.01, then +0.03";
  for (int i = 0; i < 10; ++i) physics();
  for (int i = 0; i < 100; ++i) {
    physics();
    EXPECT_GT(state().var(Var::velocity), 0.74f);
    EXPECT_LT(state().var(Var::velocity), 0.78f);
  }
}

// Step1-: no speed up to 0.4 and from 0.9 on; between, down toward -0.35.
// The bounds compare the float widened to double: 0.4f (0.40000000596) is inside.
TEST_F(BodyTest, StepBackMovesOnlyInsideItsWindow) {
  add(Species::Rex);
  enter("Step1-", 0.35f);
  state().vars[static_cast<std::size_t>(Var::velocity)] = 0.2f;
  physics();
  EXPECT_EQ(state().var(Var::velocity), 0.0f);
  animate(0.4f - 0.35f);
  ASSERT_EQ(animator().current_state_info(0).normalized_time(), 0.4f);
  physics();
  EXPECT_NEAR(state().var(Var::velocity), -0.01f, 1e-7f);
  state().vars[static_cast<std::size_t>(Var::velocity)] = -0.4f;
  physics();
  EXPECT_EQ(state().var(Var::velocity), -0.4f) << "inside the window, already below -0.35: no rule applies";
}

// A state without a motion row: the animal stays and keeps its speed.
TEST_F(BodyTest, AStateWithoutARowNeitherMovesNorForgets) {
  add(Species::Rex);
  enter("Stand1B");
  state().vars[static_cast<std::size_t>(Var::velocity)] = 0.5f;
  const Vector3 start = shell().transform().position();
  for (int i = 0; i < 10; ++i) physics();
  EXPECT_EQ(shell().transform().position(), start);
  EXPECT_EQ(state().var(Var::velocity), 0.5f);
  enter("Walk");
  physics();
  EXPECT_NEAR(state().var(Var::velocity), 0.49f, 1e-6f) << "the walk row takes it up: down toward 0.3";
}

// Comp's RunAttackB: the run ramp adds 2.5 x step while below 0.4 and the
// attack's subtracts it while above 0.2, so the speed alternates near 0.4.
TEST_F(BodyTest, CompsRunAttackBAlternatesBelowRunningSpeed) {
  add(Species::Comp);
  enter("RunAttackB");
  state().vars[static_cast<std::size_t>(Var::velocity)] = 0.4f;
  physics();
  EXPECT_NEAR(state().var(Var::velocity), 0.35f, 1e-6f);
  physics();
  EXPECT_NEAR(state().var(Var::velocity), 0.35f, 1e-6f) << "up 0.05, then down 0.05";
}

// --- steering -----------------------------------------------------------------------------------------

TEST_F(BodyTest, KeyATurnsAndPushesBalance) {
  add(Species::Rex);
  enter("Walk");
  shell().Left = true;
  const Quaternion before = shell().transform().local_rotation();
  physics();
  EXPECT_NEAR(engine::angle(before, shell().transform().local_rotation()), 1.5f, 1e-3f);
  EXPECT_NEAR((shell().transform().rotation() * Vector3::forward()).x, -std::sin(1.5f * engine::mathf::deg2rad), 1e-5f)
      << "A turns toward -x, about (0, -1, 0)";
  EXPECT_FLOAT_EQ(state().var(Var::balance), 0.5f);
  // Toward a stand, no steering at all.
  fade_to("Stand1A", 0.1f);
  const Quaternion held = shell().transform().local_rotation();
  physics();
  EXPECT_EQ(shell().transform().local_rotation(), held);
  EXPECT_FLOAT_EQ(state().var(Var::balance), 0.5f);
}

// Step1- turns only inside (0.3, 0.9), and pushes balance whenever the key is down.
TEST_F(BodyTest, AGatedTurnStillPushes) {
  add(Species::Rex);
  enter("Step1-", 0.2f);
  shell().Right = true;
  const Quaternion before = shell().transform().local_rotation();
  physics();
  EXPECT_EQ(shell().transform().local_rotation(), before);
  EXPECT_FLOAT_EQ(state().var(Var::balance), -0.5f);
  animate(0.3f);
  physics();
  EXPECT_NEAR(engine::angle(before, shell().transform().local_rotation()), 1.5f, 1e-3f);
}

// Raptor's steps forward turn only in the physics steps whose speed is 0.1.
TEST_F(BodyTest, StepsTurnOnlyWhileTheyMove) {
  add(Species::Raptor);
  shell().Left = true;
  enter("Steps+", 0.3f);  // inside (0.25, 0.45): speed 0
  physics();
  EXPECT_EQ(state().var(Var::balance), 0.0f);
  animate(0.2f);  // 0.5: speed 0.1
  physics();
  EXPECT_EQ(state().var(Var::velocity), 0.1f);
  EXPECT_FLOAT_EQ(state().var(Var::balance), 0.5f);
}

// --- the jumper body -------------------------------------------------------------------------------------

// jumpforce 0.49 with a step of 0.02 past half of StandJumpUp: one step
// passes 0.5 and it stops there (Raptor 10 a second; Ovi 0.45 at 20).
TEST_F(BodyTest, TheLiftMayPassItsTargetByOneStep) {
  struct Case {
    Species s;
    float from, to;
  } cases[] = {{Species::Raptor, 0.49f, 0.69f}, {Species::Ovi, 0.45f, 0.85f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(short_name(c.s)));
    add(c.s);
    enter("StandJumpUp", 0.6f);
    state().vars[static_cast<std::size_t>(Var::jumpforce)] = c.from;
    const float y = shell().transform().position().y;
    physics();
    EXPECT_NEAR(state().var(Var::jumpforce), c.to, 1e-6f);
    EXPECT_NEAR(shell().transform().position().y - y, c.to, 1e-5f);
    physics();
    EXPECT_NEAR(state().var(Var::jumpforce), c.to, 1e-6f);
    EXPECT_FALSE(boolean("Onground"));
  }
}

// The jump gate: who keeps a request raised in the loop.
struct GateCase {
  Species s;
  const char* state;
  bool starts;  // the request starts a jump in that state
  bool kept;    // it is still pending after the frame
  friend void PrintTo(const GateCase& c, std::ostream* os) { *os << short_name(c.s) << " in " << c.state; }
};
class JumpGateTest : public BodyTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(JumpGateTest, ARequestInTheLoop) {
  const GateCase& c = GetParam();
  add(c.s);
  enter(c.state);
  animator().set_bool("Onground", true);
  shell().DoJump();
  frame();
  EXPECT_EQ(!boolean("Onground"), c.starts);
  EXPECT_EQ(shell().Jump, c.kept);
  if (c.kept) {
    // It waits for a state outside the gate's list.
    enter("StandA");
    frame();
    EXPECT_FALSE(boolean("Onground"));
    EXPECT_FALSE(shell().Jump);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, JumpGateTest,
                         ::testing::Values(GateCase{Species::Raptor, "JumpLoop", false, true},
                                           GateCase{Species::Dilo, "JumpLoop", false, false},
                                           GateCase{Species::Ovi, "JumpLoop", false, false},
                                           GateCase{Species::Comp, "JumpLoop", false, false},
                                           GateCase{Species::Comp, "JumpLoopAttack", false, true},
                                           GateCase{Species::Ovi, "JumpLoopAttack", true, false},
                                           GateCase{Species::Raptor, "StandJumpUp", true, false}),
                         [](const auto& info) {
                           return std::string(short_name(info.param.s)) + "_" + info.param.state;
                         });

// A touch of the object named "Ground" sets "Onground", whatever the state.
TEST_F(BodyTest, TouchingTheGroundSetsOnground) {
  add(Species::Dilo);
  enter("Walk");
  animator().set_bool("Onground", false);
  engine::Collision c;
  c.other_name = "Rock";
  shell().on_collision_enter(c);
  EXPECT_FALSE(boolean("Onground"));
  c.other_name = "Ground";
  shell().on_collision_stay(c);
  EXPECT_FALSE(boolean("Onground")) << "a contact that goes on is no touch";
  shell().on_collision_enter(c);
  EXPECT_TRUE(boolean("Onground"));
}

// Raptor and Dilo with the animator switched off: the speed runs out straight
// ahead (0.01 a step at 0.02 s), and the bones are left alone.
TEST_F(BodyTest, TheAnimatorGuardLetsTheSpeedRunOut) {
  add(Species::Raptor);
  enter("Run");
  shell().Left = true;
  state().vars[static_cast<std::size_t>(Var::velocity)] = 0.75f;
  state().vars[static_cast<std::size_t>(Var::balance)] = 5.0f;
  animator().set_enabled(false);
  const Quaternion heading = shell().transform().local_rotation();
  engine::Transform* tail = bone("root/pelvis/tail0");
  ASSERT_NE(tail, nullptr);
  const Quaternion pose = tail->local_rotation();
  float z = shell().transform().position().z;
  for (int step = 0; step < 100 && state().var(Var::velocity) > 0.0f; ++step) {
    const float before = state().var(Var::velocity);
    physics();
    const float after = state().var(Var::velocity);
    if (before > 0.1f + 1e-6f) {
      EXPECT_NEAR(after, before - 0.01f, 1e-6f);
    } else if (before <= 0.1f - 1e-6f) {
      EXPECT_EQ(after, 0.0f) << "at or below 0.1 it becomes 0";
    }
    EXPECT_NEAR(shell().transform().position().z - z, after, 1e-5f) << "straight ahead by the speed";
    z = shell().transform().position().z;
  }
  EXPECT_EQ(state().var(Var::velocity), 0.0f);
  EXPECT_EQ(shell().transform().local_rotation(), heading) << "no steering";
  after_animation();
  EXPECT_EQ(tail->local_rotation(), pose) << "no bends";
  EXPECT_EQ(state().var(Var::balance), 5.0f) << "no clamps either";
}

// --- bends ---------------------------------------------------------------------------------------------------

// On a non-identity pose: clamped angles multiply the posed rotation, and a
// frame that re-poses does not add up; nor does one that does not (the
// animator switched off, Ovi bends on).
TEST_F(BodyTest, BendsActOnThisFramesPoseAndNeverCompound) {
  add(Species::Rex);
  enter("Stand1A");
  animate(0.0f);
  engine::Transform* spine = bone("root/spine0");
  engine::Transform* tail = bone("root/tail1/tail2");
  engine::Transform* jaw = bone("root/spine0/spine1/spine2/spine3/neck1/neck2/neck3/head/jaw1");
  ASSERT_TRUE(spine && tail && jaw);
  const Quaternion posed = spine->local_rotation();
  ASSERT_FALSE(engine::approximately(posed, Quaternion::identity()));
  state().vars[static_cast<std::size_t>(Var::balance)] = 30.0f;
  state().vars[static_cast<std::size_t>(Var::open)] = -55.0f;
  for (int i = 0; i < 3; ++i) {
    animate(0.02f);
    after_animation();
  }
  EXPECT_EQ(state().var(Var::balance), 11.0f);
  EXPECT_EQ(state().var(Var::open), -40.0f);
  EXPECT_QUAT_NEAR(spine->local_rotation(), posed * Quaternion::euler(0, 0, 11));
  EXPECT_QUAT_NEAR(tail->local_rotation(), posed * Quaternion::euler(0, 0, -11));
  EXPECT_QUAT_NEAR(jaw->local_rotation(), posed * Quaternion::angle_axis(-40, {-1, 0, 0}));
  animator().set_enabled(false);
  for (int i = 0; i < 3; ++i) after_animation();
  EXPECT_QUAT_NEAR(spine->local_rotation(), posed * Quaternion::euler(0, 0, 11)) << "nothing re-posed it";
  // Back to straight: the bend is taken back, once and for good.
  state().vars[static_cast<std::size_t>(Var::balance)] = 0.0f;
  state().vars[static_cast<std::size_t>(Var::open)] = 0.0f;
  for (int i = 0; i < 2; ++i) {
    after_animation();
    EXPECT_QUAT_NEAR(spine->local_rotation(), posed);
    EXPECT_QUAT_NEAR(jaw->local_rotation(), posed);
  }
}

TEST_F(BodyTest, TheJumpersBendTheNeckTwiceAsMuch) {
  add(Species::Comp);
  enter("StandA");
  animate(0.0f);
  engine::Transform* neck0 = bone("root/spine0/spine1/spine2/spine3/spine4/spine5/neck0");
  engine::Transform* neck3 = bone("root/spine0/spine1/spine2/spine3/spine4/spine5/neck0/neck1/neck2/neck3");
  engine::Transform* tail8 = bone("root/pelvis/tail0/tail1/tail2/tail3/tail4/tail5/tail6/tail7/tail8");
  engine::Transform* arm = bone("root/spine0/spine1/spine2/spine3/spine4/spine5/left arm0");
  ASSERT_TRUE(neck0 && neck3 && tail8 && arm);
  const Quaternion posed = neck0->local_rotation();
  state().vars[static_cast<std::size_t>(Var::balance)] = 10.0f;  // clamped to 7.5; temp -7.5
  after_animation();
  EXPECT_EQ(state().var(Var::temp), -7.5f);
  EXPECT_QUAT_NEAR(neck0->local_rotation(), posed * Quaternion::angle_axis(-15, {0, 0, -1}));
  EXPECT_QUAT_NEAR(neck3->local_rotation(), posed * Quaternion::angle_axis(-3.75f, {0, 0, -1}));
  EXPECT_QUAT_NEAR(tail8->local_rotation(), posed * Quaternion::angle_axis(7.5f, {0, 0, -1}));
  EXPECT_QUAT_NEAR(arm->local_rotation(), posed) << "the arms are found and not bent";
}

// Two benders in one frame, one after the other, each over its own bones
// numbered from 0, one with a bone that is gone: each bone gets its own
// bender's bend on its own pose, a bone re-posed between frames is bent
// afresh, one left alone is taken back first, and a missing bone is skipped.
TEST_F(BodyTest, BendersOfOneFrameBendOnlyTheirOwnBones) {
  engine::Transform& a0 = world().create_object("a0").transform();
  engine::Transform& a1 = world().create_object("a1").transform();
  engine::Transform& b0 = world().create_object("b0").transform();
  engine::GameObject& gone = world().create_object("gone");
  bodies_first::BoneBender first(2), second(2);
  first.bone(0) = engine::Ref<engine::Transform>(&a0);
  first.bone(1) = engine::Ref<engine::Transform>(&a1);
  second.bone(0) = engine::Ref<engine::Transform>(&b0);
  second.bone(1) = engine::Ref<engine::Transform>(&gone.transform());
  world().destroy(gone);
  world().run_frame(0.0f);
  const Quaternion pose_a0 = Quaternion::euler(0, 0, 5), pose_a1 = Quaternion::euler(0, 30, 0),
                   pose_b0 = Quaternion::euler(20, 0, 0);
  a0.set_local_rotation(pose_a0);
  a1.set_local_rotation(pose_a1);
  b0.set_local_rotation(pose_b0);
  auto frame = [&](float a, float b) {
    first.begin(0b11);
    first.apply(0b01, Quaternion::euler(0, 0, a));
    first.apply(0b11, Quaternion::euler(a, 0, 0));
    first.commit();
    second.begin(0b11);
    second.apply(0b11, Quaternion::euler(0, b, 0));
    second.commit();
  };
  frame(10, -15);
  EXPECT_QUAT_NEAR(a0.local_rotation(), pose_a0 * Quaternion::euler(0, 0, 10) * Quaternion::euler(10, 0, 0));
  EXPECT_QUAT_NEAR(a1.local_rotation(), pose_a1 * Quaternion::euler(10, 0, 0));
  EXPECT_QUAT_NEAR(b0.local_rotation(), pose_b0 * Quaternion::euler(0, -15, 0));
  // a0 re-posed by the animation, a1 and b0 not: no bend builds on another.
  a0.set_local_rotation(pose_a0);
  frame(4, 25);
  EXPECT_QUAT_NEAR(a0.local_rotation(), pose_a0 * Quaternion::euler(0, 0, 4) * Quaternion::euler(4, 0, 0));
  EXPECT_QUAT_NEAR(a1.local_rotation(), pose_a1 * Quaternion::euler(4, 0, 0));
  EXPECT_QUAT_NEAR(b0.local_rotation(), pose_b0 * Quaternion::euler(0, 25, 0));
}

// --- content it cannot reach --------------------------------------------------------------------------------

// A missing bone, animator or audio source: one line per species and fault,
// nothing else goes wrong, and the body goes on with what it has.
TEST_F(BodyTest, MissingPartsAreLoggedOnceAndSkipped) {
  engine::ScopedLogCapture log;
  BodyOptions o;
  o.audio = false;
  o.missing_bones = {"Rex/root/tail1"};
  add(Species::Rex, o);
  SpeciesController& second = add(Species::Rex, o);
  EXPECT_EQ(log.count_containing("no bone at Rex/root/tail1/tail2, Rex/root/tail1/tail2/tail4"), 1);
  EXPECT_EQ(log.count_containing("no AudioSource"), 1);
  second.Left = true;
  enter("Walk", at(15));
  for (int i = 0; i < 3; ++i) {
    frame();
    physics();
    animate(0.02f);
    after_animation();
  }
  EXPECT_GT(state().var(Var::balance), 0.0f);

  BodyOptions none;
  none.animator = false;
  none.audio = false;
  SpeciesController& bare = add(Species::Raptor, none);
  EXPECT_EQ(log.count_containing("no Animator"), 1);
  bare.Forward = true;
  const Vector3 start = bare.transform().position();
  for (int i = 0; i < 3; ++i) {
    bare.update();
    bare.fixed_update();
    bare.late_update();
  }
  EXPECT_EQ(bare.transform().position(), start);
}

}  // namespace
}  // namespace talonfell::testing

namespace talonfell::testing {
namespace {

// A computer-controlled Ovi has no eat link, so its eat request stays and
// shows the chunk in every frame (and, after five seconds, the hide due in
// each frame takes it away again after the body's step); the hides it schedules stay within five
// seconds' worth of frames however long it runs, and a paused game adds none.
TEST_F(BodyTest, AnOviWithoutItsEatLinkKeepsItsHidesBounded) {
  BodyOptions o;
  o.ai = true;
  SpeciesController& ovi = add(Species::Ovi, o);
  engine::GameObject& chunk = world().create_object("Food Chunk");
  chunk.transform().set_parent(&ovi.transform());
  chunk.set_active(false);
  ovi.FoodChunk = engine::Ref<engine::GameObject>(chunk);
  ovi.MyEatController.reset();
  ovi.Eat = true;
  constexpr float kStep = 1.0f / 64.0f;
  std::size_t most = 0;
  for (int i = 0; i < 64 * 20; ++i) {
    world().run_frame(kStep);
    most = std::max(most, ovi.pending_hide_count());
  }
  EXPECT_TRUE(ovi.Eat) << "kept: nothing clears it";
  EXPECT_LE(most, static_cast<std::size_t>(5 * 64 + 1));
  EXPECT_GE(most, static_cast<std::size_t>(5 * 64 - 1));
  const std::size_t before = ovi.pending_hide_count();
  for (int i = 0; i < 200; ++i) world().run_frame(0.0f);
  EXPECT_EQ(ovi.pending_hide_count(), before) << "no game time passes: the same hide";
}

}  // namespace
}  // namespace talonfell::testing
