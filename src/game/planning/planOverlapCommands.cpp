// The planning screen's overlap commands: the selectable units standing within 30 units of the
// selected one are flagged and listed so that the player can pick among them; the flags clear
// again with the next search or on cancel.

#include "console/console.h"
#include "console/engineAPI.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"

ConsoleFunction(c_lookForOverlappingUnits, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   const GamePlayer* selected = PlanEditor::get().selected.getUnit();
   if (state && selected && manager->isAtOrPastTurnStart())
   {
      Vector<GamePlayer*> listed;
      bool overlap = false;
      for (GamePlayer* unit : state->units)
      {
         unit->overlapping = false;
         if (!PlanEditor::canSelectUnit(unit))
            continue;
         if (unit == selected)
            listed.push_back(unit);
         else if ((unit->getPosition() - selected->getPosition()).lenSquared() < 900.0f)
         {
            listed.push_back(unit);
            overlap = true;
         }
      }
      if (overlap)
         for (GamePlayer* unit : listed)
         {
            const bool isSelected = unit == selected;
            if (!isSelected)
               unit->overlapping = true;
            StringTableEntry icon = unit->getIconName();
            callPlanScript({"addOverlappingUnit", PlanScriptNumber(unit->id),
                            PlanScriptNumber(manager->getUnitNumberInTeam(unit)),
                            PlanScriptNumber(unit->team), isSelected ? "1" : "0", icon ? icon : ""});
         }
   }
   callPlanScript({"finishUpdateOverlappingUnits"});
}

ConsoleFunction(c_cancelOverlappingUnits, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (state)
      for (GamePlayer* unit : state->units)
         unit->overlapping = false;
}
