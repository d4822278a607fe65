// Entry point of the platform tests: registers the module's asset kind, then
// runs them.
#include <gtest/gtest.h>

#include "engine/platform/register.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  engine::register_platform(engine::Registry::instance());
  return RUN_ALL_TESTS();
}
