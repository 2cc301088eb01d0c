// The plan editor's operations on units and panels of the match editor: deleting and editing the
// selected unit, adding a unit or a panel where the player clicks; and their commands.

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

ConsoleFunction(addUnit, void, 7, 7, "")
{
   Point2F point;
   if (planPointArgs("addUnit", argv[1], argv[2], point) && !planEditRefused("addUnit"))
      PlanEditor::get().addUnitHere(point, planIntegerArg(argv[4]), argv[5], argv[6]);
}

ConsoleFunction(editUnit, void, 5, 5, "")
{
   if (!planEditRefused("editUnit"))
      PlanEditor::get().editUnit(planIntegerArg(argv[2]), argv[3], argv[4]);
}

ConsoleFunction(deleteSelectedUnit, void, 1, 1, "")
{
   if (!planEditRefused("deleteSelectedUnit"))
      PlanEditor::get().deleteSelectedUnit();
}

ConsoleFunction(deleteUnitWithId, void, 2, 2, "")
{
   if (planEditRefused("deleteUnitWithId"))
      return;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   GamePlayer* unit = planUnitArg(argv[1]);
   if (unit)
      deleteUnit(PlanEditor::get(), *manager, unit);
}
