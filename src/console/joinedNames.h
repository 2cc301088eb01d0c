#pragma once

// Interned names of variables selected by a text built at run time: `%a[%i]` selects the variable
// named by "%a" joined with the index's text. Interning compares the text with the names of its
// bucket, ignoring case; this index remembers the interned name of each exact spelling under a hash
// of all its bytes, and a repeated selection costs one probe. Only spellings that intern to themselves are
// kept (a case variant of a name already interned is looked up in the intern table each time). Beside each
// name the interpreter keeps the local its running invocation last selected by it, so an array read in a loop
// searches the frame's variables once per element. Main thread only.

#include "core/strings/internTable.h"
#include "core/strings/internTableSerial.h"
#include "platform/types.h"

namespace JoinedNames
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
StringTableEntry intern(const char* text, KeptVariable** kept = nullptr);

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

/// Global array elements by base and index: `$a[%i]` finds the variable it selected before by the
/// base's interned name and the number, without joining or looking up the name. The variables are
/// the global dictionary's own, under their joined names, so every path by name sees them; the
/// record only remembers where they are, and forgets everything when a global is removed.
/// The elements remembered for one global base, in pages of GlobalPageSize variables.
struct GlobalArray
{
   StringTableEntry base;
   U32 baseLength;
   /// The intern table the base came from.
   U32 serial;
   /// gGlobalGeneration when the pages were last emptied.
   U64 generation;
   void*** pages;
   U32 pageCount;
};
enum
{
   GlobalPageShift = 8,
   GlobalPageSize = 1 << GlobalPageShift,
};
enum
{
   GlobalCacheSize = 256,
};
/// Arrays by a hash of their base's address (a direct-mapped cache), and the count of removals.
extern GlobalArray* gGlobalArrayCache[GlobalCacheSize];
extern U64 gGlobalGeneration;
inline U32 globalCacheSlot(StringTableEntry base)
{
   return U32(uintptr_t(base) >> 4) & (GlobalCacheSize - 1);
}

void* globalElementFound(StringTableEntry base, S32 index, U32* baseLength);
/// The variable remembered for 'base' (interned) and 'index', or null; 'baseLength' receives the
/// length of the base.
inline void* globalElement(StringTableEntry base, S32 index, U32* baseLength)
{
   const GlobalArray* array = gGlobalArrayCache[globalCacheSlot(base)];
   const U32 page = U32(index) >> GlobalPageShift;
   if (array && array->base == base && array->generation == gGlobalGeneration && page < array->pageCount &&
       array->pages[page] && array->serial == internTableSerial())
   {
      *baseLength = array->baseLength;
      return array->pages[page][U32(index) & (GlobalPageSize - 1)];
   }
   return globalElementFound(base, index, baseLength);
}
/// globalElement for a base given as text, which must be the interned base's spelling byte for byte
/// ('length' bytes, not terminated).
void* globalElementSpelt(const char* text, U32 length, S32 index);
/// Remembers 'variable' as element 'index' of the global array 'base' (interned); indices below 0
/// or past the limit are not kept.
void rememberGlobalElement(StringTableEntry base, S32 index, void* variable);
/// Forgets every remembered element (a global was removed; its entry may be reused).
void forgetGlobalElements();

/// Names the index holds now (for tests).
U32 size();
} // namespace JoinedNames
