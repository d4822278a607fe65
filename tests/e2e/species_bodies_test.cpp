// The twelve species of the first body template (six bipeds, six
// quadrupeds), end to end on the shipped content: each played from a
// scripted timeline walks, runs, turns, attacks, eats, sleeps and (the four
// small bipeds) jumps, as its motion rows and its animator say, with its
// cues; as computer-controlled animals they walk the hills of every map on
// the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "game/play/maps.h"
#include "run_talonfell.h"

namespace {

using nlohmann::json;

// --- played from a timeline -----------------------------------------------------------------

struct Played {
  const char* word;
  int slot;
  std::set<std::string> walk, run, attack, eat, sleep, jump;  // clips, any of which shows in its phase
  const char* step;     // the clip of its footsteps
  const char* attack_cue;
  float walk_speed;     // units per physics step
  float turn;           // degrees per physics step
  const char* eat_cue = "Bite";  // a cue of its eating or, for the bipeds, of a bite
  bool attack_moves = false;     // its attack from a stand moves it (a lunge, a turn into it)
  friend void PrintTo(const Played& p, std::ostream* os) { *os << p.word; }
};

const Played kPlayed[] = {
    {"Rex", 7, {"Walk"}, {"Run"}, {"Stand1Attack"}, {"EatA"}, {"Sleep"}, {}, "Bigstep", "Bite", 0.3f, 1.5f},
    {"Spino", 8, {"Walk"}, {"Run"}, {"Stand1Attack"}, {"EatA"}, {"Sleep"}, {}, "Bigstep", "Bite", 0.3f, 1.5f},
    {"Raptor", 6, {"Walk"}, {"Run"}, {"AttackA"}, {"EatA"}, {"SleepLoop"}, {"StandJumpUp", "JumpLoop"},
     "Smallstep", "Rap_Attack1", 0.2f, 2.0f},
    {"Dilo", 3, {"Walk"}, {"Run"}, {"AttackA"}, {"EatA"}, {"SleepLoop"}, {"StandJumpUp", "JumpLoop"}, "Smallstep",
     "Dilo_Call4", 0.2f, 2.0f},
    {"Ovi", 11, {"Walk"}, {"Run"}, {"AttackB"}, {"EatA"}, {"SleepLoop"}, {"StandJumpUp", "JumpLoop"}, "Smallstep",
     "Ovi_Attack1", 0.2f, 2.0f},
    {"Comp", 2, {"Walk"}, {"Run"}, {"AttackB"}, {"EatA"}, {"SleepLoop"}, {"StandJumpUp", "JumpLoop"}, "Smallstep",
     "Comp_Roar1", 0.2f, 2.0f},
    // The quadrupeds: Tric lunges, Steg and Anky turn into their attack, Dime
    // surges, Para and Brach rear up; Brach sits down to sleep.
    {"Tric", 10, {"Walk"}, {"Run"}, {"Step1Attack"}, {"EatA"}, {"SleepLoop"}, {}, "Medstep", "Tric_Growl2", 0.15f,
     1.0f, "Chew", true},
    {"Steg", 9, {"Walk"}, {"Run"}, {"Stand1ToAttackA", "AttackC"}, {"EatA"}, {"SleepLoop"}, {}, "Medstep",
     "Steg_Roar1", 0.06f, 1.0f, "Chew", true},
    {"Anky", 0, {"Walk"}, {"Run"}, {"Stand1ToAttackA", "Attack"}, {"EatA"}, {"SleepLoop"}, {}, "Medstep",
     "Anky_Call2", 0.06f, 1.0f, "Chew", true},
    {"Dime", 4, {"Walk"}, {"Run"}, {"StepAttack1"}, {"EatA"}, {"SleepLoop"}, {}, "Medstep", "Bite", 0.1f, 1.25f,
     "Swallow", true},
    {"Para", 5, {"Walk"}, {"Run"}, {"Rise1", "Rise1-"}, {"EatA"}, {"SleepLoop"}, {}, "Medstep", "Para_Growl2", 0.09f,
     1.5f, "Chew"},
    {"Brach", 1, {"Walk"}, {"Run"}, {"Rise", "Rise-"}, {"EatA"}, {"Sitting", "Sleep"}, {}, "Largestep", "Brach_Roar1",
     0.11f, 0.33f, "Chew"},
};

// The timeline (frames of 1/60 s): a gamepad's stick at half walks, W runs,
// A turns, O attacks, right shift eats, P sleeps, W wakes, Space jumps.
constexpr int kWalk = 60, kRun = 180, kTurn = 240, kTurnEnd = 300, kStop = 330, kAttack = 420, kEat = 500,
              kSleep = 740, kWake = 880, kJump = 980, kEnd = 1260;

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
      {{"frame", kWake + 40}, {"release", "W"}},
      {{"frame", kJump}, {"tap", "Space"}},
  });
}

struct Frame {
  int frame;
  std::string clip;  // the current state's clip
  float x, y, z, heading;
};

class PlayedBody : public ::testing::TestWithParam<Played> {};

TEST_P(PlayedBody, WalksRunsTurnsAttacksEatsSleepsAndJumps) {
  const Played& p = GetParam();
  e2e::ScratchDir dir(std::string("bodies_played_") + p.word);
  dir.write("prefs.json", json{{"Dino", p.slot}}.dump());
  dir.write("input.json", timeline().dump());
  const auto content = e2e::content_without_animals(dir, "DinoIsland");  // nothing bites the player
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
    std::string state = o["animator"]["state"];
    ASSERT_EQ(state.substr(0, state.find('|')), p.word);
    frames.push_back({t["frame"], state.substr(state.find('|') + 1), o["position"][0], o["position"][1],
                      o["position"][2], o["heading"]});
  }
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(kEnd));
  auto at = [&](int frame) { return frames[static_cast<std::size_t>(frame - 1)]; };
  auto shows = [&](const std::set<std::string>& clips, int from, int to) {
    for (int f = from; f < to; ++f)
      if (clips.count(at(f).clip)) return true;
    return false;
  };
  auto travelled = [&](int from, int to) {
    return std::hypot(at(to).x - at(from).x, at(to).z - at(from).z);
  };

  // Walking: about its walking speed (the first of the walk is spent getting into it).
  EXPECT_TRUE(shows(p.walk, kWalk, kRun));
  const float walked = travelled(kRun - 30, kRun);  // half a second: 25 physics steps
  EXPECT_NEAR(walked, 25 * p.walk_speed, 25 * p.walk_speed * 0.2f) << "walked " << walked;
  // Running: faster, and turning with A by its turn per step.
  EXPECT_TRUE(shows(p.run, kRun, kStop));
  EXPECT_GT(travelled(kTurn - 30, kTurn), 1.5f * walked) << "runs";
  float turned = std::fmod(at(kTurn).heading - at(kTurnEnd + 5).heading + 720.0f, 360.0f);
  EXPECT_NEAR(turned, 50 * p.turn, 6 * p.turn) << "A turns it left, about (0, -1, 0)";
  EXPECT_NEAR(at(kTurnEnd + 5).heading, at(kStop).heading, 0.01f) << "and it stops turning with the key";
  // Then it stands, attacks, eats and sleeps where it stopped.
  EXPECT_TRUE(shows(p.attack, kAttack, kEat)) << "attack";
  EXPECT_TRUE(shows(p.eat, kEat, kSleep)) << "eat";
  EXPECT_TRUE(shows(p.sleep, kSleep, kWake)) << "sleep";
  if (p.attack_moves) {
    EXPECT_GT(travelled(kAttack, kEat), 0.05f) << "its attack moves it";
    EXPECT_LT(travelled(kEat, kWake), 0.01f) << "then it stands still";
  } else {
    EXPECT_LT(travelled(kAttack, kWake), 0.01f) << "it stands still meanwhile";
  }
  EXPECT_FALSE(shows(p.sleep, kWake + 60, kEnd)) << "moving wakes it";
  // The small ones jump off the ground and come down on it.
  if (!p.jump.empty()) {
    EXPECT_TRUE(shows(p.jump, kJump, kEnd));
    float top = at(kJump).y;
    for (int f = kJump; f <= kEnd; ++f) top = std::max(top, at(f).y);
    EXPECT_GT(top - at(kJump).y, 1.0f) << "lifted by jumpforce";
  }

  // Its cues, from the dump's record of its audio source; it ends on the ground.
  const json* player = nullptr;
  for (const json& o : r.dump["objects"])
    if (o["tag"] == "Player" && o["active"].get<bool>()) player = &o;
  ASSERT_NE(player, nullptr);
  std::map<std::string, int> plays;
  const json* motor = nullptr;
  for (const json& c : (*player)["components"]) {
    if (c["type"] == "AudioSource") plays = c["runtime"]["plays"].get<std::map<std::string, int>>();
    if (c["type"] == "CharacterMotor") motor = &c["runtime"];
  }
  EXPECT_GT(plays[p.step], 5) << "footsteps";
  EXPECT_GE(plays[p.attack_cue], 1) << "the attack's cue";
  EXPECT_GE(plays[p.eat_cue], 1);
  ASSERT_NE(motor, nullptr);
  EXPECT_TRUE((*motor)["grounded"].get<bool>());
  EXPECT_NEAR((*player)["position"][1].get<float>(), (*motor)["ground_height"].get<float>(), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(FirstTemplate, PlayedBody, ::testing::ValuesIn(kPlayed),
                         [](const ::testing::TestParamInfo<Played>& i) { return std::string(i.param.word); });

// --- computer-controlled, in every map -----------------------------------------------------------

/// The map's ground under (x, z): the lowest and highest height sample of its cell.
struct Ground {
  float x0, z0, cell_x, cell_z, y0;
  int nx, nz;
  std::vector<float> heights;
  std::pair<float, float> range_at(float x, float z) const {
    const int cx = std::clamp(static_cast<int>(std::floor((x - x0) / cell_x)), 0, nx - 2);
    const int cz = std::clamp(static_cast<int>(std::floor((z - z0) / cell_z)), 0, nz - 2);
    float lo = 1e30f, hi = -1e30f;
    for (int dz = 0; dz < 2; ++dz)
      for (int dx = 0; dx < 2; ++dx) {
        const float h = heights[static_cast<std::size_t>((cz + dz) * nx + cx + dx)];
        lo = std::min(lo, h);
        hi = std::max(hi, h);
      }
    return {y0 + lo, y0 + hi};
  }
};

class WanderingBodies : public ::testing::TestWithParam<std::string_view> {};

TEST_P(WanderingBodies, WalkTheHillsOnTheGround) {
  const std::string map(GetParam());
  e2e::ScratchDir dir("bodies_wander_" + map);
  dir.write("prefs.json", R"({"Dino": 0})");
  dir.write("input.json", R"([{"frame": 2, "tap": "O"}])");
  auto r = e2e::run_talonfell({"--headless", "--scene", map, "--seconds", "25", "--seed", "5", "--data-dir",
                               dir.path().string(), "--input", (dir / "input.json").string()},
                              dir / "dump.json");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  Ground g{};
  for (const json& o : r.dump["objects"])
    if (o["name"] == "Ground")
      if (const json* t = e2e::find_fields(o, "TerrainCollider")) {
        g.nx = (*t)["samples_x"];
        g.nz = (*t)["samples_z"];
        g.heights = (*t)["heights"].get<std::vector<float>>();
        g.x0 = o["position"][0];
        g.y0 = o["position"][1];
        g.z0 = o["position"][2];
        g.cell_x = (*t)["size"][0].get<float>() / static_cast<float>(g.nx - 1);
        g.cell_z = (*t)["size"][1].get<float>() / static_cast<float>(g.nz - 1);
      }
  ASSERT_GT(g.nx, 1);

  const std::set<std::string> twelve = {"RexAI",  "SpinoAI", "RaptorAI", "DiloAI", "OviAI",  "CompAI",
                                        "TricAI", "StegAI",  "AnkyAI",   "DimeAI", "ParaAI", "BrachAI"};
  int animals = 0, walking = 0;
  std::set<std::string> seen;
  for (const json& o : r.dump["objects"]) {
    if (!o["active"].get<bool>() || !twelve.count(o["name"].get<std::string>())) continue;
    ++animals;
    seen.insert(o["name"].get<std::string>());
    const json* motor = nullptr;
    const json* body = nullptr;
    for (const json& c : o["components"]) {
      if (c["type"] == "CharacterMotor") motor = &c["runtime"];
      if (c.contains("runtime") && c["runtime"].contains("body")) body = &c["runtime"]["body"];
    }
    ASSERT_NE(motor, nullptr) << o["path"];
    ASSERT_NE(body, nullptr) << o["path"];
    const float x = o["position"][0], y = o["position"][1], z = o["position"][2];
    const auto [lo, hi] = g.range_at(x, z);
    if ((*motor)["grounded"].get<bool>()) {
      // On the ground: on the map's own terrain there, neither in it nor above it.
      EXPECT_NEAR(y, (*motor)["ground_height"].get<float>(), 1e-3f) << o["path"];
      EXPECT_GE(y, lo - 0.01f) << o["path"] << " sinks";
      EXPECT_LE(y, hi + 0.01f) << o["path"] << " floats";
    } else {
      // Just spawned above it: falling onto it, never rising away.
      EXPECT_LT((*motor)["vertical_speed"].get<float>(), 0.0f) << o["path"];
      EXPECT_GT(y, lo) << o["path"];
    }
    walking += std::abs((*body)["velocity"].get<float>()) > 0.05f;
  }
  EXPECT_GT(animals, 0);
  EXPECT_GT(walking, 0) << "some of them are on their way";
  int quadrupeds = 0;
  for (const char* q : {"TricAI", "StegAI", "AnkyAI", "DimeAI", "ParaAI", "BrachAI"}) quadrupeds += seen.count(q);
  EXPECT_GT(quadrupeds, 0) << "quadrupeds among them";
}

INSTANTIATE_TEST_SUITE_P(EveryMap, WanderingBodies, ::testing::ValuesIn(talonfell::kMapNames),
                         [](const ::testing::TestParamInfo<std::string_view>& i) { return std::string(i.param); });

}  // namespace
