#include "console/scriptEval.h"
#include "console/simSet.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/missionItem.h"
#include "game/encounter/unitAIType.h"
#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "support/testSupport.h"

namespace
{
class AIQueries : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      GameTest::TurnFixture::SetUp();
      encounter = new Encounter();
      manager->setEncounter(encounter);
   }

   GamePlayer* addUnit(S32 id, S32 team, const Point2F& at)
   {
      GamePlayer* unit = new GamePlayer();
      unit->id = id;
      unit->team = team;
      unit->setPosition(at);
      state->addUnit(unit);
      return unit;
   }

   MissionItem* addItem(S32 id, const Point2F& at, bool carried = false)
   {
      MissionItem* item = new MissionItem();
      item->id = id;
      item->carried = carried;
      item->setPosition(at);
      state->objects.push_back(item);
      return item;
   }

   static std::string eval(const std::string& text)
   {
      return Con::evaluateScript(("return " + text).c_str());
   }

   Encounter* encounter = nullptr;
};

TEST_F(AIQueries, ThiefHaulAndLooseItems)
{
   GamePlayer* thief = addUnit(7, 2, Point2F(0, 0));
   addItem(100, Point2F(10, 0));
   addItem(101, Point2F(20, 0), true);
   EXPECT_EQ(eval("getHowManyItemsLieingAround();"), "1");

   const struct
   {
      S32 carried;
      bool loose;
      const char* haul;
   } cases[] = {{3, true, "0"}, {4, true, "1"}, {0, false, "1"}};
   for (const auto& c : cases)
   {
      thief->carriedItemIds.clear();
      for (S32 i = 0; i < c.carried; i++)
         thief->carriedItemIds.push_back(200 + i);
      static_cast<MissionItem*>(state->findObject(100))->carried = !c.loose;
      EXPECT_EQ(eval("thiefHasGoodHaul(7);"), c.haul) << c.carried << c.loose;
   }

   VL2Test::ConsoleCapture console;
   EXPECT_EQ(eval("thiefHasGoodHaul(8);"), "0");
   EXPECT_TRUE(console.contains("thiefHasGoodHaul: could not find player with id 8"));
}

TEST_F(AIQueries, ClosestUnitToItemsAndExitChoice)
{
   EXPECT_EQ(eval("getClosestTeamUnitToItems(1);"), "-1");
   addItem(100, Point2F(100, 100));
   addItem(101, Point2F(300, 100));
   addUnit(1, 1, Point2F(200, 500));
   addUnit(2, 1, Point2F(200, 150));
   GamePlayer* dead = addUnit(3, 1, Point2F(200, 100));
   dead->alive = false;
   GamePlayer* enemy = addUnit(4, 2, Point2F(900, 900));
   EXPECT_EQ(eval("getClosestTeamUnitToItems(1);"), "2");
   EXPECT_EQ(eval("getClosestTeamUnitToItems(2);"), "4");
   EXPECT_EQ(eval("getClosestTeamUnitToItems(3);"), "-1");

   encounter->pushTrigger(new GameTrigger("exitZone*0", RectF(800, 800, 50, 50)));
   encounter->pushTrigger(new GameTrigger("exitZone*2", RectF(0, 0, 50, 50)));
   encounter->pushTrigger(new GameTrigger("exitZone*1", RectF(0, 900, 50, 50)));
   // Team 1 flees from team 2's unit: the far corner of the zones open to it.
   EXPECT_EQ(eval("getExitZoneIWouldGoFor(1);"), "exitZone*1");
   EXPECT_EQ(eval("getExitZoneIWouldGoFor(2);"), "exitZone*0");
   enemy->alive = false;
   EXPECT_EQ(eval("getExitZoneIWouldGoFor(1);"), "");
   EXPECT_EQ(eval("getExitZoneIWouldGoFor(2);"), "");
   EXPECT_EQ(eval("getMaxTeamLeftoverPlanDistance(1);"), "0");
   EXPECT_EQ(eval("getMaxLeftoverPlanDistance(1, 2, 99);"), "0");
}

TEST_F(AIQueries, UnitAIClassesByName)
{
   const struct
   {
      const char* name;
      S32 aiClass;
      bool logged;
   } cases[] = {
       {"AI_Attack", 0, false},     {"ai_stayoutside", 9, false}, {"AI_PrepareToBreach", 11, false},
       {"AI_DefendUnit", 4, false}, {"AI_Bogus", 0, true},        {"", 0, true},
   };
   for (const auto& c : cases)
   {
      VL2Test::ConsoleCapture console;
      UnitAIType* type = new UnitAIType();
      type->unitAIClass = gInternTable->intern(c.name);
      ASSERT_TRUE(type->registerWithSim());
      EXPECT_EQ(type->aiClass, c.aiClass) << c.name;
      EXPECT_EQ(console.contains("getUnitAIClassFromString called for an invalid class"), c.logged) << c.name;
      type->deleteObject();
   }

   // A unit takes a type only from a UnitAIType object of the name.
   UnitAIType* hide = new UnitAIType();
   hide->unitAIClass = gInternTable->intern("AI_Hide");
   ASSERT_TRUE(hide->registerWithSimNamed("fixtureHideAI"));
   Sim::rootGroup()->addObject(hide);
   SimObject* impostor = new SimObject();
   ASSERT_TRUE(impostor->registerWithSimNamed("fixtureNotAnAI"));
   Sim::rootGroup()->addObject(impostor);
   GamePlayer unit;
   unit.setUnitAIType("fixtureHideAI");
   EXPECT_EQ(unit.unitAI.type.get(), hide);
   VL2Test::ConsoleCapture console;
   unit.setUnitAIType("fixtureNotAnAI");
   EXPECT_TRUE(console.contains("Could not find UnitAIType: fixtureNotAnAI"));
}
} // namespace
