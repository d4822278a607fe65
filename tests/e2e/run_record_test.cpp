// What a run records, through the runner: stable ids in the dump, the
// per-frame trace, timeline clicks on UI elements by path, the log's scene
// and preferences lines, and a broken input map reported, not crashed on.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "run_talonfell.h"

namespace {

using nlohmann::json;

std::vector<json> read_lines(const std::filesystem::path& p) {
  std::vector<json> out;
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
  return out;
}

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(RunRecord, TheTraceHasOneLinePerFrameAndFollowsAMovingObject) {
  e2e::ScratchDir dir("trace");
  auto r = e2e::run_talonfell({"--headless", "--scene", "Sample", "--frames", "30", "--data-dir", dir.path().string(),
                               "--trace", (dir / "trace.jsonl").string(), "--trace-object", "/Mover", "--trace-object",
                               "tag:MainCamera", "--trace-object", "/NoSuchObject"});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  std::vector<json> lines = read_lines(dir / "trace.jsonl");
  ASSERT_EQ(lines.size(), 30u);
  double z_before = -1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i]["frame"], i + 1);
    ASSERT_EQ(lines[i]["objects"].size(), 2u);  // the missing object is left out
    const json& mover = lines[i]["objects"][0];
    EXPECT_EQ(mover["path"], "/Mover");
    EXPECT_GT(mover["position"][2].get<double>(), z_before);  // 1.5 units a second along z
    z_before = mover["position"][2].get<double>();
    EXPECT_EQ(lines[i]["objects"][1]["path"], "/Main Camera");
  }
  EXPECT_NEAR(z_before, 1.5 * 30 / 60.0, 1e-3);
}

TEST(RunRecord, TraceOptionsAreChecked) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--trace-object", "/Mover"}, "--trace-object needs --trace FILE"},
      {{"--trace", "/tmp/x.jsonl", "--trace-object", "Mover"}, "--trace-object Mover: expected an object path"},
      {{"--trace", "/tmp/x.jsonl", "--trace-object", "tag:"}, "\"tag:\" needs a tag"},
      {{"--headless", "--scene", "Sample", "--frames", "1", "--trace", "/nonexistent/dir/t.jsonl"},
       "cannot write /nonexistent/dir/t.jsonl"},
  };
  for (auto& c : cases) {
    auto r = e2e::run_talonfell(c.args);
    EXPECT_NE(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
  EXPECT_NE(e2e::run_talonfell({"--help"}).output.find("--trace-object SEL"), std::string::npos);
}

// The play scene's Back button, clicked by its path, goes back to the main
// menu as a player's click would; a click on another button does not; a
// path that does not exist is logged with the event and the run goes on.
TEST(RunRecord, AClickByPathReachesTheButtonThere) {
  struct Case {
    const char* name;
    json timeline;
    int back_to_menu;
  } cases[] = {
      {"click Back", json::array({{{"frame", 10}, {"click", "/Play/HUD/Canvas/Back"}}}), 99},
      {"tap Back", json::array({{{"time", 0.2}, {"tap", "/Play/HUD/Canvas/Back"}}}), 99},
      {"click Sleep", json::array({{{"frame", 10}, {"click", "/Play/HUD/Canvas/Sleep"}}}), 0},
      {"a missing path, then Back",
       json::array(
           {{{"frame", 5}, {"click", "/Play/HUD/Canvas/Bcak"}}, {{"frame", 10}, {"click", "/Play/HUD/Canvas/Back"}}}),
       99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::ScratchDir dir("click");
    dir.write("prefs.json", R"({"Dino": 2})");
    dir.write("input.json", c.timeline.dump());
    auto r = e2e::run_talonfell({"--headless", "--scene", "DinoIsland", "--frames", "30", "--data-dir",
                                 dir.path().string(), "--input", (dir / "input.json").string()},
                                dir / "dump.json");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    json prefs = json::parse(e2e::read_file(dir / "prefs.json"));
    EXPECT_EQ(prefs.value("BackToMenu", 0), c.back_to_menu);
    EXPECT_EQ(e2e::find_object(r.dump, "/MainMenu") != nullptr, c.back_to_menu == 99);
    // Each load and each write of the preferences is one line of the log.
    EXPECT_EQ(count(r.output, "scene loaded: DinoIsland (handle 1)\n"), 1) << r.output;
    EXPECT_EQ(count(r.output, "scene loaded: MainMenu (handle 2)\n"), c.back_to_menu == 99 ? 1 : 0);
    EXPECT_EQ(count(r.output, "preferences saved: " + (dir / "prefs.json").string() + "\n"),
              c.back_to_menu == 99 ? 1 : 0)
        << r.output;
  }
  e2e::ScratchDir dir("click_missing");
  dir.write("prefs.json", R"({"Dino": 2})");
  dir.write("input.json", R"([{"frame": 5, "click": "/Play/HUD/Canvas/Bcak"}])");
  auto r = e2e::run_talonfell({"--headless", "--scene", "DinoIsland", "--frames", "10", "--data-dir",
                               dir.path().string(), "--input", (dir / "input.json").string()});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(count(r.output, "input timeline: event 0: cannot click \"/Play/HUD/Canvas/Bcak\": no object at this path"),
            1)
      << r.output;
}

// Ids are creation sequence numbers: the same run, dumped after 1 s and
// after 3 s, names each spawned animal by the same id.
TEST(RunRecord, TheDumpsIdsFollowOneAnimalBetweenDumps) {
  e2e::ScratchDir dir("ids");
  dir.write("prefs.json", R"({"Dino": 2})");
  auto run = [&](const char* seconds, const char* file) {
    return e2e::run_talonfell(
        {"--headless", "--scene", "DinoIsland", "--seconds", seconds, "--seed", "3", "--data-dir", dir.path().string()},
        dir / file);
  };
  auto early = run("1", "early.json"), late = run("3", "late.json");
  ASSERT_EQ(early.exit_code, 0);
  ASSERT_EQ(late.exit_code, 0);
  std::map<std::uint64_t, const json*> by_id;
  for (const json& o : late.dump["objects"]) by_id[o["id"].get<std::uint64_t>()] = &o;
  int animals = 0;
  for (const json& o : early.dump["objects"]) {
    bool ai = false;
    for (const json& c : o["components"]) ai |= c.contains("fields") && c["fields"].value("IsAI", false);
    if (!ai) continue;
    ++animals;
    auto it = by_id.find(o["id"].get<std::uint64_t>());
    ASSERT_NE(it, by_id.end()) << o["path"];
    EXPECT_EQ((*it->second)["path"], o["path"]);
  }
  EXPECT_GT(animals, 0);
  // The game's own state rides along: the shared score beside the score controller's fields.
  const json* rig = e2e::find_object(late.dump, "/Play/Dinosaurs/Comp");
  ASSERT_NE(rig, nullptr);
  bool score = false;
  for (const json& c : (*rig)["components"])
    if (c["type"] == "ScoreController") score = c["runtime"].contains("Score") && c["runtime"].contains("HighScore");
  EXPECT_TRUE(score);
}

// A broken input map is reported by --check-content and costs a run nothing
// but its named axes.
TEST(RunRecord, ABrokenInputMapIsReportedAndRunsGoOn) {
  struct Case {
    const char* name;
    std::string map;
    const char* fault;
  } cases[] = {
      {"bad entry",
       R"({"axes": [{"name": "Ok", "type": "keys", "positive": "W"}, {"name": "Run", "type": "keys", "positive": "Shiftt"}]})",
       "input.json: axis entry 1 (\"Run\"): unknown key \"Shiftt\" in \"positive\""},
      {"nested 100000 deep",
       R"({"axes": [{"name": "Run", "type": )" + std::string(100000, '[') + std::string(100000, ']') + "}]}",
       "input.json: JSON nested deeper than 64 levels at line 1, column 96"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::ScratchDir dir("input_map");
    const auto content = e2e::content_with(dir, "input.json", c.map);
    auto check = e2e::run_talonfell({"--check-content", "--content-dir", content.string()});
    EXPECT_EQ(check.exit_code, 1) << check.output;
    EXPECT_NE(check.output.find(c.fault), std::string::npos) << check.output.substr(0, 500);
    EXPECT_NE(check.output.find("content faults: 1 fault(s)"), std::string::npos) << check.output.substr(0, 500);
    auto run = e2e::run_talonfell({"--headless", "--scene", "Sample", "--frames", "5", "--content-dir",
                                   content.string(), "--data-dir", dir.path().string()});
    EXPECT_EQ(run.exit_code, 0) << run.output.substr(0, 500);
    EXPECT_LT(run.output.size(), 2000u);
  }
}

}  // namespace
