// The computer-controlled animals of every map, run headless with a seeded
// generator: they eat, wander, turn to a hostile player within their growl
// distance and bite within their attack distance; an animal killed by the
// blows around the player drops meat, and 60 s later it is gone and the
// spawner has replaced it. The player is Anky (a plant-eater), so the
// plant-eaters stay peaceful and the meat-eaters are the hostile ones. The
// animals with bodies walk where their decisions take them, so the first test
// reads who is in reach from the dump at the end of the run, and the second
// moves two spawn points to the player in a copy of the content.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "game/play/maps.h"
#include "run_talonfell.h"

namespace {

using nlohmann::json;


// The meat-eaters' attack and growl distances (units, strictly below); each is
// hostile to an Anky player. The gated ones leave a player whose health is
// empty alone (they wander instead of engaging).
struct Reach {
  float attack, growl;
  bool gated;
};
const std::map<std::string, Reach> kHostileToAnky = {
    {"CompAI", {25, 50, true}},    {"DiloAI", {25, 50, true}}, {"DimeAI", {25, 50, true}},
    {"OviAI", {25, 50, false}},    {"RaptorAI", {25, 50, false}}, {"TrooAI", {25, 50, true}},
    {"RexAI", {50, 100, false}},   {"SpinoAI", {50, 100, true}},
};

struct Animal {
  const json* object;
  const json* shell;  // the species controller's fields
};

struct MapRun {
  e2e::RunResult result;
  std::vector<Animal> animals;  // computer-controlled, active
  const json* player = nullptr;
  const json* player_shell = nullptr;
  int health = 0, health_max = 0;
};

// The player Anky; a single attack tap in frame 2 makes the player's damage
// controller take its health bar, which the decisions read. `attack_taps`
// more taps follow, one every 50 frames: blows around the player land only
// while its animator is out of its "Normal" idle, in the attack a tap starts.
MapRun run_map(const std::string& map, double seconds, const e2e::ScratchDir& dir,
               const std::filesystem::path& content = {}, int attack_taps = 0) {
  dir.write("prefs.json", R"({"Dino": 0})");
  json taps = json::array({{{"frame", 2}, {"tap", "O"}}});
  for (int i = 1; i <= attack_taps; ++i) taps.push_back({{"frame", 2 + 50 * i}, {"tap", "O"}});
  dir.write("input.json", taps.dump());
  MapRun run;
  std::vector<std::string> args = {"--headless", "--scene", map, "--seconds", std::to_string(seconds), "--seed", "5",
                                   "--data-dir", dir.path().string(), "--input", (dir / "input.json").string()};
  if (!content.empty()) args.insert(args.end(), {"--content-dir", content.string()});
  run.result = e2e::run_talonfell(args, dir / "dump.json");
  if (!run.result.dump.contains("objects")) return run;
  for (const json& o : run.result.dump["objects"]) {
    if (!o["active"].get<bool>()) continue;
    for (const json& c : o["components"]) {
      if (!c.contains("fields") || !c["fields"].contains("IsAI")) continue;
      if (c["fields"]["IsAI"].get<bool>()) {
        run.animals.push_back({&o, &c["fields"]});
      } else if (o["tag"] == "Player") {
        run.player = &o;
        run.player_shell = &c["fields"];
      }
    }
    if (o["tag"] == "HealthBar")
      if (const json* bar = e2e::find_fields(o, "ProgressBar")) {
        run.health = (*bar)["current"].get<int>();
        run.health_max = (*bar)["max"].get<int>();
      }
  }
  return run;
}

float planar_distance(const json& a, const json& b) {
  return std::hypot(a["position"][0].get<float>() - b["position"][0].get<float>(),
                    a["position"][2].get<float>() - b["position"][2].get<float>());
}
/// How far (degrees) the animal's heading is from the heading toward the player.
float heading_error(const json& animal, const json& player) {
  float dx = player["position"][0].get<float>() - animal["position"][0].get<float>();
  float dz = player["position"][2].get<float>() - animal["position"][2].get<float>();
  float toward = std::atan2(dx, dz) * 180.0f / 3.14159265f;
  float d = std::fmod(animal["rotation"][1].get<float>() - toward + 720.0f, 360.0f);
  return std::min(d, 360.0f - d);
}
bool flag(const Animal& a, const char* name) { return (*a.shell)[name].get<bool>(); }

class SpeciesDecisions : public ::testing::TestWithParam<std::string_view> {};

TEST_P(SpeciesDecisions, TheAnimalsEatWanderGrowlAndBite) {
  {
    const std::string map(GetParam());
    e2e::ScratchDir dir("species_decisions_" + map);
    MapRun run = run_map(map, 20.0, dir);
    ASSERT_EQ(run.result.exit_code, 0) << run.result.output;
    ASSERT_NE(run.player, nullptr);
    ASSERT_FALSE(run.animals.empty());

    int eating = 0, wandering = 0;
    bool biter_in_reach = false;
    const bool player_alive = run.health > 0;
    for (const Animal& a : run.animals) {
      const std::string name = (*a.object)["name"];
      wandering += flag(a, "Forward") || flag(a, "rotate");
      for (const json& o : run.result.dump["objects"])
        if (o["path"] == (*a.object)["path"].get<std::string>() + "/Food Chunk") eating += o["active"].get<bool>();
      auto hostile = kHostileToAnky.find(name);
      if (hostile == kHostileToAnky.end() || flag(a, "Die")) continue;
      // The decisions of the run's last frame saw the animals where the dump finds them.
      if (hostile->second.gated && !player_alive) continue;
      const float distance = planar_distance(*a.object, *run.player);
      if (distance < hostile->second.attack) biter_in_reach = true;
      if (distance < hostile->second.growl) {
        EXPECT_LT(heading_error(*a.object, *run.player), 0.5f) << name << " at " << distance << " faces the player";
      }
    }
    EXPECT_GT(eating, 0) << "the food chunk of an eating animal shows";
    EXPECT_GT(wandering, 0);
    // The tap costs the player one frame of damage (1 unit); bites cost more.
    // Biters come and go as they walk, so only one way holds at the end.
    if (biter_in_reach) {
      EXPECT_LT(run.health, run.health_max - 1) << "a biter within reach has bitten";
    }
  }
}

// --- a kill, its meat and the replacement ------------------------------------------------

/// A copy of the content folder in which `map` keeps one Rex and one Steg,
/// both spawned at the player's rig (every other population target 0), so a
/// biter and a plant-eater stand within reach whatever the map's own layout:
/// the Rex bites the (plant-eating) player, and while the player attacks each
/// bite's blow strikes the Steg.
std::filesystem::path close_quarters_content(const std::string& map, const json& first_frame,
                                            const e2e::ScratchDir& dir,
                                            const std::vector<std::string>& kept = {"Rex", "Steg"}) {
  const json* player = nullptr;
  for (const json& o : first_frame["objects"])
    if (o["tag"] == "Player" && o["active"].get<bool>()) player = &o;
  return e2e::content_with_scene(dir, map, [&](json& scene) {
    for (json& o : scene["objects"]) {
      if (!o.contains("overrides") || !o["overrides"].contains("Spawner")) continue;
      json& overrides = o["overrides"];
      const std::string root = "/" + o.value("name", std::string(o.value("template", "")));
      for (json& c : overrides["Spawner"]["components"]) {
        if (c["type"] != "SpawnManager") continue;
        for (const char* species : {"Anky", "Brach", "Comp", "Dilo", "Dime", "Ovi", "Para", "Rapt", "Rex", "Spino",
                                    "Steg", "Tric", "Styra", "Arge", "Igua", "Troo"})
          c[std::string(species) + "SpawnSize"] = 0;
        for (const std::string& species : kept) c[species + "SpawnSize"] = 1;
      }
      // Move each point by the offset from where it stands to the player.
      for (const std::string& species : kept) {
        const std::string point = "Spawner/Points/" + species + "Spawn";
        const json* now = e2e::find_object(first_frame, root + "/" + point);
        if (!now || !player) continue;
        json& local = overrides[point]["position"];
        if (!local.is_array()) local = now->contains("local_position") ? (*now)["local_position"] : (*now)["position"];
        for (int i = 0; i < 3; ++i)
          local[i] = local[i].get<float>() + (*player)["position"][i].get<float>() - (*now)["position"][i].get<float>();
      }
    }
  });
}

TEST_P(SpeciesDecisions, AKilledAnimalLeavesMeatAndIsReplaced) {
  {
    const std::string map(GetParam());
    e2e::ScratchDir dir("species_meat_" + map);
    MapRun first = run_map(map, 0.02, dir);
    ASSERT_EQ(first.result.exit_code, 0) << first.result.output;
    const std::filesystem::path content = close_quarters_content(map, first.result.dump, dir);
    MapRun run = run_map(map, 80.0, dir, content, /*attack_taps=*/10);
    ASSERT_EQ(run.result.exit_code, 0) << run.result.output;
    ASSERT_NE(run.player, nullptr);

    std::vector<const json*> meats;
    for (const json& o : run.result.dump["objects"])
      if (o["tag"] == "Meat") meats.push_back(&o);
    // Offsets reach 30 units along the diagonal (90 in LargeWorldMain): within
    // every blow of the Rex (50 units) in all maps but the large one.
    if (map != "LargeWorldMain") {
      EXPECT_FALSE(meats.empty()) << "the Steg died of the Rex's blows";
    }
    for (const json* m : meats) {
      EXPECT_NE(e2e::find_fields(*m, "MeatHandler"), nullptr);
      std::string parent = (*m)["path"].get<std::string>();
      parent = parent.substr(0, parent.rfind('/'));
      const json* container = e2e::find_object(run.result.dump, parent);
      ASSERT_NE(container, nullptr);
      EXPECT_EQ((*container)["tag"], "MeatContainer");
    }
    // Every death came before the game ended (no bites after it), more than
    // 60 s ago: each dead animal is gone and the spawner has replaced it.
    for (const Animal& a : run.animals) EXPECT_FALSE(flag(a, "Die")) << (*a.object)["path"];
    for (const json& o : run.result.dump["objects"])
      if (const json* spawner = e2e::find_fields(o, "SpawnManager"))
        for (const char* list : {"Rex", "Steg"}) {
          ASSERT_EQ((*spawner)[list].size(), 1u) << list;
          EXPECT_FALSE((*spawner)[list][0].is_null()) << list;
        }
  }
}

// A quadruped with a body engages too: a Dime (hostile to the Anky player)
// spawned at the player turns to face it within its growl distance. Not in
// "LargeWorldMain", whose spawner places animals up to 90 units out, beyond it.
class CloseQuadruped : public ::testing::TestWithParam<std::string_view> {};

TEST_P(CloseQuadruped, AtThePlayerFacesIt) {
  const std::string map(GetParam());
  e2e::ScratchDir dir("species_engage_" + map);
  MapRun first = run_map(map, 0.02, dir);
  ASSERT_EQ(first.result.exit_code, 0) << first.result.output;
  const std::filesystem::path content = close_quarters_content(map, first.result.dump, dir, {"Dime"});
  MapRun run = run_map(map, 6.0, dir, content);
  ASSERT_EQ(run.result.exit_code, 0) << run.result.output;
  ASSERT_NE(run.player, nullptr);
  int dimes = 0;
  for (const Animal& a : run.animals) {
    if ((*a.object)["name"] != "DimeAI") continue;
    ++dimes;
    const float distance = planar_distance(*a.object, *run.player);
    ASSERT_LT(distance, kHostileToAnky.at("DimeAI").growl) << "spawned close by";
    EXPECT_LT(heading_error(*a.object, *run.player), 0.5f) << "at " << distance;
    const json* body = nullptr;
    for (const json& c : (*a.object)["components"])
      if (c.contains("runtime") && c["runtime"].contains("body")) body = &c["runtime"]["body"];
    ASSERT_NE(body, nullptr);
    EXPECT_EQ((*body)["kind"], "Dime");
  }
  EXPECT_EQ(dimes, 1);
}

INSTANTIATE_TEST_SUITE_P(SmallMaps, CloseQuadruped,
                         ::testing::Values("DinoIsland", "MainScene", "DesertScene", "SnowScene"),
                         [](const ::testing::TestParamInfo<std::string_view>& i) { return std::string(i.param); });

INSTANTIATE_TEST_SUITE_P(EveryMap, SpeciesDecisions, ::testing::ValuesIn(talonfell::kMapNames),
                         [](const ::testing::TestParamInfo<std::string_view>& i) { return std::string(i.param); });

}  // namespace
