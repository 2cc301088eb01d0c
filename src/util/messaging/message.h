#pragma once

// Message: a sim object that can be dispatched whole to a queue; its data lives in its fields. It is
// reference counted, and dispatches hold a reference while its listeners run, but like every sim
// object it dies only when deleted.

#include "console/simObject.h"

class Message : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(Message);

   /// Makes the onAdd callback once registered.
   bool onAdd() override;
   /// Makes the onRemove callback while the object still has its namespaces.
   void onRemove() override;

   /// The script class when one is set, else the native class name.
   const char* messageType() const;
};
