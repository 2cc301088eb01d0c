#include "core/strings/internTable.h"
#include "core/strings/internTableSerial.h"

#include "core/strings/stringFunctions.h"

#include <array>
#include <cstring>

InternTable* gInternTable = nullptr;

namespace
{
const U32 InitialBucketCount = 29;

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
   bool prefixEqual =
       caseSensitive ? std::strncmp(entry, text, length) == 0 : compareTextNoCaseN(entry, text, length) == 0;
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
U32 sGlobalTablesMade = 0;
U32 sGlobalTableSerial = 0;
} // namespace

U32 internTableSerial()
{
   return sGlobalTableSerial;
}

void InternTable::createGlobal()
{
   if (gInternTable)
      return;
   gInternTable = new InternTable();
   sGlobalTableSerial = ++sGlobalTablesMade;
}

void InternTable::destroyGlobal()
{
   delete gInternTable;
   gInternTable = nullptr;
   sGlobalTableSerial = 0;
}

InternTable::InternTable() : mStorage(DataChunker::DefaultChunkSize)
{
   mBuckets.setSize(InitialBucketCount);
   mEmptyEntry = intern("");
}

InternTable::Entry* InternTable::findEntry(const char* text, U32 length, U32 hash, bool caseSensitive) const
{
   for (Entry* entry = mBuckets[hash % mBuckets.size()]; entry; entry = entry->next)
      if (sameText(entry->text, text, length, caseSensitive))
         return entry;
   return nullptr;
}

StringTableEntry InternTable::internLength(const char* text, U32 length, bool caseSensitive)
{
   U32 hash = hashTextBytes(text, length);
   if (Entry* existing = findEntry(text, length, hash, caseSensitive))
      return existing->text;

   // The record and its text share one allocation.
   Entry* entry = static_cast<Entry*>(mStorage.allocBytes(U32(sizeof(Entry)) + length + 1));
   char* copy = reinterpret_cast<char*>(entry + 1);
   std::memcpy(copy, text, length);
   copy[length] = '\0';
   entry->text = copy;
   entry->next = nullptr;

   // Appended, so a name's first spelling stays ahead of case-sensitive variants.
   Entry** link = &mBuckets[hash % mBuckets.size()];
   while (*link)
      link = &(*link)->next;
   *link = entry;

   if (++mItemCount > 2 * mBuckets.size())
      rehash(4 * mBuckets.size() - 1);
   return copy;
}

StringTableEntry InternTable::intern(const char* text, bool caseSensitive)
{
   return internBytes(text, U32_MAX, caseSensitive);
}

StringTableEntry InternTable::internBytes(const char* text, U32 length, bool caseSensitive)
{
   text = orEmpty(text);
   return internLength(text, U32(strnlen(text, length)), caseSensitive);
}

StringTableEntry InternTable::findExisting(const char* text, bool caseSensitive) const
{
   return findExistingBytes(text, U32_MAX, caseSensitive);
}

StringTableEntry InternTable::findExistingBytes(const char* text, U32 length, bool caseSensitive) const
{
   text = orEmpty(text);
   length = U32(strnlen(text, length));
   Entry* entry = findEntry(text, length, hashTextBytes(text, length), caseSensitive);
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
      Entry*& head = mBuckets[hashTextNoCase(entry->text) % mBuckets.size()];
      entry->next = head;
      head = entry;
   }
}
