// Entry point of the core tests. Core has no component types of its own; each
// test registers the ones it defines.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
