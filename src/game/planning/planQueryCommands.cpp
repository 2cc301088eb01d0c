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
#include "game/planning/planCommandArgs.h"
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
// Answers script questions by resolving an id, a name or the plan editor's live selection to a
// unit, following its pointers to a plan, datablock or trigger, and turning the result into text
// or a number. The links may be null, so the tests are chained from left to right and a broken
// chain ends in a fallback value, such as this text for positions. Questions about where a plan
// ends meet in planEnd(), those about zones in triggers(). The two sanity checks answer true when
// they find a problem, and the hostage one also tells the scripts which unit and point it
// concerns.
const char* const kNoPosition = "-1 -1";

/// The end of a plan's last edge; false for a plan without edges.
bool planEnd(const Plan* plan, Point2F& out)
{
   // Tested before last() is called, since an empty list has no last edge. On false, out keeps
   // whatever the caller had in it, so callers must look at the result first.
   if (!plan || plan->edges.empty())
      return false;
   out = plan->edges.last()->getEndWaypoint().position;
   return true;
}

// Asked afresh on every call, so the answer follows the selection; null while no unit is selected,
// which each caller has to handle.
GamePlayer* selectedUnit()
{
   return PlanEditor::get().selected.getUnit();
}

/// The team number after the first '*' of a trigger's name; 0 without one.
S32 teamInName(const GameTrigger& trigger)
{
   const char* star = trigger.name ? std::strchr(trigger.name, '*') : nullptr;
   // strtol stops at the first character that is no digit, so "exitZone*2_north" gives 2. A star
   // without digits after it gives 0, the same as no star, which the exit query reads as open to
   // either team.
   return star ? S32(std::strtol(star + 1, nullptr, 10)) : 0;
}

// Points at the encounter's own list rather than a copy. Null means there is no match or no
// encounter, which differs from an encounter whose list is empty.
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
   const GamePlayer* unit = planUnitArg(argv[1]);
   return unit ? planPositionText(unit->getPosition()) : kNoPosition;
}

// Matches by name within the current turn; the script's text is first turned into a string table
// entry, the form in which findUnitByName is given names.
ConsoleFunction(getPosOfPlayerWithName, const char*, 2, 2, "")
{
   TurnState* state = planCurrentTurn();
   const GamePlayer* unit = state ? state->findUnitByName(gInternTable->intern(argv[1])) : nullptr;
   return unit ? planPositionText(unit->getPosition()) : kNoPosition;
}

ConsoleFunction(getStartingPosOfPlayerWithId, const char*, 2, 2, "")
{
   const GamePlayer* unit = planUnitArg(argv[1]);
   // Plan 0 is asked for, not the current one as in the queries about a plan's end; the size test
   // comes first so that a unit without plans never reaches getPlan(0).
   const Plan* plan = unit && unit->plans.size() > 0 ? unit->plans.getPlan(0) : nullptr;
   if (!plan || plan->edges.empty())
      return kNoPosition;
   return planPositionText(plan->edges[0]->start.position);
}

ConsoleFunction(getLastWPOfPlayerWithId, const char*, 2, 2, "")
{
   const GamePlayer* unit = planUnitArg(argv[1]);
   Point2F end;
   // planEnd() fills end before planPositionText() reads it, because the condition is evaluated
   // ahead of the chosen branch.
   return unit && planEnd(unit->plans.getCurrentPlan(), end) ? planPositionText(end) : kNoPosition;
}

ConsoleFunction(getTeamOfPlayerWithId, S32, 2, 2, "")
{
   const GamePlayer* unit = planUnitArg(argv[1]);
   return unit ? unit->team : 0;
}

ConsoleFunction(getDBOfPlayerWithId, const char*, 2, 2, "")
{
   const GamePlayer* unit = planUnitArg(argv[1]);
   return unit && unit->dataBlock && unit->dataBlock->getName() ? unit->dataBlock->getName() : "";
}

ConsoleFunction(getDistOfPosToPlayerWithId, F32, 3, 3, "")
{
   const GamePlayer* unit = planUnitArg(argv[1]);
   // A missing unit reads as far away. An answer of 0 would instead mean that it stands exactly on
   // the point.
   return unit ? (unit->getPosition() - planPointText(argv[2])).len() : 10000.0f;
}

// Scans the turn's units for the smallest squared distance, which orders them as the distance
// itself would and saves the roots. Answers the unit's id, or -1 without a turn or a match.
ConsoleFunction(getClosestPlayerOnTeamXToPointY, S32, 3, 3, "")
{
   TurnState* state = planCurrentTurn();
   if (!state)
      return -1;
   const S32 team = planIntegerArg(argv[1]);
   const Point2F point = planPointText(argv[2]);
   S32 best = -1;
   // The square of 1000, so a unit 1000 or more map units away is never picked and the answer
   // stays -1.
   F32 bestSquared = 1000000.0f;
   for (const GamePlayer* unit : state->units)
   {
      if (unit->team != team)
         continue;
      const F32 squared = (unit->getPosition() - point).lenSquared();
      // Strictly less, so of two units at the same distance the earlier one in the list wins.
      if (squared < bestSquared)
      {
         bestSquared = squared;
         best = unit->id;
      }
   }
   return best;
}

// Tells whether the n-th unit of a team, counted from 0 in list order, plans to end somewhere
// other than where its plan starts. Without a turn or such a unit the answer is true, while a unit
// whose plan has no edges answers false.
ConsoleFunction(getPlayerHasMovedThisPlay, bool, 3, 3, "")
{
   TurnState* state = planCurrentTurn();
   if (!state)
      return true;
   const S32 team = planIntegerArg(argv[1]);
   S32 n = planIntegerArg(argv[2]);
   // The count drops just for units of the team, since && skips n-- for the others. With n = 1 and
   // teams 1, 2, 1, the first unit takes n to 0, the second leaves it alone and the third is
   // chosen. A negative n matches no unit.
   for (const GamePlayer* unit : state->units)
      if (unit->team == team && n-- == 0)
      {
         const Plan* plan = unit->plans.getCurrentPlan();
         Point2F end;
         if (!planEnd(plan, end))
            return false;
         // Compares the two end points alone, so a route that returns exactly to its start counts
         // as not moved. planEnd() has already shown that edges[0] exists.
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
// Shared by the two commands below, which differ in name alone and so cannot drift apart. Gives ""
// without a unit, a datablock or a datablock name.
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

// False also when nothing is selected, so a script cannot read false as proof of an aware unit.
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

ConsoleFunction(selectedUnitDeactivated, bool, 1, 1, "")
{
   const GamePlayer* unit = selectedUnit();
   return unit && unit->deactivated;
}

ConsoleFunction(getSelectedUnitAtt, const char*, 1, 1, "")
{
   const GamePlayer* unit = selectedUnit();
   return unit && unit->nameString ? unit->nameString : "";
}

ConsoleFunction(getSelectedUnitAmmoRemaining, S32, 1, 1, "")
{
   const GamePlayer* unit = selectedUnit();
   if (!unit || !unit->dataBlock)
      return 0;
   // The datablock's number less the indirect shots counted in the unit's plan flags: 3 with 1
   // shot planned leaves 2. Nothing clamps it at 0, so more shots than the number allows give a
   // negative answer.
   const F32 remaining = unit->dataBlock->weaponArg5 - F32(unit->planFlags.indirectShots);
   // A datablock value no S32 holds (or NaN) answers the fallback rather than an undefined cast.
   return std::fabs(remaining) < 2.0e9f ? S32(remaining) : 0;
}

ConsoleFunction(getSelectedUnitAIDetails, const char*, 1, 1, "")
{
   const GamePlayer* unit = selectedUnit();
   const SimObject* type = unit ? unit->unitAI.type.get() : nullptr;
   if (!type)
      return "";
   // Passing a null string to %s is undefined, so a missing value is printed as empty text. The
   // separating spaces stay, which keeps later values from moving into an earlier one's place.
   auto text = [](StringTableEntry value) { return value ? value : ""; };
   char* buffer = Con::reserveReturnBuffer(256);
   // Cuts the text at 255 characters plus the terminator if the names are longer; the size must
   // stay equal to the one reserved above.
   std::snprintf(buffer, 256, "%s %s %s %s", text(type->getName()), text(unit->unitAI.arguments[0]),
                 text(unit->unitAI.arguments[1]), text(unit->unitAI.arguments[2]));
   return buffer;
}

ConsoleFunction(getSelectedUnitSelSplit, S32, 1, 1, "")
{
   const GamePlayer* unit = selectedUnit();
   if (!unit)
      return -1;
   Con::normalPrintf("n splits: %i", S32(unit->plans.size()));
   // The index of the current plan among the unit's plans; -1 above stands for no unit. The number
   // of plans goes to the console alone.
   return unit->plans.current;
}

ConsoleFunction(getLastWPOnSelectedPlan, const char*, 1, 1, "")
{
   const GamePlayer* unit = selectedUnit();
   Point2F end;
   // Falls back to "" here, unlike the query by id, which answers "-1 -1" for the same situation.
   return unit && planEnd(unit->plans.getCurrentPlan(), end) ? planPositionText(end) : "";
}

ConsoleFunction(getTimeOnLatestWP, F32, 1, 1, "")
{
   const GamePlayer* unit = selectedUnit();
   const Plan* plan = unit ? unit->plans.getCurrentPlan() : nullptr;
   // asPlanTimeEdge() may give null for an edge of another kind, so a plan ending in such an edge
   // answers -1, as does one without edges.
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
   // With 5 edges and the current edge at index 1 the answer is 5 - 1 - 2 = 2. Without execution
   // info the index counts as 0. A short plan goes below zero: a single edge gives 1 - 0 - 2 = -1.
   return S32(plan->edges.size()) - (info ? info->currentEdgeID : 0) - 2;
}

// --- positions ------------------------------------------------------------------------------------------

ConsoleFunction(getDistBetweenTwoPos, F32, 3, 3, "")
{
   return (planPointText(argv[1]) - planPointText(argv[2])).len();
}

ConsoleFunction(rectsCollide, bool, 3, 3, "")
{
   // Each rectangle is x, y, width and height. Starting from zeros gives numbers missing from the
   // text a defined value, and a rectangle left without width or height collides with nothing.
   F32 a[4] = {}, b[4] = {};
   std::sscanf(argv[1], "%f %f %f %f", &a[0], &a[1], &a[2], &a[3]);
   std::sscanf(argv[2], "%f %f %f %f", &b[0], &b[1], &b[2], &b[3]);
   // The overlap's width: the nearer right side less the farther left side. "0 0 10 10" and "5 5
   // 10 10" give 10 - 5 = 5 on both axes and collide; "10 0 5 5" against the first gives 10 - 10 =
   // 0, so rectangles that merely touch do not.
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
   // The point selected on the plan, not where the unit stands now, so the answer concerns a bomb
   // planted at that stage of the plan.
   const Point2F point = selected.getPoint();
   for (const GameTrigger* trigger : *list)
      if (planTriggerHasPrefix(*trigger, "bombZone") && trigger->containsPoint(point))
         return true;
   return false;
}

ConsoleFunction(isCurrentPlanPosInExitZone, bool, 1, 1, "")
{
   const PlanSelection& selected = PlanEditor::get().selected;
   const GamePlayer* unit = selected.getUnit();
   const Vector<GameTrigger*>* list = triggers();
   // gcmCantExit turns exits off altogether, ahead of any look at the zones.
   if (gcmCantExit || !unit || !list)
      return false;
   const Point2F point = selected.getPoint();
   for (const GameTrigger* trigger : *list)
   {
      // An exit zone of a team is tested for the unit's team and position; other exits count
      // wherever the unit plans to be.
      if (planTriggerHasPrefix(*trigger, "exitZone"))
      {
         // The longer prefix has to be tested first: "exitZone*2" also begins with "exit", and the
         // branch below would accept it for either team at any point. Here a unit of team 1 is
         // refused by that name, and one of team 2 must have its point inside.
         const S32 team = teamInName(*trigger);
         if ((team == 0 || team == unit->team) && trigger->containsPoint(point))
            return true;
      }
      else if (planTriggerHasPrefix(*trigger, "exit") || planTriggerHasPrefix(*trigger, "disputeExit"))
         return true;
   }
   return false;
}

// --- the checks at the end of planning ------------------------------------------------------------------

ConsoleFunction(haveHostagesLeftZone, S32, 1, 1, "")
{
   TurnState* state = planCurrentTurn();
   S32 hostages = 0, left = 0;
   if (state)
      for (const GamePlayer* unit : state->units)
         if (unit->dataBlock && unit->dataBlock->isHostage)
         {
            hostages++;
            left += unit->leftHostageZone ? 1 : 0;
         }
   // Tested before the comparison below, because a turn without hostages has 0 == 0 and would
   // otherwise answer 2.
   if (left == 0)
      return 0;
   return left == hostages ? 2 : 1;
}

// True means a problem: a hostage of the active team whose plan ends outside each trigger named
// "hostage..." or "exit...". It stops at the first one, so the scripts hear of one hostage per
// call. Hostages whose plan has no edges are passed over.
ConsoleFunction(hostageSanityCheck, bool, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = planCurrentTurn();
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
      // Stays false when there is no trigger list, so without an encounter any hostage with a
      // planned route fails the check.
      bool safe = false;
      if (list)
         for (const GameTrigger* trigger : *list)
            if ((planTriggerHasPrefix(*trigger, "hostage") || planTriggerHasPrefix(*trigger, "exit")) &&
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

// True when a selectable unit of the active team, hostages aside, still has a bare plan. It
// applies to the opening turn alone: once turnStartTime is above 0 the answer is false.
ConsoleFunction(wrongTeamSanityCheck, bool, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = planCurrentTurn();
   if (!state || manager->turnStartTime > 0.0f)
      return false;
   for (const GamePlayer* unit : state->units)
   {
      if (unit->team != manager->activeTeam || !unit->dataBlock || unit->dataBlock->isHostage ||
          unit->dataBlock->cantSelect)
         continue;
      const Plan* plan = unit->plans.getCurrentPlan();
      // A second edge already counts as planning, so just plans of exactly one edge are looked at
      // further; a missing or empty plan is passed over.
      if (!plan || plan->edges.size() != 1)
         continue;
      const PlanEdge* only = plan->edges[0];
      // One stack holding one order still counts as unplanned, while two orders in it, or a second
      // stack, count as a plan. The size test guards stacks[0].
      if (only->stacks.empty() || (only->stacks.size() == 1 && only->stacks[0]->orders.size() < 2))
         return true;
   }
   return false;
}
