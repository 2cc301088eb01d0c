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
   ScriptMachine::KeptVariable kept;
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

using ScriptMachine::IndexedPlace;

/// Made at first use and emptied with the index.
IndexedPlace* sIndexed = nullptr;

U32 placeOf(StringTableEntry base, S32 index)
{
   // The base picks a run of places; its indices follow one another within the run.
   const U32 start = U32((uintptr_t(base) >> 3) * 2654435761u) >> 8;
   return (start + U32(index)) & (IndexedPlaces - 1);
}

void clear()
{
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

StringTableEntry ScriptMachine::internJoinedName(const char* text, KeptVariable** kept)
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

IndexedPlace* ScriptMachine::indexedPlace(StringTableEntry base, S32 index)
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

U32 ScriptMachine::joinedNameCount()
{
   return sCount;
}
