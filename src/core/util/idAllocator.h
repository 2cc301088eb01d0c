#pragma once

// IdAllocator: hands out small integer ids from a range and takes them back. Released ids are
// reused newest first; releasing the highest id handed out shrinks the used range instead.

#include "core/util/vector.h"
#include "platform/types.h"

class IdAllocator
{
public:
   /// Ids start at 'minimumId'; 'idRange' ids are available (0: no limit).
   IdAllocator(U32 minimumId, U32 idRange);

   /// The next free id, or 0 when the range is used up.
   U32 allocate();
   /// Gives 'id' back. Ids that were never handed out are ignored.
   void release(U32 id);

private:
   /// Drops released ids from the top of the free stack while they sit just below the next id.
   void trimFreeList();

   U32 mMinimumId;
   U32 mIdRange;
   Vector<U32> mFreeIds;
   U32 mNextId;
};
