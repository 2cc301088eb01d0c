/*
 * Checks which value pointer a name yields when names repeat, differ only in letter case or share
 * a hash.
 */
#include "console/nameHashTable.h"

#include <gtest/gtest.h>

TEST(NameHashTableTest, NamesFindTheirNewestValue)
{
   int first = 1, second = 2;
   NameHashTable<int> table(64, true);
   table.insert(&first, "Queue");
   table.insert(&second, "Queue");
   EXPECT_EQ(table.find("Queue"), &second);
   EXPECT_EQ(table.find("queue"), nullptr) << "letter case counts in a case-sensitive table";
   // Removal takes the newest entry and uncovers the older one, until null is returned.
   EXPECT_EQ(table.remove("Queue"), &second);
   EXPECT_EQ(table.find("Queue"), &first);
   EXPECT_EQ(table.remove("Queue"), &first);
   EXPECT_EQ(table.remove("Queue"), nullptr);
}

TEST(NameHashTableTest, ACaseInsensitiveTableIgnoresLetterCase)
{
   int value = 1;
   NameHashTable<int> table(7, false);
   table.insert(&value, "OnEvent");
   EXPECT_EQ(table.find("onevent"), &value);
   EXPECT_EQ(table.find("ONEVENT"), &value);
}

TEST(NameHashTableTest, NamesWithEqualHashesStayApart)
{
   // Without this equality the checks below would pass without ever meeting a collision, so the
   // test stops here.
   ASSERT_EQ(computeJenkinsHash("q51525", 6, 0), computeJenkinsHash("q127849", 7, 0));
   int a = 1, b = 2;
   NameHashTable<int> table(64, true);
   table.insert(&a, "q51525");
   // Only "q51525" is held, so matching by hash alone would wrongly return &a.
   EXPECT_EQ(table.find("q127849"), nullptr);
   table.insert(&b, "q127849");
   EXPECT_EQ(table.find("q51525"), &a);
   EXPECT_EQ(table.remove("q127849"), &b);
   EXPECT_EQ(table.find("q51525"), &a);
}
