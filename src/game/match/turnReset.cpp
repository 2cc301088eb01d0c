// The match reset and the turn-state setup that every load, the editor switches and resetGame go
// through: the turn bookkeeping is cleared, the turn times come from the encounter, and a given
// state becomes the turn-start state of a fresh match with a working copy at time 0.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "game/encounter/encounter.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/planEditor.h"
#include "game/world/gameTerrain.h"
#include "platform/timeSource.h"

#include <cmath>

namespace
{
/// The encounter's seed as the match's first seed: 1 for 0, and for a seed that is not a finite
/// number inside the S32 range (a damaged or hostile file), with a warning.
S32 encounterSeed(const Encounter* encounter)
{
   const F32 value = encounter->randomSeed;
   if (!std::isfinite(value) || value >= 2147483648.0f || value < -2147483648.0f)
   {
      Con::warnPrintf("DedavudeZozoroz::resetMatch - seed %g out of range, using 1", F64(value));
      return 1;
   }
   const S32 seed = S32(value);
   return seed == 0 ? 1 : seed;
}

void callScriptIfDefined(const char* name)
{
   if (Con::functionExists(name))
   {
      const char* argv[] = {name};
      Con::executeFunction(1, argv);
   }
}
} // namespace

void DedavudeZozoroz::resetMatch(bool setUp, TurnState* state)
{
   StrongRefPtr<TurnState> keep(state);
   // The selection names units and plans of the states released here.
   PlanEditor::get().reset();
   mTurnState = nullptr;
   callDisplay(smDisplay.resetAttachedEffects, *this);
   placeholderPlans.clear();
   // A load keeps the match's snapshots, start and encounter for the first step after a load
   // (turnStartCarry.cpp); a load that took none since (the planner's) leaves those kept before.
   // Every other reset drops them.
   StrongRefPtr<Encounter> replaced = mReplacedEncounter;
   mReplacedEncounter = nullptr;
   if (!setUp || !state || !replaced || mInEditor)
      releaseEarlierSnapshots();
   else if (!mTurnStartSnapshots.empty() && mTurnStartState)
   {
      mEarlierSnapshots = mTurnStartSnapshots;
      mEarlierStart = mTurnStartState;
      mEarlierEncounter = replaced;
   }
   if (mTurnStartState.get() != state)
      mTurnStartState = nullptr;
   if (Encounter* encounter = getEncounter())
   {
      const F32 length = encounter->turnLength;
      if (encounter->turnStarts.empty())
      {
         encounter->turnStarts.push_back(0);
         turnStartTime = 0.0f;
         lastTurnStartTime = -1;
         turnEndTime = length;
      }
      else
      {
         // The last entry starts the turn played back; the next planning time lies one turn on,
         // and the turn played from there is one turn long, so the length holds across saves.
         lastTurnStartTime = encounter->turnStarts.last();
         turnStartTime = F32(lastTurnStartTime) + length;
         turnEndTime = turnStartTime + length;
      }
      firstSeed = encounterSeed(encounter);
   }
   else
      firstSeed = S32(Platform::timeSource().tickMilliseconds());
   mTurnStartSnapshots.clear();
   mReplayCheckState = nullptr;
   mReplayCheckTicks = 0;
   mPendingEndTime = -1;
   mPauseRequested = false;
   mRewinding = false;
   mCurrentTurnIndex = 0;
   playing = false;
   playbackTime = 0.0f;
   mDisplayTime = 0.0f;
   outcomePlaybackTime = 0.0f;
   // A match played from its start draws from the start's seed; a level a script loads leaves the
   // generator to the script that seeded it for the level's own draws.
   if (setUp && state)
   {
      setUpTurnState(state);
      reseedForTime(0.0f);
   }
}

void DedavudeZozoroz::setUpTurnState(TurnState* state)
{
   if (!state)
      return;
   if (state->terrain)
      state->terrain->refreshWallMeshes();
   mTurnStartState = state;
   Encounter* encounter = getEncounter();
   state->seed = encounter ? encounterSeed(encounter) : (firstSeed == 0 ? 1 : firstSeed);
   StrongRefPtr<TurnState> working(new TurnState());
   state->copyTo(*working);
   working->useManagerGenerators();
   mTurnState = working;
   playbackTime = 0.0f;
   mDisplayTime = 0.0f;
   outcomePlaybackTime = 0.0f;
   callDisplay(smDisplay.prepareUnitTimelines, *this);
   saveTurnStartExecInfos();
   if (!notLoadingForPlay)
      mTurnState->activate(true);
   recomputeNextObjectId();
}

void DedavudeZozoroz::resetToTurnStart()
{
   if (!mTurnStartState)
      return;
   playing = false;
   if (mTurnState)
      mTurnState->deactivate();
   StrongRefPtr<TurnState> start = mTurnStartState;
   setUpTurnState(start);
   reseedForTime(0.0f);
}

void DedavudeZozoroz::loadFromEncounter(Encounter* encounter)
{
   // The loaded state starts the match: it becomes the turn-start state with a working copy.
   if (encounter)
      setUpTurnState(StrongRefPtr<TurnState>(loadTurnStateFromEncounter(encounter)));
}

void DedavudeZozoroz::startEditor()
{
   if (mInEditor)
      return;
   mInEditor = true;
   if (!mEditorTurnState)
   {
      mEditorTurnState = new TurnState();
      if (mTurnState)
         mTurnState->copyTo(*mEditorTurnState);
   }
   StrongRefPtr<TurnState> editorState = mEditorTurnState;
   resetMatch(true, editorState);
   if (mTurnState)
      mTurnState->updateVisibility(1);
   callScriptIfDefined("scriptStartEditor");
}

void DedavudeZozoroz::stopEditor()
{
   Con::normalPrintf("stopEditor");
   Con::printScriptBacktrace();
   if (!mInEditor)
      return;
   seekToTurnStart();
   if (mTurnState)
      mTurnState->deactivate();
   if (mEditorTurnState && mTurnState)
      mTurnState->copyTo(*mEditorTurnState);
   mInEditor = false;
   StrongRefPtr<TurnState> source = mEditorTurnState ? mEditorTurnState : mTurnState;
   resetMatch(true, source);
   if (mTurnState)
      mTurnState->updateVisibility(activeTeam);
   callScriptIfDefined("scriptStopEditor");
}

void DedavudeZozoroz::resetGame()
{
   resetMatch(false, nullptr);
   mTurnState = new TurnState();
   mTurnStartState = new TurnState();
   mEditorTurnState = nullptr;
   mTurnState->seed = firstSeed;
   mTurnStartState->seed = firstSeed;
   callDisplay(smDisplay.resetAttachedEffects, *this);
}
