/*
 * Captures the back buffer as 24-bit bitmaps without waiting on the frame just drawn.
 * captureBackBuffer fills the current slot, and makeBitmap moves the other slots one stage on
 * before making the next slot current. The two are meant to alternate, as a slot takes a new frame
 * only when idle. Finished bitmaps are appended to capturedBitmaps in the order they were
 * captured.
 */
#include "gfx/D3D9/videoFrameGrabberD3D9.h"

#include "gfx/D3D9/gfxD3D9Device.h"
#include "gfx/D3D9/gfxD3D9TextureObject.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTextureProfile.h"

#include <cstdio>
#include <cstring>

namespace
{
// Gives null for a missing texture or one without a 2D texture. A surface returned carries a
// reference the caller must release.
IDirect3DSurface9* levelZero(GFXTextureObject* texture)
{
   GFXD3D9TextureObject* d3dTexture = static_cast<GFXD3D9TextureObject*>(texture);
   IDirect3DSurface9* surface = nullptr;
   if (d3dTexture && d3dTexture->get2DTex())
      d3dTexture->get2DTex()->GetSurfaceLevel(0, &surface);
   return surface;
}
} // namespace

VideoFrameGrabberD3D9::VideoFrameGrabberD3D9()
{
   GFXDevice::eventSignal().insertByOrder(this, &VideoFrameGrabberD3D9::onDeviceEvent, 0.5f);
}

VideoFrameGrabberD3D9::~VideoFrameGrabberD3D9()
{
   // Keeps the signal from calling into a destroyed grabber.
   GFXDevice::eventSignal().removeDelegate(this, &VideoFrameGrabberD3D9::onDeviceEvent);
}

bool VideoFrameGrabberD3D9::onDeviceEvent(GFXDeviceEventType event)
{
   if (event == GFXDeviceEventDestroy)
      releaseTextures();
   return true;
}

bool VideoFrameGrabberD3D9::captureBackBuffer()
{
   Slot& slot = mSlots[mCurrent];
   // A second capture before makeBitmap has moved on is refused, so a waiting frame is not
   // overwritten.
   if (slot.stage != Idle)
      return false;
   GFXD3D9Device* device = dynamic_cast<GFXD3D9Device*>(GFXDevice::get());
   if (!device || !device->d3dDevice())
      return false;
   IDirect3DSurface9* backBuffer = nullptr;
   if (FAILED(device->d3dDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
      return false;
   // The texture is kept between frames and remade only when the capture resolution changes.
   if (!slot.videoMemory || slot.videoMemory.getWidth() != U32(mResolution.x) ||
       slot.videoMemory.getHeight() != U32(mResolution.y))
   {
      char description[128];
      std::snprintf(description, sizeof(description), "%s() - mVidMemTex (line %d)",
                    "VideoFrameGrabberD3D9::captureBackBuffer", 44);
      slot.videoMemory.assignNew(U32(mResolution.x), U32(mResolution.y), GFXFormatR8G8B8X8,
                                 &GFXDefaultRenderTargetProfile, description, 1, 0);
   }
   if (IDirect3DSurface9* dest = levelZero(slot.videoMemory.get()))
   {
      // The back buffer may differ in size from the capture, so it is scaled with linear
      // filtering.
      device->d3dDevice()->StretchRect(backBuffer, nullptr, dest, nullptr, D3DTEXF_LINEAR);
      dest->Release();
   }
   backBuffer->Release();
   slot.stage = InVideoMemory;
   return true;
}

// A frame captured in slot 0 is skipped by the first call, copied to system memory by the second
// and turned into a bitmap by the third, which makes slot 0 current again. The else keeps a slot
// from passing two stages in one call.
void VideoFrameGrabberD3D9::makeBitmap()
{
   for (U32 i = 0; i < SlotCount; ++i)
   {
      if (i == mCurrent)
         continue;
      if (mSlots[i].stage == InVideoMemory)
         copyToSystemMemory(mSlots[i]);
      else if (mSlots[i].stage == InSystemMemory)
         copyToBitmap(mSlots[i]);
   }
   mCurrent = (mCurrent + 1) % SlotCount;
}

void VideoFrameGrabberD3D9::copyToSystemMemory(Slot& slot)
{
   const U32 width = slot.videoMemory.getWidth();
   const U32 height = slot.videoMemory.getHeight();
   // GetRenderTargetData needs equal size and format on both sides, so this texture follows the
   // video memory one.
   if (!slot.systemMemory || slot.systemMemory.getWidth() != width || slot.systemMemory.getHeight() != height)
   {
      char description[128];
      std::snprintf(description, sizeof(description), "%s() - tex (line %d)",
                    "VideoFrameGrabberD3D9::copyToSystemMemory", 114);
      slot.systemMemory.assignNew(width, height, GFXFormatR8G8B8X8, &GFXSystemMemProfile, description, 1, 0);
   }
   IDirect3DSurface9* source = levelZero(slot.videoMemory.get());
   IDirect3DSurface9* dest = levelZero(slot.systemMemory.get());
   GFXD3D9Device* device = dynamic_cast<GFXD3D9Device*>(GFXDevice::get());
   if (source && dest && device && device->d3dDevice())
      device->d3dDevice()->GetRenderTargetData(source, dest);
   GFXD3D9Device::releaseD3DObject(source);
   GFXD3D9Device::releaseD3DObject(dest);
   slot.stage = InSystemMemory;
}

void VideoFrameGrabberD3D9::copyToBitmap(Slot& slot)
{
   // The slot is freed before anything can fail; if the surface or the lock is unavailable, that
   // frame yields no bitmap.
   slot.stage = Idle;
   IDirect3DSurface9* surface = levelZero(slot.systemMemory.get());
   if (!surface)
      return;
   D3DSURFACE_DESC desc;
   surface->GetDesc(&desc);
   D3DLOCKED_RECT locked;
   if (SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
   {
      GBitmap* bitmap = new GBitmap(desc.Width, desc.Height, false, GFXFormatR8G8B8);
      U8* out = bitmap->getBits(0);
      for (U32 y = 0; y < desc.Height; ++y)
      {
         // Rows advance by the pitch, so padded rows read right as well.
         const U8* row = static_cast<const U8*>(locked.pBits) + std::size_t(y) * locked.Pitch;
         for (U32 x = 0; x < desc.Width; ++x, out += 3)
         {
            U32 pixel;
            // Four source bytes become three: a pixel of 0x00102030 is written as 0x10, 0x20,
            // 0x30, and the top byte is dropped.
            std::memcpy(&pixel, row + std::size_t(x) * 4, 4);
            out[0] = U8(pixel >> 16);
            out[1] = U8(pixel >> 8);
            out[2] = U8(pixel);
         }
      }
      surface->UnlockRect();
      capturedBitmaps.push_back(bitmap);
   }
   surface->Release();
}

// Frames still on their way are discarded, while bitmaps already finished and the current slot
// number stay.
void VideoFrameGrabberD3D9::releaseTextures()
{
   for (Slot& slot : mSlots)
   {
      slot.videoMemory = nullptr;
      slot.systemMemory = nullptr;
      slot.stage = Idle;
   }
}
