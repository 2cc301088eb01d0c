/*
 * Plays a sequence by moving a position from 0 to 1 and deriving from it the two keyframes to
 * blend. advancePos is the main path: it flags the owner's subshapes, steps a running transition,
 * wraps or clamps the position, fires the triggers it passed and ends in selectKeyframes.
 * Transitions are shared work: the thread records where it came from, and the owner clears them or
 * restarts the old sequence. Sequence data is read from the owner's shape at each use, so the
 * sequence index must be valid there.
 */
#include "ts/tsThread.h"

#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>

// Selecting sequence 0 already calls the owner and reads its shape, so the shape must be set and
// have a sequence by then.
TSThread::TSThread(TSShapeInstance* instance) : owner(instance)
{
   setSequence(0, 0.0f);
}

const TSShape::Sequence& TSThread::getSequence() const
{
   return owner->getShape()->sequences()[sequence];
}

void TSThread::assignSequence(S32 newSequence, F32 position)
{
   sequence = newSequence;
   const TSShape::Sequence& s = getSequence();
   priority = s.priority;
   pos = std::isfinite(position) ? position : 0.0f;
   makePath = s.makesPath();
   pathStart = pathEnd = 0.0f;
   pathLoops = 0;
   if (pos > 0.9999f && s.isCyclic())
      pos = 0.9999f;
   selectKeyframes();
}

void TSThread::setSequence(S32 newSequence, F32 position)
{
   owner->clearTransition(this);
   assignSequence(newSequence, position);
}

void TSThread::transitionToSequence(S32 newSequence, F32 position, F32 duration, bool keepPlaying)
{
   const TSShape::Sequence& current = getSequence();
   // A transition that interrupts another adds the current sequence's nodes to those still
   // blending from before; otherwise the sets start afresh.
   if (inTransition)
   {
      oldRotationNodes |= current.rotationMatters;
      oldTranslationNodes |= current.translationMatters;
      oldScaleNodes |= current.scaleMatters;
   }
   else
   {
      oldRotationNodes = current.rotationMatters;
      oldTranslationNodes = current.translationMatters;
      oldScaleNodes = current.scaleMatters;
   }
   // Sequence and position are saved before assignSequence overwrites them; advancePos needs them
   // to go back.
   oldSequence = sequence;
   oldPos = pos;
   transitionPos = 0.0f;
   transitionDuration = duration;
   // The sign makes a thread with a negative time scale move its transition forward too.
   transitionDirection = timeScale > 0.0f ? 1.0f : -1.0f;
   transitionTargetScale = keepPlaying ? 1.0f : 0.0f;
   inTransition = true;
   assignSequence(newSequence, position);
}

void TSThread::advancePos(F32 delta)
{
   // A step that is not a number moves nothing.
   if (!std::isfinite(delta))
      return;
   const TSShape::Sequence* s = &getSequence();
   if (std::fabs(delta) > 0.00001f)
      owner->flagAllSubShapes(s->dirtyFlags | (inTransition ? 1u : 0u));

   if (inTransition)
   {
      transitionPos += delta * transitionDirection;
      if (transitionPos < 0.0f || transitionPos >= 1.0f)
      {
         const bool backward = transitionPos < 0.0f;
         owner->clearTransition(this);
         if (backward)
            owner->startSequence(this, oldSequence, oldPos);
         // Ending the transition may have changed the sequence, so the reference is fetched again
         // before its duration is used.
         s = &getSequence();
      }
      // The delta was a share of the transition and becomes a share of the sequence: 0.1 of a 0.5
      // s transition is 0.05 s, or 0.025 of a 2 s sequence. A target scale of 0 holds the new
      // sequence still.
      delta = s->duration > 0.0f ? delta * transitionTargetScale * transitionDuration / s->duration : 0.0f;
      if (!std::isfinite(delta))
         delta = 0.0f;
   }

   if (makePath)
   {
      pathStart = pos;
      pos += delta;
      if (s->isCyclic())
      {
         // The count of whole loops is signed, and going below 0 counts as one more backward. A
         // position of 2.3 gives 2 loops and 0.3; -0.3 gives -1 loop and 0.7.
         F64 loops = std::trunc(F64(pos));
         if (pos < 0.0f)
            loops -= 1.0;
         pos = F32(F64(pos) - loops);
         if (pos < 0.0f)
            pos += 1.0f;
         // A tiny negative position can round to exactly 1 when wrapped, which a cyclic sequence
         // must not keep.
         if (pos >= 1.0f)
            pos -= 1.0f;
         pathLoops = S32(std::clamp(loops, -2147483647.0, 2147483647.0));
      }
      else
      {
         pathLoops = 0;
         pos = std::clamp(pos, 0.0f, 1.0f);
      }
      if (!std::isfinite(pos))
         pos = 0.0f;
      pathEnd = pos;
      animateTriggers();
   }
   else
   {
      pos += delta;
      if (s->isCyclic())
      {
         pos -= std::trunc(pos);
         if (pos < 0.0f)
            pos += 1.0f;
         if (pos >= 1.0f)
            pos -= 1.0f;
      }
      else
         pos = std::clamp(pos, 0.0f, 1.0f);
      if (!std::isfinite(pos))
         pos = 0.0f;
   }
   selectKeyframes();
}

void TSThread::selectKeyframes()
{
   const TSShape::Sequence& s = getSequence();
   const S32 n = s.numKeyframes;
   // A sequence without keyframes has nothing to select.
   if (n < 1)
   {
      keyNum1 = keyNum2 = 0;
      keyPos = 0.0f;
      return;
   }
   if (s.isCyclic())
   {
      // A cyclic sequence has n intervals, the last leading back to key 0: with 4 keys, 0.9 gives
      // x = 3.6, keys 3 and 0, and keyPos 0.6. Doubles keep a position just below 1 from rounding
      // up to n.
      const F64 x = F64(n) * F64(pos);
      keyNum1 = std::clamp(S32(x), 0, n - 1);
      keyNum2 = keyNum1 + 1 == n ? 0 : keyNum1 + 1;
      keyPos = F32(x - F64(keyNum1));
      return;
   }
   if (pos == 1.0f)
   {
      keyNum1 = keyNum2 = n - 1;
      keyPos = 0.0f;
      return;
   }
   // Without the wrap there are only n - 1 intervals: with 5 keys, 0.9 lies 0.6 of the way from
   // key 3 to key 4.
   const F64 x = F64(n - 1) * F64(pos);
   keyNum1 = std::clamp(S32(x), 0, n - 1);
   keyNum2 = std::min(keyNum1 + 1, n - 1);
   keyPos = F32(x - F64(keyNum1));
}

void TSThread::animateTriggers()
{
   if (getSequence().numTriggers <= 0)
      return;
   // A wrapped step fires the stretch up to the seam and the stretch after it, once each however
   // many loops were made.
   if (pathLoops == 0)
      activateTriggers(pathStart, pathEnd);
   else if (pathLoops > 0)
   {
      activateTriggers(pathStart, 1.0f);
      activateTriggers(0.0f, pathEnd);
   }
   else
   {
      activateTriggers(pathStart, 0.0f);
      activateTriggers(1.0f, pathEnd);
   }
}

void TSThread::activateTriggers(F32 from, F32 to)
{
   const TSShape::Sequence& s = getSequence();
   const Vector<TSShape::Trigger>& triggers = owner->getShape()->triggers();
   const S32 first = s.firstTrigger;
   const S32 count = s.numTriggers;
   S32 start = count;
   S32 end = count;
   for (S32 i = 0; i < count; i++)
   {
      const F32 position = triggers[first + i].position;
      if (start == count && position >= from)
         start = i;
      if (end == count && position >= to)
         end = i;
   }
   if (end >= start)
   {
      for (S32 i = start; i < end; i++)
      {
         const U32 state = triggers[first + i].state;
         owner->setTriggerState(state & 0x3FFFFFFFu, (state & 0x80000000u) != 0);
      }
      return;
   }
   for (S32 i = start - 1; i >= end; i--)
   {
      const U32 state = triggers[first + i].state;
      // Played backward, bit 30 inverts the on/off value held in bit 31; without it the value is
      // the same as forward.
      owner->setTriggerState(state & 0x3FFFFFFFu, (((state >> 30) ^ (state >> 31)) & 1) != 0);
   }
}

void TSThread::getGround(F32 t, MatrixF& out) const
{
   const TSShape::Sequence& s = getSequence();
   out.setIdentity();
   const S32 frames = s.numGroundFrames;
   if (frames < 1)
      return;
   TSShape* shape = owner->getShape();
   // The factor keeps t = 1 inside the last interval. Frame k ends interval k, so with 4 frames t
   // = 0.5 gives k = 1 and f just under 1, almost at frame 1.
   const F32 x = F32(frames) * (t * 0.999999f);
   const S32 k = std::clamp(S32(x), 0, frames - 1);
   const F32 f = x - F32(k);
   RotationQuatF from;
   Point3F fromTranslation;
   if (k > 0)
   {
      from = shape->groundRotations()[s.firstGroundFrame + k - 1].toFloatQuat();
      fromTranslation = shape->groundTranslations()[s.firstGroundFrame + k - 1];
   }
   const RotationQuatF to = shape->groundRotations()[s.firstGroundFrame + k].toFloatQuat();
   const Point3F toTranslation = shape->groundTranslations()[s.firstGroundFrame + k];
   quatBlend(from, to, f).toMatrix(&out);
   out.setPosition(fromTranslation + (toTranslation - fromTranslation) * f);
}

void TSThread::setTime(F32 seconds)
{
   owner->setThreadTime(this, seconds);
}

bool TSThread::compareOrder(const TSThread* a, const TSThread* b)
{
   const bool aBlend = a->getSequence().isBlend();
   const bool bBlend = b->getSequence().isBlend();
   if (aBlend != bBlend)
      return !aBlend;
   return a->priority > b->priority;
}

F32 TSThread::getDuration() const
{
   return inTransition ? transitionDuration : getSequence().duration;
}

// During a transition this is the time within the transition, not within the sequence, to match
// getDuration.
F32 TSThread::getTime() const
{
   return inTransition ? transitionPos * transitionDuration : getSequence().duration * pos;
}
