#include "game/timeline/ballTrack.h"

#include "game/timeline/keyedLists.h"
#include "game/timeline/timelineRecords.h"

#include <utility>

namespace BallKeyTrack
{
void insertSorted(Vector<BallKeyframe>& track, const BallKeyframe& key)
{
   // A time that is no number is earlier than nothing and goes at the end.
   KeyedList::insertReplacing(track, key);
}

void merge(Vector<BallKeyframe>& track, Vector<BallKeyframe>& run)
{
   // One pass into a new list: inserting key by key shifted the tail each time.
   Vector<BallKeyframe> merged;
   merged.reserve(track.size() + run.size());
   U32 next = 0;
   // The walk's cursor rests on the run key placed last: a run key not later than it (one of equal
   // time, or no number) goes in its place, before it, which decides who survives the collapse.
   S32 lastRunKey = -1;
   for (const BallKeyframe& key : run)
   {
      if (lastRunKey >= 0 && !(key.time > merged[U32(lastRunKey)].time))
      {
         merged.insert(U32(lastRunKey), key);
         continue;
      }
      while (next < track.size() && key.time > track[next].time)
         merged.push_back(track[next++]);
      merged.push_back(key);
      lastRunKey = S32(merged.size()) - 1;
   }
   while (next < track.size())
      merged.push_back(track[next++]);
   track = std::move(merged);
   run.clear();
   run.compact();
   collapseEqualTimes(track);
}

void collapseEqualTimes(Vector<BallKeyframe>& track)
{
   if (track.size() < 2)
      return;
   // Compacts in one pass from the end: 'kept' is the survivor of the run of equal times that the
   // walk is in, written out when the run ends.
   Vector<BallKeyframe> reversed;
   reversed.reserve(track.size());
   BallKeyframe kept = track.last();
   for (S32 i = S32(track.size()) - 1; i >= 1; i--)
   {
      const BallKeyframe& earlier = track[U32(i - 1)];
      if (kept.time == earlier.time)
      {
         if (!(kept.interstateId > earlier.interstateId || kept.interstateId == -2))
            kept = earlier;
      }
      else
      {
         reversed.push_back(kept);
         kept = earlier;
      }
   }
   reversed.push_back(kept);
   track.setSize(reversed.size());
   for (U32 i = 0; i < reversed.size(); i++)
      track[i] = reversed[reversed.size() - 1 - i];
}

namespace
{
bool heldBy(const BallKeyframe& key, S32 holder) { return key.held && key.holder >= 0 && key.holder == holder; }

bool marksContact(const BallKeyframe& key)
{
   return key.throwStart || key.contact || key.pickup || key.standingCatch || key.secondBallBone || key.kept;
}
} // namespace

void reduce(Vector<BallKeyframe>& track)
{
   if (track.size() < 3)
      return;
   // Decided against the keys as they stand: a dropped key's neighbours are the ones kept.
   Vector<BallKeyframe> kept;
   kept.reserve(track.size());
   kept.push_back(track[0]);
   for (U32 i = 1; i + 1 < track.size(); i++)
   {
      const BallKeyframe& key = track[i];
      const BallKeyframe& before = kept.last();
      const bool inside = heldBy(key, key.holder) && heldBy(before, key.holder) &&
                          heldBy(track[i + 1], key.holder) && !before.throwStart;
      if (!inside || marksContact(key))
         kept.push_back(key);
   }
   kept.push_back(track.last());
   track = std::move(kept);
}
} // namespace BallKeyTrack
