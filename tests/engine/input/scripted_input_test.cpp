#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/engine/input/input_rig.h"

namespace engine {
namespace {

using testing_input::InputRig;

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
  EXPECT_EQ(parse_fault(R"({"events": [{"frame": 1, "press": "W", "comment": "walk"}]})"), "");
}

TEST(Timeline, FromFileNamesThePathAndTheEvent) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "tf_input_timeline";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "bad.json") << R"([{"frame": 1, "tap": "Space"}, {"frame": 2, "tap": "Spcae"}])";
  std::ofstream(dir / "ok.json") << R"([{"frame": 1, "tap": "Space"}])";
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
  EXPECT_NE(bad.find("event 1: unknown key \"Spcae\""), std::string::npos) << bad;
  EXPECT_NE(fault(dir / "missing.json").find("missing.json"), std::string::npos);
  EXPECT_EQ(fault(dir / "ok.json"), "");
}

TEST(Timeline, DrivesTheServiceByFrameAndByTime) {
  // frame 1 is the first run_frame; "time" is reached by the frame whose
  // World time (which includes that frame's step) gets there.
  InputRig rig{R"({"axes": [{"name": "Horizontal2", "type": "controller", "axis": "X", "dead": 0.19}]})"};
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
  const Row rows[] = {
      /*1, 0.02 s*/ {0, 0.0f, false}, /*2, 0.04 s*/ {1, 0.0f, false}, /*3, 0.06 s*/ {1, 0.8f, false},
      /*4, 0.08 s*/ {1, 0.8f, false}, /*5, 0.10 s*/ {1, 0.8f, true},  /*6, 0.12 s*/ {0, 0.0f, true},
      /*7, 0.14 s*/ {0, 0.0f, true},  /*8, 0.16 s*/ {0, 0.0f, false},
  };
  for (const Row& r : rows) {
    std::uint64_t f = rig.frame(0.02f);
    SCOPED_TRACE("frame " + std::to_string(f));
    EXPECT_EQ(rig.input.get_joystick_names().size(), r.controllers);
    EXPECT_FLOAT_EQ(rig.input.get_axis("Horizontal2"), r.x);
    EXPECT_EQ(rig.input.get_key(Key::W), r.w);
  }
  EXPECT_EQ(rig.input.get_joystick_names(), std::vector<std::string>{});
}

TEST(Timeline, EventsAddedLateAndFramesSkippedStillApplyInOrder) {
  ScriptedInput script;
  script.press(2, Key::A);
  RawInput out;
  script.poll(1, 0.0, out);
  EXPECT_TRUE(out.held.empty());
  script.release(4, Key::A);
  script.poll(5, 0.0, out);  // frames 2 to 4 never polled: press, then release
  EXPECT_TRUE(out.held.empty());
  script.press(6, Key::B);
  script.poll(6, 0.0, out);
  EXPECT_EQ(out.held, std::vector<Key>{Key::B});
}

}  // namespace
}  // namespace engine
