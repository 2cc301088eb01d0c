/*
 * Registers small native callbacks in console namespaces and checks which of them a name reaches
 * through parent links, active packages and redefinitions. Tests call by name through
 * ConsoleTest::call, or look entries up with entryNamed and parentEntryNamed, and a LevelCapture
 * gathers the log lines that refused calls print. Namespaces, the active package list, the
 * evaluation stack and the engine's initialized flag are reached through statics and globals, so
 * the tests use names of their own and undo their activations, frames and flag changes. Within a
 * test the order of steps matters, since later expectations build on the links and entries made
 * earlier.
 */
#include "console/consoleInternal.h"

#include "console/console.h"
#include "console/scriptObjectTestSupport.h"
#include "consoleTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <vector>

using ConsoleTest::call;
using ConsoleTest::intern;

namespace
{
// The string callbacks differ in nothing but the text they return, so a call's result tells which
// of several entries under one name was run.
const char* answerBase(SimObject*, S32, const char**)
{
   return "base";
}
const char* answerA(SimObject*, S32, const char**)
{
   return "A";
}
const char* answerB(SimObject*, S32, const char**)
{
   return "B";
}
bool answerTrue(SimObject*, S32, const char**)
{
   return true;
}
F32 answerHalf(SimObject*, S32, const char**)
{
   return 0.5f;
}
// Gives back the count it was called with, which includes the function's own name: a call with
// "nsArgCheck" and "a" answers 2.
S32 answerArgc(SimObject*, S32 argc, const char**)
{
   return argc;
}
// A void command gives its caller an empty string, just as a refused call does, so this counter is
// what shows that the callback really ran.
S32 gVoidCalls = 0;
void countVoidCall(SimObject*, S32, const char**)
{
   gVoidCalls++;
}

/// The entry a Parent call inside the visible entry of 'name' reaches.
NamespaceEntry* parentOfVisible(const char* name)
{
   // The search for the parent has to start from the namespace that holds the visible entry, which
   // is a package's own namespace while a package overrides the name. Starting from the global
   // namespace object instead could give a different answer. A name that nothing defines gives
   // null.
   NamespaceEntry* visible = Namespace::global()->entryNamed(intern(name));
   return visible ? visible->mNamespace->parentEntryNamed(intern(name)) : nullptr;
}
} // namespace

class ConsoleNamespaces : public testing::Test
{
protected:
   // Runs again before every test of the fixture, so startConsole is called repeatedly in one
   // process.
   void SetUp() override { ConsoleTest::startConsole(); }
};

TEST_F(ConsoleNamespaces, ArgumentCountIsCheckedBeforeTheCall)
{
   // The limits 2 and 3 count the function's name as well, so this accepts one or two arguments.
   Con::addIntCommand(nullptr, "nsArgCheck", answerArgc, "nsArgCheck(a, [b])", 2, 3);
   EXPECT_STREQ("2", call({"nsArgCheck", "a"}));
   EXPECT_STREQ("3", call({"nsArgCheck", "a", "b"}));

   ConsoleTest::LevelCapture capture;
   EXPECT_STREQ("", call({"nsArgCheck", "a", "b", "c"}));
   EXPECT_STREQ("", call({"nsArgCheck"}));
   // Two refused calls, one with too many arguments and one with too few, log two warnings each:
   // the wrong count and the usage line.
   ASSERT_EQ(4u, capture.all().size());
   EXPECT_TRUE(capture.has(ConsoleLogLevelWarning, "::nsArgCheck - wrong number of arguments."));
   EXPECT_TRUE(capture.has(ConsoleLogLevelWarning, "usage: nsArgCheck(a, [b])"));

   U32 count = 0;
   const ConsoleLogEntry* entries = Con::borrowLogEntries(&count);
   // Guards the indexing below: with an empty log, count - 1 would wrap around.
   ASSERT_GE(count, 2u);
   EXPECT_EQ(ConsoleLogKindScript, entries[count - 1].kind);
   Con::returnLogEntries();
}

// A function or method registered without usage text still tells the caller what it takes.
TEST_F(ConsoleNamespaces, AWrongCountNamesTheArgumentsWhereTheUsageTextIsEmpty)
{
   struct Case
   {
      const char* space;
      const char* name;
      // Both limits include the name itself, so the usage text shows them less one: 2 and 5 read
      // as "1 to 4 arguments". A most of 0 sets no upper limit, which turns 3 and 0 into "at least
      // 2 arguments".
      S32 least, most;
      std::vector<const char*> call;
      const char* usage;
   };
   const std::vector<Case> cases = {
       {nullptr, "usageNone", 1, 1, {"usageNone", "x"}, "usage: usageNone() takes no arguments"},
       {nullptr, "usageOne", 2, 2, {"usageOne"}, "usage: usageOne() takes 1 argument"},
       {nullptr, "usageThree", 4, 4, {"usageThree"}, "usage: usageThree() takes 3 arguments"},
       {nullptr, "usageRange", 2, 5, {"usageRange"}, "usage: usageRange() takes 1 to 4 arguments"},
       {nullptr, "usageOpen", 3, 0, {"usageOpen"}, "usage: usageOpen() takes at least 2 arguments"},
       {"UsageSpace", "method", 3, 3, {"method", "1"}, "usage: UsageSpace::method() takes 1 argument"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      Con::addIntCommand(c.space, c.name, answerArgc, "", c.least, c.most);
      // A method's entry has to be looked for in its own namespace; a null space stands for the
      // global one, as it does in the registration above.
      Namespace* space = c.space ? Namespace::findExisting(intern(c.space)) : Namespace::global();
      ASSERT_TRUE(space);
      NamespaceEntry* entry = space->entryNamed(intern(c.name));
      ASSERT_TRUE(entry);
      ConsoleTest::LevelCapture capture;
      // The case is const, so its vector hands out pointers to const elements alone; execute gets
      // a modifiable copy.
      std::vector<const char*> argv = c.call;
      EXPECT_STREQ("", entry->execute(S32(argv.size()), argv.data(), nullptr));
      EXPECT_TRUE(capture.has(ConsoleLogLevelWarning, c.usage));
   }
}

TEST_F(ConsoleNamespaces, ResultsOfTheCallbackKinds)
{
   // With both limits 0 the count goes unchecked, which is why nsFloat below may be given an extra
   // argument and nsUnchecked answers 5 for its name and four arguments.
   Con::addBoolCommand(nullptr, "nsBool", answerTrue, "", 0, 0);
   Con::addFloatCommand(nullptr, "nsFloat", answerHalf, "", 0, 0);
   Con::addIntCommand(nullptr, "nsUnchecked", answerArgc, "", 0, 0);
   Con::addVoidCommand(nullptr, "nsVoid", countVoidCall, "", 1, 1);
   EXPECT_STREQ("1", call({"nsBool"}));
   EXPECT_STREQ("0.5", call({"nsFloat", "x"}));
   EXPECT_STREQ("5", call({"nsUnchecked", "1", "2", "3", "4"}));
   // Reset right before the call, so that the 1 expected below holds even if the test runs more
   // than once in the process.
   gVoidCalls = 0;
   EXPECT_STREQ("", call({"nsVoid"}));
   EXPECT_EQ(1, gVoidCalls);
   EXPECT_TRUE(Con::functionExists("nsBool"));
   EXPECT_FALSE(Con::functionExists("nsNeverDefinedFunctionName"));
}

TEST_F(ConsoleNamespaces, RedefinitionReplacesTheEntry)
{
   Namespace* ns = Con::namespaceByName("NsRedefine");
   ns->addStringCommand(intern("twice"), answerA, "first", 0, 0);
   // Taken after the first definition; the second must leave it unchanged, as it reuses the entry
   // instead of adding one.
   U16 count = ns->mEntryCount;
   ns->addStringCommand(intern("twice"), answerB, "second", 0, 0);
   EXPECT_EQ(count, ns->mEntryCount);
   EXPECT_STREQ("B", call({"twice"}, ns));
   EXPECT_STREQ("second", ns->entryNamed(intern("twice"))->mUsage);
}

TEST_F(ConsoleNamespaces, RedefinitionsKeepEveryEntryInItsPlace)
{
   // Many names, so that finding the entry to replace cannot be a walk that happens to be short.
   Namespace* ns = Con::namespaceByName("NsManyEntries");
   // Shares the name many7 with the first namespace, to show that replacing entries is confined to
   // the namespace it is done in.
   Namespace* other = Con::namespaceByName("NsManyEntriesOther");
   const int count = 600;
   std::vector<NamespaceEntry*> first;
   for (int i = 0; i < count; i++)
   {
      const std::string name = "many" + std::to_string(i);
      ns->addStringCommand(intern(name.c_str()), answerA, "first", 0, 0);
      // Keeps the entry's address in order of definition. The walk below compares against these,
      // so a replacement that allocated a new entry or moved the old one would be noticed.
      first.push_back(ns->entryNamed(intern(name.c_str())));
   }
   // The same names elsewhere are entries of their own.
   other->addStringCommand(intern("many7"), answerBase, "other", 0, 0);
   for (int i = 0; i < count; i += 3)
      ns->addStringCommand(intern(("many" + std::to_string(i)).c_str()), answerB, "second", 0, 0);

   EXPECT_EQ(count, ns->mEntryCount);
   // The list runs from the newest entry back, so the index starts one past the end: the head must
   // be first[599] and the last entry first[0]. Ending at 0 shows that none is missing, and the
   // assertion in the loop stops a list that is too long.
   int index = count;
   for (NamespaceEntry* walk = ns->mEntryList; walk; walk = walk->mNext)
   {
      // Newest first, each replaced entry where it was.
      ASSERT_GT(index, 0);
      index--;
      EXPECT_EQ(first[size_t(index)], walk) << index;
      EXPECT_STREQ(index % 3 == 0 ? "second" : "first", walk->mUsage) << index;
   }
   EXPECT_EQ(0, index);
   // 300 divides by three and was redefined, so it answers B; 301 leaves a remainder of 1 and
   // keeps A.
   EXPECT_STREQ("B", call({"many300"}, ns));
   EXPECT_STREQ("A", call({"many301"}, ns));
   EXPECT_STREQ("base", call({"many7"}, other));
   EXPECT_EQ(1, other->mEntryCount);
}

TEST_F(ConsoleNamespaces, MethodsFallThroughTheParentChain)
{
   Namespace* grandParent = Con::namespaceByName("NsGrand");
   Namespace* parent = Con::namespaceByName("NsParent");
   Namespace* child = Con::namespaceByName("NsChild");
   // Both ways of linking take the parent first and the child second, giving the chain NsChild,
   // NsParent, NsGrand.
   ASSERT_TRUE(Con::setNamespaceParentByName("NsGrand", "NsParent"));
   ASSERT_TRUE(Con::setNamespaceParent(parent, child));
   grandParent->addStringCommand(intern("inherited"), answerBase, "", 0, 0);
   parent->addStringCommand(intern("overridden"), answerA, "", 0, 0);
   child->addStringCommand(intern("overridden"), answerB, "", 0, 0);

   EXPECT_STREQ("base", call({"inherited"}, child));
   EXPECT_STREQ("B", call({"overridden"}, child));
   EXPECT_EQ(nullptr, child->entryNamed(intern("nsNothingAnywhere")));
   // Skips the child's own definition and begins at its parent, as a Parent call made inside the
   // child's method does.
   NamespaceEntry* parentEntry = child->parentEntryNamed(intern("overridden"));
   ASSERT_NE(nullptr, parentEntry);
   EXPECT_EQ(parent, parentEntry->mNamespace);

   Vector<NamespaceEntry*> entries;
   Vector<StringTableEntry> seen;
   child->getEntryList(&entries, &seen, true);
   // Three definitions lie along the chain, but overridden counts once although both child and
   // parent define it; inherited is the second entry.
   EXPECT_EQ(2u, entries.size());

   ConsoleTest::LevelCapture capture;
   // A namespace that already has a parent refuses a different one. It must be unlinked first, and
   // unlinkClass in turn wants the parent that is really linked, so both calls here fail and leave
   // the link as it was.
   EXPECT_FALSE(child->setParent(grandParent));
   EXPECT_TRUE(
       capture.has(ConsoleLogLevelError,
                   "Error: cannot change namespace parent linkage of NsChild from NsParent to NsGrand."));
   EXPECT_FALSE(child->unlinkClass(grandParent));
   EXPECT_TRUE(capture.has(ConsoleLogLevelError,
                           "Namespace::unlinkClass - cannot unlink namespace parent linkage for NsChild for "
                           "NsParent."));
   EXPECT_EQ(parent, child->mParent);
   EXPECT_TRUE(child->unlinkClass(parent));
   EXPECT_EQ(nullptr, child->mParent);
}

// Each namespace remembers what names found through it: asking again takes no table, and every
// change that can alter an answer (a definition, a package, a parent link) is seen at once.
TEST_F(ConsoleNamespaces, RepeatedLookupsTakeNoTableAndSeeEveryChange)
{
   Namespace* grand = Con::namespaceByName("NsKeptGrand");
   Namespace* parent = Con::namespaceByName("NsKeptParent");
   Namespace* child = Con::namespaceByName("NsKeptChild");
   ASSERT_TRUE(Con::setNamespaceParent(grand, parent));
   ASSERT_TRUE(Con::setNamespaceParent(parent, child));
   // Adding a command returns its entry, and the lookups below are compared with these pointers
   // rather than with call results.
   NamespaceEntry* inGrand = grand->addStringCommand(intern("keptDeep"), answerBase, "", 0, 0);
   NamespaceEntry* inParent = parent->addStringCommand(intern("keptNear"), answerA, "", 0, 0);
   const StringTableEntry deep = intern("keptDeep");
   const StringTableEntry near = intern("keptNear");
   const StringTableEntry late = intern("keptLate");
   const StringTableEntry package = intern("NsKeptPackage");

   // Each case names the variables holding what keptDeep, keptNear and keptLate find from the child
   // after its change: a change may make the entry it is expected to find.
   NamespaceEntry* none = nullptr;
   NamespaceEntry* lateEntry = nullptr;
   NamespaceEntry* packaged = nullptr;
   struct Case
   {
      const char* change;
      std::function<void()> make;
      NamespaceEntry* const* expected[3];
   };
   // The cases run in this order and build on each other: the entry made for keptLate in the
   // second stays visible in all later ones, even while the parent is unlinked, because it belongs
   // to the child itself.
   const std::vector<Case> cases = {
       {"none", [] {}, {&inGrand, &inParent, &none}},
       {"a method defined where nothing was found",
        [&] { lateEntry = child->addStringCommand(late, answerB, "", 0, 0); },
        {&inGrand, &inParent, &lateEntry}},
       {"a package overriding an inherited method",
        [&]
        {
           // The package gets its own version of NsKeptParent. The override is defined before the
           // package is activated, and the child, one link below, must then find it in place of
           // the inherited method.
           Namespace* inPackage = Namespace::obtain(intern("NsKeptParent"), package);
           packaged = inPackage->addStringCommand(near, answerB, "", 0, 0);
           Namespace::activatePackage(package);
        },
        {&inGrand, &packaged, &lateEntry}},
       {"the package deactivated",
        [&] { Namespace::deactivatePackage(package); },
        {&inGrand, &inParent, &lateEntry}},
       {"the parent unlinked", [&] { ASSERT_TRUE(child->unlinkClass(parent)); }, {&none, &none, &lateEntry}},
       {"the parent linked again",
        [&] { ASSERT_TRUE(child->setParent(parent)); },
        {&inGrand, &inParent, &lateEntry}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.change);
      c.make();
      // The first round may have to search the tables again after the change. The second asks for
      // the same names and must leave the table counter alone, including for names that were not
      // found.
      for (int round = 0; round < 2; round++)
      {
         const U32 before = Namespace::tableLookups();
         EXPECT_EQ(*c.expected[0], child->entryNamed(deep));
         EXPECT_EQ(*c.expected[1], child->entryNamed(near));
         EXPECT_EQ(*c.expected[2], child->entryNamed(late));
         if (round == 1)
         {
            EXPECT_EQ(before, Namespace::tableLookups()) << "asked again";
         }
      }
   }

   // Many names: the remembered answers grow, and past their limit start again, still right.
   std::vector<NamespaceEntry*> many;
   // Defined two links above the child, so that a right answer needs the whole chain and not just
   // the child's own table.
   for (int i = 0; i < 300; i++)
      many.push_back(
          grand->addStringCommand(intern(("keptMany" + std::to_string(i)).c_str()), answerA, "", 0, 0));
   for (int round = 0; round < 2; round++)
   {
      const U32 before = Namespace::tableLookups();
      for (int i = 0; i < 300; i++)
         ASSERT_EQ(many[size_t(i)], child->entryNamed(intern(("keptMany" + std::to_string(i)).c_str()))) << i;
      if (round == 1)
      {
         EXPECT_EQ(before, Namespace::tableLookups());
      }
   }
   // Names that exist nowhere are remembered as well, and 2000 of them crowd the remembered
   // answers. The known names are then checked for correctness without counting table lookups,
   // since their answers may have been dropped meanwhile.
   for (int i = 0; i < 2000; i++)
      ASSERT_EQ(nullptr, child->entryNamed(intern(("keptNone" + std::to_string(i)).c_str()))) << i;
   for (int i = 0; i < 300; i++)
      ASSERT_EQ(many[size_t(i)], child->entryNamed(intern(("keptMany" + std::to_string(i)).c_str()))) << i;
   EXPECT_EQ(inGrand, child->entryNamed(deep));
   // A null name is allowed and finds nothing.
   EXPECT_EQ(nullptr, child->entryNamed(nullptr));
}

TEST_F(ConsoleNamespaces, AParentChangeOutdatesLookupsOnlyWhereOneWentThrough)
{
   // Each case unlinks the child from its parent and links it again, each after the case's lookups
   // under a count of their own: the count moves only where a lookup went through the child.
   Namespace* parent = Con::namespaceByName("NsSeenParent");
   Namespace* child = Con::namespaceByName("NsSeenChild");
   Namespace* under = Con::namespaceByName("NsSeenUnder");
   Namespace* other = Con::namespaceByName("NsSeenOther");
   const StringTableEntry name = intern("seenMethod");
   const StringTableEntry own = intern("seenOwn");
   const StringTableEntry underOwn = intern("seenUnderOwn");
   NamespaceEntry* inParent = parent->addStringCommand(name, answerA, "", 0, 0);
   NamespaceEntry* inChild = child->addStringCommand(own, answerB, "", 0, 0);
   NamespaceEntry* inUnder = under->addStringCommand(underOwn, answerB, "", 0, 0);
   // This link stays in place through all the cases; the one that changes is between child and
   // parent, one step further up.
   ASSERT_TRUE(Con::setNamespaceParent(child, under));
   struct Case
   {
      const char* lookups;
      std::function<void()> make;
      // Whether unlinking or linking the child must move the change count after these lookups.
      bool moves;
   };
   // What decides is whether the search passed through the child, not where it ended. A method
   // found in NsSeenUnder stops short of the child and leaves the count alone, while a Parent call
   // for the same name skips that entry, goes on to the child and makes it move.
   const std::vector<Case> cases = {
       {"none", [] {}, false},
       {"from another namespace", [&] { other->entryNamed(name); }, false},
       {"from the child", [&] { child->entryNamed(name); }, true},
       {"from the child, found in it", [&] { child->entryNamed(own); }, true},
       {"from under the child", [&] { under->entryNamed(name); }, true},
       {"from under the child, found there", [&] { under->entryNamed(underOwn); }, false},
       {"a Parent call's from under the child", [&] { under->parentEntryNamed(underOwn); }, true},
       {"every entry from under the child",
        [&]
        {
           Vector<NamespaceEntry*> entries;
           Vector<StringTableEntry> names;
           under->getEntryList(&entries, &names, false);
        },
        true},
       {"from the child before the count last moved",
        [&]
        {
           // Moving the count already outdates this lookup's answer, so the link change that
           // follows has nothing left to outdate.
           child->entryNamed(name);
           Namespace::noteLinkChange();
        },
        false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.lookups);
      ASSERT_TRUE(child->setParent(parent));
      // Begins a fresh count, so that lookups made for earlier cases or by setParent's
      // surroundings do not affect this one.
      Namespace::noteLinkChange();
      c.make();
      U32 before = Namespace::changeCount();
      ASSERT_TRUE(child->unlinkClass(parent));
      EXPECT_EQ(Namespace::changeCount() != before, c.moves) << "unlinked";
      // What every lookup finds follows the link either way.
      EXPECT_EQ(nullptr, under->entryNamed(name));
      EXPECT_EQ(inChild, under->entryNamed(own));
      EXPECT_EQ(inUnder, under->entryNamed(underOwn));
      // The three checks above were lookups through the child themselves. Without a new count here
      // they would make the linking below move it in every case.
      Namespace::noteLinkChange();
      c.make();
      before = Namespace::changeCount();
      ASSERT_TRUE(child->setParent(parent));
      EXPECT_EQ(Namespace::changeCount() != before, c.moves) << "linked";
      EXPECT_EQ(inParent, under->entryNamed(name));
      EXPECT_EQ(inParent, child->entryNamed(name));
      // Leaves the child without a parent, which the next case needs when it links the two again.
      ASSERT_TRUE(child->unlinkClass(parent));
   }
   ASSERT_TRUE(under->unlinkClass(child));
}

TEST_F(ConsoleNamespaces, PackagesOverrideInActivationOrder)
{
   StringTableEntry pkgA = intern("NsTestPackageA");
   StringTableEntry pkgB = intern("NsTestPackageB");
   Namespace::global()->addStringCommand(intern("nsPackaged"), answerBase, "", 0, 0);
   Namespace::obtain(nullptr, pkgA)->addStringCommand(intern("nsPackaged"), answerA, "", 0, 0);
   Namespace::obtain(nullptr, pkgB)->addStringCommand(intern("nsPackaged"), answerB, "", 0, 0);
   // Obtaining a namespace under the package's name is enough to make it a package; it need not be
   // active. Until activation its function stays hidden, so the next call still answers base.
   EXPECT_TRUE(Namespace::isPackage(pkgA));
   EXPECT_STREQ("base", call({"nsPackaged"}));

   call({"activatePackage", "NsTestPackageA"});
   call({"activatePackage", "NsTestPackageB"});
   // The package activated last wins, while the package list names them in order of activation.
   EXPECT_STREQ("B", call({"nsPackaged"}));
   EXPECT_STREQ("NsTestPackageA NsTestPackageB", call({"getPackageList"}));

   // Parent calls walk down the chain: B's function reaches A's, A's the base.
   NamespaceEntry* inB = Namespace::global()->entryNamed(intern("nsPackaged"));
   NamespaceEntry* inA = inB->mNamespace->parentEntryNamed(intern("nsPackaged"));
   ASSERT_NE(nullptr, inA);
   EXPECT_EQ(pkgA, inA->mPackage);
   NamespaceEntry* base = inA->mNamespace->parentEntryNamed(intern("nsPackaged"));
   ASSERT_NE(nullptr, base);
   EXPECT_EQ(nullptr, base->mPackage);
   EXPECT_EQ(inA, parentOfVisible("nsPackaged"));

   // Takes out the lower of the two packages. The visible function stays B's, but its Parent call
   // now has to reach the base directly.
   call({"deactivatePackage", "NsTestPackageA"});
   EXPECT_STREQ("B", call({"nsPackaged"}));
   EXPECT_STREQ("NsTestPackageB", call({"getPackageList"}));
   EXPECT_EQ(base, parentOfVisible("nsPackaged"));

   call({"deactivatePackage", "NsTestPackageB"});
   EXPECT_STREQ("base", call({"nsPackaged"}));
   EXPECT_STREQ("", call({"getPackageList"}));
   EXPECT_STREQ("0", call({"isPackage", "NsNoSuchPackage"}));
}

TEST_F(ConsoleNamespaces, TheNinthPackageIsRefused)
{
   // Names print as the process first spelled them.
   char name[32];
   std::string expected;
   // These packages define no functions; activation alone takes up a place, and eight places are
   // available.
   for (S32 i = 1; i <= 8; i++)
   {
      std::snprintf(name, sizeof(name), "P%d", i);
      Namespace::activatePackage(intern(name));
      if (i > 1)
         expected += ' ';
      // The list is built from the interned spelling, because a name interned earlier in other
      // letter case would print that way.
      expected += intern(name);
   }
   ConsoleTest::LevelCapture capture;
   Namespace::activatePackage(intern("P9"));
   EXPECT_TRUE(capture.has(ConsoleLogLevelNormal, "ActivatePackage(" + ConsoleTest::spelling("P9") +
                                                      ") failed - Max package limit reached: 8"));
   EXPECT_EQ(8u, Namespace::activePackageCount());
   EXPECT_EQ(expected, Namespace::getPackageList());
   // Frees the eight places again, as tests that compare the whole package list expect to start
   // from an empty one.
   for (S32 i = 1; i <= 8; i++)
   {
      std::snprintf(name, sizeof(name), "P%d", i);
      Namespace::deactivatePackage(intern(name));
   }
   EXPECT_EQ(0u, Namespace::activePackageCount());
}

TEST_F(ConsoleNamespaces, PackageExportsWaitForTheEngine)
{
   const struct
   {
      const char* name;
      const char* prototype;
   } exports[] = {
       {"fnactivatePackage", "void activatePackage( String packageName )"},
       {"fndeactivatePackage", "void deactivatePackage( String packageName )"},
       {"fngetPackageList", "const char* getPackageList()"},
       {"fnisPackage", "bool isPackage( String identifier )"},
       {"fnbacktrace", "void backtrace( )"},
   };
   for (const auto& e : exports)
   {
      const EngineFunctionInfo* info = ConsoleTest::findExport(e.name);
      ASSERT_NE(info, nullptr) << e.name;
      EXPECT_STREQ(info->prototypeString(), e.prototype) << e.name;
   }

   // An export takes its arguments packed in one record passed by value, so the casts below must
   // use the record type matching the export's signature; a function without arguments still takes
   // an empty record.
   typedef EngineFunctionRecordOf<void(String)>::type TextRecord;
   typedef EngineFunctionRecordOf<void()>::type NoRecord;
   // Dereferences the lookup without a check, which holds because the loop above has asserted that
   // each of these names is found.
   auto exportAddress = [](const char* name) { return ConsoleTest::findExport(name)->address(); };
   // The flag belongs to the whole process, so its value is kept and put back after the calls,
   // before the log is examined.
   const bool was = EngineAPI::isInitialized();
   EngineAPI::setInitialized(false);
   ConsoleTest::LevelCapture capture;
   const UTF16 package[] = u"ExportPkg";
   reinterpret_cast<void (*)(TextRecord)>(exportAddress("fnactivatePackage"))(TextRecord{package});
   EXPECT_EQ(0u, Namespace::activePackageCount()) << "refused activation";
   reinterpret_cast<void (*)(TextRecord)>(exportAddress("fndeactivatePackage"))(TextRecord{package});
   EXPECT_FALSE(reinterpret_cast<bool (*)(TextRecord)>(exportAddress("fnisPackage"))(TextRecord{package}));
   const UTF16* list =
       reinterpret_cast<const UTF16* (*)(NoRecord)>(exportAddress("fngetPackageList"))(NoRecord{});
   // The empty text; text exports answer it as null before start-up.
   EXPECT_TRUE(list == nullptr || list[0] == 0);
   reinterpret_cast<void (*)(NoRecord)>(exportAddress("fnbacktrace"))(NoRecord{});
   EngineAPI::setInitialized(was);
   // Each of the five calls must have logged its refusal under the plain function name, without
   // the fn that starts the export's name.
   for (const char* name :
        {"activatePackage", "deactivatePackage", "isPackage", "getPackageList", "backtrace"})
      EXPECT_TRUE(capture.has(ConsoleLogLevelError,
                              std::string("EngineAPI: Engine not initialized when calling ") + name))
          << name;
}

TEST_F(ConsoleNamespaces, ToolsOnlyFunctionsNeedAToolsScript)
{
   // The last argument marks the function as one for tools scripts. This call comes from outside
   // of them, so it is refused with an error and an empty result even though its argument count is
   // unchecked.
   Con::addStringCommand(nullptr, "nsToolsOnly", answerA, "", 0, 0, true);
   ConsoleTest::LevelCapture capture;
   EXPECT_STREQ("", call({"nsToolsOnly"}));
   EXPECT_TRUE(capture.has(ConsoleLogLevelError,
                           "::nsToolsOnly - attempting to call tools only function from outside of tools"));
}

TEST_F(ConsoleNamespaces, GroupsAndCallbackDeclarationsOnlyDocument)
{
   Namespace* ns = Con::namespaceByName("NsDocumented");
   ns->addStringCommand(intern("documented"), answerA, "doc of documented", 0, 0);
   ns->addGroupBoundary("Drawing", nullptr);
   // The namespace keeps the header for the rest of the program, as it keeps those of the engine.
   static ConsoleFunctionHeader header("void", "( S32 value )", "");
   ns->addScriptCallback("onChanged", "callback doc", &header);

   // New entries go to the head of the list, so the callback declared last comes first, followed
   // by the group and then the documented command.
   NamespaceEntry* callback = ns->mEntryList;
   EXPECT_EQ(NamespaceEntry::ScriptCallbackType, callback->mType);
   EXPECT_STREQ("onChanged", callback->cb.mCallbackName);
   EXPECT_EQ(-2, callback->mMinArgs);
   EXPECT_EQ(-3, callback->mMaxArgs);
   NamespaceEntry* group = callback->mNext;
   EXPECT_EQ(NamespaceEntry::GroupMarker, group->mType);
   // The group was added with a null pointer in place of a text, and its entry carries the usage
   // of the command registered before it.
   EXPECT_STREQ("doc of documented", group->mUsage);

   // Their entries are named by the declared name, a running number and the kind's suffix, cut as a
   // bounded print of 1,024 bytes would cut them.
   EXPECT_TRUE(std::regex_match(callback->mFunctionName, std::regex("onChanged_[0-9]+_cb")))
       << callback->mFunctionName;
   EXPECT_TRUE(std::regex_match(group->mFunctionName, std::regex("Drawing_[0-9]+"))) << group->mFunctionName;
   // With 1100 letters the name alone overflows the 1,024 bytes: 1023 letters and the terminator
   // fit, and the number and suffix are lost entirely.
   static const std::string longName(1100, 'c');
   ns->addScriptCallback(longName.c_str(), "", &header);
   EXPECT_EQ(std::string(1023, 'c'), ns->mEntryList->mFunctionName);
}

TEST_F(ConsoleNamespaces, BacktraceNamesTheFrames)
{
   Namespace* ns = Con::namespaceByName("NsTraced");
   ns->addStringCommand(intern("traced"), answerA, "", 0, 0);
   // A frame without a namespace shows the bare function name, while the next one is printed as
   // NsTraced::traced. The oldest frame comes first.
   gEvalState.pushFrame(intern("outerFn"), nullptr);
   gEvalState.pushFrame(intern("traced"), ns);
   ConsoleTest::LevelCapture capture;
   call({"backtrace"});
   // Both frames come off before the check and before the next pair is pushed; left in place, they
   // would appear at the front of the second trace.
   gEvalState.popFrame();
   gEvalState.popFrame();
   EXPECT_TRUE(capture.has(ConsoleLogLevelNormal, "BackTrace: ->outerFn->NsTraced::traced"));

   // A package's frame carries the package of its namespace's newest entry; a namespace without
   // entries shows none.
   Namespace* packaged = Namespace::obtain(intern("NsTraced"), intern("TracePkg"));
   // The trace reads the package from the namespace's newest entry, so this command has to exist
   // before the frame can print as [TracePkg].
   packaged->addStringCommand(intern("traced"), answerA, "", 0, 0);
   Namespace* empty = Con::namespaceByName("NsTracedEmpty");
   gEvalState.pushFrame(intern("traced"), packaged);
   gEvalState.pushFrame(intern("nothing"), empty);
   call({"backtrace"});
   gEvalState.popFrame();
   gEvalState.popFrame();
   EXPECT_TRUE(
       capture.has(ConsoleLogLevelNormal, "BackTrace: ->[TracePkg]NsTraced::traced->NsTracedEmpty::nothing"));
}
