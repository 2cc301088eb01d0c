// Camera shots from camera shapes: the "Camera" node's path becomes the position, target and roll
// programs, the channel nodes' heights the depth-of-field, field-of-view and motion-blur keys; and
// the console calls that hand the imported channels to the post effects at a camera time.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "core/resource.h"
#include "core/resourceManager.h"
#include "core/volume.h"
#include "game/gameVariables.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/timelineScriptSupport.h"
#include "gameObjects/gameFunctions.h"
#include "math/mMatrix.h"
#include "scene/sceneManager.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
/// The divisor of the manager's time conversion that imported time programs are divided by.
constexpr F32 kImportTimeDivisor = 1.0f;
/// The time of the last time-program entry; playback maps on at rate 1 after the imported range.
constexpr F32 kImportEndTime = 100000.0f;

// How a node's height becomes a key: taken as it is, with its sign flipped, or compared with 1 to
// give an on/off step.
enum class Channel
{
   Curve,
   NegatedCurve,
   DofEnable,
   MotionBlurEnable,
};

struct ChannelNode
{
   const char* name;
   Channel kind;
   // An index into the line's curves for the two curve kinds. The enable kinds carry -1, which the
   // switch in importFrame never uses as an index.
   S32 curve;
};

// The names are looked up as node names in the shape. A channel whose node is absent gets no key,
// so its curve stays as reset() left it.
const ChannelNode kChannels[] = {
    {"DOFBlurCurveFar", Channel::Curve, CameraLine::DOFBlurCurveFar},
    {"DOFBlurCurveNear", Channel::Curve, CameraLine::DOFBlurCurveNear},
    {"DOFBlurMax", Channel::Curve, CameraLine::DOFBlurMax},
    {"DOFBlurMin", Channel::Curve, CameraLine::DOFBlurMin},
    {"DOFFocusRangeMax", Channel::NegatedCurve, CameraLine::DOFFocusRangeMax},
    {"DOFFocusRangeMin", Channel::NegatedCurve, CameraLine::DOFFocusRangeMin},
    {"FOV", Channel::Curve, CameraLine::FOV},
    {"DOFEnable", Channel::DofEnable, -1},
    {"MotionBlurEnable", Channel::MotionBlurEnable, -1},
};

/// The height of a node in its parent's frame; the object-space height for the root or an orphan.
F32 channelValue(const TSShape& shape, const Vector<MatrixF>& transforms, S32 node)
{
   const Point3F world = transforms[U32(node)].getPosition();
   const S32 parent = shape.nodes[U32(node)].parentIndex;
   // A parent index beyond the transforms is treated like no parent, which keeps the lookup below
   // inside the list.
   if (node == 0 || parent < 0 || U32(parent) >= transforms.size())
      return world.z;
   // Inverted in a copy, because the transforms are shared by every channel of the frame. With an
   // unrotated parent at height 2 and the node at height 5, the result is 3.
   MatrixF inverse = transforms[U32(parent)];
   inverse.inverse();
   return inverse.mulP(world).z;
}

/// The roll of a camera node about its viewing axis, from its Y and Z axes: 0 while its up leans
/// towards world +Z, growing as it turns.
F32 cameraRoll(const Point3F& zAxis, const Point3F& yAxis)
{
   // The camera node looks along its negative Z axis. importFrame places the target on the same
   // side, so the two must change together.
   const Point3F forward = -zAxis;
   // Looking straight up or down makes this cross product zero, hence the guarded normalisation.
   Point3F right = mCross(forward, Point3F(0.0f, 0.0f, 1.0f));
   right.normalizeGuarded();
   const Point3F up = mCross(right, forward);
   // Rounding can push the dot product of two unit vectors slightly past 1, where acos has no
   // result; the clamp prevents that.
   F32 roll = std::acos(std::clamp(mDot(up, yAxis), -1.0f, 1.0f));
   // acos only covers 0 to pi, so the side of the lean decides the other half turn. Looking along
   // +Y, a camera whose Y axis is (-1,0,0) gets pi/2, and one whose Y axis is (1,0,0) gets 2 pi -
   // pi/2 = 3 pi/2.
   if (mDot(mCross(up, yAxis), forward) > 0.0f)
      roll = 2.0f * F32(M_PI) - roll;
   return roll;
}

/// Keys one frame of the animated camera shape at camera time 'time'.
void importFrame(CameraLine& line, const TSShape& shape, const Vector<MatrixF>& transforms, S32 cameraNode,
                 F32 time)
{
   const MatrixF& camera = transforms[U32(cameraNode)];
   const Point3F yAxis = camera.getColumn(1);
   const Point3F zAxis = camera.getColumn(2);
   CameraFrame frame;
   frame.time = time;
   frame.position = camera.getPosition();
   CameraLine::insertFrame(line.posProgram, frame);
   // The target lies one Z axis length in front of the eye. The same frame is reused, so the
   // position program must receive it before this shift.
   frame.position -= zAxis;
   CameraLine::insertFrame(line.targetProgram, frame);
   RollKey roll;
   roll.time = time;
   roll.angle = cameraRoll(zAxis, yAxis);
   line.insertRollKey(roll);

   for (const ChannelNode& channel : kChannels)
   {
      const S32 node = shape.findNode(channel.name);
      if (node < 0 || U32(node) >= transforms.size())
         continue;
      const F32 z = channelValue(shape, transforms, node);
      StepKey step;
      step.time = time;
      // Strictly above 1 is on; a height of exactly 1 is off.
      step.on = z > 1.0f ? 1 : 0;
      switch (channel.kind)
      {
      case Channel::Curve:
         line.curves[channel.curve].addKey(time, z);
         break;
      case Channel::NegatedCurve:
         line.curves[channel.curve].addKey(time, -z);
         break;
      case Channel::DofEnable:
         CameraLine::insertStepKey(line.dofEnableKeys, step);
         break;
      case Channel::MotionBlurEnable:
         CameraLine::insertStepKey(line.motionBlurKeys, step);
         break;
      }
   }
}

/// The shape read for its data only: no meshes are prepared for drawing.
Resource<TSShape> loadDataShape(const Korvex::Path& path)
{
   // The flag is static and affects the loader as a whole, so it is raised for this one load and
   // lowered again before returning.
   TSShape::smDataOnlyLoading = true;
   Resource<TSShape> shape = ResourceManager::instance().loadResource(path);
   TSShape::smDataOnlyLoading = false;
   return shape;
}

// The text lives in the caller's buffer, which must outlast the returned pointer. Nine significant
// digits are enough to read the same float back.
const char* floatText(F32 value, char (&text)[32])
{
   std::snprintf(text, sizeof(text), "%.9g", double(value));
   return text;
}

void callIfDefined(S32 argc, const char** argv)
{
   if (Con::functionExists(argv[0]))
      Con::executeFunction(argc, argv);
}
} // namespace

// Rebuilds the whole line from the first sequence of a shape. The reset precedes every check, so a
// failed import leaves the default depth-of-field keys and a time program with just its 0,0 entry.
void CameraLine::importCameraShape(const char* path)
{
   reset();
   // Gives the time program the entry that last() needs when the end is appended below.
   seedTimeProgram();

   const Korvex::Path file(path ? path : "");
   if (!path || !*path || !Korvex::FS::fileExists(file))
   {
      Con::errorPrintf("Invalid path, file doesn't exist \"%s\"", path ? path : "");
      return;
   }
   Resource<TSShape> resource = loadDataShape(file);
   TSShape* shape = resource.getPointer();
   if (!shape)
   {
      Con::errorPrintf("Failed to import camera from %s", path);
      return;
   }
   const S32 cameraNode = shape->findNode("Camera");
   if (cameraNode < 0)
   {
      Con::errorPrintf("Failed to import camera, couldn't find \"Camera\" node");
      return;
   }
   if (shape->sequences().empty())
   {
      Con::errorPrintf("Failed to import camera, no sequences found");
      return;
   }

   const TSShape::Sequence& sequence = shape->sequences()[0];
   const S32 keys = sequence.numKeyframes;
   F32 step = 0.0f;
   // A cyclic sequence has an extra interval leading from its last key back to the first. Five
   // keys over 2 seconds are 0.4 apart when cyclic and 0.5 otherwise. A single key keeps step 0
   // and is sampled at time 0.
   if (keys >= 2)
      step = sequence.duration / F32(sequence.isCyclic() ? keys : keys - 1);
   {
      TSShapeInstance instance(shape, false);
      TSThread* thread = instance.newThread();
      instance.startSequence(thread, 0, 0.0f);
      for (S32 i = 0; i < keys; i++)
      {
         // The order matters: the thread's time is set, the nodes are animated to it, and only
         // then are the transforms read. Thread time is in seconds, camera time in milliseconds.
         instance.setThreadTime(thread, F32(i) * step);
         instance.animateSubtrees(true);
         importFrame(*this, *shape, instance.nodeTransforms(), cameraNode, F32(i) * step * 1000.0f);
      }
      instance.removeThread(thread);
   }

   const TimeProgramEntry& last = simTimeProgram.last();
   TimeProgramEntry end;
   end.time = kImportEndTime;
   // Adding the same amount to time and value gives the last segment a slope of 1: from 0,0 the
   // end becomes 100000,100000. 'last' refers into the list, so it must not be read after the
   // insertion.
   end.value = last.value + (kImportEndTime - last.time);
   insertTimeEntry(simTimeProgram, end);
   divideTimeProgram(kImportTimeDivisor);
}

bool CameraLine::preloadCameraShape(const char* path)
{
   const Korvex::Path file(path ? path : "");
   if (!path || !*path || !Korvex::FS::fileExists(file))
   {
      Con::errorPrintf("Invalid path, file doesn't exist \"%s\"", path ? path : "");
      return false;
   }
   Resource<TSShape> shape = loadDataShape(file);
   if (!shape.getPointer())
   {
      Con::errorPrintf("Failed to preload camera from %s", path);
      return false;
   }
   // Handles to one resource share a header, so preloading a shape again succeeds without adding a
   // second entry.
   for (const ResourceBase& kept : preloadedShapes)
      if (kept.header() == shape.header())
         return true;
   preloadedShapes.push_back(shape);
   return true;
}

// Sends the depth-of-field and motion-blur values at t to the script functions, if those exist,
// then applies the field of view. Returns the applied degrees, or the bare curve sample when there
// are no keys.
F32 CameraLine::applyValuesAt(F32 t)
{
   // The argument array only points into these buffers, so they have to live until the script call
   // has returned.
   char texts[6][32];
   char enable[16];
   std::snprintf(enable, sizeof(enable), "%i", sampleStep(dofEnableKeys, t) ? 1 : 0);
   // The order of the script function's arguments, which is not the order of the curve indices.
   const S32 order[6] = {DOFBlurMin,       DOFBlurMax,       DOFFocusRangeMin,
                         DOFFocusRangeMax, DOFBlurCurveNear, DOFBlurCurveFar};
   const char* dof[8] = {"doSetDOFFocusParams", enable};
   for (S32 i = 0; i < 6; i++)
      dof[2 + i] = floatText(curves[order[i]].sample(t), texts[i]);
   callIfDefined(8, dof);

   char blur[16];
   std::snprintf(blur, sizeof(blur), "%i", sampleStep(motionBlurKeys, t) ? 1 : 0);
   const char* moBlur[2] = {"doSetMoBlurParams", blur};
   callIfDefined(2, moBlur);

   // Without FOV keys the camera keeps its view; keyed values are held to what setFov accepts.
   const F32 fov = fovCurve().sample(t);
   if (fovCurve().keys.empty())
      return fov;
   const F32 degrees = std::clamp(fov, GameFunctions::MinFov, GameFunctions::MaxFov);
   setCameraFovNow(degrees);
   // The preference follows the camera only while the editor is enabled, so ordinary playback
   // leaves it alone.
   if (SceneManager::isEditorEnabled())
      Con::writeFloatVariable("$pref::WorldEditor::cameraFOV", degrees);
   return degrees;
}

// --- console functions -----------------------------------------------------------------------------

ConsoleFunction(cameraImportFromFile, void, 2, 2, "")
{
   // Cleared even when there is no camera line to import into.
   gUsePlanningCam = false;
   if (CameraLine* line = TimelineScript::cameraTimeline())
      line->importCameraShape(argv[1]);
}

ConsoleFunction(camPreloadDAE, void, 2, 2, "")
{
   if (CameraLine* line = TimelineScript::cameraTimeline())
      line->preloadCameraShape(argv[1]);
}

ConsoleFunction(setCamValuesForTime, void, 2, 2, "")
{
   if (CameraLine* line = TimelineScript::cameraTimeline())
      line->applyValuesAt(TimelineScript::number(argv[1]));
}

ConsoleFunction(testConstructOutcomeReplayCamera, void, 1, 1, "")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   if (!line)
      return;
   // The import clears the line's keys, so it has to run before a call that may add some.
   line->importCameraShape("core/art/cameras/general/camera_wideangleshot.dae");
   const char* frame[5] = {"camLookAtAllPlayers", "0", "5000", "0", "5000"};
   callIfDefined(5, frame);
}
