// "LargeWorldMain" headless as `talonfell --headless` runs it (the soak's set-
// up: seed, date, the player's timeline, frames of 1/60 s with one fixed step
// each) with the spawner's counts replaced by 300, 1,000 and 3,000 animals.
// After the population is complete and a warm-up, every frame is timed by
// part (the world's phase clock) and reported per animal; at the end the
// ratio of the frame at 3,000 to the frame at 1,000 from this run, and the
// cold load of the map (the first in the process) per 1,000 objects.
//
//   build/release/bench/bench_large_world --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//   build/release/bench/bench_large_world --frames=60   (each count for 60 frames, for callgrind)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/register.h"
#include "engine/scene/scene_manager.h"
#include "game/register.h"
#include "tests/soak/soak.h"

namespace {

using talonfell::soak::Map;
using talonfell::soak::Options;

constexpr long kWarmupFrames = 120;     // after the population is complete
constexpr long kInputFrames = 1'000'000;  // the player's timeline, longer than any run

/// One map per count, kept across repetitions (setting one up takes seconds).
std::unique_ptr<Map> g_map;
int g_map_animals = 0;

Map* map_for(int animals) {
  if (g_map && g_map_animals == animals) return g_map.get();
  g_map.reset();
  Options o;
  o.animals = animals;
  auto map = std::make_unique<Map>(o, kInputFrames);
  if (map->fill(100'000) < 0) return nullptr;
  for (long i = 0; i < kWarmupFrames; ++i) map->world().run_frame(o.step_seconds);
  g_map = std::move(map);
  g_map_animals = animals;
  return g_map.get();
}

/// The timed frames, apart so that an instruction count can be limited to
/// them (docs/performance.md: valgrind --toggle-collect).
[[gnu::noinline]] void timed_frames(benchmark::State& state, engine::World& world, float step) {
  for (auto _ : state) world.run_frame(step);
}

void BM_LargeWorld(benchmark::State& state) {
  const int animals = static_cast<int>(state.range(0));
  Map* map = map_for(animals);
  if (!map) {
    state.SkipWithError("the spawner never kept its target");
    return;
  }
  engine::World& world = map->world();
  const float step = Options{}.step_seconds;
  engine::PhaseClock clock;
  world.set_phase_clock(&clock);
  timed_frames(state, world, step);
  world.set_phase_clock(nullptr);

  const double frames = static_cast<double>(state.iterations());
  const double kept = map->kept_animals();
  auto per_animal_us = [&](engine::FramePhase p) {
    return clock.seconds[static_cast<int>(p)] / frames / kept * 1e6;
  };
  state.counters["animals"] = kept;
  state.counters["frame_ms"] = clock.total() / frames * 1e3;
  state.counters["per_animal_us"] = clock.total() / frames / kept * 1e6;
  state.counters["fixed_us"] = per_animal_us(engine::FramePhase::fixed_update);
  state.counters["physics_us"] = per_animal_us(engine::FramePhase::physics);
  state.counters["update_us"] = per_animal_us(engine::FramePhase::update);
  state.counters["routines_us"] = per_animal_us(engine::FramePhase::routines);
  state.counters["anim_us"] = per_animal_us(engine::FramePhase::animation);
  state.counters["late_us"] = per_animal_us(engine::FramePhase::late_update);
  state.counters["other_us"] = per_animal_us(engine::FramePhase::other);
}

/// Registers the counts: timed for two seconds each, or `frames` frames each
/// (an instruction count then covers the same frames in every build).
void register_counts(long frames) {
  auto* b = benchmark::RegisterBenchmark("BM_LargeWorld", BM_LargeWorld);
  b->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);
  if (frames > 0) b->Iterations(frames);
  else b->MinTime(2.0);
}

/// Takes `--frames=N` out of the arguments; 0 when absent.
long take_frames(int& argc, char** argv) {
  long frames = 0;
  int kept = 0;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (i > 0 && a.starts_with("--frames=")) frames = std::strtol(a.c_str() + 9, nullptr, 10);
    else argv[kept++] = argv[i];
  }
  argc = kept;
  return frames;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/// The console's report, and each count's frame time as reported: every
/// repetition's, and the median of them when aggregates are reported.
class FrameTimes : public benchmark::ConsoleReporter {
 public:
  FrameTimes() : ConsoleReporter(OO_None) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      auto it = r.counters.find("frame_ms");
      if (it == r.counters.end() || r.error_occurred) continue;
      const std::string& count = r.run_name.args;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") medians_[count] = it->second.value;
      else if (r.run_type == Run::RT_Iteration) repetitions_[count].push_back(it->second.value);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  /// The frame at `count` animals, ms: the median of its repetitions; 0 when not run.
  double frame_ms(const std::string& count) const {
    if (auto m = medians_.find(count); m != medians_.end()) return m->second;
    auto reps = repetitions_.find(count);
    return reps == repetitions_.end() ? 0.0 : median(reps->second);
  }

 private:
  std::map<std::string, double> medians_;
  std::map<std::string, std::vector<double>> repetitions_;
};

/// The first load of the map in this process (every template parsed then),
/// and the next one, per 1,000 objects the scene builds.
void report_load() {
  engine::content::set_dir(TALONFELL_CONTENT_DIR);
  talonfell::soak::DataFolder data;
  for (const char* which : {"cold", "warm"}) {
    engine::World world;
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = world.scenes().load_scene_now("LargeWorldMain");
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!ok) {
      std::printf("LargeWorldMain did not load\n");
      return;
    }
    const double objects = static_cast<double>(world.object_count());
    std::printf("%s load of LargeWorldMain: %.0f objects in %.2f ms, %.2f ms per 1,000 objects\n", which, objects,
                s * 1e3, s * 1e3 / objects * 1000);
  }
}

}  // namespace

int main(int argc, char** argv) {
  engine::log::clear_sinks();  // the map logs; keep the figures readable
  engine::register_engine(engine::Registry::instance());
  talonfell::register_game(engine::Registry::instance());
  register_counts(take_frames(argc, argv));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  report_load();
  FrameTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  g_map.reset();
  const double t1 = reporter.frame_ms("1000"), t3 = reporter.frame_ms("3000");
  if (t1 > 0 && t3 > 0)
    std::printf("frame at 1,000 animals %.3f ms, at 3,000 %.3f ms: t(3,000)/t(1,000) = %.2f\n", t1, t3, t3 / t1);
  benchmark::Shutdown();
  return 0;
}
