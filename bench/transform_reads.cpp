// World-pose reads on a 30-bone chain, as a species body reads its bones:
// from the transform cache while it is warm, right after the root moved (every
// bone stale), after every bone was bent, and, as the "before", the walk up
// the parent chain that every read made until the cache came. Also each
// bone's local-to-world matrix, cached and composed by walking.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/world.h"

namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

constexpr int kBones = 30;

// --- the walk, as Transform computed every read before the cache ---------------

Vector3 walk_transform_point(const Transform* t, Vector3 p) {
  for (; t; t = t->parent()) p = t->local_rotation() * engine::scale(t->local_scale(), p) + t->local_position();
  return p;
}

Vector3 walk_position(const Transform& t) {
  return t.parent() ? walk_transform_point(t.parent(), t.local_position()) : t.local_position();
}

Quaternion walk_rotation(const Transform& t) {
  Quaternion q = t.local_rotation();
  for (const Transform* p = t.parent(); p; p = p->parent()) q = p->local_rotation() * q;
  return q;
}

Matrix4x4 walk_matrix(const Transform& t) {
  Matrix4x4 m = Matrix4x4::trs(t.local_position(), t.local_rotation(), t.local_scale());
  for (const Transform* p = t.parent(); p; p = p->parent())
    m = Matrix4x4::trs(p->local_position(), p->local_rotation(), p->local_scale()) * m;
  return m;
}

// --- the chain -------------------------------------------------------------------

struct Chain {
  engine::World world;
  std::vector<Transform*> bones;  // root first
  Chain() {
    Transform* parent = nullptr;
    std::vector<engine::GameObject*> made;
    for (int i = 0; i < kBones; ++i) {
      engine::GameObject& o = world.build_object("bone", parent);
      Transform& t = o.transform();
      t.set_local_position({0, 0.25f, 0.05f});
      t.set_local_rotation(Quaternion::euler(4.0f + i % 3, 2.0f * (i % 5), -3.0f));
      bones.push_back(&t);
      made.push_back(&o);
      parent = &t;
    }
    world.run_creation(made);
  }
  // A different place each iteration, so no read can be answered from the last.
  void move_root(int i) { bones[0]->set_local_position({0.001f * static_cast<float>(i & 1023), 0, 0}); }
  void bend_every_bone(int i) {
    const Quaternion q = Quaternion::euler(4.0f + 0.01f * static_cast<float>(i & 255), 2.0f, -3.0f);
    for (Transform* t : bones) t->set_local_rotation(q);
  }
};

void per_read(benchmark::State& state, int reads_per_bone) {
  state.counters["ns_per_read"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kBones * reads_per_bone,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Position and rotation of every bone, by the cache or by the walk.
template <bool kCached>
void read_every_bone(const Chain& c) {
  for (const Transform* t : c.bones) {
    if constexpr (kCached) {
      benchmark::DoNotOptimize(t->position());
      benchmark::DoNotOptimize(t->rotation());
    } else {
      benchmark::DoNotOptimize(walk_position(*t));
      benchmark::DoNotOptimize(walk_rotation(*t));
    }
  }
}

template <bool kCached>
void BM_ReadsWarm(benchmark::State& state) {
  Chain c;
  read_every_bone<kCached>(c);
  for (auto _ : state) read_every_bone<kCached>(c);
  per_read(state, 2);
}
BENCHMARK(BM_ReadsWarm<true>)->Name("BM_ReadsWarm/cache");
BENCHMARK(BM_ReadsWarm<false>)->Name("BM_ReadsWarm/walk");

template <bool kCached>
void BM_ReadsAfterRootMoved(benchmark::State& state) {
  Chain c;
  int i = 0;
  for (auto _ : state) {
    c.move_root(++i);
    read_every_bone<kCached>(c);
  }
  per_read(state, 2);
}
BENCHMARK(BM_ReadsAfterRootMoved<true>)->Name("BM_ReadsAfterRootMoved/cache");
BENCHMARK(BM_ReadsAfterRootMoved<false>)->Name("BM_ReadsAfterRootMoved/walk");

// The same, reading from the tip of the chain back to the root: the first
// read fills all 30 levels.
template <bool kCached>
void BM_ReadsTipFirstAfterRootMoved(benchmark::State& state) {
  Chain c;
  int i = 0;
  for (auto _ : state) {
    c.move_root(++i);
    for (auto it = c.bones.rbegin(); it != c.bones.rend(); ++it) {
      if constexpr (kCached) {
        benchmark::DoNotOptimize((*it)->position());
        benchmark::DoNotOptimize((*it)->rotation());
      } else {
        benchmark::DoNotOptimize(walk_position(**it));
        benchmark::DoNotOptimize(walk_rotation(**it));
      }
    }
  }
  per_read(state, 2);
}
BENCHMARK(BM_ReadsTipFirstAfterRootMoved<true>)->Name("BM_ReadsTipFirstAfterRootMoved/cache");
BENCHMARK(BM_ReadsTipFirstAfterRootMoved<false>)->Name("BM_ReadsTipFirstAfterRootMoved/walk");

// An animation frame: every bone bent, then every bone read.
template <bool kCached>
void BM_BendEveryBoneThenRead(benchmark::State& state) {
  Chain c;
  int i = 0;
  for (auto _ : state) {
    c.bend_every_bone(++i);
    read_every_bone<kCached>(c);
  }
  per_read(state, 2);
}
BENCHMARK(BM_BendEveryBoneThenRead<true>)->Name("BM_BendEveryBoneThenRead/cache");
BENCHMARK(BM_BendEveryBoneThenRead<false>)->Name("BM_BendEveryBoneThenRead/walk");

// The cheapest case for the walk: a lone object moved and read each
// iteration, as the physics write-back moves a body at the root.
template <bool kCached>
void BM_LoneObjectMovedThenRead(benchmark::State& state) {
  engine::World world;
  Transform& t = world.create_object("body").transform();
  int i = 0;
  for (auto _ : state) {
    t.set_position({0.001f * static_cast<float>(++i & 1023), 0, 0});
    if constexpr (kCached) {
      benchmark::DoNotOptimize(t.position());
      benchmark::DoNotOptimize(t.rotation());
    } else {
      benchmark::DoNotOptimize(walk_position(t));
      benchmark::DoNotOptimize(walk_rotation(t));
    }
  }
  state.counters["ns_per_read"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoneObjectMovedThenRead<true>)->Name("BM_LoneObjectMovedThenRead/cache");
BENCHMARK(BM_LoneObjectMovedThenRead<false>)->Name("BM_LoneObjectMovedThenRead/walk");

// A renderer's model matrix per bone.
template <bool kCached, bool kMoveRoot>
void BM_BoneMatrices(benchmark::State& state) {
  Chain c;
  int i = 0;
  for (auto _ : state) {
    if constexpr (kMoveRoot) c.move_root(++i);
    for (const Transform* t : c.bones) {
      if constexpr (kCached) benchmark::DoNotOptimize(t->local_to_world_matrix());
      else benchmark::DoNotOptimize(walk_matrix(*t));
    }
  }
  per_read(state, 1);
}
BENCHMARK(BM_BoneMatrices<true, false>)->Name("BM_BoneMatricesWarm/cache");
BENCHMARK(BM_BoneMatrices<false, false>)->Name("BM_BoneMatricesWarm/walk");
BENCHMARK(BM_BoneMatrices<true, true>)->Name("BM_BoneMatricesAfterRootMoved/cache");
BENCHMARK(BM_BoneMatrices<false, true>)->Name("BM_BoneMatricesAfterRootMoved/walk");

}  // namespace

// Core alone: the benchmarks use no registered component type.
BENCHMARK_MAIN();
