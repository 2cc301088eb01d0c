/*
 * Writes camera moves into the match manager's camera timeline: the view at the two end times is
 * sampled from the position and target programs, and the frames between go back into the same
 * programs. The swing builds its frames in local lists and merges them only once they are
 * complete, so a refused swing leaves the timeline as it was; the straight blend inserts frame by
 * frame. Easing rests on applySpeedCurve, which turns speeds into a time program that the swing
 * then reads backwards with invertTimeProgram. The console functions at the end only convert their
 * arguments.
 */
#include "game/timeline/cameraMoves.h"
#include "game/timeline/keyedLists.h"

#include "console/console.h"
#include "game/encounter/gameCoordinates.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/floatCurve.h"
#include "game/timeline/timelineScriptSupport.h"
#include "game/timeline/turnVariants.h"
#include "game/world/angleGeometry.h"
#include "math/mHeading.h"
#include "math/mathUtils.h"

#include <algorithm>
#include <cmath>

namespace
{
// The swing samples f = j / 5000, so its last frame lies just short of the end.
const S32 kSwingFrames = 5000;
const S32 kDirections = 1000;
// A factor on the view vector, not a distance: the view line reaches 500 times as far as the
// target.
const F32 kViewReach = 500.0f;
/// The most steps a speed curve is walked in.
const F32 kMaxCurveSteps = 1000000.0f;
/// The most frames a straight blend writes (100 s of camera time); each goes in by a sorted insert.
const F32 kMaxBlendFrames = 20000.0f;

Point3F unitOrSame(const Point3F& v)
{
   // A zero vector comes back unchanged instead of being divided by zero, so callers cannot count
   // on length 1.
   const F32 length = v.len();
   return length > 0.0f ? v * (1.0f / length) : v;
}

Point3F worldPoint(F32 x, F32 y)
{
   return gameToWorldCoordFrom2D(Point2F(x, y), false);
}

Point3F nearestOn(const Point3F& a, const Point3F& b, const Point3F& p)
{
   Point3F out;
   MathUtils::nearestPointOnSegment(&out, a, b, p);
   return out;
}

/// Directions from u0 towards u1, keyed by their angle from u0.
Vector<CameraFrame> directionTable(const Point3F& u0, const Point3F& u1)
{
   // The table borrows CameraFrame so that sampleFrames can look directions up: 'time' holds an
   // angle in radians and 'position' a unit vector. Equal steps along the chord are not equal
   // turns: across a right angle, a quarter of the chord is about 18.4 degrees, not 22.5. Keying
   // by angle evens out the turn.
   Vector<CameraFrame> table;
   CameraFrame first;
   first.position = u0;
   table.push_back(first);
   for (S32 j = 1; j < kDirections; j++)
   {
      const Point3F d = unitOrSame(u0 + (u1 - u0) * (F32(j) / F32(kDirections)));
      // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives
      // NaN; the clamp prevents that.
      const F32 angle = std::acos(std::clamp(mDot(d, u0), -1.0f, 1.0f));
      if (!std::isfinite(angle))
         continue;
      CameraFrame entry;
      entry.time = angle;
      entry.position = d;
      table.push_back(entry);
   }
   return table;
}

using CameraFrames::frameAt;

/// A time program from a speed curve of the given keys, from playback time 0; its length.
F32 easedProgram(Vector<TimeProgramEntry>& program, std::initializer_list<std::pair<F32, F32>> keys, F32 step)
{
   FloatCurve curve;
   for (const auto& key : keys)
      curve.addKey(key.first, key.second);
   // The program is entered from playback time 0, so the last entry's time is also the length.
   return applySpeedCurve(program, curve, 0.0f, 0.0f, step);
}
} // namespace

F32 applySpeedCurve(Vector<TimeProgramEntry>& program, FloatCurve& curve, F32 start, F32 offset, F32 step)
{
   Vector<TimeProgramEntry> aside;
   for (const TimeProgramEntry& entry : program)
      if (entry.time > start)
         aside.push_back(entry);
   KeyedList::eraseIf(program, [&](const TimeProgramEntry& entry) { return entry.time > start; });
   F32 last = start;
   // Without keys or a usable step, 'last' stays at 'start', so the entries set aside go back
   // below with their times unchanged.
   if (!curve.keys.empty() && step > 0.0f && std::isfinite(step))
   {
      const F32 first = curve.keys.first().time;
      const F32 end = curve.keys.last().time;
      TimeProgramEntry entry;
      entry.time = start;
      entry.value = first;
      // A key already at the start takes the section's first value: two keys of one time would
      // leave the old value read at the start of a program.
      KeyedList::insertReplacing(program, entry);
      // The last key's own time gets no entry: a curve from 0 to 1000 with step 1 writes steps 1
      // to 999. A curve with a single key writes just the start entry.
      const F32 steps = std::min((end - first) / step, kMaxCurveSteps);
      F32 playback = start;
      for (S32 i = 1; F32(i) < steps; i++)
      {
         const F32 t = first + step * F32(i);
         const F32 speed = curve.sample(t);
         // A stopped or backward speed would never get there: it counts as the slowest there is.
         playback += step / (speed > 1e-4f && std::isfinite(speed) ? speed : 1e-4f);
         entry.time = playback;
         entry.value = t + offset;
         entry.sectionId = -2;
         program.push_back(entry);
         last = playback;
      }
   }
   for (TimeProgramEntry& entry : aside)
   {
      // Later entries keep their distances to each other and move on by the playback time the new
      // section takes.
      entry.time += last - start;
      program.push_back(entry);
   }
   curve.reset();
   return last;
}

bool camTransRotateBroFrames(F32 start, F32 end, F32 ax, F32 ay, F32 bx, F32 by)
{
   CameraLine* line = TimelineScript::cameraTimeline();
   if (!line)
      return false;
   // Written as a negated comparison so that a NaN time is refused as well.
   if (!(end > start))
   {
      Con::errorPrintf("camTransRotateBroFrames - the move ends before it starts (%g to %g)", double(start),
                       double(end));
      return false;
   }
   const Point3F p0 = CameraLine::sampleFrames(line->posProgram, start);
   const Point3F p1 = CameraLine::sampleFrames(line->posProgram, end);
   const Point3F t0 = CameraLine::sampleFrames(line->targetProgram, start);
   const Point3F t1 = CameraLine::sampleFrames(line->targetProgram, end);
   // The start view line is searched for the point nearest a, the end view line for the point
   // nearest b. The look-at point later travels from the first to the second, which is also the
   // centre of the swing.
   const Point3F c0 = nearestOn(p0, p0 + (t0 - p0) * kViewReach, worldPoint(ax, ay));
   const Point3F pivot = nearestOn(p1, p1 + (t1 - p1) * kViewReach, worldPoint(bx, by));
   const F32 r0 = (p0 - pivot).len();
   const F32 r1 = (p1 - pivot).len();
   const Point3F u0 = unitOrSame(p0 - pivot);
   const Point3F u1 = unitOrSame(p1 - pivot);
   // In radians like the keys of the direction table, so f * swing can be looked up there
   // directly.
   const F32 swing = std::acos(std::clamp(mDot(u1, u0), -1.0f, 1.0f));
   const Vector<CameraFrame> directions = directionTable(u0, u1);

   Vector<TimeProgramEntry> targetProgram;
   const F32 targetLength =
       easedProgram(targetProgram, {{0.0f, 4.0f}, {800.0f, 4.0f}, {1000.0f, 1.0f}}, 1.0f);
   auto targetProgress = [&](F32 f)
   {
      // Speed 4 covers the first 800 units in 200 of playback, and the slower rest takes
      // relatively longer. Read backwards, the look-at point lags behind the camera's progress at
      // first and catches up over the last fifth.
      return targetLength > 0.0f ? CameraLine::invertTimeProgram(targetProgram, f * 1000.0f) / targetLength
                                 : f;
   };

   Vector<CameraFrame> positions, targets;
   bool underGround = false;
   Point3F previousUp;
   for (S32 j = 0; j < kSwingFrames; j++)
   {
      const F32 f = F32(j) / F32(kSwingFrames);
      const Point3F d = CameraLine::sampleFrames(directions, f * swing);
      const Point3F camera = pivot + d * (r0 + (r1 - r0) * f);
      if (camera.z < 1.0f)
      {
         // The frames gathered so far are thrown away and the whole move is rebuilt below; mixing
         // both paths would make the camera jump.
         underGround = true;
         break;
      }
      const Point3F target = c0 + (pivot - c0) * targetProgress(f);
      Point3F right, forward, up;
      cameraBasisFromDirection(unitOrSame(target - camera), 0.0f, right, forward, up);
      // A view straight down gets a sideways up, at right angles to its neighbours': a turn of a
      // right angle or more between two frames is the view going over the top.
      if (j > 0 && mDot(up, previousUp) <= 0.0f)
      {
         Con::normalPrintf(
             "camTransRotateBroFrames: this lerp goes 'over the top' so we have changed it to the "
             "alternative, likely a simplecut");
         return false;
      }
      previousUp = up;
      const F32 time = start + (end - start) * f;
      positions.push_back(frameAt(time, camera));
      targets.push_back(frameAt(time, target));
   }
   if (underGround)
   {
      positions.clear();
      targets.clear();
      Con::normalPrintf("camTransRotateBroFrames: the lerp would go under ground, so we have taken steps.");
      for (S32 k = 0; k < kSwingFrames; k++)
      {
         const F32 f = F32(k) / F32(kSwingFrames);
         Point3F d = CameraLine::sampleFrames(directions, f * swing);
         // Without its height the direction is shorter than 1, so it is made a unit vector again
         // to keep the horizontal distance to the pivot at r.
         d.z = 0.0f;
         d = unitOrSame(d);
         const F32 r = r0 + (r1 - r0) * f;
         const Point3F camera(pivot.x + d.x * r, pivot.y + d.y * r,
                              p0.z + (p1.z - p0.z) * GameMath::rampFraction(f, 0.0f, 0.8f));
         // The flattened move uses only nine tenths of the span: from 0 to 1000 its frames stop
         // just short of 900, before the easing below shifts them.
         const F32 time = start + 0.9f * (end - start) * f;
         positions.push_back(frameAt(time, camera));
         targets.push_back(frameAt(time, c0 + (pivot - c0) * f));
      }
   }

   // Slow in over the first tenth, slow out over the last fifth.
   const F32 span = end - start;
   Vector<TimeProgramEntry> timing;
   // The middle 70 percent runs at speed 1, the ends more slowly, so the program is longer than
   // the span. The factor span / timingLength squeezes it back, and 'start' is added because its
   // playback counts from 0.
   const F32 timingLength = easedProgram(
       timing, {{start, 0.01f}, {start + 0.1f * span, 1.0f}, {end - 0.2f * span, 1.0f}, {end, 0.01f}},
       span / 1000.0f);
   if (timingLength > 0.0f)
      for (Vector<CameraFrame>* frames : {&positions, &targets})
         for (CameraFrame& frame : *frames)
            frame.time = start + CameraLine::invertTimeProgram(timing, frame.time) * span / timingLength;
   // An existing frame wins over a new one of the same time. Older frames inside the span are not
   // removed and stay among the new ones.
   CameraLine::mergeFrames(line->posProgram, positions);
   CameraLine::mergeFrames(line->targetProgram, targets);
   return true;
}

void camOrganiseTransitionalCamFrames(F32 start, F32 end, bool usePoint, F32 x, F32 y)
{
   CameraLine* line = TimelineScript::cameraTimeline();
   if (!line)
      return;
   // All four points are read before the loop, whose inserts change the programs they come from.
   const Point3F p0 = CameraLine::sampleFrames(line->posProgram, start);
   const Point3F p1 = CameraLine::sampleFrames(line->posProgram, end);
   const Point3F t0 = CameraLine::sampleFrames(line->targetProgram, start);
   Point3F t1 = CameraLine::sampleFrames(line->targetProgram, end);
   if (usePoint)
      t1 = nearestOn(p1, t1, worldPoint(x, y));
   const Point3F d0 = unitOrSame(t0 - p0);
   const Point3F d1 = unitOrSame(t1 - p1);
   // An empty span passes and writes one frame; a backward or NaN span, or one of 100 s or more,
   // does not. This also guarantees that the open loop below ends.
   if (!(end >= start) || !((end - start) / 5.0f < kMaxBlendFrames))
   {
      Con::errorPrintf("camOrganiseTransitionalCamFrames - no blend from %g to %g", double(start),
                       double(end));
      return;
   }
   for (S32 i = 0;; i++)
   {
      const F32 a = start + 5.0f * F32(i);
      // The last frame lands exactly on the end: from 0 to 12 the times are 0, 5, 10 and 12.
      const F32 time = std::min(a, end);
      const F32 c = GameMath::rampFraction(time, start, end);
      const Point3F position = p0 + (p1 - p0) * c;
      // Without a point the view directions are blended, not the targets, and the look-at point is
      // set at most one unit ahead of the camera, so the old view distance is not kept.
      const Point3F target = usePoint ? t0 + (t1 - t0) * c : position + (d0 + (d1 - d0) * c);
      CameraLine::insertFrame(line->posProgram, frameAt(time, position));
      CameraLine::insertFrame(line->targetProgram, frameAt(time, target));
      if (time >= end)
         break;
   }
}

F32 findDegreeChangeForLerp(F32 t0, F32 t1)
{
   CameraLine* line = TimelineScript::cameraTimeline();
   if (!line)
      return 0.0f;
   auto heading = [&](F32 t)
   {
      // Only the horizontal part of the view counts; a pure tilt up or down gives no turn.
      const Point3F view =
          CameraLine::sampleFrames(line->targetProgram, t) - CameraLine::sampleFrames(line->posProgram, t);
      return headingOf(Point2F(view.x, view.y));
   };
   // The difference goes the short way round: headings of 350 and 10 degrees are 20 apart.
   return headingDifference(heading(t0), heading(t1));
}

ConsoleFunction(camTransRotateBroFrames, bool, 7, 7, "")
{
   using TimelineScript::number;
   // The result lets the script choose another transition when the swing is refused.
   return camTransRotateBroFrames(number(argv[1]), number(argv[2]), number(argv[3]), number(argv[4]),
                                  number(argv[5]), number(argv[6]));
}

ConsoleFunction(camOrganiseTransitionalCamFrames, void, 6, 6, "")
{
   using TimelineScript::number;
   camOrganiseTransitionalCamFrames(number(argv[1]), number(argv[2]), TimelineScript::integer(argv[3]) != 0,
                                    number(argv[4]), number(argv[5]));
}

ConsoleFunction(findDegreeChangeForLerp, F32, 3, 3, "")
{
   return findDegreeChangeForLerp(TimelineScript::number(argv[1]), TimelineScript::number(argv[2]));
}
