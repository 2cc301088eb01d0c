#include "math/mSolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
struct SolverCase
{
   std::vector<F32> coefficients;
   std::vector<F32> roots;
};

std::vector<F32> solve(const std::vector<F32>& k)
{
   // Sentinels show that nothing is written past the count.
   F32 roots[4] = {-999.0f, -999.0f, -999.0f, -999.0f};
   U32 count = 0;
   if (k.size() == 3)
      count = solveQuadratic(k[0], k[1], k[2], roots);
   else if (k.size() == 4)
      count = solveCubic(k[0], k[1], k[2], k[3], roots);
   else
      count = solveQuartic(k[0], k[1], k[2], k[3], k[4], roots);
   for (U32 i = count; i < 4; i++)
      EXPECT_EQ(roots[i], -999.0f);
   return std::vector<F32>(roots, roots + count);
}
} // namespace

TEST(MathSolvers, RootsInAscendingOrder)
{
   const SolverCase cases[] = {
       {{1, -2, 1}, {1}},
       {{1, 0, 1}, {}},
       {{0, 2, -4}, {2}},
       {{0, 0, 5}, {}},
       {{1, -3, 2}, {1, 2}},
       {{-1, 3, -2}, {1, 2}},
       {{1, -6, 11, -6}, {1, 2, 3}},
       {{0, 1, -3, 2}, {1, 2}},
       {{2, 0, 0, -16}, {2}},
       {{1, 0, -3, 2}, {-2, 1}},
       {{1, 0, 0, 0}, {0}},
       {{1, -10, 35, -50, 24}, {1, 2, 3, 4}},
       {{1, -11, 41, -61, 30}, {1, 2, 3, 5}},
       {{0, 1, -6, 11, -6}, {1, 2, 3}},
       {{1, 0, 0, 0, 1}, {}},
       {{1, -6, 11, -6, 0}, {0, 1, 2, 3}},
       {{1, 0, -5, 0, 4}, {-2, -1, 1, 2}},
   };
   for (const SolverCase& c : cases)
   {
      std::vector<F32> roots = solve(c.coefficients);
      ASSERT_EQ(roots.size(), c.roots.size()) << "coefficients " << ::testing::PrintToString(c.coefficients);
      for (size_t i = 0; i < roots.size(); i++)
         EXPECT_NEAR(roots[i], c.roots[i], 1e-3f)
             << "coefficients " << ::testing::PrintToString(c.coefficients);
   }
}

TEST(MathSolvers, NonNumberDiscriminantHasNoRoots)
{
   F32 roots[2];
   EXPECT_EQ(solveQuadratic(1.0f, NAN, 1.0f, roots), 0u);
}
