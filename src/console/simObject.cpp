#include "console/simObject.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleInternal.h"
#include "console/numberText.h"
#include "console/simDictionary.h"
#include "console/simEvents.h"
#include "console/simFieldDictionary.h"
#include "console/simObjectEnds.h"
#include "console/simPersistID.h"
#include "console/simSet.h"
#include "core/util/dataChunker.h"
#include "platform/moduleApi.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <unordered_map>

IMPLEMENT_CONOBJECT(SimObject);
ConsoleDocClass(SimObject, "Base class for almost all objects involved in the simulation.");

struct SimObject::NotifyEntry
{
   NotifyKind kind;
   void* pointer;
   NotifyEntry* next;
   /// The link that points at this entry: the list's head or the previous entry's next.
   NotifyEntry** link;
   /// A watch's entry in the other object's list (Watching and WatchedBy come in pairs), so either
   /// side takes both out at once: a set or a datablock watched by thousands of objects does not
   /// search its list for each of them.
   NotifyEntry* counterpart;
};

namespace
{
/// The process-wide pool of notify entries: a free list refilled from a chunker whose memory is
/// never given back.
struct NotifyPool
{
   DataChunker chunker{128000};
   void* freeList = nullptr;
};

NotifyPool& notifyPool()
{
   static NotifyPool* pool = new NotifyPool();
   return *pool;
}

/// How many registered objects are bound to each name namespace. A namespace with a count is
/// "bound to an object name"; the count never wraps.
std::unordered_map<Namespace*, U64>& boundObjectCounts()
{
   static std::unordered_map<Namespace*, U64> counts;
   return counts;
}

using GlobalIntern::intern;

const char* textOrEmpty(const char* text)
{
   return text ? text : "";
}
} // namespace

SimObject::SimObject() : mNextInGroupNames(simNotInNameIndex()), mNextInGlobalNames(simNotInNameIndex()) {}

std::atomic<U32> Sim::gObjectEndCount{0};

SimObject::~SimObject()
{
   // An object whose deletion began raised the count then.
   if (!isDeleted())
      Sim::gObjectEndCount.fetch_add(1, std::memory_order_relaxed);
   // An object destroyed without the sim's deletion steps (never registered, or a copy) leaves
   // no entry behind in the notify lists of the objects it watches.
   dropAllWatches();
   delete mFieldDictionary;
   mFieldDictionary = nullptr;
   releasePersistentId();
   if (mRare && mRare->copySource)
      mRare->copySource->unregisterReference(&mRare->copySource);
}

void SimObject::writeIdText()
{
   // Every registration writes it: ids below 10^8 are copied from kept texts.
   constexpr U32 Kept = ScriptNumbers::SmallWholeCount * ScriptNumbers::SmallWholeCount;
   static_assert(sizeof(mIdText) >= ScriptNumbers::SmallWholeSize + 1, "room for the kept texts");
   if (mId < Kept)
      ScriptNumbers::writeWholeUnderSquare(mIdText, mId);
   else
      *std::to_chars(mIdText, mIdText + sizeof(mIdText) - 1, mId).ptr = 0;
}

// --- registration and deletion ---------------------------------------------------------------------------

KORVEX_MODULE_API bool SimObject::registerWithSim()
{
   SimIdIndex* ids = Sim::idIndex();
   if (!ids)
   {
      Con::errorPrintf("SimObject::registerWithSim - the sim is not running");
      return false;
   }
   setFlag(deleted | removed, false);

   SimObjectId forcedId;
   if (Sim::takeForcedObjectId(&forcedId))
      setId(forcedId);
   if (mId == 0)
   {
      mId = Sim::takeNextObjectId();
      writeIdText();
   }

   ids->insert(this);
   // Most objects are unnamed: the index is asked only about named ones.
   if (mName)
      Sim::globalNameIndex()->insert(this);

   acquireHold();
   const bool added = onAdd();
   mHolds--;
   if (isDeleted())
   {
      // Deleted by its own onAdd: unregistered already. The memory stays for the caller, whose
      // deleteObject (or delete) on the refused object then frees it.
      setFreeWhenReleased(false);
      return false;
   }
   if (added)
      return true;
   unregisterFromSim();
   return false;
}

KORVEX_MODULE_API bool SimObject::registerWithSimNamed(const char* name)
{
   assignName(name);
   return registerWithSim();
}

bool SimObject::registerWithSimAsId(SimObjectId id)
{
   setId(id);
   return registerWithSim();
}

void SimObject::setId(SimObjectId id)
{
   if (isProperlyAdded())
   {
      Sim::idIndex()->remove(this);
      mId = id ? id : Sim::takeNextObjectId();
      Sim::idIndex()->insert(this);
   }
   else
   {
      mId = id;
      // The object may be entered but not yet added (inside its onAdd): finds remembered by id
      // must not outlive the change.
      if (SimIdIndex* ids = Sim::idIndex())
         ids->noteIdChanged();
   }
   writeIdText();
}

void SimObject::unregisterFromSim()
{
   setFlag(removed, true);
   onRemove();
   dropAllWatches();
   if (mGroup)
      mGroup->dropObject(this);
   notifyWatchersOfDeletion();
   if (SimNameIndex* names = mName ? Sim::globalNameIndex() : nullptr)
      names->remove(this);
   if (SimIdIndex* ids = Sim::idIndex())
      ids->remove(this);
   Sim::dropEventsOf(this);
}

void SimObject::prepareDestroy()
{
   Sim::gObjectEndCount.fetch_add(1, std::memory_order_relaxed);
   setFlag(deleted, true);
   if (isProperlyAdded())
      unregisterFromSim();
   else
      detachUnregistered();
}

void SimObject::detachUnregistered()
{
   // An object deleted without being registered may still sit in a group or a set, be watched or
   // have events queued; leave them all so that nothing keeps a pointer to freed memory.
   dropAllWatches();
   if (mGroup)
      mGroup->dropObject(this);
   notifyWatchersOfDeletion();
   Sim::dropEventsOf(this);
}

KORVEX_MODULE_API void SimObject::deleteObject()
{
   if (isDeleted())
   {
      // Being deleted already, or deleted by its own onAdd and refused to its owner, who frees it
      // here: the memory goes once nothing holds the object.
      setFreeWhenReleased(true);
      if (holdCount() == 0)
         freeUnlessKept();
      return;
   }
   acquireHold();
   // Weak references read null from the start: code that checks them after a callback must not
   // take a dying object for a live one.
   clearWeakReferences();
   prepareDestroy();
   clearWeakReferences();
   setFreeWhenReleased(true);
   releaseHold();
}

void SimObject::freeUnlessKept()
{
   // A hold taken after the deletion (inside the step, say) frees the object when it ends.
   if (holdCount() == 0 && !SimObjectStepGuard::keepsUntilDone(this))
      destroyAndFree();
}

SimObjectStepGuard* SimObjectStepGuard::smInnermost = nullptr;

void SimObjectStepGuard::freeKept()
{
   // Cleared first: the freeing must not find the object kept by this guard.
   SimObject* object = mObject;
   mObject = nullptr;
   mFreeWhenDone = false;
   object->freeUnlessKept();
}

bool SimObjectStepGuard::keepsUntilDone(SimObject* object)
{
   for (SimObjectStepGuard* guard = smInnermost; guard; guard = guard->mOuter)
      if (guard->mObject == object)
      {
         guard->mFreeWhenDone = true;
         if (guard->mKeptDeletionCount)
            ++*guard->mKeptDeletionCount;
         return true;
      }
   return false;
}

void SimObject::deleteFromScript(const char* objectArgument)
{
   if (isFlagSet(logChanges) && !Con::readBoolVariable("gCleaningUpMap", false))
   {
      const char* answer =
          Con::executeFunction2("debugTavrekObjectBeingDeleted", intern(objectArgument), textOrEmpty(mName));
      if (Con::textToBool(answer))
         return;
   }
   deleteObject();
}

bool SimObject::leavesItsSetsQuietly()
{
   if (mGroup && !SimSet::changesQuietly(mGroup))
      return false;
   // A set watches its members' deletion (SimSet::addObject); so may any other object.
   for (const NotifyEntry* entry = notifyHead(); entry; entry = entry->next)
      if (entry->kind == WatchedBy && !SimSet::changesQuietly(static_cast<SimObject*>(entry->pointer)))
         return false;
   return true;
}

bool SimObject::onAdd()
{
   setFlag(added, true);
   linkNamespaces();
   return true;
}

void SimObject::onRemove()
{
   if (isFlagSet(logChanges) && Con::readBoolVariable("gLogChangesToMap", false))
      Con::executeFunction1("logDeleteObject", textOrEmpty(mName));
   setFlag(added, false);
   unlinkNamespaces();
}

// --- names -----------------------------------------------------------------------------------------------

void SimObject::assignName(const char* name)
{
   if (mName && isFlagSet(nameLocked))
   {
      Con::errorPrintf("SimObject::assignName - not allowed to change name of object '%s'", mName);
      return;
   }

   StringTableEntry newName = (name && *name) ? intern(name) : nullptr;
   onNameChange(newName);
   if (mGroup)
      mGroup->mNameIndex.remove(this);
   bool registered = isProperlyAdded();
   // An object is entered under its name from its registration to its unregistration, which reach
   // past its being added (its onAdd, its onRemove): the index follows the name while it is entered,
   // so that no find of the old name stays remembered and the removal finds it under the new one.
   const bool entered = mNextInGlobalNames != simNotInNameIndex();
   if (registered)
      unlinkNamespaces();
   if (registered || entered)
      Sim::globalNameIndex()->remove(this);
   mName = newName;
   if (mGroup)
      mGroup->mNameIndex.insert(this);
   if (registered || entered)
      Sim::globalNameIndex()->insert(this);
   if (registered)
      linkNamespaces();
}

void SimObject::assignInternalName(const char* name)
{
   mInternalName = intern(name);
}

void SimObject::setOriginalName(const char* name)
{
   if (name || mRare)
      rare().originalName = intern(name);
}

void SimObject::setFileName(const char* fileName)
{
   mFileName = intern(fileName);
}

void SimObject::setClassName(const char* className)
{
   StringTableEntry newName = intern(className);
   if (newName == mClassName)
      return;
   bool registered = isProperlyAdded();
   if (registered)
      unlinkNamespaces();
   mClassName = newName;
   if (registered)
      linkNamespaces();
}

void SimObject::setForceLinkName(bool force)
{
   setFlag(forceLinkName, force);
   if (isProperlyAdded())
   {
      unlinkNamespaces();
      linkNamespaces();
   }
}

void SimObject::setCopySource(SimObject* source)
{
   if (!source && !mRare)
      return;
   SimObject*& copySource = rare().copySource;
   if (copySource)
      copySource->unregisterReference(&copySource);
   copySource = source;
   if (copySource)
      copySource->registerReference(&copySource);
}

StringTableEntry SimObject::getClassNameInterned() const
{
   AbstractClassRep* rep = getOwnClassRep();
   return rep ? rep->getClassName() : nullptr;
}

// --- namespaces ------------------------------------------------------------------------------------------

void SimObject::linkNamespaces()
{
   AbstractClassRep* rep = getOwnClassRep();
   if (mNamespace || !rep || !rep->getNameSpace())
      return;

   Namespace* parent = rep->getNameSpace();
   StringTableEntry nativeName = rep->getClassName();

   if (mClassName && *mClassName && mClassName != nativeName)
   {
      Namespace* classNamespace = Con::namespaceByName(mClassName);
      if (!classNamespace->mParent && !classNamespace->setParent(parent))
         mClassName = nullptr;
      else
         parent = classNamespace;
   }

   if (mName && mName != nativeName && mName != mClassName)
   {
      Namespace* nameNamespace =
          isFlagSet(forceLinkName) ? Con::namespaceByName(mName) : Namespace::findExisting(mName);
      if (nameNamespace)
      {
         U64& bound = boundObjectCounts()[nameNamespace];
         if (bound)
            Con::warnPrintf(
                "ALERT!!! Too many objects are named %s, any deletion of this object will result in "
                "undefined behavior.",
                mName);
         bound++;
         if (!nameNamespace->setParent(parent))
         {
            // This object did not bind the namespace: counted, it would keep the namespace linked
            // after every object of the name has gone.
            if (--bound == 0)
               boundObjectCounts().erase(nameNamespace);
            mNamespace = parent;
            Con::normalPrintf("ALERT!!! Namespace link failed, THIS IS BAD!!!");
            return;
         }
         parent = nameNamespace;
      }
   }
   mNamespace = parent;
}

void SimObject::unlinkNamespaces()
{
   if (!mNamespace)
      return;
   if (mNamespace->mName == mName)
   {
      auto bound = boundObjectCounts().find(mNamespace);
      if (bound != boundObjectCounts().end() && --bound->second == 0)
      {
         boundObjectCounts().erase(bound);
         mNamespace->unlinkClass(mNamespace->mParent);
      }
   }
   mNamespace = nullptr;
}

void SimObject::copyClassNamespaceTo(SimObject* target)
{
   target->mClassName = mClassName;
   linkNamespaces();
}

// --- notify list -----------------------------------------------------------------------------------------

SimObject::NotifyEntry* SimObject::allocNotify(NotifyKind kind, void* pointer)
{
   NotifyPool& pool = notifyPool();
   NotifyEntry* entry;
   if (pool.freeList)
   {
      entry = static_cast<NotifyEntry*>(pool.freeList);
      pool.freeList = entry->next;
   }
   else
      entry = static_cast<NotifyEntry*>(pool.chunker.allocBytes(sizeof(NotifyEntry)));
   entry->kind = kind;
   entry->pointer = pointer;
   entry->next = nullptr;
   entry->link = nullptr;
   entry->counterpart = nullptr;
   return entry;
}

void SimObject::freeNotify(NotifyEntry* entry)
{
   if (!entry)
      return;
   entry->kind = FreeEntry;
   // A free entry keeps no object's address: the leak check would count it as a reference and miss
   // an object nobody deleted until a later use of the entry wrote over it.
   entry->pointer = nullptr;
   entry->counterpart = nullptr;
   entry->link = nullptr;
   entry->next = static_cast<NotifyEntry*>(notifyPool().freeList);
   notifyPool().freeList = entry;
}

SimObject::NotifyEntry* SimObject::pushNotify(NotifyKind kind, void* pointer)
{
   NotifyEntry* entry = allocNotify(kind, pointer);
   NotifyEntry*& head = rare().notifyList;
   entry->next = head;
   entry->link = &head;
   if (head)
      head->link = &entry->next;
   head = entry;
   return entry;
}

/// Takes an entry out of the list it is in.
void SimObject::unlinkEntry(NotifyEntry* entry)
{
   *entry->link = entry->next;
   if (entry->next)
      entry->next->link = entry->link;
   entry->next = nullptr;
   entry->link = nullptr;
}

SimObject::NotifyEntry* SimObject::unlinkNotify(NotifyKind kind, void* pointer)
{
   for (NotifyEntry* entry = notifyHead(); entry; entry = entry->next)
      if (entry->kind == kind && entry->pointer == pointer)
      {
         unlinkEntry(entry);
         return entry;
      }
   return nullptr;
}

void SimObject::freeWatchPair(NotifyEntry* entry)
{
   NotifyEntry* counterpart = entry->counterpart;
   unlinkEntry(entry);
   freeNotify(entry);
   if (counterpart)
   {
      unlinkEntry(counterpart);
      freeNotify(counterpart);
   }
}

void SimObject::addDeletionWatch(SimObject* watcher, SimObject* watched)
{
   NotifyEntry* by = watched->pushNotify(WatchedBy, watcher);
   NotifyEntry* of = watcher->pushNotify(Watching, watched);
   by->counterpart = of;
   of->counterpart = by;
}

void SimObject::removeDeletionWatch(SimObject* watcher, SimObject* watched)
{
   // Both lists are walked side by side: the watch is found in the shorter one's time (a member in
   // its set's list of thousands, the set in the member's list of a few), and a list ending without
   // it means there is none, as each entry has its counterpart in the other list. Entries of a pair
   // are pushed together, so the first of either list is the pair of the latest such watch.
   NotifyEntry* inWatched = watched->notifyHead();
   NotifyEntry* inWatcher = watcher->notifyHead();
   while (inWatched && inWatcher)
   {
      if (inWatched->kind == WatchedBy && inWatched->pointer == watcher)
         return freeWatchPair(inWatched);
      if (inWatcher->kind == Watching && inWatcher->pointer == watched)
         return freeWatchPair(inWatcher);
      inWatched = inWatched->next;
      inWatcher = inWatcher->next;
   }
}

void SimObject::dropAllWatches()
{
   NotifyEntry* entry = notifyHead();
   while (entry)
   {
      NotifyEntry* next = entry->next;
      if (entry->kind == Watching)
      {
         // An object watching itself holds both entries of the pair.
         if (next == entry->counterpart)
            next = next->next;
         freeWatchPair(entry);
      }
      entry = next;
   }
}

void SimObject::notifyWatchersOfDeletion()
{
   while (NotifyEntry* entry = notifyHead())
   {
      unlinkEntry(entry);
      NotifyEntry* counterpart = entry->counterpart;
      switch (entry->kind)
      {
      case WatchedBy:
      {
         SimObject* watcher = static_cast<SimObject*>(entry->pointer);
         unlinkEntry(counterpart);
         watcher->onWatchedObjectDeleted(this);
         freeNotify(counterpart);
         break;
      }
      case Watching:
         // A watch set up while this object was being removed: take it off the watched object too.
         unlinkEntry(counterpart);
         freeNotify(counterpart);
         break;
      case Reference:
         *static_cast<SimObject**>(entry->pointer) = nullptr;
         break;
      default:
         break;
      }
      freeNotify(entry);
   }
}

void SimObject::registerReference(SimObject** slot)
{
   pushNotify(Reference, slot);
}

void SimObject::unregisterReference(SimObject** slot)
{
   NotifyEntry* entry = unlinkNotify(Reference, slot);
   if (!entry)
      return;
   freeNotify(entry);
   if (!isFlagSet(autoDelete))
      return;
   for (NotifyEntry* walk = notifyHead(); walk; walk = walk->next)
      if (walk->kind == Reference)
         return;
   deleteObject();
}

// --- flags and queries -------------------------------------------------------------------------------------

void SimObject::markSelected(bool select)
{
   if (isSelected() == select)
      return;
   setFlag(selected, select);
   if (select)
      onSelected();
   else
      onUnselected();
}

bool SimObject::isWithinGroup(SimGroup* group) const
{
   if (!group)
      return false;
   if (static_cast<const SimObject*>(group) == this)
      return true;
   for (SimGroup* walk = mGroup; walk; walk = walk->getGroup())
      if (walk == group)
         return true;
   return false;
}

// --- change logging ---------------------------------------------------------------------------------------

void SimObject::logFieldChange(const char* fieldName, const char* value)
{
   if (isFlagSet(logChanges) && Con::readBoolVariable("gLogChangesToMap", false) &&
       Con::readIntVariable("gTempDisableLogChanges", 0) == 0)
      Con::executeFunction3("logMapChange", textOrEmpty(mName), fieldName, value);
}

void SimObject::onStaticFieldModified(const char* fieldName, const char* value)
{
   logFieldChange(fieldName, value);
}

// --- debug texts -----------------------------------------------------------------------------------------

String SimObject::describeForDebug() const
{
   String text = Parent::describeForDebug();
   auto append = [&text](const char* format, const char* value)
   { text = String::formatted(format, text.chars(), value); };
   if (mId)
      text = String::formatted("%s|id: %i", text.chars(), S32(mId));
   if (mName)
      append("%s|name: %s", mName);
   if (mInternalName)
      append("%s|internal: %s", mInternalName);
   if (mNamespace)
      append("%s|nspace: %s", mNamespace->displayName());
   if (mGroup)
      append("%s|group: %s", textOrEmpty(mGroup->getName()));
   if (SimObject* copySource = getCopySource())
      append("%s|copy: %s", textOrEmpty(copySource->getName()));
   if (mPersistentId)
      append("%s|pid: %s", mPersistentId->getUUID().toString().chars());
   return text;
}

String SimObject::formatDebugName(const char* format, va_list args) const
{
   String message = String::formattedV(format, args);
   return String::formatted("%s - %s(%i) - %s", getClassName(), mName ? mName : "Unnamed", S32(mId),
                            message.chars());
}

void SimObject::printClassHierarchy()
{
   for (AbstractClassRep* rep = getOwnClassRep(); rep; rep = rep->getParentClass())
      Con::warnPrintf("%s ->", rep->getClassName());
}

void SimObject::printIdentity()
{
   Con::warnPrintf("[%i] %s - %s ->", S32(mId), getClassName(), textOrEmpty(mName));
   if (mGroup)
      mGroup->printIdentity();
}
