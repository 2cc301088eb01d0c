/*
 * Runs plan orders on units of a small test state and checks what they leave in the unit, the
 * state and the script engine. Waiting is measured by putting the orders into a stack of the
 * unit's plan and calling step() until a RecordingOrder behind them writes to runLog; orders that
 * act at once go straight through runOrder. The datablock, manager and state are shared within a
 * test, so cases set again what they depend on. Simulation is covered by units marked
 * inPlannerCopy and by ticking a copied TurnState beside the original.
 */
#include "game/encounter/encounter.h"
#include "game/encounter/missionItem.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/orders/engagementOrders.h"
#include "game/plans/orders/itemOrders.h"
#include "game/plans/orders/unitStateOrders.h"
#include "game/plans/planTestSupport.h"
#include "game/world/gameProjectile.h"
#include "game/world/placedObjects.h"
#include "support/testSupport.h"

#include <cstring>
#include <functional>
#include <string>

using namespace PlanTest;

namespace
{
// Adds two ways to put orders before a unit. unitWith goes through the plan and the tick, so it
// also shows waiting; runOrder skips both and suits orders that act at once.
class OrderBehaviours : public PlanFixture
{
protected:
   /// A unit at the point whose plan is one long stay with the orders in one stack at 0.
   GamePlayer* unitWith(S32 id, S32 team, std::initializer_list<Order*> orders)
   {
      // The id keeps units 100 apart: id 1 stands at (200, 100), id 2 at (300, 100).
      const Point2F at(100.0f + 100.0f * F32(id), 100.0f);
      GamePlayer* unit = addUnit(id, team, at);
      // A stay of 100000 ms outlasts the loops below, the longest of which may run 200 ticks of 32
      // ms, or 6400 ms.
      PlanTimeEdge* stay = timeEdge(at, 100000.0f);
      addStack(stay, 0.0f, orders);
      givePlan(unit, {stay});
      return unit;
   }

   /// Runs the order on the unit as execution reaches it; answers whether it let the plan go on.
   static bool runOrder(Order* order, GamePlayer* unit)
   {
      // Takes over the order and deletes it on return, so what a test checks afterwards must have
      // been written to the unit or the state. The info is a throwaway too: an order that moves
      // the unit's place in its plan has to be run with the unit's own info instead.
      std::unique_ptr<Order> held(order);
      PlanExecInfo info(unit->id, nullptr);
      held->execute(info, unit);
      return held->isFinished(info, unit);
   }

   /// The datablock fields the setting orders read, at plain values.
   void plainWeapon()
   {
      // The datablock is shared by the units of a test and the cases write to it, so these values
      // are put back before each case. The range of 3000 is what the target distance rows measure
      // against: 5000 is refused, 2000 is taken and -1 means the range itself.
      datablock->projectileType = GPPT_Bullet;
      datablock->weaponTypeValue = GPWT_MachineGun;
      datablock->autoCOS = false;
      datablock->moveAndShoot = false;
      datablock->maxRange = 3000.0f;
      datablock->visAngle = 90.0f;
   }
};

TEST_F(OrderBehaviours, CheckLocationHoldsTenTicksAndRestoresTheAim)
{
   // Mode 0 is no aim, 1 looks at a point and 2 along a direction. Each must come back after the
   // look.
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
         // On the tick that finishes the order the old aim is already back, so the order's own aim
         // is checked only while the plan waits.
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

// Unlike CheckLocationOrder this kind leaves its work to the unit: the order behind it runs on the
// same tick, while the check point lives on in the unit's own list.
TEST_F(OrderBehaviours, TheSecondCheckLocationGivesTheUnitACheckPointAndGoesOn)
{
   runLog.clear();
   GamePlayer* unit =
       unitWith(1, 1, {new CheckLocationOrder2(Point2F(300, 100)), new RecordingOrder(&runLog, "after")});
   step();
   EXPECT_EQ(runLog, std::vector<std::string>{"after"}) << "the plan does not wait";
   ASSERT_EQ(unit->checkPoints.size(), 1u);
   EXPECT_EQ(unit->checkPoints[0].point, Point2F(300, 100));
   EXPECT_EQ(unit->checkPoints[0].state, 1) << "in the open it is seen at once";
   // Held for 250 ms once seen; the unit's own tick counts it down.
   for (S32 tick = 0; tick < 10 && !unit->checkPoints.empty(); tick++)
      step();
   // 250 ms at 32 ms a tick needs 8 ticks, so the 10 allowed above are enough.
   EXPECT_TRUE(unit->checkPoints.empty());
}

// Three orders are stacked against a limit of two shots; the third must finish without firing, or
// the plan would hang on it.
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
   // Each setup has one reason not to fire: the first lacks canIndirectFire, the second has it but
   // is a planner's copy.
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
   // With no aim time on the unit, the reload of 96 ms sets the first countdown.
   unit->tta = 0.0f;
   // One entry per tick, read after it. 96 falls by 32 a tick and reaches 0 on the fourth, which
   // fires and starts the 164; six ticks later 164 - 192 = -28 is below zero and the plan goes on.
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

// TAWOrder takes a signal number and two switches, of which the first makes it a sender and the
// second a waiter. The waiter needs both sending orders of its team to have run; one is not
// enough.
TEST_F(OrderBehaviours, ASignalWaiterHoldsUntilEverySenderRan)
{
   GamePlayer* waiter = unitWith(1, 1, {new TAWOrder(3, false, true), new RecordingOrder(&runLog, "waited")});
   addUnit(2, 1, Point2F(300, 100));
   GamePlayer* sender = state->findUnit(2);
   PlanTimeEdge* stay = timeEdge(Point2F(300, 100), 100000.0f);
   // With 32 ms a tick and the first tick at 0, this stack is reached on the third tick and the
   // one at 128 on the fifth.
   addStack(stay, 64.0f, {new TAWOrder(3, true, false)});
   addStack(stay, 128.0f, {new TAWOrder(3, true, false)});
   givePlan(sender, {stay});
   GamePlayer* lone = unitWith(3, 2, {new TAWOrder(3, false, true), new RecordingOrder(&runLog, "lone")});
   // Set by hand so the test can see waiting clear the flag and the end of the wait set it again.
   waiter->planFlags.movingAlongEdge = true;
   state->generatePPTurnInfoForTeams();
   step();
   // A signal nobody of its team sends counts as sent.
   EXPECT_EQ(runLog, (std::vector<std::string>{"lone"}));
   EXPECT_FALSE(waiter->planFlags.movingAlongEdge);
   step();
   step();
   // Three ticks in, only the first of the sender's two orders has run.
   EXPECT_EQ(runLog.size(), 1u);
   step();
   step();
   EXPECT_EQ(runLog, (std::vector<std::string>{"lone", "waited"}));
   EXPECT_TRUE(waiter->planFlags.movingAlongEdge);
   (void)lone;
}

TEST_F(OrderBehaviours, ScriptOrdersRunOnlyInPlayAgainstNoPeer)
{
   // The script function called by the order is defined here to log its text with a semicolon, so
   // one run reads "openDoor;" and a second run would show as a repeat.
   Con::evaluateScript(
       "function evalFromScriptOrder(%text) { $scriptOrders = $scriptOrders @ %text @ \";\"; }");
   // Rows two and three each break one condition of the first: no single player, or a planner's
   // copy.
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
      // Taken out of the state before it is deleted, so that the next case does not tick a dead
      // pointer.
      state->removeUnit(unit);
      delete unit;
   }
   manager->singlePlayer = true;
}

TEST_F(OrderBehaviours, AHackHoldsForThePanelsTimeThenRevealsItsZones)
{
   // A finished hack reveals the triggers whose name starts with the panel's name: vault,
   // vaultEast and vault2 make the 3 of the second case, while hall does not match.
   Encounter* encounter = new Encounter();
   for (const char* name : {"vault", "vaultEast", "vault2", "Vaultside", "hall"})
      encounter->triggers.push_back(new GameTrigger(name, RectF(0, 0, 10, 10)));
   manager->setEncounter(encounter);
   // The reach ends between 39 and 40 units. A hack of 100 ms takes 4 ticks, as 3 ticks are only
   // 96 ms; with no panel the order finishes on the tick that runs it.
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

// The script is told in the first row only; each other row breaks one condition, single player in
// the second and a turn start already past in the third.
TEST_F(OrderBehaviours, AFinishedHackTellsTheScriptOnlyInAMatchBeforeTheTurnStart)
{
   Con::evaluateScript("function panelHacked() { $panelsHacked++; }");
   const struct
   {
      bool singlePlayer;
      F32 turnStartAfterNow; // turn start time minus the playback time
      S32 calls;
   } cases[] = {{false, 100000.0f, 1}, {true, 100000.0f, 0}, {false, -1.0f, 0}};
   S32 id = 1;
   for (const auto& c : cases)
   {
      Con::evaluateScript("$panelsHacked = 0;");
      manager->singlePlayer = c.singlePlayer;
      manager->turnStartTime = manager->playbackTime + c.turnStartAfterNow;
      runLog.clear();
      GamePlayer* unit = unitWith(id++, 1, {new HackPanelOrder(), new RecordingOrder(&runLog, "after")});
      Panel* panel = new Panel();
      panel->id = 700 + id;
      panel->hackTime = 0.0f;
      panel->setPosition(unit->getPosition());
      state->objects.push_back(panel);
      for (S32 ticks = 0; runLog.empty() && ticks < 10; ticks++)
         step();
      EXPECT_EQ(runLog.size(), 1u);
      EXPECT_EQ(Con::evaluateScript("return $panelsHacked;"), std::to_string(c.calls))
          << c.singlePlayer << " " << c.turnStartAfterNow;
      state->objects.remove(panel);
      delete panel;
      state->removeUnit(unit);
      delete unit;
   }
   manager->singlePlayer = true;
   manager->turnStartTime = 0.0f;
}

// The unit keeps the id of the panel it hacks, so the same unfinished order finds the copy's panel
// in the copied state. Held to the original's panel, the copy would have to wait out the 1000 ms.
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
   // One tick starts the hack before the copy is taken, so the copy carries a hack in progress.
   step();
   StrongRefPtr<TurnState> copy(new TurnState());
   state->copyTo(*copy);
   // The copy's panel is quick; the original's is not.
   static_cast<Panel*>(copy->findObject(600))->hackTime = 0.0f;
   // The copy is not advanced by step(); its clock is set one tick of 32 ms on by hand.
   copy->setNow(manager->playbackTime + 32.0f);
   copy->tick();
   EXPECT_EQ(copy->visionZones[1].size(), 1u);
   // The original's own hack still has most of its 1000 ms left and must not have revealed
   // anything.
   EXPECT_TRUE(state->visionZones[1].empty());
   EXPECT_EQ(unit->planFlags.hackPanelId, 600);
}

// Each case resets the weapon, prepares unit and datablock with before, runs one order from make
// and reads the unit in check. Many before steps set the opposite of what is expected, so that an
// order that did nothing would fail.
TEST_F(OrderBehaviours, SettingOrdersChangeWhatTheWeaponAllows)
{
   using Unit = GamePlayer&;
   using Data = GamePlayerData&;
   const auto nothing = [](Unit, Data) {};
   const struct
   {
      const char* what;
      // A factory and not an order, because runOrder deletes the order it is given.
      std::function<Order*()> make;
      std::function<void(Unit, Data)> before;
      std::function<void(const GamePlayer&)> check;
   } cases[] = {
       {"engage on sight with a rocket launcher", [] { return new EOSOrder(); },
        [](Unit u, Data d)
        {
           // A rocket launcher may not engage on sight: the order must leave the 0 and the stop
           // flag untouched.
           d.projectileType = GPPT_Rocket;
           u.engageOnSight = 0;
           u.planFlags.stopOnEngage = true;
        },
        [](const GamePlayer& u)
        {
           EXPECT_EQ(u.engageOnSight, 0);
           EXPECT_TRUE(u.planFlags.stopOnEngage);
        }},
       {"engage on sight with a pistol", [] { return new EOSOrder(); },
        [](Unit u, Data d)
        {
           d.projectileType = GPPT_Pistol;
           u.engageOnSight = 0;
           u.planFlags.stopOnEngage = true;
           u.ignoreUnawareEnemies = true;
        },
        [](const GamePlayer& u)
        {
           // When accepted, the order also cancels an earlier engage-and-stop and the ignoring of
           // unaware enemies.
           EXPECT_EQ(u.engageOnSight, 1);
           EXPECT_FALSE(u.planFlags.stopOnEngage);
           EXPECT_FALSE(u.ignoreUnawareEnemies);
        }},
       {"continue on sight", [] { return new COSOrder(); },
        [](Unit u, Data)
        {
           u.engageOnSight = 1;
           u.setAim(1, Point2F(5, 5));
        },
        [](const GamePlayer& u)
        {
           EXPECT_EQ(u.engageOnSight, 0);
           EXPECT_EQ(u.aimMode, 0);
        }},
       {"continue on sight when the weapon does so by itself", [] { return new COSOrder(); },
        [](Unit u, Data d)
        {
           // A weapon with autoCOS makes the order do nothing, so engaging and the aim both
           // survive.
           d.autoCOS = true;
           u.engageOnSight = 1;
           u.setAim(1, Point2F(5, 5));
        },
        [](const GamePlayer& u)
        {
           EXPECT_EQ(u.engageOnSight, 1);
           EXPECT_EQ(u.aimMode, 1);
        }},
       {"engage and stop with a sniper rifle", [] { return new EOSAndStopOrder(); },
        [](Unit u, Data d)
        {
           d.weaponTypeValue = GPWT_Sniper;
           u.engageOnSight = 0;
        },
        [](const GamePlayer& u)
        {
           EXPECT_EQ(u.engageOnSight, 1);
           EXPECT_TRUE(u.planFlags.stopOnEngage);
        }},
       {"engage and stop with a flame thrower", [] { return new EOSAndStopOrder(); },
        [](Unit u, Data d)
        {
           d.weaponTypeValue = GPWT_FlameThrower;
           u.engageOnSight = 0;
        },
        [](const GamePlayer& u)
        {
           // A flame thrower refuses the order as a whole, so the stop flag stays clear as well.
           EXPECT_EQ(u.engageOnSight, 0);
           EXPECT_FALSE(u.planFlags.stopOnEngage);
        }},
       {"a target distance beyond the range", [] { return new SetMaxTargetDistanceOrder(5000.0f); },
        [](Unit u, Data) { u.maxTargetDistance = 1234.0f; },
        [](const GamePlayer& u) { EXPECT_EQ(u.maxTargetDistance, 1234.0f); }},
       {"the target distance of the range", [] { return new SetMaxTargetDistanceOrder(-1.0f); },
        [](Unit u, Data) { u.maxTargetDistance = 1234.0f; },
        [](const GamePlayer& u) { EXPECT_EQ(u.maxTargetDistance, 3000.0f); }},
       {"a shorter target distance", [] { return new SetMaxTargetDistanceOrder(2000.0f); }, nothing,
        [](const GamePlayer& u) { EXPECT_EQ(u.maxTargetDistance, 2000.0f); }},
       {"all-round view", [] { return new FOV360Order(); }, nothing,
        [](const GamePlayer& u)
        {
           // Widening the view has a price: besides the angle a penalty of 800 and a factor of 2
           // are set, which the normal view must bring back to 0.
           EXPECT_EQ(u.visionAngle, 360.0f);
           EXPECT_EQ(u.fovTtaPenalty, 800.0f);
           EXPECT_EQ(u.fovFactor, 2.0f);
        }},
       {"the normal view after a wide one", [] { return new NormalFOVOrder(); },
        [](Unit u, Data) { u.setFieldOfView(270.0f); },
        [](const GamePlayer& u)
        {
           EXPECT_EQ(u.visionAngle, 90.0f);
           EXPECT_EQ(u.fovTtaPenalty, 0.0f);
           EXPECT_EQ(u.fovFactor, 0.0f);
        }},
       {"no speed override", [] { return new SetSpeedOrder(-1.0f); },
        [](Unit u, Data)
        {
           u.speedOverride = true;
           u.speedOverrideValue = 5.0f;
        },
        [](const GamePlayer& u) { EXPECT_FALSE(u.speedOverride); }},
       {"a speed override", [] { return new SetSpeedOrder(4.0f); }, nothing,
        [](const GamePlayer& u)
        {
           EXPECT_TRUE(u.speedOverride);
           EXPECT_EQ(u.speedOverrideValue, 4.0f);
        }},
       {"a group the unit follows already", [] { return new JoinGoActiveGroupOrder(3); },
        [](Unit u, Data) { u.sideGroupIds.push_back(3); },
        [](const GamePlayer& u) { EXPECT_EQ(u.sideGroupIds, Vector<S32>({3})); }},
       {"a new group", [] { return new JoinGoActiveGroupOrder(5); },
        [](Unit u, Data) { u.sideGroupIds.push_back(3); },
        [](const GamePlayer& u) {
           // Joining appends, so the unit keeps following group 3. In the case before, group 3 was
           // already there and is not added twice.
           EXPECT_EQ(u.sideGroupIds, Vector<S32>({3, 5}));
        }},
       {"engage on advantage", [] { return new EOAOrder(true); }, nothing,
        [](const GamePlayer& u) { EXPECT_TRUE(u.engageOnAdvantage); }},
       {"engage on advantage when moving and shooting", [] { return new EOAOrder(true); },
        [](Unit, Data d) { d.moveAndShoot = true; },
        [](const GamePlayer& u) { EXPECT_FALSE(u.engageOnAdvantage); }},
       {"an aim at a point", [] { return new MoveAimOrder(Point2F(11, 12)); },
        [](Unit u, Data) { u.engageOnSight = 0; },
        [](const GamePlayer& u)
        {
           // The plain aim orders, at a point or in a direction, leave engageOnSight alone. The
           // focus, offset and MoveAimOrder2 kinds further down turn it on.
           EXPECT_EQ(u.aimMode, 1);
           EXPECT_EQ(u.aimPoint, Point2F(11, 12));
           EXPECT_EQ(u.engageOnSight, 0);
        }},
       {"an aim direction", [] { return new MoveAimDirectionOrder(Point2F(-30, 0)); },
        [](Unit u, Data) { u.engageOnSight = 0; },
        [](const GamePlayer& u)
        {
           // Mode 2 stores the vector as given, as a direction and not as a place on the map.
           EXPECT_EQ(u.aimMode, 2);
           EXPECT_EQ(u.aimPoint, Point2F(-30, 0));
           EXPECT_EQ(u.engageOnSight, 0);
        }},
       {"a focus aim", [] { return new MoveAimFocusOrder(Point2F(7, 8)); },
        [](Unit u, Data) { u.engageOnSight = 0; },
        [](const GamePlayer& u)
        {
           EXPECT_EQ(u.aimMode, 3);
           EXPECT_EQ(u.aimPoint, Point2F(7, 8));
           EXPECT_EQ(u.engageOnSight, 1);
        }},
       {"a drawn focus aim", [] { return new FocusAimOrder(Point2F(7, 8)); },
        [](Unit u, Data) { u.setAim(1, Point2F(5, 5)); },
        [](const GamePlayer& u)
        {
           // FocusAimOrder finishes without changing the aim when run: the earlier aim at (5, 5)
           // is still there and no heading was set.
           EXPECT_EQ(u.aimMode, 1);
           EXPECT_EQ(u.aimPoint, Point2F(5, 5));
           EXPECT_FALSE(u.hasHeadingTarget);
        }},
       {"a focus aim with a riot shield", [] { return new MoveAimFocusOrder(Point2F(7, 8)); },
        [](Unit u, Data d)
        {
           d.projectileType = GPPT_Shield;
           u.engageOnSight = 0;
        },
        [](const GamePlayer& u)
        {
           // With a shield the unit aims as usual, but engaging is not turned on.
           EXPECT_EQ(u.aimMode, 3);
           EXPECT_EQ(u.aimPoint, Point2F(7, 8));
           EXPECT_EQ(u.engageOnSight, 0);
        }},
       {"an aim offset", [] { return new MoveAimOrder3(Point2F(0, -40)); },
        [](Unit u, Data) { u.engageOnSight = 0; },
        [](const GamePlayer& u)
        {
           EXPECT_EQ(u.aimMode, 2);
           EXPECT_EQ(u.aimPoint, Point2F(0, -40));
           EXPECT_EQ(u.engageOnSight, 1);
        }},
       {"an aim offset for militia", [] { return new MoveAimOrder3(Point2F(0, -40)); },
        [](Unit u, Data)
        {
           u.engageOnSight = 0;
           u.militia = true;
        },
        [](const GamePlayer& u)
        {
           EXPECT_EQ(u.aimMode, 2);
           EXPECT_EQ(u.engageOnSight, 0);
        }},
       {"an aim that engages", [] { return new MoveAimOrder2(Point2F(9, 9)); },
        [](Unit u, Data) { u.engageOnSight = 0; },
        [](const GamePlayer& u)
        {
           EXPECT_EQ(u.aimMode, 1);
           EXPECT_EQ(u.engageOnSight, 1);
        }},
       {"a fixed heading", [] { return new SimpleAimOrder(90.0f); },
        [](Unit u, Data) { u.setAim(1, Point2F(5, 5)); },
        [](const GamePlayer& u)
        {
           // A heading replaces an aim, so aimMode has to fall back to 0.
           EXPECT_TRUE(u.hasHeadingTarget);
           EXPECT_EQ(u.headingTarget, 90.0f);
           EXPECT_EQ(u.aimMode, 0);
        }},
       {"a cancelled aim", [] { return new CancelMoveAimOrder(); },
        [](Unit u, Data) { u.setAim(2, Point2F(0, 1)); },
        [](const GamePlayer& u) { EXPECT_EQ(u.aimMode, 0); }},
       {"ducking", [] { return new DuckOrder(); }, nothing,
        [](const GamePlayer& u) { EXPECT_EQ(u.stance, 1); }},
       {"deactivation", [] { return new DeactivateOrder(); }, nothing,
        [](const GamePlayer& u)
        {
           EXPECT_TRUE(u.deactivated);
           EXPECT_FALSE(u.canEmerge);
        }},
       {"selection barred", [] { return new CannotSelectOrder(5); }, nothing,
        [](const GamePlayer& u) { EXPECT_TRUE(u.cannotSelect); }},
       {"selection allowed", [] { return new CannotSelectOrder(0); },
        [](Unit u, Data) { u.cannotSelect = true; },
        [](const GamePlayer& u) { EXPECT_FALSE(u.cannotSelect); }},
       {"a pause without a target", [] { return new PauseIfEngagedOrder(); }, nothing,
        [](const GamePlayer& u) { EXPECT_FALSE(u.planFlags.pauseIfEngaged); }},
       {"a pause with a target", [] { return new PauseIfEngagedOrder(); },
        [](Unit u, Data) { u.targetId = u.id; },
        [](const GamePlayer& u) { EXPECT_TRUE(u.planFlags.pauseIfEngaged); }},
       {"accuracy", [] { return new AccuracyOrder(0.25f); }, nothing,
        [](const GamePlayer& u) { EXPECT_EQ(u.accuracy, 0.25f); }},
       {"a side-status end", [] { return new CancelSideStatusAtTimeOrder(4000.0f); }, nothing,
        [](const GamePlayer& u) { EXPECT_EQ(u.futureSideCancelTime, 4000.0f); }},
       {"an animation", [] { return new AnimateOrder(2); }, nothing,
        [](const GamePlayer& u)
        {
           // The argument 2 picks "cower", and the animation starts at the playback time, which is
           // set to 640 below the table.
           EXPECT_STREQ(u.specialAnim, "cower");
           EXPECT_EQ(u.upperAnimStart, 640.0f);
        }},
   };
   manager->playbackTime = 640.0f;
   S32 id = 1;
   for (const auto& c : cases)
   {
      // Needed for every case, as before writes into the one datablock: the autoCOS of one row
      // would still be set in the rows after it. The view of 90 set below matches visAngle, to
      // which the normal view order returns.
      plainWeapon();
      GamePlayer* unit = addUnit(id++, 1, Point2F(500, 500));
      unit->setFieldOfView(90.0f);
      c.before(*unit, *datablock);
      // The orders in this table do not hold the plan, so a true answer is expected for each of
      // them.
      EXPECT_TRUE(runOrder(c.make(), unit)) << c.what;
      SCOPED_TRACE(c.what);
      c.check(*unit);
   }
}

TEST_F(OrderBehaviours, FocusAndIgnoreOrdersKeepEachEnemyOnOneList)
{
   plainWeapon();
   GamePlayer* unit = addUnit(1, 1, Point2F(500, 500));
   unit->engageOnSight = 0;
   // Run twice to show that an enemy is listed only once.
   runOrder(new TargetEnemyOrder(7), unit);
   runOrder(new TargetEnemyOrder(7), unit);
   EXPECT_EQ(unit->exclusiveTargetIds, Vector<S32>({7}));
   EXPECT_EQ(unit->engageOnSight, 1);
   // Ignoring an enemy takes it off the target list, and targeting it again does the reverse, so
   // the id never stands on both.
   runOrder(new IgnoreEnemyOrder(7), unit);
   EXPECT_EQ(unit->ignoredEnemyIds, Vector<S32>({7}));
   EXPECT_TRUE(unit->exclusiveTargetIds.empty());
   runOrder(new TargetEnemyOrder(7), unit);
   EXPECT_TRUE(unit->ignoredEnemyIds.empty());
   EXPECT_EQ(unit->exclusiveTargetIds, Vector<S32>({7}));

   // A focus zone (like the clearing kinds) empties both lists and the gambit rules.
   runOrder(new IgnoreEnemyOrder(8), unit);
   GambitAreaList areas;
   runOrder(new IgnoreGambitOrder(areas), unit);
   EXPECT_TRUE(unit->ignoreGambitAreas);
   // The placeholder the gambit view adds changes nothing, whatever areas it holds.
   GambitAreaList drawn;
   // One area is put in, so that copying it over would make the unit's empty list non-empty.
   drawn.areas.push_back(GambitArea());
   runOrder(new GambitOrder(drawn), unit);
   EXPECT_TRUE(unit->ignoreGambitAreas);
   EXPECT_FALSE(unit->focusGambitAreas);
   ASSERT_TRUE(unit->gambitAreas);
   EXPECT_TRUE(unit->gambitAreas->areas.empty());
   unit->ignoreUnawareEnemies = true;
   // The clearing also covers ignoreUnawareEnemies and drops the gambit area list altogether,
   // where before it was present but empty.
   runOrder(new AddTargetZoneOrder(gInternTable->intern("yard")), unit);
   EXPECT_TRUE(unit->exclusiveTargetIds.empty());
   EXPECT_TRUE(unit->ignoredEnemyIds.empty());
   EXPECT_FALSE(unit->ignoreGambitAreas);
   EXPECT_FALSE(unit->ignoreUnawareEnemies);
   EXPECT_FALSE(unit->gambitAreas);
}

TEST_F(OrderBehaviours, AnAttackHoldsThePlanUntilItsEnemyIsGone)
{
   GamePlayer* enemy = addUnit(9, 2, Point2F(900, 900));
   GamePlayer* unit = unitWith(1, 1, {new AttackEnemyOrder(9), new RecordingOrder(&runLog, "after")});
   // No unit has the id 55. An unknown id counts as an enemy that is gone, so this unit passes the
   // order on the first tick.
   GamePlayer* lone =
       unitWith(2, 1, {new AttackEnemyOrder(55), new RecordingOrder(&runLog, "no such enemy")});
   step();
   EXPECT_EQ(runLog, (std::vector<std::string>{"no such enemy"}));
   step();
   step();
   EXPECT_EQ(runLog.size(), 1u);
   enemy->alive = false;
   step();
   EXPECT_EQ(runLog, (std::vector<std::string>{"no such enemy", "after"}));
   (void)unit;
   (void)lone;
}

TEST_F(OrderBehaviours, ReactivationGivesAnEarlyUnitTimeToAcquire)
{
   manager->turnStartTime = 100000.0f;
   const struct
   {
      F32 time;
      F32 tta;
   } cases[] = {{3000.0f, 1500.0f}, {6000.0f, 200.0f}};
   // At 3000 the unit's 200 is raised to 1500; at 6000 it is kept. The limit for an early unit
   // lies somewhere between.
   S32 id = 1;
   for (const auto& c : cases)
   {
      manager->playbackTime = c.time;
      GamePlayer* unit = addUnit(id++, 1, Point2F(500, 500));
      unit->deactivated = true;
      unit->tta = 200.0f;
      runOrder(new ReactivateOrder(), unit);
      EXPECT_FALSE(unit->deactivated) << c.time;
      EXPECT_EQ(unit->tta, c.tta) << c.time;
   }
}

TEST_F(OrderBehaviours, ASuicideKillsOnlyAUnitInPlay)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(500, 500));
   GamePlayer* simulated = addUnit(2, 1, Point2F(600, 500));
   simulated->inPlannerCopy = true;
   runOrder(new SuicideOrder(), unit);
   runOrder(new SuicideOrder(), simulated);
   EXPECT_FALSE(unit->alive);
   EXPECT_TRUE(simulated->alive);
}

TEST_F(OrderBehaviours, AnExitOrderLeavesOnlyInsideAnExitZone)
{
   Encounter* encounter = new Encounter();
   // The number after the star is matched with the unit's team: a unit of team 1 exits in the zone
   // ending in 1 and not in the one ending in 2.
   encounter->pushTrigger(new GameTrigger("exitZone*2", RectF(0, 0, 100, 100)));
   encounter->pushTrigger(new GameTrigger("exitZone*1", RectF(200, 0, 100, 100)));
   manager->setEncounter(encounter);
   const struct
   {
      Point2F at;
      bool exits;
   } cases[] = {{Point2F(250, 50), true}, {Point2F(50, 50), false}, {Point2F(500, 500), false}};
   S32 id = 1;
   for (const auto& c : cases)
   {
      GamePlayer* unit = addUnit(id++, 1, c.at);
      EXPECT_TRUE(runOrder(new ExitOrder(), unit));
      EXPECT_EQ(unit->escaped, c.exits) << c.at.x;
      EXPECT_EQ(unit->deactivated, c.exits) << c.at.x;
   }
}

TEST_F(OrderBehaviours, ADetonationSetsOffTheUnitsExplosivesOnce)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
   Vector<Grenade*> placed;
   for (S32 i = 0; i < 2; i++)
   {
      ThrownMine* mine = new ThrownMine();
      mine->id = 300 + i;
      mine->turnContext = state;
      mine->blastRadius = 20.0f;
      // The mines stand 200 apart with a blast radius of 20, so one explosion does not reach the
      // other mine and both must be set off by the order.
      mine->setPosition(Point2F(1000.0f + 200.0f * F32(i), 1000.0f));
      state->objects.push_back(mine);
      unit->thrownGrenadeIds.push_back(mine->id);
      placed.push_back(mine);
   }
   // An id of something else and one of nothing are passed over.
   Panel* panel = new Panel();
   panel->id = 400;
   state->objects.push_back(panel);
   unit->thrownGrenadeIds.push_back(400);
   unit->thrownGrenadeIds.push_back(401);

   EXPECT_TRUE(runOrder(new DetonateOrder(), unit));
   // The whole list is emptied, ids that led to no mine included.
   EXPECT_TRUE(unit->thrownGrenadeIds.empty());
   // Read before processDeleteList, which takes the finished mines out of the state.
   EXPECT_TRUE(placed[0]->finished);
   EXPECT_TRUE(placed[1]->finished);
   EXPECT_EQ(state->explosions.size(), 2u);
   manager->processDeleteList();
   EXPECT_FALSE(GameTest::isListed(state, placed[0]));
   EXPECT_TRUE(GameTest::isListed(state, panel));
   // With the list empty a second order finds nothing, and the count stays at 2.
   EXPECT_TRUE(runOrder(new DetonateOrder(), unit));
   EXPECT_EQ(state->explosions.size(), 2u);
}

TEST_F(OrderBehaviours, ItemOrdersWaitForAnArmedBomb)
{
   Encounter* encounter = new Encounter();
   encounter->pushTrigger(new GameTrigger("bombZoneA", RectF(1500, 1500, 300, 300)));
   manager->setEncounter(encounter);
   datablock->maxVisRange = 2000.0f;
   const auto item = [&](S32 id, const Point2F& at, const char* name)
   { return GameTest::addMissionItem(*state, id, at, name); };
   // Clears the log and counts the ticks until something is logged, so it must be called while the
   // awaited order has yet to run. Ticks spent before the call are not counted.
   const auto ticksToFinish = [&](GamePlayer* unit)
   {
      S32 ticks = 0;
      runLog.clear();
      while (runLog.empty() && ticks < 200)
      {
         step();
         ticks++;
      }
      (void)unit;
      return ticks;
   };

   // A defender takes plain loot at once and the armed bomb after more than 3000 ms.
   MissionItem* bomb = item(50, Point2F(1600, 1600), "bomb");
   bomb->armed = true;
   bomb->inBombZone = true;
   MissionItem* loot = item(51, Point2F(1610, 1600), "loot");
   GamePlayer* defender = addUnit(8, 2, Point2F(1600, 1600));
   PlanTimeEdge* stay = timeEdge(Point2F(1600, 1600), 100000.0f);
   addStack(stay, 0.0f, {new PickUpItemOrder(), new RecordingOrder(&runLog, "picked")});
   givePlan(defender, {stay});
   step();
   // PickUpItemOrder takes the loot on the first tick and goes on holding the plan for the bomb.
   EXPECT_EQ(defender->carriedItemIds, Vector<S32>({51}));
   // 94 ticks are 3008 ms, the first count past 3000; 93 would be 2976.
   EXPECT_EQ(ticksToFinish(defender), 94);
   EXPECT_EQ(defender->carriedItemIds, Vector<S32>({51, 50}));
   EXPECT_TRUE(bomb->defused);
   state->removeUnit(defender);
   delete defender;

   // Dropping: nothing carried finishes at once; loot goes down at once (and the order for the
   // first item does not go on to the bomb carried next); the bomb in its zone takes more than
   // 3000 ms and is armed.
   bomb->carried = false;
   // The bomb was picked up and defused by the defender just deleted, so its state is wound back
   // by hand for the dropping part.
   bomb->armed = false;
   bomb->defused = false;
   loot->carried = false;
   GamePlayer* empty = unitWith(1, 1, {new DropItemOrder(-1), new RecordingOrder(&runLog, "nothing")});
   runLog.clear();
   step();
   EXPECT_EQ(runLog, (std::vector<std::string>{"nothing"}));
   state->removeUnit(empty);
   delete empty;

   GamePlayer* attacker = addUnit(7, 1, Point2F(1600, 1600));
   // Loot goes in first: -1 drops the first item carried, and the order of these two calls decides
   // which that is.
   attacker->pickUpItem(loot);
   attacker->pickUpItem(bomb);
   PlanTimeEdge* drops = timeEdge(Point2F(1600, 1600), 100000.0f);
   addStack(drops, 0.0f,
            {new DropItemOrder(-1), new DropItemOrder(50), new RecordingOrder(&runLog, "dropped")});
   givePlan(attacker, {drops});
   step();
   EXPECT_EQ(attacker->carriedItemIds, Vector<S32>({50}));
   EXPECT_FALSE(loot->carried);
   EXPECT_EQ(ticksToFinish(attacker), 94);
   EXPECT_TRUE(attacker->carriedItemIds.empty());
   EXPECT_TRUE(bomb->armed);

   // A simulated unit neither takes nor waits.
   GamePlayer* simulated = addUnit(9, 2, Point2F(1600, 1600));
   simulated->inPlannerCopy = true;
   // True without a single tick: the simulated unit does not wait, although the armed bomb was
   // dropped where it stands.
   EXPECT_TRUE(runOrder(new PickUpItemOrder(), simulated));
   EXPECT_TRUE(simulated->carriedItemIds.empty());
}

TEST_F(OrderBehaviours, RunningAwayTurnsToThePanicPlanAndEndsMilitia)
{
   GamePlayer* unit = unitWith(1, 1, {});
   Plan* panic = new Plan();
   panic->name = gInternTable->intern("panic");
   PlanTimeEdge* away = timeEdge(Point2F(900, 900), 1000.0f);
   panic->edges.push_back(away);
   // The plan is added before the order runs, since the order switches to a plan the unit already
   // has.
   unit->plans.addPlanForUnit(panic, unit->id);
   // These fields are given values the order has to clear; left at their defaults they would prove
   // nothing.
   unit->militia = true;
   unit->untargetable = true;
   unit->panicType = 2;
   unit->sideStatus = 1;
   unit->setAim(1, Point2F(3, 3));
   EXPECT_TRUE(runOrder(new RunAwayOrder(), unit));
   EXPECT_EQ(unit->plans.getCurrentPlan(), panic);
   EXPECT_EQ(unit->dynamicMoveTarget, Point2F(900, 900));
   EXPECT_EQ(unit->aimMode, 0);
   EXPECT_FALSE(unit->militia);
   EXPECT_FALSE(unit->untargetable);
   EXPECT_FALSE(unit->panicking);
   EXPECT_EQ(unit->panicType, 0);
   EXPECT_EQ(unit->sideStatus, 0);

   // A unit of team 3 gets the panicking flag that the unit of team 1 above did not get.
   GamePlayer* civilian = unitWith(2, 3, {});
   civilian->plans.addPlanForUnit(panic, civilian->id);
   runOrder(new RunAwayOrder(), civilian);
   EXPECT_TRUE(civilian->panicking);
   EXPECT_EQ(civilian->plans.getCurrentPlan(), panic);
}

TEST_F(OrderBehaviours, ReturningAndSwappingSendUnitsBackToTheirStart)
{
   const Point2F home(300, 300);
   GamePlayer* unit = addUnit(1, 1, Point2F(700, 300));
   PlanTimeEdge* first = timeEdge(home, 0.0f);
   PlanPosEdge* walk = posEdge(home, Point2F(700, 300));
   PlanTimeEdge* last = timeEdge(Point2F(700, 300), 1000.0f);
   givePlan(unit, {first, walk, last});
   PlanExecInfo* info = unit->plans.getCurrentExecInfo();
   // Edge 0 waits at home, 1 walks and 2 waits at the far end. The info is put 96 ms into edge 2,
   // where the unit stands, so both edge and time have to be reset.
   info->currentEdgeID = 2;
   info->timeIntoTimeEdge = 96.0f;
   {
      // Run against the unit's own info and not through runOrder, whose info is thrown away
      // together with the changes this order makes to the edge and the time.
      ReturnToStartOrder order;
      order.execute(*info, unit);
   }
   EXPECT_EQ(info->currentEdgeID, 0);
   EXPECT_EQ(info->timeIntoTimeEdge, 0.0f);
   EXPECT_TRUE(info->stopTickAfterReset);
   EXPECT_TRUE(unit->onDynamicPath);
   EXPECT_EQ(unit->dynamicMoveTarget, home);
   EXPECT_EQ(unit->moveTarget, home);
   EXPECT_TRUE(unit->planFlags.movingAlongEdge);

   // A swap naming nobody leaves the swapping unit deactivated with an error.
   manager->turnStartTime = 100000.0f;
   GamePlayer* swapper = addUnit(2, 1, Point2F(800, 800));
   {
      VL2Test::ConsoleCapture console;
      runOrder(new SwapWithUnitOrder(gInternTable->intern("nobody")), swapper);
      EXPECT_TRUE(console.contains("ERROR: SwapWithUnitOrder: could not find unit with name nobody"));
   }
   EXPECT_TRUE(swapper->deactivated);

   // Naming the first unit: it stands in, active, on its way back to its start.
   unit->name = gInternTable->intern("reserve");
   // The first unit is deactivated and taken off its path, and its plan moved on to edge 1, so
   // that each part of the swap has something to change.
   unit->deactivated = true;
   unit->onDynamicPath = false;
   info->currentEdgeID = 1;
   runOrder(new SwapWithUnitOrder(gInternTable->intern("reserve")), swapper);
   // It takes over the swapper's position, and from there heads for the start of its own plan.
   EXPECT_EQ(unit->getPosition(), Point2F(800, 800));
   EXPECT_FALSE(unit->deactivated);
   EXPECT_TRUE(unit->onDynamicPath);
   EXPECT_EQ(unit->dynamicMoveTarget, home);
   EXPECT_EQ(info->currentEdgeID, 0);

   // Past the turn start, or in the planner, nothing happens.
   manager->turnStartTime = 0.0f;
   manager->playbackTime = 320.0f;
   manager->loadingPhaseFinished = true;
   GamePlayer* late = addUnit(3, 1, Point2F(900, 900));
   runOrder(new SwapWithUnitOrder(gInternTable->intern("reserve")), late);
   // At 320 ms the turn start of 0 is past, so neither unit may change: late stays active, and the
   // reserve does not jump to (900, 900).
   EXPECT_FALSE(late->deactivated);
   EXPECT_EQ(unit->getPosition(), Point2F(800, 800));
}

TEST_F(OrderBehaviours, TurnBreakOrdersCallAndSuspendOnTheRunningTurn)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(500, 500));
   manager->playbackTime = 640.0f;
   runOrder(new CallTurnBreakOrder(250.0f), unit);
   EXPECT_TRUE(state->turnBreakCalled);
   // The break is set for the current time plus the delay: 640 + 250 = 890.
   EXPECT_EQ(state->turnBreakCallTime, 890.0f);
   EXPECT_STREQ(state->turnBreakName, "");
   state->turnBreakSuspended = false;
   runOrder(new SuspendTurnBreakOrder(), unit);
   EXPECT_TRUE(state->turnBreakSuspended);
}

TEST_F(OrderBehaviours, AnAwareSideUnitJoinsTheFightWhenAnEnemyIsNear)
{
   // The enemy stands exactly 100 away from the units of the table, so the radius of 100 shows
   // that the distance has to be smaller than the radius.
   addUnit(9, 2, Point2F(600, 500));
   const struct
   {
      F32 radius;
      bool aware;
      bool joins;
   } cases[] = {{150.0f, true, true}, {100.0f, true, false}, {150.0f, false, false}};
   S32 id = 1;
   for (const auto& c : cases)
   {
      GamePlayer* unit = addUnit(id++, 1, Point2F(500, 500));
      unit->sideStatus = 1;
      unit->aware = c.aware;
      EXPECT_TRUE(runOrder(new GoToAIEnemyWithinRadiusOrder(c.radius), unit));
      EXPECT_EQ(unit->sideStatus == 0, c.joins) << c.radius << " " << c.aware;
   }
}
} // namespace

namespace
{
TEST_F(OrderBehaviours, OrdersLeaveTheSharedPlansAsTheyWere)
{
   // The orders run after the copies are taken; what they write must be the unit's own, never
   // the shared plan's.
   GamePlayer* unit = addUnit(1, 1, Point2F(500, 500));
   addUnit(9, 2, Point2F(1900, 1900));
   unit->sideStatus = 1;
   PlanTimeEdge* stay = timeEdge(Point2F(500, 500), 100000.0f);
   // The stacks lie two ticks apart, from 64 to 256 ms, so orders of many kinds run one after the
   // other within 20 ticks.
   addStack(stay, 64.0f, {new DuckOrder(), new FOV270Order(), new COSOrder(), new AccuracyOrder(0.5f)});
   addStack(stay, 128.0f,
            {new SetPESOrder(gInternTable->intern("pes")), new JoinGoActiveGroupOrder(4),
             new CannotSelectOrder(1), new SetSpeedOrder(2.0f), new MoveAimOrder(Point2F(600, 600))});
   addStack(stay, 192.0f,
            {new MakeAwareOrder(false), new TargetEnemyOrder(9), new AnimateOrder(1),
             new CancelSideStatusAtTimeOrder(5000.0f), new DropItemOrder(-1)});
   // The look of ten ticks begins at 256 ms and ends before the run does at 640 ms, so giving back
   // the earlier aim is covered as well.
   addStack(stay, 256.0f, {new ActionOrder(), new CheckLocationOrder(Point2F(700, 500))});
   givePlan(unit, {stay});
   // This tick is at 0, ahead of the first stack, so the copies start with these orders still to
   // run.
   step();
   // Two copies of the state stepped one after the other: the second would run differently had
   // the first changed anything of the plans they share.
   const auto run = [&]()
   {
      StrongRefPtr<TurnState> copy(new TurnState());
      state->copyTo(*copy);
      std::vector<U64> hashes;
      for (S32 tick = 1; tick <= 20; tick++)
      {
         copy->setNow(manager->playbackTime + 32.0f * F32(tick));
         copy->tick();
         // A hash per tick and not only at the end, so that a passing difference is caught as
         // well.
         hashes.push_back(copy->stateHash());
      }
      const GamePlayer* copied = copy->findUnit(1);
      // Without these two checks equal hashes could also come from copies in which no order ran.
      EXPECT_EQ(copied->accuracy, 0.5f);
      EXPECT_EQ(copied->exclusiveTargetIds, Vector<S32>({9}));
      return hashes;
   };
   const std::vector<U64> first = run();
   EXPECT_EQ(run(), first);
   for (S32 tick = 0; tick < 20; tick++)
      step();
   EXPECT_EQ(unit->stance, 1);
   EXPECT_EQ(unit->pesName, gInternTable->intern("pes"));
   EXPECT_EQ(unit->exclusiveTargetIds, Vector<S32>({9}));
   EXPECT_EQ(unit->aimMode, 1);
}
} // namespace

namespace
{
TEST_F(OrderBehaviours, AUnitWithATargetRunsTheEngagementOrdersItMeetsSoonAfterTheTurnStart)
{
   plainWeapon();
   GamePlayer* enemy = addUnit(9, 2, Point2F(1500, 1500));
   const struct
   {
      const char* name;
      bool withTarget;
      bool held;
      bool targetOrder;
      // At 150 or 400 ms the stack lies ahead of the one tick that is run, so an effect seen after
      // it can only come from running the orders early.
      F32 stackTime;
      S32 engageOnSight;
      bool ignores7;
      bool targets8;
   } cases[] = {
       {"continue on sight and ignore ahead of the plan", true, false, false, 150.0f, 0, true, false},
       {"a held unit keeps engaging, but ignores", true, true, false, 150.0f, 1, true, false},
       {"target ahead of the plan", true, false, true, 150.0f, 1, false, true},
       {"without a target nothing is run early", false, false, false, 150.0f, 1, false, false},
       {"a stack beyond the look-ahead is not met", true, false, false, 400.0f, 1, false, false},
       // The window follows the latest turn start, not the match start.
       {"just after a later turn start", true, false, false, 150.0f, 0, true, false},
       {"long after the match start", true, false, false, 150.0f, 1, false, false},
   };
   StrongRefPtr<Encounter> encounter(new Encounter());
   manager->setEncounter(encounter);
   S32 id = 1;
   for (const auto& c : cases)
   {
      // The two last rows get their set-up from the first ten characters of their names, so
      // renaming them changes what they test.
      const bool later =
          std::strncmp(c.name, "just after", 10) == 0 || std::strncmp(c.name, "long after", 10) == 0;
      // Both of those rows run at 3200 ms. With a turn start at 3200 the unit is inside the
      // window; with the start at 0 alone it is 3200 ms past it and nothing is run early.
      encounter->turnStarts =
          std::strncmp(c.name, "just after", 10) == 0 ? Vector<S32>({0, 3200}) : Vector<S32>({0});
      manager->playbackTime = later ? 3200.0f : 0.0f;
      GamePlayer* unit = addUnit(id++, 1, Point2F(500, 500));
      unit->engageOnSight = 1;
      unit->holdTimer = c.held;
      PlanTimeEdge* stay = timeEdge(Point2F(500, 500), 100000.0f);
      if (c.targetOrder)
         addStack(stay, c.stackTime, {new TargetEnemyOrder(8)});
      else
         addStack(stay, c.stackTime, {new COSOrder(), new IgnoreEnemyOrder(7)});
      givePlan(unit, {stay});
      if (c.withTarget)
         unit->targetId = enemy->id;
      step();
      EXPECT_EQ(unit->engageOnSight, c.engageOnSight) << c.name;
      EXPECT_EQ(unit->ignoredEnemyIds.size() == 1 && unit->ignoredEnemyIds[0] == 7, c.ignores7) << c.name;
      EXPECT_EQ(unit->exclusiveTargetIds.size() == 1 && unit->exclusiveTargetIds[0] == 8, c.targets8)
          << c.name;
      state->removeUnit(unit);
      delete unit;
   }
   manager->setEncounter(nullptr);
}
} // namespace
