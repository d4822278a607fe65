// The publisher bridge's hooking pass over a loaded map: every object walked,
// every button and toggle classified over the name lists and hooked. It runs
// once per scene change; each iteration also takes the listeners off again
// (CleanAllBtnListener), so they do not pile up over the iterations.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/prefs.h"
#include "engine/register.h"
#include "engine/scene/scene_manager.h"
#include "game/publisher/button_hooks.h"
#include "game/register.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;  // seconds

void BM_HookingPass(benchmark::State& state, const char* scene) {
  engine::content::set_dir(TALONFELL_CONTENT_DIR);
  const auto data = std::filesystem::temp_directory_path() / ("tf-bench-hooks-" + std::to_string(::getpid()));
  std::filesystem::create_directories(data);
  engine::set_data_dir(data);
  {
    engine::World world;
    world.prefs().open(data / "prefs.json");
    world.service<engine::Input>();
    if (!world.scenes().load_scene_now(scene)) {
      state.SkipWithError("the scene did not load");
      return;
    }
    for (int i = 0; i < 120; ++i) world.run_frame(kFrame);  // the spawner fills its lists
    talonfell::ShowADManager* bridge = talonfell::ShowADManager::ShowADOnAnyWhereInstance();
    if (!bridge) {
      state.SkipWithError("the scene holds no bridge");
      return;
    }
    for (auto _ : state) {
      bridge->CreateListener();
      bridge->CleanAllBtnListener();
    }
    state.counters["objects"] = static_cast<double>(world.all_objects().size());
    state.counters["controls"] = static_cast<double>(bridge->_allButton.size() + bridge->_allToggle.size());
  }
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
}

BENCHMARK_CAPTURE(BM_HookingPass, MainMenu, "MainMenu")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HookingPass, LargeWorldMain, "LargeWorldMain")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::log::clear_sinks();  // every pass logs its scene; keep the figures readable
  engine::register_engine(engine::Registry::instance());
  talonfell::register_game(engine::Registry::instance());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
