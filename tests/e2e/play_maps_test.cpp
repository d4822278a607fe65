// Runs talonfell headless on each of the five maps with a stored species and
// a scripted input timeline, and reads the outcome from the scene dump, the
// log and the preferences file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "run_talonfell.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Map {
  const char* scene;
  int dino;             // stored species (roster index)
  const char* species;  // its roster slot's object name
  bool large_world;     // every spawner step runs
  int count;            // the map's target per species
  std::set<std::string> lists;  // the spawner lists filled for this player on a normal map

  friend void PrintTo(const Map& m, std::ostream* os) { *os << m.scene << " as " << m.species; }
};

const std::set<std::string> kAllLists{"Anky", "Tric", "Steg", "Brach", "Comp", "Dilo", "Para",
                                      "Ovi",  "Rapt", "Rex",  "Spino", "Dime", "Igua", "Troo"};

// One species of each size class over the five maps; Styra replaces Tric.
const Map kMaps[] = {
    {"DinoIsland", 2, "Comp", false, 2, {"Anky", "Tric", "Steg", "Comp", "Dilo", "Ovi", "Rapt", "Troo"}},
    {"MainScene", 7, "Rex", false, 3, {"Anky", "Tric", "Steg", "Brach", "Para", "Rex", "Spino", "Dime", "Igua"}},
    {"DesertScene", 0, "Anky", true, 2, {}},
    {"SnowScene", 16, "Ptera", true, 2, {}},
    {"LargeWorldMain", 12, "Styra", true, 4, {}},
};

/// One headless run in a fresh data folder.
class HeadlessRun {
 public:
  HeadlessRun(const Map& m, const std::string& tag, const json& timeline, int frames) {
    dir_ = fs::temp_directory_path() / ("tf-e2e-" + std::string(m.scene) + "-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "prefs.json") << json{{"Dino", m.dino}}.dump();
    std::ofstream(dir_ / "input.json") << timeline.dump();
    e2e::RunResult r = e2e::run_talonfell(
        {"--headless", "--scene", m.scene, "--frames", std::to_string(frames), "--seed", "7", "--data-dir",
         dir_.string(), "--input", (dir_ / "input.json").string(), "--log-file", (dir_ / "log.txt").string()},
        dir_ / "dump.json");
    status_ = r.exit_code;
    dump_ = std::move(r.dump);
    std::ifstream p(dir_ / "prefs.json");
    if (p) prefs_ = json::parse(p, nullptr, false);
    std::ifstream l(dir_ / "log.txt");
    for (std::string line; std::getline(l, line);) log_.push_back(line);
  }
  ~HeadlessRun() {
    if (!::testing::Test::HasFailure()) fs::remove_all(dir_);
  }

  int status() const { return status_; }
  const json& dump() const { return dump_; }
  const json& prefs() const { return prefs_; }
  int log_count(const std::string& line) const {
    int n = 0;
    for (auto& l : log_) n += l == line;
    return n;
  }
  const json* object(const std::string& path) const { return e2e::find_object(dump_, path); }
  const json* fields(const std::string& path, const std::string& type) const {
    const json* o = object(path);
    return o ? e2e::find_fields(*o, type) : nullptr;
  }
  std::string where() const { return dir_.string(); }

 private:
  fs::path dir_;
  int status_ = -1;
  json dump_, prefs_;
  std::vector<std::string> log_;
};

class PlayMaps : public ::testing::TestWithParam<Map> {};

// Attack held (key O) from frame 10: the species bites, the player's own
// attack costs it health until TakeDamage ends the run; the blows on the
// Pachy grazing by the start bring it down and score points.
TEST_P(PlayMaps, ARunFromCreationToGameOver) {
  const Map& m = GetParam();
  const json timeline = json::array({{{"frame", 10}, {"press", "O"}}});
  HeadlessRun run(m, "play", timeline, 900);
  ASSERT_EQ(run.status(), 0) << run.where();
  ASSERT_TRUE(run.dump().is_object()) << run.where();

  // The chosen rig alone is active and tagged "Player".
  int players = 0;
  std::string player;
  for (auto& o : run.dump()["objects"])
    if (o["tag"] == "Player" && o["active"] == true) {
      ++players;
      player = o["path"];
    }
  EXPECT_EQ(players, 1);
  EXPECT_EQ(player, std::string("/Play/Dinosaurs/") + m.species);

  // The needs drain 2 units once a second (20 s of frames).
  const double seconds = run.dump()["time"].get<double>();
  const json* hunger = run.fields("/Play/HUD/Canvas/Bars/Hunger", "ProgressBar");
  ASSERT_NE(hunger, nullptr);
  const int drained = 720 - (*hunger)["current"].get<int>();
  EXPECT_EQ(drained % 2, 0);
  EXPECT_GE(drained / 2, static_cast<int>(std::floor(seconds)) - 1);
  EXPECT_LE(drained / 2, static_cast<int>(std::floor(seconds)));

  // The spawner filled the lists of the steps this player's size runs.
  const json* sm = run.fields("/Play/Spawner", "SpawnManager");
  ASSERT_NE(sm, nullptr);
  const std::set<std::string>& want = m.large_world ? kAllLists : m.lists;
  const int count = m.count;
  for (const std::string& list : kAllLists) {
    std::string name = list == "Tric" && m.dino == 12 ? "Styra" : list;
    EXPECT_EQ((*sm)[name].size(), want.contains(list) ? static_cast<std::size_t>(count) : 0u) << name;
  }
  if (m.dino == 12) {
    EXPECT_TRUE((*sm)["Tric"].empty());
  }
  EXPECT_TRUE((*sm)["Arge"].empty());

  // The attack reached the species; health at 0 ended the run once.
  const json* damage = run.fields(player, "DamageController");
  ASSERT_NE(damage, nullptr);
  EXPECT_TRUE((*damage)["GameOver"].get<bool>());
  const json* health = run.fields("/Play/HUD/Canvas/Bars/Health", "ProgressBar");
  EXPECT_LE((*health)["current"].get<int>(), 0);
  EXPECT_EQ(run.log_count("GameOver"), 1);
  EXPECT_EQ(run.log_count("host call: ShowADOnPlay()"), 1) << "the game over tells the host, once";
  const json* screen = run.object("/Play/GameOver");
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE((*screen)["active"].get<bool>());

  // The blows scored, and the score and the best score were stored.
  ASSERT_TRUE(run.prefs().is_object()) << run.where();
  EXPECT_GT(run.prefs().value("Score", 0), 0);
  EXPECT_EQ(run.prefs().value("HighScore", 0), run.prefs().value("Score", -1));
}

TEST_P(PlayMaps, EscapeReturnsToTheMainMenu) {
  const Map& m = GetParam();
  const json timeline = json::array({{{"frame", 20}, {"tap", "Escape"}}});
  HeadlessRun run(m, "back", timeline, 30);
  ASSERT_EQ(run.status(), 0) << run.where();
  EXPECT_EQ(run.prefs().value("BackToMenu", 0), 99);
  EXPECT_NE(run.object("/MainMenu"), nullptr);
  EXPECT_EQ(run.object("/Play"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(FiveMaps, PlayMaps, ::testing::ValuesIn(kMaps),
                         [](const ::testing::TestParamInfo<Map>& i) { return std::string(i.param.scene); });

}  // namespace
