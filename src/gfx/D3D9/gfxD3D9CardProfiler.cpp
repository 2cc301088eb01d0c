#include "gfx/D3D9/gfxD3D9CardProfiler.h"

#include "gfx/D3D9/gfxD3D9Device.h"
#include "gfx/D3D9/gfxD3D9EnumTranslate.h"
#include "gfx/gfxTextureProfile.h"
#include "platform/platformAssert.h"
#include "platformPOSIX/posixVideoInfo.h"

#include <algorithm>

const String& GFXD3D9CardProfiler::rendererString() const
{
   static const String sRenderer("D3D9");
   return sRenderer;
}

void GFXD3D9CardProfiler::setupCardCapabilities()
{
   D3DCAPS9 caps;
   mDevice->d3dDevice()->GetDeviceCaps(&caps);
   setCapability("autoMipMapLevel", (caps.Caps2 & D3DCAPS2_CANAUTOGENMIPMAP) ? 1 : 0);
   setCapability("maxTextureWidth", caps.MaxTextureWidth);
   setCapability("maxTextureHeight", caps.MaxTextureHeight);
   setCapability("maxTextureSize", std::min(caps.MaxTextureWidth, caps.MaxTextureHeight));
   setCapability("lerpDetailBlend",
                 (caps.TextureOpCaps & D3DTEXOPCAPS_LERP) && caps.MaxTextureBlendStages > 1);
   setCapability("fourStageDetailBlend", (caps.TextureOpCaps & D3DTEXOPCAPS_SUBTRACT) &&
                                             (caps.PrimitiveMiscCaps & D3DPMISCCAPS_TSSARGTEMP) &&
                                             caps.MaxTextureBlendStages > 3);
}

bool GFXD3D9CardProfiler::queryFormat(GFXFormat format, const GFXTexProfile* profile, bool& autoMipLevels)
{
   if (format >= GFXFormat_COUNT || GFXD3D9TextureFormat[format] == GFXD3D9EnumTranslate::Unsupported)
      return false;
   const D3DFORMAT d3dFormat = D3DFORMAT(GFXD3D9TextureFormat[format]);
   const bool renderTarget = profile && profile->isRenderTarget();
   const bool depthTarget = profile && profile->isZTarget();
   DWORD usage = renderTarget  ? DWORD(D3DUSAGE_RENDERTARGET)
                 : depthTarget ? DWORD(D3DUSAGE_DEPTHSTENCIL)
                               : DWORD(0);
   if (autoMipLevels)
      usage |= D3DUSAGE_AUTOGENMIPMAP;
   const D3DRESOURCETYPE type = depthTarget && !renderTarget ? D3DRTYPE_SURFACE : D3DRTYPE_TEXTURE;
   const D3DFORMAT displayFormat = mDevice->displayMode().Format;

   IDirect3D9* d3d = mDevice->d3d();
   if (SUCCEEDED(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, displayFormat, usage, type, d3dFormat)))
      return true;
   if (!autoMipLevels)
      return false;
   // The card may take the format without generating its levels.
   const bool plain =
       SUCCEEDED(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, displayFormat,
                                        usage & ~DWORD(D3DUSAGE_AUTOGENMIPMAP), D3DRTYPE_TEXTURE, d3dFormat));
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
   if (videoInfo.profileAdapters() && caps.AdapterOrdinal < videoInfo.adapterCount())
   {
      const VideoAdapterInfo& info = videoInfo.adapterInfo(caps.AdapterOrdinal);
      mCard = info.description;
      mChipset = info.chipSet;
      mVersion = info.driverVersion;
      mVideoMemory = U32(std::max(0, info.videoMemoryMB));
   }
   GFXCardProfiler::init();
}
