/*
 * Checks how the script gives civilians their panic plans and how it removes unit entries from an
 * encounter. The fixture supplies a game zone and a turn state for the script's path search; the
 * tests add exits, walls and units, run a prep method through eval and then inspect the entries
 * and their plans. Removal tests look entries up by id afterwards, because an entry may no longer
 * exist.
 */
#include "game/encounter/levelPrepFixture.h"
#include "game/match/turnState.h"
#include "game/plans/order.h"

namespace
{
using LevelPrepTest::LevelFixture;

/// An encounter with a game zone, exit zones of side 0 and side 1 and a path search over open ground.
class CivilianPrep : public LevelFixture
{
protected:
   void SetUp() override
   {
      LevelFixture::SetUp();
      gameZone = zone("gameZone", 0, 0, 2000, 2000);
      patherState = new TurnState();
      script->pather.turnState = patherState;
      script->pather.gameZone = gameZone;
   }
   // Unhooks the path search before the fixture drops its reference, so the pather is not left
   // pointing at a state that has been released. The base runs last because the script is still
   // needed here.
   void TearDown() override
   {
      script->pather.turnState = nullptr;
      patherState = nullptr;
      LevelFixture::TearDown();
   }

   UnitEntry* civilian(F32 x, F32 y, bool sideCivilian, S32 panicType, S32 team = 2)
   {
      UnitEntry* entry = unit(team, x, y);
      entry->unit->civilianSideUnit = sideCivilian;
      entry->unit->panicType = panicType;
      return entry;
   }

   // Returns the entry's plan named "panic", or null if it has none. The loop goes on after a
   // match, so with several plans the last is returned and count receives the full number.
   static Plan* panicPlanOf(const UnitEntry& entry, S32* count = nullptr)
   {
      Plan* found = nullptr;
      S32 n = 0;
      for (const StrongRefPtr<Plan>& plan : entry.plans)
         if (plan->name == gInternTable->intern("panic"))
         {
            found = plan;
            n++;
         }
      if (count)
         *count = n;
      return found;
   }

   static S32 exitOrders(Plan* plan)
   {
      Vector<Order*> found;
      plan->findOrdersOfType(OT_ExitOrder, found, false, nullptr, false, false, nullptr, false);
      return S32(found.size());
   }

   GameTrigger* gameZone = nullptr;
   StrongRefPtr<TurnState> patherState;
};

TEST_F(CivilianPrep, MissionStartCiviliansGetOnePanicPlanToAnExitOfSideZero)
{
   GameTrigger* exit0 = zone("exitZone", 1700, 1700, 200, 200);
   zone("exitZone*1", 100, 1700, 200, 200);
   UnitEntry* starter = civilian(500, 500, true, 3);
   UnitEntry* hearsGunfire = civilian(600, 500, true, 2);
   UnitEntry* teamThree = civilian(700, 500, false, 3, 3);
   // Two runs in a row show that a civilian who already has a panic plan is passed over.
   for (S32 run = 0; run < 2; run++)
      eval("prep.createCivPanicPlans();");

   S32 count = 0;
   Plan* plan = panicPlanOf(*starter, &count);
   ASSERT_TRUE(plan);
   EXPECT_EQ(count, 1) << "a second run adds no second panic plan";
   EXPECT_EQ(plan->unitId, starter->unit->id);
   EXPECT_EQ(plan->edges[0]->getStartWaypoint().position, Point2F(500, 500));
   const Point2F end = plan->edges.last()->getEndWaypoint().position;
   EXPECT_TRUE(exit0->containsPoint(end)) << end.x << "," << end.y;
   EXPECT_EQ(exitOrders(plan), 1);
   EXPECT_FALSE(panicPlanOf(*hearsGunfire)) << "only panic type 3 panics at the start";
   EXPECT_FALSE(panicPlanOf(*teamThree)) << "only side-unit civilians are prepared";
}

TEST_F(CivilianPrep, NoPlanWithoutAnExitZoneOrAWayThere)
{
   UnitEntry* starter = civilian(500, 500, true, 3);
   {
      VL2Test::ConsoleCapture capture;
      eval("prep.createCivPanicPlans();");
      EXPECT_TRUE(capture.contains("createCivPanicPlans: no exit zones O_o"));
   }
   EXPECT_FALSE(panicPlanOf(*starter));

   // An exit zone behind a wall that closes the game zone off: the path search finds nothing.
   zone("exitZone*30", 1700, 1700, 200, 200);
   // The wall stands at x 1000 and spans the zone's whole height of 2000, between the civilian at
   // x 500 and the exit at x 1700.
   patherState->terrain->walls.push_back(GameTest::makeBoxWall(1000, 0, 20, 2000));
   eval("prep.createCivPanicPlans();");
   EXPECT_FALSE(panicPlanOf(*starter));
   // The one plan left is not a panic plan, as the check above shows, so the failed search added
   // nothing.
   EXPECT_EQ(starter->plans.size(), 1u);
}

TEST_F(CivilianPrep, RemovingUnitEntries)
{
   struct Case
   {
      const char* call;
      Vector<S32> kept; // indices of the entries below that stay
   };
   // Entry 1 counts as a civilian by its team 3 and entries 2 and 3 by their flag, while entry 4
   // is on team 2 without the flag and stays. Entry 2 lies inside the combined zone, but only 3
   // units from its edge at 1500, and removeInvalidCivilians drops it for that.
   const Case cases[] = {
       {"prep.removeAllUnits();", {}},
       {"prep.removeAllCivilians();", {0, 4}},
       {"prep.removeCivsInTrigger(\"yard\");", {0, 2, 3, 4}},
       {"prep.removeCivsInTrigger(\"noSuchZone\");", {0, 1, 2, 3, 4}},
       {"prep.removeInvalidCivilians();", {0, 1, 3, 4}},
   };
   zone("yard", 0, 0, 400, 400);
   zone("overallCombined", 0, 0, 1500, 1500);
   for (const Case& c : cases)
   {
      // Each case starts from the same five entries, since the previous call may have removed some
      // of them.
      while (!encounter->unitEntries.empty())
         encounter->removeUnitEntryAt(0);
      const S32 ids[] = {
          unit(1, 100, 100)->unit->id,               // a soldier in the yard
          civilian(200, 200, false, 0, 3)->unit->id, // a team-3 civilian in the yard
          civilian(1497, 700, true, 0)->unit->id,    // a side civilian at the combined zone's edge
          civilian(1000, 1000, true, 0)->unit->id,   // a side civilian well inside
          unit(2, 1800, 1800)->unit->id,             // a soldier outside everything
      };
      eval(c.call);
      Vector<S32> kept;
      for (U32 i = 0; i < 5; i++)
         if (encounter->findUnitEntry(ids[i]))
            kept.push_back(S32(i));
      EXPECT_EQ(kept, c.kept) << c.call;
   }
}

TEST_F(CivilianPrep, ARemovedEntryReleasesItsPlans)
{
   zone("exitZone", 1700, 1700, 200, 200);
   UnitEntry* starter = civilian(500, 500, true, 3);
   eval("prep.createCivPanicPlans();");
   // This extra reference keeps the plan alive after its entry is gone, so that its count can
   // still be read.
   StrongRefPtr<Plan> kept(panicPlanOf(*starter));
   ASSERT_TRUE(kept);
   const U32 held = kept->refCount();
   eval("prep.removeAllCivilians();");
   EXPECT_EQ(kept->refCount(), held - 1);
}

TEST_F(CivilianPrep, InvalidCiviliansNeedAZoneToBeJudgedBy)
{
   // The encounter's game zone is named "gameZone": drop it to leave no zone at all.
   encounter->deleteTriggersNamed("gameZone");
   UnitEntry* outside = civilian(5000, 5000, true, 0);
   // The id is copied first because the entry must not be read after a call that could remove it.
   const S32 id = outside->unit->id;
   eval("prep.removeInvalidCivilians();");
   EXPECT_TRUE(encounter->findUnitEntry(id));
}
} // namespace
