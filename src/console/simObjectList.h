#pragma once

// SimObjectList: the ordered member list of a set. No object is listed twice.
//
// Adding at the end, finding a member's place and removing any member take constant time on
// average, whatever the length: a removed member leaves an empty slot behind instead of moving the
// later members up, and each member's slot is kept where a lookup finds it at once (in the member
// itself for a group's list, since an object belongs to one group; in a hashed index for a longer
// list of any other kind). The order seen through the list is the members' order as if the empty
// slots were not there. Reaching a member by its index is direct while no slot inside the list is
// empty; otherwise it walks from the nearest known place (the first member, the last, or the one
// reached last, so that walks in order take a step each) and closes the gaps up when a walk would
// be long. Gaps are also closed when they outnumber the members.

#include "core/util/pointerMap.h"
#include "core/util/vector.h"

#include <algorithm>
#include <vector>

class SimObject;

class SimObjectList
{
public:
   typedef SimObject* const* const_iterator;

   SimObjectList() = default;
   /// The copy is a list of the same members in the same order that keeps their slots itself.
   SimObjectList(const SimObjectList& other);
   SimObjectList& operator=(const SimObjectList& other);
   SimObjectList(SimObjectList&& other) noexcept { swap(other); }
   SimObjectList& operator=(SimObjectList&& other) noexcept;
   ~SimObjectList() = default;
   void swap(SimObjectList& other) noexcept;

   /// Makes the list keep each member's slot in the member (a group's list). An object may be
   /// listed so by one list at a time; the list must be empty.
   void keepSlotsInMembers();

   U32 size() const { return U32(mSlots.size()) - mHead - mGaps; }
   bool empty() const { return mSlots.empty(); }
   SimObject* operator[](U32 index) const { return mSlots[slotOfIndex(index)]; }
   SimObject* first() const { return mSlots[mHead]; }
   SimObject* last() const { return mSlots.back(); }
   /// The members in order; both close the gaps first.
   const_iterator begin() const;
   const_iterator end() const;
   Vector<SimObject*> members() const;

   bool contains(SimObject* object) const { return slotOf(object) >= 0; }
   /// The member's index; -1 when it is not listed.
   S32 indexOf(SimObject* object) const;

   /// Appends an object the caller knows is not listed.
   void push_back(SimObject* object);
   /// Appends the object; false (and nothing changes) when it is listed already.
   bool pushBack(SimObject* object);
   /// Appends the object, moving it to the end when it is listed already.
   void pushBackForce(SimObject* object);
   /// Removes the object keeping the order of the rest; false when it is not listed.
   bool remove(SimObject* object);
   /// Removes the member at 'index', keeping the order of the rest.
   void erase(U32 index) { removeSlot(slotOfIndex(index)); }
   /// Puts the object at 'index', the members from there on moving back one place.
   void insert(U32 index, SimObject* object);
   void pop_back() { removeSlot(U32(mSlots.size()) - 1); }
   void clear();
   void reserve(U32 count);
   /// Replaces the members with 'order', which lists no object twice.
   void assign(const Vector<SimObject*>& order);

   /// Ascending ids.
   void sortById();
   /// Orders by the script function 'functionName', called with two id texts and answering a
   /// number (negative: the first comes first). The function may change the list while it runs:
   /// objects it removed stay out and objects it added keep their places behind the sorted ones.
   void sortByScript(const char* functionName);
   /// Orders the members by 'precedes', keeping the order of equal ones.
   template<class Precedes> void sortStable(Precedes precedes)
   {
      closeGaps();
      std::stable_sort(mSlots.begin(), mSlots.end(), precedes);
      renumberFrom(0);
   }

private:
   /// The ticket of a slot that no list gave.
   static constexpr U32 NoTicket = ~U32(0);
   /// Plain lists up to this length find a member by looking through them.
   static constexpr U32 ScanLength = 16;
   /// The most slots a walk to an index passes before the gaps are closed instead.
   static constexpr U32 WalkLength = 64;

   /// The slot that holds the object; -1 when it is not listed.
   S32 slotOf(SimObject* object) const;
   /// slotOf, inline in the list's own code: adding and removing a group's members, which every
   /// object made and deleted does, then reads the member's ticket without a call.
   S32 slotOfInline(SimObject* object) const;
   /// slotOf of a list that does not keep its members' slots in them.
   S32 slotOfSearched(SimObject* object) const;
   /// 'slot' when it holds the object, else -1: a member's ticket may be left from a list it was
   /// in before, and the slot it names tells.
   S32 slotHolding(SimObject* object, U32 slot) const
   {
      return slot < mSlots.size() && mSlots[slot] == object ? S32(slot) : -1;
   }
   U32 slotOfIndex(U32 index) const { return mGaps == 0 ? mHead + index : slotOfIndexPastGaps(index); }
   U32 slotOfIndexPastGaps(U32 index) const;
   /// A member's index and slot.
   struct Place
   {
      U32 index;
      U32 slot;
   };
   /// Of the members whose index is known without a walk (the first, the last, the one walked to
   /// last), the one nearest 'target', an index or, 'bySlot', a slot; 'distance' receives how far.
   Place nearestPlace(U32 target, bool bySlot, U32* distance) const;
   /// The index of the member in 'slot'.
   U32 indexOfSlot(U32 slot) const;
   /// Remembers where 'object' is: 'slot'.
   void noteSlot(SimObject* object, U32 slot) const;
   void forgetSlot(SimObject* object) const;
   void removeSlot(U32 slot);
   /// Moves every member to the front of the slots, in order, with no gap between.
   void closeGaps() const;
   /// Notes the slot of every member from 'slot' on again.
   void renumberFrom(U32 slot) const;
   /// Builds the index of members' slots for a plain list grown past ScanLength.
   void indexMembers() const;

   /// The members in order with empty slots (null) among them; the last slot is never empty.
   mutable std::vector<SimObject*> mSlots;
   /// The empty slots at the start; the slot after them holds a member.
   mutable U32 mHead = 0;
   /// The empty slots after mHead.
   mutable U32 mGaps = 0;
   /// A member's ticket, kept where slotOf finds it, is its slot plus mBase: dropping the empty
   /// slots at the start moves the base, not the tickets.
   mutable U32 mBase = 0;
   /// The member reached last by its index (valid while mWalkedSlot < mSlots.size()).
   mutable U32 mWalkedIndex = 0;
   mutable U32 mWalkedSlot = ~U32(0);
   bool mSlotsInMembers = false;
   /// Whether mIndex holds every member's ticket (a plain list longer than ScanLength).
   mutable bool mIndexed = false;
   mutable PointerMap<SimObject, U32> mIndex;
};
