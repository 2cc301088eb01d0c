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

/// Names the index holds now (for tests).
U32 joinedNameCount();
} // namespace ScriptMachine
