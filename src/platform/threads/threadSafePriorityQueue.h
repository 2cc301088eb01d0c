#pragma once

// A lock-free priority queue: a skip list of four levels whose nodes are reference counted, linked
// through ThreadSafeRef words and recycled through process-wide free lists (one per key type and
// top level). F32 keys come out highest first, U32 keys lowest first; among equal keys the node
// queued first comes first.
//
// Every level keeps the same order: by key, then by a sequence number drawn when the insert
// starts. Ordering equal keys by the moment each level happens to be linked would let two
// concurrent inserts end up in opposite orders on different levels; once both are taken and
// unlinked, each would hold the other through its stale links and neither would ever be freed.
//
// Taking a node flags it (bit 31 of its level word) by compare-and-swap, which gives each node to
// exactly one taker. Flagged nodes are skipped by searches and unlinked once they reach the front:
// the node's own link is tagged first, so an insert that tries to link behind it fails and starts
// again, and then the head is swung past it.

#include "platform/platform.h"
#include "platform/threads/threadSafeFreeList.h"
#include "platform/threads/threadSafeRefCount.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

template<class Key> struct PriorityQueueKeys;

/// Highest first.
template<> struct PriorityQueueKeys<F32>
{
   static F32 first() { return F32_MAX; }
   static F32 last() { return -F32_MAX; }
   static bool sortsBefore(F32 a, F32 b) { return a > b; }
   static bool withinLimit(F32 key, F32 limit) { return key >= limit; }
};

/// Lowest first, as unsigned numbers.
template<> struct PriorityQueueKeys<U32>
{
   static U32 first() { return 0; }
   static U32 last() { return 0xFFFFFFFFu; }
   static bool sortsBefore(U32 a, U32 b) { return a < b; }
   static bool withinLimit(U32 key, U32 limit) { return key <= limit; }
};

template<class Key, class Value> class ThreadSafePriorityQueue
{
public:
   enum
   {
      TopLevel = 3,
      LevelCount = TopLevel + 1,
   };

   class Node;

   /// What the claiming release of a node does: clean it and give it back to its free list.
   /// Releasing a node releases its successors, so one release can set off a whole chain; the
   /// chain is worked off in a loop per thread instead of nesting once per node.
   struct Recycler
   {
      static void destroy(Node* node)
      {
         thread_local Node* pending = nullptr;
         thread_local bool draining = false;
         node->mPendingRelease = pending;
         pending = node;
         if (draining)
            return;
         draining = true;
         while (pending)
         {
            Node* next = pending;
            pending = next->mPendingRelease;
            next->recycle();
         }
         draining = false;
      }
   };

   typedef ThreadSafeRef<Node> NodeRef;
   typedef ThreadSafeRef<Value> ValueRef;
   typedef typename NodeRef::Word Word;

   class Node : public ThreadSafeRefCount<Node, Recycler>
   {
   public:
      static const U32 FlagBit = 0x80000000u;

      Key key{};
      /// Order among equal keys.
      U64 sequence = 0;

      U32 level() const { return mLevelWord.load() & ~FlagBit; }
      bool isFlagged() const { return (mLevelWord.load() & FlagBit) != 0; }
      /// Flags the node for its one taker; false when another thread flagged it first.
      bool tryFlag()
      {
         U32 unflagged = level();
         return mLevelWord.compare_exchange_strong(unflagged, unflagged | FlagBit);
      }
      NodeRef& link(U32 level) { return links()[level]; }

      /// The value with a reference for the caller. Readers are counted so that a taker moving
      /// the value out can wait until no reader is between reading the word and counting.
      ValueRef readValue()
      {
         mValueReaders.fetch_add(1);
         ValueRef value(mValue);
         mValueReaders.fetch_sub(1);
         return value;
      }
      void setValue(const ValueRef& value) { mValue = value; }
      void clearValue() { mValue.clear(); }
      /// Moves the value into 'out'; the node is left without one.
      void moveValueOut(ValueRef& out)
      {
         out.adopt(mValue.relinquish());
         while (mValueReaders.load() != 0)
            std::this_thread::yield();
      }

      NodeRef& freeListLink() { return links()[0]; }

      static Node* create(U32 level)
      {
         void* block = std::malloc(sizeof(Node) + (level + 1) * sizeof(NodeRef));
         if (!block)
            Platform::outOfMemory();
         Node* node = new (block) Node(level);
         for (U32 i = 0; i <= level; i++)
            new (&node->links()[i]) NodeRef();
         return node;
      }
      // Links hold no references here (a freed node is clean or chained in a free list), so they
      // are not destroyed one by one.
      static void freeBlock(Node* node)
      {
         node->~Node();
         std::free(node);
      }

   private:
      friend struct Recycler;
      explicit Node(U32 level) : mLevelWord(level) {}
      NodeRef* links() { return reinterpret_cast<NodeRef*>(this + 1); }

      void recycle()
      {
         U32 top = level();
         for (U32 i = 0; i <= top; i++)
            links()[i].clear();
         mValue.clear();
         mLevelWord.store(top);
         ThreadSafePriorityQueue::inUseCount().fetch_sub(1);
         ThreadSafePriorityQueue::freeList(top).giveBack(this);
      }

      std::atomic<U32> mLevelWord;
      ValueRef mValue;
      std::atomic<U32> mValueReaders{0};
      Node* mPendingRelease = nullptr;
   };

   ThreadSafePriorityQueue()
   {
      allocate(TopLevel, mHead);
      allocate(TopLevel, mTail);
      mHead->key = PriorityQueueKeys<Key>::first();
      mTail->key = PriorityQueueKeys<Key>::last();
      for (U32 i = 0; i < LevelCount; i++)
         mHead->link(i) = mTail;
   }
   ThreadSafePriorityQueue(const ThreadSafePriorityQueue&) = delete;
   ThreadSafePriorityQueue& operator=(const ThreadSafePriorityQueue&) = delete;

   /// True when no node, flagged or not, is linked at level 0.
   bool isEmpty() const { return mHead->link(0).ptr() == mTail.ptr(); }

   /// Inserts 'value' under 'key'; 'outNode' receives the new node.
   void insert(Key key, const ValueRef& value, NodeRef& outNode)
   {
      NodeRef node;
      allocate(randomLevel(), node);
      node->key = key;
      node->sequence = mNextSequence.fetch_add(1);
      node->setValue(value);
      outNode = node;
      U32 top = node->level();
      for (U32 level = 0; level <= top && !node->isFlagged();)
         if (linkAtLevel(node, level))
            level++;
   }

   /// Takes the first node whose key is within 'limit' and moves its value (which may be null)
   /// into 'outValue'; false when there is none.
   bool takeNext(ValueRef& outValue, Key limit)
   {
      NodeRef predecessor = mHead;
      NodeRef successor = predecessor->link(0);
      for (;;)
      {
         while (successor.ptr() != mTail.ptr() && successor->isFlagged())
         {
            predecessor = successor;
            successor = predecessor->link(0);
         }
         if (successor.ptr() == mTail.ptr() || !PriorityQueueKeys<Key>::withinLimit(successor->key, limit))
            return false;
         if (successor->tryFlag())
            break;
         successor = predecessor->link(0);
      }
      cleanFront();
      successor->moveValueOut(outValue);
      return true;
   }

   /// Nodes of this kind handed out and not yet given back, over every queue of the kind.
   static U32 nodesInUse() { return inUseCount().load(); }

   /// The free list of nodes of one top level, shared by every queue of this kind. It lives until
   /// the end of the process, after the queues built before it was first used.
   static ThreadSafeFreeList<Node>& freeList(U32 level)
   {
      static ThreadSafeFreeList<Node> lists[LevelCount];
      return lists[level];
   }

private:
   static std::atomic<U32>& inUseCount()
   {
      static std::atomic<U32> count{0};
      return count;
   }

   /// Level L with probability 1/2^(L+1), the top level taking what is left. Each thread draws
   /// from its own generator: queues are filled from several threads at once, and drawing from
   /// the platform generator would race and shift the values the game draws from it.
   static U32 randomLevel()
   {
      thread_local U32 state = threadSeed();
      U32 level = 0;
      while (level < TopLevel)
      {
         // xorshift32: one bit per coin toss is all a level needs.
         state ^= state << 13;
         state ^= state >> 17;
         state ^= state << 5;
         if (state & 0x80000000u)
            break;
         level++;
      }
      return level;
   }

   /// A non-zero seed that differs between threads.
   static U32 threadSeed()
   {
      static std::atomic<U32> next{0x9E3779B9u};
      U32 seed = next.fetch_add(0x6D2B79F5u);
      return seed ? seed : 1u;
   }

   /// A clean node of the level: from the free list, else new. 'out' adopts its one reference.
   static void allocate(U32 level, NodeRef& out)
   {
      Node* node = freeList(level).take();
      if (!node)
      {
         node = Node::create(level);
         node->addRef();
      }
      for (U32 i = 0; i <= level; i++)
         node->link(i).storeRaw(0);
      inUseCount().fetch_add(1);
      out.adopt(node);
   }

   static bool sortsBefore(const Node* a, const Node* b)
   {
      if (PriorityQueueKeys<Key>::sortsBefore(a->key, b->key))
         return true;
      return !PriorityQueueKeys<Key>::sortsBefore(b->key, a->key) && a->sequence < b->sequence;
   }

   /// One attempt to link the node at 'level' behind the last node that sorts before it. Flagged
   /// nodes keep their place in the order like any other, so that every level agrees.
   bool linkAtLevel(const NodeRef& node, U32 level)
   {
      cleanFront();
      NodeRef predecessor = mHead;
      NodeRef successor;
      for (S32 i = TopLevel; i >= S32(level); i--)
      {
         successor = predecessor->link(U32(i));
         while (successor.ptr() != mTail.ptr() && !sortsBefore(node.ptr(), successor.ptr()))
         {
            predecessor = successor;
            successor = predecessor->link(U32(i));
         }
      }
      NodeRef& ownLink = node->link(level);
      Word current = ownLink.word();
      while (!ownLink.compareAndSet(current, successor.word(), NodeRef::KeepNewTag))
         current = ownLink.word();
      if (predecessor->link(level).compareAndSet(successor.word(), node.ptr(), false, NodeRef::FailIfTagged))
         return true;
      ownLink.clear();
      return false;
   }

   /// Unlinks flagged nodes from the front of every level, top level first.
   void cleanFront()
   {
      for (S32 i = TopLevel; i >= 0; i--)
         for (;;)
         {
            NodeRef first = mHead->link(U32(i));
            if (first.ptr() == mTail.ptr() || !first->isFlagged())
               break;
            first->link(U32(i)).setTag(true);
            NodeRef next = first->link(U32(i));
            mHead->link(U32(i)).compareAndSet(NodeRef::wordOf(first.ptr(), false), next.ptr(), false,
                                              NodeRef::ClearTag);
         }
   }

   NodeRef mHead;
   NodeRef mTail;
   std::atomic<U64> mNextSequence{0};
};
