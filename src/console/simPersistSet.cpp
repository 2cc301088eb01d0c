/*
 * Stores set membership as UUIDs and turns them back into members. Adding an object to a savable
 * set gives it an identity, so that a later save has a UUID to write. When the set is declared,
 * each UUID argument either yields a loaded object at once or leaves an identity pending.
 * Resolving moves pending identities whose objects have since appeared into the set, and saving
 * does that first.
 */
#include "console/simPersistSet.h"

#include "console/console.h"
#include "console/simEngineExports.h"
#include "console/simFieldDictionary.h"
#include "console/simObjectTypes.h"
#include "console/simPersistID.h"
#include "core/stream/stream.h"

#include <string>

IMPLEMENT_CONOBJECT_FULL(SimPersistSet, 0, AbstractClassRep::NetClassTypeNone, 0, "Console",
                         "A SimSet that can be safely persisted.");
SIM_REF_TYPE(SimPersistSet);
DefineSimCreateExport(SimPersistSet);
ConsoleDocClass(SimPersistSet,
                "@brief A SimSet that can be safely persisted.\n\n"
                "On disk the set names its members by their persistent ids, so it finds them whether "
                "they are loaded before or after it.\n\n"
                "For editors and the engine's own use, not for game scripts.\n\n"
                "@internal");

SimPersistSet::~SimPersistSet()
{
   // Identities still waiting carry a count taken in processArguments, which is given back here.
   for (SimPersistID* identity : mPendingIds)
      identity->decRefCount();
}

void SimPersistSet::addObject(SimObject* object)
{
   // A set that is not savable writes no UUIDs, so its members need no identity from it.
   if (!isFlagSet(notSavable))
      object->getOrCreatePersistentId();
   Parent::addObject(object);
}

void SimPersistSet::addNewObject(SimObject* object)
{
   if (!isFlagSet(notSavable))
      object->getOrCreatePersistentId();
   Parent::addNewObject(object);
}

bool SimPersistSet::processArguments(S32 argc, const char** argv)
{
   for (S32 i = 0; i < argc; i++)
   {
      // Creating the identity now means that an object loaded later with this UUID binds to the
      // same one, which the pending list already holds.
      SimPersistID* identity = SimPersistID::fromText(argv[i], true);
      if (!identity)
      {
         Con::errorPrintf("SimPersistSet::processArguments - could not read UUID at index %i: %s", i,
                          argv[i]);
         continue;
      }
      if (SimObject* object = identity->getObject())
         addObject(object);
      else
      {
         identity->incRefCount();
         mPendingIds.push_back(identity);
      }
   }
   return true;
}

void SimPersistSet::resolvePersistentIds()
{
   // A nested call would erase entries from the list while the outer loop still holds an index
   // into it.
   if (mResolving)
      return;
   mResolving = true;
   // The index advances only past entries that stay. With entries A, B, C and only B loaded, B is
   // erased at index 1 and C, now at 1, is looked at next.
   for (U32 i = 0; i < mPendingIds.size();)
   {
      SimPersistID* identity = mPendingIds[i];
      SimObject* object = identity->getObject();
      if (!object)
      {
         i++;
         continue;
      }
      addObject(object);
      mPendingIds.erase(i);
      // The list's count is dropped last, since the identity pointer is used until the entry is
      // gone.
      identity->decRefCount();
   }
   mResolving = false;
}

void SimPersistSet::write(Stream& stream, U32 indent, U32 flags)
{
   if ((flags & SelectedOnly) && !isSelected())
      return;
   if (isFlagSet(notSavable))
   {
      Con::errorPrintf("SimPersistSet::write - transient set being saved: %d:%s (%s)", S32(getId()),
                       getClassName(), getName() ? getName() : "");
      // The set is still written, but by the base class and not as a UUID list.
      Parent::write(stream, indent, flags);
      return;
   }
   if (!mPendingIds.empty())
      resolvePersistentIds();

   std::string header = std::string("new ") + getClassName() + "(" + declaredNameText(getName()).chars();
   // Only members that have an identity are listed; saving does not create one for the others.
   for (SimObject* member : objectList())
      if (SimPersistID* identity = member->getPersistentId())
         header += ",\"" + std::string(identity->getUUID().toString().chars()) + "\"";
   header += ") {\r\n";
   writeIndented(stream, indent, header.c_str());
   writeFieldLines(stream, indent + 1);
   writeIndented(stream, indent, "};\r\n");
}

DefineSimConsoleMethod(SimPersistSet, resolvePersistentIds, void, (), , 2, 2,
                       "Adds the members whose persistent ids now name a loaded object; the others stay "
                       "pending. Does nothing when called while it runs.")
{
   object->resolvePersistentIds();
}
