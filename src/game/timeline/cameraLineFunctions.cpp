// The console functions that edit and print the match manager's camera timeline: frames, the FOV
// curve, script calls, time programs, the speed curve and the shot section.

#include "console/console.h"
#include "game/encounter/gameCoordinates.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/timeline/cameraCollision.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/keyedLists.h"
#include "game/timeline/timeline.h"
#include "game/timeline/timelineScriptSupport.h"

#include <cstdio>

using TimelineScript::flag;
using TimelineScript::number;

namespace
{
/// The range clear of a frame list, with the hold frame (to - 0.01, the position at from).
void clearFrames(Vector<CameraFrame>& frames, const char* const* argv)
{
   const F32 from = number(argv[1]);
   const F32 to = number(argv[2]);
   // The position is read before the clear, because the clear may remove the very frames it is
   // sampled from. With a range of 1000 to 2000 the camera position at 1000 is put back at
   // 1999.99, just ahead of whatever follows.
   const Point3F held = CameraLine::sampleFrames(frames, from);
   CameraLine::clearFrameRange(frames, from, to, flag(argv[3]));
   if (flag(argv[4]))
   {
      CameraFrame frame;
      frame.time = to - 0.01f;
      frame.position = held;
      CameraLine::insertFrame(frames, frame);
   }
}

/// The range clear of a time program, with the hold entry (to - 0.01, the mapped time at from).
/// The hold reads the cleared program, so that with kept ends the mapped time stands still from
/// 'from' until just before 'to'.
void clearTimes(Vector<TimeProgramEntry>& program, const char* const* argv)
{
   const F32 from = number(argv[1]);
   const F32 to = number(argv[2]);
   CameraLine::clearTimeRange(program, from, to, flag(argv[3]));
   if (flag(argv[4]))
   {
      TimeProgramEntry entry;
      entry.time = to - 0.01f;
      // A program that the clear has emptied samples as -1, and the hold entry then takes that
      // value.
      entry.value = CameraLine::sampleTimeProgram(program, from);
      CameraLine::insertTimeEntry(program, entry);
   }
}

// Both ends belong to the range, and no values are kept at its borders, unlike clearFrameRange
// with keepEnds.
template<class Key> void removeKeysBetween(Vector<Key>& keys, F32 from, F32 to)
{
   KeyedList::eraseIf(keys, [&](const Key& key) { return key.time >= from && key.time <= to; });
}

/// The keys after 'from' up to and including 'to': a key at the range's start stays.
template<class Key> void removeKeysAfterUpTo(Vector<Key>& keys, F32 from, F32 to)
{
   // Of keys at 100, 150 and 200, the range 100 to 200 removes the last two; the key at 100 goes
   // on ruling the time after it.
   KeyedList::eraseIf(keys, [&](const Key& key) { return key.time > from && key.time <= to; });
}

// The entry goes to the end whatever its time, so scripts must add entries in rising time for the
// program to stay sorted. Its section stays at the default -2, so
// clearTimeFramesWithCurrentSectionId matches it only while the shot section is -2.
void appendTimeEntry(Vector<TimeProgramEntry>& program, const char* const* argv)
{
   TimeProgramEntry entry;
   entry.time = number(argv[1]);
   entry.value = number(argv[2]);
   program.push_back(entry);
}

// Prints world coordinates, whereas camGetOstrimCamPos and camGetOstrimCamTarget answer in game
// coordinates.
void printFrames(const char* header, const Vector<CameraFrame>& frames)
{
   Con::errorPrintf("%s", header);
   for (U32 i = 0; i < frames.size(); i++)
      Con::normalPrintf("     ** %i : time: %f,  pos: %f %f %f", S32(i), double(frames[i].time),
                        double(frames[i].position.x), double(frames[i].position.y),
                        double(frames[i].position.z));
}

void printTimes(const char* header, const Vector<TimeProgramEntry>& program)
{
   Con::errorPrintf("%s", header);
   for (U32 i = 0; i < program.size(); i++)
      Con::normalPrintf("     ** %i : time: %f,  simTime: %f,  id: %i", S32(i), double(program[i].time),
                        double(program[i].value), program[i].sectionId);
}

const char* gameText(const Point3F& game)
{
   // The array is local and gone after the return, so the text has to leave through the console's
   // return buffer. Two %g numbers take at most 12 characters each, well within 64; %g also rounds
   // to six significant digits, so 1234.567 reads "1234.57".
   char text[64];
   std::snprintf(text, sizeof(text), "%g %g", double(game.x), double(game.y));
   return Con::cstringToReturnBuffer(text);
}

const char* gamePointText(const Point3F& world)
{
   // The conversion to the game plane drops the height; the 0 below only fills the third
   // coordinate, which gameText does not print.
   const Point2F game = worldToGameCoord(world, false);
   return gameText(Point3F(game.x, game.y, 0.0f));
}
} // namespace

// --- frames, curves and calls
// --------------------------------------------------------------------------------

ConsoleFunction(camReset, void, 1, 1, "")
{
   // The signals, the speed curve and the shot section survive this reset; camStartTimeProgram and
   // setShotSection change the last two.
   if (CameraLine* line = TimelineScript::cameraTimeline())
      line->reset();
}

ConsoleFunction(camAddTargetFrame, void, 3, 3, "")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   if (!line)
      return;
   // The zeros stand for whatever the text does not supply: "12" gives the point (12, 0). The scan
   // also accepts "nan" and "inf", which the finite tests below turn into 0 before they can reach
   // the target program.
   F32 x = 0.0f, y = 0.0f;
   std::sscanf(argv[2], "%g %g", &x, &y);
   CameraFrame frame;
   frame.time = number(argv[1]);
   frame.position =
       gameToWorldCoord(Point3F(std::isfinite(x) ? x : 0.0f, std::isfinite(y) ? y : 0.0f, 10.0f), false);
   CameraLine::insertFrame(line->targetProgram, frame);
}

// The arguments are the start, the end, the keep-ends flag and the flag for the hold frame, in
// that order; the three other clears with five arguments read theirs the same way.
ConsoleFunction(camClearCamPosFrames, void, 5, 5, "")
{
   if (CameraLine* line = TimelineScript::cameraTimeline())
      clearFrames(line->posProgram, argv);
}

ConsoleFunction(camClearCamTargetFrames, void, 5, 5, "")
{
   if (CameraLine* line = TimelineScript::cameraTimeline())
      clearFrames(line->targetProgram, argv);
}

ConsoleFunction(camClearTargetProgram, void, 3, 3, "")
{
   // Neither border values nor a hold frame are written, so afterwards the view blends straight
   // across the gap between the frames that are left on either side.
   if (CameraLine* line = TimelineScript::cameraTimeline())
      removeKeysBetween(line->targetProgram, number(argv[1]), number(argv[2]));
}

ConsoleFunction(camRemoveAllFramesBetween, void, 3, 3, "")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   if (!line)
      return;
   const F32 from = number(argv[1]);
   const F32 to = number(argv[2]);
   // Positions and targets keep their values at both ends, so the shot before 'from' and after
   // 'to' still blends towards the same points. The curves are cleared without that.
   CameraLine::clearFrameRange(line->posProgram, from, to, true);
   CameraLine::clearFrameRange(line->targetProgram, from, to, true);
   for (FloatCurve& curve : line->curves)
      curve.clearRange(from, to, false);
   // Roll and switch keys at exactly 'from' stay, so the state set there carries on through the
   // emptied range.
   removeKeysAfterUpTo(line->rollKeys, from, to);
   removeKeysAfterUpTo(line->dofEnableKeys, from, to);
   removeKeysAfterUpTo(line->motionBlurKeys, from, to);
}

ConsoleFunction(camAddFovFrame, void, 3, 3, "")
{
   if (CameraLine* line = TimelineScript::cameraTimeline())
      line->fovCurve().addKey(number(argv[1]), number(argv[2]));
}

// Only the keys inside the range move, both ends included. Between the last key inside and the
// next one outside the curve therefore slopes over to the old values instead of stepping.
ConsoleFunction(addFOVConstant, void, 4, 4, "")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   if (!line)
      return;
   const F32 from = number(argv[1]);
   const F32 to = number(argv[2]);
   const F32 amount = number(argv[3]);
   for (FloatCurveKey& key : line->fovCurve().keys)
      if (key.time >= from && key.time <= to)
         key.value += amount;
   // The values were changed directly in the key list, which the curve cannot notice, so its cache
   // has to be dropped by hand before the next sample.
   line->fovCurve().invalidateCache();
}

ConsoleFunction(camClearFOVProgram, void, 3, 3, "")
{
   if (CameraLine* line = TimelineScript::cameraTimeline())
      line->fovCurve().clearRange(number(argv[1]), number(argv[2]), true);
}

ConsoleFunction(camGetFOVForTime, F32, 2, 2, "")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   // -1 tells the script that there is no camera timeline.
   return line ? line->fovCurve().sample(number(argv[1])) : -1.0f;
}

// The count of eight includes the function's own name, so a script has to pass the time, the
// function and all five arguments, with empty texts for those it does not need.
ConsoleFunction(camAddScriptCall, void, 8, 8, "")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   if (!line)
      return;
   CameraScriptCall call;
   call.time = number(argv[1]);
   // The call stores bare string pointers and is used long after this function has returned, while
   // argv lives only as long as the console call. The interned strings outlast it.
   call.function = gInternTable->intern(argv[2]);
   for (S32 i = 0; i < 5; i++)
      call.arguments[i] = gInternTable->intern(argv[3 + i]);
   line->insertScriptCall(call);
}

ConsoleFunction(printCamScriptCalls, void, 1, 1, "")
{
   if (CameraLine* line = TimelineScript::cameraTimeline())
      for (const CameraScriptCall& call : line->scriptCalls)
         Con::normalPrintf("   script call: %s %f", call.function, double(call.time));
}

ConsoleFunction(camPrintFOVProgram, void, 1, 1, "")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   if (!line)
      return;
   Con::errorPrintf("----------------- CAM FOV PROGRAM -- ");
   const Vector<FloatCurveKey>& keys = line->fovCurve().keys;
   for (U32 i = 0; i < keys.size(); i++)
      Con::normalPrintf("     ** %i : time: %f,  fov: %f", S32(i), double(keys[i].time),
                        double(keys[i].value));
}

ConsoleFunction(camPrintPosAndTargetProgram, void, 1, 1, "")
{
   if (CameraLine* line = TimelineScript::cameraTimeline())
   {
      printFrames("----------------- CAM POS PROGRAM -- ", line->posProgram);
      printFrames("----------------- CAM TARGET PROGRAM -- ", line->targetProgram);
   }
}

ConsoleFunction(camGetOstrimCamPos, const char*, 2, 2, "")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   // Without a timeline the answer is an empty text; with one that has no position frames it is
   // the world origin, converted to game coordinates.
   return line ? gamePointText(CameraLine::sampleFrames(line->posProgram, number(argv[1]))) : "";
}

ConsoleFunction(camGetOstrimCamTarget, const char*, 2, 2, "")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   return line ? gamePointText(CameraLine::sampleFrames(line->targetProgram, number(argv[1]))) : "";
}

ConsoleFunction(camGetBCForTime, S32, 2, 2, "")
{
   // -1 is the answer when the lookup names no holder. The point it returns is dropped here;
   // camGetBallPosForTime returns that one. Both read the play and not the camera line, so they
   // need no timeline.
   S32 holder = -1;
   cameraFocusPointAt(toSimTime(number(argv[1])), &holder);
   return holder;
}

ConsoleFunction(camGetBallPosForTime, const char*, 2, 2, "")
{
   return gameText(cameraFocusPointAt(toSimTime(number(argv[1]))));
}

ConsoleFunction(camGetPlayerPos, const char*, 3, 4, "")
{
   return gameText(unitMovePositionAt(toSimTime(number(argv[2])), TimelineScript::integer(argv[1]), false));
}

// --- time programs and sections
// --------------------------------------------------------------------------------

ConsoleFunction(camAddTimeFrame, void, 3, 3, "")
{
   // The value is an outcome time, not yet a simulation time: readers such as addAnimationShakes
   // pass the sampled value through toSimTime first.
   if (CameraLine* line = TimelineScript::cameraTimeline())
      appendTimeEntry(line->simTimeProgram, argv);
}

ConsoleFunction(camAddCamTimeFrame, void, 3, 3, "")
{
   // The value is a camera time, the scale on which the position and target frames and the curves
   // are keyed.
   if (CameraLine* line = TimelineScript::cameraTimeline())
      appendTimeEntry(line->camTimeProgram, argv);
}

ConsoleFunction(camClearTimeProgramFrames, void, 5, 5, "")
{
   if (CameraLine* line = TimelineScript::cameraTimeline())
      clearTimes(line->simTimeProgram, argv);
}

ConsoleFunction(camClearCamTimeProgramFrames, void, 5, 5, "")
{
   if (CameraLine* line = TimelineScript::cameraTimeline())
      clearTimes(line->camTimeProgram, argv);
}

ConsoleFunction(camStartTimeProgram, void, 1, 1, "")
{
   // Replacing the curve drops the old keys, so a script calls this first, then
   // camAddTimeProgramEntry for each key, and only then asks for speeds.
   if (CameraLine* line = TimelineScript::cameraTimeline())
      line->speedCurve = FloatCurve();
}

ConsoleFunction(camAddTimeProgramEntry, void, 3, 3, "")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   if (!line)
      return;
   FloatCurveKey key;
   key.time = number(argv[1]);
   key.value = number(argv[2]);
   // The key goes straight to the end of the list without addKey, so the entries must come in
   // rising time.
   line->speedCurve.keys.push_back(key);
}

ConsoleFunction(camTimeProgramGetSpeed, F32, 2, 2, "")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   return line ? line->speedCurve.sample(number(argv[1])) : -1.0f;
}

ConsoleFunction(camPrintTimeProgram, void, 1, 1, "")
{
   if (CameraLine* line = TimelineScript::cameraTimeline())
   {
      printTimes("----------------- CAM SIMTIME PROGRAM -- ", line->simTimeProgram);
      printTimes("----------------- CAM CAMIME PROGRAM -- ", line->camTimeProgram);
   }
}

ConsoleFunction(setShotSection, void, 2, 2, "")
{
   // The id passes through an F32 and is then cut to a whole number: "3.9" gives 3, and ids are
   // exact up to 16777216.
   if (CameraLine* line = TimelineScript::cameraTimeline())
      line->shotSectionId = S32(number(argv[1]));
}

ConsoleFunction(clearTimeFramesWithCurrentSectionId, void, 1, 1, "")
{
   CameraLine* line = TimelineScript::cameraTimeline();
   if (!line)
      return;
   for (Vector<TimeProgramEntry>* program : {&line->simTimeProgram, &line->camTimeProgram})
      for (S32 i = S32(program->size()) - 1; i >= 0; i--)
         if ((*program)[U32(i)].sectionId == line->shotSectionId)
            program->erase(U32(i));
}

ConsoleFunction(printCamSignalEvents, void, 1, 1, "")
{
   if (CameraLine* line = TimelineScript::cameraTimeline())
      line->printSignalEvents();
}
