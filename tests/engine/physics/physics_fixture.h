/*
 * Builds small worlds in code and drives them one fixed step at a time, so that a test can place
 * objects, let time run, and then cast rays or read what was logged. The builder helpers put
 * objects into the single World the fixture owns and return references to them. Two components
 * work inside that world: one moves its object from fixed_update, the other appends contact
 * callbacks to lists the test reads after running frames. Log entries carry the world's frame
 * count, so a test can check when a contact began as well as how often it was reported.
 */
#pragma once
// Shared pieces of the physics tests: a world with helpers that build
// objects, and a component that writes down every contact callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace physics_test {

using namespace engine;

inline constexpr float kStep = 0.02f;  // seconds, the fixed step

/// Records contact callbacks as "trigger_enter Other" lines, with the frame.
class ContactLog : public Component {
 public:
  struct Entry {
    std::string what;
    std::uint64_t frame;
  };
  std::vector<Entry> entries;
  std::vector<Collision> collisions;  // copies, for the collision tests

  // Matches the whole text, callback name, one space and the other object's name, so a misspelled
  // name gives 0 rather than an error. Tests that expect 0 should keep that in mind.
  int count(const std::string& what) const {
    int n = 0;
    for (auto& e : entries) n += e.what == what;
    return n;
  }
  // Returns 0 when nothing matches. The tests count their frames from 1, so 0 cannot be mistaken
  // for a real one.
  std::uint64_t first_frame(const std::string& what) const {
    for (auto& e : entries)
      if (e.what == what) return e.frame;
    return 0;
  }

  void on_trigger_enter(Collider& c) override { add("trigger_enter", c.game_object().name()); }
  void on_trigger_stay(Collider& c) override { add("trigger_stay", c.game_object().name()); }
  void on_trigger_exit(Collider& c) override { add("trigger_exit", c.game_object().name()); }
  void on_collision_enter(const Collision& c) override { add_collision("collision_enter", c); }
  void on_collision_stay(const Collision& c) override { add_collision("collision_stay", c); }
  void on_collision_exit(const Collision& c) override { add_collision("collision_exit", c); }

 private:
  void add(const char* what, const std::string& other) {
    entries.push_back({std::string(what) + " " + other, world().time().frame_count});
  }
  void add_collision(const char* what, const Collision& c) {
    add(what, c.other_name);
    collisions.push_back(c);
  }
};

/// Moves its object by `step` every physics step, by transform or by move_position.
class Mover : public Component {
 public:
  Vector3 step;
  bool use_move_position = false;
  void fixed_update() override {
    // This branch needs a Rigidbody on the same object; the other one works for a bare collider
    // too.
    if (use_move_position) game_object().get_component<Rigidbody>()->move_position(transform().position() + step);
    else transform().translate_world(step);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  World world;

  PhysicsWorld& physics() { return world.service<PhysicsWorld>(); }

  GameObject& object(const std::string& name, Vector3 position, int layer = 0) {
    GameObject& o = world.create_object(name);
    o.transform().set_position(position);
    o.set_layer(layer);
    return o;
  }
  GameObject& child(GameObject& parent, const std::string& name, Vector3 position) {
    GameObject& o = object(name, position);
    o.transform().set_parent(&parent.transform());
    return o;
  }
  BoxCollider& box(GameObject& o, Vector3 size, bool trigger = false) {
    auto& b = o.add_component<BoxCollider>();
    b.size = size;
    b.is_trigger = trigger;
    return b;
  }
  GameObject& box(const std::string& name, Vector3 position, Vector3 size, bool trigger = false, int layer = 0) {
    GameObject& o = object(name, position, layer);
    box(o, size, trigger);
    return o;
  }
  Rigidbody& body(GameObject& o, bool kinematic = false, bool gravity = true) {
    auto& rb = o.add_component<Rigidbody>();
    rb.is_kinematic = kinematic;
    rb.use_gravity = gravity;
    return rb;
  }
  // Each frame lasts exactly one fixed step, so n frames advance physics by n steps. Tests that
  // predict the step of an enter or exit depend on this.
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.run_frame(kStep);
  }
};

}  // namespace physics_test
