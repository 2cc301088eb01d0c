// The sound enumerations as console types: set by name in any letter case (an unknown name stores
// 0), read back as the value's name ("" for a value without one).

#include "sfx/sfxTypes.h"
#include "console/consoleTestSupport.h"
#include "console/dynamicTypes.h"
#include "sfx/sfxPlayList.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The console is started before the test body because the body looks types up by id in the
// console's registry.
class SFXTypesTest : public testing::Test
{
protected:
   void SetUp() override { ConsoleTest::startConsole(); }
};
} // namespace

TEST_F(SFXTypesTest, EnumerationsConvertByName)
{
   struct Case
   {
      S32* type;
      const char* text;
      S32 value;
      const char* readBack;
   };
   // The rows mix letter cases to show that the read-back uses the declared spelling: "paused"
   // stores 3 and returns "Paused". Both unknown names store 0, but "Blocked" reads back empty
   // while "nonsense" reads back "None", since only the second type has a name for 0.
   const Case cases[] = {
       {&TypeSFXStatus, "paused", 3, "Paused"},
       {&TypeSFXStatus, "Blocked", 0, ""},
       {&TypeSFXDistanceModel, "LOGARITHMIC", 1, "Logarithmic"},
       {&TypeSFXChannel, "cursor", 17, "Cursor"},
       {&TypeSFXChannel, "ReferenceDistance", 12, "ReferenceDistance"},
       {&TypeSFXChannel, "User3", 22, "User3"},
       {&TypeSFXPlayListRandomMode, "strictrandom", SFXPlayList::RANDOM_StrictRandom, "StrictRandom"},
       {&TypeSFXPlayListReplayMode, "SkipIfPlaying", SFXPlayList::REPLAY_SkipIfPlaying, "SkipIfPlaying"},
       {&TypeSFXPlayListTransitionMode, "nonsense", 0, "None"},
       {&TypeSFXPlayListStateMode, "IgnoreWhenDeactivated", 2, "IgnoreWhenDeactivated"},
       {&TypeSFXPlayListLoopMode, "single", 1, "Single"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.text);
      ConsoleBaseType* type = ConsoleBaseType::lookupById(*c.type);
      ASSERT_NE(type, nullptr);
      // No row expects -7, so a parse that stores nothing fails even where 0 is expected.
      S32 value = -7;
      const char* argv[] = {c.text};
      type->parseInto(&value, 1, argv, nullptr, 0);
      EXPECT_EQ(value, c.value);
      EXPECT_EQ(std::string(type->formatFrom(&value, nullptr, 0)), c.readBack);
   }

   // More than one argument changes nothing.
   ConsoleBaseType* status = ConsoleBaseType::lookupById(TypeSFXStatus);
   // Starting from 2 exposes a wrong store: 3 would mean that "Paused" was taken, 0 that the input
   // was treated as unknown.
   S32 value = 2;
   const char* two[] = {"Playing", "Paused"};
   status->parseInto(&value, 2, two, nullptr, 0);
   EXPECT_EQ(value, 2);
   EXPECT_EQ(std::string(status->typeClassName()), "SFXStatus");
}
