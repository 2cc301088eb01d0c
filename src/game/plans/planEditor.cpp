#include "game/plans/planEditor.h"

#include "console/consoleCalls.h"
#include "core/util/consoleSeam.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <cstdio>

PlanEditor& PlanEditor::get()
{
   static PlanEditor editor;
   return editor;
}

PlanEditor* PlanEditor::mainThreadEditor()
{
   return DedavudeZozoroz::isOffMainThread() ? nullptr : &get();
}

void PlanEditor::forgetOrder(const Order* order)
{
   if (!order)
      return;
   if (selection.order == order)
      selection.order = nullptr;
   if (lastInsertion.order == order)
      lastInsertion.order = nullptr;
}

void PlanEditor::forgetPlan(const Plan* plan)
{
   if (selection.getPlan() == plan)
      selection.reset();
   if (lastInsertion.getPlan() == plan)
      lastInsertion.reset();
}

void PlanEditor::reset()
{
   selection.reset();
   lastInsertion.reset();
   confineToAfterBoundary = false;
   insertionFlag = false;
}

void PlanEditor::selectPlayer(GamePlayer* unit)
{
   if (!unit)
      return;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const GamePlayer* previous = selection.getUnit();
   const S32 previousNumber = previous && manager ? manager->getUnitNumberInTeam(previous) : -1;
   const S32 previousTeam = previous ? previous->team : -1;
   selection.reset();
   selection.unitId = unit->id;
   selection.setPlan(unit->plans.getCurrentPlan());
   if (!manager || DedavudeZozoroz::isOffMainThread() || !Con::functionExists("scriptPlayerSelected"))
      return;
   char number[16], active[4], previousText[16], previousTeamText[16];
   std::snprintf(number, sizeof(number), "%d", manager->getUnitNumberInTeam(unit));
   std::snprintf(active, sizeof(active), "%d", unit->team == manager->activeTeam ? 1 : 0);
   std::snprintf(previousText, sizeof(previousText), "%d", previousNumber);
   std::snprintf(previousTeamText, sizeof(previousTeamText), "%d", previousTeam);
   const char* name = unit->dataBlock && unit->dataBlock->displayName ? unit->dataBlock->displayName : "";
   const char* argv[] = {"scriptPlayerSelected", number, name, active, previousText, previousTeamText};
   Con::executeFunction(6, argv);
}

void PlanEditor::selectEdge(PlanEdge* edge)
{
   selection.setEdge(edge);
   selection.stack = nullptr;
   selection.order = nullptr;
   const bool timeEdge = edge && edge->isTimeEdge();
   selection.time = timeEdge ? 0.0f : -1.0f;
   selection.percent = timeEdge ? -1.0f : 0.0f;
}

bool PlanEditor::canSelectUnit(const GamePlayer* unit)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!unit || !manager || !unit->alive)
      return false;
   if (manager->canOnlySelectPlayer >= 0 && manager->canOnlySelectPlayer != unit->id)
      return false;
   if (manager->mInEditor || manager->controlAI || gDebuggingAI)
      return true;
   if (unit->deactivated || (unit->dataBlock && unit->dataBlock->cantSelect) || unit->team == 3)
      return false;
   const bool sideUnit = unit->sideStatus != 0;
   if (unit->team == manager->activeTeam)
      return !sideUnit && !unit->friendlyAI;
   if (sideUnit && !unit->aware && gcmSeeSideunitPlansWhileUnaware)
      return false;
   if (sideUnit && unit->truce && gcmSeeSideunitPlansWhileTruce)
      return false;
   return true;
}
