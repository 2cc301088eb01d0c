// The city ticker on a clock the test drives: the interval of city ticks, the longer wait of an AI
// break and how far a frame moves a squad's symbol.

#include "game/encounter/cityTicker.h"
#include "console/dynamicTypes.h"
#include "console/scriptEval.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "console/simTestSupport.h"
#include "platform/timeSource.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Gives each test a manual clock, a ticker named city and a squad named alpha, and defines script
// functions that count their calls; tests step time by hand and read the counters through eval.
class CityTickerTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimTest::SimFixture::SetUp();
      Platform::setTimeSource(&clock);
      Con::evaluateScript("$ticks = 0; $updates = 0; $removed = 0;"
                          "function doCityAdvanceTimeTick() { $ticks++; }"
                          "function Squad::updateTSObject(%this) { $updates++; }"
                          "function removeCityTextBoxes() { $removed++; }");
      ticker = new CityTicker();
      ASSERT_TRUE(ticker->registerWithSimNamed("city"));
      squad = new Squad();
      ASSERT_TRUE(squad->registerWithSimNamed("alpha"));
   }
   void TearDown() override
   {
      ticker->deleteObject();
      // SquadSymbolsMove deletes the squad itself and clears the pointer, which keeps it from
      // being deleted twice here.
      if (squad)
         squad->deleteObject();
      // The clock is a member of this fixture, so the platform must let go of it before the
      // fixture is destroyed.
      Platform::setTimeSource(nullptr);
      SimTest::SimFixture::TearDown();
   }

   static std::string eval(const std::string& text)
   {
      return Con::evaluateScript(("return " + text).c_str());
   }
   // Moves the clock first and then runs one frame. City ticks follow the clock, while symbols
   // move by the frame's seconds, which is why the squad test calls advanceTime directly and
   // leaves the clock still.
   void after(U32 ms, F32 frameSeconds = 0.016f)
   {
      clock.advanceMilliseconds(ms);
      ticker->advanceTime(frameSeconds);
   }

   Platform::ManualTimeSource clock;
   CityTicker* ticker = nullptr;
   Squad* squad = nullptr;
};

TEST_F(CityTickerTest, CityTicksAndTheLongerAIBreak)
{
   eval("city.startAdvancingCityTime(100);");
   after(99);
   EXPECT_EQ(eval("$ticks;"), "0");
   after(1);
   EXPECT_EQ(eval("$ticks;"), "1");

   eval("city.initiateAIBreak();");
   // The break outlasts the normal interval of 100: there is no tick 200 ms after the last one,
   // but there is one by 250. By then the flag is cleared, and the next tick comes after 100
   // again.
   after(200);
   EXPECT_EQ(eval("$ticks;"), "1");
   after(50);
   EXPECT_EQ(eval("$ticks;"), "2");
   EXPECT_EQ(ticker->initiatingAIBreak, 0);
   after(100);
   EXPECT_EQ(eval("$ticks;"), "3");

   eval("city.stopAdvancingCityTime();");
   after(1000);
   EXPECT_EQ(eval("$ticks;"), "3");
}

TEST_F(CityTickerTest, SquadSymbolsMove)
{
   eval("city.addSquadToList(alpha);");
   // Time 0 behaves as 1: three quarters of the way per millisecond.
   eval("alpha.setTargetRenderPos(400, 0, 0, 0, true);");
   EXPECT_EQ(squad->velocity, Point3F(300, 0, 0));
   EXPECT_TRUE(squad->aiBreakFlag);

   eval("alpha.setTargetRenderPos(1000, 0, 0, 1000, 0);");
   EXPECT_FLOAT_EQ(squad->velocity.x, 0.75f);
   EXPECT_FALSE(squad->aiBreakFlag);
   // A frame counts for at most 50 ms here: 0.2 s would be 200 ms and 150 units, but 50 * 0.75
   // gives 37.5. The 10 ms frame below adds 7.5 and reaches 45.
   ticker->advanceTime(0.2f);
   EXPECT_FLOAT_EQ(squad->currentRenderPos.x, 37.5f);
   EXPECT_EQ(eval("$updates;"), "1");
   EXPECT_EQ(eval("$removed;"), "1");
   ticker->advanceTime(0.01f);
   EXPECT_FLOAT_EQ(squad->currentRenderPos.x, 45.0f);

   // The test compares a millisecond's worth with the distance left, so a frame may pass the target;
   // the next one, moving away from it, lands on it and stops.
   eval("alpha.setTargetRenderPos(46, 0, 0, 1, 0);");
   // From 45 the distance is 1 and a millisecond covers 0.75, so the symbol still moves; ten
   // milliseconds carry it 7.5 units, to 52.5.
   ticker->advanceTime(0.01f);
   EXPECT_FLOAT_EQ(squad->currentRenderPos.x, 52.5f);
   ticker->advanceTime(0.01f);
   EXPECT_EQ(squad->currentRenderPos, Point3F(46, 0, 0));
   EXPECT_TRUE(squad->velocity.isZero());
   ticker->advanceTime(0.01f);
   // The moving frames and the landing one make four updates; a squad at rest adds none.
   EXPECT_EQ(eval("$updates;"), "4");

   // A squad deleted while listed is passed over.
   eval("alpha.setTargetRenderPos(500, 0, 0, 10, 0);");
   // The new target gives the squad a velocity, so the count stays at 4 because of the deletion
   // and not because the squad is at rest.
   squad->deleteObject();
   squad = nullptr;
   ticker->advanceTime(0.01f);
   EXPECT_EQ(eval("$updates;"), "4");
}

TEST_F(CityTickerTest, RemovingSquads)
{
   eval("city.addSquadToList(alpha);");
   eval("city.removeSquadFromList(alpha);");
   EXPECT_TRUE(ticker->squads.empty());
   VL2Test::ConsoleCapture console;
   EXPECT_EQ(eval("city.removeSquadFromList(alpha);"), "");
   EXPECT_TRUE(console.contains("FATAL ERROR COULD NOT FIND SQUAD IN LIST"));
   EXPECT_EQ(eval("city.removeSquadFromList(nobody);"), "");
   EXPECT_TRUE(console.contains("FATAL ERROR COULD NOT FIND SQUAD nobody"));
}
} // namespace

TEST_F(CityTickerTest, ReferenceTypesFindTheirObjectsByName)
{
   const struct
   {
      const char* type;
      const char* reference;
      const char* formatted; // "" when the reference names no object of the class
   } cases[] = {
       {"TypeCityTickerRef", "city", "city"},
       {"TypeCityTickerRef", "noSuchTicker", ""},
       {"TypeSquadRef", "city", ""},
   };
   for (const auto& c : cases)
   {
      ConsoleBaseType* type = ConsoleBaseType::lookupByName(c.type);
      ASSERT_NE(type, nullptr) << c.type;
      // Drops the 4 letters of Type and the 3 of Ref: TypeSquadRef has 12, so 5 are kept, giving
      // Squad.
      EXPECT_STREQ(type->typeClassName(), std::string(c.type).substr(4, std::strlen(c.type) - 7).c_str());
      SimObjectRef ref;
      const char* argv[] = {c.reference};
      type->parseInto(&ref, 1, argv, nullptr, 0);
      EXPECT_STREQ(type->formatFrom(&ref, nullptr, 0), c.formatted) << c.type << " " << c.reference;
   }
}
