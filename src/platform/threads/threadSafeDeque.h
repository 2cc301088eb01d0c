#pragma once

// A lock-free double-ended queue of pointer values. Nodes are doubly linked through counted
// ThreadSafeRef words; the head and tail words are only hints that may lag behind and are
// repaired by whichever thread finds them stale. Nodes are recycled through the deque's own free
// list.
//
// A node is taken from the front by tagging its prev link (a tagged null) and then swapping its
// deleted flag; the tag keeps anybody from pushing in front of it, and the flag decides between
// a front and a back pop of the same last node. A taken node is then unlinked by the next front
// search. A taken node that has no successor is sealed (its next becomes a tagged null) before
// the hints leave it, so that no push can link a new node behind a node that is no longer
// reachable. The back works as the mirror image.

#include "platform/threads/threadSafeFreeList.h"
#include "platform/threads/threadSafeRefCount.h"

template<class T> class ThreadSafeDeque
{
public:
   class Node;
   typedef ThreadSafeRef<Node> NodeRef;
   typedef typename NodeRef::Word Word;

   /// The claiming release of a node gives it back to its deque's free list.
   struct Recycler
   {
      static void destroy(Node* node)
      {
         node->next.clear();
         node->prev.clear();
         node->freeList->giveBack(node);
      }
   };

   class Node : public ThreadSafeRefCount<Node, Recycler>
   {
   public:
      std::atomic<U32> deleted{0};
      ThreadSafeFreeList<Node>* freeList = nullptr;
      T value{};
      /// Towards the back; a tagged null means the node was taken from the back.
      NodeRef next;
      /// Towards the front; a tagged null means the node was taken from the front.
      NodeRef prev;

      NodeRef& freeListLink() { return prev; }
      // In the free list prev is an uncounted chain pointer, so the links are not released here.
      static void freeBlock(Node* node)
      {
         node->next.storeRaw(0);
         node->prev.storeRaw(0);
         delete node;
      }
   };

   ThreadSafeDeque() = default;
   ThreadSafeDeque(const ThreadSafeDeque&) = delete;
   ThreadSafeDeque& operator=(const ThreadSafeDeque&) = delete;

   ~ThreadSafeDeque()
   {
      T value{};
      while (tryPopFront(value))
      {
      }
      mHead.clear();
      mTail.clear();
   }

   void pushBack(T value) { push(value, Back); }
   void pushFront(T value) { push(value, Front); }

   bool tryPopFront(T& value)
   {
      NodeRef front;
      for (;;)
      {
         if (!findEnd(Front, front))
            return false;
         U32 notDeleted = 0;
         if (front->prev.compareAndSet(0, nullptr, true, NodeRef::SetTag) &&
             front->deleted.compare_exchange_strong(notDeleted, 1))
            break;
      }
      value = front->value;
      front.clear();
      findEnd(Front, front);
      return true;
   }

private:
   enum End
   {
      Front,
      Back,
   };

   /// The link that points away from the middle at that end, and the one towards it.
   static NodeRef& outward(Node* node, End end) { return end == Front ? node->prev : node->next; }
   static NodeRef& inward(Node* node, End end) { return end == Front ? node->next : node->prev; }
   NodeRef& hintAt(End end) { return end == Front ? mHead : mTail; }

   static bool swapHint(NodeRef& hint, Node* from, Node* to)
   {
      return hint.compareAndSet(NodeRef::wordOf(from, false), to, false, NodeRef::ClearTag);
   }

   void allocate(T value, NodeRef& out)
   {
      Node* node = mFreeList.take();
      if (!node)
      {
         node = new Node;
         node->addRef();
      }
      node->deleted.store(0);
      node->freeList = &mFreeList;
      node->value = value;
      node->next.storeRaw(0);
      node->prev.storeRaw(0);
      out.adopt(node);
   }

   void push(T value, End end)
   {
      NodeRef node;
      allocate(value, node);
      NodeRef last;
      for (;;)
      {
         if (findEnd(end, last))
         {
            inward(node.ptr(), end) = last;
            if (outward(last.ptr(), end).compareAndSet(0, node.ptr(), false, NodeRef::ClearTag))
               return;
         }
         else
         {
            inward(node.ptr(), end).clear();
            if (swapHint(mHead, nullptr, node.ptr()))
               return;
         }
      }
   }

   /// Finds the node at one end into 'out'; false (and 'out' null) when the deque is empty.
   bool findEnd(End end, NodeRef& out)
   {
      NodeRef& hint = hintAt(end);
      NodeRef& otherHint = hintAt(end == Front ? Back : Front);
      NodeRef node;
      for (;;)
      {
         walkHintOutward(hint, end);
         node = hint;
         if (!node.isNull() && outward(node.ptr(), end).isTagged())
         {
            unlinkTaken(node, end);
            continue;
         }
         node = hint;
         if (!node.isNull())
         {
            if (outward(node.ptr(), end).isTagged())
               continue;
            out = node;
            return true;
         }
         node = otherHint;
         if (node.isNull())
         {
            out.clear();
            return false;
         }
         NodeRef beyond = outward(node.ptr(), end);
         if (beyond.isNull())
            swapHint(hint, nullptr, node.ptr());
         else if (!swapHint(hint, node.ptr(), beyond.ptr()))
            swapHint(hint, nullptr, beyond.ptr());
      }
   }

   void walkHintOutward(NodeRef& hint, End end)
   {
      NodeRef node = hint;
      while (!node.isNull())
      {
         NodeRef beyond = outward(node.ptr(), end);
         if (beyond.isNull())
            return;
         swapHint(hint, node.ptr(), beyond.ptr());
         node = hint;
      }
   }

   /// Unlinks a node taken at 'end': the hints move past it, its neighbour forgets it and its
   /// inward link becomes a tagged null.
   void unlinkTaken(const NodeRef& taken, End end)
   {
      NodeRef& inwardLink = inward(taken.ptr(), end);
      NodeRef neighbour = inwardLink;
      if (neighbour.isNull() && !neighbour.isTagged() &&
          !inwardLink.compareAndSet(0, nullptr, true, NodeRef::SetTag))
         return;
      swapHint(mHead, taken.ptr(), neighbour.ptr());
      swapHint(mTail, taken.ptr(), neighbour.ptr());
      if (!neighbour.isNull())
      {
         outward(neighbour.ptr(), end)
             .compareAndSet(NodeRef::wordOf(taken.ptr(), false), nullptr, false, NodeRef::ClearTag);
         inwardLink.compareAndSet(neighbour.word(), nullptr, true, NodeRef::SetTag);
      }
   }

   ThreadSafeFreeList<Node> mFreeList;
   NodeRef mHead;
   NodeRef mTail;
};
