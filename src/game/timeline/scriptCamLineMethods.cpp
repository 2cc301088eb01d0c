// The console methods that bend an imported shot to the play being replayed: moving, turning and
// stretching it in space and time, making it follow or aim at a unit or the ball, and copying a
// window of it into the match manager's camera timeline.

#include "console/console.h"
#include "console/sim.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/timeline/cameraCollision.h"
#include "game/timeline/cameraNoise.h"
#include "game/timeline/scriptCamLine.h"
#include "game/timeline/timeline.h"
#include "game/timeline/timelineScriptSupport.h"
#include "game/world/angleGeometry.h"
#include "gameObjects/effects/effectText.h"
#include "math/mMatrix.h"
#include "math/mathUtils.h"

#include <cstdio>
#include <cstdlib>

using TimelineScript::flag;
using TimelineScript::integer;
using TimelineScript::number;

namespace
{
/// How far the aiming line reaches along the view direction on either side of the camera.
constexpr F32 kAimReach = 500.0f;
/// The step of the follow and aim passes, in playback milliseconds.
constexpr F32 kPassStep = 5.0f;

// Camera positions and targets shift by the same offset, so the view direction and its length stay
// as they were.
void translateFrames(CameraLine& line, const Point3F& offset)
{
   for (CameraFrame& frame : line.posProgram)
      frame.position += offset;
   for (CameraFrame& frame : line.targetProgram)
      frame.position += offset;
}

// Turns the shot about the vertical axis through the world origin, not about its own middle, so a
// shot lying elsewhere also swings to a new place. Move it to the origin first
// (camImportGetAroundZeroZero) when it should turn on the spot.
void rotateFrames(CameraLine& line, F32 degrees)
{
   MatrixF rotation;
   makeZRotationMatrix(degrees * F32(M_PI) / 180.0f, &rotation);
   for (CameraFrame& frame : line.posProgram)
      frame.position = rotation.mulP(frame.position);
   for (CameraFrame& frame : line.targetProgram)
      frame.position = rotation.mulP(frame.position);
}

// Divides the distance between the points in argv[2] to argv[5] by the reference length in
// argv[6], which must not be 0. From (0, 0) to (30, 40) with a reference of 25 the ratio is 50 /
// 25 = 2.
F32 playLengthRatio(const char* const* argv)
{
   const Point2F a(number(argv[2]), number(argv[3]));
   const Point2F b(number(argv[4]), number(argv[5]));
   return (b - a).len() / number(argv[6]);
}

/// The centre of the manager's game zone in world coordinates, z 0.
Point3F gameZoneCentre()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   GameTrigger* zone = manager ? manager->gameZoneTrigger() : nullptr;
   // Without a manager or a zone, the origin of the game coordinates serves as the centre.
   if (!zone)
      return gameToWorldCoord(Point3F(0.0f, 0.0f, 0.0f), false);
   const Point2F centre = zone->rect.point + zone->rect.extent * 0.5f;
   return gameToWorldCoord(Point3F(centre.x, centre.y, 0.0f), false);
}

void printFrames(const char* header, const Vector<CameraFrame>& frames)
{
   Con::errorPrintf("%s", header);
   for (U32 i = 0; i < frames.size(); i++)
      Con::errorPrintf("     ** %i : time: %f,  pos: %f %f", S32(i), double(frames[i].time),
                       double(frames[i].position.x), double(frames[i].position.y));
}

// Takes the sign of the cross product of a-to-b and a-to-p, ignoring z. With a (0, 0), b (10, 0)
// and p (5, 3) it is 3 * 10 - 0 = 30, so p is left; a point exactly on the line gives 0 and counts
// as not left.
bool leftOf(const Point2F& a, const Point2F& b, const Point3F& p)
{
   return (p.y - a.y) * (b.x - a.x) - (b.y - a.y) * (p.x - a.x) > 0.0f;
}

/// The ease keys of two texts of blank-separated words, paired by position: every word of the
/// times makes a key; a word that is no number reads 0, as does a missing value.
FloatCurve easeCurve(const char* times, const char* values)
{
   // The values are collected first because the pass over the times sees one word at a time and
   // picks its value by index. Times "0 0.5 1" with values "0 1" give the keys (0, 0), (0.5, 1)
   // and (1, 0); surplus values are ignored.
   Vector<F32> valueList;
   EffectText::forEachWord(values, [&](const String& word) { valueList.push_back(number(word.chars())); });
   FloatCurve curve;
   U32 index = 0;
   EffectText::forEachWord(times,
                           [&](const String& word)
                           {
                              curve.addKey(number(word.chars()),
                                           index < valueList.size() ? valueList[index] : 0.0f);
                              index++;
                           });
   return curve;
}

/// The point nearest to p on the shot's line of view at c, reaching kAimReach views either way.
Point3F nearestOnView(CameraLine& shot, F32 c, const Point3F& p)
{
   const Point3F position = CameraLine::sampleFrames(shot.posProgram, c);
   // The view vector is not normalised, so the reach grows with the distance from camera to
   // target: a target 2 units away gives a line of 1000 units to either side.
   const Point3F view = CameraLine::sampleFrames(shot.targetProgram, c) - position;
   Point3F nearest;
   MathUtils::nearestPointOnSegment(&nearest, position - view * kAimReach, position + view * kAimReach, p);
   return nearest;
}

// One playback time seen on two clocks. The offset shifts the shot's clock alone: a camera time of
// 5200 with an offset of 5000 reads the shot at 200, while the simulation time stays the same.
struct PassTimes
{
   F32 camera;
   F32 sim;
};

/// The shot time (the camera timeline's camera time less the offset) and the simulation time of a
/// playback time.
PassTimes passTimes(const CameraLine& timeline, F32 playback, F32 offset)
{
   return {CameraLine::sampleTimeProgram(timeline.camTimeProgram, playback) - offset,
           toSimTime(CameraLine::sampleTimeProgram(timeline.simTimeProgram, playback))};
}

Point3F worldUnitAt(F32 simTime, S32 unit, bool skipLoco)
{
   return gameToWorldCoord(unitMovePositionAt(simTime, unit, skipLoco), false);
}

// Moves the camera positions alone. The callers replace the target program straight afterwards, so
// the old targets need no shift.
void recentre(CameraLine& shot, const Point3F& from, const Point3F& to)
{
   for (CameraFrame& frame : shot.posProgram)
      frame.position += to - from;
}

CameraFrame frameAt(F32 time, const Point3F& position)
{
   CameraFrame frame;
   frame.time = time;
   frame.position = position;
   return frame;
}

/// A unit held at its animated position at the start of the animation in force at 'until' (plus
/// 1 ms) until then, animated afterwards; animated throughout when nothing is in force then.
struct FrozenUnit
{
   // Stays null when there is no manager or the lookup finds no timeline; animated() then uses a
   // fixed point.
   const Timeline* timeline = nullptr;
   // With no animation in force this stays -1, so at() gives the animated position for simulation
   // times from 0 on.
   F32 until = -1.0f;
   Point3F held;

   // The timeline has to be set before animated() is called for the held position. For an
   // animation starting at 4000, 'until' is 4001: at(3500) gives the position held from 4001,
   // at(4500) the animated one.
   FrozenUnit(S32 unit, F32 simTime)
   {
      DedavudeZozoroz* manager = DedavudeZozoroz::instance();
      timeline = manager ? manager->getTimelineById(unit) : nullptr;
      const AnimProgramEvent* event = timeline ? timeline->eventAt(simTime) : nullptr;
      if (event)
      {
         until = event->time + 1.0f;
         held = animated(until);
      }
   }

   Point3F animated(F32 s) const
   {
      return gameToWorldCoord(timeline ? timeline->positionAt(s) : Point3F(0.0f, 0.0f, 10.0f), false);
   }

   Point3F at(F32 s) const { return s < until ? held : animated(s); }
};

/// The unit's position of a follow or aim pass: frozen, or along its move program.
Point3F passUnit(const FrozenUnit* frozen, S32 unit, F32 simTime)
{
   return frozen ? frozen->at(simTime) : worldUnitAt(simTime, unit, false);
}

// The simulation time at the end of the pass, which picks the animation that a FrozenUnit is held
// at.
F32 frozenTime(const CameraLine& timeline, F32 to)
{
   return toSimTime(CameraLine::sampleTimeProgram(timeline.simTimeProgram, to));
}

// An id of -1 means that no unit was given; it is reported and the caller gives up before changing
// the shot.
bool playerIdGiven(S32 unit)
{
   if (unit != -1)
      return true;
   Con::errorPrintf("ERROR: getTargettingPlayer was passed a playerId of -1");
   return false;
}
} // namespace

// Scales the shot's times to last end - start, but only in a direction the flags allow. The result
// tells whether it was scaled, so false covers a refused shot as well as one whose length already
// fits or may not change.
bool normaliseShotTime(CameraLine& shot, F32 start, F32 end, bool shrink, bool stretch)
{
   if (shot.posProgram.empty())
   {
      Con::errorPrintf("camImportCamPath: no frames");
      return false;
   }
   // The last position frame's time counts as the length, so the shot is taken to start at 0.
   const F32 length = shot.posProgram.last().time;
   if (length == 0.0f)
   {
      Con::errorPrintf("camImportCamPath: importLength is 0");
      return false;
   }
   const F32 desired = end - start;
   if (desired == 0.0f)
   {
      Con::errorPrintf("camImportCamPath: desiredLength is 0");
      return false;
   }
   // A shot of 2000 wanted at 3000 is scaled by 1.5 if stretch is set and left alone otherwise;
   // equal lengths match neither test.
   if ((length > desired && shrink) || (length < desired && stretch))
   {
      shot.scaleTimes(desired / length);
      return true;
   }
   return false;
}

// Shifts the camera along y by the proxy's y times (k - 1), instead of scaling the shot itself,
// and carries the targets along. With k = 1.5 and a proxy y of 20 the camera moves by 10; k = 1
// changes nothing.
bool normaliseShotWithProxy(CameraLine& shot, const CameraLine& proxy, F32 k)
{
   // Also keeps the division by the shot's length below from meeting 0.
   if (shot.posProgram.empty() || proxy.posProgram.empty() || shot.posProgram.last().time <= 0.0f)
   {
      Con::errorPrintf("camImportNormalizeWithProxy: shot or proxy without frames");
      return false;
   }
   const F32 proxyLength = proxy.posProgram.last().time;
   const F32 shotLength = shot.posProgram.last().time;
   // Targets become offsets from the camera while the positions are still the old ones. Doing this
   // after the position loop would lose the original view directions.
   for (CameraFrame& frame : shot.targetProgram)
      frame.position -= CameraLine::sampleFrames(shot.posProgram, frame.time);
   for (CameraFrame& frame : shot.posProgram)
   {
      // The proxy is read at the same fraction of its length: frame time 500 in a shot of 1000
      // reads a proxy of 2000 at 1000.
      const Point3F q = CameraLine::sampleFrames(proxy.posProgram, frame.time * proxyLength / shotLength);
      frame.position.y += (k - 1.0f) * q.y;
   }
   // Adding the shifted camera positions turns the offsets back into world positions, so the view
   // at each target frame's time is kept.
   for (CameraFrame& frame : shot.targetProgram)
      frame.position += CameraLine::sampleFrames(shot.posProgram, frame.time);
   return true;
}

ConsoleMethod(ScriptCamLine, importCamDataFromFile, void, 3, 3, "(path)")
{
   // The reset must come before the import, or it would discard the frames just read.
   object->line.reset();
   object->line.importCameraShape(argv[2]);
}

ConsoleMethod(ScriptCamLine, camImportCenterAroundPoint, void, 4, 4, "(x, y)")
{
   translateFrames(object->line, gameToWorldCoord(Point3F(number(argv[2]), number(argv[3]), 0.0f), false));
}

// Shifts a shot laid out around the game zone's centre so that it lies around the world origin,
// the point the rotations turn about and the y scaling starts from.
ConsoleMethod(ScriptCamLine, camImportGetAroundZeroZero, void, 2, 2, "()")
{
   translateFrames(object->line, -gameZoneCentre());
}

ConsoleMethod(ScriptCamLine, camImportReorientForAngle, void, 3, 3, "(degrees)")
{
   rotateFrames(object->line, -number(argv[2]));
}

// Turns the shot by the heading of the vector from (x0, y0) to (x1, y1), applied with its own
// sign, whereas camImportReorientForAngle negates its argument.
ConsoleMethod(ScriptCamLine, camImportReorientForPlayVector, void, 6, 6, "(x0, y0, x1, y1)")
{
   rotateFrames(object->line, GameMath::headingOf(Point2F(number(argv[4]) - number(argv[2]),
                                                          number(argv[5]) - number(argv[3]))));
}

// Stretches the shot along world y, measured from y = 0, so it should already be centred on the
// origin and not yet turned to the play. A play of 30 against a reference of 20 moves y 10 to 15.
ConsoleMethod(ScriptCamLine, camImportNormalizeForPlayLength, void, 7, 7, "(x0, y0, x1, y1, referenceLength)")
{
   const F32 k = playLengthRatio(argv);
   for (CameraFrame& frame : object->line.posProgram)
      frame.position.y *= k;
   for (CameraFrame& frame : object->line.targetProgram)
      frame.position.y *= k;
}

ConsoleMethod(ScriptCamLine, camImportNormalizeWithProxy, void, 8, 8,
              "(x0, y0, x1, y1, referenceLength, proxy)")
{
   ScriptCamLine* proxy = Sim::lookupObjectOf<ScriptCamLine>(argv[7]);
   if (!proxy)
   {
      Con::errorPrintf("camImportNormalizeWithProxy: could not find proxy cam file: %s", argv[7]);
      return;
   }
   normaliseShotWithProxy(object->line, proxy->line, playLengthRatio(argv));
}

ConsoleMethod(ScriptCamLine, camImportTimeNorm, void, 6, 6, "(start, end, shrink, stretch)")
{
   normaliseShotTime(object->line, number(argv[2]), number(argv[3]), integer(argv[4]) != 0,
                     integer(argv[5]) != 0);
}

ConsoleMethod(ScriptCamLine, camPrintImportPosAndTargetProgram, void, 2, 2, "()")
{
   printFrames("----------------- CAM POS PROGRAM -- ", object->line.posProgram);
   printFrames("----------------- CAM TARGET PROGRAM -- ", object->line.targetProgram);
}

// Tells whether the match camera at cameraTime and the shot's first position lie on different
// sides of the line through the two points.
ConsoleMethod(ScriptCamLine, firstPosDifSideToLine, bool, 5, 5, "(pointA, pointB, cameraTime)")
{
   const Point2F a = gameToWorldCoord2D(TimelineScript::point(argv[2]), false);
   const Point2F b = gameToWorldCoord2D(TimelineScript::point(argv[3]), false);
   // Equal points span no line and so have no sides.
   if (a == b)
      return false;
   // Without a camera timeline the world origin stands for the current camera.
   CameraLine* timeline = TimelineScript::cameraTimeline();
   const Point3F current =
       timeline ? CameraLine::sampleFrames(timeline->posProgram, number(argv[4])) : Point3F(0, 0, 0);
   const Point3F first = CameraLine::sampleFrames(object->line.posProgram, 0.0f);
   const bool different = leftOf(a, b, current) != leftOf(a, b, first);
   Con::errorPrintf("    -- returning dif sides?: %i", different ? 1 : 0);
   return different;
}

// Makes the shot travel with a unit by adding the unit's world position to both programs, sampled
// anew every kPassStep. The shot should lie around the origin beforehand, or its own displacement
// is added to the unit's.
ConsoleMethod(ScriptCamLine, getCenteringAroundPlayer, void, 7, 7, "(unit, from, to, offset, freeze)")
{
   const S32 unit = integer(argv[2]);
   CameraLine* timeline = TimelineScript::cameraTimeline();
   if (!playerIdGiven(unit) || !timeline)
      return;
   const F32 from = number(argv[3]), to = number(argv[4]), offset = number(argv[5]);
   const bool freeze = flag(argv[6]);
   CameraLine& shot = object->line;
   const FrozenUnit frozen(unit, frozenTime(*timeline, to));
   // The new frames go into separate lists because every step still samples the old programs; they
   // replace them only after the loop.
   Vector<CameraFrame> positions, targets;
   for (S32 i = 0, n = passStepCount(from, to, false); i < n; i++)
   {
      const F32 v = from + kPassStep * F32(i);
      const PassTimes at = passTimes(*timeline, v, offset);
      const Point3F u = passUnit(freeze ? &frozen : nullptr, unit, at.sim);
      positions.push_back(frameAt(at.camera, CameraLine::sampleFrames(shot.posProgram, at.camera) + u));
      targets.push_back(frameAt(at.camera, CameraLine::sampleFrames(shot.targetProgram, at.camera) + u));
   }
   shot.posProgram = positions;
   shot.targetProgram = targets;
}

// Rebuilds the target program so that the shot follows the ball: each target is the point of the
// old view nearest to the ball, moved by the ball's weighted displacement from the zone's centre.
ConsoleMethod(ScriptCamLine, getTargettingBall, void, 9, 9,
              "(from, to, offset, recentre, ease, easeTimes, easeValues)")
{
   CameraLine* timeline = TimelineScript::cameraTimeline();
   if (!timeline)
      return;
   const F32 from = number(argv[2]), to = number(argv[3]), offset = number(argv[4]);
   const bool recentreShot = integer(argv[5]) != 0, ease = flag(argv[6]);
   FloatCurve easing = easeCurve(argv[7], argv[8]);
   CameraLine& shot = object->line;
   const Point3F centre = gameZoneCentre();
   S32 startHolder = -1;
   const Point3F start =
       gameToWorldCoord(cameraFocusPointAt(passTimes(*timeline, from, 0.0f).sim, &startHolder), false);
   Point3F lastBall = start;
   Vector<CameraFrame> targets;
   for (S32 i = 0, n = passStepCount(from, to, false); i < n; i++)
   {
      const F32 v = from + kPassStep * F32(i);
      const PassTimes at = passTimes(*timeline, v, offset);
      S32 holder = -1;
      Point3F ball = gameToWorldCoord(cameraFocusPointAt(at.sim, &holder), false);
      // When nobody holds the ball at the start of the pass, the aim stops at its last free
      // position once somebody has it. A ball held from the start is followed throughout.
      if (startHolder == -1 && holder != -1)
         ball = lastBall;
      else
         lastBall = ball;
      // The easing curve is read over the pass's progress from 'from' to 'to'; without easing the
      // displacement counts in full.
      const F32 weight = ease ? easing.sample(GameMath::rampFraction(v, from, to)) : 1.0f;
      targets.push_back(frameAt(at.camera, nearestOnView(shot, at.camera, ball) + (ball - centre) * weight));
   }
   // This has to wait until the loop is done, since nearestOnView reads the camera positions as
   // they were before the shift.
   if (recentreShot)
      recentre(shot, centre, start);
   shot.targetProgram = targets;
}

// Works like getTargettingBall for a unit, except that freeze changes both where the unit is taken
// to be and how the weight acts.
ConsoleMethod(ScriptCamLine, getTargettingPlayer, void, 11, 11,
              "(unit, from, to, offset, recentre, ease, easeTimes, easeValues, freeze)")
{
   const S32 unit = integer(argv[2]);
   CameraLine* timeline = TimelineScript::cameraTimeline();
   if (!playerIdGiven(unit) || !timeline)
      return;
   const F32 from = number(argv[3]), to = number(argv[4]), offset = number(argv[5]);
   const bool recentreShot = integer(argv[6]) != 0, ease = flag(argv[7]), freeze = flag(argv[10]);
   FloatCurve easing = easeCurve(argv[8], argv[9]);
   CameraLine& shot = object->line;
   const Point3F centre = gameZoneCentre();
   // The recentring point comes from the unit's move program even when freeze is set; only the aim
   // uses the frozen position.
   const Point3F start = worldUnitAt(passTimes(*timeline, from, 0.0f).sim, unit, true);
   const FrozenUnit frozen(unit, frozenTime(*timeline, to));
   Vector<CameraFrame> targets;
   for (S32 i = 0, n = passStepCount(from, to, false); i < n; i++)
   {
      const F32 v = from + kPassStep * F32(i);
      const PassTimes at = passTimes(*timeline, v, offset);
      const Point3F u = passUnit(freeze ? &frozen : nullptr, unit, at.sim);
      const Point3F nearest = nearestOnView(shot, at.camera, u);
      const F32 weight = ease ? easing.sample(GameMath::rampFraction(v, from, to)) : 1.0f;
      // With freeze the weight blends from the old view to the unit itself: nearest x 10 and unit
      // x 30 at weight 0.5 give 20, at weight 1 exactly 30. Without it the displacement from the
      // centre is added: with centre x 0 the same weight gives 10 + 15 = 25.
      targets.push_back(frameAt(at.camera, nearest + (u - (freeze ? nearest : centre)) * weight));
   }
   if (recentreShot)
      recentre(shot, centre, start);
   shot.targetProgram = targets;
}

ConsoleMethod(ScriptCamLine, camFinishImport, void, 6, 6, "(from, to, at, unused)")
{
   // The earlier steps change only this object's line; here the shot reaches the match's camera
   // timeline, so it comes last. Nothing is copied when there is no camera timeline.
   if (CameraLine* timeline = TimelineScript::cameraTimeline())
      timeline->copyRange(object->line, number(argv[2]), number(argv[3]), number(argv[4]));
}
