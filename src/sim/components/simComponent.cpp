/*
 * Builds, registers, saves and takes apart hierarchies of components. Registration makes two
 * passes over the tree, first publishing the interfaces into the top component's cache and then
 * attaching the components below to the top, so that a component being attached can find what the
 * others published. Removal clears the owners before it deletes the children. Adding and removing
 * a child run a script callback first and change the list afterwards; as the callback may delete
 * objects or alter the list, both look again once it returns.
 */
#include "sim/components/simComponent.h"

#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/numberText.h"
#include "console/simEngineExports.h"
#include "console/simFieldDictionary.h"
#include "console/simObjectTypes.h"
#include "core/stream/stream.h"

#include <string>

IMPLEMENT_CO_NETOBJECT_V1(SimComponent);
SIM_REF_TYPE(SimComponent);
DefineSimCreateExport(SimComponent);
ConsoleDocClass(SimComponent, "@brief Legacy component system, soon to be deprecated.\n\n@internal");

namespace
{
/// Holds a component's list lock for a scope.
class ComponentListLock
{
public:
   explicit ComponentListLock(Mutex& lock, bool block = true) : mLock(lock), mHeld(lock.acquire(block)) {}
   // A non-blocking attempt may have failed; releasing then would give up a lock that this scope
   // never took.
   ~ComponentListLock()
   {
      if (mHeld)
         mLock.release();
   }
   ComponentListLock(const ComponentListLock&) = delete;
   ComponentListLock& operator=(const ComponentListLock&) = delete;

private:
   Mutex& mLock;
   bool mHeld;
};

const char* const kComponentListNote =
    "// Note: This is a list of behaviors, not arbitrary SimObjects as in a SimGroup or SimSet.\r\n";

/// Index of the component in the list, or -1.
S32 indexOf(const Vector<SimObjectPtr<SimComponent>>& list, const SimComponent* component)
{
   // An entry whose component was deleted reads as null, so a search for null would find it. This
   // is why addComponent and removeComponent turn null away before they search.
   for (U32 i = 0; i < list.size(); i++)
      if (list[i].get() == component)
         return S32(i);
   return -1;
}
} // namespace

void SimComponent::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SimComponent);
   beginFieldGroup("Component");
   registerFieldWithAccessors("Template", TypeBool, Offset(mTemplate, SimComponent), setTemplateField,
                              defaultFieldGetFn,
                              "Places the object in a component set for later use in new levels.");
   endFieldGroup("Component");
   Parent::initPersistFields();
}

bool SimComponent::setTemplateField(void* object, void*, const char*, const char* value)
{
   // Goes through the virtual setIsTemplate, so a subclass that overrides it also sees writes to
   // the field.
   static_cast<SimComponent*>(static_cast<ConsoleObject*>(object))->setIsTemplate(Con::textToBool(value));
   return false;
}

// --- registration ----------------------------------------------------------------------------------

bool SimComponent::processArguments(S32 argc, const char** argv)
{
   applyToNamedComponents(argc, argv, "processArguments", &SimComponent::addComponent);
   return true;
}

bool SimComponent::onAdd()
{
   if (!Parent::onAdd())
      return false;
   publishHierarchy(this);
   return attachHierarchy(this);
}

void SimComponent::onRemove()
{
   // Has to come before deleteChildren, which empties the list that this walk follows.
   detachHierarchy();
   deleteChildren();
   Parent::onRemove();
}

void SimComponent::publishHierarchy(SimComponent* owner)
{
   publishInterfaces(owner);
   for (SimComponent* child : snapshotComponents())
   {
      if (!child)
         continue;
      // The owner is set for this one call, so publishInterfaces can use getOwner. The recursive
      // call below publishes the child a second time, then without an owner, so an override must
      // bear being run twice; the cache refuses the repeated interface.
      child->mOwner = owner;
      child->publishInterfaces(owner);
      child->mOwner = nullptr;
      child->publishHierarchy(owner);
   }
}

// Passes the same owner down to every depth: with A above B above C, registering A makes A the
// owner of C, although addComponent had set B. The walk ends at the first refusal, and components
// after it are not attached.
bool SimComponent::attachHierarchy(SimComponent* owner)
{
   if (mComponentList.empty())
      return true;
   for (SimComponent* child : snapshotComponents())
      if (child && (!child->attachOwner(owner) || !child->attachHierarchy(owner)))
         return false;
   return true;
}

void SimComponent::detachHierarchy()
{
   for (SimComponent* child : snapshotComponents())
   {
      if (!child)
         continue;
      child->detachOwner();
      child->detachHierarchy();
   }
}

void SimComponent::deleteChildren()
{
   for (;;)
   {
      SimObjectPtr<SimComponent> child;
      {
         // The child is taken out under the lock but deleted outside it, since its removal can run
         // code that uses this list. The list is read afresh on each turn, so a child added
         // meanwhile is handled too.
         ComponentListLock lock(mListLock);
         if (mComponentList.empty())
            return;
         child = mComponentList.first();
         mComponentList.erase(0);
      }
      // A child whose registration failed belongs to whoever made it.
      if (child && (child->isProperlyAdded() || (!child->isRemoved() && !child->isDeleted())))
         child->deleteObject();
   }
}

// --- the component list ----------------------------------------------------------------------------

SimComponent::ComponentList SimComponent::snapshotComponents()
{
   // The copy is complete before the lock is released. It holds weak references, so a child
   // deleted during a walk reads as null when its turn comes, which is why the walks test each
   // one.
   ComponentListLock lock(mListLock);
   return mComponentList;
}

// Searches depth first. With B a child of A, adding A to B asks A whether B is at or below it,
// gets true and is refused.
bool SimComponent::isSelfOrDescendant(const SimComponent* component)
{
   if (component == this)
      return true;
   for (SimComponent* child : snapshotComponents())
      if (child && child->isSelfOrDescendant(component))
         return true;
   return false;
}

bool SimComponent::attachOwner(SimComponent* owner)
{
   mOwner = owner;
   return true;
}

void SimComponent::detachOwner()
{
   mOwner = nullptr;
}

bool SimComponent::hasComponent(const SimComponent* component)
{
   ComponentListLock lock(mListLock);
   return indexOf(mComponentList, component) >= 0;
}

bool SimComponent::addComponent(SimComponent* component)
{
   if (!component)
      return false;
   if (hasComponent(component))
      return true;
   // A component below itself would make every walk of the hierarchy endless.
   if (component->isSelfOrDescendant(this))
   {
      Con::errorPrintf("SimComponent::addComponent - %d cannot be added below itself",
                       S32(component->getId()));
      return false;
   }
   // The callback runs without the lock held and may delete either component or add this one.
   SimObjectPtr<SimComponent> self = this, added = component;
   if (!component->onComponentAdd(this) || !self || !added)
      return false;
   {
      ComponentListLock lock(mListLock);
      if (indexOf(mComponentList, component) < 0)
         mComponentList.push_back(added);
   }
   component->mOwner = this;
   return true;
}

bool SimComponent::removeComponent(SimComponent* component)
{
   if (!component || !hasComponent(component))
      return false;
   SimObjectPtr<SimComponent> self = this, removed = component;
   component->onComponentRemove(this);
   if (!self)
      return true;
   if (removed)
      removed->mOwner = nullptr;
   ComponentListLock lock(mListLock);
   // The callback may have changed the list, so the position is looked up only now. Just the
   // address is compared: if the callback deleted the component, its entry already reads as null,
   // is not found and stays behind as an empty one.
   S32 index = indexOf(mComponentList, component);
   if (index >= 0)
      mComponentList.erase(U32(index));
   return true;
}

bool SimComponent::dropAllComponents()
{
   ComponentListLock lock(mListLock);
   // The children keep their owner pointer, and a later onRemove of this component no longer
   // reaches them, neither to detach nor to delete them.
   mComponentList.clear();
   return true;
}

bool SimComponent::onComponentAdd(SimComponent* target)
{
   runComponentCallback("onComponentAdd", target);
   return true;
}

void SimComponent::onComponentRemove(SimComponent* target)
{
   runComponentCallback("onComponentRemove", target);
}

void SimComponent::runComponentCallback(const char* name, SimComponent* target)
{
   // A component not registered yet has no script namespace to answer.
   if (!getNamespace())
      return;
   // The empty text keeps the place of the called object's id, so the target comes as the argument
   // after it.
   const char* argv[] = {name, "", target->getIdString()};
   Con::execute(this, 3, argv, true);
}

void SimComponent::applyToNamedComponents(S32 count, const char** texts, const char* operation,
                                          bool (SimComponent::*apply)(SimComponent*))
{
   // A script callback may delete this component on the way.
   SimObjectPtr<SimComponent> self = this;
   // The result of 'apply' is not looked at, so a refused component does not stop the ones after
   // it.
   for (S32 i = 0; i < count && self; i++)
   {
      SimComponent* component = Sim::lookupObjectOf<SimComponent>(texts[i]);
      if (component)
         (this->*apply)(component);
      else
         Con::normalPrintf("SimComponent::%s - Invalid Component Object \"%s\"", operation, texts[i]);
   }
}

// --- interfaces ------------------------------------------------------------------------------------

bool SimComponent::findInterfaces(ComponentInterfaceList* list, const char* typePattern,
                                  const char* namePattern, const SimComponent* publisher, bool notPublisher)
{
   return mInterfaceCache.enumerate(list, typePattern, namePattern, publisher, notPublisher) > 0;
}

bool SimComponent::cacheInterface(const char* type, const char* name, SimComponent* publisher,
                                  ComponentInterface* face)
{
   // Normally starts at the component being registered. If addComponent has already given that one
   // an owner, the interface climbs on into the owner's cache as well. Caches passed before a
   // refusal keep their entry.
   for (SimComponent* cache = this; cache; cache = cache->mOwner)
   {
      if (!cache->mInterfaceCache.add(type, name, publisher, face))
         return false;
      face->setPublisher(publisher);
   }
   return true;
}

// --- saving ----------------------------------------------------------------------------------------

void SimComponent::write(Stream& stream, U32 indent, U32 flags)
{
   // Saving never waits for the lock: it goes ahead also when another thread holds it.
   ComponentList children;
   {
      ComponentListLock lock(mListLock, false);
      children = mComponentList;
   }
   if ((flags & SelectedOnly) && !isSelected())
   {
      // An unselected component writes nothing of its own but still asks its children, at the same
      // indent, so a selected one deeper down is saved.
      for (SimComponent* child : children)
         if (child)
            child->write(stream, indent, flags);
      return;
   }

   const std::string header =
       std::string("new ") + getClassName() + "(" + declaredNameText(getName()).chars() + ") {\r\n";
   writeIndented(stream, indent, header.c_str());
   writeFieldLines(stream, indent + 1);
   if (!children.empty())
   {
      writeIndented(stream, 0, "\r\n");
      writeIndented(stream, indent + 1, "");
      stream.writeTextLine(kComponentListNote);
      for (SimComponent* child : children)
         if (child)
            child->write(stream, indent + 1, flags);
   }
   writeIndented(stream, indent, "};\r\n");
}

// --- script methods --------------------------------------------------------------------------------

ConsoleMethod(SimComponent, addComponents, bool, 3, 64, "")
{
   object->applyToNamedComponents(argc - 2, argv + 2, "addComponents", &SimComponent::addComponent);
   return true;
}

ConsoleMethod(SimComponent, removeComponents, bool, 3, 64, "")
{
   object->applyToNamedComponents(argc - 2, argv + 2, "removeComponents", &SimComponent::removeComponent);
   return true;
}

ConsoleMethod(SimComponent, getComponentCount, S32, 2, 2, "")
{
   // Empty entries count as well, so this is the bound for getComponent's index, not the number of
   // living children.
   return S32(object->getComponentCount());
}

ConsoleMethod(SimComponent, getComponent, S32, 3, 3, "")
{
   const S32 index = ScriptNumbers::parseInt(argv[2]);
   // With two entries, 0 and 1 pass. Negative numbers must be caught before the cast to U32 below,
   // which would turn them into huge indexes.
   if (index < 0 || index >= S32(object->getComponentCount()))
   {
      Con::errorPrintf("SimComponent::getComponent - Invalid index %d", index);
      return 0;
   }
   SimComponent* child = object->getComponent(U32(index));
   return child ? S32(child->getId()) : 0;
}

ConsoleMethod(SimComponent, getIsTemplate, bool, 2, 2, "")
{
   return object->isTemplate();
}

ConsoleMethod(SimComponent, isEnabled, bool, 2, 2, "")
{
   return object->isEnabled();
}

ConsoleMethod(SimComponent, setEnabled, void, 3, 3, "")
{
   object->setEnabled(Con::textToBool(argv[2]));
}

ConsoleMethod(SimComponent, setIsTemplate, void, 3, 3, "")
{
   object->setIsTemplate(Con::textToBool(argv[2]));
}
