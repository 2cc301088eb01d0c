#include "console/knownTexts.h"

#include <gtest/gtest.h>

#include <cstdio>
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
