// The outcome clock on screen: the frame advance of the match manager (the effects' jump test, the
// particle time, the outcome playback, the replicated objects, the camera and the highlights) and
// the stepping operations the playback controls use. Nothing here moves the simulation.

#include "console/console.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/playTimeline.h"
#include "gameObjects/camera.h"
#include "scene/sceneManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void DedavudeZozoroz::advanceFrame(F32 seconds)
{
   if (!std::isfinite(seconds) || seconds < 0.0f)
      seconds = 0.0f;
   seconds = std::min(seconds, 1000.0f);
   // The level's static shapes animate on the match's own clock, in whole milliseconds with the
   // rest carried to the next frame.
   if (gStaticAnimationHook && drivesSceneTime() && seconds > 0.0f)
   {
      const F32 total = seconds * 1000.0f + mStaticAnimationCarry;
      const U32 ms = U32(std::min(total, 1.0e6f));
      mStaticAnimationCarry = total - F32(ms);
      if (ms > 0)
         gStaticAnimationHook(ms);
   }
   // The effects' jump test, the indicator and plan-drawing clocks, the particle time.
   advanceFrameEffects(seconds);
   const F32 frameMs = seconds * 1000.0f;
   if (playing)
   {
      const F32 t0 = getDilatedOutcomeTime();
      const F32 camera0 = getCameraTimeNow();
      const F32 advanced = advancePlayback(frameMs);
      const F32 t1 = getDilatedOutcomeTime();
      runCameraScriptCalls(camera0, getCameraTimeNow());
      mMeasuredPlaybackRate = frameMs > 0.0f ? (t1 - t0) / frameMs : 0.0f;
      raiseOutcomeSignals(t0, t1);
      if (!gUsePlanningCam && mOutcomeTimeline && mOutcomeTimeline->hasKeys() &&
          outcomeTimeShown() >= mOutcomeTimeline->lastKeyTime())
      {
         // The match is at the turn's end with the outcome (a script pauses here).
         stepRealTicks();
         const char* args[] = {"0", "1"};
         callScriptFunction("eventOnReachEndOfOutcomePlayback", 2, args);
      }
      mCameraStepTime = advanced / 1000.0f;
   }
   else
   {
      if (mRewinding)
      {
         // The view rewinds towards its target by one step a frame and stops on it exactly.
         const F32 left = mDisplayTime - mRewindTarget;
         const F32 step = mRewindStep >= left ? left : mRewindStep;
         if (mRewindStep >= left)
            mRewinding = false;
         advancePlayback(dilateTime(-step));
         if (!gUsePlanningCam)
            mDisplayTime -= step;
      }
      else if ((mInEditor || (loadingPhaseFinished && playbackTime >= turnStartTime)) && mStartOfTurnHold > 0)
      {
         mStartOfTurnHold -= frameMs;
         const F32 t = getDilatedOutcomeTime();
         raiseCameraSignals(t, t + frameMs, Vector<CameraSignalEvent>());
      }
      mCameraStepTime = 0.0f;
   }
   followReplication();
   if (!gCamConControllingCamera && isReplicating())
   {
      if (gUsePlanningCam || SceneManager::isEditorEnabled())
         applyPlanningCameraView();
      else
         stepReplayCamera(mCameraStepTime);
   }
   updateUnitHighlights();
   placeFollowingEffects();
}

F32 DedavudeZozoroz::outcomeTimeShown() const
{
   // A time program the replay scripts wrote warps the playback (slow motion at a death);
   // without one the outcome runs with the playback.
   if (mCameraTimeline && !mCameraTimeline->simTimeProgram.empty())
      return CameraLine::sampleTimeProgram(mCameraTimeline->simTimeProgram, outcomePlaybackTime);
   return outcomePlaybackTime;
}

F32 DedavudeZozoroz::outcomeViewTime() const
{
   if (gUsePlanningCam)
      return mDisplayTime;
   if (!mOutcomeTimeline)
      return 0.0f;
   // A timeline the preparation keyed shows its turn at the outcome time; before one the outcome
   // runs at the match's own pace.
   const F32 outcome = outcomeTimeShown();
   if (mOutcomeTimeline->hasKeys())
      return mOutcomeTimeline->matchTimeAt(outcome);
   return outcome;
}

S32 DedavudeZozoroz::outcomeStepsDue() const
{
   if (gUsePlanningCam || !mOutcomeTimeline || !mOutcomeTimeline->hasKeys())
      return 1;
   F32 shown = outcomeViewTime();
   if (outcomeTimeShown() >= mOutcomeTimeline->lastKeyTime())
   {
      // The turn played back ends at the next planning time (a loaded turn file's turn start), or
      // at the turn's end for an outcome of the turn being planned. Past that the next turn has no
      // plans yet: a match that ran on would flash shots and falls the outcome never had, as far as
      // however many ticks the frames took.
      const F32 lastShown = mOutcomeTimeline->matchTimeAt(mOutcomeTimeline->lastKeyTime());
      shown = std::max(shown, lastShown <= turnStartTime ? turnStartTime : turnEndTime);
   }
   const F32 behind = shown - playbackTime;
   if (!std::isfinite(behind) || behind <= 0.0f)
      return 0;
   return std::min(S32(std::ceil(behind / 32.0f)), 32);
}

void DedavudeZozoroz::raiseOutcomeSignals(F32 from, F32 to)
{
   // Each frame raises the signals from its start up to (not at) its end, so none is raised twice.
   Vector<CameraSignalEvent> signals;
   if (mCameraTimeline && to > from)
      for (const CameraSignalEvent& event : mCameraTimeline->signalWindow(from, to))
         if (event.time < to)
            signals.push_back(event);
   raiseCameraSignals(from, to, signals);
}

F32 DedavudeZozoroz::advancePlayback(F32 dilatedMs)
{
   F32 d = undilateTime(dilatedMs);
   if (!std::isfinite(d))
      d = 0.0f;
   // A step never runs over the turn start: the view stops on it for that frame.
   if (!mRewinding && mDisplayTime < turnStartTime && turnStartTime < mDisplayTime + d)
      d = turnStartTime - mDisplayTime;
   if (gUsePlanningCam)
      mDisplayTime += d;
   else
   {
      fireTimelineScriptEvents(outcomePlaybackTime, outcomePlaybackTime + d);
      outcomePlaybackTime += d;
   }
   const bool beforeTurnStart = !loadingPhaseFinished || playbackTime < turnStartTime;
   if (!mInEditor && beforeTurnStart)
      stepPlaybackSideEffects(d);
   if (playbackTime > turnStartTime && (mInEditor || loadingPhaseFinished))
      callScriptFunction("scriptTestingTick");
   return d;
}

void DedavudeZozoroz::stepPlaybackSideEffects(F32 ms)
{
   addPlaybackToParticleTime(ms * 0.001f);
   refreshUnitDisplays();
   if (SceneManager::isEditorEnabled())
   {
      char numbers[2][32];
      std::snprintf(numbers[0], sizeof(numbers[0]), "%.9g", double(dilateTime(mDisplayTime)));
      std::snprintf(numbers[1], sizeof(numbers[1]), "%.9g", double(getDilatedOutcomeTime()));
      const char* args[] = {numbers[0], numbers[1]};
      callScriptFunction("timeAdvanceEditorBlah", 2, args);
   }
   if (!gUsePlanningCam && !SceneManager::isEditorEnabled())
      stepReplayCamera(ms);
}

void DedavudeZozoroz::stepOneFrame(bool fixed, F32 fps)
{
   const F32 d = undilateTime(fixed && fps > 0.0f ? 1000.0f / fps : 32.0f);
   const F32 f = outcomeViewTime();
   outcomeClock() += d;
   const F32 g = outcomeViewTime();
   raiseOutcomeSignals(dilateTime(f), dilateTime(g));
   followReplication();
   stepPlaybackSideEffects(d);
}

void DedavudeZozoroz::stepOutcomeClock(bool perSecond, F32 value)
{
   const F32 frame = undilateTime(perSecond && value > 0.0f ? 1000.0f / value : 32.0f);
   outcomeClock() -= frame;
   followReplication();
   stepPlaybackSideEffects(frame);
}

void DedavudeZozoroz::followReplication()
{
   // Headless there is no encounter view: nothing is replicated.
   if (isReplicating() && !mReplicationSuspended)
      syncReplicatedObjects();
}

void DedavudeZozoroz::prepareOutcomePlayback()
{
   callScriptFunction("getOtherCamera");
}

void DedavudeZozoroz::fireTimelineScriptEvents(F32 from, F32 to)
{
   if (!mOutcomeTimeline)
      return;
   for (const PlayTimeline::ScriptEvent& event : mOutcomeTimeline->scriptEvents())
   {
      if (event.time > to)
         break;
      if (event.time < from || event.time >= to || !event.function)
         continue;
      const char* args[5];
      for (S32 i = 0; i < 5; i++)
         args[i] = event.arguments[i] ? event.arguments[i] : "";
      callScriptFunction(event.function, 5, args);
   }
}
