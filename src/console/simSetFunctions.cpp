// The script methods and engine exports of SimSet and SimGroup.

#include "console/simSet.h"

#include "console/console.h"
#include "console/scriptObjects.h"
#include "console/simEngineExports.h"
#include "math/mRandom.h"

DefineSimCreateExport(SimSet);
DefineSimCreateExport(SimGroup);

namespace
{
/// A uniformly chosen member, or null for an empty set.
SimObject* randomMember(SimSet* set)
{
   if (!set || set->empty())
      return nullptr;
   return set->at(U32(randomIntBetween(0, S32(set->size()) - 1)));
}

/// Drops each member named by the arguments after the method's object; 'report' prints the names
/// that are no member.
void removeEach(SimSet* set, S32 argc, const char** argv, bool report)
{
   for (S32 i = 2; i < argc; i++)
   {
      SimObject* member = Sim::lookupObject(argv[i]);
      if (member && set->isMember(member))
         set->dropObject(member);
      else if (report)
         Con::normalPrintf("Set::remove: Object \"%s\" does not exist in set", argv[i]);
   }
}

/// Whether joining or leaving a group runs nothing of 'member's own: one of the console's classes,
/// which keep SimObject's onGroupAdd and onGroupRemove.
bool joinsGroupsQuietly(const SimObject* member)
{
   const AbstractClassRep* rep = member->getOwnClassRep();
   return rep == ScriptObject::getStaticClassRep() || rep == SimObject::getStaticClassRep() ||
          rep == ScriptGroup::getStaticClassRep() || SimSet::isPlainSet(member);
}

/// Whether adding (with 'adding') or removing the members argv[2..] runs no script and no host code:
/// the set changes quietly and, for a group, each member found joins and leaves groups quietly and
/// leaves the group it is in quietly.
bool membersChangeQuietly(SimObject* set, S32 argc, const char** argv, bool adding)
{
   if (!SimSet::changesQuietly(set))
      return false;
   if (set->getOwnClassRep() != SimGroup::getStaticClassRep())
      return true;
   for (S32 i = 2; i < argc; i++)
   {
      SimObject* member = Sim::lookupObject(argv[i]);
      if (!member)
         continue;
      SimGroup* const group = member->getGroup();
      if (!joinsGroupsQuietly(member) || (adding && group && group != set && !SimSet::changesQuietly(group)))
         return false;
   }
   return true;
}

bool addsQuietly(SimObject* set, S32 argc, const char** argv)
{
   return membersChangeQuietly(set, argc, argv, true);
}

bool removesQuietly(SimObject* set, S32 argc, const char** argv)
{
   return membersChangeQuietly(set, argc, argv, false);
}

/// Whether reordering the members runs no script and no host code: SimSet's own moveChildBefore,
/// which tells nobody.
bool reordersQuietly(SimObject* set, S32, const char**)
{
   return SimSet::isPlainSet(set);
}

/// Whether emptying the set runs no script and no host code: a plain SimSet (a group deletes its
/// members) whose membership changes nothing sees.
bool clearsQuietly(SimObject* set, S32, const char**)
{
   return set->getOwnClassRep() == SimSet::getStaticClassRep() && SimSet::changesQuietly(set);
}

/// The method call's vector for callOnChildren: the method name, the place for the member, then the
/// arguments after the name.
void callOnChildrenOf(SimSet* set, S32 argc, const char** argv, bool recurse)
{
   Vector<const char*> arguments;
   arguments.push_back(argv[2]);
   arguments.push_back(argv[2]);
   for (S32 i = 3; i < argc; i++)
      arguments.push_back(argv[i]);
   set->callOnChildren(S32(arguments.size()), arguments.address(), recurse);
}
} // namespace

// clang-format off
DefineSimMethod(SimSet, acceptsAsChild, bool, ( SimObject* obj ), , 3, 3,
                "Test whether the given object may be added to the set.")
{
   return object && obj && object->acceptsChild(obj);
}

ConsoleMethod(SimSet, add, void, 3, 0, "")
{
   for (S32 i = 2; i < argc; i++)
   {
      if (SimObject* member = Sim::lookupObject(argv[i]))
         object->addObject(member);
      else
         Con::normalPrintf("Set::add: Object \"%s\" doesn't exist", argv[i]);
   }
}
MarkQuietlyChangingConsoleMethod(SimSet, add, addsQuietly);

ConsoleMethod(SimSet, remove, void, 3, 0, "")
{
   removeEach(object, argc, argv, true);
}
MarkQuietlyChangingConsoleMethod(SimSet, remove, removesQuietly);

ConsoleMethod(SimSet, removeSilent, void, 3, 0, "")
{
   removeEach(object, argc, argv, false);
}
MarkQuietlyChangingConsoleMethod(SimSet, removeSilent, removesQuietly);

DefineSimMethod(SimSet, bringToFront, void, ( SimObject* obj ), , 3, 3,
                "Make the given object the first object in the set.")
{
   if (object && obj && !object->empty())
      object->moveChildBefore(obj, object->first());
}
MarkQuietlyChangingMethod(SimSet, bringToFront, reordersQuietly);

DefineSimMethod(SimSet, pushToBack, void, ( SimObject* obj ), , 3, 3, "Make the given object the last object in the set.")
{
   if (object && obj)
      object->moveChildBefore(obj, nullptr);
}
MarkQuietlyChangingMethod(SimSet, pushToBack, reordersQuietly);

DefineSimMethod(SimSet, reorderChild, void, ( SimObject* child1, SimObject* child2 ), , 4, 4,
                "Make sure child1 is ordered right before child2 in the set.")
{
   if (object && child1 && child2)
      object->moveChildBefore(child1, child2);
}
MarkQuietlyChangingMethod(SimSet, reorderChild, reordersQuietly);

ConsoleMethod(SimSet, callOnChildren, void, 3, 0, "")
{
   callOnChildrenOf(object, argc, argv, true);
}

ConsoleMethod(SimSet, callOnChildrenNoRecurse, void, 3, 0, "")
{
   callOnChildrenOf(object, argc, argv, false);
}

DefineSimMethod(SimSet, clear, void, (), , 0, 0, "Remove all objects from the set.")
{
   if (object)
      object->removeAllObjects();
}
MarkQuietlyChangingMethod(SimSet, clear, clearsQuietly);

ConsoleMethod(SimSet, deleteAllObjects, void, 2, 2, "")
{
   object->deleteAllObjects();
}

DefineSimMethod(SimSet, findObjectByInternalName, SimObject*, ( const char* internalName, bool searchChildren ),
                ( false ), 3, 4, "Find an object in the set by its internal name.")
{
   if (!object)
      return nullptr;
   InternTable::createGlobal();
   return object->findByInternalName(gInternTable->intern(internalName), searchChildren);
}

DefineSimMethod(SimSet, getCount, S32, (), , 0, 0, "Get the number of objects contained in the set.")
{
   return object ? S32(object->size()) : 0;
}
MarkReadingMethod(SimSet, getCount);

ConsoleMethod(SimSet, getFullCount, S32, 2, 2, "")
{
   return S32(object->getCountRecursive());
}

DefineSimMethod(SimSet, getObject, SimObject*, ( U32 index ), , 3, 3, "Get the object at the given index.")
{
   if (!object)
      return nullptr;
   if (index >= object->size())
   {
      Con::errorPrintf("Set::getObject - index out of range.");
      return nullptr;
   }
   return object->at(index);
}
MarkReadingMethod(SimSet, getObject);
// An index out of range is reported.
MarkReadingThatMayPrint(_SimSet_getObjectobj);

DefineSimMethod(SimSet, getObjectIndex, S32, ( SimObject* obj ), , 3, 3,
                "Return the index of the given object in this set.")
{
   return object && obj ? object->indexOf(obj) : -1;
}
MarkReadingMethod(SimSet, getObjectIndex);

DefineSimMethod(SimSet, getRandom, SimObject*, (), , 0, 0, "Return a random object from the set.")
{
   return randomMember(object);
}

DefineSimMethod(SimSet, getRandomAndRemove, SimObject*, (), , 0, 0, "Return a random object from the set.")
{
   SimObject* member = randomMember(object);
   if (member)
      object->dropObject(member);
   return member;
}

DefineSimMethod(SimSet, isMember, bool, ( SimObject* obj ), , 3, 3, "Test whether the given object belongs to the set.")
{
   return object && obj && object->isMember(obj);
}
MarkReadingMethod(SimSet, isMember);

DefineSimMethod(SimSet, listObjects, void, (), , 0, 0, "Dump a list of all objects contained in the set to the console.")
{
   if (object)
      object->listObjects();
}

DefineSimMethod(SimSet, saveAll, bool, ( const char* pcFileName ), , 3, 3, "")
{
   return object && object->saveAll(pcFileName);
}

ConsoleMethod(SimSet, sort, void, 3, 3, "")
{
   object->sortByScript(argv[2]);
}

DefineSimStaticExport(SimSet, add, void, ( SimSet* set, SimObject* object ), "Add the given object to the set.")
{
   if (set && object)
      set->addObject(object);
}

DefineSimStaticExport(SimSet, remove, void, ( SimSet* set, SimObject* object ), "Remove the given object from the set.")
{
   if (set && object)
      set->dropObject(object);
}

DefineSimStaticExport(SimSet, getCountRecursive, U32, ( SimSet* set ),
                      "Get the number of direct and indirect child objects contained in the set.")
{
   return set ? set->getCountRecursive() : 0;
}
// clang-format on
