// One map headless with the spawner at its full counts: wall-clock frames per
// second and the cost per computer-controlled animal per frame, at the
// content's counts and with every count x10.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/prefs.h"
#include "engine/core/content.h"
#include "engine/register.h"
#include "engine/scene/scene_manager.h"
#include "game/play/spawn_manager.h"
#include "game/register.h"

namespace {

using talonfell::SpawnManager;

constexpr float kFrame = 1.0f / 60.0f;  // seconds

std::int32_t SpawnManager::*const kTargets[] = {
    &SpawnManager::AnkySpawnSize, &SpawnManager::BrachSpawnSize, &SpawnManager::CompSpawnSize,
    &SpawnManager::DiloSpawnSize, &SpawnManager::DimeSpawnSize,  &SpawnManager::OviSpawnSize,
    &SpawnManager::ParaSpawnSize, &SpawnManager::RaptSpawnSize,  &SpawnManager::RexSpawnSize,
    &SpawnManager::SpinoSpawnSize, &SpawnManager::StegSpawnSize, &SpawnManager::TricSpawnSize,
    &SpawnManager::StyraSpawnSize, &SpawnManager::ArgeSpawnSize, &SpawnManager::IguaSpawnSize,
    &SpawnManager::TrooSpawnSize,
};

/// Loads `scene` with the targets multiplied by `factor` and runs frames
/// until the spawner has filled every list.
int fill(engine::World& world, const char* scene, int factor) {
  world.service<engine::Input>();  // as the runner: every other service comes with its components
  world.random().seed(7);
  if (!world.scenes().load_scene_now(scene)) return 0;
  SpawnManager* sm = world.find_object_of_type<SpawnManager>();
  if (!sm) return 0;
  int most = 0;
  for (auto target : kTargets) most = std::max(most, sm->*target *= factor);
  // One animal per species and frame: the largest target fills last.
  for (int i = 0; i < most + 2; ++i) world.run_frame(kFrame);
  return static_cast<int>(sm->DinoAIContainer->transform().child_count());
}

void BM_PlayScene(benchmark::State& state, const char* scene) {
  engine::content::set_dir(TALONFELL_CONTENT_DIR);
  const auto data = std::filesystem::temp_directory_path() / ("tf-bench-play-" + std::to_string(::getpid()));
  std::filesystem::create_directories(data);
  engine::set_data_dir(data);
  engine::World world;
  world.prefs().open(data / "prefs.json");
  world.prefs().set_int("Dino", 0);
  const int animals = fill(world, scene, static_cast<int>(state.range(0)));
  if (animals == 0) {
    state.SkipWithError("the scene did not load or spawned nothing");
    return;
  }
  for (auto _ : state) world.run_frame(kFrame);
  state.counters["animals"] = animals;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // Seconds of wall time per animal per frame.
  state.counters["per_animal"] = benchmark::Counter(static_cast<double>(state.iterations()) * animals,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
}

BENCHMARK_CAPTURE(BM_PlayScene, LargeWorldMain, "LargeWorldMain")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  engine::log::clear_sinks();  // the scene logs; keep the figures readable
  engine::register_engine(engine::Registry::instance());
  talonfell::register_game(engine::Registry::instance());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
