// The physics components and settings as content writes them.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/content.h"
#include "engine/scene/scene_manager.h"
#include "tests/engine/physics/physics_fixture.h"
#include "tests/engine/temp_content.h"

namespace physics_test {
namespace {

namespace fs = std::filesystem;

/// A content folder of its own for one test, removed afterwards.
class ContentFolder : public ::testing::Test {
 protected:
  void write(const std::string& relative, const std::string& text) { content_.write(relative, text); }
  engine::test::TempContent content_;
};

TEST_F(ContentFolder, SceneFieldsAndSettingsReachThePhysics) {
  // The world takes its physics settings from this file, so it is written before the World is
  // built. The first ignore pair is valid; the second names layer 40, which is out of range.
  write("settings.json", R"({"physics": {"gravity": [0, -3, 0], "ignore": [[8, 9], [40, 1]]}})");
  write("scenes/Field.json", R"({"objects": [
    {"name": "Ground", "layer": 8, "components": [
      {"type": "TerrainCollider", "samples_x": 2, "samples_z": 2, "heights": [0, 2, 0, 2], "size": [10, 10]}]},
    {"name": "Canvas", "position": [0, 5, 0], "components": [
      {"type": "MeshCollider", "vertices": [[0, 0, 0], [1, 0, 0], [1, 0, 1]], "uvs": [[0, 0], [1, 0], [1, 1]],
       "indices": [0, 1, 2]}]},
    {"name": "Water", "position": [-2, 0, -2], "components": [
      {"type": "BoxCollider", "is_trigger": true, "center": [0, 1, 0], "size": [2, 2, 2], "friction": 0.2}]},
    {"name": "Ball", "layer": 9, "position": [5, 8, 5], "components": [
      {"type": "SphereCollider", "radius": 0.5},
      {"type": "Rigidbody", "mass": 2, "use_gravity": false, "constraints": 112, "drag": 0.5}]},
    {"name": "Pill", "position": [8, 0, 8], "components": [
      {"type": "CapsuleCollider", "radius": 0.25, "height": 1, "direction": 2}]}
  ]})");
  World world;
  ScopedLogCapture capture;
  // No frame runs between this load and the raycasts below, so the colliders have to answer
  // queries as soon as the scene is loaded.
  ASSERT_TRUE(world.scenes().load_scene_now("Field"));
  PhysicsWorld& physics = world.service<PhysicsWorld>();

  EXPECT_EQ(physics.gravity(), (Vector3{0, -3, 0}));
  EXPECT_FALSE(physics.layers_collide(8, 9));
  EXPECT_TRUE(physics.layers_collide(8, 1));
  // Entries count from zero, so [40, 1] is entry 1. It is dropped with a warning while entry 0
  // still applies.
  EXPECT_EQ(capture.count_containing("ignore entry 1 is not a pair of layers"), 1);

  RaycastHit hit;
  // Heights run along x first, rising from 0 to 2 over 10 units, so x = 5 gives 1. With the axes
  // swapped, z = 4 would give 0.8.
  ASSERT_TRUE(physics.raycast({5, 20, 4}, {0, -1, 0}, 100, hit, 1 << kGroundLayer));
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);  // 0.2 per unit along x
  // The point lies inside the triangle because z is less than x there. Each vertex's uv equals its
  // local x and z, so the hit's coordinates are 0.75 and 0.25.
  ASSERT_TRUE(physics.raycast({0.75f, 20, 0.25f}, {0, -1, 0}, 100, hit));
  EXPECT_EQ(hit.game_object->name(), "Canvas");
  EXPECT_NEAR(hit.texture_coord.x, 0.75f, 1e-4f);
  EXPECT_NEAR(hit.texture_coord.y, 0.25f, 1e-4f);
  // The water is a trigger, so the query asks for triggers. Its top is 0 + center 1 + half of size
  // 2, which is 2.
  ASSERT_TRUE(physics.raycast({-2, 20, -2}, {0, -1, 0}, 100, hit, kAllLayers, QueryTriggers::collide));
  EXPECT_EQ(hit.game_object->name(), "Water");
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-4f);
  EXPECT_FLOAT_EQ(hit.collider->friction, 0.2f);
  // At x = 8 the terrain is 1.6 high, so this level ray at y = 0 passes beneath it. The capsule's
  // end is at 8 + 0.5; lying along another axis it would be met at 8.25.
  ASSERT_TRUE(physics.raycast({8, 0, 20}, {0, 0, -1}, 100, hit));
  EXPECT_EQ(hit.game_object->name(), "Pill");
  EXPECT_NEAR(hit.point.z, 8.5f, 1e-4f);  // a capsule 1 long along z

  auto* ball = world.find("Ball")->get_component<Rigidbody>();
  EXPECT_EQ(ball->mass, 2.0f);
  EXPECT_TRUE(ball->freeze_rotation());
  EXPECT_EQ(ball->drag, 0.5f);
  for (int i = 0; i < 10; ++i) world.run_frame(kStep);
  EXPECT_EQ(world.find("Ball")->transform().position(), (Vector3{5, 8, 5}));  // no gravity for it
}

TEST(PhysicsSettings, TheShippedSettingsApplyCleanly) {
  // The content folder is shared by the whole process, so the old one is kept and put back below.
  // The checks before that are EXPECTs, which don't return early and skip the restore.
  const fs::path previous = content::dir();
  content::set_dir(TALONFELL_CONTENT_DIR);
  ScopedLogCapture capture;
  {
    // The capture outlives this block, so messages from the world's construction through its
    // destruction are counted.
    World world;
    PhysicsWorld& physics = world.service<PhysicsWorld>();
    EXPECT_EQ(physics.gravity(), (Vector3{0, -9.81f, 0}));
  }
  content::set_dir(previous);
  EXPECT_EQ(capture.count_containing("physics settings"), 0);
}

TEST(PhysicsSettings, BadEntriesWarnAndKeepTheDefaults) {
  World world;
  PhysicsWorld& physics = world.service<PhysicsWorld>();
  ScopedLogCapture capture;
  // One bad component rejects the whole vector, and each bad key gets its own warning without
  // stopping the others.
  physics.configure(nlohmann::json::parse(R"({"gravity": [0, "down", 0], "ignore": 3, "wind": 1})"));
  EXPECT_EQ(physics.gravity(), (Vector3{0, -9.81f, 0}));
  EXPECT_EQ(capture.count_containing("gravity is not [x, y, z]"), 1);
  EXPECT_EQ(capture.count_containing("ignore is not a list"), 1);
  EXPECT_EQ(capture.count_containing("unknown key \"wind\""), 1);
  // Pairs each layer with its mirror, 0 with 31, 1 with 30 and so on, as a sample of the table
  // rather than every pair.
  for (int a = 0; a < kLayerCount; ++a) EXPECT_TRUE(physics.layers_collide(a, 31 - a));
}

// What --check-content refuses a run refuses too, and a warning never
// carries a control character or a large part of the file.
TEST(PhysicsSettings, HostileEntriesAreRefusedAndLoggedSafely) {
  World world;
  PhysicsWorld& physics = world.service<PhysicsWorld>();
  ScopedLogCapture capture;
  const std::string big(100000, 'x');
  physics.configure(nlohmann::json::parse(R"({"gravity": [0, -1e39, 0], "ignore": [[")" + big +
                                          R"("]], "\u001b[2Jwind\nx": 1})"));
  EXPECT_EQ(physics.gravity(), (Vector3{0, -9.81f, 0}));
  EXPECT_EQ(capture.count_containing("gravity is not [x, y, z]"), 1);
  EXPECT_EQ(capture.count_containing("ignore entry 0 is not a pair of layers"), 1);
  // Also a raw string: the log must spell the control characters out as visible text.
  EXPECT_EQ(capture.count_containing(R"(unknown key "\u{001B}[2Jwind\nx")"), 1);
  // Checks every captured line, so the 100000-character entry may not be echoed whole by any
  // message.
  for (const std::string& line : capture.lines()) {
    EXPECT_LT(line.size(), 200u) << line;
    EXPECT_EQ(line.find_first_of("\x1b\n"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace physics_test
