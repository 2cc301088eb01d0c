#pragma once

// Appending to lists that reach hundreds of thousands of elements: Vector::push_back grows the
// storage by 16 elements, so such a list is copied over and over as it grows (wherever realloc
// cannot extend the block in place, as under the address sanitizer, quadratic in the list).

#include "core/util/vector.h"

/// Makes room for 'extra' more elements, at least doubling the storage when it grows; returns the
/// elements the growth moved (0 when there was room).
template<class T> U32 reserveDoubling(Vector<T>& list, U32 extra)
{
   const U32 needed = list.size() + extra;
   if (needed <= list.capacity())
      return 0;
   const U32 doubled = list.capacity() < 16 ? 16 : 2 * list.capacity();
   list.reserve(needed > doubled ? needed : doubled);
   return list.size();
}

/// Appends the value, doubling the storage when it is full; returns the elements the growth moved
/// (0 when there was room).
template<class T> U32 appendDoubling(Vector<T>& list, const T& value)
{
   const U32 moved = reserveDoubling(list, 1);
   list.push_back(value);
   return moved;
}
