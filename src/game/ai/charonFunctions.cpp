// Script face of the planner: starting, stepping and threading a planning pass, stopping the
// worker, choosing an AI type, and the grid and pathfinding helpers. Every entry that steps the
// planner or replaces its grid refuses while the worker holds the planner.

#include "console/console.h"
#include "console/sim.h"
#include "game/ai/aiType.h"
#include "game/ai/charon.h"
#include "game/ai/pather.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameTerrain.h"

namespace
{
/// The match's planner, or null after an error line naming the function.
Charon* planner(const char* function)
{
   Charon* found = DedavudeZozoroz::instance() ? Charon::matchPlanner() : nullptr;
   if (!found)
      Con::errorPrintf("%s - no match planner", function);
   return found;
}

/// Holds the planner for one main-thread call; refused while the worker holds it.
class PlannerEntry
{
public:
   explicit PlannerEntry(const char* function) : mPlanner(planner(function))
   {
      if (mPlanner && !mPlanner->tryEntry(function))
         mPlanner = nullptr;
   }
   ~PlannerEntry()
   {
      if (mPlanner)
         mPlanner->releaseEntry();
   }
   PlannerEntry(const PlannerEntry&) = delete;
   PlannerEntry& operator=(const PlannerEntry&) = delete;
   Charon* get() const { return mPlanner; }

private:
   Charon* mPlanner;
};
} // namespace

ConsoleFunction(AIDebugShowSideUnits, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state)
      return;
   for (const GamePlayer* unit : state->units)
      if (unit->team == 2)
         Con::errorPrintf("Player %i, side unit: %i", unit->id, unit->sideStatus);
}

ConsoleFunction(calcAITurn, S32, 4, 4, "")
{
   PlannerEntry entry("calcAITurn");
   if (!entry.get())
      return 0;
   entry.get()->startPlanning(argv[1], argv[2], Con::textToBool(argv[3]));
   return entry.get()->totalSteps;
}

ConsoleFunction(calcAIStep, bool, 2, 2, "")
{
   PlannerEntry entry("calcAIStep");
   Charon* charon = entry.get();
   if (!charon)
      return false;
   if (charon->finished)
      return true;
   charon->finishAIFast = Con::textToBool(argv[1]);
   charon->step();
   return charon->finished;
}

ConsoleFunction(charonDoPreThreadSteps, S32, 3, 3, "")
{
   PlannerEntry entry("charonDoPreThreadSteps");
   if (!entry.get())
      return 0;
   entry.get()->startPlanning(argv[1], argv[2], true);
   return entry.get()->totalSteps;
}

ConsoleFunction(charonDoThreadSteps, void, 1, 1, "")
{
   if (Charon* charon = planner("charonDoThreadSteps"))
      charon->startThreadSteps();
}

ConsoleFunction(charonInitPostThreadSteps, void, 2, 2, "")
{
   if (Charon* charon = planner("charonInitPostThreadSteps"))
      charon->initPostThreadSteps(gInternTable->intern(argv[1]));
}

ConsoleFunction(doLoadAIPlansInCurrentTurn, void, 1, 1, "")
{
   PlannerEntry entry("doLoadAIPlansInCurrentTurn");
   if (entry.get())
      entry.get()->loadAIPlansInCurrentTurn();
}

ConsoleFunction(fullyDoPathfinding, void, 1, 1, "")
{
   PlannerEntry entry("fullyDoPathfinding");
   if (!entry.get())
      return;
   entry.get()->prepareGridForPathfinding();
   gNeedToRedoNavNodesAndGrid = true;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (Pather* pather = Pather::mainPather())
      pather->calcNavNodes(true, manager ? manager->getTurnState() : nullptr);
}

ConsoleFunction(initAIJustForPathfinding, void, 1, 1, "")
{
   PlannerEntry entry("initAIJustForPathfinding");
   if (entry.get())
      entry.get()->prepareGridForPathfinding();
}

ConsoleFunction(setAIType, void, 2, 2, "")
{
   Charon* charon = planner("setAIType");
   if (!charon)
      return;
   AIType* type = dynamic_cast<AIType*>(Sim::lookupObject(argv[1]));
   if (!type)
   {
      Con::errorPrintf("Could not find ai type: %s", argv[1]);
      return;
   }
   charon->aiType = type;
}

ConsoleFunction(setFinishAIFast, void, 2, 2, "")
{
   if (Charon* charon = planner("setFinishAIFast"))
      charon->finishAIFast = Con::textToBool(argv[1]);
}

ConsoleFunction(stopAIThreadTerminally, void, 1, 1, "")
{
   if (Charon* charon = planner("stopAIThreadTerminally"))
      charon->stopThreadTerminally();
}

ConsoleFunction(testGrenade, void, 1, 1, "") {}

// Asks the current turn's terrain grid for what lies along a segment across the whole map and
// drops the answer; the walk clears the marks it sets on walls.
ConsoleFunction(testFreezeGrid, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state || !state->terrain || !state->terrain->grid)
      return;
   Vector<ObjectBase*> found;
   state->terrain->grid->gatherAlongSegment(Point2F(-1000000.0f, -1000000.0f),
                                            Point2F(1000000.0f, 1000000.0f), found, nullptr, 0, true);
}

ConsoleFunction(testRateGrid, void, 1, 1, "")
{
   PlannerEntry entry("testRateGrid");
   if (entry.get())
      entry.get()->prepareGrid(true);
}

// The match's grid test: the planner's grid is replaced by one built from the current turn.
ConsoleFunction(testGrid, void, 1, 1, "")
{
   PlannerEntry entry("testGrid");
   if (!entry.get())
      return;
   entry.get()->grid = new Grid();
   entry.get()->grid->init(nullptr, nullptr);
}
