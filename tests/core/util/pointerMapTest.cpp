// PointerMap against std::map over random runs of inserts, assignments and erases in a small key
// range, so that erases shift whole runs back: each value must move with its key.

#include "core/util/pointerMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

namespace
{
int* mapKey(U32 k)
{
   return reinterpret_cast<int*>(uintptr_t(0x10000) + uintptr_t(k) * 16);
}

TEST(PointerMapTest, ValuesStayWithTheirKeysOverRandomRuns)
{
   std::mt19937 random(5);
   PointerMap<int, U32> map;
   std::map<int*, U32> expected;
   for (U32 step = 0; step < 40000; step++)
   {
      int* key = mapKey(random() % 200);
      const U32 value = random();
      switch (random() % 3)
      {
      case 0:
         ASSERT_EQ(map.insert(key, value), expected.emplace(key, value).second) << step;
         break;
      case 1:
         map.assign(key, value);
         expected[key] = value;
         break;
      default:
         ASSERT_EQ(map.erase(key), expected.erase(key) == 1) << step;
      }
      ASSERT_EQ(map.size(), expected.size()) << step;
      if (step % 101 != 0)
         continue;
      for (U32 k = 0; k < 200; k++)
      {
         const U32* found = map.find(mapKey(k));
         auto want = expected.find(mapKey(k));
         ASSERT_EQ(found != nullptr, want != expected.end()) << step << ", key " << k;
         if (found)
         {
            ASSERT_EQ(*found, want->second) << step << ", key " << k;
         }
      }
   }
   map.release();
   EXPECT_TRUE(map.empty());
   EXPECT_EQ(map.find(mapKey(1)), nullptr);
   EXPECT_TRUE(map.insert(mapKey(1), 7u)) << "usable after release";
   EXPECT_EQ(*map.find(mapKey(1)), 7u);
}
} // namespace
