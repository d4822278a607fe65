#pragma once
// Component-wise vector comparison for tests.
#include <gtest/gtest.h>

#include "engine/core/math.h"

namespace engine::test {

inline void expect_vec(Vector3 a, Vector3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace engine::test
