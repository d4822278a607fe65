// Animator controllers and rigs: the input is written as
// animators/Fuzz.json and rigs/Fuzz.json and checked as `--check-content`
// checks them; then it is parsed as both, as a run parses them, and an
// animator runs the controller on the rig for a few frames with every
// parameter driven, and is dumped.
#include <cstdint>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/core/content.h"
#include "engine/scene/dump.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::init("anim");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  fuzz::write_file(fuzz::content_dir() / "animators/Fuzz.json", text);
  fuzz::write_file(fuzz::content_dir() / "rigs/Fuzz.json", text);
  std::vector<engine::ContentError> faults;
  engine::content::run_file_checks(faults);
  fuzz::check_errors(faults);

  std::string error;
  auto j = engine::content::parse_json(text, &error);
  if (!j) {
    fuzz::check_message(error, "parse error");
    return 0;
  }
  if (!j->is_object()) return 0;
  std::vector<std::string> lines;
  auto controller = engine::AnimatorController::from_json(*j, "animators/Fuzz.json", &lines);
  auto rig = engine::Rig::from_json(*j, "rigs/Fuzz.json", &lines);
  for (auto& l : lines) fuzz::check_message(l, "fault");
  if (!controller || !rig) fuzz::fail("from_json gave no controller or rig");

  engine::World world;
  engine::GameObject& object = world.create_object("Fuzz");
  engine::Animator& animator = object.add_component<engine::Animator>();
  animator.set_rig(rig);
  animator.set_controller(controller);
  // Every parameter is set each frame to a value taken from the frame number,
  // so conditions of every mode both hold and fail over the run.
  for (int frame = 0; frame < 12; ++frame) {
    for (int p = 0; p < animator.parameter_count(); ++p) {
      const std::string name(animator.parameter_name(p));
      switch (animator.parameter_type(p)) {
        case engine::ParameterType::integer: animator.set_integer(name, frame % 4 - 1); break;
        case engine::ParameterType::number: animator.set_float(name, static_cast<float>(frame % 5) * 0.5f - 1); break;
        case engine::ParameterType::boolean: animator.set_bool(name, frame % 2 == 0); break;
        case engine::ParameterType::trigger:
          if (frame % 3 == 0) animator.set_trigger(name);
          break;
      }
    }
    world.run_frame(frame == 5 ? 2.5f : 1.0f / 30.0f);
    for (int layer = 0; layer < animator.layer_count(); ++layer) {
      (void)animator.current_state_info(layer);
      (void)animator.transition_info(layer);
    }
  }
  (void)engine::dump_world(world);
  return 0;
}
