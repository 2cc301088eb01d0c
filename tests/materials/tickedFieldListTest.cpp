// Script fields of materials and override objects following the match manager's ticker tables.

#include "materials/tickedFieldList.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "game/gameTestSupport.h"
#include "materials/material.h"
#include "materials/materialOverrideUniform.h"
#include "support/testSupport.h"
#include "util/valueTicker.h"

#include <string>
#include <vector>

namespace
{
// Gives each test one Material and one MaterialOverrideUniform made by script. A test registers a
// table with addTickerData, writes "field table" or "field element table" into tickers[n], calls
// startTicker(n) and then advances the manager by hand, so nothing depends on real time.
class TickedFields : public GameTest::ManagerFixture
{
protected:
   void SetUp() override
   {
      GameTest::ManagerFixture::SetUp();
      run("new Material(TickMat) {}; new MaterialOverrideUniform(TickOverrides) {};");
      material = Sim::lookupObjectOf<Material>("TickMat");
      overrides = Sim::lookupObjectOf<MaterialOverrideUniform>("TickOverrides");
      // A failed assertion in SetUp keeps the test body from running, so tests can use both
      // pointers without checking them.
      ASSERT_TRUE(material && overrides);
   }
   void TearDown() override
   {
      // A test may have deleted TickMat itself, hence the isObject checks. The owners go before
      // the base fixture is torn down.
      run("if (isObject(TickMat)) TickMat.delete(); if (isObject(TickOverrides)) TickOverrides.delete();");
      GameTest::ManagerFixture::TearDown();
   }

   // Puts "return " in front, so callers pass one expression together with its closing semicolon.
   static std::string eval(const std::string& text)
   {
      return Con::evaluateScript(("return " + text).c_str());
   }
   static void run(const std::string& text) { Con::evaluateScript(text.c_str()); }

   /// The field's values after each of 'ticks' match ticks.
   std::vector<std::string> valuesOver(U32 ticks, const std::string& read)
   {
      std::vector<std::string> values;
      for (U32 i = 0; i < ticks; i++)
      {
         // The read follows the advance, so the list starts with the value after the first step
         // and never shows what a field held right after startTicker.
         manager->advanceValueTickers();
         values.push_back(eval(read));
      }
      return values;
   }

   Material* material = nullptr;
   MaterialOverrideUniform* overrides = nullptr;
};

typedef std::vector<std::string> Texts;

// The ticker starts on the first entry and steps before it writes. With "0 0.5 1" and repeat 2
// that gives 0.5 and 1, then 0, 0.5 and 1 for the second pass, and from there 1 is held. Repeat 0
// never ends, and repeat 1 and -1 give the same values here.
TEST_F(TickedFields, AFieldStepsThroughTheTableAsItsRepeatCountSays)
{
   const struct
   {
      const char* repeat;
      Texts values;
   } cases[] = {
       // The first write comes after one step: 0.5, not 0.
       {"2", {"0.5", "1", "0", "0.5", "1", "1", "1", "1"}},   // two passes, then the last value stays
       {"0", {"0.5", "1", "0", "0.5", "1", "0", "0.5", "1"}}, // for ever
       {"-1", {"0.5", "1", "1", "1", "1", "1", "1", "1"}},    // once, then held
       {"1", {"0.5", "1", "1", "1", "1", "1", "1", "1"}}, // one pass: the start of a second writes nothing
   };
   for (const auto& c : cases)
   {
      // Each round reuses the table name and entry 0, so the new data and the new registration
      // replace those of the round before.
      run(std::string("addTickerData(pulse, ") + c.repeat + ", \"0 0.5 1\");");
      // The 7 is not in the table, so every value read later must have been written by the ticker.
      run("TickMat.specularPower[2] = 7; TickMat.tickers[0] = \"specularPower 2 pulse\"; "
          "TickMat.startTicker(0);");
      EXPECT_EQ(valuesOver(U32(c.values.size()), "TickMat.specularPower[2];"), c.values)
          << "repeat " << c.repeat;
      EXPECT_EQ(eval("TickMat.specularPower[1];"), eval("TickMat.specularPower[3];"))
          << "only element 2 ticks";
   }
}

// For an override object the entry reads "float", the uniform's name and the table. The run leaves
// exactly one float uniform, with pass -1. With two table values and no end, the steps alternate
// 0.75, 0.25, 0.75.
TEST_F(TickedFields, AnOverrideFloatTicksTheUniformOfItsName)
{
   run("addTickerData(glowing, 0, \"0.25 0.75\");");
   run("TickOverrides.tickers[1] = \"float $glow glowing\"; TickOverrides.startTicker(1);");
   EXPECT_EQ(valuesOver(3, "TickOverrides.float[\"$glow\"];"), Texts({"0.75", "0.25", "0.75"}));
   ASSERT_EQ(overrides->floats().size(), 1u);
   EXPECT_EQ(overrides->floats()[0].pass, -1);
   // The field takes a registration but does not give it back: it reads as empty even while the
   // entry is ticking.
   EXPECT_EQ(eval("TickOverrides.tickers[1];"), "");
}

// After two ticks the ramp stands at 3, so simply running on would give 4 next. Both calls put it
// back to the first entry and leave it running, so the next value is 2 again.
TEST_F(TickedFields, StartingAgainRestartsAndStopTickerDoesTheSame)
{
   run("addTickerData(ramp, 0, \"1 2 3 4\");");
   run("TickMat.tickers[0] = \"windSpeed ramp\"; TickMat.startTicker(0);");
   EXPECT_EQ(valuesOver(2, "TickMat.windSpeed;"), Texts({"2", "3"}));
   run("TickMat.stopTicker(0);");
   EXPECT_EQ(valuesOver(2, "TickMat.windSpeed;"), Texts({"2", "3"}));
   run("TickMat.startTicker(0);");
   EXPECT_EQ(valuesOver(1, "TickMat.windSpeed;"), Texts({"2"}));
}

TEST_F(TickedFields, ATypeThatIsNotTheFieldsIsRefusedAndStopsTheOldEntry)
{
   run("addTickerData(ramp, 0, \"1 2 3 4\");");
   run("TickMat.tickers[0] = \"windSpeed ramp\"; TickMat.startTicker(0);");
   EXPECT_EQ(valuesOver(1, "TickMat.windSpeed;"), Texts({"2"}));
   // The capture must exist before the registration, or the message would be missed.
   VL2Test::ConsoleCapture console;
   // Called directly because the script field offers no place to state a type. The refused
   // registration still clears entry 0, so windSpeed stays at 2 instead of going on to 3 and 4,
   // and a later startTicker(0) finds nothing to start.
   TickedFieldList::listOf(material)->registerTickedField(0, TypeS32, gInternTable->intern("windSpeed"),
                                                          nullptr, gInternTable->intern("ramp"));
   EXPECT_TRUE(console.contains("Incorrect type when registering ticked value field windSpeed"));
   EXPECT_EQ(valuesOver(2, "TickMat.windSpeed;"), Texts({"2", "2"}));
   run("TickMat.startTicker(0);");
   EXPECT_EQ(valuesOver(1, "TickMat.windSpeed;"), Texts({"2"}));
}

TEST_F(TickedFields, ARestartRightAfterTheLastPassStepsOnceATick)
{
   // The last pass ends in the apply of a tick, the ticker is still listed until the next step;
   // starting it again then must not list it twice.
   run("addTickerData(short, 1, \"1 2 3\");");
   run("TickMat.tickers[0] = \"windSpeed short\"; TickMat.startTicker(0);");
   EXPECT_EQ(valuesOver(3, "TickMat.windSpeed;"), Texts({"2", "3", "3"}));
   run("TickMat.startTicker(0);");
   // A ticker listed twice would step twice a tick and show 3 first, instead of 2.
   EXPECT_EQ(valuesOver(3, "TickMat.windSpeed;"), Texts({"2", "3", "3"}));
}

TEST_F(TickedFields, WhatIsNotTickedStaysAsItWas)
{
   run("addTickerData(pulse, 0, \"5 6\");");
   // None of these start values occurs in the table, so a single stray write would show.
   run("TickMat.windValue = 9; TickMat.alphaRef = 20; TickMat.lineWidth[1] = 3;");
   const char* const registrations[] = {
       "TickMat.tickers[-1] = \"windValue pulse\"; TickMat.startTicker(-1);", // negative index
       "TickMat.tickers[0] = \"windValue\"; TickMat.startTicker(0);",         // one word
       "TickMat.tickers[0] = \"windValue nothing\"; TickMat.startTicker(0);", // no such table
       "TickMat.tickers[0] = \"alphaRef pulse\"; TickMat.startTicker(0);",    // not a float field
       "TickMat.tickers[0] = \"lineWidth 9 pulse\"; TickMat.startTicker(0);", // beyond the elements
       "TickMat.tickers[0] = \"noSuchField pulse\"; TickMat.startTicker(0);", // no field
       "TickMat.tickers[1] = \"windValue pulse\"; TickMat.startTicker(5);",   // no entry 5
   };
   // The entries build up over the rounds: the last one does register windValue at id 1, but it
   // starts id 5, so windValue still must not move.
   for (const char* registration : registrations)
   {
      run(registration);
      manager->advanceValueTickers();
      EXPECT_EQ(eval("TickMat.windValue;"), "9") << registration;
      EXPECT_EQ(eval("TickMat.alphaRef;"), "20") << registration;
      EXPECT_EQ(eval("TickMat.lineWidth[1];"), "3") << registration;
      EXPECT_EQ(eval("TickMat.noSuchField;"), "") << registration;
   }
   // Registered again at the same id, the entry is replaced and its old ticker stops.
   run("TickMat.tickers[1] = \"windSpeed pulse\"; TickMat.startTicker(1);");
   manager->advanceValueTickers();
   EXPECT_EQ(eval("TickMat.windSpeed;"), "6");
   // Registering does not start anything. windSpeed stays at 6 although its next value would have
   // been 5, and windValue keeps its 9 because startTicker was not called for the new entry.
   run("TickMat.tickers[1] = \"windValue pulse\";");
   manager->advanceValueTickers();
   EXPECT_EQ(eval("TickMat.windSpeed;"), "6");
   EXPECT_EQ(eval("TickMat.windValue;"), "9");
}

// The position outlives the change of data. The ticker stands on the second entry when the table
// is replaced, so the next step writes the third new value, 30, and then wraps round to 10.
TEST_F(TickedFields, ATableRegisteredAgainRunsOnWithoutARestart)
{
   run("addTickerData(swap, 0, \"1 2 3\");");
   run("TickMat.tickers[0] = \"windSpeed swap\"; TickMat.startTicker(0);");
   EXPECT_EQ(valuesOver(1, "TickMat.windSpeed;"), Texts({"2"}));
   run("addTickerData(swap, 0, \"10 20 30\");");
   EXPECT_EQ(valuesOver(2, "TickMat.windSpeed;"), Texts({"30", "10"}));
}

TEST_F(TickedFields, ADeletedOwnerLeavesNoRunningTicker)
{
   run("addTickerData(pulse, 0, \"1 2\");");
   run("TickMat.tickers[0] = \"windSpeed pulse\"; TickMat.startTicker(0);");
   TickedFieldList* list = TickedFieldList::listOf(material);
   ASSERT_NE(list, nullptr);
   // Fetched before the delete, because the list goes away with its owner and the manager can then
   // only be asked by this address.
   const Ticker* ticker = list->entry(0).ticker;
   EXPECT_TRUE(manager->isTickerRunning(ticker));
   run("TickMat.delete();");
   EXPECT_FALSE(manager->isTickerRunning(ticker));
   EXPECT_EQ(TickedFieldList::listOf(material), nullptr);
   // One more step with the owner gone: nothing may still try to write into the deleted material.
   manager->advanceValueTickers();
}
} // namespace
