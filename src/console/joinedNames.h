#pragma once

// Interned names of variables selected by a text built at run time: `%a[%i]` selects the variable
// named by "%a" joined with the index's text. The intern table's own hash mixes few bits of each
// byte, so names that differ only in their digits share long chains; this index remembers the
// interned name of each exact spelling under a hash of all its bytes, and a repeated selection
// costs one probe. Only spellings that intern to themselves are kept (a case variant of a name
// already interned is looked up in the intern table each time). Main thread only.

#include "core/strings/internTable.h"
#include "platform/types.h"

namespace JoinedNames
{
/// gInternTable->intern(text).
StringTableEntry intern(const char* text);

/// A place of the table of joined names by base and index, and the variable an invocation last
/// selected by the name: a local of the invocation numbered 'invocation', which stays valid while
/// that invocation runs (locals are not removed from an active frame).
struct IndexedPlace
{
   StringTableEntry base;
   StringTableEntry name;
   S32 index;
   void* variable;
   U64 invocation;
};

/// The place holding the interned name of 'base' joined with the decimal text of 'index' (`%a[%i]`
/// with %i holding a whole number), whose bytes are exactly that joined text; null when the joined
/// text interns to another spelling or 'base' is too long, and the caller builds the text as
/// before. Consecutive indices of one base take consecutive places, so a loop over an array reads
/// the table in order. The place is valid until the next call.
IndexedPlace* indexedPlace(StringTableEntry base, S32 index);

/// Names the index holds now (for tests).
U32 size();
} // namespace JoinedNames
