// Physics step cost: capsule bodies standing on a height field, dynamic or
// kinematic and moved by code, and downward ground rays as the ground-aligned
// bodies cast them (layer 8, unlimited length); and the cost of making and
// letting go of a physics world.
#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/register.h"

namespace {

using namespace engine;

constexpr float kStep = 0.02f;         // seconds
constexpr float kSpacing = 3.0f;       // units between bodies
constexpr int kSamples = 129;          // height samples per side
constexpr float kExtent = 256.0f;      // units per side of the ground
constexpr int kGroundMask = 1 << kGroundLayer;

/// Walks forward a little every physics step, as a body moved by code does.
class Walker : public Component {
 public:
  void fixed_update() override { transform().translate({0, 0, 0.01f}); }
};

/// Walks, then stands on the ground found by a downward ray.
class GroundFollower : public Component {
 public:
  PhysicsWorld* physics = nullptr;
  void fixed_update() override {
    Transform& t = transform();
    t.translate({0, 0, 0.01f});
    RaycastHit hit;
    if (physics->raycast(t.position() + t.up(), -t.up(), std::numeric_limits<float>::infinity(), hit, kGroundMask))
      t.set_position({t.position().x, hit.point.y, t.position().z});
  }
};

enum class Kind { dynamic, kinematic, follower };

struct Scene {
  std::unique_ptr<World> world = std::make_unique<World>();
  PhysicsWorld* physics = nullptr;
  std::vector<Vector3> spots;  // where the bodies stand, for the rays
};

float ground_height(float x, float z) { return 2.0f * std::sin(x * 0.05f) * std::cos(z * 0.05f); }

Scene make_scene(int bodies, Kind kind) {
  Scene s;
  World& w = *s.world;
  GameObject& ground = w.create_object("Ground");
  ground.set_layer(kGroundLayer);
  ground.transform().set_position({-kExtent / 2, 0, -kExtent / 2});
  std::vector<float> heights;
  const float cell = kExtent / (kSamples - 1);
  for (int z = 0; z < kSamples; ++z)
    for (int x = 0; x < kSamples; ++x) heights.push_back(ground_height(x * cell - kExtent / 2, z * cell - kExtent / 2));
  ground.add_component<TerrainCollider>().set_heights(kSamples, kSamples, heights, {kExtent, kExtent});
  s.physics = &w.service<PhysicsWorld>();

  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(bodies))));
  for (int i = 0; i < bodies; ++i) {
    const float x = (i % side - side / 2) * kSpacing, z = (i / side - side / 2) * kSpacing;
    GameObject& o = w.create_object("Animal");
    o.transform().set_position({x, ground_height(x, z) + 0.05f, z});
    auto& capsule = o.add_component<CapsuleCollider>();
    capsule.center = {0, 1, 0};
    capsule.radius = 0.5f;
    capsule.height = 2.0f;
    auto& rb = o.add_component<Rigidbody>();
    rb.is_kinematic = kind != Kind::dynamic;
    rb.set_freeze_rotation(true);
    if (kind == Kind::kinematic) o.add_component<Walker>();
    if (kind == Kind::follower) o.add_component<GroundFollower>().physics = s.physics;
    s.spots.push_back({x, 0, z});
  }
  for (int f = 0; f < 50; ++f) w.run_frame(kStep);  // settle
  return s;
}

/// Time per item (body or ray) of one iteration.
benchmark::Counter time_per(int items) {
  return benchmark::Counter(static_cast<double>(items),
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void step_bench(benchmark::State& state, Kind kind) {
  const int bodies = static_cast<int>(state.range(0));
  Scene s = make_scene(bodies, kind);
  for (auto _ : state) s.world->run_frame(kStep);  // one physics step per frame
  state.counters["per_body"] = time_per(bodies);
}

void BM_StepDynamicCapsules(benchmark::State& state) { step_bench(state, Kind::dynamic); }
void BM_StepKinematicCapsulesMovedByCode(benchmark::State& state) { step_bench(state, Kind::kinematic); }
/// The ground-aligned pattern: each body walks and casts its own ground ray.
void BM_StepKinematicWithGroundRays(benchmark::State& state) { step_bench(state, Kind::follower); }

void BM_GroundRays(benchmark::State& state) {
  const int rays = static_cast<int>(state.range(0));
  Scene s = make_scene(1000, Kind::dynamic);
  RaycastHit hit;
  for (auto _ : state) {
    for (int i = 0; i < rays; ++i) {
      const Vector3 p = s.spots[static_cast<std::size_t>(i) % s.spots.size()];
      benchmark::DoNotOptimize(s.physics->raycast({p.x, 10, p.z}, {0, -1, 0},
                                                  std::numeric_limits<float>::infinity(), hit, kGroundMask));
    }
  }
  state.counters["per_ray"] = time_per(rays);
}

/// A world made and let go, one after another, with a ground to stand on: the
/// physics world's own set-up and teardown as every load in a process pays it.
void BM_PhysicsWorldMade(benchmark::State& state) {
  for (auto _ : state) {
    World w;
    GameObject& ground = w.create_object("Ground");
    ground.add_component<BoxCollider>().size = {100, 1, 100};
    benchmark::DoNotOptimize(w.find_service<PhysicsWorld>());
  }
}

BENCHMARK(BM_StepDynamicCapsules)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepKinematicCapsulesMovedByCode)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepKinematicWithGroundRays)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GroundRays)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsWorldMade)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::register_physics(engine::Registry::instance());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
