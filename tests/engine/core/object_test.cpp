// Lifecycle order, activation, destruction, handles and lookups.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/registry.h"

namespace engine {
namespace {

// Set only while a test body runs. TearDown clears it before the fixture's world is destroyed, so
// callbacks from that teardown are not recorded.
std::vector<std::string>* g_calls = nullptr;

// Appends "label:callback" in call order. Tests compare the whole list, so a missing, extra or
// reordered callback fails them.
class Recorder : public Component {
 public:
  std::string label = "r";
  void note(const char* what) {
    if (g_calls) g_calls->push_back(label + ":" + what);
  }
  void awake() override { note("awake"); }
  void on_enable() override { note("enable"); }
  void start() override { note("start"); }
  void fixed_update() override { note("fixed"); }
  void update() override {
    // Noted before the hook runs, so whatever the hook causes is listed after this update, as in
    // "a:update", "b:enable".
    note("update");
    if (on_update) on_update(*this);
  }
  void late_update() override { note("late"); }
  void on_disable() override { note("disable"); }
  void on_destroy() override { note("destroy"); }
  std::function<void(Recorder&)> on_update;
};

class Early : public Recorder {
 public:
  // Lower orders run first: an Early component updates ahead of a plain Recorder even when it was
  // added later.
  static void reflect(TypeBuilder<Early>& t) { t.order(-100); }
};

class Fixture : public ::testing::Test {
 protected:
  // Physics steps only where a test asks for them.
  void SetUp() override {
    // SetUp runs for every test against one shared registry, so this relies on repeated
    // registration being harmless.
    Registry::instance().add<Early>("Early");
    g_calls = &calls;
    // Frames of 0.01 s never add up to a 100 s step, which keeps "fixed" entries out of the
    // expected lists.
    world.time().fixed_delta_time = 100.0f;
  }
  void TearDown() override { g_calls = nullptr; }
  Recorder& add(GameObject& o, const std::string& label) {
    auto& r = o.add_component<Recorder>();
    r.label = label;
    return r;
  }
  // Empties the list as it returns it, so each expectation covers only the calls since the
  // previous take.
  std::vector<std::string> take() { return std::exchange(calls, {}); }
  // Declared before world, so it is destroyed after it.
  std::vector<std::string> calls;
  World world;
};

using Lifecycle = Fixture;

TEST_F(Lifecycle, AwakeAndEnableAtCreationStartBeforeFirstUpdate) {
  auto& o = world.create_object("a");
  add(o, "a");
  // add_component runs awake and on_enable at once (label is set after, so the first calls read "r").
  EXPECT_EQ(take(), (std::vector<std::string>{"r:awake", "r:enable"}));
  // Step and frame have the same length, so each frame below holds exactly one fixed step.
  world.time().fixed_delta_time = 1.0f / 60.0f;
  world.run_frame(1.0f / 60.0f);
  EXPECT_EQ(take(), (std::vector<std::string>{"a:start", "a:fixed", "a:update", "a:late"}));
  world.run_frame(1.0f / 60.0f);
  EXPECT_EQ(take(), (std::vector<std::string>{"a:fixed", "a:update", "a:late"}));
}

TEST_F(Lifecycle, InactiveObjectAwakesButStartsOnlyOnceActivated) {
  // build_object holds back awake until run_creation. The object can be switched off and the
  // component labelled first, which is why the list reads "a:awake" and not "r:awake".
  auto& o = world.build_object("a", nullptr);
  o.set_active(false);
  auto& r = add(o, "a");
  (void)r;
  world.run_creation({&o});
  EXPECT_EQ(take(), (std::vector<std::string>{"a:awake"}));
  world.run_frame(0.01f);
  EXPECT_TRUE(take().empty());
  o.set_active(true);
  // Awake has already run and does not repeat. Activation adds only the enable, at once, and start
  // is left to the next frame.
  EXPECT_EQ(take(), (std::vector<std::string>{"a:enable"}));
  world.run_frame(0.01f);
  EXPECT_EQ(take(), (std::vector<std::string>{"a:start", "a:update", "a:late"}));
  o.set_active(false);
  o.set_active(true);
  // Both calls happen inside set_active, without a frame between them, and switching off and on
  // again is not collapsed into nothing.
  EXPECT_EQ(take(), (std::vector<std::string>{"a:disable", "a:enable"}));
}

TEST_F(Lifecycle, ActivationDuringUpdateTakesEffectThatFrame) {
  auto& a = world.create_object("a");
  auto& b = world.create_object("b");
  b.set_active(false);
  auto& rb = add(b, "b");
  (void)rb;
  auto& ra = add(a, "a");
  world.run_frame(0.01f);
  // Drops the set-up calls and a's one-time start, so the next list holds only the frame in which
  // b is activated.
  take();
  ra.on_update = [&](Recorder&) { b.set_active(true); };
  world.run_frame(0.01f);
  // b is enabled at once; its start waits for the next frame's pass.
  EXPECT_EQ(take(), (std::vector<std::string>{"a:update", "b:enable", "a:late"}));
  world.run_frame(0.01f);
  auto next = take();
  // Starts run ahead of the update phase, so b:start precedes even a:update.
  EXPECT_EQ(next.front(), "b:start");
}

TEST_F(Lifecycle, ParentDeactivationDisablesChildren) {
  auto& p = world.create_object("p");
  auto& c = world.build_object("c", &p.transform());
  add(c, "c");
  world.run_creation({&c});
  take();
  p.set_active(false);
  EXPECT_FALSE(c.active_in_hierarchy());
  // active_self is the child's own flag, which the parent leaves alone; active_in_hierarchy also
  // takes the ancestors into account.
  EXPECT_TRUE(c.active_self());
  EXPECT_EQ(take(), (std::vector<std::string>{"c:disable"}));
}

TEST_F(Lifecycle, DestroyedMidFrameRunsItsFrameThenGoesAtTheEnd) {
  auto& a = world.create_object("a");
  auto& b = world.create_object("b");
  auto& ra = add(a, "a");
  add(b, "b");
  world.run_frame(0.01f);
  take();
  Ref<GameObject> rb(b);
  ra.on_update = [&](Recorder&) {
    if (rb) world.destroy(*rb);
  };
  world.run_frame(0.01f);
  // destroy only queues b while a is updating, so b still gets its update and late update. Removal
  // follows the late phase, with disable before destroy.
  EXPECT_EQ(take(), (std::vector<std::string>{"a:update", "b:update", "a:late", "b:late", "b:disable", "b:destroy"}));
  EXPECT_FALSE(rb);
  EXPECT_EQ(world.find("b"), nullptr);
}

TEST_F(Lifecycle, DelayedDestructionAppliesAtTheEndOfTheDueFrame) {
  auto& a = world.create_object("a");
  Ref<GameObject> ref(a);
  world.destroy(a, 1.0f);
  for (int i = 0; i < 9; ++i) world.run_frame(0.1f);
  EXPECT_TRUE(ref);  // 0.9 s
  // The tenth frame of 0.1 s brings the total to the 1 s delay.
  world.run_frame(0.1f);
  EXPECT_FALSE(ref);
  EXPECT_THROW(ref->name(), MissingReferenceError);
}

TEST_F(Lifecycle, ExecutionOrderThenCreationOrder) {
  auto& a = world.create_object("a");
  auto& b = world.create_object("b");
  add(a, "late-registered");
  // Added second but ordered at -100. Creation order alone would put "late-registered" first, so
  // the test fails if the order is ignored.
  auto& e = b.add_component<Early>();
  e.label = "early";
  world.run_frame(0.01f);
  auto got = take();
  std::vector<std::string> updates;
  for (auto& s : got)
    if (s.ends_with(":update")) updates.push_back(s);
  EXPECT_EQ(updates, (std::vector<std::string>{"early:update", "late-registered:update"}));
}

TEST_F(Lifecycle, ComponentDisableSkipsItsCallbacks) {
  auto& a = world.create_object("a");
  auto& r = add(a, "a");
  world.run_frame(0.01f);
  take();
  // Disables the component, not its object. on_disable runs at once, and the frame that follows
  // adds nothing.
  r.set_enabled(false);
  world.run_frame(0.01f);
  EXPECT_EQ(take(), (std::vector<std::string>{"a:disable"}));
}

class Breaker : public Component {
 public:
  Ref<GameObject> target;
  int updates = 0;
  void update() override {
    // Counted before the line that can throw, so updates tells how often the callback was entered,
    // not how often it finished.
    ++updates;
    target->set_name("x");  // throws when the target is gone
  }
};

TEST(MissingReference, CostsOneCallbackLoggedOnce) {
  ScopedLogCapture log;
  World world;
  auto& a = world.create_object("a");
  // Its target is never set, so each of its updates throws. Five updates out of five frames show
  // that the exception ends one callback without disabling the component, while the other Breaker
  // keeps running.
  auto& broken = a.add_component<Breaker>();
  auto& b = world.create_object("b");
  auto& fine = b.add_component<Breaker>();
  fine.target = Ref<GameObject>(b);
  for (int i = 0; i < 5; ++i) world.run_frame(0.01f);
  EXPECT_EQ(broken.updates, 5);
  EXPECT_EQ(fine.updates, 5);
  // Five throws leave a single log line, which names the phase and the object.
  EXPECT_EQ(log.count_containing("MissingReferenceError"), 1);
  EXPECT_EQ(log.count_containing("update on \"a\""), 1);
}

TEST(Refs, EmptyDeadAndReusedSlots) {
  World world;
  Ref<GameObject> none;
  EXPECT_FALSE(none);
  EXPECT_TRUE(none.unset());
  EXPECT_THROW(*none, MissingReferenceError);
  auto& a = world.create_object("a");
  Ref<GameObject> ra(a);
  Ref<Transform> rt(a.transform());
  world.destroy_immediate(a);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rt);
  // unset tells a reference that was never assigned from one whose object has died; both convert
  // to false.
  EXPECT_FALSE(ra.unset());
  // A new object may reuse the slot; the old handle still reads as dead.
  auto& b = world.create_object("b");
  EXPECT_FALSE(ra);
  EXPECT_EQ(Ref<GameObject>(b)->name(), "b");
}

// A bare object: a handle and nothing else.
struct Probe : Object {};

TEST(Refs, AnyObjectAddressResolvesToItself) {
  // Objects from the object blocks, on the stack, and inside other memory
  // at every 8-byte offset.
  auto pooled = std::make_unique<Probe>();
  EXPECT_EQ(HandleTable::resolve(pooled->handle()), pooled.get());
  Probe local;
  EXPECT_EQ(HandleTable::resolve(local.handle()), &local);
  // The extra sizeof(Probe) bytes leave room for an object at the last offset, 56.
  alignas(64) unsigned char raw[64 + sizeof(Probe)];
  for (std::size_t offset = 0; offset < 64; offset += 8) {
    auto* p = ::new (raw + offset) Probe;
    EXPECT_EQ(HandleTable::resolve(p->handle()), p) << "offset " << offset;
    // Copied out first, because the object may not be read once its destructor has run.
    const Handle h = p->handle();
    // The memory belongs to raw, so the destructor is called by hand. It ends the object and
    // retires its handle without freeing anything.
    p->~Probe();
    EXPECT_EQ(HandleTable::resolve(h), nullptr) << "offset " << offset;
  }
}

TEST(Refs, ASlotOutOfGenerationsIsNeverHandedOutAgain) {
  // Freed slots are reused newest first, so one object made and freed over
  // and over takes one slot through all its generations.
  auto first = std::make_unique<Probe>();
  const Handle oldest = first->handle();
  first.reset();
  Handle last = oldest;
  // The first object already used oldest.generation, so the loop starts one above it and includes
  // the maximum.
  for (std::uint32_t g = oldest.generation + 1; g <= HandleTable::kMaxGeneration; ++g) {
    auto p = std::make_unique<Probe>();
    // ASSERT stops at the first mismatch; the loop would otherwise report a failure for every
    // remaining generation.
    ASSERT_EQ(p->handle().index, oldest.index);
    ASSERT_EQ(p->handle().generation, g);
    last = p->handle();
  }
  ASSERT_EQ(last.generation, HandleTable::kMaxGeneration);
  auto next = std::make_unique<Probe>();
  // Using the slot again would mean repeating a generation, and an old handle could then resolve
  // to a new object.
  EXPECT_NE(next->handle().index, oldest.index);
  for (const Handle h : {oldest, last, Handle{oldest.index, 0}}) EXPECT_EQ(HandleTable::resolve(h), nullptr);
  EXPECT_EQ(HandleTable::resolve(next->handle()), next.get());
}

TEST(TagIndex, FirstActiveFollowsTagAndActivationChanges) {
  World world;
  // By text and by a key hashed once, alike.
  static constexpr TagKey kPlayer{"Player"};
  // Each call looks the tag up both ways and requires the same answer.
  auto first_player = [&] {
    GameObject* by_key = world.find_with_tag(kPlayer);
    EXPECT_EQ(by_key, world.find_with_tag("Player"));
    return by_key;
  };
  auto& a = world.create_object("a");
  auto& b = world.create_object("b");
  a.set_tag("Player");
  b.set_tag("Player");
  EXPECT_EQ(first_player(), &a);
  a.set_active(false);
  EXPECT_EQ(first_player(), &b);
  EXPECT_EQ(world.find_all_with_tag("Player"), std::vector<GameObject*>{&b});
  a.set_active(true);
  // Reactivated after b, yet listed before it: results follow creation order, not activation
  // order.
  EXPECT_EQ(world.find_all_with_tag("Player"), (std::vector<GameObject*>{&a, &b}));
  a.set_tag("Untagged");
  EXPECT_EQ(first_player(), &b);
  world.destroy_immediate(b);
  EXPECT_EQ(first_player(), nullptr);
  // A child under an inactive parent is not found.
  auto& p = world.create_object("p");
  auto& c = world.build_object("c", &p.transform());
  world.run_creation({&c});
  c.set_tag("Meat");
  // Only the parent's flag changes here, so the lookup has to follow the child's state in the
  // hierarchy.
  p.set_active(false);
  EXPECT_EQ(world.find_with_tag("Meat"), nullptr);
  p.set_active(true);
  EXPECT_EQ(world.find_with_tag("Meat"), &c);
}

TEST(Transforms, HierarchyPosesAndPaths) {
  World world;
  auto& root = world.create_object("Rex");
  auto& spine = world.build_object("spine 0", &root.transform());
  auto& head = world.build_object("head", &spine.transform());
  world.run_creation({&spine, &head});
  root.transform().set_position({10, 0, 0});
  root.transform().set_rotation(Quaternion::euler(0, 90, 0));
  spine.transform().set_local_position({0, 0, 1});
  EXPECT_EQ(root.transform().find("spine 0/head"), &head.transform());
  EXPECT_EQ(root.transform().find("spine 0/nose"), nullptr);
  // path starts with the root's own name, whereas find above takes a path relative to the root and
  // leaves it out.
  EXPECT_EQ(head.transform().path(), "Rex/spine 0/head");
  Vector3 p = spine.transform().position();
  // A turn of 90 degrees about y maps local +z to world +x, so local (0, 0, 1) under a root at x =
  // 10 lands at x = 11.
  EXPECT_NEAR(p.x, 11, 1e-4f);
  EXPECT_NEAR(p.z, 0, 1e-4f);
  // Self-space translate moves along the object's own forward (world +x here).
  root.transform().translate({0, 0, 2});
  EXPECT_NEAR(root.transform().position().x, 12, 1e-4f);
  // Re-parent keeping the world pose, or not.
  Vector3 before = head.transform().position();
  // With no parent, local and world position are the same, so the head's local position now equals
  // before.
  head.transform().set_parent(nullptr, true);
  EXPECT_NEAR(distance(head.transform().position(), before), 0, 1e-4f);
  // Keeps the local numbers instead of the world pose, so the local position still equals before.
  head.transform().set_parent(&root.transform(), false);
  EXPECT_NEAR(distance(head.transform().local_position(), before), 0, 1e-4f);
  // Cycles are refused.
  root.transform().set_parent(&head.transform());
  // The head has just become the root's child, so accepting it as parent would close a loop. The
  // call leaves the root without a parent.
  EXPECT_EQ(root.transform().parent(), nullptr);
}

}  // namespace
}  // namespace engine
