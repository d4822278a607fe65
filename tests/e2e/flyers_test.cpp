// The two flyers end to end on the shipped content, played from a timeline:
// Ptera on "DinoIsland" runs up, takes off, climbs to its ceiling of 100
// (crossing it by at most a step, then back under it with gravity on) and
// lands; Quet on "LargeWorldMain" walks at 20 units a second, takes off
// ("OnGround" false) and flies at 50 with gravity off, never sinking.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "run_talonfell.h"

namespace {

using nlohmann::json;

struct Frame {
  int frame;
  std::string clip;
  float x, y, z;
  json parameters;
};

/// The player's frames from the trace.
std::vector<Frame> read_trace(const std::filesystem::path& file, const std::string& word) {
  std::vector<Frame> frames;
  std::ifstream trace(file);
  for (std::string line; std::getline(trace, line);) {
    const json t = json::parse(line);
    const json& o = t["objects"][0];
    const std::string state = o["animator"]["state"];
    EXPECT_EQ(state.substr(0, state.find('|')), word);
    frames.push_back({t["frame"], state.substr(state.find('|') + 1), o["position"][0], o["position"][1],
                      o["position"][2], o["animator"]["parameters"]});
  }
  return frames;
}

e2e::RunResult play(e2e::ScratchDir& dir, int slot, const char* scene, const json& timeline, int frames) {
  dir.write("prefs.json", json{{"Dino", slot}}.dump());
  dir.write("input.json", timeline.dump());
  const auto content = e2e::content_without_animals(dir, scene);
  return e2e::run_talonfell({"--headless", "--scene", scene, "--frames", std::to_string(frames), "--seed", "3",
                             "--content-dir", content.string(), "--data-dir", dir.path().string(), "--input",
                             (dir / "input.json").string(), "--trace", (dir / "trace.jsonl").string(),
                             "--trace-object", "tag:Player"},
                            dir / "dump.json");
}

int count_lines(const std::string& output, const std::string& line) {
  int n = 0;
  for (std::size_t at = output.find(line); at != std::string::npos; at = output.find(line, at + 1)) ++n;
  return n;
}

const json* component(const json& dump, const std::string& type) {
  for (const json& o : dump["objects"])
    if (o["tag"] == "Player" && o["active"].get<bool>())
      for (const json& c : o["components"])
        if (c["type"] == type) return &c;
  return nullptr;
}

// Space toggles flying; A held banks it into a circle over the island.
constexpr int kFly = 120, kBank = 300, kLevel = 420, kLand = 1000, kPteraEnd = 1300;

TEST(PteraFlight, TakesOffClimbsToItsCeilingAndLands) {
  e2e::ScratchDir dir("flyers_ptera");
  const json timeline = json::array({{{"frame", kFly}, {"tap", "Space"}},
                                     {{"frame", kBank}, {"press", "A"}},
                                     {{"frame", kLevel}, {"release", "A"}},
                                     {{"frame", kLand}, {"tap", "Space"}}});
  auto r = play(dir, 16, "DinoIsland", timeline, kPteraEnd);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const std::vector<Frame> f = read_trace(dir / "trace.jsonl", "Ptera");
  ASSERT_EQ(f.size(), static_cast<std::size_t>(kPteraEnd));
  auto at = [&](int frame) -> const Frame& { return f[static_cast<std::size_t>(frame - 1)]; };
  auto first = [&](const std::string& clip, int from) {
    for (int i = from; i <= kPteraEnd; ++i)
      if (at(i).clip == clip) return i;
    return 0;
  };

  // The run-up, the take-off and the flight, in that order, after the request.
  EXPECT_EQ(at(kFly - 1).clip, "StandA");
  const int run_up = first("RunToFlight", kFly), takeoff = first("Takeoff", kFly), flight = first("Flight", kFly);
  ASSERT_GT(run_up, 0);
  EXPECT_GT(takeoff, run_up);
  EXPECT_GT(flight, takeoff);
  EXPECT_FALSE(at(flight + 60).parameters["Onground"].get<bool>()) << "it has left the ground";

  // It climbs to the ceiling: the first frame over it is at most a step's
  // climb (10 units a second of 0.02 s steps) over; gravity then brings it
  // back under while it still flies.
  int over = 0;
  for (int i = flight; i < kLand && !over; ++i)
    if (at(i).y > 100.0f) over = i;
  ASSERT_GT(over, 0) << "it reaches its ceiling";
  EXPECT_LE(at(over).y, 100.0f + 0.2f + 1e-3f);
  EXPECT_LE(at(over - 1).y, 100.0f);
  int under = 0;
  for (int i = over; i < kLand && !under; ++i)
    if (at(i).y < 100.0f) under = i;
  EXPECT_GT(under, 0) << "back under its ceiling with gravity on";
  float top = 0.0f;
  for (int i = flight; i < kLand; ++i) top = std::max(top, at(i).y);
  EXPECT_LT(top, 110.0f);
  EXPECT_GE(count_lines(r.output, "Flying too high"), 1);
  EXPECT_GE(count_lines(r.output, "Max: 100"), 1);

  // Without Fly it falls and lands, and stands on the ground with gravity on.
  const int fall = first("Fall", kLand), landing = first("Landing", kLand);
  ASSERT_GT(fall, 0);
  EXPECT_GT(landing, fall);
  EXPECT_EQ(at(kPteraEnd).clip, "StandA");
  EXPECT_TRUE(at(kPteraEnd).parameters["Onground"].get<bool>());
  EXPECT_LT(at(kPteraEnd).y, 20.0f);
  EXPECT_NEAR(at(kPteraEnd).y, at(kPteraEnd - 30).y, 0.01f) << "at rest";
  const json* body = component(r.dump, "Rigidbody");
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE((*body)["fields"]["use_gravity"].get<bool>());
}

constexpr int kWalk = 120, kStop = 240, kTakeOff = 300, kFlyOn = 360, kFlyStop = 480, kQuetEnd = 540;

TEST(QuetFlight, WalksAt20TakesOffAndFliesAt50) {
  e2e::ScratchDir dir("flyers_quet");
  const json timeline = json::array({{{"frame", kWalk}, {"press", "W"}},
                                     {{"frame", kStop}, {"release", "W"}},
                                     {{"frame", kTakeOff}, {"tap", "Space"}},
                                     {{"frame", kFlyOn}, {"press", "W"}},
                                     {{"frame", kFlyStop}, {"release", "W"}}});
  auto r = play(dir, 20, "LargeWorldMain", timeline, kQuetEnd);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const std::vector<Frame> f = read_trace(dir / "trace.jsonl", "Quet");
  ASSERT_EQ(f.size(), static_cast<std::size_t>(kQuetEnd));
  auto at = [&](int frame) -> const Frame& { return f[static_cast<std::size_t>(frame - 1)]; };
  auto travelled = [&](int from, int to) { return std::hypot(at(to).x - at(from).x, at(to).z - at(from).z); };

  EXPECT_TRUE(at(kWalk - 1).parameters["OnGround"].get<bool>());
  EXPECT_NEAR(travelled(kWalk + 30, kWalk + 90), 20.0f, 1.0f) << "walking: 20 units a second";
  EXPECT_GE(count_lines(r.output, "Walk\n"), 60);
  EXPECT_FALSE(at(kTakeOff + 5).parameters["OnGround"].get<bool>());
  std::set<std::string> air;
  for (int i = kTakeOff; i <= kQuetEnd; ++i) air.insert(at(i).clip);
  EXPECT_TRUE(air.count("Takeoff") && air.count("Flight"));
  EXPECT_NEAR(travelled(kFlyOn + 30, kFlyOn + 90), 50.0f, 1.0f) << "flying: 50 units a second";
  // No vertical term, and gravity off below its ceiling of 50: it never sinks
  // (the hills it flies into may lift it).
  for (int i = kFlyOn; i <= kQuetEnd; ++i) EXPECT_GE(at(i).y, at(kFlyOn).y - 0.05f) << "frame " << i;
  const json* body = component(r.dump, "Rigidbody");
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE((*body)["fields"]["use_gravity"].get<bool>());

  // The player Quet looks none of its links up: the map links its health bar
  // and its rig its own damage controller.
  const json* shell = component(r.dump, "QuetController");
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ((*shell)["fields"]["HealthBar"], "/Play/HUD/Canvas/Bars/Health");
  EXPECT_EQ((*shell)["fields"]["PlayerDamageController"], "/Play/Dinosaurs/Quet");
}

}  // namespace
