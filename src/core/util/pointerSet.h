#pragma once

// PointerSet: a set of non-null pointers, a PointerMap that keeps keys only (one flat array with
// linear probing, at most half full, no tombstones).

#include "core/util/pointerMap.h"

template<class T> class PointerSet
{
public:
   U32 size() const { return mMap.size(); }
   bool empty() const { return mMap.empty(); }
   bool contains(const T* pointer) const { return mMap.contains(pointer); }
   /// False (and nothing changes) for null or a pointer already held.
   bool insert(T* pointer) { return mMap.insert(pointer); }
   /// False when the pointer was not held.
   bool erase(const T* pointer) { return mMap.erase(pointer); }
   /// Empties the set; the array keeps its size.
   void clear() { mMap.clear(); }
   /// Room for 'count' pointers without growing.
   void reserve(U32 count) { mMap.reserve(count); }

private:
   PointerMap<T, PointerMapNoValue> mMap;
};
