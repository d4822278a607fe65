#pragma once
// The shared throw-away content folder, and frames of a fixed length, for kit tests.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "tests/engine/temp_content.h"

namespace engine::kits_test {

inline constexpr float kFrame = 0.1f;  // seconds per test frame

using TempContent = test::TempContent;

inline void run_frames(World& world, int n, float seconds = kFrame) {
  for (int i = 0; i < n; ++i) world.run_frame(seconds);
}

}  // namespace engine::kits_test
