/*
 * Compares two 4x4 matrices element by element, so that a failure names the row and column and
 * prints both matrices.
 */
#pragma once
// Element-wise matrix comparison for tests.
#include <gtest/gtest.h>

#include "engine/core/matrix.h"

namespace engine::test {

// A NaN element fails at any tolerance, since no comparison with NaN holds.
inline void expect_matrix(const Matrix4x4& a, const Matrix4x4& b, float tol = 1e-4f) {
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      EXPECT_NEAR(a(row, col), b(row, col), tol) << "element (" << row << ", " << col << ") of " << a << " vs " << b;
}

}  // namespace engine::test
