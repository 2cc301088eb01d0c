#include "console/simTestSupport.h"

#include "console/consoleTypes.h"
#include "console/scriptEval.h"
#include "console/simDictionary.h"
#include "console/simFieldDictionary.h"
#include "console/simIdFinds.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <future>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace SimTest;

namespace
{
/// Finds itself by id, then takes another id, while its onAdd runs: entered in the id index, not
/// yet added.
class SimTestRenumbered : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(SimTestRenumbered);
   SimObjectId idOnAdd = 0;
   SimObject* foundOnAdd = nullptr;

   bool onAdd() override
   {
      foundOnAdd = Sim::objectById(getId());
      setId(idOnAdd);
      return Parent::onAdd();
   }
};
IMPLEMENT_CONOBJECT(SimTestRenumbered);

/// Takes another name while its onAdd runs: entered in the name index, not yet added.
class SimTestRenamedOnAdd : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(SimTestRenamedOnAdd);
   const char* nameOnAdd = nullptr;

   bool onAdd() override
   {
      assignName(nameOnAdd);
      return Parent::onAdd();
   }
};
IMPLEMENT_CONOBJECT(SimTestRenamedOnAdd);
} // namespace

class SimLookupTest : public SimFixture
{
};

TEST_F(SimLookupTest, TextsNameObjectsByIdNameAndPath)
{
   SimGroup* group = make<SimGroup>("SimTestG");
   Sim::rootGroup()->addObject(group);
   SimObject* child = make("child");
   group->addObject(child);
   Sim::forceNextObjectId(1234);
   SimGroup* numbered = make<SimGroup>();
   SimObject* other = make("child");
   numbered->addObject(other);

   struct Case
   {
      const char* text;
      SimObject* expected;
   };
   const Case cases[] = {
       {"/SimTestG/child", child},
       {"SimTestG/child", child},
       {"simtestg/CHILD", child},
       {"1234/child", other},
       {"1234", numbered},
       {"12ab", nullptr},
       {"12 34", nullptr},
       {"/SimTestG/nobody", nullptr},
       {"SimTestG/child/deeper", nullptr},
       {"9999/child", nullptr},
       {"", nullptr},
       {"RootGroup/SimTestG", group},
   };
   for (const Case& c : cases)
      EXPECT_EQ(Sim::lookupObject(c.text), c.expected) << c.text;
   EXPECT_EQ(Sim::lookupObject(nullptr), nullptr);
   numbered->deleteObject();
   group->deleteObject();
}

TEST_F(SimLookupTest, ALookupNeverInternsTheText)
{
   U32 before = gInternTable->itemCount();
   EXPECT_EQ(Sim::lookupObject("SimTestNeverInternedName"), nullptr);
   EXPECT_EQ(Sim::lookupObject("/SimTestNeverInternedPath/x"), nullptr);
   EXPECT_EQ(gInternTable->itemCount(), before);
}

TEST_F(SimLookupTest, ALocalVariableOutsideAFunctionIsANameLookup)
{
   EXPECT_EQ(Sim::lookupObject("%obj"), nullptr);
}

TEST_F(SimLookupTest, TheNameIndexGrowsPastItsBucketsAndFindsEveryName)
{
   SimGlobalNameIndex* index = Sim::globalNameIndex();
   std::vector<SimObject*> objects;
   std::vector<std::string> names;
   for (U32 i = 0; index->entryCount() < 30; i++)
   {
      names.push_back(std::string("SimTestNamed") + std::to_string(i));
      objects.push_back(make(names.back().c_str()));
   }
   EXPECT_EQ(index->bucketCount(), 59u);
   for (size_t i = 0; i < objects.size(); i++)
      EXPECT_EQ(Sim::lookupObject(names[i].c_str()), objects[i]);
   for (SimObject* object : objects)
      object->deleteObject();
}

// Each lookup below is made twice in a row, so that the second answers from the thread's remembered
// find of the text where one is kept.
TEST_F(SimLookupTest, FindsByNameFollowEveryChangeOfTheIndex)
{
   auto expectFound = [](const char* text, SimObject* expected)
   {
      EXPECT_EQ(Sim::lookupObject(text), expected) << text;
      EXPECT_EQ(Sim::lookupObject(text), expected) << text << " (again)";
   };
   const char* const longName = "SimTestANameLongerThanAnyRememberedText";

   expectFound("SimTestUnit", nullptr);
   expectFound(longName, nullptr);
   SimObject* unit = make("SimTestUnit");
   SimObject* longNamed = make(longName);
   expectFound("SimTestUnit", unit);
   expectFound("simtestUNIT", unit);
   expectFound(longName, longNamed);

   unit->assignName("SimTestOther");
   expectFound("SimTestUnit", nullptr);
   expectFound("simtestUNIT", nullptr);
   expectFound("SimTestOther", unit);
   unit->assignName("SimTestUnit");
   expectFound("SimTestUnit", unit);
   expectFound("SimTestOther", nullptr);

   unit->deleteObject();
   longNamed->deleteObject();
   expectFound("SimTestUnit", nullptr);
   expectFound(longName, nullptr);
   SimObject* again = make("SimTestUnit");
   expectFound("SimTestUnit", again);
   expectFound("simtestUNIT", again);

   // A second object of the name is found while it lives, the first again once it is deleted.
   SimObject* second = make("SimTestUnit");
   expectFound("SimTestUnit", second);
   second->deleteObject();
   expectFound("SimTestUnit", again);
   again->deleteObject();
   expectFound("SimTestUnit", nullptr);
}

// More names than the thread remembers texts, so that many share a place: each text still finds its
// own object, and a deletion shows in the next find of that text whichever was found before.
TEST_F(SimLookupTest, NamesSharingARememberedPlaceFindTheirOwnObjects)
{
   std::vector<SimObject*> objects;
   std::vector<std::string> names;
   for (U32 i = 0; i < 600; i++)
   {
      names.push_back("SimTestRoster" + std::to_string(i));
      objects.push_back(make(names.back().c_str()));
   }
   for (int round = 0; round < 2; round++)
      for (size_t i = 0; i < objects.size(); i++)
         ASSERT_EQ(Sim::lookupObject(names[i].c_str()), objects[i]) << names[i];
   for (size_t i = 0; i < objects.size(); i += 2)
      objects[i]->deleteObject();
   for (int round = 0; round < 2; round++)
      for (size_t i = 0; i < objects.size(); i++)
         ASSERT_EQ(Sim::lookupObject(names[i].c_str()), i % 2 ? objects[i] : nullptr) << names[i];
   for (size_t i = 1; i < objects.size(); i += 2)
      objects[i]->deleteObject();
}

// A remembered find of a name stays through objects of other names made, renamed and deleted (a
// script deleting and making units finds the others again without the lock), and goes with any
// entry or removal of its own name, in whatever case.
TEST_F(SimLookupTest, ARememberedFindOfANameOutlivesChangesOfOtherNames)
{
   SimObject* kept = make("SimTestKept");
   SimObject* second = nullptr;
   struct Case
   {
      const char* change;
      void (*run)(SimObject** second);
      /// The find of "SimTestKept" after the change: the object (null: the first) and whether it
      /// was looked up again.
      bool findsSecond;
      bool missed;
   };
   const Case cases[] = {
       {"another name made and deleted", [](SimObject**) { make("SimTestOther")->deleteObject(); }, false,
        false},
       {"another object renamed",
        [](SimObject**)
        {
           SimObject* other = make("SimTestOtherA");
           other->assignName("SimTestOtherB");
           other->deleteObject();
        },
        false, false},
       {"an unnamed object made and deleted", [](SimObject**) { make()->deleteObject(); }, false, false},
       {"a second object of the name made", [](SimObject** made) { *made = make("simtestKEPT"); }, true,
        true},
       {"the second deleted", [](SimObject** made) { (*made)->deleteObject(); }, false, true},
       {"the first renamed away and back",
        [](SimObject**)
        {
           SimObject* first = Sim::lookupObject("SimTestKept");
           first->assignName("SimTestAway");
           first->assignName("SimTestKept");
        },
        false, true},
   };
   ASSERT_EQ(Sim::lookupObject("SimTestKept"), kept);
   for (const Case& c : cases)
   {
      c.run(&second);
      const U32 missedBefore = SimNameIndex::textFindsMissed();
      EXPECT_EQ(Sim::lookupObject("SimTestKept"), c.findsSecond ? second : kept) << c.change;
      EXPECT_EQ(SimNameIndex::textFindsMissed() - missedBefore, c.missed ? 1u : 0u) << c.change;
      EXPECT_EQ(Sim::lookupObject("SimTestKept"), c.findsSecond ? second : kept) << c.change << " (again)";
   }
   kept->deleteObject();
   EXPECT_EQ(Sim::lookupObject("SimTestKept"), nullptr);
}

// An object renamed while entered but not added (in its onAdd) is found by its new name only, and
// its deletion takes it out of the index.
TEST_F(SimLookupTest, AnObjectRenamedInsideOnAddIsFoundByItsNewNameAlone)
{
   const U32 entries = Sim::globalNameIndex()->entryCount();
   EXPECT_EQ(Sim::lookupObject("SimTestBefore"), nullptr);
   SimTestRenamedOnAdd* object = new SimTestRenamedOnAdd();
   object->nameOnAdd = "SimTestAfter";
   ASSERT_TRUE(object->registerWithSimNamed("SimTestBefore"));
   for (int round = 0; round < 2; round++)
   {
      EXPECT_EQ(Sim::lookupObject("SimTestAfter"), object);
      EXPECT_EQ(Sim::lookupObject("SimTestBefore"), nullptr);
   }
   EXPECT_EQ(Sim::globalNameIndex()->entryCount(), entries + 1);
   object->deleteObject();
   EXPECT_EQ(Sim::lookupObject("SimTestAfter"), nullptr);
   EXPECT_EQ(Sim::lookupObject("SimTestBefore"), nullptr);
   EXPECT_EQ(Sim::globalNameIndex()->entryCount(), entries);
}

TEST_F(SimLookupTest, AnotherThreadsFindsByNameFollowChangesOnTheMainThread)
{
   SimObject* object = make("SimTestShared");
   std::promise<void> found;
   std::promise<void> changed;
   SimObject* before = nullptr;
   SimObject* after = object;
   SimObject* renamed = nullptr;
   std::thread finder(
       [&]
       {
          before = Sim::lookupObject("SimTestShared");
          found.set_value();
          changed.get_future().wait();
          after = Sim::lookupObject("SimTestShared");
          renamed = Sim::lookupObject("SimTestMoved");
       });
   found.get_future().wait();
   object->assignName("SimTestMoved");
   changed.set_value();
   finder.join();
   EXPECT_EQ(before, object);
   EXPECT_EQ(after, nullptr);
   EXPECT_EQ(renamed, object);
   object->deleteObject();
}

TEST_F(SimLookupTest, TheNewestOfTwoEqualIdsIsFound)
{
   Sim::forceNextObjectId(7000);
   SimObject* first = make();
   Sim::forceNextObjectId(7000);
   SimObject* second = make();
   EXPECT_EQ(Sim::objectById(7000), second);
   second->deleteObject();
   EXPECT_EQ(Sim::objectById(7000), first);
   first->deleteObject();
}

// 20,000 objects double the id index's chains twice; equal ids keep the newest ahead through the
// splits, and removals in any order leave the others found.
TEST_F(SimLookupTest, TheIdIndexGrowsAndFindsEveryObject)
{
   Sim::forceNextObjectId(900000);
   SimObject* older = make();
   Sim::forceNextObjectId(900000);
   SimObject* newer = make();
   std::vector<SimObject*> objects;
   for (U32 i = 0; i < 20000; i++)
      objects.push_back(make());
   EXPECT_EQ(Sim::objectById(900000), newer);
   for (SimObject* object : objects)
      ASSERT_EQ(Sim::objectById(object->getId()), object);
   std::mt19937 random(3);
   std::shuffle(objects.begin(), objects.end(), random);
   const size_t kept = objects.size() / 2;
   for (size_t i = kept; i < objects.size(); i++)
      objects[i]->deleteObject();
   objects.resize(kept);
   for (SimObject* object : objects)
      ASSERT_EQ(Sim::objectById(object->getId()), object);
   newer->deleteObject();
   EXPECT_EQ(Sim::objectById(900000), older);
   older->deleteObject();
   for (SimObject* object : objects)
      object->deleteObject();
}

// Finds by id are remembered per thread; each step checks that a change shows in the very next find
// after the previous find of the same id.
TEST_F(SimLookupTest, FindsByIdFollowEveryChangeOfTheIndex)
{
   Sim::forceNextObjectId(7100);
   SimObject* object = make("SimTestFound");
   EXPECT_EQ(Sim::objectById(7100), object);
   object->assignName("SimTestRenamed");
   EXPECT_EQ(Sim::objectById(7100), object);
   EXPECT_EQ(Sim::lookupObject("SimTestRenamed"), object);
   EXPECT_EQ(Sim::lookupObject("SimTestFound"), nullptr);

   object->deleteObject();
   EXPECT_EQ(Sim::objectById(7100), nullptr);
   EXPECT_EQ(Sim::lookupObject("7100"), nullptr);

   Sim::forceNextObjectId(7100);
   SimObject* reused = make();
   EXPECT_EQ(Sim::objectById(7100), reused);

   // A plain registration (no forced id) after a find of its id that failed.
   SimObject* plain = make();
   const SimObjectId nextId = plain->getId() + 1;
   EXPECT_EQ(Sim::objectById(nextId), nullptr);
   SimObject* next = make();
   ASSERT_EQ(next->getId(), nextId);
   EXPECT_EQ(Sim::objectById(nextId), next);
   next->deleteObject();
   plain->deleteObject();

   Sim::forceNextObjectId(7100);
   SimObject* newer = make();
   EXPECT_EQ(Sim::objectById(7100), newer);
   newer->deleteObject();
   EXPECT_EQ(Sim::objectById(7100), reused);

   reused->setId(7200);
   EXPECT_EQ(Sim::objectById(7100), nullptr);
   EXPECT_EQ(Sim::objectById(7200), reused);

   // The neighbour shares 7200's place among the remembered finds: each find still answers for
   // its own id.
   const SimObjectId neighbourId = 7200 + SimIdFinds::RememberedFindCount;
   Sim::forceNextObjectId(neighbourId);
   SimObject* neighbour = make();
   for (int round = 0; round < 2; round++)
   {
      EXPECT_EQ(Sim::objectById(7200), reused);
      EXPECT_EQ(Sim::objectById(neighbourId), neighbour);
      EXPECT_EQ(Sim::objectById(neighbourId + SimIdFinds::RememberedFindCount), nullptr);
   }
   neighbour->deleteObject();
   reused->deleteObject();
}

// Ids 4096 apart share a bucket of the index, ids 1024 apart a place among the finds by bucket, ids
// 32 apart one among the remembered finds: a change among some of them shows in the next find of
// each, whichever was found before.
TEST_F(SimLookupTest, FindsOfIdsSharingABucketOrAPlaceFollowEachOthersChanges)
{
   const SimObjectId ids[] = {20000, 20000 + SimIdIndex::BucketCount, 20000 + 2 * SimIdIndex::BucketCount,
                              20000 + SimIdIndex::BucketFindCount, 20000 + SimIdFinds::RememberedFindCount};
   std::vector<SimObject*> made;
   for (SimObjectId id : {ids[0], ids[1], ids[3], ids[4]})
   {
      Sim::forceNextObjectId(id);
      made.push_back(make());
   }
   auto expectFound = [&](const std::vector<SimObject*>& expected)
   {
      for (int round = 0; round < 2; round++)
         for (size_t i = 0; i < expected.size(); i++)
            EXPECT_EQ(Sim::objectById(ids[i]), expected[i]) << "id " << ids[i] << " round " << round;
   };
   expectFound({made[0], made[1], nullptr, made[2], made[3]});

   made[1]->deleteObject();
   expectFound({made[0], nullptr, nullptr, made[2], made[3]});

   // Registered in the bucket after finds of it failed.
   Sim::forceNextObjectId(ids[2]);
   SimObject* third = make();
   expectFound({made[0], nullptr, third, made[2], made[3]});

   made[0]->deleteObject();
   made[3]->deleteObject();
   expectFound({nullptr, nullptr, third, made[2], nullptr});

   Sim::forceNextObjectId(ids[1]);
   SimObject* again = make();
   expectFound({nullptr, again, third, made[2], nullptr});
   for (SimObject* object : {again, third, made[2]})
      object->deleteObject();
   expectFound({nullptr, nullptr, nullptr, nullptr, nullptr});
}

// A thread's remembered find stays through objects entered and removed in other buckets (a script
// walking a tree it is making or deleting finds each node again without the lock) and goes with a
// change in its own bucket.
TEST_F(SimLookupTest, ARememberedFindOutlivesChangesInOtherBuckets)
{
   Sim::forceNextObjectId(30000);
   SimObject* kept = make();
   ASSERT_EQ(Sim::objectById(30000), kept);
   SimObject* other = make();
   ASSERT_NE(other->getId() & SimIdIndex::BucketMask, 30000u & SimIdIndex::BucketMask);
   other->deleteObject();
   const SimIdFinds::RememberedFind* find = SimIdFinds::remembered(SimIdFinds::gSimIndex, 30000);
   ASSERT_NE(find, nullptr);
   EXPECT_EQ(find->object, kept);

   Sim::forceNextObjectId(30000 + SimIdIndex::BucketCount);
   SimObject* sharing = make();
   EXPECT_EQ(SimIdFinds::remembered(SimIdFinds::gSimIndex, 30000), nullptr);
   EXPECT_EQ(Sim::objectById(30000), kept);
   sharing->deleteObject();
   kept->deleteObject();
   EXPECT_EQ(Sim::objectById(30000), nullptr);
}

TEST_F(SimLookupTest, AnIdTakenInsideOnAddNoLongerFindsTheObjectByTheOldId)
{
   SimTestRenumbered* object = new SimTestRenumbered();
   Sim::forceNextObjectId(7300);
   object->idOnAdd = 7301;
   EXPECT_TRUE(object->registerWithSim());
   EXPECT_EQ(object->foundOnAdd, object);
   EXPECT_EQ(Sim::objectById(7300), nullptr);
   EXPECT_EQ(object->getId(), 7301u);
   object->deleteObject();
}

// A thread finds the object, the main thread deletes it, the same thread finds again.
TEST_F(SimLookupTest, AnotherThreadsFindsFollowDeletionOnTheMainThread)
{
   SimObject* object = make();
   const SimObjectId id = object->getId();
   std::promise<void> found;
   std::promise<void> deleted;
   SimObject* before = nullptr;
   SimObject* after = object;
   std::thread finder(
       [&]
       {
          before = Sim::objectById(id);
          found.set_value();
          deleted.get_future().wait();
          after = Sim::objectById(id);
       });
   found.get_future().wait();
   object->deleteObject();
   deleted.set_value();
   finder.join();
   EXPECT_EQ(before, object);
   EXPECT_EQ(after, nullptr);
}

TEST_F(SimLookupTest, EachIdIndexAnswersForItsOwnObjects)
{
   SimObject first;
   SimObject second;
   first.setId(7400);
   second.setId(7400);
   SimIdIndex one;
   SimIdIndex other;
   one.insert(&first);
   other.insert(&second);
   EXPECT_EQ(one.find(7400), &first);
   EXPECT_EQ(other.find(7400), &second);
   EXPECT_EQ(one.find(7400), &first);

   // A find another index remembers does not answer for the simulation's object of that id, as a
   // script selects it by a number or by a text.
   Sim::forceNextObjectId(7400);
   SimObject* registered = make();
   registered->storeFieldValue(ConsoleTest::intern("f"), nullptr, "registered");
   for (const char* script : {"%o = 7400; return %o.f;", "return \"7400\".f;"})
   {
      EXPECT_EQ(one.find(7400), &first);
      EXPECT_STREQ(Con::evaluateScript(script), "registered") << script;
   }
   registered->deleteObject();
   EXPECT_EQ(one.find(7400), &first);
   EXPECT_STREQ(Con::evaluateScript("%o = 7400; return %o.f;"), "");

   one.remove(&first);
   other.remove(&second);

   // An index made where a gone one was does not answer with the gone one's objects.
   alignas(SimIdIndex) unsigned char storage[sizeof(SimIdIndex)];
   SimIdIndex* index = new (storage) SimIdIndex();
   index->insert(&first);
   EXPECT_EQ(index->find(7400), &first);
   index->~SimIdIndex();
   index = new (storage) SimIdIndex();
   EXPECT_EQ(index->find(7400), nullptr);
   index->~SimIdIndex();
}

// Threads enter, find and remove objects of one index at once, with ids sharing buckets and chains
// that double meanwhile: no entry is lost, no removed one is found, and each find answers with the
// object of its id.
TEST_F(SimLookupTest, ThreadsChangingOneIdIndexAtOnceKeepItWhole)
{
   const U32 threadCount = 4;
   const U32 perThread = 3000;
   std::vector<SimObject> objects(threadCount * perThread);
   for (U32 i = 0; i < objects.size(); i++)
      objects[i].setId(SimObjectId(60000 + i));
   SimIdIndex index;
   std::vector<U32> wrong(threadCount, 0);
   std::vector<std::thread> threads;
   for (U32 t = 0; t < threadCount; t++)
      threads.emplace_back(
          [&, t]
          {
             // Thread t owns every threadCount-th object, so each bucket holds every thread's ids.
             auto mine = [&](U32 i) -> SimObject& { return objects[i * threadCount + t]; };
             SimIdIndex::KeptFind kept{};
             for (U32 round = 0; round < 3; round++)
             {
                for (U32 i = 0; i < perThread; i++)
                   index.insert(&mine(i));
                for (U32 i = 0; i < perThread; i++)
                {
                   SimObject& object = mine(i);
                   wrong[t] += index.find(object.getId()) != &object;
                   wrong[t] += index.findAndKeep(object.getId(), kept) != &object;
                }
                for (U32 i = round % 2; i < perThread; i += 2)
                   index.remove(&mine(i));
                for (U32 i = 0; i < perThread; i++)
                {
                   SimObject& object = mine(i);
                   const bool removed = i % 2 == round % 2;
                   wrong[t] += index.find(object.getId()) != (removed ? nullptr : &object);
                }
                for (U32 i = 1 - round % 2; i < perThread; i += 2)
                   index.remove(&mine(i));
             }
          });
   for (std::thread& thread : threads)
      thread.join();
   for (U32 t = 0; t < threadCount; t++)
      EXPECT_EQ(wrong[t], 0u) << "thread " << t;
   for (SimObject& object : objects)
      ASSERT_EQ(index.find(object.getId()), nullptr);
   index.insert(&objects[5]);
   EXPECT_EQ(index.find(objects[5].getId()), &objects[5]);
   index.remove(&objects[5]);
}

TEST_F(SimLookupTest, DeclarationsAreFoundByFileAndLine)
{
   SimGroup* group = make<SimGroup>();
   Sim::rootGroup()->addObject(group);
   SimObject* object = make();
   group->addObject(object);
   object->setFileName("levels/simTest.mis");
   object->setDeclarationLine(12);
   EXPECT_EQ(Sim::findObjectByDeclaration("levels/simTest.mis", 12), object);
   EXPECT_EQ(Sim::findObjectByDeclaration("levels/simTest.mis", 13), nullptr);
   EXPECT_EQ(Sim::findObjectByDeclaration(nullptr, 12), nullptr);
   EXPECT_EQ(Sim::findObjectByDeclaration("levels/simTest.mis", -1), nullptr);
   group->deleteObject();
}

// --- dynamic fields
// ------------------------------------------------------------------------------------------------

class SimFieldDictionaryTest : public SimFixture
{
protected:
   StringTableEntry name(const char* text) { return ConsoleTest::intern(text); }
};

TEST_F(SimFieldDictionaryTest, AnEmptyValueRemovesTheField)
{
   SimFieldDictionary dictionary;
   dictionary.setField(name("speed"), "3");
   dictionary.setField(name("speed"), "4");
   EXPECT_EQ(dictionary.entryCount(), 1);
   EXPECT_STREQ(dictionary.valueOf(name("speed")), "4");
   dictionary.setField(name("speed"), "");
   EXPECT_EQ(dictionary.valueOf(name("speed")), nullptr);
   EXPECT_EQ(dictionary.entryCount(), 0);
   EXPECT_EQ(dictionary.changeCount(), 2);
   dictionary.setField(name("missing"), nullptr);
   EXPECT_EQ(dictionary.entryCount(), 0);
}

TEST_F(SimFieldDictionaryTest, AFindNearAPositionTakesTheEntryThereOnlyWhereItHoldsTheName)
{
   // A position another dictionary gave: the entry of the name wherever it is, or none; the
   // position left is the entry's, and an entry removed, a name elsewhere, a position past the
   // entries or a large (indexed) dictionary's entries mislead no find.
   struct Case
   {
      const char* what;
      const char* fields;
      const char* removed;
      U32 position;
      const char* sought;
      const char* value;
      S32 positionAfter;
   };
   const Case cases[] = {
       {"at its position", "a b c d", "", 2, "c", "c!", 2},
       {"elsewhere", "a b c d", "", 0, "d", "d!", 3},
       {"past the entries", "a b", "", 9, "b", "b!", 1},
       {"removed from the position", "a b c", "b", 1, "b", nullptr, 1},
       {"another name at the position", "a c", "", 1, "b", nullptr, 1},
       {"the last entry removed, the entries ending before the position", "a b c", "c", 2, "c", nullptr, 2},
       {"in an indexed dictionary",
        "f0 f1 f2 f3 f4 f5 f6 f7 f8 f9 f10 f11 f12 f13 f14 f15 f16 f17 f18 f19 f20 f21 f22 f23 f24 f25 f26 "
        "f27 f28 f29 f30 f31 f32 f33 f34 f35",
        "f3", 3, "f30", "f30!", 30},
   };
   for (const Case& c : cases)
   {
      SimFieldDictionary dictionary;
      std::istringstream fields(c.fields);
      for (std::string field; fields >> field;)
         dictionary.setField(name(field.c_str()), (field + "!").c_str());
      if (*c.removed)
         dictionary.setField(name(c.removed), "");
      U32 position = c.position;
      const SimFieldDictionary::Entry* entry = dictionary.findEntryNear(name(c.sought), position);
      EXPECT_EQ(entry, dictionary.findEntry(name(c.sought))) << c.what;
      EXPECT_STREQ(entry ? entry->value() : nullptr, c.value) << c.what;
      EXPECT_EQ(S32(position), c.positionAfter) << c.what;
   }
}

TEST_F(SimFieldDictionaryTest, TypesAreKeptPerField)
{
   SimFieldDictionary dictionary;
   EXPECT_EQ(dictionary.typeIdOf(name("speed")), TypeString);
   dictionary.setFieldTypeByName(name("speed"), "TypeF32");
   EXPECT_EQ(dictionary.typeIdOf(name("speed")), TypeF32);
   EXPECT_EQ(dictionary.entryCount(), 1) << "typing a missing field creates it without a value";
   EXPECT_EQ(dictionary.valueOf(name("speed")), nullptr);
   dictionary.setFieldTypeByName(name("speed"), "TypeNothing");
   EXPECT_EQ(dictionary.typeIdOf(name("speed")), TypeString);
}

TEST_F(SimFieldDictionaryTest, TheCursorVisitsEveryEntryOnce)
{
   SimFieldDictionary dictionary;
   std::vector<std::string> names;
   for (int i = 0; i < 40; i++)
   {
      names.push_back(std::string("f") + std::to_string(i));
      dictionary.setField(name(names.back().c_str()), "x");
   }
   std::vector<std::string> seen;
   for (SimFieldDictionaryCursor walk(&dictionary); walk.current(); walk.next())
      seen.push_back(walk.current()->slotName);
   std::sort(seen.begin(), seen.end());
   std::sort(names.begin(), names.end());
   EXPECT_EQ(seen, names);
   EXPECT_EQ(SimFieldDictionaryCursor(nullptr).current(), nullptr);
   EXPECT_EQ(dictionary.findEntryByText("F7"), dictionary.findEntry(name("f7")));
}

TEST_F(SimFieldDictionaryTest, ManyFieldsStayFoundThroughRemovalsAndKeepTheirWalkOrder)
{
   // Past a few dozen fields names are found through an index; removing fields moves others within
   // it, and the cursor still walks the buckets newest first.
   SimFieldDictionary dictionary;
   const int count = 3000;
   for (int i = 0; i < count; i++)
      dictionary.setField(name(("many" + std::to_string(i)).c_str()), std::to_string(i).c_str());
   for (int i = 0; i < count; i += 3)
      dictionary.setField(name(("many" + std::to_string(i)).c_str()), "");
   EXPECT_EQ(dictionary.entryCount(), count - count / 3);
   for (int i = 0; i < count; i++)
   {
      const char* value = dictionary.valueOf(name(("many" + std::to_string(i)).c_str()));
      if (i % 3 == 0)
         EXPECT_EQ(value, nullptr) << i;
      else
         EXPECT_STREQ(value, std::to_string(i).c_str()) << i;
   }
   std::vector<std::string> seen;
   for (SimFieldDictionaryCursor walk(&dictionary); walk.current(); walk.next())
      seen.push_back(walk.current()->slotName);
   EXPECT_EQ(seen.size(), size_t(count - count / 3));

   // The same fields stored in a small dictionary that never indexes walk in the same order.
   SimFieldDictionary small;
   std::vector<std::string> kept;
   for (int i = 0; i < 20; i++)
      if (i % 3)
      {
         dictionary.setField(name(("many" + std::to_string(i)).c_str()), "again");
         small.setField(name(("many" + std::to_string(i)).c_str()), "again");
      }
   for (SimFieldDictionaryCursor walk(&small); walk.current(); walk.next())
      kept.push_back(walk.current()->slotName);
   std::vector<std::string> sameInLarge;
   for (SimFieldDictionaryCursor walk(&dictionary); walk.current(); walk.next())
      if (std::find(kept.begin(), kept.end(), std::string(walk.current()->slotName)) != kept.end())
         sameInLarge.push_back(walk.current()->slotName);
   EXPECT_EQ(sameInLarge, kept);

   dictionary.clear();
   EXPECT_EQ(dictionary.entryCount(), 0);
   EXPECT_EQ(dictionary.valueOf(name("many1")), nullptr);
   dictionary.setField(name("many1"), "back");
   EXPECT_STREQ(dictionary.valueOf(name("many1")), "back");
}

TEST_F(SimFieldDictionaryTest, ValuesSurviveTheEntriesMovingAndChangingForm)
{
   // A dictionary keeps its first entries in itself and moves them to the heap as it grows, and a
   // value lives in its entry when short and on the heap when long. Each step below checks every
   // field against what was stored, the walk order against the one scripts see (by bucket, newest
   // first), and that a move of the entries renews the serial.
   SimFieldDictionary dictionary;
   std::vector<std::pair<std::string, std::string>> model; // in the order made
   const std::string longText(40, 'L');
   auto store = [&](const std::string& field, const char* value)
   {
      dictionary.setField(name(field.c_str()), value);
      auto found =
          std::find_if(model.begin(), model.end(), [&](const auto& pair) { return pair.first == field; });
      if (!value || !*value)
      {
         if (found != model.end())
            model.erase(found);
      }
      else if (found != model.end())
         found->second = value;
      else
         model.emplace_back(field, value);
   };
   auto check = [&](const char* step)
   {
      ASSERT_EQ(dictionary.entryCount(), S32(model.size())) << step;
      std::vector<std::pair<U32, size_t>> order;
      for (size_t i = 0; i < model.size(); i++)
      {
         EXPECT_STREQ(dictionary.valueOf(name(model[i].first.c_str())), model[i].second.c_str())
             << step << ": " << model[i].first;
         order.emplace_back(SimFieldDictionary::bucketOf(name(model[i].first.c_str())), model.size() - i);
      }
      std::sort(order.begin(), order.end());
      std::vector<std::string> expected, walked;
      for (const auto& [bucket, newest] : order)
         expected.push_back(ConsoleTest::spelling(model[model.size() - newest].first.c_str()));
      for (SimFieldDictionaryCursor walk(&dictionary); walk.current(); walk.next())
         walked.push_back(walk.current()->slotName);
      EXPECT_EQ(walked, expected) << step;
   };

   store("a", "alpha");
   store("b", longText.c_str());
   store("c", "7");
   store("d", "delta");
   check("four in the dictionary itself");

   // The fifth field's value is the first one's own text, which moves with the entries.
   const U64 before = dictionary.serial();
   SimFieldDictionary::Entry* first = dictionary.findEntry(name("a"));
   dictionary.setField(name("e"), first->value());
   model.emplace_back("e", "alpha");
   EXPECT_NE(dictionary.serial(), before) << "the entries moved";
   check("grown onto the heap");
   // And again from one heap array to the next, which is given back.
   store("f", "foxtrot");
   store("g", "golf");
   store("h", "hotel");
   dictionary.setField(name("i"), dictionary.findEntry(name("a"))->value());
   model.emplace_back("i", "alpha");
   check("grown again");

   // A long value becomes short and a short one long; a value written from its own tail.
   store("b", "short again");
   store("d", (longText + "D").c_str());
   SimFieldDictionary::Entry* delta = dictionary.findEntry(name("d"));
   std::string tail = std::string(delta->value() + 30);
   dictionary.setField(name("d"), delta->value() + 30);
   model[3].second = tail;
   SimFieldDictionary::Entry* alpha = dictionary.findEntry(name("a"));
   std::string own = std::string(alpha->value() + 2);
   dictionary.setField(name("a"), alpha->value() + 2);
   model[0].second = own;
   check("values changing form");

   // Removals leave gaps that later fields close; an index takes over past a few dozen fields.
   store("c", "");
   store("a", "");
   for (int i = 0; i < 40; i++)
      store("g" + std::to_string(i), (i % 2 ? longText : std::to_string(i)).c_str());
   check("gaps closed and indexed");
   for (int i = 0; i < 40; i += 2)
      store("g" + std::to_string(i), "");
   store("a", "back");
   check("indexed with removals");

   S32 whole = 0;
   EXPECT_TRUE(SimFieldDictionary::integerOf(dictionary.findEntry(name("g1")), &whole) == false);
   store("g3", "-42");
   EXPECT_TRUE(SimFieldDictionary::integerOf(dictionary.findEntry(name("g3")), &whole));
   EXPECT_EQ(whole, -42);
   SimFieldDictionary::replaceWhole(dictionary.findEntry(name("g5")), 123456789);
   model[std::find_if(model.begin(), model.end(), [](const auto& pair) { return pair.first == "g5"; }) -
         model.begin()]
       .second = "123456789";
   check("whole numbers over long texts");

   dictionary.clear();
   model.clear();
   store("z", "after clearing");
   check("cleared");
}

// A number stored with its text is read back as that number without parsing; texts stored as texts
// are read as numbers only when they are plain whole numbers of at most nine digits.
TEST_F(SimFieldDictionaryTest, NumbersAndTextsReadBackAsNumbersOnlyWhenPlain)
{
   SimFieldDictionary dictionary;
   struct Case
   {
      const char* text;
      bool asText;
      bool plain;
      S32 integer;
   };
   const Case cases[] = {
       {"12", false, true, 12},        {"-7", false, true, -7}, {"1000000000", false, false, 0},
       {"12", true, true, 12},         {"-0", true, false, 0},  {"123456789", true, true, 123456789},
       {"1234567890", true, false, 0}, {"12a", true, false, 0}, {"0", true, true, 0},
   };
   for (const Case& c : cases)
   {
      for (bool existing : {false, true})
      {
         StringTableEntry field = name("counted");
         if (existing)
            dictionary.setField(field, "a text before it");
         else
            dictionary.setField(field, "");
         SimFieldDictionary::Entry* entry =
             c.asText
                 ? dictionary.setField(field, c.text)
                 : dictionary.setIntegerField(field, c.text, U32(std::strlen(c.text)), std::atoi(c.text));
         ASSERT_EQ(entry, dictionary.findEntry(field)) << c.text;
         EXPECT_STREQ(entry->value(), c.text);
         S32 integer = -1;
         EXPECT_EQ(SimFieldDictionary::integerOf(entry, &integer), c.plain)
             << c.text << " existing " << existing;
         if (c.plain)
         {
            EXPECT_EQ(integer, c.integer) << c.text;
         }
      }
   }

   // A number written from the entry's own text, and an empty text, which removes the field.
   SimFieldDictionary::Entry* entry = dictionary.setIntegerField(name("own"), "4567", 4, 4567);
   entry = dictionary.setIntegerField(name("own"), entry->value() + 1, 3, 567);
   EXPECT_STREQ(entry->value(), "567");
   S32 integer = 0;
   EXPECT_TRUE(SimFieldDictionary::integerOf(entry, &integer));
   EXPECT_EQ(integer, 567);
   EXPECT_EQ(dictionary.setIntegerField(name("own"), "", 0, 0), nullptr);
   EXPECT_EQ(dictionary.findEntry(name("own")), nullptr);
}

TEST_F(SimFieldDictionaryTest, ANewNumberFieldReadsItsTextFromAnotherEntryWhereverTheEntriesGo)
{
   // A new number field whose text is another field's own: with room left the entries stay put,
   // while a full array first closes its gaps or moves to a larger one, which moves that text.
   struct Case
   {
      const char* step;
      U32 made;    // fields "f0" .. made before, each holding its own number
      S32 removed; // the one removed first (a gap), or -1
      U32 source;  // the field whose text the new one takes
   };
   const Case cases[] = {
       {"room left", 3, -1, 1},
       {"gap closed", 4, 0, 2},
       {"moved out of the dictionary itself", 4, -1, 3},
       {"moved from one heap array to the next", 8, -1, 6},
   };
   for (const Case& c : cases)
   {
      SimFieldDictionary dictionary;
      auto field = [&](U32 i) { return name(("f" + std::to_string(i)).c_str()); };
      for (U32 i = 0; i < c.made; i++)
      {
         const std::string text = std::to_string(100 + i);
         dictionary.setIntegerField(field(i), text.c_str(), U32(text.size()), S32(100 + i));
      }
      if (c.removed >= 0)
         dictionary.setField(field(U32(c.removed)), "");
      const SimFieldDictionary::Entry* source = dictionary.findEntry(field(c.source));
      SimFieldDictionary::Entry* made =
          dictionary.setIntegerField(name("taken"), source->value(), source->length, source->integer);
      ASSERT_EQ(made, dictionary.findEntry(name("taken"))) << c.step;
      EXPECT_STREQ(made->value(), std::to_string(100 + c.source).c_str()) << c.step;
      S32 integer = 0;
      EXPECT_TRUE(SimFieldDictionary::integerOf(made, &integer)) << c.step;
      EXPECT_EQ(integer, S32(100 + c.source)) << c.step;
      for (U32 i = 0; i < c.made; i++)
      {
         if (S32(i) == c.removed)
            continue;
         EXPECT_STREQ(dictionary.valueOf(field(i)), std::to_string(100 + i).c_str()) << c.step << " f" << i;
      }
   }
}

TEST_F(SimFieldDictionaryTest, WrittenFieldsAreSortedTypedAndUnshadowed)
{
   SimObject* object = make();
   object->storeFieldValue(name("zeta"), nullptr, "last");
   object->storeFieldValue(name("Alpha"), nullptr, "a\"b");
   object->storeFieldValue(name("speed"), nullptr, "1.5");
   object->setDynamicFieldType(name("speed"), nullptr, TypeF32);
   object->getFieldDictionary()->setField(name("internalName"), "shadowed");

   std::string text =
       written([&](Stream& stream) { object->getFieldDictionary()->writeFields(object, stream, 1); });
   // Names print as the process first spelled them.
   const std::string alpha = ConsoleTest::spelling("Alpha");
   EXPECT_EQ(text, "      " + alpha +
                       " = \"a\\\"b\";\r\n"
                       "      TypeF32 speed = \"1.5\";\r\n"
                       "      zeta = \"last\";\r\n");

   VL2Test::ConsoleCapture capture;
   object->getFieldDictionary()->printFields(object);
   EXPECT_EQ(capture.lines(),
             (std::vector<std::string>{"  string " + alpha + " = \"a\\\"b\"", "  float speed = \"1.5\"",
                                       "  string zeta = \"last\""}));
   object->deleteObject();
}

TEST_F(SimFieldDictionaryTest, AssignFromCopiesValuesAndTypes)
{
   SimFieldDictionary source;
   source.setField(name("a"), "1");
   source.setFieldTypeById(name("a"), TypeS32);
   SimFieldDictionary target;
   target.assignFrom(&source);
   EXPECT_STREQ(target.valueOf(name("a")), "1");
   EXPECT_EQ(target.typeIdOf(name("a")), TypeS32);
}

TEST_F(SimFieldDictionaryTest, ADictionaryMadeWhereOneWasDeletedStartsEmptyAndKeepsNoMoreThanItsShare)
{
   // A dictionary with an inline field, a heap value, a moved array and a type, deleted: the next
   // one takes its block and must hold none of it.
   auto* first = new SimFieldDictionary();
   for (int i = 0; i < 40; i++)
      first->setField(name(("f" + std::to_string(i)).c_str()), std::string(40, 'x').c_str());
   first->setFieldTypeById(name("f3"), TypeS32);
   const U64 oldSerial = first->serial();
   delete first;
   const U32 pooled = SimFieldDictionary::pooledBlocks();
   ASSERT_GE(pooled, 1u);
   auto* second = new SimFieldDictionary();
   EXPECT_EQ(SimFieldDictionary::pooledBlocks(), pooled - 1);
   EXPECT_EQ(second->entryCount(), 0);
   EXPECT_EQ(second->valueOf(name("f3")), nullptr);
   EXPECT_EQ(second->typeIdOf(name("f3")), TypeString);
   EXPECT_NE(second->serial(), oldSerial);
   second->setField(name("f3"), "7");
   EXPECT_STREQ(second->valueOf(name("f3")), "7");
   EXPECT_EQ(second->entryCount(), 1);
   delete second;

   // Many deleted at once: the kept blocks stop at their limit and the rest go back to the system.
   std::vector<SimFieldDictionary*> many;
   for (U32 i = 0; i < SimFieldDictionary::PooledCount + 100; i++)
   {
      many.push_back(new SimFieldDictionary());
      many.back()->setField(name("a"), "1");
   }
   for (SimFieldDictionary* dictionary : many)
      delete dictionary;
   EXPECT_EQ(SimFieldDictionary::pooledBlocks(), U32(SimFieldDictionary::PooledCount));
}

TEST_F(SimFieldDictionaryTest, TheDictionariesOfManyObjectsFreedAtOnceAreAllTakenAgain)
{
   // A script frees a structure of twenty thousand objects with fields and builds it again: every
   // block comes back from the pool, none from the system.
   const U32 count = 20000;
   const U32 pooled = SimFieldDictionary::pooledBlocks();
   std::vector<SimFieldDictionary*> many;
   for (U32 i = 0; i < count; i++)
   {
      many.push_back(new SimFieldDictionary());
      many.back()->setField(name("a"), "1");
   }
   const U32 taken = pooled - std::min(pooled, count);
   EXPECT_EQ(SimFieldDictionary::pooledBlocks(), taken);
   for (SimFieldDictionary* dictionary : many)
      delete dictionary;
   EXPECT_EQ(SimFieldDictionary::pooledBlocks(), taken + count);
   for (SimFieldDictionary*& dictionary : many)
      dictionary = new SimFieldDictionary();
   EXPECT_EQ(SimFieldDictionary::pooledBlocks(), taken);
   for (SimFieldDictionary* dictionary : many)
      delete dictionary;
}

// --- object lists
// ---------------------------------------------------------------------------------------------------

TEST_F(SimFieldDictionaryTest, ObjectListsKeepEachObjectOnce)
{
   SimObject* a = make();
   SimObject* b = make();
   SimObjectList list;
   EXPECT_TRUE(list.pushBack(a));
   EXPECT_TRUE(list.pushBack(b));
   EXPECT_FALSE(list.pushBack(a));
   EXPECT_EQ(list.first(), a);
   list.pushBackForce(a);
   EXPECT_EQ(list.last(), a);
   EXPECT_EQ(list.size(), 2u);
   EXPECT_TRUE(list.remove(a));
   EXPECT_FALSE(list.remove(a));
   list.push_back(a);
   list.sortById();
   EXPECT_EQ(list.first(), a);
   a->deleteObject();
   b->deleteObject();
}
