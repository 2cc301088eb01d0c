/*
 * Tests how adapter records are built from text answers and how vendor strings are tidied. A
 * scripted subclass takes the place of the system queries: profileAdapters opens it through
 * initialize, then asks queryProperty for the adapter count and for the fields of each record. The
 * two cleaning functions are static and are tested on plain strings.
 */
#include "platform/platformVideoInfo.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace
{
/// Answers the properties it was given; every other query fails.
class ScriptedVideoInfo : public PlatformVideoInfo
{
public:
   bool sourcesOpen = true;
   std::map<std::pair<S32, U32>, std::string> answers;

protected:
   bool initialize() override { return sourcesOpen; }
   bool queryProperty(VideoInfoProperty property, U32 adapter, String* text) override
   {
      // The key pairs property and adapter, so a missing entry makes just that one query fail.
      auto found = answers.find({S32(property), adapter});
      if (found == answers.end())
         return false;
      *text = found->second.c_str();
      return true;
   }
};
} // namespace

TEST(PlatformVideoInfo, RecordsAreFilledFromTheQueries)
{
   ScriptedVideoInfo info;
   info.answers = {
       {{VIP_AdapterCount, 0}, "2"},
       {{VIP_Description, 0}, "Radeon RX 6800"},
       {{VIP_ChipSet, 0}, "ATI Technologies Inc."},
       {{VIP_VideoMemoryMB, 0}, "16368"},
       {{VIP_DevicesControlled, 0}, "4"},
       {{VIP_Name, 1}, "card1"},
       {{VIP_DriverVersion, 1}, "6.1.0"},
   };
   ASSERT_TRUE(info.profileAdapters());
   ASSERT_EQ(info.adapterCount(), 2u);
   EXPECT_STREQ(info.adapterInfo(0).description.chars(), "Radeon RX 6800");
   EXPECT_STREQ(info.adapterInfo(0).chipSet.chars(), "ATI Technologies Inc.");
   EXPECT_EQ(info.adapterInfo(0).videoMemoryMB, 16368);
   EXPECT_EQ(info.adapterInfo(0).devicesControlled, 4);
   // A failed query does not fail the profile: the text stays empty and, further down, the number
   // stays 0.
   EXPECT_STREQ(info.adapterInfo(0).name.chars(), "");
   EXPECT_STREQ(info.adapterInfo(1).name.chars(), "card1");
   EXPECT_STREQ(info.adapterInfo(1).driverVersion.chars(), "6.1.0");
   EXPECT_EQ(info.adapterInfo(1).videoMemoryMB, 0);
}

TEST(PlatformVideoInfo, TheAdapterCountDecidesHowManyRecords)
{
   struct Case
   {
      const char* count;
      U32 records;
   };
   // A failed count query still gives one record, whereas an answer that is empty, zero or
   // negative gives none.
   const Case cases[] = {{nullptr, 1}, {"0", 0}, {"", 0}, {"-4", 0}, {"3", 3}};
   for (const Case& c : cases)
   {
      ScriptedVideoInfo info;
      if (c.count)
         info.answers[{VIP_AdapterCount, 0}] = c.count;
      ASSERT_TRUE(info.profileAdapters());
      EXPECT_EQ(info.adapterCount(), c.records) << (c.count ? c.count : "(query fails)");
   }
   ScriptedVideoInfo closed;
   // When initialize fails, profileAdapters reports it and no record exists, not even the one of
   // the failed count query.
   closed.sourcesOpen = false;
   EXPECT_FALSE(closed.profileAdapters());
   EXPECT_EQ(closed.adapterCount(), 0u);
}

TEST(PlatformVideoInfo, DescriptionsLoseTheVendorsPrefix)
{
   struct Case
   {
      const char* text;
      const char* expected;
   };
   // The vendor goes only as a whole word, in either case, and a trailing " Series" goes after it.
   // In "ATI Series" the rest has no blank before it and therefore stays.
   const Case cases[] = {
       {"NVIDIA GeForce GTX 1080", "GeForce GTX 1080"},
       {"ATI Radeon HD 5800 Series", "Radeon HD 5800"},
       {"ati radeon x1900 series", "radeon x1900"},
       {"ATI Series", "Series"},
       {"Intel HD Graphics 4000", "HD Graphics 4000"},
       {"MATROX G550", "G550"},
       {"NVIDIAGeForce", "NVIDIAGeForce"},
       {"llvmpipe (LLVM 15.0.6, 256 bits)", "llvmpipe (LLVM 15.0.6, 256 bits)"},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(PlatformVideoInfo::cleanDescription(String(c.text)).chars(), c.expected) << c.text;
}

TEST(PlatformVideoInfo, ChipSetsAreNamedByTheirVendor)
{
   struct Case
   {
      const char* text;
      const char* expected;
   };
   // A known vendor at the start selects a fixed name; other text passes through unchanged.
   const Case cases[] = {
       {"NVIDIA Corporation", "NVIDIA"}, {"ATI Technologies", "ATI Technologies Inc."},
       {"ATI", "ATI Technologies Inc."}, {"Intel", "INTEL"},
       {"Matrox Graphics", "MATROX"},    {"Mesa", "Mesa"},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(PlatformVideoInfo::cleanChipSet(String(c.text)).chars(), c.expected) << c.text;
}
