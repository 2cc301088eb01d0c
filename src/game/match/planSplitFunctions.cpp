// Console functions of the planning screen that create, cycle, name and select the splits of the
// unit the plan editor has selected.

#include "console/console.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"

#include <cstdlib>
#include <strings.h>

namespace
{
/// The unit of the editor's selection, or null.
GamePlayer* selectedUnit()
{
   // An id of -1 means that nothing is selected. The unit is looked up by id at each call instead
   // of being kept as a pointer, and may be null even for a set id.
   const S32 unitId = PlanEditor::get().selected.unitId;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return unitId == -1 || !manager ? nullptr : manager->findUnit(unitId);
}

GamePlayer* selectedUnitOrError(const char* function)
{
   // The message does not replace the caller's own check: null is still returned. The function
   // name passed in only labels the message.
   GamePlayer* unit = selectedUnit();
   if (!unit)
      Con::errorPrintf("%s: no player selected", function);
   return unit;
}
} // namespace

ConsoleFunction(cCreateNewSplit, void, 2, 2, "")
{
   GamePlayer* unit = selectedUnitOrError("createNewSplit");
   if (!unit)
      return;
   // The plan keeps this interned pointer as its name, so the text outlives the console's
   // arguments.
   StringTableEntry name = gInternTable->intern(argv[1]);
   // Names must be unique within a unit, since other functions here find splits by name alone.
   if (unit->plans.findPlanIndexByName(name) >= 0)
   {
      Con::errorPrintf("createNewSplit: already has a split with that name");
      return;
   }
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // These refusals print nothing, unlike the two above: no manager, orders disabled or a dead
   // unit.
   if (!manager || manager->disableOrders || !unit->alive)
      return;
   // The strong reference keeps the new plan alive while it is filled in and handed to the unit.
   StrongRefPtr<Plan> plan = new Plan();
   plan->name = name;
   plan->startsAtTurnStart = true;
   plan->unitId = unit->id;
   // In the editor the plan gets fixed values for team and start time; in a match it takes those
   // of the active team and the current turn.
   plan->team = manager->mInEditor ? 0 : manager->activeTeam;
   plan->turnStartTime = manager->mInEditor ? -11.1f : manager->turnStartTime;
   // The new split starts with one waypoint beside the unit: for a unit at (100, 200) it lies at
   // (150, 250).
   plan->addWaypoint(unit->getPosition() + Point2F(50.0f, 50.0f), 0.0f);
   unit->plans.addPlanForUnit(plan, unit->id);
   // The plan is selected last, when it is complete and already in the unit's list.
   PlanEditor::get().selected.setPlan(plan);
}

ConsoleFunction(cCycleSplits, void, 1, 1, "")
{
   GamePlayer* unit = selectedUnitOrError("cCycleSplits");
   if (!unit || unit->plans.size() == 0)
      return;
   PlanSelection& selection = PlanEditor::get().selected;
   // Stays -1 when the selected plan is not in this unit's list.
   S32 index = -1;
   for (U32 i = 0; i < unit->plans.size(); i++)
      if (unit->plans.getPlan(S32(i)) == selection.getPlan())
         index = S32(i);
   // Wraps round at the end: with three plans, 0 leads to 1 and 2 leads back to 0. An index of -1
   // also leads to 0, which exists because an empty list was turned away above.
   const S32 next = index < 0 || U32(index) + 1 >= unit->plans.size() ? 0 : index + 1;
   selection.setPlan(unit->plans.getPlan(next));
}

ConsoleFunction(cDeleteSelectedSplit, void, 1, 1, "")
{
   // Splits are never taken out of a unit's list.
   selectedUnitOrError("cDeleteSelectedSplit");
}

ConsoleFunction(cGetEditingSplitName, const char*, 1, 1, "")
{
   const Plan* plan = PlanEditor::get().selected.getPlan();
   if (!plan)
   {
      Con::errorPrintf("cGetEditingSplitName: no plan selected");
      return "";
   }
   // A plan with no name, whether null or empty, is reported as the base plan.
   if (!plan->name || !plan->name[0])
      return "basePlan";
   return plan->name;
}

ConsoleFunction(cGetNSplits, S32, 1, 1, "")
{
   GamePlayer* unit = selectedUnitOrError("cGetNSplits");
   return unit ? S32(unit->plans.size()) : 0;
}

ConsoleFunction(cGetNthSplitName, const char*, 2, 2, "")
{
   GamePlayer* unit = selectedUnitOrError("cGetNthSplitName");
   if (!unit)
      return "";
   const S32 n = S32(std::strtol(argv[1], nullptr, 10));
   // Index 0 is answered without looking at the list. Text that is not a number parses as 0 and
   // gets the same answer.
   if (n == 0)
      return "BasePlan";
   const Plan* plan = unit->plans.getPlan(n);
   if (!plan)
   {
      Con::errorPrintf("cGetNthSplitName: no split %i", n);
      return "";
   }
   return plan->name ? plan->name : "";
}

ConsoleFunction(cIsThereASplitByName, bool, 2, 2, "")
{
   GamePlayer* unit = selectedUnitOrError("cIsThereASplitByName");
   // The result is also false when no unit is selected; only the printed error tells the two cases
   // apart.
   return unit && unit->plans.findPlanIndexByName(gInternTable->intern(argv[1])) >= 0;
}

ConsoleFunction(cSelectSplitByName, void, 2, 2, "")
{
   GamePlayer* unit = selectedUnitOrError("cSelectSplitByName");
   if (!unit)
      return;
   StringTableEntry name = gInternTable->intern(argv[1]);
   // Both names are interned, so comparing pointers is enough. The base plan is always index 0 and
   // is not searched for by name. For an unknown name the index is negative, and the code counts
   // on getPlan returning null for it.
   const S32 index = name == gInternTable->intern("BasePlan") ? 0 : unit->plans.findPlanIndexByName(name);
   Plan* plan = unit->plans.getPlan(index);
   if (!plan)
   {
      Con::errorPrintf("cSelectSplitByName: didn't find split with that name: %s", name);
      return;
   }
   PlanEditor::get().selected.setPlan(plan);
}

ConsoleFunction(printSplits, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   // Lists the unit with id 5, whatever the editor has selected.
   const GamePlayer* unit = state ? state->findUnit(5) : nullptr;
   if (!unit)
      return;
   for (U32 i = 0; i < unit->plans.size(); i++)
   {
      const Plan* plan = unit->plans.getPlan(S32(i));
      // A null plan still gets its line, with an empty name and 0. The number printed as waypoints
      // is the count of the plan's edges.
      Con::normalPrintf("split %i, name: %s, nwaypoints: %i", S32(i), plan && plan->name ? plan->name : "",
                        plan ? S32(plan->edges.size()) : 0);
   }
}
