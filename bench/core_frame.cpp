// Frame-loop overhead per callback, bone poses over rigs that fit the caches
// and rigs that do not, tag lookup at two scene sizes, and content load cost
// per object.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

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

/// Rigs of 30 bones in a chain, built as a load builds them: among other
/// allocations of about an object's size, some of them freed again. Each
/// iteration re-poses every bone of every rig (a rotation written, as
/// animation does), then reads every bone's world position (as the bodies
/// and physics do), rig after rig. Per bone; 3,000 rigs outgrow the caches
/// as the large world's animals do.
void BM_RigPoses(benchmark::State& state) {
  constexpr int kBones = 30;
  const int rigs = static_cast<int>(state.range(0));
  engine::World world;
  std::vector<engine::Transform*> bones;
  std::vector<std::unique_ptr<char[]>> kept;
  for (int r = 0; r < rigs; ++r) {
    engine::Transform* parent = nullptr;
    for (int b = 0; b < kBones; ++b) {
      engine::GameObject& o = world.build_object("bone", parent);
      o.transform().set_local_position({0, 0.1f, 0});
      parent = &o.transform();
      bones.push_back(parent);
      const int i = r * kBones + b;
      auto other = std::make_unique<char[]>(static_cast<std::size_t>(32 + i * 37 % 480));
      if (i % 3) kept.push_back(std::move(other));  // the rest freed now, leaving holes
    }
  }
  const engine::Quaternion turns[2] = {engine::Quaternion::euler({0, 10, 0}), engine::Quaternion::euler({0, 20, 0})};
  int frame = 0;
  for (auto _ : state) {
    const engine::Quaternion& q = turns[frame++ & 1];
    for (engine::Transform* t : bones) t->set_local_rotation(q);
    float sum = 0;
    for (engine::Transform* t : bones) sum += t->position().x;
    benchmark::DoNotOptimize(sum);
  }
  state.counters["ns_per_bone"] = benchmark::Counter(static_cast<double>(state.iterations()) * rigs * kBones,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RigPoses)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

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
