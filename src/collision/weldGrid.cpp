/*
 * Finds stored tuples within a tolerance in each component by hashing them into cells one
 * tolerance wide and checking the cells around the query. insert numbers entries from 0 in call
 * order and does not look for a match, so callers run find first and keep their own list in step.
 */
#include "collision/weldGrid.h"

#include <cmath>

namespace
{
/// Coordinates beyond this are compared linearly: their cell numbers would not fit 64 bits, and
/// floats that large are spaced far wider than any tolerance, so they match only themselves.
const F64 kCellReach = 1e10;
} // namespace

WeldGrid::WeldGrid(U32 dimensions, F32 tolerance) : mDimensions(dimensions), mTolerance(tolerance) {}

void WeldGrid::clear()
{
   mCount = 0;
   mValues.clear();
   mCells.clear();
   mLoose.clear();
}

bool WeldGrid::cellOf(const F32* values, S64* cell) const
{
   for (U32 i = 0; i < mDimensions; i++)
   {
      const F64 value = values[i];
      // Written as a negated test so that NaN also fails and goes to the loose list.
      if (!(std::fabs(value) <= kCellReach))
         return false;
      cell[i] = S64(std::floor(value / F64(mTolerance)));
   }
   return true;
}

U64 WeldGrid::hashCell(const S64* cell, U32 dimensions)
{
   U64 hash = 1469598103934665603ull;
   for (U32 i = 0; i < dimensions; i++)
   {
      hash ^= U64(cell[i]);
      hash *= 1099511628211ull;
      hash ^= hash >> 29;
   }
   return hash;
}

bool WeldGrid::matches(const F32* values, U32 index) const
{
   const F32* stored = &mValues[size_t(index) * mDimensions];
   for (U32 i = 0; i < mDimensions; i++)
      if (!(std::fabs(values[i] - stored[i]) < mTolerance))
         return false;
   return true;
}

S32 WeldGrid::find(const F32* values, bool highest) const
{
   S32 best = -1;
   auto consider = [&](U32 index)
   {
      // The cheap index test runs first; matches then compares real values, so a hash collision
      // between cells cannot produce a false match.
      if ((best < 0 || (highest ? S32(index) > best : S32(index) < best)) && matches(values, index))
         best = S32(index);
   };
   for (U32 index : mLoose)
      consider(index);

   S64 cell[4];
   if (!cellOf(values, cell))
      return best;
   // Every neighbour cell: 3^dimensions combinations of -1, 0 and +1.
   U32 combinations = 1;
   for (U32 i = 0; i < mDimensions; i++)
      combinations *= 3;
   // Values closer than the tolerance can fall into adjacent cells: with 0.5, 0.4 is in cell 0 and
   // 0.6 in cell 1. The base-3 digits of 'combination' pick the offsets; in three dimensions 5
   // gives +1, 0, -1.
   for (U32 combination = 0; combination < combinations; combination++)
   {
      S64 neighbour[4];
      U32 digits = combination;
      for (U32 i = 0; i < mDimensions; i++)
      {
         neighbour[i] = cell[i] + S64(digits % 3) - 1;
         digits /= 3;
      }
      auto found = mCells.find(hashCell(neighbour, mDimensions));
      if (found != mCells.end())
         for (U32 index : found->second)
            consider(index);
   }
   return best;
}

U32 WeldGrid::insert(const F32* values)
{
   const U32 index = mCount++;
   mValues.insert(mValues.end(), values, values + mDimensions);
   S64 cell[4];
   if (cellOf(values, cell))
      mCells[hashCell(cell, mDimensions)].push_back(index);
   else
      mLoose.push_back(index);
   return index;
}
