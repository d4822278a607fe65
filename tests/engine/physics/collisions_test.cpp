// Collision callbacks: who hears them, the other object's name, contact points
// and normals, which body kinds report at all, and which components are called.
#include <typeindex>

#include "engine/core/registry.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

class Landing : public PhysicsTest {
 protected:
  GameObject& ground = box("Ground", {0, -0.5f, 0}, {20, 1, 20});  // top face at y = 0
  ContactLog& ground_log = ground.add_component<ContactLog>();

  /// A body 2 units up with a paw, a sphere of radius 0.25, hanging 0.5 below it: the paw.
  GameObject& animal_with_paw() {
    GameObject& animal = object("Animal", {0, 2, 0});
    body(animal).set_freeze_rotation(true);
    GameObject& paw = child(animal, "Paw", {0, 1.5f, 0});
    paw.add_component<SphereCollider>().radius = 0.25f;
    return paw;
  }

  GameObject& drop_ball(Vector3 from) {
    GameObject& ball = object("Ball", from);
    ball.add_component<SphereCollider>().radius = 0.5f;
    body(ball);
    return ball;
  }
};

TEST_F(Landing, BothSidesHearTheOtherNameWithFacingNormals) {
  GameObject& ball = drop_ball({0, 2, 0});
  auto& ball_log = ball.add_component<ContactLog>();
  frames(100);

  EXPECT_EQ(ball_log.count("collision_enter Ground"), 1);
  EXPECT_EQ(ground_log.count("collision_enter Ball"), 1);
  EXPECT_GT(ball_log.count("collision_stay Ground"), 50);
  EXPECT_EQ(ball_log.count("collision_exit Ground"), 0);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);

  const Collision& hit = ball_log.collisions.front();
  EXPECT_EQ(hit.game_object, &ground);
  EXPECT_EQ(hit.collider, ground.get_component<BoxCollider>());
  EXPECT_EQ(hit.rigidbody, nullptr);
  ASSERT_FALSE(hit.contacts.empty());
  EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-3f);  // from the ground towards the ball
  EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.05f);
  EXPECT_EQ(hit.contacts[0].this_collider, ball.get_component<SphereCollider>());
  EXPECT_GT(hit.relative_velocity.y, 1.0f);  // the ball came down at about 6 units/s

  const Collision& seen_by_ground = ground_log.collisions.front();
  EXPECT_EQ(seen_by_ground.other_name, "Ball");
  EXPECT_EQ(seen_by_ground.rigidbody, ball.get_component<Rigidbody>());
  ASSERT_FALSE(seen_by_ground.contacts.empty());
  EXPECT_NEAR(seen_by_ground.contacts[0].normal.y, -1.0f, 1e-3f);

  // Thrown up, it leaves once; the exit carries no contacts.
  ball.get_component<Rigidbody>()->set_velocity({0, 8, 0});
  frames(10);
  EXPECT_EQ(ball_log.count("collision_exit Ground"), 1);
  EXPECT_TRUE(ball_log.collisions.back().contacts.empty());
}

TEST_F(Landing, ChildColliderReportsToItselfAndToTheBodyObject) {
  GameObject& paw = animal_with_paw();
  GameObject& animal = paw.transform().parent()->game_object();
  auto& animal_log = animal.add_component<ContactLog>();
  auto& paw_log = paw.add_component<ContactLog>();
  frames(100);

  EXPECT_EQ(animal_log.count("collision_enter Ground"), 1);
  EXPECT_EQ(paw_log.count("collision_enter Ground"), 1);
  EXPECT_EQ(ground_log.count("collision_enter Paw"), 1);
  EXPECT_NEAR(paw.transform().position().y, 0.25f, 0.05f);
  EXPECT_NEAR(animal.transform().position().y, 0.75f, 0.05f);  // the paw hangs 0.5 below the body's origin
  EXPECT_EQ(paw.get_component<SphereCollider>()->attached_rigidbody(), animal.get_component<Rigidbody>());
  EXPECT_NEAR(animal.get_component<Rigidbody>()->world_center_of_mass().y, 0.25f, 0.05f);
}

struct KindCase {
  const char* name;
  bool kinematic;
  bool reports;
  friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
};

class CollisionKinds : public Landing, public ::testing::WithParamInterface<KindCase> {};

TEST_P(CollisionKinds, OnlyPairsWithADynamicBodyReport) {
  GameObject& crate = box("Crate", {0, 0.25f, 0}, {1, 1, 1});  // sunk 0.25 into the ground
  body(crate, GetParam().kinematic);
  auto& log = crate.add_component<ContactLog>();
  frames(3);
  EXPECT_EQ(log.count("collision_enter Ground"), GetParam().reports ? 1 : 0);
  EXPECT_EQ(ground_log.count("collision_enter Crate"), GetParam().reports ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CollisionKinds,
                         ::testing::Values(KindCase{"Dynamic", false, true}, KindCase{"Kinematic", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A body that changes kind, or gets its first collider, pairs as its new kind:
// the broadphase must learn that it now moves (or no longer does).
TEST_F(Landing, ABodyPairsAsTheKindItBecomes) {
  GameObject& crate = object("Crate", {0, 0.25f, 0});  // sunk 0.25 into the ground once it has a box
  Rigidbody& rb = body(crate, true);
  auto& log = crate.add_component<ContactLog>();
  frames(3);
  crate.add_component<BoxCollider>();  // a kinematic box: no pair with the static ground
  frames(3);
  EXPECT_EQ(log.count("collision_enter Ground"), 0);
  rb.is_kinematic = false;
  frames(3);
  EXPECT_EQ(log.count("collision_enter Ground"), 1);
  EXPECT_EQ(ground_log.count("collision_enter Crate"), 1);
  rb.is_kinematic = true;
  frames(3);
  EXPECT_EQ(log.count("collision_exit Ground"), 1);
  rb.is_kinematic = false;
  frames(3);
  EXPECT_EQ(log.count("collision_enter Ground"), 2);
}

TEST_F(Landing, AnIgnoredLayerPairFallsThrough) {
  physics().ignore_layer_collision(0, 9);
  GameObject& ghost = drop_ball({0, 2, 0});
  ghost.set_layer(9);
  GameObject& ball = drop_ball({3, 2, 0});
  frames(60);
  EXPECT_LT(ghost.transform().position().y, -2.0f);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
  EXPECT_EQ(ground_log.count("collision_enter Ball"), 1);  // the other ball only
}

// --- the components called: those whose type overrides the callback ------------------------------

/// Registered types, each overriding one contact callback and counting its calls.
class Counter : public Component {
 public:
  int calls = 0;
};
class HearsTriggerEnter final : public Counter {
 public:
  void on_trigger_enter(Collider&) override { ++calls; }
};
class HearsTriggerStay final : public Counter {
 public:
  void on_trigger_stay(Collider&) override { ++calls; }
};
class HearsTriggerExit final : public Counter {
 public:
  void on_trigger_exit(Collider&) override { ++calls; }
};
class HearsCollisionEnter final : public Counter {
 public:
  void on_collision_enter(const Collision&) override { ++calls; }
};
class HearsCollisionExit final : public Counter {
 public:
  void on_collision_exit(const Collision&) override { ++calls; }
};
class HearsCollisionStay : public Counter {
 public:
  void on_collision_stay(const Collision&) override { ++calls; }
};
class InheritsCollisionStay final : public HearsCollisionStay {};
class HearsNothing final : public Component {
 public:
  void update() override {}
};

template <class T>
const TypeInfo* registered(const char* name) {
  Registry::instance().add<T>(name);
  return Registry::instance().find(std::type_index(typeid(T)));
}

struct CallbackCase {
  const char* name;
  const TypeInfo* (*type)();
  std::uint8_t bits;  // on_trigger_enter, _stay, _exit, on_collision_enter, _stay, _exit from the lowest
  friend void PrintTo(const CallbackCase& c, std::ostream* os) { *os << c.name; }
};

class ContactCallbacks : public ::testing::TestWithParam<CallbackCase> {};

TEST_P(ContactCallbacks, ATypeNotesWhichItOverrides) {
  const TypeInfo* type = GetParam().type();
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->contact_callbacks, GetParam().bits);
}

INSTANTIATE_TEST_SUITE_P(
    Types, ContactCallbacks,
    ::testing::Values(CallbackCase{"TriggerEnter", [] { return registered<HearsTriggerEnter>("HearsTriggerEnter"); }, 1},
                      CallbackCase{"TriggerStay", [] { return registered<HearsTriggerStay>("HearsTriggerStay"); }, 2},
                      CallbackCase{"TriggerExit", [] { return registered<HearsTriggerExit>("HearsTriggerExit"); }, 4},
                      CallbackCase{"CollisionEnter", [] { return registered<HearsCollisionEnter>("HearsCollisionEnter"); }, 8},
                      CallbackCase{"CollisionStay", [] { return registered<HearsCollisionStay>("HearsCollisionStay"); }, 16},
                      CallbackCase{"CollisionExit", [] { return registered<HearsCollisionExit>("HearsCollisionExit"); }, 32},
                      CallbackCase{"Inherited", [] { return registered<InheritsCollisionStay>("InheritsCollisionStay"); }, 16},
                      CallbackCase{"None", [] { return registered<HearsNothing>("HearsNothing"); }, 0},
                      CallbackCase{"ACollider", [] { return Registry::instance().find(std::type_index(typeid(BoxCollider))); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Landing, EachRegisteredListenerHearsItsOwnCallbackAsOftenAsAnyComponent) {
  registered<HearsTriggerEnter>("HearsTriggerEnter");
  registered<HearsTriggerStay>("HearsTriggerStay");
  registered<HearsTriggerExit>("HearsTriggerExit");
  registered<HearsCollisionEnter>("HearsCollisionEnter");
  registered<InheritsCollisionStay>("InheritsCollisionStay");
  registered<HearsCollisionExit>("HearsCollisionExit");
  registered<HearsNothing>("HearsNothing");
  box("Water", {0, 2, 0}, {10, 1, 10}, true);
  GameObject& ball = drop_ball({0, 4, 0});  // falls through the water onto the ground
  ball.add_component<HearsNothing>();
  struct Listener {
    const char* event;
    Counter& counter;
  } listeners[] = {
      {"trigger_enter Water", ball.add_component<HearsTriggerEnter>()},
      {"trigger_stay Water", ball.add_component<HearsTriggerStay>()},
      {"trigger_exit Water", ball.add_component<HearsTriggerExit>()},
      {"collision_enter Ground", ball.add_component<HearsCollisionEnter>()},
      {"collision_stay Ground", ball.add_component<InheritsCollisionStay>()},
      {"collision_exit Ground", ball.add_component<HearsCollisionExit>()},
  };
  auto& log = ball.add_component<ContactLog>();  // unregistered: called for everything
  frames(80);
  ball.get_component<Rigidbody>()->set_velocity({0, 8, 0});  // up through the water again
  frames(80);
  for (const Listener& l : listeners) {
    SCOPED_TRACE(l.event);
    EXPECT_GT(log.count(l.event), 0);
    EXPECT_EQ(l.counter.calls, log.count(l.event));
  }
}

TEST_F(Landing, AComponentAddedDuringAContactHearsItFromTheNextStep) {
  GameObject& ball = drop_ball({0, 0.5f, 0});  // resting on the ground
  frames(3);
  auto& late = ball.add_component<ContactLog>();
  frames(2);
  EXPECT_EQ(late.count("collision_stay Ground"), 2);
  registered<HearsCollisionStay>("HearsCollisionStay");
  auto& later = ball.add_component<HearsCollisionStay>();
  frames(2);
  EXPECT_EQ(later.calls, 2);
}

/// On its first collision, gives the body's object a log of its own.
class LogAdder : public Component {
 public:
  ContactLog* added = nullptr;
  void on_collision_enter(const Collision&) override {
    if (!added) added = &transform().parent()->game_object().add_component<ContactLog>();
  }
};

TEST_F(Landing, AComponentAddedToTheBodysObjectByTheColliderObjectsCallbackHearsTheSameEvent) {
  auto& adder = animal_with_paw().add_component<LogAdder>();
  frames(100);
  ASSERT_NE(adder.added, nullptr);
  EXPECT_EQ(adder.added->count("collision_enter Ground"), 1);  // the body's object hears after the paw's
  EXPECT_GT(adder.added->count("collision_stay Ground"), 50);
}

// --- pairs found for colliders moved by code -------------------------------------------------------

/// Moves its object along x by `step` each physics step, or back and forth by it.
class Slide : public Component {
 public:
  float step = 0;
  bool back_and_forth = false;
  void fixed_update() override {
    transform().translate_world({step, 0, 0});
    if (back_and_forth) step = -step;
  }
};

struct Sweep {
  std::vector<std::vector<Vector3>> balls;  // each ball's position after each step
  std::vector<int> hits;                    // each ball's collision enters with the sweeper
};

/// A static box moved by code sweeps through a row of resting balls, across
/// cells of both signs, two of them side by side at the end; with `crowd`,
/// forty more static boxes registered before it shuffle far away every step.
Sweep sweep(bool crowd) {
  World w;
  GameObject& ground = w.create_object("Ground");
  ground.transform().set_position({0, -0.5f, 0});
  ground.add_component<BoxCollider>().size = {200, 1, 200};
  for (int i = 0; crowd && i < 40; ++i) {
    GameObject& c = w.create_object("Crowd");
    c.transform().set_position({-60.0f + 3.0f * static_cast<float>(i), 0.5f, 60});
    c.add_component<BoxCollider>();
    Slide& s = c.add_component<Slide>();
    s.step = 0.1f;
    s.back_and_forth = true;
  }
  std::vector<GameObject*> balls;
  std::vector<ContactLog*> logs;
  for (Vector3 at : {Vector3{-25, 0.5f, 0}, Vector3{-15, 0.5f, 0.3f}, Vector3{-5, 0.5f, 0}, Vector3{5, 0.5f, -0.3f},
                     Vector3{15, 0.5f, 0}, Vector3{35, 0.5f, 0.6f}, Vector3{35, 0.5f, -0.6f}}) {
    GameObject& b = w.create_object("Ball");
    b.transform().set_position(at);
    b.add_component<SphereCollider>().radius = 0.5f;
    b.add_component<Rigidbody>();
    balls.push_back(&b);
    logs.push_back(&b.add_component<ContactLog>());
  }
  GameObject& sweeper = w.create_object("Sweeper");
  sweeper.transform().set_position({-35, 0.5f, 0});
  sweeper.add_component<BoxCollider>().size = {1, 1, 3};
  sweeper.add_component<Slide>().step = 0.25f;
  Sweep out;
  out.balls.resize(balls.size());
  for (int f = 0; f < 320; ++f) {
    w.run_frame(kStep);
    for (std::size_t i = 0; i < balls.size(); ++i) out.balls[i].push_back(balls[i]->transform().position());
  }
  for (ContactLog* l : logs) out.hits.push_back(l->count("collision_enter Sweeper"));
  return out;
}

// Bullet's pair search for a moved static collider is cut short once the
// step's count of offered pairs no longer matters: the crowd makes it so, and
// the sweep then finds the very pairs, at the very steps, that it finds alone.
TEST(MovedStaticPairs, ACrowdElsewhereChangesNoPairNorAnyStep) {
  const Sweep alone = sweep(false);
  const Sweep crowded = sweep(true);
  for (std::size_t i = 0; i < alone.hits.size(); ++i) EXPECT_GE(alone.hits[i], 1) << "ball " << i;
  EXPECT_EQ(crowded.hits, alone.hits);
  for (std::size_t i = 0; i < alone.balls.size(); ++i) EXPECT_EQ(crowded.balls[i], alone.balls[i]) << "ball " << i;
}

}  // namespace
}  // namespace physics_test
