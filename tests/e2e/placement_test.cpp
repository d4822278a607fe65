// Every map's animals start above the ground: the player's rig, the animal
// placed by hand and everything the spawner made in the first frames stand
// above the highest height sample of the ground cell under them, read from
// the dump of a short headless run. The ground-aligned animals (a rigid body,
// no character motor) are brought to the ground by their ground ray from
// their first frame: they stand on it or above it, never below its lowest
// sample there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/play/maps.h"
#include "run_talonfell.h"

namespace {

using nlohmann::json;

/// The map's height grid as the dump gives its terrain collider.
struct Ground {
  explicit Ground(const json& object) {
    const json& f = *e2e::find_fields(object, "TerrainCollider");
    origin_x = object["position"][0].get<float>();
    origin_y = object["position"][1].get<float>();
    origin_z = object["position"][2].get<float>();
    columns = f["samples_x"].get<int>();
    rows = f["samples_z"].get<int>();
    size_x = f["size"][0].get<float>();
    size_z = f["size"][1].get<float>();
    heights = f["heights"].get<std::vector<float>>();
  }
  /// The highest of the four samples around (x, z): no triangle of the cell rises above it.
  float highest_at(float x, float z) const {
    const float gx = (x - origin_x) / size_x * static_cast<float>(columns - 1);
    const float gz = (z - origin_z) / size_z * static_cast<float>(rows - 1);
    float top = -1e30f;
    for (int cx : {static_cast<int>(std::floor(gx)), static_cast<int>(std::ceil(gx))})
      for (int cz : {static_cast<int>(std::floor(gz)), static_cast<int>(std::ceil(gz))})
        if (cx >= 0 && cx < columns && cz >= 0 && cz < rows)
          top = std::max(top, heights[static_cast<std::size_t>(cz * columns + cx)]);
    return origin_y + top;
  }
  /// The lowest of the four samples around (x, z): no triangle of the cell sinks below it.
  float lowest_at(float x, float z) const {
    const float gx = (x - origin_x) / size_x * static_cast<float>(columns - 1);
    const float gz = (z - origin_z) / size_z * static_cast<float>(rows - 1);
    float low = 1e30f;
    for (int cx : {static_cast<int>(std::floor(gx)), static_cast<int>(std::ceil(gx))})
      for (int cz : {static_cast<int>(std::floor(gz)), static_cast<int>(std::ceil(gz))})
        if (cx >= 0 && cx < columns && cz >= 0 && cz < rows)
          low = std::min(low, heights[static_cast<std::size_t>(cz * columns + cx)]);
    return origin_y + low;
  }
  float origin_x = 0, origin_y = 0, origin_z = 0, size_x = 1, size_z = 1;
  int columns = 2, rows = 2;
  std::vector<float> heights;
};

class Placement : public ::testing::TestWithParam<std::string_view> {};

TEST_P(Placement, EveryAnimalStartsAboveTheGround) {
  const std::string map(GetParam());
  e2e::ScratchDir dir("placement_" + map);
  // Ten frames: the spawner adds one animal per species per frame.
  e2e::RunResult r = e2e::run_talonfell(
      {"--headless", "--scene", map, "--frames", "10", "--seed", "3", "--data-dir", dir.path().string()},
      dir / "dump.json");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const json* ground_object = nullptr;
  for (const json& o : r.dump["objects"])
    if (o["tag"] == "Ground" && e2e::find_fields(o, "TerrainCollider")) ground_object = &o;
  ASSERT_NE(ground_object, nullptr);
  const Ground ground(*ground_object);

  int animals = 0;
  for (const json& o : r.dump["objects"]) {
    bool animal = false, ground_aligned = false;
    for (const json& c : o["components"]) {
      animal = animal || (c.contains("fields") && c["fields"].contains("IsAI"));
      ground_aligned = ground_aligned || c["type"] == "Rigidbody";
    }
    if (!animal || !o["active"].get<bool>()) continue;
    ++animals;
    const float x = o["position"][0].get<float>(), y = o["position"][1].get<float>(), z = o["position"][2].get<float>();
    if (ground_aligned) {
      // On the ground or coming down to it (Troo eases its height), never in
      // it; the ray runs down the animal's own axis, so on a slope it meets
      // the ground a little beside it.
      EXPECT_GE(y, ground.lowest_at(x, z) - 0.1f) << o["path"].get<std::string>() << " sinks";
      continue;
    }
    EXPECT_GT(y, ground.highest_at(x, z)) << o["path"].get<std::string>() << " at (" << x << ", " << y << ", " << z
                                          << ")";
  }
  EXPECT_GT(animals, 2) << "the player, the grazer and spawned animals";
}

INSTANTIATE_TEST_SUITE_P(EveryMap, Placement, ::testing::ValuesIn(talonfell::kMapNames),
                         [](const ::testing::TestParamInfo<std::string_view>& i) { return std::string(i.param); });

}  // namespace
