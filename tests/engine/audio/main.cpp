// Entry point of the audio tests: registers AudioSource and the clip asset
// kind, then runs them.
#include <gtest/gtest.h>

#include "engine/audio/register.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  engine::register_audio(engine::Registry::instance());
  return RUN_ALL_TESTS();
}
