/*
 * Derives a shuffled index table and unit gradients from a seed, blends the gradients around a
 * point into one noise value, and sums such values at doubling frequencies into a grid. Sampling
 * only reads the tables while reseed() rewrites them in place, so the two must not overlap between
 * threads.
 */
#include "util/gradientNoise2D.h"

#include "platform/platformAssert.h"

#include <algorithm>
#include <cmath>

GradientNoise2D::GradientNoise2D() = default;

void GradientNoise2D::reseed(U32 seed)
{
   if (seed == mSeed)
      return;
   mSeed = seed;
   mRandom.reseed(S32(seed));

   for (U32 i = 0; i < TableSize; i++)
   {
      mPermutation[i] = S32(i);
      F32 x = mRandom.randomUnit() * 2.0f - 1.0f;
      F32 y = mRandom.randomUnit() * 2.0f - 1.0f;
      F32 length = std::sqrt(x * x + y * y);
      mGradients[i].set(x / length, y / length);
   }
   // Swapping keeps every index from 0 to 255 in the table exactly once. The mask relies on
   // TableSize being 256, and the order of the random draws decides what a seed produces.
   for (U32 j = TableSize - 1; j > 0; j--)
      std::swap(mPermutation[j], mPermutation[mRandom.next31() & 0xff]);
   // The last two rounds read entries 256 and 257, which the first two rounds have just written.
   for (U32 i = 0; i < TableSize + 2; i++)
   {
      mPermutation[TableSize + i] = mPermutation[i];
      mGradients[TableSize + i] = mGradients[i];
   }
}

F32 GradientNoise2D::sample(F32 x, F32 y, U32 period) const
{
   AssertFatal(period >= 1, "GradientNoise2D::sample - period 0");
   const S32 ix = S32(x);
   const S32 iy = S32(y);
   const F32 rx = x - F32(ix);
   const F32 ry = y - F32(iy);

   // Both corners wrap at the period: with x = 3.5 and period 4 they are 3 and 0, so the last cell
   // joins the first.
   const S32 bx0 = S32(U32(ix & 0xff) % period);
   const S32 bx1 = S32(U32((ix + 1) & 0xff) % period);
   const S32 by0 = S32(U32(iy & 0xff) % period);
   const S32 by1 = S32(U32((iy + 1) & 0xff) % period);

   const S32 i = mPermutation[bx0];
   const S32 j = mPermutation[bx1];
   const Point2F& g00 = mGradients[mPermutation[i + by0]];
   const Point2F& g10 = mGradients[mPermutation[j + by0]];
   const Point2F& g01 = mGradients[mPermutation[i + by1]];
   const Point2F& g11 = mGradients[mPermutation[j + by1]];

   // The slope of this curve is zero at 0 and 1, so neighbouring cells meet without a crease.
   const F32 sx = rx * rx * (3.0f - 2.0f * rx);
   const F32 sy = ry * ry * (3.0f - 2.0f * ry);

   const F32 u00 = rx * g00.x + ry * g00.y;
   const F32 u10 = (rx - 1.0f) * g10.x + ry * g10.y;
   const F32 u01 = rx * g01.x + (ry - 1.0f) * g01.y;
   const F32 u11 = (rx - 1.0f) * g11.x + (ry - 1.0f) * g11.y;

   const F32 a = u00 + sx * (u10 - u00);
   const F32 b = u01 + sx * (u11 - u01);
   return a + sy * (b - a);
}

void GradientNoise2D::fillFractal(Vector<F32>& grid, U32 size, U32 interval, F32 roughness, F32 octaves) const
{
   if (grid.size() < size * size)
   {
      AssertFatal(false, "GradientNoise2D::fillFractal - grid smaller than size * size");
      return;
   }
   interval = std::clamp(interval, 1u, 128u);
   octaves = std::clamp(octaves, 1.0f, F32(MaxOctaves));
   roughness = std::clamp(roughness, 0.0f, 1.0f);

   F32 weights[MaxOctaves + 1];
   // The octave limit of 5 makes 5 the last index, which the extra element holds. Roughness 1
   // halves the weight per octave, roughness 0 keeps all at 1.
   for (U32 i = 0; F32(i) <= octaves; i++)
      weights[i] = std::pow(F32(1u << i), -roughness);

   // The octaves are added to the grid, so old values must go first.
   std::fill(grid.begin(), grid.begin() + size * size, 0.0f);

   // Rows are 2^floor(log2 size) apart.
   U32 shift = 0;
   while ((2u << shift) <= size)
      shift++;

   // One octave spans 'interval' lattice cells across the grid; with the period growing with the
   // frequency, every octave wraps from one edge of the grid to the opposite one.
   F32 step = F32(interval) / F32(size);
   U32 period = interval;
   // A fractional count rounds up: 2.5 runs octaves 0, 1 and 2, each at its full weight.
   for (U32 octave = 0; F32(octave) < octaves; octave++)
   {
      for (U32 j = 0; j < size; j++)
         for (U32 k = 0; k < size; k++)
            grid[(j << shift) + k] += sample(F32(k) * step, F32(j) * step, period) * weights[octave];
      step *= 2.0f;
      period *= 2;
   }
}

void GradientNoise2D::findRange(const Vector<F32>* grid, F32& min, F32& max, U32 size)
{
   if (!grid || size == 0)
      return;
   min = max = (*grid)[0];
   for (U32 i = 1; i < size * size; i++)
   {
      min = std::min(min, (*grid)[i]);
      max = std::max(max, (*grid)[i]);
   }
}
