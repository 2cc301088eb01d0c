#include "core/util/idAllocator.h"

IdAllocator::IdAllocator(U32 minimumId, U32 idRange)
    : mMinimumId(minimumId), mIdRange(idRange), mNextId(minimumId)
{
}

U32 IdAllocator::allocate()
{
   if (!mFreeIds.empty())
   {
      U32 id = mFreeIds.last();
      mFreeIds.pop_back();
      trimFreeList();
      return id;
   }
   if (mIdRange != 0 && U64(mNextId) >= U64(mMinimumId) + mIdRange)
      return 0;
   return mNextId++;
}

void IdAllocator::release(U32 id)
{
   // A stray id (such as the 0 of an exhausted pool) would later be handed out twice.
   if (id < mMinimumId || id >= mNextId)
      return;
   if (id + 1 == mNextId)
   {
      mNextId--;
      trimFreeList();
   }
   else
      mFreeIds.push_back(id);
}

void IdAllocator::trimFreeList()
{
   while (!mFreeIds.empty() && mFreeIds.last() == mNextId - 1)
   {
      mNextId--;
      mFreeIds.pop_back();
   }
}
