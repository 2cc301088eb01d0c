#include "console/simObjectRef.h"

void assignSimObjectRef(SimObject** slot, SimObject* object)
{
   if (*slot == object)
      return;
   // The new object is held first: letting go of the old one may delete it too.
   SimObjectPtr<SimObject> held(object);
   if (SimObject* old = *slot)
   {
      *slot = nullptr;
      old->unregisterReference(slot);
   }
   if (SimObject* alive = held)
   {
      *slot = alive;
      alive->registerReference(slot);
   }
}
