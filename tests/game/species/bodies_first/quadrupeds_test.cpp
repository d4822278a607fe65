// The six quadrupeds' bodies on worked cases: their motion rows in
// sequences of physics steps (Steg's and Anky's turn into the attack, the
// walking band, the back-up turns per key, Tric's lunges and slow-downs,
// Brach's strafes and backing, Para's reared steps), the speed a state
// without a row keeps, Para's neck bend by state, and cues and the jaw where
// a species differs from the template's usual row.
#include <cmath>

#include "tests/game/species/bodies_first/body_fixture.h"

namespace talonfell::testing {
namespace {

using bodies_first::Var;
using engine::Quaternion;
using engine::Vector3;

#define EXPECT_QUAT_NEAR(a, b) EXPECT_TRUE(engine::approximately((a), (b), 1e-5f)) << (a) << " vs " << (b)

constexpr float at(int frame) { return static_cast<float>(frame) / 30.0f; }

class Quadruped : public BodyTest {
 protected:
  float& velocity() { return state().vars[static_cast<std::size_t>(Var::velocity)]; }
  float balance() { return state().var(Var::balance); }
  Quaternion rotation() { return shell().transform().local_rotation(); }
  Vector3 position() { return shell().transform().position(); }
  /// The turn since `before`, signed: positive about (0, 1, 0), toward +x.
  float yaw_since(const Quaternion& before) {
    const Vector3 f = (rotation() * Vector3::forward());
    const Vector3 b = (before * Vector3::forward());
    return std::atan2(b.z * f.x - b.x * f.z, b.x * f.x + b.z * f.z) / engine::mathf::deg2rad;
  }
};

// --- Steg and Anky -------------------------------------------------------------------------

struct AttackTurnCase {
  Species s;
  const char* state;
  friend void PrintTo(const AttackTurnCase& c, std::ostream* os) { *os << short_name(c.s) << " " << c.state; }
};
class AttackTurn : public Quadruped, public ::testing::WithParamInterface<AttackTurnCase> {};

// Into the attack: 4 degrees a step about (0, -1, 0) with no key down (and
// the same with D held, with no push), faster forward at each step; from
// 0.8 of the state on it stands, whatever the keys.
TEST_P(AttackTurn, TurnsFourDegreesAStepWithNoKeysUntilEightyPercent) {
  add(GetParam().s);
  enter(GetParam().state, 0.5f);
  const Quaternion start = rotation();
  const Vector3 from = position();
  for (int i = 1; i <= 5; ++i) {
    physics();
    EXPECT_NEAR(yaw_since(start), -4.0f * static_cast<float>(i), 1e-3f) << "step " << i;
    EXPECT_NEAR(velocity(), 0.006f * static_cast<float>(i), 1e-6f) << "0.3 a second, no limit";
  }
  const Vector3 moved = position() - from;
  EXPECT_NEAR(std::hypot(moved.x, moved.z), 0.006f * 15, 1e-3f) << "each step by the speed it just reached";
  EXPECT_LT(moved.x, 0.0f) << "forward and round to the left";
  shell().Right = true;
  physics();
  EXPECT_NEAR(yaw_since(start), -24.0f, 1e-3f) << "D changes nothing";
  EXPECT_EQ(balance(), 0.0f) << "no push";

  enter(GetParam().state, 0.8f);
  const Quaternion stopped = rotation();
  const Vector3 there = position();
  physics();
  EXPECT_EQ(velocity(), 0.0f);
  EXPECT_EQ(rotation(), stopped);
  EXPECT_EQ(position(), there);
}

INSTANTIATE_TEST_SUITE_P(Cases, AttackTurn,
                         ::testing::Values(AttackTurnCase{Species::Steg, "Stand1ToAttackA"},
                                           AttackTurnCase{Species::Steg, "Stand1ToAttackB"},
                                           AttackTurnCase{Species::Anky, "Stand1ToAttackA"}),
                         [](const auto& info) { return std::string(short_name(info.param.s)) + info.param.state; });

// The walk holds the speed in a band: up to 0.06 from below, down to 0.14
// from above, unchanged between.
TEST_F(Quadruped, StegsWalkHoldsItsSpeedBetweenTheBounds) {
  add(Species::Steg);
  enter("Walk");
  struct {
    float from, to;
  } cases[] = {{0.0f, 0.01f}, {0.059f, 0.069f}, {0.1f, 0.1f}, {0.4f, 0.36f}, {0.141f, 0.101f}};
  for (const auto& c : cases) {
    velocity() = c.from;
    physics();
    EXPECT_NEAR(velocity(), c.to, 1e-6f) << "from " << c.from;
  }
}

// Backing up: in Walk- A turns by 0.4 about (0, 1, 0) and D by only 0.2
// about (0, -1, 0); in Step1- both by 0.4 until 0.8; the push is 0.25 either way.
TEST_F(Quadruped, StegBacksUpByItsOwnAnglePerKey) {
  add(Species::Steg);
  struct {
    const char* state;
    float nt;
    bool key_a;
    float yaw, push;
  } cases[] = {{"Walk-", 0.5f, true, 0.4f, 0.25f},
               {"Walk-", 0.5f, false, -0.2f, -0.25f},
               {"Step1-", 0.5f, false, -0.4f, -0.25f},
               {"Step1-", 0.85f, true, 0.0f, 0.25f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.state) + (c.key_a ? " A" : " D"));
    state() = {};
    enter(c.state, c.nt);
    shell().Left = c.key_a;
    shell().Right = !c.key_a;
    const Quaternion before = rotation();
    physics();
    EXPECT_NEAR(yaw_since(before), c.yaw, 1e-4f);
    EXPECT_FLOAT_EQ(balance(), c.push);
  }
}

// --- Tric ---------------------------------------------------------------------------------------

// A step attack ramps at 2.5 a second to 0.15 (passing it by less than a
// step) and holds; past half the clip it stands.
TEST_F(Quadruped, TricsStepAttackLungesThenStands) {
  add(Species::Tric);
  enter("Step1Attack", 0.2f);
  physics();
  EXPECT_NEAR(velocity(), 0.05f, 1e-6f);
  for (int i = 0; i < 5; ++i) physics();
  const float reached = velocity();
  EXPECT_GE(reached, 0.15f);
  EXPECT_LT(reached, 0.2f + 1e-6f);
  physics();
  EXPECT_EQ(velocity(), reached) << "then held";
  enter("Step1Attack", 0.6f);
  const Vector3 there = position();
  physics();
  EXPECT_EQ(velocity(), 0.0f);
  EXPECT_EQ(position(), there);
}

// Walking into a stand, both rules of the row run: below 0.15 the walk adds
// 0.5 a second and the stand takes 0.9; the second running attack loses 0.25
// a second, and toward Stand2A it stops.
TEST_F(Quadruped, TricSlowsByBothRulesTowardAStand) {
  add(Species::Tric);
  enter("Walk");
  velocity() = 0.1f;
  fade_to("Stand1A", 0.1f);
  physics();
  EXPECT_NEAR(velocity(), 0.1f + 0.01f - 0.018f, 1e-6f);
  velocity() = 0.2f;
  physics();
  EXPECT_NEAR(velocity(), 0.2f - 0.04f - 0.018f, 1e-6f) << "above 0.15 the walk takes 2 a second";
  animate(1.0f);  // the transition ends

  enter("RunAttackB");
  velocity() = 0.5f;
  physics();
  EXPECT_NEAR(velocity(), 0.495f, 1e-6f);
  fade_to("Stand2A", 0.1f);
  physics();
  EXPECT_EQ(velocity(), 0.0f);
}

// The jaw opens by 4 a frame with the attack answer, outside its exempt states, and shuts by 1.
TEST_F(Quadruped, TricsJawOpensOutsideItsExemptStates) {
  add(Species::Tric);
  enter("Walk");
  shell().Attack = true;
  frame();
  EXPECT_EQ(state().var(Var::open), -4.0f);
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_EQ(state().var(Var::open), 0.0f);
  for (const char* exempt : {"Stand1A", "WalkShake", "RunAttackB"}) {
    state() = {};
    enter(exempt);
    shell().Attack = true;
    frame();
    EXPECT_EQ(state().var(Var::open), 1.0f) << exempt;
  }
}

// --- Brach --------------------------------------------------------------------------------------

// The strafes come down to -0.05 at 0.1 a second: Strafe+ (+velocity along
// x) drifts toward -x and Strafe- toward +x.
TEST_F(Quadruped, BrachsStrafesDriftTheOtherWay) {
  add(Species::Brach);
  struct {
    const char* state;
    float sign;
  } cases[] = {{"Strafe+", -1.0f}, {"Strafe-", 1.0f}};
  for (const auto& c : cases) {
    state() = {};
    enter(c.state);
    const Vector3 from = position();
    for (int i = 0; i < 3; ++i) physics();
    EXPECT_NEAR(velocity(), -0.006f, 1e-6f);
    EXPECT_NEAR(position().x - from.x, c.sign * 0.012f, 1e-5f) << c.state << ": 0.002, 0.004, 0.006";
  }
}

// Backing up turns with A about (0, -1, 0), as the walk forward does, and
// goes backward by a speed falling at 0.1 a second.
TEST_F(Quadruped, BrachBacksUpTurningAsItWalks) {
  add(Species::Brach);
  for (const char* clip : {"Walk", "Walk-"}) {
    state() = {};
    enter(clip);
    shell().Left = true;
    const Quaternion before = rotation();
    physics();
    EXPECT_NEAR(yaw_since(before), -0.4f, 1e-4f) << clip;
    EXPECT_FLOAT_EQ(balance(), 0.2f);
  }
  EXPECT_NEAR(velocity(), -0.002f, 1e-7f);
}

// From rest the walk reaches 0.11 after 1.1 seconds of physics steps.
TEST_F(Quadruped, BrachsWalkReachesItsSpeedSlowly) {
  add(Species::Brach);
  enter("Walk");
  int steps = 0;
  while (velocity() < 0.11f && steps < 100) {
    physics();
    ++steps;
  }
  EXPECT_NEAR(steps, 55, 1) << "0.002 a step, added in single precision";
}

// Its death cues: Brach_Call2 at 4, Largestep at 20 at pitch 0.75 exactly;
// past 20 the row is passed over, and Die- clears that.
TEST_F(Quadruped, BrachsDeathSetsIsdeadAfterFrame20) {
  add(Species::Brach);
  enter("Die", at(20));
  frame();
  ASSERT_EQ(source().played().size(), 1u);
  EXPECT_EQ(source().played()[0].clip, "Largestep");
  EXPECT_EQ(source().played()[0].pitch, 0.75f);
  EXPECT_FALSE(state().isdead);
  sounds();
  animate(at(1));
  frame();
  EXPECT_TRUE(state().isdead);
  enter("Die", at(4));
  frame();
  EXPECT_TRUE(sounds().empty());
  enter("Die-", at(7));
  frame();
  EXPECT_FALSE(state().isdead);
}

// Its walking row keeps the latch at frame 30, where it has no cue: a slow
// frame from 30 straight to frame 10 of the next cycle plays nothing; a
// frame outside 10, 25 and 30 clears it.
TEST_F(Quadruped, BrachsFootstepLatchHoldsAtFrame30) {
  add(Species::Brach);
  enter("Walk", at(25));
  frame();
  ASSERT_EQ(sounds(), std::vector<std::string>{"Largestep"});
  animate(0.99f - at(25));
  frame();
  EXPECT_EQ(state().animcount, 30.0f);
  EXPECT_TRUE(state().soundplayed);
  animate(at(10) + 0.01f);  // frame 10 of the next cycle
  frame();
  EXPECT_EQ(state().animcount, 10.0f);
  EXPECT_TRUE(sounds().empty());
  animate(at(5));
  frame();
  EXPECT_FALSE(state().soundplayed) << "frame 15";
  animate(at(10));
  frame();
  EXPECT_EQ(sounds(), std::vector<std::string>{"Largestep"});
}

// --- Para and Dime ------------------------------------------------------------------------------

// A reared step forward rises by 1 a second and falls by 2 at once above
// 0.1; past 0.8 it stands; the reared turns push no balance.
TEST_F(Quadruped, ParasRearedStepsStepSlowly) {
  add(Species::Para);
  enter("Rise1Step+", 0.5f);
  shell().Left = true;
  const Quaternion before = rotation();
  velocity() = 0.095f;
  physics();
  EXPECT_NEAR(velocity(), 0.095f + 0.02f - 0.04f, 1e-6f);
  EXPECT_NEAR(yaw_since(before), -0.5f, 1e-4f);
  EXPECT_EQ(balance(), 0.0f);
  enter("Rise1Step+", 0.85f);
  physics();
  EXPECT_EQ(velocity(), 0.0f);
  enter("Rise1Step-", 0.1f);
  velocity() = -0.03f;
  physics();
  EXPECT_EQ(velocity(), 0.0f) << "still before 0.2";
}

// Para's neck and head bend about y alone in its reared states, about y and
// z in the others (its spine about z in all); Dime's neck bends as its spine.
TEST_F(Quadruped, TheNeckBendsByState) {
  struct {
    Species s;
    const char* state;
    const char* neck;
    Vector3 neck_euler;
  } cases[] = {
      {Species::Para, "Rise1Stand", "root/spine0/spine1/spine2/spine3/spine4/neck0", {0, 5, 0}},
      {Species::Para, "Rise2Step-", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2/neck3/head", {0, 5, 0}},
      {Species::Para, "Rise1", "root/spine0/spine1/spine2/spine3/spine4/neck0", {0, 5, 5}},
      {Species::Para, "Walk", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2/neck3/head", {0, 5, 5}},
      {Species::Dime, "Rise1", "root/spine0/spine1/spine2/spine3/spine4/neck0/neck1/neck2/head", {0, 0, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(short_name(c.s)) + " " + c.state);
    add(c.s);
    enter(c.state);
    engine::Transform* neck = bone(c.neck);
    engine::Transform* spine = bone("root/spine0");
    engine::Transform* tail = bone("root/pelvis/tail0/tail1");
    ASSERT_TRUE(neck && spine && tail);
    const Quaternion posed = neck->local_rotation();
    state().vars[static_cast<std::size_t>(Var::balance)] = 5.0f;
    after_animation();
    EXPECT_QUAT_NEAR(neck->local_rotation(), posed * Quaternion::euler(c.neck_euler.x, c.neck_euler.y, c.neck_euler.z));
    EXPECT_QUAT_NEAR(spine->local_rotation(), posed * Quaternion::euler(0, 0, 5));
    EXPECT_QUAT_NEAR(tail->local_rotation(), posed * Quaternion::euler(0, 0, -5));
  }
}

// Dime's death: the step at 22 plays at the pitch the growl at 2 drew.
TEST_F(Quadruped, DimesDeathStepKeepsTheGrowlsPitch) {
  add(Species::Dime);
  enter("Die1", at(2));
  frame();
  ASSERT_EQ(source().played().size(), 1u);
  const float growl = source().played()[0].pitch;
  EXPECT_GE(growl, 0.75f);
  EXPECT_LE(growl, 1.0f);
  sounds();
  animate(at(3));
  frame();
  animate(at(17));
  frame();
  ASSERT_EQ(source().played().size(), 1u);
  EXPECT_EQ(source().played()[0].clip, "Medstep");
  EXPECT_EQ(source().played()[0].pitch, growl);
}

// Steg's run row: in RunGrowl frame 3 plays nothing and 4 the roar; in Run frame 3 sniffs and 4 plays nothing.
TEST_F(Quadruped, StegsRunCuesDependOnTheGrowl) {
  add(Species::Steg);
  struct {
    const char* state;
    std::vector<std::string> at3, at4;
  } cases[] = {{"RunGrowl", {}, {"Steg_Roar3"}}, {"Run", {"Sniff2"}, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    state() = {};
    enter(c.state, at(3));
    frame();
    EXPECT_EQ(sounds(), c.at3);
    animate(at(1));
    frame();
    EXPECT_EQ(sounds(), c.at4);
  }
}

// --- a state no row tests -----------------------------------------------------------------------

struct KeptCase {
  Species s;
  const char* still;  // a state no motion row tests
  const char* moving;
  float after;        // the speed after one step of `moving` from 0.3
  friend void PrintTo(const KeptCase& c, std::ostream* os) { *os << short_name(c.s) << " " << c.still; }
};
class KeptSpeed : public Quadruped, public ::testing::WithParamInterface<KeptCase> {};

// The animal stays where it is and keeps its speed, whatever it was, until
// a row runs again and works on that speed.
TEST_P(KeptSpeed, ThroughAStateNoRowMatches) {
  const KeptCase& c = GetParam();
  add(c.s);
  enter(c.still);
  velocity() = 0.3f;
  const Vector3 from = position();
  const Quaternion facing = rotation();
  shell().Left = true;
  for (int i = 0; i < 10; ++i) physics();
  EXPECT_EQ(position(), from);
  EXPECT_EQ(rotation(), facing);
  EXPECT_EQ(velocity(), 0.3f);
  shell().Left = false;
  enter(c.moving);
  physics();
  EXPECT_NEAR(velocity(), c.after, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptSpeed,
    ::testing::Values(KeptCase{Species::Tric, "Stand2A", "Walk", 0.3f - 0.04f},
                      KeptCase{Species::Steg, "AttackC", "Walk", 0.3f - 0.04f},
                      KeptCase{Species::Anky, "Stand2ToAttack", "Run", 0.3f + 0.03f},
                      KeptCase{Species::Dime, "Stand2A", "Walk", 0.3f - 0.02f},
                      KeptCase{Species::Para, "Rise1", "Walk", 0.3f - 0.01f},
                      KeptCase{Species::Brach, "StandA", "Walk", 0.3f - 0.01f}),
    [](const auto& info) { return std::string(short_name(info.param.s)) + info.param.still; });

}  // namespace
}  // namespace talonfell::testing
