// The city ticker on a clock the test drives: the interval of city ticks, the longer wait of an AI
// break, how far a frame moves a squad's symbol, and scene objects slid to a target.

#include "game/encounter/cityTicker.h"
#include "console/dynamicTypes.h"
#include "console/scriptEval.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "materials/materialOverrideUniform.h"
#include "console/simTestSupport.h"
#include "math/mMatrix.h"
#include "platform/timeSource.h"
#include "scene/sceneObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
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
      if (squad)
         squad->deleteObject();
      Platform::setTimeSource(nullptr);
      SimTest::SimFixture::TearDown();
   }

   static std::string eval(const std::string& text)
   {
      return Con::evaluateScript(("return " + text).c_str());
   }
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
   ticker->advanceTime(0.2f);
   EXPECT_FLOAT_EQ(squad->currentRenderPos.x, 37.5f);
   EXPECT_EQ(eval("$updates;"), "1");
   EXPECT_EQ(eval("$removed;"), "1");
   ticker->advanceTime(0.01f);
   EXPECT_FLOAT_EQ(squad->currentRenderPos.x, 45.0f);

   // The test compares a millisecond's worth with the distance left, so a frame may pass the target;
   // the next one, moving away from it, lands on it and stops.
   eval("alpha.setTargetRenderPos(46, 0, 0, 1, 0);");
   ticker->advanceTime(0.01f);
   EXPECT_FLOAT_EQ(squad->currentRenderPos.x, 52.5f);
   ticker->advanceTime(0.01f);
   EXPECT_EQ(squad->currentRenderPos, Point3F(46, 0, 0));
   EXPECT_TRUE(squad->velocity.isZero());
   ticker->advanceTime(0.01f);
   EXPECT_EQ(eval("$updates;"), "4");

   // A squad deleted while listed is passed over.
   eval("alpha.setTargetRenderPos(500, 0, 0, 10, 0);");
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
   EXPECT_EQ(eval("city.removeSquadFromList(alpha);"), "");
   EXPECT_EQ(eval("city.removeSquadFromList(nobody);"), "");
}

TEST_F(CityTickerTest, SlidingToATarget)
{
   SceneObject* object = new SceneObject();
   MoveToTargetComponent move;
   move.start(*object, Point3F(10, 20, 30), 0.5f);
   EXPECT_EQ(object->transformPosition(), Point3F(10, 20, 30));
   EXPECT_FALSE(move.active);

   move.start(*object, Point3F(110, 20, 30), 100.0f);
   move.advance(*object, 40.0f);
   EXPECT_FLOAT_EQ(object->transformPosition().x, 50.0f);
   move.advance(*object, 70.0f);
   EXPECT_EQ(object->transformPosition(), Point3F(110, 20, 30));
   EXPECT_FALSE(move.active);
   delete object;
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
      EXPECT_STREQ(type->typeClassName(), std::string(c.type).substr(4, std::strlen(c.type) - 7).c_str());
      SimObjectRef ref;
      const char* argv[] = {c.reference};
      type->parseInto(&ref, 1, argv, nullptr, 0);
      EXPECT_STREQ(type->formatFrom(&ref, nullptr, 0), c.formatted) << c.type << " " << c.reference;
   }
}

TEST_F(CityTickerTest, AnOwnersOverrideIsMadeOnceNamedAfterItAndCounted)
{
   // Without a cleanup group the new override still lives under its name.
   MaterialOverrideSlot slot;
   ensureMaterialOverride(slot, squad, nullptr, nullptr, false);
   ASSERT_TRUE(slot.get());
   const std::string first = std::string("alpha_").append(std::to_string(squad->getId()));
   EXPECT_EQ(Sim::lookupObject(first.c_str()), slot.get());
   EXPECT_EQ(slot->refCount(), 1u);

   // With the group, a new one of a nameless owner joins it; the old one loses the slot's count.
   SimGroup* cleanup = new SimGroup();
   ASSERT_TRUE(cleanup->registerWithSimNamed("MaterialCleanup"));
   MaterialOverrideUniform* old = slot.get();
   ensureMaterialOverride(slot, ticker, nullptr, nullptr, true);
   ASSERT_TRUE(slot.get());
   EXPECT_NE(slot.get(), old);
   EXPECT_EQ(std::string(slot->getName()), std::string("city_").append(std::to_string(ticker->getId())));
   EXPECT_EQ(slot->getGroup(), cleanup);
   EXPECT_EQ(old->refCount(), 0u);
   SimObject* nameless = new SimObject();
   ASSERT_TRUE(nameless->registerWithSim());
   MaterialOverrideSlot other;
   ensureMaterialOverride(other, nameless, nullptr, nullptr, false);
   ASSERT_TRUE(other.get());
   EXPECT_EQ(std::string(other->getName()), std::string("_").append(std::to_string(nameless->getId())));

   // A given override is taken as it is; deleting it empties the slot.
   ensureMaterialOverride(slot, squad, nullptr, old, false);
   EXPECT_EQ(slot.get(), old);
   EXPECT_EQ(old->refCount(), 1u);
   old->deleteObject();
   EXPECT_EQ(slot.get(), nullptr);
   nameless->deleteObject();
   // The group takes its overrides with it.
   cleanup->deleteObject();
   EXPECT_EQ(other.get(), nullptr);
}
