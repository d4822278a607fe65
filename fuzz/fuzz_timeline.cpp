// The scripted input timeline (`talonfell --input FILE`): the input is read
// as a timeline file the way the runner reads it (a fault is a
// std::runtime_error with a short message, nothing else); a timeline that
// reads drives the Input service for a few dozen frames, and everything it
// reports stays finite and in range.
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::init("timeline");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path file = fuzz::data_dir() / "timeline.json";
  fuzz::write_file(file, fuzz::as_text(data, size));
  std::unique_ptr<engine::ScriptedInput> timeline;
  try {
    timeline = engine::ScriptedInput::from_file(file.string());
  } catch (const std::runtime_error& e) {
    fuzz::check_message(e.what(), "timeline error");
    return 0;
  }
  if (!timeline) fuzz::fail("from_file gave nothing and threw nothing");

  engine::World world;
  auto& input = world.service<engine::Input>();
  input.set_source(std::move(timeline));
  auto finite = [](engine::Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); };
  for (int frame = 0; frame < 40; ++frame) {
    // Frame times that reach "time" events late, early and in bursts.
    world.run_frame(frame % 10 == 9 ? 1.5f : 1.0f / 60.0f);
    if (!finite(input.mouse_position()) || !finite(input.mouse_scroll_delta()))
      fuzz::fail("the mouse reads a position or wheel that is not finite");
    const int touches = input.touch_count();
    if (touches < 0 || static_cast<std::size_t>(touches) != input.touches().size())
      fuzz::fail("touch_count disagrees with touches()");
    for (int i = 0; i < touches; ++i) {
      const engine::Touch t = input.get_touch(i);
      if (!finite(t.position) || !finite(t.delta_position) || t.finger_id < 0)
        fuzz::fail("a touch reads a position or finger out of range");
    }
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X"})
      if (!std::isfinite(input.get_axis(axis))) fuzz::fail("an axis reads a number that is not finite", axis);
    (void)input.get_joystick_names();
  }
  return 0;
}
