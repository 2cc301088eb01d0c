// A turn planned through the plan editor, played by the match: at the first planning time both
// sides plan a unit each through the editor's commands (selection by id, orders at the execution
// point and at the new end, the waypoint the plan view adds), and the same match is played with the
// same plans built by direct plan calls. The plans are the same bytes, every tick hashes the same
// in both, and the match planned by commands replays as it was played, stepped again and after it
// was saved and loaded.

#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "core/gameVolume.h"
#include "game/gameTestSupport.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnFiles.h"
#include "game/match/turnState.h"
#include "game/matchHarness.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/orders/unitStateOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "support/testPaths.h"

#include <map>
#include <string>
#include <vector>

namespace
{
/// Each planned unit and the point its new waypoint goes to.
struct PlannedUnit
{
   S32 id;
   S32 team;
   Point2F to;
};
const PlannedUnit kPlanned[] = {{5, 1, Point2F(230.0f, 450.0f)}, {6, 2, Point2F(970.0f, 450.0f)}};

/// The unit's current plan as plan data.
std::string planBytes(S32 id)
{
   const GamePlayer* unit = DedavudeZozoroz::instance()->getTurnState()->findUnit(id);
   const Plan* plan = unit ? unit->plans.getCurrentPlan() : nullptr;
   return plan ? GameTest::bytesOf([&](Stream& stream) { plan->write(stream, 14); }) : std::string();
}

/// The side plans its unit as the planning screen does: the unit selected by id, a duck order where
/// its execution stands, the new waypoint, then a wait and a stand order at the new end.
void planByCommands(const PlannedUnit& planned)
{
   char select[64];
   std::snprintf(select, sizeof(select), "selectPlayerById(%d);", planned.id);
   Con::evaluateScript(select);
   Con::evaluateScript("addDuckOrder();");
   PlanEditor::get().addWaypoint(planned.to);
   Con::evaluateScript("addWaitOrder(320); addStandOrder();");
}

/// The same plan built by direct plan calls, as a planner would build it.
void planDirectly(const PlannedUnit& planned)
{
   GamePlayer* unit = DedavudeZozoroz::instance()->getTurnState()->findUnit(planned.id);
   Plan* plan = unit->plans.getCurrentPlan();
   PlanExecInfo* info = unit->plans.getCurrentExecInfo();
   PlanSelection at;
   at.setPlan(plan);
   at.unitId = unit->id;
   plan->selectExecutionPosition(at, *info);
   plan->insertOrder(new DuckOrder(), at);
   plan->addWaypoint(planned.to, 0.0f);
   info->finishedPlan = false;
   PlanSelection end;
   end.setPlan(plan);
   end.unitId = unit->id;
   end.edge = plan->edges.last();
   end.time = 0.0f;
   end.percent = -1.0f;
   const PlanSelection afterWait = plan->insertOrder(new WaitOrder(320.0f), end);
   plan->insertOrder(new StandOrder(), afterWait);
}

class PlanEndToEnd : public SimTest::SimFixture
{
protected:
   GameTest::TurnReplayOptions options(bool byCommands)
   {
      GameTest::TurnReplayOptions match;
      match.levelPath = VL2Test::fixturePath("/game/turnReplayLevel.txt");
      match.folder = "game:";
      match.seed = 31;
      match.turns = 3;
      match.turnLength = 1600;
      std::map<S32, std::string>* planned = byCommands ? &byCommandsPlans : &directPlans;
      match.atPlanningTime = [byCommands, planned](S32 turn)
      {
         if (turn != 0)
            return;
         DedavudeZozoroz* manager = DedavudeZozoroz::instance();
         const S32 activeTeam = manager->activeTeam;
         // The planning screen shows the turn start (the harness steps without moving the display).
         manager->setDisplayTime(manager->playbackTime);
         for (const PlannedUnit& unit : kPlanned)
         {
            manager->activeTeam = unit.team;
            byCommands ? planByCommands(unit) : planDirectly(unit);
            (*planned)[unit.id] = planBytes(unit.id);
         }
         manager->activeTeam = activeTeam;
         PlanEditor::get().reset();
      };
      return match;
   }

   GameVolume volume{false};
   std::map<S32, std::string> byCommandsPlans;
   std::map<S32, std::string> directPlans;
};

TEST_F(PlanEndToEnd, ATurnPlannedByCommandsPlaysAsTheSamePlansBuiltDirectly)
{
   std::map<S32, U64> directHashes;
   {
      // One match at a time: the harness's datablocks and level belong to the process.
      GameTest::TurnReplay direct(options(false));
      ASSERT_TRUE(direct.start()) << direct.error();
      direct.playLive();
      directHashes = direct.live();
      EXPECT_EQ(direct.firstDifference(direct.replay()), "") << "the direct plans replay";
      for (const PlannedUnit& unit : kPlanned)
      {
         const GamePlayer* walker = direct.manager()->getTurnState()->findUnit(unit.id);
         ASSERT_NE(walker, nullptr);
         EXPECT_LT(walker->getPosition().y, 600.0f)
             << "unit " << unit.id << " walked toward its new waypoint";
      }
   }
   PlanEditor::get().reset();

   GameTest::TurnReplay byCommands(options(true));
   ASSERT_TRUE(byCommands.start()) << byCommands.error();
   byCommands.playLive();
   for (const PlannedUnit& unit : kPlanned)
   {
      ASSERT_FALSE(byCommandsPlans[unit.id].empty());
      EXPECT_EQ(byCommandsPlans[unit.id], directPlans[unit.id]) << "the plan of unit " << unit.id;
   }
   EXPECT_EQ(byCommands.firstDifference(directHashes), "") << "the match planned directly";

   for (S32 pass = 0; pass < 2; pass++)
   {
      SCOPED_TRACE(pass == 0 ? "first replay" : "second replay");
      EXPECT_EQ(byCommands.firstDifference(byCommands.replay()), "");
   }
   ASSERT_TRUE(byCommands.reload("game:/plannedByCommands.enc")) << byCommands.error();
   EXPECT_EQ(byCommands.firstDifference(byCommands.replay()), "") << "after a reload";
}
// The same turn through the sides' turn files, as two players play it: each side loads the saved
// turn start, plans its unit and writes its file; the two files are collated, and the collated turn
// is loaded and played. Planned by commands or directly, the files are the same bytes and the turn
// plays the same ticks.
class PlanEndToEndFiles : public PlanEndToEnd
{
protected:
   struct Played
   {
      std::string sides[2];
      std::string collated;
      std::vector<U64> hashes;
   };

   Played playThroughFiles(bool byCommands)
   {
      Played played;
      GameTest::TurnReplay match(options(byCommands));
      if (!match.start())
      {
         ADD_FAILURE() << match.error();
         return played;
      }
      DedavudeZozoroz* manager = match.manager();
      const char* start = "game:/plannedStart.enc";
      const char* sides[2] = {"game:/plannedTeam1.enc", "game:/plannedTeam2.enc"};
      const char* collated = "game:/plannedTurn.enc";
      EXPECT_TRUE(manager->saveEncounter(start, "", false));
      for (const PlannedUnit& unit : kPlanned)
      {
         TurnState* state = manager->loadEncounterFile(start, false);
         if (!state)
         {
            ADD_FAILURE() << "cannot load " << start;
            return played;
         }
         manager->resetMatch(true, state);
         // A loaded turn is re-simulated to its start, where the side plans.
         manager->setPlaybackTime(manager->turnStartTime);
         manager->setDisplayTime(manager->playbackTime);
         manager->activeTeam = unit.team;
         byCommands ? planByCommands(unit) : planDirectly(unit);
         PlanEditor::get().reset();
         EXPECT_TRUE(manager->saveEncounter(sides[unit.team - 1], "", false));
         played.sides[unit.team - 1] = GameTest::fileBytes(volume.native(sides[unit.team - 1] + 6));
      }
      manager->activeTeam = 1;
      EXPECT_TRUE(TurnFiles::collateFiles(*manager, sides[0], sides[1], collated, nullptr, true, 1, false));
      played.collated = GameTest::fileBytes(volume.native(collated + 6));
      TurnState* state = manager->loadEncounterFile(collated, false);
      if (!state)
      {
         ADD_FAILURE() << "cannot load " << collated;
         return played;
      }
      manager->resetMatch(true, state);
      // Re-simulated to the planning time, then the planned turn.
      for (S32 tick = 0; tick < 100; tick++)
      {
         manager->stepTicks(1, false);
         played.hashes.push_back(manager->getTurnState()->stateHash());
      }
      const GamePlayer* walker = manager->getTurnState()->findUnit(5);
      EXPECT_TRUE(walker && walker->getPosition().y < 600.0f) << "unit 5 walked toward its new waypoint";
      return played;
   }
};

TEST_F(PlanEndToEndFiles, TurnFilesPlannedByCommandsAreThoseOfTheSamePlansBuiltDirectly)
{
   const Played direct = playThroughFiles(false);
   PlanEditor::get().reset();
   const Played byCommands = playThroughFiles(true);
   for (S32 side = 0; side < 2; side++)
   {
      ASSERT_FALSE(direct.sides[side].empty());
      EXPECT_TRUE(byCommands.sides[side] == direct.sides[side]) << "the file of team " << side + 1;
   }
   ASSERT_FALSE(direct.collated.empty());
   EXPECT_TRUE(byCommands.collated == direct.collated) << "the collated file";
   ASSERT_EQ(direct.hashes.size(), 100u);
   EXPECT_EQ(byCommands.hashes, direct.hashes);
}
} // namespace
