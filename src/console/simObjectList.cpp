/*
 * Stores members in a vector of slots where a removal writes null, and translates between objects,
 * slots and indexes. An object is found through its ticket (slot plus mBase), held in the object
 * or in mIndex, or by scanning a short list. When a member changes slot, either noteSlot records
 * it again or mBase moves by the same amount. Const lookups may also build the index, move the
 * walked place or close gaps, so a slot number must not be kept across them.
 */
#include "console/simObjectList.h"

#include "console/consoleCalls.h"
#include "console/simObject.h"
#include "core/util/pointerSet.h"

#include <cstdio>
#include <cstdlib>

SimObjectList::SimObjectList(const SimObjectList& other)
{
   *this = other;
}

SimObjectList& SimObjectList::operator=(const SimObjectList& other)
{
   // Clearing first would empty the source if both were the same list.
   if (this == &other)
      return *this;
   clear();
   reserve(other.size());
   // Reads the slots directly, skipping the source's gaps without closing them. Only members are
   // copied: this list keeps its own way of storing tickets.
   for (U32 slot = other.mHead; slot < other.mSlots.size(); slot++)
      if (SimObject* object = other.mSlots[slot])
         push_back(object);
   return *this;
}

SimObjectList& SimObjectList::operator=(SimObjectList&& other) noexcept
{
   if (this != &other)
   {
      // Emptying before the swap leaves the other list empty instead of holding this list's former
      // members.
      clear();
      swap(other);
   }
   return *this;
}

void SimObjectList::swap(SimObjectList& other) noexcept
{
   mSlots.swap(other.mSlots);
   std::swap(mHead, other.mHead);
   std::swap(mGaps, other.mGaps);
   // Tickets count from the base, so it has to travel with the slots; no member's ticket then
   // needs rewriting.
   std::swap(mBase, other.mBase);
   std::swap(mWalkedIndex, other.mWalkedIndex);
   std::swap(mWalkedSlot, other.mWalkedSlot);
   std::swap(mSlotsInMembers, other.mSlotsInMembers);
   std::swap(mIndexed, other.mIndexed);
   std::swap(mIndex, other.mIndex);
}

void SimObjectList::keepSlotsInMembers()
{
   // Writes no tickets for members already listed, so on a filled list their lookups would fail.
   mSlotsInMembers = true;
   mIndexed = false;
   mIndex.release();
}

// --- places --------------------------------------------------------------------------------------------

[[gnu::always_inline]] inline S32 SimObjectList::slotOfInline(SimObject* object) const
{
   if (!mSlotsInMembers)
      return slotOfSearched(object);
   if (!object)
      return -1;
   // The subtraction is unsigned: with mBase 13, a leftover ticket of 5 wraps to a huge slot that
   // slotHolding rejects by range. One that lands in range is rejected by the pointer comparison.
   return slotHolding(object, object->mListTicket - mBase);
}

S32 SimObjectList::slotOf(SimObject* object) const
{
   return slotOfInline(object);
}

S32 SimObjectList::slotOfSearched(SimObject* object) const
{
   if (!object || mSlots.empty())
      return -1;
   if (!mIndexed)
   {
      // The index is built by the first lookup on a list of more than 16 members, not by
      // appending. Once built it stays in use, even if the list shrinks, until the list is
      // cleared.
      if (size() <= ScanLength)
      {
         for (U32 at = mHead; at < mSlots.size(); at++)
            if (mSlots[at] == object)
               return S32(at);
         return -1;
      }
      indexMembers();
   }
   const U32* ticket = mIndex.find(object);
   return ticket ? slotHolding(object, *ticket - mBase) : -1;
}

void SimObjectList::noteSlot(SimObject* object, U32 slot) const
{
   if (mSlotsInMembers)
      object->mListTicket = slot + mBase;
   else if (mIndexed)
      mIndex.assign(object, slot + mBase);
}

void SimObjectList::forgetSlot(SimObject* object) const
{
   // A member's ticket outlives its place harmlessly: slotOf checks the slot it names.
   if (mIndexed)
      mIndex.erase(object);
}

void SimObjectList::indexMembers() const
{
   mIndex.clear();
   mIndex.reserve(size());
   for (U32 slot = mHead; slot < mSlots.size(); slot++)
      if (SimObject* object = mSlots[slot])
         mIndex.insert(object, slot + mBase);
   mIndexed = true;
}

// Expects no gaps from 'slot' on, since each slot's content goes to noteSlot as a member.
void SimObjectList::renumberFrom(U32 slot) const
{
   for (; slot < mSlots.size(); slot++)
      noteSlot(mSlots[slot], slot);
}

// --- indexes -------------------------------------------------------------------------------------------

SimObjectList::Place SimObjectList::nearestPlace(U32 target, bool bySlot, U32* distance) const
{
   // The places whose index is known: the first member, the last and the one walked to.
   auto away = [&](const Place& place)
   {
      const U32 at = bySlot ? place.slot : place.index;
      return target > at ? target - at : at - target;
   };
   // Needs a non-empty list: size() - 1 would wrap below. On equal distances the earlier candidate
   // wins.
   Place nearest{0, mHead};
   *distance = away(nearest);
   const Place last{size() - 1, U32(mSlots.size()) - 1};
   if (away(last) < *distance)
   {
      nearest = last;
      *distance = away(last);
   }
   const Place walked{mWalkedIndex, mWalkedSlot};
   if (mWalkedSlot < mSlots.size() && away(walked) < *distance)
   {
      nearest = walked;
      *distance = away(walked);
   }
   return nearest;
}

U32 SimObjectList::slotOfIndexPastGaps(U32 index) const
{
   U32 distance;
   const Place from = nearestPlace(index, false, &distance);
   if (distance > WalkLength)
   {
      // With the gaps closed mHead is 0, so the index is itself the slot.
      closeGaps();
      return index;
   }
   U32 slot = from.slot;
   U32 passed = 0;
   const bool forward = index > from.index;
   for (U32 at = from.index; at != index;)
   {
      slot = forward ? slot + 1 : slot - 1;
      if (mSlots[slot])
         at = forward ? at + 1 : at - 1;
      // The distance checked above counts members only; this bounds the empty slots passed as
      // well, at 128 steps in all.
      if (++passed > 2 * WalkLength)
      {
         closeGaps();
         return index;
      }
   }
   mWalkedIndex = index;
   mWalkedSlot = slot;
   return slot;
}

U32 SimObjectList::indexOfSlot(U32 slot) const
{
   if (mGaps == 0)
      return slot - mHead;
   U32 distance;
   const Place from = nearestPlace(slot, true, &distance);
   if (distance > 2 * WalkLength)
   {
      // Closing the gaps changes slot numbers, so the object is taken first and looked up again
      // afterwards.
      SimObject* object = mSlots[slot];
      closeGaps();
      return U32(slotOf(object));
   }
   U32 index = from.index;
   const bool forward = slot > from.slot;
   for (U32 at = from.slot; at != slot;)
   {
      // In A, empty, B, C, slot 2 is reached from the last place (index 2, slot 3): one step back
      // lands on B and gives index 1.
      at = forward ? at + 1 : at - 1;
      if (mSlots[at])
         index = forward ? index + 1 : index - 1;
   }
   mWalkedIndex = index;
   mWalkedSlot = slot;
   return index;
}

S32 SimObjectList::indexOf(SimObject* object) const
{
   const S32 slot = slotOf(object);
   return slot < 0 ? -1 : S32(indexOfSlot(U32(slot)));
}

SimObjectList::const_iterator SimObjectList::begin() const
{
   if (mGaps)
      closeGaps();
   return mSlots.data() + mHead;
}

SimObjectList::const_iterator SimObjectList::end() const
{
   if (mGaps)
      closeGaps();
   return mSlots.data() + mSlots.size();
}

Vector<SimObject*> SimObjectList::members() const
{
   Vector<SimObject*> members;
   members.reserve(size());
   for (SimObject* object : *this)
      members.push_back(object);
   return members;
}

// --- changes -------------------------------------------------------------------------------------------

void SimObjectList::push_back(SimObject* object)
{
   mSlots.push_back(object);
   noteSlot(object, U32(mSlots.size()) - 1);
}

bool SimObjectList::pushBack(SimObject* object)
{
   if (slotOfInline(object) >= 0)
      return false;
   push_back(object);
   return true;
}

void SimObjectList::pushBackForce(SimObject* object)
{
   const S32 slot = slotOf(object);
   // Already last, so neither its slot nor its ticket needs to change.
   if (slot >= 0 && U32(slot) + 1 == mSlots.size())
      return;
   if (slot >= 0)
      removeSlot(U32(slot));
   push_back(object);
}

bool SimObjectList::remove(SimObject* object)
{
   const S32 slot = slotOfInline(object);
   if (slot < 0)
      return false;
   removeSlot(U32(slot));
   return true;
}

void SimObjectList::removeSlot(U32 slot)
{
   forgetSlot(mSlots[slot]);
   mSlots[slot] = nullptr;
   // A removal before the walked place lowers that member's index by one; removing the walked
   // member itself leaves no place to start from.
   if (mWalkedSlot < mSlots.size())
   {
      if (slot < mWalkedSlot)
         mWalkedIndex--;
      else if (slot == mWalkedSlot)
         mWalkedSlot = ~U32(0);
   }
   if (slot + 1 == mSlots.size())
   {
      mSlots.pop_back();
      if (size() == 0)
      {
         clear();
         return;
      }
      // The member before the gaps at the end is the last now.
      while (!mSlots.back())
      {
         // Removing B from A, empty, empty, B drops both gaps too, keeping the last slot a member
         // as last() and nearestPlace require.
         mSlots.pop_back();
         mGaps--;
      }
   }
   else if (slot == mHead)
   {
      // Stops at the latest at the last slot, which holds a member. Gaps passed now count as empty
      // slots at the start, so they leave mGaps.
      while (!mSlots[++mHead])
         mGaps--;
   }
   else
      mGaps++;
   // With 10 members left, the 27th empty slot triggers this. Waiting that long spreads the cost
   // of moving members over many removals.
   if (mHead + mGaps > size() + ScanLength)
      closeGaps();
}

void SimObjectList::closeGaps() const
{
   // Reset even when there is nothing to close: insert and sortStable move members right after
   // this call, which would make the walked place wrong.
   mWalkedSlot = ~U32(0);
   if (mHead == 0 && mGaps == 0)
      return;
   // The members before the first gap move down by the empty slots at the start; the base moves
   // with them, so their tickets stay. Only the members past a gap are given new ones.
   U32 firstGap = mHead;
   while (firstGap < mSlots.size() && mSlots[firstGap])
      firstGap++;
   const U32 shift = mHead;
   if (shift)
   {
      // With mBase 10 and three empty slots before A, B, empty, C, A's ticket 13 meant slot 3. The
      // base becomes 13, so the same ticket means slot 0; C moves to slot 2 and is given ticket
      // 15.
      std::copy(mSlots.begin() + shift, mSlots.begin() + firstGap, mSlots.begin());
      mBase += shift;
   }
   U32 write = firstGap - shift;
   const U32 renumberAt = write;
   for (U32 read = firstGap; read < mSlots.size(); read++)
      if (mSlots[read])
         mSlots[write++] = mSlots[read];
   mSlots.resize(write);
   mHead = 0;
   mGaps = 0;
   renumberFrom(renumberAt);
}

void SimObjectList::insert(U32 index, SimObject* object)
{
   // Without gaps 'index' is also a slot, so the vector can insert there directly.
   closeGaps();
   if (index >= mSlots.size())
   {
      push_back(object);
      return;
   }
   mSlots.insert(mSlots.begin() + index, object);
   renumberFrom(index);
}

// Leaves mBase and the members' own tickets alone; old tickets fail the check in slotHolding.
void SimObjectList::clear()
{
   mSlots.clear();
   mHead = 0;
   mGaps = 0;
   mWalkedSlot = ~U32(0);
   if (mIndexed)
   {
      mIndex.release();
      mIndexed = false;
   }
}

void SimObjectList::reserve(U32 count)
{
   mSlots.reserve(count);
}

void SimObjectList::assign(const Vector<SimObject*>& order)
{
   clear();
   reserve(order.size());
   for (SimObject* object : order)
      push_back(object);
}

// --- sorting -------------------------------------------------------------------------------------------

void SimObjectList::sortById()
{
   // Both pointers are used unchecked because sortStable closes the gaps first, so no empty slot
   // is compared.
   sortStable([](const SimObject* a, const SimObject* b) { return a->getId() < b->getId(); });
}

void SimObjectList::sortByScript(const char* functionName)
{
   // The comparison runs script, which may delete or regroup objects: sort weak references to a
   // copy of the list, then rebuild the list from what is still listed.
   Vector<SimObjectPtr<SimObject>> sorted;
   for (SimObject* object : *this)
      sorted.push_back(SimObjectPtr<SimObject>(object));
   std::stable_sort(sorted.begin(), sorted.end(),
                    [functionName](const SimObjectPtr<SimObject>& a, const SimObjectPtr<SimObject>& b)
                    {
                       if (!a || !b)
                          return false;
                       char first[16], second[16];
                       std::snprintf(first, sizeof(first), "%d", S32(a->getId()));
                       std::snprintf(second, sizeof(second), "%d", S32(b->getId()));
                       const char* argv[] = {functionName, first, second};
                       // Text that is not a number reads as 0 and counts as equal.
                       return std::atoi(Con::executeFunction(3, argv)) < 0;
                    });

   // Built apart because the list itself is still needed, for contains and for finding added
   // objects. If A, B, C sorts to C, B, A while the script removes B and adds D, the result is C,
   // A, D.
   Vector<SimObject*> rebuilt;
   PointerSet<SimObject> placed;
   for (SimObject* object : sorted)
      if (object && contains(object) && placed.insert(object))
         rebuilt.push_back(object);
   for (SimObject* object : *this)
      if (placed.insert(object))
         rebuilt.push_back(object);
   assign(rebuilt);
}
