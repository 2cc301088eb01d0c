#pragma once

// Reference counts shared between threads, and the tagged reference word the lock-free structures
// are built from.
//
// A count moves in steps of two; bit 0 is the claim bit, set by the one release that brings the
// count to zero. A count of 1 therefore means "claimed": the object is being destroyed or, for a
// node of a lock-free structure, lies in a free list. Because a claimed count is odd, a stray
// reference taken on a node in a free list (and dropped again) can never claim it a second time.

#include "platform/platformAssert.h"
#include "platform/types.h"

#include <atomic>
#include <cstdint>

/// Deletion policy of ordinary objects: the claiming release deletes the object.
struct DeleteSingle
{
   template<class T> static void destroy(T* object) { delete object; }
};

template<class T, class DeletePolicy = DeleteSingle> class ThreadSafeRefCount
{
public:
   ThreadSafeRefCount() = default;
   ThreadSafeRefCount(const ThreadSafeRefCount&) = delete;
   ThreadSafeRefCount& operator=(const ThreadSafeRefCount&) = delete;

   U32 refCount() const { return mRefCount.load(); }
   void addRef() { mRefCount.fetch_add(2); }

   /// Drops one reference. The release that brings the count to zero stores 1 instead and hands
   /// the object to its deletion policy.
   void release()
   {
      U32 old = mRefCount.load();
      U32 next;
      do
      {
         AssertFatal(old >= 2, "ThreadSafeRefCount::release - no reference left to release");
         next = old - 2;
         if (next == 0)
            next = 1;
      } while (!mRefCount.compare_exchange_weak(old, next));
      if ((old - next) & 1)
         DeletePolicy::destroy(static_cast<T*>(this));
   }

   /// For nodes handed out of a free list: retained there (+2), then stripped of the claim bit,
   /// which leaves exactly one reference. Never store the count of a reused node: stray
   /// references may be counting on it at the same time.
   void clearClaim() { mRefCount.fetch_sub(1); }

private:
   std::atomic<U32> mRefCount{0};
};

/// One pointer-sized word holding a counted reference to a ThreadSafeRefCount object (or null) in
/// its upper bits and a tag in bit 0. A reference holds one count on its object. The tag means what
/// the structure owning the word says; any word below 2 is null, tagged or not.
///
/// Copying from a word that another thread may change counts on the object between reading the
/// word and adding the count. That is safe for nodes recycled through free lists, whose memory
/// outlives every such copy; an object that its last release deletes needs a guard of its own
/// against being deleted in that moment.
template<class T> class ThreadSafeRef
{
public:
   typedef uintptr_t Word;

   /// How compareAndSet treats the tag. The numbering is fixed; other values act as ClearTag.
   enum TagMode : S32
   {
      KeepOldTag = 0,     ///< new word takes the expected word's tag; current must equal expected
      KeepNewTag = 1,     ///< new word keeps its own tag; current must equal expected
      SetTag = 2,         ///< tag set; current must equal expected
      ClearTag = 3,       ///< tag clear; current must equal expected
      SetTagOrFail = 4,   ///< tag set; current must be the expected pointer untagged
      ClearTagOrFail = 5, ///< tag clear; current must be the expected pointer tagged
      FailIfTagged = 6,   ///< tag clear; fails at once when the expected word is tagged
      FailIfUntagged = 7, ///< tag clear; fails at once when the expected word is untagged
   };

   ThreadSafeRef() = default;
   ThreadSafeRef(T* object) : mWord(wordOf(retain(object), false)) {}
   ThreadSafeRef(const ThreadSafeRef& other) : mWord(readAndRetainWord(other.mWord)) {}
   ~ThreadSafeRef() { clear(); }

   /// Takes over a reference the caller already holds, without adding a count; the previous
   /// pointee is released.
   void adopt(T* object) { releaseWord(mWord.exchange(wordOf(object, false))); }

   /// Hands the reference over to the caller and leaves the word null and untagged.
   T* relinquish() { return pointerOf(mWord.exchange(0)); }

   /// Takes the other word's pointer (retained) and tag; the previous pointee is released.
   ThreadSafeRef& operator=(const ThreadSafeRef& other)
   {
      if (this != &other)
         releaseWord(mWord.exchange(readAndRetainWord(other.mWord)));
      return *this;
   }

   ThreadSafeRef& operator=(T* object)
   {
      releaseWord(mWord.exchange(wordOf(retain(object), false)));
      return *this;
   }

   static T* pointerOf(Word word) { return word < 2 ? nullptr : reinterpret_cast<T*>(word & ~Word(1)); }
   static bool tagOf(Word word) { return (word & 1) != 0; }
   static Word wordOf(T* object, bool tag) { return reinterpret_cast<Word>(object) | Word(tag ? 1 : 0); }

   Word word() const { return mWord.load(); }
   T* ptr() const { return pointerOf(mWord.load()); }
   T* operator->() const { return ptr(); }
   T& operator*() const { return *ptr(); }
   bool isNull() const { return mWord.load() < 2; }
   bool isTagged() const { return tagOf(mWord.load()); }
   bool operator==(const T* object) const { return ptr() == object; }

   /// Makes the word null while keeping its own tag; the previous pointee is released.
   void clear()
   {
      Word old = mWord.load();
      while (!mWord.compare_exchange_weak(old, old & 1))
      {
      }
      releaseWord(old);
   }

   /// The object the word names with one reference taken for the caller, or null.
   T* readAndRetain() const { return pointerOf(readAndRetainWord(mWord)); }

   /// Replaces the word with 'newWord' when it matches 'expected' under the tag mode. The pointee
   /// of 'newWord' must be kept alive by the caller; on success the word holds its own reference
   /// to it and the reference of the replaced word is released.
   bool compareAndSet(Word expected, Word newWord, TagMode mode)
   {
      if ((mode == FailIfTagged && tagOf(expected)) || (mode == FailIfUntagged && !tagOf(expected)))
         return false;
      Word compareWith = expected;
      if (mode == SetTagOrFail)
         compareWith = expected & ~Word(1);
      else if (mode == ClearTagOrFail)
         compareWith = expected | 1;
      Word stored = wordOf(retain(pointerOf(newWord)), storedTag(mode, expected, newWord));
      if (!mWord.compare_exchange_strong(compareWith, stored))
      {
         releaseWord(stored);
         return false;
      }
      releaseWord(expected);
      return true;
   }

   /// compareAndSet with the new word given as a pointer and a tag.
   bool compareAndSet(Word expected, T* object, bool tag, TagMode mode)
   {
      return compareAndSet(expected, wordOf(object, tag), mode);
   }

   /// Sets or clears the tag, keeping the pointer.
   void setTag(bool tag)
   {
      Word old = mWord.load();
      while (tagOf(old) != tag && !mWord.compare_exchange_weak(old, tag ? (old | 1) : (old & ~Word(1))))
      {
      }
   }

   /// Raw word access for free lists, which chain nodes through a link without counting them.
   Word loadRaw() const { return mWord.load(); }
   void storeRaw(Word word) { mWord.store(word); }
   std::atomic<Word>& rawWord() { return mWord; }

   /// Reads a word and takes one reference on its pointee, retrying while the word changes
   /// between the read and the count (tags ignored). Returns the word that was retained.
   static Word readAndRetainWord(const std::atomic<Word>& word)
   {
      for (;;)
      {
         Word seen = word.load();
         T* object = pointerOf(seen);
         if (!object)
            return seen;
         object->addRef();
         Word now = word.load();
         if (pointerOf(now) == object)
            return (seen & ~Word(1)) | (now & 1);
         object->release();
      }
   }

private:
   static T* retain(T* object)
   {
      if (object)
         object->addRef();
      return object;
   }

   static void releaseWord(Word word)
   {
      if (T* object = pointerOf(word))
         object->release();
   }

   static bool storedTag(TagMode mode, Word expected, Word newWord)
   {
      switch (mode)
      {
      case KeepOldTag:
         return tagOf(expected);
      case KeepNewTag:
         return tagOf(newWord);
      case SetTag:
      case SetTagOrFail:
         return true;
      default:
         return false;
      }
   }

   std::atomic<Word> mWord{0};
};
