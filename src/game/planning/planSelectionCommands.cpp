// The planning screen's selection commands: selecting the player's first unit, letting go of the
// selection, keeping and restoring copies of it, and the pick and drag flags the plan control reads.

#include "console/console.h"
#include "console/engineAPI.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/planning/planCommandArgs.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

// Thin script entry points over the one PlanEditor, whose state they share: the live selection,
// the stored copy, the copy taken when a double click starts, the mouse-over selection and the
// drag flags. A store must come before the matching revert, and setStartDblClickSel before
// canDblAimHandle, since each pair communicates through a saved copy alone.
ConsoleFunction(selectMyUnit, void, 1, 1, "")
{
   PlanEditor::get().selectFirstUnitOfActiveTeam();
}

ConsoleFunction(deselect, void, 1, 1, "")
{
   PlanEditor::get().deselect();
}

ConsoleFunction(deselectWithMouseover, void, 1, 1, "")
{
   PlanEditor::get().deselectWithMouseover();
}

ConsoleFunction(clearMouseover, void, 1, 1, "")
{
   PlanEditor::get().mouseOverSelected.reset();
}

ConsoleFunction(storeCurrentSelection, void, 1, 1, "")
{
   PlanEditor& editor = PlanEditor::get();
   editor.storedSelection = editor.selected;
}

ConsoleFunction(revertCurrentSelection, void, 1, 1, "")
{
   PlanEditor& editor = PlanEditor::get();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // The old unit's number and team are read before the selection is overwritten, because
   // tellPlayerSelected() needs them and they cannot be recovered afterwards. Both are -1 if
   // nothing was selected.
   const GamePlayer* previous = editor.selected.getUnit();
   const S32 previousNumber = previous && manager ? manager->getUnitNumberInTeam(previous) : -1;
   const S32 previousTeam = previous ? previous->team : -1;
   editor.selected = editor.storedSelection;
   // The stored copy may be older than the plan's present state, so detached parts are dropped
   // before the scripts hear of the selection.
   editor.selected.dropDetachedParts();
   PlanEditor::tellPlayerSelected(editor.selected.getUnit(), previousNumber, previousTeam);
}

ConsoleFunction(setStartDblClickSel, void, 1, 1, "")
{
   PlanEditor& editor = PlanEditor::get();
   editor.dblClickStartSel = editor.selected;
}

ConsoleFunction(canDblAimHandle, bool, 1, 1, "")
{
   const PlanEditor& editor = PlanEditor::get();
   // Unit and edge alone decide; a different stack or order on the same edge still matches.
   return editor.dblClickStartSel.unitId == editor.selected.unitId &&
          editor.dblClickStartSel.edge == editor.selected.edge;
}

ConsoleFunction(aimHandleIsMouseOvered, bool, 1, 1, "")
{
   return PlanEditor::get().mouseOverSelected.aimHandle;
}

ConsoleFunction(selectedThisDrag, bool, 1, 1, "")
{
   return PlanEditor::get().selectedThisDrag;
}

ConsoleFunction(setSelectedThisDragFalse, void, 1, 1, "")
{
   PlanEditor::get().selectedThisDrag = false;
}

ConsoleFunction(setDisableDragging, void, 2, 2, "")
{
   PlanEditor::get().disableDragging = planBoolArg(argv[1]);
}

ConsoleFunction(getDisableDragging, bool, 1, 1, "")
{
   return PlanEditor::get().disableDragging;
}

ConsoleFunction(splitIsSelected, bool, 1, 1, "")
{
   return PlanEditor::get().selected.getPlan() != nullptr;
}

ConsoleFunction(unitIsSelected, bool, 1, 1, "")
{
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const TurnState* state = manager ? manager->getTurnState() : nullptr;
   const S32 id = PlanEditor::get().selected.unitId;
   // The id is looked up in the current turn, so an id left over from a unit that the turn does
   // not hold answers false.
   return state && id != -1 && state->findUnit(id);
}
