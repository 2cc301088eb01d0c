#pragma once

// MoreAdvancedComponent: a component that depends on another one. When its hierarchy registers it
// looks for a SimpleComponentInterface among the interfaces cached on its owner and refuses to
// attach (failing the registration) when there is none.

#include "sim/components/simpleComponent.h"

class MoreAdvancedComponent : public SimComponent
{
   typedef SimComponent Parent;

public:
   DECLARE_CONOBJECT(MoreAdvancedComponent);

   bool attachOwner(SimComponent* owner) override;
   /// True while the interface found at registration still has its component.
   bool checkDependency();

private:
   SimpleComponentInterface* mSimpleInterface = nullptr;
   /// The component holding mSimpleInterface: the interface goes with it.
   SimObjectPtr<SimComponent> mSimplePublisher;
};
