// The selectable-unit test: which units the player may select in the plan view, asked by the plan
// editor, its commands, the plan control and the match manager.

#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

// A chain of vetoes whose order matters. The editor, AI control and AI debugging skip only the
// tests below them, so a dead, overlapping or locked-out unit stays unselectable even there.
bool GamePlayer::isPlanSelectable() const
{
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return false;
   // Reads the answer stored by updateSelectable: with a turn start at 100, a unit not selectable
   // by 132 cannot become so later, while one that was may still lose it.
   if (manager->playbackTime > manager->turnStartTime + 32.0f && !selectable)
      return false;
   if (overlapping || !alive)
      return false;
   if (manager->canOnlySelectPlayer >= 0 && manager->canOnlySelectPlayer != id)
      return false;
   if (manager->mInEditor || manager->controlAI || gDebuggingAI)
      return true;
   if (deactivated || (dataBlock && dataBlock->cantSelect))
      return false;
   if (team == 3)
      return false;
   const bool sideUnit = sideStatus != 0;
   const bool ownTeam = team == manager->activeTeam;
   if (ownTeam)
   {
      if (sideUnit || friendlyAI)
         return false;
   }
   else
   {
      if (sideUnit && !aware && gcmSeeSideunitPlansWhileUnaware)
         return false;
      if (sideUnit && truce && gcmSeeSideunitPlansWhileTruce)
         return false;
   }
   if (selectionExcluded)
      return false;
   if (!ownTeam && !manager->isEndplay && !gDebugPlans)
   {
      // Outside endplay and plan debugging, units of other teams need the last seek to have
      // reached the turn start.
      if (manager->lastSeekTime() < manager->turnStartTime)
         return false;
      if (sideUnit && (untargetable || untargetableByNonSide || inCantTargetZone))
         return false;
   }
   return true;
}

void GamePlayer::updateSelectable()
{
   if (dataBlock && dataBlock->isHostage)
      leftHostageZone = hostageFree;
   // Must run before others read the field, as isPlanSelectable itself uses the previous value.
   selectable = isPlanSelectable();
}
