#pragma once

// SimComponent: a networked object made of an ordered list of child components. Registering the
// top component of a hierarchy lets every component publish its interfaces into the top's cache and
// gives every component the top as its owner; removing a component deletes its registered children.
// Saving writes the component with its children nested inside it.
//
// The list holds weak references, so a child deleted by other means leaves an empty entry rather
// than a dangling one, and adding a component to itself or below itself is refused. Each list has a
// recursive lock, held while the list is read or changed. Walks go over a copy of the list taken
// under the lock, so script callbacks and routed methods run without it and may change the list or
// delete the components it names.

#include "platform/threads/mutex.h"
#include "sim/components/componentInterface.h"
#include "sim/netObject.h"

class SimComponent : public NetObject
{
   typedef NetObject Parent;

public:
   DECLARE_CONOBJECT(SimComponent);

   static void initPersistFields();

   bool processArguments(S32 argc, const char** argv) override;
   bool onAdd() override;
   void onRemove() override;
   void write(Stream& stream, U32 indent, U32 flags = 0) override;

   // --- hierarchy ------------------------------------------------------------------------------
   /// Stores the owner; a false answer refuses the registration of the whole hierarchy.
   virtual bool attachOwner(SimComponent* owner);
   virtual void detachOwner();
   /// Publishes this component's interfaces into the owner's cache; nothing here.
   virtual void publishInterfaces(SimComponent* owner) {}
   /// Appends the component after its "onComponentAdd" callback; true also when it is already a
   /// child. False for a component that would become its own ancestor.
   virtual bool addComponent(SimComponent* component);
   /// Takes the child out after its "onComponentRemove" callback; false when it is not a child.
   virtual bool removeComponent(SimComponent* component);
   /// Empties the list without callbacks, owner changes or deletion.
   virtual bool dropAllComponents();
   /// Runs the script callback "onComponentAdd" with the new owner's id; always true.
   virtual bool onComponentAdd(SimComponent* target);
   /// Runs the script callback "onComponentRemove" with the owner's id.
   virtual void onComponentRemove(SimComponent* target);
   virtual void setIsTemplate(bool isTemplate) { mTemplate = isTemplate; }
   /// Enumerates the interface cache (ComponentInterfaceCache::enumerate); true when any matched.
   virtual bool findInterfaces(ComponentInterfaceList* list, const char* typePattern, const char* namePattern,
                               const SimComponent* publisher, bool notPublisher);

   /// Offers the interface to this component's cache and then to each owner above it, stopping at
   /// the first cache that refuses it (false).
   bool cacheInterface(const char* type, const char* name, SimComponent* publisher, ComponentInterface* face);

   /// Looks each text up as a component and hands it to 'apply' (addComponent or removeComponent);
   /// for a text that names none prints "SimComponent::<operation> - Invalid Component Object".
   void applyToNamedComponents(S32 count, const char** texts, const char* operation,
                               bool (SimComponent::*apply)(SimComponent*));

   U32 getComponentCount() const { return mComponentList.size(); }
   /// The child at the index; null for an empty entry.
   SimComponent* getComponent(U32 index) const { return mComponentList[index]; }
   SimComponent* getOwner() const { return mOwner; }
   bool isEnabled() const { return mEnabled; }
   void setEnabled(bool enabled) { mEnabled = enabled; }
   bool isTemplate() const { return mTemplate; }

protected:
   typedef Vector<SimObjectPtr<SimComponent>> ComponentList;

   /// The children as they are now: callbacks run during a walk may change the list itself.
   ComponentList snapshotComponents();

private:
   bool hasComponent(const SimComponent* component);
   /// True when 'component' is this component or one of its descendants.
   bool isSelfOrDescendant(const SimComponent* component);
   void publishHierarchy(SimComponent* owner);
   bool attachHierarchy(SimComponent* owner);
   void detachHierarchy();
   /// Runs the script callback on this component alone, with the target's id.
   void runComponentCallback(const char* name, SimComponent* target);
   void deleteChildren();

   static bool setTemplateField(void* object, void* fieldAddress, const char* index, const char* value);

   ComponentList mComponentList;
   Mutex mListLock;
   SimObjectPtr<SimComponent> mOwner;
   ComponentInterfaceCache mInterfaceCache;
   bool mEnabled = true;
   bool mTemplate = false;
};
