#include "core/util/refBase.h"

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

void WeakRefBase::clearWeakReferences()
{
   if (!mReference)
      return;
   mReference->mObject = nullptr;
   mReference->decRefCount();
   mReference = nullptr;
}

void StrongRefBase::decRefCount()
{
   if (mRefCount == 0)
      return;
   if (--mRefCount == 0)
      destroySelf();
}
