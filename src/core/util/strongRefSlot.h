#pragma once

// Releasing a strong reference that a plain pointer holds (fence lists, device slots).

#include "core/util/refBase.h"

/// Drops the reference a plain slot holds: the object's count goes down and its last reference
/// destroys it (destroySelf). Nothing for an empty slot. The slot keeps its value: the caller clears
/// or overwrites it.
inline void releaseStrongRef(StrongRefBase* slot)
{
   if (slot)
      slot->decRefCount();
}
