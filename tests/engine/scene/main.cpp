// Entry point of the scene tests: registers the module's MeshRenderer, then
// runs them; each test registers the types it defines.
#include <gtest/gtest.h>

#include "engine/scene/register.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  engine::register_scene(engine::Registry::instance());
  return RUN_ALL_TESTS();
}
