#include "console/globalArrays.h"

#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleTypes.h"
#include "console/scriptTestSupport.h"
#include "consoleTestSupport.h"
#include "platformPOSIX/posixVolume.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <string>

using ScriptRunTest::ScriptFixture;

namespace
{
/// Selects more elements of another array than there are windows, so that every window lent
/// before is taken back.
void lendEveryWindowAgain()
{
   GlobalArrays& arrays = *gEvalState.globalVars.globalArrays();
   U32 length;
   const StringTableEntry base = gInternTable->intern("$gaFlood");
   for (U32 i = 0; i < GlobalArrays::WindowCount + 10; i++)
      arrays.select(base, i, true, &length)->storeInt(S32(i));
}

S32 gRaised = 0;
void countRaise()
{
   gRaised++;
}
} // namespace

TEST_F(ScriptFixture, GlobalElementsKeepTheirValuesWhenTheirEntriesAreTakenBack)
{
   // Each value as the interpreter's stores leave it; after every window is taken back the value
   // reads, exports and compares as before.
   struct Case
   {
      const char* store;
      const char* read;
      const char* exported;
   };
   const Case cases[] = {
       {"$gaKeep[%k] = 41 + 1;", "42", "$gaKeep0 = 42;"},
       {"$gaKeep[%k] = 0 - 7;", "-7", "$gaKeep1 = -7;"},
       {"$gaKeep[%k] = 2.5 * 3;", "7.5", "$gaKeep2 = 7.5;"},
       {"$gaKeep[%k] = %k @ \"\";", "3", "$gaKeep3 = \"3\";"},
       {"$gaKeep[%k] = \"-12\";", "-12", "$gaKeep4 = \"-12\";"},
       {"$gaKeep[%k] = \"007\";", "007", "$gaKeep5 = \"007\";"},
       {"$gaKeep[%k] = \"a word long enough to need its own buffer\";",
        "a word long enough to need its own buffer",
        "$gaKeep6 = \"a word long enough to need its own buffer\";"},
       {"$gaKeep[%k] = \"short\";", "short", "$gaKeep7 = \"short\";"},
       {"$gaKeep[%k] = \"\";", "", "$gaKeep8 = \"\";"},
       {"$gaKeep[%k] = 0.25 * 2;", "0.5", "$gaKeep9 = 0.5;"},
   };
   for (U32 i = 0; i < sizeof(cases) / sizeof(cases[0]); i++)
      eval(("%k = " + std::to_string(i) + "; " + cases[i].store).c_str());
   lendEveryWindowAgain();
   for (U32 i = 0; i < sizeof(cases) / sizeof(cases[0]); i++)
   {
      SCOPED_TRACE(cases[i].store);
      const std::string index = std::to_string(i);
      EXPECT_EQ(eval(("%k = " + index + "; return $gaKeep[%k];").c_str()), cases[i].read);
      EXPECT_EQ(eval(("return $gaKeep" + index + " $= \"" + cases[i].read + "\";").c_str()), "1");
      // Numbers read back as the numbers they were.
      EXPECT_EQ(eval(("return $gaKeep" + index + " + 0;").c_str()),
                eval(("return \"" + std::string(cases[i].read) + "\" + 0;").c_str()));
      EXPECT_STREQ(Con::readVariable(("$gaKeep" + index).c_str()), cases[i].read);
   }
   // The exported lines: numbers bare, texts quoted, sorted by name.
   Korvex::FS::FileSystemRef root = Korvex::Win32::createNativeFileSystem("/");
   Korvex::FS::mount("/", root.get());
   VL2Test::TempFolder folder;
   const std::string path = folder.file("elements.cs");
   gEvalState.globalVars.exportVariables("$gaKeep*", path.c_str(), false);
   std::string expected;
   for (const Case& each : cases)
      expected += std::string(each.exported) + "\r\n";
   EXPECT_EQ(ConsoleTest::readFile(path), expected);
   Korvex::FS::mountSystem().unmount(root.get());
   gEvalState.globalVars.deleteVariables("$gaKeep*");
   gEvalState.globalVars.deleteVariables("$gaFlood*");
   EXPECT_EQ(eval("%k = 3; return isDefined(\"$gaKeep3\") SPC $gaKeep[%k] SPC isDefined(\"$gaFlood5\");"),
             "0  0");
}

TEST_F(ScriptFixture, GlobalElementsThatHoldMoreThanAValueKeepIt)
{
   // A binding, a watcher and a constant stay what they are whatever is selected after them.
   static S32 bound = 5;
   Con::bindTypedVariable("$gaHeld7", TypeS32, &bound, "");
   eval("$gaHeld8 = 1;");
   Con::watchVariable("$gaHeld8", countRaise);
   gRaised = 0;
   lendEveryWindowAgain();
   EXPECT_EQ(eval("%k = 7; $gaHeld[%k] = $gaHeld[%k] + 1; %k = 8; $gaHeld[%k] = 2; return $gaHeld7;"), "6");
   EXPECT_EQ(bound, 6);
   EXPECT_EQ(gRaised, 1);
   lendEveryWindowAgain();
   eval("%k = 8; $gaHeld[%k] = 3;");
   EXPECT_EQ(gRaised, 2);
   Con::unwatchVariable("$gaHeld8", countRaise);
   eval("$gaHeld8 = 3;");
   EXPECT_EQ(gRaised, 2);
   Con::removeVariable("$gaHeld7");
   EXPECT_EQ(eval("return $gaHeld7 @ \"|\" @ $gaHeld8;"), "|3");
   gEvalState.globalVars.deleteVariables("$gaFlood*");
   gEvalState.globalVars.deleteVariables("$gaHeld*");
}

TEST_F(ScriptFixture, GlobalElementsAreListedRemovedAndCompletedByName)
{
   eval("for (%i = 0; %i < 300; %i++) $gaNamed[%i] = %i; $gaNamed007 = \"not an element\";");
   EXPECT_EQ(gEvalState.globalVars.globalArrays()->count() >= 300, true);
   // A pattern over the joined names: $gaNamed1, $gaNamed10..19, $gaNamed100..199.
   gEvalState.globalVars.deleteVariables("$gaNamed1*");
   EXPECT_EQ(eval("%n = 0; for (%i = 0; %i < 300; %i++) %n += isDefined(\"$gaNamed\" @ %i); return %n;"),
             std::to_string(300 - 111));
   EXPECT_EQ(eval("return $gaNamed007 SPC $gaNamed[7] SPC $gaNamed[\"007\"];"),
             "not an element 7 not an element");
   // Completion offers element names in order, as it does other names.
   EXPECT_STREQ(gEvalState.globalVars.tabComplete("$gaNamed2", 8, true), "$gaNamed20");
   EXPECT_STREQ(gEvalState.globalVars.tabComplete("$gaNamed29", 8, true), "$gaNamed290");
   EXPECT_STREQ(gEvalState.globalVars.tabComplete("$gaNamed29", 8, false), "$gaNamed289");
   EXPECT_TRUE(Con::removeVariable("$gaNamed250"));
   EXPECT_FALSE(Con::removeVariable("$gaNamed250"));
   EXPECT_EQ(eval("return isDefined(\"$gaNamed250\") SPC isDefined(\"$gaNamed251\");"), "0 1");
   gEvalState.globalVars.deleteVariables("$gaNamed*");
   EXPECT_EQ(eval("return isDefined(\"$gaNamed251\") SPC isDefined(\"$gaNamed007\");"), "0 0");
}
