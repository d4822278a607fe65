// Height fields and meshes from content: sizes are bounded before anything
// is allocated, and data that does not fit together is a load fault that
// names the object and the field (code's set_heights / set_mesh still repair).
#include "engine/core/log.h"
#include "engine/scene/loader.h"
#include "engine/scene/scene_manager.h"
#include "tests/engine/physics/physics_fixture.h"
#include "tests/engine/temp_content.h"

namespace physics_test {
namespace {

// One mistake in content and the exact line it must produce. The component text is spliced
// unchanged into a scene, so it has to be one complete JSON object, and the fault is compared
// whole, so a change of wording in the loader's messages has to be carried over here.
struct BadData {
  const char* what;
  std::string component;  // one component entry
  std::string fault;      // the whole fault line
};
void PrintTo(const BadData& c, std::ostream* os) { *os << c.what; }

class BadDataTest : public ::testing::TestWithParam<BadData> {
 protected:
  engine::test::TempContent content_;
};

TEST_P(BadDataTest, RefusesTheSceneNamingObjectAndField) {
  // The first literal stops just inside the components array; the second closes that array, the
  // object, the object list and the scene. The parameter thus becomes the sole component of
  // Ground.
  content_.write("scenes/Field.json", R"({"objects": [{"name": "Ground", "components": [)" + GetParam().component +
                                          "]}]}");
  World world;
  ScopedLogCapture log;
  std::vector<ContentError> errs;
  EXPECT_FALSE(world.scenes().load_scene_now("Field", &errs));
  // An assert, not an expect: the next line reads errs[0], which an empty vector does not have.
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_EQ(errs[0].to_string(), GetParam().fault);
  // The check reports what a load would.
  std::vector<std::string> checked;
  for (auto& e : check_all_content(world)) checked.push_back(e.to_string());
  // Comparing whole lists also fails on a surplus fault, not just on a missing one.
  EXPECT_EQ(checked, std::vector<std::string>{GetParam().fault});
}

// Cases are chosen so that the named field decides. 4 x 1 = 4 heights do match their count, so the
// side limit alone refuses the single row. Three vertices allow indices 0 to 2, so item 2 (counted
// from 0) with value 3 is one too high. The four indices are all in range, but 4 is not divisible
// by 3.
INSTANTIATE_TEST_SUITE_P(
    Physics, BadDataTest,
    ::testing::Values(
        BadData{"a height field of 2^31 - 1 samples",
                R"({"type": "TerrainCollider", "samples_x": 2147483647, "samples_z": 2, "heights": [0, 0, 0, 0]})",
                "scenes/Field.json: Ground: TerrainCollider.samples_x: a terrain needs 2 to 4097 samples a side, not "
                "2147483647"},
        BadData{"a height field of one row",
                R"({"type": "TerrainCollider", "samples_x": 4, "samples_z": 1, "heights": [0, 0, 0, 0]})",
                "scenes/Field.json: Ground: TerrainCollider.samples_z: a terrain needs 2 to 4097 samples a side, not 1"},
        BadData{"too few heights",
                R"({"type": "TerrainCollider", "samples_x": 3, "samples_z": 3, "heights": [0, 0, 0, 0]})",
                "scenes/Field.json: Ground: TerrainCollider.heights: expected 3 x 3 = 9 heights, got 4"},
        BadData{"an index naming no vertex",
                R"({"type": "MeshCollider", "vertices": [[0, 0, 0], [1, 0, 0], [1, 0, 1]], "indices": [0, 1, 3]})",
                "scenes/Field.json: Ground: MeshCollider.indices: item 2 names vertex 3 of 3"},
        BadData{"an index count not a multiple of 3",
                R"({"type": "MeshCollider", "vertices": [[0, 0, 0], [1, 0, 0], [1, 0, 1]], "indices": [0, 1, 2, 0]})",
                "scenes/Field.json: Ground: MeshCollider.indices: 4 indices are not a whole number of triangles"},
        BadData{"uvs that do not match",
                R"({"type": "MeshCollider", "vertices": [[0, 0, 0], [1, 0, 0], [1, 0, 1]], "uvs": [[0, 0]],
                    "indices": [0, 1, 2]})",
                "scenes/Field.json: Ground: MeshCollider.uvs: 1 uvs for 3 vertices"}));

// A template instance's override is what gets checked, in the file that made it.
TEST(ColliderData, TheInstanceOverrideIsCheckedInItsFile) {
  engine::test::TempContent content;
  content.write("templates/Ground.json", R"({"name": "Ground", "components": [
      {"type": "TerrainCollider", "samples_x": 2, "samples_z": 2, "heights": [0, 0, 0, 0]}]})");
  // The scene changes samples_x and nothing else; samples_z 2 and the four heights come from the
  // template. The template is sound by itself (2 x 2 = 4), and the merged component needs 3 x 2 =
  // 6.
  content.write("scenes/Map.json", R"({"objects": [{"template": "Ground",
      "components": [{"type": "TerrainCollider", "samples_x": 3}]}]})");
  World world;
  ScopedLogCapture log;
  std::vector<ContentError> errs;
  EXPECT_FALSE(world.scenes().load_scene_now("Map", &errs));
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_EQ(errs[0].to_string(), "scenes/Map.json: Ground: TerrainCollider.heights: expected 3 x 2 = 6 heights, got 4");
}

// From code the bounds hold too: nothing is allocated and nothing is built.
TEST_F(PhysicsTest, OversizedDataFromCodeBuildsNoShape) {
  ScopedLogCapture capture;
  auto& terrain = object("Ground", {0, 0, 0}, kGroundLayer).add_component<TerrainCollider>();
  terrain.set_heights(2147483647, 2, {0, 0, 0, 0}, {10, 10});
  auto& mesh = object("Canvas", {0, 0, 0}).add_component<MeshCollider>();
  // One vertex over the limit: 2^20 + 1 = 1048577. The three indices are valid, so the count is
  // what gets the mesh refused.
  mesh.set_mesh(std::vector<Vector3>((1u << 20) + 1), {}, {0, 1, 2});
  frames(1);
  EXPECT_EQ(capture.count_containing("samples a side, not 2147483647; no ground is built"), 1);
  EXPECT_EQ(capture.count_containing("1048577 vertices are over the limit of 1048576; no shape is built"), 1);
  RaycastHit hit;
  // This ray comes down inside the 10 x 10 area the terrain would cover from its corner at the
  // origin, so a miss shows that no ground exists there.
  EXPECT_FALSE(physics().raycast({1, 10, 1}, {0, -1, 0}, 100.0f, hit));
}

}  // namespace
}  // namespace physics_test
