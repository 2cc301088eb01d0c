/*
 * Publishes one member interface into the cache of whichever component is being registered, and
 * tests that a child and its owner end up caching the very same interface object.
 */
#include "sim/components/simpleComponent.h"

#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "util/unitTest.h"

IMPLEMENT_CONOBJECT(SimpleComponent);
SIM_REF_TYPE(SimpleComponent);
DefineSimCreateExport(SimpleComponent);
ConsoleDocClass(SimpleComponent,
                "@brief The purpose of this component is to provide a minimalistic component that exposes a "
                "simple, cached interface\n\n@internal");

void SimpleComponent::publishInterfaces(SimComponent* owner)
{
   // The publisher is this component even when the cache is the owner's, so that others can tell
   // when the interface goes away. The result is dropped because a repeated offer during one
   // registration is refused as a matter of course.
   owner->cacheInterface("example", "isfortytwo", this, &mInterface);
}

// --- built-in unit test ----------------------------------------------------------------------------

namespace
{
/// The first SimpleComponentInterface cached on the component, or null.
SimpleComponentInterface* firstSimpleInterface(SimComponent* component)
{
   ComponentInterfaceList interfaces;
   component->findInterfaces(&interfaces, nullptr, nullptr, nullptr, false);
   for (ComponentInterface* face : interfaces)
      if (SimpleComponentInterface* simple = dynamic_cast<SimpleComponentInterface*>(face))
         return simple;
   return nullptr;
}
} // namespace

class TestSimpleComponent : public UnitTesting::UnitTest
{
public:
   void run() override
   {
      SimpleComponent* simple = new SimpleComponent();
      simple->registerWithSim();
      SimComponent* owner = new SimComponent();
      owner->addComponent(simple);
      owner->registerWithSim();

      // The child was registered before it had an owner, so only its own cache was filled then;
      // the owner's entry comes from the owner's registration. Both point to the same member,
      // hence the equality below.
      SimpleComponentInterface* onChild = firstSimpleInterface(simple);
      SimpleComponentInterface* onOwner = firstSimpleInterface(owner);
      test(onChild && onChild == onOwner,
           "This really shouldn't be possible to fail given the setup of the test");
      test(onOwner && onOwner->isFortyTwo(42), "The cached interface does not answer 42");
      test(onOwner && onOwner->isValid(), "The cached interface lost its component");

      // Taken out first, because the owner would otherwise delete the child in its onRemove.
      owner->removeComponent(simple);
      simple->deleteObject();
      owner->deleteObject();
   }
};

static UnitTesting::TestRegistration<TestSimpleComponent> gTestSimpleComponent("Components/SimpleComponent",
                                                                               "TestSimpleComponent");
