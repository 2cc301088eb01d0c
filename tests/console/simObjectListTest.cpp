// SimObjectList against a plain vector over long random runs of every operation, for a plain list
// (looked through while short, indexed once longer) and for a list that keeps slots in its
// members (a group's), with removals where gaps pile up, walks by index in both directions and
// jumps, reordering and sorting; and members that move between two lists that keep slots in them.

#include "console/simObjectList.h"
#include "console/simTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
class SimObjectListTest : public SimTest::SimFixture
{
protected:
   void TearDown() override
   {
      for (SimObject* object : mObjects)
         object->deleteObject();
      SimFixture::TearDown();
   }

   SimObject* fresh()
   {
      mObjects.push_back(SimTest::makeLoose());
      return mObjects.back();
   }

   std::vector<SimObject*> mObjects;
};

std::vector<SimObject*> seen(const SimObjectList& list)
{
   return std::vector<SimObject*>(list.begin(), list.end());
}

S32 expectedIndex(const std::vector<SimObject*>& model, SimObject* object)
{
   auto found = std::find(model.begin(), model.end(), object);
   return found == model.end() ? -1 : S32(found - model.begin());
}

TEST_F(SimObjectListTest, AgreesWithAVectorOverRandomRuns)
{
   struct Case
   {
      const char* what;
      bool slotsInMembers;
      U32 objects;
      U32 steps;
      /// Weights of adding and of removing; the rest of the steps read or reorder.
      U32 addPercent, removePercent;
   };
   const Case cases[] = {
       {"a short plain list", false, 12, 20000, 30, 25},
       {"a long plain list, growing", false, 3000, 30000, 45, 15},
       {"a long plain list, churning", false, 400, 30000, 30, 30},
       {"a group's list, growing", true, 3000, 30000, 45, 15},
       {"a group's list, churning", true, 400, 30000, 30, 30},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      std::mt19937 random(11);
      std::vector<SimObject*> pool;
      for (U32 i = 0; i < c.objects; i++)
         pool.push_back(fresh());
      // Ids out of order, for the sorts.
      std::shuffle(pool.begin(), pool.end(), random);
      SimObjectList list;
      if (c.slotsInMembers)
         list.keepSlotsInMembers();
      std::vector<SimObject*> model;
      U32 walk = 0;
      for (U32 step = 0; step < c.steps; step++)
      {
         SCOPED_TRACE(step);
         SimObject* object = pool[random() % pool.size()];
         const U32 roll = random() % 100;
         const bool listed = expectedIndex(model, object) >= 0;
         if (roll < c.addPercent)
         {
            switch (random() % 3)
            {
            case 0:
               ASSERT_EQ(list.pushBack(object), !listed);
               if (!listed)
                  model.push_back(object);
               break;
            case 1:
               list.pushBackForce(object);
               if (listed)
                  model.erase(model.begin() + expectedIndex(model, object));
               model.push_back(object);
               break;
            default:
               if (listed)
                  break;
               {
                  const U32 at = U32(random() % (model.size() + 1));
                  list.insert(at, object);
                  model.insert(model.begin() + at, object);
               }
            }
         }
         else if (roll < c.addPercent + c.removePercent)
         {
            if (model.empty())
               continue;
            switch (random() % 4)
            {
            case 0:
               ASSERT_EQ(list.remove(object), listed);
               if (listed)
                  model.erase(model.begin() + expectedIndex(model, object));
               break;
            case 1:
            {
               const U32 at = U32(random() % model.size());
               list.erase(at);
               model.erase(model.begin() + at);
               break;
            }
            case 2:
               list.pop_back();
               model.pop_back();
               break;
            default:
               // From the front, as a queue empties.
               list.erase(0);
               model.erase(model.begin());
            }
         }
         else
         {
            switch (random() % 8)
            {
            case 0:
               ASSERT_EQ(seen(list), model);
               break;
            case 1:
               if (random() % 50 == 0)
               {
                  list.sortById();
                  std::stable_sort(model.begin(), model.end(),
                                   [](SimObject* a, SimObject* b) { return a->getId() < b->getId(); });
               }
               break;
            case 2:
               if (random() % 200 == 0)
               {
                  list.clear();
                  model.clear();
               }
               break;
            case 3:
               ASSERT_EQ(list.indexOf(object), expectedIndex(model, object));
               ASSERT_EQ(list.contains(object), listed);
               break;
            case 4:
               // A jump anywhere.
               if (!model.empty())
               {
                  const U32 at = U32(random() % model.size());
                  ASSERT_EQ(list[at], model[at]) << "at " << at;
               }
               break;
            default:
               // Steps of a walk in order, forward or back, as script loops take them.
               if (!model.empty())
               {
                  walk = (random() % 2 ? walk + 1 : walk + U32(model.size()) - 1) % U32(model.size());
                  ASSERT_EQ(list[walk], model[walk]) << "at " << walk;
               }
            }
         }
         ASSERT_EQ(list.size(), model.size());
         ASSERT_EQ(list.empty(), model.empty());
         if (!model.empty())
         {
            ASSERT_EQ(list.first(), model.front());
            ASSERT_EQ(list.last(), model.back());
         }
      }
      ASSERT_EQ(seen(list), model);
   }
}

TEST_F(SimObjectListTest, MembersMoveBetweenListsThatKeepSlotsInThem)
{
   // As objects move between groups: each list finds its own members, never the other's.
   SimObjectList a, b;
   a.keepSlotsInMembers();
   b.keepSlotsInMembers();
   std::vector<SimObject*> objects;
   for (U32 i = 0; i < 100; i++)
   {
      objects.push_back(fresh());
      a.push_back(objects.back());
   }
   for (U32 i = 0; i < 100; i += 3)
   {
      ASSERT_TRUE(a.remove(objects[i]));
      b.push_back(objects[i]);
   }
   for (U32 i = 0; i < 100; i++)
   {
      const bool inB = i % 3 == 0;
      EXPECT_EQ(a.contains(objects[i]), !inB) << i;
      EXPECT_EQ(b.contains(objects[i]), inB) << i;
      EXPECT_EQ(b.indexOf(objects[i]), inB ? S32(i / 3) : -1) << i;
   }
   EXPECT_EQ(a.size(), 66u);
   EXPECT_EQ(a[0], objects[1]);
   EXPECT_EQ(a[65], objects[98]);
   // A copy keeps slots itself: the members' own slots stay those of the list copied.
   SimObjectList copy(a);
   ASSERT_TRUE(copy.remove(objects[1]));
   EXPECT_TRUE(a.contains(objects[1]));
   EXPECT_EQ(a.indexOf(objects[2]), 1);
   EXPECT_EQ(copy.indexOf(objects[2]), 0);
}
} // namespace
