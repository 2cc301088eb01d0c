#pragma once

// Appending to lists that reach hundreds of thousands of elements: Vector::push_back grows the
// storage by 16 elements, so such a list is copied over and over as it grows (wherever realloc
// cannot extend the block in place, as under the address sanitizer, quadratic in the list).

#include "core/util/vector.h"

/// Appends the value, doubling the storage when it is full; returns the elements the growth moved
/// (0 when there was room).
template<class T> U32 appendDoubling(Vector<T>& list, const T& value)
{
   U32 moved = 0;
   if (list.size() == list.capacity())
   {
      moved = list.size();
      list.reserve(list.capacity() < 16 ? 16 : 2 * list.capacity());
   }
   list.push_back(value);
   return moved;
}
