#include "console/knownTexts.h"
#include "console/numberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using ScriptNumbers::KnownTexts;

struct Kept
{
   std::string text;
   F32 values[3];
};

/// Texts alike but for one byte (their last, or one in their first word), more than the known
/// texts hold, each with values of its own.
std::vector<Kept> keptTexts()
{
   std::vector<Kept> kept;
   for (S32 family = 0; family < 400; family++)
      for (S32 last = 0; last < 10; last++)
      {
         char text[64];
         std::snprintf(text, sizeof(text), "%d.5 2.5 %d", family, last);
         kept.push_back({text, {F32(family) + 0.5f, 2.5f, F32(last)}});
         std::snprintf(text, sizeof(text), "%d %d.25 -7", last, family);
         kept.push_back({text, {F32(last), F32(family) + 0.25f, -7.0f}});
      }
   return kept;
}
} // namespace

TEST(KnownTextsTest, ATextIsFoundWithItsOwnValuesOrNotAtAll)
{
   // Kept in turn and looked up in another order, each text is found with the values it was kept
   // with or not found (pushed out), never with those of a text alike; the last few kept are all
   // found, and a text is found only with the count it was kept with.
   auto known = std::make_unique<KnownTexts>();
   const std::vector<Kept> kept = keptTexts();
   U32 found = 0;
   for (size_t i = 0; i < kept.size(); i++)
   {
      known->keep(kept[i].text.c_str(), U32(kept[i].text.size()), kept[i].values, 3, i % 2 == 0);
      const Kept& probe = kept[(i * 7919) % (i + 1)];
      F32 values[3] = {};
      if (known->find(probe.text.c_str(), U32(probe.text.size()), values, 3))
      {
         found++;
         for (U32 n = 0; n < 3; n++)
            EXPECT_EQ(values[n], probe.values[n]) << probe.text;
      }
      EXPECT_FALSE(known->find(probe.text.c_str(), U32(probe.text.size()), values, 2)) << probe.text;
   }
   EXPECT_GT(found, kept.size() / 10);
   for (size_t i = kept.size() - 4; i < kept.size(); i++)
   {
      F32 values[3] = {};
      EXPECT_TRUE(known->find(kept[i].text.c_str(), U32(kept[i].text.size()), values, 3)) << kept[i].text;
   }
}

TEST(KnownTextsTest, OnlyAWrittenListsWordsAreTakenWithTheirValues)
{
   // A list kept as a writer put it out gives its words' values; one kept as read (its words need
   // not be its numbers) gives none, nor does a word past the list, a longer text or a text alike.
   auto known = std::make_unique<KnownTexts>();
   const F32 values[3] = {1.5f, -2.0f, 0.25f};
   known->keep("1.5 -2 0.25", 11, values, 3, true);
   known->keep("1.5 -2  0.25", 12, values, 3, false);
   F32 word = 0;
   for (U32 index = 0; index < 3; index++)
   {
      EXPECT_TRUE(known->writtenWord("1.5 -2 0.25", 11, index, &word));
      EXPECT_EQ(word, values[index]);
      EXPECT_FALSE(known->writtenWord("1.5 -2  0.25", 12, index, &word));
   }
   EXPECT_FALSE(known->writtenWord("1.5 -2 0.25", 11, 3, &word));
   EXPECT_FALSE(known->writtenWord("1.5 -2 0.35", 11, 0, &word));
   const std::string longer(KnownTexts::MaxLength + 1, '1');
   known->keep(longer.c_str(), U32(longer.size()), values, 1, true);
   EXPECT_FALSE(known->writtenWord(longer.c_str(), U32(longer.size()), 0, &word));
}

TEST(KnownTextsTest, AWrittenListsWordsLieWhereTheWriterPutThem)
{
   // Each word of a written list is given at its place and with its length, whether the writer gave
   // the places or they were found; a list kept as read gives none.
   struct Case
   {
      const char* text;
      U32 count;
      U8 starts[KnownTexts::MaxNumbers];
   };
   const Case cases[] = {
       {"1.5 -2 0.25", 3, {0, 4, 7, 0}},
       {"-0 0 -1e+30 nan", 4, {0, 3, 5, 12}},
       {"123456 -inf", 2, {0, 7, 0, 0}},
       {"7", 1, {0, 0, 0, 0}},
   };
   const F32 values[KnownTexts::MaxNumbers] = {1.0f, 2.0f, 3.0f, 4.0f};
   for (const bool given : {true, false})
      for (const Case& entry : cases)
      {
         auto known = std::make_unique<KnownTexts>();
         const U32 length = U32(std::strlen(entry.text));
         known->keep(entry.text, length, values, entry.count, true, given ? entry.starts : nullptr);
         std::vector<std::string> words;
         std::string rest = entry.text;
         for (size_t blank; (blank = rest.find(' ')) != std::string::npos; rest = rest.substr(blank + 1))
            words.push_back(rest.substr(0, blank));
         words.push_back(rest);
         ASSERT_EQ(words.size(), entry.count) << entry.text;
         for (U32 index = 0; index <= entry.count; index++)
         {
            U32 start = 0;
            U32 wordLength = 0;
            F32 value = 0;
            const bool found = known->writtenWordAt(entry.text, length, index, &start, &wordLength, &value);
            ASSERT_EQ(found, index < entry.count) << entry.text << " word " << index;
            if (!found)
               continue;
            EXPECT_EQ(std::string(entry.text + start, wordLength), words[index]) << entry.text;
            EXPECT_EQ(value, values[index]) << entry.text;
         }
         known->keep(entry.text, length, values, entry.count, false);
         U32 start = 0;
         U32 wordLength = 0;
         F32 value = 0;
         EXPECT_FALSE(known->writtenWordAt(entry.text, length, 0, &start, &wordLength, &value)) << entry.text;
      }
}

TEST(KnownTextsTest, OnlyTheFirstThreadToUseThemKeepsAndFindsTexts)
{
   // The thread that keeps the first text owns them: another thread finds none of its texts, nor
   // one it kept itself, while the owner goes on finding its own.
   auto known = std::make_unique<KnownTexts>();
   const F32 values[3] = {1.5f, -2.0f, 0.25f};
   known->keep("1.5 -2 0.25", 11, values, 3, true);
   bool otherFound = true;
   bool otherKept = true;
   std::thread other(
       [&]
       {
          F32 read[3] = {};
          otherFound = known->find("1.5 -2 0.25", 11, read, 3);
          known->keep("4 5 6", 5, values, 3, true);
          otherKept = known->find("4 5 6", 5, read, 3);
       });
   other.join();
   EXPECT_FALSE(otherFound);
   EXPECT_FALSE(otherKept);
   F32 read[3] = {};
   EXPECT_TRUE(known->find("1.5 -2 0.25", 11, read, 3));
   EXPECT_EQ(read[1], -2.0f);
   EXPECT_FALSE(known->find("4 5 6", 5, read, 3));
}

namespace
{
/// A number's text as the float writer puts it out, kept in 'known'.
void keepWritten(KnownTexts& known, F32 value)
{
   char text[ScriptNumbers::TextSize];
   bool readingKnown = false;
   F32 reread = 0;
   const U32 length = ScriptNumbers::formatSingle(text, value, 6, &readingKnown, &reread);
   known.keepNumber(value, text, length, readingKnown, reread);
}
} // namespace

TEST(KnownTextsTest, AKeptNumberGivesItsOwnTextOrNone)
{
   // Numbers of every kind (whole, short fractions, six digits, -0, huge and tiny, the
   // infinities and NaN) and more than the kept numbers hold, so that many share a place: each is
   // given with the text printf writes, formatSingle's reading, or not at all; -0 is not 0.
   std::vector<F32> values = {0.0f,        -0.0f,     1.0f, -1.0f,  0.5f,      -0.75f,
                              1.0f / 3.0f, 123456.5f, 1e7f, -3e38f, 1e-40f,    5e-5f,
                              INFINITY,    -INFINITY, NAN,  -NAN,   999999.5f, 0.0001f};
   for (S32 i = 0; i < 3000; i++)
      values.push_back(F32(i - 1500) * 0.125f + (i % 7 == 0 ? 0.1f : 0.0f));
   auto known = std::make_unique<KnownTexts>();
   U32 given = 0;
   for (size_t i = 0; i < values.size(); i++)
   {
      keepWritten(*known, values[i]);
      for (const F32 value : {values[i], values[(i * 7919) % (i + 1)]})
      {
         char expected[64];
         std::snprintf(expected, sizeof(expected), "%g", F64(value));
         if (std::isnan(value))
            std::strcpy(expected, "nan");
         char text[ScriptNumbers::TextSize];
         bool readingKnown = false;
         F32 reread = 0;
         const U32 expectedLength = ScriptNumbers::formatSingle(text, value, 6, &readingKnown, &reread);
         char kept[ScriptNumbers::TextSize];
         U32 length = 0;
         bool keptKnown = false;
         F32 keptReread = 0;
         if (!known->writtenNumber(value, kept, &length, &keptKnown, &keptReread))
            continue;
         given++;
         ASSERT_STREQ(kept, expected) << value;
         ASSERT_EQ(length, expectedLength) << expected;
         ASSERT_EQ(keptKnown, readingKnown) << expected;
         if (readingKnown)
         {
            ASSERT_EQ(std::memcmp(&keptReread, &reread, sizeof(reread)), 0) << expected;
         }
      }
   }
   EXPECT_GT(given, values.size());
   // A number is given only after its own text was kept: 0's text is no text of -0's.
   auto fresh = std::make_unique<KnownTexts>();
   keepWritten(*fresh, 0.0f);
   char kept[ScriptNumbers::TextSize];
   U32 length = 0;
   bool keptKnown = false;
   F32 keptReread = 0;
   EXPECT_FALSE(fresh->writtenNumber(-0.0f, kept, &length, &keptKnown, &keptReread));
   ASSERT_TRUE(fresh->writtenNumber(0.0f, kept, &length, &keptKnown, &keptReread));
   EXPECT_STREQ(kept, "0");
   // Another thread is given none of them, nor keeps any.
   bool otherGiven = true;
   std::thread other(
       [&]
       {
          char text[ScriptNumbers::TextSize];
          U32 otherLength = 0;
          bool otherKnown = false;
          F32 otherReread = 0;
          otherGiven = fresh->writtenNumber(0.0f, text, &otherLength, &otherKnown, &otherReread);
          keepWritten(*fresh, 2.5f);
       });
   other.join();
   EXPECT_FALSE(otherGiven);
   EXPECT_FALSE(fresh->writtenNumber(2.5f, kept, &length, &keptKnown, &keptReread));
}
