// content/settings.json: the input is written as the settings file, checked
// as `--check-content` checks it, read key by key as the services read
// them, and a world is configured from it (the time step, physics, device,
// social) and runs a few frames.
#include <cmath>
#include <cstdint>

#include "app/services.h"
#include "engine/core/world.h"
#include "engine/platform/settings.h"
#include "engine/core/content.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::init("settings");
  talonfell::register_types(engine::Registry::instance());  // the game's types and settings keys
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::write_file(fuzz::content_dir() / "settings.json", fuzz::as_text(data, size));
  std::vector<engine::ContentError> faults;
  engine::settings::check(faults);
  fuzz::check_errors(faults);
  for (const char* path : {"time", "time.fixed_delta_time", "physics.gravity", "device.culture", "social.board", "",
                           "a..b", "."})
    (void)engine::settings::get(path);
  (void)engine::settings::get_string("social.board", "none");

  engine::World world;
  talonfell::configure_world(world, true);
  const float step = world.time().fixed_delta_time, cap = world.time().maximum_delta_time;
  if (!std::isfinite(step) || !(step > 0) || !std::isfinite(cap) || !(cap > 0))
    fuzz::fail("the settings gave a time step that is not a positive number");
  for (int frame = 0; frame < 3; ++frame) world.run_frame(1.0f / 60.0f);
  return 0;
}
