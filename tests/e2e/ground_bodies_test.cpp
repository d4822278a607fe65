// The ground-aligned bodies end to end on the shipped content: each played
// from a scripted timeline walks and runs over the hills of DinoIsland on
// the terrain's height, stands tilted to the slope under it, runs at 0.75 of
// its speed through the lake, and lies kinematic while it sleeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "game/play/maps.h"

#include "run_talonfell.h"

namespace {

using nlohmann::json;

struct Played {
  const char* word;
  int slot;
  float walk_speed;  // units per physics step
  float run_speed;
  const char* sleep;  // its sleeping clip
  const char* step;   // its footstep and splash clips
  const char* splash;
  float capsule_bottom;  // units above the animal's origin
  int run_from;          // the first frame of half a second at its running speed
  int turn_end;          // the frame D is let go: its turn toward the lake
  int stop;              // the frame W is let go, after the lake
  float off_ground = 0.25f;  // the most it may be off the ground along its path
  friend void PrintTo(const Played& p, std::ostream* os) { *os << p.word; }
};

const Played kPlayed[] = {
    {"Carn", 19, 0.3f, 0.75f, "SleepLoop", "Medstep", "Medsplash", 0.6f, 210, 262, 640},
    {"Kent", 13, 0.05f, 0.25f, "SleepLoop", "Medstep", "Medsplash", 0.5f, 210, 290, 1400},
    // Styra's walk ramps up by 0.01 a step and down by 0.04 past 0.125: it settles about 0.11.
    {"Styra", 12, 0.11f, 0.5f, "SleepLoop", "Medstep", "Medsplash", 0.6f, 210, 290, 900},
    {"Igua", 17, 0.065f, 0.4f, "SleepLoop", "Medstep", "Medsplash", 0.7f, 210, 290, 1000},
    {"Pachy", 15, 0.4f, 1.0f, "SleepLoop", "Medstep", "Medsplash", 0.4f, 210, 262, 500},
    // Troo's translations are times its scale 0.8; its walk settles below 0.2 as Styra's does.
    {"Troo", 18, 0.13f, 0.6f, "SleepLoop", "Smallstep", "Smallsplash", 0.5f, 210, 262, 700,
     // Troo eases its height by 0.1 a frame, so on a slope it trails the ground.
     2.5f},
    {"Arge", 14, 0.075f, 0.225f, "Sleep", "Largestep", "Largesplash", 1.0f, 450, 330, 1500},
};

// The timeline (frames of 1/60 s): the stick at half walks, W runs, D turns
// it toward the lake, P sleeps once it has stopped.
constexpr int kWalk = 60, kRun = 180, kTurn = 240;

json timeline(int kTurnEnd, int kStop, int kSleep) {
  return json::array({
      {{"frame", 1}, {"controllers", {"Pad"}}},
      {{"frame", kWalk}, {"axis", "Y"}, {"value", 0.5}},
      {{"frame", kRun}, {"axis", "Y"}, {"value", 0}},
      {{"frame", kRun}, {"press", "W"}},
      {{"frame", kTurn}, {"press", "D"}},
      {{"frame", kTurnEnd}, {"release", "D"}},
      {{"frame", kStop}, {"release", "W"}},
      {{"frame", kSleep}, {"tap", "P"}},
  });
}

/// The map's terrain: heights on a grid from a corner.
struct Terrain {
  float x0 = 0, y0 = 0, z0 = 0, cell_x = 1, cell_z = 1;
  int nx = 0, nz = 0;
  std::vector<float> h;
  float at(int x, int z) const {
    x = std::clamp(x, 0, nx - 1);
    z = std::clamp(z, 0, nz - 1);
    return h[static_cast<std::size_t>(z * nx + x)];
  }
  bool covers(float x, float z) const {
    return x > x0 && z > z0 && x < x0 + cell_x * static_cast<float>(nx - 1) && z < z0 + cell_z * static_cast<float>(nz - 1);
  }
  /// How far y is from the ground at (x, z): the nearer of the cell's two
  /// ways of splitting into triangles.
  float off_ground(float x, float z, float y) const {
    const float gx = (x - x0) / cell_x, gz = (z - z0) / cell_z;
    const int cx = static_cast<int>(std::floor(gx)), cz = static_cast<int>(std::floor(gz));
    const float fx = gx - static_cast<float>(cx), fz = gz - static_cast<float>(cz);
    const float h00 = at(cx, cz), h10 = at(cx + 1, cz), h01 = at(cx, cz + 1), h11 = at(cx + 1, cz + 1);
    const float a = fx >= fz ? h00 + (h10 - h00) * fx + (h11 - h10) * fz : h00 + (h01 - h00) * fz + (h11 - h01) * fx;
    const float b = fx + fz <= 1 ? h00 + (h10 - h00) * fx + (h01 - h00) * fz
                                 : h11 + (h01 - h11) * (1 - fx) + (h10 - h11) * (1 - fz);
    return std::min(std::fabs(y - y0 - a), std::fabs(y - y0 - b));
  }
  /// The up directions of the triangle under (x, z), for each of the cell's two ways of splitting.
  std::array<std::array<float, 3>, 2> normals_at(float x, float z) const {
    const float gx = (x - x0) / cell_x, gz = (z - z0) / cell_z;
    const int cx = static_cast<int>(std::floor(gx)), cz = static_cast<int>(std::floor(gz));
    const float fx = gx - static_cast<float>(cx), fz = gz - static_cast<float>(cz);
    using P = std::array<float, 3>;
    auto corner = [&](int dx, int dz) {
      return P{static_cast<float>(dx) * cell_x, at(cx + dx, cz + dz), static_cast<float>(dz) * cell_z};
    };
    auto up = [](P a, P b, P c) {
      const P u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      P n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) * (n[1] < 0 ? -1.0f : 1.0f);
      return P{n[0] / len, n[1] / len, n[2] / len};
    };
    const P p00 = corner(0, 0), p10 = corner(1, 0), p01 = corner(0, 1), p11 = corner(1, 1);
    const P a = fx >= fz ? up(p00, p10, p11) : up(p00, p11, p01);
    const P b = fx + fz <= 1 ? up(p00, p10, p01) : up(p11, p01, p10);
    return {a, b};
  }
};

// The map's ground as the dump shows it (no samples when it has none).
Terrain terrain_of(const json& dump) {
  Terrain g;
  for (const json& o : dump["objects"])
    if (o["name"] == "Ground")
      if (const json* t = e2e::find_fields(o, "TerrainCollider")) {
        g.nx = (*t)["samples_x"];
        g.nz = (*t)["samples_z"];
        g.h = (*t)["heights"].get<std::vector<float>>();
        g.x0 = o["position"][0];
        g.y0 = o["position"][1];
        g.z0 = o["position"][2];
        g.cell_x = (*t)["size"][0].get<float>() / static_cast<float>(g.nx - 1);
        g.cell_z = (*t)["size"][1].get<float>() / static_cast<float>(g.nz - 1);
      }
  return g;
}

/// The up direction of an object rotated by Euler degrees (z, then x, then y).
std::array<float, 3> up_of(const json& euler) {
  const float d = 3.14159265f / 180.0f;
  const float x = euler[0].get<float>() * d, y = euler[1].get<float>() * d, z = euler[2].get<float>() * d;
  // (0, 1, 0) turned about z, then x, then y.
  float ux = -std::sin(z), uy = std::cos(z), uz = 0;
  const float uy2 = uy * std::cos(x) - uz * std::sin(x), uz2 = uy * std::sin(x) + uz * std::cos(x);
  uy = uy2;
  uz = uz2;
  const float ux3 = ux * std::cos(y) + uz * std::sin(y), uz3 = -ux * std::sin(y) + uz * std::cos(y);
  return {ux3, uy, uz3};
}

struct Frame {
  std::string clip;
  float x, y, z;
};

class PlayedGroundBody : public ::testing::TestWithParam<Played> {};

TEST_P(PlayedGroundBody, FollowsTheHillsSlowsInWaterAndSleepsKinematic) {
  const Played& p = GetParam();
  const int kTurnEnd = p.turn_end, kStop = p.stop, kSleep = p.stop + 120, kEnd = p.stop + 320;
  e2e::ScratchDir dir(std::string("ground_played_") + p.word);
  dir.write("prefs.json", json{{"Dino", p.slot}}.dump());
  dir.write("input.json", timeline(kTurnEnd, kStop, kSleep).dump());
  const auto content = e2e::content_without_animals(dir, "DinoIsland");  // nothing bites the player
  auto r = e2e::run_talonfell({"--headless", "--scene", "DinoIsland", "--frames", std::to_string(kEnd), "--seed", "3",
                               "--content-dir", content.string(), "--data-dir", dir.path().string(), "--input",
                               (dir / "input.json").string(), "--trace", (dir / "trace.jsonl").string(),
                               "--trace-object", "tag:Player"},
                              dir / "dump.json");
  ASSERT_EQ(r.exit_code, 0) << r.output;

  const Terrain g = terrain_of(r.dump);
  const json* water = nullptr;
  const json* player = nullptr;
  for (const json& o : r.dump["objects"]) {
    if (o["name"] == "Water") water = &o;
    if (o["tag"] == "Player" && o["active"].get<bool>()) player = &o;
  }
  ASSERT_GT(g.nx, 1);
  ASSERT_NE(water, nullptr);
  ASSERT_NE(player, nullptr);

  std::vector<Frame> frames;
  std::ifstream trace(dir / "trace.jsonl");
  for (std::string line; std::getline(trace, line);) {
    const json t = json::parse(line);
    const json& o = t["objects"][0];
    const std::string state = o["animator"]["state"];
    frames.push_back({state.substr(state.find('|') + 1), o["position"][0], o["position"][1], o["position"][2]});
  }
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(kEnd));
  auto at = [&](int f) { return frames[static_cast<std::size_t>(f - 1)]; };
  auto travelled = [&](int from, int to) { return std::hypot(at(to).x - at(from).x, at(to).z - at(from).z); };

  // On the terrain's height along the whole path (the ray runs down the
  // animal's own axis, which turns toward the slope only by 0.025 a frame, so
  // on a slope it meets the ground a little beside the animal).
  float worst = 0;
  for (int f = 1; f <= kEnd; ++f) {
    ASSERT_TRUE(g.covers(at(f).x, at(f).z)) << "frame " << f << " left the map";
    worst = std::max(worst, g.off_ground(at(f).x, at(f).z, at(f).y));
  }
  EXPECT_LT(worst, p.off_ground) << "the most it is off the ground";
  float top = 0;
  for (int f = 1; f <= kEnd; ++f) top = std::max(top, at(f).y);
  EXPECT_GT(top - at(1).y, 1.0f) << "the path climbs a hill";

  // Walking and running at their speeds (half a second: 25 physics steps).
  EXPECT_NEAR(travelled(kRun - 30, kRun), 25 * p.walk_speed, 25 * p.walk_speed * 0.1f);
  EXPECT_NEAR(travelled(p.run_from, p.run_from + 30), 25 * p.run_speed, 25 * p.run_speed * 0.1f);

  // Through the lake at 0.75 of that: the frames inside the water's box.
  const float wx = (*water)["position"][0], wy = (*water)["position"][1], wz = (*water)["position"][2];
  const json& size = (*water)["components"][0]["fields"]["size"];
  auto wet = [&](const Frame& f) {
    return std::fabs(f.x - wx) < size[0].get<float>() / 2 - 5 && std::fabs(f.z - wz) < size[2].get<float>() / 2 - 5 &&
           f.y + p.capsule_bottom < wy + size[1].get<float>() / 2 - 0.2f;  // its capsule inside
  };
  // Well clear of it, the whole capsule (the longest is 14 units) out of the box.
  auto dry = [&](const Frame& f) {
    return std::fabs(f.x - wx) > size[0].get<float>() / 2 + 10 || std::fabs(f.z - wz) > size[2].get<float>() / 2 + 10 ||
           f.y + p.capsule_bottom > wy + size[1].get<float>() / 2 + 1;
  };
  float wet_distance = 0, dry_distance = 0;
  int wet_frames = 0, dry_frames = 0;
  // Along the ground (its slopes differ in and out of the lake).
  auto path = [&](int f) {
    return std::sqrt(std::pow(at(f + 1).x - at(f).x, 2.0f) + std::pow(at(f + 1).y - at(f).y, 2.0f) +
                     std::pow(at(f + 1).z - at(f).z, 2.0f));
  };
  for (int f = p.run_from; f < kStop; ++f) {
    const float d = path(f);
    if (wet(at(f)) && wet(at(f + 1))) wet_distance += d, ++wet_frames;
    else if (dry(at(f)) && dry(at(f + 1))) dry_distance += d, ++dry_frames;
  }
  ASSERT_GT(wet_frames, 20) << "the path crosses the lake";
  ASSERT_GT(dry_frames, 60);
  EXPECT_NEAR((wet_distance / wet_frames) / (dry_distance / dry_frames), 0.75f, 0.04f);

  // Asleep at the end: kinematic, still, and tilted to the ground under it.
  EXPECT_EQ(at(kEnd).clip, p.sleep);
  const json* rigidbody = nullptr;
  std::map<std::string, int> plays;
  for (const json& c : (*player)["components"]) {
    if (c["type"] == "Rigidbody") rigidbody = &c["runtime"];
    if (c["type"] == "AudioSource") plays = c["runtime"]["plays"].get<std::map<std::string, int>>();
  }
  ASSERT_NE(rigidbody, nullptr);
  EXPECT_TRUE((*rigidbody)["kinematic"].get<bool>());
  EXPECT_LT(travelled(kSleep, kEnd), 1e-3f);
  const auto up = up_of((*player)["rotation"]);
  // The triangle under it (the nearer of the cell's two splits).
  float off_plane = 10, slope = 0;
  for (const auto& n : g.normals_at(at(kEnd).x, at(kEnd).z)) {
    const float off = std::acos(std::min(1.0f, up[0] * n[0] + up[1] * n[1] + up[2] * n[2]));
    if (off < off_plane) off_plane = off, slope = std::acos(std::min(1.0f, n[1]));
  }
  const float degree = 3.14159265f / 180.0f;
  EXPECT_GT(slope, 0.4f * degree) << "where the ground is not flat";
  EXPECT_LT(off_plane, 0.3f * slope) << "it stands on the ground's plane, tilted " << slope / degree << " degrees";
  EXPECT_GT(plays[p.step], 5);
  EXPECT_GE(plays[p.splash], 1) << "steps splash in the lake";
}

INSTANTIATE_TEST_SUITE_P(GroundAligned, PlayedGroundBody, ::testing::ValuesIn(kPlayed),
                         [](const ::testing::TestParamInfo<Played>& i) { return std::string(i.param.word); });

}  // namespace

namespace {

// --- computer-controlled, in every map ---------------------------------------------------------------------

class WanderingGroundBodies : public ::testing::TestWithParam<std::string_view> {};

// The spawned Iguas and Troos (the spawner makes both in the large world)
// wander on the ground, and in every map the Barys placed by hand roam from
// where they were put, resting on the ground by gravity.
TEST_P(WanderingGroundBodies, WanderOnTheGroundAndBaryRoams) {
  const std::string map(GetParam());
  e2e::ScratchDir dir("ground_wander_" + map);
  dir.write("prefs.json", R"({"Dino": 0})");
  auto r = e2e::run_talonfell({"--headless", "--scene", map, "--seconds", "8", "--seed", "5", "--data-dir",
                               dir.path().string()},
                              dir / "dump.json");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const Terrain g = terrain_of(r.dump);
  ASSERT_GT(g.nx, 1);

  // Where the map places its Barys.
  std::map<std::string, std::pair<float, float>> placed;
  std::ifstream scene(std::filesystem::path(TALONFELL_CONTENT_DIR) / "scenes" / (map + ".json"));
  const json sj = json::parse(scene);
  for (const json& o : sj["objects"])
    if (o.value("name", "") == "Wildlife")
      for (const json& c : o["children"]) placed[c["name"]] = {c["position"][0], c["position"][2]};
  ASSERT_EQ(placed.count("Bary"), 1u);

  const std::set<std::string> spawned = {"IguaAI", "TrooAI"};
  int animals = 0, moving = 0, barys = 0, roamed = 0;
  for (const json& o : r.dump["objects"]) {
    if (!o["active"].get<bool>()) continue;
    const std::string name = o["name"];
    const float x = o["position"][0], y = o["position"][1], z = o["position"][2];
    if (spawned.count(name)) {
      ++animals;
      const json* body = nullptr;
      for (const json& c : o["components"])
        if (c.contains("runtime") && c["runtime"].contains("body")) body = &c["runtime"]["body"];
      ASSERT_NE(body, nullptr) << o["path"];
      // Troo eases its height; the others stand on the ground.
      EXPECT_LT(g.off_ground(x, z, y), name == "TrooAI" ? 2.5f : 0.25f) << o["path"];
      moving += std::fabs((*body)["velZ"].get<float>()) > 0.01f;
    }
    const bool is_bary = std::any_of(o["components"].begin(), o["components"].end(),
                                     [](const json& c) { return c["type"] == "BaryController"; });
    if (is_bary) {
      ++barys;
      // Placed 40 and 45 units from the start, above the ground there; after 20 s elsewhere, on the ground.
      EXPECT_LT(g.off_ground(x, z, y), 1.0f) << o["path"] << " rests on the ground by gravity";
      const auto [px, pz] = placed[name];
      roamed += std::hypot(x - px, z - pz) > 2.0f;
    }
  }
  if (map == "LargeWorldMain") {
    EXPECT_GT(animals, 0);
    EXPECT_GT(moving, 0) << "some of them are on their way";
  }
  EXPECT_EQ(barys, 2);
  EXPECT_EQ(roamed, 2);
}

// A Bary's forward move takes it to the ground's edge in well under half a
// minute; the wall there keeps it on the map, on the ground, instead of
// letting it walk off and fall for ever.
TEST(MapWalls, KeepARoamingBaryOnTheMap) {
  e2e::ScratchDir dir("ground_walls");
  dir.write("prefs.json", R"({"Dino": 0})");
  auto r = e2e::run_talonfell({"--headless", "--scene", "DinoIsland", "--seconds", "30", "--seed", "5", "--data-dir",
                               dir.path().string()},
                              dir / "dump.json");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const Terrain g = terrain_of(r.dump);
  ASSERT_GT(g.nx, 1);
  int barys = 0, at_the_edge = 0;
  for (const json& o : r.dump["objects"]) {
    if (!std::any_of(o["components"].begin(), o["components"].end(),
                     [](const json& c) { return c["type"] == "BaryController"; }))
      continue;
    ++barys;
    const float x = o["position"][0], y = o["position"][1], z = o["position"][2];
    EXPECT_TRUE(g.covers(x, z)) << o["path"] << " at " << x << ", " << z << " has left the ground";
    if (g.covers(x, z)) {
      EXPECT_LT(g.off_ground(x, z, y), 1.0f) << o["path"];
    }
    const float margin = 5;
    at_the_edge += x < g.x0 + margin || z < g.z0 + margin || x > g.x0 + g.cell_x * static_cast<float>(g.nx - 1) - margin ||
                   z > g.z0 + g.cell_z * static_cast<float>(g.nz - 1) - margin;
  }
  EXPECT_EQ(barys, 2);
  EXPECT_GT(at_the_edge, 0) << "a Bary reached the wall";
}

INSTANTIATE_TEST_SUITE_P(EveryMap, WanderingGroundBodies, ::testing::ValuesIn(talonfell::kMapNames),
                         [](const ::testing::TestParamInfo<std::string_view>& i) { return std::string(i.param); });

}  // namespace
