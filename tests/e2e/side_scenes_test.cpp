// Runs talonfell headless from the main menu through each side scene: a
// click on its button opens it, Escape brings the main menu back, and the
// next button works again; the museum's screenshot button writes its
// picture under a name without the date's separators.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_talonfell.h"

namespace {

using nlohmann::json;

std::vector<std::string> loads(const std::string& output) {
  std::vector<std::string> out;
  const std::string mark = "scene loaded: ";
  for (std::size_t at = output.find(mark); at != std::string::npos; at = output.find(mark, at + 1)) {
    const std::size_t start = at + mark.size();
    out.push_back(output.substr(start, output.find(" (", start) - start));
  }
  return out;
}

TEST(SideScenes, EachOpensFromTheMainMenuAndEscapeReturns) {
  e2e::ScratchDir dir("side_scenes");
  json events = json::array();
  int frame = 3;
  const std::pair<const char*, const char*> sides[] = {
      {"Museum", "Museum"}, {"Safari", "SafariScene"}, {"DinoPaint", "DinoPaint"},
      {"Store", "Store"},   {"MoreGames", "MoreGames"},
  };
  for (auto [button, scene] : sides) {
    events.push_back({{"frame", frame}, {"click", std::string("/MainMenu/Canvas/") + button}});
    frame += 10;
    if (std::string(scene) == "Museum") {
      events.push_back({{"frame", frame}, {"click", "/Museum/Canvas/Screenshot"}});
      frame += 5;
    }
    events.push_back({{"frame", frame}, {"tap", "Escape"}});
    frame += 10;
  }
  dir.write("input.json", events.dump());
  auto r = e2e::run_talonfell({"--headless", "--frames", std::to_string(frame), "--data-dir", dir.path().string(),
                               "--input", (dir / "input.json").string()},
                              dir / "dump.json");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(loads(r.output), (std::vector<std::string>{"MainMenu", "Museum", "MainMenu", "SafariScene", "MainMenu",
                                                       "DinoPaint", "MainMenu", "Store", "MainMenu", "MoreGames",
                                                       "MainMenu"}));
  // The fixed date (2024-06-15) in the short form of the run's culture, then the number.
  std::size_t shots = 0;
  for (auto& e : std::filesystem::directory_iterator(dir / "screenshots")) {
    ++shots;
    const std::string name = e.path().filename().string();
    EXPECT_EQ(name.rfind("Talonfell", 0), 0u) << name;
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_EQ(name.substr(name.size() - 5), "1.png") << name;
  }
  EXPECT_EQ(shots, 1u);
  EXPECT_EQ(r.output.find("rror"), std::string::npos) << r.output;
}

// In the paint scene a press held on the model for 1000 frames is baked: the
// canvas base shows a run-time texture and the strokes are gone (the pixels
// of the bake are read back in tests/game/paint/paint_journey_test.cpp).
TEST(SideScenes, AStrokeHeldOnThePaintModelIsBaked) {
  e2e::ScratchDir dir("paint");
  const json events = json::array({
      json{{"frame", 3}, {"click", "/MainMenu/Canvas/DinoPaint"}},
      json{{"frame", 10}, {"mouse", {640, 360}}},
      json{{"frame", 11}, {"press", "Mouse0"}},
      json{{"frame", 1030}, {"release", "Mouse0"}},
  });
  dir.write("input.json", events.dump());
  auto r = e2e::run_talonfell({"--headless", "--frames", "1060", "--data-dir", dir.path().string(), "--input",
                               (dir / "input.json").string()},
                              dir / "dump.json");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const json* base = e2e::find_object(r.dump, "/DinoPaint/Canvas Rig/CanvasBase");
  ASSERT_NE(base, nullptr);
  const json* sprite = e2e::find_fields(*base, "SpriteRenderer");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ((*sprite)["sprite"], "runtime:1");
  const json* painter = e2e::find_fields(*e2e::find_object(r.dump, "/DinoPaint/Painter"), "TexturePainter");
  ASSERT_NE(painter, nullptr);
  EXPECT_EQ((*painter)["saving"], false);
  int strokes = 0;
  for (auto& o : r.dump["objects"])
    strokes += o["path"].get<std::string>().rfind("/DinoPaint/Canvas Rig/BrushContainer/", 0) == 0;
  EXPECT_EQ(strokes, (*painter)["brushCounter"].get<int>()) << "only the strokes since the bake are left";
  EXPECT_LT(strokes, 30);
}

}  // namespace
