/*
 * Tells the CPU whether the graphics processor has reached a point in its command stream. issue
 * marks the point with an event query, getStatus asks once without waiting, and block asks until
 * the answer is no longer "not yet". The query goes before a device reset.
 */
#include "gfx/D3D9/gfxD3D9QueryFence.h"

#include "gfx/D3D9/gfxD3D9Device.h"
#include "platform/platformAssert.h"

GFXD3D9QueryFence::~GFXD3D9QueryFence()
{
   GFXD3D9Device::releaseD3DObject(mQuery);
}

void GFXD3D9QueryFence::issue()
{
   if (!mQuery)
   {
      const HRESULT hr = mD3D9Device->d3dDevice()->CreateQuery(D3DQUERYTYPE_EVENT, &mQuery);
      AssertFatal(hr != E_OUTOFMEMORY, "Out of memory");
      if (FAILED(hr))
         return;
   }
   mQuery->Issue(D3DISSUE_END);
}

GFXFence::FenceStatus GFXD3D9QueryFence::getStatus() const
{
   if (!mQuery)
      return Unset;
   return mQuery->GetData(nullptr, 0, 0) == S_OK ? Processed : Pending;
}

void GFXD3D9QueryFence::block()
{
   if (!mQuery)
      return;
   HRESULT hr;
   // The flush flag sends queued commands on; without it the awaited point might stay unsubmitted.
   do
      hr = mQuery->GetData(nullptr, 0, D3DGETDATA_FLUSH);
   while (hr == S_FALSE);
   if (hr == D3DERR_DEVICELOST)
      GFXD3D9Device::releaseD3DObject(mQuery);
}

void GFXD3D9QueryFence::releaseForReset()
{
   GFXD3D9Device::releaseD3DObject(mQuery);
}

void GFXD3D9QueryFence::resurrect()
{
   if (mQuery)
      return;
   const HRESULT hr = mD3D9Device->d3dDevice()->CreateQuery(D3DQUERYTYPE_EVENT, &mQuery);
   AssertFatal(hr != E_OUTOFMEMORY, "GFXD3D9QueryFence::resurrect - Out of memory");
}
