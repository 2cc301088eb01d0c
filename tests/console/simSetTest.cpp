/*
 * Tests sets and groups: membership, order, ownership, the notices they send, walks through nested
 * sets, copying, and saving into script files. Sets made by watchedSet belong to a class whose
 * script callbacks append a line to gEvents, and a test compares that list with the sequence it
 * expects. Adding members during preparation writes to the same list, so tests empty it just
 * before the step they check. A set only refers to its members while a group owns them, and this
 * decides what the end of each test still has to delete.
 */
#include "console/simTestSupport.h"

#include "core/gameVolume.h"
#include "support/testSupport.h"

#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace SimTest;

namespace
{
// Shared by the script callbacks and the change signal, so one list shows the order between the
// two. It outlives a test and is emptied in SetUp.
std::vector<std::string> gEvents;

/// Names in lower case: interning keeps the first spelling a name was ever given.
std::string lower(const char* name)
{
   // An object without a name appears as a question mark, so a null name can be logged too.
   std::string text = name ? name : "?";
   for (char& c : text)
      c = char(std::tolower(static_cast<unsigned char>(c)));
   return text;
}

/// Script stand-ins for the set callbacks of sets whose class is SimTestSetClass.
const char* recordSetCallback(SimObject* object, S32, const char** argv)
{
   // argv[0] is the method and argv[2] the id of the member, which gives lines such as
   // groupa.onObjectAdded(12).
   gEvents.push_back(lower(object->getName()) + "." + argv[0] + "(" + argv[2] + ")");
   return "";
}

const char* recordMember(SimObject* object, S32 argc, const char** argv)
{
   // The extra argument is logged only if the caller passed one: simTestVisit:first,arg with it
   // and simTestVisit:first without.
   gEvents.push_back(std::string(argv[0]) + ":" + lower(object->getName()) +
                     (argc > 2 ? std::string(",") + argv[2] : ""));
   return "";
}

void registerSetStandIns()
{
   // Console commands stay registered beyond a single test, so they are added once per process,
   // however many tests call this.
   static bool registered = false;
   if (registered)
      return;
   registered = true;
   Con::addStringCommand("SimTestSetClass", "onObjectAdded", recordSetCallback, "", 3, 3);
   Con::addStringCommand("SimTestSetClass", "onObjectRemoved", recordSetCallback, "", 3, 3);
   Con::addStringCommand("SimTestMemberClass", "simTestVisit", recordMember, "", 0, 0);
}

/// A set or group named 'name' whose callbacks are recorded.
template<class T> T* watchedSet(const char* name)
{
   // The class name connects the set to recordSetCallback. The caller has to delete the result,
   // unless a group takes it in.
   T* set = new T();
   set->setClassName("SimTestSetClass");
   set->assignName(name);
   set->registerWithSim();
   return set;
}

SimObject* member(const char* name)
{
   SimObject* object = new SimObject();
   // This class has simTestVisit, which is what callOnChildren looks for. An object from make has
   // no such class and is passed over.
   object->setClassName("SimTestMemberClass");
   object->assignName(name);
   object->registerWithSim();
   return object;
}

std::string namesOf(SimSet* set)
{
   std::string names;
   // Direct members in their current order, separated by single spaces, so one text comparison
   // checks both membership and order.
   for (SimObject* object : set->objectList())
      names += std::string(names.empty() ? "" : " ") + lower(object->getName());
   return names;
}

void recordChange(SimSetChange change, SimSet* set, SimObject* object)
{
   // Indexed by the value of the enum, so this list must follow its order: 0 is cleared, 1 is
   // added, 2 is removed.
   static const char* const kinds[] = {"cleared", "added", "removed"};
   gEvents.push_back(std::string(kinds[int(change)]) + " " + lower(set->getName()) + " " +
                     (object ? lower(object->getName()) : "-"));
}
} // namespace

class SimSetTest : public SimFixture
{
protected:
   void SetUp() override
   {
      // The base fixture is set up first. The list is emptied last, so that a test starts without
      // lines from the one before.
      SimFixture::SetUp();
      registerSetStandIns();
      gEvents.clear();
   }
};

TEST_F(SimSetTest, AddingAMemberAgainChangesNothing)
{
   SimSet* set = watchedSet<SimSet>("Set");
   SimObject* a = member("a");
   SimObject* b = member("b");
   set->addObject(a);
   set->addObject(b);
   gEvents.clear();
   // Neither a second add nor adding the set to itself changes the order or sends a notice.
   set->addObject(a);
   set->addObject(set);
   EXPECT_EQ(namesOf(set), "a b");
   EXPECT_TRUE(gEvents.empty());
   // Unlike addObject, appendObject moves a member that is already present: a b becomes b a.
   set->appendObject(a);
   EXPECT_EQ(namesOf(set), "b a");
   EXPECT_TRUE(gEvents.empty()) << "moving a member to the end is silent";
   set->deleteObject();
   EXPECT_EQ(Sim::lookupObject("a"), a) << "a set does not own its members";
   a->deleteObject();
   b->deleteObject();
}

TEST_F(SimSetTest, MovingBetweenGroupsRemovesFromTheOldGroupFirst)
{
   SimGroup* groupA = watchedSet<SimGroup>("GroupA");
   SimGroup* groupB = watchedSet<SimGroup>("GroupB");
   // The signal reaches C++ listeners and the callback reaches script. Listening to both shows
   // that the signal comes first in each pair.
   groupA->setChangedSignal().insertByOrder(recordChange);
   groupB->setChangedSignal().insertByOrder(recordChange);
   SimObject* object = member("mover");
   groupA->addObject(object);
   gEvents.clear();

   groupB->addObject(object);
   std::string id = object->getIdString();
   // Four lines in a fixed order: the old group lets go completely before the new one takes the
   // object in. A listener never sees the object in two groups at once.
   EXPECT_EQ(gEvents, (std::vector<std::string>{"removed groupa mover", "groupa.onObjectRemoved(" + id + ")",
                                                "added groupb mover", "groupb.onObjectAdded(" + id + ")"}));
   EXPECT_EQ(object->getGroup(), groupB);
   EXPECT_TRUE(groupA->empty());
   EXPECT_EQ(groupB->findObjectByName(ConsoleTest::intern("mover")), object);
   EXPECT_EQ(groupA->findObjectByName(ConsoleTest::intern("mover")), nullptr);

   SimSet* set = make<SimSet>();
   set->addObject(object);
   EXPECT_EQ(object->getGroup(), groupB) << "a set leaves the object in its group";

   VL2Test::ConsoleCapture capture;
   groupB->addObject(groupB);
   EXPECT_TRUE(capture.contains(std::string("SimGroup::addObject - (") + groupB->getIdString() +
                                ") can't add self!"));
   groupA->deleteObject();
   groupB->deleteObject();
   // The object died with GroupB, and its deletion also took it out of the set that referred to
   // it.
   EXPECT_TRUE(set->empty());
   set->deleteObject();
}

TEST_F(SimSetTest, ADeletedGroupDeletesItsMembersHighestIdFirst)
{
   SimGroup* group = watchedSet<SimGroup>("Owner");
   // The ids rise and fall in the order of adding. Deleting in reverse order of adding would give
   // 9, 3, 5, so the expected 9, 5, 3 can only come from sorting by id.
   for (SimObjectId id : {5u, 3u, 9u})
   {
      // Must come before member is called, because registering the object is what uses up the
      // forced id.
      Sim::forceNextObjectId(id);
      group->addObject(member((std::string("m") + std::to_string(id)).c_str()));
   }
   gEvents.clear();
   group->deleteObject();
   EXPECT_EQ(gEvents, (std::vector<std::string>{"owner.onObjectRemoved(9)", "owner.onObjectRemoved(5)",
                                                "owner.onObjectRemoved(3)"}));
   for (const char* name : {"m5", "m3", "m9"})
      EXPECT_EQ(Sim::lookupObject(name), nullptr);
}

TEST_F(SimSetTest, ADeletedObjectLeavesEverySet)
{
   SimSet* first = watchedSet<SimSet>("First");
   SimSet* second = watchedSet<SimSet>("Second");
   SimObject* object = member("shared");
   first->addObject(object);
   second->addObject(object);
   std::string id = object->getIdString();
   gEvents.clear();
   object->deleteObject();
   EXPECT_TRUE(first->empty());
   EXPECT_TRUE(second->empty());
   // One notice from each set. Which set speaks first is left open, so the test searches for the
   // line and does not compare the whole list.
   EXPECT_EQ(gEvents.size(), 2u);
   EXPECT_NE(std::find(gEvents.begin(), gEvents.end(), "first.onObjectRemoved(" + id + ")"), gEvents.end());
   first->deleteObject();
   second->deleteObject();
}

TEST_F(SimSetTest, ReorderingKeepsTheOtherMembersInPlace)
{
   SimSet* set = make<SimSet>();
   SimObject* a = member("a");
   SimObject* b = member("b");
   SimObject* c = member("c");
   SimObject* outsider = member("outsider");
   for (SimObject* object : {a, b, c})
      set->addObject(object);

   // Both objects must be members, so a stranger in either position gives false and changes
   // nothing. Moving a member before itself counts as success and also changes nothing.
   EXPECT_FALSE(set->moveChildBefore(a, outsider));
   EXPECT_FALSE(set->moveChildBefore(outsider, a));
   EXPECT_TRUE(set->moveChildBefore(b, b));
   EXPECT_EQ(namesOf(set), "a b c");
   // The first name is moved to stand directly before the second: c goes before b, so a b c
   // becomes a c b. Moving a before b then gives c a b.
   callMethod(set, {"reorderChild", "c", "b"});
   EXPECT_EQ(namesOf(set), "a c b");
   callMethod(set, {"reorderChild", "a", "b"});
   EXPECT_EQ(namesOf(set), "c a b");
   // b is the last member already, so the order stays.
   callMethod(set, {"pushToBack", "b"});
   EXPECT_EQ(namesOf(set), "c a b");
   callMethod(set, {"pushToBack", "c"});
   EXPECT_EQ(namesOf(set), "a b c");
   callMethod(set, {"bringToFront", "c"});
   EXPECT_EQ(namesOf(set), "c a b");
   // The cast gives all entries one type, without which the list could not be deduced.
   for (SimObject* object : {a, b, c, outsider, static_cast<SimObject*>(set)})
      object->deleteObject();
}

TEST_F(SimSetTest, InternalNamesAreSearchedDepthFirst)
{
   SimSet* top = make<SimSet>();
   SimSet* nested = make<SimSet>();
   SimObject* direct = member("direct");
   SimObject* deep = member("deep");
   SimObject* other = member("other");
   // The nested set is added before the direct member. That order decides which of the two objects
   // named item a recursive search meets first.
   top->addObject(nested);
   top->addObject(direct);
   nested->addObject(deep);
   nested->addObject(other);
   direct->assignInternalName("item");
   deep->assignInternalName("item");
   other->assignInternalName("lone");

   // Without the recursion flag only direct members are compared. With it the search enters nested
   // before it reaches direct, so the deeper object wins.
   EXPECT_EQ(callMethod(top, {"findObjectByInternalName", "item"}), direct->getIdString());
   EXPECT_EQ(callMethod(top, {"findObjectByInternalName", "item", "true"}), deep->getIdString());
   EXPECT_EQ(callMethod(top, {"findObjectByInternalName", "lone"}), "");
   // The search ignores case, and both "true" and "1" turn recursion on.
   EXPECT_EQ(callMethod(top, {"findObjectByInternalName", "LONE", "1"}), other->getIdString());
   // A name already in use gets a number starting at 0. A name that is free comes back unchanged.
   EXPECT_EQ(Sim::getUniqueInternalName("item", top, false), String("item0"));
   EXPECT_EQ(Sim::getUniqueInternalName("free", top, false), String("free"));
   for (SimObject* object :
        {direct, deep, other, static_cast<SimObject*>(nested), static_cast<SimObject*>(top)})
      object->deleteObject();
}

TEST_F(SimSetTest, CountsAndIndexesFollowTheMembers)
{
   SimSet* set = make<SimSet>();
   SimSet* nested = make<SimSet>();
   SimObject* plain = member("SimTestPlain");
   set->addObject(plain);
   set->addObject(nested);
   nested->addObject(member("n1"));
   nested->addObject(member("n2"));

   // Two direct members and the two inside the nested set make 4, while getCount sees the direct
   // ones only.
   EXPECT_EQ(callMethod(set, {"getFullCount"}), "4");
   EXPECT_EQ(callMethod(set, {"getCount"}), "2");
   EXPECT_EQ(callMethod(set, {"getObject", "1"}), nested->getIdString());
   EXPECT_EQ(callMethod(set, {"getObjectIndex", "SimTestPlain"}), "0");
   // n1 sits in the nested set, and getObjectIndex looks at direct members, so the answer is -1.
   EXPECT_EQ(callMethod(set, {"getObjectIndex", "n1"}), "-1");
   EXPECT_EQ(callMethod(set, {"isMember", "SimTestPlain"}), "1");
   EXPECT_EQ(callMethod(set, {"isMember", "nobody"}), "0");

   VL2Test::ConsoleCapture capture;
   // With two members the valid indexes are 0 and 1. One step beyond either end gives an empty
   // result and one console line.
   EXPECT_EQ(callMethod(set, {"getObject", "-1"}), "");
   EXPECT_EQ(callMethod(set, {"getObject", "2"}), "");
   EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Set::getObject - index out of range.",
                                                        "Set::getObject - index out of range."}));
   capture.clear();
   callMethod(set, {"listObjects"});
   EXPECT_EQ(capture.lines(), (std::vector<std::string>{
                                  std::string("   ") + plain->getIdString() + ",\"SimTestPlain\": SimObject ",
                                  std::string("   ") + nested->getIdString() + ": SimSet (g)"}));
   // Deleting the nested set would leave n1 and n2 alive, so its members are deleted through it
   // first.
   nested->deleteAllObjects();
   for (SimObject* object : {plain, static_cast<SimObject*>(nested), static_cast<SimObject*>(set)})
      object->deleteObject();
}

TEST_F(SimSetTest, AddAndRemoveReportNamesThatResolveToNothing)
{
   SimSet* set = make<SimSet>();
   SimObject* a = member("a");
   VL2Test::ConsoleCapture capture;
   callMethod(set, {"add", "a", "ghost"});
   // The second a still exists as an object but has just left the set, which gives a different
   // message from a name that resolves to nothing.
   callMethod(set, {"remove", "a", "a"});
   // Here a is no longer a member and ghost does not exist, yet neither produces a line.
   callMethod(set, {"removeSilent", "a", "ghost"});
   EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Set::add: Object \"ghost\" doesn't exist",
                                                        "Set::remove: Object \"a\" does not exist in set"}));
   EXPECT_TRUE(set->empty());
   a->deleteObject();
   set->deleteObject();
}

TEST_F(SimSetTest, RandomMembersComeFromTheSet)
{
   SimSet* set = make<SimSet>();
   EXPECT_EQ(callMethod(set, {"getRandom"}), "");
   SimObject* only = member("only");
   set->addObject(only);
   // With a single member the random choice has one possible result, so it can be compared
   // exactly.
   EXPECT_EQ(callMethod(set, {"getRandom"}), only->getIdString());
   EXPECT_EQ(callMethod(set, {"getRandomAndRemove"}), only->getIdString());
   EXPECT_TRUE(set->empty());
   only->deleteObject();
   set->deleteObject();
}

TEST_F(SimSetTest, MembershipMethodsAreSeenOnceTheirNamespaceDefinesThem)
{
   // The answer is kept for the set's namespace: it follows a method defined later, and sets of
   // other namespaces asked between get their own. The class names are new on every run.
   static U32 run = 0;
   run++;
   const std::string watched = "SimTestSeenClass" + std::to_string(run);
   const std::string quiet = "SimTestQuietClass" + std::to_string(run);
   SimSet* first = new SimSet();
   first->setClassName(watched.c_str());
   first->registerWithSim();
   SimSet* second = new SimSet();
   second->setClassName(quiet.c_str());
   second->registerWithSim();
   const struct
   {
      // A step with a class name defines a method there. A step without one asks the set and
      // compares the answer.
      const char* defines;
      const char* method;
      SimSet* set;
      bool seen;
   } steps[] = {
       {nullptr, nullptr, first, false},  {nullptr, nullptr, first, false},
       {nullptr, nullptr, second, false}, {watched.c_str(), "onObjectRemoved", nullptr, false},
       {nullptr, nullptr, first, true},   {nullptr, nullptr, second, false},
       {nullptr, nullptr, first, true},   {quiet.c_str(), "onObjectAdded", nullptr, false},
       {nullptr, nullptr, second, true},  {nullptr, nullptr, first, true},
   };
   for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); i++)
   {
      if (steps[i].defines)
         Con::addStringCommand(steps[i].defines, steps[i].method, recordSetCallback, "", 3, 3);
      else
         EXPECT_EQ(steps[i].set->membershipChangesAreSeenByMethods(), steps[i].seen) << "step " << i;
   }
   first->deleteObject();
   second->deleteObject();
}

TEST_F(SimSetTest, CallOnChildrenReachesNestedMembersThatHaveTheMethod)
{
   SimGroup* top = make<SimGroup>("Top");
   SimGroup* nested = make<SimGroup>("Nested");
   top->addObject(member("first"));
   top->addObject(nested);
   top->addObject(make("noMethod"));
   nested->addObject(member("inner"));

   callMethod(top, {"callOnChildren", "simTestVisit", "arg"});
   // The walk goes down into Nested by itself. The group does not have the method, so it adds no
   // line of its own, and neither does noMethod.
   EXPECT_EQ(gEvents, (std::vector<std::string>{"simTestVisit:first,arg", "simTestVisit:inner,arg"}));
   gEvents.clear();
   callMethod(top, {"callOnChildrenNoRecurse", "simTestVisit"});
   EXPECT_EQ(gEvents, (std::vector<std::string>{"simTestVisit:first"}));
   top->deleteObject();
}

TEST_F(SimSetTest, TreeWalksVisitEachNestedMemberOncePreOrder)
{
   SimGroup* top = make<SimGroup>("Top");
   SimSet* set = make<SimSet>("set");
   SimGroup* group = make<SimGroup>("group");
   top->addObject(set);
   top->addObject(group);
   top->addObject(make("last"));
   set->addObject(make("inSet"));
   group->addObject(make("inGroup"));

   std::string all, groupsOnly;
   for (SimSetTreeIterator walk(top); walk.current(); walk.next())
      all += lower(walk.current()->getName()) + " ";
   SimSetTreeIterator groups(top);
   // nextInGroups visits the plain set but does not go down into it, so inset is missing from the
   // second list while ingroup is there.
   for (; groups.current(); groups.nextInGroups())
      groupsOnly += lower(groups.current()->getName()) + " ";
   EXPECT_EQ(all, "set inset group ingroup last ");
   EXPECT_EQ(groupsOnly, "set group ingroup last ");
   // The plain set does not own inSet, so deleting the top group would not reach it.
   Sim::lookupObject("inSet")->deleteObject();
   top->deleteObject();
}

TEST_F(SimSetTest, DeleteAllObjectsOfASetDoesNotTellTheSet)
{
   SimSet* set = watchedSet<SimSet>("Plain");
   SimGroup* group = watchedSet<SimGroup>("Owning");
   set->addObject(member("s1"));
   group->addObject(member("g1"));
   gEvents.clear();
   callMethod(set, {"deleteAllObjects"});
   // The members of the plain set are gone, but no callback told the set about it. The group below
   // reports its member as it goes.
   EXPECT_TRUE(gEvents.empty());
   callMethod(group, {"deleteAllObjects"});
   EXPECT_EQ(gEvents.size(), 1u);
   EXPECT_EQ(Sim::lookupObject("s1"), nullptr);
   EXPECT_EQ(Sim::lookupObject("g1"), nullptr);
   set->deleteObject();
   group->deleteObject();
}

TEST_F(SimSetTest, ClearEmptiesASetAndSignalsOnce)
{
   SimSet* set = watchedSet<SimSet>("Cleared");
   set->addObject(member("x"));
   set->setChangedSignal().insertByOrder(recordChange);
   callMethod(set, {"clear"});
   // Adding x has already logged a line, so the last entry is checked. It reads as the kind of
   // change, the set's name in lower case and a dash for no object.
   EXPECT_EQ(gEvents.back(), "cleared cleared -");
   EXPECT_NE(Sim::lookupObject("x"), nullptr);
   Sim::lookupObject("x")->deleteObject();
   set->deleteObject();
}

extern "C"
{
   // These functions install a host function for all sets, not for one. Passing null takes it out
   // again.
   void set_cbSimSet_onObjectAdded(void (*host)(SimSet* set, SimObject* object));
   void set_cbSimSet_onObjectRemoved(void (*host)(SimSet* set, SimObject* object));
}

namespace
{
// Kept apart from gEvents, so the test can tell which of the two routes a notice took.
std::vector<std::string> gHostEvents;
void hostAdded(SimSet* set, SimObject* object)
{
   gHostEvents.push_back("added " + lower(set->getName()) + " " + lower(object->getName()));
}
void hostRemoved(SimSet* set, SimObject* object)
{
   gHostEvents.push_back("removed " + lower(set->getName()) + " " + lower(object->getName()));
}
} // namespace

TEST_F(SimSetTest, InstalledHostFunctionsHearMembershipInsteadOfTheScript)
{
   SimSet* set = watchedSet<SimSet>("Hosted");
   SimObject* object = member("guest");
   gHostEvents.clear();
   // Installed after the objects are made and before the first add, so the list holds this test's
   // two changes and nothing else.
   set_cbSimSet_onObjectAdded(&hostAdded);
   set_cbSimSet_onObjectRemoved(&hostRemoved);
   set->addObject(object);
   set->dropObject(object);
   // The installed functions apply to the whole process, so they have to come out before other
   // sets change. The script callbacks then work again, as the next add shows.
   set_cbSimSet_onObjectAdded(nullptr);
   set_cbSimSet_onObjectRemoved(nullptr);
   EXPECT_EQ(gHostEvents, (std::vector<std::string>{"added hosted guest", "removed hosted guest"}));
   EXPECT_TRUE(gEvents.empty()) << "the script methods are not called as well";

   set->addObject(object);
   EXPECT_EQ(gEvents,
             std::vector<std::string>{"hosted.onObjectAdded(" + std::string(object->getIdString()) + ")"});
   object->deleteObject();
   set->deleteObject();
}

TEST_F(SimSetTest, DuplicatesShareOrCopyMembers)
{
   SimGroup* home = make<SimGroup>("Home");
   SimSet* set = make<SimSet>("SimTestPack");
   home->addObject(set);
   SimObject* item = member("item");
   set->addObject(item);
   SimSet* copy = dynamic_cast<SimSet*>(set->duplicate());
   ASSERT_NE(copy, nullptr);
   // The copy gets a number after the name, lands in the same group and refers to the same item,
   // since a set can share members.
   EXPECT_STREQ(copy->getName(), "SimTestPack2");
   EXPECT_EQ(copy->getGroup(), home);
   EXPECT_EQ(copy->first(), item);

   SimGroup* owner = make<SimGroup>("SimTestOwner");
   owner->addObject(make("SimTestPart"));
   SimGroup* deep = dynamic_cast<SimGroup*>(owner->duplicateDeep());
   ASSERT_NE(deep, nullptr);
   ASSERT_EQ(deep->size(), 1u);
   EXPECT_STREQ(deep->first()->getName(), "SimTestPart2");
   // An object belongs to one group at a time, so a plain duplicate of a group cannot share the
   // members and stays empty. duplicateDeep copies them instead.
   SimGroup* shallow = dynamic_cast<SimGroup*>(owner->duplicate());
   ASSERT_NE(shallow, nullptr);
   EXPECT_EQ(shallow->size(), 0u);
   // The set and its copy are not listed, because home owns both. The item belongs to no group
   // here and must be deleted by itself.
   for (SimObject* object : {static_cast<SimObject*>(home), item, static_cast<SimObject*>(owner),
                             static_cast<SimObject*>(deep), static_cast<SimObject*>(shallow)})
      object->deleteObject();
}

TEST_F(SimSetTest, ScriptSortOrdersByTheComparison)
{
   // The comparison command stays in the console after the test, so it is added once per process.
   static bool registered = false;
   if (!registered)
      Con::addIntCommand(
          nullptr, "simTestByIdDescending",
          [](SimObject*, S32, const char** argv) { return std::atoi(argv[2]) - std::atoi(argv[1]); }, "", 3,
          3);
   registered = true;
   SimSet* set = make<SimSet>();
   SimObject* a = member("a");
   SimObject* b = member("b");
   SimObject* c = member("c");
   for (SimObject* object : {b, a, c})
      set->addObject(object);
   callMethod(set, {"sort", "simTestByIdDescending"});
   EXPECT_EQ(namesOf(set), "c b a");
   for (SimObject* object : {a, b, c, static_cast<SimObject*>(set)})
      object->deleteObject();
}

TEST_F(SimSetTest, AGroupOfThousandsIsDeletedCleanly)
{
   SimGroup* group = make<SimGroup>();
   SimSet* watcher = make<SimSet>();
   for (int i = 0; i < 5000; i++)
   {
      SimObject* object = make();
      group->addObject(object);
      // Every third object is also held by a second set, and every seventh has a name. Deleting
      // the group must therefore clear other sets and the name lookup as well, for 5,000 members
      // in one go.
      if (i % 3 == 0)
         watcher->addObject(object);
      if (i % 7 == 0)
         object->assignName((std::string("SimTestMany") + std::to_string(i)).c_str());
   }
   group->deleteObject();
   EXPECT_TRUE(watcher->empty());
   EXPECT_EQ(Sim::lookupObject("SimTestMany7"), nullptr);
   watcher->deleteObject();
}

TEST_F(SimSetTest, NestingOfAnyDepthIsWalkedAndDeletedInBoundedStack)
{
   // Within the limit every walk answers in full; a chain far deeper than the native stack could
   // recurse through ends each walk at the limit with one error line, and is still deleted whole.
   for (U32 depth : {500u, 200000u})
   {
      SimGroup* top = make<SimGroup>("SimTestDeepTop");
      SimGroup* bottom = top;
      std::string path = "SimTestDeepTop";
      // The loop adds depth - 1 groups below the top one, so together they are depth groups. Each
      // is named and its name joined to the path, which can later lead the whole way down.
      for (U32 i = 1; i < depth; i++)
      {
         SimGroup* next = make<SimGroup>();
         const std::string name = "SimTestLevel" + std::to_string(i);
         next->assignName(name.c_str());
         bottom->addObject(next);
         bottom = next;
         path += "/" + name;
      }
      SimObject* deepest = member("deepestMember");
      deepest->assignInternalName("deepest");
      bottom->addObject(deepest);
      // A set outside the chain holds the deepest object, which shows later whether the deletion
      // really reached the bottom.
      SimSet* watcher = make<SimSet>();
      watcher->addObject(deepest);
      const bool tooDeep = depth > SimSet::MaxNestingDepth;

      struct Walk
      {
         const char* operation;
         // Tells whether the walk gave the complete answer. The functions refer to variables of
         // the current pass of the loop, so they can only be called within it.
         std::function<bool()> fullAnswer;
      };
      const Walk walks[] = {
          {"getCountRecursive", [&] { return top->getCountRecursive() == depth; }},
          {"findByInternalName",
           [&]
           {
              // The intern table must exist before it is used through the global pointer.
              InternTable::createGlobal();
              return top->findByInternalName(gInternTable->intern("deepest"), true) == deepest;
           }},
          {"callOnChildren",
           [&]
           {
              gEvents.clear();
              callMethod(top, {"callOnChildren", "simTestVisit"});
              return gEvents == std::vector<std::string>{"simTestVisit:deepestmember"};
           }},
          {"findChildByPathSegment",
           [&] { return Sim::lookupObject((path + "/deepestMember").c_str()) == deepest; }},
          {"duplicateDeep",
           [&]
           {
              SimGroup* copy = dynamic_cast<SimGroup*>(top->duplicateDeep());
              const bool whole = copy && copy->getCountRecursive() == depth;
              // A copy that was cut off at the limit still has to be deleted, so this depends on
              // whether there is a copy and not on whether it is whole.
              if (copy)
                 copy->deleteObject();
              return whole;
           }},
      };
      for (const Walk& walk : walks)
      {
         // A fresh capture for each walk, so that an error line can be tied to the operation that
         // caused it.
         VL2Test::ConsoleCapture capture;
         EXPECT_EQ(walk.fullAnswer(), !tooDeep) << walk.operation << " at depth " << depth;
         const std::string error =
             std::string("::") + walk.operation + " - sets nested deeper than 1000 levels";
         EXPECT_EQ(capture.contains(error), tooDeep) << walk.operation << " at depth " << depth;
         size_t errors = 0;
         // The comparison adds 1 for a matching line and 0 otherwise. More than one match would
         // mean that the error is repeated while the walk unwinds.
         for (const std::string& line : capture.lines())
            errors += line.find("sets nested deeper") != std::string::npos;
         EXPECT_LE(errors, 1u) << walk.operation;
      }
      U32 visited = 0;
      for (SimSetTreeIterator walk(top); walk.current(); walk.next())
         visited++;
      // Every level has a single member, so the number of visits equals the depth reached. The
      // iterator stops at the limit without going further.
      EXPECT_EQ(visited, tooDeep ? SimSet::MaxNestingDepth : depth);

      // The id is saved now, because the pointer must not be used once the chain has been deleted.
      const SimObjectId deepestId = deepest->getId();
      top->deleteObject();
      EXPECT_EQ(Sim::lookupObject(std::to_string(deepestId).c_str()), nullptr) << depth;
      EXPECT_TRUE(watcher->empty()) << depth;
      EXPECT_EQ(Sim::lookupObject("SimTestLevel1"), nullptr) << depth;
      watcher->deleteObject();
   }
}

TEST_F(SimSetTest, SetsHoldingEachOtherEndTheWalksAndGroupsRefuseTheirOwnGroup)
{
   SimSet* a = make<SimSet>();
   SimSet* b = make<SimSet>();
   a->addObject(b);
   b->addObject(a);
   {
      VL2Test::ConsoleCapture capture;
      // Each of the two sets holds one member, so the walk counts one per level and ends with
      // exactly the limit.
      EXPECT_EQ(a->getCountRecursive(), SimSet::MaxNestingDepth);
      EXPECT_TRUE(capture.contains("SimSet::getCountRecursive - sets nested deeper"));
      U32 visited = 0;
      for (SimSetTreeIterator walk(a); walk.current(); walk.next())
         visited++;
      EXPECT_EQ(visited, SimSet::MaxNestingDepth);
   }
   a->deleteObject();
   // Deleting one set removes it from the other, which breaks the circle.
   EXPECT_TRUE(b->empty());
   b->deleteObject();

   // Taking a group into one it holds, directly or further down, would cut both out of the tree.
   SimGroup* outer = make<SimGroup>("SimTestOuter");
   SimGroup* middle = make<SimGroup>();
   SimGroup* inner = make<SimGroup>();
   outer->addObject(middle);
   middle->addObject(inner);
   SimGroup* const home = outer->getGroup();
   // Tries the direct holder case with middle and the indirect one with inner. In both cases the
   // outer group must stay where it was.
   for (SimGroup* holder : {middle, inner})
   {
      VL2Test::ConsoleCapture capture;
      holder->addObject(outer);
      EXPECT_TRUE(capture.contains("SimGroup::addObject - (" + std::string(holder->getIdString()) +
                                   ") can't add its own group (" + outer->getIdString() + ")!"));
      EXPECT_EQ(outer->getGroup(), home);
   }
   // Gives inner a member before the move, so a group with content of its own is moved. From outer
   // holding middle holding inner, this leads to middle and inner side by side in outer.
   inner->addObject(make<SimGroup>());
   outer->addObject(inner);
   EXPECT_EQ(inner->getGroup(), outer) << "a group moves up to one that holds it";
   middle->addObject(make<SimGroup>());
   // The two are neighbours now, so middle no longer holds inner and may be taken into it.
   inner->addObject(middle);
   EXPECT_EQ(middle->getGroup(), inner) << "a non-empty group moves down beside its old holder";
   outer->deleteObject();
}

// --- saving into script files
// -------------------------------------------------------------------------------

class SimSetSaveTest : public SimSetTest
{
protected:
   std::string readFile(const std::string& path)
   {
      // Binary mode keeps the line ends as they are in the file. Text mode could turn \r\n into \n
      // and hide a difference the tests look for.
      std::ifstream in(path, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      return text.str();
   }
};

TEST_F(SimSetSaveTest, SaveAllReplacesOnlyTheTextBetweenTheMarkers)
{
   const std::string block = "//--- OBJECT WRITE BEGIN ---\r\n"
                             "new SimSet(SimTestSaved) {\r\n"
                             "   forceLinkName = \"0\";\r\n"
                             "   canSave = \"1\";\r\n"
                             "   canSaveDynamicFields = \"1\";\r\n"
                             "};\r\n"
                             "//--- OBJECT WRITE END ---\r\n";
   struct Case
   {
      const char* old;
      std::string saved;
   };
   const Case cases[] = {
       {"a\n//--- OBJECT WRITE BEGIN ---\nold\n//--- OBJECT WRITE END ---\r\nb", "a\r\n" + block + "b\r\n"},
       {"a\n//--- OBJECT WRITE BEGIN ---\nkept\n", "a\r\n" + block + "kept\r\n"},
       {"a\rb", "a\r\nb\r\n" + block},
   };
   SimSet* set = make<SimSet>("SimTestSaved");
   for (const Case& c : cases)
   {
      // A new volume for each case, so that no file from the previous one is found.
      GameVolume volume(false);
      volume.folder().write("level.cs", c.old);
      EXPECT_EQ(callMethod(set, {"saveAll", "game:/level.cs"}), "1");
      EXPECT_EQ(readFile(volume.native("level.cs")), c.saved) << c.old;
      // The variable must be empty again once the save is over.
      EXPECT_STREQ(Con::readVariable("$DocRoot"), "");
   }
   set->deleteObject();
}

TEST_F(SimSetSaveTest, ANewFileGetsTheBlockAlone)
{
   GameVolume volume(false);
   SimGroup* group = make<SimGroup>("SimTestOuter");
   SimObject* inner = make("SimTestSavedInner");
   SimObject* transient = make("Transient");
   // An object that may not be saved is left out of the block, although it stays in the group.
   transient->allowSaving(false);
   group->addObject(inner);
   group->addObject(transient);
   {
      VL2Test::ConsoleCapture capture;
      // A missing file is reported in the console but is no failure: the block becomes the whole
      // content.
      EXPECT_TRUE(group->saveAll("game:/fresh.cs"));
      EXPECT_TRUE(capture.contains("[DEV] FileObject does not exist at game:/fresh.cs!"));
   }
   EXPECT_EQ(readFile(volume.native("fresh.cs")), "//--- OBJECT WRITE BEGIN ---\r\n"
                                                  "new SimGroup(SimTestOuter) {\r\n"
                                                  "   forceLinkName = \"0\";\r\n"
                                                  "   canSave = \"1\";\r\n"
                                                  "   canSaveDynamicFields = \"1\";\r\n"
                                                  "\r\n"
                                                  "   new SimObject(SimTestSavedInner) {\r\n"
                                                  "      forceLinkName = \"0\";\r\n"
                                                  "      canSave = \"1\";\r\n"
                                                  "      canSaveDynamicFields = \"1\";\r\n"
                                                  "   };\r\n"
                                                  "};\r\n"
                                                  "//--- OBJECT WRITE END ---\r\n");
   // No temporary file may remain beside the finished one.
   EXPECT_FALSE(std::filesystem::exists(volume.native("fresh.cs.tmp")));
   group->deleteObject();
}

TEST_F(SimSetSaveTest, AFileThatCannotBeWrittenIsLeftAlone)
{
   GameVolume volume(false);
   // A plain file stands where the path needs a folder, so level.cs cannot be created. The save
   // must return false and leave that file as it was.
   volume.folder().write("blocked", "not a folder");
   SimSet* set = make<SimSet>("SimTestSaved");
   VL2Test::ConsoleCapture capture;
   EXPECT_FALSE(set->saveAll("game:/blocked/level.cs"));
   EXPECT_EQ(readFile(volume.native("blocked")), "not a folder");
   set->deleteObject();
}
