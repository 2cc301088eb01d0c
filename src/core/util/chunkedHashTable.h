#pragma once

// ChunkedHashTable: a chained hash table with prime bucket counts whose nodes come from a
// DataChunker. Erased nodes go to a free list and are reused before new node storage. The table keeps
// at most one item per bucket on average and holds unique keys.

#include "core/util/dataChunker.h"
#include "platform/platformAssert.h"
#include "platform/types.h"

#include <cstdlib>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

/// The first bucket count of the prime table that is greater than 'n' (the largest, 4294967291,
/// when 'n' is at least that).
U32 nextHashTableSize(U32 n);

/// Default hash for integer, enum and pointer keys.
template<class Key> struct ChunkedHashTableHash
{
   U32 operator()(const Key& key) const
   {
      if constexpr (std::is_pointer_v<Key>)
         return U32(reinterpret_cast<uintptr_t>(key) >> 4) ^ U32(U64(reinterpret_cast<uintptr_t>(key)) >> 32);
      else
         return U32(U64(key) ^ (U64(key) >> 32));
   }
};

template<class Key, class Value, class Hash = ChunkedHashTableHash<Key>, class KeyEqual = std::equal_to<Key>>
class ChunkedHashTable
{
public:
   struct Node
   {
      Node(const Key& k, Value&& v) : key(k), value(std::move(v)) {}

      Node* next = nullptr;
      Key key;
      Value value;
   };

   /// Visits every node, bucket by bucket. Changing the table ends the iteration's validity.
   template<class NodeType> class IteratorT
   {
   public:
      IteratorT(Node* const* buckets, U32 bucketCount, U32 bucket, NodeType* node)
          : mBuckets(buckets), mBucketCount(bucketCount), mBucket(bucket), mNode(node)
      {
      }
      NodeType& operator*() const { return *mNode; }
      NodeType* operator->() const { return mNode; }
      IteratorT& operator++()
      {
         mNode = mNode->next;
         if (!mNode)
            seekFrom(mBucket + 1);
         return *this;
      }
      bool operator==(const IteratorT& other) const { return mNode == other.mNode; }
      bool operator!=(const IteratorT& other) const { return mNode != other.mNode; }

      /// Moves to the first node at or after 'bucket'.
      void seekFrom(U32 bucket)
      {
         for (mBucket = bucket; mBucket < mBucketCount; mBucket++)
            if ((mNode = mBuckets[mBucket]) != nullptr)
               return;
         mNode = nullptr;
      }

   private:
      Node* const* mBuckets;
      U32 mBucketCount;
      U32 mBucket;
      NodeType* mNode;
   };
   typedef IteratorT<Node> Iterator;
   typedef IteratorT<const Node> ConstIterator;

   /// Nodes are carved from blocks of 'nodeChunkSize' bytes.
   explicit ChunkedHashTable(S32 nodeChunkSize = 512, Hash hash = Hash(), KeyEqual equal = KeyEqual())
       : mNodeStorage(nodeChunkSize), mHash(std::move(hash)), mEqual(std::move(equal))
   {
   }
   ~ChunkedHashTable() { clearAll(); }

   ChunkedHashTable(const ChunkedHashTable&) = delete;
   ChunkedHashTable& operator=(const ChunkedHashTable&) = delete;

   U32 size() const { return mItemCount; }
   bool empty() const { return mItemCount == 0; }
   U32 bucketCount() const { return mBucketCount; }

   /// The node holding 'key', or null.
   Node* find(const Key& key) { return const_cast<Node*>(std::as_const(*this).find(key)); }
   const Node* find(const Key& key) const
   {
      if (mBucketCount == 0)
         return nullptr;
      for (Node* node = mBuckets[bucketOf(key)]; node; node = node->next)
         if (mEqual(node->key, key))
            return node;
      return nullptr;
   }

   /// Inserts (key, value) unless an equal key is present. Returns the node holding the key and
   /// whether an insertion took place.
   std::pair<Node*, bool> insertUnique(const Key& key, Value value)
   {
      if (mItemCount >= mBucketCount)
         rehash(mItemCount + 1);
      Node*& head = mBuckets[bucketOf(key)];
      for (Node* node = head; node; node = node->next)
         if (mEqual(node->key, key))
            return {node, false};
      Node* node = new (takeNodeMemory()) Node(key, std::move(value));
      node->next = head;
      head = node;
      mItemCount++;
      return {node, true};
   }

   /// Removes every node whose key equals 'key'; returns how many were removed.
   U32 erase(const Key& key)
   {
      if (mBucketCount == 0)
         return 0;
      Node** link = &mBuckets[bucketOf(key)];
      while (*link && !mEqual((*link)->key, key))
         link = &(*link)->next;
      U32 removed = 0;
      while (*link && mEqual((*link)->key, key))
      {
         Node* node = *link;
         *link = node->next;
         releaseNode(node);
         removed++;
      }
      mItemCount -= removed;
      return removed;
   }

   /// Relinks every node into nextHashTableSize(n) buckets. Runs of equal keys move as one unit.
   void rehash(U32 n)
   {
      U32 newCount = nextHashTableSize(n);
      Node** newBuckets = static_cast<Node**>(std::calloc(newCount, sizeof(Node*)));
      if (!newBuckets)
         Platform::outOfMemory();
      for (U32 i = 0; i < mBucketCount; i++)
      {
         Node* node = mBuckets[i];
         while (node)
         {
            Node* runEnd = node;
            while (runEnd->next && mEqual(runEnd->next->key, node->key))
               runEnd = runEnd->next;
            Node* following = runEnd->next;
            Node*& head = newBuckets[mHash(node->key) % newCount];
            runEnd->next = head;
            head = node;
            node = following;
         }
      }
      std::free(mBuckets);
      mBuckets = newBuckets;
      mBucketCount = newCount;
   }

   /// Destroys every key and value, releases all node storage and the bucket array.
   void clearAll()
   {
      for (U32 i = 0; i < mBucketCount; i++)
         for (Node* node = mBuckets[i]; node;)
         {
            Node* next = node->next;
            node->~Node();
            node = next;
         }
      mNodeStorage.releaseBlocks(false);
      mFreeList = nullptr;
      std::free(mBuckets);
      mBuckets = nullptr;
      mBucketCount = 0;
      mItemCount = 0;
   }

   Iterator begin() { return makeBegin<Iterator>(); }
   Iterator end() { return Iterator(mBuckets, mBucketCount, mBucketCount, nullptr); }
   ConstIterator begin() const { return makeBegin<ConstIterator>(); }
   ConstIterator end() const { return ConstIterator(mBuckets, mBucketCount, mBucketCount, nullptr); }

private:
   // What an erased node's memory holds while it waits on the free list.
   struct FreeNode
   {
      FreeNode* next;
   };
   static_assert(alignof(Node) <= DataChunker::Alignment, "node alignment exceeds the chunker's");

   U32 bucketOf(const Key& key) const { return mHash(key) % mBucketCount; }

   void* takeNodeMemory()
   {
      if (!mFreeList)
         return mNodeStorage.allocBytes(sizeof(Node));
      FreeNode* slot = mFreeList;
      mFreeList = slot->next;
      slot->~FreeNode();
      return slot;
   }

   void releaseNode(Node* node)
   {
      node->~Node();
      mFreeList = new (static_cast<void*>(node)) FreeNode{mFreeList};
   }

   template<class It> It makeBegin() const
   {
      It it(mBuckets, mBucketCount, 0, nullptr);
      it.seekFrom(0);
      return it;
   }

   Node** mBuckets = nullptr;
   U32 mBucketCount = 0;
   U32 mItemCount = 0;
   DataChunker mNodeStorage;
   FreeNode* mFreeList = nullptr;
   Hash mHash;
   KeyEqual mEqual;
};
