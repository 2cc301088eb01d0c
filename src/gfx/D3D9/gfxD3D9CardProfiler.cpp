/*
 * Answers what the Direct3D 9 card can do and takes screenshots of its back buffer. Capabilities
 * are read once from the device caps into the base class's table, while texture formats are asked
 * of the Direct3D object on each query. The screenshot code stands apart from the profiler: it
 * finds the current device itself and moves the image from the back buffer through a render target
 * and a system-memory texture into a bitmap.
 */
#include "gfx/D3D9/gfxD3D9CardProfiler.h"

#include "gfx/D3D9/gfxD3D9Device.h"
#include "gfx/D3D9/gfxD3D9EnumTranslate.h"
#include "gfx/D3D9/gfxD3D9TextureObject.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureProfile.h"
#include "platform/platformAssert.h"
#include "platformPOSIX/posixVideoInfo.h"

#include <algorithm>
#include <cstdio>

const String& GFXD3D9CardProfiler::rendererString() const
{
   static const String sRenderer("D3D9");
   return sRenderer;
}

// Since queryCardCap answers nothing, a capability not stored here is not supplied by this class.
void GFXD3D9CardProfiler::setupCardCapabilities()
{
   D3DCAPS9 caps;
   mDevice->d3dDevice()->GetDeviceCaps(&caps);
   setCapability("autoMipMapLevel", (caps.Caps2 & D3DCAPS2_CANAUTOGENMIPMAP) ? 1 : 0);
   setCapability("maxTextureWidth", caps.MaxTextureWidth);
   setCapability("maxTextureHeight", caps.MaxTextureHeight);
   // A square texture must fit both limits, so the smaller counts: 8192 by 4096 gives 4096.
   setCapability("maxTextureSize", std::min(caps.MaxTextureWidth, caps.MaxTextureHeight));
   setCapability("lerpDetailBlend",
                 (caps.TextureOpCaps & D3DTEXOPCAPS_LERP) && caps.MaxTextureBlendStages > 1);
   // Needs the subtract operation, a temporary register as stage argument, and at least four blend
   // stages.
   setCapability("fourStageDetailBlend", (caps.TextureOpCaps & D3DTEXOPCAPS_SUBTRACT) &&
                                             (caps.PrimitiveMiscCaps & D3DPMISCCAPS_TSSARGTEMP) &&
                                             caps.MaxTextureBlendStages > 3);
}

// autoMipLevels goes both ways: on entry it asks for generated mip levels, and on return it may
// have been cleared. Callers must read it again after true.
bool GFXD3D9CardProfiler::queryFormat(GFXFormat format, const GFXTexProfile* profile, bool& autoMipLevels)
{
   // The range test has to come first, as the format is the index into the translation table.
   if (format >= GFXFormat_COUNT || GFXD3D9TextureFormat[format] == GFXD3D9EnumTranslate::Unsupported)
      return false;
   const D3DFORMAT d3dFormat = D3DFORMAT(GFXD3D9TextureFormat[format]);
   const bool renderTarget = profile && profile->isRenderTarget();
   const bool depthTarget = profile && profile->isZTarget();
   // A profile flagged as both render target and depth target is treated as a render target, here
   // and in the resource type below.
   DWORD usage = renderTarget  ? DWORD(D3DUSAGE_RENDERTARGET)
                 : depthTarget ? DWORD(D3DUSAGE_DEPTHSTENCIL)
                               : DWORD(0);
   if (autoMipLevels)
      usage |= D3DUSAGE_AUTOGENMIPMAP;
   const D3DRESOURCETYPE type = depthTarget && !renderTarget ? D3DRTYPE_SURFACE : D3DRTYPE_TEXTURE;
   // Direct3D judges a format relative to the display mode, so the same format may be accepted in
   // one mode and refused in another.
   const D3DFORMAT displayFormat = mDevice->displayMode().Format;

   IDirect3D9* d3d = mDevice->d3d();
   if (SUCCEEDED(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, displayFormat, usage, type, d3dFormat)))
      return true;
   // Without the mip request the second try would repeat the same usage, so the first refusal is
   // final.
   if (!autoMipLevels)
      return false;
   // The card may take the format without generating its levels.
   const bool plain =
       SUCCEEDED(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, displayFormat,
                                        usage & ~DWORD(D3DUSAGE_AUTOGENMIPMAP), D3DRTYPE_TEXTURE, d3dFormat));
   // If the first check fails and this one passes, the result is true with autoMipLevels false,
   // telling the caller that the levels will not be generated. If both fail, the flag keeps its
   // value.
   if (plain)
      autoMipLevels = false;
   return plain;
}

void GFXD3D9CardProfiler::init()
{
   AssertFatal(mDevice && mDevice->d3dDevice(), "GFXD3D9CardProfiler::init() - No D3D9 Device found!");
   D3DCAPS9 caps;
   mDevice->d3dDevice()->GetDeviceCaps(&caps);

   WMIVideoInfo videoInfo;
   // The device's adapter ordinal indexes the video info list, so the two are taken to be in the
   // same order. If the query fails or the ordinal is past the list, the card strings and memory
   // size are left alone.
   if (videoInfo.profileAdapters() && caps.AdapterOrdinal < videoInfo.adapterCount())
   {
      const VideoAdapterInfo& info = videoInfo.adapterInfo(caps.AdapterOrdinal);
      mCard = info.description;
      mChipset = info.chipSet;
      mVersion = info.driverVersion;
      // A negative size would wrap to a huge unsigned number, -1 becoming 4294967295, so it is
      // raised to 0 first.
      mVideoMemory = U32(std::max(0, info.videoMemoryMB));
   }
   // Runs last so that the card strings are already in place for the base class.
   GFXCardProfiler::init();
}

// --- screenshots -----------------------------------------------------------------------------------

GBitmap* ScreenShotD3D::captureBackBuffer()
{
   GFXD3D9Device* device = dynamic_cast<GFXD3D9Device*>(GFXDevice::get());
   if (!device || !device->d3dDevice())
      return nullptr;
   IDirect3DDevice9* d3d = device->d3dDevice();
   IDirect3DSurface9* backBuffer = nullptr;
   // A successful call adds a reference to the surface, so each later exit has to release it.
   if (FAILED(d3d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
      return nullptr;
   D3DSURFACE_DESC desc;
   backBuffer->GetDesc(&desc);

   char description[128];
   GFXTexHandle textures[2];
   std::snprintf(description, sizeof(description), "%s() - tex[0] (line %d)",
                 "ScreenShotD3D::_captureBackBuffer", 36);
   // The image takes two steps because GetRenderTargetData copies from a render target to a
   // system-memory surface of equal size and format, and refuses multisampled sources.
   textures[0].assignNew(desc.Width, desc.Height, GFXFormatR8G8B8X8, &GFXDefaultRenderTargetProfile,
                         description, 1, 0);
   std::snprintf(description, sizeof(description), "%s() - tex[1] (line %d)",
                 "ScreenShotD3D::_captureBackBuffer", 37);
   textures[1].assignNew(desc.Width, desc.Height, GFXFormatR8G8B8X8, &GFXSystemMemProfile, description, 1, 0);
   GFXD3D9TextureObject* target = static_cast<GFXD3D9TextureObject*>(textures[0].get());
   GFXD3D9TextureObject* copy = static_cast<GFXD3D9TextureObject*>(textures[1].get());
   if (!target || !copy || !target->get2DTex() || !copy->get2DTex())
   {
      backBuffer->Release();
      return nullptr;
   }

   IDirect3DSurface9* targetLevel = nullptr;
   IDirect3DSurface9* copyLevel = nullptr;
   target->get2DTex()->GetSurfaceLevel(0, &targetLevel);
   copy->get2DTex()->GetSurfaceLevel(0, &copyLevel);
   // StretchRect resolves multisampling and converts the back buffer's format on the way into the
   // plain render target.
   d3d->StretchRect(backBuffer, nullptr, targetLevel, nullptr, D3DTEXF_NONE);
   d3d->GetRenderTargetData(targetLevel, copyLevel);

   // Allocated here and handed to the caller, who has to delete it.
   GBitmap* bitmap = new GBitmap(desc.Width, desc.Height, false, GFXFormatR8G8B8);
   D3DLOCKED_RECT locked;
   if (SUCCEEDED(copyLevel->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
   {
      D3DSURFACE_DESC copyDesc;
      copyLevel->GetDesc(&copyDesc);
      // Limits the loops to the area both surfaces have, in case the texture was made in another
      // size than asked for.
      const U32 width = std::min(desc.Width, copyDesc.Width);
      const U32 height = std::min(desc.Height, copyDesc.Height);
      for (U32 y = 0; y < height; ++y)
      {
         // Rows are stepped by Pitch, which may exceed width * 4 because the driver can pad them.
         const U8* row = static_cast<const U8*>(locked.pBits) + std::size_t(y) * locked.Pitch;
         for (U32 x = 0; x < width; ++x)
         {
            const U8* pixel = row + std::size_t(x) * 4;
            // Pixels lie in memory as blue, green, red, unused. Bytes 10, 20, 30, x therefore
            // become ColorI(30, 20, 10).
            bitmap->writePixel(x, y, ColorI(pixel[2], pixel[1], pixel[0]));
         }
      }
      copyLevel->UnlockRect();
   }
   GFXD3D9Device::releaseD3DObject(copyLevel);
   GFXD3D9Device::releaseD3DObject(targetLevel);
   backBuffer->Release();
   return bitmap;
}
