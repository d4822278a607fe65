// Entry point of the soak tests: registers every engine and game component
// type first, as the runner does.
#include <gtest/gtest.h>

#include "engine/register.h"
#include "game/register.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  engine::register_engine(engine::Registry::instance());
  talonfell::register_game(engine::Registry::instance());
  return RUN_ALL_TESTS();
}
