/*
 * Exercises a SimObject from construction to freeing: ids, names and groups, deletion watches,
 * references, namespace links, method lookup, and deletion from inside the object's own calls. Two
 * helper classes report their hooks and destruction through file-level state, which tests reset
 * just before the step they measure. Several tests expect 1117 as the first fresh id, so they
 * depend on the numbering starting over for each test. The script cases at the end drive similar
 * self-deletions through eval and count the onRemove callbacks by tag.
 */
#include "console/simTestSupport.h"

#include "console/scriptTestSupport.h"
#include "console/simDataBlock.h"
#include "console/simObjectEnds.h"

#include <memory>
#include <string>
#include <vector>

using namespace SimTest;

namespace
{
// Shared by every SimTestRecorder, so the order of the entries is the order of the hooks across
// objects. Registering a recorder adds an entry too, which is why tests clear the log again once
// their objects are set up.
std::vector<std::string> gLog;

/// Records its hooks, and refuses registration when asked.
class SimTestRecorder : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(SimTestRecorder);
   bool refuse = false;

   bool onAdd() override
   {
      // A refusal by the parent logs nothing, so an onAdd entry means the base class had accepted
      // the object.
      if (!Parent::onAdd())
         return false;
      gLog.push_back("onAdd");
      // The entry is written before the refusal, so a refused object still shows that its onAdd
      // ran.
      return !refuse;
   }
   void onRemove() override
   {
      // Read before the parent's onRemove, so the entry tells whether the object still has its
      // group when its removal begins.
      gLog.push_back(std::string("onRemove, in group: ") + (getGroup() ? "yes" : "no"));
      Parent::onRemove();
   }
   void onWatchedObjectDeleted(SimObject* object) override
   {
      // The name is appended to a std::string, which must not be given null, and an unnamed
      // object's getName is null. Objects watched by a recorder therefore need a name.
      gLog.push_back(std::string("watched deleted: ") + object->getName());
   }
};
IMPLEMENT_CONOBJECT(SimTestRecorder);

/// Counts its onRemove calls and destructions; may delete a victim from its onRemove or its onAdd.
int gRemoves = 0;
// Moves when the memory is freed, while gRemoves moves at unregistration. An object that is
// deleted but still held shows as one remove and no destruction.
int gDestroyed = 0;
class SimTestDeleter : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(SimTestDeleter);
   // Not owned, and nothing here clears it, so the victim must still be allocated when this
   // object's onRemove runs. It may be the object itself, its group or another deleter.
   SimObject* victimOnRemove = nullptr;
   bool deleteSelfOnAdd = false;
   // Read after a deletion, through a hold or a step guard, to show that the object's memory is
   // still there.
   int value = 7;

   ~SimTestDeleter() override { gDestroyed++; }
   bool onAdd() override
   {
      if (!Parent::onAdd())
         return false;
      // The object deletes itself after the parent accepted it, and onAdd still returns true. A
      // failed registration then comes from the deletion having been noticed, not from the return
      // value.
      if (deleteSelfOnAdd)
         deleteObject();
      return true;
   }
   void onRemove() override
   {
      // Counted before the victim is deleted, so a deletion that comes back round to this object
      // and runs onRemove again shows as an extra count.
      gRemoves++;
      if (victimOnRemove)
         victimOnRemove->deleteObject();
      Parent::onRemove();
   }
};
IMPLEMENT_CONOBJECT(SimTestDeleter);

/// Answers "debugTavrekObjectBeingDeleted" for the deletion veto.
std::string gVetoAnswer = "0";
std::vector<std::string> gVetoCalls;
// Joins the call's two arguments with a comma for the record and answers with the current
// gVetoAnswer. The returned pointer leads into that global string, so it holds until the string is
// next changed.
const char* vetoDeletion(SimObject*, S32 argc, const char** argv)
{
   gVetoCalls.push_back(std::string(argv[1]) + "," + (argc > 2 ? argv[2] : ""));
   return gVetoAnswer.c_str();
}

/// Records the names "logDeleteObject" is called with.
std::vector<std::string> gLoggedDeletions;
// The name is stored in lower case, so the comparison in the test does not depend on the case the
// name is passed in.
const char* recordDeletion(SimObject*, S32, const char** argv)
{
   gLoggedDeletions.push_back(VL2Test::lowerCase(argv[1]));
   return "";
}
} // namespace

class SimObjectTest : public SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      // Cleared after the base set-up, so anything logged during start-up is dropped as well.
      gLog.clear();
   }
};

// An id of zero with an empty id text is how an object reads before registration. It is disposed
// of through deleteObject all the same.
TEST_F(SimObjectTest, ANewObjectStartsUnregisteredWithTheDefaultFlags)
{
   SimObject* object = new SimObject();
   EXPECT_EQ(object->getFlags(), 0x40C0u);
   EXPECT_EQ(object->getId(), 0u);
   EXPECT_STREQ(object->getIdString(), "");
   EXPECT_EQ(object->getDeclarationLine(), -1);
   object->deleteObject();
}

// The fixed ids depend on the order in which start-up creates these objects. Adding, dropping or
// moving one shifts the numbers here and also the first free id, 1117, that other tests expect.
TEST_F(SimObjectTest, StartUpMakesTheRootGroupAndTheNamedSetsInOrder)
{
   SimGroup* root = Sim::rootGroup();
   ASSERT_NE(root, nullptr);
   EXPECT_EQ(root->getId(), 4294967295u);
   EXPECT_EQ(Sim::lookupObject("RootGroup"), root);
   EXPECT_EQ(Sim::objectById(1091), Sim::getActiveActionMapSet());
   EXPECT_EQ(Sim::lookupObject("ActiveActionMapSet")->getId(), 1091u);
   EXPECT_EQ(Sim::lookupObject("DataBlockGroup")->getId(), 1116u);
   EXPECT_EQ(Sim::lookupObject("DataBlockGroup"), Sim::dataBlockGroup());
   // Agrees with the run of ids from 1091 to 1116, which holds 1116 - 1091 + 1 = 26 objects.
   EXPECT_EQ(root->size(), 26u);
   EXPECT_EQ(Sim::getCityDefGroup()->getGroup(), root);

   SimObject* next = make();
   EXPECT_EQ(next->getId(), 1117u);
   // Deleted before the next object is made, so that 1117 is free at the moment a reusing scheme
   // would hand it out again.
   next->deleteObject();
   SimObject* after = make();
   EXPECT_EQ(after->getId(), 1118u) << "ids are never reused";
   after->deleteObject();
}

// A refused rename keeps the old name and prints a message. An accepted one has to take the old
// name out of the lookup as well as add the new one.
TEST_F(SimObjectTest, OnlyTheDataBlockGroupMayBeRenamed)
{
   VL2Test::ConsoleCapture capture;
   callMethod(Sim::getGuiGroup(), {"setName", "SimTestX"});
   EXPECT_STREQ(Sim::getGuiGroup()->getName(), "GuiGroup");
   EXPECT_TRUE(capture.contains("SimObject::assignName - not allowed to change name of object 'GuiGroup'"));

   callMethod(Sim::dataBlockGroup(), {"setName", "SimTestBlocks"});
   EXPECT_EQ(Sim::lookupObject("SimTestBlocks"), Sim::dataBlockGroup());
   EXPECT_EQ(Sim::lookupObject("DataBlockGroup"), nullptr);
}

// A forced id leaves the ordinary counter alone: the object after 5000 gets 1117, not 5001.
// Forcing 0 asks for nothing, so the next object gets 1118.
TEST_F(SimObjectTest, AForcedIdIsUsedOnceAndZeroMeansAFreshId)
{
   Sim::forceNextObjectId(5000);
   SimObject* forced = make();
   SimObject* plain = make();
   EXPECT_EQ(forced->getId(), 5000u);
   EXPECT_EQ(plain->getId(), 1117u);
   EXPECT_STREQ(forced->getIdString(), "5000");

   Sim::forceNextObjectId(0);
   SimObject* fresh = make();
   EXPECT_EQ(fresh->getId(), 1118u);
   for (SimObject* object : {forced, plain, fresh})
      object->deleteObject();
}

// An id's text is its decimal digits at every length: the ends of each length, parts with zeros
// inside and at the end, and the largest ids.
TEST_F(SimObjectTest, IdTextsAreTheirIdsDigits)
{
   const SimObjectId ids[] = {1,         9,         10,        99,         100,        999,
                              1000,      9999,      10000,     10001,      10010,      10100,
                              99999,     100000,    100009,    123456,     990001,     1000000,
                              9000009,   9999999,   10000000,  12340000,   99999999,   100000000,
                              100000001, 987654321, 999999999, 1000000000, 2147483647, 4294967295u};
   SimObject* object = new SimObject();
   for (const SimObjectId id : ids)
   {
      object->setId(id);
      // std::to_string serves as an independent conversion. Lost inner zeros would show here, for
      // example as 1009 in place of 100009.
      EXPECT_EQ(object->getIdString(), std::to_string(id));
   }
   // The object was never registered, so it gets the id of an unregistered object back before it
   // is deleted.
   object->setId(0);
   object->deleteObject();
   // Registration writes the text of the id it takes.
   Sim::forceNextObjectId(70005);
   SimObject* registered = make();
   EXPECT_STREQ(registered->getIdString(), "70005");
   registered->deleteObject();
}

// Registration gets as far as onAdd and is then taken back: onRemove runs, and neither the name
// nor the id finds the object. It is not freed, so whoever created it still has to delete it, as
// the last line does.
TEST_F(SimObjectTest, ARefusedRegistrationLeavesTheObjectUnfindable)
{
   SimTestRecorder* object = new SimTestRecorder();
   object->refuse = true;
   object->assignName("SimTestRefused");
   EXPECT_FALSE(object->registerWithSim());
   EXPECT_EQ(Sim::lookupObject("SimTestRefused"), nullptr);
   EXPECT_EQ(Sim::objectById(object->getId()), nullptr);
   EXPECT_TRUE(object->isRemoved());
   EXPECT_FALSE(object->isProperlyAdded());
   EXPECT_EQ(gLog, (std::vector<std::string>{"onAdd", "onRemove, in group: no"}));
   object->deleteObject();
}

// The order in the log is what counts. onRemove still sees the group, and the watcher is told
// after it, at a time when the watched object's name can still be read.
TEST_F(SimObjectTest, UnregisteringRemovesBeforeLeavingTheGroupAndTellingWatchers)
{
   SimGroup* group = make<SimGroup>();
   SimTestRecorder* watcher = make<SimTestRecorder>();
   SimObject* watched = make<SimTestRecorder>("SimTestWatched");
   group->addObject(watched);
   SimObject::addDeletionWatch(watcher, watched);
   // Time does not advance in this test, so the event is still pending when its target goes. The
   // deletion has to cancel it, or it would later be delivered to a freed object.
   U32 event = Sim::queueEvent(watched, new SimObjectDeleteEvent(), 50);
   gLog.clear();

   watched->deleteObject();
   EXPECT_EQ(gLog, (std::vector<std::string>{"onRemove, in group: yes", "watched deleted: SimTestWatched"}));
   EXPECT_TRUE(group->empty());
   EXPECT_FALSE(Sim::isEventPending(event));
   group->deleteObject();
   watcher->deleteObject();
}

TEST_F(SimObjectTest, RenamingMovesTheObjectBetweenNames)
{
   SimObject* object = make("SimTestFirst");
   object->assignName("SimTestSecond");
   EXPECT_EQ(Sim::lookupObject("SimTestFirst"), nullptr);
   EXPECT_EQ(Sim::lookupObject("SimTestSecond"), object);
   // An empty name means no name: getName then gives null, not an empty string.
   object->assignName("");
   EXPECT_EQ(object->getName(), nullptr);
   EXPECT_EQ(Sim::lookupObject("SimTestSecond"), nullptr);

   // Set while the object has no name. The lock holds back a change from one name to another, so
   // SimTestFourth is ignored without affecting the lookup of SimTestThird.
   object->setFlag(SimObject::nameLocked, true);
   object->assignName("SimTestThird");
   EXPECT_EQ(Sim::lookupObject("SimTestThird"), object) << "a locked name still takes its first name";
   object->assignName("SimTestFourth");
   // Compared in lower case because the point is that the name stayed, not how its letters are
   // written.
   EXPECT_EQ(VL2Test::lowerCase(object->getName()), "simtestthird");
   object->deleteObject();
}

// Objects named and unnamed in every order against joining and leaving groups: the global index and
// each group's index hold exactly the named objects registered or listed there, and a name freed by
// a deletion finds the object that takes it next.
TEST_F(SimObjectTest, NamesFollowObjectsIntoAndOutOfGroups)
{
   SimGroup* first = make<SimGroup>("SimTestNamesFirst");
   SimGroup* second = make<SimGroup>("SimTestNamesSecond");
   // The group lookups below are given interned text through this helper, while Sim::lookupObject
   // is handed plain literals.
   auto named = [](const char* text) { return ConsoleTest::intern(text); };

   SimObject* unnamed = make();
   first->addObject(unnamed);
   unnamed->assignName("SimTestNamedLate");
   EXPECT_EQ(first->findObjectByName(named("SimTestNamedLate")), unnamed);
   EXPECT_EQ(Sim::lookupObject("SimTestNamedLate"), unnamed);
   // Adding to another group is a move: the object is not removed from the first group by hand,
   // yet that group's index must lose the name.
   second->addObject(unnamed);
   EXPECT_EQ(first->findObjectByName(named("SimTestNamedLate")), nullptr);
   EXPECT_EQ(second->findObjectByName(named("SimTestNamedLate")), unnamed);
   unnamed->assignName("");
   EXPECT_EQ(second->findObjectByName(named("SimTestNamedLate")), nullptr);
   EXPECT_EQ(Sim::lookupObject("SimTestNamedLate"), nullptr);
   // Moved while it has no name, so neither index has an entry to carry over. An entry left behind
   // by the renaming would show in the next check.
   first->addObject(unnamed);
   EXPECT_EQ(second->findObjectByName(named("SimTestNamedLate")), nullptr);

   SimObject* early = makeLoose("SimTestNamedEarly");
   first->addObject(early);
   EXPECT_EQ(first->findObjectByName(named("SimTestNamedEarly")), early);
   // One named and one unnamed object leave by deletion. Afterwards the group must be empty and
   // the freed name must find nothing, before it is given to a new object below.
   early->deleteObject();
   unnamed->deleteObject();
   EXPECT_EQ(first->findObjectByName(named("SimTestNamedEarly")), nullptr);
   EXPECT_EQ(Sim::lookupObject("SimTestNamedEarly"), nullptr);
   EXPECT_TRUE(first->empty());

   SimObject* again = make("SimTestNamedEarly");
   first->addObject(again);
   EXPECT_EQ(Sim::lookupObject("SimTestNamedEarly"), again);
   EXPECT_EQ(first->findObjectByName(named("SimTestNamedEarly")), again);
   again->deleteObject();
   first->deleteObject();
   second->deleteObject();
}

// The watcher is the first argument of addDeletionWatch and the watched object the second. The two
// halves of the test delete them in opposite orders.
TEST_F(SimObjectTest, DeletionWatchesTellTheWatcherOnceAndLeaveNoEntries)
{
   SimTestRecorder* a = makeLoose<SimTestRecorder>("SimTestWatchA");
   SimTestRecorder* b = makeLoose<SimTestRecorder>("SimTestWatchB");
   SimObject::addDeletionWatch(a, b);
   gLog.clear();
   b->deleteObject();
   EXPECT_EQ(gLog, (std::vector<std::string>{"onRemove, in group: no", "watched deleted: SimTestWatchB"}));

   // The other way round: the watcher goes first and the watched object is deleted later
   // without telling anybody.
   SimTestRecorder* c = makeLoose<SimTestRecorder>("SimTestWatchC");
   SimObject::addDeletionWatch(a, c);
   // Has to take the watch off c as well. An entry left there would make the deletion of c call
   // into a freed object.
   a->deleteObject();
   gLog.clear();
   c->deleteObject();
   EXPECT_EQ(gLog, (std::vector<std::string>{"onRemove, in group: no"}));
}

TEST_F(SimObjectTest, WatchesTakenOffEitherEndOfALongListTellOnlyTheWatchersLeft)
{
   // One object watched by many, as a datablock is by the objects using it; watches are taken off
   // from the newest, from the oldest and from the middle, one watch was set twice, and a watch
   // that is not there is asked to go.
   SimTestRecorder* watched = makeLoose<SimTestRecorder>("SimTestManyWatched");
   std::vector<SimTestRecorder*> watchers;
   for (int i = 0; i < 12; i++)
   {
      watchers.push_back(makeLoose<SimTestRecorder>(("SimTestWatcher" + std::to_string(i)).c_str()));
      SimObject::addDeletionWatch(watchers.back(), watched);
   }
   SimObject::addDeletionWatch(watchers[5], watched);
   SimObject::addDeletionWatch(watchers[5], watchers[6]);
   // One watches itself as well: both entries of that watch lie side by side in its own list.
   SimObject::addDeletionWatch(watchers[2], watchers[2]);
   // Watcher 5 set its watch twice and loses one of the two here, so it stays among those told.
   // Watchers 11, 0, 10, 1 and 7 drop out, which leaves 12 - 5 = 7.
   for (int i : {11, 0, 10, 1, 5, 7})
      SimObject::removeDeletionWatch(watchers[i], watched);
   // Neither of these two watches exists: the first was removed in the loop above, and the second
   // is an existing pair turned round, with the watched object as the watcher. Both calls must
   // change nothing.
   SimObject::removeDeletionWatch(watchers[0], watched);
   SimObject::removeDeletionWatch(watched, watchers[3]);

   gLog.clear();
   watched->deleteObject();
   // Each of the seven watchers left (2, 3, 4, 5, 6, 8, 9) is told once; the one that watched
   // twice still watched once.
   std::vector<std::string> expected{"onRemove, in group: no"};
   // The entries carry the watched object's name and not the watcher's, so seven equal lines are
   // expected and their order among the watchers does not matter.
   expected.insert(expected.end(), 7, "watched deleted: SimTestManyWatched");
   EXPECT_EQ(gLog, expected);

   // The watch of another object set beside them is untouched.
   gLog.clear();
   // Watcher 5 set the one watch on this object, so a single message follows its onRemove.
   watchers[6]->deleteObject();
   EXPECT_EQ(gLog, (std::vector<std::string>{"onRemove, in group: no", "watched deleted: SimTestWatcher6"}));
   for (SimTestRecorder* watcher : watchers)
      if (watcher != watchers[6])
         watcher->deleteObject();
}

TEST_F(SimObjectTest, RegisteredReferencesReadNullAfterDeletion)
{
   SimObject* object = make();
   SimObject* slot = object;
   // The address of the variable is registered, not its value, which is how the deletion can write
   // null into it. The variable has to stay in place for as long as it is registered.
   object->registerReference(&slot);
   object->deleteObject();
   EXPECT_EQ(slot, nullptr);
}

TEST_F(SimObjectTest, AnAutoDeleteObjectDiesWithItsLastReference)
{
   SimObject* object = make("SimTestShared");
   object->setFlag(SimObject::autoDelete, true);
   SimObject* first = object;
   SimObject* second = object;
   object->registerReference(&first);
   object->registerReference(&second);
   // One reference is still registered, so the flag does not act yet. The second unregistering
   // deletes the object, which is why the test makes no deleteObject call of its own.
   object->unregisterReference(&first);
   EXPECT_EQ(Sim::lookupObject("SimTestShared"), object);
   object->unregisterReference(&second);
   EXPECT_EQ(Sim::lookupObject("SimTestShared"), nullptr);
}

// This count behaves unlike the registered references of an autoDelete object: bringing it back to
// zero leaves the object in place. The weak pointer turns null at deleteObject and not before.
TEST_F(SimObjectTest, ReleasingTheLastStrongReferenceNeverDestroys)
{
   SimObject* object = make("SimTestKept");
   SimObjectPtr<SimObject> weak(object);
   object->incRefCount();
   object->decRefCount();
   EXPECT_EQ(weak.get(), object);
   object->deleteObject();
   EXPECT_EQ(weak.get(), nullptr);
}

TEST_F(SimObjectTest, DeletingFromScriptAsksForAVetoWhenChangesAreLogged)
{
   // Static, so that running the test again in the same process does not add the command a second
   // time.
   static bool added = false;
   if (!added)
      Con::addStringCommand(nullptr, "debugTavrekObjectBeingDeleted", vetoDeletion, "", 3, 3);
   added = true;
   gVetoCalls.clear();

   SimObject* object = make("SimTestLogged");
   object->setFlag(SimObject::logChanges, true);
   gVetoAnswer = "1";
   // Goes through the object's script method, as a script would call it, rather than through
   // deleteObject.
   callMethod(object, {"delete"});
   EXPECT_EQ(Sim::lookupObject("SimTestLogged"), object) << "the veto keeps it";
   EXPECT_EQ(gVetoCalls.size(), 1u);

   // With this variable set the callback is not even asked: its answer is still 1, yet the object
   // goes and the number of recorded calls stays at one.
   Con::writeVariable("$gCleaningUpMap", "1");
   callMethod(object, {"delete"});
   Con::writeVariable("$gCleaningUpMap", "0");
   EXPECT_EQ(Sim::lookupObject("SimTestLogged"), nullptr) << "no veto while the map is cleaned up";
   EXPECT_EQ(gVetoCalls.size(), 1u);
   // The answer is shared by the whole file, so it is put back for whatever runs next.
   gVetoAnswer = "0";
}

// Removing an object whose changes are logged tells the map's change log, by name, while the map
// logs its changes.
TEST_F(SimObjectTest, RemovingALoggedObjectLogsItsDeletion)
{
   static bool added = false;
   if (!added)
      Con::addStringCommand(nullptr, "logDeleteObject", recordDeletion, "", 2, 2);
   added = true;
   // Both the object's flag and the map's variable must be on for an entry. The other two rows
   // each switch off one of them.
   const struct
   {
      bool logChanges;
      const char* logToMap;
      bool logged;
   } cases[] = {{true, "1", true}, {true, "0", false}, {false, "1", false}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::string(c.logChanges ? "logged" : "not logged") + ", map log " + c.logToMap);
      gLoggedDeletions.clear();
      Con::writeVariable("$gLogChangesToMap", c.logToMap);
      SimObject* object = make("SimTestLoggedDeletion");
      object->setFlag(SimObject::logChanges, c.logChanges);
      // Called directly from C++, so the entry does not depend on the deletion starting in script.
      object->deleteObject();
      EXPECT_EQ(gLoggedDeletions,
                c.logged ? std::vector<std::string>{"simtestloggeddeletion"} : std::vector<std::string>{});
   }
   Con::writeVariable("$gLogChangesToMap", "0");
}

// The chain runs from the most particular namespace to the most general: SimTestNamedA, then
// SimTestClassA, then SimObject. An object whose class name is just its engine class adds no link
// and ends up on the SimObject namespace itself.
TEST_F(SimObjectTest, NamespacesLinkClassThenName)
{
   Namespace* simObjectNamespace = Con::namespaceByName("SimObject");

   SimObject* plain = new SimObject();
   plain->setClassName("SimObject");
   ASSERT_TRUE(plain->registerWithSim());
   EXPECT_EQ(plain->getNamespace(), simObjectNamespace);

   SimObject* classed = new SimObject();
   classed->setClassName("SimTestClassA");
   // The flag, the class name and the name are all in place before registerWithSim, since the
   // chain is already linked when that call returns.
   classed->setFlag(SimObject::forceLinkName, true);
   classed->assignName("SimTestNamedA");
   ASSERT_TRUE(classed->registerWithSim());
   Namespace* nameNamespace = classed->getNamespace();
   ASSERT_NE(nameNamespace, nullptr);
   EXPECT_STREQ(nameNamespace->displayName(), "SimTestNamedA");
   ASSERT_NE(nameNamespace->mParent, nullptr);
   EXPECT_STREQ(nameNamespace->mParent->displayName(), "SimTestClassA");
   EXPECT_EQ(nameNamespace->mParent->mParent, simObjectNamespace);

   // The namespace outlives the object, so its parent can still be read through the pointer taken
   // earlier.
   classed->deleteObject();
   EXPECT_EQ(nameNamespace->mParent, nullptr) << "the last object of a name unlinks its namespace";
   plain->deleteObject();
}

// Both objects register in spite of the alert and share one namespace. Deleting the second leaves
// one object bound and the link in place; deleting the first leaves none, and the link goes.
TEST_F(SimObjectTest, TwoObjectsOfOneNameNamespaceRaiseTheAlert)
{
   VL2Test::ConsoleCapture capture;
   SimObject* first = new SimObject();
   first->setFlag(SimObject::forceLinkName, true);
   first->assignName("SimTestTwin");
   first->registerWithSim();
   SimObject* second = new SimObject();
   second->setFlag(SimObject::forceLinkName, true);
   second->assignName("SimTestTwin");
   second->registerWithSim();
   EXPECT_TRUE(capture.contains("ALERT!!! Too many objects are named SimTestTwin"));
   // Taken while the object exists, because it cannot be asked for its namespace once deleted.
   Namespace* shared = second->getNamespace();
   second->deleteObject();
   EXPECT_NE(shared->mParent, nullptr) << "still bound to the first object";
   first->deleteObject();
   EXPECT_EQ(shared->mParent, nullptr);
}

// A second object of the name but of another class cannot link the name's namespace under its own
// class: it keeps its class chain with the alert, and it does not count as bound, so once the first
// object goes the name is free for an object of that other class.
TEST_F(SimObjectTest, AnObjectThatCannotLinkItsNameLeavesTheNameFree)
{
   VL2Test::ConsoleCapture capture;
   SimObject* first = new SimObject();
   first->setFlag(SimObject::forceLinkName, true);
   first->assignName("SimTestClash");
   ASSERT_TRUE(first->registerWithSim());
   Namespace* nameNamespace = first->getNamespace();
   ASSERT_STREQ(nameNamespace->displayName(), "SimTestClash");

   // The engine class here is SimSet, while the first object has already put the name's namespace
   // under SimObject. The registration itself must still succeed.
   SimSet* other = new SimSet();
   other->setFlag(SimObject::forceLinkName, true);
   other->assignName("SimTestClash");
   ASSERT_TRUE(other->registerWithSim());
   EXPECT_TRUE(capture.contains("ALERT!!! Namespace link failed, THIS IS BAD!!!"));
   EXPECT_EQ(other->getNamespace(), Con::namespaceByName("SimSet"));
   // Must not lower the count of bound objects, as this one was never added to it. The first
   // object's deletion is then the one that unlinks the name.
   other->deleteObject();
   first->deleteObject();
   EXPECT_EQ(nameNamespace->mParent, nullptr) << "no object of the name is left";

   // Emptied so that the last check sees just what registering the third object prints, not the
   // alert from the second.
   capture.clear();
   SimSet* later = new SimSet();
   later->setFlag(SimObject::forceLinkName, true);
   later->assignName("SimTestClash");
   ASSERT_TRUE(later->registerWithSim());
   // The very namespace the first object had, reused now that it is unlinked and placed under
   // SimSet.
   EXPECT_EQ(later->getNamespace(), nameNamespace);
   EXPECT_EQ(nameNamespace->mParent, Con::namespaceByName("SimSet"));
   EXPECT_FALSE(capture.contains("ALERT!!!"));
   later->deleteObject();
}

// A count of one byte would wrap at 256 objects of one name, and the first of them to go would
// then unlink the namespace under all the others.
TEST_F(SimObjectTest, ManyObjectsOfOneNameKeepTheNamespaceUntilTheLastGoes)
{
   VL2Test::ConsoleCapture capture;
   std::vector<SimObject*> twins;
   // Three hundred goes past the wrap: a one-byte count would hold 300 - 256 = 44 and reach zero
   // after 44 deletions, with 256 objects still bound.
   for (int i = 0; i < 300; i++)
   {
      SimObject* twin = new SimObject();
      twin->setFlag(SimObject::forceLinkName, true);
      twin->assignName("SimTestManyTwins");
      twin->registerWithSim();
      twins.push_back(twin);
   }
   Namespace* shared = twins.front()->getNamespace();
   ASSERT_NE(shared, nullptr);
   // Goes from the newest to the oldest and checks the link after every deletion. The entry is
   // popped before the check, so the size in the message is the number of objects left.
   while (twins.size() > 1)
   {
      twins.back()->deleteObject();
      twins.pop_back();
      ASSERT_NE(shared->mParent, nullptr) << twins.size() << " objects still bound";
   }
   twins.front()->deleteObject();
   EXPECT_EQ(shared->mParent, nullptr);
}

TEST_F(SimObjectTest, MethodsResolveThroughTheLinkedNamespaces)
{
   // The handler answers with its second argument and with the id of the object it is given. The
   // result thus shows both ways a method learns its object, as id text and as a pointer, and the
   // two must agree.
   Con::addStringCommand(
       "SimTestClassB", "simTestWhoAmI",
       [](SimObject* object, S32, const char** argv)
       {
          return Con::cstringToReturnBuffer(
              (std::string(argv[1]) + ":" + std::to_string(object->getId())).c_str());
       },
       "", 2, 2);
   SimObject* object = new SimObject();
   object->setClassName("SimTestClassB");
   object->registerWithSim();
   EXPECT_EQ(callMethod(object, {"simTestWhoAmI"}),
             std::string(object->getIdString()) + ":" + object->getIdString());
   EXPECT_TRUE(object->hasMethod("simTestWhoAmI"));
   // Method names are matched without regard to case.
   EXPECT_TRUE(object->hasMethod("SIMTESTWHOAMI"));
   EXPECT_FALSE(object->hasMethod("simTestNothing"));
   // Calling a method that does not exist gives an empty result.
   EXPECT_EQ(callMethod(object, {"simTestNothing"}), "");
   // Asking for names no method has (as a script may of any text) interns none of them.
   const U32 names = gInternTable->itemCount();
   for (U32 i = 0; i < 50; i++)
      EXPECT_FALSE(object->hasMethod(("simTestAskedName" + std::to_string(i)).c_str()));
   EXPECT_EQ(gInternTable->itemCount(), names);
   object->deleteObject();
}

// A method name a thread asks about again is compared as text, not searched for in the intern
// table; a name the table lacks is searched for each time, so that it is found once interned.
TEST_F(SimObjectTest, AMethodNameAskedAgainIsNotSearchedFor)
{
   Con::addStringCommand(
       "SimTestClassAsked", "simTestAskedAgain", [](SimObject*, S32, const char**) { return ""; }, "", 2, 2);
   SimObject* object = new SimObject();
   object->setClassName("SimTestClassAsked");
   object->registerWithSim();
   struct Step
   {
      const char* name;
      /// A method of the name is added before the step.
      bool defineFirst;
      bool has;
      U32 searches;
   };
   // Each row continues from the one before, so their order matters. The remembered text is
   // compared exactly, which is why the same name in capitals costs a search of its own the first
   // time. The last row costs one again: the first name is not remembered for good once others
   // have been asked about.
   const Step steps[] = {
       {"simTestAskedAgain", false, true, 1},  {"simTestAskedAgain", false, true, 0},
       {"SIMTESTASKEDAGAIN", false, true, 1},  {"SIMTESTASKEDAGAIN", false, true, 0},
       {"simTestAskedLater", false, false, 1}, {"simTestAskedLater", false, false, 1},
       {"simTestAskedLater", true, true, 1},   {"simTestAskedLater", false, true, 0},
       {"simTestAskedAgain", false, true, 1},
   };
   for (U32 i = 0; i < sizeof(steps) / sizeof(steps[0]); i++)
   {
      // The name was asked about and not found just before. If its absence had been remembered,
      // this step would still answer false after the method was added.
      if (steps[i].defineFirst)
         Con::addStringCommand(
             "SimTestClassAsked", steps[i].name, [](SimObject*, S32, const char**) { return ""; }, "", 2, 2);
      // The counter is a running total, so each step is judged by the difference it makes.
      const U32 before = SimObject::methodNameSearches();
      EXPECT_EQ(object->hasMethod(steps[i].name), steps[i].has) << "step " << i;
      EXPECT_EQ(SimObject::methodNameSearches() - before, steps[i].searches) << "step " << i;
   }
   object->deleteObject();
}

TEST_F(SimObjectTest, DescriptionsNameTheObject)
{
   SimObject* object = make("SimTestDescribed");
   String text = object->describeForDebug();
   EXPECT_NE(std::string(text.chars()).find("|id: 1117|name: SimTestDescribed|nspace: "), std::string::npos)
       << text.chars();

   VL2Test::ConsoleCapture capture;
   object->printError("broken %d", 7);
   EXPECT_TRUE(capture.contains("SimObject - SimTestDescribed(1117) - broken 7"));
   // Gives the printout a chain to follow, from the object to GuiGroup and on to RootGroup.
   Sim::getGuiGroup()->addObject(object);
   object->printIdentity();
   EXPECT_TRUE(capture.contains("[1117] SimObject - SimTestDescribed ->"));
   EXPECT_TRUE(capture.contains("[1107] SimGroup - GuiGroup ->"));
   // The root group's id is 4294967295. Read as a signed 32-bit number that is 4294967295 -
   // 4294967296 = -1.
   EXPECT_TRUE(capture.contains("[-1] SimGroup - RootGroup ->"));
   object->deleteObject();
}

// The walk up the chain begins with the object itself, so a group counts as within itself. A null
// group contains nothing, even though the chain ends in null.
TEST_F(SimObjectTest, IsWithinGroupFollowsTheGroupChain)
{
   SimGroup* outer = make<SimGroup>();
   SimGroup* inner = make<SimGroup>();
   SimObject* object = make();
   outer->addObject(inner);
   inner->addObject(object);
   EXPECT_TRUE(object->isWithinGroup(outer));
   EXPECT_TRUE(object->isWithinGroup(inner));
   EXPECT_TRUE(outer->isWithinGroup(outer));
   EXPECT_FALSE(inner->isWithinGroup(Sim::getGuiGroup()));
   EXPECT_FALSE(object->isWithinGroup(nullptr));
   // Takes inner and object with it, since a group deletes its members.
   outer->deleteObject();
}

// The object joins a set and a group without registerWithSim being called on it. Its deletion must
// still clear both lists, or they would keep a pointer to freed memory.
TEST_F(SimObjectTest, AnObjectDeletedUnregisteredLeavesItsSetsAndGroup)
{
   SimSet* set = make<SimSet>();
   SimGroup* group = make<SimGroup>();
   SimObject* loose = new SimObject();
   set->addObject(loose);
   group->addObject(loose);
   loose->deleteObject();
   EXPECT_TRUE(set->empty());
   EXPECT_TRUE(group->empty());
   set->deleteObject();
   group->deleteObject();
}

// The end count moves once for each object that ends: at the start of its deletion, or at its
// destruction when no deletion began (an object never registered, freed as a plain object).
TEST_F(SimObjectTest, TheEndCountMovesOncePerObjectThatEnds)
{
   struct Case
   {
      const char* what;
      bool registered;
      // Ends the object in this row's way. The pointer must not be used after the call, as the
      // object may already be freed.
      void (*end)(SimTestDeleter* object);
   };
   const Case cases[] = {
       {"deleted", true, [](SimTestDeleter* object) { object->deleteObject(); }},
       {"deleted twice while held", true,
        [](SimTestDeleter* object)
        {
           // Keeps the memory in place, so that the second deleteObject acts on an object that
           // still exists. The count must move for the first call alone.
           SimObjectHold hold(object);
           object->deleteObject();
           object->deleteObject();
        }},
       {"deleted unregistered", false, [](SimTestDeleter* object) { object->deleteObject(); }},
       {"freed unregistered", false, [](SimTestDeleter* object) { delete object; }},
   };
   for (const Case& c : cases)
   {
      SimTestDeleter* object = c.registered ? make<SimTestDeleter>() : new SimTestDeleter();
      // Read after the object is built and registered, so the difference covers nothing but its
      // end.
      const U32 before = Sim::objectEndCount();
      c.end(object);
      EXPECT_EQ(Sim::objectEndCount() - before, 1u) << c.what;
   }
   // A held object's deletion moves the count at once; its freeing with the last hold does not.
   SimTestDeleter* held = make<SimTestDeleter>();
   U32 before;
   {
      SimObjectHold hold(held);
      before = Sim::objectEndCount();
      held->deleteObject();
      EXPECT_EQ(Sim::objectEndCount() - before, 1u);
      // Taken again before the hold lets go, so that the check after the scope measures the
      // freeing by itself.
      before = Sim::objectEndCount();
   }
   EXPECT_EQ(Sim::objectEndCount(), before);
}

// --- deletion from inside the object's own calls ---------------------------------------------------------

TEST_F(SimObjectTest, AHeldObjectIsUnregisteredAtOnceAndFreedWithTheLastHold)
{
   gRemoves = gDestroyed = 0;
   SimSet* set = make<SimSet>();
   SimGroup* group = make<SimGroup>();
   SimTestDeleter* object = make<SimTestDeleter>("SimTestHeld");
   set->addObject(object);
   group->addObject(object);
   const SimObjectId id = object->getId();
   SimObjectPtr<SimObject> weak(object);
   U32 event = Sim::queueEvent(object, new SimObjectDeleteEvent(), 50);
   {
      SimObjectHold outer(object);
      {
         SimObjectHold inner(object);
         object->deleteObject();
         // The object is already unregistered here. The repeated call must neither run onRemove
         // again nor free the object, as the counts below confirm.
         object->deleteObject();
         EXPECT_EQ(Sim::lookupObject("SimTestHeld"), nullptr);
         EXPECT_EQ(Sim::objectById(id), nullptr);
         EXPECT_EQ(weak.get(), nullptr);
         EXPECT_TRUE(set->empty());
         EXPECT_TRUE(group->empty());
         EXPECT_FALSE(Sim::isEventPending(event));
         EXPECT_EQ(object->value, 7) << "its memory stays while held";
      }
      // The inner hold has gone and the outer one remains, so the object is still allocated
      // although it was deleted twice.
      EXPECT_EQ(gDestroyed, 0);
   }
   EXPECT_EQ(gRemoves, 1);
   EXPECT_EQ(gDestroyed, 1);
   set->deleteObject();
   group->deleteObject();
}

TEST_F(SimObjectTest, AnObjectDeletedInItsStepIsFreedWhenTheStepEnds)
{
   struct Case
   {
      const char* name;
      bool nested;       // a step of the same object inside its own step
      bool heldBeyond;   // a SimObjectHold taken before the step and released after it
      bool otherDeleted; // the object deleted is not the one stepping
      bool heldAfter;    // a SimObjectHold taken in the step after the deletion, released after it
   };
   const Case cases[] = {
       {"deleted in its own step", false, false, false, false},
       {"deleted in an inner step of itself", true, false, false, false},
       {"held beyond its step", false, true, false, false},
       {"another object deleted during a step", false, false, true, false},
       {"held from its step after the deletion", false, false, false, true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      gRemoves = gDestroyed = 0;
      SimTestDeleter* object = make<SimTestDeleter>();
      SimTestDeleter* other = make<SimTestDeleter>();
      SimObjectPtr<SimObject> weak(object);
      SimTestDeleter* deleted = c.otherDeleted ? other : object;
      // Declared outside the step's scope so that a hold can outlast the step. It stays empty in
      // the rows without one.
      std::unique_ptr<SimObjectHold> beyond;
      if (c.heldBeyond)
         beyond = std::make_unique<SimObjectHold>(object);
      {
         SimObjectStepGuard step(object);
         {
            // Ends with this inner scope while the outer guard stays. In the nested row the object
            // must therefore survive the end of its inner step.
            std::unique_ptr<SimObjectStepGuard> inner;
            if (c.nested)
               inner = std::make_unique<SimObjectStepGuard>(object);
            deleted->deleteObject();
            EXPECT_EQ(gRemoves, 1) << "unregistered at once";
            // Here the hold is taken on an object that is already deleted and kept by its step
            // alone. From then on the hold decides when it is freed.
            if (c.heldAfter)
               beyond = std::make_unique<SimObjectHold>(object);
         }
         if (c.otherDeleted)
            EXPECT_EQ(gDestroyed, 1) << "an object no step keeps is freed at once";
         else
         {
            EXPECT_EQ(weak.get(), nullptr);
            EXPECT_EQ(gDestroyed, 0);
            EXPECT_EQ(object->value, 7) << "its memory stays until its step ends";
         }
      }
      // Either kind of hold carries the object past its step. In the other rows exactly one of the
      // two deleters has been destroyed by now.
      EXPECT_EQ(gDestroyed, c.heldBeyond || c.heldAfter ? 0 : 1);
      beyond.reset();
      EXPECT_EQ(gDestroyed, 1);
      // Disposes of whichever object this row did not delete; the other one is already freed and
      // must not be touched.
      if (c.otherDeleted)
         object->deleteObject();
      else
         other->deleteObject();
   }
}

TEST_F(SimObjectTest, AWalkReusingOneStepGuardFreesEachDeletedObjectAfterItsOwnStep)
{
   // One guard kept across a walk: the first object is deleted in its own step; the second is
   // deleted in a later object's step, after its own ended; the third is deleted while a nested
   // guard also keeps it. The walk's change count moves only when the walk takes over a freeing.
   gRemoves = gDestroyed = 0;
   SimTestDeleter* first = make<SimTestDeleter>();
   SimTestDeleter* second = make<SimTestDeleter>();
   SimTestDeleter* third = make<SimTestDeleter>();
   SimTestDeleter* bystander = make<SimTestDeleter>();
   {
      // Starts out keeping nothing. Each keep and release pair then marks the step of one object.
      SimObjectStepGuard walk(nullptr);
      U32 changes = 0;
      // The guard raises this counter through its address. It reads 1 after the first object,
      // still 1 after the second and 2 after the third.
      walk.raiseOnKeptDeletion(&changes);

      walk.keep(first);
      first->deleteObject();
      EXPECT_EQ(changes, 1u);
      EXPECT_EQ(gRemoves, 1) << "unregistered at once";
      EXPECT_EQ(gDestroyed, 0) << "kept through its step";
      EXPECT_EQ(first->value, 7);
      walk.release();
      EXPECT_EQ(gDestroyed, 1) << "freed when its step ends";

      walk.keep(second);
      walk.release();
      walk.keep(bystander);
      // The step of this object ended two calls ago and the guard now keeps the bystander, so the
      // deletion frees the object on the spot.
      second->deleteObject();
      EXPECT_EQ(gDestroyed, 2) << "an object stepped earlier is not kept by the walk";
      EXPECT_EQ(changes, 1u);
      walk.release();
      EXPECT_EQ(gDestroyed, 2) << "the object in its step was not deleted";

      walk.keep(third);
      {
         SimObjectStepGuard inner(third);
         // Two guards keep the object at this point. The inner one ends first and passes the
         // freeing on to the walk instead of doing it.
         third->deleteObject();
      }
      EXPECT_EQ(gDestroyed, 2) << "the walk still keeps it";
      EXPECT_EQ(changes, 2u) << "taken over from the inner guard";
      walk.release();
      EXPECT_EQ(gDestroyed, 3);
      walk.keep(bystander);
   }
   EXPECT_EQ(gDestroyed, 3) << "the guard's end frees nothing it does not keep deleted";
   bystander->deleteObject();
   EXPECT_EQ(gDestroyed, 4);
}

TEST_F(SimObjectTest, ObjectsDeletingEachOtherFromOnRemoveAreRemovedOnceEach)
{
   struct Case
   {
      const char* name;
      bool aDeletesB;
      bool bDeletesA;
      bool aDeletesItself;
   };
   const Case cases[] = {
       {"onRemove deletes its own object", false, false, true},
       {"a deletes b", true, false, false},
       {"each deletes the other", true, true, false},
   };
   for (const Case& c : cases)
   {
      gRemoves = gDestroyed = 0;
      SimTestDeleter* a = make<SimTestDeleter>();
      SimTestDeleter* b = make<SimTestDeleter>();
      // In the last row a deletes b, and b's onRemove calls back into a, whose removal is already
      // under way. That call must do nothing, which gives two removes and two destructions in all.
      a->victimOnRemove = c.aDeletesItself ? a : c.aDeletesB ? b : nullptr;
      b->victimOnRemove = c.bDeletesA ? a : nullptr;
      const bool bGoesToo = c.aDeletesB;
      a->deleteObject();
      EXPECT_EQ(gRemoves, bGoesToo ? 2 : 1) << c.name;
      EXPECT_EQ(gDestroyed, bGoesToo ? 2 : 1) << c.name;
      // Where a did not delete it, b is still alive and is cleaned up here. In the other rows it
      // is already freed.
      if (!bGoesToo)
         b->deleteObject();
   }
}

TEST_F(SimObjectTest, AMemberWhoseOnRemoveDeletesItsGroupLeavesNothingBehind)
{
   // The same cycle is entered from both ends: from the member, whose onRemove takes down the
   // group, and from the group, whose member then deletes it a second time.
   for (bool deleteGroupFirst : {false, true})
   {
      gRemoves = gDestroyed = 0;
      SimGroup* group = make<SimGroup>();
      SimTestDeleter* first = make<SimTestDeleter>();
      SimTestDeleter* member = make<SimTestDeleter>();
      SimTestDeleter* last = make<SimTestDeleter>();
      for (SimObject* object :
           {static_cast<SimObject*>(first), static_cast<SimObject*>(member), static_cast<SimObject*>(last)})
         group->addObject(object);
      member->victimOnRemove = group;
      // Kept as a number because the group's pointer cannot be used once the group is deleted.
      const SimObjectId groupId = group->getId();
      if (deleteGroupFirst)
         group->deleteObject();
      else
         member->deleteObject();
      EXPECT_EQ(Sim::objectById(groupId), nullptr);
      // Three deleters are counted. The group is a plain SimGroup and adds nothing to either
      // number, so its end is checked by id instead.
      EXPECT_EQ(gRemoves, 3) << "group first: " << deleteGroupFirst;
      EXPECT_EQ(gDestroyed, 3) << "group first: " << deleteGroupFirst;
   }
}

// Deleting the object during its own onAdd unregisters it, with one onRemove, but does not free
// it, since the code that called registerWithSim still holds the pointer. The deleteObject that
// follows frees it without a second onRemove.
TEST_F(SimObjectTest, AnObjectDeletedByItsOwnOnAddIsRefusedAndFreedByItsOwner)
{
   gRemoves = gDestroyed = 0;
   SimTestDeleter* object = new SimTestDeleter();
   object->deleteSelfOnAdd = true;
   object->assignName("SimTestSelfDeleting");
   EXPECT_FALSE(object->registerWithSim());
   EXPECT_EQ(Sim::lookupObject("SimTestSelfDeleting"), nullptr);
   EXPECT_EQ(gRemoves, 1);
   EXPECT_EQ(gDestroyed, 0);
   object->deleteObject();
   EXPECT_EQ(gDestroyed, 1);
   EXPECT_EQ(gRemoves, 1);
}

/// Scripts that delete objects from their own callbacks and methods. Each case records every
/// onRemove in $removes[tag] and every object in $ids[tag]; afterwards each onRemove ran once, no
/// object is left, and the engine still runs script.
class SimObjectScriptDeletionTest : public ScriptRunTest::ScriptFixture
{
};

TEST_F(SimObjectScriptDeletionTest, DeletionFromCallbacksAndMethodsRunsEachOnRemoveOnce)
{
   // One program defines the classes used by all the cases. Every onRemove counts before it
   // deletes anything, so a repeated run would leave 2 under its tag. DelInMethod goes on using
   // its object after deleting it, to reach fields and methods of something already gone. The make
   // and makeGroup helpers file each object under its tag for the checks.
   eval("function DelCount::onRemove(%this) { $removes[%this.tag]++; }"
        "function DelSelf::onRemove(%this) { $removes[%this.tag]++; %this.delete(); }"
        "function DelGroup::onRemove(%this) { $removes[%this.tag]++; %this.getGroup().delete(); }"
        "function DelMutual::onRemove(%this) { $removes[%this.tag]++; if (isObject(%this.other)) "
        "%this.other.delete(); }"
        "function DelInMethod::kill(%this) { %this.delete(); %this.hp = 5; $after = %this.hp @ "
        "isObject(%this);"
        " %this.kill2(); return 1; }"
        "function DelInMethod::onRemove(%this) { $removes[%this.tag]++; }"
        "function DelOnAdd::onAdd(%this) { %this.delete(); }"
        "function DelOnAdd::onRemove(%this) { $removes[%this.tag]++; }"
        "function DelParent::killParent(%this) { %this.getGroup().delete(); }"
        "function DelParent::onRemove(%this) { $removes[%this.tag]++; }"
        "function make(%class, %tag) { %o = new ScriptObject() { class = %class; tag = %tag; };"
        " $ids[%tag] = %o; return %o; }"
        "function makeGroup(%class, %tag) { %g = new ScriptGroup() { class = %class; tag = %tag; };"
        " $ids[%tag] = %g; return %g; }");

   struct Case
   {
      const char* name;
      const char* script;
      // The tags of the objects that must have been removed exactly once and be gone when the
      // script has run.
      std::vector<std::string> tags;
   };
   const Case cases[] = {
       {"onRemove deletes its own object", "%a = make(DelSelf, a); %a.delete();", {"a"}},
       {"a member's onRemove deletes its group",
        "%g = makeGroup(DelCount, g); %g.add(make(DelCount, a)); %m = make(DelGroup, m); %g.add(%m);"
        " %g.add(make(DelCount, b)); %m.delete();",
        {"g", "a", "m", "b"}},
       {"a group whose member deletes it again",
        "%g = makeGroup(DelCount, g); %g.add(make(DelGroup, m)); %g.add(make(DelCount, b)); %g.delete();",
        {"g", "m", "b"}},
       {"two objects delete each other",
        "%a = make(DelMutual, a); %b = make(DelMutual, b); %a.other = %b; %b.other = %a; %a.delete();",
        {"a", "b"}},
       {"a method deletes its own object, then uses its fields",
        "%a = make(DelInMethod, a); %a.kill();",
        {"a"}},
       {"onAdd deletes its own object", "%o = new ScriptObject() { class = DelOnAdd; tag = a; };", {"a"}},
       {"a member's method deletes its group during callOnChildren",
        "%g = makeGroup(DelCount, g); %g.add(make(DelParent, a)); %g.add(make(DelParent, b));"
        " %g.callOnChildren(killParent);",
        {"g", "a", "b"}},
       {"a scheduled delete of an object whose onRemove deletes it again",
        "%a = make(DelSelf, a); %a.schedule(0, delete);",
        {"a"}},
       {"a declaration that takes over an object whose field values delete it",
        "new ScriptObject(DelVictim) { class = DelCount; tag = a; }; $ids[a] = DelVictim.getId();"
        " singleton ScriptObject(DelVictim) { first = 1; gone = DelVictim.delete(); last = 2; };",
        {"a"}},
   };
   for (const Case& c : cases)
   {
      // Tags such as a come back in many rows, and a count left over from an earlier row would be
      // added to the new one.
      eval("deleteVariables(\"$removes*\"); deleteVariables(\"$ids*\");");
      eval(c.script);
      // The row that schedules its deletion at time 0 needs the clock to move before the event is
      // delivered.
      Sim::advanceTime(1);
      for (const std::string& tag : c.tags)
      {
         // A count of 1 rules out both an onRemove that never ran, which would leave the variable
         // empty, and one that ran twice.
         EXPECT_EQ(eval(("return $removes[" + tag + "];").c_str()), "1") << c.name << ", object " << tag;
         EXPECT_EQ(eval(("return isObject($ids[" + tag + "]);").c_str()), "0")
             << c.name << ", object " << tag;
      }
      EXPECT_EQ(eval("return 1 + 2;"), "3") << c.name;
   }
   // The kill method assigns 5 to hp and then joins hp with isObject. An empty field and 0 join to
   // 0, while a field that had kept its value would give 50.
   EXPECT_EQ(eval("return $after;"), "0") << "the deleted object's field reads empty";
}
