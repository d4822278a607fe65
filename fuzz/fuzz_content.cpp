// The content loader: the input is written as a scene file and as a template
// file of an otherwise empty content folder, then checked as
// `--check-content` checks it (every scene and template built, links
// resolved, the engine's and the game's content checks, template cycles and
// the file checks). Whatever the check passes, a run must load and run.
#include <cstdint>

#include "app/services.h"
#include "engine/core/world.h"
#include "engine/scene/loader.h"
#include "engine/scene/scene_manager.h"
#include "fuzz/fuzz_support.h"
#include "game/content/content_checks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::init("content");
  talonfell::register_types(engine::Registry::instance());  // the game's types and settings keys
  talonfell::register_content_checks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  fuzz::write_file(fuzz::content_dir() / "scenes/Fuzz.json", text);
  fuzz::write_file(fuzz::content_dir() / "templates/Fuzz.json", text);

  std::vector<engine::ContentError> faults;
  {
    engine::World world;
    faults = engine::check_all_content(world);
    fuzz::check_errors(faults);
    if (!world.all_objects().empty()) fuzz::fail("the check left objects in the world");
  }
  if (!faults.empty()) return 0;

  // The check agrees with a run: the scene loads, its creation callbacks and
  // a few frames run, and an instance of the template can be made.
  engine::World world;
  talonfell::configure_world(world, true);
  std::vector<engine::ContentError> load_faults;
  if (!world.scenes().load_scene_now("Fuzz", &load_faults))
    fuzz::fail("a scene the check passed does not load",
               load_faults.empty() ? "" : load_faults.front().to_string());
  for (int frame = 0; frame < 3; ++frame) world.run_frame(1.0f / 60.0f);
  world.scenes().instantiate(engine::TemplateRef{"Fuzz"});
  world.run_frame(1.0f / 60.0f);
  return 0;
}
