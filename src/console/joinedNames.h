#pragma once

// Interned names of variables selected by a text built at run time: `%a[%i]` selects the variable
// named by "%a" joined with the index's text. Interning compares the text with the names of its
// bucket, ignoring case; this index remembers the interned name of each exact spelling under a hash
// of all its bytes, and a repeated selection costs one probe. Only spellings that intern to themselves are
// kept (a case variant of a name already interned is looked up in the intern table each time). Beside each
// name the interpreter keeps the local its running invocation last selected by it, so an array read in a loop
// searches the frame's variables once per element. Main thread only.

#include "console/consoleDictionary.h"
#include "core/strings/internTable.h"
#include "core/strings/internTableSerial.h"
#include "platform/types.h"

namespace ScriptMachine
{
/// The variable an invocation last selected by a name the index holds: a local of the invocation
/// numbered 'invocation', which stays valid while that invocation runs (locals are not removed from
/// an active frame).
struct KeptVariable
{
   void* variable;
   U64 invocation;
};

/// gInternTable->intern(text). When the index holds the spelling, 'kept' (if given) receives its
/// record of a variable, valid until the next call; else null.
StringTableEntry internJoinedName(const char* text, KeptVariable** kept = nullptr);

/// A place of the table of joined names by base and index.
struct IndexedPlace
{
   StringTableEntry base;
   StringTableEntry name;
   S32 index;
   /// The length of 'name'.
   U32 nameLength;
   KeptVariable kept;
};

/// The place holding the interned name of 'base' joined with the decimal text of 'index' (`%a[%i]`
/// with %i holding a whole number), whose bytes are exactly that joined text; null when the joined
/// text interns to another spelling or 'base' is too long, and the caller builds the text as
/// before. Consecutive indices of one base take consecutive places, so a loop over an array reads
/// the table in order. The place is valid until the next call.
IndexedPlace* indexedPlace(StringTableEntry base, S32 index);

/// Indices an element's name joins by "_" (`%a[%i, %k]` names "%a" followed by the texts of %i, "_"
/// and %k) that the table of joined places takes.
const U32 MaxJoinedIndices = 3;

/// A place of the table of names joined from a base and two or more whole-number indices.
struct JoinedPlace
{
   StringTableEntry base;
   S32 indices[MaxJoinedIndices];
   U32 count;
   /// The interned name, whose bytes are exactly the joined text, and its length.
   StringTableEntry name;
   U32 nameLength;
   /// A local's variable, as IndexedPlace keeps it.
   KeptVariable kept;
   /// A global's: the name is element 'last' of the array of 'prefix' (the name's text before the
   /// last index), found in 'array' while the global arrays' generation is 'generation'.
   StringTableEntry prefix;
   U32 last;
   void* array;
   U32 generation;
};

/// The place of the name 'base' joined with the decimal texts of the 'count' indices (from 2 up to
/// MaxJoinedIndices) by "_", made when missing; null when the joined text interns to another
/// spelling or 'base' is too long (the caller joins the text as the code does). Valid until the
/// next call.
JoinedPlace* joinedPlaceMade(StringTableEntry base, const S32* indices, U32 count);

/// The open-addressed table of joined places (a power of two of them) and the intern table it was
/// made from.
extern JoinedPlace* gJoinedPlaces;
extern U32 gJoinedCapacity;
extern U32 gJoinedSerial;

inline U32 joinedHash(StringTableEntry base, const S32* indices, U32 count)
{
   U64 hash = U64(uintptr_t(base)) * 0x9E3779B97F4A7C15ull;
   for (U32 i = 0; i < count; i++)
      hash = (hash ^ U32(indices[i])) * 0xff51afd7ed558ccdull;
   return U32(hash >> 32);
}

/// joinedPlaceMade, the place found here when the table holds it: kept inline, as the loops of a
/// matrix read one on every turn.
[[gnu::always_inline]] inline JoinedPlace* joinedPlace(StringTableEntry base, const S32* indices, U32 count)
{
   if (gJoinedCapacity && gJoinedSerial == internTableSerial())
      for (U32 at = joinedHash(base, indices, count) & (gJoinedCapacity - 1); gJoinedPlaces[at].base;
           at = (at + 1) & (gJoinedCapacity - 1))
      {
         JoinedPlace& place = gJoinedPlaces[at];
         if (place.base != base || place.count != count)
            continue;
         U32 same = 0;
         while (same < count && place.indices[same] == indices[same])
            same++;
         if (same == count)
            return place.name ? &place : nullptr;
      }
   return joinedPlaceMade(base, indices, count);
}

/// The global array a place of a global's name is an element of (its 'prefix'), as 'array' keeps
/// it for the arrays' generation; null when the name has no array or the array is not there.
void* joinedArray(JoinedPlace& place);

/// The row of a global's elements of two indices (`$g[%r, %c]` with %r at 'first'): the array whose
/// elements they are, named by the base joined with the first index's text and "_" ("$g5_",
/// 'prefix' as interned, which may be spelt otherwise), found while the global arrays' generation
/// is 'generation' and the intern table's serial 'serial'. A loop's instruction keeps the row it
/// found last.
struct JoinedRow
{
   S32 first;
   StringTableEntry prefix;
   void* array;
   U32 generation;
   U32 serial;
};

/// Fills 'row' with the row of 'first' of the global base 'base': its array, or null (and the row
/// emptied) when the array is not there.
void* findJoinedRow(StringTableEntry base, S32 first, JoinedRow* row);

/// The variable the joined name of 'place' selects, as a selection by that name selects it: a local
/// of the innermost frame (kept for the invocation numbered '*invocation', which is numbered now
/// when it has no number yet) or a global array's element; made when missing and 'create'. Null
/// when it is missing.
Dictionary::Entry* selectJoinedSlowly(JoinedPlace& place, bool create, U64* invocation);
[[gnu::always_inline]] inline Dictionary::Entry* selectJoined(JoinedPlace& place, bool create,
                                                              U64* invocation)
{
   if (*invocation && place.kept.invocation == *invocation && place.kept.variable)
      return static_cast<Dictionary::Entry*>(place.kept.variable);
   return selectJoinedSlowly(place, create, invocation);
}

/// The locals one invocation selected by names joined from a base and two whole indices, each
/// at its indices in a dense grid: a loop over a matrix finds an element's variable with one read
/// of the grid, which stays near in the cache, rather than a probe of the table of joined places
/// and a read of the place there. A grid holds only variables whose name is exactly the joined
/// text (the name the selection leaves), and grows only while a quarter of its cells or more hold
/// one (counting those it turned away). A base's grid is in one of JoinedGridWays places from the one its
/// name picks; a grid of another invocation makes room there, one of the same invocation stays.
struct JoinedGrid
{
   StringTableEntry base;
   U64 invocation;
   U32 serial;
   /// The indices held: the first below 'rows', the second below 1 << 'columnShift'.
   U32 rows;
   U32 columnShift;
   /// The cells that hold a variable, and the variables not kept since the grid was made because
   /// it was too sparse to widen for them.
   U32 held;
   U32 turnedAway;
   Dictionary::Entry** cells;
   /// The cells allocated, which a grid made again in this place reuses.
   U32 capacity;
};
const U32 JoinedGridCount = 16;
const U32 JoinedGridWays = 4;
extern JoinedGrid gJoinedGrids[JoinedGridCount];

inline U32 joinedGridPlace(StringTableEntry base)
{
   return U32((uintptr_t(base) >> 4) * 2654435761u) >> 28;
}

/// The variable the invocation numbered 'invocation' (not 0) keeps at the indices of the local
/// array 'base' (`%m[%i, %k]`), or null.
[[gnu::always_inline]] inline Dictionary::Entry* gridVariable(StringTableEntry base, const S32* indices,
                                                              U64 invocation)
{
   const U32 first = joinedGridPlace(base);
   for (U32 way = 0; way < JoinedGridWays; way++)
   {
      const JoinedGrid& grid = gJoinedGrids[(first + way) & (JoinedGridCount - 1)];
      if (grid.base != base || grid.invocation != invocation)
         continue;
      if (U32(indices[0]) >= grid.rows || U32(indices[1]) >> grid.columnShift ||
          grid.serial != internTableSerial())
         return nullptr;
      return grid.cells[U32(indices[0]) << grid.columnShift | U32(indices[1])];
   }
   return nullptr;
}

/// Raised whenever a grid is made, grown, handed to another base or array, or dropped: a view of a
/// grid's cells taken while it had this value still shows the grid. Never 0.
extern U32 gJoinedGridEpoch;

/// The cells of the grid of one invocation's local array as one instruction of a loop found them:
/// they hold while gJoinedGridEpoch is 'epoch' (none at all when 'rows' is 0). A loop's instruction
/// reads an element through its view with no search of the grids' places.
struct GridView
{
   Dictionary::Entry* const* cells;
   U32 rows;
   U32 columnShift;
   U32 epoch;
};

/// Fills 'view' with the grid of the invocation numbered 'invocation' (not 0) for the local array
/// 'base', or with no cells when there is none.
void viewGrid(StringTableEntry base, U64 invocation, GridView* view);

/// gridVariable through 'view', which is taken again when a grid changed since.
[[gnu::always_inline]] inline Dictionary::Entry* viewedVariable(GridView& view, StringTableEntry base,
                                                                const S32* indices, U64 invocation)
{
   if (view.epoch != gJoinedGridEpoch)
      viewGrid(base, invocation, &view);
   if (U32(indices[0]) >= view.rows || U32(indices[1]) >> view.columnShift)
      return nullptr;
   return view.cells[U32(indices[0]) << view.columnShift | U32(indices[1])];
}

/// Keeps 'variable', which the joined name of 'place' (a local's, of two indices) selected in the
/// invocation numbered 'invocation', in its grid when it fits there.
void keepInGrid(const JoinedPlace& place, Dictionary::Entry* variable, U64 invocation);

/// The number of an invocation for its kept variables, given at its first use ('*number' is 0
/// until then): never given twice in a process.
U64 invocationNumber(U64* number);

/// `$a[%k]` with %k ('index', an internal text variable) holding a text ending in something other
/// than a digit ("sword"): the joined name ends as the text does, so it is no array's element and
/// names a plain global. That global, made when missing and 'create', else null, in '*entry'. The
/// key is read from the variable's buffer a word at a time. The name is interned from the joined
/// text once for each spelling of the text and base, and the entry found under it is kept while the
/// globals take no entry out. False, with nothing done, when the text is empty, ends in a digit or
/// is longer than the places keep: the caller selects by the joined name then.
bool selectKeyedGlobal(StringTableEntry base, const Dictionary::Entry& index, bool create,
                       Dictionary::Entry** entry);

/// Names the index holds now (for tests).
U32 joinedNameCount();
} // namespace ScriptMachine
