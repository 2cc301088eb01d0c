#include "game/timeline/keyedLists.h"
#include "game/timeline/cameraLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
struct MergeKey
{
   F32 time = 0.0f;
   S32 tag = 0;
};

/// Keys with times from a few values (so many are equal), a NaN now and then, tagged in order.
Vector<MergeKey> randomKeys(std::mt19937& random, U32 count, bool sorted)
{
   std::vector<F32> times;
   for (U32 i = 0; i < count; i++)
      times.push_back(random() % 23 == 0 ? NAN : F32(random() % 8) * 0.5f);
   if (sorted)
      std::sort(times.begin(), times.end(), [](F32 a, F32 b) { return a < b; });
   Vector<MergeKey> keys;
   for (U32 i = 0; i < count; i++)
      keys.push_back({times[i], S32(random() % 1000)});
   return keys;
}

/// The merge as key-by-key inserts: each key before the first not earlier, searching on after the
/// key inserted before it.
Vector<MergeKey> insertedOneByOne(Vector<MergeKey> keys, const Vector<MergeKey>& incoming)
{
   U32 index = 0;
   for (const MergeKey& key : incoming)
   {
      while (index < keys.size() && keys[index].time < key.time)
         index++;
      keys.insert(index, key);
      index++;
   }
   return keys;
}

/// Equal neighbours erased from the end, the later kept.
Vector<MergeKey> collapsedFromTheEnd(Vector<MergeKey> keys)
{
   for (S32 i = S32(keys.size()) - 1; i > 0; i--)
      if (keys[U32(i)].time == keys[U32(i - 1)].time)
         keys.erase(U32(i - 1));
   return keys;
}

void expectSameKeys(const Vector<MergeKey>& actual, const Vector<MergeKey>& expected, U32 round)
{
   ASSERT_EQ(actual.size(), expected.size()) << "round " << round;
   for (U32 i = 0; i < actual.size(); i++)
   {
      const bool bothNaN = std::isnan(actual[i].time) && std::isnan(expected[i].time);
      EXPECT_TRUE(bothNaN || actual[i].time == expected[i].time) << "round " << round << " key " << i;
      EXPECT_EQ(actual[i].tag, expected[i].tag) << "round " << round << " key " << i;
   }
}
} // namespace

// The one-pass merge and collapse give what inserting and erasing key by key gave, on sorted and
// unsorted incoming lists with equal times and times that are no number.
TEST(KeyedList, OnePassMergeAndCollapseMatchKeyByKeyEdits)
{
   std::mt19937 random(7);
   for (U32 round = 0; round < 400; round++)
   {
      const Vector<MergeKey> keys = randomKeys(random, random() % 12, true);
      const Vector<MergeKey> incoming = randomKeys(random, random() % 12, round % 3 != 0);
      Vector<MergeKey> merged = keys;
      KeyedList::mergeBefore(merged, incoming);
      expectSameKeys(merged, insertedOneByOne(keys, incoming), round);
      Vector<MergeKey> collapsed = merged;
      KeyedList::keepLastOfEqualTimes(collapsed);
      expectSameKeys(collapsed, collapsedFromTheEnd(merged), round);
   }
}

TEST(KeyedList, EraseIfKeepsTheOrderOfTheRest)
{
   Vector<MergeKey> keys;
   for (S32 i = 0; i < 10; i++)
      keys.push_back({F32(i), i});
   KeyedList::eraseIf(keys, [](const MergeKey& key) { return key.tag % 3 == 0; });
   ASSERT_EQ(keys.size(), 6u);
   const S32 expected[] = {1, 2, 4, 5, 7, 8};
   for (U32 i = 0; i < 6; i++)
      EXPECT_EQ(keys[i].tag, expected[i]);
}

namespace
{
/// The range clear as it erased key by key from the end.
Vector<TimeProgramEntry> clearedKeyByKey(Vector<TimeProgramEntry> keys, F32 from, F32 to, bool keepEnds)
{
   S32 after = -1, before = -1;
   bool keptFrom = false, keptTo = false;
   for (S32 i = S32(keys.size()) - 1; i >= 0; i--)
   {
      const F32 time = keys[U32(i)].time;
      if (time > to)
         after = i;
      else if (time < from)
      {
         before = i;
         break;
      }
      else if (keepEnds && time == to)
         keptTo = true;
      else if (keepEnds && time == from)
         keptFrom = true;
      else
      {
         keys.erase(U32(i));
         if (after >= 0)
            after--;
      }
   }
   if (!keepEnds)
      return keys;
   auto end = [](const TimeProgramEntry& outside, F32 time)
   {
      TimeProgramEntry entry;
      entry.time = time;
      entry.value = outside.value;
      return entry;
   };
   const TimeProgramEntry beforeKey = before >= 0 ? keys[U32(before)] : TimeProgramEntry();
   const TimeProgramEntry afterKey = after >= 0 ? keys[U32(after)] : TimeProgramEntry();
   if (before >= 0 && !keptFrom)
      KeyedList::insertSorted(keys, end(beforeKey, from));
   if (after >= 0 && !keptTo)
      KeyedList::insertSorted(keys, end(afterKey, to));
   return keys;
}
} // namespace

// The one-pass range clear gives what erasing key by key gave, with ranges reversed, empty, at key
// times and past both ends.
TEST(KeyedList, OnePassRangeClearMatchesKeyByKeyErases)
{
   std::mt19937 random(11);
   for (U32 round = 0; round < 400; round++)
   {
      Vector<TimeProgramEntry> keys;
      const U32 count = random() % 12;
      for (U32 i = 0; i < count; i++)
      {
         TimeProgramEntry entry;
         entry.time = random() % 29 == 0 ? NAN : F32(random() % 8);
         entry.value = F32(random() % 100);
         keys.push_back(entry);
      }
      if (round % 4 != 0)
         std::sort(keys.begin(), keys.end(),
                   [](const TimeProgramEntry& a, const TimeProgramEntry& b) { return a.time < b.time; });
      const F32 from = F32(S32(random() % 10) - 1);
      const F32 to = F32(S32(random() % 10) - 1);
      const bool keepEnds = random() % 2 == 0;
      Vector<TimeProgramEntry> cleared = keys;
      CameraLine::clearTimeRange(cleared, from, to, keepEnds);
      const Vector<TimeProgramEntry> expected = clearedKeyByKey(keys, from, to, keepEnds);
      ASSERT_EQ(cleared.size(), expected.size()) << "round " << round;
      for (U32 i = 0; i < cleared.size(); i++)
      {
         const bool bothNaN = std::isnan(cleared[i].time) && std::isnan(expected[i].time);
         EXPECT_TRUE(bothNaN || cleared[i].time == expected[i].time) << "round " << round << " key " << i;
         EXPECT_EQ(cleared[i].value, expected[i].value) << "round " << round << " key " << i;
      }
   }
}
