/*
 * Checks a seeded gradient noise generator by comparing its grids with recorded checksums and with
 * a fractal sum worked out here from single samples. A test seeds a generator, fills a square grid
 * stored row by row, then reads that grid back. The expected sum calls sample() on the same
 * generator that filled the grid, so it checks the octave loop, the weights and the clamps but not
 * the noise itself, which the checksums pin down. Floats are compared exactly there, so even a
 * reordering of the arithmetic can fail a test.
 */
#include "util/gradientNoise2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

namespace
{
/// FNV-1a over the bit patterns of the first 'count' values.
U32 checksum(const Vector<F32>& grid, U32 count)
{
   U32 hash = 2166136261u;
   for (U32 i = 0; i < count; i++)
   {
      U32 bits;
      // Copying the bits instead of converting the value lets the hash see the smallest rounding
      // difference, and tells -0.0 from 0.0.
      std::memcpy(&bits, &grid[i], sizeof(bits));
      for (U32 b = 0; b < 4; b++)
      {
         hash ^= (bits >> (8 * b)) & 0xff;
         hash *= 16777619u;
      }
   }
   return hash;
}

Vector<F32> makeGrid(U32 size)
{
   Vector<F32> grid;
   grid.setSize(size * size);
   return grid;
}

/// The fractal sum written out with the weights 2^(-i * roughness) and the clamped arguments the
/// generator is expected to use.
F32 expectedValue(const GradientNoise2D& noise, U32 size, U32 k, U32 j, U32 interval, F32 roughness,
                  U32 octaves)
{
   F32 value = 0.0f;
   F32 step = F32(interval) / F32(size);
   U32 period = interval;
   for (U32 i = 0; i < octaves; i++)
   {
      // The weight is 2^i to the power -roughness: roughness 1 gives 1, 0.5, 0.25, while roughness
      // 0 gives 1 for each octave.
      value += noise.sample(F32(k) * step, F32(j) * step, period) * std::pow(F32(1u << i), -roughness);
      step *= 2.0f;
      period *= 2;
   }
   return value;
}
} // namespace

TEST(GradientNoise2D, TablesArePermutationAndUnitGradients)
{
   GradientNoise2D noise;
   noise.reseed(134208587);
   // A set drops duplicates, so 256 distinct entries with 0 the lowest and 255 the highest must be
   // exactly 0 to 255.
   std::set<S32> seen(noise.getPermutation(), noise.getPermutation() + 256);
   EXPECT_EQ(seen.size(), 256u);
   EXPECT_EQ(*seen.begin(), 0);
   EXPECT_EQ(*seen.rbegin(), 255);
   for (U32 i = 0; i < GradientNoise2D::TableEntries; i++)
   {
      const Point2F& g = noise.getGradients()[i];
      EXPECT_NEAR(std::sqrt(g.x * g.x + g.y * g.y), 1.0f, 1e-6f) << i;
      // Entries 256 on repeat the first ones.
      EXPECT_EQ(noise.getPermutation()[i], noise.getPermutation()[i % 256]) << i;
      EXPECT_EQ(g.x, noise.getGradients()[i % 256].x) << i;
   }
}

TEST(GradientNoise2D, SameSeedSameGrid)
{
   // Golden checksums of the two grids the engine makes: a new terrain and the noise brush.
   struct Case
   {
      U32 seed;
      U32 size;
      U32 interval;
      F32 octaves;
      U32 checksum;
   };
   const Case cases[] = {
       {134208587, 256, 4, 3.0f, 3877190070u},
       {5342219, 256, 12, 5.0f, 2070481005u},
   };
   for (const Case& c : cases)
   {
      GradientNoise2D noise;
      noise.reseed(c.seed);
      Vector<F32> grid = makeGrid(c.size);
      noise.fillFractal(grid, c.size, c.interval, 1.0f, c.octaves);
      EXPECT_EQ(checksum(grid, c.size * c.size), c.checksum) << c.seed;

      GradientNoise2D again;
      again.reseed(c.seed);
      // Seeding twice must end in the same tables as seeding once, so nothing may carry over from
      // the first call.
      again.reseed(c.seed);
      Vector<F32> second = makeGrid(c.size);
      again.fillFractal(second, c.size, c.interval, 1.0f, c.octaves);
      EXPECT_TRUE(grid == second);
   }
}

TEST(GradientNoise2D, OctavesWeightsAndClamps)
{
   struct Case
   {
      U32 interval;
      F32 roughness;
      F32 octaves;
      U32 expectedInterval;
      F32 expectedRoughness;
      U32 expectedOctaves;
   };
   // Interval 0 becomes 1 and 500 becomes 128, roughness is held to 0..1, and octaves to 1..5 with
   // 2.5 counting as 3.
   const Case cases[] = {
       {4, 1.0f, 5.0f, 4, 1.0f, 5},  {4, 0.0f, 5.0f, 4, 0.0f, 5},     {4, 0.5f, 3.0f, 4, 0.5f, 3},
       {4, 1.0f, 9.0f, 4, 1.0f, 5},  {4, 1.0f, 0.0f, 4, 1.0f, 1},     {4, 1.0f, 2.5f, 4, 1.0f, 3},
       {0, 1.0f, 2.0f, 1, 1.0f, 2},  {500, 1.0f, 2.0f, 128, 1.0f, 2}, {4, 3.0f, 2.0f, 4, 1.0f, 2},
       {4, -1.0f, 2.0f, 4, 0.0f, 2},
   };
   GradientNoise2D noise;
   noise.reseed(77);
   const U32 size = 32;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.interval << " " << c.roughness << " " << c.octaves);
      Vector<F32> grid = makeGrid(size);
      noise.fillFractal(grid, size, c.interval, c.roughness, c.octaves);
      for (U32 j = 0; j < size; j++)
         for (U32 k = 0; k < size; k++)
            ASSERT_EQ(grid[j * size + k], expectedValue(noise, size, k, j, c.expectedInterval,
                                                        c.expectedRoughness, c.expectedOctaves))
                << k << "," << j;
   }
}

TEST(GradientNoise2D, GridTilesAcrossItsEdges)
{
   // The value a virtual column 256 (or row 256) would get equals column (row) 0's.
   GradientNoise2D noise;
   noise.reseed(134208587);
   const U32 size = 256;
   Vector<F32> grid = makeGrid(size);
   noise.fillFractal(grid, size, 4, 1.0f, 5.0f);
   for (U32 j = 0; j < size; j++)
   {
      // With a step of 4 / 256, column 256 samples at 4.0, which is the first octave's period, so
      // it must wrap to column 0; later octaves double both numbers.
      EXPECT_EQ(grid[j * size], expectedValue(noise, size, size, j, 4, 1.0f, 5)) << j;
      EXPECT_EQ(grid[j], expectedValue(noise, size, j, size, 4, 1.0f, 5)) << j;
   }
}

TEST(GradientNoise2D, RangeOfGrid)
{
   Vector<F32> grid = makeGrid(4);
   for (F32& value : grid)
      value = 2.5f;
   F32 min = 0, max = 0;
   GradientNoise2D::findRange(&grid, min, max, 4);
   EXPECT_EQ(min, 2.5f);
   EXPECT_EQ(max, 2.5f);

   grid[3] = -1.0f;
   grid[15] = 7.0f;
   GradientNoise2D::findRange(&grid, min, max, 4);
   EXPECT_EQ(min, -1.0f);
   EXPECT_EQ(max, 7.0f);
   // Only the first size * size values count.
   GradientNoise2D::findRange(&grid, min, max, 3);
   // Size 3 covers indices 0 to 8, so the -1 at index 3 still counts and the 7 at index 15 does
   // not.
   EXPECT_EQ(min, -1.0f);
   EXPECT_EQ(max, 2.5f);

   // 42 occurs in no grid here, so finding it again shows that a null grid leaves both outputs
   // untouched.
   min = max = 42.0f;
   GradientNoise2D::findRange(nullptr, min, max, 4);
   EXPECT_EQ(min, 42.0f);
   EXPECT_EQ(max, 42.0f);
}

TEST(GradientNoise2D, UnseededGeneratorGivesZeros)
{
   GradientNoise2D noise;
   EXPECT_EQ(noise.getSeed(), 0u);
   Vector<F32> grid = makeGrid(16);
   noise.fillFractal(grid, 16, 4, 1.0f, 3.0f);
   for (F32 value : grid)
      EXPECT_EQ(value, 0.0f);
}
