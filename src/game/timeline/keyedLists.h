#pragma once

// The search and sorted insert that every keyed list of the timeline and the camera line shares.
// Keys are any record with an F32 'time'.

#include "core/util/vector.h"
#include "platform/types.h"

#include <utility>

namespace KeyedList
{
/// The key i with key[i].time <= t < key[i + 1].time, for t strictly inside the keyed range (the
/// callers clamp at both ends first).
template<class Key> S32 search(const Vector<Key>& keys, F32 t)
{
   S32 lo = 0;
   S32 hi = S32(keys.size()) - 1;
   while (lo < hi)
   {
      const S32 mid = lo + S32(F32(hi - lo) * 0.5f);
      if (mid == lo || mid == hi)
         return mid;
      if (t >= keys[mid].time && t < keys[mid + 1].time)
         return mid;
      if (t > keys[mid].time)
         lo = mid + 1;
      else
         hi = mid;
   }
   return lo;
}

/// The index of the first key not earlier than t (the count when every key is earlier), by halving.
template<class Key> U32 firstNotEarlier(const Vector<Key>& keys, F32 t)
{
   U32 lo = 0, hi = keys.size();
   while (lo < hi)
   {
      const U32 mid = lo + (hi - lo) / 2;
      if (keys[mid].time < t)
         lo = mid + 1;
      else
         hi = mid;
   }
   return lo;
}

/// Keys of the same time are overwritten and the key goes in after them, before the first later key
/// or at the end, so that an insert at a time already present leaves two equal keys. A time held twice
/// already is only overwritten: a camera pass adds a key every 5 ms, and over a stretch where its
/// time program stands still every key falls on one time, which would pile up without end. The keys
/// are in time order, so their place is found by halving.
template<class Key> void insertSorted(Vector<Key>& keys, const Key& key)
{
   // A time that is no number equals and follows nothing: it goes at the end.
   if (!(key.time == key.time))
   {
      keys.push_back(key);
      return;
   }
   const U32 lo = firstNotEarlier(keys, key.time);
   U32 at = lo;
   while (at < keys.size() && keys[at].time == key.time)
      keys[at++] = key;
   if (at - lo >= 2)
      return;
   if (at == keys.size())
      keys.push_back(key);
   else
      keys.insert(at, key);
}

/// Inserts in time order; a key of a time already present replaces it (a time that is no number goes
/// at the end).
template<class Key> void insertReplacing(Vector<Key>& keys, const Key& key)
{
   if (!(key.time == key.time))
   {
      keys.push_back(key);
      return;
   }
   const U32 at = firstNotEarlier(keys, key.time);
   if (at < keys.size() && keys[at].time == key.time)
      keys[at] = key;
   else if (at == keys.size())
      keys.push_back(key);
   else
      keys.insert(at, key);
}

/// Merges 'incoming' into 'keys' in one pass: each incoming key goes before the first key still to
/// come that is not earlier, so of equal times the incoming key goes first, and an incoming key
/// earlier than the one before it goes right after that one. Inserting key by key shifted the whole
/// tail each time, which made long camera passes quadratic.
template<class Key> void mergeBefore(Vector<Key>& keys, const Vector<Key>& incoming)
{
   Vector<Key> merged;
   merged.reserve(keys.size() + incoming.size());
   U32 next = 0;
   for (const Key& key : incoming)
   {
      while (next < keys.size() && keys[next].time < key.time)
         merged.push_back(keys[next++]);
      merged.push_back(key);
   }
   while (next < keys.size())
      merged.push_back(keys[next++]);
   keys = std::move(merged);
}

/// Of every run of keys with one time the last stays (a time that is no number equals nothing).
template<class Key> void keepLastOfEqualTimes(Vector<Key>& keys)
{
   U32 kept = 0;
   for (U32 i = 0; i < keys.size(); i++)
   {
      if (i + 1 < keys.size() && keys[i + 1].time == keys[i].time)
         continue;
      if (kept != i)
         keys[kept] = keys[i];
      kept++;
   }
   keys.setSize(kept);
}

/// Removes every key the predicate holds for, keeping the others' order, in one pass.
template<class Key, class Predicate> void eraseIf(Vector<Key>& keys, Predicate remove)
{
   U32 kept = 0;
   for (U32 i = 0; i < keys.size(); i++)
   {
      if (remove(keys[i]))
         continue;
      if (kept != i)
         keys[kept] = keys[i];
      kept++;
   }
   keys.setSize(kept);
}
} // namespace KeyedList
