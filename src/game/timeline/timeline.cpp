/*
 * Samples and edits the time-ordered key lists of a timeline: movement, rotation, ball and
 * three-value tracks. The samplers share one path: an empty list gives a fixed result, times
 * outside the keys take the first or last key, and times between are blended from the bracketing
 * pair. That search relies on ascending times, which the editing methods have to preserve. Events
 * are kept apart from the programs: the ball's flight keys are derived from them, and resetting
 * the programs leaves them in place.
 */
#include "game/timeline/timeline.h"

#include "game/timeline/ballTrack.h"
#include "game/timeline/keyedLists.h"
#include "game/world/angleGeometry.h"

#include <cmath>

namespace
{
using GameMath::rampFraction;

/// The keyframe i of the pair that brackets t; the callers have clamped t at both ends.
template<class Key> S32 bracket(const Vector<Key>& keys, F32 t)
{
   // Since t lies strictly between the first and last key, the callers can read key i + 1 without
   // a further check.
   return KeyedList::search(keys, t);
}

Point3F lerp3(const Point3F& a, const Point3F& b, F32 f)
{
   return Point3F(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f);
}

bool isPreEvent(S32 type)
{
   return type == TET_PreGrapple || type == TET_Knocker_Pre || type == TET_TakedownAttacker_Pre ||
          type == TET_CatchAttacker_Pre;
}

} // namespace

// --- events -----------------------------------------------------------------------------------------------

void Timeline::appendEvent(const TimelineEvent& event)
{
   events.increment();
   events.last() = event;
}

// Finds the first event after index i that is not one of the preparatory types; a negative i
// starts the search at the first event. The result points into the event list, so it must not be
// kept across changes to that list.
const TimelineEvent* Timeline::nextMovementEvent(S32 i) const
{
   for (S32 j = i < 0 ? 0 : i + 1; j < S32(events.size()); j++)
      if (!isPreEvent(events[j].type))
         return &events[j];
   return nullptr;
}

// Gives the last animation starting at or before t, or null with index -1 when there is none. With
// animations at 100 and 400, t = 450 gives the second and t = 50 gives none.
const AnimProgramEvent* Timeline::eventAt(F32 t, S32* index) const
{
   S32 found = -1;
   if (!animProgram.empty())
   {
      // Time 0 gives the first animation even if that one starts later.
      if (t == 0.0f)
         found = 0;
      else
         for (S32 i = S32(animProgram.size()) - 1; i >= 0 && found < 0; i--)
            if (animProgram[i].time <= t)
               found = i;
   }
   if (index)
      *index = found;
   return found >= 0 ? &animProgram[found] : nullptr;
}

// --- sampling ---------------------------------------------------------------------------------------------

Point2F Timeline::sampleMoveProgram(F32 t, bool skipLoco) const
{
   return sampleMoveKeys(moveProgram, t, skipLoco);
}

Point2F Timeline::sampleMoveKeys(const Vector<MoveKeyframe>& keys, F32 t, bool skipLoco)
{
   // An empty program reads (-1, -1), which a caller cannot tell from a real position there.
   if (keys.empty())
      return Point2F(-1.0f, -1.0f);
   if (t <= keys.first().time)
      return Point2F(keys.first().x, keys.first().y);
   if (t >= keys.last().time)
      return Point2F(keys.last().x, keys.last().y);
   S32 i = bracket(keys, t);
   S32 j = i + 1;
   // Widens the pair to the nearest keys without the loco mark, stopping at the list's ends even
   // if those are marked. With keys at 0, 100 (marked) and 200, t = 150 blends 0 and 200 at 0.75
   // instead of 100 and 200 at 0.5.
   if (skipLoco)
   {
      while (i > 0 && keys[i].locoKeyframe)
         i--;
      while (j < S32(keys.size()) - 1 && keys[j].locoKeyframe)
         j++;
   }
   const F32 f = rampFraction(t, keys[i].time, keys[j].time);
   return Point2F(keys[i].x + (keys[j].x - keys[i].x) * f, keys[i].y + (keys[j].y - keys[i].y) * f);
}

F32 Timeline::sampleRotProgram(F32 t) const
{
   const Vector<RotKeyframe>& keys = rotProgram;
   if (keys.empty())
      return -1.0f;
   if (t <= keys.first().time)
      return keys.first().heading;
   if (t >= keys.last().time)
      return keys.last().heading;
   const S32 i = bracket(keys, t);
   const F32 f = rampFraction(t, keys[i].time, keys[i + 1].time);
   // Headings wrap round, so they need an angle blend; a plain one from 350 to 10 would swing
   // through 180.
   return GameMath::angleLerp(keys[i].heading, keys[i + 1].heading, f);
}

void Timeline::sampleTripleKeys(const Vector<TripleKey>& keys, F32 t, F32 out[3])
{
   if (keys.empty())
   {
      out[0] = out[1] = out[2] = 0.0f;
      return;
   }
   // Both pointers start at the first key with fraction 0, which already answers any t up to that
   // key.
   const TripleKey* a = &keys.first();
   const TripleKey* b = a;
   F32 f = 0.0f;
   if (t >= keys.last().time)
      a = b = &keys.last();
   else if (t > keys.first().time)
   {
      const S32 i = bracket(keys, t);
      a = &keys[i];
      b = &keys[i + 1];
      f = rampFraction(t, a->time, b->time);
   }
   for (S32 k = 0; k < 3; k++)
      out[k] = a->values[k] + (b->values[k] - a->values[k]) * f;
}

Timeline::BallSample Timeline::sampleBallKeyframes(F32 t, bool snapToNext) const
{
   BallSample sample;
   const Vector<BallKeyframe>& keys = ballKeys;
   if (keys.empty())
      return sample;
   if (t <= keys.first().time)
   {
      const BallKeyframe& key = keys.first();
      sample.position = key.position;
      sample.rotation = key.rotation;
      sample.contact = key.contact != 0;
      // Before the first keyframe its holder is given whether it holds the ball or not.
      sample.holder = key.holder;
      return sample;
   }
   if (t >= keys.last().time)
   {
      const BallKeyframe& key = keys.last();
      sample.position = key.position;
      sample.rotation = key.rotation;
      sample.contact = key.contact != 0;
      sample.previousNotHeld = keys.size() >= 2 && !keys[keys.size() - 2].held;
      // From the last key on, a holder is named only if that key holds the ball.
      sample.holder = key.held ? key.holder : -1;
      return sample;
   }
   const S32 i = bracket(keys, t);
   const BallKeyframe& a = keys[i];
   const BallKeyframe& b = keys[i + 1];
   const F32 f = rampFraction(t, a.time, b.time);
   sample.position = lerp3(a.position, b.position, f);
   sample.rotation.slerpBetween(a.rotation, b.rotation, f);
   // Contact is a state, not a quantity, so it comes from the earlier key unblended.
   sample.contact = a.contact != 0;
   sample.previousNotHeld = i >= 1 && !keys[i - 1].held;
   // A held ball returns here, so 'moving' and snapToNext matter only while the ball is free.
   if (a.held)
   {
      sample.holder = a.holder;
      return sample;
   }
   sample.moving = a.position != b.position;
   // Replaces the blended place and rotation with those of the next key; 'moving' still tells
   // whether the two keys differ.
   if (snapToNext)
   {
      sample.position = b.position;
      sample.rotation = b.rotation;
   }
   return sample;
}

Point3F Timeline::sampleBallPosition(F32 t) const
{
   const Vector<BallKeyframe>& keys = ballKeys;
   if (keys.empty())
      return Point3F(0.0f, 0.0f, 0.0f);
   if (t <= keys.first().time)
      return keys.first().position;
   if (t >= keys.last().time)
      return keys.last().position;
   const S32 i = bracket(keys, t);
   return lerp3(keys[i].position, keys[i + 1].position, rampFraction(t, keys[i].time, keys[i + 1].time));
}

// Names the unit holding the ball at t or, if it is free then, the holder nearest in time on
// either side; -1 when no key holds it.
S32 Timeline::nearestBallHolder(F32 t) const
{
   const Vector<BallKeyframe>& keys = ballKeys;
   const S32 count = S32(keys.size());
   S32 i = -1;
   S32 j = -1;
   // Leaves i at the last key at or before t and j at the first one after it, each -1 if there is
   // none.
   for (S32 k = 0; k < count; k++)
   {
      if (keys[k].time <= t)
         i = k;
      else
      {
         j = k;
         break;
      }
   }
   if (i >= 0 && keys[i].held)
      return keys[i].holder;
   while (i >= 0 && !keys[i].held)
      i--;
   while (j >= 0 && j < count - 1 && !keys[j].held)
      j++;
   // A later keyframe that does not hold the ball names no holder.
   if (j >= 0 && !keys[j].held)
      j = -1;
   if (i < 0 && j < 0)
      return -1;
   if (i < 0)
      return keys[j].holder;
   if (j < 0)
      return keys[i].holder;
   // With holding keys at 1000 and 1600, t = 1200 picks the earlier (200 against 400); at 1300 the
   // distances are equal and the later one wins.
   return t - keys[i].time < keys[j].time - t ? keys[i].holder : keys[j].holder;
}

// Limits how fast the values may change at the keys strictly between a and b; keys at or outside
// those times keep their values. With trimTail it also drops the last keys from which the value at
// b is out of reach at the tail rate.
void Timeline::limitTripleKeyRates(Vector<TripleKey>& keys, F32 a, F32 b, F32 ratePerMs, F32 tailRatePerMs,
                                   bool trimTail)
{
   F32 running[3];
   sampleTripleKeys(keys, a, running);
   F32 previous = a;
   for (TripleKey& key : keys)
   {
      if (key.time >= b)
         break;
      if (key.time <= a)
         continue;
      // Each key is measured against the already limited one before it. At a rate of 0.1 over 20
      // ms the step is 2, so after 5 a value of 9 becomes 7, and the next key starts from 7.
      const F32 step = (key.time - previous) * ratePerMs;
      for (S32 k = 0; k < 3; k++)
      {
         if (key.values[k] > running[k] + step)
            key.values[k] = running[k] + step;
         else if (key.values[k] < running[k] - step)
            key.values[k] = running[k] - step;
         running[k] = key.values[k];
      }
      previous = key.time;
   }
   if (!trimTail)
      return;
   F32 atB[3];
   sampleTripleKeys(keys, b, atB);
   // Going backwards lets keys be erased without disturbing the indices still to visit. The walk
   // ends at the first key close enough to the value at b, so earlier keys stay.
   for (S32 i = S32(keys.size()) - 1; i >= 0; i--)
   {
      const TripleKey& key = keys[i];
      if (key.time >= b)
         continue;
      if (key.time <= a)
         break;
      const F32 limit = (b - key.time) * tailRatePerMs;
      bool far = false;
      for (S32 k = 0; k < 3; k++)
         far = far || std::fabs(key.values[k] - atB[k]) > limit;
      if (!far)
         break;
      keys.erase(U32(i));
   }
}

// --- editing ----------------------------------------------------------------------------------------------

void Timeline::insertMoveKeyframe(const MoveKeyframe& key)
{
   for (U32 i = 0; i < moveProgram.size(); i++)
   {
      if (moveProgram[i].time == key.time)
         moveProgram[i] = key;
      else if (moveProgram[i].time > key.time)
      {
         openMoveKeyframeSlot(i);
         moveProgram[i] = key;
         return;
      }
   }
   moveProgram.push_back(key);
}

void Timeline::openMoveKeyframeSlot(U32 index)
{
   // An index past the end is brought back to the end, so the slot is appended. The new key is
   // blank and the caller has to fill it.
   if (index > moveProgram.size())
      index = moveProgram.size();
   moveProgram.insert(index, MoveKeyframe());
}

void Timeline::insertBallKeyframe(const BallKeyframe& key)
{
   // Unlike the move and rotate programs, a ball key at a time already held replaces the key there.
   BallKeyTrack::insertSorted(ballKeys, key);
}

// Keys the ball's movement from its last throw event to its last catch, incomplete or batted-down
// event.
void Timeline::buildBallFlightProgram()
{
   const TimelineEvent* thrown = nullptr;
   const TimelineEvent* ended = nullptr;
   for (const TimelineEvent& event : events)
   {
      if (event.type == TET_BallThrown)
         thrown = &event;
      else if (event.type == TET_BallCaught || event.type == TET_BallIncomplete ||
               event.type == TET_BallBattedDown)
         ended = &event;
   }
   // Without a throw and its end there is no flight to key.
   if (!thrown || !ended)
      return;
   // The far-off keys 1 ms before the throw and 1 ms after the end make the ball appear and vanish
   // almost at once. For a throw at 2000 it is far off at 1999 and at the throw's position at
   // 2000.
   const Point2F offField(-10000.0f, -10000.0f);
   insertMoveKeyframe(MoveKeyframe::at(thrown->time - 1.0f, offField));
   insertMoveKeyframe(MoveKeyframe::at(thrown->time, thrown->position));
   insertMoveKeyframe(MoveKeyframe::at(ended->time, ended->position));
   insertMoveKeyframe(MoveKeyframe::at(ended->time + 1.0f, offField));
   RotKeyframe facing;
   insertRotKeySorted(rotProgram, facing);
}

void Timeline::resetPrograms()
{
   moveProgram.clear();
   rotProgram.clear();
   idleSpans.clear();
   // Ball keys marked as kept survive the reset, so a rebuild starts with them already in the
   // list.
   KeyedList::eraseIf(ballKeys, [](const BallKeyframe& key) { return !key.kept; });
}
