// Entry point of the render tests: registers the module's component types,
// then runs them.
#include <gtest/gtest.h>

#include "engine/render/register.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  engine::register_render(engine::Registry::instance());
  return RUN_ALL_TESTS();
}
