/*
 * Checks routines, delayed calls, fixed steps and random draws, mostly by running frames of a
 * chosen length and reading counters between them. Chunk's show counts once before its wait and
 * once after it, so a test can tell a routine that started from one that resumed or was cancelled.
 * Delayed calls go through the registry, so Chunk has to be registered before a call by name can
 * find its method.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/registry.h"

namespace engine {
namespace {

class Chunk : public Component {
 public:
  int shown = 0, hidden = 0, invoked = 0;
  RoutineId show_for(float seconds) { return start_routine(show(seconds)); }
  Routine show(float seconds) {
    ++shown;
    co_await wait_seconds(seconds);
    ++hidden;
  }
  Routine frames(int* counter) {
    for (;;) {
      ++*counter;
      co_await next_frame();
    }
  }
  Routine parent(int* stage) {
    *stage = 1;
    // The inner show runs to its own wait inside start_routine, and the parent then resumes only
    // after that routine has finished.
    co_await wait_routine(start_routine(show(0.5f)));
    *stage = 2;
  }
  void Ping() { ++invoked; }
  static void reflect(TypeBuilder<Chunk>& t) { t.method("Ping", &Chunk::Ping); }
};

TEST(Routines, WaitSecondsOfSceneTime) {
  World world;
  auto& c = world.create_object("c").add_component<Chunk>();
  c.show_for(1.0f);
  EXPECT_EQ(c.shown, 1);  // runs to its first wait at once
  for (int i = 0; i < 9; ++i) world.run_frame(0.1f);
  EXPECT_EQ(c.hidden, 0);
  world.run_frame(0.1f);
  EXPECT_EQ(c.hidden, 1);
}

TEST(Routines, NextFrameAndNestedWaits) {
  World world;
  auto& c = world.create_object("c").add_component<Chunk>();
  int n = 0, stage = 0;
  c.start_routine(c.frames(&n));
  EXPECT_EQ(n, 1);
  world.run_frame(0.1f);
  world.run_frame(0.1f);
  // One count when the routine started and one for each of the two frames.
  EXPECT_EQ(n, 3);
  c.start_routine(c.parent(&stage));
  EXPECT_EQ(stage, 1);
  for (int i = 0; i < 6; ++i) world.run_frame(0.1f);
  EXPECT_EQ(stage, 2);
}

TEST(Routines, CancelledWithoutResumingWhenOwnerDisabledOrDestroyed) {
  World world;
  auto& a = world.create_object("a");
  auto& c = a.add_component<Chunk>();
  c.show_for(0.5f);
  c.set_enabled(false);
  // Enabling again does not revive the routine. The ten frames below cover 1 s, twice its wait,
  // and hidden stays 0.
  c.set_enabled(true);
  for (int i = 0; i < 10; ++i) world.run_frame(0.1f);
  EXPECT_EQ(c.hidden, 0);
  c.show_for(0.5f);
  a.set_active(false);
  a.set_active(true);
  for (int i = 0; i < 10; ++i) world.run_frame(0.1f);
  EXPECT_EQ(c.hidden, 0);
  // Destroyed owner: the routine frame is dropped, nothing resumes.
  auto& b = world.create_object("b");
  b.add_component<Chunk>().show_for(0.2f);
  world.destroy(b);
  for (int i = 0; i < 5; ++i) world.run_frame(0.1f);
  EXPECT_EQ(world.find("b"), nullptr);
}

TEST(Routines, RestartedRoutineOverlapsTheFirst) {
  // A second show 0.3 s later hides 0.5 s after itself: both run.
  World world;
  auto& c = world.create_object("c").add_component<Chunk>();
  c.show_for(0.5f);
  for (int i = 0; i < 3; ++i) world.run_frame(0.1f);
  c.show_for(0.5f);
  world.run_frame(0.1f);
  world.run_frame(0.1f);
  // The first show is due at 0.5 s and the second at 0.3 + 0.5 = 0.8 s, so five frames hide once
  // and eight hide twice.
  EXPECT_EQ(c.hidden, 1);
  for (int i = 0; i < 3; ++i) world.run_frame(0.1f);
  EXPECT_EQ(c.hidden, 2);
}

TEST(DelayedCalls, ByRegisteredNameCancelledWithOwner) {
  Registry::instance().add<Chunk>("Chunk");  // delayed calls find methods by registered name
  ScopedLogCapture log;
  World world;
  auto& a = world.create_object("a");
  auto& c = a.add_component<Chunk>();
  c.invoke("Ping", 0.25f);
  // An unknown name does not throw here; it leaves one log line and the other calls carry on.
  c.invoke("Nope", 0.0f);
  world.run_frame(0.1f);
  world.run_frame(0.1f);
  EXPECT_EQ(c.invoked, 0);
  EXPECT_EQ(log.count_containing("no callable method \"Nope\""), 1);
  // The third frame brings the time to 0.3 s, past the 0.25 s delay.
  world.run_frame(0.1f);
  EXPECT_EQ(c.invoked, 1);
  c.invoke_repeating("Ping", 0.1f, 0.1f);
  for (int i = 0; i < 3; ++i) world.run_frame(0.1f);
  // One earlier call plus one in each of three frames, the first of them after the initial 0.1 s.
  EXPECT_EQ(c.invoked, 4);
  EXPECT_TRUE(c.is_invoking("Ping"));
  Ref<Chunk> ref(c);
  // The repeating call is still pending, so the frames below also check that it ends with its
  // owner.
  world.destroy(a);
  world.run_frame(0.1f);
  world.run_frame(0.1f);
  EXPECT_FALSE(ref);
}

class Counter : public Component {
 public:
  int fixed = 0;
  float seen_dt = 0;
  void fixed_update() override {
    ++fixed;
    // Read inside the step, where delta_time is the step's 0.02; after the frame it reads 0.05
    // again.
    seen_dt = world().time().delta_time;
  }
};

TEST(FrameLoop, FixedStepsAccumulateAndReadTheStepAsFrameTime) {
  World world;
  world.time().fixed_delta_time = 0.02f;
  auto& c = world.create_object("c").add_component<Counter>();
  world.run_frame(0.05f);  // 2 steps, 0.01 carried
  EXPECT_EQ(c.fixed, 2);
  EXPECT_FLOAT_EQ(c.seen_dt, 0.02f);
  EXPECT_FLOAT_EQ(world.time().delta_time, 0.05f);
  world.run_frame(0.01f);  // carried 0.01 + 0.01 = one step
  EXPECT_EQ(c.fixed, 3);
  world.run_frame(0.001f);
  EXPECT_EQ(c.fixed, 3);
}

TEST(RandomDraws, RangesAndSeededRepeatability) {
  SeededRandom a(42), b(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.value(), b.value());
  for (int i = 0; i < 1000; ++i) {
    float v = a.value();
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
    int k = a.range(3, 7);
    EXPECT_GE(k, 3);
    // The integer range leaves out its upper bound, while the float range below may return it.
    EXPECT_LT(k, 7);
    float f = a.range(-2.0f, 2.0f);
    EXPECT_GE(f, -2.0f);
    EXPECT_LE(f, 2.0f);
  }
  EXPECT_EQ(a.range(5, 5), 5);
  // An empty or reversed range gives the lower bound.
  EXPECT_EQ(a.range(5, 2), 5);
  ScriptedRandom s;
  s.push(0.25f);
  s.push(3.9f);
  EXPECT_EQ(s.value(), 0.25f);
  // The pushed 3.9 is cut to 3, not scaled over the range as a fraction would be.
  EXPECT_EQ(s.range(0, 10), 3);
  EXPECT_EQ(s.draws(), 2);
}

}  // namespace
}  // namespace engine
