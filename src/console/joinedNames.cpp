#include "console/joinedNames.h"

#include "console/globalArrays.h"
#include "console/numberText.h"
#include "core/strings/internTableSerial.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace ScriptMachine
{
JoinedPlace* gJoinedPlaces = nullptr;
U32 gJoinedCapacity = 0;
U32 gJoinedSerial = 0;
JoinedGrid gJoinedGrids[JoinedGridCount] = {};
U32 gJoinedGridEpoch = 1;
} // namespace ScriptMachine

using ScriptMachine::gJoinedCapacity;
using ScriptMachine::gJoinedPlaces;
using ScriptMachine::gJoinedSerial;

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
   /// The table of names joined from several indices grows to this many places (a power of
   /// two); a table that fills up is emptied and fills again.
   MaxJoinedPlaces = 1u << 20,
   /// The widest grid of joined locals: indices from this on are found in the table alone.
   MaxGridSide = 256,
   /// Places of the table of globals keyed by a text (a power of two).
   KeyedPlaces = 1u << 12,
   /// The words of the longest key text those places keep.
   KeyedWords = 4,
   /// Longest key text those places keep.
   KeyedTextRoom = KeyedWords * 8,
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

U32 hashBytes(const char* text, U32 length)
{
   const U32 hash = hashTextExact(text, length);
   // 0 marks an empty slot.
   return hash ? hash : 1;
}

using ScriptMachine::IndexedPlace;

/// Made at first use and emptied with the index.
IndexedPlace* sIndexed = nullptr;

/// A key text packed into words, its bytes in order and zeros past its end: two keys are the same
/// text exactly when their words are, as a text holds no zero byte.
struct KeyWords
{
   static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "a word's first byte is its lowest");

   U64 words[KeyedWords] = {};

   /// The key of 'text', its length in '*length'; false for a text longer than the room. The
   /// text's buffer holds 'readable' bytes: the words inside it are read whole, their bytes after
   /// the text's end cleared, and any others a byte at a time up to the end.
   bool pack(const char* text, U32 readable, U32* length)
   {
      const U64 ones = 0x0101010101010101ull;
      U32 at = 0;
      for (U64& word : words)
      {
         U64 bytes = 0;
         if (at + 8 <= readable)
            std::memcpy(&bytes, text + at, 8);
         else
            for (U32 i = 0; i < 8 && text[at + i]; i++)
               bytes |= U64(U8(text[at + i])) << (8 * i);
         // The lowest high bit set marks the first zero byte (a borrow only reaches the bytes above).
         const U64 zeros = (bytes - ones) & ~bytes & (0x80 * ones);
         if (zeros)
         {
            const U32 end = U32(__builtin_ctzll(zeros)) / 8;
            word = end ? bytes & (~0ull >> (64 - 8 * end)) : 0;
            *length = at + end;
            return true;
         }
         word = bytes;
         at += 8;
      }
      *length = at;
      return !text[at];
   }
   /// Whether the key is 'other' packed from a text of 'length' bytes: the words up to the one
   /// holding that text's end, the words after being zero in both when those agree.
   bool sameAs(const KeyWords& other, U32 length) const
   {
      for (U32 i = 0; i <= length / 8 && i < KeyedWords; i++)
         if (words[i] != other.words[i])
            return false;
      return true;
   }
   /// The key's 'length' bytes written to 'text'.
   void unpack(char* text, U32 length) const
   {
      for (U32 at = 0; at < length; at++)
         text[at] = char(words[at / 8] >> (at % 8 * 8));
   }
};

/// A global named by a base joined with a key text (ScriptMachine::selectKeyedGlobal): the
/// interned name, and its entry as it was found while the globals' removals were 'removals'.
struct KeyedPlace
{
   StringTableEntry base;
   StringTableEntry name;
   Dictionary::Entry* entry;
   KeyWords key;
   U32 removals;
};

/// Made at first use and emptied with the index.
KeyedPlace* sKeyed = nullptr;
U32 sJoinedCount = 0;

U32 placeOf(StringTableEntry base, S32 index)
{
   // The base picks a run of places; its indices follow one another within the run.
   const U32 start = U32((uintptr_t(base) >> 3) * 2654435761u) >> 8;
   return (start + U32(index)) & (IndexedPlaces - 1);
}

bool sameJoined(const ScriptMachine::JoinedPlace& place, StringTableEntry base, const S32* indices, U32 count)
{
   return place.base == base && place.count == count &&
          std::memcmp(place.indices, indices, count * sizeof(S32)) == 0;
}

/// Room for one more place: the table grows at three quarters full, and starts again past its limit.
bool joinedRoom()
{
   if (4 * (sJoinedCount + 1) <= 3 * gJoinedCapacity)
      return true;
   const U32 capacity = gJoinedCapacity ? gJoinedCapacity * 2 : 4096u;
   if (capacity > MaxJoinedPlaces)
   {
      std::memset(static_cast<void*>(gJoinedPlaces), 0, gJoinedCapacity * sizeof(ScriptMachine::JoinedPlace));
      sJoinedCount = 0;
      return true;
   }
   auto* places =
       static_cast<ScriptMachine::JoinedPlace*>(std::calloc(capacity, sizeof(ScriptMachine::JoinedPlace)));
   if (!places)
      return false;
   for (U32 i = 0; i < gJoinedCapacity; i++)
   {
      const ScriptMachine::JoinedPlace& place = gJoinedPlaces[i];
      if (!place.base)
         continue;
      U32 at = ScriptMachine::joinedHash(place.base, place.indices, place.count) & (capacity - 1);
      while (places[at].base)
         at = (at + 1) & (capacity - 1);
      places[at] = place;
   }
   std::free(gJoinedPlaces);
   gJoinedPlaces = places;
   gJoinedCapacity = capacity;
   return true;
}

/// Every view of a grid is taken again.
void gridsChanged()
{
   if (++ScriptMachine::gJoinedGridEpoch == 0)
      ScriptMachine::gJoinedGridEpoch = 1;
}

void clear()
{
   std::free(sIndexed);
   sIndexed = nullptr;
   std::free(sKeyed);
   sKeyed = nullptr;
   std::free(gJoinedPlaces);
   gJoinedPlaces = nullptr;
   gJoinedCapacity = sJoinedCount = 0;
   std::free(sSlots);
   sSlots = nullptr;
   sCapacity = sCount = 0;
   for (ScriptMachine::JoinedGrid& grid : ScriptMachine::gJoinedGrids)
   {
      std::free(grid.cells);
      grid = ScriptMachine::JoinedGrid{};
   }
   gridsChanged();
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
   if (gJoinedSerial != internTableSerial())
   {
      clear();
      gJoinedSerial = internTableSerial();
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

ScriptMachine::JoinedPlace* ScriptMachine::joinedPlaceMade(StringTableEntry base, const S32* indices,
                                                           U32 count)
{
   checkTable();
   if (!base || count < 2 || count > MaxJoinedIndices)
      return nullptr;
   const U32 hash = ScriptMachine::joinedHash(base, indices, count);
   U32 at = 0;
   if (gJoinedCapacity)
      for (at = hash & (gJoinedCapacity - 1); gJoinedPlaces[at].base; at = (at + 1) & (gJoinedCapacity - 1))
         if (sameJoined(gJoinedPlaces[at], base, indices, count))
            return gJoinedPlaces[at].name ? &gJoinedPlaces[at] : nullptr;

   const U32 baseLength = U32(std::strlen(base));
   if (baseLength > MaxIndexedBase)
      return nullptr;
   char text[MaxIndexedBase + MaxJoinedIndices * ScriptNumbers::TextSize];
   std::memcpy(text, base, baseLength);
   U32 length = baseLength;
   U32 prefixLength = 0;
   for (U32 i = 0; i < count; i++)
   {
      if (i)
         text[length++] = '_';
      prefixLength = length;
      length += ScriptNumbers::formatInt(text + length, indices[i]);
   }
   StringTableEntry name = gInternTable->internBytes(text, length);
   if (!joinedRoom())
      return nullptr;
   for (at = hash & (gJoinedCapacity - 1); gJoinedPlaces[at].base; at = (at + 1) & (gJoinedCapacity - 1))
   {
   }
   sJoinedCount++;
   JoinedPlace& place = gJoinedPlaces[at];
   place = JoinedPlace{};
   place.base = base;
   std::memcpy(place.indices, indices, count * sizeof(S32));
   place.count = count;
   // A case variant of a name interned before is kept without a name: its joined text differs.
   if (std::memcmp(name, text, length) != 0 || name[length] != 0)
      return nullptr;
   place.name = name;
   place.nameLength = length;
   // A global's array: its base is the name before the last index, when that index is an array's.
   const S32 last = indices[count - 1];
   if (base[0] == '$' && last >= 0 && last < Dictionary::MaxElementIndex)
   {
      place.prefix = gInternTable->internBytes(text, prefixLength);
      place.last = U32(last);
   }
   return &place;
}

void ScriptMachine::keepInGrid(const JoinedPlace& place, Dictionary::Entry* variable, U64 invocation)
{
   const U32 first = U32(place.indices[0]);
   const U32 second = U32(place.indices[1]);
   if (place.count != 2 || place.base[0] == '$' || !invocation || first >= MaxGridSide ||
       second >= MaxGridSide || variable->name != place.name)
      return;
   const U32 serial = internTableSerial();
   // The base's grid, else the first place of a grid of another invocation (or of none).
   JoinedGrid* grid = nullptr;
   JoinedGrid* room = nullptr;
   const U32 start = joinedGridPlace(place.base);
   for (U32 way = 0; way < JoinedGridWays && !grid; way++)
   {
      JoinedGrid& candidate = gJoinedGrids[(start + way) & (JoinedGridCount - 1)];
      if (candidate.base == place.base && candidate.invocation == invocation && candidate.serial == serial)
         grid = &candidate;
      else if (!room && candidate.invocation != invocation)
         room = &candidate;
   }
   if (grid && first < grid->rows && !(second >> grid->columnShift))
   {
      Dictionary::Entry*& cell = grid->cells[first << grid->columnShift | second];
      grid->held += cell ? 0 : 1;
      cell = variable;
      return;
   }
   if (!grid && !room)
      return;
   // Made afresh, or widened to the powers of two that hold both indices (the variables kept so
   // far move with it), while a quarter of the cells or more would hold a variable. The variables
   // the grid turned away count: a table filled down its first column and then row by row would
   // otherwise stay narrow, its later columns never dense enough in the grid's few.
   U32 rows = grid ? grid->rows : 1;
   U32 shift = grid ? grid->columnShift : 0;
   while (rows <= first)
      rows *= 2;
   while (second >> shift)
      shift++;
   const U32 held = (grid ? grid->held : 0) + 1;
   const U32 cellCount = rows << shift;
   if (cellCount > 4 * (held + (grid ? grid->turnedAway : 0)))
   {
      if (grid)
         grid->turnedAway++;
      return;
   }
   JoinedGrid& made = grid ? *grid : *room;
   Dictionary::Entry** cells = made.cells;
   U32 capacity = made.capacity;
   if (grid || capacity < cellCount)
   {
      capacity = std::max(capacity, cellCount);
      cells = static_cast<Dictionary::Entry**>(std::calloc(capacity, sizeof(Dictionary::Entry*)));
      if (!cells)
         return;
      if (grid)
         for (U32 row = 0; row < grid->rows; row++)
            std::memcpy(cells + (row << shift), grid->cells + (row << grid->columnShift),
                        (size_t(1) << grid->columnShift) * sizeof(Dictionary::Entry*));
      std::free(made.cells);
   }
   else
      std::memset(static_cast<void*>(cells), 0, size_t(cellCount) * sizeof(Dictionary::Entry*));
   made = JoinedGrid{place.base, invocation, serial, rows, shift, held, 0, cells, capacity};
   made.cells[first << shift | second] = variable;
   gridsChanged();
}

void ScriptMachine::viewGrid(StringTableEntry base, U64 invocation, GridView* view)
{
   *view = GridView{nullptr, 0, 0, gJoinedGridEpoch};
   const U32 first = joinedGridPlace(base);
   for (U32 way = 0; way < JoinedGridWays; way++)
   {
      const JoinedGrid& grid = gJoinedGrids[(first + way) & (JoinedGridCount - 1)];
      if (grid.base == base && grid.invocation == invocation && grid.serial == internTableSerial())
      {
         *view = GridView{grid.cells, grid.rows, grid.columnShift, gJoinedGridEpoch};
         return;
      }
   }
}

U64 ScriptMachine::invocationNumber(U64* number)
{
   static U64 sNumbered = 0;
   if (!*number)
      *number = ++sNumbered;
   return *number;
}

void* ScriptMachine::joinedArray(JoinedPlace& place)
{
   if (!place.prefix)
      return nullptr;
   GlobalArrays* arrays = gEvalState.globalVars.globalArrays();
   if (!place.array || place.generation != arrays->generation())
   {
      GlobalArrays::Array* array = arrays->arrayOf(place.prefix);
      if (!array)
         return nullptr;
      place.array = array;
      place.generation = arrays->generation();
   }
   return place.array;
}

void* ScriptMachine::findJoinedRow(StringTableEntry base, S32 first, JoinedRow* row)
{
   *row = JoinedRow{};
   GlobalArrays* arrays = gEvalState.globalVars.globalArrays();
   GlobalArrays::Array* array = arrays->rowArray(base, first);
   if (!array)
      return nullptr;
   *row = JoinedRow{first, array->base, array, arrays->generation(), internTableSerial()};
   return array;
}

Dictionary::Entry* ScriptMachine::selectJoinedSlowly(JoinedPlace& place, bool create, U64* invocation)
{
   if (place.base[0] != '$')
   {
      Dictionary* frame = gEvalState.currentFrame();
      Dictionary::Entry* variable = create ? frame->add(place.name) : frame->lookup(place.name);
      if (variable)
         place.kept = KeptVariable{variable, invocationNumber(invocation)};
      return variable;
   }
   Dictionary& globals = gEvalState.globalVars;
   if (!place.prefix)
      return create ? globals.add(place.name) : globals.lookup(place.name);
   GlobalArrays* arrays = globals.globalArrays();
   auto* array = static_cast<GlobalArrays::Array*>(joinedArray(place));
   if (!array)
   {
      U32 baseLength;
      Dictionary::Entry* made =
          create ? arrays->select(place.prefix, place.last, true, &baseLength) : nullptr;
      array = static_cast<GlobalArrays::Array*>(joinedArray(place));
      if (!array)
         return made;
   }
   return arrays->selectIn(array, place.last, create);
}

namespace
{
/// The place of 'base' and the key 'key' ('length' bytes, hashed as 'hash') when one of its two
/// places holds it, else the place it takes now, its name interned; null when the base is too long
/// or no table could be made.
[[gnu::noinline]] KeyedPlace* keyedPlace(StringTableEntry base, const KeyWords& key, U32 length, U32 hash)
{
   checkTable();
   if (!sKeyed)
   {
      sKeyed = static_cast<KeyedPlace*>(std::calloc(KeyedPlaces, sizeof(KeyedPlace)));
      if (!sKeyed)
         return nullptr;
   }
   KeyedPlace* first = &sKeyed[hash & (KeyedPlaces - 1)];
   KeyedPlace* second = &sKeyed[(hash + 1) & (KeyedPlaces - 1)];
   for (KeyedPlace* place : {first, second})
      if (place->base == base && place->key.sameAs(key, length))
         return place;
   const U32 baseLength = U32(std::strlen(base));
   if (baseLength > MaxIndexedBase)
      return nullptr;
   char joined[MaxIndexedBase + KeyedTextRoom];
   std::memcpy(joined, base, baseLength);
   key.unpack(joined + baseLength, length);
   KeyedPlace* place = first->base && !second->base ? second : first;
   place->base = base;
   place->name = gInternTable->internBytes(joined, baseLength + length);
   place->entry = nullptr;
   place->removals = 0;
   place->key = key;
   return place;
}

/// selectKeyedGlobal of the key 'key' ('length' bytes, hashed as 'hash') when its first place
/// does not hold its entry as the globals are now.
[[gnu::noinline]] bool selectKeyedSlowly(StringTableEntry base, const KeyWords& key, U32 length, U32 hash,
                                         bool create, Dictionary::Entry** entry)
{
   KeyedPlace* place = keyedPlace(base, key, length, hash);
   if (!place)
      return false;
   Dictionary& globals = gEvalState.globalVars;
   if (!place->entry || place->removals != globals.removals())
   {
      // The name is no element's: it is found among the plain globals, as a lookup by it finds it.
      place->entry = create ? globals.addPlain(place->name) : globals.lookupPlain(place->name);
      place->removals = globals.removals();
   }
   *entry = place->entry;
   return true;
}
} // namespace

bool ScriptMachine::selectKeyedGlobal(StringTableEntry base, const Dictionary::Entry& index, bool create,
                                      Dictionary::Entry** entry)
{
   KeyWords key;
   U32 length;
   const char* text = index.textBuffer;
   if (!key.pack(text, index.bufferLen, &length) || length == 0 ||
       (text[length - 1] >= '0' && text[length - 1] <= '9'))
      return false;
   // The base and the key's words, mixed by a multiplier that spreads close texts apart.
   U64 mixed = (uintptr_t(base) >> 4) * 0x9E3779B97F4A7C15ull;
   for (U32 i = 0; i * 8 < length; i++)
      mixed = (mixed ^ key.words[i]) * 0x9E3779B97F4A7C15ull;
   const U32 hash = U32(mixed >> 32);
   const Dictionary& globals = gEvalState.globalVars;
   if (sKeyed && gJoinedSerial == internTableSerial())
   {
      const KeyedPlace& place = sKeyed[hash & (KeyedPlaces - 1)];
      if (place.base == base && place.key.sameAs(key, length) && place.entry &&
          place.removals == globals.removals())
      {
         *entry = place.entry;
         return true;
      }
   }
   return selectKeyedSlowly(base, key, length, hash, create, entry);
}

U32 ScriptMachine::joinedNameCount()
{
   return sCount;
}
