#include "console/simSet.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/simClassRunCast.h"
#include "console/simEngineExports.h"
#include "console/simFieldDictionary.h"
#include "core/stream/stream.h"

#include <cstdio>
#include <cstring>
#include <vector>

IMPLEMENT_CONOBJECT(SimSet);
IMPLEMENT_CONOBJECT(SimGroup);
ConsoleDocClass(
    SimSet,
    "A collection of SimObjects.\n\nMembership is not exclusive: an object may be a member of any number "
    "of sets. A set does not destroy its members when it is destroyed, and it may hold any number "
    "of objects.");
ConsoleDocClass(
    SimGroup, "A collection of SimObjects that are owned by the group.\n\nAn object belongs to one group at "
              "a time: adding it to a group removes it from its current group. Deleting a group deletes "
              "its members.");

// clang-format off
typedef void (*SimSetObjectCallback)(SimSet* set, SimObject* object);
DefineSimCallbackSlot(SimSet, onObjectAdded, SimSetObjectCallback, ( SimObject* object ),
                      "Called when an object is added to the set.");
DefineSimCallbackSlot(SimSet, onObjectRemoved, SimSetObjectCallback, ( SimObject* object ),
                      "Called when an object is removed from the set.");
// clang-format on

void SimSet::lookUpMembershipMethods()
{
   // Looking up may build the namespaces' tables, which renews the count: the answer is kept under
   // the count it was found at.
   const U32 changes = Namespace::changeCount();
   mMethodsSeen = hasMethod("onObjectAdded") || hasMethod("onObjectRemoved");
   mMethodsSeenFor = getNamespace();
   mMethodsSeenAt = changes;
}

namespace
{
/// Groups deleting their members now running, and the groups whose members wait because they sat
/// too deep: each is held until the outermost deletion takes it up, so a chain of nested groups of
/// any length is deleted in bounded stack.
U32 gGroupDeletionDepth = 0;
bool gDeletingDeferred = false;
std::vector<SimObject*> gDeferredGroups;

void deleteDeferredGroups()
{
   if (gDeletingDeferred)
      return;
   gDeletingDeferred = true;
   // Deleting one group may defer more; they join the end of the list.
   for (size_t i = 0; i < gDeferredGroups.size(); i++)
   {
      SimObject* group = gDeferredGroups[i];
      if (!group->isDeleted())
         group->deleteObject();
      group->releaseHold();
   }
   gDeferredGroups.clear();
   gDeletingDeferred = false;
}

/// The members as weak references, for walks during which scripts may change the set.
Vector<SimObjectPtr<SimObject>> snapshotOf(const SimObjectList& list)
{
   Vector<SimObjectPtr<SimObject>> members;
   members.reserve(list.size());
   for (SimObject* object : list)
      members.push_back(SimObjectPtr<SimObject>(object));
   return members;
}

/// Calls the set's script callback unless a host replaced it.
void raiseSetCallback(SimSetObjectCallback host, SimSet* set, const char* name, SimObject* object,
                      Con::CallbackSite& site)
{
   if (host)
      host(set, object);
   else if (set->isProperlyAdded())
      Con::raiseMethod1(site, set, name, object ? object->getIdString() : "0");
}

Con::CallbackSite gObjectAddedSite;
Con::CallbackSite gObjectRemovedSite;

/// Raises a set's change signal, out of line: SimSet::announce, which every member added or taken
/// out runs, then saves no registers for the walk of a ring that most sets do not have.
template<class Signal>
__attribute__((noinline)) void raiseSetChanged(Signal& signal, SimSetChange change, SimSet* set,
                                               SimObject* object)
{
   signal.raise(change, set, object);
}
} // namespace

// --- SimSet
// --------------------------------------------------------------------------------------------------

SimSet::SimSet() = default;

SimSet::~SimSet() = default;

void SimSet::onObjectAdded(SimObject* object)
{
   raiseSetCallback(cbSimSet_onObjectAdded, this, "onObjectAdded", object, gObjectAddedSite);
}

void SimSet::onObjectRemoved(SimObject* object)
{
   raiseSetCallback(cbSimSet_onObjectRemoved, this, "onObjectRemoved", object, gObjectRemovedSite);
}

void SimSet::announce(SimSetChange change, SimObject* object)
{
   // Most sets have no listener: the raise, which readies a walk of its ring, is left out then.
   if (!mSetChangedSignal.isEmpty())
      raiseSetChanged(mSetChangedSignal, change, this, object);
   // A member being deleted (its unregistration under way) is announced to scripts too.
   if (!object || !(object->isProperlyAdded() || object->isRemoved()))
      return;
   if (change == SimSetChange::Added)
      onObjectAdded(object);
   else if (change == SimSetChange::Removed)
      onObjectRemoved(object);
}

void SimSet::addObject(SimObject* object)
{
   // A deleted object (its deletion still under way) would be left behind in the list.
   if (object == this || object->isDeleted() || !mObjectList.pushBack(object))
      return;
   addDeletionWatch(this, object);
   announce(SimSetChange::Added, object);
}

void SimSet::addNewObject(SimObject* object)
{
   if (object == this || object->isDeleted())
      return;
   mObjectList.push_back(object);
   addDeletionWatch(this, object);
   announce(SimSetChange::Added, object);
}

void SimSet::appendObject(SimObject* object)
{
   if (object == this)
      return;
   if (isMember(object))
      mObjectList.pushBackForce(object);
   else
      addObject(object);
}

void SimSet::released(SimObject* object)
{
   removeDeletionWatch(this, object);
   announce(SimSetChange::Removed, object);
}

void SimSet::dropObject(SimObject* object)
{
   if (mObjectList.remove(object))
      released(object);
}

void SimSet::removeLast()
{
   if (empty())
      return;
   SimObject* object = last();
   mObjectList.pop_back();
   released(object);
}

void SimSet::removeAllObjects()
{
   while (!empty())
      removeLast();
   mSetChangedSignal.raise(SimSetChange::Cleared, this, nullptr);
}

bool SimSet::moveChildBefore(SimObject* object, SimObject* target)
{
   S32 from = indexOf(object);
   if (from < 0)
      return false;
   if (object == target)
      return true;
   if (target)
   {
      if (!isMember(target))
         return false;
      mObjectList.erase(U32(from));
      mObjectList.insert(U32(indexOf(target)), object);
      return true;
   }
   if (U32(from) != size() - 1)
      mObjectList.pushBackForce(object);
   return true;
}

void SimSet::onWatchedObjectDeleted(SimObject* object)
{
   dropObject(object);
}

void SimSet::onRemove()
{
   if (!empty())
   {
      mObjectList.sortById();
      for (U32 i = size(); i-- > 0;)
         removeDeletionWatch(this, mObjectList[i]);
   }
   Parent::onRemove();
}

void SimSet::deleteAllObjects()
{
   while (!empty())
   {
      SimObject* object = last();
      mObjectList.pop_back();
      object->deleteObject();
   }
}

// --- walks into nested sets
// ----------------------------------------------------------------------------------------------------

namespace
{
/// Levels of the recursive walks over nested sets now running, and whether the walk that runs has
/// reported its depth already.
U32 gWalkDepth = 0;
bool gWalkReported = false;
} // namespace

SimSetNestedWalk::SimSetNestedWalk(const char* className, const char* operation)
{
   mRefused = ++gWalkDepth > SimSet::MaxNestingDepth;
   if (mRefused && !gWalkReported)
   {
      gWalkReported = true;
      Con::errorPrintf("%s::%s - sets nested deeper than %u levels (or holding each other) are not followed.",
                       className, operation, SimSet::MaxNestingDepth);
   }
}

bool SimSetNestedWalk::walkWasCut()
{
   return gWalkReported;
}

SimSetNestedWalk::~SimSetNestedWalk()
{
   if (--gWalkDepth == 0)
      gWalkReported = false;
}

// --- lookups
// ----------------------------------------------------------------------------------------------------

SimObject* SimSet::findByInternalName(StringTableEntry internalName, bool searchChildren)
{
   if (!internalName)
      return nullptr;
   SimSetNestedWalk level(getClassName(), "findByInternalName");
   if (level.refused())
      return nullptr;
   for (U32 i = 0; i < size(); i++)
   {
      SimObject* member = at(i);
      if (member->getInternalName() == internalName)
         return member;
      SimSet* nested = searchChildren ? dynamic_cast<SimSet*>(member) : nullptr;
      if (SimObject* found = nested ? nested->findByInternalName(internalName, true) : nullptr)
         return found;
   }
   return nullptr;
}

SimObject* SimSet::findObjectByFileAndLine(const char* fileName, S32 line, bool searchChildren)
{
   if (!fileName || line < 0)
      return nullptr;
   SimSetNestedWalk level(getClassName(), "findObjectByFileAndLine");
   if (level.refused())
      return nullptr;
   StringTableEntry file = gInternTable->intern(fileName);
   for (U32 i = 0; i < size(); i++)
   {
      SimObject* member = at(i);
      if (member->getFileName() == file && member->getDeclarationLine() == line)
         return member;
      SimSet* nested = searchChildren ? dynamic_cast<SimSet*>(member) : nullptr;
      if (SimObject* found = nested ? nested->findObjectByFileAndLine(fileName, line, true) : nullptr)
         return found;
   }
   return nullptr;
}

StringTableEntry SimSet::splitPath(const char* path, const char** rest)
{
   const char* slash = std::strchr(path, '/');
   *rest = slash ? slash + 1 : nullptr;
   U32 length = slash ? U32(slash - path) : U32(std::strlen(path));
   return gInternTable ? gInternTable->findExistingBytes(path, length) : nullptr;
}

SimObject* SimSet::followPath(SimObject* found, const char* rest)
{
   if (!found || !rest)
      return found;
   return found->findChildByPathSegment(rest);
}

SimObject* SimSet::findChildByPathSegment(const char* path)
{
   SimSetNestedWalk level(getClassName(), "findChildByPathSegment");
   if (level.refused())
      return nullptr;
   const char* rest;
   StringTableEntry segment = splitPath(path, &rest);
   if (!segment)
      return nullptr;
   for (SimObject* member : mObjectList)
      if (member->getName() == segment)
         return followPath(member, rest);
   return nullptr;
}

U32 SimSet::getCountRecursive()
{
   U32 count = 0;
   SimSetNestedWalk level(getClassName(), "getCountRecursive");
   if (level.refused())
      return count;
   for (SimObject* member : mObjectList)
   {
      count++;
      if (SimSet* nested = dynamic_cast<SimSet*>(member))
         count += nested->getCountRecursive();
   }
   return count;
}

// --- script calls and listings
// --------------------------------------------------------------------------------------

void SimSet::callOnChildren(S32 argc, const char** argv, bool recurse)
{
   SimSetNestedWalk level(getClassName(), "callOnChildren");
   if (level.refused())
      return;
   for (SimObject* member : snapshotOf(mObjectList))
   {
      if (!member)
         continue;
      SimObjectPtr<SimObject> alive(member);
      if (member->hasMethod(argv[0]))
         Con::execute(member, argc, argv);
      SimSet* nested = recurse && alive ? dynamic_cast<SimSet*>(member) : nullptr;
      if (nested)
         nested->callOnChildren(argc, argv, true);
   }
}

void SimSet::listObjects()
{
   for (SimObject* member : snapshotOf(mObjectList))
   {
      if (!member)
         continue;
      const char* marker = dynamic_cast<SimSet*>(member) ? "(g)" : "";
      if (member->getName())
         Con::normalPrintf("   %d,\"%s\": %s %s", S32(member->getId()), member->getName(),
                           member->getClassName(), marker);
      else
         Con::normalPrintf("   %d: %s %s", S32(member->getId()), member->getClassName(), marker);
   }
}

// --- copies and script text
// -------------------------------------------------------------------------------------------

SimObject* SimSet::duplicate()
{
   SimObject* copy = Parent::duplicate();
   if (!copy)
      return nullptr;
   SimSet* copySet = dynamic_cast<SimSet*>(copy);
   if (!copySet)
   {
      copy->deleteObject();
      return nullptr;
   }
   for (SimObject* member : snapshotOf(mObjectList))
      if (member)
         copySet->addObject(member);
   return copySet;
}

void SimSet::write(Stream& stream, U32 indent, U32 flags)
{
   if ((flags & SelectedOnly) && !isSelected())
   {
      for (SimObject* member : snapshotOf(mObjectList))
         if (member)
            member->write(stream, indent, flags);
      return;
   }

   char header[2048];
   std::snprintf(header, sizeof(header), "new %s(%s) {\r\n", getClassName(),
                 declaredNameText(flags & NoName ? nullptr : getName()).chars());
   writeIndented(stream, indent, header);
   writeFieldLines(stream, indent + 1);
   if (!empty())
   {
      writeIndented(stream, 0, "\r\n");
      for (SimObject* member : snapshotOf(mObjectList))
         if (member && !member->isFlagSet(notSavable))
            member->write(stream, indent + 1, flags);
   }
   writeIndented(stream, indent, "};\r\n");
}

bool SimSet::saveAll(const char* fileName)
{
   return writeScriptFile(fileName, this, 0, nullptr);
}

// --- SimGroup
// --------------------------------------------------------------------------------------------------------

SimGroup::SimGroup()
{
   // An object belongs to one group at a time, so the group's list may keep its place in it.
   mObjectList.keepSlotsInMembers();
}

SimGroup::~SimGroup()
{
   // A group destroyed with members (it was never registered): they no longer belong to it.
   for (SimObject* member : mObjectList)
   {
      mNameIndex.remove(member);
      member->mGroup = nullptr;
      member->decRefCount();
   }
}

void SimGroup::addObject(SimObject* object)
{
   if (object == this)
   {
      Con::errorPrintf("SimGroup::addObject - (%s) can't add self!", getIdString());
      return;
   }
   if (object->mGroup == this || object->isDeleted())
      return;
   // A group holding this one (directly or further up) would leave both out of the tree, each
   // owning the other. Only a group with members can be above: the walk up, as long as the tree is
   // deep, is left out for every other object.
   static SimClassRunCast<SimGroup> asGroup;
   if (SimGroup* group = asGroup(object); group && !group->empty())
      for (SimGroup* above = mGroup; above; above = above->mGroup)
         if (above == group)
         {
            Con::errorPrintf("SimGroup::addObject - (%s) can't add its own group (%s)!", getIdString(),
                             object->getIdString());
            return;
         }

   object->incRefCount();
   if (object->mGroup)
   {
      // The old group's callbacks may delete the object: the hold keeps its memory to look.
      SimObjectHold hold(object);
      object->mGroup->dropObject(object);
      if (object->isDeleted())
         return;
   }
   if (!mObjectList.pushBack(object))
   {
      object->decRefCount();
      return;
   }
   // Most members are unnamed: the index is asked only about named ones.
   if (object->getName())
      mNameIndex.insert(object);
   object->mGroup = this;
   object->onGroupAdd();
   announce(SimSetChange::Added, object);
}

void SimGroup::detach(SimObject* object)
{
   object->onGroupRemove();
   if (object->getName())
      mNameIndex.remove(object);
   mObjectList.remove(object);
   object->mGroup = nullptr;
}

void SimGroup::dropObject(SimObject* object)
{
   if (object->mGroup != this)
      return;
   // The callbacks may delete the object (or it is being deleted): the hold keeps its memory to look.
   SimObjectHold hold(object);
   // deleteAllObjects takes members off the list before deleting them; they still leave here.
   detach(object);
   announce(SimSetChange::Removed, object);
   if (!object->isDeleted())
      object->decRefCount();
}

void SimGroup::removeLast()
{
   if (empty())
      return;
   SimObject* object = last();
   detach(object);
   SimObjectHold hold(object);
   removeDeletionWatch(this, object);
   announce(SimSetChange::Removed, object);
   if (!object->isDeleted())
      object->decRefCount();
}

void SimGroup::removeAllObjects()
{
   gGroupDeletionDepth++;
   while (!empty())
   {
      SimObject* object = last();
      detach(object);
      SimObjectHold hold(object);
      announce(SimSetChange::Removed, object);
      if (object->isDeleted())
         continue;
      // A group this deep that has members of its own is deleted once the outermost deletion is
      // done; it is out of this group already and stays registered until then.
      SimGroup* nested = gGroupDeletionDepth >= MaxNestingDepth ? dynamic_cast<SimGroup*>(object) : nullptr;
      if (nested && !nested->empty())
      {
         nested->acquireHold();
         gDeferredGroups.push_back(nested);
      }
      else
         object->deleteObject();
   }
   mSetChangedSignal.raise(SimSetChange::Cleared, this, nullptr);
   if (--gGroupDeletionDepth == 0)
      deleteDeferredGroups();
}

void SimGroup::onRemove()
{
   if (!empty())
   {
      mObjectList.sortById();
      removeAllObjects();
   }
   SimObject::onRemove();
}

SimObject* SimGroup::findChildByPathSegment(const char* path)
{
   SimSetNestedWalk level(getClassName(), "findChildByPathSegment");
   if (level.refused())
      return nullptr;
   const char* rest;
   StringTableEntry segment = splitPath(path, &rest);
   return segment ? followPath(mNameIndex.find(segment), rest) : nullptr;
}

SimObject* SimGroup::duplicate()
{
   return SimObject::duplicate();
}

SimObject* SimGroup::duplicateDeep()
{
   SimSetNestedWalk level(getClassName(), "duplicateDeep");
   if (level.refused())
      return nullptr;
   SimGroup* copy = dynamic_cast<SimGroup*>(SimObject::duplicate());
   if (!copy)
      return nullptr;
   for (SimObject* member : snapshotOf(mObjectList))
      if (SimObject* memberCopy = member ? member->duplicateDeep() : nullptr)
         copy->addObject(memberCopy);
   return copy;
}

// --- SimSetTreeIterator
// ------------------------------------------------------------------------------------------------

void SimSetTreeIterator::begin(SimSet* set)
{
   mStack.clear();
   if (set && !set->empty())
      mStack.push_back(Frame{SimObjectPtr<SimSet>(set), 0});
}

SimObject* SimSetTreeIterator::current() const
{
   if (mStack.empty())
      return nullptr;
   const Frame& top = mStack.last();
   return top.set && top.position < top.set->size() ? top.set->at(top.position) : nullptr;
}

SimObject* SimSetTreeIterator::advance(bool groupsOnly)
{
   SimObject* object = current();
   // A level's members come in runs of one class: the class tree is searched once a run.
   thread_local SimClassRunCast<SimSet> asSet;
   thread_local SimClassRunCast<SimGroup> asGroup;
   SimSet* nested = groupsOnly ? static_cast<SimSet*>(asGroup(object)) : asSet(object);
   // Sets nested past the limit (sets holding each other among them) are passed over.
   if (nested && !nested->empty() && mStack.size() < SimSet::MaxNestingDepth)
      mStack.push_back(Frame{SimObjectPtr<SimSet>(nested), 0});
   else if (!mStack.empty())
   {
      mStack.last().position++;
      settle();
   }
   return current();
}

void SimSetTreeIterator::settle()
{
   while (!mStack.empty() && (!mStack.last().set || mStack.last().position >= mStack.last().set->size()))
   {
      mStack.pop_back();
      if (!mStack.empty())
         mStack.last().position++;
   }
}
