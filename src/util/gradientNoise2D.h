#pragma once

// Fractal Brownian motion over tileable two-dimensional gradient noise (Perlin noise with a
// lattice period), for terrain height grids. A grid of size n holds its value for column k and row
// j at j * 2^floor(log2 n) + k: rows are n apart for the power-of-two sizes the users ask for.

#include "core/util/vector.h"
#include "math/mPoint2.h"
#include "math/mRandom.h"

class GradientNoise2D
{
public:
   enum
   {
      TableSize = 256,
      /// The tables repeat their first entries so that lookups never wrap.
      TableEntries = TableSize + TableSize + 2,
      MaxOctaves = 5,
   };

   /// Seed 0 and empty tables, which give 0 everywhere: give a seed before the first grid.
   GradientNoise2D();

   /// Builds the tables for a seed; nothing happens when the seed is the current one.
   void reseed(U32 seed);
   /// Overwrites size * size values of the caller's grid, which holds at least that many.
   void fillFractal(Vector<F32>& grid, U32 size, U32 interval, F32 roughness, F32 octaves) const;
   /// The smallest and largest of the first size * size values; a null grid leaves both untouched.
   static void findRange(const Vector<F32>* grid, F32& min, F32& max, U32 size);
   /// One noise sample at (x, y), both at least 0, repeating every 'period' lattice units.
   F32 sample(F32 x, F32 y, U32 period) const;

   U32 getSeed() const { return mSeed; }
   const S32* getPermutation() const { return mPermutation; }
   const Point2F* getGradients() const { return mGradients; }

private:
   S32 mPermutation[TableEntries] = {};
   Point2F mGradients[TableEntries];
   U32 mSeed = 0;
   MRandomLCG mRandom;
};
