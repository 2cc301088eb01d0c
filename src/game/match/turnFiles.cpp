// Turn files between the two sides of a match: collating both sides' files into the one both play,
// the initial file of a match, and taking a side's plans from a file into the live units. A turn
// file from the other side is outside input: a file that cannot be read in full is refused as a
// whole and nothing is written or changed; the level's triggers come from the local file, and a
// trigger made during the match whose name calls a script function is dropped for both sides.

#include "game/match/turnFiles.h"
#include "console/console.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameTerrain.h"
#include "game/world/objectBase.h"
#include "platform/timeSource.h"

#include <algorithm>
#include <cstdlib>

namespace
{
/// Reads a whole turn file into the empty encounter: false (with an error line from the reader or
/// here) when it cannot be opened, is damaged or stops before its final stop byte, whatever its
/// version.
bool readWholeTurnFile(Encounter& encounter, const char* path, const char* caller, bool quiet = false)
{
   return encounter.loadTurnFile(path, caller, quiet, true);
}

/// Whether the unit record belongs to the side of the given team: its own units, and the friendly
/// AI and team-3 units of the side that is not planning here.
bool takenFromSide(const GamePlayer& unit, S32 sideTeam, S32 activeTeam)
{
   if (unit.friendlyAI)
      return activeTeam != sideTeam;
   return unit.team == sideTeam || (unit.team == 3 && activeTeam != sideTeam);
}

/// Trigger kinds whose names make the match call a script function.
bool triggerCallsScript(const GameTrigger& trigger)
{
   return trigger.isTimedEvent || trigger.callOnUnitEnter;
}

/// Triggers made before the match (the initial file gives them a negative creation time).
bool isLevelTrigger(const GameTrigger& trigger)
{
   return trigger.creationTag < 0.0f;
}

void takeUnits(Encounter& from, S32 sideTeam, S32 activeTeam, Encounter& out, Vector<S32>& ids)
{
   for (UnitEntry* entry : from.unitEntries)
   {
      const GamePlayer* unit = entry ? entry->unit : nullptr;
      if (!unit || !takenFromSide(*unit, sideTeam, activeTeam))
         continue;
      if (gDebugPlanForUnit && unit->id == gDebugPlanForUnitId && !entry->plans.empty() &&
          !entry->plans.last()->edges.empty())
      {
         const Point2F& first = entry->plans.last()->edges[0]->getStartWaypoint().position;
         Con::errorPrintf("hello my AI plan on COLLATE TURN FILES has first wp: (%f, %f)", F64(first.x),
                          F64(first.y));
      }
      // A second record of one id would leave the unit map and removal disagreeing: the first
      // stays, the later one is left with its file.
      if (std::find(ids.begin(), ids.end(), unit->id) != ids.end())
      {
         Con::errorPrintf("OUTRAGEOUSLY SERIOUS ERROR: collateTurnFiles: same id for two players");
         Con::errorPrintf("DedavudeZozoroz::collateFiles - %s: a second unit %d dropped", from.fileName,
                          unit->id);
         continue;
      }
      ids.push_back(unit->id);
      out.unitEntries.push_back(entry);
   }
}

/// The triggers made during the match that the side's file brings.
void takeMatchTriggers(Encounter& from, bool teamTwo, Encounter& out)
{
   for (GameTrigger* trigger : from.triggers)
   {
      if (isLevelTrigger(*trigger) || (trigger->team == 2) != teamTwo)
         continue;
      if (triggerCallsScript(*trigger))
      {
         Con::errorPrintf("DedavudeZozoroz::collateFiles - %s: trigger \"%s\" calls a script, dropped",
                          from.fileName, trigger->name ? trigger->name : "");
         continue;
      }
      out.triggers.push_back(trigger);
   }
}

S32 integerArgument(const char* text)
{
   return S32(std::strtol(text, nullptr, 10));
}

/// Where the order sits in the plan: edge, stack and order index; false when it is not there.
bool findOrder(const Plan& plan, const Order* order, U32& edge, U32& stack, U32& index)
{
   for (edge = 0; edge < plan.edges.size(); edge++)
      for (stack = 0; stack < plan.edges[edge]->stacks.size(); stack++)
      {
         const Vector<Order*>& orders = plan.edges[edge]->stacks[stack]->orders;
         for (index = 0; index < orders.size(); index++)
            if (orders[index] == order)
               return true;
      }
   return false;
}

/// Puts the plan in place of the one at the index, the cursor moving over to it where it stands: an
/// order holding the plan is looked up at the same place in the new plan.
void replacePlanAt(UnitPlanList& list, U32 index, Plan* plan)
{
   StrongRefPtr<Plan> old = list.plans[index];
   list.plans[index] = plan;
   if (index >= list.execInfos.size())
      return;
   PlanExecInfo& info = list.execInfos[index];
   Order* during = nullptr;
   U32 edge = 0, stack = 0, order = 0;
   if (info.duringOrder && old && findOrder(*old, info.duringOrder, edge, stack, order) &&
       edge < plan->edges.size() && stack < plan->edges[edge]->stacks.size() &&
       order < plan->edges[edge]->stacks[stack]->orders.size())
      during = plan->edges[edge]->stacks[stack]->orders[order];
   info.plan = plan;
   info.duringOrder = during;
   if (!during)
      info.inDuringOrder = false;
}
/// Keeps a selection out of what a graft removed: an edge, stack or order no longer in its plan is
/// let go.
void dropVanishedParts(PlanSelection& selection)
{
   const Plan* plan = selection.getPlan();
   if (!plan || plan->indexOf(selection.edge) < 0)
      selection.edge = nullptr;
   if (!selection.edge || selection.edge->indexOf(selection.stack) < 0)
      selection.stack = nullptr;
   if (!selection.stack || selection.stack->indexOf(selection.order) < 0)
      selection.order = nullptr;
}

/// Grafts the file's plan onto the live plan: the live plan is cut back to its turn boundary, its
/// last (time) edge k is replaced by a clone of the file plan's edge k holding the live orders up to
/// and including the boundary order of this turn at their places, and clones of the file plan's
/// later edges follow. False, with the live plan only cut, when the file plan does not fit: no
/// time edge k, or no place in the clone for a live order.
bool graftPlan(Plan& live, const Plan& file, F32 turnStartTime, const char* path, S32 unitId)
{
   live.deleteEdgesAfterTurnBoundary();
   const U32 k = live.edges.size() - 1;
   if (live.edges.empty() || !live.edges[k]->isTimeEdge() || k >= file.edges.size() ||
       !file.edges[k]->isTimeEdge())
   {
      Con::errorPrintf("DedavudeZozoroz::graftPlans - %s: unit %d has no time edge %d to graft, skipped",
                       path, unitId, S32(k));
      return false;
   }
   PlanEdge* current = live.edges[k];
   // The live orders kept: those up to the boundary order of this turn.
   U32 keptStacks = 0;
   Vector<U32> keptOrders;
   bool stop = false;
   for (U32 s = 0; s < current->stacks.size() && !stop; s++)
   {
      U32 kept = 0;
      for (const Order* order : current->stacks[s]->orders)
      {
         kept++;
         const TurnBoundaryOrder* boundary = orderAs<TurnBoundaryOrder>(order);
         if (boundary && boundary->time == turnStartTime)
         {
            stop = true;
            break;
         }
      }
      keptOrders.push_back(kept);
      keptStacks = s + 1;
   }
   PlanEdge* graft = file.edges[k]->clone(false);
   for (U32 s = 0; s < keptStacks; s++)
      if (keptOrders[s] > 0 && (s >= graft->stacks.size() || keptOrders[s] > graft->stacks[s]->orders.size()))
      {
         Con::errorPrintf(
             "DedavudeZozoroz::graftPlans - %s: unit %d has no place for its orders in edge %d, skipped",
             path, unitId, S32(k));
         delete graft;
         return false;
      }
   PlanEditor& editor = PlanEditor::get();
   for (U32 s = 0; s < keptStacks; s++)
      for (U32 j = 0; j < keptOrders[s]; j++)
      {
         Order*& place = graft->stacks[s]->orders[j];
         editor.forgetOrder(place);
         delete place;
         place = current->stacks[s]->orders[j];
         current->stacks[s]->orders[j] = nullptr;
      }
   // The boundary keeps pointing into the plan: the clone's stack at the same place.
   if (live.turnBoundary.edge == current)
   {
      const S32 s = current->indexOf(live.turnBoundary.stack);
      live.turnBoundary.edge = graft;
      live.turnBoundary.stack = s >= 0 && U32(s) < graft->stacks.size() ? graft->stacks[U32(s)] : nullptr;
      if (!live.turnBoundary.stack || live.turnBoundary.stack->indexOf(live.turnBoundary.order) < 0)
         live.turnBoundary.order = nullptr;
   }
   live.forgetEdge(current);
   live.edges[k] = graft;
   // The live orders after the stop go with the replaced edge.
   delete current;
   for (U32 i = live.edges.size(); i < file.edges.size(); i++)
      live.edges.push_back(file.edges[i]->clone(false));
   dropVanishedParts(editor.lastAddedOrder);
   return true;
}

/// Grafts the file's plans onto the live units the variant takes (the enemy's units, or the coop
/// partner's), keeping the plan editor's selection where the rules say.
bool graftPlansFrom(DedavudeZozoroz& manager, const char* path, bool partner)
{
   const char* caller =
       partner ? "DedavudeZozoroz::loadOtherCoopPlansFrom" : "DedavudeZozoroz::loadEnemyCoopPlansFrom";
   StrongRefPtr<Encounter> encounter(new Encounter());
   if (!readWholeTurnFile(*encounter, path, caller, true))
      return false;
   TurnState* state = manager.getTurnState();
   if (!state)
      return false;
   PlanEditor& editor = PlanEditor::get();
   const PlanSelection saved = editor.selected;
   for (UnitEntry* entry : encounter->unitEntries)
   {
      const GamePlayer* record = entry ? entry->unit : nullptr;
      if (!record || entry->plans.empty())
         continue;
      const bool taken =
          partner ? record->team == manager.activeTeam && record->coopPlayer != manager.activeCoopPlayer &&
                        record->sideStatus == 0 && !(record->dataBlock && record->dataBlock->friendlyAI)
                  : record->team != manager.activeTeam;
      GamePlayer* live = taken ? state->findUnit(record->id) : nullptr;
      if (!live || (partner && !live->alive))
         continue;
      Plan* plan = live->plans.getCurrentPlan();
      if (!plan)
         continue;
      editor.selected.reset();
      editor.selected.unitId = live->id;
      editor.selected.setPlan(plan);
      graftPlan(*plan, *entry->plans[0], manager.turnStartTime, path, live->id);
      editor.selected.edge = plan->edges.empty() ? nullptr : plan->edges.last();
   }
   const GamePlayer* savedUnit = saved.getUnit();
   if (savedUnit &&
       (savedUnit->team != manager.activeTeam || savedUnit->coopPlayer == manager.activeCoopPlayer))
   {
      editor.selected = saved;
      dropVanishedParts(editor.selected);
   }
   return true;
}
} // namespace

bool TurnFiles::collateFiles(const DedavudeZozoroz& manager, const char* file1, const char* file2,
                             const char* outFile, const char* header, bool advanceTime, S32 commandSource,
                             bool onlyFile1)
{
   const S32 activeTeam = manager.activeTeam;
   StrongRefPtr<Encounter> first(new Encounter());
   StrongRefPtr<Encounter> second(new Encounter());
   if (!readWholeTurnFile(*first, file1, "DedavudeZozoroz::collateFiles") ||
       (!onlyFile1 && !readWholeTurnFile(*second, file2, "DedavudeZozoroz::collateFiles")))
   {
      Con::errorPrintf("DedavudeZozoroz::collateFiles - %s not written", outFile);
      return false;
   }
   Encounter& local = activeTeam == 1 ? *first : *second;
   Encounter& commands = commandSource == 1 ? *first : *second;

   StrongRefPtr<Encounter> out(new Encounter());
   for (S32 i = 0; i < commands.mpCommandCount; i++)
      out->mpCommands[i] = commands.mpCommands[i];
   out->mpCommandCount = commands.mpCommandCount;
   out->header = gInternTable->intern(header ? header : "", true);
   out->randomSeed = local.randomSeed;
   if (!advanceTime)
      out->turnStart = local.turnStart;
   else if (onlyFile1)
      out->turnStart = first->turnStart + first->turnLength;
   else
      out->turnStart = std::max(first->turnStart, second->turnStart) + local.turnLength;
   out->turnStarts = local.turnStarts;
   out->turnLength = local.turnLength;

   Vector<S32> ids;
   takeUnits(*first, 1, activeTeam, *out, ids);
   if (!onlyFile1)
      takeUnits(*second, 2, activeTeam, *out, ids);

   for (GameTrigger* trigger : local.triggers)
      if (isLevelTrigger(*trigger))
         out->triggers.push_back(trigger);
   takeMatchTriggers(*first, false, *out);
   if (!onlyFile1)
      takeMatchTriggers(*second, true, *out);

   for (ObjectBase* object : local.objects)
      if (ObjectBase* copy = cloneObjectOfType(object->objectType, object))
         out->objects.push_back(copy);
   // The written file is all the output is for, so the local terrain is shared, not copied.
   out->terrain = local.terrain;

   const bool written = out->saveTo(outFile);
   if (!written)
      Con::errorPrintf("DedavudeZozoroz::collateFiles - %s not written", outFile);
   // The units and triggers stay with the files they came from and go with them; the object
   // copies go with the output.
   out->unitEntries.clear();
   out->triggers.clear();
   return written;
}

bool TurnFiles::createInitConfFile(const char* sourceFile, const char* outFile, F32 length,
                                   const char* header)
{
   StrongRefPtr<Encounter> encounter(new Encounter());
   if (!encounter->loadFrom(sourceFile, false, false))
   {
      Con::errorPrintf("DedavudeZozoroz::createInitConfFile - %s not written", outFile);
      return false;
   }
   encounter->header = gInternTable->intern(header ? header : "", true);
   // The uptime kept below 2^24 stays exact as a float and inside the integers when read back.
   encounter->randomSeed = F32(Platform::timeSource().tickMilliseconds() % (1u << 24));
   encounter->turnLength = length;
   encounter->turnStart = 0.0f;
   for (GameTrigger* trigger : encounter->triggers)
      trigger->creationTag = -11.1f;
   return encounter->saveTo(outFile);
}

bool TurnFiles::loadPlansForTeamFromFile(DedavudeZozoroz& manager, S32 team, const char* path)
{
   StrongRefPtr<Encounter> encounter(new Encounter());
   if (!readWholeTurnFile(*encounter, path, "DedavudeZozoroz::loadPlansForTeamFromFile"))
      return false;
   TurnState* state = manager.getTurnState();
   if (!state)
      return false;
   for (UnitEntry* entry : encounter->unitEntries)
   {
      if (!entry || !entry->unit || entry->unit->team != team)
         continue;
      GamePlayer* live = state->findUnit(entry->unit->id);
      if (!live)
         continue;
      const S32 index = live->plans.current;
      if (index < 0 || U32(index) >= live->plans.plans.size() || U32(index) >= entry->plans.size())
      {
         Con::errorPrintf("DedavudeZozoroz::loadPlansForTeamFromFile - %s: unit %d has no plan %d, skipped",
                          path, live->id, index);
         continue;
      }
      StrongRefPtr<Plan> plan(new Plan());
      entry->plans[U32(index)]->copyTo(plan, false);
      plan->unitId = live->id;
      replacePlanAt(live->plans, U32(index), plan);
   }
   return true;
}

ConsoleFunction(collateTurnFiles, bool, 4, 5, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager && TurnFiles::collateFiles(*manager, argv[1], argv[2], argv[3], nullptr, true,
                                             argc > 4 ? integerArgument(argv[4]) : 1, false);
}

ConsoleFunction(collateTurnFilesForSP, bool, 4, 5, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager && TurnFiles::collateFiles(*manager, argv[1], argv[2], argv[3], nullptr, true,
                                             argc > 4 ? integerArgument(argv[4]) : 1, false);
}

ConsoleFunction(collateTurnFilesOnlyUseFile1, bool, 4, 4, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager && TurnFiles::collateFiles(*manager, argv[1], argv[2], argv[3], nullptr, true, 1, true);
}

ConsoleFunction(mergeTurnFiles, bool, 6, 6, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager && TurnFiles::collateFiles(*manager, argv[1], argv[2], argv[3], argv[4], false,
                                             integerArgument(argv[5]), false);
}

ConsoleFunction(createInitConfFile, bool, 5, 5, "")
{
   return TurnFiles::createInitConfFile(argv[1], argv[2], F32(std::strtod(argv[3], nullptr)), argv[4]);
}

ConsoleFunction(loadPlansForTeamFromFile, bool, 3, 3, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager && TurnFiles::loadPlansForTeamFromFile(*manager, integerArgument(argv[1]), argv[2]);
}

ConsoleFunction(loadEnemyCoopPlansFrom, bool, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager && graftPlansFrom(*manager, argv[1], false);
}

ConsoleFunction(loadOtherCoopPlansFrom, bool, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager && graftPlansFrom(*manager, argv[1], true);
}
