// The plan fix-ups that content pastes leave behind: the plan points of template units left in their
// template that lay inside a pasted zone follow the paste, on the units that the paste made of those
// templates' units. Source encounters are matched by serial, so a freed template's records never
// match a new encounter made at the same address.

#include "console/console.h"
#include "console/consoleInternal.h"
#include "game/encounter/contentPaste.h"
#include "game/encounter/encounter.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/match/simFloatEnvironment.h"
#include "game/plans/order.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"

namespace
{
/// The id of the unit the move applies to in this encounter; -1 when none.
S32 targetUnitId(const ContentPasteRecords& records, const Encounter& encounter, const MetaPlanMove& move)
{
   if (move.sourceEncounter == encounter.serial)
      return move.unitId;
   for (const PastedUnitId& pasted : records.pastedUnitIdMap)
      if (pasted.sourceEncounter == move.sourceEncounter && pasted.sourceUnitId == move.unitId)
         return pasted.newUnitId;
   return -1;
}

/// The last entry whose unit has the id.
UnitEntry* lastEntryWithId(Encounter& encounter, S32 id)
{
   for (U32 i = encounter.unitEntries.size(); i-- > 0;)
      if (encounter.unitEntries[i]->unit && encounter.unitEntries[i]->unit->id == id)
         return encounter.unitEntries[i];
   return nullptr;
}

void applyMove(const MetaPlanMove& move, UnitEntry& entry)
{
   if (move.planIndex < 0 || move.planIndex >= S32(entry.plans.size()))
      return;
   Plan& plan = *entry.plans[U32(move.planIndex)];
   if (move.edgeIndex < 0 || move.edgeIndex >= S32(plan.edges.size()))
      return;
   PlanEdge* edge = plan.edges[U32(move.edgeIndex)];
   if (move.isOrder)
   {
      if (move.stackIndex < 0 || move.stackIndex >= S32(edge->stacks.size()))
         return;
      OrderStack* stack = edge->stacks[U32(move.stackIndex)];
      if (move.orderIndex < 0 || move.orderIndex >= S32(stack->orders.size()))
         return;
      Order* order = stack->orders[U32(move.orderIndex)];
      if (order->type == OT_IndirectFireOrder || order->type == OT_MoveAimFocusOrder)
         order->targetPoint = move.newPoint;
      return;
   }
   edge->setStartPosition(move.newPoint);
   if (move.edgeIndex > 0)
      plan.edges[U32(move.edgeIndex - 1)]->setEndPosition(move.newPoint);
   if (move.edgeIndex + 1 < S32(plan.edges.size()))
      plan.edges[U32(move.edgeIndex + 1)]->setStartPosition(move.newPoint);
}
} // namespace

ConsoleMethod(ScriptEncounter, initMetaMissionStuff, void, 2, 2, "")
{
   object->pasteRecords.metaPlanMoves.clear();
}

ConsoleMethod(ScriptEncounter, performMetaPlanMoves, void, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   ContentPasteRecords& records = object->pasteRecords;
   // Without a level the recorded moves stay for a later call.
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   if (!encounter)
      return;
   for (const MetaPlanMove& move : records.metaPlanMoves)
   {
      const S32 id = targetUnitId(records, *encounter, move);
      if (UnitEntry* entry = id < 0 ? nullptr : lastEntryWithId(*encounter, id))
         applyMove(move, *entry);
   }
   records.metaPlanMoves.clear();
}
