/*
 * Threads resources onto a doubly linked list whose head lives in the device; attaching inserts at
 * the head and destruction unlinks without a walk.
 */
#include "gfx/gfxResource.h"

#include "gfx/gfxDevice.h"

GFXResource::~GFXResource()
{
   // The head has no predecessor to patch, so the device's own pointer moves on.
   if (mOwningDevice && mOwningDevice->mResourceListHead == this)
      mOwningDevice->mResourceListHead = mNextResource;
   if (mPreviousResource)
      mPreviousResource->mNextResource = mNextResource;
   if (mNextResource)
      mNextResource->mPreviousResource = mPreviousResource;
   mPreviousResource = nullptr;
   mNextResource = nullptr;
   mOwningDevice = nullptr;
}

void GFXResource::attachToDevice(GFXDevice* device)
{
   mOwningDevice = device;
   mPreviousResource = nullptr;
   mNextResource = device->mResourceListHead;
   if (mNextResource)
      mNextResource->mPreviousResource = this;
   device->mResourceListHead = this;
}
