// The 22nd species on the creature core, end to end on the shipped content:
// Bary2 (Dino 21) played from a timeline in a map, with the main camera's
// manager handing it the keyboard, walks, runs, turns, attacks, eats, sleeps
// and dies; and the creature-pack map, where the manager's Tab moves the
// control from one core-driven rig to the next.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "game/play/maps.h"
#include "run_talonfell.h"

namespace {

using nlohmann::json;

// The timeline (frames of 1/60 s): a gamepad's stick at half walks, W runs,
// A turns, O attacks, right shift eats, P sleeps, W wakes; the player's
// hunger and thirst are empty and its health short, so it dies of them.
constexpr int kWalk = 30, kRun = 110, kTurn = 150, kTurnEnd = 200, kStop = 230, kAttack = 280, kEat = 400,
              kSleep = 560, kWake = 760, kEnd = 1150;

json timeline() {
  return json::array({
      {{"frame", 1}, {"controllers", {"Pad"}}},
      {{"frame", kWalk}, {"axis", "Y"}, {"value", 0.5}},
      {{"frame", kRun}, {"axis", "Y"}, {"value", 0}},
      {{"frame", kRun}, {"press", "W"}},
      {{"frame", kTurn}, {"press", "A"}},
      {{"frame", kTurnEnd}, {"release", "A"}},
      {{"frame", kStop}, {"release", "W"}},
      {{"frame", kAttack}, {"tap", "O"}},
      {{"frame", kEat}, {"tap", "RightShift"}},
      {{"frame", kSleep}, {"tap", "P"}},
      {{"frame", kWake}, {"press", "W"}},
      {{"frame", kWake + 30}, {"release", "W"}},
  });
}

struct Frame {
  std::string clip;
  float x, z, heading;
};

TEST(CreatureCore, Bary2InAMapMovesTurnsAttacksEatsSleepsAndDies) {
  e2e::ScratchDir dir("core_bary2");
  dir.write("prefs.json", json{{"Dino", 21}}.dump());
  dir.write("input.json", timeline().dump());
  const auto content = e2e::content_with_scene(dir, "DinoIsland", [](json& j) {
    for (json& o : j["objects"]) {
      if (!o.contains("overrides") || !o["overrides"].contains("Spawner")) continue;
      for (json& c : o["overrides"]["Spawner"]["components"])
        if (c["type"] == "SpawnManager")
          for (auto& [key, value] : c.items())
            if (key.size() > 9 && key.substr(key.size() - 9) == "SpawnSize") value = 0;  // nothing bites it
      // A short health bar (eating's healing is below half a unit a frame) that the drain empties in ~17 s.
      o["overrides"]["HUD/Canvas/Bars/Health"] = {
          {"components", {{{"type", "ProgressBar"}, {"max", 100}, {"current", 50}}}}};
      for (const char* need : {"HUD/Canvas/Bars/Hunger", "HUD/Canvas/Bars/Thirst"})
        o["overrides"][need] = {{"components", {{{"type", "ProgressBar"}, {"current", 0}}}}};
    }
  });
  auto r = e2e::run_talonfell({"--headless", "--scene", "DinoIsland", "--frames", std::to_string(kEnd), "--seed", "3",
                               "--content-dir", content.string(), "--data-dir", dir.path().string(), "--input",
                               (dir / "input.json").string(), "--trace", (dir / "trace.jsonl").string(),
                               "--trace-object", "tag:Player"},
                              dir / "dump.json");
  ASSERT_EQ(r.exit_code, 0) << r.output;

  std::vector<Frame> frames;
  std::ifstream trace(dir / "trace.jsonl");
  for (std::string line; std::getline(trace, line);) {
    const json t = json::parse(line);
    ASSERT_EQ(t["objects"].size(), 1u);
    const json& o = t["objects"][0];
    const std::string state = o["animator"]["state"];
    ASSERT_EQ(state.substr(0, 5), "Bary|");
    frames.push_back({state.substr(5), o["position"][0], o["position"][2], o["heading"]});
  }
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(kEnd));
  auto at = [&](int f) { return frames[static_cast<std::size_t>(f - 1)]; };
  auto shows = [&](const std::set<std::string>& clips, int from, int to) {
    for (int f = from; f < to; ++f)
      if (clips.count(at(f).clip)) return true;
    return false;
  };
  auto travelled = [&](int from, int to) { return std::hypot(at(to).x - at(from).x, at(to).z - at(from).z); };
  auto turned = [&](int from, int to) { return std::fabs(std::remainder(at(to).heading - at(from).heading, 360.0f)); };

  // Walking: 0.2 a physics step (scale 1), 25 steps in half a second.
  EXPECT_TRUE(shows({"Walk"}, kWalk, kRun));
  EXPECT_NEAR(travelled(kRun - 30, kRun), 25 * 0.2f, 1.0f);
  // Running: 0.6 a step; A turns it under the manager's control: the physics
  // step turns by the "Turn" the core wrote after the last frame's animation.
  EXPECT_TRUE(shows({"Run"}, kRun, kStop));
  EXPECT_NEAR(travelled(kTurn - 30, kTurn), 25 * 0.6f, 3.0f);
  EXPECT_LT(turned(kRun + 20, kTurn), 1.0f) << "straight ahead while only W is held";
  EXPECT_GT(turned(kTurn, kTurnEnd + 10), 20.0f) << "A turns it";
  // Then it stands, attacks, eats and sleeps where it stopped.
  EXPECT_TRUE(shows({"IdleAtk1", "IdleAtk2"}, kAttack, kEat)) << "attack";
  EXPECT_TRUE(shows({"ToEatA", "EatA", "EatB"}, kEat, kSleep)) << "eat";
  EXPECT_TRUE(shows({"Sleep"}, kSleep, kWake)) << "sleep";
  EXPECT_LT(travelled(kAttack, kEat), 0.01f) << "it attacks standing";
  EXPECT_GT(travelled(kEat, kSleep), 1.0f) << "ToEatA steps forward at the last speed set (the run's)";
  EXPECT_LT(travelled(kSleep, kWake), 0.01f) << "it sleeps where it ate";
  EXPECT_TRUE(shows({"Walk", "Run", "Idle1A"}, kWake, kWake + 90)) << "moving wakes it";
  // Its empty needs kill it: the death state holds to the end.
  EXPECT_EQ(at(kEnd).clip, "Die1");

  const json* player = nullptr;
  for (const json& o : r.dump["objects"])
    if (o["tag"] == "Player" && o["active"].get<bool>()) player = &o;
  ASSERT_NE(player, nullptr) << "the core never destroys the player's rig";
  std::map<std::string, int> plays0, plays1;
  int sources = 0;
  for (const json& c : (*player)["components"]) {
    if (c["type"] == "AudioSource")
      (sources++ == 0 ? plays0 : plays1) = c["runtime"]["plays"].get<std::map<std::string, int>>();
    if (c["type"] == "BaryController2") {
      EXPECT_TRUE(c["fields"]["Die"].get<bool>());
    }
    if (c["type"] == "shared") {
      EXPECT_TRUE(c["fields"]["IsDead"].get<bool>()) << "the death cue";
      EXPECT_EQ(c["fields"]["specie"], "Bary");
    }
  }
  EXPECT_EQ(sources, 2);
  EXPECT_GT(plays1["Bigstep"], 5) << "footsteps on source 1";
  EXPECT_GE(plays0["Bary3"] + plays0["Bary4"], 2) << "the attack's and the death's cries on source 0";
  EXPECT_GE(plays0["Swallow"], 1) << "eating";
  EXPECT_GE(plays1["Largestep"], 1) << "the fall";
  // The log lines as the body and the shell write them.
  EXPECT_NE(r.output.find("Forward: 0.2"), std::string::npos);
  EXPECT_NE(r.output.find("PlayerMovement"), std::string::npos);
  EXPECT_NE(r.output.find("Read Joystick"), std::string::npos);
  EXPECT_EQ(r.output.find("creature core on"), std::string::npos) << "no core warning: " << r.output.substr(0, 2000);
}

// In every map the camera's manager hands the player's Bary2 the keys: W runs it.
class Bary2InEveryMap : public ::testing::TestWithParam<std::string_view> {};

TEST_P(Bary2InEveryMap, RunsUnderTheCamerasManager) {
  const std::string map(GetParam());
  e2e::ScratchDir dir("core_map_" + map);
  dir.write("prefs.json", json{{"Dino", 21}}.dump());
  dir.write("input.json", json::array({{{"frame", 10}, {"press", "W"}}}).dump());
  auto r = e2e::run_talonfell({"--headless", "--scene", map, "--frames", "150", "--seed", "2", "--data-dir",
                               dir.path().string(), "--input", (dir / "input.json").string()},
                              dir / "dump.json");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const json* bary = e2e::find_object(r.dump, "/Play/Dinosaurs/Bary");
  ASSERT_NE(bary, nullptr);
  EXPECT_EQ((*bary)["tag"], "Player");
  const json* start = e2e::find_object(r.dump, "/Play/Dinosaurs");  // the rig starts at its origin
  ASSERT_NE(start, nullptr);
  EXPECT_GT(std::hypot((*bary)["position"][0].get<float>() - (*start)["position"][0].get<float>(),
                       (*bary)["position"][2].get<float>() - (*start)["position"][2].get<float>()),
            10.0f)
      << "ran from the start";
  const json* camera = e2e::find_object(r.dump, "/Play/Cameras/Main Camera");
  ASSERT_NE(camera, nullptr);
  const json* m = e2e::find_fields(*camera, "manager");
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE((*m)["UseManager"].get<bool>());
  EXPECT_EQ((*m)["creaturesList"], json::array({"/Play/Dinosaurs/Bary"}));
  EXPECT_EQ(r.output.find("creature core on"), std::string::npos) << "no core warning";
}

INSTANTIATE_TEST_SUITE_P(FiveMaps, Bary2InEveryMap, ::testing::ValuesIn(talonfell::kMapNames),
                         [](const ::testing::TestParamInfo<std::string_view>& i) { return std::string(i.param); });

TEST(CreatureCore, TheCreaturePackManagerHandsTheKeysFromRigToRig) {
  e2e::ScratchDir dir("core_pack");
  // W walks the first rig; Tab selects the second, which walks on while the first stops.
  dir.write("input.json", json::array({{{"frame", 10}, {"press", "W"}},
                                       {{"frame", 200}, {"tap", "Tab"}},
                                       {{"frame", 400}, {"release", "W"}}})
                              .dump());
  auto r = e2e::run_talonfell({"--headless", "--scene", "CreaturePack", "--frames", "400", "--seed", "4", "--data-dir",
                               dir.path().string(), "--input", (dir / "input.json").string(), "--trace",
                               (dir / "trace.jsonl").string(), "--trace-object", "/Creatures/Bary A",
                               "--trace-object", "/Creatures/Bary B"},
                              dir / "dump.json");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  std::vector<std::array<float, 4>> a, b;  // x, z per frame
  std::ifstream trace(dir / "trace.jsonl");
  for (std::string line; std::getline(trace, line);) {
    const json t = json::parse(line);
    ASSERT_EQ(t["objects"].size(), 2u);
    for (const json& o : t["objects"])
      (o["path"] == "/Creatures/Bary A" ? a : b).push_back({o["position"][0], o["position"][1], o["position"][2], 0});
  }
  ASSERT_EQ(a.size(), 400u);
  auto moved = [](const std::vector<std::array<float, 4>>& v, int from, int to) {
    return std::hypot(v[static_cast<std::size_t>(to)][0] - v[static_cast<std::size_t>(from)][0],
                      v[static_cast<std::size_t>(to)][2] - v[static_cast<std::size_t>(from)][2]);
  };
  EXPECT_GT(moved(a, 60, 190), 3.0f) << "the selected rig walks by forces";
  EXPECT_LT(moved(b, 60, 190), 0.2f) << "the others stand";
  EXPECT_GT(moved(b, 280, 399), 3.0f) << "Tab hands the keys to the next rig";
  EXPECT_LT(moved(a, 280, 399), 0.2f);
  const json* camera = e2e::find_object(r.dump, "/Main Camera");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ((*e2e::find_fields(*camera, "manager"))["selected"], 1);
}

}  // namespace
