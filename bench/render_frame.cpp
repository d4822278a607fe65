// The renderer at 1280 x 720 on Mesa's software renderer (llvmpipe), drawn
// offscreen through the same code a window draws with (a window adds only
// the blit of the finished picture): frames per second on each map with
// the spawner's animals, and the cost of each animal drawn.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/prefs.h"
#include "engine/register.h"
#include "engine/render/renderer.h"
#include "engine/core/content.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/camera.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_MapFrame(benchmark::State& state, const char* scene) {
  engine::content::set_dir(TALONFELL_CONTENT_DIR);
  const auto data = std::filesystem::temp_directory_path() / ("tf-bench-render-" + std::to_string(::getpid()));
  std::filesystem::create_directories(data);
  engine::set_data_dir(data);
  engine::World world;
  world.screen_size = {1280, 720};
  world.prefs().open(data / "prefs.json");
  world.prefs().set_int("Dino", 7);
  world.service<engine::Input>();
  engine::Renderer& r = world.service<engine::Renderer>();
  if (!world.scenes().load_scene_now(scene) || !r.available()) {
    state.SkipWithError("no scene or no GL context");
    return;
  }
  for (int i = 0; i < 60; ++i) world.run_frame(kFrame);  // the spawner fills the map
  for (auto _ : state) {
    r.draw();
    benchmark::DoNotOptimize(r.read_screen());  // a frame is done once its pixels are
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["animals"] = r.stats().animals;
  state.counters["draws"] = r.stats().draw_calls;
  std::filesystem::remove_all(data);
}

BENCHMARK_CAPTURE(BM_MapFrame, DinoIsland, "DinoIsland")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_MapFrame, MainScene, "MainScene")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_MapFrame, DesertScene, "DesertScene")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_MapFrame, SnowScene, "SnowScene")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_MapFrame, LargeWorldMain, "LargeWorldMain")->Unit(benchmark::kMillisecond)->UseRealTime();

/// N stand-in animals (and, with `rigged`, bodies of an 8-bone rig) in view
/// on a flat ground: the slope over N is the cost per animal.
void BM_Animals(benchmark::State& state, bool rigged) {
  engine::World world;
  world.screen_size = {1280, 720};
  engine::GameObject& cam = world.create_object("Camera");
  cam.set_tag("MainCamera");
  cam.add_component<engine::Camera>();
  cam.transform().set_position({0, 30, -60});
  cam.transform().look_at({0, 0, 20});
  engine::GameObject& g = world.create_object("Ground");
  g.transform().set_position({-200, 0, -200});
  auto& t = g.add_component<engine::TerrainCollider>();
  t.samples_x = t.samples_z = 17;
  t.heights.assign(17 * 17, 0.0f);
  t.size = {400, 400};
  std::shared_ptr<const engine::Rig> rig;
  if (rigged) {
    nlohmann::json bones = nlohmann::json::array();
    nlohmann::json* at = &bones;
    for (int i = 0; i < 8; ++i) {
      at->push_back({{"name", "b" + std::to_string(i)}, {"position", {0, i == 0 ? 1.0 : 0.0, i == 0 ? 0.0 : 0.6}}});
      at = &(*at)[0]["children"];
      *at = nlohmann::json::array();
    }
    rig = engine::Rig::from_json({{"name", "Chain"}, {"bones", bones}}, "bench");
  }
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    engine::GameObject& o = world.create_object("Animal");
    o.transform().set_position({static_cast<float>(i % 16) * 4 - 30, 0, static_cast<float>(i / 16) * 6});
    auto& a = o.add_component<engine::Animator>();
    a.controller.name = "Rex";
    if (rig) a.set_rig(rig);
  }
  engine::Renderer& r = world.service<engine::Renderer>();
  world.run_frame(kFrame);
  if (!r.available()) {
    state.SkipWithError("no GL context");
    return;
  }
  for (auto _ : state) {
    r.draw();
    benchmark::DoNotOptimize(r.read_screen());
  }
  state.counters["animals"] = r.stats().animals;
}

BENCHMARK_CAPTURE(BM_Animals, StandIn, false)->Arg(0)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Animals, Rigged, true)->Arg(0)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  engine::register_engine(engine::Registry::instance());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
