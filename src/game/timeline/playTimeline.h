#pragma once

// The outcome timeline: how the clock the player watches (outcome playback time, milliseconds)
// maps onto match time, as a piecewise linear warp, and the script calls the outcome schedules at
// match times. The match manager owns one, made new with every turn state it loads; the outcome
// preparation keys it to the turn being shown. Display only: the simulation never reads it.

#include "core/strings/internTable.h"
#include "core/util/vector.h"
#include "platform/types.h"

class PlayTimeline
{
public:
   struct Key
   {
      F32 outcomeTime = 0.0f;
      F32 matchTime = 0.0f;
   };
   struct ScriptEvent
   {
      F32 time = 0.0f;
      StringTableEntry function = nullptr;
      StringTableEntry arguments[5] = {};
   };

   /// The match time of an outcome time: linear between the keys around it, held at the first and
   /// the last key outside them; -1 without keys.
   F32 matchTimeAt(F32 outcomeTime) const;
   /// Inserts the key after the keys of the same or an earlier outcome time.
   void addKey(F32 outcomeTime, F32 matchTime);
   void clearKeys() { mKeys.clear(); }
   bool hasKeys() const { return !mKeys.empty(); }
   /// The outcome time of the last key (0 without keys).
   F32 lastKeyTime() const { return mKeys.empty() ? 0.0f : mKeys.last().outcomeTime; }
   const Vector<Key>& keys() const { return mKeys; }
   /// The two keys that show the match span [from, to] from outcome time 0 at the match's pace.
   void showSpan(F32 from, F32 to);

   /// Inserts the scripted event after the events of the same or an earlier time.
   void addScriptEvent(const ScriptEvent& event);
   const Vector<ScriptEvent>& scriptEvents() const { return mScriptEvents; }

private:
   Vector<Key> mKeys;
   Vector<ScriptEvent> mScriptEvents;
};
