// Entry point of the kits tests: registers the kits' component types, then
// runs them.
#include <gtest/gtest.h>

#include "engine/kits/register.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  engine::register_kits(engine::Registry::instance());
  return RUN_ALL_TESTS();
}
