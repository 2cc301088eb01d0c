#pragma once

// WeldGrid: finds, among the tuples stored so far, one whose every component differs by less than
// the tolerance from a given tuple (points, normals, texture coordinates, planes). Tuples are
// hashed into cells as large as the tolerance, so a match lies in one of the neighbouring cells;
// the answer is the same as a scan from the first entry (the lowest matching index) or from the
// last (the highest), in time independent of the number of entries.

#include "platform/types.h"

#include <unordered_map>
#include <vector>

class WeldGrid
{
public:
   static constexpr F32 DefaultTolerance = 0.0001f;

   /// Tuples of 'dimensions' floats (1 to 4).
   explicit WeldGrid(U32 dimensions, F32 tolerance = DefaultTolerance);

   /// The lowest (or, with 'highest', the highest) index whose tuple matches, or -1.
   S32 find(const F32* values, bool highest = false) const;
   /// Stores a tuple under the next index (0, 1, 2 ...); returns that index.
   U32 insert(const F32* values);
   U32 size() const { return mCount; }
   void clear();

private:
   /// Whether every component lies within the cells' reach; tuples beyond it (or not finite) are
   /// compared one by one.
   bool cellOf(const F32* values, S64* cell) const;
   bool matches(const F32* values, U32 index) const;
   static U64 hashCell(const S64* cell, U32 dimensions);

   U32 mDimensions;
   F32 mTolerance;
   U32 mCount = 0;
   std::vector<F32> mValues;
   std::unordered_map<U64, std::vector<U32>> mCells;
   std::vector<U32> mLoose;
};
