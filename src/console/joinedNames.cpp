#include "console/joinedNames.h"

#include "console/numberText.h"
#include "core/strings/internTableSerial.h"

#include <cstdlib>
#include <cstring>

namespace
{
enum
{
   InitialCapacity = 1024,
   /// Past this many names the index stops growing; further names go to the intern table alone.
   MaxNames = 1u << 22,
   /// Places of the table of indexed names (a power of two).
   IndexedPlaces = 1u << 17,
   /// Longest base joined through that table.
   MaxIndexedBase = 128,
};

struct Slot
{
   StringTableEntry name;
   U32 hash;
   U32 length;
   JoinedNames::KeptVariable kept;
};

Slot* sSlots = nullptr;
U32 sCapacity = 0;
U32 sCount = 0;
/// The intern table the names came from: another table may reuse their addresses.
U32 sSerial = 0;

U32 hashBytes(const char* text, U32 length)
{
   U32 hash = 2166136261u;
   for (U32 i = 0; i < length; i++)
      hash = (hash ^ U8(text[i])) * 16777619u;
   // 0 marks an empty slot.
   return hash ? hash : 1;
}

using JoinedNames::IndexedPlace;

/// Made at first use and emptied with the index.
IndexedPlace* sIndexed = nullptr;

U32 placeOf(StringTableEntry base, S32 index)
{
   // The base picks a run of places; its indices follow one another within the run.
   const U32 start = U32((uintptr_t(base) >> 3) * 2654435761u) >> 8;
   return (start + U32(index)) & (IndexedPlaces - 1);
}

using JoinedNames::GlobalArray;
using JoinedNames::GlobalPageShift;
using JoinedNames::GlobalPageSize;

enum
{
   /// Indices kept by the record: below this (the frames' element limit too).
   GlobalIndexLimit = 1 << 24,
};

/// Every global array, each record at an address of its own (the cache points at them).
GlobalArray** sGlobals = nullptr;
U32 sGlobalCount = 0;
U32 sGlobalCapacity = 0;

GlobalArray*& cachedArray(StringTableEntry base)
{
   return JoinedNames::gGlobalArrayCache[JoinedNames::globalCacheSlot(base)];
}

void clearGlobals()
{
   for (U32 i = 0; i < sGlobalCount; i++)
   {
      for (U32 page = 0; page < sGlobals[i]->pageCount; page++)
         std::free(sGlobals[i]->pages[page]);
      std::free(sGlobals[i]->pages);
      std::free(sGlobals[i]);
   }
   std::free(sGlobals);
   sGlobals = nullptr;
   sGlobalCount = sGlobalCapacity = 0;
   std::memset(JoinedNames::gGlobalArrayCache, 0, sizeof(JoinedNames::gGlobalArrayCache));
}

/// The array of 'base', its pages emptied when a removal outdated them; null when it has none.
GlobalArray* arrayOf(StringTableEntry base)
{
   GlobalArray* array = cachedArray(base);
   if (!array || array->base != base)
   {
      array = nullptr;
      for (U32 i = 0; i < sGlobalCount && !array; i++)
         if (sGlobals[i]->base == base)
            array = sGlobals[i];
      if (!array)
         return nullptr;
      cachedArray(base) = array;
   }
   if (array->generation != JoinedNames::gGlobalGeneration)
   {
      for (U32 page = 0; page < array->pageCount; page++)
         if (array->pages[page])
            std::memset(array->pages[page], 0, GlobalPageSize * sizeof(void*));
      array->generation = JoinedNames::gGlobalGeneration;
   }
   return array;
}

void* elementOf(GlobalArray* array, S32 index)
{
   const U32 page = U32(index) >> GlobalPageShift;
   if (!array || index < 0 || page >= array->pageCount || !array->pages[page])
      return nullptr;
   return array->pages[page][U32(index) & (GlobalPageSize - 1)];
}

void clear()
{
   clearGlobals();
   std::free(sIndexed);
   sIndexed = nullptr;
   std::free(sSlots);
   sSlots = nullptr;
   sCapacity = sCount = 0;
}

bool grow()
{
   const U32 capacity = sCapacity ? sCapacity * 2 : U32(InitialCapacity);
   Slot* slots = static_cast<Slot*>(std::calloc(capacity, sizeof(Slot)));
   if (!slots)
      return false;
   for (U32 i = 0; i < sCapacity; i++)
      if (sSlots[i].hash)
      {
         U32 at = sSlots[i].hash & (capacity - 1);
         while (slots[at].hash)
            at = (at + 1) & (capacity - 1);
         slots[at] = sSlots[i];
      }
   std::free(sSlots);
   sSlots = slots;
   sCapacity = capacity;
   return true;
}

/// Forgets every name when the intern table they came from is gone.
void checkTable()
{
   if (sSerial != internTableSerial())
   {
      clear();
      sSerial = internTableSerial();
   }
}
} // namespace

JoinedNames::GlobalArray* JoinedNames::gGlobalArrayCache[JoinedNames::GlobalCacheSize] = {};
U64 JoinedNames::gGlobalGeneration = 1;

StringTableEntry JoinedNames::intern(const char* text, KeptVariable** kept)
{
   if (kept)
      *kept = nullptr;
   const U32 length = U32(std::strlen(text));
   checkTable();
   const U32 hash = hashBytes(text, length);
   U32 at = 0;
   if (sCapacity)
      for (at = hash & (sCapacity - 1); sSlots[at].hash; at = (at + 1) & (sCapacity - 1))
      {
         Slot& slot = sSlots[at];
         if (slot.hash == hash && slot.length == length && std::memcmp(slot.name, text, length) == 0)
         {
            if (kept)
               *kept = &slot.kept;
            return slot.name;
         }
      }

   StringTableEntry name = gInternTable->internBytes(text, length);
   // A case variant of an earlier spelling interns to that spelling: not kept, as its bytes differ.
   if (std::memcmp(name, text, length) != 0 || name[length] != 0 || sCount >= MaxNames)
      return name;
   if (2 * (sCount + 1) > sCapacity)
   {
      if (!grow())
         return name;
      for (at = hash & (sCapacity - 1); sSlots[at].hash; at = (at + 1) & (sCapacity - 1))
      {
      }
   }
   sSlots[at] = Slot{name, hash, length, {nullptr, 0}};
   sCount++;
   if (kept)
      *kept = &sSlots[at].kept;
   return name;
}

IndexedPlace* JoinedNames::indexedPlace(StringTableEntry base, S32 index)
{
   checkTable();
   if (!base)
      return nullptr;
   if (!sIndexed)
   {
      sIndexed = static_cast<IndexedPlace*>(std::calloc(IndexedPlaces, sizeof(IndexedPlace)));
      if (!sIndexed)
         return nullptr;
   }
   IndexedPlace& place = sIndexed[placeOf(base, index)];
   if (place.base == base && place.index == index && place.name)
      return &place;

   const U32 baseLength = U32(std::strlen(base));
   if (baseLength > MaxIndexedBase)
      return nullptr;
   char text[MaxIndexedBase + ScriptNumbers::TextSize];
   std::memcpy(text, base, baseLength);
   const U32 length = baseLength + ScriptNumbers::formatInt(text + baseLength, index);
   StringTableEntry name = gInternTable->intern(text);
   if (std::memcmp(name, text, length + 1) != 0)
      return nullptr;
   place = IndexedPlace{base, name, index, length, {nullptr, 0}};
   return &place;
}

void* JoinedNames::globalElementFound(StringTableEntry base, S32 index, U32* baseLength)
{
   checkTable();
   GlobalArray* array = arrayOf(base);
   if (array)
      *baseLength = array->baseLength;
   return elementOf(array, index);
}

void* JoinedNames::globalElementSpelt(const char* text, U32 length, S32 index)
{
   checkTable();
   for (U32 i = 0; i < sGlobalCount; i++)
      if (sGlobals[i]->baseLength == length && std::memcmp(sGlobals[i]->base, text, length) == 0)
         return elementOf(arrayOf(sGlobals[i]->base), index);
   return nullptr;
}

void JoinedNames::rememberGlobalElement(StringTableEntry base, S32 index, void* variable)
{
   checkTable();
   if (!base || index < 0 || index >= GlobalIndexLimit)
      return;
   GlobalArray* array = arrayOf(base);
   if (!array)
   {
      if (sGlobalCount == sGlobalCapacity)
      {
         const U32 capacity = sGlobalCapacity ? sGlobalCapacity * 2 : 16;
         auto** grown = static_cast<GlobalArray**>(std::realloc(sGlobals, capacity * sizeof(GlobalArray*)));
         if (!grown)
            return;
         sGlobals = grown;
         sGlobalCapacity = capacity;
      }
      array = static_cast<GlobalArray*>(std::malloc(sizeof(GlobalArray)));
      if (!array)
         return;
      *array = GlobalArray{base, U32(std::strlen(base)), sSerial, JoinedNames::gGlobalGeneration, nullptr, 0};
      sGlobals[sGlobalCount++] = array;
      cachedArray(base) = array;
   }
   const U32 page = U32(index) >> GlobalPageShift;
   if (page >= array->pageCount)
   {
      U32 count = array->pageCount ? array->pageCount : 4;
      while (count <= page)
         count *= 2;
      void*** pages = static_cast<void***>(std::realloc(array->pages, count * sizeof(void**)));
      if (!pages)
         return;
      std::memset(pages + array->pageCount, 0, (count - array->pageCount) * sizeof(void**));
      array->pages = pages;
      array->pageCount = count;
   }
   if (!array->pages[page] &&
       !(array->pages[page] = static_cast<void**>(std::calloc(GlobalPageSize, sizeof(void*)))))
      return;
   array->pages[page][U32(index) & (GlobalPageSize - 1)] = variable;
}

void JoinedNames::forgetGlobalElements()
{
   JoinedNames::gGlobalGeneration++;
}

U32 JoinedNames::size()
{
   return sCount;
}
