#include "core/strings/internTable.h"
#include "core/strings/internTableSerial.h"

#include "core/strings/stringFunctions.h"
#include "platform/moduleApi.h"

#include <array>
#include <cstring>

KORVEX_MODULE_API InternTable* gInternTable = nullptr;

namespace
{
const U32 InitialBucketCount = 29;
/// The global table starts at the size the engine's own names (some 9,000 at start-up) grow it to,
/// instead of spreading them again at every growth on the way.
const U32 GlobalBucketCount = 7339;

// Per byte: the low 8 bits of the square of its lower-cased value. Built on first use.
const std::array<U8, 256>& hashByteTable()
{
   static const std::array<U8, 256> table = []
   {
      std::array<U8, 256> values{};
      for (U32 b = 0; b < 256; b++)
      {
         U32 lower = U8(toLowerAscii(char(b)));
         values[b] = U8(lower * lower);
      }
      return values;
   }();
   return table;
}

const char* orEmpty(const char* text)
{
   return text ? text : "";
}

bool sameText(const char* entry, const char* text, U32 length, bool caseSensitive)
{
   // Most finds meet the spelling they were interned with: the library's compare settles those at
   // once, and only a name spelt with other letter cases is compared a byte at a time.
   bool prefixEqual = std::strncmp(entry, text, length) == 0 ||
                      (!caseSensitive && compareTextNoCaseN(entry, text, length) == 0);
   // A matching prefix has no 0 byte, so entry[length] is still inside the entry.
   return prefixEqual && entry[length] == '\0';
}
} // namespace

U32 hashTextBytes(const char* text, U32 length)
{
   if (!text)
      return U32_MAX;
   const std::array<U8, 256>& table = hashByteTable();
   U32 hash = 0;
   for (U32 i = 0; i < length && text[i]; i++)
      hash = (hash << 1) ^ table[U8(text[i])];
   return hash;
}

U32 hashTextNoCase(const char* text)
{
   return hashTextBytes(text, U32_MAX);
}

namespace
{
/// Eight bytes with the ASCII capitals lowered, the other bytes as they are.
U64 lowerAsciiWord(U64 bytes)
{
   const U64 ones = 0x0101010101010101ull;
   const U64 low = bytes & (0x7F * ones);
   // The high bit of each byte of 'atLeastA' is set where the byte's low seven bits are 'A' or
   // more, of 'aboveZ' where they are past 'Z'; bytes with their own high bit set are left out.
   const U64 atLeastA = low + (0x80 - 'A') * ones;
   const U64 aboveZ = low + (0x80 - 'Z' - 1) * ones;
   const U64 capitals = (atLeastA ^ aboveZ) & ~bytes & (0x80 * ones);
   return bytes | (capitals >> 2);
}

U64 mixWord(U64 hash, U64 word)
{
   hash ^= word;
   hash *= 0x9E3779B97F4A7C15ull;
   return hash ^ (hash >> 32);
}

U64 loadWord(const char* text)
{
   U64 word;
   std::memcpy(&word, text, 8);
   return word;
}

/// The last 'length' % 8 bytes of a text of 'length' bytes (not a multiple of eight) in one word,
/// read without a copy of a counted length: as the text's last eight bytes when it has eight or more
/// (some bytes mixed twice), else as two overlapping halves or as its first, middle and last byte.
/// Given the length, the word tells the texts apart as the bytes would.
U64 tailWord(const char* text, U32 length)
{
   if (length >= 8)
      return loadWord(text + length - 8);
   if (length >= 4)
   {
      U32 first, last;
      std::memcpy(&first, text, 4);
      std::memcpy(&last, text + length - 4, 4);
      return first | U64(last) << 32;
   }
   return U64(U8(text[0])) | U64(U8(text[length / 2])) << 8 | U64(U8(text[length - 1])) << 16;
}

/// 'length' bytes (no 0 byte among them), lower-cased when 'FoldCase', mixed eight at a time, every
/// bit of every byte reaching the result, so that names differing in any character (digits at the
/// end included) spread over the buckets.
template<bool FoldCase> U32 wordHash(const char* text, U32 length)
{
   U64 hash = 0x243F6A8885A308D3ull ^ length;
   U32 i = 0;
   for (; i + 8 <= length; i += 8)
   {
      const U64 word = loadWord(text + i);
      hash = mixWord(hash, FoldCase ? lowerAsciiWord(word) : word);
   }
   if (i < length)
   {
      const U64 word = tailWord(text, length);
      hash = mixWord(hash, FoldCase ? lowerAsciiWord(word) : word);
   }
   hash *= 0xFF51AFD7ED558CCDull;
   return U32(hash ^ (hash >> 29) ^ (hash >> 47));
}

/// The hash the table keeps its names under. Texts that differ only in case hash alike, which
/// case-insensitive matching relies on.
U32 hashOfLength(const char* text, U32 length)
{
   return wordHash<true>(text, length);
}
} // namespace

U32 hashTextExact(const char* text, U32 length)
{
   return wordHash<false>(text, length);
}

namespace
{
U32 sGlobalTablesMade = 0;
} // namespace

U32 gInternTableSerial = 0;

KORVEX_MODULE_API void InternTable::createGlobal()
{
   if (gInternTable)
      return;
   gInternTable = new InternTable();
   gInternTable->rehash(GlobalBucketCount);
   gInternTableSerial = ++sGlobalTablesMade;
}

void InternTable::destroyGlobal()
{
   delete gInternTable;
   gInternTable = nullptr;
   gInternTableSerial = 0;
}

InternTable::InternTable() : mStorage(DataChunker::DefaultChunkSize)
{
   mBuckets.setSize(InitialBucketCount);
   mEmptyEntry = intern("");
}

InternTable::Entry* InternTable::findEntry(const char* text, U32 length, U32 hash, bool caseSensitive) const
{
   for (Entry* entry = mBuckets[bucketOf(hash)]; entry; entry = entry->next)
      if (entry->hash == hash && sameText(entry->text, text, length, caseSensitive))
         return entry;
   return nullptr;
}

StringTableEntry InternTable::internLength(const char* text, U32 length, bool caseSensitive, bool keepText)
{
   mInterned.store(mInterned.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
   U32 hash = hashOfLength(text, length);
   if (Entry* existing = findEntry(text, length, hash, caseSensitive))
      return existing->text;

   Entry* entry;
   if (keepText)
   {
      entry = static_cast<Entry*>(mStorage.allocBytes(U32(sizeof(Entry))));
      entry->text = text;
   }
   else
   {
      // The record and its text share one allocation.
      entry = static_cast<Entry*>(mStorage.allocBytes(U32(sizeof(Entry)) + length + 1));
      char* copy = reinterpret_cast<char*>(entry + 1);
      std::memcpy(copy, text, length);
      copy[length] = '\0';
      entry->text = copy;
   }
   entry->next = nullptr;
   entry->hash = hash;

   // Appended, so a name's first spelling stays ahead of case-sensitive variants.
   Entry** link = &mBuckets[bucketOf(hash)];
   while (*link)
      link = &(*link)->next;
   *link = entry;

   if (++mItemCount > 2 * mBuckets.size())
      rehash(4 * mBuckets.size() - 1);
   return entry->text;
}

KORVEX_MODULE_API StringTableEntry InternTable::intern(const char* text, bool caseSensitive)
{
   return internBytes(text, U32_MAX, caseSensitive);
}

KORVEX_MODULE_API StringTableEntry InternTable::internRecent(const char* text)
{
   text = orEmpty(text);
   const U32 length = U32(std::strlen(text));
   if (!length)
      return internLength(text, 0, false);
   std::atomic<StringTableEntry>& slot =
       mRecent[(length * 5 + U8(text[0]) + U8(text[length - 1]) * 3) % RecentCount];
   // An entry spelt exactly as 'text' is what interning it finds: the first entry of a name's
   // spellings is first for each of them, and later entries are appended behind it.
   StringTableEntry kept = slot.load(std::memory_order_relaxed);
   if (kept && std::strcmp(kept, text) == 0)
   {
      mInterned.store(mInterned.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
      return kept;
   }
   StringTableEntry entry = internLength(text, length, false);
   slot.store(entry, std::memory_order_relaxed);
   return entry;
}

StringTableEntry InternTable::internStatic(const char* text, bool caseSensitive)
{
   text = orEmpty(text);
   return internLength(text, U32(std::strlen(text)), caseSensitive, true);
}

StringTableEntry InternTable::internBytes(const char* text, U32 length, bool caseSensitive)
{
   text = orEmpty(text);
   return internLength(text, U32(strnlen(text, length)), caseSensitive);
}

StringTableEntry InternTable::internJoined(const char* first, const char* second, bool caseSensitive)
{
   char joined[1024];
   first = orEmpty(first);
   second = orEmpty(second);
   const size_t firstLength = strnlen(first, sizeof(joined) - 1);
   const size_t secondLength = strnlen(second, sizeof(joined) - 1 - firstLength);
   std::memcpy(joined, first, firstLength);
   std::memcpy(joined + firstLength, second, secondLength);
   return internLength(joined, U32(firstLength + secondLength), caseSensitive);
}

StringTableEntry InternTable::findExisting(const char* text, bool caseSensitive) const
{
   return findExistingBytes(text, U32_MAX, caseSensitive);
}

StringTableEntry InternTable::findExistingBytes(const char* text, U32 length, bool caseSensitive) const
{
   text = orEmpty(text);
   length = U32(strnlen(text, length));
   Entry* entry = findEntry(text, length, hashOfLength(text, length), caseSensitive);
   return entry ? entry->text : nullptr;
}

void InternTable::rehash(U32 bucketCount)
{
   // Gathered newest-first and pushed at the heads of the new chains, which restores each chain's
   // original order.
   Entry* all = nullptr;
   for (Entry* head : mBuckets)
      while (head)
      {
         Entry* next = head->next;
         head->next = all;
         all = head;
         head = next;
      }

   mBuckets.clear();
   mBuckets.setSize(bucketCount ? bucketCount : 1);
   while (all)
   {
      Entry* entry = all;
      all = all->next;
      Entry*& head = mBuckets[bucketOf(entry->hash)];
      entry->next = head;
      head = entry;
   }
}
