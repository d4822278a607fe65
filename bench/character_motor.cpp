// Cost of keeping walking animals on the ground: a character motor per animal,
// against a kinematic capsule body moved by code (which does not follow the
// ground) and a dynamic capsule body (which Bullet keeps on it); a capsule
// collider without a body, moved the same way, is what a motor adds its work
// to. The ground is the size of the largest map: 17 × 17 height samples over
// 2000 × 2000 units with its hills; the animals stand spread over it and walk
// in circles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/register.h"

namespace {

using namespace engine;

constexpr float kStep = 0.02f;     // seconds
constexpr int kSamples = 17;       // height samples per side
constexpr float kExtent = 2000.0f;  // units per side of the ground

/// Walks 0.1 units forward and turns 1 degree each physics step, as a body
/// of the first template moves its object.
class Walker : public Component {
 public:
  void fixed_update() override {
    transform().rotate({0, 1, 0});
    transform().translate({0, 0, 0.1f});
  }
};

enum class Kind { motor, kinematic, dynamic, collider };

float hills(float x, float z) { return 12.0f + 10.0f * std::sin(x * 0.004f) * std::cos(z * 0.005f); }

std::unique_ptr<World> make_world(int animals, Kind kind) {
  auto w = std::make_unique<World>();
  GameObject& ground = w->create_object("Ground");
  ground.set_layer(kGroundLayer);
  ground.transform().set_position({-kExtent / 2, 0, -kExtent / 2});
  std::vector<float> heights;
  const float cell = kExtent / (kSamples - 1);
  for (int z = 0; z < kSamples; ++z)
    for (int x = 0; x < kSamples; ++x) heights.push_back(hills(x * cell - kExtent / 2, z * cell - kExtent / 2));
  ground.add_component<TerrainCollider>().set_heights(kSamples, kSamples, heights, {kExtent, kExtent});

  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(animals))));
  const float spacing = 0.9f * kExtent / static_cast<float>(side);
  for (int i = 0; i < animals; ++i) {
    const float x = (static_cast<float>(i % side) - side / 2.0f) * spacing;
    const float z = (static_cast<float>(i / side) - side / 2.0f) * spacing;
    GameObject& o = w->create_object("Animal");
    o.transform().set_position({x, hills(x, z) + 0.5f, z});
    o.transform().set_rotation(Quaternion::euler(0, static_cast<float>(i * 37 % 360), 0));
    if (kind == Kind::motor) {
      o.add_component<CharacterMotor>();  // radius 0.5, height 2, the foot at the origin
    } else {
      auto& capsule = o.add_component<CapsuleCollider>();
      capsule.center = {0, 1, 0};
      capsule.radius = 0.5f;
      capsule.height = 2.0f;
      if (kind != Kind::collider) {
        auto& rb = o.add_component<Rigidbody>();
        rb.is_kinematic = kind == Kind::kinematic;
        rb.set_freeze_rotation(true);
      }
    }
    o.add_component<Walker>();
  }
  for (int f = 0; f < 50; ++f) w->run_frame(kStep);  // land and settle
  return w;
}

void step_bench(benchmark::State& state, Kind kind) {
  const int animals = static_cast<int>(state.range(0));
  std::unique_ptr<World> w = make_world(animals, kind);
  for (auto _ : state) w->run_frame(kStep);  // one physics step per frame
  state.counters["per_animal"] = benchmark::Counter(
      static_cast<double>(animals), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MotorsWalkingOnTheLargestMap(benchmark::State& state) { step_bench(state, Kind::motor); }
void BM_KinematicCapsulesMovedByCode(benchmark::State& state) { step_bench(state, Kind::kinematic); }
void BM_DynamicCapsulesMovedByCode(benchmark::State& state) { step_bench(state, Kind::dynamic); }
/// The motor's own work is its figure less this one.
void BM_CapsuleCollidersMovedByCode(benchmark::State& state) { step_bench(state, Kind::collider); }

BENCHMARK(BM_MotorsWalkingOnTheLargestMap)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KinematicCapsulesMovedByCode)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DynamicCapsulesMovedByCode)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CapsuleCollidersMovedByCode)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::register_physics(engine::Registry::instance());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
