#pragma once

// SimpleComponent: the smallest useful component. It publishes one interface, cached in its
// owner under the type "example" and the name "isfortytwo", which other components can look up
// when they are registered.

#include "sim/components/simComponent.h"

class SimpleComponentInterface : public ComponentInterface
{
public:
   /// The sample's one service.
   bool isFortyTwo(S32 value) const { return value == 42; }
};

class SimpleComponent : public SimComponent
{
   typedef SimComponent Parent;

public:
   DECLARE_CONOBJECT(SimpleComponent);

   void publishInterfaces(SimComponent* owner) override;

private:
   SimpleComponentInterface mInterface;
};
