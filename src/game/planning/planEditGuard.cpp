/*
 * Two refusals that share the stepping test and then put different questions to the planner: plan
 * edits are stopped only when its worker runs on live plans, other match edits whenever its entry
 * can't be taken. Without a manager neither refuses.
 */
#include "game/planning/planEditGuard.h"

#include "core/util/consoleSeam.h"
#include "game/ai/charon.h"
#include "game/match/dedavudeZozoroz.h"

namespace
{
bool steppingRefused(DedavudeZozoroz* manager, const char* command)
{
   if (manager && manager->isStepping())
   {
      Con::errorPrintf("%s - the match is stepping, call refused", command);
      return true;
   }
   return false;
}
} // namespace

bool planEditRefused(const char* command)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (steppingRefused(manager, command))
      return true;
   Charon* planner = manager ? Charon::matchPlanner() : nullptr;
   if (!planner || !planner->workerRunsOnLivePlans())
      return false;
   Con::errorPrintf("%s - the AI thread is running, call refused", command);
   return true;
}

bool matchEditRefused(const char* command)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (steppingRefused(manager, command))
      return true;
   Charon* planner = manager ? Charon::matchPlanner() : nullptr;
   if (!planner)
      return false;
   if (!planner->tryEntry(command))
      return true;
   // The entry is taken only to learn whether it is free, and is given back before the caller's
   // edit begins.
   planner->releaseEntry();
   return false;
}
