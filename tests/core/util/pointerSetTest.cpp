// PointerSet against std::set over long random runs of inserts, erases and lookups, in small key
// ranges (long probe runs that wrap around the array's end, erases shifting entries back) and
// through growth; plus null and clear.

#include "core/util/pointerSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>

namespace
{
int* fake(U32 k)
{
   // Addresses as allocations give them: aligned, close together.
   return reinterpret_cast<int*>(uintptr_t(0x10000) + uintptr_t(k) * 16);
}

TEST(PointerSetTest, AgreesWithAnOrderedSetOverRandomRuns)
{
   struct Case
   {
      const char* what;
      U32 keys;
      U32 steps;
      U32 insertPercent;
   };
   const Case cases[] = {
       {"few keys, churning in a small array", 12, 20000, 50},
       {"growing past many sizes", 5000, 20000, 80},
       {"mostly erasing a full set", 300, 20000, 30},
   };
   for (const Case& c : cases)
   {
      std::mt19937 random(7);
      PointerSet<int> set;
      std::set<int*> expected;
      for (U32 step = 0; step < c.steps; step++)
      {
         int* key = fake(random() % c.keys);
         if (random() % 100 < c.insertPercent)
         {
            ASSERT_EQ(set.insert(key), expected.insert(key).second) << c.what << ", step " << step;
         }
         else
         {
            ASSERT_EQ(set.erase(key), expected.erase(key) == 1) << c.what << ", step " << step;
         }
         ASSERT_EQ(set.size(), expected.size()) << c.what << ", step " << step;
         if (step % 97 != 0)
            continue;
         for (U32 k = 0; k < c.keys; k++)
            ASSERT_EQ(set.contains(fake(k)), expected.count(fake(k)) == 1) << c.what << ", step " << step;
      }
   }
}

TEST(PointerSetTest, NullClearAndReserve)
{
   PointerSet<int> set;
   EXPECT_FALSE(set.contains(nullptr));
   EXPECT_FALSE(set.insert(nullptr));
   EXPECT_FALSE(set.erase(fake(1))) << "an empty set";
   set.reserve(1000);
   for (U32 k = 0; k < 1000; k++)
      ASSERT_TRUE(set.insert(fake(k)));
   EXPECT_FALSE(set.insert(fake(5))) << "held already";
   EXPECT_EQ(set.size(), 1000u);
   set.clear();
   EXPECT_TRUE(set.empty());
   for (U32 k = 0; k < 1000; k++)
      ASSERT_FALSE(set.contains(fake(k)));
   EXPECT_TRUE(set.insert(fake(5))) << "usable after clearing";
   EXPECT_TRUE(set.contains(fake(5)));
}
} // namespace
