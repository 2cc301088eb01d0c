#pragma once

// The interned name table: every name is stored once and handed out as a StringTableEntry, so
// names compare by pointer and can be kept anywhere without copying or freeing. Interning ignores
// letter case unless asked not to; the first spelling interned is the one kept. Entries never move
// and are never removed while the table lives.

#include "core/util/dataChunker.h"
#include "core/util/vector.h"
#include "platform/types.h"

#include <atomic>

/// Pointer to the terminated text of an interned name.
typedef const char* StringTableEntry;

/// The engine's name hash: shift-xor over a per-byte table of lower-cased values, so texts that
/// differ only in case hash alike. A null text hashes to 0xFFFFFFFF. It keeps few bits of each
/// byte; the intern table itself buckets its names by a hash of all their bits.
U32 hashTextNoCase(const char* text);
/// As hashTextNoCase over at most 'length' bytes, stopping early at a 0 byte.
U32 hashTextBytes(const char* text, U32 length);
/// A hash of all the bits of the 'length' bytes of 'text' (no 0 byte among them) as they are, letter
/// case included, mixed a word at a time as the intern table mixes its names: for indexes of exact
/// spellings.
U32 hashTextExact(const char* text, U32 length);

class InternTable
{
public:
   /// Creates the global table unless it exists. Every user calls it before first use.
   static void createGlobal();
   /// Frees the global table; every entry it handed out becomes invalid.
   static void destroyGlobal();

   InternTable();
   InternTable(const InternTable&) = delete;
   InternTable& operator=(const InternTable&) = delete;

   /// The entry for 'text', made when missing. A null text is the empty text.
   StringTableEntry intern(const char* text, bool caseSensitive = false);
   /// As intern, for a text that lives as long as the table (a string literal of the code that
   /// registers console names): a new entry points at the text itself instead of a copy.
   StringTableEntry internStatic(const char* text, bool caseSensitive = false);
   /// As intern ignoring letter case, answered first from a small memo of names lately interned this
   /// way when 'text' is spelt exactly as one: for names scripts give by their text over and over
   /// (fields read and written by name), where hashing and finding the name cost most of the call.
   StringTableEntry internRecent(const char* text);
   /// Interns the first 'length' bytes of 'text' (fewer when a 0 byte comes first).
   StringTableEntry internBytes(const char* text, U32 length, bool caseSensitive = false);
   /// Interns 'first' followed by 'second' (cut at 1,023 bytes, as a bounded print would), joined
   /// without a formatted print.
   StringTableEntry internJoined(const char* first, const char* second, bool caseSensitive = false);
   /// The entry for 'text', or null; never inserts. A null text is the empty text.
   StringTableEntry findExisting(const char* text, bool caseSensitive = false) const;
   /// The entry whose text is exactly the first 'length' bytes of 'text', or null.
   StringTableEntry findExistingBytes(const char* text, U32 length, bool caseSensitive = false) const;

   /// Spreads the entries over max(bucketCount, 1) buckets. Entries keep their order within a chain,
   /// so the first spelling of a name stays the one found.
   void rehash(U32 bucketCount);

   StringTableEntry emptyEntry() const { return mEmptyEntry; }
   U32 itemCount() const { return mItemCount; }
   /// How many texts have been interned, whether found or made.
   U32 internedCount() const { return mInterned.load(std::memory_order_relaxed); }
   U32 bucketCount() const { return mBuckets.size(); }

private:
   struct Entry
   {
      const char* text;
      Entry* next; // next entry of the same bucket
      U32 hash;    // of the text, compared before the text and kept for rehashing
   };

   U32 bucketOf(U32 hash) const { return U32((U64(hash) * mBuckets.size()) >> 32); }

   /// The entry equal to the first 'length' bytes of 'text' (no 0 byte among them), or null.
   Entry* findEntry(const char* text, U32 length, U32 hash, bool caseSensitive) const;
   /// 'keepText': the new entry points at 'text' (terminated at 'length'), which outlives the table.
   StringTableEntry internLength(const char* text, U32 length, bool caseSensitive, bool keepText = false);

   Vector<Entry*> mBuckets;
   U32 mItemCount = 0;
   // The planner's thread looks up texts the main thread interned, so the count is atomic; it is
   // stepped by a relaxed load and store (no locked instruction), and a step lost to another
   // thread only misses a count, which tests read on the main thread alone.
   std::atomic<U32> mInterned{0};
   DataChunker mStorage;
   StringTableEntry mEmptyEntry = nullptr;
   // internRecent's memo: slots picked by a name's length and end bytes. Atomic (relaxed, plain moves)
   // so that a lookup from another thread reads a whole entry, never a torn one.
   static constexpr U32 RecentCount = 32;
   std::atomic<StringTableEntry> mRecent[RecentCount] = {};
};

extern InternTable* gInternTable;

namespace GlobalIntern
{
/// Interns a text in the global table, making the table first if there is none yet.
inline StringTableEntry intern(const char* text, bool caseSensitive = false)
{
   // Tested here: the engine interns some 9,000 names this way at start-up.
   if (!gInternTable)
      InternTable::createGlobal();
   return gInternTable->intern(text, caseSensitive);
}
/// As InternTable::internStatic in the global table, making the table first if there is none yet.
inline StringTableEntry internStatic(const char* text, bool caseSensitive = false)
{
   if (!gInternTable)
      InternTable::createGlobal();
   return gInternTable->internStatic(text, caseSensitive);
}
/// As InternTable::internRecent in the global table, making the table first if there is none yet.
inline StringTableEntry internRecent(const char* text)
{
   if (!gInternTable)
      InternTable::createGlobal();
   return gInternTable->internRecent(text);
}
} // namespace GlobalIntern
