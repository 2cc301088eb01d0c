/*
 * Tests a chained hash table that starts without buckets, grows through prime bucket counts and
 * reuses the nodes of erased entries. Lookups return a node pointer or null, and insertUnique
 * returns a node with a flag saying whether it is new. The tests follow the table through growth,
 * erasing, clearing and destruction, and use a constant hash to force long chains.
 */
#include "core/util/chunkedHashTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

TEST(ChunkedHashTableTest, NextSizeIsTheFirstPrimeAbove)
{
   // The result is strictly above n: 53 gives 97. The exception is the top, since 4294967291 is
   // the largest prime in 32 bits and so is returned for itself and for larger n.
   const struct
   {
      U32 n;
      U32 expected;
   } cases[] = {{0, 53},
                {52, 53},
                {53, 97},
                {100, 193},
                {4294967290u, 4294967291u},
                {4294967291u, 4294967291u},
                {U32_MAX, 4294967291u}};
   for (const auto& c : cases)
      EXPECT_EQ(nextHashTableSize(c.n), c.expected) << c.n;
}

TEST(ChunkedHashTableTest, GrowsToPrimeBucketCounts)
{
   ChunkedHashTable<U32, U32> table;
   EXPECT_EQ(table.bucketCount(), 0u);
   // With no buckets there is nothing to take a hash modulo, so find has to handle this state.
   EXPECT_EQ(table.find(7), nullptr);

   table.insertUnique(0, 0);
   EXPECT_EQ(table.bucketCount(), 53u);
   // Growth waits until there are more entries than buckets: 53 entries still fit 53 buckets, and
   // the 54th brings 97.
   for (U32 key = 1; key < 53; key++)
      table.insertUnique(key, key * 10);
   EXPECT_EQ(table.bucketCount(), 53u);
   table.insertUnique(53, 530);
   EXPECT_EQ(table.bucketCount(), 97u);

   ASSERT_EQ(table.size(), 54u);
   for (U32 key = 0; key < 54; key++)
   {
      auto* node = table.find(key);
      ASSERT_NE(node, nullptr) << key;
      EXPECT_EQ(node->value, key * 10);
   }
}

TEST(ChunkedHashTableTest, InsertUniqueRefusesEqualKeys)
{
   ChunkedHashTable<U32, std::string> table;
   auto first = table.insertUnique(5, "five");
   EXPECT_TRUE(first.second);
   auto again = table.insertUnique(5, "other");
   EXPECT_FALSE(again.second);
   // A refused insert hands back the node already there, and its value stays as it was.
   EXPECT_EQ(again.first, first.first);
   EXPECT_EQ(table.find(5)->value, "five");
   EXPECT_EQ(table.size(), 1u);
}

TEST(ChunkedHashTableTest, EraseReusesNodesAndKeepsOthers)
{
   ChunkedHashTable<U32, U32> table;
   for (U32 key = 0; key < 10; key++)
      table.insertUnique(key, key);
   auto* erasedNode = table.find(4);
   EXPECT_EQ(table.erase(4), 1u);
   EXPECT_EQ(table.erase(4), 0u);
   EXPECT_EQ(table.find(4), nullptr);
   EXPECT_EQ(table.size(), 9u);

   // The freed node is handed out again before new storage.
   EXPECT_EQ(table.insertUnique(100, 1).first, erasedNode);
   for (U32 key : {0u, 3u, 5u, 9u, 100u})
      EXPECT_NE(table.find(key), nullptr) << key;
}

namespace
{
// Every key hashes alike, so all nodes share a chain.
struct CollidingHash
{
   U32 operator()(U32) const { return 7; }
};
} // namespace

TEST(ChunkedHashTableTest, CollidingKeysSurviveEraseAndRehash)
{
   ChunkedHashTable<U32, U32, CollidingHash> table;
   for (U32 key = 0; key < 120; key++)
      table.insertUnique(key, key + 1);
   // 120 entries outgrow 53 and then 97 buckets, so the single long chain is relinked twice on the
   // way to 193.
   EXPECT_EQ(table.bucketCount(), 193u);
   EXPECT_EQ(table.erase(60), 1u);
   for (U32 key = 0; key < 120; key++)
      EXPECT_EQ(table.find(key) != nullptr, key != 60) << key;
}

TEST(ChunkedHashTableTest, IterationVisitsEveryNodeOnce)
{
   ChunkedHashTable<U32, U32> table;
   std::set<U32> seen;
   for (auto& node : table)
      seen.insert(node.key);
   EXPECT_TRUE(seen.empty());

   for (U32 key = 0; key < 300; key += 3)
      table.insertUnique(key, 0);
   // set::insert reports false for a node met twice; together with the final count of 100 this
   // proves that each key is visited exactly once.
   for (const auto& node : std::as_const(table))
      EXPECT_TRUE(seen.insert(node.key).second);
   EXPECT_EQ(seen.size(), 100u);
}

TEST(ChunkedHashTableTest, ClearAllDestroysValuesAndStartsOver)
{
   // The use count reveals how many values are alive: 40 inserted, one erased and the tracker
   // itself make 40. Erasing must therefore destroy the value at once, even though the node is
   // kept for reuse.
   auto tracker = std::make_shared<int>(0);
   {
      ChunkedHashTable<U32, std::shared_ptr<int>> table;
      for (U32 key = 0; key < 40; key++)
         table.insertUnique(key, tracker);
      table.erase(3);
      EXPECT_EQ(tracker.use_count(), 40);
      table.clearAll();
      EXPECT_EQ(tracker.use_count(), 1);
      EXPECT_EQ(table.bucketCount(), 0u);
      EXPECT_EQ(table.size(), 0u);

      // A cleared table must be able to build its buckets again from none.
      table.insertUnique(1, tracker);
      EXPECT_EQ(table.bucketCount(), 53u);
   }
   EXPECT_EQ(tracker.use_count(), 1) << "destruction frees the remaining values";
}
