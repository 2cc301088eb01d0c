// Deploy points of a running match: a level script remembers where a team's units stand, moves them
// onto the deploy zones a zone-mode spawn made ("optDeploy*<cityAgent>") and back again. Each move
// puts the unit and the start of its current plan at the point and cuts the plan there; the
// turn-start state then becomes a copy of the running one.

#include "console/console.h"
#include "console/consoleInternal.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/simFloatEnvironment.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <cstring>

using LevelGen::intArg;

namespace DeployPointsImpl
{
/// Removes the edges beyond the one the plan's execution stands on.
void truncateToCurrentPosition(Plan& plan, const PlanExecInfo& info)
{
   plan.deleteEdgesBeyond(U32(info.currentEdgeID < 0 ? 0 : info.currentEdgeID) + 1);
}

/// The unit and the start of its current plan at the point, the plan cut back to there.
void moveUnit(GamePlayer& unit, const Point2F& point)
{
   unit.teleport(point);
   Plan* plan = unit.plans.getCurrentPlan();
   const PlanExecInfo* info = unit.plans.getCurrentExecInfo();
   if (plan && info)
      truncateToCurrentPosition(*plan, *info);
}

TurnState* runningState(const char* function)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state)
      Con::errorPrintf("%s: no match running", function);
   return state;
}

/// The first optDeploy zone whose name's field 1 is the unit's city agent; null when none.
const GameTrigger* forwardDeployZone(const Encounter& encounter, const GamePlayer& unit)
{
   const char* agent = unit.dataBlock && unit.dataBlock->cityAgent ? unit.dataBlock->cityAgent : "";
   for (const GameTrigger* zone : encounter.triggers)
      if (zone->isOptionalDeploy && zone->optDeployName && std::strcmp(zone->optDeployName, agent) == 0)
         return zone;
   return nullptr;
}
} // namespace DeployPointsImpl

ConsoleFunction(saveOriginalTeamDeployPoints, void, 2, 2, "")
{
   TurnState* state = DeployPointsImpl::runningState("saveOriginalTeamDeployPoints");
   if (!state)
      return;
   const S32 team = intArg(argv[1]);
   for (GamePlayer* unit : state->units)
      if (unit->team == team)
         unit->originalDeployPoint = unit->getPosition();
}

ConsoleFunction(moveTeamUnitsToOriginalDeployPoints, void, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   TurnState* state = DeployPointsImpl::runningState("moveTeamUnitsToOriginalDeployPoints");
   if (!state)
      return;
   const S32 team = intArg(argv[1]);
   for (GamePlayer* unit : state->units)
      if (unit->team == team)
         DeployPointsImpl::moveUnit(*unit, unit->originalDeployPoint);
   DedavudeZozoroz::instance()->saveTurnStartState();
}

ConsoleFunction(moveTeamUnitsToForwardDeployPoints, void, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   TurnState* state = DeployPointsImpl::runningState("moveTeamUnitsToForwardDeployPoints");
   if (!state)
      return;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const S32 team = intArg(argv[1]);
   if (const Encounter* encounter = manager->getEncounter())
      for (GamePlayer* unit : state->units)
      {
         if (unit->team != team)
            continue;
         // A unit whose city agent names no deploy zone stays where it is.
         if (const GameTrigger* zone = DeployPointsImpl::forwardDeployZone(*encounter, *unit))
            DeployPointsImpl::moveUnit(*unit, Point2F(zone->rect.point.x + zone->rect.extent.x * 0.5f,
                                                      zone->rect.point.y + zone->rect.extent.y * 0.5f));
      }
   state->doFogVisibility();
   manager->saveTurnStartState();
}
