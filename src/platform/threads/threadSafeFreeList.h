#pragma once

// A lock-free list of claimed nodes waiting to be reused. Nodes in the list have the count 1
// (claimed) and are chained, uncounted, through one of their own reference words.
//
// Taking a node first retains it (count 3). That reference keeps the node from being taken,
// released and pushed back by other threads while this one still looks at it, so the swap of the
// head cannot succeed on a node that left the list and came back with another successor.
//
// Node requirements: a ThreadSafeRefCount base,
// 'ThreadSafeRef<Node>& freeListLink()' and 'static void freeBlock(Node*)'.

#include "platform/threads/threadSafeRefCount.h"

template<class Node> class ThreadSafeFreeList
{
public:
   typedef typename ThreadSafeRef<Node>::Word Word;

   ThreadSafeFreeList() = default;
   ThreadSafeFreeList(const ThreadSafeFreeList&) = delete;
   ThreadSafeFreeList& operator=(const ThreadSafeFreeList&) = delete;
   ~ThreadSafeFreeList() { destroy(); }

   /// A node from the list holding one reference for the caller, or null when the list is empty
   /// or destroyed. Its fields are as they were left at release.
   Node* take()
   {
      while (!mDestroyed.load())
      {
         Node* node = ThreadSafeRef<Node>::pointerOf(ThreadSafeRef<Node>::readAndRetainWord(mHead));
         if (!node)
            return nullptr;
         Word expected = ThreadSafeRef<Node>::wordOf(node, false);
         if (mHead.compare_exchange_strong(expected, node->freeListLink().loadRaw()))
         {
            node->clearClaim();
            return node;
         }
         node->release();
      }
      return nullptr;
   }

   /// Gives a claimed node back; a destroyed list frees it instead.
   void giveBack(Node* node)
   {
      if (mDestroyed.load())
      {
         Node::freeBlock(node);
         return;
      }
      Word head = mHead.load();
      do
         node->freeListLink().storeRaw(head);
      while (!mHead.compare_exchange_weak(head, ThreadSafeRef<Node>::wordOf(node, false)));
   }

   /// Frees every node in the list; nodes released later are freed at once.
   void destroy()
   {
      mDestroyed.store(true);
      Word head = mHead.exchange(0);
      while (Node* node = ThreadSafeRef<Node>::pointerOf(head))
      {
         head = node->freeListLink().loadRaw();
         Node::freeBlock(node);
      }
   }

private:
   std::atomic<Word> mHead{0};
   std::atomic<bool> mDestroyed{false};
};
