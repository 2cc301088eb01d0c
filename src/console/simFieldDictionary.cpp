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
#include "platform/threads/spinLock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

namespace
{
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

SimFieldDictionary::SimFieldDictionary() = default;

namespace
{
/// The blocks of deleted dictionaries, chained through their first bytes. Dictionaries are made and
/// deleted on worker threads too, so the list has a lock of its own. It is set up before any code
/// runs and has nothing to tear down, so that a dictionary deleted late in the process's exit still
/// finds it, and no call checks whether it is made.
struct DictionaryPool
{
   SpinLock locked;
   void* first = nullptr;
   U32 count = 0;

   void lock() { locked.lock(); }
   void unlock() { locked.unlock(); }
};
static_assert(std::is_trivially_destructible_v<DictionaryPool>, "the pool outlives every dictionary");

constinit DictionaryPool sDictionaryPool;

DictionaryPool& dictionaryPool()
{
   return sDictionaryPool;
}
} // namespace

void* SimFieldDictionary::operator new(size_t size)
{
   DictionaryPool& pool = dictionaryPool();
   void* block = nullptr;
   if (size == sizeof(SimFieldDictionary))
   {
      pool.lock();
      if ((block = pool.first))
      {
         std::memcpy(&pool.first, block, sizeof(void*));
         pool.count--;
      }
      pool.unlock();
   }
   return block ? block : ::operator new(size);
}

void SimFieldDictionary::operator delete(void* block, size_t size)
{
   DictionaryPool& pool = dictionaryPool();
   if (size == sizeof(SimFieldDictionary))
   {
      pool.lock();
      const bool kept = pool.count < PooledCount;
      if (kept)
      {
         std::memcpy(block, &pool.first, sizeof(void*));
         pool.first = block;
         pool.count++;
      }
      pool.unlock();
      if (kept)
         return;
   }
   ::operator delete(block);
}

U32 SimFieldDictionary::pooledBlocks()
{
   DictionaryPool& pool = dictionaryPool();
   pool.lock();
   const U32 count = pool.count;
   pool.unlock();
   return count;
}

SimFieldDictionary::~SimFieldDictionary()
{
   // Only the memory goes: a dictionary made later in this place takes a serial of its own, so no
   // find of this one holds for it.
   for (Entry *entry = mEntries, *end = mEntries + mUsed; entry != end; entry++)
      if (entry->length >= ShortRoom && entry->slotName)
         std::free(entry->heap.text);
   if (mEntries != mInline)
      std::free(mEntries);
   freeIndex();
   delete mExtras;
}

SimFieldDictionary::Extras& SimFieldDictionary::extras()
{
   if (!mExtras)
      mExtras = new Extras();
   return *mExtras;
}

namespace
{
U32 indexHome(StringTableEntry name, U32 mask)
{
   // Names are interned: their addresses, spread by a multiplication, key the index.
   return U32((U64(uintptr_t(name)) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}
} // namespace

SimFieldDictionary::Entry* SimFieldDictionary::findIndexed(StringTableEntry name) const
{
   const U32 position = mExtras->index[indexSlotOf(name)];
   return position ? mEntries + position - 1 : nullptr;
}

U32 SimFieldDictionary::indexSlotOf(StringTableEntry name) const
{
   const U32* index = mExtras->index;
   const U32 mask = mExtras->indexMask;
   U32 slot = indexHome(name, mask);
   while (index[slot] && mEntries[index[slot] - 1].slotName != name)
      slot = (slot + 1) & mask;
   return slot;
}

void SimFieldDictionary::indexInsert(U32 position)
{
   if (mCount * 4 > mExtras->indexMask + 1)
   {
      buildIndex();
      return;
   }
   mExtras->index[indexSlotOf(mEntries[position].slotName)] = position + 1;
}

void SimFieldDictionary::indexRemove(StringTableEntry name)
{
   // Linear probing without markers: the entries after the hole that belong before it move back.
   U32* index = mExtras->index;
   const U32 mask = mExtras->indexMask;
   U32 hole = indexSlotOf(name);
   index[hole] = 0;
   for (U32 slot = (hole + 1) & mask; index[slot]; slot = (slot + 1) & mask)
   {
      const U32 home = indexHome(mEntries[index[slot] - 1].slotName, mask);
      if (((slot - home) & mask) >= ((slot - hole) & mask))
      {
         index[hole] = index[slot];
         index[slot] = 0;
         hole = slot;
      }
   }
}

void SimFieldDictionary::buildIndex()
{
   freeIndex();
   U32 size = 64;
   while (size < mCount * 4)
      size *= 2;
   Extras& more = extras();
   more.index = static_cast<U32*>(std::calloc(size, sizeof(U32)));
   if (!more.index)
      Platform::outOfMemory();
   more.indexMask = size - 1;
   for (U32 position = 0; position < mUsed; position++)
      if (mEntries[position].slotName)
         more.index[indexSlotOf(mEntries[position].slotName)] = position + 1;
}

void SimFieldDictionary::freeIndex()
{
   if (!mExtras)
      return;
   std::free(mExtras->index);
   mExtras->index = nullptr;
   mExtras->indexMask = 0;
}

void SimFieldDictionary::closeGaps()
{
   U32 kept = 0;
   for (U32 position = 0; position < mUsed; position++)
      if (mEntries[position].slotName)
      {
         if (kept != position)
            mEntries[kept] = mEntries[position];
         kept++;
      }
   mUsed = kept;
   mSerial = takeSerial();
   if (mExtras && mExtras->index)
      buildIndex();
}

void SimFieldDictionary::makeRoom()
{
   const U32 capacity = 1u << mCapacityShift;
   if (mUsed < capacity)
      return;
   if (mCount < mUsed)
   {
      closeGaps();
      if (mUsed < capacity)
         return;
   }
   // The entries move: a find made before does not hold (the serial), and the positions in the
   // index stay as they are.
   auto* grown = static_cast<Entry*>(std::malloc(size_t(capacity) * 2 * sizeof(Entry)));
   if (!grown)
      Platform::outOfMemory();
   std::memcpy(static_cast<void*>(grown), static_cast<const void*>(mEntries), size_t(mUsed) * sizeof(Entry));
   if (mEntries != mInline)
      std::free(mEntries);
   mEntries = grown;
   mCapacityShift++;
   mSerial = takeSerial();
}

SimFieldDictionary::Entry* SimFieldDictionary::addEntry(StringTableEntry name, const char* value,
                                                        ConsoleBaseType* type)
{
   // The value may be another entry's own text, which moves when the entries take a larger array.
   char held[ShortRoom];
   value = heldOutsideEntries(value, held);
   Entry* entry = appendEntry(name);
   if (value && *value)
   {
      // One pass reads a whole number's text and measures it; other texts are measured alone.
      S32 integer = 0;
      U32 length = 0;
      const bool plain = ScriptNumbers::parseShortIntegerOfLength(value, &integer, &length);
      copyNewValue(entry, value, plain ? length : std::strlen(value));
      entry->integer = plain ? integer : Entry::IntegerAbsentMark;
   }
   if (type)
      setTypeOf(name, type);
   return entered(entry);
}

SimFieldDictionary::Entry* SimFieldDictionary::addInteger(StringTableEntry name, const char* text, U32 length,
                                                          S32 integer)
{
   // While the array has room no entry moves, so a text that is another entry's own is read in place.
   if (mUsed >= 1u << mCapacityShift)
      return addIntegerMoving(name, text, length, integer);
   Entry* entry = appendEntry(name);
   copyNewValue(entry, text, length);
   holdInteger(entry, integer);
   return entered(entry);
}

SimFieldDictionary::Entry* SimFieldDictionary::addIntegerMoving(StringTableEntry name, const char* text,
                                                                U32 length, S32 integer)
{
   char held[ShortRoom];
   text = heldOutsideEntries(text, held);
   makeRoom();
   return addInteger(name, text, length, integer);
}

const char* SimFieldDictionary::heldOutsideEntries(const char* value, char* held) const
{
   const char* const area = reinterpret_cast<const char*>(mEntries);
   if (!value || value < area || value >= area + (sizeof(Entry) << mCapacityShift))
      return value;
   // Only an entry's own text lies inside the array, so it fits the copy.
   std::strncpy(held, value, ShortRoom - 1);
   held[ShortRoom - 1] = 0;
   return held;
}

SimFieldDictionary::Entry* SimFieldDictionary::appendEntry(StringTableEntry name)
{
   if (mUsed >= 1u << mCapacityShift)
      makeRoom();
   Entry* entry = mEntries + mUsed++;
   mCount++;
   entry->slotName = name;
   entry->length = 0;
   entry->integer = Entry::IntegerAbsentMark;
   return entry;
}

SimFieldDictionary::Entry* SimFieldDictionary::entered(Entry* entry)
{
   mChangeCount++;
   mDirty = true;
   if (mExtras && mExtras->index)
      indexInsert(U32(entry - mEntries));
   else if (mCount >= IndexedCount)
      buildIndex();
   return entry;
}

void SimFieldDictionary::removeEntry(Entry* entry)
{
   const StringTableEntry name = entry->slotName;
   if (mExtras && mExtras->index)
      indexRemove(name);
   if (mExtras && !mExtras->typedNames.empty())
      setTypeOf(name, nullptr);
   freeValue(entry);
   entry->slotName = nullptr;
   mCount--;
   // Gaps at the end are given back at once; the others are closed when the array needs room.
   while (mUsed && !mEntries[mUsed - 1].slotName)
      mUsed--;
   mSerial = takeSerial();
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
   return setIntegerField(name, text, U32(std::strlen(text)), integer);
}

SimFieldDictionary::Entry* SimFieldDictionary::setIntegerField(StringTableEntry name, const char* text,
                                                               U32 length, S32 integer)
{
   Entry* entry = findEntry(name);
   if (length == 0)
   {
      if (entry)
         removeEntry(entry);
      return nullptr;
   }
   if (!entry)
      return addInteger(name, text, length, integer);
   // The number's text may be the entry's own (a field stored into itself), which the copy reads.
   const char* old = entry->value();
   if (old && text >= old && text <= old + entry->length)
      replaceValue(entry, text);
   else
      replaceInteger(entry, text, length, integer);
   return entry;
}

void SimFieldDictionary::learnInteger(Entry* entry)
{
   S32 value = 0;
   const char* text = entry->value();
   const bool plain = text && ScriptNumbers::parseShortInteger(text, &value);
   entry->integer = plain ? value : Entry::IntegerAbsentMark;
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
   const char* old = entry->value();
   if (plain && (!old || value < old || value > old + entry->length))
   {
      replaceInteger(entry, value, length, integer);
      return;
   }
   copyValue(entry, value, plain ? length : std::strlen(value));
   entry->integer = plain ? integer : Entry::IntegerAbsentMark;
}

void SimFieldDictionary::copyNewValue(Entry* entry, const char* value, size_t length)
{
   // A new entry has no text of its own yet: most values are short and go straight into it.
   if (length >= ShortRoom)
   {
      copyValue(entry, value, length);
      return;
   }
   copyShortText(entry->shortText, value, U32(length + 1));
   entry->length = U32(length);
}

void SimFieldDictionary::copyValue(Entry* entry, const char* value, size_t length)
{
   const bool onHeap = entry->length >= ShortRoom;
   if (length < ShortRoom)
   {
      if (onHeap)
      {
         // The value may lie in the heap copy: it goes after the short text is written.
         char* old = entry->heap.text;
         std::memcpy(entry->shortText, value, length + 1);
         std::free(old);
      }
      else
         std::memmove(entry->shortText, value, length + 1);
      entry->length = U32(length);
      return;
   }
   // A new value about as long as the old one takes its place: texts that change often keep their
   // length.
   if (onHeap && length < entry->heap.room && entry->heap.room <= length + 1 + size_t(ReusedSlack))
   {
      std::memmove(entry->heap.text, value, length + 1);
      entry->length = U32(length);
      return;
   }
   char* copy = static_cast<char*>(std::malloc(length + 1));
   if (!copy)
      Platform::outOfMemory();
   std::memcpy(copy, value, length + 1);
   if (onHeap)
      std::free(entry->heap.text);
   entry->heap.text = copy;
   entry->heap.room = U32(length + 1);
   entry->length = U32(length);
}

void SimFieldDictionary::setTypeOf(StringTableEntry name, ConsoleBaseType* type)
{
   if (!type && !mExtras)
      return;
   Extras& more = extras();
   for (U32 i = 0; i < more.typedNames.size(); i++)
      if (more.typedNames[i] == name)
      {
         if (type)
            more.types[i] = type;
         else
         {
            more.typedNames.erase(i);
            more.types.erase(i);
         }
         return;
      }
   if (type)
   {
      more.typedNames.push_back(name);
      more.types.push_back(type);
   }
}

ConsoleBaseType* SimFieldDictionary::typeOf(const Entry* entry) const
{
   if (!mExtras)
      return nullptr;
   for (U32 i = 0; i < mExtras->typedNames.size(); i++)
      if (mExtras->typedNames[i] == entry->slotName)
         return mExtras->types[i];
   return nullptr;
}

void SimFieldDictionary::setFieldType(StringTableEntry name, ConsoleBaseType* type)
{
   mDirty = true;
   if (findEntry(name))
      setTypeOf(name, type);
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
   return entry ? entry->value() : nullptr;
}

SimFieldDictionary::Entry* SimFieldDictionary::findEntryByText(const String& text) const
{
   InternTable::createGlobal();
   StringTableEntry name = gInternTable->intern(text.chars());
   const U32 bucket = bucketOf(name);
   // The first in a walk: of the names in the interned name's bucket, the newest.
   for (U32 position = mUsed; position-- > 0;)
   {
      Entry* entry = mEntries + position;
      if (entry->slotName && bucketOf(entry->slotName) == bucket &&
          compareTextNoCase(entry->slotName, text.chars()) == 0)
         return entry;
   }
   return nullptr;
}

S32 SimFieldDictionary::typeIdOf(StringTableEntry name) const
{
   Entry* entry = findEntry(name);
   ConsoleBaseType* type = entry ? typeOf(entry) : nullptr;
   return type ? type->typeId() : TypeString;
}

void SimFieldDictionary::assignFrom(const SimFieldDictionary* other)
{
   if (other == this)
      return;
   mChangeCount++;
   Vector<Entry*> list;
   other->listInOrder(list);
   for (Entry* entry : list)
   {
      setField(entry->slotName, entry->value());
      setFieldType(entry->slotName, other->typeOf(entry));
   }
}

void SimFieldDictionary::clear()
{
   mSerial = takeSerial();
   freeIndex();
   if (mExtras)
   {
      mExtras->typedNames.clear();
      mExtras->types.clear();
   }
   if (mCount)
      mDirty = true;
   for (U32 position = 0; position < mUsed; position++)
      if (mEntries[position].slotName)
         freeValue(mEntries + position);
   if (mEntries != mInline)
      std::free(mEntries);
   mEntries = mInline;
   mCapacityShift = 2;
   mUsed = 0;
   mCount = 0;
}

void SimFieldDictionary::listInOrder(Vector<Entry*>& list) const
{
   const U32 first = list.size();
   for (U32 position = mUsed; position-- > 0;)
      if (mEntries[position].slotName)
         list.push_back(mEntries + position);
   std::stable_sort(list.begin() + first, list.end(),
                    [](const Entry* a, const Entry* b)
                    { return bucketOf(a->slotName) < bucketOf(b->slotName); });
}

void SimFieldDictionary::listUnshadowed(SimObject* object, Vector<Entry*>& list) const
{
   Vector<Entry*> all;
   listInOrder(all);
   for (Entry* entry : all)
      if (!isShadowed(object, entry))
         list.push_back(entry);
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
   {
      ConsoleBaseType* type = typeOf(entry);
      Con::normalPrintf("  %s %s = \"%s\"", type ? type->typeClassName() : "string", entry->slotName,
                        escapedScriptText(entry->value()).chars());
   }
}

void SimFieldDictionary::writeFields(SimObject* object, Stream& stream, U32 indent) const
{
   Vector<Entry*> list;
   sortedUnshadowed(object, list);
   for (Entry* entry : list)
   {
      if (!object->shouldWriteField(entry->slotName, entry->value()) ||
          !isWritableFieldName("SimObject::save", object, entry->slotName))
         continue;
      std::string line((indent + 1) * 3, ' ');
      ConsoleBaseType* type = typeOf(entry);
      if (type && type->typeId() != TypeString)
         line += std::string(type->typeName()) + " ";
      line += std::string(entry->slotName) + " = \"" + escapedScriptText(entry->value()).chars() + "\";\r\n";
      stream.writeBytes(U32(line.size()), line.data());
   }
}

// --- cursor --------------------------------------------------------------------------------------------

void SimFieldDictionaryCursor::begin(const SimFieldDictionary* dictionary)
{
   mList.clear();
   mAt = 0;
   if (dictionary)
      dictionary->listInOrder(mList);
}
