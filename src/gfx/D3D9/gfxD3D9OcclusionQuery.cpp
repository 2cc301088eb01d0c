/*
 * Counts the pixels that pass the depth test between begin() and stop(), to be read afterwards
 * with resultStatus(). Without a Direct3D query, stop() does nothing and the result is Unset;
 * begin() tries to create one again each time.
 */
#include "gfx/D3D9/gfxD3D9OcclusionQuery.h"

#include "gfx/D3D9/gfxD3D9Device.h"
#include "platform/platformAssert.h"
#include "platform/timeSource.h"

GFXD3D9OcclusionQuery::~GFXD3D9OcclusionQuery()
{
   GFXD3D9Device::releaseD3DObject(mQuery);
}

bool GFXD3D9OcclusionQuery::begin()
{
   if (GFXDevice::smDisableOcclusionQuery)
      return true;
   if (!mQuery)
   {
      const HRESULT hr = mD3D9Device->d3dDevice()->CreateQuery(D3DQUERYTYPE_OCCLUSION, &mQuery);
      AssertFatal(hr != E_OUTOFMEMORY, "GFXD3D9OcclusionQuery::begin - Out of memory");
      if (FAILED(hr))
         return true;
   }
   mQuery->Issue(D3DISSUE_BEGIN);
   return true;
}

void GFXD3D9OcclusionQuery::stop()
{
   if (GFXDevice::smDisableOcclusionQuery || !mQuery)
      return;
   mQuery->Issue(D3DISSUE_END);
}

GFXOcclusionQuery::OcclusionQueryStatus GFXD3D9OcclusionQuery::resultStatus(bool wait, U32* pixels)
{
   if (GFXDevice::smDisableOcclusionQuery)
      return NotOccluded;
   if (!mQuery)
      return Unset;
   DWORD count = 0;
   HRESULT hr;
   if (!wait)
      hr = mQuery->GetData(&count, sizeof(count), 0);
   else
   {
      // The first 11 calls (polls 0 to 10) run back to back, the other 9 sleep first. The flush
      // flag pushes queued commands to the card, which the query needs to finish.
      U32 polls = 0;
      do
      {
         if (polls >= PollsWithoutSleep)
            Platform::timeSource().sleepMilliseconds(1);
         hr = mQuery->GetData(&count, sizeof(count), D3DGETDATA_FLUSH);
      } while (hr == S_FALSE && ++polls < MaxPolls);
   }
   if (hr == S_OK)
   {
      if (pixels)
         *pixels = count;
      return count > 0 ? NotOccluded : Occluded;
   }
   // Even a waiting caller can get Waiting, once all 20 calls returned S_FALSE.
   return hr == S_FALSE ? Waiting : Error;
}

void GFXD3D9OcclusionQuery::releaseForReset()
{
   GFXD3D9Device::releaseD3DObject(mQuery);
}
