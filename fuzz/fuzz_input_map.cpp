// content/input.json: the input is written as the input map, checked as
// `--check-content` checks it, loaded by the Input service as a run loads it
// (a map the check passes must load), and read for a few frames of scripted
// keys, mouse and controller axes: every named axis and button is asked for.
#include <cmath>
#include <cstdint>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/core/content.h"
#include "fuzz/fuzz_support.h"

namespace {

// Keys of every kind, the mouse, the wheel and controller axes at their ends.
constexpr const char* kTimeline = R"([
  {"frame": 1, "controllers": ["Pad"]},
  {"frame": 1, "press": "A"}, {"frame": 1, "press": "W"}, {"frame": 2, "press": "D"},
  {"frame": 2, "press": "Space"}, {"frame": 3, "tap": "LeftShift"}, {"frame": 3, "press": "Mouse0"},
  {"frame": 2, "axis": "X", "value": 1}, {"frame": 3, "axis": "Y", "value": -1}, {"frame": 4, "axis": "3rd", "value": 0.5},
  {"frame": 4, "axis": "12th", "value": -0.25}, {"frame": 2, "mouse_move": [400, -300]}, {"frame": 5, "scroll": 3},
  {"frame": 5, "release": "A"}, {"frame": 6, "release": "W"}, {"frame": 6, "press": "JoystickButton0"},
  {"frame": 7, "release": "D"}, {"frame": 7, "release": "Mouse0"}
])";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::init("input_map");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  const std::filesystem::path file = fuzz::content_dir() / "input.json";
  fuzz::write_file(file, text);
  const std::vector<engine::ContentError> faults = engine::check_input_map();
  fuzz::check_errors(faults);

  engine::World world;
  auto& input = world.service<engine::Input>();  // reads content/input.json
  if (faults.empty() && !input.load_config(file.string()))
    fuzz::fail("an input map the check passed does not load");
  input.set_source(engine::ScriptedInput::from_json(nlohmann::json::parse(kTimeline)));

  std::vector<std::string> names = {"Horizontal", "Vertical", "Fire1", "Mouse X"};
  if (auto j = engine::content::parse_json(text); j && j->is_object() && j->contains("axes") && (*j)["axes"].is_array())
    for (const auto& entry : (*j)["axes"])
      if (names.size() < 64 && entry.is_object() && entry.contains("name") && entry["name"].is_string())
        names.push_back(entry["name"]);
  for (int frame = 0; frame < 8; ++frame) {
    world.run_frame(frame == 4 ? 3.0f : 1.0f / 60.0f);
    for (const std::string& name : names) {
      const float axis = input.get_axis(name), raw = input.get_axis_raw(name);
      if (!std::isfinite(axis) || !std::isfinite(raw)) fuzz::fail("an axis reads a number that is not finite", name);
      (void)input.get_button(name);
      (void)input.get_button_down(name);
      (void)input.get_button_up(name);
    }
  }
  return 0;
}
