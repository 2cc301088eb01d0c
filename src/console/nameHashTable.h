#pragma once

// NameHashTable: a chained hash table from names to values, keyed by the Jenkins hash of the name's
// text (lower-cased first unless the table is case-sensitive). New entries go to the front of their
// bucket and duplicates are not detected, so the newest entry of a name is found first. The key text
// is kept and compared after the hash, so two names that hash alike stay apart. Used by the message
// dispatcher, the event manager and the IRC event registry.

#include "core/util/hashFunction.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "platform/types.h"

template<class T> class NameHashTable
{
public:
   NameHashTable(U32 bucketCount, bool caseSensitive)
       : mBuckets(bucketCount ? bucketCount : 1), mCaseSensitive(caseSensitive)
   {
      mBuckets.setSize(bucketCount ? bucketCount : 1);
      for (Node*& bucket : mBuckets)
         bucket = nullptr;
   }
   ~NameHashTable()
   {
      for (Node* bucket : mBuckets)
         while (bucket)
         {
            Node* next = bucket->next;
            delete bucket;
            bucket = next;
         }
   }
   NameHashTable(const NameHashTable&) = delete;
   NameHashTable& operator=(const NameHashTable&) = delete;

   /// The value of the newest entry of that name, or null.
   T* find(const char* name) const
   {
      String key = keyOf(name);
      U32 hash = hashOf(key);
      for (Node* walk = mBuckets[hash % mBuckets.size()]; walk; walk = walk->next)
         if (walk->hash == hash && walk->key == key)
            return walk->value;
      return nullptr;
   }

   /// Takes the newest entry of that name out; its value, or null.
   T* remove(const char* name)
   {
      String key = keyOf(name);
      U32 hash = hashOf(key);
      for (Node** link = &mBuckets[hash % mBuckets.size()]; *link; link = &(*link)->next)
         if ((*link)->hash == hash && (*link)->key == key)
         {
            Node* node = *link;
            T* value = node->value;
            *link = node->next;
            delete node;
            return value;
         }
      return nullptr;
   }

   void insert(T* value, const char* name)
   {
      String key = keyOf(name);
      U32 hash = hashOf(key);
      Node*& bucket = mBuckets[hash % mBuckets.size()];
      bucket = new Node{value, hash, key, bucket};
   }

private:
   struct Node
   {
      T* value;
      U32 hash;
      String key;
      Node* next;
   };

   String keyOf(const char* name) const
   {
      String key(name ? name : "");
      return mCaseSensitive ? key : key.makeLowercase();
   }
   static U32 hashOf(const String& key) { return computeJenkinsHash(key.chars(), key.byteLength(), 0); }

   Vector<Node*> mBuckets;
   bool mCaseSensitive;
};
