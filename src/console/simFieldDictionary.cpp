#include "console/simFieldDictionary.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/numberText.h"
#include "console/scriptLexer.h"
#include "console/simDictionary.h"
#include "console/simObject.h"
#include "core/stream/stream.h"
#include "core/strings/stringFunctions.h"
#include "platform/platformAssert.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
/// The process-wide pool of entries: a free list refilled with blocks that are never given back.
/// Each entry takes one cache line of its own, so a find and a short value touch one line.
struct EntryPool
{
   SimFieldDictionary::Entry* freeList = nullptr;
};

EntryPool& entryPool()
{
   static EntryPool* pool = new EntryPool();
   return *pool;
}

SimFieldDictionary::Entry* allocEntry()
{
   EntryPool& pool = entryPool();
   if (!pool.freeList)
   {
      // Listed from the end, so that entries made one after another sit side by side.
      const size_t count = 256;
      auto* block = static_cast<SimFieldDictionary::Entry*>(
          std::aligned_alloc(alignof(SimFieldDictionary::Entry), count * sizeof(SimFieldDictionary::Entry)));
      if (!block)
         Platform::outOfMemory();
      for (size_t i = count; i-- > 0;)
      {
         block[i].next = pool.freeList;
         pool.freeList = block + i;
      }
   }
   SimFieldDictionary::Entry* entry = pool.freeList;
   pool.freeList = entry->next;
   return entry;
}

/// True when a static field of the object's class has the entry's name.
bool isShadowed(SimObject* object, const SimFieldDictionary::Entry* entry)
{
   return object && object->findField(entry->slotName) != nullptr;
}

} // namespace

String escapedScriptText(const char* text)
{
   const char* source = text ? text : "";
   // Every character becomes at most four.
   std::string buffer(std::strlen(source) * 4 + 1, '\0');
   escapeScriptString(buffer.data(), source);
   return String(buffer.c_str());
}

bool isWritableFieldName(const char* operation, SimObject* object, const char* name)
{
   if (ScriptLexer::isFieldName(name))
      return true;
   Con::warnPrintf("%s - skipped the field \"%s\" of object %d: the name cannot be read back from a script",
                   operation, escapedScriptText(name).chars(), object ? S32(object->getId()) : 0);
   return false;
}

String declaredNameText(const char* name)
{
   if (!name || !*name || ScriptLexer::isPlainName(name))
      return String(name ? name : "");
   return String("\"") + escapedScriptText(name) + "\"";
}

std::atomic<U64> SimFieldDictionary::sSerials{0};

void SimFieldDictionary::freeEntry(Entry* entry)
{
   freeValue(entry);
   entry->value = nullptr;
   entry->length = 0;
   entry->room = 0;
   entry->next = entryPool().freeList;
   entryPool().freeList = entry;
}

SimFieldDictionary::SimFieldDictionary() = default;

SimFieldDictionary::~SimFieldDictionary()
{
   clear();
}

U32 SimFieldDictionary::indexSlotOf(StringTableEntry name) const
{
   // Names are interned: their addresses, spread by a multiplication, key the index.
   U32 slot = U32((U64(uintptr_t(name)) * 0x9E3779B97F4A7C15ull) >> 32) & mIndexMask;
   while (mIndex[slot] && mIndex[slot]->slotName != name)
      slot = (slot + 1) & mIndexMask;
   return slot;
}

void SimFieldDictionary::indexInsert(Entry* entry)
{
   if (U32(mEntryCount) * 2 > mIndexMask)
   {
      buildIndex(U32(mEntryCount));
      return;
   }
   mIndex[indexSlotOf(entry->slotName)] = entry;
}

void SimFieldDictionary::indexRemove(Entry* entry)
{
   // Linear probing without markers: the entries after the hole that belong before it move back.
   U32 hole = indexSlotOf(entry->slotName);
   mIndex[hole] = nullptr;
   for (U32 slot = (hole + 1) & mIndexMask; mIndex[slot]; slot = (slot + 1) & mIndexMask)
   {
      U32 home = U32((U64(uintptr_t(mIndex[slot]->slotName)) * 0x9E3779B97F4A7C15ull) >> 32) & mIndexMask;
      if (((slot - home) & mIndexMask) >= ((slot - hole) & mIndexMask))
      {
         mIndex[hole] = mIndex[slot];
         mIndex[slot] = nullptr;
         hole = slot;
      }
   }
}

void SimFieldDictionary::buildIndex(U32 count)
{
   freeIndex();
   U32 size = 64;
   while (size < count * 4)
      size *= 2;
   mIndex = static_cast<Entry**>(std::calloc(size, sizeof(Entry*)));
   mIndexMask = size - 1;
   for (Entry* bucket : mHashTable)
      for (Entry* walk = bucket; walk; walk = walk->next)
         mIndex[indexSlotOf(walk->slotName)] = walk;
}

void SimFieldDictionary::freeIndex()
{
   std::free(mIndex);
   mIndex = nullptr;
   mIndexMask = 0;
}

SimFieldDictionary::Entry* SimFieldDictionary::addEntry(StringTableEntry name, const char* value,
                                                        ConsoleBaseType* type)
{
   Entry* entry = allocEntry();
   entry->slotName = name;
   entry->value = nullptr;
   takeCopy(entry, value, value ? std::strlen(value) : 0);
   entry->type = type;
   learnInteger(entry);
   Entry*& bucket = mHashTable[bucketOf(name)];
   entry->next = bucket;
   entry->prev = nullptr;
   if (bucket)
      bucket->prev = entry;
   bucket = entry;
   mEntryCount++;
   mChangeCount++;
   mDirty = true;
   if (mIndex)
      indexInsert(entry);
   else if (mEntryCount >= IndexedCount)
      buildIndex(U32(mEntryCount));
   return entry;
}

void SimFieldDictionary::removeEntry(Entry* entry)
{
   if (mIndex)
      indexRemove(entry);
   if (entry->prev)
      entry->prev->next = entry->next;
   else
      mHashTable[bucketOf(entry->slotName)] = entry->next;
   if (entry->next)
      entry->next->prev = entry->prev;
   freeEntry(entry);
   mSerial = takeSerial();
   mEntryCount--;
   mChangeCount++;
   mDirty = true;
}

SimFieldDictionary::Entry* SimFieldDictionary::setField(StringTableEntry name, const char* value)
{
   return storeText(name, value);
}

SimFieldDictionary::Entry* SimFieldDictionary::setIntegerField(StringTableEntry name, const char* text,
                                                               S32 integer)
{
   Entry* entry = storeText(name, text);
   if (entry)
      holdInteger(entry, integer);
   return entry;
}

void SimFieldDictionary::learnInteger(Entry* entry)
{
   S32 value = 0;
   const bool plain = entry->value && ScriptNumbers::parseShortInteger(entry->value, &value);
   entry->integerState = plain ? IntegerHeld : IntegerAbsent;
   entry->integer = value;
}

SimFieldDictionary::Entry* SimFieldDictionary::storeText(StringTableEntry name, const char* value)
{
   Entry* entry = findEntry(name);
   if (!value || !*value)
   {
      if (entry)
         removeEntry(entry);
      return nullptr;
   }
   if (!entry)
      return addEntry(name, value, nullptr);
   replaceValue(entry, value);
   return entry;
}

void SimFieldDictionary::replaceValue(Entry* entry, const char* value)
{
   // A plain whole number's text (a counter's, an index's) is measured as it is read; a text within
   // the entry's own is copied as any other.
   S32 integer = 0;
   U32 length;
   const bool plain = ScriptNumbers::parseShortIntegerOfLength(value, &integer, &length);
   const char* old = entry->value;
   if (plain && (!old || value < old || value > old + entry->length))
   {
      replaceInteger(entry, value, length, integer);
      return;
   }
   copyValue(entry, value);
   entry->integerState = plain ? IntegerHeld : IntegerAbsent;
   entry->integer = integer;
}

void SimFieldDictionary::copyValue(Entry* entry, const char* value)
{
   // A new value about as long as the old one takes its place: counters and flags change
   // often and keep their length.
   char* old = entry->value;
   const size_t length = std::strlen(value);
   const size_t room = old ? entry->room : 0;
   if (old && length < room && room <= length + 1 + size_t(ReusedSlack))
   {
      std::memmove(old, value, length + 1);
      entry->length = U32(length);
      return;
   }
   // The old text goes after the copy is made: the value may be part of it (a text too long for
   // the entry's own room is not part of that).
   const bool heldOwn = old == entry->shortText;
   entry->value = nullptr;
   takeCopy(entry, value, length);
   if (!heldOwn)
      std::free(old);
}

void SimFieldDictionary::takeCopy(Entry* entry, const char* value, size_t length)
{
   entry->length = value ? U32(length) : 0;
   entry->room = 0;
   if (!value)
      return;
   if (length < ShortRoom)
   {
      std::memcpy(entry->shortText, value, length + 1);
      entry->value = entry->shortText;
      entry->room = ShortRoom;
      return;
   }
   const size_t room = std::max(length + 1, size_t(LeastRoom));
   char* copy = static_cast<char*>(std::malloc(room));
   if (!copy)
      Platform::outOfMemory();
   std::memcpy(copy, value, length + 1);
   entry->value = copy;
   entry->room = U32(room);
}

void SimFieldDictionary::setFieldType(StringTableEntry name, ConsoleBaseType* type)
{
   mDirty = true;
   if (Entry* entry = findEntry(name))
      entry->type = type;
   else
      addEntry(name, nullptr, type);
}

void SimFieldDictionary::setFieldTypeByName(StringTableEntry name, const char* typeName)
{
   setFieldType(name, ConsoleBaseType::lookupByName(typeName));
}

void SimFieldDictionary::setFieldTypeById(StringTableEntry name, S32 typeId)
{
   setFieldType(name, ConsoleBaseType::lookupById(typeId));
}

const char* SimFieldDictionary::valueOf(StringTableEntry name) const
{
   Entry* entry = findEntry(name);
   return entry ? entry->value : nullptr;
}

SimFieldDictionary::Entry* SimFieldDictionary::findEntryByText(const String& text) const
{
   InternTable::createGlobal();
   StringTableEntry name = gInternTable->intern(text.chars());
   for (Entry* walk = mHashTable[bucketOf(name)]; walk; walk = walk->next)
      if (compareTextNoCase(walk->slotName, text.chars()) == 0)
         return walk;
   return nullptr;
}

S32 SimFieldDictionary::typeIdOf(StringTableEntry name) const
{
   Entry* entry = findEntry(name);
   return entry && entry->type ? entry->type->typeId() : TypeString;
}

void SimFieldDictionary::assignFrom(const SimFieldDictionary* other)
{
   if (other == this)
      return;
   mChangeCount++;
   for (Entry* const& bucket : other->mHashTable)
      for (Entry* walk = bucket; walk; walk = walk->next)
      {
         setField(walk->slotName, walk->value);
         setFieldType(walk->slotName, walk->type);
      }
}

void SimFieldDictionary::clear()
{
   mSerial = takeSerial();
   freeIndex();
   for (Entry*& bucket : mHashTable)
   {
      while (bucket)
      {
         Entry* entry = bucket;
         bucket = entry->next;
         freeEntry(entry);
         mEntryCount--;
         mDirty = true;
      }
   }
}

void SimFieldDictionary::listUnshadowed(SimObject* object, Vector<Entry*>& list) const
{
   for (Entry* const& bucket : mHashTable)
      for (Entry* walk = bucket; walk; walk = walk->next)
         if (!isShadowed(object, walk))
            list.push_back(walk);
}

void SimFieldDictionary::sortedUnshadowed(SimObject* object, Vector<Entry*>& list) const
{
   listUnshadowed(object, list);
   std::stable_sort(list.begin(), list.end(),
                    [](const Entry* a, const Entry* b)
                    { return compareTextNoCase(a->slotName, b->slotName) < 0; });
}

void SimFieldDictionary::printFields(SimObject* object) const
{
   Vector<Entry*> list;
   sortedUnshadowed(object, list);
   for (Entry* entry : list)
      Con::normalPrintf("  %s %s = \"%s\"", entry->type ? entry->type->typeClassName() : "string",
                        entry->slotName, escapedScriptText(entry->value).chars());
}

void SimFieldDictionary::writeFields(SimObject* object, Stream& stream, U32 indent) const
{
   Vector<Entry*> list;
   sortedUnshadowed(object, list);
   for (Entry* entry : list)
   {
      if (!object->shouldWriteField(entry->slotName, entry->value) ||
          !isWritableFieldName("SimObject::save", object, entry->slotName))
         continue;
      std::string line((indent + 1) * 3, ' ');
      if (entry->type && entry->type->typeId() != TypeString)
         line += std::string(entry->type->typeName()) + " ";
      line += std::string(entry->slotName) + " = \"" + escapedScriptText(entry->value).chars() + "\";\r\n";
      stream.writeBytes(U32(line.size()), line.data());
   }
}

// --- cursor --------------------------------------------------------------------------------------------

void SimFieldDictionaryCursor::begin(const SimFieldDictionary* dictionary)
{
   mDictionary = dictionary;
   mBucket = -1;
   mEntry = nullptr;
   if (mDictionary)
   {
      mBucket = 0;
      findBucketEntry();
   }
}

void SimFieldDictionaryCursor::next()
{
   if (!mEntry)
      return;
   mEntry = mEntry->next;
   if (!mEntry)
   {
      mBucket++;
      findBucketEntry();
   }
}

void SimFieldDictionaryCursor::findBucketEntry()
{
   for (; mBucket < SimFieldDictionary::HashTableSize; mBucket++)
      if ((mEntry = mDictionary->mHashTable[mBucket]) != nullptr)
         return;
   mEntry = nullptr;
}
