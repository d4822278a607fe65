#pragma once
// A case written as a list of steps, one short sentence each ("new a",
// "tag a Meat"), for tests that replay a table of them and check the world
// after every step.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace engine::test {

struct StepCase {
  const char* name;
  std::vector<const char*> steps;
};

inline void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

/// The test name of a case: its own name.
inline std::string step_case_name(const ::testing::TestParamInfo<StepCase>& info) { return info.param.name; }

/// The words of a step: its operation first, then what it names.
struct StepWords {
  std::string op, a, b, c;
};
inline StepWords words_of(const char* step) {
  std::istringstream in(step);
  StepWords w;
  in >> w.op >> w.a >> w.b >> w.c;
  return w;
}

/// Carries out the steps on objects that tests share, naming the objects it
/// makes in `named`; false when the step is none of them:
///   "new a"          a new root object a     "new c under a"  a new child c of a
///   "tag a Meat"     a's tag                 "off a", "on a"  a's own active flag
///   "kill a"         a destroyed at once (its children with it)
///   "drop a"         a's destruction queued, applied by the next "frame"
///   "frame"          one frame of 1/60 s
inline bool apply_object_step(World& world, std::map<std::string, GameObject*>& named, const StepWords& w) {
  if (w.op == "new") {
    GameObject* parent = w.b == "under" ? named.at(w.c) : nullptr;
    GameObject& o = world.build_object(w.a, parent ? &parent->transform() : nullptr);
    world.run_creation({&o});
    named[w.a] = &o;
  } else if (w.op == "tag") {
    named.at(w.a)->set_tag(w.b);
  } else if (w.op == "off" || w.op == "on") {
    named.at(w.a)->set_active(w.op == "on");
  } else if (w.op == "kill") {
    world.destroy_immediate(*named.at(w.a));
  } else if (w.op == "drop") {
    world.destroy(*named.at(w.a));
  } else if (w.op == "frame") {
    world.run_frame(1.0f / 60.0f);
  } else {
    return false;
  }
  return true;
}

}  // namespace engine::test
