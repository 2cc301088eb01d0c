/*
 * Re-keys a stretch of the camera timeline so that the shot follows a unit or keeps nearby
 * opponents in view, and picks an opponent worth chasing. Both shots step through playback time,
 * turn each step into camera, outcome and simulation times, and read the camera's current path and
 * the units' positions there. New frames collect in scratch lists and replace the old ones after
 * the last step, so no step reads a frame the same shot has written. Units come from the running
 * turn, and the console functions at the end pass script arguments on.
 */
#include "game/timeline/cameraChase.h"

#include "console/console.h"
#include "game/encounter/gameCoordinates.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/timeline/cameraCollision.h"
#include "game/timeline/cameraFraming.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/timeline.h"
#include "game/timeline/timelineScriptSupport.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "math/mMatrix.h"

#include <algorithm>
#include <cmath>

namespace
{
/// The re-keying step of the chase and watch shots and the scan step of the watch lists.
const F32 kChaseStep = 5.0f;
const F32 kWatchScanStep = 32.0f;
/// At most 500 s of replay at 5 ms steps: a window from a script never runs unbounded.
const S32 kMaxChaseSteps = 100000;
/// A heading change above this between two steps spreads the turn over the last kTurnSpread ms.
const F32 kTurnThreshold = 1.0f;
const F32 kTurnSpread = 70.0f;
/// Opponents further than this (squared game units) are never the nearest.
const F32 kNearestReach2 = 1000000.0f;
const F32 kOffenceReach = 1000.0f;
const F32 kOffenceHeading = 179.0f;
const U32 kMaxWatched = 16;
// An opponent ahead of the runner is watched from twice as far away as one behind or level.
const F32 kWatchAhead = 150.0f;
const F32 kWatchBehind = 75.0f;
const F32 kCoverLimit = 60.0f;
const F32 kCoverLook = 100.0f;
/// A focus enemy further behind than this along the offence direction is passed over; one whose
/// chase curve is above 0 counts this much further away.
const F32 kFocusBehind = 75.0f;
const F32 kFocusCurveDistance = 150.0f;
// Compared with a plain distance plus any curve penalty, whereas the same number in kNearestReach2
// bounds a squared distance and so means 1000 units.
const F32 kFocusReach = 1000000.0f;
/// The timeline curve that marks a unit as less worth chasing.
const U32 kChaseCurve = 1;

const char* const kNoChaseUnit = "camDoLookatClosestEnemy could not find player with id: %i";

// Null without a manager or without a turn. Once findUnit has returned a unit this is known not to
// be null, and later code relies on that by using the result unchecked.
TurnState* runningTurn()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->getTurnState() : nullptr;
}

GamePlayer* findUnit(S32 id)
{
   TurnState* state = runningTurn();
   return state ? state->findUnit(id) : nullptr;
}

/// Of a unit found in the running turn.
S32 offenceDirectionOf(const GamePlayer& unit)
{
   return runningTurn()->offenceDirection(unit.team);
}

Point3F worldUnitAt(F32 simTime, S32 unitId)
{
   return gameToWorldCoord(unitMovePositionAt(simTime, unitId, true), false);
}

using CameraFrames::frameAt;

/// Drops every frame from 'from' on, the first frame excepted.
void dropFramesFrom(Vector<CameraFrame>& frames, F32 from)
{
   // The test runs before the decrement, so the indices go from size - 1 down to 1 and an empty
   // list ends at once despite the unsigned counter. Walking backwards keeps an erase from
   // shifting frames not yet visited.
   for (U32 i = frames.size(); i-- > 1;)
      if (frames[i].time >= from)
         frames.erase(i);
}

/// The frames of clearFrom..clearTo give way to the scratch frames.
void replaceFrames(CameraLine& line, F32 clearFrom, F32 clearTo, const Vector<CameraFrame>& positions,
                   const Vector<CameraFrame>& targets)
{
   // Clearing comes before merging, otherwise the new frames inside the range would be removed
   // with the old ones. Frame times in both programs are camera times, not playback times.
   CameraLine::clearFrameRange(line.posProgram, clearFrom, clearTo, false);
   CameraLine::clearFrameRange(line.targetProgram, clearFrom, clearTo, false);
   CameraLine::mergeFrames(line.posProgram, positions);
   CameraLine::mergeFrames(line.targetProgram, targets);
}

// The midpoint of the extremes, not the average, so a cluster of points does not pull it: x values
// 0, 1 and 4 give 2. The list must not be empty, since points[0] is read first.
Point3F boxCentreOf(const Vector<Point3F>& points)
{
   Point3F low = points[0], high = points[0];
   for (const Point3F& p : points)
   {
      low.set(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
      high.set(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
   }
   return (low + high) * 0.5f;
}

Point3F normalised(Point3F v)
{
   v.normalizeGuarded();
   return v;
}

/// The camera timeline for a shot of the unit; null without it, or (with the error line) without
/// the unit.
CameraLine* shotOfUnit(S32 unitId, GamePlayer*& unit)
{
   unit = findUnit(unitId);
   if (!unit)
   {
      Con::errorPrintf(kNoChaseUnit, unitId);
      return nullptr;
   }
   return DedavudeZozoroz::instance()->cameraTimeline();
}

/// The shot at a playback time: its camera, outcome and simulation times and where it stands and
/// looks then.
struct ShotSample
{
   F32 camera = 0.0f;
   F32 outcome = 0.0f;
   F32 sim = 0.0f;
   Point3F eye;
   Point3F look;
};

// Playback time leads to two separate clocks: camTimeProgram gives the time at which camera frames
// are keyed, simTimeProgram the outcome time, which toSimTime converts for looking up unit
// positions.
ShotSample sampleShot(const CameraLine& line, F32 playback)
{
   ShotSample sample;
   sample.camera = CameraLine::sampleTimeProgram(line.camTimeProgram, playback);
   sample.outcome = CameraLine::sampleTimeProgram(line.simTimeProgram, playback);
   sample.sim = toSimTime(sample.outcome);
   sample.eye = CameraLine::sampleFrames(line.posProgram, sample.camera);
   sample.look = CameraLine::sampleFrames(line.targetProgram, sample.camera);
   return sample;
}
} // namespace

// Treats the existing eye and look points as offsets from the unit: each step turns them about the
// vertical axis by the heading towards the point of interest, then adds the unit's world position.
// Returns playbackTo in every case; when the unit or the camera timeline is not found, no frame is
// touched.
F32 camDoChaseCam(F32 playbackFrom, F32 playbackTo, F32 clearFrom, F32 clearTo, S32 unitId, S32 lookMode)
{
   GamePlayer* unit = nullptr;
   CameraLine* line = shotOfUnit(unitId, unit);
   if (!line)
      return playbackTo;
   const Vector<GamePlayer*>& units = runningTurn()->units;
   S32 startHolder = -1;
   cameraFocusPointAt(toSimTime(CameraLine::sampleTimeProgram(line->simTimeProgram, playbackFrom)), &startHolder);

   Vector<CameraFrame> positions, targets;
   // Kept across steps on purpose: a look mode that finds nothing new at a step goes on using the
   // last point.
   Point3F interest(0.0f, 0.0f, 0.0f);
   F32 previousHeading = 0.0f;
   // The bound runs one step past the end so that playbackTo is covered: 0 to 10 samples 0, 5 and
   // 10, while 0 to 12 samples 0, 5, 10 and 15.
   for (S32 i = 0; i < kMaxChaseSteps && playbackFrom + kChaseStep * F32(i) < playbackTo + kChaseStep; i++)
   {
      const ShotSample shot = sampleShot(*line, playbackFrom + kChaseStep * F32(i));
      const F32 c = shot.camera, s = shot.sim;
      const Point3F self = unitMovePositionAt(s, unitId, true);
      const Point3F u = gameToWorldCoord(self, false);
      switch (lookMode)
      {
      case ChaseLookNearestEnemy:
      {
         // With no opponent inside this reach, interest stays where the previous step left it.
         F32 nearest = kNearestReach2;
         for (const GamePlayer* other : units)
         {
            if (other->team == unit->team)
               continue;
            const Point3F at = unitMovePositionAt(s, other->id, true);
            const F32 distance2 = (at - self).lenSquared();
            if (distance2 < nearest)
            {
               nearest = distance2;
               interest = at;
            }
         }
         break;
      }
      case ChaseLookOffence:
         interest = self + Point3F(0.0f, kOffenceReach * F32(offenceDirectionOf(*unit)), 0.0f);
         break;
      case ChaseLookBall:
      {
         S32 holder = -1;
         const Point3F ball = cameraFocusPointAt(s, &holder);
         // A ball that was loose when the chase began stays where it was last seen once caught.
         if (!(startHolder == -1 && holder != -1))
            interest = ball;
         break;
      }
      default:
         // Any look mode other than the named ones is itself the id of the unit to look at.
         interest = unitMovePositionAt(s, lookMode, true);
         break;
      }
      const Point3F towards = gameToWorldCoord(interest, false) - u;
      const F32 heading =
          lookMode == ChaseLookOffence ? kOffenceHeading : GameMath::headingOf(Point2F(towards.x, -towards.y));
      // The first step has no earlier heading to compare with. With camera times 5 apart, a turn
      // at 200 drops the frames from 130 on, leaving a gap from 125 to 200 for the turn. If the
      // next step turns sharply too, the frame at 200 goes as well and the gap becomes 125 to 205,
      // so a long fast turn ends up as one sweep.
      if (i > 0 && GameMath::angleDistance(heading, previousHeading) > kTurnThreshold)
      {
         dropFramesFrom(positions, c - kTurnSpread);
         dropFramesFrom(targets, c - kTurnSpread);
      }
      previousHeading = heading;
      MatrixF rotation;
      makeZRotationMatrix(heading * F32(M_PI) / 180.0f, &rotation);
      CameraLine::insertFrame(positions, frameAt(c, rotation.mulP(shot.eye) + u));
      CameraLine::insertFrame(targets, frameAt(c, rotation.mulP(shot.look) + u));
   }
   replaceFrames(*line, clearFrom, clearTo, positions, targets);
   return playbackTo;
}

// Finds an eye behind the unit, on the line from the centre of the points through the unit, from
// which the points fit within the limit. The nearest fitting distance wins. Without points, eye
// and centre both become the unit's position.
void placeCameraToCover(Point3F unit, const Vector<Point3F>& points, F32 limit, Point3F& eye, Point3F& centre)
{
   if (points.empty())
   {
      eye = unit;
      centre = unit;
      return;
   }
   // The unit is a copy, levelled with the first point so that height does not tilt the directions
   // computed from it.
   unit.z = points[0].z;
   const Point3F box = boxCentreOf(points);
   // Lies 100 units from the box centre on the unit's side, whatever the unit's real distance: a
   // unit 300 away has the viewpoint 200 in front of it, a unit 40 away has it 60 behind.
   const Point3F viewpoint = box - normalised(box - unit) * kCoverLook;
   bool bothSides = false;
   centre = angularCentre(viewpoint, points, &bothSides);
   // Points all on one side (one opponent alone) would pair with the origin: the camera looks at
   // their box centre instead.
   if (!bothSides)
      centre = Point3F(box.x, box.y, 0.0f);
   const Point3F back = normalised(centre - unit);
   // Tries distances 3, 5, 7 and so on up to 69. If none brings the view under the limit, eye
   // keeps the last and furthest one.
   for (S32 m = 3; m < 70; m += 2)
   {
      eye = unit - back * F32(m);
      if (fovFromEyeToPoint(eye, centre, planViewAspect(), points) < limit)
         return;
   }
}

// Works in two passes: the scan records when each opponent comes near the runner and leaves again,
// then the playback loop frames those near at each step. Scan times are outcome times, the clock
// on which the keys are read back through shot.outcome, and not playback times.
F32 camDoWatchForRunningPlayCam(F32 playbackFrom, F32 playbackTo, F32 clearFrom, F32 clearTo, F32 scanFrom,
                                F32 scanTo, S32 unitId)
{
   GamePlayer* unit = nullptr;
   CameraLine* line = shotOfUnit(unitId, unit);
   if (!line)
      return playbackTo;
   const S32 offence = offenceDirectionOf(*unit);

   struct Watch
   {
      S32 id = -1;
      Vector<StepKey> keys;
   };
   Vector<Watch> watches;
   for (const GamePlayer* other : runningTurn()->units)
   {
      if (other->team == unit->team)
         continue;
      // Opponents beyond the first 16 in the turn's unit order are not watched.
      if (watches.size() >= kMaxWatched)
         break;
      Watch watch;
      watch.id = other->id;
      // Starts with a default key, so the list is not empty when the scan first samples it.
      watch.keys.push_back(StepKey());
      watches.push_back(watch);
   }

   for (S32 i = 0; i < kMaxChaseSteps && scanFrom + kWatchScanStep * F32(i) <= scanTo; i++)
   {
      const F32 t = scanFrom + kWatchScanStep * F32(i);
      const F32 s = toSimTime(t);
      const Point3F runner = unitMovePositionAt(s, unitId, true);
      for (Watch& watch : watches)
      {
         const Point3F other = unitMovePositionAt(s, watch.id, true);
         const bool ahead = (offence > 0 && other.y > runner.y) || (offence < 0 && other.y < runner.y);
         const bool close = (other - runner).len() < (ahead ? kWatchAhead : kWatchBehind);
         const bool on = CameraLine::sampleStep(watch.keys, t);
         // A key is written only when the state changes. An opponent that comes within reach at 64
         // and is out of it at 128 adds two keys, on at 64 and off at 128, and nothing for the
         // scan at 96.
         if (close != on)
         {
            StepKey key;
            key.time = t;
            key.on = close ? 1 : 0;
            watch.keys.push_back(key);
         }
      }
   }

   Vector<CameraFrame> positions, targets;
   Vector<Point3F> watched;
   for (S32 i = 0; i < kMaxChaseSteps && playbackFrom + kChaseStep * F32(i) < playbackTo + kChaseStep; i++)
   {
      const ShotSample shot = sampleShot(*line, playbackFrom + kChaseStep * F32(i));
      watched.clear();
      for (const Watch& watch : watches)
         if (CameraLine::sampleStep(watch.keys, shot.outcome))
            watched.push_back(worldUnitAt(shot.sim, watch.id));
      // The shot's own frames are written again unchanged, because replaceFrames clears the old
      // ones and would otherwise leave a hole here.
      if (watched.empty())
      {
         CameraLine::insertFrame(positions, frameAt(shot.camera, shot.eye));
         CameraLine::insertFrame(targets, frameAt(shot.camera, shot.look));
         continue;
      }
      Point3F eye, centre;
      placeCameraToCover(worldUnitAt(shot.sim, unitId), watched, kCoverLimit, eye, centre);
      // Only the ground position comes from the covering camera; eye and look keep the heights of
      // the existing shot.
      CameraLine::insertFrame(positions, frameAt(shot.camera, Point3F(eye.x, eye.y, shot.eye.z)));
      CameraLine::insertFrame(targets, frameAt(shot.camera, Point3F(centre.x, centre.y, shot.look.z)));
   }
   replaceFrames(*line, clearFrom, clearTo, positions, targets);
   return playbackTo;
}

// Returns the opponent with the lowest score, which is its distance plus any curve penalty, or -1
// if the unit is not found or no opponent qualifies. On a tie the one earlier in the unit list
// stays.
S32 camGetFocusEnemyForChase(S32 unitId, F32 outcomeTime)
{
   GamePlayer* unit = findUnit(unitId);
   if (!unit)
   {
      Con::errorPrintf("camGetFocusEnemyForChase could not find player with id: %i", unitId);
      return -1;
   }
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const S32 offence = offenceDirectionOf(*unit);
   const F32 s = toSimTime(outcomeTime);
   const Point3F self = unitMovePositionAt(s, unitId, true);
   S32 best = -1;
   F32 bestScore = kFocusReach;
   for (const GamePlayer* other : runningTurn()->units)
   {
      if (other->team == unit->team)
         continue;
      const Point3F at = unitMovePositionAt(s, other->id, true);
      // With offence direction 1 and the unit at y 100, an enemy at y 20 is passed over and one at
      // y 30 still counts.
      if ((offence > 0 && at.y < self.y - kFocusBehind) || (offence < 0 && at.y > self.y + kFocusBehind))
         continue;
      F32 score = (at - self).len();
      Timeline* timeline = manager->getTimelineById(other->id);
      // An enemy 200 away with its curve above 0 scores 350 and loses to one 300 away without it.
      // A unit without a timeline gets no penalty.
      if (timeline && timeline->curves[kChaseCurve].sample(s) > 0.0f)
         score += kFocusCurveDistance;
      if (score < bestScore)
      {
         bestScore = score;
         best = other->id;
      }
   }
   return best;
}

ConsoleFunction(camDoChaseCam, F32, 8, 8, "")
{
   using TimelineScript::number;
   return camDoChaseCam(number(argv[1]), number(argv[2]), number(argv[3]), number(argv[4]),
                        TimelineScript::integer(argv[5]), TimelineScript::integer(argv[6]));
}

ConsoleFunction(camDoWatchForRunningPlayCam, F32, 8, 8, "")
{
   using TimelineScript::number;
   return camDoWatchForRunningPlayCam(number(argv[1]), number(argv[2]), number(argv[3]), number(argv[4]),
                                      number(argv[5]), number(argv[6]), TimelineScript::integer(argv[7]));
}

ConsoleFunction(camGetFocusEnemyForChase, S32, 3, 3, "")
{
   return camGetFocusEnemyForChase(TimelineScript::integer(argv[1]), TimelineScript::number(argv[2]));
}

// An unknown unit also answers 1, so the result does not tell the script whether the unit exists.
ConsoleFunction(camGetOffenseDirForPlayer, S32, 2, 2, "")
{
   const GamePlayer* unit = findUnit(TimelineScript::integer(argv[1]));
   return unit ? offenceDirectionOf(*unit) : 1;
}
