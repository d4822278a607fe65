/*
 * Plays scripted key, stick and mouse events into the input system one frame at a time and
 * compares the axes and buttons it reports, then feeds damaged maps to the loader and compares its
 * messages. Events carry the number of the frame they belong to, so a test writes them into the
 * script before it runs that frame. Smoothed values build up over frames, whereas raw values
 * follow the current state. The loader tests share one rule: a refused map changes nothing, and
 * the map loaded earlier goes on answering.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/log.h"
#include "tests/engine/temp_content.h"
#include "tests/engine/input/input_rig.h"

namespace engine {
namespace {

using testing_input::InputRig;
using testing_input::kFrame;
using testing_input::nested;

// Sensitivity is the speed towards a held key in units per second, gravity the speed back to 0.
// Horizontal appears twice on purpose, once for keys and once for a stick. Snappy repeats its key
// settings with snap added, and Instant has zero rates to switch smoothing off.
constexpr const char* kMap = R"({"axes": [
  {"name": "Horizontal", "type": "keys", "negative": "A", "positive": "D", "sensitivity": 3, "gravity": 2},
  {"name": "Horizontal", "type": "controller", "axis": "X", "dead": 0.19},
  {"name": "Snappy", "type": "keys", "negative": "A", "positive": "D", "sensitivity": 3, "gravity": 2, "snap": true},
  {"name": "Instant", "type": "keys", "negative": "A", "positive": "D", "sensitivity": 0, "gravity": 0},
  {"name": "Flipped", "type": "controller", "axis": "Y", "invert": true, "sensitivity": 0.5, "dead": 0},
  {"name": "Fire1", "type": "keys", "positive": ["JoystickButton0", "Space"], "sensitivity": 1000, "gravity": 1000},
  {"name": "Mouse X", "type": "mouse", "axis": "X", "sensitivity": 0.1},
  {"name": "Mouse ScrollWheel", "type": "mouse", "axis": "ScrollWheel", "sensitivity": 0.1}
]})";

struct Axes : ::testing::Test {
  // GoogleTest builds a new fixture for each test, so frame numbers start over and no smoothed
  // value is left from another test.
  InputRig rig{kMap};
};

TEST_F(Axes, KeyAxisRisesAtSensitivityReachesOneAndSettlesToExactlyZero) {
  const float dt = 0.0173f;  // an uneven frame time, so steps do not land on round values
  // Both events are scripted up front; frame 1 is the first one that frame() runs.
  rig.script->press(1, Key::D);
  rig.script->release(41, Key::D);
  rig.frame(dt);
  // One step is 3 x 0.0173 = 0.0519. The raw value does not wait for the smoothing and is 1 at
  // once.
  EXPECT_FLOAT_EQ(rig.input.get_axis("Horizontal"), 3.0f * dt);  // 3 units per second
  EXPECT_EQ(rig.input.get_axis_raw("Horizontal"), 1.0f);
  float last = rig.input.get_axis("Horizontal");
  while (rig.world.time().frame_count < 40) {
    rig.frame(dt);
    float v = rig.input.get_axis("Horizontal");
    EXPECT_GE(v, last);
    last = v;
  }
  // Nineteen steps give 0.9861 and the twentieth would give 1.038, so the value has to be cut off
  // at 1. It then holds there until frame 40.
  EXPECT_EQ(last, 1.0f);  // exactly, never past it
  rig.frame(dt);          // frame 41: released
  EXPECT_FLOAT_EQ(rig.input.get_axis("Horizontal"), 1.0f - 2.0f * dt);  // falls back at gravity 2
  EXPECT_EQ(rig.input.get_axis_raw("Horizontal"), 0.0f);
  // Each step down is 0.0346, so the fall from 1 takes 29 frames and 40 are enough. The last step
  // would pass 0 and has to stop there instead of swinging to the negative side.
  for (int i = 0; i < 40; ++i) rig.frame(dt);
  EXPECT_EQ(rig.input.get_axis("Horizontal"), 0.0f);  // exactly 0, no residue
}

TEST_F(Axes, RawKeyAxisIsMinusOneZeroOrOneAndOppositeKeysCancel) {
  struct Case {
    std::vector<Key> held;
    float raw;
  };
  const Case cases[] = {{{Key::D}, 1.0f}, {{Key::A}, -1.0f}, {{Key::A, Key::D}, 0.0f}, {{}, 0.0f}, {{Key::W}, 0.0f}};
  // First frame of the current case: 1, 61, 121 and so on, as each case runs for 60 frames.
  std::uint64_t f = 1;
  for (const Case& c : cases) {
    for (Key k : c.held) rig.script->press(f, k);
    rig.frame();
    EXPECT_EQ(rig.input.get_axis_raw("Horizontal"), c.raw) << "case starting at frame " << f;
    EXPECT_EQ(rig.input.get_axis("Instant"), c.raw);  // sensitivity 0: no smoothing
    for (int i = 1; i < 60; ++i) rig.frame();
    // The longest way is from 1 to -1 when A replaces D: 2 units at 3 per second take 40 of the 60
    // frames.
    EXPECT_EQ(rig.input.get_axis("Horizontal"), c.raw);  // one second: settled
    f += 60;
    // Uses the f of the following case, so the old keys go up in the same frame in which the new
    // ones go down.
    for (Key k : c.held) rig.script->release(f, k);
  }
}

TEST_F(Axes, TheStrongestEntryUnderOneNameWins) {
  struct Case {
    bool hold_d;
    int frames;
    float stick_x;
    float axis, raw;
  };
  // The strongest entry is the one farthest from 0, and it keeps its sign. Smoothed and raw values
  // are judged separately, which is why the first row has the stick win one and the keys the
  // other. Outside the dead zone the stick value is passed on unchanged: -0.9 stays -0.9.
  const Case cases[] = {
      {true, 1, -0.5f, -0.5f, 1.0f},     // keys 0.05 smoothed vs stick -0.5; raw keys 1
      {true, 30, -0.5f, 1.0f, 1.0f},     // keys settled at 1
      {false, 30, -0.9f, -0.9f, -0.9f},  // stick alone
      {false, 30, 0.1f, 0.0f, 0.0f},     // stick inside its dead zone reads 0
      {true, 30, 0.1f, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    // A new rig for each row, so that a key value settled in one row does not compete with the
    // stick in the next.
    InputRig r{kMap};
    if (c.hold_d) r.script->press(1, Key::D);
    r.script->axis(1, "X", c.stick_x);
    for (int i = 0; i < c.frames; ++i) r.frame();
    SCOPED_TRACE("stick " + std::to_string(c.stick_x) + (c.hold_d ? " with D" : ""));
    EXPECT_FLOAT_EQ(r.input.get_axis("Horizontal"), c.axis);
    EXPECT_FLOAT_EQ(r.input.get_axis_raw("Horizontal"), c.raw);
  }
}

TEST_F(Axes, SnapRestartsFromZeroWhenTheOppositeKeyIsPressed) {
  rig.script->press(1, Key::D);
  rig.script->release(31, Key::D);
  // Pressed in the very frame that releases D, so there is no frame without a key in which gravity
  // could act.
  rig.script->press(31, Key::A);
  for (int i = 0; i < 31; ++i) rig.frame();
  // By frame 30 both axes stand at 1. In frame 31 Snappy drops to 0 and takes one step, giving
  // -0.05, while Horizontal takes the same step from 1 and reads 0.95.
  EXPECT_FLOAT_EQ(rig.input.get_axis("Snappy"), -3.0f * kFrame);
  EXPECT_FLOAT_EQ(rig.input.get_axis("Horizontal"), 1.0f - 3.0f * kFrame);  // no snap: travels back
}

TEST_F(Axes, ControllerAxesAreScaledAndInverted) {
  rig.script->axis(1, "Y", 0.8f);
  rig.frame();
  // 0.8 x 0.5, with the sign turned by invert. The raw value is the same, so for a stick raw still
  // includes scale and inversion.
  EXPECT_FLOAT_EQ(rig.input.get_axis("Flipped"), -0.4f);
  EXPECT_FLOAT_EQ(rig.input.get_axis_raw("Flipped"), -0.4f);
  // An unknown name reads 0, just like an axis at rest; has_axis is what tells the two apart.
  EXPECT_EQ(rig.input.get_axis("Unknown"), 0.0f);
  EXPECT_FALSE(rig.input.has_axis("Unknown"));
}

TEST_F(Axes, ButtonEdgesBelongToTheButtonNotToEachKey) {
  // Space and the joystick button overlap in frames 3 and 4. The button counts as held while
  // either is down, so it has a single press in frame 2 and a single release in frame 5.
  rig.script->press(2, Key::Space);
  rig.script->press(3, Key::JoystickButton0);  // a second key of the same button
  rig.script->release(4, Key::Space);
  rig.script->release(5, Key::JoystickButton0);
  struct Row {
    bool held, down, up;
  };
  // One row for each of the frames 1 to 6. Frame 4, where Space goes up but the other key still
  // holds, must show no release.
  const Row rows[] = {{false, false, false}, {true, true, false}, {true, false, false},
                      {true, false, false},  {false, false, true}, {false, false, false}};
  for (const Row& r : rows) {
    std::uint64_t f = rig.frame();
    SCOPED_TRACE("frame " + std::to_string(f));
    EXPECT_EQ(rig.input.get_button("Fire1"), r.held);
    EXPECT_EQ(rig.input.get_button_down("Fire1"), r.down);
    EXPECT_EQ(rig.input.get_button_up("Fire1"), r.up);
  }
  EXPECT_FALSE(rig.input.get_button("Nope"));
}

TEST_F(Axes, MouseAxesReadThisFramesMovementAndScroll) {
  // Gives the pointer a starting place, so that frame 2 has a movement of (30, -10) to measure.
  rig.script->mouse(1, {100, 100});
  rig.script->mouse(2, {130, 90});
  rig.script->scroll(2, 2);
  rig.frame();
  rig.frame();
  EXPECT_FLOAT_EQ(rig.input.get_axis("Mouse X"), 3.0f);  // 30 pixels x 0.1
  EXPECT_FLOAT_EQ(rig.input.get_axis_raw("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(rig.input.get_axis("Mouse ScrollWheel"), 0.2f);
  EXPECT_EQ(rig.input.mouse_position(), Vector2(130, 90));
  EXPECT_EQ(rig.input.mouse_scroll_delta(), Vector2(0, 2));
  // No events are scripted for frame 3. Movement and scroll belong to a single frame and have to
  // fall back to 0.
  rig.frame();
  EXPECT_EQ(rig.input.get_axis("Mouse X"), 0.0f);
  EXPECT_EQ(rig.input.get_axis("Mouse ScrollWheel"), 0.0f);
}

TEST(InputMap, FaultsAreNamedAndKeepThePreviousMap) {
  struct Case {
    const char* entry;
    const char* fault;
  };
  const Case cases[] = {
      {R"({"name": "Run", "type": "keys", "positive": "Shiftt"})", R"(unknown key "Shiftt")"},
      {R"({"name": "Run", "type": "wheel", "axis": "X"})", R"(unknown axis type "wheel")"},
      {R"({"type": "keys", "positive": "W"})", R"(missing "name")"},
      {R"({"name": "", "type": "keys", "positive": "W"})", R"("name" must be a non-empty string)"},
      {R"({"name": "Run", "positive": "W"})", R"(missing "type")"},
      {R"({"name": "Run", "type": "keys"})", "needs \"positive\" or \"negative\""},
      {R"({"name": "Run", "type": "mouse", "axis": "Z"})", R"(unknown mouse axis "Z")"},
      {R"({"name": "Run", "type": "controller"})", R"(missing "axis")"},
      {R"({"name": "Run", "type": "controller", "axis": "X", "dead": 2})", "must lie in 0..0.99"},
      {R"({"name": "Run", "type": "keys", "positive": ["W", 3]})", "must be a key name"},
      {R"(7)", "must be an object"},
  };
  InputRig rig{kMap};
  for (const Case& c : cases) {
    std::string err;
    // Puts the faulty entry behind a good one. The message has to call it entry 1, counting from
    // 0, and the good entry is there to show that nothing is taken from a refused map.
    auto j = nlohmann::json::parse(std::string(R"({"axes": [{"name": "Ok", "type": "keys", "positive": "W"}, )") +
                                   c.entry + "]}");
    EXPECT_FALSE(rig.input.load_config_json(j, &err)) << c.entry;
    EXPECT_NE(err.find("axis entry 1"), std::string::npos) << err;
    EXPECT_NE(err.find(c.fault), std::string::npos) << err;
  }
  std::string err;
  // The key is "axis" where "axes" is expected, so the list as a whole is missing and no entry
  // number can be given.
  EXPECT_FALSE(rig.input.load_config_json(nlohmann::json::parse(R"({"axis": []})"), &err));
  EXPECT_NE(err.find("\"axes\" list"), std::string::npos) << err;
  EXPECT_TRUE(rig.input.has_axis("Horizontal"));  // the map loaded before is kept
  // "Ok" was valid in each refused map. Its absence shows that loading is all or nothing.
  EXPECT_FALSE(rig.input.has_axis("Ok"));
}

/// One bad entry of an input map and the message it must produce.
struct BadEntry {
  const char* what;
  // A function, so the value is built when its test runs. Stored directly, a value nested 10000
  // deep would have to be copied along with the parameter.
  std::function<nlohmann::json()> entry;
  const char* fault;
};
void PrintTo(const BadEntry& c, std::ostream* os) { *os << c.what; }

class InputMapFaults : public ::testing::TestWithParam<BadEntry> {};

// Values a player's hand-edited map may hold: each refused naming the entry
// and the field, in a short message whatever the value.
TEST_P(InputMapFaults, AreRefusedNamingTheEntryAndTheField) {
  // Moved into place: a copy of a deeply nested value would recurse.
  nlohmann::json axes = nlohmann::json::array();
  axes.push_back({{"name", "Ok"}, {"type", "keys"}, {"positive", "W"}});
  // The returned value is a temporary and is moved into the array, as the array is moved into the
  // map below.
  axes.push_back(GetParam().entry());
  nlohmann::json map = nlohmann::json::object();
  map["axes"] = std::move(axes);
  InputRig rig;
  std::string err;
  EXPECT_FALSE(rig.input.load_config_json(map, &err));
  // Cuts the text shown on failure, since a message that did repeat the value could be 100000
  // characters long.
  EXPECT_NE(err.find(GetParam().fault), std::string::npos) << err.substr(0, 300);
  EXPECT_LT(err.size(), 300u);
}

// Long texts are cut after 48 characters and the rest is counted: 100000 - 48 = 99952. The value
// 1e39 is finite as a double but beyond the largest float, about 3.4e38, so it is refused like NaN
// and infinity. JSON text cannot express those last two, which is why the entries are built in
// code.
INSTANTIATE_TEST_SUITE_P(
    BadValues, InputMapFaults,
    ::testing::Values(
        BadEntry{"type nested 10000 deep", [] { return nlohmann::json{{"name", "Run"}, {"type", nested(10000)}}; },
                 "axis entry 1 (\"Run\"): \"type\" must be one of keys, mouse, controller, not an array"},
        BadEntry{"axis nested 10000 deep",
                 [] { return nlohmann::json{{"name", "Look"}, {"type", "mouse"}, {"axis", nested(10000)}}; },
                 "axis entry 1 (\"Look\"): \"axis\" must be one of X, Y, ScrollWheel, not an array"},
        BadEntry{"key nested 10000 deep",
                 [] { return nlohmann::json{{"name", "Run"}, {"type", "keys"}, {"positive", {"W", nested(10000)}}}; },
                 "axis entry 1 (\"Run\"): \"positive\" must be a key name, not an array"},
        BadEntry{"unknown controller axis", [] { return nlohmann::json{{"name", "Stick"}, {"type", "controller"}, {"axis", "13th"}}; },
                 "axis entry 1 (\"Stick\"): unknown controller axis \"13th\" in \"axis\""},
        BadEntry{"long name, bad type",
                 [] { return nlohmann::json{{"name", std::string(100000, 'N')}, {"type", "wheel"}}; },
                 "axis entry 1 (\"NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN\u2026(99952 more bytes)\"): unknown axis type \"wheel\" in \"type\""},
        BadEntry{"long key name",
                 [] { return nlohmann::json{{"name", "Run"}, {"type", "keys"}, {"negative", std::string(100000, 'K')}}; },
                 "unknown key \"KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK\u2026(99952 more bytes)\" in \"negative\""},
        BadEntry{"sensitivity past a float",
                 [] { return nlohmann::json{{"name", "Run"}, {"type", "keys"}, {"positive", "W"}, {"sensitivity", 1e39}}; },
                 "axis entry 1 (\"Run\"): \"sensitivity\" must be a finite number"},
        BadEntry{"gravity not a number",
                 [] { return nlohmann::json{{"name", "Run"}, {"type", "keys"}, {"positive", "W"}, {"gravity", NAN}}; },
                 "axis entry 1 (\"Run\"): \"gravity\" must be a finite number"},
        BadEntry{"dead infinite",
                 [] { return nlohmann::json{{"name", "Run"}, {"type", "keys"}, {"positive", "W"}, {"dead", -INFINITY}}; },
                 "axis entry 1 (\"Run\"): \"dead\" must be a finite number"}),
    [](const ::testing::TestParamInfo<BadEntry>& i) {
      std::string n;
      // GoogleTest accepts only letters, digits and underscores in a name, so "dead infinite"
      // becomes dead_infinite. The cast is needed because isalnum is undefined for negative char
      // values.
      for (char c : std::string(i.param.what)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n;
    });

TEST(InputMap, WarningsAreBounded) {
  nlohmann::json entry = {{"name", "Jump"}, {"type", "keys"}, {"positive", "Space"}};
  // A hundred unknown fields in one entry: 16 are reported one by one, and the remaining 84 are
  // summed up in a single line.
  for (int i = 0; i < 100; ++i) entry["extra" + std::to_string(i)] = i;
  ScopedLogCapture log;
  InputRig rig;
  EXPECT_TRUE(rig.input.load_config_json({{"axes", {entry}}}));
  EXPECT_EQ(log.count_containing("unknown field \"extra"), 16);
  EXPECT_EQ(log.count_containing("84 more warnings like these"), 1);
  EXPECT_TRUE(rig.input.has_axis("Jump"));
}

TEST(InputMap, UnknownFieldsWarnAndTheMapStillLoads) {
  // Stands before the rig, because the rig loads its map while being constructed and the warning
  // would otherwise be missed.
  ScopedLogCapture log;
  InputRig rig{R"({"axes": [{"name": "Jump", "type": "keys", "positive": "Space", "sensitivty": 3}]})"};
  EXPECT_TRUE(rig.input.has_axis("Jump"));
  EXPECT_EQ(log.count_containing(R"(unknown field "sensitivty")"), 1);
}

TEST(InputMap, LoadConfigLogsABadFileAndKeepsTheMap) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "tf_input_map";
  std::filesystem::create_directories(dir);
  // The stream is a temporary, so the file is flushed and closed at the end of the statement,
  // before load_config opens it.
  std::ofstream(dir / "broken.json") << R"({"axes": [{"name": "A", "type": "keys", "positive": "Nope"}]})";
  std::ofstream(dir / "malformed.json") << "{\"axes\": [";
  InputRig rig{kMap};
  ScopedLogCapture log;
  EXPECT_FALSE(rig.input.load_config((dir / "broken.json").string()));
  EXPECT_FALSE(rig.input.load_config((dir / "malformed.json").string()));
  // This file is not written by the test, so opening it has to fail. Each of the three failures
  // logs its own kind of message once.
  EXPECT_FALSE(rig.input.load_config((dir / "missing.json").string()));
  EXPECT_EQ(log.count_containing(R"(unknown key "Nope")"), 1);
  EXPECT_EQ(log.count_containing("malformed JSON"), 1);
  EXPECT_EQ(log.count_containing("cannot open"), 1);
  EXPECT_TRUE(rig.input.has_axis("Horizontal"));
}

TEST(InputMap, DeepFileIsRefusedBeforeItIsParsed) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "tf_input_map_deep";
  std::filesystem::create_directories(dir);
  // The text before the brackets is 34 characters long and already opens three levels. The 62nd
  // bracket is therefore level 65, the first beyond the limit, and stands in column 34 + 62 = 96.
  std::ofstream(dir / "deep.json") << R"({"axes": [{"name": "Run", "type": )" << std::string(100000, '[')
                                   << std::string(100000, ']') << "}]}";
  InputRig rig{kMap};
  ScopedLogCapture log;
  EXPECT_FALSE(rig.input.load_config((dir / "deep.json").string()));
  // Exactly one line: the refusal must not be followed by a second message about the same file.
  // ASSERT also guards the access to the first line below.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("deep.json: JSON nested deeper than 64 levels at line 1, column 96"), std::string::npos)
      << log.lines()[0];
  EXPECT_LT(log.lines()[0].size(), 300u);
  EXPECT_TRUE(rig.input.has_axis("Horizontal"));
}

// --check-content reads the content folder's map and reports every bad entry.
TEST(InputMap, CheckReportsEveryFaultOfTheContentMap) {
  test::TempContent content;
  EXPECT_TRUE(check_input_map().empty());  // no map: nothing to report
  content.write("input.json", R"({"axes": [
      {"name": "A", "type": "keys", "positive": "Shiftt"},
      {"name": "B", "type": "keys", "positive": "W"},
      {"name": "C", "type": "controller", "axis": "Q"}]})");
  std::vector<std::string> faults;
  // Entries 0 and 2 are both expected, with the good entry 1 between them, so the check has to go
  // on after the first fault.
  for (const ContentError& e : check_input_map()) faults.push_back(e.to_string());
  EXPECT_EQ(faults, (std::vector<std::string>{
                        R"(input.json: axis entry 0 ("A"): unknown key "Shiftt" in "positive")",
                        R"(input.json: axis entry 2 ("C"): unknown controller axis "Q" in "axis" (known: X, Y, 3rd, 4th, 5th, 6th, 7th, 8th, 9th, 10th, 11th, 12th))"}));
  // The brackets start in column 1 here, so level 65 is column 65. The depth is reported even
  // though the text would not be a usable map either.
  content.write("input.json", std::string(70, '[') + std::string(70, ']'));
  faults.clear();
  for (const ContentError& e : check_input_map()) faults.push_back(e.to_string());
  EXPECT_EQ(faults, std::vector<std::string>{"input.json: JSON nested deeper than 64 levels at line 1, column 65"});
  content.write("input.json", R"({"axes": [)");
  // A text that breaks off gives one fault for the whole file. The size is asserted first because
  // the next line reads element 0.
  ASSERT_EQ(check_input_map().size(), 1u);
  EXPECT_NE(check_input_map()[0].to_string().find("input.json: malformed JSON"), std::string::npos);
}

}  // namespace
}  // namespace engine
