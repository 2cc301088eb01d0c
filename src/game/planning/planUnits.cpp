// The plan editor's operations on units and panels of the match editor: deleting and editing the
// selected unit, adding a unit or a panel where the player clicks; and their commands, with the
// commands that delete every unit, a team's units or the object nearest a point.

#include "console/console.h"
#include "console/engineAPI.h"
#include "core/strings/internTable.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/planning/planCommandArgs.h"
#include "game/planning/planEditGuard.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/placedObjects.h"

#include <cstdlib>

namespace
{
/// The cause code of a unit deleted by the editor.
constexpr S32 kDeletedByEditor = 16;

void deleteUnit(PlanEditor& editor, DedavudeZozoroz& manager, GamePlayer* unit)
{
   const S32 id = unit->id;
   manager.setPlaybackTime(0.0f);
   // The seek rebuilt the units: the unit is looked up again.
   // Taken out of the running turn, the unit belongs to no one: it goes as the editor removes units.
   if (GamePlayer* rebuilt = manager.findUnit(id))
   {
      manager.killUnit(rebuilt, true, -1, nullptr, kDeletedByEditor);
      rebuilt->deleteSelf();
   }
   editor.forgetUnit(id);
   editor.deselect();
   manager.saveTurnStartState();
}

} // namespace

void PlanEditor::deleteSelectedUnit()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   GamePlayer* unit = selected.getUnit();
   if (manager && manager->mInEditor && unit)
      deleteUnit(*this, *manager, unit);
}

void PlanEditor::editUnit(S32 team, const char* datablockName, const char* attributes)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || !manager->mInEditor || !selected.getUnit() || !manager->canAddOrderAtSelection() ||
       manager->disableMostOrders)
      return;
   GamePlayer* unit = selected.getUnit();
   if (!unit)
      return;
   unit->setDataBlock(manager->findPlayerData(datablockName));
   unit->team = team;
   unit->nameString = gInternTable->intern(attributes ? attributes : "");
}

void PlanEditor::addUnitHere(const Point2F& point, S32 team, const char* datablockName,
                             const char* attributes)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return;
   const bool allowed = manager->canAddOrderAtSelection();
   if (manager->disableMostOrders || !(allowed || manager->mInEditor))
      return;
   manager->addPlayer(point, team, datablockName, true, nullptr, attributes);
}

void PlanEditor::addPanelHere(const Point2F& point, F32 hackDuration, const char* name)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || !manager->mInEditor || !manager->canAddOrderAtSelection() || manager->disableMostOrders)
      return;
   Panel* panel = new Panel();
   panel->setPosition(point);
   panel->hackTime = hackDuration;
   panel->panelName = gInternTable->intern(name ? name : "");
   manager->addPanel(panel);
}

ConsoleFunction(addPanel, void, 5, 5, "")
{
   Point2F point;
   if (planPointArgs("addPanel", argv[1], argv[2], point) && !matchEditRefused("addPanel"))
      PlanEditor::get().addPanelHere(point, planNumberArg(argv[3]), argv[4]);
}

ConsoleFunction(addUnit, void, 7, 7, "")
{
   Point2F point;
   if (planPointArgs("addUnit", argv[1], argv[2], point) && !matchEditRefused("addUnit"))
      PlanEditor::get().addUnitHere(point, planIntegerArg(argv[4]), argv[5], argv[6]);
}

// The campaign's unit placement: no editor or order checks, and the turn start is not stored.
ConsoleFunction(addUnitSP, void, 7, 7, "")
{
   Point2F point;
   if (!planPointArgs("addUnitSP", argv[1], argv[2], point) || matchEditRefused("addUnitSP"))
      return;
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->addPlayer(point, planIntegerArg(argv[4]), argv[5], false, nullptr, argv[6]);
}

ConsoleFunction(setSelectedUnitAtt, void, 2, 2, "")
{
   if (matchEditRefused("setSelectedUnitAtt"))
      return;
   if (GamePlayer* unit = PlanEditor::get().selected.getUnit())
      unit->applyNameString(argv[1]);
}

ConsoleFunction(editUnit, void, 5, 5, "")
{
   if (!matchEditRefused("editUnit"))
      PlanEditor::get().editUnit(planIntegerArg(argv[2]), argv[3], argv[4]);
}

ConsoleFunction(deleteSelectedUnit, void, 1, 1, "")
{
   if (!matchEditRefused("deleteSelectedUnit"))
      PlanEditor::get().deleteSelectedUnit();
}

// As deleteSelectedUnit, outside the match editor too.
ConsoleFunction(deleteSelectedUnitCampaign, void, 1, 1, "")
{
   if (matchEditRefused("deleteSelectedUnitCampaign"))
      return;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanEditor& editor = PlanEditor::get();
   if (GamePlayer* unit = editor.selected.getUnit(); manager && unit)
      deleteUnit(editor, *manager, unit);
}

ConsoleFunction(deleteUnitWithId, void, 2, 2, "")
{
   if (matchEditRefused("deleteUnitWithId"))
      return;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   GamePlayer* unit = planUnitArg(argv[1]);
   if (unit)
      deleteUnit(PlanEditor::get(), *manager, unit);
}

// The units leave at the match manager's next pass over its deletions.
ConsoleFunction(deleteAllUnits, void, 1, 1, "")
{
   if (matchEditRefused("deleteAllUnits"))
      return;
   if (TurnState* state = planCurrentTurn())
      for (GamePlayer* unit : state->units)
         unit->queueDelete();
}

ConsoleFunction(deleteAllUnitsForTeam, void, 2, 2, "")
{
   if (matchEditRefused("deleteAllUnitsForTeam"))
      return;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = planCurrentTurn();
   if (!manager || !state)
      return;
   const S32 team = planIntegerArg(argv[1]);
   for (GamePlayer* unit : state->units)
      if (unit->team == team)
         unit->queueDelete();
   PlanEditor::get().deselect();
   manager->processDeleteList();
   manager->saveTurnStartState();
   // Team 1 numbers its units from 1, the others from 50.
   manager->setNextObjectId(team == 1 ? 1 : 50);
}

ConsoleFunction(deleteObjectHere, void, 3, 3, "")
{
   Point2F point;
   if (!planPointArgs("deleteObjectHere", argv[1], argv[2], point) || matchEditRefused("deleteObjectHere"))
      return;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || !manager->canAddOrderAtSelection())
      return;
   TurnState* state = manager->getTurnState();
   if (!state)
      return;
   S32 nearest = -1;
   F32 nearestDistance = 40.0f;
   for (U32 i = 0; i < state->objects.size(); i++)
   {
      const F32 distance = (state->objects[i]->getPosition() - point).len();
      if (distance < nearestDistance)
      {
         nearest = S32(i);
         nearestDistance = distance;
      }
   }
   if (nearest >= 0)
      manager->removeObjectAt(U32(nearest));
}
