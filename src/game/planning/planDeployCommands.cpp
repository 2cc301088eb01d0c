// The planning screen's deployment commands: the player starts deploying the selected unit, the
// scripts test drop points while it is dragged, and the deployment is confirmed (the plan's start
// follows the drop point) or cancelled (the unit goes back where it stood). While a deployment is
// under way most orders are disabled. Every command seeks or moves units, so none runs while the
// planner's worker or the tick owns the match.

#include "console/console.h"
#include "console/engineAPI.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/planning/planCommandArgs.h"
#include "game/planning/planEditGuard.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"

namespace
{
/// The deployment is over: the flags clear and the unit list is drawn again.
void endDeployment(DedavudeZozoroz& manager)
{
   gWaitingToDeployUnit = false;
   callPlanScript({"drawDeployUnitsList"});
   manager.disableMostOrders = false;
}

/// The match seeked to time 0 for the command; null, without a seek, when the command is refused.
DedavudeZozoroz* seekToStart(const char* command)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || matchEditRefused(command))
      return nullptr;
   manager->setPlaybackTime(0.0f);
   return manager;
}

/// The match for a command given a drop point; null when there is none, the point is no number
/// or the command is refused.
DedavudeZozoroz* dropPointArgs(const char* command, const char* const* argv, Point2F& point)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || !planPointArgs(command, argv[1], argv[2], point) || matchEditRefused(command))
      return nullptr;
   return manager;
}
} // namespace

ConsoleFunction(startDeployingUnit, void, 1, 2, "")
{
   DedavudeZozoroz* manager = seekToStart("startDeployingUnit");
   if (!manager)
      return;
   PlanEditor& editor = PlanEditor::get();
   const GamePlayer* unit = editor.selected.getUnit();
   if (!unit || unit->team != manager->activeTeam)
      return;
   editor.deployStartPosition = unit->getPosition();
   gWaitingToDeployUnit = true;
   manager->disableMostOrders = true;
}

ConsoleFunction(c_cancelDeployingUnit, void, 1, 1, "")
{
   DedavudeZozoroz* manager = seekToStart("c_cancelDeployingUnit");
   if (!manager)
      return;
   PlanEditor& editor = PlanEditor::get();
   if (GamePlayer* unit = editor.selected.getUnit())
      unit->setPosition(editor.deployStartPosition);
   endDeployment(*manager);
}

ConsoleFunction(c_doDeploySelectedUnitHere, void, 3, 3, "")
{
   Point2F point;
   DedavudeZozoroz* manager = dropPointArgs("c_doDeploySelectedUnitHere", argv, point);
   if (!manager)
      return;
   PlanEditor& editor = PlanEditor::get();
   if (GamePlayer* unit = editor.selected.getUnit())
   {
      // The unit's position is tested; the point only moves the plan's start.
      if (!editor.checkDeployPosition())
         return;
      if (editor.commitUnitStartDrag())
      {
         Plan* plan = editor.selected.getPlan();
         if (!plan || plan->edges.empty())
            return;
         PlanEditor::moveUnitStart(*plan, point);
      }
      else
         unit->setPosition(editor.deployStartPosition);
   }
   endDeployment(*manager);
   callPlanScript({"onPlayerDeployChanged"});
}

ConsoleFunction(checkCanDropHere, void, 3, 3, "")
{
   Point2F point;
   DedavudeZozoroz* manager = dropPointArgs("checkCanDropHere", argv, point);
   if (!manager)
      return;
   if (GamePlayer* unit = PlanEditor::get().selected.getUnit())
   {
      unit->setPosition(point);
      manager->checkDeployPosition(unit);
   }
}
