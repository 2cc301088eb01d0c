#pragma once

// NetStringTable: the process-wide table of tagged strings. A text is entered once and then passed
// around as its handle, the index of its entry (0 means no string); connections send a handle's
// text to a peer once and the handle after that (connectionStringCache.h). Each entry counts the
// references held by engine code and by scripts; it is freed when both reach 0, while its text
// stays in the table's store until the table goes. The shell makes the one table at start-up and
// destroys it at shutdown; while it exists the script interpreter enters its tagged-string
// literals here.
//
// In script a tagged string is the tag byte 1 followed by the handle in decimal and, in its
// expanded form, a blank and the text.
//
// Handles reach the table from scripts and peers, so every operation accepts any number: a handle
// outside the table or of a free entry is no string.

#include "core/util/dataChunker.h"
#include "platform/types.h"

#include <vector>

typedef U32 NetStringHandle;

class NetStringTable
{
public:
   static const U32 InitialCapacity = 16;
   static const U32 BucketCount = 2128;

   NetStringTable();
   NetStringTable(const NetStringTable&) = delete;
   NetStringTable& operator=(const NetStringTable&) = delete;

   /// Makes the process's table and has the interpreter's tagged strings entered in it.
   static void createGlobal();
   static void destroyGlobal();
   /// The process's table; null outside start-up and shutdown.
   static NetStringTable* global();

   /// Finds or enters the text (compared byte for byte) and adds one code reference.
   NetStringHandle internString(const char* text);
   /// One more code or script reference on an entry in use; nothing for any other handle.
   void addReference(NetStringHandle handle);
   void addScriptReference(NetStringHandle handle);
   /// Drops a code or a script reference; the entry is freed when neither remains.
   void dropReference(NetStringHandle handle, bool script);
   /// The entry's text, or null when it holds no reference of either kind.
   const char* stringAt(NetStringHandle handle) const;
   bool isLive(NetStringHandle handle) const { return stringAt(handle) != nullptr; }

   /// The tagged form of the handle with its text, "%1" to "%9" replaced by the arguments (a tagged
   /// argument without its tag prefix), "%" before any other byte dropped; "<NULL>" for a handle
   /// without text. 'buffer' always ends in a terminator within 'size' bytes.
   void expandTagged(NetStringHandle handle, char* buffer, U32 size, S32 argc, const char** argv) const;

   U32 capacity() const { return U32(mEntries.size()); }

private:
   static const U32 EndOfFreeList = 0xFFFFFFFF;

   struct Entry
   {
      const char* text = nullptr;
      U32 codeReferences = 0;
      U32 scriptReferences = 0;
      /// The next entry of the same bucket while in use, the next free entry while free.
      U32 next = 0;
      U32 older = 0;
      U32 newer = 0;
   };

   U32 bucketOf(const char* text) const;
   void growEntries();
   void freeEntry(U32 index);
   Entry* liveEntry(NetStringHandle handle);

   std::vector<Entry> mEntries;
   U32 mFirstFree = 1;
   U32 mNewest = 0;
   U32 mBuckets[BucketCount] = {};
   DataChunker mTextStore{65536};
};

/// Enters a text in the process's table (one code reference, kept by the caller); the hook through
/// which the interpreter numbers its tagged-string literals.
NetStringHandle internTaggedString(const char* text);

/// A handle that holds one code reference on its entry while it holds the handle (0: none).
class NetStringRef
{
public:
   NetStringRef() = default;
   NetStringRef(const NetStringRef& other) { set(other.mHandle); }
   NetStringRef& operator=(const NetStringRef& other)
   {
      if (this != &other)
         set(other.mHandle);
      return *this;
   }
   ~NetStringRef() { release(); }

   /// Holds 'handle', adding a reference (a handle no entry uses becomes 0).
   void set(NetStringHandle handle);
   /// Holds 'handle' and takes over the code reference the caller owns on it.
   void adopt(NetStringHandle handle);
   /// Interns the text and holds the handle.
   void intern(const char* text);
   /// Drops the reference and holds 0.
   void release();

   NetStringHandle handle() const { return mHandle; }
   /// The text, or null for 0.
   const char* text() const;

private:
   NetStringHandle mHandle = 0;
};
