// A frame's transform work on many branching rigs, in the order the large
// world does it: each rig's root moved (the body's step), a few bones read
// (colliders and aim points), every bone re-posed by handle (the animator),
// a few bones bent after it (the bodies) and read again. Per rig and frame;
// 3,000 rigs (90,000 bones with their objects) outgrow the caches as the
// large world's animals do, 300 stay in them.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/world.h"

namespace {

using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

// An animal's skeleton: a spine with a neck and head, a tail and four limbs,
// 30 bones under the object that moves.
struct Shape {
  int parent;  // index into the rig's bones, -1 for the moving object
};
constexpr Shape kShape[] = {
    {-1},                                  // 0 hips
    {0},  {1},  {2},  {3},                 // 1-4 spine
    {4},  {5},  {6},  {7},                 // 5-8 neck, head, jaw
    {0},  {9},  {10}, {11}, {12}, {13},    // 9-14 tail
    {0},  {15}, {16}, {17},                // 15-18 left leg
    {0},  {19}, {20}, {21},                // 19-22 right leg
    {3},  {23}, {24}, {25},                // 23-26 left arm
    {3},  {27}, {28},                      // 27-29 right arm
};
constexpr int kBones = static_cast<int>(sizeof(kShape) / sizeof(kShape[0]));
constexpr int kRead[] = {7, 14, 18, 22};  // head, tail tip, feet
constexpr int kBent[] = {2, 3, 5, 6, 10};

struct Rigs {
  engine::World world;
  std::vector<Transform*> roots;
  std::vector<Ref<Transform>> bones;  // kBones a rig, as an animator keeps them
  explicit Rigs(int count) {
    std::vector<engine::GameObject*> made;
    for (int r = 0; r < count; ++r) {
      engine::GameObject& root = world.build_object("animal", nullptr);
      root.transform().set_local_position({static_cast<float>(r), 0, 0});
      roots.push_back(&root.transform());
      made.push_back(&root);
      std::vector<Transform*> own;
      for (int b = 0; b < kBones; ++b) {
        Transform* parent = kShape[b].parent < 0 ? &root.transform() : own[static_cast<std::size_t>(kShape[b].parent)];
        engine::GameObject& o = world.build_object("bone", parent);
        o.transform().set_local_position({0, 0.2f, 0.1f});
        own.push_back(&o.transform());
        bones.emplace_back(o.transform());
        made.push_back(&o);
      }
    }
    world.run_creation(made);
  }
};

void BM_RigFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Rigs rigs(count);
  const Quaternion poses[2] = {Quaternion::euler({0, 10, 5}), Quaternion::euler({0, 20, -5})};
  const Quaternion bend = Quaternion::euler({3, 0, 0});
  int frame = 0;
  for (auto _ : state) {
    const Quaternion& pose = poses[frame & 1];
    const Vector3 step{0, 0, (frame & 1) ? 0.01f : -0.01f};
    ++frame;
    float sum = 0;
    for (Transform* root : rigs.roots) root->translate(step);
    for (int r = 0; r < count; ++r)
      for (int b : kRead) sum += rigs.bones[static_cast<std::size_t>(r * kBones + b)]->position().y;
    for (const Ref<Transform>& bone : rigs.bones)
      if (Transform* t = bone.get())
        if (!(t->local_rotation() == pose)) t->set_local_rotation(pose);
    for (int r = 0; r < count; ++r) {
      for (int b : kBent) {
        Transform& t = *rigs.bones[static_cast<std::size_t>(r * kBones + b)];
        t.set_local_rotation(t.local_rotation() * bend);
      }
      for (int b : kRead) sum += rigs.bones[static_cast<std::size_t>(r * kBones + b)]->position().y;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["per_rig"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RigFrame)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
