#pragma once

// Interfaces that components publish to the components above them, and the cache in which a
// component keeps the interfaces of its hierarchy. An interface lives inside the component that
// published it, so it stays usable only while that component exists.

#include "console/simObject.h"
#include "core/util/vector.h"

class SimComponent;

class ComponentInterface
{
public:
   virtual ~ComponentInterface() = default;

   /// True while the component that published the interface exists.
   virtual bool isValid();

   SimComponent* getPublisher() const { return mPublisher; }
   void setPublisher(SimComponent* publisher) { mPublisher = publisher; }

private:
   SimObjectPtr<SimComponent> mPublisher;
};

typedef Vector<ComponentInterface*> ComponentInterfaceList;

class ComponentInterfaceCache
{
public:
   virtual ~ComponentInterfaceCache() = default;

   /// Stores the interface under its type and name; refuses (false) one that an entry of the same
   /// publisher already matches.
   virtual bool add(const char* type, const char* name, SimComponent* publisher, ComponentInterface* face);
   virtual void clear();
   /// Counts the entries whose type and name match the wildcard patterns (null matches all, case is
   /// ignored) and whose publisher is 'publisher' (or, with notPublisher, any other one; null
   /// matches all), appending their interfaces to 'list' when one is given. Entries of components
   /// that no longer exist are passed over: their interfaces went with them.
   virtual U32 enumerate(ComponentInterfaceList* list, const char* typePattern, const char* namePattern,
                         const SimComponent* publisher, bool notPublisher) const;

   U32 size() const { return mEntries.size(); }

private:
   struct Entry
   {
      ComponentInterface* face = nullptr;
      StringTableEntry type = nullptr;
      StringTableEntry name = nullptr;
      SimObjectPtr<SimComponent> publisher;
   };

   Vector<Entry> mEntries;
};
