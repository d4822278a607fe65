// Entry point of the animation tests: registers the Animator and the animator
// and rig asset kinds, then runs them.
#include <gtest/gtest.h>

#include "engine/anim/register.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  engine::register_anim(engine::Registry::instance());
  return RUN_ALL_TESTS();
}
