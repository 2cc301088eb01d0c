/*
 * Lets a component attach to an owner only when the owner's cache holds a
 * SimpleComponentInterface, remembers that interface together with its publisher for later checks,
 * and tests both on a small hierarchy.
 */
#include "sim/components/moreAdvancedComponent.h"

#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "util/unitTest.h"

IMPLEMENT_CONOBJECT(MoreAdvancedComponent);
SIM_REF_TYPE(MoreAdvancedComponent);
DefineSimCreateExport(MoreAdvancedComponent);
ConsoleDocClass(MoreAdvancedComponent,
                "@brief This is a slightly more advanced component which will be used to demonstrate "
                "components which are dependent on other components.\n\n@internal");

bool MoreAdvancedComponent::attachOwner(SimComponent* owner)
{
   if (!Parent::attachOwner(owner))
      return false;
   mSimpleInterface = nullptr;
   mSimplePublisher = nullptr;
   ComponentInterfaceList interfaces;
   // The null patterns fetch the whole cache and the cast below picks by class. Registration
   // publishes every interface before it attaches the first child, so the order of siblings does
   // not matter.
   owner->findInterfaces(&interfaces, nullptr, nullptr, nullptr, false);
   for (ComponentInterface* face : interfaces)
      if (SimpleComponentInterface* simple = dynamic_cast<SimpleComponentInterface*>(face))
      {
         mSimpleInterface = simple;
         mSimplePublisher = simple->getPublisher();
         return true;
      }
   return false;
}

bool MoreAdvancedComponent::checkDependency()
{
   // The weak reference is tested first: once the publisher is deleted, mSimpleInterface points
   // into freed memory and must not be called.
   return mSimplePublisher && mSimpleInterface->isValid();
}

// --- built-in unit test ----------------------------------------------------------------------------

class MoreAdvancedComponentTest : public UnitTesting::UnitTest
{
public:
   void run() override
   {
      SimComponent* parent = new SimComponent();
      SimpleComponent* simple = new SimpleComponent();
      MoreAdvancedComponent* advanced = new MoreAdvancedComponent();
      parent->addComponent(simple);
      parent->addComponent(advanced);
      // The parent is already this component's owner, so the interface lands in both caches now;
      // the parent's own registration offers it again and is refused.
      simple->registerWithSim();
      // This succeeds without looking for the interface, because attachOwner runs for children,
      // not for the component being registered.
      advanced->registerWithSim();

      test(parent->registerWithSim(), "Parent component not properly added!");
      test(advanced->checkDependency(), "Dependent interface test failed.");

      parent->removeComponent(advanced);
      parent->removeComponent(simple);
      advanced->deleteObject();
      simple->deleteObject();
      parent->deleteObject();
   }
};

static UnitTesting::TestRegistration<MoreAdvancedComponentTest>
    gMoreAdvancedComponentTest("Component/MoreAdvancedComponent", "MoreAdvancedComponentTest");
