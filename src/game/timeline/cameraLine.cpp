/*
 * Stores, samples and edits the keyed lists that drive a camera over time: position and target
 * frames, value curves, roll, on/off steps and time programs. Edits go through shared sorted-list
 * helpers, and the samplers depend on that order: they settle times outside the keys first, then
 * scan back for the pair around t. Clearing and copying a range share templates, with a small
 * function per key type building the keys at the range's ends. Code that changes a curve's keys
 * directly must also invalidate that curve's cache.
 */
#include "game/timeline/cameraLine.h"

#include "console/console.h"
#include "game/timeline/keyedLists.h"
#include "game/timeline/timeline.h"
#include "game/world/angleGeometry.h"
#include "game/world/timelineVocabulary.h"

namespace
{
const F32 kPi = 3.1415927f;

// Indexed by curve number, so the order has to match the curve enumeration.
const char* const kCurveNames[CameraLine::CurveCount] = {
    "DOFBlurCurveFar",  "DOFBlurCurveNear", "DOFBlurMax", "DOFBlurMin",
    "DOFFocusRangeMax", "DOFFocusRangeMin", "FOV",
};
// Also indexed by curve number. The array is sized by FOV, so it covers the curves numbered before
// it, and FOV itself has no default.
const F32 kDofDefaults[CameraLine::FOV] = {500.0f, 500.0f, 0.163551f, 0.275701f, 14.0f, 65.0f};

Point3F lerpPoint(const Point3F& a, const Point3F& b, F32 f)
{
   return Point3F(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f);
}

/// The last key at or before t, scanning back from the end; the callers have clamped t.
template<class Key> S32 lastAtOrBefore(const Vector<Key>& keys, F32 t)
{
   // Scanning from the end picks the last of several keys with equal times. Callers that go on to
   // read the key after the result must first have returned for times at or past the last key.
   for (S32 i = S32(keys.size()) - 1; i >= 0; i--)
      if (keys[U32(i)].time <= t)
         return i;
   return 0;
}

/// The range clear of frames and time programs: from..to inclusive goes, the ends stay with the keep
/// flag, and the values just outside the range are put at the ends that did not stay.
template<class Key, class MakeEnd>
void clearKeyRange(Vector<Key>& keys, F32 from, F32 to, bool keepEnds, MakeEnd makeEnd)
{
   // The last key before the range bounds the walk; of the keys after it, those inside the range go
   // (the ends stay with the keep flag), in one pass.
   S32 before = -1;
   // Keys up to and including this one are left untouched, so the pass below starts right after
   // it.
   for (S32 i = S32(keys.size()) - 1; i >= 0; i--)
   {
      const F32 time = keys[U32(i)].time;
      if (!(time > to) && time < from)
      {
         before = i;
         break;
      }
   }
   S32 after = -1;
   bool keptFrom = false;
   bool keptTo = false;
   // Kept keys are moved down over removed ones. With keys at 0, 10, 20, 30 and the range 5..25,
   // 10 and 20 go and 30 moves to index 1. With the keep flag, 5 then gets the value of 0 and 25
   // the value of 30.
   U32 kept = U32(before + 1);
   for (U32 i = kept; i < keys.size(); i++)
   {
      const F32 time = keys[i].time;
      if (time > to)
      {
         // The index in the compacted list, not the old one, since the key is read back after the
         // resize.
         if (after < 0)
            after = S32(kept);
      }
      else if (keepEnds && time == to)
         keptTo = true;
      else if (keepEnds && time == from)
         keptFrom = true;
      else
         continue;
      if (kept != i)
         keys[kept] = keys[i];
      kept++;
   }
   keys.setSize(kept);
   if (!keepEnds)
      return;
   // Copied out because an insertion can shift or reallocate the list. A side with no key outside
   // the range gets no end key.
   Key beforeKey, afterKey;
   const bool hasBefore = before >= 0;
   const bool hasAfter = after >= 0;
   if (hasBefore)
      beforeKey = keys[U32(before)];
   if (hasAfter)
      afterKey = keys[U32(after)];
   if (hasBefore && !keptFrom)
      KeyedList::insertSorted(keys, makeEnd(beforeKey, from));
   if (hasAfter && !keptTo)
      KeyedList::insertSorted(keys, makeEnd(afterKey, to));
}

/// The window copy of one keyed list: the keys in from..to shifted to start at 'at', inserted as in
/// a merge, the two boundary samples put at both ends, equal times collapsed.
template<class Key, class Sample>
void copyKeys(Vector<Key>& destination, const Vector<Key>& source, F32 from, F32 to, F32 at, Sample sample)
{
   // Both samples and the window are taken before the destination changes, so source and
   // destination may be the same list. A source without keys still yields two end keys, for
   // instance frames at the origin.
   const Key atFrom = sample(from, at);
   const Key atTo = sample(to, to - from + at);
   Vector<Key> window;
   for (const Key& key : source)
   {
      if (key.time < from || key.time > to)
         continue;
      Key moved = key;
      // Copying 1000..3000 to 5000 moves a key at 1500 to 5500, and the end samples land on 5000
      // and 7000.
      moved.time = key.time - from + at;
      window.push_back(moved);
   }
   KeyedList::mergeBefore(destination, window);
   KeyedList::insertSorted(destination, atFrom);
   KeyedList::insertSorted(destination, atTo);
   // Comes last because a copied key lying exactly on from or to shares its time with an end
   // sample.
   KeyedList::keepLastOfEqualTimes(destination);
}

template<class Key> void scaleKeyTimes(Vector<Key>& keys, F32 k)
{
   // The lists are not sorted again, so k must not be negative: that would reverse the order the
   // samplers rely on.
   for (Key& key : keys)
      key.time *= k;
}
} // namespace

// An index out of range gives an empty string, never null.
const char* CameraLine::curveName(S32 curve)
{
   return curve >= 0 && curve < CurveCount ? kCurveNames[curve] : "";
}

// --- sampling ----------------------------------------------------------------------------------------------

Point3F CameraLine::sampleFrames(const Vector<CameraFrame>& frames, F32 t, S32* tag)
{
   // Without frames the result is the origin, and 'tag' is left as the caller set it.
   if (frames.empty())
      return Point3F(0.0f, 0.0f, 0.0f);
   const CameraFrame* result = nullptr;
   if (t <= frames.first().time)
      result = &frames.first();
   else if (t >= frames.last().time)
      result = &frames.last();
   if (result)
   {
      if (tag)
         *tag = result->tag;
      return result->position;
   }
   const S32 i = lastAtOrBefore(frames, t);
   const CameraFrame& a = frames[U32(i)];
   const CameraFrame& b = frames[U32(i + 1)];
   // Between two frames the tag is that of the frame being approached. With tag 1 at time 0 and
   // tag 2 at 1000, t = 250 gives 2, while t = 0 gives 1 through the early return.
   if (tag)
      *tag = b.tag;
   return lerpPoint(a.position, b.position, GameMath::rampFraction(t, a.time, b.time));
}

F32 CameraLine::sampleTimeProgram(const Vector<TimeProgramEntry>& program, F32 t)
{
   // -1 marks an empty program. Outside its entries a program holds its first or last value
   // instead of extrapolating.
   if (program.empty())
      return -1.0f;
   if (t <= program.first().time)
      return program.first().value;
   if (t >= program.last().time)
      return program.last().value;
   const S32 i = lastAtOrBefore(program, t);
   const TimeProgramEntry& a = program[U32(i)];
   const TimeProgramEntry& b = program[U32(i + 1)];
   return a.value + (b.value - a.value) * GameMath::rampFraction(t, a.time, b.time);
}

// The reverse lookup of sampleTimeProgram, from value to time. It expects values that do not fall
// over time; where several segments contain v, the earliest wins.
F32 CameraLine::invertTimeProgram(const Vector<TimeProgramEntry>& program, F32 v)
{
   if (program.empty())
      return -1.0f;
   if (v <= program.first().value)
      return program.first().time;
   if (v >= program.last().value)
      return program.last().time;
   for (U32 i = 0; i + 1 < program.size(); i++)
   {
      const TimeProgramEntry& a = program[i];
      const TimeProgramEntry& b = program[i + 1];
      if (v >= a.value && v <= b.value)
         return a.time + (b.time - a.time) * GameMath::rampFraction(v, a.value, b.value);
   }
   // An ordinary v between the end values is found in the loop, as some segment has to rise past
   // it. This return covers values that no comparison matches, such as NaN.
   return program.last().time;
}

F32 CameraLine::sampleRoll(F32 t, F32 fallback) const
{
   if (rollKeys.empty())
      return fallback;
   if (t <= rollKeys.first().time)
      return rollKeys.first().angle;
   if (t >= rollKeys.last().time)
      return rollKeys.last().angle;
   const S32 i = lastAtOrBefore(rollKeys, t);
   F32 e = rollKeys[U32(i)].angle;
   F32 f = rollKeys[U32(i + 1)].angle;
   // Turns the short way round by taking a full turn off the larger angle. From 6.0 to 0.2, e
   // becomes about -0.28 and the halfway roll about -0.04, so results can be negative. Only one
   // turn is removed, so keys should lie within a turn of each other.
   if (f - e > kPi)
      f -= 2.0f * kPi;
   else if (e - f > kPi)
      e -= 2.0f * kPi;
   return e + (f - e) * GameMath::rampFraction(t, rollKeys[U32(i)].time, rollKeys[U32(i + 1)].time);
}

bool CameraLine::sampleStep(const Vector<StepKey>& keys, F32 t)
{
   if (keys.empty())
      return false;
   if (t <= keys.first().time)
      return keys.first().on != 0;
   // A step holds from its own time until the next key. Before the first key, the first key's
   // state already applies.
   return keys[U32(lastAtOrBefore(keys, t))].on != 0;
}

// --- editing -----------------------------------------------------------------------------------------------

void CameraLine::insertFrame(Vector<CameraFrame>& frames, const CameraFrame& frame)
{
   // The reserved fields are cleared in a copy, so the caller's frame stays unchanged and can be
   // reused for another list.
   CameraFrame slot = frame;
   slot.reservedA = slot.reservedC = 0;
   KeyedList::insertSorted(frames, slot);
}

void CameraLine::insertTimeEntry(Vector<TimeProgramEntry>& program, const TimeProgramEntry& entry)
{
   KeyedList::insertSorted(program, entry);
}

void CameraLine::seedTimeProgram()
{
   TimeProgramEntry start;
   start.time = 0.0f;
   start.value = 0.0f;
   insertTimeEntry(simTimeProgram, start);
}

void CameraLine::divideTimeProgram(F32 divisor)
{
   // Only the times are divided, not the values: with a divisor of 2, an entry 1000,1000 becomes
   // 500,1000. The divisor must not be zero.
   for (TimeProgramEntry& entry : simTimeProgram)
      entry.time /= divisor;
}

void CameraLine::insertRollKey(const RollKey& key)
{
   KeyedList::insertSorted(rollKeys, key);
}

void CameraLine::insertStepKey(Vector<StepKey>& keys, const StepKey& key)
{
   KeyedList::insertSorted(keys, key);
}

void CameraLine::insertScriptCall(const CameraScriptCall& call)
{
   U32 i = 0;
   // Passing over equal times puts a new call behind those already there, so calls at one time
   // keep their order of insertion.
   while (i < scriptCalls.size() && scriptCalls[i].time <= call.time)
      i++;
   scriptCalls.insert(i, call);
}

void CameraLine::mergeFrames(Vector<CameraFrame>& frames, const Vector<CameraFrame>& incoming)
{
   Vector<CameraFrame> slots = incoming;
   for (CameraFrame& slot : slots)
      slot.reservedA = slot.reservedC = 0;
   KeyedList::mergeBefore(frames, slots);
   // Merged frames can share times with existing ones; collapsing them leaves one frame per time.
   KeyedList::keepLastOfEqualTimes(frames);
}

void CameraLine::clearFrameRange(Vector<CameraFrame>& frames, F32 from, F32 to, bool keepEnds)
{
   clearKeyRange(frames, from, to, keepEnds,
                 [](const CameraFrame& outside, F32 time)
                 {
                    // The end frame takes over only the position of its neighbour; its other
                    // fields keep their defaults.
                    CameraFrame frame;
                    frame.time = time;
                    frame.position = outside.position;
                    return frame;
                 });
}

void CameraLine::clearTimeRange(Vector<TimeProgramEntry>& program, F32 from, F32 to, bool keepEnds)
{
   clearKeyRange(program, from, to, keepEnds,
                 [](const TimeProgramEntry& outside, F32 time)
                 {
                    TimeProgramEntry entry;
                    entry.time = time;
                    entry.value = outside.value;
                    return entry;
                 });
}

// Copies the frames, curves, roll and step keys of from..to so that they start at 'at'. Time
// programs, script calls and signal events are not copied.
void CameraLine::copyRange(const CameraLine& source, F32 from, F32 to, F32 at)
{
   auto frameSampler = [](const Vector<CameraFrame>& frames)
   {
      // Holds a pointer to the source list, not a copy, so the sampler is valid only while that
      // list exists.
      return [list = &frames](F32 t, F32 time)
      {
         CameraFrame frame;
         frame.time = time;
         S32 tag = 0;
         frame.position = sampleFrames(*list, t, &tag);
         frame.tag = tag;
         return frame;
      };
   };
   copyKeys(posProgram, source.posProgram, from, to, at, frameSampler(source.posProgram));
   copyKeys(targetProgram, source.targetProgram, from, to, at, frameSampler(source.targetProgram));
   for (S32 c = 0; c < CurveCount; c++)
   {
      FloatCurve& curve = curves[c];
      // Sampling a copy leaves the const source alone and keeps the end values independent of
      // edits to the destination curve.
      FloatCurve sampled = source.curves[c];
      copyKeys(curve.keys, source.curves[c].keys, from, to, at,
               [&sampled](F32 t, F32 time)
               {
                  FloatCurveKey key;
                  key.time = time;
                  key.value = sampled.sample(t);
                  return key;
               });
      // copyKeys writes to the key list directly, so anything the curve has cached from its former
      // keys must be dropped.
      curve.invalidateCache();
   }
   copyKeys(rollKeys, source.rollKeys, from, to, at,
            [&source](F32 t, F32 time)
            {
               RollKey key;
               key.time = time;
               key.angle = source.sampleRoll(t, 0.0f);
               return key;
            });
   auto stepSampler = [](const Vector<StepKey>& keys)
   {
      return [list = &keys](F32 t, F32 time)
      {
         StepKey key;
         key.time = time;
         key.on = sampleStep(*list, t) ? 1 : 0;
         return key;
      };
   };
   copyKeys(dofEnableKeys, source.dofEnableKeys, from, to, at, stepSampler(source.dofEnableKeys));
   copyKeys(motionBlurKeys, source.motionBlurKeys, from, to, at, stepSampler(source.motionBlurKeys));
}

// Scales the same lists that copyRange copies; the time programs, script calls and signal events
// keep their times.
void CameraLine::scaleTimes(F32 k)
{
   scaleKeyTimes(posProgram, k);
   scaleKeyTimes(targetProgram, k);
   for (FloatCurve& curve : curves)
   {
      scaleKeyTimes(curve.keys, k);
      curve.invalidateCache();
   }
   scaleKeyTimes(rollKeys, k);
   scaleKeyTimes(dofEnableKeys, k);
   scaleKeyTimes(motionBlurKeys, k);
}

// Signal events and preloaded shapes survive a reset, which convertSignalTimes relies on.
void CameraLine::reset()
{
   posProgram.clear();
   targetProgram.clear();
   rollKeys.clear();
   rollFlag = 0;
   simTimeProgram.clear();
   camTimeProgram.clear();
   dofEnableKeys.clear();
   dofEnableFlag = 0;
   motionBlurKeys.clear();
   motionBlurFlag = 0;
   scriptCalls.clear();
   for (S32 c = 0; c < FOV; c++)
   {
      curves[c].reset();
      // Keyed at -1, ahead of time 0, so keys added from 0 onwards do not fall on the default's
      // time.
      curves[c].addKey(-1.0f, kDofDefaults[c]);
   }
   // No default key here: applyValuesAt takes an FOV curve without keys as a sign to leave the
   // camera's view alone.
   curves[FOV] = FloatCurve();
}

// --- signals -----------------------------------------------------------------------------------------------

Vector<CameraSignalEvent> CameraLine::signalWindow(F32 from, F32 to) const
{
   Vector<CameraSignalEvent> window;
   for (const CameraSignalEvent& event : signalEvents)
   {
      // A 'to' of -1 or less means no upper limit.
      if (event.time < from || (to > -1.0f && event.time > to))
         continue;
      window.push_back(event);
      // The play end is itself part of the window, and events stored after it are left out even
      // when their times would fit.
      if (event.type == CST_PlayEnd)
         break;
   }
   return window;
}

void CameraLine::convertSignalTimes()
{
   for (CameraSignalEvent& event : signalEvents)
   {
      event.time = toSimTime(event.time);
      event.converted = 1;
   }
   // Has to follow the loop, because it empties the time programs.
   reset();
}

void CameraLine::printSignalEvents() const
{
   for (U32 i = 0; i < signalEvents.size(); i++)
   {
      // The unnamed signal values print an empty name.
      const char* name = getCameraSignalName(signalEvents[i].type);
      Con::errorPrintf("CamSignalEvent %i:  %s,  %f", S32(i), name ? name : "", double(signalEvents[i].time));
   }
}
