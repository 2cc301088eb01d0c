#pragma once

// SimSet: an ordered collection of objects that does not own them; it watches each member so that a
// deleted member leaves it. SimGroup: the owning form; an object belongs to at most one group, the
// group holds a reference on each member and deleting the group deletes its members. Main thread
// only. Scripts may change a set while it is walked or while its callbacks run: walks go by index
// and skip members that were deleted meanwhile.

#include "console/consoleInternal.h"
#include "console/simDictionary.h"
#include "console/simObject.h"
#include "console/simObjectList.h"
#include "core/util/signal.h"

class SimSet;

/// The host's callbacks for members added to and removed from any set (null: the script methods).
extern "C"
{
   extern KORVEX_EXPORT void (*cbSimSet_onObjectAdded)(SimSet* set, SimObject* object);
   extern KORVEX_EXPORT void (*cbSimSet_onObjectRemoved)(SimSet* set, SimObject* object);
}

enum class SimSetChange
{
   Cleared = 0,
   Added = 1,
   Removed = 2,
};

class SimSet : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(SimSet);

   /// Sets nested deeper than this, or holding each other in a circle, are not followed further by
   /// the recursive lookups, counts, calls, copies and tree walks (with one console error); members
   /// of groups nested deeper are deleted after the outer ones rather than within them.
   static constexpr U32 MaxNestingDepth = 1000;

   typedef SignalBaseT<void(SimSetChange, SimSet*, SimObject*)> SetChangedSignal;

   SimSet();
   ~SimSet() override;

   virtual void onObjectAdded(SimObject* object);
   virtual void onObjectRemoved(SimObject* object);
   virtual bool moveChildBefore(SimObject* object, SimObject* target);
   virtual void removeAllObjects();
   virtual void addObject(SimObject* object);
   virtual void dropObject(SimObject* object);
   virtual void appendObject(SimObject* object);
   virtual bool acceptsChild(SimObject* object) { return true; }
   virtual void removeLast();

   U32 size() const { return mObjectList.size(); }
   bool empty() const { return mObjectList.empty(); }
   SimObject* at(U32 index) const { return mObjectList[index]; }
   SimObject* first() const { return mObjectList.first(); }
   SimObject* last() const { return mObjectList.last(); }
   bool isMember(SimObject* object) const { return mObjectList.contains(object); }
   S32 indexOf(SimObject* object) const { return mObjectList.indexOf(object); }
   const SimObjectList& objectList() const { return mObjectList; }
   SetChangedSignal& setChangedSignal() { return mSetChangedSignal; }
   /// Whether anything outside the set sees members come and go: a subscriber of the change
   /// signal, a host callback or a script method "onObjectAdded" or "onObjectRemoved".
   bool membershipChangesAreSeen()
   {
      return membershipChangesAreSeenByHost() || membershipChangesAreSeenByMethods();
   }
   /// The same of the change signal's subscribers and the host callbacks only, and of the methods
   /// only (which change only with the namespaces: the answer is kept for the set's namespace
   /// until the namespaces next change). Inline: every plain object made and deleted asks of its
   /// group.
   bool membershipChangesAreSeenByHost() const
   {
      return !mSetChangedSignal.isEmpty() || cbSimSet_onObjectAdded || cbSimSet_onObjectRemoved;
   }
   bool membershipChangesAreSeenByMethods()
   {
      if (!mMethodsSeenFor || mMethodsSeenFor != getNamespace() || mMethodsSeenAt != Namespace::changeCount())
         lookUpMembershipMethods();
      return mMethodsSeen;
   }
   /// Whether 'object' is a plain SimSet or SimGroup: not of a class of its own, which may do more
   /// as members come, go or move.
   static bool isPlainSet(const SimObject* object);
   /// Whether 'holder' is a plain SimSet or SimGroup whose membership changes nothing sees: adding,
   /// dropping or moving its members runs no script and no host code of the set's.
   static bool changesQuietly(SimObject* holder)
   {
      return isPlainSet(holder) && !static_cast<SimSet*>(holder)->membershipChangesAreSeen();
   }

   SimObject* findByInternalName(StringTableEntry internalName, bool searchChildren = false);
   SimObject* findObjectByFileAndLine(const char* fileName, S32 line, bool searchChildren);
   U32 getCountRecursive();
   /// Calls the method argv[0] with the other arguments on every member that has it, and with
   /// 'recurse' on the members of nested sets too. argv[1] is the place for the member.
   void callOnChildren(S32 argc, const char** argv, bool recurse);
   /// Sorts the members with a script comparison function.
   void sortByScript(const char* functionName) { mObjectList.sortByScript(functionName); }
   void listObjects();
   /// Writes the set into a script file between marker lines, keeping the rest of the file.
   bool saveAll(const char* fileName);
   /// Takes every member off the list and deletes it, the last first, without telling the set.
   void deleteAllObjects();

   SimObject* duplicate() override;
   void onRemove() override;
   void onWatchedObjectDeleted(SimObject* object) override;
   SimObject* findChildByPathSegment(const char* path) override;
   void write(Stream& stream, U32 indent, U32 flags = 0) override;
   /// The object body, the member count and the members' records (simSerialize.cpp).
   bool writeToStream(Stream& stream) override;
   /// The object body and the members: at once, or left in the stream for the loader.
   bool readFromStream(Stream& stream, SimProgressiveLoader* loader) override;

protected:
   /// addObject for an object the caller knows is not a member (a set keeping its own index of
   /// members).
   void addNewObject(SimObject* object);
   /// For a member just taken off the list: drops the set's watch on it, signals and calls back.
   void released(SimObject* object);
   /// Signals the change and, when the object is registered, calls onObjectAdded or onObjectRemoved.
   void announce(SimSetChange change, SimObject* object);
   /// The first path segment of 'path' as an interned name (null when it was never interned) and the
   /// rest of the path after its "/" (null when the path ends there).
   static StringTableEntry splitPath(const char* path, const char** rest);
   /// 'found' itself at the end of a path, else the object the rest of the path leads to from it.
   static SimObject* followPath(SimObject* found, const char* rest);

   SimObjectList mObjectList;
   SetChangedSignal mSetChangedSignal;

private:
   /// membershipChangesAreSeenByMethods's answer, for the namespace and change count it was found
   /// under.
   void lookUpMembershipMethods();
   Namespace* mMethodsSeenFor = nullptr;
   U32 mMethodsSeenAt = 0;
   bool mMethodsSeen = false;
};

class SimGroup : public SimSet
{
   typedef SimSet Parent;

public:
   DECLARE_CONOBJECT(SimGroup);

   SimGroup();
   ~SimGroup() override;

   void addObject(SimObject* object) override;
   void appendObject(SimObject* object) override { addObject(object); }
   void dropObject(SimObject* object) override;
   void removeLast() override;
   void removeAllObjects() override;

   SimObject* duplicate() override;
   SimObject* duplicateDeep() override;
   bool processArguments(S32, const char**) override { return true; }
   void onRemove() override;
   SimObject* findChildByPathSegment(const char* path) override;

   SimObject* findObjectByName(StringTableEntry name) { return mNameIndex.find(name); }

private:
   friend class SimObject;
   /// Takes the member out of the group: off the list (unless taken off already) and out of the
   /// name index.
   void detach(SimObject* object);

   SimGroupNameIndex mNameIndex;
};

inline bool SimSet::isPlainSet(const SimObject* object)
{
   const AbstractClassRep* rep = object->getOwnClassRep();
   return rep == SimGroup::getStaticClassRep() || rep == SimSet::getStaticClassRep();
}

/// One level of a recursive walk into a nested set (a lookup, count, call, copy, save or load).
/// Past SimSet::MaxNestingDepth levels the level is refused, with one console error per walk: the
/// native stack stays bounded, and sets that hold each other end the walk rather than recurse for
/// ever.
class SimSetNestedWalk
{
public:
   SimSetNestedWalk(const char* className, const char* operation);
   ~SimSetNestedWalk();
   SimSetNestedWalk(const SimSetNestedWalk&) = delete;
   SimSetNestedWalk& operator=(const SimSetNestedWalk&) = delete;
   bool refused() const { return mRefused; }
   /// Whether a level of the walk now running was refused.
   static bool walkWasCut();

private:
   bool mRefused;
};

/// A depth-first walk over the members of a set and of the sets nested in it, each set before its
/// members; the starting set itself is not visited. Members removed during the walk are skipped.
class SimSetTreeIterator
{
public:
   explicit SimSetTreeIterator(SimSet* set) { begin(set); }
   void begin(SimSet* set);
   /// The current object; null at the end.
   SimObject* current() const;
   /// Moves on, descending into nested sets; answers the new current object.
   SimObject* next() { return advance(false); }
   /// As next, descending only into groups.
   SimObject* nextInGroups() { return advance(true); }

private:
   struct Frame
   {
      SimObjectPtr<SimSet> set;
      U32 position;
   };
   SimObject* advance(bool groupsOnly);
   /// Pops frames whose position is past their set's end, moving the frame below on.
   void settle();

   Vector<Frame> mStack;
};
