// The match clock: the fixed tick, stepping, moving the playback to any time, play and pause, the
// turn starts and ends, and the turn-start snapshots that let the playback go back without
// re-simulating from the first turn start.
//
// Every path that reaches a turn start (time 0, a turn-start entry, the crossing of the planning
// time, a restart, a snapshot restore) reseeds both generators with turnSeed of the number of
// turn-start entries below the time reached, so live play and re-simulation draw the same numbers.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "core/util/hashFunction.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "math/mRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
/// Calls a script function by name when scripts define it; "" otherwise.
const char* callScript(const char* name, S32 argc = 0, const char* const* args = nullptr)
{
   if (!Con::functionExists(name))
      return "";
   const char* argv[8] = {name};
   for (S32 i = 0; i < argc && i < 7; i++)
      argv[i + 1] = args[i];
   return Con::executeFunction(argc + 1, argv);
}

const char* callScript1(const char* name, const char* a)
{
   const char* args[] = {a};
   return callScript(name, 1, args);
}

/// A script answer read as a flag: "true" in any case or a number other than 0.
bool answerIsTrue(const char* text)
{
   return text && Con::textToBool(text);
}

/// The turn-start list as the clock reads it: an empty list is [0].
const Vector<S32>* turnStartsOf(const Encounter* encounter)
{
   return encounter && !encounter->turnStarts.empty() ? &encounter->turnStarts : nullptr;
}

void refreshDisplaysOf(TurnState* state)
{
   if (!state || !gRefreshUnitDisplayHook)
      return;
   for (GamePlayer* unit : state->units)
      gRefreshUnitDisplayHook(unit);
}

/// Moves the plan editor's selection to where execution of its plan stands, when the selected
/// unit holds that plan.
void selectionFollowsExecution()
{
   // The selected plan may no longer be in the unit's list (the unit was replaced by a copy from
   // before a plan change): only a plan the unit holds has a cursor that belongs to it.
   PlanSelection& selection = PlanEditor::get().selected;
   GamePlayer* unit = selection.getUnit();
   Plan* plan = selection.getPlan();
   if (!unit || !plan)
      return;
   if (const PlanExecInfo* info = unit->findListedExecInfo(plan))
      plan->selectExecutionPosition(selection, *info);
}
} // namespace

const char* DedavudeZozoroz::callScriptFunction(const char* name, S32 argc, const char* const* args)
{
   return callScript(name, argc, args);
}

void (*gRefreshUnitDisplayHook)(GamePlayer* unit) = nullptr;
void (*gSignalEdgeStartHook)(GamePlayer* unit, bool movement, F32 time) = nullptr;
void (*gSignalTickHook)(F32 time) = nullptr;
bool (*gReplayRecordHook)(ReplayStage stage) = nullptr;
void (*gPlanningCameraPanHook)(F32 milliseconds) = nullptr;
void (*gStaticAnimationHook)(U32 milliseconds) = nullptr;

S32 turnSeed(S32 firstSeed, S32 k)
{
   if (k <= 0)
      return firstSeed;
   // A fixed integer mix in unsigned arithmetic: no overflow, the same everywhere.
   U32 x = U32(firstSeed) ^ (U32(k) * 0x9e3779b9u);
   x ^= x >> 16;
   x *= 0x85ebca6bu;
   x ^= x >> 13;
   x *= 0xc2b2ae35u;
   x ^= x >> 16;
   S32 seed = S32(x & 0x7fffffffu);
   return seed == 0 ? 1 : seed;
}

S32 snapshotSeed(S32 seed)
{
   S32 sum = S32(U32(seed) + 100u);
   return sum == 0 ? 100 : sum;
}

// --- times -------------------------------------------------------------------------------------------------

S32 DedavudeZozoroz::turnIndexOf(F32 t) const
{
   Encounter* encounter = getEncounter();
   if (!encounter)
      return 0;
   const S32 count = S32(encounter->turnStarts.size());
   S32 i = count - 1;
   while (i > 0 && t < F32(encounter->turnStarts[i]))
      i--;
   return i;
}

F32 DedavudeZozoroz::getCurrentTurnStart() const
{
   const Vector<S32>* starts = turnStartsOf(getEncounter());
   if (!starts)
      return 0.0f;
   S32 index = currentTurnIndex();
   return F32((*starts)[index < 0 ? 0 : index]);
}

F32 DedavudeZozoroz::latestSubTurnBoundary(F32 now) const
{
   F32 latest = 0.0f;
   if (const Vector<S32>* starts = turnStartsOf(getEncounter()))
      for (S32 start : *starts)
         if (F32(start) <= now && F32(start) > latest)
            latest = F32(start);
   return latest;
}

void DedavudeZozoroz::reseedForTime(F32 t)
{
   S32 below = 0;
   if (const Vector<S32>* starts = turnStartsOf(getEncounter()))
      for (S32 start : *starts)
         if (F32(start) < t)
            below++;
   reseedRandom(turnSeed(firstSeed == 0 ? 1 : firstSeed, below));
}

U64 DedavudeZozoroz::matchHash() const
{
   U64 parts[6] = {};
   parts[0] = mTurnState ? mTurnState->stateHash() : 0;
   U32 words[6] = {};
   std::memcpy(&words[0], &playbackTime, 4);
   std::memcpy(&words[1], &turnStartTime, 4);
   std::memcpy(&words[2], &turnEndTime, 4);
   words[3] = U32(mNextObjectId);
   words[4] = U32(mRandom.getSeed());
   words[5] = U32(globalRandomGenerator.getSeed());
   for (U32 i = 0; i < 6; i++)
      parts[1 + i / 2] |= U64(words[i]) << (32 * (i % 2));
   return computeJenkinsHash64(reinterpret_cast<const U8*>(parts), sizeof(U64) * 4, 0);
}

// --- the fixed tick ----------------------------------------------------------------------------------------

void DedavudeZozoroz::stepRealTicks()
{
   // While a turn's outcome plays back, the match steps as far as the outcome shows, no further:
   // the outcome runs slower than the fixed tick (and slower still in slow motion), and a match
   // that ran ahead would flash its shots, sparks and blasts before, and away from, the models the
   // outcome draws; after a long frame it catches up in one tick.
   for (S32 step = 0, steps = smDisplay.outcomeStepsDue ? smDisplay.outcomeStepsDue(*this) : 1;
        playing && step < steps; step++)
   {
      duringRealTick = true;
      stepTicks(1, false);
      duringRealTick = false;
      // What the playback advanced reaches the particle time of the next frame.
      addPlaybackToParticleTime(0.032f);
      mDisplayTime = playbackTime;
      if (gUsePlanningCam)
         planningViewTurnLogic();
      if (mReplayCheck)
         runReplayCheck();
   }
}

void DedavudeZozoroz::processTick()
{
   if (recordingYT)
      return;
   cameraShake *= 0.8f;
   runDelayedScriptCalls();
   if (!grandServer)
      trackMouseIdle();
   processDeleteList();
   findToolTipsText();
   advanceValueTickers();
   callDisplay(smDisplay.advanceDisplayEffects, *this);
   if (playing)
      stepRealTicks();
   if (aiProcess || DisablePsychoffTicking)
      return;
   if (gPlanningCameraPanHook)
      gPlanningCameraPanHook(31.25f);
   if (!Con::readBoolVariable("$mouseDownOnSlider", false))
      updateTurnCounterHook();
   char time[32];
   std::snprintf(time, sizeof(time), "%g", F64(playbackTime));
   callScript1("psychoffTick", time);
}

void DedavudeZozoroz::scheduleScriptCall(const char* functionName, S32 delay)
{
   mDelayedScriptNames.push_back(gInternTable->intern(functionName ? functionName : ""));
   mDelayedScriptDelays.push_back(delay);
}

void DedavudeZozoroz::runDelayedScriptCalls()
{
   // From the last to the first; a call may schedule more, which are appended and wait a tick.
   for (S32 i = S32(mDelayedScriptNames.size()) - 1; i >= 0; i--)
   {
      if (U32(i) >= mDelayedScriptNames.size())
         continue;
      mDelayedScriptDelays[U32(i)] -= 32;
      if (mDelayedScriptDelays[U32(i)] >= 1)
         continue;
      const StringTableEntry name = mDelayedScriptNames[U32(i)];
      mDelayedScriptNames.erase(U32(i));
      mDelayedScriptDelays.erase(U32(i));
      if (name && *name)
         callScript(name);
   }
}

void DedavudeZozoroz::trackMouseIdle()
{
   PlanEditor& editor = PlanEditor::get();
   editor.mouseIdleTicks++;
   if (editor.mouseIdleTicks == 1 && editor.mouseIdle)
   {
      editor.mouseIdle = false;
      callScript("mouseMovedForFirstTimeInAwhile");
   }
   if (editor.mouseIdleTicks >= 5626 && !editor.mouseIdle)
   {
      editor.mouseIdle = true;
      callScript("mouseUnmovedForAges");
   }
}

void DedavudeZozoroz::findToolTipsText()
{
   if (mToolTipsText)
      return;
   SimObject* object = Sim::lookupObject("ToolTipsText");
   for (AbstractClassRep* rep = object ? object->getOwnClassRep() : nullptr; rep; rep = rep->getParentClass())
      if (rep->isClassNamed("GuiMLTextCtrl"))
      {
         mToolTipsText = object;
         return;
      }
}

// --- the outcome clock (the frame advance and the stepping are in outcomeClockDisplay.cpp) ------------

F32& DedavudeZozoroz::outcomeClock()
{
   return gUsePlanningCam ? mDisplayTime : outcomePlaybackTime;
}

bool DedavudeZozoroz::isAtStartOfOutcomeTurn() const
{
   const F32 x = mRewinding ? mRewindTarget : mDisplayTime;
   // An empty list of turn starts reads as one turn from 0.
   const Vector<S32>* starts = turnStartsOf(getEncounter());
   if (!starts)
      return x <= 32.0f;
   S32 i = S32(starts->size()) - 1;
   while (i > 0 && F32((*starts)[i]) > x)
      i--;
   return x <= F32((*starts)[i]) + 32.0f;
}

void DedavudeZozoroz::refreshUnitDisplays()
{
   ::refreshDisplaysOf(mTurnState);
}

void DedavudeZozoroz::planningViewTurnLogic()
{
   bool atEnd = mDisplayTime >= turnEndTime;
   if (atEnd && gcmDoTurnEndsWhenPlansEnd)
      atEnd = (mDisplayTime - turnStartTime) > gMaxLongTurnLength || havePlayerUnitsFinishedPlans();
   if (atEnd)
   {
      callScript("reachedEndOfTurnInPlayback");
      pause();
   }
   if (mPauseRequested)
   {
      mPauseRequested = false;
      pause();
   }
   const S32 index = turnIndexOf(mDisplayTime);
   char numbers[2][16];
   if (justCrossedTurnStart(mDisplayTime) && index != mCurrentTurnIndex)
   {
      mCurrentTurnIndex = index;
      pause();
      const F32 length = turnEndTime - turnStartTime;
      if (sp && length > 0.0f)
      {
         std::snprintf(numbers[0], sizeof(numbers[0]), "%d", S32(playbackTime / length));
         const char* args[] = {numbers[0], "1"};
         callScript("spMoveIntoTurn", 2, args);
      }
      callScript("onMoveIntoCurrentTurn");
      callScript("onStartOfCurrentTurn");
   }
   else if (!isEndplay && mDisplayTime > 0.0f && index != mCurrentTurnIndex)
   {
      mCurrentTurnIndex = index;
      const bool deadPlay = answerIsTrue(callScript("isDeadPlay"));
      if (!disableTurnPause && !deadPlay)
         pause();
      if (sp && turnEndTime > playbackTime)
      {
         std::snprintf(numbers[0], sizeof(numbers[0]), "%d", index);
         const char* args[] = {numbers[0], "0"};
         callScript("spMoveIntoTurn", 2, args);
      }
   }
   watchDisplayedTurn();
}

void DedavudeZozoroz::updateTurnCounterHook()
{
   // A turn length of 0 or less has no turn count (and would never end the count).
   const F32 length = turnEndTime - turnStartTime;
   if (length <= 0.0f || !Con::functionExists("updateTurnCounter"))
      return;
   S32 n = 0;
   for (F32 rest = playbackTime; rest - length > 0.0f && rest - length >= length; rest -= length)
      n++;
   F64 e = std::ceil(F64(turnStartTime) / F64(length)) + 1.0;
   if (Con::readBoolVariable("$mtEnded", false) || Con::readBoolVariable("$mtFinished", false))
      e -= 1.0;
   char count[32];
   std::snprintf(count, sizeof(count), "%d", F64(n) >= e ? S32(std::trunc(e - 1.0)) : n);
   callScript1("updateTurnCounter", count);
}

void DedavudeZozoroz::setReplayCheck(bool on)
{
   mReplayCheck = on;
   mReplayCheckTicks = 0;
}

void DedavudeZozoroz::switchReplayState()
{
   StrongRefPtr<TurnState> running = mTurnState;
   mTurnState = mReplayCheckState;
   mReplayCheckState = running;
   if (mTurnState)
      mTurnState->useManagerGenerators();
}

void DedavudeZozoroz::runReplayCheck()
{
   if (!mTurnStartState || !mTurnState)
      return;
   mReplayCheckTicks++;
   // The replay runs on a copy with the clock and generators put back afterwards, so the live
   // match goes on exactly as if no check had run.
   StrongRefPtr<TurnState> kept = mTurnState;
   const F32 keptTime = playbackTime;
   const F32 keptDisplay = mDisplayTime;
   const S32 keptRandom = mRandom.getSeed();
   const S32 keptGlobal = globalRandomGenerator.getSeed();
   const S32 keptNextId = mNextObjectId;
   const bool keptPlaying = playing;
   const S32 keptIndex = mCurrentTurnIndex;

   StrongRefPtr<TurnState> replay(new TurnState());
   mTurnStartState->copyTo(*replay);
   replay->useManagerGenerators();
   mTurnState = replay;
   playbackTime = 0.0f;
   recomputeNextObjectId();
   reseedForTime(0.0f);
   const bool keptCheckEnds = checkEndCons;
   checkEndCons = false;
   mReplayCheck = false;
   stepTicks(mReplayCheckTicks, false);
   mReplayCheck = true;
   checkEndCons = keptCheckEnds;

   mTurnState = kept;
   mReplayCheckState = replay;
   playbackTime = keptTime;
   mDisplayTime = keptDisplay;
   mRandom.reseed(keptRandom);
   globalRandomGenerator.reseed(keptGlobal);
   mNextObjectId = keptNextId;
   playing = keptPlaying;
   mCurrentTurnIndex = keptIndex;

   bool differs = false;
   for (GamePlayer* unit : kept->units)
   {
      GamePlayer* other = replay->findUnit(unit->id);
      const PlanExecInfo* a = unit->plans.getCurrentExecInfo();
      const PlanExecInfo* b = other ? other->plans.getCurrentExecInfo() : nullptr;
      if (!other || (a == nullptr) != (b == nullptr) || (a && !(*a == *b)))
         differs = true;
   }
   if (differs)
   {
      Con::errorPrintf("DedavudeZozoroz::testDeterminism - replay differs at %g", F64(playbackTime));
      pause();
   }
}

// --- stepping ----------------------------------------------------------------------------------------------

void DedavudeZozoroz::runTimedTriggers()
{
   Encounter* encounter = getEncounter();
   if (!encounter)
      return;
   // By index: the script a trigger calls may add or delete triggers.
   for (U32 i = 0; i < encounter->triggers.size(); i++)
   {
      GameTrigger* trigger = encounter->triggers[i];
      if (!trigger || !trigger->isTimedEvent || !trigger->timedEventName)
         continue;
      const F32 at = F32(trigger->timedEventTime);
      if (!(playbackTime <= at && at < playbackTime + 32.0f))
         continue;
      char values[5][32];
      const RectF& rect = trigger->rect;
      std::snprintf(values[0], sizeof(values[0]), "%g", F64(rect.point.x));
      std::snprintf(values[1], sizeof(values[1]), "%g", F64(rect.point.y));
      std::snprintf(values[2], sizeof(values[2]), "%g", F64(rect.extent.x));
      std::snprintf(values[3], sizeof(values[3]), "%g", F64(rect.extent.y));
      std::snprintf(values[4], sizeof(values[4]), "%d", turnStartTime > playbackTime ? 1 : 0);
      const char* args[] = {values[0], values[1], values[2], values[3], values[4]};
      callScript(trigger->timedEventName, 5, args);
   }
}

bool DedavudeZozoroz::endTurnAt(S32 time)
{
   Encounter* encounter = getEncounter();
   // A turn that has ended at the time already does not end there again: re-simulation asks the end
   // conditions at the tick of the last turn start (a save steps back to it), and a second entry
   // would start the turn twice, with a length of 0, and stop the stepping there.
   if (encounter && !encounter->turnStarts.empty() && time <= encounter->turnStarts.last())
      return false;
   playing = false;
   if (encounter)
   {
      encounter->turnStarts.push_back(time);
      turnStartTime = F32(time);
      turnEndTime = F32(time) + encounter->turnLength;
      return true;
   }
   const F32 length = turnEndTime - turnStartTime;
   turnStartTime = F32(time);
   turnEndTime = F32(time) + length;
   return true;
}

bool DedavudeZozoroz::checkEndConditions(S32 stepsLeft)
{
   // The turns before the last turn start are decided: their end conditions are not asked again.
   const Vector<S32>* starts = turnStartsOf(getEncounter());
   if (starts && playbackTime < F32(starts->last()))
      return false;
   char values[2][16];
   std::snprintf(values[0], sizeof(values[0]), "%d", stepsLeft);
   std::snprintf(values[1], sizeof(values[1]), "%d", onlyEndOnGameEnd ? 1 : 0);
   const char* args[] = {values[0], values[1]};
   const S32 code = S32(std::strtol(callScript("testEndConditions", 2, args), nullptr, 10));
   if (code <= 0)
      return false;
   if (code == 4)
   {
      mPendingEndTime = S32(playbackTime);
      return false;
   }
   if (code == 5)
   {
      // Without a time remembered by code 4 there is no end to take.
      if (onlyEndOnGameEnd || mPendingEndTime < 0)
         return false;
      return endTurnAt(mPendingEndTime);
   }
   if (code != 1 && onlyEndOnGameEnd)
      return false;
   return endTurnAt(S32(playbackTime));
}

void DedavudeZozoroz::onTurnStartCrossed()
{
   reseedForTime(playbackTime);
   if (mTurnState)
   {
      mTurnState->applyTurnVisibility(activeTeam);
      unitsStartTheTurn();
   }
   if (duringRealTick)
      refreshDisplaysOf(mTurnState);
   pause();
   mStartOfTurnHold = 2500;
   const F32 length = turnEndTime - turnStartTime;
   if (sp && length > 0.0f)
   {
      char number[16];
      std::snprintf(number, sizeof(number), "%d", S32(playbackTime / length));
      const char* args[] = {number, "1"};
      callScript("spMoveIntoTurn", 2, args);
   }
   if (duringRealTick)
      callScript("onMoveIntoCurrentTurn");
   callScript("onStartOfCurrentTurn");
}

TurnState* DedavudeZozoroz::steppedState() const
{
   return mSteppingDepth > 0 && !isOffMainThread() ? mTurnState.get() : nullptr;
}

void DedavudeZozoroz::stepTicks(S32 n, bool updateEachStep)
{
   mSteppingDepth++;
   while (n > 0 && mTurnState)
   {
      runTimedTriggers();
      // Door triggers open and close their doors each step, so re-simulation does as live play.
      if (Encounter* encounter = getEncounter())
         for (U32 i = 0; i < encounter->triggers.size(); i++)
            encounter->triggers[i]->updateDoor();
      if (playbackTime == 0.0f)
      {
         reseedForTime(0.0f);
         mTurnState->applyTagZones();
         mTurnState->startGameMode();
      }
      processDeleteList();
      const S32 before = turnIndexOf(playbackTime);
      playbackTime += 32.0f;
      if (mDebugCallScriptTickState)
         callScript("debugScriptTickStatePreTicks");
      mTurnState->tick();
      const S32 after = turnIndexOf(playbackTime);
      if (updateEachStep)
         mTurnState->updateVisibility(activeTeam);
      n--;
      if (checkEndCons && checkEndConditions(n))
         n = 0;
      if (mSnapcam)
         callScript("snapcamInTickTick");
      if (isScriptPlanChangingTime())
         callScript("scriptPlanChangingTick");
      // After the end conditions: a step that ended the turn signals with the new turn times.
      if (signalling)
         callScript("signalTimelineTick");
      if (mDebugCallScriptTickState)
         callScript("debugScriptTickStatePostTicks");
      if (turnStartTime > 0.0f)
         if (const Vector<S32>* starts = turnStartsOf(getEncounter()))
            for (S32 start : *starts)
               if (F32(start) == playbackTime)
               {
                  if (mDebugCallScriptTickState)
                     callScript("debugScriptOnEnterNewTurn");
                  reseedForTime(playbackTime);
                  mTurnState->startTurnForUnits(playbackTime);
                  // A turn start before the current one was crossed when its turn was played, and
                  // the crossing gave every unit, the fallen too, its start-of-turn update. Passing
                  // it again gives the same, so the replayed turn start is the one play left.
                  if (playbackTime < turnStartTime)
                     unitsStartTheTurn();
                  break;
               }
      processDeleteList();
      if (justCrossedTurnStart(playbackTime))
         onTurnStartCrossed();
      else if (!isEndplay && playbackTime > 0.0f && before != after)
      {
         const bool deadPlay = answerIsTrue(callScript("isDeadPlay"));
         if (!disableTurnPause && !deadPlay)
            pause();
         if (sp && turnEndTime > playbackTime)
         {
            char number[16];
            std::snprintf(number, sizeof(number), "%d", after);
            const char* args[] = {number, "0"};
            callScript("spMoveIntoTurn", 2, args);
         }
      }
      if (signalling && gSignalTickHook && !isOffMainThread())
         gSignalTickHook(playbackTime);
   }
   if (!updateEachStep && mTurnState)
      mTurnState->updateVisibility(activeTeam);
   mSteppingDepth--;
}

// --- moving the playback -----------------------------------------------------------------------------------

void DedavudeZozoroz::restoreSnapshot(const TurnStartSnapshot& snapshot)
{
   StrongRefPtr<TurnState> fresh(new TurnState());
   snapshot.state->copyTo(*fresh);
   fresh->useManagerGenerators();
   // The snapshot's own seed is kept with it but drives nothing: the match keeps its seed.
   if (mTurnStartState)
      fresh->seed = mTurnStartState->seed;
   mTurnState = fresh;
   fresh->activated = false;
   fresh->activate(false);
   playbackTime = snapshot.time;
   // Reseeded for the turn start, the generators would stand before the draws the turn start made
   // on the way that took the snapshot, and an id worked out from the objects there would hand out
   // again the ids of objects made and gone before it: playing on from here would then differ from
   // playing on from there.
   mRandom.reseed(snapshot.matchRandom);
   globalRandomGenerator.reseed(snapshot.globalRandom);
   if (snapshot.time >= turnStartTime)
      onStartOfTurn(false);
   mNextObjectId = snapshot.nextObjectId;
}

void DedavudeZozoroz::resumeCopyOf(const TurnState& state, F32 t)
{
   StrongRefPtr<TurnState> fresh(new TurnState());
   state.copyTo(*fresh);
   fresh->useManagerGenerators();
   fresh->seed = state.seed;
   mTurnState = fresh;
   fresh->activated = false;
   fresh->activate(false);
   playbackTime = t;
   mDisplayTime = t;
   mCurrentTurnIndex = turnIndexOf(t);
   reseedForTime(t);
   recomputeNextObjectId();
   refreshDisplaysOf(mTurnState);
}

void DedavudeZozoroz::setPlaybackTime(F32 t)
{
   mRewinding = false;
   pause();
   mDisplayTime = t;
   mCurrentTurnIndex = turnIndexOf(t);
   if (t < playbackTime && mTurnState && mTurnState->terrainChanged)
   {
      flagAllLightsDirty();
      mTurnState->terrainChanged = false;
   }
   if (t < playbackTime && !mInEditor)
   {
      PlanSelection& selection = PlanEditor::get().selected;
      const GamePlayer* unit = selection.getUnit();
      if (unit && unit->team != activeTeam)
         selection.reset();
   }
   mLastSeekTime = t;
   // The units the selection names are rebuilt by a restart or a snapshot: it is remembered by
   // unit id and plan and named again afterwards.
   // A selection a kill parked outside a seek comes back with this one.
   PlanEditor* editor = t != playbackTime ? PlanEditor::mainThreadEditor() : nullptr;
   const bool parkedByKill = editor && editor->pendingReselect && editor->pendingFromKill;
   const bool reselect = editor && (!editor->pendingReselect || parkedByKill);
   if (reselect && !parkedByKill)
      editor->deselectPendReselect();
   else if (parkedByKill)
      editor->pendingFromKill = false;
   if (t != playbackTime)
   {
      if (t == 0.0f)
         restartFromTurnStart();
      else if (checkEndCons || rulesGuardPlay())
      {
         // Rule-guarded play skips the snapshots: a seek back takes the way forward from 0, every
         // tick with its checks, so the state is the one play reached at t, not the later one.
         if (t < playbackTime)
            restartFromTurnStart();
         stepTicks(S32((t - playbackTime) / 32.0f), true);
      }
      else
      {
         const TurnStartSnapshot* usable = nullptr;
         for (const TurnStartSnapshot& snapshot : mTurnStartSnapshots)
            if (snapshot.time <= t && snapshot.state)
               usable = &snapshot;
         if (usable && (t <= playbackTime || playbackTime < usable->time))
            restoreSnapshot(*usable);
         else if (!usable && t <= playbackTime)
            restartFromTurnStart();
         if (t > playbackTime)
            stepTicks(S32((t - playbackTime) / 32.0f), false);
      }
   }
   if (reselect)
      editor->reselect();
   // A restart on the way back puts the view at 0; the view shows where the clock was sent.
   mDisplayTime = t;
   if (justCrossedTurnStart(playbackTime))
   {
      if (duringRealTick)
         callScript("onMoveIntoCurrentTurn");
      callScript("onStartOfCurrentTurn");
   }
   callScript("updateUnitCounters");
   refreshDisplaysOf(mTurnState);
   callScript("onTimeChanged");
}

void DedavudeZozoroz::goToTurnStart(bool animate)
{
   const F32 before = mDisplayTime;
   setPlaybackTime(turnStartTime);
   if (animate)
      startRewind(before);
}

void DedavudeZozoroz::startRewind(F32 from)
{
   const F32 target = mDisplayTime;
   if (from <= target)
      return;
   mDisplayTime = from;
   mRewinding = true;
   mRewindTarget = target;
   mRewindStep = (from - target) / 330.0f * 32.0f;
   if (mRewindStep < 1.0f)
      mRewindStep = 1.0f;
}

void DedavudeZozoroz::restartFromTurnStart()
{
   if (playbackTime != 0.0f && mTurnStartState)
   {
      StrongRefPtr<TurnState> fresh(new TurnState());
      mTurnStartState->copyTo(*fresh);
      fresh->useManagerGenerators();
      mTurnState = fresh;
      callDisplay(smDisplay.resetAttachedEffects, *this);
      playbackTime = 0.0f;
      mDisplayTime = 0.0f;
      mCurrentTurnIndex = 0;
      refreshDisplaysOf(mTurnState);
      mTurnState->activate(true);
      recomputeNextObjectId();
   }
   reseedForTime(0.0f);
   if (mTurnState)
      mTurnState->startTurnForUnits(0.0f);
   if (turnStartTime == 0.0f && mTurnState)
   {
      reseedForTime(0.0f);
      unitsStartTheTurn();
      mStartOfTurnHold = 2500;
   }
   if (mTurnState)
      mTurnState->updateVisibility(activeTeam);
   playing = false;
}

void DedavudeZozoroz::unitsStartTheTurn()
{
   if (!mTurnState)
      return;
   for (GamePlayer* unit : mTurnState->units)
   {
      unit->enterNewTurn(false);
      // What the player may select is recorded as the turn starts.
      unit->updateSelectable();
   }
}

void DedavudeZozoroz::onStartOfTurn(bool skipPause)
{
   reseedForTime(playbackTime);
   unitsStartTheTurn();
   if (!skipPause)
   {
      if (duringRealTick)
         refreshDisplaysOf(mTurnState);
      pause();
   }
   mStartOfTurnHold = 2500;
}

void DedavudeZozoroz::pause()
{
   if (!playing)
      return;
   playing = false;
   if (mTurnState && !mInEditor)
      selectionFollowsExecution();
   callScript("setPlayPauseButtonToShowPlay");
}

void DedavudeZozoroz::play()
{
   mStartOfTurnHold = 0;
   if (mRewinding)
   {
      mDisplayTime = mRewindTarget;
      mRewinding = false;
   }
   // A unit dropped on a spot it may not stand goes back before the turn plays.
   if (PlanEditor::get().unitStartDragPending)
      PlanEditor::get().finishUnitStartDrag();
   if (playing)
      return;
   if (!mInEditor && playbackTime >= turnEndTime)
      return;
   // Mid-turn the signal records are recounted from the plans as they stand now.
   if (playbackTime != 0.0f)
   {
      if (mTurnState)
         mTurnState->generatePPTurnInfoForTeams();
   }
   else if (mInEditor && mTurnState)
   {
      if (!mTurnStartState)
         mTurnStartState = new TurnState();
      mTurnState->copyTo(*mTurnStartState);
   }
   playing = true;
   callScript("setPlayPauseButtonToShowPause");
}

void DedavudeZozoroz::resetTurnStates()
{
   mTurnStartState = new TurnState();
   mTurnState = new TurnState();
   mTurnState->activate(true);
}

// --- turn-start snapshots ----------------------------------------------------------------------------------

bool DedavudeZozoroz::STSStep()
{
   const Vector<S32>* starts = turnStartsOf(getEncounter());
   Con::normalPrintf("STSStep: mturnStartTime: %f,  mPlaybackTime: %f,  n turn start times: %i",
                     F64(turnStartTime), F64(playbackTime), starts ? S32(starts->size()) : 0);
   // The first step after a load goes on from the snapshots of the load before where the file
   // allows; $Match::loadSteppedFrom says where the stepping went on from (0 or a snapshot's time).
   if (playbackTime == 0.0f && mTurnStartSnapshots.empty())
   {
      const bool resumed = !mEarlierSnapshots.empty() && resumeFromEarlierSnapshot();
      Con::writeFloatVariable("$Match::loadSteppedFrom", resumed ? playbackTime : 0.0f);
      // The restore is this call's step: the next goes on from the snapshot.
      if (resumed)
         return false;
   }
   else if (!mEarlierSnapshots.empty())
      releaseEarlierSnapshots();
   if (turnStartTime == 0.0f || turnStartTime <= playbackTime || !starts || !mTurnState)
      return true;
   S32 next = -1;
   for (U32 i = 0; i < starts->size(); i++)
      if (F32((*starts)[i]) > playbackTime)
      {
         next = S32(i);
         break;
      }
   if (next < 0)
      return true;
   // The ticks to the turn start may be signalled as an outcome's run is: signalling only records.
   const bool recorded = gReplayRecordHook && !isOffMainThread() && gReplayRecordHook(ReplayStage::Stepping);
   signalling = recorded;
   stepTicks(S32((F32((*starts)[next]) - playbackTime) / 32.0f), true);
   signalling = false;
   mTurnState->updateVisibility(activeTeam);
   StrongRefPtr<TurnState> copy(new TurnState());
   mTurnState->copyTo(*copy);
   copy->seed = snapshotSeed(mTurnState->seed);
   if (playbackTime >= turnStartTime)
   {
      mTurnState->turnVisApplied = false;
      onStartOfTurn(false);
   }
   addTurnStartSnapshot(copy, playbackTime);
   if (recorded)
   {
      bool last = true;
      for (S32 start : *starts)
         if (F32(start) > playbackTime && F32(start) < turnStartTime)
            last = false;
      gReplayRecordHook(last ? ReplayStage::LastSnapshotTaken : ReplayStage::SnapshotTaken);
   }
   return false;
}

TurnState* DedavudeZozoroz::getThisTurnsSTS() const
{
   if (isEndplay)
   {
      Con::errorPrintf("DedavudeZozoroz::getThisTurnsSTS() should not be called for endplays");
      return nullptr;
   }
   return mTurnStartSnapshots.empty() ? nullptr : mTurnStartSnapshots.last().state.get();
}

TurnStartSnapshot* DedavudeZozoroz::snapshotAt(F32 time)
{
   for (TurnStartSnapshot& snapshot : mTurnStartSnapshots)
      if (snapshot.time == time && snapshot.state)
         return &snapshot;
   return nullptr;
}

bool DedavudeZozoroz::standsAt(const TurnStartSnapshot& snapshot) const
{
   return mTurnState && snapshot.state && playbackTime == snapshot.time &&
          mRandom.getSeed() == snapshot.matchRandom &&
          globalRandomGenerator.getSeed() == snapshot.globalRandom &&
          mNextObjectId == snapshot.nextObjectId &&
          snapshot.state->stateHashSeeded(mTurnState->seed) == mTurnState->stateHash();
}

void DedavudeZozoroz::addTurnStartSnapshot(TurnState* state, F32 time)
{
   TurnStartSnapshot entry;
   entry.state = state;
   entry.time = time;
   entry.matchRandom = mRandom.getSeed();
   entry.globalRandom = globalRandomGenerator.getSeed();
   entry.nextObjectId = mNextObjectId;
   entry.settings = simulationSettings();
   mTurnStartSnapshots.push_back(entry);
}
