// The character motor: the ground it samples (against Bullet's own rays),
// standing, walking slopes and ledges, falling, jumping, its ground contacts
// and their order, triggers, partners going away, and bad input.
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "tests/engine/physics/physics_fixture.h"
#include "tests/engine/temp_content.h"

namespace physics_test {
namespace {

// Runs small simulated scenes against the character motor and checks where it ends up, what it
// reports as ground and which contact callbacks fire, frame by frame. The scenes are built with
// the helpers of the Motors fixture, and small components such as Jumper or Spoiler move or damage
// the object inside the physics step. After that, frames(n) advances the world and the assertions
// compare the result with closed-form values from fall() or a plane equation, or with a Bullet
// ray. Expected frame numbers assume one physics step per frame, counted from 1. Components, logs
// and fields therefore have to be set up before the frames they are meant to affect.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// FieldsLoadFromAScene spells this mask as 256 and the ground's layer as 8 in its JSON, so those
// two numbers must follow if kGroundLayer changes.
constexpr int kGroundMask = 1 << kGroundLayer;

/// Drop after n airborne steps from rest under g, as the motor integrates
/// (speed first, then position): g dt² n (n + 1) / 2.
float fall(float g, int n) { return g * kStep * kStep * static_cast<float>(n * (n + 1)) / 2.0f; }

/// Translates its object up by `lift` each physics step of frames first..last, as the jumpers do.
class Jumper : public Component {
 public:
  float lift = 0;
  // Both ends are inclusive, so first = last = 3 lifts in exactly one step. Frames count from 1,
  // so the default 0..0 does nothing.
  std::uint64_t first = 0, last = 0;
  void fixed_update() override {
    const std::uint64_t f = world().time().frame_count;
    if (f >= first && f <= last) transform().translate({0, lift, 0});
  }
};

/// Writes a non-finite position in the physics steps of frames first..last.
class Spoiler : public Component {
 public:
  // The range is inclusive, as in Jumper: 5..8 spoils four steps in a row, which lets a test tell
  // one report from one per step.
  std::uint64_t first = 0, last = 0;
  void fixed_update() override {
    const std::uint64_t f = world().time().frame_count;
    if (f >= first && f <= last) transform().set_position({std::nanf(""), 0, std::nanf("")});
  }
};

/// Notes where its object stood, and how fast the ground came, when a ground contact began.
class LandingWitness : public Component {
 public:
  // Starts as NaN so that a check with EXPECT_NEAR fails if the callback was not called; a start
  // of 0 would pass for an animal landing at height 0.
  float y_at_enter = std::nanf("");
  float capsule_bottom_at_enter = std::nanf("");  // as the physics holds the capsule
  Vector3 relative_velocity;
  // Each new contact overwrites the notes, so after a second landing they describe that one. The
  // object must also carry a CharacterMotor, since the lookup is dereferenced unchecked.
  void on_collision_enter(const Collision& c) override {
    y_at_enter = transform().position().y;
    capsule_bottom_at_enter = game_object().get_component<CharacterMotor>()->bounds().min().y;
    relative_velocity = c.relative_velocity;
  }
};

// Scene helpers shared by the suites below. They are public because the builders in the NoGround
// table are plain functions that call field() through a Motors&, from outside the class.
class Motors : public PhysicsTest {
 public:
  /// A height field on the ground layer: columns × rows samples over `size` from `position`.
  TerrainCollider& field(const std::string& name, Vector3 position, int columns, int rows, std::vector<float> heights,
                         Vector2 size) {
    auto& t = object(name, position, kGroundLayer).add_component<TerrainCollider>();
    // Heights run along x first, then z: sample (x, z) is heights[z * columns + x]. The samples
    // include both borders, so a cell is size / (samples - 1) wide; 5 samples over 40 units give
    // cells of 10.
    t.set_heights(columns, rows, std::move(heights), size);
    return t;
  }
  /// Flat ground at height y over x and z in [-50, 50].
  TerrainCollider& flat_ground(float y = 0) { return field("Ground", {-50, y, -50}, 2, 2, {0, 0, 0, 0}, {100, 100}); }
  /// An animal whose foot (with the default capsule) is at `position`.
  CharacterMotor& animal(const std::string& name, Vector3 position) {
    return object(name, position).add_component<CharacterMotor>();
  }
  // Adds a new log on each call instead of looking for an existing one, so call it once per object
  // and before the frames whose events matter.
  static ContactLog& log_of(Component& c) { return c.game_object().add_component<ContactLog>(); }
  // Reads the object's origin, which is the capsule's lowest point only for the default capsule,
  // upright and with its bottom at the origin. The FootCase table shows capsules where the two
  // differ.
  float foot(const CharacterMotor& m) const { return m.transform().position().y; }
};

// --- the sampled ground against Bullet's rays ------------------------------------------------

// 5 × 4 samples over 40 × 24 units (cells of 10 × 8) with uneven heights, so
// the split of each cell shows: on a non-planar cell the two diagonals give
// different heights everywhere off the cell's edges.
const std::vector<float> kBumpyHeights = {
    0.0f, 3.0f, 1.0f, 6.0f, 2.0f,   // z = 0
    4.0f, 0.5f, 7.0f, 2.0f, 5.0f,   // z = 1
    1.0f, 8.0f, 2.5f, 0.0f, 3.5f,   // z = 2
    6.0f, 2.0f, 4.0f, 9.0f, 1.0f};  // z = 3

struct FieldPose {
  const char* name;
  Vector3 position;
  float yaw;  // degrees
  Vector3 scale;
  // GoogleTest finds this function by argument-dependent lookup and prints the case's name in
  // failure messages; without it the struct would be shown as raw bytes. The other case structs do
  // the same.
  friend void PrintTo(const FieldPose& c, std::ostream* os) { *os << c.name; }
};

struct GridPoint {
  const char* what;
  // Kept in sample units so the same points serve every pose; the test multiplies by the cell
  // size, 10 along x and 8 along z, before applying the field's transform.
  float gx, gz;   // in samples: x 0..4, z 0..3
  bool inside;
  bool one_face;  // off every cell edge: the normal is the one triangle's
};

// Within a cell the diagonal is where the fractions of gx and gz add up to 1. So (1.2, 1.3) gives
// 0.5 and lies in the first triangle, (1.8, 1.7) gives 1.5 and lies in the second, and 2.45 and
// 2.55 with 0.5 give 0.95 and 1.05, just either side. Border points stay 0.001 inside, so that
// rounding in the transforms is less likely to tip them out of the field.
const GridPoint kGridPoints[] = {
    {"first triangle", 1.2f, 1.3f, true, true},
    {"second triangle", 1.8f, 1.7f, true, true},
    {"just before the diagonal", 2.45f, 0.5f, true, true},
    {"just past the diagonal", 2.55f, 0.5f, true, true},
    {"on the diagonal", 0.25f, 1.75f, true, false},
    {"edge along x", 3.5f, 2.0f, true, false},
    {"edge along z", 1.0f, 0.4f, true, false},
    {"a sample", 2.0f, 1.0f, true, false},
    {"first corner", 0.001f, 0.001f, true, false},
    {"last corner", 3.999f, 2.999f, true, false},
    {"last column", 3.999f, 1.5f, true, false},
    {"last row", 2.5f, 2.999f, true, false},
    {"before x 0", -0.05f, 1.5f, false, false},
    {"past the last column", 4.05f, 1.5f, false, false},
    {"before z 0", 2.0f, -0.05f, false, false},
    {"past the last row", 2.0f, 3.05f, false, false},
};

class SampledGround : public Motors, public ::testing::WithParamInterface<FieldPose> {};

// Places one motor per grid point, lets all of them sample the ground in a single frame, then
// casts a ray down the same vertical and compares. Motor and ray must agree on a miss as well as
// on a hit.
TEST_P(SampledGround, EqualsADownwardBulletRayEverywhere) {
  const FieldPose& tc = GetParam();
  TerrainCollider& ground = field("Ground", tc.position, 5, 4, kBumpyHeights, {40, 24});
  ground.transform().set_rotation(Quaternion::euler(0, tc.yaw, 0));
  ground.transform().set_local_scale(tc.scale);
  std::vector<CharacterMotor*> motors;
  for (const GridPoint& p : kGridPoints) {
    // Going through the field's transform applies yaw and scale to the point. Its y is dropped and
    // the motor put at 200, far above the tallest possible sample (9 at scale 2 is 18), so the
    // ground is sampled without the motor standing on it.
    const Vector3 at = ground.transform().transform_point({p.gx * 10, 0, p.gz * 8});
    motors.push_back(&animal(p.what, {at.x, 200, at.z}));
  }
  frames(1);

  for (std::size_t i = 0; i < std::size(kGridPoints); ++i) {
    const GridPoint& p = kGridPoints[i];
    const CharacterMotor& m = *motors[i];
    SCOPED_TRACE(p.what);
    // Reads back the motor's own x and z instead of recomputing them, so that the ray and the
    // motor use identical coordinates even far from the origin, where floats are coarse.
    const Vector3 at = m.transform().position();
    RaycastHit hit;
    // The mask keeps the ray on the ground layer. Without it the ray, starting at 500, would meet
    // the motor's own capsule near 200 first.
    const bool ray = physics().raycast({at.x, 500, at.z}, {0, -1, 0}, kInfinity, hit, kGroundMask);
    // Both checks are fatal because the comparisons below read the hit and the ground, which mean
    // something only when there is one.
    ASSERT_EQ(ray, p.inside);
    ASSERT_EQ(m.has_ground(), p.inside);
    if (!p.inside) continue;
    EXPECT_NEAR(m.ground_height(), hit.point.y, 2e-4f);
    EXPECT_EQ(m.ground_collider(), &ground);
    // On an edge, a sample or the diagonal, two or more triangles share the point, and the ray and
    // the motor may each pick a different one. Heights still agree there, but normals need not.
    if (p.one_face) {
      EXPECT_NEAR(dot(m.ground_normal(), hit.normal), 1.0f, 1e-5f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Poses, SampledGround,
                         ::testing::Values(FieldPose{"AtTheOrigin", {0, 0, 0}, 0, {1, 1, 1}},
                                           FieldPose{"MovedAndScaled", {-30, 4, 12}, 0, {2, 1.5f, 0.5f}},
                                           FieldPose{"TurnedAboutY", {5, -2, 5}, 30, {1, 1, 1}},
                                           FieldPose{"FarOut", {-1000, 0, -1000}, 0, {50, 2, 80}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Motors, TheSplitOfACellIsBulletsNotTheOtherDiagonal) {
  // One cell, heights 0 at (0, 0) and (1, 1), 4 at (1, 0) and (0, 1): Bullet
  // splits it from (1, 0) to (0, 1), so its centre is 4 high (the other
  // diagonal would give 0) and a point near (0, 0) stands low.
  field("Ground", {0, 0, 0}, 2, 2, {0, 4, 4, 0}, {10, 10});
  // Position 5 of 10 on both axes has cell fractions 0.5 + 0.5 = 1, so it lies right on the split,
  // halfway between two samples of height 4.
  CharacterMotor& centre = animal("Centre", {5, 20, 5});
  CharacterMotor& low = animal("Low", {2, 20, 2});
  frames(1);
  EXPECT_NEAR(centre.ground_height(), 4.0f, 1e-5f);
  // The triangle at (0, 0) climbs from 0 to 4 over 10 units along each axis, 0.4 per unit, so 2
  // units along x and 2 along z give 1.6.
  EXPECT_NEAR(low.ground_height(), 0.4f * 2 + 0.4f * 2, 1e-5f);
}

// --- standing and walking ------------------------------------------------------------------------

struct FootCase {
  const char* name;
  Vector3 center;
  float height;
  Vector3 scale;
  Vector3 euler;      // the object's rotation, degrees
  float origin_above;  // where the object's origin rests over the ground, units
  friend void PrintTo(const FootCase& c, std::ostream* os) { *os << c.name; }
};

class FootOfTheCapsule : public Motors, public ::testing::WithParamInterface<FootCase> {};

// Drops capsules of several shapes onto ground at height 3 and checks both the object's origin and
// the bottom of the physics bounds. The shape is set after the motor is added but before the first
// frame.
TEST_P(FootOfTheCapsule, IsItsLowestPointAsBuilt) {
  const FootCase& tc = GetParam();
  flat_ground(3);
  CharacterMotor& m = animal("Animal", {0, 10, 0});
  m.center = tc.center;
  m.height = tc.height;
  m.transform().set_local_scale(tc.scale);
  m.transform().set_rotation(Quaternion::euler(tc.euler));
  // Enough steps for the longest drop in the table: the origin falls from 10 to between 3.5 and 1,
  // depending on the case.
  frames(150);
  ASSERT_TRUE(m.grounded());
  EXPECT_NEAR(m.transform().position().y, 3 + tc.origin_above, 1e-4f);
  EXPECT_NEAR(m.bounds().min().y, 3.0f, 1e-3f);  // the capsule as the physics holds it touches the ground
}

// The last number is minus the height of the capsule's lowest point relative to the origin.
// RaisedCentre: 2 - 2/2 = 1 above, so the origin rests at -1. StretchedAlongY doubles both centre
// and height: 4 - 2 = 2, so -2. ShorterThanItsCaps: a height of 0.5 is less than two radii of 0.5,
// leaving a sphere whose bottom is 0.5 below. LyingOnItsSide: the turn takes the centre offset
// sideways, so only the radius of 0.5 remains below.
INSTANTIATE_TEST_SUITE_P(
    Capsules, FootOfTheCapsule,
    ::testing::Values(FootCase{"DefaultFootAtTheOrigin", {0, 1, 0}, 2, {1, 1, 1}, {0, 0, 0}, 0},
                      FootCase{"RaisedCentre", {0, 2, 0}, 2, {1, 1, 1}, {0, 0, 0}, -1},
                      FootCase{"StretchedAlongY", {0, 2, 0}, 2, {1, 2, 1}, {0, 0, 0}, -2},
                      FootCase{"ShorterThanItsCaps", {0, 0, 0}, 0.5f, {1, 1, 1}, {0, 0, 0}, 0.5f},
                      FootCase{"LyingOnItsSide", {0, 1, 0}, 2, {1, 1, 1}, {0, 0, 90}, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

struct WalkCase {
  const char* name;
  Vector3 start;  // x and z of the foot
  // Applied by a Mover, which knows nothing of the slope: any change in y has to come from the
  // motor.
  Vector3 step;   // units per physics step
  int steps;
  friend void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }
};

// Also used by TEST_F cases, which want only the slope. GetParam() has no value in those, so SetUp
// must not read it.
class SlopeWalk : public Motors, public ::testing::WithParamInterface<WalkCase> {
 protected:
  // A plane over x and z in [-20, 20]: y = 5 + 0.2 (x + 20) + 0.1 (z + 20).
  void SetUp() override {
    // The samples are 10 units apart, so 2 per sample along x is 0.2 per unit and 1 per sample
    // along z is 0.1 per unit. These must match plane(), and the loop over x must stay the inner
    // one to fit the layout of the heights.
    std::vector<float> h;
    for (int z = 0; z < 5; ++z)
      for (int x = 0; x < 5; ++x) h.push_back(2.0f * x + 1.0f * z);
    field("Ground", {-20, 5, -20}, 5, 5, h, {40, 40});
  }
  static float plane(float x, float z) { return 5 + 0.2f * (x + 20) + 0.1f * (z + 20); }
};

// Walks 50 steps along each line and checks position, height and speed after each one. The
// steepest descent drops 0.5 * 0.2 = 0.1 per step, within the 0.2 skin, so the motor is drawn down
// to the slope instead of taking off.
TEST_P(SlopeWalk, StaysOnTheSlopeEveryStep) {
  const WalkCase& tc = GetParam();
  // Starts exactly on the surface, so the first step already counts as grounded. All three walks
  // end within the field: uphill at x 10, downhill at x -10, across at (9, 10).
  CharacterMotor& m = animal("Animal", {tc.start.x, plane(tc.start.x, tc.start.z), tc.start.z});
  // Added after the motor, yet the checks expect each move to be followed onto the slope in the
  // same step, so the motor has to act after the fixed_update callbacks.
  m.game_object().add_component<Mover>().step = tc.step;
  ContactLog& log = log_of(m);
  for (int k = 1; k <= tc.steps; ++k) {
    frames(1);
    SCOPED_TRACE(::testing::Message() << "step " << k);
    const Vector3 p = m.transform().position();
    ASSERT_NEAR(p.x, tc.start.x + tc.step.x * k, 1e-4f);  // never moved sideways
    ASSERT_NEAR(p.z, tc.start.z + tc.step.z * k, 1e-4f);
    ASSERT_TRUE(m.grounded());
    ASSERT_NEAR(p.y, plane(p.x, p.z), 1e-4f);
    // Exact on purpose: gravity must not build up speed while the motor stands, or it would leave
    // the next ledge already falling.
    EXPECT_EQ(m.vertical_speed(), 0.0f);
  }
  EXPECT_EQ(log.count("collision_enter Ground"), 1);
  // The first step reports the enter and each later one a stay, so 50 steps give 1 and 49.
  EXPECT_EQ(log.count("collision_stay Ground"), tc.steps - 1);
  EXPECT_EQ(log.count("collision_exit Ground"), 0);
  // The normal of y = a x + b z + c is (-a, 1, -b), normalized.
  const Vector3 n = Vector3{-0.2f, 1, -0.1f}.normalized();
  EXPECT_NEAR(dot(m.ground_normal(), n), 1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Walks, SlopeWalk,
                         ::testing::Values(WalkCase{"Uphill", {-15, 0, 0}, {0.5f, 0, 0}, 50},
                                           WalkCase{"Downhill", {15, 0, 3}, {-0.5f, 0, 0}, 50},
                                           WalkCase{"Across", {4, 0, -15}, {0.1f, 0, 0.5f}, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SlopeWalk, RunningDownhillFasterThanTheSkinTakesOff) {
  // 1.5 units a step drops the slope 0.3 below the foot: more than the 0.2 skin.
  CharacterMotor& m = animal("Animal", {15, plane(15, 0), 0});
  m.game_object().add_component<Mover>().step = {-1.5f, 0, 0};
  ContactLog& log = log_of(m);
  // The run is held back for two frames so that the animal is settled on the ground first; the
  // take-off then happens in frame 3, and from a grounded state.
  m.game_object().get_component<Mover>()->set_enabled(false);
  frames(2);
  ASSERT_TRUE(m.grounded());
  m.game_object().get_component<Mover>()->set_enabled(true);
  frames(1);
  EXPECT_FALSE(m.grounded());
  EXPECT_NEAR(m.vertical_speed(), -9.81f * kStep, 1e-5f);
  // At x 15 the slope is 14 high and at x 13.5 it is 13.7. The foot stays near 14, less one step
  // of gravity, instead of being pulled down to 13.7.
  EXPECT_NEAR(foot(m), plane(15, 0) - fall(9.81f, 1), 1e-4f);
  EXPECT_EQ(log.count("collision_exit Ground"), 1);
  EXPECT_EQ(log.first_frame("collision_exit Ground"), 3u);
}

// Follows one walk through standing on a box, falling off it and landing on the terrain below,
// checking each step and then the contact log. It shows that box and height field both serve as
// ground and hand over with one exit and one enter.
TEST_F(Motors, WalkingOffALedgeFallsWithGravityAndLandsBelow) {
  flat_ground(0);
  box("Ledge", {-5, 1, 0}, {10, 2, 10}, false, kGroundLayer);  // top at y 2 for x in [-10, 0]
  CharacterMotor& m = animal("Animal", {-3.25f, 2, 0});
  m.game_object().add_component<Mover>().step = {0.5f, 0, 0};
  ContactLog& log = log_of(m);

  // The foot passes x 0 in step 7: from there it falls 2 units. The box's top
  // is as exact as Bullet's convex ray (about 1e-3).
  int landing = 7;
  while (fall(9.81f, landing - 6) < 2.0f) ++landing;
  // The height the motor really had on its last grounded step. The fall is measured from there, so
  // the box ray's small error does not eat into the tighter tolerance of the falling steps.
  float top = 0;
  for (int k = 1; k <= landing + 3; ++k) {
    frames(1);
    SCOPED_TRACE(::testing::Message() << "step " << k);
    const Vector3 p = m.transform().position();
    ASSERT_NEAR(p.x, -3.25f + 0.5f * k, 1e-4f);
    // The foot is at -3.25 + 0.5 k: step 6 puts it at -0.25, still on the box, and step 7 at 0.25,
    // past the edge. The odd start keeps it from ever landing exactly on x 0.
    if (k <= 6) {
      ASSERT_TRUE(m.grounded());
      ASSERT_NEAR(p.y, 2.0f, 2e-3f);
      ASSERT_NEAR(p.y, m.ground_height(), 1e-5f);
      top = p.y;
    } else if (k < landing) {
      ASSERT_FALSE(m.grounded());
      // Speed starts from zero at the edge, so step 7 has one step of gravity and step k has k -
      // 6.
      ASSERT_NEAR(m.vertical_speed(), -9.81f * kStep * (k - 6), 1e-4f);
      ASSERT_NEAR(p.y, top - fall(9.81f, k - 6), 1e-4f);
    } else {
      ASSERT_TRUE(m.grounded());
      ASSERT_EQ(m.vertical_speed(), 0.0f);
      ASSERT_NEAR(p.y, 0.0f, 1e-5f);
    }
  }
  EXPECT_EQ(log.first_frame("collision_enter Ledge"), 1u);
  // Steps 2 to 6; step 1 is the enter and step 7 the exit.
  EXPECT_EQ(log.count("collision_stay Ledge"), 5);
  EXPECT_EQ(log.first_frame("collision_exit Ledge"), 7u);
  EXPECT_EQ(log.count("collision_enter Ground"), 1);
  EXPECT_EQ(log.first_frame("collision_enter Ground"), static_cast<std::uint64_t>(landing));
  // The loop runs three steps past the landing, and each of them reports a stay.
  EXPECT_EQ(log.count("collision_stay Ground"), 3);
  // The box was found by the ray: its collider and top face.
  ASSERT_FALSE(log.collisions.empty());
  const Collision& on_ledge = log.collisions.front();
  EXPECT_EQ(on_ledge.collider, world.find("Ledge")->get_component<BoxCollider>());
  ASSERT_EQ(on_ledge.contacts.size(), 1u);
  EXPECT_NEAR(on_ledge.contacts[0].normal.y, 1.0f, 1e-3f);
}

// The world's end: the ground ends at x 50 with nothing beyond. An animal
// walking on across it is held at its last step on the ground, still
// grounded, while its moves along the edge still apply; one that had no
// ground to begin with falls (NoGround below).
TEST_F(Motors, AtTheEndOfTheWorldAWalkerIsHeldOnTheGround) {
  flat_ground(0);
  CharacterMotor& m = animal("Animal", {47.6f, 0, 0});
  Mover& walk = m.game_object().add_component<Mover>();
  walk.step = {0.5f, 0, 0.25f};
  frames(10);
  // Four steps reach x 49.6 and z 1.0. The fifth would put the foot at 50.1, past the edge, so it
  // and the next five are undone as a whole and z does not advance either.
  const Vector3 held = m.transform().position();
  EXPECT_NEAR(held.x, 49.6f, 1e-4f);  // the foot's last step that had ground under it
  EXPECT_TRUE(m.grounded());
  EXPECT_TRUE(m.has_ground());
  EXPECT_EQ(held.y, 0.0f);
  EXPECT_NEAR(held.z, 1.0f, 1e-4f);  // the moves that crossed were held whole, along the edge too
  // Refused moves leave nothing behind: the walk goes on from the held position, so four steps of
  // 0.25 take z from 1.0 to 2.0.
  walk.step = {0, 0, 0.25f};
  frames(4);
  EXPECT_NEAR(m.transform().position().z, 2.0f, 1e-4f);  // along the edge it walks on
  // Two steps of 0.5 back from 49.6 give 48.6, so being held at the edge does not trap the animal.
  walk.step = {-0.5f, 0, 0};
  frames(2);
  EXPECT_NEAR(m.transform().position().x, 48.6f, 1e-4f);  // and back onto the ground
  EXPECT_TRUE(m.grounded());
}

// --- falling and jumping ---------------------------------------------------------------------

struct GravityCase {
  const char* name;
  Vector3 world_gravity;
  bool use_world_gravity;
  float own_gravity;
  // How fast speed grows, as a positive number. In the TheWorldsMagnitude case gravity (3, -4, 0)
  // has length 5, and the motor falls straight down by that length, not by its y part of 4.
  float expected;  // units/s² the motor falls by
  friend void PrintTo(const GravityCase& c, std::ostream* os) { *os << c.name; }
};

class Falling : public Motors, public ::testing::WithParamInterface<GravityCase> {};

// Finds the landing step from the same formula the motor integrates by: the first step whose total
// drop reaches 3, from y 4 to the ground at 1. Until then the motor must be airborne with an empty
// log.
TEST_P(Falling, FallsByGravityAndLandsExactlyOnTheGround) {
  const GravityCase& tc = GetParam();
  physics().set_gravity(tc.world_gravity);
  flat_ground(1);
  CharacterMotor& m = animal("Animal", {0, 4, 0});
  m.use_world_gravity = tc.use_world_gravity;
  m.gravity = tc.own_gravity;
  ContactLog& log = log_of(m);
  int landing = 1;
  while (fall(tc.expected, landing) < 3.0f) ++landing;

  for (int k = 1; k < landing; ++k) {
    frames(1);
    SCOPED_TRACE(::testing::Message() << "step " << k);
    ASSERT_FALSE(m.grounded());
    ASSERT_NEAR(m.vertical_speed(), -tc.expected * kStep * k, 1e-4f);
    ASSERT_NEAR(foot(m), 4.0f - fall(tc.expected, k), 1e-4f);
    ASSERT_TRUE(log.entries.empty());
  }
  // The landing step would carry the foot past the ground; the motor must instead end it at ground
  // height, with its speed cleared.
  frames(1);
  EXPECT_TRUE(m.grounded());
  EXPECT_EQ(m.vertical_speed(), 0.0f);
  EXPECT_NEAR(foot(m), 1.0f, 1e-5f);
  EXPECT_EQ(log.count("collision_enter Ground"), 1);
  EXPECT_EQ(log.first_frame("collision_enter Ground"), static_cast<std::uint64_t>(landing));
}

INSTANTIATE_TEST_SUITE_P(Gravities, Falling,
                         ::testing::Values(GravityCase{"TheWorldsByDefault", {0, -9.81f, 0}, true, 0, 9.81f},
                                           GravityCase{"TheWorldsMagnitude", {3, -4, 0}, true, 0, 5.0f},
                                           GravityCase{"ItsOwn", {0, -9.81f, 0}, false, 2.5f, 2.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The lift comes from game code moving the transform, while gravity comes from the motor. The foot
// must follow the sum of the two, and the motor's reported speed must contain only its own share.
TEST_F(Motors, AJumpsLiftAndGravityAddUpAndItLands) {
  flat_ground(0);
  CharacterMotor& m = animal("Animal", {0, 0, 0});
  auto& jumper = m.game_object().add_component<Jumper>();
  jumper.lift = 0.3f;
  jumper.first = 5;
  jumper.last = 14;  // ten steps of lift
  ContactLog& log = log_of(m);

  // k steps into the jump: k lifts (ten at most) less the fall.
  auto expected = [](int k) { return 0.3f * static_cast<float>(std::min(k, 10)) - fall(9.81f, k); };
  int landing = 1;
  while (expected(landing) > 0) ++landing;
  float peak = 0;
  // Taken over the same discrete steps the simulation visits, so it can be compared closely with
  // the highest foot height seen.
  for (int k = 1; k < landing; ++k) peak = std::max(peak, expected(k));

  // Four frames of standing, so jump step k is frame 4 + k. The Jumper's first frame, the expected
  // exit in frame 5 and the landing frame checked at the end all depend on this count.
  frames(4);
  ASSERT_TRUE(m.grounded());
  float highest = 0;
  for (int k = 1; k < landing; ++k) {
    frames(1);
    SCOPED_TRACE(::testing::Message() << "jump step " << k);
    ASSERT_FALSE(m.grounded());
    ASSERT_NEAR(foot(m), expected(k), 1e-4f);
    ASSERT_NEAR(m.vertical_speed(), -9.81f * kStep * k, 1e-4f);  // the lift is not the motor's speed
    highest = std::max(highest, foot(m));
  }
  frames(1);
  EXPECT_TRUE(m.grounded());
  EXPECT_NEAR(foot(m), 0.0f, 1e-5f);
  EXPECT_NEAR(highest, peak, 1e-4f);
  // Guards the test itself: if the jump were tiny, the checks above could pass without showing
  // much.
  EXPECT_GT(highest, 1.0f);
  EXPECT_EQ(log.count("collision_exit Ground"), 1);
  EXPECT_EQ(log.first_frame("collision_exit Ground"), 5u);
  EXPECT_EQ(log.count("collision_enter Ground"), 2);  // standing at the start, then landing
  ASSERT_FALSE(log.entries.empty());
  // The run stops on the landing step, so the enter is the newest entry; one more frame would put
  // a stay after it.
  EXPECT_EQ(log.entries.back().what, "collision_enter Ground");
  EXPECT_EQ(log.entries.back().frame, static_cast<std::uint64_t>(4 + landing));
}

// Counterpart of the downhill walk: the skin holds a standing motor to ground that drops away, but
// must not swallow an upward move, even one smaller than itself. Otherwise slow lifts could not
// start a jump.
TEST_F(Motors, ALiftWithinTheSkinStillLeavesTheGround) {
  flat_ground(0);
  CharacterMotor& m = animal("Animal", {0, 0, 0});
  auto& jumper = m.game_object().add_component<Jumper>();
  jumper.lift = 0.1f;  // half the skin
  jumper.first = jumper.last = 3;
  frames(3);
  EXPECT_FALSE(m.grounded());
  // Gravity already acts in the take-off step, so the foot is one step's fall below the lift.
  EXPECT_NEAR(foot(m), 0.1f - fall(9.81f, 1), 1e-5f);
}

// --- ground contacts -------------------------------------------------------------------------------

TEST_F(Motors, GroundContactsEnterStayAndExitOnBothSides) {
  TerrainCollider& ground = flat_ground(0);
  ContactLog& ground_log = log_of(ground);
  CharacterMotor& m = animal("Animal", {2, 0, 3});  // created standing on the ground
  ContactLog& log = log_of(m);
  auto& witness = m.game_object().add_component<LandingWitness>();
  frames(5);
  EXPECT_EQ(witness.relative_velocity, Vector3{});  // it did not fall

  EXPECT_EQ(log.count("collision_enter Ground"), 1);
  EXPECT_EQ(log.first_frame("collision_enter Ground"), 1u);
  EXPECT_EQ(log.count("collision_stay Ground"), 4);
  EXPECT_EQ(ground_log.count("collision_enter Animal"), 1);
  EXPECT_EQ(ground_log.count("collision_stay Animal"), 4);
  // front() on an empty vector is undefined, so an empty log has to end the test here.
  ASSERT_FALSE(log.collisions.empty());
  ASSERT_FALSE(ground_log.collisions.empty());
  const Collision& seen = log.collisions.front();
  EXPECT_EQ(seen.collider, &ground);
  EXPECT_EQ(seen.game_object, &ground.game_object());
  EXPECT_EQ(seen.rigidbody, nullptr);
  ASSERT_EQ(seen.contacts.size(), 1u);
  EXPECT_EQ(seen.contacts[0].point, (Vector3{2, 0, 3}));
  // Each side gets the normal pointing towards itself: up for the animal here, down for the ground
  // below.
  EXPECT_EQ(seen.contacts[0].normal, Vector3::up());
  EXPECT_EQ(seen.contacts[0].separation, 0.0f);
  EXPECT_EQ(seen.contacts[0].this_collider, &m);
  EXPECT_EQ(seen.contacts[0].other_collider, &ground);
  const Collision& seen_by_ground = ground_log.collisions.front();
  EXPECT_EQ(seen_by_ground.collider, &m);
  ASSERT_EQ(seen_by_ground.contacts.size(), 1u);
  EXPECT_EQ(seen_by_ground.contacts[0].normal, Vector3::down());

  // Lifted away by code: one exit each, without contacts; then it falls back.
  m.transform().set_position({2, 5, 3});
  frames(1);
  EXPECT_EQ(log.count("collision_exit Ground"), 1);
  EXPECT_EQ(ground_log.count("collision_exit Animal"), 1);
  ASSERT_FALSE(log.collisions.empty());
  // Read straight after the exit, so the newest collision is the exit's. By then the colliders no
  // longer touch, hence no contact points.
  EXPECT_TRUE(log.collisions.back().contacts.empty());
  frames(100);
  EXPECT_TRUE(m.grounded());
  EXPECT_EQ(log.count("collision_enter Ground"), 2);
  EXPECT_EQ(log.count("collision_exit Ground"), 1);
  // It came down at about 10 units/s onto ground that is still.
  EXPECT_GT(witness.relative_velocity.y, 9.0f);
  EXPECT_LT(witness.relative_velocity.y, 10.5f);
}

// The animal starts inside a trigger and half a unit inside the ground, so both contacts begin in
// the same step. That makes their order visible, and the witness records whether the lift was done
// before the callback ran.
TEST_F(Motors, CallbacksComeAfterTheStepWithTheOtherContactsTriggersFirst) {
  flat_ground(0);
  box("Water", {0, 0, 0}, {10, 4, 10}, true);
  CharacterMotor& m = animal("Animal", {0, -0.5f, 0});  // the foot half a unit in the ground
  ContactLog& log = log_of(m);
  auto& witness = m.game_object().add_component<LandingWitness>();
  frames(1);
  // Fatal because the two entries are indexed next; an extra or missing callback also shows here.
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(log.entries[0].what, "trigger_enter Water");
  EXPECT_EQ(log.entries[1].what, "collision_enter Ground");
  EXPECT_NEAR(witness.y_at_enter, 0.0f, 1e-6f);  // lifted before the callbacks ran
  EXPECT_NEAR(witness.capsule_bottom_at_enter, 0.0f, 0.05f);  // and its capsule moved with it (Bullet adds a margin)
}

struct NoGroundCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture; what they need comes in
  // as arguments.
  void (*build)(Motors&, PhysicsWorld&);
  friend void PrintTo(const NoGroundCase& c, std::ostream* os) { *os << c.name; }
};

class NoGround : public Motors, public ::testing::WithParamInterface<NoGroundCase> {};

// Each case either has no ground or has a field that the motor must ignore. The result must be
// plain free fall for thirty steps, with no callback on the motor or on a field.
TEST_P(NoGround, FallsWithoutAnyContact) {
  GetParam().build(*this, physics());
  CharacterMotor& m = animal("Animal", {0, 0, 0});
  ContactLog& log = log_of(m);
  std::vector<ContactLog*> others;
  // Logs the fields too, since a contact might be reported to the ground side alone. With
  // NothingAtAll the loop has nothing to do.
  for (TerrainCollider* t : world.find_objects_of_type<TerrainCollider>()) others.push_back(&log_of(*t));
  frames(30);
  EXPECT_FALSE(m.has_ground());
  EXPECT_FALSE(m.grounded());
  EXPECT_EQ(m.ground_collider(), nullptr);
  EXPECT_NEAR(m.vertical_speed(), -9.81f * kStep * 30, 1e-4f);
  EXPECT_NEAR(foot(m), -fall(9.81f, 30), 1e-3f);
  EXPECT_TRUE(log.entries.empty());
  for (ContactLog* o : others) EXPECT_TRUE(o->entries.empty());
}

// BesideTheField spans 5 to 15 on both axes and so misses the animal at 0. The next three lie
// right under it, and only their mask, layer pair or trigger flag rules them out. Distance does
// not: SampledGround finds ground from 200 units up.
INSTANTIATE_TEST_SUITE_P(
    Grounds, NoGround,
    ::testing::Values(NoGroundCase{"NothingAtAll", [](Motors&, PhysicsWorld&) {}},
                      NoGroundCase{"BesideTheField",
                                   [](Motors& t, PhysicsWorld&) { t.field("Ground", {5, -20, 5}, 2, 2, {0, 0, 0, 0}, {10, 10}); }},
                      NoGroundCase{"FieldOffTheMask",
                                   [](Motors& t, PhysicsWorld&) {
                                     // field() puts the object on the ground layer, so the layer
                                     // has to be changed afterwards.
                                     t.field("Ground", {-5, -20, -5}, 2, 2, {0, 0, 0, 0}, {10, 10})
                                         .game_object()
                                         .set_layer(3);
                                   }},
                      NoGroundCase{"LayersThatDoNotMeet",
                                   [](Motors& t, PhysicsWorld& p) {
                                     t.field("Ground", {-5, -20, -5}, 2, 2, {0, 0, 0, 0}, {10, 10});
                                     // Layer 0 is the animal's, and the ground layer stays in its
                                     // mask. This shows that the layer pair table is obeyed as
                                     // well as the mask.
                                     p.ignore_layer_collision(0, kGroundLayer);
                                   }},
                      NoGroundCase{"OnlyATrigger", [](Motors& t, PhysicsWorld&) {
                                     t.field("Ground", {-5, -20, -5}, 2, 2, {0, 0, 0, 0}, {10, 10}).is_trigger = true;
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

struct GoneCase {
  const char* name;
  bool motor_side;  // else the ground goes
  bool destroy;     // else disable the collider
  int motor_exits, ground_exits;
  friend void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }
};

// Removes one side of a standing contact, by disabling or by destroying, and counts what each
// remaining side is told.
class GroundPartnerGone : public Motors, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(GroundPartnerGone, OnlyASurvivingColliderIsNamedAndOnlyOnce) {
  const GoneCase& tc = GetParam();
  TerrainCollider& ground = flat_ground(0);
  ContactLog& ground_log = log_of(ground);
  CharacterMotor& m = animal("Animal", {0, 0, 0});
  ContactLog& log = log_of(m);
  // One enter and two stays. The stay count must remain 2 after the removal, which shows the pair
  // is dropped at once.
  frames(3);
  ASSERT_EQ(log.count("collision_stay Ground"), 2);

  // The cast gives both branches of the conditional a common type, as neither collider class
  // converts to the other.
  Collider& gone = tc.motor_side ? static_cast<Collider&>(m) : ground;
  if (tc.destroy) world.destroy_immediate(gone.game_object());
  else gone.set_enabled(false);
  frames(3);

  // A destroyed object takes its log with it, so the log is read only for sides that still exist.
  // The same holds for the ground's log below.
  if (!(tc.motor_side && tc.destroy)) {
    EXPECT_EQ(log.count("collision_stay Ground"), 2);
    EXPECT_EQ(log.count("collision_exit Ground"), tc.motor_exits);
  }
  if (!(!tc.motor_side && tc.destroy)) {
    EXPECT_EQ(ground_log.count("collision_stay Animal"), 2);
    EXPECT_EQ(ground_log.count("collision_exit Animal"), tc.ground_exits);
  }
  if (!tc.motor_side) {
    EXPECT_FALSE(m.grounded());  // nothing to stand on: it falls
  }
}

// Disabling one side sends a single exit to the other and none to the disabled one. Destroying a
// side sends no exit at all. The count listed for a destroyed side is not read.
INSTANTIATE_TEST_SUITE_P(Gone, GroundPartnerGone,
                         ::testing::Values(GoneCase{"MotorDisabled", true, false, 0, 1},
                                           GoneCase{"MotorDestroyed", true, true, 0, 0},
                                           GoneCase{"GroundDisabled", false, false, 1, 0},
                                           GoneCase{"GroundDestroyed", false, true, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Frames 1 and 2 stand, 3 and 4 pass disabled, and frame 5 must report a fresh enter. A contact
// remembered across the pause would show up as a stay instead.
TEST_F(Motors, AReEnabledMotorLandsAgain) {
  flat_ground(0);
  CharacterMotor& m = animal("Animal", {0, 0, 0});
  ContactLog& log = log_of(m);
  frames(2);
  m.set_enabled(false);
  frames(2);
  m.set_enabled(true);
  frames(1);
  EXPECT_EQ(log.count("collision_enter Ground"), 2);
  ASSERT_FALSE(log.entries.empty());
  EXPECT_EQ(log.entries.back().frame, 5u);
}

// --- triggers and other bodies -----------------------------------------------------------------

TEST_F(Motors, WalksIntoAndOutOfAWaterTrigger) {
  flat_ground(0);
  // Water over x in [4, 8]; the capsule (radius 0.5) starts at x 0.25 and
  // walks 0.5 a step: it overlaps from step 7 (x 3.75) to step 16 (x 8.25).
  GameObject& water = box("Water", {6, 0, 0}, {4, 2, 10}, true);
  ContactLog& water_log = water.add_component<ContactLog>();
  CharacterMotor& m = animal("Animal", {0.25f, 0, 0});
  m.game_object().add_component<Mover>().step = {0.5f, 0, 0};
  ContactLog& log = log_of(m);
  frames(20);

  // Both sides must tell the same story, each naming the other object.
  for (auto [l, other] : {std::pair{&log, "Water"}, std::pair{&water_log, "Animal"}}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(l->count(std::string("trigger_enter ") + other), 1);
    EXPECT_EQ(l->first_frame(std::string("trigger_enter ") + other), 7u);
    // Steps 8 to 16. At step 17 the capsule's rear is at 8.75 - 0.5 = 8.25, past the water's end
    // at 8, so that step reports the exit.
    EXPECT_EQ(l->count(std::string("trigger_stay ") + other), 9);
    EXPECT_EQ(l->count(std::string("trigger_exit ") + other), 1);
    EXPECT_EQ(l->first_frame(std::string("trigger_exit ") + other), 17u);
  }
  EXPECT_EQ(log.count("collision_stay Ground"), 19);  // walking all along
}

// The ball drops right on the capsule's axis so that it can balance there. It comes to rest with
// its centre one radius above the capsule's top, at 2 + 0.5.
TEST_F(Motors, ADynamicBodyLandsOnTheCapsuleWhichIsNeverPushed) {
  flat_ground(0);
  CharacterMotor& m = animal("Animal", {0, 0, 0});  // capsule top at y 2
  ContactLog& log = log_of(m);
  GameObject& ball = object("Ball", {0, 4, 0});
  ball.add_component<SphereCollider>().radius = 0.5f;
  body(ball);
  ContactLog& ball_log = ball.add_component<ContactLog>();
  frames(100);
  EXPECT_NEAR(ball.transform().position().y, 2.5f, 0.05f);
  EXPECT_EQ(ball_log.count("collision_enter Animal"), 1);
  EXPECT_EQ(log.count("collision_enter Ball"), 1);
  EXPECT_TRUE(m.grounded());
  // Exact comparison: even a slight push from the ball's weight or impact would show.
  EXPECT_EQ(m.transform().position(), Vector3{});
}

// The ball is created between the two motors, so its contact belongs between theirs. If the
// motors' contacts were simply put before or after Bullet's own, the order seen by the ground
// would differ.
TEST_F(Motors, GroundContactsAndBulletsOwnReachTheGroundInPairOrder) {
  TerrainCollider& ground = flat_ground(0);
  ContactLog& ground_log = log_of(ground);
  animal("First", {-5, 0, 0});
  GameObject& ball = object("Ball", {0, 0.5f, 0});  // resting on the ground: Bullet's contact
  ball.add_component<SphereCollider>().radius = 0.5f;
  body(ball);
  animal("Second", {5, 0, 0});
  frames(10);
  std::vector<std::string> last_step;
  for (const ContactLog::Entry& e : ground_log.entries)
    if (e.frame == 10) last_step.push_back(e.what);
  // Compares one settled step only, as earlier frames also hold the enters.
  EXPECT_EQ(last_step, (std::vector<std::string>{"collision_stay First", "collision_stay Ball", "collision_stay Second"}));
}

TEST_F(Motors, AMotorCarriedByALaterMotorIsPushedWhereItEndsTheStep) {
  flat_ground(0);
  GameObject& mount = object("Mount", {0, 3, 0});
  GameObject& rider = child(mount, "Rider", {0, 6, 0});
  CharacterMotor& r = rider.add_component<CharacterMotor>();  // its step runs first ...
  mount.add_component<CharacterMotor>();                      // ... and this one's then carries it down
  // Must stay short enough that neither lands; once the mount stood still it would no longer carry
  // the rider, and the check below would prove nothing.
  frames(20);                                                  // both still falling
  ASSERT_FALSE(r.grounded());
  // The default capsule's centre is 1 above the origin. Had the physics taken the rider's pose
  // right after the rider's own step, the bounds would lag behind by the mount's drop in this
  // step.
  EXPECT_NEAR(r.bounds().center.y, rider.transform().position().y + 1.0f, 1e-4f);
}

/// Changes its object in the physics step of frame 3.
struct MotorChange {
  const char* name;
  void (*change)(CharacterMotor&);
  /// Whether the physics sees the change, after that step.
  bool (*seen)(PhysicsWorld&, const CharacterMotor&);
  friend void PrintTo(const MotorChange& c, std::ostream* os) { *os << c.name; }
};

class Changer : public Component {
 public:
  // Must be set before frame 3, as it is called unchecked there.
  void (*change)(CharacterMotor&) = nullptr;
  void fixed_update() override {
    if (world().time().frame_count == 3) change(*game_object().get_component<CharacterMotor>());
  }
};

// True only if the motor is the first thing hit. A ray that passes through it and meets the ground
// counts as a miss, so the negative checks below work with the ground present.
bool hit_from_above(PhysicsWorld& physics, const CharacterMotor& m, int mask, QueryTriggers triggers) {
  RaycastHit hit;
  const Vector3 p = m.transform().position();
  return physics.raycast({p.x, 10, p.z}, Vector3::down(), kInfinity, hit, mask, triggers) && hit.collider == &m;
}

class MotorChanges : public Motors, public ::testing::WithParamInterface<MotorChange> {};

TEST_P(MotorChanges, WhatGameCodeChangesBesidesThePoseReachesThePhysicsInTheSameStep) {
  flat_ground(0);
  CharacterMotor& m = animal("Animal", {0, 0, 0});
  m.game_object().add_component<Changer>().change = GetParam().change;
  // Stops right after the step that made the change; one more frame would hide a change that
  // arrives a step late.
  frames(3);
  EXPECT_TRUE(GetParam().seen(physics(), m));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, MotorChanges,
    ::testing::Values(
        MotorChange{"Moved",
                    [](CharacterMotor& m) { m.transform().translate_world({1, 0, 0}); },
                    [](PhysicsWorld&, const CharacterMotor& m) { return std::fabs(m.bounds().center.x - 1.0f) < 1e-5f; }},
        MotorChange{"Wider",
                    [](CharacterMotor& m) { m.radius = 1.5f; },
                    [](PhysicsWorld&, const CharacterMotor& m) { return m.bounds().extents.x > 1.4f; }},
        MotorChange{"AnotherLayer",
                    [](CharacterMotor& m) { m.game_object().set_layer(3); },
                    [](PhysicsWorld& w, const CharacterMotor& m) {
                      // Asks both ways, so a motor found on its old layer as well as the new one
                      // fails.
                      return hit_from_above(w, m, 1 << 3, QueryTriggers::ignore) &&
                             !hit_from_above(w, m, 1 << 0, QueryTriggers::ignore);
                    }},
        MotorChange{"ATrigger",
                    [](CharacterMotor& m) { m.is_trigger = true; },
                    [](PhysicsWorld& w, const CharacterMotor& m) {
                      // With triggers ignored the ray must go on through the capsule to the
                      // ground, which shows the collider has become a trigger and has not just
                      // stayed solid.
                      return hit_from_above(w, m, kAllLayers, QueryTriggers::collide) &&
                             !hit_from_above(w, m, kAllLayers, QueryTriggers::ignore);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- bad input ---------------------------------------------------------------------------------------

TEST_F(SlopeWalk, ANonFinitePositionIsPutBackAndPoisonsNothing) {
  ScopedLogCapture capture;
  CharacterMotor& a = animal("A", {0, plane(0, 0), 0});
  // Animal A gets four bad positions in frames 5 to 8, while B walks on the same ground to show
  // that the damage does not spread.
  auto& spoiler = a.game_object().add_component<Spoiler>();
  spoiler.first = 5;
  spoiler.last = 8;
  ContactLog& a_log = log_of(a);
  CharacterMotor& b = animal("B", {6, plane(6, 0), 0});
  b.game_object().add_component<Mover>().step = {0, 0, 0.2f};
  ContactLog& b_log = log_of(b);
  frames(12);

  // Four spoiled steps, one message: the report must not repeat while the fault lasts.
  EXPECT_EQ(capture.count_containing("CharacterMotor on \"A\": the object's position or rotation is not finite"), 1);
  // Exact, so the motor returns to its last good position of height 5 + 4 + 2 = 11. The contact
  // counts below show that the ground contact lasts through the bad steps.
  EXPECT_EQ(a.transform().position(), (Vector3{0, plane(0, 0), 0}));
  EXPECT_NEAR(a.ground_height(), plane(0, 0), 1e-4f);
  EXPECT_TRUE(a.grounded());
  EXPECT_EQ(a_log.count("collision_enter Ground"), 1);
  EXPECT_EQ(a_log.count("collision_exit Ground"), 0);
  // The other motor, the queries and the simulation go on.
  EXPECT_TRUE(b.grounded());
  // Twelve steps of 0.2 take B to z 2.4, where the plane is 5 + 5.2 + 2.24 = 12.44 high.
  EXPECT_NEAR(foot(b), plane(6, 12 * 0.2f), 1e-4f);
  EXPECT_EQ(b_log.count("collision_stay Ground"), 11);
  RaycastHit hit;
  ASSERT_TRUE(physics().raycast({1, 50, 1}, {0, -1, 0}, kInfinity, hit, kGroundMask));
  EXPECT_NEAR(hit.point.y, plane(1, 1), 1e-4f);
  // No mask here, so the ray meets A's capsule before the ground. It would miss if the physics
  // still held a bad pose.
  ASSERT_TRUE(physics().raycast({0, 50, 0}, {0, -1, 0}, kInfinity, hit));
  EXPECT_EQ(hit.game_object, &a.game_object());  // its capsule is where it stands
}

struct BadFieldCase {
  const char* name;
  void (*spoil)(GameObject&);
  // The message without its common start, which the test puts in front, naming the object.
  const char* warning;
  friend void PrintTo(const BadFieldCase& c, std::ostream* os) { *os << c.name; }
};

class BadMotorInput : public Motors, public ::testing::WithParamInterface<BadFieldCase> {};

// Spoils one field before the first frame, then lets the animal drop one unit. A bad value must be
// replaced by something usable, so that it lands as usual, and must be reported once in sixty
// frames.
TEST_P(BadMotorInput, IsReportedOnceAndTheMotorStillLands) {
  ScopedLogCapture capture;
  flat_ground(0);
  CharacterMotor& m = animal("Animal", {0, 1, 0});
  GetParam().spoil(m.game_object());
  frames(60);
  EXPECT_EQ(capture.count_containing(std::string("CharacterMotor on \"Animal\": ") + GetParam().warning), 1);
  EXPECT_TRUE(m.grounded());
  EXPECT_NEAR(foot(m), 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, BadMotorInput,
    ::testing::Values(BadFieldCase{"NegativeSkin", [](GameObject& o) { o.get_component<CharacterMotor>()->skin_width = -1; },
                                   "skin_width -1 is not a usable distance (using 0)"},
                      BadFieldCase{"NanGravity",
                                   [](GameObject& o) {
                                     auto* m = o.get_component<CharacterMotor>();
                                     // Needed for the case to mean anything: with world gravity in
                                     // use the motor would not fall by its own value.
                                     m->use_world_gravity = false;
                                     m->gravity = std::nanf("");
                                   },
                                   "gravity NaN is not a usable acceleration (using the world's magnitude)"},
                      BadFieldCase{"NegativeRadius", [](GameObject& o) { o.get_component<CharacterMotor>()->radius = -2; },
                                   "radius -2 is not a usable size"}),
    [](const auto& info) { return std::string(info.param.name); });

// Expects the motor to leave an object with a Rigidbody alone. Three units above the ground it
// would otherwise fall, as the Falling cases do; here the position must stay exactly the same,
// with no ground contact.
TEST_F(Motors, AMotorUnderARigidbodyStandsByAndSaysSo) {
  ScopedLogCapture capture;
  flat_ground(0);
  CharacterMotor& m = animal("Animal", {0, 3, 0});
  body(m.game_object(), true);
  ContactLog& log = log_of(m);
  frames(10);
  EXPECT_EQ(capture.count_containing("CharacterMotor on \"Animal\": the object has a Rigidbody"), 1);
  EXPECT_EQ(m.transform().position(), (Vector3{0, 3, 0}));
  EXPECT_FALSE(m.grounded());
  EXPECT_TRUE(log.entries.empty());
}

// Uses no fixture: it writes a scene to temporary content and builds its own World, so that the
// fields take the path from JSON to a running motor.
TEST(MotorContent, FieldsLoadFromAScene) {
  engine::test::TempContent content;
  // The values differ from the motor's defaults, so a field that was not read shows. Centre 1.5
  // with height 3 again puts the capsule's bottom at the origin, so Rex should come to rest at the
  // ground's height of 2.
  content.write("scenes/Field.json", R"({"objects": [
    {"name": "Ground", "layer": 8, "position": [-10, 0, -10], "components": [
      {"type": "TerrainCollider", "samples_x": 2, "samples_z": 2, "heights": [2, 2, 2, 2], "size": [20, 20]}]},
    {"name": "Rex", "position": [0, 6, 0], "components": [
      {"type": "CharacterMotor", "center": [0, 1.5, 0], "radius": 0.4, "height": 3, "skin_width": 0.1,
       "use_world_gravity": false, "gravity": 5, "ground_layer_mask": 256}]}
  ]})");
  World world;
  ScopedLogCapture capture;
  ASSERT_TRUE(world.scenes().load_scene_now("Field"));
  auto* m = world.find("Rex")->get_component<CharacterMotor>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->center, (Vector3{0, 1.5f, 0}));
  EXPECT_EQ(m->radius, 0.4f);
  EXPECT_EQ(m->height, 3.0f);
  EXPECT_EQ(m->skin_width, 0.1f);
  EXPECT_FALSE(m->use_world_gravity);
  EXPECT_EQ(m->gravity, 5.0f);
  EXPECT_EQ(m->ground_layer_mask, kGroundMask);
  world.run_frame(kStep);
  // One step's speed comes from the loaded gravity of 5 and not the world's, so the value is in
  // use as well as stored.
  EXPECT_NEAR(m->vertical_speed(), -5.0f * kStep, 1e-5f);
  for (int i = 0; i < 100; ++i) world.run_frame(kStep);
  EXPECT_TRUE(m->grounded());
  EXPECT_NEAR(m->transform().position().y, 2.0f, 1e-4f);
  // Nothing but the scene's own load line: no warning about the fields.
  EXPECT_EQ(capture.lines().size(), static_cast<std::size_t>(capture.count_containing("scene loaded: Field")));
}

}  // namespace
}  // namespace physics_test
