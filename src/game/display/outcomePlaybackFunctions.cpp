// The console functions of the outcome view's clock: step it a frame either way, set it, jump it to
// the match's or a turn's start, and bring the display up to the time it shows. They drive the
// manager's display members; the match clock's own functions are in game/match/playbackFunctions.cpp.

#include "console/console.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/playbackFunctions.h"

#include <cmath>
#include <cstdlib>

// --- the outcome clock -----------------------------------------------------------------------------------

ConsoleFunction(doPlayOneFrameOutcome, void, 1, 2, "")
{
   if (DedavudeZozoroz* m = DedavudeZozoroz::instance())
      m->stepOneFrame(false, 0.0f);
}

ConsoleFunction(doGoBackOneFrame, void, 1, 1, "")
{
   if (DedavudeZozoroz* m = guardedMatch())
      m->stepOutcomeClock(false);
}

ConsoleFunction(doSetOutcomeTime, void, 2, 2, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   if (!m)
      return;
   const F32 time = F32(std::atof(argv[1]));
   if (!std::isfinite(time))
   {
      Con::errorPrintf("doSetOutcomeTime: %s is not a time", argv[1]);
      return;
   }
   m->outcomeClock() = time;
   m->followReplication();
   m->stepPlaybackSideEffects(-1.0f);
}

/// The outcome view paused at the time, its display brought up to date.
static void pauseOutcomeAt(DedavudeZozoroz* m, F32 time)
{
   m->pause();
   m->setDisplayTime(time);
   m->stepPlaybackSideEffects(0.0f);
}

ConsoleFunction(doGoToBeginningOutcome, void, 1, 1, "")
{
   if (DedavudeZozoroz* m = guardedMatch())
      pauseOutcomeAt(m, 0.0f);
}

ConsoleFunction(doGoToStartOfTurnOutcome, void, 1, 1, "")
{
   DedavudeZozoroz* m = guardedMatch();
   if (!m)
      return;
   pauseOutcomeAt(m, m->turnStartTime);
   Con::errorPrintf("onMovedBackToStartOfTurnOutcome");
}

ConsoleFunction(goToStartOfPrevTurnOutcome, void, 1, 1, "")
{
   if (DedavudeZozoroz* m = guardedMatch())
      pauseOutcomeAt(m, previousTurnStart(m));
}

ConsoleFunction(updatePlayerAnimationNoAdvance, void, 1, 1, "")
{
   if (DedavudeZozoroz* m = DedavudeZozoroz::instance())
   {
      m->followReplication();
      m->stepPlaybackSideEffects(0.0f);
   }
}

ConsoleFunction(prepOutcome, void, 1, 1, "")
{
   if (DedavudeZozoroz* m = DedavudeZozoroz::instance())
      m->prepareOutcomePlayback();
}

ConsoleFunction(getDilatedOutcomeTime, F32, 1, 1, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   return m ? m->getDilatedOutcomeTime() : 0.0f;
}

ConsoleFunction(getNonDilatedWeirdOutcomeTime, F32, 1, 1, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   return m ? m->outcomeViewTime() : 0.0f;
}
