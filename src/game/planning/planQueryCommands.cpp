// What the planning screen's scripts ask about units, plans and map positions, and the checks run
// when planning ends (hostages that would not reach safety, units left without a plan). Everything
// only reads; a unit, plan or edge that is missing answers the query's fallback.

#include "console/console.h"
#include "console/engineAPI.h"
#include "console/stringStack.h"
#include "core/strings/internTable.h"
#include "core/util/consoleSeam.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
TurnState* currentTurn()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->getTurnState() : nullptr;
}

GamePlayer* unitById(const char* text)
{
   TurnState* state = currentTurn();
   return state ? state->findUnit(S32(std::strtol(text, nullptr, 10))) : nullptr;
}

const char* positionText(const Point2F& p)
{
   char* buffer = Con::reserveReturnBuffer(64);
   std::snprintf(buffer, 64, "%g %g", double(p.x), double(p.y));
   return buffer;
}

const char* const kNoPosition = "-1 -1";

/// "x y" in one argument; a missing number reads as 0.
Point2F pointText(const char* text)
{
   char* end = nullptr;
   const F32 x = std::strtof(text, &end);
   const F32 y = std::strtof(end, nullptr);
   return Point2F(x, y);
}

/// The end of a plan's last edge; false for a plan without edges.
bool planEnd(const Plan* plan, Point2F& out)
{
   if (!plan || plan->edges.empty())
      return false;
   out = plan->edges.last()->getEndWaypoint().position;
   return true;
}

GamePlayer* selectedUnit()
{
   return PlanEditor::get().selected.getUnit();
}

bool hasPrefix(const GameTrigger& trigger, const char* prefix)
{
   return trigger.name && strncasecmp(trigger.name, prefix, std::strlen(prefix)) == 0;
}

/// The team number after the first '*' of a trigger's name; 0 without one.
S32 teamInName(const GameTrigger& trigger)
{
   const char* star = trigger.name ? std::strchr(trigger.name, '*') : nullptr;
   return star ? S32(std::strtol(star + 1, nullptr, 10)) : 0;
}

const Vector<GameTrigger*>* triggers()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   return encounter ? &encounter->triggers : nullptr;
}
} // namespace

// --- units by id --------------------------------------------------------------------------------------

ConsoleFunction(getPosOfPlayerWithId, const char*, 2, 2, "")
{
   const GamePlayer* unit = unitById(argv[1]);
   return unit ? positionText(unit->getPosition()) : kNoPosition;
}

ConsoleFunction(getPosOfPlayerWithName, const char*, 2, 2, "")
{
   TurnState* state = currentTurn();
   const GamePlayer* unit = state ? state->findUnitByName(gInternTable->intern(argv[1])) : nullptr;
   return unit ? positionText(unit->getPosition()) : kNoPosition;
}

ConsoleFunction(getStartingPosOfPlayerWithId, const char*, 2, 2, "")
{
   const GamePlayer* unit = unitById(argv[1]);
   const Plan* plan = unit && unit->plans.size() > 0 ? unit->plans.getPlan(0) : nullptr;
   if (!plan || plan->edges.empty())
      return kNoPosition;
   return positionText(plan->edges[0]->start.position);
}

ConsoleFunction(getLastWPOfPlayerWithId, const char*, 2, 2, "")
{
   const GamePlayer* unit = unitById(argv[1]);
   Point2F end;
   return unit && planEnd(unit->plans.getCurrentPlan(), end) ? positionText(end) : kNoPosition;
}

ConsoleFunction(getTeamOfPlayerWithId, S32, 2, 2, "")
{
   const GamePlayer* unit = unitById(argv[1]);
   return unit ? unit->team : 0;
}

ConsoleFunction(getDBOfPlayerWithId, const char*, 2, 2, "")
{
   const GamePlayer* unit = unitById(argv[1]);
   return unit && unit->dataBlock && unit->dataBlock->getName() ? unit->dataBlock->getName() : "";
}

ConsoleFunction(getDistOfPosToPlayerWithId, F32, 3, 3, "")
{
   const GamePlayer* unit = unitById(argv[1]);
   return unit ? (unit->getPosition() - pointText(argv[2])).len() : 10000.0f;
}

ConsoleFunction(getClosestPlayerOnTeamXToPointY, S32, 3, 3, "")
{
   TurnState* state = currentTurn();
   if (!state)
      return -1;
   const S32 team = S32(std::strtol(argv[1], nullptr, 10));
   const Point2F point = pointText(argv[2]);
   S32 best = -1;
   F32 bestSquared = 1000000.0f;
   for (const GamePlayer* unit : state->units)
   {
      if (unit->team != team)
         continue;
      const F32 squared = (unit->getPosition() - point).lenSquared();
      if (squared < bestSquared)
      {
         bestSquared = squared;
         best = unit->id;
      }
   }
   return best;
}

ConsoleFunction(getPlayerHasMovedThisPlay, bool, 3, 3, "")
{
   TurnState* state = currentTurn();
   if (!state)
      return true;
   const S32 team = S32(std::strtol(argv[1], nullptr, 10));
   S32 n = S32(std::strtol(argv[2], nullptr, 10));
   for (const GamePlayer* unit : state->units)
      if (unit->team == team && n-- == 0)
      {
         const Plan* plan = unit->plans.getCurrentPlan();
         Point2F end;
         if (!planEnd(plan, end))
            return false;
         return end != plan->edges[0]->start.position;
      }
   return true;
}

// --- the selected unit --------------------------------------------------------------------------------

ConsoleFunction(getSelectedPlayerId, S32, 1, 1, "")
{
   const GamePlayer* unit = selectedUnit();
   return unit ? unit->id : -1;
}

ConsoleFunction(getSelectedPlayerTeam, S32, 1, 1, "")
{
   const GamePlayer* unit = selectedUnit();
   return unit ? unit->team : -1;
}

namespace
{
const char* selectedDatablockName()
{
   const GamePlayer* unit = selectedUnit();
   return unit && unit->dataBlock && unit->dataBlock->getName() ? unit->dataBlock->getName() : "";
}
} // namespace

ConsoleFunction(getSelectedPlayerDb, const char*, 1, 1, "")
{
   return selectedDatablockName();
}

ConsoleFunction(getSelectedUnitDB, const char*, 1, 1, "")
{
   return selectedDatablockName();
}

ConsoleFunction(getSelectedUnitUnaware, bool, 1, 1, "")
{
   const GamePlayer* unit = selectedUnit();
   return unit && !unit->aware;
}

ConsoleFunction(selectedUnitTruce, bool, 1, 1, "")
{
   const GamePlayer* unit = selectedUnit();
   return unit && unit->truce;
}

ConsoleFunction(selectedUnitIndirect, bool, 1, 1, "")
{
   const GamePlayer* unit = selectedUnit();
   return unit && unit->dataBlock && unit->dataBlock->canIndirectFire;
}

ConsoleFunction(getLastWPOnSelectedPlan, const char*, 1, 1, "")
{
   const GamePlayer* unit = selectedUnit();
   Point2F end;
   return unit && planEnd(unit->plans.getCurrentPlan(), end) ? positionText(end) : "";
}

ConsoleFunction(getTimeOnLatestWP, F32, 1, 1, "")
{
   const GamePlayer* unit = selectedUnit();
   const Plan* plan = unit ? unit->plans.getCurrentPlan() : nullptr;
   const PlanTimeEdge* last = plan && !plan->edges.empty() ? plan->edges.last()->asPlanTimeEdge() : nullptr;
   return last ? last->duration : -1.0f;
}

ConsoleFunction(getNWaypointsAfterTBOOnSel, S32, 1, 1, "")
{
   GamePlayer* unit = selectedUnit();
   const Plan* plan = unit ? unit->plans.getCurrentPlan() : nullptr;
   if (!plan)
      return 0;
   const PlanExecInfo* info = unit->plans.getCurrentExecInfo();
   return S32(plan->edges.size()) - (info ? info->currentEdgeID : 0) - 2;
}

// --- positions ------------------------------------------------------------------------------------------

ConsoleFunction(getDistBetweenTwoPos, F32, 3, 3, "")
{
   return (pointText(argv[1]) - pointText(argv[2])).len();
}

ConsoleFunction(rectsCollide, bool, 3, 3, "")
{
   F32 a[4] = {}, b[4] = {};
   std::sscanf(argv[1], "%f %f %f %f", &a[0], &a[1], &a[2], &a[3]);
   std::sscanf(argv[2], "%f %f %f %f", &b[0], &b[1], &b[2], &b[3]);
   const F32 right = std::fmin(a[0] + a[2], b[0] + b[2]) - std::fmax(a[0], b[0]);
   const F32 bottom = std::fmin(a[1] + a[3], b[1] + b[3]) - std::fmax(a[1], b[1]);
   return right > 0.0f && bottom > 0.0f;
}

ConsoleFunction(iWouldPlantBombHere, bool, 1, 1, "")
{
   const PlanSelection& selected = PlanEditor::get().selected;
   const Vector<GameTrigger*>* list = triggers();
   if (!selected.getUnit() || !list)
      return false;
   const Point2F point = selected.getPoint();
   for (const GameTrigger* trigger : *list)
      if (hasPrefix(*trigger, "bombZone") && trigger->containsPoint(point))
         return true;
   return false;
}

ConsoleFunction(isCurrentPlanPosInExitZone, bool, 1, 1, "")
{
   const PlanSelection& selected = PlanEditor::get().selected;
   const GamePlayer* unit = selected.getUnit();
   const Vector<GameTrigger*>* list = triggers();
   if (gcmCantExit || !unit || !list)
      return false;
   const Point2F point = selected.getPoint();
   for (const GameTrigger* trigger : *list)
   {
      // An exit zone of a team is tested for the unit's team and position; other exits count
      // wherever the unit plans to be.
      if (hasPrefix(*trigger, "exitZone"))
      {
         const S32 team = teamInName(*trigger);
         if ((team == 0 || team == unit->team) && trigger->containsPoint(point))
            return true;
      }
      else if (hasPrefix(*trigger, "exit") || hasPrefix(*trigger, "disputeExit"))
         return true;
   }
   return false;
}

// --- the checks at the end of planning ------------------------------------------------------------------

ConsoleFunction(hostageSanityCheck, bool, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = currentTurn();
   const Vector<GameTrigger*>* list = triggers();
   if (!state)
      return false;
   for (const GamePlayer* unit : state->units)
   {
      if (unit->team != manager->activeTeam || !unit->dataBlock || !unit->dataBlock->isHostage)
         continue;
      Point2F end;
      if (!planEnd(unit->plans.getCurrentPlan(), end))
         continue;
      bool safe = false;
      if (list)
         for (const GameTrigger* trigger : *list)
            if ((hasPrefix(*trigger, "hostage") || hasPrefix(*trigger, "exit")) &&
                trigger->containsPoint(end))
               safe = true;
      if (!safe)
      {
         char point[64];
         std::snprintf(point, sizeof(point), "%g %g", double(end.x), double(end.y));
         callPlanScript({"hostageCheckFail", point, PlanScriptNumber(manager->getUnitNumberInTeam(unit))});
         return true;
      }
   }
   return false;
}

ConsoleFunction(wrongTeamSanityCheck, bool, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = currentTurn();
   if (!state || manager->turnStartTime > 0.0f)
      return false;
   for (const GamePlayer* unit : state->units)
   {
      if (unit->team != manager->activeTeam || !unit->dataBlock || unit->dataBlock->isHostage ||
          unit->dataBlock->cantSelect)
         continue;
      const Plan* plan = unit->plans.getCurrentPlan();
      if (!plan || plan->edges.size() != 1)
         continue;
      const PlanEdge* only = plan->edges[0];
      if (only->stacks.empty() || (only->stacks.size() == 1 && only->stacks[0]->orders.size() < 2))
         return true;
   }
   return false;
}
