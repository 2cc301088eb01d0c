/*
 * Creates weak-reference records on demand and detaches them when their object goes, and drops
 * strong counts by an atomic or a plain path, chosen per object.
 */
#include "core/util/refBase.h"

#include "platform/moduleApi.h"

#include <atomic>

void WeakRefBase::WeakReference::decRefCount()
{
   if (--mRefCount == 0)
      delete this;
}

WeakRefBase::WeakReference* WeakRefBase::weakReference()
{
   if (!mReference)
      mReference = new WeakReference(this);
   return mReference;
}

void WeakRefBase::dropWeakReferences()
{
   // Cleared before the count drops, since that drop may free the record; remaining holders then
   // read null.
   mReference->mObject = nullptr;
   mReference->decRefCount();
   mReference = nullptr;
}

U32 StrongRefBase::refCount() const
{
   if (mCountedAcrossThreads)
      return std::atomic_ref<U32>(const_cast<U32&>(mRefCount)).load(std::memory_order_acquire);
   return mRefCount;
}

void StrongRefBase::incSharedCount()
{
   std::atomic_ref<U32>(mRefCount).fetch_add(1, std::memory_order_relaxed);
}

KORVEX_MODULE_API void StrongRefBase::decRefCount()
{
   if (mCountedAcrossThreads)
   {
      std::atomic_ref<U32> count(mRefCount);
      U32 held = count.load(std::memory_order_relaxed);
      do
      {
         // Retested after each failed exchange, which reloads held, so zero never wraps.
         if (held == 0)
            return;
      } while (
          !count.compare_exchange_weak(held, held - 1, std::memory_order_acq_rel, std::memory_order_relaxed));
      // held is the count before the drop: from 2, two racing threads see 2 and 1, and only the
      // second destroys.
      if (held == 1)
         destroySelf();
      return;
   }
   if (mRefCount == 0)
      return;
   if (--mRefCount == 0)
      destroySelf();
}
