#include "game/planning/planEditGuard.h"

#include "core/util/consoleSeam.h"
#include "game/ai/charon.h"
#include "game/match/dedavudeZozoroz.h"

bool planEditRefused(const char* command)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (manager && manager->isStepping())
   {
      Con::errorPrintf("%s - the match is stepping, call refused", command);
      return true;
   }
   Charon* planner = manager ? Charon::matchPlanner() : nullptr;
   if (!planner)
      return false;
   if (!planner->tryEntry(command))
      return true;
   planner->releaseEntry();
   return false;
}
