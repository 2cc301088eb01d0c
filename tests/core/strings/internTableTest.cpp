#include "core/strings/internTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

TEST(InternTableTest, HashFoldsCaseAndMatchesTheByteTable)
{
   // Values worked out by hand from the table (lower-cased byte squared, low 8 bits).
   const struct
   {
      const char* text;
      U32 hash;
   } cases[] = {{"", 0},
                {"a", 0xC1},
                {"Player", 0xEBA},
                {"PLAYER", 0xEBA},
                {"\xC3\xA9t\xC3\xA9", 0xFDB},
                {"abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGH", 0x50ACC85A}};
   for (const auto& c : cases)
      EXPECT_EQ(hashTextNoCase(c.text), c.hash) << c.text;
   EXPECT_EQ(hashTextNoCase(nullptr), 0xFFFFFFFFu);
   EXPECT_EQ(hashTextBytes(nullptr, 3), 0xFFFFFFFFu);
   EXPECT_EQ(hashTextBytes("abcdef", 3), hashTextNoCase("abc"));
   EXPECT_EQ(hashTextBytes("ab\0cd", 5), hashTextNoCase("ab"));
}

TEST(InternTableTest, CaseInsensitiveByDefaultKeepingTheFirstSpelling)
{
   InternTable table;
   StringTableEntry player = table.intern("Player");
   EXPECT_STREQ(player, "Player");
   EXPECT_EQ(table.intern("player"), player);
   EXPECT_EQ(table.findExisting("PLAYER"), player);

   StringTableEntry lower = table.intern("player", true);
   EXPECT_NE(lower, player);
   EXPECT_STREQ(lower, "player");
   EXPECT_EQ(table.intern("player", true), lower);
   EXPECT_EQ(table.findExisting("player", true), lower);
   EXPECT_EQ(table.findExisting("PLAYER", true), nullptr);
   EXPECT_EQ(table.intern("pLaYeR"), player);

   // Growing the table must not let the later spelling overtake the first.
   for (int i = 0; i < 500; i++)
      table.intern(("name" + std::to_string(i)).c_str());
   EXPECT_GT(table.bucketCount(), 115u);
   EXPECT_EQ(table.intern("PLAYER"), player);
   EXPECT_EQ(table.findExisting("player", true), lower);
}

TEST(InternTableTest, StaticTextsAreKeptInPlaceWithTheSameLookups)
{
   static const char staticName[] = "SceneObject";
   static const char otherSpelling[] = "SCENEOBJECT";
   static const char caseKept[] = "sceneobject";
   InternTable table;

   // A new name is its literal; every later spelling, copied or static, finds the first.
   StringTableEntry entry = table.internStatic(staticName);
   EXPECT_EQ(entry, staticName);
   EXPECT_EQ(table.intern("sceneObject"), entry);
   EXPECT_EQ(table.internStatic(otherSpelling), entry);
   EXPECT_EQ(table.findExisting("SceneObject", true), entry);
   EXPECT_EQ(table.findExisting("sceneobject", true), nullptr);

   // A case-sensitive static variant stands beside the first spelling, as a copied one would.
   StringTableEntry variant = table.internStatic(caseKept, true);
   EXPECT_EQ(variant, caseKept);
   EXPECT_EQ(table.intern("sceneobject", true), variant);
   EXPECT_EQ(table.intern("SCENEobject"), entry);

   // A name interned by copy first stays the copy.
   StringTableEntry copied = table.intern("Player");
   static const char playerLiteral[] = "player";
   EXPECT_EQ(table.internStatic(playerLiteral), copied);
   EXPECT_STREQ(copied, "Player");

   // Static entries survive growth and keep their first place in their chains.
   for (int i = 0; i < 500; i++)
      table.intern(("name" + std::to_string(i)).c_str());
   EXPECT_EQ(table.intern("SCENEOBJECT"), entry);
   EXPECT_EQ(table.findExisting("sceneobject", true), variant);
   EXPECT_EQ(table.internStatic(nullptr), table.emptyEntry());
}

TEST(InternTableTest, EmptyAndNullTextsShareTheEmptyEntry)
{
   InternTable table;
   EXPECT_EQ(table.itemCount(), 1u);
   EXPECT_STREQ(table.emptyEntry(), "");
   EXPECT_EQ(table.intern(nullptr), table.emptyEntry());
   EXPECT_EQ(table.intern(""), table.emptyEntry());
   EXPECT_EQ(table.findExisting(nullptr), table.emptyEntry());
   EXPECT_EQ(table.internBytes("abc", 0), table.emptyEntry());
}

TEST(InternTableTest, FindExistingNeverInserts)
{
   InternTable table;
   table.intern("known");
   U32 before = table.itemCount();
   EXPECT_EQ(table.findExisting("unknown"), nullptr);
   EXPECT_EQ(table.findExistingBytes("unknown", 7), nullptr);
   EXPECT_EQ(table.itemCount(), before);
}

TEST(InternTableTest, ByteLengthLookupsMatchWholeEntriesOnly)
{
   InternTable table;
   StringTableEntry abc = table.intern("abc");
   StringTableEntry abcd = table.intern("abcd");
   EXPECT_EQ(table.findExistingBytes("abcdef", 3), abc);
   EXPECT_EQ(table.findExistingBytes("ABCdef", 4), abcd);
   EXPECT_EQ(table.findExistingBytes("ABCdef", 4, true), nullptr);
   EXPECT_EQ(table.findExistingBytes("abcdef", 2), nullptr);
   // A text that ends before the length is taken as it stands.
   EXPECT_EQ(table.findExistingBytes("abc", 10), abc);

   EXPECT_EQ(table.internBytes("abcdef", 3), abc);
   StringTableEntry ab = table.internBytes("abXYZ", 2);
   EXPECT_STREQ(ab, "ab");
   EXPECT_EQ(table.intern("AB"), ab);

   std::string longName(300, 'q');
   StringTableEntry full = table.internBytes(longName.c_str(), 300);
   EXPECT_EQ(std::string(full), longName) << "long texts are interned whole, never cut";
}

TEST(InternTableTest, JoinedTextsAreTheEntriesOfTheWholeText)
{
   InternTable table;
   StringTableEntry whole = table.intern("animList_root");
   EXPECT_EQ(table.internJoined("animList_", "root"), whole);
   EXPECT_EQ(table.internJoined("ANIMLIST_", "Root"), whole);
   EXPECT_NE(table.internJoined("ANIMLIST_", "Root", true), whole);
   EXPECT_EQ(table.internJoined("", "animList_root"), whole);
   EXPECT_EQ(table.internJoined("animList_root", nullptr), whole);
   EXPECT_EQ(table.internJoined(nullptr, nullptr), table.emptyEntry());

   // Cut at 1,023 bytes, as a print into 1,024 would be.
   const std::string first(1000, 'a'), second(100, 'b');
   EXPECT_EQ(std::string(table.internJoined(first.c_str(), second.c_str())), first + std::string(23, 'b'));
   EXPECT_EQ(std::string(table.internJoined((first + first).c_str(), "b")), std::string(1023, 'a'));
}

TEST(InternTableTest, GrowsToFourTimesMinusOneKeepingPointers)
{
   InternTable table;
   EXPECT_EQ(table.bucketCount(), 29u);
   std::vector<StringTableEntry> entries;
   std::vector<std::string> names;
   for (int i = 0; i < 57; i++)
   {
      names.push_back("entry" + std::to_string(i));
      entries.push_back(table.intern(names.back().c_str()));
   }
   EXPECT_EQ(table.itemCount(), 58u);
   EXPECT_EQ(table.bucketCount(), 29u);
   names.push_back("entry57");
   entries.push_back(table.intern(names.back().c_str()));
   EXPECT_EQ(table.itemCount(), 59u);
   EXPECT_EQ(table.bucketCount(), 115u);
   for (size_t i = 0; i < names.size(); i++)
      EXPECT_EQ(table.findExisting(names[i].c_str()), entries[i]) << names[i];

   table.rehash(0);
   EXPECT_EQ(table.bucketCount(), 1u);
   EXPECT_EQ(table.findExisting("ENTRY3"), entries[3]);
}

TEST(InternTableTest, FindsNamesOfEveryLengthAcrossGrowthAndRehash)
{
   // Lookups and growth place a name by the same hash for every length (the lookups take the bytes
   // several at a time), and a name spelt with other cases or cut from a longer text finds it.
   InternTable table;
   std::vector<std::string> names;
   std::vector<StringTableEntry> entries;
   for (int length = 1; length <= 40; length++)
      for (int variant = 0; variant < 12; variant++)
      {
         std::string name;
         for (int i = 0; i < length; i++)
            name += char((i % 3 == 0 ? 'A' : 'a') + (i * 7 + variant * 5 + length) % 26);
         names.push_back(name);
         entries.push_back(table.intern(name.c_str()));
      }
   const U32 grown = table.bucketCount();
   EXPECT_GT(grown, 29u);
   for (U32 buckets : {grown, 7u, 1000u})
   {
      table.rehash(buckets);
      for (size_t i = 0; i < names.size(); i++)
      {
         std::string upper = names[i];
         for (char& c : upper)
            c = char(std::toupper(U8(c)));
         EXPECT_EQ(table.findExisting(upper.c_str()), entries[i]) << names[i] << " in " << buckets;
         const std::string longer = names[i] + "tail";
         EXPECT_EQ(table.findExistingBytes(longer.c_str(), U32(names[i].size())), entries[i]) << names[i];
         EXPECT_EQ(table.intern(names[i].c_str()), entries[i]) << names[i];
      }
   }
}

TEST(InternTableTest, GlobalTableLivesBetweenCreateAndDestroy)
{
   bool existed = gInternTable != nullptr;
   InternTable::createGlobal();
   ASSERT_NE(gInternTable, nullptr);
   InternTable* table = gInternTable;
   InternTable::createGlobal();
   EXPECT_EQ(gInternTable, table);
   EXPECT_EQ(gInternTable->intern("Global"), gInternTable->intern("GLOBAL"));
   if (!existed)
   {
      InternTable::destroyGlobal();
      EXPECT_EQ(gInternTable, nullptr);
   }
}

TEST(InternTableTest, TextsSharingAHashStayApart)
{
   // Two-letter and three-letter names whose hashes collide: the same length and a different one.
   std::string sameLength[2], otherLength[2];
   std::vector<std::string> pairs;
   for (char a = 'a'; a <= 'z'; a++)
      for (char b = 'a'; b <= 'z'; b++)
         pairs.push_back(std::string{a, b});
   for (size_t i = 0; i < pairs.size() && sameLength[0].empty(); i++)
      for (size_t j = i + 1; j < pairs.size() && sameLength[0].empty(); j++)
         if (hashTextNoCase(pairs[i].c_str()) == hashTextNoCase(pairs[j].c_str()))
            sameLength[0] = pairs[i], sameLength[1] = pairs[j];
   for (size_t i = 0; i < pairs.size() && otherLength[0].empty(); i++)
      for (char c = 'a'; c <= 'z' && otherLength[0].empty(); c++)
         for (const std::string& pair : pairs)
            if (hashTextNoCase(pair.c_str()) == hashTextNoCase((pairs[i] + c).c_str()))
            {
               otherLength[0] = pair, otherLength[1] = pairs[i] + c;
               break;
            }
   ASSERT_FALSE(sameLength[0].empty());
   ASSERT_FALSE(otherLength[0].empty());

   for (const std::string* names : {sameLength, otherLength})
   {
      InternTable table;
      StringTableEntry first = table.intern(names[0].c_str());
      StringTableEntry second = table.intern(names[1].c_str());
      EXPECT_NE(first, second) << names[0] << " " << names[1];
      EXPECT_EQ(std::string(second), names[1]);
      EXPECT_EQ(table.findExisting(names[1].c_str()), second);
      // One bucket puts both in one chain: each is still found as itself, in either case.
      table.rehash(0);
      std::string upper = names[1];
      for (char& c : upper)
         c = char(c - 'a' + 'A');
      EXPECT_EQ(table.intern(upper.c_str()), second);
      EXPECT_EQ(table.findExisting(names[0].c_str(), true), first);
      EXPECT_EQ(table.findExisting(upper.c_str(), true), nullptr);
   }
}

TEST(InternTableTest, ExactHashSeesEveryByteOfEveryLength)
{
   // The hash reads whole words and the text's last bytes in overlapping reads: for every length,
   // a change to any one byte, a letter's case included, changes the hash, and a copy of the text
   // elsewhere hashes alike.
   for (U32 length = 1; length <= 40; length++)
   {
      std::string text;
      for (U32 i = 0; i < length; i++)
         text += char('a' + (i * 5 + length) % 26);
      const U32 hash = hashTextExact(text.c_str(), length);
      const std::string copy = "#" + text;
      EXPECT_EQ(hashTextExact(copy.c_str() + 1, length), hash) << text;
      for (U32 at = 0; at < length; at++)
         for (char changed : {char(text[at] - 32), char(text[at] == 'z' ? 'a' : text[at] + 1)})
         {
            std::string other = text;
            other[at] = changed;
            EXPECT_NE(hashTextExact(other.c_str(), length), hash) << text << " at " << at;
         }
   }
}

TEST(InternTableTest, RecentNamesAnswerAsInterningDoes)
{
   InternTable table;
   // A case-sensitive spelling made after the first one must not be handed out for either.
   StringTableEntry ore = table.intern("Ore");
   StringTableEntry lowerOre = table.intern("ore", true);
   ASSERT_NE(ore, lowerOre);

   // Asked over and over from one buffer rewritten in place, in an order that meets names sharing a
   // memo slot (same length and end bytes), other spellings of a kept one and the empty text.
   const char* asks[] = {"Ore", "ore", "ORE", "Ore",  "wood", "wOOd", "wood", "wand", "wood", "wand",
                         "",    "ore", "Ore", "hide", "bide", "hide", "ore",  "wood", "Hide", "hide"};
   char buffer[16];
   for (const char* text : asks)
   {
      std::snprintf(buffer, sizeof(buffer), "%s", text);
      const U32 before = table.internedCount();
      StringTableEntry recent = table.internRecent(buffer);
      EXPECT_EQ(recent, table.intern(text)) << text;
      EXPECT_NE(recent, lowerOre) << text;
      EXPECT_NE(static_cast<const void*>(recent), static_cast<const void*>(buffer)) << text;
      EXPECT_EQ(table.internedCount(), before + 2) << text;
   }
   EXPECT_EQ(table.internRecent(nullptr), table.emptyEntry());
}
