#include "game/encounter/encounter.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/orders/itemOrders.h"
#include "game/plans/planTestSupport.h"
#include "game/world/placedObjects.h"
#include "support/testSupport.h"

using namespace PlanTest;

namespace
{
class OrderBehaviours : public PlanFixture
{
protected:
   /// A unit at the point whose plan is one long stay with the orders in one stack at 0.
   GamePlayer* unitWith(S32 id, S32 team, std::initializer_list<Order*> orders)
   {
      const Point2F at(100.0f + 100.0f * F32(id), 100.0f);
      GamePlayer* unit = addUnit(id, team, at);
      PlanTimeEdge* stay = timeEdge(at, 100000.0f);
      addStack(stay, 0.0f, orders);
      givePlan(unit, {stay});
      return unit;
   }
};

TEST_F(OrderBehaviours, CheckLocationHoldsTenTicksAndRestoresTheAim)
{
   const struct
   {
      S32 mode;
      Point2F point;
   } cases[] = {{0, Point2F()}, {1, Point2F(40, 50)}, {2, Point2F(0, 1)}};
   S32 id = 1;
   for (const auto& c : cases)
   {
      runLog.clear();
      GamePlayer* unit = unitWith(
          id++, 1, {new CheckLocationOrder(Point2F(900, 900)), new RecordingOrder(&runLog, "after")});
      if (c.mode != 0)
         unit->setAim(c.mode, c.point);
      S32 ticks = 0;
      while (runLog.empty() && ticks < 30)
      {
         step();
         ticks++;
         if (runLog.empty())
         {
            EXPECT_EQ(unit->aimMode, 1);
            EXPECT_EQ(unit->aimPoint, Point2F(900, 900));
         }
      }
      // Executed on the first tick, finished on the eleventh: ten ticks of looking.
      EXPECT_EQ(ticks, 11) << "saved mode " << c.mode;
      EXPECT_EQ(unit->aimMode, c.mode);
      if (c.mode != 0)
      {
         EXPECT_EQ(unit->aimPoint, c.point);
      }
   }
}

TEST_F(OrderBehaviours, IndirectFireStopsAtTheShotLimit)
{
   datablock->canIndirectFire = true;
   datablock->weaponArg5 = 2.0f;
   datablock->timeBetweenRounds = 64;
   datablock->newTargetAdd = 0;
   GamePlayer* unit =
       unitWith(1, 1,
                {new IndirectFireOrder(Point2F(600, 100)), new IndirectFireOrder(Point2F(600, 100)),
                 new IndirectFireOrder(Point2F(600, 100)), new RecordingOrder(&runLog, "after")});
   unit->msSinceShot = 200000.0f;
   for (S32 i = 0; i < 40 && runLog.empty(); i++)
      step();
   EXPECT_EQ(runLog, (std::vector<std::string>{"after"}));
   EXPECT_EQ(unit->planFlags.indirectShots, 2);
   EXPECT_EQ(unit->shotsFired, 2);
   EXPECT_EQ(unit->planFlags.fireCountdown, 0);

   // Without the ability, or in a planner's copy, the order finishes at once and fires nothing.
   datablock->weaponArg5 = -1.0f;
   const bool setups[][2] = {{false, false}, {true, true}};
   S32 id = 2;
   for (const auto& setup : setups)
   {
      runLog.clear();
      datablock->canIndirectFire = setup[0];
      GamePlayer* other =
          unitWith(id++, 1, {new IndirectFireOrder(Point2F(600, 100)), new RecordingOrder(&runLog, "after")});
      other->inPlannerCopy = setup[1];
      step();
      EXPECT_EQ(runLog, (std::vector<std::string>{"after"}));
      EXPECT_EQ(other->shotsFired, 0);
   }
}

TEST_F(OrderBehaviours, AFlameThrowerKeepsFiringForItsBurst)
{
   datablock->canIndirectFire = true;
   datablock->weaponTypeValue = GPWT_FlameThrower;
   datablock->weaponArg3 = 100.0f;
   datablock->timeBetweenRounds = 96;
   GamePlayer* unit =
       unitWith(1, 1, {new IndirectFireOrder(Point2F(600, 100)), new RecordingOrder(&runLog, "after")});
   unit->msSinceShot = 0.0f;
   unit->tta = 0.0f;
   std::vector<S32> countdowns;
   for (S32 i = 0; i < 20 && runLog.empty(); i++)
   {
      step();
      countdowns.push_back(unit->planFlags.fireCountdown);
   }
   // 96 ms to the shot (three ticks), then the burst of 164 ms (six ticks).
   EXPECT_EQ(countdowns, (std::vector<S32>{96, 64, 32, 164, 132, 100, 68, 36, 4, -28}));
   EXPECT_EQ(unit->shotsFired, 1);
   EXPECT_EQ(runLog, (std::vector<std::string>{"after"}));
}

TEST_F(OrderBehaviours, ASignalWaiterHoldsUntilEverySenderRan)
{
   GamePlayer* waiter = unitWith(1, 1, {new TAWOrder(3, false, true), new RecordingOrder(&runLog, "waited")});
   addUnit(2, 1, Point2F(300, 100));
   GamePlayer* sender = state->findUnit(2);
   PlanTimeEdge* stay = timeEdge(Point2F(300, 100), 100000.0f);
   addStack(stay, 64.0f, {new TAWOrder(3, true, false)});
   addStack(stay, 128.0f, {new TAWOrder(3, true, false)});
   givePlan(sender, {stay});
   GamePlayer* lone = unitWith(3, 2, {new TAWOrder(3, false, true), new RecordingOrder(&runLog, "lone")});
   waiter->planFlags.movingAlongEdge = true;
   state->generatePPTurnInfoForTeams();
   step();
   // A signal nobody of its team sends counts as sent.
   EXPECT_EQ(runLog, (std::vector<std::string>{"lone"}));
   EXPECT_FALSE(waiter->planFlags.movingAlongEdge);
   step();
   step();
   EXPECT_EQ(runLog.size(), 1u);
   step();
   step();
   EXPECT_EQ(runLog, (std::vector<std::string>{"lone", "waited"}));
   EXPECT_TRUE(waiter->planFlags.movingAlongEdge);
   (void)lone;
}

TEST_F(OrderBehaviours, ScriptOrdersRunOnlyInPlayAgainstNoPeer)
{
   Con::evaluateScript(
       "function evalFromScriptOrder(%text) { $scriptOrders = $scriptOrders @ %text @ \";\"; }");
   const struct
   {
      bool singlePlayer;
      bool plannerCopy;
      bool runs;
   } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
   S32 id = 1;
   for (const auto& c : cases)
   {
      Con::evaluateScript("$scriptOrders = \"\";");
      manager->singlePlayer = c.singlePlayer;
      GamePlayer* unit = unitWith(id++, 1, {new ScriptEvalOrder(gInternTable->intern("openDoor"))});
      unit->inPlannerCopy = c.plannerCopy;
      step();
      EXPECT_EQ(Con::evaluateScript("return $scriptOrders;"), std::string(c.runs ? "openDoor;" : ""))
          << c.singlePlayer << " " << c.plannerCopy;
      state->removeUnit(unit);
      delete unit;
   }
   manager->singlePlayer = true;
}

TEST_F(OrderBehaviours, AHackHoldsForThePanelsTimeThenRevealsItsZones)
{
   Encounter* encounter = new Encounter();
   for (const char* name : {"vault", "vaultEast", "vault2", "Vaultside", "hall"})
      encounter->triggers.push_back(new GameTrigger(name, RectF(0, 0, 10, 10)));
   manager->setEncounter(encounter);
   const struct
   {
      const char* name;
      F32 panelDistance;
      S32 ticksHeld; // ticks after the one that executes the order
      U32 revealed;
   } cases[] = {
       {"no panel in reach", 40.0f, 0, 0},
       {"a panel in reach", 39.0f, 4, 3},
   };
   S32 id = 1;
   for (const auto& c : cases)
   {
      runLog.clear();
      state->visionZones[1].clear();
      GamePlayer* unit = unitWith(id++, 1, {new HackPanelOrder(), new RecordingOrder(&runLog, "after")});
      Panel* panel = new Panel();
      panel->id = 500 + id;
      panel->hackTime = 100.0f;
      panel->panelName = gInternTable->intern("vault");
      panel->setPosition(unit->getPosition() + Point2F(c.panelDistance, 0));
      state->objects.push_back(panel);
      S32 ticks = 0;
      while (runLog.empty() && ticks < 30)
      {
         step();
         ticks++;
      }
      EXPECT_EQ(ticks - 1, c.ticksHeld) << c.name;
      // "Vaultside" differs only in letter case at the start and stays dark.
      EXPECT_EQ(state->visionZones[1].size(), c.revealed) << c.name;
      state->objects.remove(panel);
      delete panel;
   }
}

TEST_F(OrderBehaviours, AHackInACopiedStateUsesTheCopysPanel)
{
   Encounter* encounter = new Encounter();
   encounter->triggers.push_back(new GameTrigger("vault", RectF(0, 0, 10, 10)));
   manager->setEncounter(encounter);
   GamePlayer* unit = unitWith(1, 1, {new HackPanelOrder(), new RecordingOrder(&runLog, "after")});
   Panel* panel = new Panel();
   panel->id = 600;
   panel->hackTime = 1000.0f;
   panel->panelName = gInternTable->intern("vault");
   panel->setPosition(unit->getPosition());
   state->objects.push_back(panel);
   step();
   StrongRefPtr<TurnState> copy(new TurnState());
   state->copyTo(*copy);
   // The copy's panel is quick; the original's is not.
   static_cast<Panel*>(copy->findObject(600))->hackTime = 0.0f;
   copy->setNow(manager->playbackTime + 32.0f);
   copy->tick();
   EXPECT_EQ(copy->visionZones[1].size(), 1u);
   EXPECT_TRUE(state->visionZones[1].empty());
   EXPECT_EQ(unit->planFlags.hackPanelId, 600);
}
} // namespace
