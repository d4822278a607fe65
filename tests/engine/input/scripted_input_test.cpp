/*
 * Tests scripted input timelines: how JSON events are checked, how they are loaded from a file and
 * when they take effect. Faulty timelines must throw a std::runtime_error whose message gives the
 * event's index, counted from 0, and the problem. One table feeds JSON text through a parser,
 * while the parameterized suite builds values in code, which allows NaN, infinity and very deep
 * nesting. The later tests hand good timelines to the Input service, or poll a script directly,
 * and follow the state frame by frame.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/log.h"
#include "tests/engine/input/input_rig.h"

namespace engine {
namespace {

using testing_input::InputRig;
using testing_input::nested;

// Returns the message of the fault, or an empty string when the timeline is accepted. The text
// must be valid JSON: a parse error of the JSON library is not a std::runtime_error and would
// escape to the test.
std::string parse_fault(const std::string& timeline) {
  try {
    ScriptedInput::from_json(nlohmann::json::parse(timeline));
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(Timeline, MalformedEventsAreRefusedNamingTheEventAndTheFault) {
  struct Case {
    const char* timeline;
    // A part of the expected message, matched as a substring, so a row may leave out the event
    // prefix or the end.
    const char* fault;
  };
  const Case cases[] = {
      {R"([{"press": "W"}])", "event 0: needs exactly one of \"frame\" or \"time\""},
      {R"([{"frame": 1, "time": 0, "press": "W"}])", "event 0: needs exactly one of"},
      {R"([{"frame": 0, "press": "W"}])", "event 0: \"frame\" must be a whole number from 1"},
      {R"([{"frame": 1.5, "press": "W"}])", "event 0: \"frame\" must be a whole number"},
      {R"([{"time": -1, "press": "W"}])", "event 0: \"time\" must be a number of seconds from 0"},
      {R"([{"frame": 1, "press": "W"}, {"frame": 2, "press": "Shiftt"}])", "event 1: unknown key \"Shiftt\""},
      {R"([{"frame": 1}])", "event 0: has no action"},
      {R"([{"frame": 1, "press": "W", "release": "W"}])", "event 0: has two actions"},
      {R"([{"frame": 1, "axis": "X"}])", "event 0: \"axis\" needs a \"value\""},
      {R"([{"frame": 1, "axis": "X", "value": 2}])", "event 0: \"value\" must lie in -1..1"},
      {R"([{"frame": 1, "touch": 0, "phase": "Pressed", "position": [1, 2]}])", "unknown touch phase \"Pressed\""},
      {R"([{"frame": 1, "touch": 0, "phase": "Began"}])", "a \"Began\" touch needs a \"position\""},
      {R"([{"frame": 1, "touch": -1, "phase": "Ended"}])", "finger number from 0"},
      {R"([{"frame": 1, "mouse": [1]}])", "\"mouse\" must be [x, y]"},
      {R"([{"frame": 1, "press": "W", "value": 1}])", "unexpected field \"value\" for \"press\""},
      {R"([{"frame": 1, "controllers": "Pad"}])", "\"controllers\" must be a list of names"},
      {R"([5])", "event 0: must be an object"},
      {R"({"events": 3})", "expected a list of events"},
  };
  for (const Case& c : cases) {
    std::string fault = parse_fault(c.timeline);
    EXPECT_NE(fault.find(c.fault), std::string::npos) << c.timeline << " -> " << fault;
  }
  // This also covers two things that are allowed: the list may sit under "events" in an object,
  // and an event may carry a "comment" next to its action.
  EXPECT_EQ(parse_fault(R"({"events": [{"frame": 1, "press": "W", "comment": "walk"}]})"), "");
}

/// One bad timeline (a JSON value, so values no text can carry get in too)
/// and the message it must produce.
struct BadTimeline {
  // Labels the case in failure output and, with its punctuation replaced, names the test.
  const char* what;
  // A function instead of a finished value, because GoogleTest copies its parameters and copying a
  // deeply nested value would recurse. The value is built inside the running test and handed
  // straight to from_json.
  std::function<nlohmann::json()> timeline;
  const char* fault;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadTimeline. Without it the parameter would be printed as raw bytes.
void PrintTo(const BadTimeline& c, std::ostream* os) { *os << c.what; }

class TimelineFaults : public ::testing::TestWithParam<BadTimeline> {};

// Every fault names the event and the field; the message stays short
// whatever the value (nothing is printed whole).
TEST_P(TimelineFaults, AreRefusedNamingTheEventAndTheField) {
  std::string fault;
  try {
    ScriptedInput::from_json(GetParam().timeline());
  } catch (const std::runtime_error& e) {
    fault = e.what();
  }
  // The message is cut here so that a failure of the length check below cannot flood the test
  // output.
  EXPECT_NE(fault.find(GetParam().fault), std::string::npos) << fault.substr(0, 300);
  // This limit holds for the cases with names of 100000 characters and values nested 10000 deep
  // too, so a message that quoted its value in full would fail.
  EXPECT_LT(fault.size(), 300u);
}

/// A good event, then one with `fields` at frame 1. Values are moved, never
/// copied: a copy of a deeply nested value would recurse.
nlohmann::json event(nlohmann::json fields) {
  // The fields must form a JSON object, since the frame is added by key. The faulty event comes
  // second, so its messages say "event 1".
  fields["frame"] = 1;
  nlohmann::json list = nlohmann::json::array();
  list.push_back({{"frame", 1}, {"press", "W"}});
  list.push_back(std::move(fields));
  return list;
}

// Long names are cut to 48 bytes and the rest is counted: 100000 letters leave 99952 more bytes,
// and the field name with its added newline has 100001, which leaves 99953. In the case with the
// huge frame number, the fault expected is the unknown key, not the frame.
INSTANTIATE_TEST_SUITE_P(
    BadValues, TimelineFaults,
    ::testing::Values(
        BadTimeline{"finger 2^32", [] { return event({{"touch", 4294967296ull}, {"phase", "Began"}, {"position", {1, 1}}}); },
                    "event 1: \"touch\" must be a finger number from 0 to 31, not 4294967296"},
        BadTimeline{"finger 32", [] { return event({{"touch", 32}, {"phase", "Ended"}}); },
                    "event 1: \"touch\" must be a finger number from 0 to 31, not 32"},
        BadTimeline{"finger 2^64-1",
                    [] { return event({{"touch", 18446744073709551615ull}, {"phase", "Ended"}}); },
                    "from 0 to 31, not 18446744073709551615"},
        BadTimeline{"mouse past a float", [] { return event({{"mouse", {1e39, 0}}}); },
                    "event 1: \"mouse\" must be [x, y] with each within -1e+06..1e+06 pixels"},
        BadTimeline{"mouse not a number", [] { return event({{"mouse", {0, NAN}}}); }, "event 1: \"mouse\" must be [x, y]"},
        BadTimeline{"mouse move infinite", [] { return event({{"mouse_move", {INFINITY, 0}}}); },
                    "event 1: \"mouse_move\" must be [x, y] with each within"},
        BadTimeline{"touch position past a float",
                    [] { return event({{"touch", 0}, {"phase", "Began"}, {"position", {1, -1e39}}}); },
                    "event 1: \"position\" must be [x, y] with each within"},
        BadTimeline{"scroll infinite", [] { return event({{"scroll", INFINITY}}); }, "event 1: \"scroll\" must be a finite number"},
        BadTimeline{"scroll past a float", [] { return event({{"scroll", 1e39}}); }, "event 1: \"scroll\" must be a finite number"},
        BadTimeline{"unknown controller axis", [] { return event({{"axis", "Q"}, {"value", 0.5}}); },
                    "event 1: unknown controller axis \"Q\" in \"axis\" (known: X, Y, 3rd"},
        BadTimeline{"time NaN", [] { return nlohmann::json::array({{{"time", NAN}, {"press", "W"}}}); },
                    "event 0: \"time\" must be a number of seconds from 0, not NaN"},
        BadTimeline{"time infinite", [] { return nlohmann::json::array({{{"time", INFINITY}, {"press", "W"}}}); },
                    "event 0: \"time\" must be a number of seconds from 0, not Infinity"},
        BadTimeline{"frame past 2^63", [] { return nlohmann::json::array({{{"frame", 18446744073709551615ull}, {"tap", "Nope"}}}); },
                    "event 0: unknown key \"Nope\" in \"tap\""},
        BadTimeline{"phase nested 10000 deep", [] { return event({{"touch", 0}, {"phase", nested(10000)}}); },
                    "event 1: \"phase\" must be one of Began, Moved, Stationary, Ended, Canceled, not an array"},
        BadTimeline{"key nested 10000 deep", [] { return event({{"press", nested(10000)}}); },
                    "event 1: \"press\" must be a key name, not an array"},
        BadTimeline{"long key name", [] { return event({{"press", std::string(100000, 'Q')}}); },
                    "event 1: unknown key \"QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ\u2026(99952 more bytes)\" in \"press\""},
        BadTimeline{"long field name", [] { return event({{"press", "W"}, {std::string(100000, 'f') + "\n", 1}}); },
                    "event 1: unexpected field \"ffffffffffffffffffffffffffffffffffffffffffffffff\u2026(99953 more bytes)\" for \"press\""},
        BadTimeline{"control characters", [] { return event({{"press", "W\nX"}}); },
                    "event 1: unknown key \"W\\nX\" in \"press\""},
        BadTimeline{"click on a relative path", [] { return event({{"click", "HUD/Attack"}}); },
                    "event 1: \"click\" must be the path of a UI element from the scene root"},
        BadTimeline{"click on a number", [] { return event({{"click", 7}}); },
                    "event 1: \"click\" must be the path of a UI element from the scene root"},
        BadTimeline{"tap on a very long path", [] { return event({{"tap", "/" + std::string(2000, 'p')}}); },
                    "event 1: \"tap\" must be the path of a UI element from the scene root"},
        BadTimeline{"click with a position", [] { return event({{"click", "/HUD/A"}, {"position", {1, 2}}}); },
                    "event 1: unexpected field \"position\" for \"click\""}),
    [](const ::testing::TestParamInfo<BadTimeline>& i) {
      // Test names may hold only letters, digits and underscores, so "finger 2^32" becomes
      // "finger_2_32". Labels must still differ after this replacement, because GoogleTest refuses
      // duplicate names.
      std::string n;
      // The cast is needed because isalnum is undefined for negative values, which a plain char
      // can have.
      for (char c : std::string(i.param.what)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n;
    });

// A "tap" naming a path taps an element; naming a key it taps the key.
TEST(Timeline, ATapOfAPathIsAnElementTapAndATapOfANameIsAKey) {
  InputRig rig;
  ScopedLogCapture log;
  // This replaces the source that the rig made, so rig.script is not used in this test.
  rig.input.set_source(ScriptedInput::from_json(nlohmann::json::parse(R"([
    {"frame": 1, "tap": "Space"},
    {"frame": 1, "tap": "/HUD/Attack"},
    {"time": 0.001, "click": "/HUD/Attack"}
  ])")));
  // One frame of 1/60 s is about 0.0167 s, which is past 0.001 s, so the timed click falls due in
  // the same frame as the two taps.
  rig.frame();
  EXPECT_TRUE(rig.input.get_key(Key::Space));
  // The input tests run without the UI module: both presses are logged and skipped.
  EXPECT_EQ(log.count("input timeline: event 1: cannot tap \"/HUD/Attack\": no UI module is loaded to find it"), 1);
  EXPECT_EQ(log.count("input timeline: event 2: cannot click \"/HUD/Attack\": no UI module is loaded to find it"), 1);
  // A skipped element press must leave no trace: neither a touch nor a held mouse button.
  EXPECT_EQ(rig.input.touch_count(), 0);
  EXPECT_FALSE(rig.input.get_mouse_button(0));
}

TEST(Timeline, FromFileRefusesDeepNestingWithoutParsingIt) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "tf_input_timeline_deep";
  std::filesystem::create_directories(dir);
  // Deep enough that any recursive walk of the value would run out of stack.
  std::ofstream(dir / "deep.json") << R"([{"frame": 1, "touch": 0, "phase": )" << std::string(100000, '[')
                                   << std::string(100000, ']') << "}]";
  std::string fault;
  try {
    ScriptedInput::from_file((dir / "deep.json").string());
  } catch (const std::runtime_error& e) {
    fault = e.what();
  }
  // The text before the brackets is 35 characters long and already opens two levels, the list and
  // the event. The bracket at column 36 is therefore level 3, and level 65, the first beyond the
  // limit, is at column 36 + 62 = 98.
  EXPECT_NE(fault.find("deep.json: JSON nested deeper than 64 levels at line 1, column 98"), std::string::npos) << fault;
  EXPECT_LT(fault.size(), 300u);
}

TEST(Timeline, FromFileNamesThePathAndTheEvent) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "tf_input_timeline";
  std::filesystem::create_directories(dir);
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before from_file opens it.
  std::ofstream(dir / "bad.json") << R"([{"frame": 1, "tap": "Space"}, {"frame": 2, "tap": "Spcae"}])";
  std::ofstream(dir / "ok.json") << R"([{"frame": 1, "tap": "Space"}])";
  // Works like parse_fault, but for a file: the message, or an empty string when the file loads.
  auto fault = [](const std::filesystem::path& p) -> std::string {
    try {
      ScriptedInput::from_file(p.string());
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "";
  };
  std::string bad = fault(dir / "bad.json");
  EXPECT_NE(bad.find("bad.json"), std::string::npos) << bad;
  // The first event is good, so the index must point at the second one, with its misspelled key.
  EXPECT_NE(bad.find("event 1: unknown key \"Spcae\""), std::string::npos) << bad;
  // A file that cannot be found is also reported as a std::runtime_error that names the path.
  EXPECT_NE(fault(dir / "missing.json").find("missing.json"), std::string::npos);
  EXPECT_EQ(fault(dir / "ok.json"), "");
}

TEST(Timeline, DrivesTheServiceByFrameAndByTime) {
  // frame 1 is the first run_frame; "time" is reached by the frame whose
  // World time (which includes that frame's step) gets there.
  InputRig rig{R"({"axes": [{"name": "Horizontal2", "type": "controller", "axis": "X", "dead": 0.19}]})"};
  // Events by frame and by time are mixed on purpose: the service must merge both kinds into one
  // sequence. The two events of frame 6 recentre the stick and then remove the controller.
  rig.input.set_source(ScriptedInput::from_json(nlohmann::json::parse(R"([
    {"frame": 2, "controllers": ["Pad"]},
    {"frame": 3, "axis": "X", "value": 0.8},
    {"time": 0.1, "press": "W"},
    {"time": 0.15, "release": "W"},
    {"frame": 6, "axis": "X", "value": 0},
    {"frame": 6, "controllers": []}
  ])")));
  struct Row {
    std::size_t controllers;
    float x;
    bool w;
  };
  // With steps of 0.02 s, the press at 0.1 s lands on frame 5. The release at 0.15 s falls between
  // frame 7 (0.14 s) and frame 8 (0.16 s), so W stays held through frame 7.
  const Row rows[] = {
      /*1, 0.02 s*/ {0, 0.0f, false}, /*2, 0.04 s*/ {1, 0.0f, false}, /*3, 0.06 s*/ {1, 0.8f, false},
      /*4, 0.08 s*/ {1, 0.8f, false}, /*5, 0.10 s*/ {1, 0.8f, true},  /*6, 0.12 s*/ {0, 0.0f, true},
      /*7, 0.14 s*/ {0, 0.0f, true},  /*8, 0.16 s*/ {0, 0.0f, false},
  };
  for (const Row& r : rows) {
    // The step length is part of the expected rows: another value would shift the timed events but
    // not those given by frame.
    std::uint64_t f = rig.frame(0.02f);
    SCOPED_TRACE("frame " + std::to_string(f));
    EXPECT_EQ(rig.input.get_joystick_names().size(), r.controllers);
    // The value 0.8 comes through unchanged and at once, so the dead zone of 0.19 cuts off small
    // values without rescaling larger ones; rescaling would give about 0.75.
    EXPECT_FLOAT_EQ(rig.input.get_axis("Horizontal2"), r.x);
    EXPECT_EQ(rig.input.get_key(Key::W), r.w);
  }
  EXPECT_EQ(rig.input.get_joystick_names(), std::vector<std::string>{});
}

TEST(Timeline, EventsAddedLateAndFramesSkippedStillApplyInOrder) {
  ScriptedInput script;
  script.press(2, Key::A);
  // The same RawInput goes into every poll, as the state that the events act on.
  RawInput out;
  script.poll(1, 0.0, out);
  EXPECT_TRUE(out.held.empty());
  script.release(4, Key::A);
  script.poll(5, 0.0, out);  // frames 2 to 4 never polled: press, then release
  // Both events are overdue and apply in order within one poll. Applied the other way round, or
  // with the release dropped, A would stay held.
  EXPECT_TRUE(out.held.empty());
  script.press(6, Key::B);
  script.poll(6, 0.0, out);
  // The list must hold B alone, which also shows that the old press of A is not applied again.
  EXPECT_EQ(out.held, std::vector<Key>{Key::B});
}

}  // namespace
}  // namespace engine
