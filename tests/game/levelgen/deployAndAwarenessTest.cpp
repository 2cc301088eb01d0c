// The running match's deploy points (saved, forward onto the zone-mode deploy zones, back again, each
// followed by the turn-start copy), a team made aware at the game's start in every state the manager
// keeps and again when the planner starts, the dice roll of reaction orders, and whether a team has
// deployed in the mission lot.

#include "game/ai/charon.h"
#include "game/encounter/levelPrepFixture.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/match/turnState.h"
#include "game/plans/orders/reactionOrders.h"
#include "game/plans/planTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace DeployAndAwarenessTest
{
using LevelPrepTest::LevelFixture;

class DeployPoints : public LevelFixture
{
protected:
   /// A unit of the datablock whose plan stays, moves and stays.
   UnitEntry* walker(S32 team, F32 x, F32 y, GamePlayerData* data, const char* text = "")
   {
      encounter->addGamePlayer(Point2F(x, y), "", team, data, text, true);
      UnitEntry* entry = encounter->unitEntries.last();
      entry->plans[0] = GameTest::stayMoveStayPlan(Point2F(x, y), Point2F(x + 200, y));
      entry->plans[0]->unitId = entry->unit->id;
      return entry;
   }

   GamePlayer* running(S32 id) const { return manager->getTurnState()->findUnit(id); }
   GamePlayer* atTurnStart(S32 id) const { return manager->getTurnStartState()->findUnit(id); }
};

TEST_F(DeployPoints, ForwardAndBackWithTheTurnStartCopy)
{
   GamePlayerData* scoutData = datablock("deployScout");
   scoutData->cityAgent = gInternTable->intern("scoutA");
   GamePlayerData* loneData = datablock("deployLone");
   loneData->cityAgent = gInternTable->intern("nobody");
   zone("gameZone", 0, 0, 3000, 3000);
   zone("optDeploy*scoutA", 1000, 1000, 10, 10);
   zone("optDeploy*scoutA", 2000, 2000, 10, 10); // the first in list order counts
   const S32 scout = walker(1, 100, 100, scoutData)->unit->id;
   const S32 lone = walker(1, 300, 100, loneData)->unit->id;
   const S32 enemy = walker(2, 500, 100, scoutData)->unit->id;
   ASSERT_TRUE(manager->loadTurnStateFromEncounter(encounter));

   eval("saveOriginalTeamDeployPoints(1);");
   EXPECT_EQ(running(scout)->originalDeployPoint, Point2F(100, 100));
   EXPECT_EQ(running(enemy)->originalDeployPoint, Point2F());

   eval("moveTeamUnitsToForwardDeployPoints(1);");
   struct Row
   {
      S32 id;
      Point2F at;
   } forward[] = {{scout, Point2F(1005, 1005)}, {lone, Point2F(300, 100)}, {enemy, Point2F(500, 100)}};
   for (const Row& row : forward)
   {
      EXPECT_EQ(running(row.id)->getPosition(), row.at) << row.id;
      ASSERT_NE(manager->getTurnStartState(), nullptr);
      EXPECT_EQ(atTurnStart(row.id)->getPosition(), row.at) << row.id;
   }
   // The moved unit's plan now starts there and is cut to the edge it stands on.
   Plan* plan = running(scout)->plans.getCurrentPlan();
   ASSERT_EQ(plan->edges.size(), 1u);
   EXPECT_EQ(plan->edges[0]->getStartWaypoint().position, Point2F(1005, 1005));
   EXPECT_EQ(running(lone)->plans.getCurrentPlan()->edges.size(), 3u);

   eval("moveTeamUnitsToOriginalDeployPoints(1);");
   EXPECT_EQ(running(scout)->getPosition(), Point2F(100, 100));
   EXPECT_EQ(atTurnStart(scout)->getPosition(), Point2F(100, 100));
   EXPECT_EQ(running(lone)->getPosition(), Point2F(300, 100));
}

TEST_F(DeployPoints, WithoutAMatchEachSaysSo)
{
   for (const char* name : {"saveOriginalTeamDeployPoints", "moveTeamUnitsToOriginalDeployPoints",
                            "moveTeamUnitsToForwardDeployPoints"})
   {
      VL2Test::ConsoleCapture console;
      eval(std::string(name) + "(1);");
      EXPECT_TRUE(console.contains(std::string(name) + ": no match running")) << name;
   }
}

// The team's side units become aware regular units in the running state, the turn-start state and
// the snapshots; their unaware kind then no longer takes; the other team is left alone.
TEST_F(DeployPoints, TeamMadeAwareAtTheGameStart)
{
   zone("gameZone", 0, 0, 3000, 3000);
   GamePlayerData* data = datablock("awareData");
   const S32 hidden = walker(1, 100, 100, data, "guard*0*sideUnitUnaware")->unit->id;
   const S32 other = walker(2, 500, 100, data, "guard*0*sideUnitUnaware")->unit->id;
   ASSERT_TRUE(manager->loadTurnStateFromEncounter(encounter));
   for (GamePlayer* unit : manager->getTurnState()->units)
      unit->applyNameString("guard*0*sideUnitUnaware");
   manager->saveTurnStartState();
   StrongRefPtr<TurnState> snapshot(new TurnState());
   manager->getTurnState()->copyTo(*snapshot);
   manager->addTurnStartSnapshot(snapshot, 0.0f);
   ASSERT_FALSE(running(hidden)->aware);
   ASSERT_NE(running(hidden)->sideStatus, 0);

   eval("makeTeamAwareAtGameStart(1);");
   EXPECT_TRUE(manager->makeTeamAwareAtStart);
   EXPECT_EQ(manager->makeTeamAwareTeam, 1);
   for (TurnState* state : {manager->getTurnState(), manager->getTurnStartState(), snapshot.get()})
   {
      const GamePlayer* unit = state->findUnit(hidden);
      EXPECT_TRUE(unit->aware);
      EXPECT_FALSE(unit->goesToAIOnAware);
      EXPECT_EQ(unit->sideStatus, 0);
      EXPECT_FALSE(unit->deactivated);
      EXPECT_TRUE(unit->sideUnitLocked);
      EXPECT_FALSE(state->findUnit(other)->aware);
   }
   running(hidden)->applyNameString("guard*0*sideUnitUnaware");
   EXPECT_TRUE(running(hidden)->aware);
   EXPECT_EQ(running(hidden)->sideStatus, 0);

   // While the flag holds, starting the planner applies it again.
   running(hidden)->aware = false;
   std::unique_ptr<Charon> planner(new Charon());
   planner->startPlanning("", "", false);
   EXPECT_TRUE(running(hidden)->aware);

   eval("resetMakeTeamAwareAtGameStart();");
   EXPECT_FALSE(manager->makeTeamAwareAtStart);
   running(hidden)->aware = false;
   std::unique_ptr<Charon> later(new Charon());
   later->startPlanning("", "", false);
   EXPECT_FALSE(running(hidden)->aware);
}

// A dice-roll reaction registers or not by the unit and the time: the same setup gives the same
// answers, and over a dozen units both answers occur.
class DiceRolls : public PlanTest::PlanFixture
{
protected:
   std::vector<bool> registered()
   {
      std::vector<GamePlayer*> units;
      for (S32 id = 1; id <= 12; id++)
      {
         GamePlayer* unit = addUnit(id, 1, Point2F(100.0f * F32(id), 100.0f));
         ReactionData data;
         data.trigger = RT_DiceRoll;
         data.action = SRA_GoToAI;
         PlanTimeEdge* stay = PlanTest::timeEdge(unit->getPosition(), 100000.0f);
         PlanTest::addStack(stay, 0.0f, {new ReactionOrder(data)});
         givePlan(unit, {stay});
         units.push_back(unit);
      }
      step();
      std::vector<bool> out;
      for (GamePlayer* unit : units)
         out.push_back(!unit->reactions.empty());
      return out;
   }
};

TEST_F(DiceRolls, SameUnitSameTimeSameAnswer)
{
   manager->playbackTime = 3200.0f;
   const std::vector<bool> first = registered();
   S32 fired = 0;
   for (bool b : first)
      fired += b;
   EXPECT_GT(fired, 0);
   EXPECT_LT(fired, 12);
   // The same units at the same time in a fresh state.
   manager->setTurnState(nullptr);
   state = new TurnState();
   manager->setTurnState(state);
   manager->playbackTime = 3200.0f;
   EXPECT_EQ(registered(), first);
}

// A team has deployed in the mission lot when one of its plain units stands in the lot outside every
// external cut-in zone; side, militia, friendly and uncity units do not count.
TEST_F(DeployPoints, TeamLotDeployedOnlyOutsideTheCutInZones)
{
   zone("gameZone", 0, 0, 3000, 3000);
   zone("missionLot", 0, 0, 1000, 1000);
   zone("externalCutInZoneA", 0, 0, 200, 200);
   zone("externalCutInZoneB", 800, 800, 200, 200);
   GamePlayerData* data = datablock("lotData");
   const S32 first = walker(1, 100, 100, data)->unit->id;
   const S32 second = walker(1, 900, 900, data)->unit->id;
   ASSERT_TRUE(manager->loadTurnStateFromEncounter(encounter));
   struct Case
   {
      const char* what;
      Point2F firstAt;
      void (*mark)(GamePlayer&);
      const char* team;
      const char* deployed;
   } cases[] = {
       {"both in cut-in zones of the lot", Point2F(100, 100), nullptr, "1", "0"},
       {"one in the lot outside them", Point2F(500, 500), nullptr, "1", "1"},
       {"outside the lot", Point2F(1500, 500), nullptr, "1", "0"},
       {"asked for the other team", Point2F(500, 500), nullptr, "2", "0"},
       {"a side unit", Point2F(500, 500), [](GamePlayer& u) { u.sideStatus = 1; }, "1", "0"},
       {"a militia side unit", Point2F(500, 500), [](GamePlayer& u) { u.militiaSideUnit = true; }, "1", "0"},
       {"a friendly unit", Point2F(500, 500), [](GamePlayer& u) { u.friendlyAI = true; }, "1", "0"},
       {"an uncity unit", Point2F(500, 500), [](GamePlayer& u) { u.uncity = true; }, "1", "0"},
   };
   for (const Case& c : cases)
   {
      GamePlayer* unit = running(first);
      unit->setPosition(c.firstAt);
      unit->sideStatus = 0;
      unit->militiaSideUnit = unit->friendlyAI = unit->uncity = false;
      if (c.mark)
         c.mark(*unit);
      EXPECT_EQ(running(second)->getPosition(), Point2F(900, 900));
      EXPECT_EQ(eval(std::string("isTeamLotDeployed(") + c.team + ");"), c.deployed) << c.what;
   }
}
} // namespace DeployAndAwarenessTest
