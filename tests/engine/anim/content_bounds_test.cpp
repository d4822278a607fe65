// Controller and rig files as players and modders may write them: numbers
// out of range, deep nesting, bad names. Every fault names file, entry and
// field; `--check-content` reads both folders through the run's parsers.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/content.h"
#include "engine/scene/loader.h"
#include "tests/engine/temp_content.h"

namespace engine {
namespace {

using nlohmann::json;

// A controller with nothing at fault, which Good.json in the folder check relies on. The cases
// below reach into it by index, so its order matters: states[0] is Stand without curves, states[1]
// is Walk with one curve holding one key, transitions[0] tests an int for equality, and
// transitions[1] has an exit time and a float threshold. Adding or moving an entry shifts the
// paths in the expected faults.
json small_controller() {
  return R"({
    "parameters": [{"name": "State", "type": "int"}, {"name": "Turn", "type": "float"}],
    "layers": [{
      "states": [
        {"name": "Stand", "length": 1},
        {"name": "Walk", "length": 1, "curves": [{"bone": "root", "rotation": [{"time": 0, "value": [0, 0, 0]}]}]}
      ],
      "transitions": [
        {"from": "Stand", "to": "Walk", "conditions": [{"parameter": "State", "mode": "equals", "value": 1}]},
        {"from": "Walk", "to": "Stand", "exit_time": 0.5, "conditions": [{"parameter": "Turn", "mode": "greater", "value": 0}]}
      ]
    }]
  })"_json;
}

// One row breaks a single value in a fresh copy of small_controller() and states both the report
// and what the parser leaves in its place. The controller still comes back after a fault, and
// repaired looks for a default or a dropped entry in it.
struct Spoiled {
  const char* what;
  std::function<void(json&)> spoil;
  std::string fault;  // the whole fault line
  std::function<bool(const AnimatorController&)> repaired;
};
void PrintTo(const Spoiled& c, std::ostream* os) { *os << c.what; }

class ControllerNumbers : public ::testing::TestWithParam<Spoiled> {};

TEST_P(ControllerNumbers, AreCheckedBeforeAnyConversion) {
  json j = small_controller();
  GetParam().spoil(j);
  std::vector<std::string> faults;
  ScopedLogCapture log;
  auto ctl = AnimatorController::from_json(j, "animators/Bad.json", &faults);
  // front() on an empty vector is undefined, so a case without faults has to end here.
  ASSERT_FALSE(faults.empty());
  EXPECT_EQ(faults.front(), GetParam().fault) << "the first fault names the value; later ones say what was dropped";
  EXPECT_TRUE(GetParam().repaired(*ctl));
}

// For the spoil lambdas. Non-const operator[] inserts a missing key, so a misspelt name in a case
// adds a new entry and leaves the intended value as it was. The deduced return type also means the
// definition has to stand above its uses.
auto& layer0(json& j) { return j["layers"][0]; }
const AnimatorLayer& layer0(const AnimatorController& c) { return c.layers()[0]; }

// 2147483648 is one more than an int holds. 1e39 and 1e308 are finite doubles beyond the float
// maximum of about 3.4e38, so the JSON itself reads and it is the narrowing that has to be
// refused. What remains depends on the field: a default becomes 0, a length or speed becomes 1,
// Walk loses its sole key and with it the whole curve, and a transition with a bad exit time or
// condition goes, leaving one of two.
INSTANTIATE_TEST_SUITE_P(
    Anim, ControllerNumbers,
    ::testing::Values(
        Spoiled{"an int default of 2^31", [](json& j) { j["parameters"][0]["default"] = 2147483648LL; },
                "animators/Bad.json: parameters[0].default: not a value of type int; the type's zero is used",
                [](const AnimatorController& c) { return c.parameters()[0].default_integer == 0; }},
        Spoiled{"an int default of 1e300", [](json& j) { j["parameters"][0]["default"] = 1e300; },
                "animators/Bad.json: parameters[0].default: not a value of type int; the type's zero is used",
                [](const AnimatorController& c) { return c.parameters()[0].default_integer == 0; }},
        Spoiled{"a float default of 1e308", [](json& j) { j["parameters"][1]["default"] = 1e308; },
                "animators/Bad.json: parameters[1].default: not a value of type float; the type's zero is used",
                [](const AnimatorController& c) { return c.parameters()[1].default_number == 0.0f; }},
        Spoiled{"a length of 1e308", [](json& j) { layer0(j)["states"][0]["length"] = 1e308; },
                "animators/Bad.json: layers[0].states[0].length: the number is beyond the range of a float",
                [](const AnimatorController& c) { return layer0(c).states[0].length == 1.0f; }},
        Spoiled{"a speed of -1e39", [](json& j) { layer0(j)["states"][0]["speed"] = -1e39; },
                "animators/Bad.json: layers[0].states[0].speed: the number is beyond the range of a float",
                [](const AnimatorController& c) { return layer0(c).states[0].speed == 1.0f; }},
        Spoiled{"a key time of 1e39",
                [](json& j) { layer0(j)["states"][1]["curves"][0]["rotation"][0]["time"] = 1e39; },
                "animators/Bad.json: layers[0].states[1].curves[0].rotation[0]: a key is {\"time\": seconds, "
                "\"value\": [x, y, z]}; dropped",
                [](const AnimatorController& c) { return layer0(c).states[1].curves.empty(); }},
        Spoiled{"a key value of 1e39",
                [](json& j) { layer0(j)["states"][1]["curves"][0]["rotation"][0]["value"][1] = 1e39; },
                "animators/Bad.json: layers[0].states[1].curves[0].rotation[0].value: expected [x, y, z]: item 1 is "
                "beyond the range of a float",
                [](const AnimatorController& c) { return layer0(c).states[1].curves.empty(); }},
        Spoiled{"an exit time of 1e308", [](json& j) { layer0(j)["transitions"][1]["exit_time"] = 1e308; },
                "animators/Bad.json: layers[0].transitions[1].exit_time: expected a normalized time of 0 or more, or "
                "null; dropped",
                [](const AnimatorController& c) { return layer0(c).transitions.size() == 1; }},
        Spoiled{"an int equality with 1e10",
                [](json& j) { layer0(j)["transitions"][0]["conditions"][0]["value"] = 1e10; },
                "animators/Bad.json: layers[0].transitions[0].conditions[0].value: an int parameter equals only whole "
                "numbers from -2147483648 to 2147483647",
                [](const AnimatorController& c) { return layer0(c).transitions.size() == 1; }},
        Spoiled{"a float threshold of 1e39",
                [](json& j) { layer0(j)["transitions"][1]["conditions"][0]["value"] = 1e39; },
                "animators/Bad.json: layers[0].transitions[1].conditions[0].value: the number is beyond the range of a "
                "float",
                [](const AnimatorController& c) { return layer0(c).transitions.size() == 1; }}));

// The loop puts 5000 parents around the first bone, 5001 levels in all. bones[0] is level 1 and
// each .children[0] adds one, so 32 of them name level 33, the first beyond the limit. The whole
// subtree from there down gives a single fault, and the 32 bones above it stay.
TEST(RigBounds, BonesNestedDeeperThanTheLimitAreDropped) {
  json bone = {{"name", "b"}};
  for (int i = 0; i < 5000; ++i) bone = {{"name", "b"}, {"children", json::array({std::move(bone)})}};
  std::vector<std::string> faults;
  ScopedLogCapture log;
  auto rig = Rig::from_json(json{{"bones", json::array({std::move(bone)})}}, "rigs/Deep.json", &faults);
  std::string where = "bones[0]";
  for (int i = 0; i < 32; ++i) where += ".children[0]";
  EXPECT_EQ(faults, std::vector<std::string>{"rigs/Deep.json: " + where +
                                             ": bones nested deeper than 32 levels; dropped with their children"});
  EXPECT_EQ(rig->bones().size(), 32u);
}

// A vector is taken whole or not at all: one bad item, counted from 0, leaves the position or the
// scale unset, while the bone itself is kept. Both fields are reported, so reading goes on after
// the first fault.
TEST(RigBounds, BoneVectorsMustBeFinite) {
  std::vector<std::string> faults;
  ScopedLogCapture log;
  auto rig = Rig::from_json(R"({"bones": [{"name": "root", "position": [0, 1e39, 0], "scale": [1, 1, "x"]}]})"_json,
                            "rigs/R.json", &faults);
  EXPECT_EQ(faults, (std::vector<std::string>{
                        "rigs/R.json: bones[0].position: expected [x, y, z]: item 1 is beyond the range of a float",
                        "rigs/R.json: bones[0].scale: expected [x, y, z]: item 2 is not a number"}));
  ASSERT_EQ(rig->bones().size(), 1u);
  EXPECT_FALSE(rig->bones()[0].has_position);
  EXPECT_FALSE(rig->bones()[0].has_scale);
}

// Taken as a path from the rigs folder, ../rigs/R leads back to the very file that R has just
// loaded. A null result therefore comes from the name being refused and not from a file that is
// absent.
TEST(AnimFiles, NamesThatLeaveTheFolderLoadNothing) {
  test::TempContent content;
  content.write("rigs/R.json", R"({"bones": [{"name": "root"}]})");
  content.write("animators/A.json", small_controller().dump());
  ScopedLogCapture log;
  EXPECT_NE(Rig::load("R"), nullptr);
  EXPECT_EQ(Rig::load("../rigs/R"), nullptr);
  EXPECT_EQ(AnimatorController::load("../animators/A"), nullptr);
  EXPECT_FALSE(content::asset_exists("rig", "../rigs/R"));
  // Three refused lookups, with two different names among them, make two matching lines.
  EXPECT_EQ(log.count_containing("is not a file name"), 2);
}

// The check reads both folders as a run would and reports each fault as an
// error with file, entry and field; good files give nothing.
TEST(AnimFiles, CheckContentReadsEveryControllerAndRig) {
  test::TempContent content;
  content.write("animators/Good.json", small_controller().dump());
  json bad = small_controller();
  bad["layers"][0]["states"][0]["length"] = 1e308;
  bad["layers"][0]["transitions"][0]["to"] = "Wlak";
  content.write("animators/Bad.json", bad.dump());
  content.write("animators/Broken.json", R"({"layers": [)");
  // The brackets balance, so depth is the sole fault: with 64 levels allowed, the bracket at
  // column 65 is the first one too many.
  content.write("animators/Deep.json", std::string(100, '[') + std::string(100, ']'));
  content.write("rigs/Good.json", R"({"bones": [{"name": "root", "children": [{"name": "spine"}]}]})");
  content.write("rigs/Bad.json", R"({"bones": [{"name": "root", "children": [{"name": "a/b"}]}], "extra": 1})");
  // The body is valid; the fault comes from the file's name.
  content.write("rigs/a..b.json", R"({"bones": []})");
  World world;
  ScopedLogCapture log;
  std::vector<std::string> all;
  for (auto& e : check_all_content(world)) all.push_back(e.to_string());
  // The indices below rest on the order of the faults: animators before rigs, and files by name
  // within a folder, with capitals ahead of small letters, so Bad.json comes before a..b.json.
  // Another file at fault shifts the entries after it.
  ASSERT_EQ(all.size(), 7u) << ::testing::PrintToString(all);
  EXPECT_EQ(all[0], "animators/Bad.json: layers[0].states[0]: length: the number is beyond the range of a float");
  EXPECT_EQ(all[1], "animators/Bad.json: layers[0].transitions[0]: to: no state named \"Wlak\"; dropped");
  EXPECT_NE(all[2].find("animators/Broken.json: malformed JSON: "), std::string::npos);
  EXPECT_EQ(all[3], "animators/Deep.json: JSON nested deeper than 64 levels at line 1, column 65");
  EXPECT_EQ(all[4], "rigs/Bad.json: unknown key \"extra\"");
  EXPECT_EQ(all[5], "rigs/Bad.json: bones[0].children[0]: a bone needs a name without '/'; dropped with its children");
  EXPECT_EQ(all[6], "rigs/a..b.json: \"a..b\" is not a usable name (no '/', '\\' or \"..\")");
  EXPECT_EQ(log.count_containing("Bad.json"), 0) << "a check prints its faults; it does not log them";
}

TEST(AnimFiles, TheTestFixturesPassTheCheck) {
  test::TempContent content;
  for (const char* f : {"animators/_test_biped.json", "rigs/_test_biped.json"}) {
    // The fixtures are found beside this source file through __FILE__, so the compiled-in path has
    // to be reachable when the test runs. A file that fails to open is copied as empty text, which
    // is not JSON.
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "fixtures" / f);
    content.write(f, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  World world;
  EXPECT_TRUE(check_all_content(world).empty());
}

}  // namespace
}  // namespace engine
