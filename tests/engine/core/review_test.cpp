// Faults found in review of the object model, the frame loop, routines and the
// math helpers (the preferences store's are with the platform tests). Memory
// faults run in a child process (EXPECT_EXIT) so the sanitizer's report fails
// one test, not the run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/core/registry.h"

namespace engine {
namespace {

// A component whose callbacks count and can run a hook.
class ReviewProbe : public Component {
 public:
  int starts = 0, updates = 0;
  std::function<void(ReviewProbe&)> on_start, on_update, on_destroyed;
  void start() override {
    ++starts;
    if (on_start) on_start(*this);
  }
  void update() override {
    ++updates;
    if (on_update) on_update(*this);
  }
  void on_destroy() override {
    if (on_destroyed) on_destroyed(*this);
  }
};

class ReviewPlain : public Component {};

ReviewProbe& probe(World& w, const char* name) { return w.create_object(name).add_component<ReviewProbe>(); }

// --- destruction while the frame loop walks its lists ------------------------------

// destroy_immediate from an update erases the destroyed component's entry from
// the phase list that run_phase is walking by index with a fixed count: the
// entries after it shift down, and the stale tail slot runs a second time.
TEST(ReviewDestroyImmediate, DuringUpdateEveryOtherComponentUpdatesOnce) {
  World world;
  world.time().fixed_delta_time = 100.0f;
  auto& a = probe(world, "a");
  auto& b = probe(world, "b");
  auto& c = probe(world, "c");
  GameObject* victim = &b.game_object();
  a.on_update = [&](ReviewProbe&) {
    if (victim) world.destroy_immediate(*std::exchange(victim, nullptr));
  };
  world.run_frame(0.01f);
  EXPECT_EQ(a.updates, 1);
  EXPECT_EQ(c.updates, 1) << "a component after the destroyed one ran a wrong number of times";
}

// The start batch holds raw pointers; destroying a later member of the batch
// from an earlier member's start leaves the batch pointing at freed memory.
TEST(ReviewMemoryDeathTest, DestroyImmediateInsideStartOfAnotherPendingComponent) {
  EXPECT_EXIT(
      {
        World world;
        world.time().fixed_delta_time = 100.0f;
        auto& a = probe(world, "a");
        auto& b = probe(world, "b");
        GameObject* victim = &b.game_object();
        a.on_start = [&](ReviewProbe&) { world.destroy_immediate(*victim); };
        world.run_frame(0.01f);
        world.run_frame(0.01f);
        std::exit(a.starts == 1 && a.updates == 2 ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

// destroy_now walks the object's component vector by reference while it runs
// on_destroy; a component added there reallocates the vector under the loop,
// and the added component keeps a list entry after its memory is freed.
TEST(ReviewMemoryDeathTest, AddComponentInsideOnDestroy) {
  EXPECT_EXIT(
      {
        World world;
        world.time().fixed_delta_time = 100.0f;
        auto& o = world.create_object("o");
        auto& p = o.add_component<ReviewProbe>();
        o.add_component<ReviewPlain>();
        p.on_destroyed = [](ReviewProbe& self) { self.game_object().add_component<ReviewProbe>(); };
        world.destroy(o);
        world.run_frame(0.01f);
        world.run_frame(0.01f);
        std::exit(world.object_count() == 0 ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

// --- routines ----------------------------------------------------------------------------

class ReviewNester : public Component {
 public:
  int outer_resumed = 0;
  Routine inner() {
    set_enabled(false);  // cancels every routine of this component
    co_await next_frame();
  }
  Routine outer() {
    start_routine(inner());
    co_await next_frame();
    ++outer_resumed;
  }
};

// stop_routines spares only the innermost running routine: the outer one,
// still executing (it is inside start_routine), has its frame destroyed under it.
TEST(ReviewMemoryDeathTest, NestedRoutineDisablingItsOwnerLeavesTheOuterRoutineIntact) {
  EXPECT_EXIT(
      {
        World world;
        auto& n = world.create_object("n").add_component<ReviewNester>();
        n.start_routine(n.outer());
        world.run_frame(0.01f);
        world.run_frame(0.01f);
        std::exit(n.outer_resumed == 0 ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

// --- math -----------------------------------------------------------------------------------

// Reading Euler angles back and building the rotation again gives the same
// rotation, also close to the x = ±90 degrees gimbal lock.
TEST(ReviewMath, EulerRoundTripNearGimbalLock) {
  const Vector3 cases[] = {{89.8f, 30.0f, 40.0f}, {-89.8f, 10.0f, 70.0f}, {89.9f, 200.0f, 15.0f},
                           {89.5f, 30.0f, 40.0f}, {60.0f, 30.0f, 40.0f}};
  for (Vector3 e : cases) {
    Quaternion q = Quaternion::euler(e);
    Quaternion back = Quaternion::euler(q.euler_angles());
    EXPECT_LT(angle(q, back), 0.05f) << "euler " << e << " read back as " << q.euler_angles();
  }
}

// Angles read back lie in [0, 360): never -0, which the scene dump prints as "-0.0".
TEST(ReviewMath, EulerAnglesReadBackWithoutNegativeZero) {
  const Vector3 cases[] = {{0, 0, 0}, {0, 90, 0}, {0, 0, 45}, {0, 180, 0}};
  for (Vector3 e : cases) {
    Vector3 r = Quaternion::euler(e).euler_angles();
    EXPECT_FALSE(std::signbit(r.x) || std::signbit(r.y) || std::signbit(r.z)) << e << " read back as " << r;
  }
}

}  // namespace
}  // namespace engine
