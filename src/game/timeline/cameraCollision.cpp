/*
 * Samples the camera timeline's path in 50 ms steps and tests it against the units' move programs
 * and the turn's walls, to report a collision, to lift the path, or to flag walls the picture
 * should leave out. Camera frames are in world coordinates, units and walls in game coordinates,
 * so camera points are converted before they are compared. The tests run on the turn state's walls
 * but the flags sit on the encounter's, and the two are matched by box centre. Flags add up from
 * call to call until unhideAllBlocks clears them.
 */
#include "game/timeline/cameraCollision.h"

#include "console/console.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameCoordinates.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/timeline.h"
#include "game/timeline/timelineScriptSupport.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"

namespace
{
const F32 kStep = 50.0f;
// Compared with a squared length, which spares the root: 15 game units squared.
const F32 kUnitClearance2 = 225.0f;
// Both limits are the camera's world height. At 2.5 a low wall no longer counts but a taller one
// does; from 3 up no wall counts.
const F32 kLowCamera = 3.0f;
const F32 kLowWallCamera = 2.0f;
const F32 kLift = 5.0f;
/// The longest window tested: 100,000 steps (5,000 s).
const S32 kMaxSteps = 100000;

/// The ball's position at t: its second keyframe's while that lies ahead.
Point3F ballAt(const Timeline& ball, F32 t, S32& holder)
{
   const Timeline::BallSample sample = ball.sampleBallKeyframes(t, false);
   holder = sample.holder;
   // With keyframes at 0 and 400, a t of 100 gives the position keyed at 400, while the holder
   // still comes from the sample at 100.
   if (ball.ballKeys.size() > 1 && ball.ballKeys[1].time > t)
      return ball.ballKeys[1].position;
   return sample.position;
}
} // namespace

Point3F cameraFocusPointAt(F32 t, S32* holder)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const Timeline* ball = manager ? manager->ballTimeline() : nullptr;
   S32 who = -1;
   Point3F position(0.0f, 0.0f, 0.0f);
   if (ball)
      position = ballAt(*ball, t, who);
   if (holder)
      *holder = who;
   // A holder without a timeline falls back to the ball's own point, though its id has already
   // been reported through holder.
   const Timeline* carrier = who != -1 && manager ? manager->getTimelineById(who) : nullptr;
   if (!carrier)
   {
      const Point2F game = worldToGameCoord2D(Point2F(position.x, position.y), false);
      return Point3F(game.x, game.y, 0.0f);
   }
   // Move programs are in game coordinates already, so only the ball's point above needs
   // converting.
   const Point2F at = carrier->sampleMoveProgram(t, false);
   return Point3F(at.x, at.y, 10.0f);
}

Point3F unitMovePositionAt(F32 t, S32 unitId, bool skipLoco)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const Timeline* timeline = manager ? manager->getTimelineById(unitId) : nullptr;
   const Point2F at = timeline ? timeline->sampleMoveProgram(t, skipLoco) : Point2F(0.0f, 0.0f);
   return Point3F(at.x, at.y, 10.0f);
}

bool cameraCollides(F32 t0, F32 t1)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   CameraLine* line = manager ? manager->cameraTimeline() : nullptr;
   if (!line)
      return false;
   TurnState* state = manager->getTurnState();
   // Each time is computed from the index, so rounding does not add up over a long window. With t1
   // below t0 nothing is sampled and the answer is false.
   for (S32 i = 0; i < kMaxSteps && t0 + kStep * F32(i) <= t1; i++)
   {
      const F32 t = t0 + kStep * F32(i);
      // Position frames are keyed by camera time, so the playback time goes through the camera
      // time program first.
      const Point3F camera =
          CameraLine::sampleFrames(line->posProgram, CameraLine::sampleTimeProgram(line->camTimeProgram, t));
      const Point2F ground = worldToGameCoord(camera, false);
      for (const Timeline* timeline : manager->timelines())
         if ((timeline->sampleMoveProgram(t, true) - ground).lenSquared() < kUnitClearance2)
            return true;
      // The turn state is needed for walls only; without it the unit test above still counts.
      if (camera.z >= kLowCamera || !state)
         continue;
      const Point3F focus = cameraFocusPointAt(t);
      // The cast reports what it crossed through the turn state's own hits, which are read right
      // after it.
      if (!state->castSegment(ground, Point2F(focus.x, focus.y), nullptr, 1, false, false))
         continue;
      for (const SegmentHit& hit : state->hits)
      {
         if (!hit.object || !hit.object->isWall())
            continue;
         const WallBase* wall = static_cast<const WallBase*>(hit.object);
         if (!(wall->lowWall && camera.z >= kLowWallCamera))
            return true;
      }
   }
   return false;
}

void liftCameraOutOfCollisions()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   CameraLine* line = manager ? manager->cameraTimeline() : nullptr;
   // The span gives 1,001 samples. The path is tested once, before the lift, so one that still
   // collides afterwards rises again only with another call.
   if (!line || !cameraCollides(0.0f, 50000.0f))
      return;
   for (CameraFrame& frame : line->posProgram)
      frame.position.z += kLift;
   Point3F target(0.0f, 0.0f, 0.0f);
   S32 holder = -1;
   if (const Timeline* ball = manager->ballTimeline())
      target = ballAt(*ball, 0.0f, holder);
   // A held ball gives way to its carrier's position at time 0, converted to world coordinates
   // like the ball's. With no ball timeline the target stays at the world origin.
   if (holder != -1)
      target = gameToWorldCoordFrom2D(
          Point2F(unitMovePositionAt(0.0f, holder, false).x, unitMovePositionAt(0.0f, holder, false).y),
          false);
   for (CameraFrame& frame : line->targetProgram)
      frame.position = target;
}

namespace
{
/// How far ahead of a low camera walls are hidden, in game units.
const F32 kHideReach = 40.0f;

/// The scenery blocks: the walls of the manager's encounter.
Vector<WallBase*>* sceneryBlocks()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   return encounter && encounter->terrain ? &encounter->terrain->walls : nullptr;
}

/// Flags the first block whose box centre is exactly the wall's.
void hideBlockOf(Vector<WallBase*>& blocks, const WallBase& wall)
{
   // The comparison is exact, so a wall whose centre differs at all flags nothing. Where blocks
   // share a centre only the first is flagged, yet isCameraHiddenWall then finds them all by that
   // centre.
   const Point2F centre = wall.boxCentre();
   for (WallBase* block : blocks)
      if (block->boxCentre() == centre)
      {
         block->cameraHidden = true;
         return;
      }
}
} // namespace

void hideBlocksInFrontOfCamera()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   CameraLine* line = manager ? manager->cameraTimeline() : nullptr;
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   Vector<WallBase*>* blocks = sceneryBlocks();
   if (!line || line->posProgram.empty() || !state || !state->terrain || !blocks)
      return;
   // Time here is camera time, read straight from the position frames: the whole path is walked,
   // whichever part a playback window shows.
   const F32 last = line->posProgram.last().time;
   Vector<ObjectBase*> candidates;
   for (S32 i = 0; i < kMaxSteps && kStep * F32(i) <= last; i++)
   {
      const F32 t = kStep * F32(i);
      const Point3F camera = CameraLine::sampleFrames(line->posProgram, t);
      if (camera.z >= kLowCamera)
         continue;
      const Point2F ground = worldToGameCoord(camera, false);
      Point2F ahead = worldToGameCoord(CameraLine::sampleFrames(line->targetProgram, t), false) - ground;
      const F32 length = ahead.len();
      // A target (30, 40) away, 50 units, becomes (24, 32), 40 units. A target straight above or
      // below the camera has no ground direction, and the segment shrinks to the camera's own
      // point.
      ahead = length > 0.0f ? ahead * (kHideReach / length) : Point2F(0.0f, 0.0f);
      candidates.clear();
      state->gatherAlongSegment(candidates, nullptr, ground, ground + ahead, 1);
      for (const ObjectBase* candidate : candidates)
      {
         if (!candidate->isWall())
            continue;
         // The isWall test above is what makes this cast valid.
         const WallBase* wall = static_cast<const WallBase*>(candidate);
         if (!(wall->lowWall && camera.z >= kLowWallCamera))
            hideBlockOf(*blocks, *wall);
      }
   }
}

void unhideAllBlocks()
{
   if (Vector<WallBase*>* blocks = sceneryBlocks())
      for (WallBase* block : *blocks)
         block->cameraHidden = false;
}

void cameraHiddenWallCentres(Vector<Point2F>& centres)
{
   centres.clear();
   if (Vector<WallBase*>* blocks = sceneryBlocks())
      for (const WallBase* block : *blocks)
         if (block->cameraHidden)
            centres.push_back(block->boxCentre());
}

bool isCameraHiddenWall(const WallBase& wall, const Vector<Point2F>& hiddenCentres)
{
   if (wall.cameraHidden)
      return true;
   const Point2F centre = wall.boxCentre();
   for (const Point2F& hidden : hiddenCentres)
      if (hidden == centre)
         return true;
   return false;
}

F32 speedOfFocusPlayerAtTime(F32 outcomeTime)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const Timeline* ball = manager ? manager->ballTimeline() : nullptr;
   if (!ball)
      return -1.0f;
   const F32 s = toSimTime(outcomeTime);
   const S32 holder = ball->nearestBallHolder(s);
   const Timeline* carrier = holder != -1 ? manager->getTimelineById(holder) : nullptr;
   if (!carrier || carrier->animProgram.empty())
      return -1.0f;
   // Sim time 0 takes the first event without a lookup; at other times a lookup that finds no
   // event gives -1, just like a missing carrier.
   const AnimProgramEvent* event = s == 0.0f ? &carrier->animProgram.first() : carrier->eventAt(s);
   return event ? event->speed : -1.0f;
}

// The argument counts include the function's name in argv[0], so 3 means two script arguments.
ConsoleFunction(checkIfThereIsCamCollision, bool, 3, 3, "")
{
   return cameraCollides(TimelineScript::number(argv[1]), TimelineScript::number(argv[2]));
}

ConsoleFunction(hideBlocksThatCollideCam, void, 1, 1, "")
{
   hideBlocksInFrontOfCamera();
}

ConsoleFunction(unhideAllBlocks, void, 1, 1, "")
{
   unhideAllBlocks();
}

ConsoleFunction(tryToSortOutCamBlockCols, void, 1, 1, "")
{
   liftCameraOutOfCollisions();
}

ConsoleFunction(speedOfFocusPlayerAtTime, F32, 2, 2, "")
{
   return speedOfFocusPlayerAtTime(TimelineScript::number(argv[1]));
}
