/*
 * Works out where a camera should look and how wide it must open for a set of points to fit, and
 * writes the results into the camera line's target frames and field of view curve. Unit and ball
 * positions are sampled in game coordinates, converted to world coordinates and measured against
 * the eye taken from the line's position frames, so those must be keyed first. Fitted views depend
 * on the shared plan view extent or, failing that, on the 3D view on screen. The group framing
 * near the end instead moves a Camera object directly and leaves the timeline alone.
 */
#include "game/timeline/cameraFraming.h"

#include "console/console.h"
#include "console/sim.h"
#include "game/encounter/gameCoordinates.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/timeline/cameraCollision.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/timeline.h"
#include "game/timeline/timelineScriptSupport.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "gameObjects/camera.h"
#include "gui/3d/guiTSControl.h"
#include "math/mHeading.h"
#include "math/mMatrix.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Zero until setPlanViewExtent is called; while either side is not positive, planViewAspect looks
// for a drawn view instead.
Point2F sPlanViewExtent(0.0f, 0.0f);
/// A fitted view opens this much wider than the points need.
const F32 kFovMargin = 1.25f;

// Right-handed, so that right cross forward gives up: (1, 0, 0) and (0, 1, 0) make (0, 0, 1).
Point3F cross(const Point3F& a, const Point3F& b)
{
   return Point3F(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

/// The field of view at a camera time of the line, looking at a point with the line's roll.
F32 fovAtCameraTime(const CameraLine& line, F32 t, const Point3F& at, const Vector<Point3F>& points)
{
   const Point3F eye = CameraLine::sampleFrames(line.posProgram, t);
   MatrixF basis;
   cameraLookAtTransform(eye, at, line.sampleRoll(t, 0.0f), basis);
   // The basis columns are right, forward and up in that order, while fovToCover takes right, up,
   // forward; hence 0, 2, 1.
   return fovToCover(eye, basis.getColumn(0), basis.getColumn(2), basis.getColumn(1), planViewAspect(),
                     points);
}

/// "fov\tx y": the view that covers the points looking at the centre, and the centre in game
/// coordinates.
const char* coverText(const CameraLine& line, F32 t, const Point3F& centre, const Vector<Point3F>& points)
{
   const F32 fov = fovAtCameraTime(line, t, centre, points);
   const Point2F game = worldToGameCoord(centre, false);
   char text[96];
   std::snprintf(text, sizeof(text), "%f\t%g %g", double(fov), double(game.x), double(game.y));
   // The text buffer is local and ends with this function, so the script gets the text through the
   // console's return buffer.
   return Con::cstringToReturnBuffer(text);
}

Point3F worldFocusAt(F32 simTime)
{
   return gameToWorldCoord(cameraFocusPointAt(simTime), false);
}

// Positions past this number are dropped, which hits the later times in the argument list first.
const U32 kMaxCoverPoints = 256;
/// A view keyed at a step holds this long before it moves to the next over kFovRamp.
const F32 kFovHold = 800.0f;
const F32 kFovRamp = 300.0f;
// Bounds the 5 ms loops: at most 500,000 ms of playback is keyed in one call.
const S32 kMaxLookSteps = 100000;

/// A game point given as "x y", at the focus height, in world coordinates.
Point3F worldOfText(const char* text)
{
   const Point2F p = TimelineScript::point(text);
   return gameToWorldCoord(Point3F(p.x, p.y, 10.0f), false);
}
} // namespace

void setPlanViewExtent(const Point2F& extent)
{
   sPlanViewExtent = extent;
}

Point2F planViewExtent()
{
   return sPlanViewExtent;
}

F32 planViewAspect()
{
   if (sPlanViewExtent.x > 0.0f && sPlanViewExtent.y > 0.0f)
      return sPlanViewExtent.x / sPlanViewExtent.y;
   // Otherwise the view that shows the camera: the first awake 3D view that has drawn.
   for (const GuiTSCtrl* view : GuiTSCtrl::awakeViews())
   {
      // A view that has not drawn yet has no usable extent and is passed over, so the aspect does
      // not divide by zero.
      const Point2I extent = view ? view->lastViewportExtent() : Point2I(0, 0);
      if (extent.x > 0 && extent.y > 0)
         return F32(extent.x) / F32(extent.y);
   }
   return 1.0f;
}

// Gives the full vertical angle in degrees. Each point's sideways and upward offsets are divided
// by its depth, giving tangents of half angles, and the largest decides. A point 10 deep, 10 to
// the right and 5 up needs 1 sideways and 0.5 upwards; at aspect 2 the sideways part drops to 0.5,
// and the result is 2 * atan(0.5), about 53 degrees. No points give 0.
F32 fovToCover(const Point3F& eye, const Point3F& right, const Point3F& up, const Point3F& forward,
               F32 aspect, const Vector<Point3F>& points)
{
   F32 horizontal = 0.0f, vertical = 0.0f;
   for (const Point3F& point : points)
   {
      const Point3F d = point - eye;
      const F32 depth = mDot(d, forward);
      // Points behind the eye cannot be covered by any width and would give negative tangents.
      // Depth 0 passes on purpose of the test: its offset becomes infinite and ends as 180 degrees
      // below.
      if (depth < 0.0f)
         continue;
      // A point exactly at the eye gives 0 / 0; std::max keeps its first argument against a NaN,
      // so such a point changes nothing.
      horizontal = std::max(horizontal, std::fabs(mDot(d, right)) / depth);
      vertical = std::max(vertical, std::fabs(mDot(d, up)) / depth);
   }
   // Brings the sideways tangent into vertical terms, as a view twice as wide as high shows twice
   // the tangent sideways.
   if (aspect > 0.0f)
      horizontal /= aspect;
   const F32 widest = std::max(horizontal, vertical);
   return std::isfinite(widest) ? 2.0f * std::atan(widest) * 180.0f / F32(M_PI) : 180.0f;
}

// Builds its own axes without roll, unlike fovAtCameraTime, which takes the line's roll into
// account.
F32 fovFromEyeToPoint(const Point3F& eye, const Point3F& at, F32 aspect, const Vector<Point3F>& points)
{
   Point3F forward = at - eye;
   const F32 length = forward.len();
   forward = length > 0.0f ? forward * (1.0f / length) : Point3F(0.0f, 0.0f, 1.0f);
   // The forward direction turned a quarter clockwise on the ground, so right is level. A vertical
   // view has no such direction, and the length test keeps the zero vector from being divided.
   Point3F right(forward.y, -forward.x, 0.0f);
   const F32 rightLength = right.len();
   if (rightLength > 0.0f)
      right *= 1.0f / rightLength;
   return fovToCover(eye, right, cross(right, forward), forward, aspect, points);
}

// Looks for the outermost points as seen from the viewpoint and returns the middle between them on
// the ground. From (0, 0), the points (-10, 10), (10, 10) and (0, 40) have their box centre at (0,
// 25); the first two lie furthest to either side, so the result is (0, 10). The point at 40 is
// dead ahead and does not pull the centre back.
Point3F angularCentre(const Point3F& viewpoint, const Vector<Point3F>& points, bool* bothSides)
{
   if (bothSides)
      *bothSides = false;
   if (points.empty())
      return Point3F(0.0f, 0.0f, 0.0f);
   Point2F low(points[0].x, points[0].y), high = low;
   for (const Point3F& p : points)
   {
      low.x = std::min(low.x, p.x);
      low.y = std::min(low.y, p.y);
      high.x = std::max(high.x, p.x);
      high.y = std::max(high.y, p.y);
   }
   const Point2F v(viewpoint.x, viewpoint.y);
   // The heading to the box centre is the dividing line: points are sorted by which way one turns
   // from it, and by how far.
   const F32 h0 = headingOf((low + high) * 0.5f - v);
   Point2F kept[2] = {Point2F(0, 0), Point2F(0, 0)};
   F32 widest[2] = {0.0f, 0.0f};
   for (const Point3F& p : points)
   {
      F32 turn = 0.0f;
      const F32 angle = GameMath::angleDistanceAndTurn(h0, headingOf(Point2F(p.x, p.y) - v), turn);
      const S32 side = turn > 0.0f ? 1 : 0;
      if (angle > widest[side])
      {
         widest[side] = angle;
         kept[side] = Point2F(p.x, p.y);
      }
   }
   // True only when each side has a point off the dividing line, so that both kept points are real
   // ones.
   if (bothSides)
      *bothSides = widest[0] > 0.0f && widest[1] > 0.0f;
   const Point2F middle = (kept[0] + kept[1]) * 0.5f;
   return Point3F(middle.x, middle.y, 0.0f);
}

ConsoleFunction(camGetFOVAndCenterCoverTwoPlayers, const char*, 5, 5, "")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   if (!line)
      return "";
   const F32 t = TimelineScript::number(argv[1]);
   const F32 s = toSimTime(TimelineScript::number(argv[2]));
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Vector<Point3F> points;
   for (const char* id : {argv[3], argv[4]})
   {
      // An id of -1 or one without a timeline is left out, so the view may be fitted to a single
      // unit; with neither left the script gets an empty string.
      const S32 unit = TimelineScript::integer(id);
      if (unit == -1 || !manager->getTimelineById(unit))
         continue;
      points.push_back(gameToWorldCoord(unitMovePositionAt(s, unit, false), false));
   }
   if (points.empty())
   {
      Con::errorPrintf("NO VALID PLAYER POSITIONS!?>");
      return "";
   }
   return coverText(*line, t, angularCentre(CameraLine::sampleFrames(line->posProgram, t), points), points);
}

// Arguments are the camera time, whether to pull the centre towards the ball, how far, and then
// one or more outcome times. Each unit is added once per time, so the view covers the units over
// the whole span rather than at one moment.
ConsoleFunction(camGetFOVAndCenterCoverAllPlayers, const char*, 5, 20, "")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!line || !state)
      return "";
   const F32 t = TimelineScript::number(argv[1]);
   Vector<Point3F> points;
   for (S32 i = 4; i < argc; i++)
      for (const GamePlayer* unit : state->units)
         if (points.size() < kMaxCoverPoints)
            points.push_back(gameToWorldCoord(
                unitMovePositionAt(toSimTime(TimelineScript::number(argv[i])), unit->id, false), false));
   Point3F centre = angularCentre(CameraLine::sampleFrames(line->posProgram, t), points);
   if (TimelineScript::flag(argv[2]))
   {
      const Point3F ball = worldFocusAt(toSimTime(TimelineScript::number(argv[argc - 1])));
      // A share of 0 leaves the centre, 0.25 moves it a quarter of the way and 1 puts it on the
      // ball. The view is measured after this, so it widens to keep the points in despite the
      // shift.
      centre += (ball - centre) * TimelineScript::number(argv[3]);
   }
   return coverText(*line, t, centre, points);
}

ConsoleFunction(camLookAtAllPlayers, void, 5, 5, "")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!line)
      return;
   const F32 from = TimelineScript::number(argv[1]), to = TimelineScript::number(argv[2]);
   const F32 simFrom = TimelineScript::number(argv[3]), simTo = TimelineScript::number(argv[4]);
   Vector<CameraFrame> targets;
   // Reserved at once: a long range makes up to kMaxLookSteps frames, which growing step by step
   // would copy over and over.
   if (from <= to)
      targets.reserve(U32(std::min(F64(kMaxLookSteps), std::floor((F64(to) - F64(from)) / 5.0) + 1.0)));
   FloatCurve fovs;
   F32 lastStep = 0.0f;
   for (S32 i = 0; i < kMaxLookSteps && from + 5.0f * F32(i) <= to; i++)
   {
      const F32 l = from + 5.0f * F32(i);
      // Maps the playback window evenly onto the sim window: halfway from 'from' to 'to' samples
      // halfway from simFrom to simTo.
      const F32 m = GameMath::rampFraction(l, from, to) * (simTo - simFrom) + simFrom;
      Vector<Point3F> points;
      for (const Timeline* timeline : manager->timelines())
      {
         const Point2F at = timeline->sampleMoveProgram(m, true);
         points.push_back(gameToWorldCoord(Point3F(at.x, at.y, 10.0f), false));
      }
      CameraFrame frame;
      frame.time = l;
      frame.position = worldFocusAt(m);
      targets.push_back(frame);
      // Targets are made at every step, views only every 800 ms, so that the zoom moves in calm
      // stages.
      if (i > 0 && l - lastStep < kFovHold)
         continue;
      // The new target is handed over directly, since the line's target frames still hold the old
      // ones until after the loop.
      const F32 fov = fovAtCameraTime(*line, l, frame.position, points);
      // Repeating the last value here pins the view until this step, so the change is confined to
      // the ramp. Starting at 0, the first view is keyed at 300, repeated at 800, and the second
      // is reached at 1100: steady from 300 to 800, moving from 800 to 1100.
      if (!fovs.keys.empty())
         fovs.addKey(l, fovs.keys.last().value);
      fovs.addKey(l + kFovRamp, fov * kFovMargin);
      lastStep = l;
   }
   // The old frames and keys in the window are cleared before the merge; otherwise they would mix
   // with the new ones.
   CameraLine::clearFrameRange(line->targetProgram, from, to, false);
   CameraLine::mergeFrames(line->targetProgram, targets);
   line->fovCurve().clearRange(from, to, false);
   line->fovCurve().merge(fovs);
}

ConsoleFunction(camAddFovFrameFromPos, F32, 4, 20, "")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   if (!line)
      return -1.0f;
   const F32 t = TimelineScript::number(argv[1]);
   const F32 largest = TimelineScript::number(argv[2]);
   Vector<Point3F> points;
   for (S32 i = 3; i < argc; i++)
      points.push_back(worldOfText(argv[i]));
   // Looks at the target already keyed for this time, so target frames have to be added before
   // this call. A fitted 60 degrees widens to 75, and with a largest of 70 it is keyed as 70.
   const F32 fov = std::min(
       fovAtCameraTime(*line, t, CameraLine::sampleFrames(line->targetProgram, t), points) * kFovMargin,
       largest);
   line->fovCurve().addKey(t, fov);
   return fov;
}

ConsoleFunction(camAddTargetFrameFromPos, void, 3, 20, "")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   if (!line)
      return;
   Point3F sum(0.0f, 0.0f, 0.0f);
   for (S32 i = 2; i < argc; i++)
      sum += worldOfText(argv[i]);
   CameraFrame frame;
   frame.time = TimelineScript::number(argv[1]);
   // The plain mean of the points. At least one is guaranteed by the minimum argument count, so
   // the divisor is never 0.
   frame.position = sum * (1.0f / F32(argc - 2));
   CameraLine::insertFrame(line->targetProgram, frame);
}

namespace
{
/// The ball's way over an outcome span: where it starts (game coordinates, z 0) and how far it goes.
struct BallProgress
{
   Point3F start;
   F32 length = 0.0f;
   // Kept between calls to advance, so samples must be fed in playback order.
   F32 best = 0.0f;

   BallProgress(F32 outcomeFrom, F32 outcomeTo)
   {
      start = flat(cameraFocusPointAt(toSimTime(outcomeFrom)));
      // The straight distance between the two ends, not the length of the path flown.
      length = (flat(cameraFocusPointAt(toSimTime(outcomeTo))) - start).len();
   }
   // A carrier's point has z 10 and a free ball's z 0; levelling both keeps a change of holder
   // from counting as distance.
   static Point3F flat(Point3F p)
   {
      p.z = 0.0f;
      return p;
   }
   /// The furthest part of the way the ball has come by now; it never goes back.
   F32 advance(const Point3F& ball)
   {
      // With the ends 100 apart, a ball 30 from the start gives 0.3; if it then comes back to 20,
      // the result stays 0.3.
      best = std::max(best, GameMath::rampFraction((flat(ball) - start).len(), 0.0f, length));
      return best;
   }
};
} // namespace

ConsoleFunction(processCamFOVProgressByBallProgress, void, 7, 7, "")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   if (!line)
      return;
   using TimelineScript::number;
   BallProgress progress(number(argv[3]), number(argv[4]));
   // Both end values are read before the loop, because the keys it adds would change what the
   // curve gives at these times.
   const F32 fa = line->fovCurve().sample(number(argv[1]));
   const F32 fb = line->fovCurve().sample(number(argv[2]));
   const F32 from = number(argv[5]), to = number(argv[6]);
   // Starts one step in and stops short of 'to', so neither end of the window is keyed here.
   for (S32 i = 1; i < kMaxLookSteps && from + 5.0f * F32(i) < to; i++)
   {
      const F32 g = from + 5.0f * F32(i);
      const F32 p = progress.advance(
          cameraFocusPointAt(toSimTime(CameraLine::sampleTimeProgram(line->simTimeProgram, g))));
      // The key goes in at camera time, while the ball was looked up through the sim time program.
      // Going from 40 to 60 degrees at progress 0.3 keys 46.
      line->fovCurve().addKey(CameraLine::sampleTimeProgram(line->camTimeProgram, g), fa + (fb - fa) * p);
   }
}

ConsoleFunction(camTargetProgressByBallProgress, void, 7, 7, "")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   if (!line)
      return;
   using TimelineScript::number;
   BallProgress progress(number(argv[3]), number(argv[4]));
   // Read up front, since the frames inserted below would alter these samples.
   const Point3F ta = CameraLine::sampleFrames(line->targetProgram, number(argv[1]));
   const Point3F tb = CameraLine::sampleFrames(line->targetProgram, number(argv[2]));
   const F32 from = number(argv[5]), to = number(argv[6]);
   for (S32 i = 1; i < kMaxLookSteps && from + 5.0f * F32(i) < to; i++)
   {
      const F32 v = from + 5.0f * F32(i);
      S32 holder = -1;
      const Point3F ball =
          cameraFocusPointAt(toSimTime(CameraLine::sampleTimeProgram(line->simTimeProgram, v)), &holder);
      // A free ball is passed over, but for the first sample and the last.
      if (holder == -1 && i != 1 && v + 5.0f < to)
         continue;
      // Skipped samples never reach advance, so a ball in flight does not push the progress on
      // until someone holds it or the last sample comes.
      const F32 p = progress.advance(ball);
      CameraFrame frame;
      frame.time = CameraLine::sampleTimeProgram(line->camTimeProgram, v);
      frame.position = ta + (tb - ta) * p;
      CameraLine::insertFrame(line->targetProgram, frame);
   }
}

// --- framing a group --------------------------------------------------------------------------------

void frameCameraOnGroup(Camera* camera, const Point3F& cameraPosition, Vector<Point3F>& points, bool aim,
                        Point3F& target)
{
   // Everything here is in game coordinates until the camera is placed. The eye given sets only
   // the direction of view; the distance is worked out from the points. Without aim the caller's
   // target is used as it is.
   const Point3F& eye = cameraPosition;
   if (aim)
   {
      Point2F low(10000.0f, 10000.0f), high(-10000.0f, -10000.0f);
      for (const Point3F& p : points)
      {
         low.set(std::min(low.x, p.x), std::min(low.y, p.y));
         high.set(std::max(high.x, p.x), std::max(high.y, p.y));
      }
      target = points.empty() ? Point3F(0.0f, 0.0f, 10.0f)
                              : Point3F((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, 10.0f);
   }
   Point3F view = target - eye;
   view.normalizeGuarded();
   if (aim)
   {
      // The x axis less its part along the view, hence perpendicular to it: a view of (0.6, 0.8,
      // 0) gives (0.8, -0.6, 0) once normalized. It only splits the points into two sides, which
      // are averaged later, so it does not matter which one is called right.
      Point3F right = Point3F(1.0f, 0.0f, 0.0f) - view * view.x;
      right.normalizeGuarded();
      Point3F outerRight = right, outerLeft = right;
      F32 rightAngle = -1.0f, leftAngle = -1.0f;
      for (const Point3F& p : points)
      {
         Point3F d = p - eye;
         d.normalizeGuarded();
         // Rounding can push the product of two unit vectors just past 1, where acos gives NaN;
         // the clamp prevents that.
         const F32 angle = std::acos(std::max(-1.0f, std::min(mDot(d, view), 1.0f)));
         F32& best = mDot(d, right) > 0.0f ? rightAngle : leftAngle;
         if (angle > best)
         {
            best = angle;
            (mDot(d, right) > 0.0f ? outerRight : outerLeft) = d;
         }
      }
      // Halfway between two directions of equal length, so it halves the angle between the
      // outermost points. The target is where this direction meets z 0: from height 50 with a
      // middle of (0, 0.8, -0.5) the scale is 100, putting the target 80 ahead.
      const Point3F middle = outerLeft + (outerRight - outerLeft) * 0.5f;
      // A level middle never meets the ground: the box centre stays the target.
      if (std::fabs(middle.z) > 1e-6f)
         target = eye + middle * (-eye.z / middle.z);
      view = target - eye;
      view.normalizeGuarded();
   }
   F32 widest = -1.0f, deepest = -1.0f;
   for (const Point3F& p : points)
   {
      // Depth is how much nearer to the camera than the target a point lies. Sliding the point
      // along the view by that much puts it level with the target, leaving the sideways distance.
      // With the target at the origin and a view of (0, 1, 0), the point (30, -40, 0) has depth 40
      // and distance 30.
      const F32 depth = mDot(target - p, view);
      widest = std::max(widest, (target - (p + view * depth)).len());
      deepest = std::max(deepest, depth);
   }
   widest += 120.0f;
   Con::normalPrintf("max dist from center: %f camera fov: %f", double(widest), 115.0);
   // The angle is half of the 115 degrees logged above, in radians. The camera backs off far
   // enough for the width, but at least 30 past the nearest point: a distance of 30 becomes 150
   // with the margin and asks for about 76, while depth 40 asks for 70, so 76 wins.
   const F32 distance = std::max(deepest + 30.0f, 0.8f * widest / std::tan(1.0035644f));
   // The caller's list is used up even when there is no camera to place; the target remains as the
   // result.
   points.clear();
   if (!camera)
      return;
   // Placed first with its old rotation, then turned, so that it aims from the new position.
   camera->placeAt(gameToWorldCoord(target - view * distance, false), camera->getRotation());
   camera->lookAt(gameToWorldCoord(target, false));
}

namespace
{
Camera* findCameraOrComplain(const char* name)
{
   // The cast gives null both for an unknown name and for an object that is no Camera, so both get
   // the same message.
   Camera* camera = dynamic_cast<Camera*>(Sim::lookupObject(name));
   if (!camera)
      Con::normalPrintf("could not find camera: %s", name);
   return camera;
}
} // namespace

ConsoleFunction(testCameraViewGroup, void, 5, 5, "")
{
   Camera* camera = findCameraOrComplain(argv[1]);
   if (!camera)
      return;
   const Point3F eye(TimelineScript::number(argv[2]), TimelineScript::number(argv[3]),
                     TimelineScript::number(argv[4]));
   Vector<Point3F> points;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (TurnState* state = manager ? manager->getTurnState() : nullptr)
      for (GamePlayer* unit : state->units)
      {
         // Takes where the units stand in the turn state now, not a sample from their timelines.
         const Point2F at = unit->getPosition();
         points.push_back(Point3F(at.x, at.y, 10.0f));
      }
   // A placeholder: with aim set, the framing overwrites the target before reading it.
   Point3F target(-1.0f, -1.0f, -1.0f);
   frameCameraOnGroup(camera, eye, points, true, target);
}

ConsoleFunction(testSetCameraPos, void, 8, 8, "")
{
   Camera* camera = findCameraOrComplain(argv[1]);
   if (!camera)
      return;
   // Reads three consecutive arguments as a game point: 2 to 4 are the camera's position, 5 to 7
   // what it looks at.
   auto point = [&](S32 first)
   {
      return gameToWorldCoord(Point3F(TimelineScript::number(argv[first]),
                                      TimelineScript::number(argv[first + 1]),
                                      TimelineScript::number(argv[first + 2])),
                              false);
   };
   camera->placeAt(point(2), camera->getRotation());
   camera->lookAt(point(5));
}

ConsoleFunction(setOtherCamera, void, 2, 2, "")
{
   // A name no camera has says so and leaves no other camera.
   Camera* camera = findCameraOrComplain(argv[1]);
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->otherCamera = camera;
}

ConsoleFunction(testDoCamera, void, 2, 2, "")
{
   findCameraOrComplain(argv[1]);
}

ConsoleFunction(tickOutcomeCamera, void, 2, 2, "")
{
   Camera* camera = findCameraOrComplain(argv[1]);
   if (!camera)
      return;
   // The point the outcome camera last looked from, in game coordinates, converted as rendered.
   const Point3F eye = DedavudeZozoroz::instance()
                           ? DedavudeZozoroz::instance()->outcomeCameraMatrix.getPosition()
                           : Point3F(0.0f, 0.0f, 0.0f);
   const Point3F at = gameToWorldCoord(worldToGameCoord3D(eye, true), true);
   camera->placeAt(at, camera->getRotation());
   camera->lookAt(at);
}
