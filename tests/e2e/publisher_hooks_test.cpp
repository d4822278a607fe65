// Runs talonfell headless in every scene of the shipped content and presses
// each of its buttons and toggles by object path: each one reaches the host
// (the desktop's logging host, read from the log) with the placement its
// name selects in the shipped name lists, besides the control's own host
// calls. The bridge's dump says which placement each control of the scene
// was hooked with, inactive ones included. A press that leaves the scene
// ends its run; the next run starts again in the scene with the controls not
// pressed yet.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_talonfell.h"

namespace {

using nlohmann::json;

const char* const kScenes[] = {"MainMenu",  "DinoMenu",  "SceneMenu",  "DinoIsland",
                               "MainScene", "DesertScene", "SnowScene", "LargeWorldMain"};

/// The placement a button's name selects in the shipped lists: the first of
/// the eight lists holding it; none for lists 0, 1 and 7; ShowADOnAnyWhere
/// for a name in no list. Toggles: list 0 none, list 1 ShowADOnPlay, else
/// ShowADOnAnyWhere.
struct NameLists {
  NameLists() {
    const json r = json::parse(e2e::read_file(std::string(TALONFELL_CONTENT_DIR) + "/resources/btnManager.json"));
    data = r.at("data");
  }
  std::string button(const std::string& name) const {
    static const std::pair<const char*, const char*> kLists[] = {
        {"NoAdButtons", "none"},          {"RewardedAdButtons", "none"},     {"GameplayButtons", "ShowADOnPlay"},
        {"GameStartButtons", "ShowADOnStart"}, {"GamePauseButtons", "ShowADOnPause"},
        {"GameSettingsButtons", "ShowADOnSetting"}, {"BackButtons", "ShowADOnBack"}, {"OldAdButtons", "none"}};
    for (auto [list, placement] : kLists)
      if (holds(data["ButtonLists"], list, name)) return placement;
    return "ShowADOnAnyWhere";
  }
  std::string toggle(const std::string& name) const {
    if (holds(data["ToggleLists"], "NoAdToggles", name)) return "none";
    if (holds(data["ToggleLists"], "GameplayToggles", name)) return "ShowADOnPlay";
    return "ShowADOnAnyWhere";
  }
  static bool holds(const json& lists, const char* list, const std::string& name) {
    if (!lists.contains(list)) return false;
    const json& l = lists[list];
    return std::find(l.begin(), l.end(), name) != l.end();
  }
  json data;
};

/// The host calls a control makes of its own when pressed, besides the hook's.
std::vector<std::string> own_calls(const std::string& name) {
  if (name == "QX_MoreGameManager") return {"MoreGame"};
  if (name == "QX_PolicyManager") return {"Policy"};
  if (name == "QX_LogOutButton") return {"CleanPackageData"};
  return {};
}

/// What the controls tell the host each time they are enabled (a scene that
/// a press loads brings its own).
bool enabling_call(const std::string& method) {
  return method == "SetZhuxiao" || method == "SetEmail" || method == "SetMoreGame" || method == "SetPolicy";
}

struct Control {
  std::string path, name, placement;
  bool toggle = false;
  bool pressable = false;  // active, enabled and interactable: a player can press it
};

/// The host methods in "host call: Method(args)" lines, cut into the stretch
/// after each marker "cannot click "/Mark-<i>"" up to the next.
struct Windows {
  explicit Windows(const std::string& log) {
    int current = -1;
    std::size_t at = 0;
    while (at < log.size()) {
      std::size_t end = log.find('\n', at);
      if (end == std::string::npos) end = log.size();
      const std::string line = log.substr(at, end - at);
      at = end + 1;
      const std::size_t mark = line.find("cannot click \"/Mark-");
      if (mark != std::string::npos) {
        current = std::stoi(line.substr(mark + 20));
        calls[current];
        continue;
      }
      const std::size_t missed = line.find("cannot click \"/");
      if (missed != std::string::npos && current >= 0) {
        not_pressed.push_back(current);
        continue;
      }
      const std::string prefix = "host call: ";
      if (current >= 0 && line.starts_with(prefix)) {
        const std::string method = line.substr(prefix.size(), line.find('(') - prefix.size());
        if (!enabling_call(method)) calls[current].push_back(method);
      }
    }
  }
  std::map<int, std::vector<std::string>> calls;
  std::vector<int> not_pressed;  // markers whose press found no element (the scene was left)
};

class PublisherHooks : public ::testing::TestWithParam<const char*> {};

TEST_P(PublisherHooks, EveryControlReachesTheHostWithItsPlacement) {
  const std::string scene = GetParam();
  const NameLists lists;
  e2e::ScratchDir dir(std::string("hooks_") + scene);
  dir.write("prefs.json", json{{"Dino", 3}}.dump());  // Dilo: a species with a jump button

  // What the scene holds and how the bridge hooked it.
  e2e::RunResult first = e2e::run_talonfell(
      {"--headless", "--scene", scene, "--frames", "5", "--data-dir", dir.path().string()}, dir / "dump.json");
  ASSERT_EQ(first.exit_code, 0) << first.output;
  const json* bridge = e2e::find_object(first.dump, "/QX_ADManager");
  ASSERT_NE(bridge, nullptr) << "the scene holds the bridge";
  const json* hooks = nullptr;
  for (auto& c : (*bridge)["components"])
    if (c["type"] == "ShowADManager") hooks = &c["runtime"];
  ASSERT_NE(hooks, nullptr);
  EXPECT_EQ((*hooks)["_thisScene"], scene);
  std::map<std::string, std::string> hooked;
  for (const char* kind : {"buttons", "toggles"})
    for (auto& h : (*hooks)[kind]) hooked[h["path"]] = h["placement"];

  std::vector<Control> controls;
  for (auto& o : first.dump["objects"])
    for (auto& c : o["components"]) {
      const bool toggle = c["type"] == "Toggle";
      if (c["type"] != "Button" && !toggle) continue;
      Control k{o["path"], o["name"], toggle ? lists.toggle(o["name"]) : lists.button(o["name"]), toggle};
      k.pressable = o["active"].get<bool>() && c["enabled"].get<bool>() && c["fields"]["interactable"].get<bool>();
      controls.push_back(k);
    }
  ASSERT_FALSE(controls.empty());
  for (const Control& k : controls) {
    ASSERT_TRUE(hooked.contains(k.path)) << k.path << " was not hooked";
    EXPECT_EQ(hooked[k.path], k.placement) << k.path;
  }
  EXPECT_EQ(hooked.size(), controls.size());

  // Press every pressable control, a marker before each, until all were pressed.
  std::vector<const Control*> pending;
  for (const Control& k : controls)
    if (k.pressable) pending.push_back(&k);
  int runs = 0, pressed = 0;
  while (!pending.empty()) {
    ASSERT_LT(++runs, 20) << "no progress";
    json timeline = json::array();
    int frame = 5;
    for (std::size_t i = 0; i < pending.size(); ++i, frame += 6) {
      timeline.push_back({{"frame", frame}, {"click", "/Mark-" + std::to_string(i)}});
      timeline.push_back({{"frame", frame}, {"click", pending[i]->path}});
    }
    timeline.push_back({{"frame", frame}, {"click", "/Mark-" + std::to_string(pending.size())}});
    dir.write("input.json", timeline.dump());
    e2e::RunResult run = e2e::run_talonfell({"--headless", "--scene", scene, "--frames", std::to_string(frame + 2),
                                             "--data-dir", dir.path().string(), "--input",
                                             (dir / "input.json").string()});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const Windows windows(run.output);
    std::size_t done = 0;
    for (; done < pending.size(); ++done) {
      const int i = static_cast<int>(done);
      if (std::find(windows.not_pressed.begin(), windows.not_pressed.end(), i) != windows.not_pressed.end()) break;
      ASSERT_TRUE(windows.calls.contains(i)) << "marker " << i << " missing:\n" << run.output;
      const Control& k = *pending[done];
      std::vector<std::string> want = own_calls(k.name);
      if (k.placement != "none") want.push_back(k.placement);
      std::vector<std::string> got = windows.calls.at(i);
      std::sort(want.begin(), want.end());
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, want) << k.path;
      ++pressed;
    }
    ASSERT_GT(done, 0u) << pending.front()->path << " could not be pressed:\n" << run.output;
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(done));
  }
  EXPECT_GT(pressed, 0);
}

INSTANTIATE_TEST_SUITE_P(Scenes, PublisherHooks, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param); });

// The main menu's controls tell the host their names and reply methods when
// the scene opens; the mail label is not clickable.
TEST(PublisherControls, TheMainMenuTellsTheHostItsControls) {
  e2e::ScratchDir dir("hooks_controls");
  e2e::RunResult run = e2e::run_talonfell(
      {"--headless", "--scene", "MainMenu", "--frames", "3", "--data-dir", dir.path().string()}, dir / "dump.json");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  for (const char* line : {"host call: SetZhuxiao(QX_LogOutButton, setZhuxiao, 1)",
                           "host call: SetEmail(QX_EmailManager, setEmail, -1)",
                           "host call: SetMoreGame(QX_MoreGameManager, setMoreGame, -1)",
                           "host call: SetPolicy(QX_PolicyManager, setPolicy, -1)"})
    EXPECT_NE(run.output.find(std::string(line) + "\n"), std::string::npos) << line;
  const std::pair<const char*, const char*> captions[] = {{"/MainMenu/Canvas/QX_LogOutButton/Label", "注销账号"},
                                                          {"/MainMenu/Canvas/QX_MoreGameManager/Label", "更多精彩"},
                                                          {"/MainMenu/Canvas/QX_PolicyManager/Label", "隐私政策"}};
  for (auto [path, caption] : captions) {
    const json* o = e2e::find_object(run.dump, path);
    ASSERT_NE(o, nullptr) << path;
    EXPECT_EQ((*e2e::find_fields(*o, "Text"))["text"], caption) << path;
  }
  const json* mail = e2e::find_object(run.dump, "/MainMenu/Canvas/QX_EmailManager");
  ASSERT_NE(mail, nullptr);
  for (auto& c : (*mail)["components"]) {
    if (c["type"] == "Button") {
      EXPECT_FALSE(c["enabled"].get<bool>());
    }
  }
}

}  // namespace
