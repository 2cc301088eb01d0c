#pragma once

// A priority queue of work items that re-examines each waiting item once per update interval. A
// second queue, ordered by tick count, holds a reference to every main-queue node; each pass of
// updatePriorities takes the entries that are due, drops those of items that were taken or
// cancelled, and puts the others back for another interval.
//
// Items keep the priority they were queued with: a changed priority would need the item linked
// a second time while the old node may still be taken, so a change is reported as a fault.

#include "platform/platformAssert.h"
#include "platform/threads/threadSafePriorityQueue.h"
#include "platform/timeSource.h"

/// 'Item' is a ThreadSafeRefCount type with cancelRequested(), workPriority() and a 'context'
/// pointer whose accumulatedBias() scales the priority.
template<class Item> class UpdatingPriorityQueue
{
public:
   typedef ThreadSafePriorityQueue<F32, Item> MainQueue;
   typedef typename MainQueue::Node MainNode;
   typedef ThreadSafePriorityQueue<U32, MainNode> UpdateQueue;
   typedef ThreadSafeRef<Item> ItemRef;

   explicit UpdatingPriorityQueue(U32 updateInterval = 256, F32 priorityBoost = 0.0f)
       : mUpdateInterval(updateInterval), mPriorityBoost(priorityBoost)
   {
   }

   bool isEmpty() const { return mMainQueue.isEmpty(); }

   void insert(F32 priority, const ItemRef& item)
   {
      typename MainQueue::NodeRef node;
      mMainQueue.insert(priority, item, node);
      scheduleUpdate(node, tick() + mUpdateInterval);
   }

   /// The next item (or null for a node whose item was cleared); false when the queue is empty.
   bool takeNext(ItemRef& item) { return mMainQueue.takeNext(item, -F32_MAX); }

   void updatePriorities()
   {
      U32 now = tick();
      typename UpdateQueue::ValueRef entry;
      while (mUpdateQueue.takeNext(entry, now))
      {
         MainNode* node = entry.ptr();
         ItemRef item = node->readValue();
         if (item.isNull())
            continue;
         if (item->cancelRequested())
         {
            node->clearValue();
            continue;
         }
         if (node->isFlagged())
            continue;
         F32 priority = item->workPriority() * item->context->accumulatedBias() + mPriorityBoost;
         AssertFatal(
             priority == node->key,
             "UpdatingPriorityQueue::updatePriorities - a work item's priority changed while it waited");
         scheduleUpdate(entry, now + mUpdateInterval);
      }
   }

private:
   static U32 tick() { return Platform::timeSource().tickMilliseconds(); }

   void scheduleUpdate(const typename MainQueue::NodeRef& node, U32 when)
   {
      typename UpdateQueue::NodeRef entryNode;
      mUpdateQueue.insert(when, node, entryNode);
   }

   MainQueue mMainQueue;
   U32 mUpdateInterval;
   F32 mPriorityBoost;
   UpdateQueue mUpdateQueue;
};
