#pragma once

// Weak object references that may own what they point at: a slot registered with its object reads
// null once the object is deleted, and an object flagged autoDelete goes when its last registered
// slot lets go of it. Engine and game code point such slots only through assignSimObjectRef.

#include "console/simObject.h"

/// Points the slot at the object, or at nothing. The slot the object had before is let go first;
/// when it was the last registered slot of an object flagged autoDelete, that object is deleted at
/// once. Reassigning the object the slot already holds changes nothing.
void assignSimObjectRef(SimObject** slot, SimObject* object);

/// A slot of class T for assignSimObjectRef; reads null once its object is deleted.
template<class T> class SimObjectRefSlot
{
public:
   SimObjectRefSlot() = default;
   ~SimObjectRefSlot() { assignSimObjectRef(&mObject, nullptr); }
   SimObjectRefSlot(const SimObjectRefSlot&) = delete;
   SimObjectRefSlot& operator=(const SimObjectRefSlot&) = delete;

   void assign(T* object) { assignSimObjectRef(&mObject, object); }
   T* get() const { return static_cast<T*>(mObject); }
   operator T*() const { return get(); }
   T* operator->() const { return get(); }

private:
   SimObject* mObject = nullptr;
};
