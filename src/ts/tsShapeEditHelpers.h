#pragma once

// What the shape edits share: erasing a block of keys with the later-sequence base rule, and file
// names expanded against the running script.

#include "console/console.h"
#include "ts/tsShape.h"

#include <algorithm>

namespace TSShapeEdit
{
/// Erases 'count' entries at 'at' of a key list; every sequence after 'owner' whose base indexes
/// the same list ('sameList') has its base lowered by the number erased.
template<class T, class SameList>
void eraseKeys(Vector<TSShape::Sequence>& sequences, U32 owner, Vector<T>& list, S32 at, S32 count,
               S32 TSShape::Sequence::*base, SameList sameList)
{
   if (count <= 0 || at < 0 || U32(at) >= list.size())
      return;
   const U32 erased = std::min<U32>(U32(count), list.size() - U32(at));
   list.erase(U32(at), erased);
   for (U32 j = owner + 1; j < sequences.size(); j++)
      if (sameList(sequences[j]))
         sequences[j].*base -= S32(erased);
}

inline bool everySequence(const TSShape::Sequence&)
{
   return true;
}

/// For the second of two lists sharing one base: the base dropped with the first.
inline bool noSequence(const TSShape::Sequence&)
{
   return false;
}

/// A file name expanded against the running script (at most 1024 characters).
inline String expandedFileName(const char* fileName)
{
   char buffer[1024];
   Con::expandRelativeScriptPath(buffer, sizeof(buffer), fileName);
   return String(buffer);
}
} // namespace TSShapeEdit
