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

/// The number of an invocation for its kept variables, given at its first use ('*number' is 0
/// until then): never given twice in a process.
U64 invocationNumber(U64* number);

/// Names the index holds now (for tests).
U32 joinedNameCount();
} // namespace ScriptMachine
