// Runs talonfell headless from the main menu, driven only by clicks on object
// paths and key taps: pick a species and a map, land in the map as that
// species, eat, go back with Escape, and visit the map selection again. One
// journey per map, each with another species; the scene dump, the log and
// the preferences file tell what happened.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_talonfell.h"

namespace {

using nlohmann::json;

struct Route {
  const char* map;      // the map scene
  int map_index;        // its "CurrentScene"
  int map_steps;        // clicks from map 0: positive Next, negative Prev
  const char* species;  // its roster slot's object name
  int dino;             // its "Dino" slot
  int dino_steps;       // clicks from slot 0: positive Next, negative Prev

  friend void PrintTo(const Route& r, std::ostream* os) { *os << r.map << " as " << r.species; }
};

const Route kRoutes[] = {
    {"DinoIsland", 0, 0, "Anky", 0, 0},
    {"MainScene", 1, 1, "Rex", 7, 7},
    {"DesertScene", 2, 2, "Bary", 21, -1},   // Prev from the first species wraps to the last
    {"SnowScene", 3, 3, "Ptera", 16, -6},
    {"LargeWorldMain", 4, -1, "Comp", 2, 2},  // Prev from the first map wraps to the last
};

/// A scripted timeline built in frames at the runner's default 60 a second.
class Timeline {
 public:
  /// A click, and the frames its press, release and any scene load take.
  void click(const std::string& path) {
    events_.push_back({{"frame", frame_}, {"click", path}});
    frame_ += 4;
  }
  void clicks(const std::string& next, const std::string& prev, int steps) {
    for (int i = 0; i < (steps < 0 ? -steps : steps); ++i) click(steps < 0 ? prev : next);
  }
  void tap(const std::string& key) {
    events_.push_back({{"frame", frame_}, {"tap", key}});
    frame_ += 4;
  }
  void wait(int frames) { frame_ += frames; }
  int frame() const { return frame_; }
  const json& events() const { return events_; }

 private:
  json events_ = json::array();
  int frame_ = 3;
};

constexpr int kChoiceDelayFrames = 3 * 60 + 10;  // the species selection's 3 s, and a little
constexpr int kMapLoadFrames = 20;               // the router's asynchronous load, and a little

/// Main menu, species, map: the timeline up to the frame the map is in.
Timeline into_the_map(const Route& r) {
  Timeline t;
  t.click("/MainMenu/Canvas/Play");
  t.clicks("/DinoMenu/Canvas/Selection/Next", "/DinoMenu/Canvas/Selection/Prev", r.dino_steps);
  t.click("/DinoMenu/Canvas/Selection/Play");
  t.wait(kChoiceDelayFrames);
  t.clicks("/SceneMenu/Canvas/Next", "/SceneMenu/Canvas/Prev", r.map_steps);
  t.click("/SceneMenu/Canvas/Play");
  t.wait(kMapLoadFrames);
  return t;
}

struct Journey {
  Journey(const std::string& name, const Timeline& t) : dir(name) {
    dir.write("input.json", t.events().dump());
    result = e2e::run_talonfell({"--headless", "--frames", std::to_string(t.frame()), "--seed", "3", "--data-dir",
                                 dir.path().string(), "--input", (dir / "input.json").string()},
                                dir / "dump.json");
    prefs = json::parse(e2e::read_file(dir / "prefs.json"), nullptr, false);
  }
  /// The scenes loaded, in order, from the log.
  std::vector<std::string> loads() const {
    std::vector<std::string> out;
    const std::string mark = "scene loaded: ";
    for (std::size_t at = result.output.find(mark); at != std::string::npos; at = result.output.find(mark, at + 1)) {
      const std::size_t start = at + mark.size();
      out.push_back(result.output.substr(start, result.output.find(" (", start) - start));
    }
    return out;
  }
  std::vector<std::string> active_players() const {
    std::vector<std::string> out;
    for (auto& o : result.dump["objects"])
      if (o["tag"] == "Player" && o["active"] == true) out.push_back(o["path"]);
    return out;
  }
  const json* fields(const std::string& path, const std::string& type) const {
    const json* o = e2e::find_object(result.dump, path);
    return o ? e2e::find_fields(*o, type) : nullptr;
  }

  e2e::ScratchDir dir;
  e2e::RunResult result;
  json prefs;
};

json stored(const json& prefs, std::initializer_list<const char*> keys) {
  json out = json::object();
  for (const char* k : keys)
    if (prefs.contains(k)) out[k] = prefs[k];
  return out;
}

class FrontendFlow : public ::testing::TestWithParam<Route> {};

TEST_P(FrontendFlow, PickASpeciesAndAMapAndLandInIt) {
  const Route& r = GetParam();
  Journey run(std::string("land_") + r.map, into_the_map(r));
  ASSERT_EQ(run.result.exit_code, 0) << run.result.output;
  EXPECT_EQ(run.loads(), (std::vector<std::string>{"MainMenu", "DinoMenu", "SceneMenu", r.map}));
  EXPECT_EQ(run.active_players(), std::vector<std::string>{std::string("/Play/Dinosaurs/") + r.species});
  EXPECT_NE(run.result.output.find("Load Next Level\nCurrent Level Ad: " + std::to_string(r.map_index) + "\n"),
            std::string::npos);
  EXPECT_EQ(stored(run.prefs, {"Dino", "CurrentScene", "BackToMenu"}),
            (json{{"Dino", r.dino}, {"CurrentScene", r.map_index}}));
  // The router came along from the main menu: one, its overlay off again.
  int routers = 0;
  for (auto& o : run.result.dump["objects"]) routers += o["tag"] == "AdController";
  EXPECT_EQ(routers, 1);
  const json* overlay = e2e::find_object(run.result.dump, "/AdController/Loading");
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE((*overlay)["active"].get<bool>());
}

TEST_P(FrontendFlow, BackToTheMenuAndTheBestScoreOnTheSecondVisit) {
  const Route& r = GetParam();
  Timeline t = into_the_map(r);
  t.tap("RightShift");  // eating scores 5
  t.tap("Escape");
  t.click("/MainMenu/Canvas/Play");
  t.click("/DinoMenu/Canvas/Selection/Play");
  t.wait(kChoiceDelayFrames);
  Journey run(std::string("back_") + r.map, t);
  ASSERT_EQ(run.result.exit_code, 0) << run.result.output;
  EXPECT_EQ(run.loads(),
            (std::vector<std::string>{"MainMenu", "DinoMenu", "SceneMenu", r.map, "MainMenu", "DinoMenu", "SceneMenu"}));
  EXPECT_EQ(stored(run.prefs, {"Dino", "CurrentScene", "BackToMenu", "HighScore"}),
            (json{{"Dino", r.dino}, {"CurrentScene", r.map_index}, {"BackToMenu", 99}, {"HighScore", 5}}));
  const json* best = run.fields("/SceneMenu/Canvas/HighScore", "Text");
  ASSERT_NE(best, nullptr);
  EXPECT_EQ((*best)["text"], "高分: 5");
  // The selection opens on the map played last.
  const json* selection = run.fields("/SceneMenu", "SceneSelection");
  const json* name = run.fields("/SceneMenu/Canvas/MapName", "Text");
  ASSERT_NE(selection, nullptr);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ((*selection)["CurrentScene"], r.map_index);
  EXPECT_EQ((*name)["text"], (*selection)["SceneDescription"][static_cast<std::size_t>(r.map_index)]);
}

INSTANTIATE_TEST_SUITE_P(FiveMaps, FrontendFlow, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<Route>& i) { return std::string(i.param.map); });

// The game starts in the main menu; Escape there ends the program at once
// and cleanly, its preferences written.
TEST(FrontendStart, TheGameStartsInTheMainMenuAndEscapeQuits) {
  e2e::ScratchDir dir("quit");
  dir.write("prefs.json", R"({"BackToMenu": 99, "Dino": 4})");
  dir.write("input.json", R"([{"frame": 5, "tap": "Escape"}])");
  auto r = e2e::run_talonfell({"--headless", "--frames", "600", "--data-dir", dir.path().string(), "--input",
                               (dir / "input.json").string()},
                              dir / "dump.json");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.output.find("scene loaded: "), r.output.find("scene loaded: MainMenu (handle 1)"));
  EXPECT_EQ(r.dump["frame"], 5) << "the run ends in the frame Escape went down";
  EXPECT_NE(r.output.find("scene load of MainMenu dropped: the program is quitting"), std::string::npos);
  EXPECT_EQ(json::parse(e2e::read_file(dir / "prefs.json")), (json{{"Dino", 4}}))
      << "the router's creation deleted the old mark, and the file says so";
}

}  // namespace
