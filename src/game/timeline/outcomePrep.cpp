// The outcome preparation and the signals plan edges raise during its run.

#include "game/timeline/outcomePrep.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "core/resourceManager.h"
#include "core/strings/internTable.h"
#include "core/volume.h"
#include "game/display/ostrimPlayerObject.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/timeline/ballTrack.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/outcomePasses.h"
#include "game/timeline/playTimeline.h"
#include "game/timeline/timeline.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "ts/tsShapeInstance.h"

#include <cmath>

namespace
{
/// A script stage by name; nothing when scripts do not define it.
void callStage(const char* name, const char* argument = nullptr)
{
   if (DedavudeZozoroz::isOffMainThread() || !Con::functionExists(name))
      return;
   const char* argv[] = {name, argument};
   Con::executeFunction(argument ? 2 : 1, argv);
}

/// Inserts after the events of the same or an earlier time.
void addEventInOrder(Timeline& timeline, const TimelineEvent& event)
{
   U32 at = timeline.events.size();
   while (at > 0 && timeline.events[at - 1].time > event.time)
      at--;
   timeline.events.insert(at, event);
}

bool endsInTurnAt(const Timeline& timeline, const Point2F& position)
{
   return !timeline.events.empty() && timeline.events.last().type == TET_Turn &&
          timeline.events.last().position == position;
}

void signalEdgeStart(GamePlayer* unit, bool movement, F32 time)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Timeline* timeline = manager && unit ? manager->getTimelineById(unit->id) : nullptr;
   if (!timeline)
      return;
   if (movement)
      timeline->signalMoveEdgeStart(*unit, time);
   else
      timeline->signalTimeEdgeStart(*unit, time);
}

/// The timeline layer answers the simulation's edge signals.
struct SignalHookInstaller
{
   SignalHookInstaller() { gSignalEdgeStartHook = signalEdgeStart; }
} gSignalHookInstaller;

/// The ball timeline's own keys as they go into the finished track: engine units, y flipped, and
/// playback time.
void convertBallKeys(Vector<BallKeyframe>& keys)
{
   for (BallKeyframe& key : keys)
   {
      key.position = Point3F(key.position.x, -key.position.y, key.position.z) * 0.1f;
      key.time = toSimTime(key.time);
   }
}

/// Positions taken from the next key (key 1 also takes key 2's rotation), then close neighbours
/// flagged to swap change places.
void settleNeighbours(Vector<BallKeyframe>& track)
{
   for (U32 i = 0; i < track.size(); i++)
   {
      const bool last = i + 1 >= track.size();
      if (track[i].takePositionFromNext && !last)
      {
         track[i].position = track[i + 1].position;
         if (i == 1)
            track[1].rotation = track[2].rotation;
      }
      if (!last && track[i].swapWithNext && track[i + 1].swapWithPrevious &&
          track[i + 1].time - track[i].time < 120.0f)
      {
         const BallKeyframe held = track[i];
         track[i] = track[i + 1];
         track[i + 1] = held;
      }
   }
}

void finishOutcomeTimelines(DedavudeZozoroz& manager)
{
   Vector<Timeline*> units = manager.timelines();
   Timeline* ball = manager.ballTimeline();
   for (Timeline* unit : units)
   {
      unit->buildAnimationProgram(units, ball);
      unit->signalState = 0;
   }
   if (ball)
   {
      assembleBallTrack(*ball, units);
      ball->prepareForBuild();
      ball->buildBallFlight();
      ball->signalState = 0;
   }
   for (Timeline* unit : units)
      unit->buildHeadLook(units, ball);
   if (CameraLine* camera = manager.cameraTimeline())
      camera->convertSignalTimes();
}
} // namespace

void startTrackAtTackle(Vector<BallKeyframe>& track, const Vector<Timeline*>& units)
{
   const Timeline* tackler = nullptr;
   for (const Timeline* unit : units)
      if (unit->turnAfterAttainBallByTackle)
      {
         tackler = unit;
         break;
      }
   if (!tackler)
      return;
   U32 first = 0;
   while (first < track.size() && !(track[first].holder == tackler->unitId && track[first].time > 0.0f))
      first++;
   track.erase(0, first);
   if (!track.empty())
      track[0].time = 0.0f;
}

void assembleBallTrack(Timeline& ball, const Vector<Timeline*>& units)
{
   ball.resetPrograms();
   convertBallKeys(ball.ballKeys);
   ball.ballKeyFlag = 1;
   for (const Timeline* unit : units)
   {
      Vector<BallKeyframe> run = unit->ballKeys;
      BallKeyTrack::merge(ball.ballKeys, run);
   }
   startTrackAtTackle(ball.ballKeys, units);
   settleNeighbours(ball.ballKeys);
   ball.reduceBallKeys();
}

void Timeline::reduceBallKeys()
{
   BallKeyTrack::reduce(ballKeys);
}

// --- timelines over a run -------------------------------------------------------------------------------

void Timeline::resetForRun(F32 start, F32 end)
{
   signalState = 0;
   moveProgram.clear();
   eventMoveProgram.clear();
   rotProgram.clear();
   tripleKeys.clear();
   headLookKeys.clear();
   ballKeys.clear();
   ballKeyFlag = 0;
   for (FloatCurve& curve : curves)
      curve.reset();
   for (S32 i = 0; i < 2; i++)
   {
      stepFlags[i] = 0;
      stepKeys[i].clear();
      stepKeys[i].push_back(StepKey());
   }
   startTime = start;
   endTime = end;
   dazedAtTurnEnd = 0;
   turnAfterAttainBallByTackle = 0;
   nonSimExact = 0;
   nonSimExactSecond = 0;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   const GamePlayer* unit = state && kind == UnitKind ? state->findUnit(unitId) : nullptr;
   if (unit)
   {
      // Where the unit stands seeds its programs, with or without a display model.
      MoveKeyframe move;
      move.x = unit->getPosition().x;
      move.y = unit->getPosition().y;
      insertMoveKeyframe(move);
      RotKeyframe facing;
      facing.heading = unit->getRotation();
      insertRotKeySorted(rotProgram, facing);
   }
   events.clear();
   idleSpans.clear();
   waitingForBall = 0;
   hasCatch = 0;
   hasThrow = 0;
   waitingForBallTime = -1.0f;
   catchTime = -1.0f;
   throwTime = -1.0f;
}

void Timeline::prepareForBuild()
{
   for (TimelineEvent& event : events)
      if (!event.timeScaled)
      {
         event.time = toSimTime(event.time);
         event.timeScaled = 1;
      }
   for (FloatCurve& curve : curves)
   {
      for (FloatCurveKey& key : curve.keys)
         key.time = toSimTime(key.time);
      curve.flag = 1;
      curve.invalidateCache();
   }
   for (S32 i = 0; i < 2; i++)
   {
      for (StepKey& key : stepKeys[i])
         key.time = toSimTime(key.time);
      stepFlags[i] = 1;
   }
   animProgram.clear();
   if (kind == UnitKind)
   {
      bindUnitShape();
      prepareAnimationNodes();
   }
}

void Timeline::bindUnitShape()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   const GamePlayer* unit = state ? state->findUnit(unitId) : nullptr;
   if (!unit)
      return;
   if (const OstrimPlayerObject* model = unitModelOf(unit))
      if (const TSShapeInstance* instance = model->shapeInstance())
      {
         shape = instance->getShape();
         shapeOfModel = true;
         return;
      }
   // A shape bound by a test, or read from the file before, stays; a model's may have gone with it.
   if (shape && !shapeOfModel)
      return;
   shape = nullptr;
   shapeOfModel = false;
   if (!unit->dataBlock)
      return;
   const char* file = UnitModelPaths::choose(*unit->dataBlock, true, false, nullptr);
   if (!file || !*file || !Korvex::FS::fileExists(file))
      return;
   shapeFile = ResourceManager::instance().loadResource(file);
   shape = shapeFile.getPointer();
}

void Timeline::signalMoveEdgeStart(const GamePlayer& unit, F32 time)
{
   if (signalState == 2)
      return;
   const Point2F at = unit.getPosition();
   if (signalState == 0)
   {
      signalState = 1;
      addEventInOrder(*this, newEvent(TET_Start, time, at, "signal (2)"));
      return;
   }
   if (endsInTurnAt(*this, at))
      events.erase(events.size() - 1);
   addEventInOrder(*this, newEvent(TET_Turn, time, at, "signal (2)"));
}

void Timeline::signalTimeEdgeStart(const GamePlayer& unit, F32 time)
{
   if (signalState == 2)
      return;
   const Point2F at = unit.getPosition();
   if (endsInTurnAt(*this, at))
      events.erase(events.size() - 1);
   else if (signalState == 0)
      return;
   addEventInOrder(*this, newEvent(TET_Stop, time, at, "signalStop"));
   signalState = 0;
}

// --- the preparation -------------------------------------------------------------------------------------

bool prepareOutcomeTimelines(DedavudeZozoroz& manager)
{
   TurnState* state = manager.getTurnState();
   if (!state)
   {
      Con::errorPrintf("DedavudeZozoroz::prepareOutcomeTimelines - no turn state");
      return false;
   }
   // The turn's times come from the peer's files: a run longer than an hour is refused before
   // anything changes, whichever of the two lengths the rewound match takes.
   const F32 finalLength = manager.turnEndTime * kSimTimeScale;
   const F32 openLength = manager.turnStartTime * kSimTimeScale + 5000.0f;
   const F32 longest = std::fmax(finalLength, openLength) * (1.0f / 32.0f);
   if (!(finalLength * (1.0f / 32.0f) <= F32(kMaxSignallingTicks)) ||
       !(openLength * (1.0f / 32.0f) <= F32(kMaxSignallingTicks)))
   {
      Con::errorPrintf("DedavudeZozoroz::prepareOutcomeTimelines - run of %d ticks refused",
                       std::isfinite(longest) && longest < 2.0e9f ? S32(longest) : 2147483647);
      return false;
   }
   // A display pass: the match ends where it stood, clock, state and generators alike.
   const bool wasPlaying = manager.playing;
   const F32 standing = manager.playbackTime;
   manager.prepareUnitTimelines();
   // A match standing at 0 has not done its turn-start work yet (a restart to 0 does it): it is put
   // back as a copy of itself.
   StrongRefPtr<TurnState> standingState;
   if (standing == 0.0f)
   {
      standingState = new TurnState();
      state->copyTo(*standingState);
   }
   manager.setPlaybackTime(0.0f);
   resetTimelineEventIds(0);
   const F32 length = manager.isAtOrPastTurnStart() ? finalLength : openLength;
   const F32 tickCount = length * (1.0f / 32.0f);

   if (!manager.cameraTimeline())
      manager.renewCameraTimeline();
   CameraLine* camera = manager.cameraTimeline();
   camera->reset();
   camera->signalEvents.clear();
   CameraSignalEvent playStart;
   playStart.type = CST_PlayStart;
   playStart.x = -1.0f;
   playStart.y = -1.0f;
   camera->signalEvents.push_back(playStart);

   manager.signalling = true;
   for (Timeline* timeline : manager.timelines())
      timeline->resetForRun(0.0f, length);
   if (Timeline* ball = manager.ballTimeline())
   {
      ball->resetForRun(0.0f, length);
      BallKeyframe first;
      first.held = 1;
      first.holder = -1;
      first.interstateId = -2;
      first.kept = 1;
      first.takePositionFromNext = 1;
      first.name = gInternTable->intern("start signalling first ball frame NO BALL");
      BallKeyTrack::insertSorted(ball->ballKeys, first);
   }
   callStage("startSignallingRun");
   // The run goes past the turn's end; turns are ended by the match, never by a display pass.
   const bool endConditions = manager.checkEndCons;
   manager.checkEndCons = false;
   manager.stepTicks(S32(tickCount));
   manager.checkEndCons = endConditions;
   resetInterstateIds(0);
   manager.signalling = false;
   callStage("endSignallingRun");

   for (GamePlayer* unit : manager.getTurnState()->units)
   {
      Timeline* timeline = unit ? manager.getTimelineById(unit->id) : nullptr;
      if (timeline)
         addEventInOrder(*timeline,
                         newEvent(TET_EndTurn, manager.playbackTime, unit->getPosition(), nullptr));
   }
   Vector<Timeline*> units = manager.timelines();
   for (Timeline* timeline : units)
      timeline->prepareForBuild();

   callStage("scriptPreProcessStage0");
   // The display's own draws, seeded by the turn: preparing again spreads the starts alike.
   manager.displayRandom().reseed(turnSeed(manager.firstSeed, manager.turnIndexOf(manager.turnStartTime)));
   preProcessTimelineEvents(units, manager.ballTimeline(), manager.displayRandom());
   callStage("scriptPreProcessStage1");
   callStage("startPPPatternMatch", "0");
   for (Timeline* timeline : manager.timelines())
      if (timeline->kind == Timeline::UnitKind)
         closeEventGaps(*timeline, units, manager.ballTimeline());
   callStage("scriptPreProcessStage3");
   callStage("midwayThroughPrepoutcome");
   finishOutcomeTimelines(manager);

   if (standingState)
      manager.resumeCopyOf(*standingState, standing);
   else
      manager.setPlaybackTime(standing);
   manager.playing = wasPlaying;
   // The outcome shows the turn the match stands in: from its start to its end once it is final,
   // the turn before the planning time otherwise.
   if (PlayTimeline* outcome = manager.outcomeTimeline())
   {
      const F32 from = manager.isAtOrPastTurnStart() ? manager.turnStartTime : manager.getCurrentTurnStart();
      const F32 to = manager.isAtOrPastTurnStart() ? manager.turnEndTime : manager.turnStartTime;
      outcome->showSpan(from, to);
   }
   manager.outcomePlaybackTime = 0.0f;
   return true;
}

bool resetTimelinesForTurnZero(DedavudeZozoroz& manager)
{
   TurnState* state = manager.getTurnState();
   if (!state)
   {
      Con::errorPrintf("DedavudeZozoroz::resetTimelinesForTurnZero - no turn state");
      return false;
   }
   for (GamePlayer* unit : state->units)
      if (Timeline* timeline = unit ? manager.getTimelineById(unit->id) : nullptr)
         timeline->resetForRun(0.0f, 5000.0f);
   return true;
}

ConsoleFunction(prepTurnZeroOutcome, void, 1, 1, "")
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      resetTimelinesForTurnZero(*manager);
   else
      Con::errorPrintf("prepTurnZeroOutcome - no match manager");
}

ConsoleFunction(testSignalling, void, 1, 1, "")
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      prepareOutcomeTimelines(*manager);
   else
      Con::errorPrintf("testSignalling - no match manager");
}
