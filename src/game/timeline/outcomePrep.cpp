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

/// Empties what a signalling run records and seeds it as a run from 0 to 'length' starts: the
/// camera line's play start, each timeline's first keys, the ball's first frame.
void startRunRecords(DedavudeZozoroz& manager, F32 length)
{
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
}

/// What a signalling run from time 0 had recorded when it stood at a turn-start snapshot: every
/// timeline's run record, the camera line's signals and programs, and the two id counters. A later
/// run restores the snapshot and this, and goes on as the run from 0 would.
struct SignalRecord : StrongRefBase
{
   Vector<S32> unitIds;
   Vector<Timeline::RunRecord> units;
   bool hasBall = false;
   Timeline::RunRecord ball;
   CameraLine camera;
   S32 nextEventId = 0;
   S32 nextInterstateId = 0;
};

/// The camera line as a run leaves it, its preloaded shapes (kept by the line, not by runs) aside.
void copyCameraRun(const CameraLine& from, CameraLine& to)
{
   Vector<ResourceBase> kept = to.preloadedShapes;
   to = from;
   to.preloadedShapes = kept;
}

/// What the run has recorded so far is kept with the snapshot the match stands at (once).
void keepRunRecord(DedavudeZozoroz& manager, TurnStartSnapshot& snapshot)
{
   if (snapshot.signalRecord || !manager.standsAt(snapshot))
      return;
   StrongRefPtr<SignalRecord> record(new SignalRecord());
   for (const Timeline* timeline : manager.timelines())
   {
      record->unitIds.push_back(timeline->unitId);
      record->units.increment();
      timeline->takeRunRecord(record->units.last());
   }
   if (const Timeline* ball = manager.ballTimeline())
   {
      record->hasBall = true;
      ball->takeRunRecord(record->ball);
   }
   if (const CameraLine* camera = manager.cameraTimeline())
      copyCameraRun(*camera, record->camera);
   record->camera.preloadedShapes.clear();
   record->nextEventId = peekTimelineEventId();
   record->nextInterstateId = peekInterstateId();
   snapshot.signalRecord = record.get();
}

/// A run ticks at a time a turn-start snapshot was taken, and stands where the snapshot does (which
/// a run from 0 does).
void signalTick(F32 time)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (TurnStartSnapshot* snapshot = manager ? manager->snapshotAt(time) : nullptr)
      keepRunRecord(*manager, *snapshot);
}

/// Whether the scripts follow a signalling run (a start or per-tick stage): what they keep of it is
/// theirs, so a run of theirs always starts at 0.
bool scriptsFollowRuns()
{
   return Con::functionExists("startSignallingRun") || Con::functionExists("signalTimelineTick");
}

/// How long a signalling run from 0 goes: to the turn's end once the turn or the outcome is final,
/// five seconds past the planning time otherwise.
F32 signalRunLength(const DedavudeZozoroz& manager)
{
   return manager.isOutcomeFinal() || manager.isAtOrPastTurnStartAt(0.0f)
              ? manager.turnEndTime * kSimTimeScale
              : manager.turnStartTime * kSimTimeScale + 5000.0f;
}

/// The re-simulation of a load, which steps from 0 to each turn start in turn, records as a
/// signalling run from 0 does, and keeps the record with the last snapshot it takes before the
/// planning time (earlier ones would be copies the outcome does not start from): the outcome
/// prepared after the load then goes on from the played turn's start. The recording stops once
/// the match is anywhere but where the last step left it.
struct LoadRecording
{
   const DedavudeZozoroz* manager = nullptr;
   F32 reached = -1.0f;
} sLoadRecording;

TurnStartSnapshot* recordedSnapshotBefore(DedavudeZozoroz& manager, F32 t);
void putSignalRecord(DedavudeZozoroz& manager, const SignalRecord& record, F32 length);

bool recordLoadStepping(ReplayStage stage)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return false;
   if (stage == ReplayStage::Stepping)
   {
      if (manager->playbackTime != 0.0f &&
          (sLoadRecording.manager == manager && sLoadRecording.reached == manager->playbackTime))
         return true;
      // From 0, or from a snapshot a load went on from (turnStartCarry.cpp) with what a run from 0
      // had recorded there.
      sLoadRecording = LoadRecording();
      if (Con::readBoolVariable("$Match::signalFromTimeZero", false) || manager->rulesGuardPlay() ||
          scriptsFollowRuns() || DedavudeZozoroz::isOffMainThread())
         return false;
      const F32 from = manager->playbackTime;
      const TurnStartSnapshot* resumed = nullptr;
      if (from != 0.0f)
      {
         resumed = recordedSnapshotBefore(*manager, from);
         if (!resumed || resumed->time != from || !manager->standsAt(*resumed))
            return false;
      }
      manager->prepareUnitTimelines();
      const F32 length = signalRunLength(*manager);
      startRunRecords(*manager, length);
      resetTimelineEventIds(0);
      resetInterstateIds(0);
      if (resumed)
         putSignalRecord(*manager, *static_cast<const SignalRecord*>(resumed->signalRecord.get()), length);
      sLoadRecording.manager = manager;
      sLoadRecording.reached = from;
      return true;
   }
   if (sLoadRecording.manager != manager)
      return false;
   if (TurnStartSnapshot* snapshot = manager->snapshotAt(manager->playbackTime))
   {
      if (stage == ReplayStage::LastSnapshotTaken)
         keepRunRecord(*manager, *snapshot);
      sLoadRecording.reached = manager->playbackTime;
   }
   else
      sLoadRecording = LoadRecording();
   return true;
}

/// The timeline layer answers the simulation's edge signals and the ticks of a signalling run.
struct SignalHookInstaller
{
   SignalHookInstaller()
   {
      gSignalEdgeStartHook = signalEdgeStart;
      gSignalTickHook = signalTick;
      gReplayRecordHook = recordLoadStepping;
   }
} gSignalHookInstaller;

/// The newest snapshot at or before t that keeps a run's record the running timelines can take
/// (the same units in the same order); null when there is none, or when the scripts follow runs.
TurnStartSnapshot* recordedSnapshotBefore(DedavudeZozoroz& manager, F32 t)
{
   if (scriptsFollowRuns())
      return nullptr;
   TurnStartSnapshot* found = nullptr;
   for (const TurnStartSnapshot& entry : manager.turnStartSnapshots())
      if (entry.time > 0.0f && entry.time <= t && entry.signalRecord)
         found = manager.snapshotAt(entry.time);
   const SignalRecord* record = found ? static_cast<const SignalRecord*>(found->signalRecord.get()) : nullptr;
   if (!record)
      return nullptr;
   const Vector<Timeline*> timelines = manager.timelines();
   if (timelines.size() != record->unitIds.size() || record->hasBall != (manager.ballTimeline() != nullptr))
      return nullptr;
   for (U32 i = 0; i < timelines.size(); i++)
      if (timelines[i]->unitId != record->unitIds[i])
         return nullptr;
   return found;
}

/// Puts a run's record back into the running timelines, each as a run from 0 to 'length' holds it.
void putSignalRecord(DedavudeZozoroz& manager, const SignalRecord& record, F32 length)
{
   const Vector<Timeline*> timelines = manager.timelines();
   for (U32 i = 0; i < timelines.size(); i++)
   {
      timelines[i]->putRunRecord(record.units[i]);
      timelines[i]->startTime = 0.0f;
      timelines[i]->endTime = length;
   }
   if (Timeline* ball = manager.ballTimeline())
   {
      ball->putRunRecord(record.ball);
      ball->startTime = 0.0f;
      ball->endTime = length;
   }
   if (CameraLine* camera = manager.cameraTimeline())
      copyCameraRun(record.camera, *camera);
   resetTimelineEventIds(record.nextEventId);
   resetInterstateIds(record.nextInterstateId);
}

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

void mergeUnitBallKeys(Vector<BallKeyframe>& track, const Vector<Timeline*>& units)
{
   for (const Timeline* unit : units)
   {
      Vector<BallKeyframe> run = unit->ballKeys;
      BallKeyTrack::merge(track, run);
   }
}

void assembleBallTrack(Timeline& ball, const Vector<Timeline*>& units)
{
   ball.resetPrograms();
   convertBallKeys(ball.ballKeys);
   ball.ballKeyFlag = 1;
   mergeUnitBallKeys(ball.ballKeys, units);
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

namespace
{
/// What a signalling run fills, from a timeline or a record into the other.
template<typename From, typename To> void copyRunRecord(const From& from, To& to)
{
   to.signalState = from.signalState;
   to.moveProgram = from.moveProgram;
   to.eventMoveProgram = from.eventMoveProgram;
   to.rotProgram = from.rotProgram;
   to.tripleKeys = from.tripleKeys;
   to.headLookKeys = from.headLookKeys;
   to.ballKeys = from.ballKeys;
   to.ballKeyFlag = from.ballKeyFlag;
   for (S32 i = 0; i < 3; i++)
      to.curves[i] = from.curves[i];
   for (S32 i = 0; i < 2; i++)
   {
      to.stepKeys[i] = from.stepKeys[i];
      to.stepFlags[i] = from.stepFlags[i];
   }
   to.startTime = from.startTime;
   to.endTime = from.endTime;
   to.dazedAtTurnEnd = from.dazedAtTurnEnd;
   to.turnAfterAttainBallByTackle = from.turnAfterAttainBallByTackle;
   to.nonSimExact = from.nonSimExact;
   to.nonSimExactSecond = from.nonSimExactSecond;
   to.events = from.events;
   to.idleSpans = from.idleSpans;
   to.waitingForBall = from.waitingForBall;
   to.hasCatch = from.hasCatch;
   to.hasThrow = from.hasThrow;
   to.waitingForBallTime = from.waitingForBallTime;
   to.catchTime = from.catchTime;
   to.throwTime = from.throwTime;
}
} // namespace

void Timeline::takeRunRecord(RunRecord& record) const
{
   copyRunRecord(*this, record);
}

void Timeline::putRunRecord(const RunRecord& record)
{
   copyRunRecord(record, *this);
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
         // The timeline holds the model's shape too: copies of the unit (the turn-start snapshots a
         // load carries on) outlive the model, and its shape must not be freed under them.
         shapeFile = instance->getShapeResource();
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
   // This run rewrites the timelines: a load's stepping no longer records into them.
   sLoadRecording = LoadRecording();
   manager.prepareUnitTimelines();
   // A match standing at 0 has not done its turn-start work yet (a restart to 0 does it): it is put
   // back as a copy of itself.
   StrongRefPtr<TurnState> standingState;
   if (standing == 0.0f)
   {
      standingState = new TurnState();
      state->copyTo(*standingState);
   }
   // The run starts at time 0. A match standing at a turn-start snapshot goes on instead from the
   // newest snapshot a run from 0 has passed, with what that run had recorded there, and is put
   // back from its own snapshot: the records and the match end as a run from 0 leaves them, without
   // simulating the turns before again. $Match::signalFromTimeZero always runs from 0.
   const bool fromZeroOnly = Con::readBoolVariable("$Match::signalFromTimeZero", false) ||
                             manager.rulesGuardPlay() || !manager.snapshotAt(standing) ||
                             manager.isAtOrPastTurnStartAt(standing);
   const F32 length = signalRunLength(manager);
   const S32 tickCount = S32(length * (1.0f / 32.0f));
   const TurnStartSnapshot* resumeAt = fromZeroOnly ? nullptr : recordedSnapshotBefore(manager, standing);
   const F32 resumeTime = resumeAt ? resumeAt->time : 0.0f;
   const S32 ticksDone = S32(resumeTime / 32.0f);
   StrongRefPtr<StrongRefBase> resumeRecord;
   if (resumeAt && F32(ticksDone) * 32.0f == resumeTime && ticksDone <= tickCount)
      resumeRecord = resumeAt->signalRecord;
   const bool endConditions = manager.checkEndCons;
   if (resumeRecord)
   {
      manager.checkEndCons = false;
      manager.setPlaybackTime(resumeTime);
      manager.checkEndCons = endConditions;
   }
   else
      manager.setPlaybackTime(0.0f);
   resetTimelineEventIds(0);
   Con::writeFloatVariable("$Match::signalRunStart", resumeRecord ? resumeTime : 0.0f);

   manager.signalling = true;
   startRunRecords(manager, length);
   if (resumeRecord)
      putSignalRecord(manager, *static_cast<const SignalRecord*>(resumeRecord.get()), length);
   else
      callStage("startSignallingRun");
   // The run goes past the turn's end; turns are ended by the match, never by a display pass.
   manager.checkEndCons = false;
   manager.stepTicks(resumeRecord ? tickCount - ticksDone : tickCount);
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
   else if (!fromZeroOnly)
   {
      // From the snapshot taken at the standing time, as a seek back to it goes.
      manager.checkEndCons = false;
      manager.setPlaybackTime(standing);
      manager.checkEndCons = endConditions;
   }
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
