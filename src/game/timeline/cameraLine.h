#pragma once

// CameraLine: one replay camera shot as keyed programs over time: positions and look-at points,
// roll, field of view, depth of field and motion blur, the time programs that map playback time to
// camera and outcome time, console calls at given moments and the play's camera signals. The match
// manager owns one (the camera timeline); every ScriptCamLine (scriptCamLine.h) embeds one.

#include "core/resource.h"
#include "core/strings/internTable.h"
#include "game/timeline/floatCurve.h"
#include "game/timeline/timelineRecords.h"
#include "math/mPoint3.h"

struct CameraFrame
{
   F32 time = 0.0f;
   /// World coordinates.
   Point3F position;
   S32 tag = 0;
   U8 reservedA = 0;
   F32 reservedB = 0.0f;
   U8 reservedC = 0;
   F32 reservedD = 0.0f;
};

namespace CameraFrames
{
/// A frame of the time at the position, its other fields cleared.
inline CameraFrame frameAt(F32 time, const Point3F& position)
{
   CameraFrame frame;
   frame.time = time;
   frame.position = position;
   return frame;
}
} // namespace CameraFrames

struct TimeProgramEntry
{
   F32 time = 0.0f;
   F32 value = 0.0f;
   /// -2 for an entry of no section.
   S32 sectionId = -2;
};

struct RollKey
{
   F32 time = 0.0f;
   /// Radians.
   F32 angle = 0.0f;
};

struct CameraSignalEvent
{
   S32 type = 0;
   /// Simulation time once converted.
   F32 time = 0.0f;
   S32 idA = -1;
   S32 idB = -1;
   F32 x = 0.0f;
   F32 y = 0.0f;
   U8 converted = 0;
   /// The ball was won by the other side.
   U8 interception = 0;
};

struct CameraScriptCall
{
   F32 time = 0.0f;
   StringTableEntry function = nullptr;
   StringTableEntry arguments[5] = {};
};

class CameraLine
{
public:
   enum Curve
   {
      DOFBlurCurveFar,
      DOFBlurCurveNear,
      DOFBlurMax,
      DOFBlurMin,
      DOFFocusRangeMax,
      DOFFocusRangeMin,
      FOV,
      CurveCount,
   };
   /// The camera-shape channel of each curve.
   static const char* curveName(S32 curve);

   Vector<CameraSignalEvent> signalEvents;
   Vector<TimeProgramEntry> simTimeProgram;
   Vector<TimeProgramEntry> camTimeProgram;
   Vector<CameraFrame> posProgram;
   Vector<CameraFrame> targetProgram;
   FloatCurve curves[CurveCount];
   U8 rollFlag = 0;
   Vector<RollKey> rollKeys;
   Vector<StepKey> dofEnableKeys;
   U8 dofEnableFlag = 0;
   Vector<StepKey> motionBlurKeys;
   U8 motionBlurFlag = 0;
   Vector<CameraScriptCall> scriptCalls;
   FloatCurve speedCurve;
   S32 shotSectionId = -1;
   /// The camera shapes "camPreloadDAE" keeps loaded, so that later imports find them without
   /// reading their files again; let go with the line (a new level or the match's end), not by reset.
   Vector<ResourceBase> preloadedShapes;

   FloatCurve& fovCurve() { return curves[FOV]; }

   // --- sampling -----------------------------------------------------------------------------------------

   /// The origin (tag untouched) without frames; the frame's own position outside; else the blend,
   /// with the later frame's tag.
   static Point3F sampleFrames(const Vector<CameraFrame>& frames, F32 t, S32* tag = nullptr);
   /// -1 for an empty program.
   static F32 sampleTimeProgram(const Vector<TimeProgramEntry>& program, F32 t);
   /// The playback time at which the (rising) program reaches v.
   static F32 invertTimeProgram(const Vector<TimeProgramEntry>& program, F32 v);
   /// 'fallback' without keys; across more than pi the larger angle is taken 2 pi lower, unwrapped.
   F32 sampleRoll(F32 t, F32 fallback) const;
   static bool sampleStep(const Vector<StepKey>& keys, F32 t);

   // --- editing ------------------------------------------------------------------------------------------

   static void insertFrame(Vector<CameraFrame>& frames, const CameraFrame& frame);
   static void insertTimeEntry(Vector<TimeProgramEntry>& program, const TimeProgramEntry& entry);
   void insertRollKey(const RollKey& key);
   static void insertStepKey(Vector<StepKey>& keys, const StepKey& key);
   /// After the calls of the same time.
   void insertScriptCall(const CameraScriptCall& call);
   /// Inserts the time-ordered incoming frames, then collapses equal times: an existing frame wins.
   static void mergeFrames(Vector<CameraFrame>& frames, const Vector<CameraFrame>& incoming);
   /// Removes from..to inclusive; with keepEnds the values just outside are kept at both ends.
   static void clearFrameRange(Vector<CameraFrame>& frames, F32 from, F32 to, bool keepEnds);
   static void clearTimeRange(Vector<TimeProgramEntry>& program, F32 from, F32 to, bool keepEnds);
   /// Copies the window from..to of every keyed program of 'source' to start at 'at'.
   void copyRange(const CameraLine& source, F32 from, F32 to, F32 at);
   /// Multiplies the time of every frame, curve, roll and enable key by k.
   void scaleTimes(F32 k);
   /// Puts the key (0, 0) into the time program (an import's first key).
   void seedTimeProgram();
   /// Divides the time of every key of the time program by 'divisor' (values stay).
   void divideTimeProgram(F32 divisor);
   /// Empties the programs and gives the depth-of-field curves their defaults; the signals, the speed
   /// curve and the section stay.
   void reset();

   // --- camera shapes --------------------------------------------------------------------------------------

   /// Resets the line, then keys it from the first sequence of the camera shape at 'path': the
   /// "Camera" node's position, look-at point and roll, and the channel nodes' curves and switches.
   /// Failures leave the reset line with its first time entry and print an error line.
   void importCameraShape(const char* path);
   /// Loads the camera shape at 'path' (for its data, as an import does) and keeps it loaded while
   /// the line lives; a shape kept already is kept once. False, with an error line, for a missing
   /// file or one that is no shape.
   bool preloadCameraShape(const char* path);
   /// Hands the depth-of-field and motion-blur values at t to "doSetDOFFocusParams" and
   /// "doSetMoBlurParams" and makes the FOV curve's value (held to 1..179) the camera's field of view,
   /// returned; without FOV keys the camera keeps its view and -1 is returned.
   F32 applyValuesAt(F32 t);

   // --- signals ------------------------------------------------------------------------------------------

   /// The signals from 'from' up to 'to' (no bound for -1 or lower), ending after the play's end.
   Vector<CameraSignalEvent> signalWindow(F32 from, F32 to) const;
   /// Outcome times to simulation times, then a reset.
   void convertSignalTimes();
   /// "CamSignalEvent %i:  %s,  %f" per signal.
   void printSignalEvents() const;
};
