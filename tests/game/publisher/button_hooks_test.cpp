// The button and toggle hooks: which placement each name selects over the
// lists, the name-lists resource and its faults, the passes over scene
// changes (a persistent control's listeners accumulating, a slow load
// hooked at a later re-check, inactive controls), a second bridge leaving,
// ClickEvent's own rules and removing the listeners again.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/scene/scene_manager.h"
#include "tests/game/publisher/publisher_fixture.h"

namespace talonfell {
namespace {

using nlohmann::json;
using testing::BridgeWorld;
using testing::controls_scene;
using testing::Lists;
using Calls = std::vector<std::string>;

const json kBridgeObject = {{"name", "QX_ADManager"},
                            {"components", {{{"type", "QXADManager"}}, {{"type", "ShowADManager"}}}}};

/// A scene of controls with the bridge object after them, loaded now; the
/// first frame starts the bridge, which hooks the scene.
void load_with_bridge(BridgeWorld& w, const std::string& scene, const std::vector<std::string>& buttons,
                      const std::vector<std::string>& toggles = {}) {
  json s = json::parse(controls_scene(buttons, toggles));
  s["objects"].push_back(kBridgeObject);
  w.write("scenes/" + scene + ".json", s.dump());
  ASSERT_TRUE(w.world.scenes().load_scene_now(scene));
  w.frame();
}

engine::Button& button_at(BridgeWorld& w, const std::string& path) {
  engine::GameObject* o = engine::find_object_at(w.world, path);
  EXPECT_NE(o, nullptr) << path;
  return *o->get_component<engine::Button>();
}
engine::Toggle& toggle_at(BridgeWorld& w, const std::string& path) {
  engine::GameObject* o = engine::find_object_at(w.world, path);
  EXPECT_NE(o, nullptr) << path;
  return *o->get_component<engine::Toggle>();
}

/// Presses the button and returns the host calls it made.
Calls press(BridgeWorld& w, const std::string& path) {
  w.take_calls();
  button_at(w, path).click();
  return w.take_calls();
}
Calls flip(BridgeWorld& w, const std::string& path) {
  w.take_calls();
  engine::Toggle& t = toggle_at(w, path);
  t.set_is_on(!t.is_on());
  return w.take_calls();
}

// --- classification over the lists ---------------------------------------------------

struct ButtonCase {
  const char* name;
  Calls hooked;       // what the hooked button calls when pressed
  Calls click_event;  // what ClickEvent with its name calls
  friend void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }
};

// Each list holds one name of its own; "Both" is in GameplayButtons and
// BackButtons, "Odd" only in OldAdButtons.
const Lists kLists = {
    {{"NoAdButtons", {"NoAd"}},
     {"RewardedAdButtons", {"Rewarded"}},
     {"GameplayButtons", {"Gameplay", "Both"}},
     {"GameStartButtons", {"Start"}},
     {"GamePauseButtons", {"Pause"}},
     {"GameSettingsButtons", {"Settings"}},
     {"BackButtons", {"Back", "Both"}},
     {"OldAdButtons", {"Odd"}}},
    {{"NoAdToggles", {"NoAdToggle"}}, {"GameplayToggles", {"PlayToggle"}}, {"OldAdToggles", {"OldToggle"}}}};

const ButtonCase kButtonCases[] = {
    {"NoAd", {}, {}},
    {"Rewarded", {}, {}},
    {"Gameplay", {"ShowADOnPlay"}, {"ShowADOnPlay"}},
    {"Start", {"ShowADOnStart"}, {"ShowADOnStart"}},
    {"Pause", {"ShowADOnPause"}, {"ShowADOnPause"}},
    {"Settings", {"ShowADOnSetting"}, {"ShowADOnSetting"}},
    {"Back", {"ShowADOnBack"}, {"ShowADOnBack"}},
    {"Odd", {}, {}},
    {"Both", {"ShowADOnPlay"}, {"ShowADOnPlay"}},           // the first list holding it decides
    {"Unlisted", {"ShowADOnAnyWhere"}, {}},                 // ClickEvent never calls ShowADOnAnyWhere
    {"gameplay", {"ShowADOnAnyWhere"}, {}},                 // names compare case-sensitively
};

class ButtonPlacements : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonPlacements, HookedButtonAndClickEvent) {
  const ButtonCase& c = GetParam();
  BridgeWorld w;
  w.lists(kLists);
  load_with_bridge(w, "Hooked", {c.name});
  EXPECT_EQ(press(w, std::string("/") + c.name), c.hooked);
  ShowADManager::ClickEvent(c.name);
  EXPECT_EQ(w.take_calls(), c.click_event);
}

INSTANTIATE_TEST_SUITE_P(Lists, ButtonPlacements, ::testing::ValuesIn(kButtonCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TogglePlacements, ByTheFirstTwoListsOnly) {
  BridgeWorld w;
  w.lists(kLists);
  load_with_bridge(w, "Hooked", {}, {"NoAdToggle", "PlayToggle", "OldToggle", "Other"});
  struct Case {
    const char* name;
    Calls calls;
  } cases[] = {{"NoAdToggle", {}},
               {"PlayToggle", {"ShowADOnPlay"}},
               {"OldToggle", {"ShowADOnAnyWhere"}},  // the third list is not consulted
               {"Other", {"ShowADOnAnyWhere"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string("/") + c.name;
    EXPECT_EQ(flip(w, path), c.calls) << "switched off";
    EXPECT_EQ(flip(w, path), c.calls) << "switched on again: the value is ignored";
  }
}

TEST(NameLists, EmptyListsSendEveryControlToShowADOnAnyWhere) {
  BridgeWorld w;
  w.lists({});
  load_with_bridge(w, "Hooked", {"Play", "Back"}, {"Music"});
  EXPECT_EQ(press(w, "/Play"), Calls{"ShowADOnAnyWhere"});
  EXPECT_EQ(press(w, "/Back"), Calls{"ShowADOnAnyWhere"});
  EXPECT_EQ(flip(w, "/Music"), Calls{"ShowADOnAnyWhere"});
}

// --- the resource ------------------------------------------------------------------------

struct BadResource {
  const char* what;
  std::string text;  // the file; "" for no file at all
  const char* says;  // part of the one error line
  friend void PrintTo(const BadResource& b, std::ostream* os) { *os << b.what; }
};

std::string with_data(const json& data) { return json{{"type", "ADList"}, {"data", data}}.dump(); }

const BadResource kBadResources[] = {
    {"missing", "", "btnManager"},
    {"not_json", "{\"type\": \"ADList\", ", "btnManager"},
    {"another_type", json{{"type", "Nope"}, {"data", json::object()}}.dump(), "Nope"},
    {"unknown_list", with_data({{"ButtonLists", {{"GamePlayButtons", json::array()}}}}), "GamePlayButtons"},
    {"unknown_field", with_data({{"Buttons", json::object()}}), "Buttons"},
    {"list_not_a_list", with_data({{"ButtonLists", {{"BackButtons", "Back"}}}}), "BackButtons"},
    {"name_not_a_string", with_data({{"ToggleLists", {{"NoAdToggles", {1}}}}}), "NoAdToggles[0]"},
    {"flag_not_a_flag", with_data({{"CloseLog", "yes"}}), "CloseLog"},
    {"name_too_long", with_data({{"ButtonLists", {{"BackButtons", {std::string(300, 'x')}}}}}), "over 256"},
    {"too_many_names", with_data({{"ButtonLists", {{"BackButtons", json(std::vector<std::string>(1025, "B"))}}}}),
     "over 1024"},
};

class NameListFaults : public ::testing::TestWithParam<BadResource> {};

TEST_P(NameListFaults, HookNothingAndLogOneError) {
  const BadResource& b = GetParam();
  engine::ScopedLogCapture log;
  BridgeWorld w;
  if (!b.text.empty()) w.resource(b.text);
  load_with_bridge(w, "Hooked", {"Back", "Play"}, {"Music"});
  EXPECT_EQ(press(w, "/Back"), Calls{});
  EXPECT_EQ(flip(w, "/Music"), Calls{});
  ShowADManager::ClickEvent("Back");
  EXPECT_EQ(w.take_calls(), Calls{});
  EXPECT_EQ(log.count_containing("resource \"btnManager\""), 1);
  EXPECT_EQ(log.count_containing(b.says), 1);
  EXPECT_EQ(button_at(w, "/Back").on_click.listener_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Resource, NameListFaults, ::testing::ValuesIn(kBadResources),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(NameLists, FlagsAndListsInDeclaredOrder) {
  const ADList l = ADList::from_json(json::parse(R"({"CloseLog": true, "PrintButtonNames": false,
      "ButtonLists": {"OldAdButtons": ["Z"]}, "ToggleLists": {"GameplayToggles": ["T"]}})"));
  EXPECT_TRUE(l.CloseLog);
  EXPECT_FALSE(l.PrintButtonNames);
  EXPECT_FALSE(l.InterfaceLog);
  EXPECT_EQ(l.ButtonLists.list(7), std::vector<std::string>{"Z"});
  EXPECT_EQ(l.ToggleLists.list(1), std::vector<std::string>{"T"});
  const ADList defaults = ADList::from_json(json::object());
  EXPECT_TRUE(defaults.PrintButtonNames);
  for (std::size_t i = 0; i < BtnList::kLists; ++i) EXPECT_TRUE(defaults.ButtonLists.list(i).empty());
}

// --- passes over scene changes ------------------------------------------------------------

// The bridge and a button on an object kept across loads: every pass walks
// that button again, so after the first scene and three changes one press
// calls its placement four times. The scenes' own buttons are new objects
// each time and call once.
TEST(HookingPasses, APersistentButtonGainsOneListenerPerPass) {
  engine::ScopedLogCapture log;
  BridgeWorld w;
  w.lists({});
  w.write("scenes/A.json", controls_scene({"InA"}));
  w.write("scenes/B.json", controls_scene({"InB"}));
  load_with_bridge(w, "Start", {"InStart"});
  engine::Button& kept = w.button("Kept");
  w.create();
  w.world.dont_destroy_on_load(kept.game_object());
  // The kept button came after the first pass; the three loads walk it.
  for (const char* scene : {"A", "B", "A"}) {
    ASSERT_TRUE(w.world.scenes().load_scene(scene));
    w.frame();
    ASSERT_EQ(w.active_scene(), scene);
  }
  EXPECT_EQ(press(w, "/Kept"), (Calls(3, "ShowADOnAnyWhere")));
  EXPECT_EQ(press(w, "/InA"), Calls{"ShowADOnAnyWhere"}) << "the reloaded A is a new scene, hooked once";
  EXPECT_EQ(log.count("新场景已加载，场景名字A"), 2);
  EXPECT_EQ(log.count("新场景已加载，场景名字B"), 1);
  EXPECT_EQ(log.count("新场景已加载，场景名字Start"), 1);
  // One more pass of the same scene changes nothing: it is hooked already.
  ShowADManager::ShowADOnAnyWhereInstance()->isNewScene();
  EXPECT_EQ(press(w, "/Kept"), (Calls(3, "ShowADOnAnyWhere")));
}

// The after-load notice comes while the scene reads as not loaded for 1.2 s:
// the check runs again every 0.5 s and hooks at the third re-check.
TEST(HookingPasses, ASlowLoadIsHookedAtTheThirdRecheck) {
  engine::ScopedLogCapture log;
  BridgeWorld w;
  w.lists({});
  load_with_bridge(w, "Start", {});
  ShowADManager* bridge = ShowADManager::ShowADOnAnyWhereInstance();
  ASSERT_NE(bridge, nullptr);
  w.write("scenes/Slow.json", controls_scene({"Late"}));
  double ready_at = 0;
  bridge->set_loaded_query(
      [&](const engine::SceneInfo& s) { return s.name != "Slow" || w.world.time().time >= ready_at; });
  ASSERT_TRUE(w.world.scenes().load_scene("Slow"));
  ready_at = w.world.time().time + 1.2;
  const int checks_before = log.count("检测场景加载是否完成");
  w.frame();  // the load applies: the after-load notice checks once
  EXPECT_EQ(log.count("检测场景加载是否完成") - checks_before, 1);
  EXPECT_EQ(button_at(w, "/Late").on_click.listener_count(), 0u);
  const double loaded_at = w.world.time().time;
  ASSERT_TRUE(w.run_until([&] { return log.count("新场景已加载，场景名字Slow") == 1; }, 200));
  EXPECT_EQ(log.count("检测场景加载是否完成") - checks_before, 4) << "the notice and three re-checks";
  EXPECT_NEAR(w.world.time().time - loaded_at, 1.5, 2 * testing::kFrame);
  EXPECT_EQ(press(w, "/Late"), Calls{"ShowADOnAnyWhere"});
  w.frames(64);
  EXPECT_EQ(log.count("检测场景加载是否完成") - checks_before, 4) << "no check once hooked";
}

TEST(HookingPasses, AnInactiveButtonActivatedLaterCallsWhenPressed) {
  BridgeWorld w;
  w.lists(kLists);
  json s = json::parse(controls_scene({"Hidden"}));
  s["objects"][0]["active"] = false;
  s["objects"].push_back(kBridgeObject);
  w.write("scenes/Hooked.json", s.dump());
  ASSERT_TRUE(w.world.scenes().load_scene_now("Hooked"));
  w.frame();
  engine::GameObject* hidden = engine::find_object_at(w.world, "/Hidden");
  ASSERT_NE(hidden, nullptr);
  hidden->set_active(true);
  EXPECT_EQ(press(w, "/Hidden"), Calls{"ShowADOnAnyWhere"});
}

// A scene loaded later brings its own bridge: that whole object leaves (its
// QXADManager too) and the first bridge keeps hooking.
TEST(HookingPasses, ASecondBridgeLeavesWithItsObject) {
  BridgeWorld w;
  w.lists({});
  load_with_bridge(w, "Start", {});
  ShowADManager* first = ShowADManager::ShowADOnAnyWhereInstance();
  QXADManager* first_calls = QXADManager::_instance.get();
  ASSERT_NE(first_calls, nullptr);
  json again = json::parse(controls_scene({"There"}));
  again["objects"].push_back(kBridgeObject);
  w.write("scenes/Again.json", again.dump());
  ASSERT_TRUE(w.world.scenes().load_scene("Again"));
  w.frames(2);
  EXPECT_EQ(ShowADManager::ShowADOnAnyWhereInstance(), first);
  EXPECT_EQ(QXADManager::_instance.get(), first_calls) << "the leaving copy takes over nothing";
  int bridges = 0;
  for (engine::GameObject* o : w.world.all_objects()) bridges += o->name() == "QX_ADManager";
  EXPECT_EQ(bridges, 1);
  EXPECT_EQ(w.world.find_objects_of_type<QXADManager>(true).size(), 1u);
  EXPECT_EQ(press(w, "/There"), Calls{"ShowADOnAnyWhere"}) << "hooked once, by the first bridge";
}

// CleanAllBtnListener takes the run-time listeners off again; the handlers
// written in the scene stay (here the button's own handler runs the bridge's
// check, which logs).
TEST(HookingPasses, CleanAllBtnListenerKeepsTheScenesOwnHandlers) {
  engine::ScopedLogCapture log;
  BridgeWorld w;
  w.lists({});
  json s = json::parse(controls_scene({"Play"}, {"Music"}));
  s["objects"][0]["components"][0]["on_click"] =
      json::array({{{"target", "/QX_ADManager"}, {"component", "ShowADManager"}, {"method", "isNewScene"}}});
  s["objects"].push_back(kBridgeObject);
  w.write("scenes/Hooked.json", s.dump());
  ASSERT_TRUE(w.world.scenes().load_scene_now("Hooked"));
  w.frame();
  const int checks = log.count("检测场景加载是否完成");
  EXPECT_EQ(press(w, "/Play"), Calls{"ShowADOnAnyWhere"});
  ShowADManager::ShowADOnAnyWhereInstance()->CleanAllBtnListener();
  EXPECT_EQ(press(w, "/Play"), Calls{});
  EXPECT_EQ(flip(w, "/Music"), Calls{});
  EXPECT_EQ(log.count("检测场景加载是否完成") - checks, 2) << "the scene's own handler ran on both presses";
}

TEST(HookingPasses, TheInstanceIsClearedWhenTheBridgeIsDestroyed) {
  BridgeWorld w;
  w.lists({});
  load_with_bridge(w, "Start", {});
  engine::GameObject* bridge = engine::find_object_at(w.world, "/QX_ADManager");
  ASSERT_NE(bridge, nullptr);
  EXPECT_NE(ShowADManager::ShowADOnAnyWhereInstance(), nullptr);
  EXPECT_NE(QXADManager::_instance.get(), nullptr);
  w.world.destroy(*bridge);
  w.frame();
  EXPECT_EQ(ShowADManager::ShowADOnAnyWhereInstance(), nullptr);
  EXPECT_EQ(QXADManager::_instance.get(), nullptr);
  // A scene loaded now is hooked by nobody, and nothing fails.
  w.write("scenes/After.json", controls_scene({"Later"}));
  ASSERT_TRUE(w.world.scenes().load_scene("After"));
  w.frame();
  EXPECT_EQ(press(w, "/Later"), Calls{});
}

}  // namespace
}  // namespace talonfell
