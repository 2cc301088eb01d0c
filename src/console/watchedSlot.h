#pragma once

// A member pointing at another sim object that its holder watches for deletion, so that the member
// reads null once that object is deleted instead of pointing at freed memory.

#include "console/consoleObject.h"
#include "console/sim.h"
#include "console/simObject.h"

#include <cstdlib>

namespace WatchedSlot
{
/// Puts 'object' in 'slot', watched for 'owner' in place of the one held before; false, doing
/// nothing, when the slot holds it already.
template<class T> bool hold(SimObject* owner, T*& slot, T* object)
{
   if (object == slot)
      return false;
   if (slot)
      SimObject::removeDeletionWatch(owner, slot);
   slot = object;
   if (slot)
      SimObject::addDeletionWatch(owner, slot);
   return true;
}

/// Empties 'slot' when 'deleted' is the object in it (its deletion took the watch); true when it did.
template<class T> bool forget(T*& slot, SimObject* deleted)
{
   if (!slot || deleted != static_cast<SimObject*>(slot))
      return false;
   slot = nullptr;
   return true;
}

/// Watches for 'owner' the object in each of 'count' slots, one watch a filled slot as hold keeps
/// them. For slots filled outside hold (references resolved from the network) once the owner holds
/// no watch for them, and never while a slot still holds an unresolved id.
template<class T> void watch(SimObject* owner, T* const* slots, U32 count = 1)
{
   for (U32 i = 0; i < count; i++)
      if (slots[i])
         SimObject::addDeletionWatch(owner, slots[i]);
}

/// Empties each of 'count' slots holding 'deleted'; true when one did.
template<class T> bool forget(T** slots, U32 count, SimObject* deleted)
{
   bool any = false;
   for (U32 i = 0; i < count; i++)
      any = forget(slots[i], deleted) || any;
   return any;
}

/// A field setter holding in the field's element (a T*, or an array of them) the object of kind T
/// that the value names, none for a name of no such object. The owner empties it in its
/// onWatchedObjectDeleted by forget.
template<class T> bool setField(void* object, void* address, const char* index, const char* value)
{
   SimObject* owner = static_cast<SimObject*>(static_cast<ConsoleObject*>(object));
   T** slots = static_cast<T**>(address);
   hold<T>(owner, slots[index ? std::atoi(index) : 0],
           dynamic_cast<T*>(Sim::lookupObject(value ? value : "")));
   return false;
}
} // namespace WatchedSlot
