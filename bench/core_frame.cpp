// Frame-loop overhead per callback, tag lookup at two scene sizes, and
// content load cost per object.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/content.h"
#include "engine/scene/scene_manager.h"

namespace {

class Tick : public engine::Component {
 public:
  int n = 0;
  void fixed_update() override { ++n; }
  void update() override { ++n; }
  void late_update() override { ++n; }
};

constexpr int kObjects = 10000;
constexpr int kPerObject = 3;

void BM_FrameLoopCallbacks(benchmark::State& state) {
  engine::World world;
  world.time().fixed_delta_time = 1.0f / 60.0f;  // one physics step a frame
  for (int i = 0; i < kObjects; ++i) {
    auto& o = world.create_object("o");
    for (int k = 0; k < kPerObject; ++k) o.add_component<Tick>();
  }
  world.run_frame(1.0f / 60.0f);
  for (auto _ : state) world.run_frame(1.0f / 60.0f);
  // Three callbacks (fixed, update, late) per component per frame.
  state.counters["ns_per_callback"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kObjects * kPerObject * 3,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameLoopCallbacks)->Unit(benchmark::kMillisecond);

void BM_BareVirtualLoop(benchmark::State& state) {
  engine::World world;
  std::vector<engine::Component*> comps;
  for (int i = 0; i < kObjects; ++i) {
    auto& o = world.create_object("o");
    for (int k = 0; k < kPerObject; ++k) comps.push_back(&o.add_component<Tick>());
  }
  for (auto _ : state) {
    for (auto* c : comps) c->fixed_update();
    for (auto* c : comps) c->update();
    for (auto* c : comps) c->late_update();
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_callback"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kObjects * kPerObject * 3,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareVirtualLoop)->Unit(benchmark::kMillisecond);

void BM_FindWithTag(benchmark::State& state) {
  engine::World world;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto& o = world.create_object("o");
    o.set_tag(i % 2 ? "Herbavore" : "Untagged");
  }
  auto& sc = world.create_object("SceneController");
  sc.set_tag("SceneController");
  for (auto _ : state) benchmark::DoNotOptimize(world.find_with_tag("SceneController"));
}
BENCHMARK(BM_FindWithTag)->Arg(100)->Arg(100000);

void BM_ContentLoad(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "tf_bench_content";
  fs::create_directories(dir / "scenes");
  constexpr int kCount = 5000;
  {
    std::ofstream out(dir / "scenes" / "Big.json");
    out << "{\"objects\": [";
    for (int i = 0; i < kCount; ++i) {
      out << (i ? "," : "") << "{\"name\": \"o" << i << "\", \"tag\": \"Herbavore\", \"position\": [" << i
          << ", 0, 1], \"rotation\": [0, " << (i % 360) << ", 0], \"children\": []}";
    }
    out << "]}";
  }
  engine::content::set_dir(dir);
  engine::World world;
  for (auto _ : state) {
    world.scenes().load_scene_now("Big");
  }
  state.counters["us_per_object"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  fs::remove_all(dir);
}
BENCHMARK(BM_ContentLoad)->Unit(benchmark::kMillisecond);

}  // namespace

// Core alone: the benchmarks use no registered component type.
BENCHMARK_MAIN();
