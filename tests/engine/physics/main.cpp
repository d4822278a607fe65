// Entry point of the physics tests: registers the module's component types,
// then runs them.
#include <gtest/gtest.h>

#include "engine/physics/register.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  engine::register_physics(engine::Registry::instance());
  return RUN_ALL_TESTS();
}
