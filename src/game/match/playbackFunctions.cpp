// The console functions through which scripts drive and read the match clock: play, pause, step,
// jump to a time, a turn start or a turn end, and read the clocks and the turn start times. Each
// checks its guard (most do nothing while disablePlaying is set) and hands a target time to the
// manager's clock.

#include "game/match/playbackFunctions.h"
#include "console/console.h"
#include "console/engineAPI.h"
#include "game/encounter/encounter.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/planEditor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

DedavudeZozoroz* guardedMatch()
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   // Callers test the result in a single if, so a missing manager and disabled playing look the
   // same to them and both end in doing nothing.
   return m && !m->disablePlaying ? m : nullptr;
}

namespace
{
bool flagArgument(const char* text)
{
   return Con::textToBool(text);
}

// Points into the encounter's own list, so later changes to the list show through it. Null covers
// a missing manager and a missing encounter alike.
const Vector<S32>* turnStarts(const DedavudeZozoroz* m)
{
   Encounter* encounter = m ? m->getEncounter() : nullptr;
   return encounter ? &encounter->turnStarts : nullptr;
}

S32 turnCount(const DedavudeZozoroz* m)
{
   // A null manager or encounter counts as no turns, so callers may ask before they test the
   // manager.
   const Vector<S32>* starts = turnStarts(m);
   return starts ? S32(starts->size()) : 0;
}

/// The start of the turn limited to the list; 0 for an empty list.
F32 clampedTurnStart(const DedavudeZozoroz* m, S32 turn)
{
   const Vector<S32>* starts = turnStarts(m);
   // Must come before the clamping: with an empty list the upper limit would be -1 and the index
   // below would leave the list.
   if (!starts || starts->empty())
      return 0.0f;
   if (turn < 0)
      turn = 0;
   // With starts 0, 5000 and 10000, turn -3 gives 0 and turn 7 gives 10000.
   if (turn >= S32(starts->size()))
      turn = S32(starts->size()) - 1;
   return F32((*starts)[turn]);
}

/// The turn length L as a whole number; 0 or less when the turn times are not in order.
S32 turnLength(const DedavudeZozoroz* m)
{
   // The manager is not tested here, so callers do that first. The cast cuts the fraction, so a
   // turn shorter than 1 also counts as 0.
   return S32(m->turnEndTime - m->turnStartTime);
}
} // namespace

F32 previousTurnStart(const DedavudeZozoroz* m)
{
   const S32 n = turnCount(m);
   // The last start has index n - 1, so n - 2 is the one before it: three starts use index 1. A
   // single start uses index 0, and none at all gives 0 through clampedTurnStart, which also
   // covers a null manager.
   return clampedTurnStart(m, n - 2 > 0 ? n - 2 : 0);
}

ConsoleFunction(doPlay, void, 1, 1, "")
{
   if (DedavudeZozoroz* m = guardedMatch())
   {
      m->play();
      m->watchDisplayedTurn();
   }
}

ConsoleFunction(doPause, void, 1, 1, "")
{
   if (DedavudeZozoroz* m = guardedMatch())
      m->pause();
}

ConsoleFunction(togglePlayState, void, 1, 1, "")
{
   DedavudeZozoroz* m = guardedMatch();
   // The toggle also stays off while igcEditor is set; doPlay and doPause do not look at that.
   if (!m || m->igcEditor)
      return;
   if (m->playing)
      m->pause();
   else
      m->play();
}

// Resets the turn states and plays nothing. It asks the manager directly, so disablePlaying does
// not hold it back.
ConsoleFunction(playPsychoff, void, 1, 1, "")
{
   if (DedavudeZozoroz* m = DedavudeZozoroz::instance())
      m->resetTurnStates();
}

ConsoleFunction(doTick, void, 1, 1, "")
{
   if (DedavudeZozoroz* m = guardedMatch())
      m->stepTicks(1, false);
}

ConsoleFunction(tickOneFrame, void, 1, 1, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   if (!m)
      return;
   // The same single step as doTick, but without the disablePlaying guard and with duringRealTick
   // set for just the length of the step. The flag ends up false whatever it was before.
   m->duringRealTick = true;
   m->stepTicks(1, false);
   m->duringRealTick = false;
}

ConsoleFunction(doPlayOneFrame, void, 1, 2, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   if (!m)
      return;
   // Mid-turn the signal records are recounted from the plans as they stand now.
   if (m->playbackTime != 0.0f)
   {
      if (TurnState* state = m->getTurnState())
         state->generatePPTurnInfoForTeams();
   }
   else if (m->mInEditor)
      m->saveTurnStartState();
   // The step runs with playing set, and the flag is cleared once the effects have advanced, so
   // the match is paused afterwards even if it was playing before the call.
   m->playing = true;
   m->stepTicks(1, false);
   // The frame's effects advance by the tick played.
   callDisplay(DedavudeZozoroz::smDisplay.stepParticleSystems, *m, 0.032f, 0.032f, 0.032f);
   m->playing = false;
}

ConsoleFunction(doServerRunThrough, void, 1, 1, "")
{
   // Counts the ticks from time 0, not from the current playback time, and rounds so that the run
   // passes the turn's end: for an end of 5000, 5000 / 32 + 1 = 157.25 gives 157 ticks, which
   // reach 5024. An exact multiple such as 3200 gives 101 ticks, one past the end.
   if (DedavudeZozoroz* m = DedavudeZozoroz::instance())
      m->stepTicks(S32(std::trunc(m->turnEndTime / 32.0f + 1.0f)), true);
}

ConsoleFunction(doFastForward, void, 1, 1, "")
{
   if (DedavudeZozoroz* m = guardedMatch())
      m->setPlaybackTime(m->playbackTime + 0.5f);
}

ConsoleFunction(doRewind, void, 1, 1, "")
{
   DedavudeZozoroz* m = guardedMatch();
   if (!m)
      return;
   // The target is kept between the turn's start and end. With a turn from 5000 to 10000, a time
   // of 5000.25 goes to 5000 and a time of 12000 comes back to 10000. doFastForward has no such
   // limits here.
   const F32 back = m->playbackTime - 0.5f;
   if (m->turnStartTime > back)
      m->setPlaybackTime(m->turnStartTime);
   else
      m->setPlaybackTime(m->turnEndTime < back ? m->turnEndTime : back);
}

ConsoleFunction(setTimelinePlaybackTime, void, 2, 2, "")
{
   if (DedavudeZozoroz* m = DedavudeZozoroz::instance())
   {
      // Sets the display time, not the playback time, and works while playing is disabled. The
      // unit displays are refreshed after it so that they follow the new time.
      m->setDisplayTime(F32(std::atof(argv[1])));
      m->refreshUnitDisplays();
   }
}

// --- the outcome clock -----------------------------------------------------------------------------------

ConsoleFunction(playing3DOutcome, bool, 1, 1, "")
{
   // Answered from the camera setting alone; whether a match exists or is playing has no part in
   // it.
   return !gUsePlanningCam;
}

ConsoleFunction(getBasicDilatedTimeFor, F32, 2, 2, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   const F32 time = F32(std::atof(argv[1]));
   // Without a manager a fixed factor stands in for its dilation: 1000 becomes 1480.
   return m ? m->dilateTime(time) : time * 1.48f;
}

ConsoleFunction(getCurrentOutcomeSimSpeed, F32, 1, 1, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   return m ? m->measuredPlaybackRate() : 0.0f;
}

ConsoleFunction(doGoToTime, void, 2, 2, "")
{
   if (DedavudeZozoroz* m = guardedMatch())
      m->setPlaybackTime(F32(std::atof(argv[1])));
}

// Goes to time 0 of the clock, not to the start of the current turn; doGoToStartOfTurn does the
// latter.
ConsoleFunction(doGoToBeginning, void, 1, 1, "")
{
   if (DedavudeZozoroz* m = guardedMatch())
      m->setPlaybackTime(0.0f);
}

ConsoleFunction(forceGoToBeginning, void, 1, 1, "")
{
   if (DedavudeZozoroz* m = guardedMatch())
      m->restartFromTurnStart();
}

ConsoleFunction(doGoToStartOfTurn, void, 1, 1, "")
{
   if (DedavudeZozoroz* m = guardedMatch())
      m->setPlaybackTime(m->turnStartTime);
}

ConsoleFunction(doGoToEndOfTurn, void, 1, 1, "")
{
   if (DedavudeZozoroz* m = guardedMatch())
      m->setPlaybackTime(m->turnEndTime);
}

ConsoleFunction(doGoToStartOfTurnX, void, 2, 2, "")
{
   DedavudeZozoroz* m = guardedMatch();
   if (!m)
      return;
   // The selected unit is let go before the jump; its selection is kept for a later reselect.
   if (PlanEditor* editor = PlanEditor::mainThreadEditor())
      editor->deselectPendReselect();
   // The turn number is clamped, so one past the list lands on the last start, and text that is
   // not a number counts as turn 0.
   m->setPlaybackTime(clampedTurnStart(m, std::atoi(argv[1])));
}

ConsoleFunction(doGoToStartOfTurnXRewind, void, 2, 2, "")
{
   DedavudeZozoroz* m = guardedMatch();
   if (!m)
      return;
   // The animated rewind of goToTurnStart, aimed at the chosen turn.
   const F32 before = m->displayTime();
   // The displayed time has to be read before this jump, because startRewind is given the time
   // that was shown until now.
   m->setPlaybackTime(clampedTurnStart(m, std::atoi(argv[1])));
   m->startRewind(before);
}

ConsoleFunction(goToStartOfPrevTurn, void, 1, 1, "")
{
   DedavudeZozoroz* m = guardedMatch();
   // Without the count test an empty list would make previousTurnStart return 0 and send the clock
   // there; this way the clock stays put.
   if (m && turnCount(m) > 0)
      m->setPlaybackTime(previousTurnStart(m));
}

ConsoleFunction(doNextTurn, void, 1, 1, "")
{
   DedavudeZozoroz* m = guardedMatch();
   if (!m)
      return;
   const S32 length = turnLength(m);
   // Besides reporting turn times that are out of order, this keeps the division below from
   // dividing by zero.
   if (length <= 0)
   {
      Con::errorPrintf("doNextTurn - turn length %d is not positive", length);
      return;
   }
   const S64 now = S64(std::trunc(m->playbackTime));
   // Boundaries are taken as multiples of the current turn's length, not from the list of turn
   // starts. With length 5000, time 7200 gives k = 2 and a jump to 10000; time 5000, already on a
   // boundary, also goes to 10000. A negative time goes to 0.
   const S64 k = now < 0 ? 0 : now / length + 1;
   // The product is formed in 64 bits, so a late turn cannot overflow it before it becomes a
   // float.
   m->setPlaybackTime(F32(S64(length) * k));
}

ConsoleFunction(doPrevTurn, void, 1, 1, "")
{
   DedavudeZozoroz* m = guardedMatch();
   if (!m)
      return;
   const S32 length = turnLength(m);
   if (length <= 0)
   {
      Con::errorPrintf("doPrevTurn - turn length %d is not positive", length);
      return;
   }
   const S64 now = S64(std::trunc(m->playbackTime));
   const S64 whole = now < 0 ? 0 : now / length;
   const S64 rest = now - whole * length;
   // Inside a turn this goes back to that turn's own boundary, and on a boundary to the one
   // before. With length 5000, time 7200 has whole 1 and rest 2200 and goes to 5000; time 10000
   // has whole 2 and rest 0 and also goes to 5000. While whole is 0 the target is 0, never a
   // negative time.
   m->setPlaybackTime(F32(S64(length) * (rest != 0 || whole == 0 ? whole : whole - 1)));
}

ConsoleFunction(turnBoundaryStuff, void, 1, 1, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   // An AI process skips the turn boundary work altogether.
   if (m && !m->aiProcess)
      m->turnBoundaryStuff(false);
}

ConsoleFunction(sillySubmittedCall, void, 1, 1, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   if (!m)
      return;
   // The old start becomes the end before the start itself is replaced, so the order of the two
   // assignments matters. With start 10000 and a last listed start of 5000, the turn becomes 5000
   // to 10000. Without listed starts both times are equal, and doNextTurn and doPrevTurn then
   // report a length of 0.
   m->turnEndTime = m->turnStartTime;
   const Vector<S32>* starts = turnStarts(m);
   if (starts && !starts->empty())
      m->turnStartTime = F32(starts->last());
}

ConsoleFunction(clearTurnStartTimes, void, 1, 1, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   // Only the list is emptied; the manager's turn start and end times stay. getCurrentTurnNumber
   // answers -1 from then on.
   if (Encounter* encounter = m ? m->getEncounter() : nullptr)
      encounter->turnStarts.clear();
}

ConsoleFunction(removeXTurnStartTimes, void, 2, 2, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   Encounter* encounter = m ? m->getEncounter() : nullptr;
   if (!encounter)
      return;
   // Removes from the end of the list. Zero, a negative number or plain text removes nothing, and
   // a number above the count just empties the list.
   for (S32 n = std::atoi(argv[1]); n > 0 && !encounter->turnStarts.empty(); n--)
      encounter->turnStarts.pop_back();
}

ConsoleFunction(getTurnStartTimes, const char*, 1, 2, "")
{
   const Vector<S32>* starts = turnStarts(DedavudeZozoroz::instance());
   // Tabs separate the times unless a true argument asks for spaces.
   const char* separator = argc > 1 && flagArgument(argv[1]) ? " " : "\t";
   char buffer[256] = {};
   U32 length = 0;
   for (U32 i = 0; starts && i < starts->size(); i++)
   {
      // Room for the separator, the eleven characters of the longest 32-bit number and the
      // terminator.
      char item[24];
      const int size = std::snprintf(item, sizeof(item), "%s%d", i ? separator : "", (*starts)[i]);
      // Stops before a time that would not fit whole, so the returned text can leave out later
      // turns but does not end in a cut number.
      if (size <= 0 || length + U32(size) > 255)
         break;
      // The extra byte copies the terminator, which the next item then overwrites.
      std::memcpy(buffer + length, item, U32(size) + 1);
      length += U32(size);
   }
   return Con::cstringToReturnBuffer(buffer);
}

ConsoleFunction(getTurnStartFor, S32, 2, 2, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   if (!m)
      return 0;
   const S32 turn = std::atoi(argv[1]);
   // Any turn outside the list answers with the end of the current turn. With three starts, turn 3
   // therefore begins where turn 2 ends. The test also guarantees that the list exists for the
   // line below.
   if (turn < 0 || turn >= turnCount(m))
      return S32(std::trunc(m->turnEndTime));
   return (*turnStarts(m))[turn];
}

ConsoleFunction(getTurnLenFor, S32, 2, 2, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   const S32 turn = std::atoi(argv[1]);
   const S32 n = turnCount(m);
   // A missing match and a negative turn end here too, and the caller gets 10 as the length.
   if (!m || turn < 0 || turn >= n)
   {
      Con::errorPrintf("getTurnLenFor called for too large turn");
      return 10;
   }
   // The last turn has no following start to subtract from, so its length comes from the clock's
   // start and end times.
   if (turn == n - 1)
      return turnLength(m);
   return (*turnStarts(m))[turn + 1] - (*turnStarts(m))[turn];
}

ConsoleFunction(getPrevTurnStartTime, F32, 1, 1, "")
{
   return previousTurnStart(DedavudeZozoroz::instance());
}

ConsoleFunction(getNTurns, S32, 1, 1, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   // Without an encounter the answer is 1, but an encounter with an empty list answers 0.
   return m && m->getEncounter() ? turnCount(m) : 1;
}

ConsoleFunction(getCurrentTurnNumber, S32, 1, 1, "")
{
   // Counted from 0, so the first turn is 0, and -1 means there are no turn starts.
   return turnCount(DedavudeZozoroz::instance()) - 1;
}

ConsoleFunction(getTurnThatWeAreIn, S32, 1, 1, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   // Uses the playback time; getOutcomeTurnThatWeAreIn asks the same question for the displayed
   // time, and the two can differ.
   return m ? m->turnIndexOf(m->playbackTime) : 0;
}

ConsoleFunction(getOutcomeTurnThatWeAreIn, S32, 1, 1, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   return m ? m->turnIndexOf(m->displayTime()) : 0;
}

ConsoleFunction(getOutcomePlaybackTime, F32, 1, 1, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   return m ? m->outcomePlaybackTime : 0.0f;
}

ConsoleFunction(getNonDilatedOutcomeTime, F32, 1, 1, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   return m ? m->displayTime() : 0.0f;
}

ConsoleFunction(getTimelinePlaybackTime, F32, 1, 1, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   return m ? m->displayTime() : 0.0f;
}

ConsoleFunction(isVelmoraPlaying, bool, 1, 1, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   return m && m->playing;
}

ConsoleFunction(isPlanning, bool, 1, 1, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   // True exactly at the turn's start, where isTesting is still false; later in the turn both are
   // true. In the editor the time does not matter here, while isTesting still compares it.
   return m && (m->mInEditor || (m->loadingPhaseFinished && m->playbackTime >= m->turnStartTime));
}

ConsoleFunction(isTestingOrPlanning, bool, 1, 1, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   return m && (m->mInEditor || (m->loadingPhaseFinished && m->playbackTime >= m->turnStartTime));
}

ConsoleFunction(isTesting, bool, 1, 1, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   return m && (m->mInEditor || m->loadingPhaseFinished) && m->playbackTime > m->turnStartTime;
}

ConsoleFunction(tutAreWeAtTurnStart, bool, 1, 1, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   // Leaves 32 units of slack, one tick: with a start of 5000, displayed times up to 5032 count.
   return m && m->displayTime() <= m->turnStartTime + 32.0f;
}

ConsoleFunction(areWeAtStartOfCurrentOutcomeTurn, S32, 1, 1, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   return m && m->isAtStartOfOutcomeTurn() ? 1 : 0;
}

ConsoleFunction(isPreBallTurn, bool, 1, 1, "")
{
   return false;
}

ConsoleFunction(isTurnOfTurnover, S32, 1, 2, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   TurnState* state = m ? m->getTurnState() : nullptr;
   // A turnover time of -1 marks that there was none; it must be caught before the comparison
   // below.
   if (!state || state->turnoverTime == -1.0f)
      return 0;
   const F32 time = argc > 1 ? F32(std::atof(argv[1])) : m->turnStartTime;
   // Two ticks of slack: for a time of 5000, a turnover at 4936 or later counts. There is no upper
   // limit.
   return state->turnoverTime >= time - 64.0f ? 1 : 0;
}

ConsoleFunction(isTurnAfterTurnover, bool, 1, 1, "")
{
   DedavudeZozoroz* m = DedavudeZozoroz::instance();
   TurnState* state = m ? m->getTurnState() : nullptr;
   // The turnover must lie in the previous turn, with both ends moved back by two ticks. For turns
   // starting at 5000 and 10000 that means from 4936 up to but not including 9936; at 9936
   // isTurnOfTurnover takes over for the current turn.
   return state && state->turnoverTime != -1.0f && state->turnoverTime >= F32(m->lastTurnStartTime) - 64.0f &&
          state->turnoverTime < m->turnStartTime - 64.0f;
}

ConsoleFunction(doCTurnBreakInitVars, void, 1, 1, "") {}
