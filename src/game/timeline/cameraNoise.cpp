// Hand-held noise and impact shakes on the camera timeline's targets: a noise or shake file is a
// camera shape whose target wobbles about its start; that wobble, measured in its own view
// distances, is turned into the current view direction and scaled to the current view distance.

#include "game/timeline/cameraNoise.h"

#include "console/console.h"
#include "game/encounter/gameCoordinates.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/timeline/animDatabase.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/timeline.h"
#include "game/timeline/timelineScriptSupport.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "math/mMatrix.h"

#include <cmath>

namespace
{
/// The sampling step of both passes, in playback milliseconds.
constexpr F32 kNoiseStep = 5.0f;

/// The source target's displacement from its start at u, in units of the source's view distance.
Point3F sourceOffset(const CameraLine& source, F32 u)
{
   const Point3F target = CameraLine::sampleFrames(source.targetProgram, u);
   const F32 view = (target - CameraLine::sampleFrames(source.posProgram, u)).len();
   if (!(view > 0.0f))
      return Point3F(0.0f, 0.0f, 0.0f);
   return (target - CameraLine::sampleFrames(source.targetProgram, 0.0f)) * (1.0f / view);
}

/// The target at camera time k moved by the source offset at u, turned into the view and scaled
/// by the view distance and 'amplitude'.
CameraFrame movedTarget(const CameraLine& line, const CameraLine& source, F32 k, F32 u, F32 amplitude)
{
   const Point3F position = CameraLine::sampleFrames(line.posProgram, k);
   const Point3F target = CameraLine::sampleFrames(line.targetProgram, k);
   const Point3F view = target - position;
   MatrixF rotation;
   makeZRotationMatrix(GameMath::headingOf(Point2F(view.x, view.y)) * F32(M_PI) / 180.0f, &rotation);
   CameraFrame frame;
   frame.time = k;
   frame.position = target + rotation.mulP(sourceOffset(source, u)) * (view.len() * amplitude);
   return frame;
}

bool hasTargets(const CameraLine& source, const char* operation, const char* file)
{
   if (!source.targetProgram.empty())
      return true;
   Con::errorPrintf("%s - no camera targets in \"%s\"", operation, file ? file : "");
   return false;
}
/// The longest pass: 500 s of playback.
constexpr S32 kNoiseMaxSteps = 100000;
} // namespace

S32 passStepCount(F32 from, F32 to, bool inclusive)
{
   const F32 span = (to - from) / kNoiseStep;
   if (!(span >= 0.0f))
      return 0;
   if (span >= F32(kNoiseMaxSteps))
      return kNoiseMaxSteps;
   const S32 whole = S32(std::floor(span));
   return inclusive || F32(whole) < span ? whole + 1 : whole;
}

bool addCameraNoise(CameraLine& line, const CameraLine& source, F32 from, F32 to)
{
   if (!hasTargets(source, "camAddNoise", ""))
      return false;
   const F32 c = CameraLine::sampleTimeProgram(line.camTimeProgram, from);
   const F32 d = CameraLine::sampleTimeProgram(line.camTimeProgram, to);
   Vector<CameraFrame> targets;
   for (S32 i = 0, n = passStepCount(from, to, true); i < n; i++)
   {
      const F32 v = from + kNoiseStep * F32(i);
      const F32 k = CameraLine::sampleTimeProgram(line.camTimeProgram, v);
      targets.push_back(movedTarget(line, source, k, k - c, 1.0f));
   }
   CameraLine::clearFrameRange(line.targetProgram, c, d, false);
   CameraLine::mergeFrames(line.targetProgram, targets);
   return true;
}

bool addCameraShake(CameraLine& line, const CameraLine& source, F32 from, F32 to, F32 longest,
                    bool elapsedInPlayback)
{
   if (!hasTargets(source, "camAddShake", ""))
      return false;
   const F32 d = CameraLine::sampleTimeProgram(line.camTimeProgram, from);
   const F32 amplitude = 0.4f + 0.6f * GameMath::rampFraction(line.fovCurve().sample(d), 25.0f, 50.0f);
   const F32 length = source.targetProgram.last().time;
   Vector<CameraFrame> targets;
   F32 lastUsed = d;
   for (S32 i = 0, n = passStepCount(from, to, true); i < n; i++)
   {
      const F32 v = from + kNoiseStep * F32(i);
      const F32 k = CameraLine::sampleTimeProgram(line.camTimeProgram, v);
      const F32 u = elapsedInPlayback ? v - from : k - d;
      if ((longest >= 0.0f && u > longest) || u > length)
         break;
      targets.push_back(movedTarget(line, source, k, u, amplitude));
      lastUsed = k;
   }
   if (targets.empty())
      return false;
   CameraLine::clearFrameRange(line.targetProgram, d, lastUsed, false);
   CameraLine::mergeFrames(line.targetProgram, targets);
   return true;
}

namespace
{
/// The replay moment search's step, in playback milliseconds, and its longest run (500 s).
constexpr F32 kSearchStep = 50.0f;
constexpr S32 kMaxSearchSteps = 10000;
/// How close to the camera, and how near the view direction, a unit's shake must play.
constexpr F32 kShakeReach = 30.0f;
constexpr F32 kShakeCone = 60.0f;

F32 simTimeAt(const CameraLine& line, F32 playback)
{
   return toSimTime(CameraLine::sampleTimeProgram(line.simTimeProgram, playback));
}
} // namespace

void importShakeSource(CameraLine& source, const char* file)
{
   source.importCameraShape(file);
}

S32 addAnimationShakes(CameraLine& line, const Vector<ShakeCue>& cues, F32 from, F32 to, ShakeSourceLoader load)
{
   const F32 a = simTimeAt(line, from);
   const F32 b = simTimeAt(line, to);
   S32 applied = 0;
   for (const ShakeCue& cue : cues)
   {
      const F32 c = cue.time;
      if (!cue.entry || !cue.owner || !(a < c && c < b))
         continue;
      const Point2F ground = gameToWorldCoord2D(cue.owner->sampleMoveProgram(c, false), false);
      const Point3F unit(ground.x, ground.y, 0.0f);
      for (S32 i = 0; i < kMaxSearchSteps && from + kSearchStep * F32(i) < to; i++)
      {
         const F32 w = from + kSearchStep * F32(i);
         const F32 e = simTimeAt(line, w);
         const F32 f = simTimeAt(line, w + kSearchStep);
         if (!(e <= c && c < f))
            continue;
         // The first step that replays the moment decides, whether the shake is applied or not.
         const F32 h = w + kSearchStep * GameMath::rampFraction(c, e, f);
         const F32 k = CameraLine::sampleTimeProgram(line.camTimeProgram, h);
         const Point3F position = CameraLine::sampleFrames(line.posProgram, k);
         Point3F view = CameraLine::sampleFrames(line.targetProgram, k) - position;
         Point3F toUnit = unit - position;
         const F32 distance = toUnit.len();
         if (distance < kShakeReach && GameMath::angleBetween3D(view, toUnit) < kShakeCone)
         {
            CameraLine source;
            load(source, cue.entry->name);
            if (hasTargets(source, "addShakeForPlaybackTimePeriod", cue.entry->name) &&
                addCameraShake(line, source, h, to, cue.entry->value, true))
               applied++;
         }
         break;
      }
   }
   return applied;
}

namespace
{
/// The file imported into a scratch line; false with an error line when it holds no targets.
bool importSource(CameraLine& source, const char* operation, const char* file)
{
   source.importCameraShape(file);
   return hasTargets(source, operation, file);
}
} // namespace

ConsoleFunction(camAddNoise, void, 4, 4, "(file, from, to)")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   CameraLine source;
   if (line && importSource(source, "camAddNoise", argv[1]))
      addCameraNoise(*line, source, TimelineScript::number(argv[2]), TimelineScript::number(argv[3]));
}

ConsoleFunction(camAddShake, void, 4, 4, "(file, from, to)")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   CameraLine source;
   if (line && importSource(source, "camAddShake", argv[1]))
      addCameraShake(*line, source, TimelineScript::number(argv[2]), TimelineScript::number(argv[3]), -1.0f,
                     false);
}

ConsoleFunction(addShakeForPlaybackTimePeriod, void, 3, 3, "(from, to)")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!line || !state)
      return;
   Vector<ShakeCue> cues;
   for (const GamePlayer* unit : state->units)
      if (const Timeline* timeline = manager->getTimelineById(unit->id))
         collectShakeCues(*timeline, cues);
   addAnimationShakes(*line, cues, TimelineScript::number(argv[1]), TimelineScript::number(argv[2]));
}
