/*
 * Binds Direct3D 9 surfaces as render destinations, either a window's back buffer or the levels
 * and faces of textures, and copies them into textures on request. A window target gets its
 * surfaces from a swap chain: the implicit one goes through a device reset when its mode changes,
 * the others build a new chain. A texture target fills its slots through the attach calls, and
 * nothing reaches the device until activate. Slots own one reference to their surface, and both
 * kinds must give their surfaces up before a device reset.
 */
#include "gfx/D3D9/pc/gfxPCD3D9Target.h"

#include "core/util/consoleSeam.h"
#include "gfx/D3D9/gfxD3D9Cubemap.h"
#include "gfx/D3D9/gfxD3D9EnumTranslate.h"
#include "gfx/D3D9/gfxD3D9TextureObject.h"
#include "gfx/D3D9/pc/gfxPCD3D9Device.h"
#include "platform/platformAssert.h"
#include "windowManager/sdl/win32Window.h"

#include <algorithm>

namespace
{
const ColorI kEventColor(255, 0, 0, 255);

// GFXFormat_COUNT is taken as "no match", so a Direct3D format without a counterpart is reported
// as R8G8B8A8 and callers never see the count value.
GFXFormat formatOrDefault(U32 d3dFormat)
{
   const GFXFormat format = GFXD3D9EnumTranslate::reverseFormat(d3dFormat);
   return format == GFXFormat_COUNT ? GFXFormatR8G8B8A8 : format;
}

/// Copies a whole surface into level 0 of a texture (nothing when either is missing).
void copyIntoTexture(IDirect3DDevice9* device, IDirect3DSurface9* source, GFXTextureObject* texture)
{
   GFXD3D9TextureObject* dest = static_cast<GFXD3D9TextureObject*>(texture);
   if (!device || !source || !dest || !dest->get2DTex())
      return;
   // GetSurfaceLevel adds a reference, which the Release at the end gives back; without it the
   // texture could not be freed.
   IDirect3DSurface9* level = nullptr;
   if (FAILED(dest->get2DTex()->GetSurfaceLevel(0, &level)))
      return;
   // Null rectangles mean both whole surfaces. A multisampled source is resolved by this same
   // call, which is what resolve depends on.
   device->StretchRect(source, nullptr, level, nullptr, D3DTEXF_NONE);
   level->Release();
}
} // namespace

// --- window targets --------------------------------------------------------------------------------

GFXPCD3D9WindowTarget::GFXPCD3D9WindowTarget(PlatformWindow* window, GFXPCD3D9Device* device)
    : GFXWindowTarget(window), mDevice(device), mSize(window ? window->clientExtent() : Point2I(0, 0))
{
}

GFXPCD3D9WindowTarget::~GFXPCD3D9WindowTarget()
{
   GFXD3D9Device::releaseD3DObject(mBackBuffer);
   GFXD3D9Device::releaseD3DObject(mDepthStencil);
   GFXD3D9Device::releaseD3DObject(mSwapChain);
}

void GFXPCD3D9WindowTarget::initPresentationParams()
{
   const GFXVideoMode& mode = mWindow->videoMode();
   // Direct3D 9 gives full screen to the device's own swap chain, so only the implicit target may
   // ask for it.
   AssertISV(mImplicit || !mode.fullScreen,
             "GFXPCD3D9WindowTarget::initPresentationParams - Cannot go fullscreen with secondary window!");
   Win32Window* win32 = dynamic_cast<Win32Window*>(mWindow);
   AssertISV(win32,
             "GFXPCD3D9WindowTarget::initPresentationParams() - got a non Win32Window window passed in! Did "
             "DX go crossplatform?");
   // Where the assertion lets execution go on, a window of another kind yields a null handle
   // instead of a null dereference.
   mPresentParams = mDevice->setupPresentParams(mode, win32 ? win32->nativeHandle() : nullptr);
   // Only the implicit target stores its multisampling in the device, so a secondary window cannot
   // change the device-wide setting.
   if (mImplicit)
      mDevice->storeMultisample(mPresentParams.MultiSampleType, mPresentParams.MultiSampleQuality);
}

// Fetches just what is missing. Each Get call adds a reference, so asking again for a pointer
// already held would leak one. The swap chain comes before the back buffer, which is read from it.
void GFXPCD3D9WindowTarget::setImplicitSwapChain()
{
   IDirect3DDevice9* device = mDevice->d3dDevice();
   if (!device)
      return;
   if (!mSwapChain)
      device->GetSwapChain(0, &mSwapChain);
   if (!mDepthStencil)
      device->GetDepthStencilSurface(&mDepthStencil);
   if (!mBackBuffer && mSwapChain)
      mSwapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &mBackBuffer);
}

void GFXPCD3D9WindowTarget::createAdditionalSwapChain()
{
   // The old objects are given up before any check, so the early returns below do not keep them.
   GFXD3D9Device::releaseD3DObject(mSwapChain);
   GFXD3D9Device::releaseD3DObject(mDepthStencil);
   GFXD3D9Device::releaseD3DObject(mBackBuffer);
   IDirect3DDevice9* device = mDevice->d3dDevice();
   if (!device)
      return;

   // No second swap chain while a full-screen window is being drawn into.
   GFXPCD3D9WindowTarget* active = dynamic_cast<GFXPCD3D9WindowTarget*>(mDevice->activeRenderTarget());
   if (active && active->window() && active->window()->videoMode().fullScreen)
      return;

   initPresentationParams();
   if (FAILED(device->CreateAdditionalSwapChain(&mPresentParams, &mSwapChain)))
   {
      Con::errorPrintf("GFXPCD3D9WindowTarget::createAdditionalSwapChain - no swap chain for the window");
      mSwapChain = nullptr;
      return;
   }
   // The depth-stencil surface takes its size and multisampling from the parameters the chain was
   // made with, because Direct3D 9 wants it no smaller than the colour target and multisampled
   // alike.
   device->CreateDepthStencilSurface(mPresentParams.BackBufferWidth, mPresentParams.BackBufferHeight,
                                     D3DFMT_D24S8, mPresentParams.MultiSampleType,
                                     mPresentParams.MultiSampleQuality, 0, &mDepthStencil, nullptr);
   mSwapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &mBackBuffer);
}

Point2I GFXPCD3D9WindowTarget::targetSize() const
{
   return mWindow ? mWindow->videoMode().resolution : mSize;
}

GFXFormat GFXPCD3D9WindowTarget::targetFormat() const
{
   return formatOrDefault(mPresentParams.BackBufferFormat);
}

// Without a device or a back buffer nothing is bound and the target is not marked as applied.
// Otherwise mSize is refreshed from the swap chain itself, so it follows the real buffer rather
// than the window's requested mode.
void GFXPCD3D9WindowTarget::activate()
{
   IDirect3DDevice9* device = mDevice->d3dDevice();
   if (!device || !mBackBuffer)
      return;
   mDevice->beginDebugEvent(kEventColor, "GFXPCD3D9WindowTarget_activate");
   device->SetRenderTarget(0, mBackBuffer);
   device->SetDepthStencilSurface(mDepthStencil);
   if (mSwapChain)
   {
      D3DPRESENT_PARAMETERS params;
      mSwapChain->GetPresentParameters(&params);
      mSize.set(S32(params.BackBufferWidth), S32(params.BackBufferHeight));
   }
   mDevice->endDebugEvent();
   markApplied();
}

bool GFXPCD3D9WindowTarget::presentFrame()
{
   // Null arguments present the whole buffer to the chain's own window. Only S_OK counts: a lost
   // device, a missing chain and even other success codes give false.
   return mSwapChain && mSwapChain->Present(nullptr, nullptr, nullptr, nullptr, 0) == S_OK;
}

void GFXPCD3D9WindowTarget::resetMode()
{
   const GFXVideoMode& mode = mWindow->videoMode();
   if (mSwapChain)
   {
      D3DPRESENT_PARAMETERS current;
      mSwapChain->GetPresentParameters(&current);
      // Multisample quality counts from zero while the mode's level keeps 0 for "off", hence the
      // added one: quality 3 compares as level 4, and no multisampling as 0.
      const U32 antialias =
          current.MultiSampleType != D3DMULTISAMPLE_NONE ? current.MultiSampleQuality + 1 : 0;
      const Point2I size = targetSize();
      // A reset costs every default-pool resource, so it is skipped when size, full-screen state
      // and antialiasing all match already.
      if (S32(current.BackBufferWidth) == size.x && S32(current.BackBufferHeight) == size.y &&
          !current.Windowed == mode.fullScreen && antialias == mode.antialiasLevel)
         return;
   }
   if (mImplicit)
   {
      // The parameters must be rebuilt first, since the reset works from mPresentParams.
      initPresentationParams();
      mDevice->reset(mPresentParams);
   }
   else
      createAdditionalSwapChain();
   mSize.set(S32(mPresentParams.BackBufferWidth), S32(mPresentParams.BackBufferHeight));
}

void GFXPCD3D9WindowTarget::resolveTo(GFXTextureObject* texture)
{
   mDevice->beginDebugEvent(kEventColor, "GFXPCD3D9WindowTarget_resolveTo");
   copyIntoTexture(mDevice->d3dDevice(), mBackBuffer, texture);
   mDevice->endDebugEvent();
}

void GFXPCD3D9WindowTarget::releaseForReset()
{
   GFXD3D9Device::releaseD3DObject(mSwapChain);
   GFXD3D9Device::releaseD3DObject(mBackBuffer);
   GFXD3D9Device::releaseD3DObject(mDepthStencil);
}

// Counterpart of releaseForReset: the implicit target fetches the device's new objects, while
// another window builds a chain only if it has none.
void GFXPCD3D9WindowTarget::resurrect()
{
   if (mImplicit)
      setImplicitSwapChain();
   else if (!mSwapChain)
      createAdditionalSwapChain();
}

// --- texture targets -------------------------------------------------------------------------------

GFXPCD3D9TextureTarget::GFXPCD3D9TextureTarget(GFXPCD3D9Device* device) : mDevice(device) {}

GFXPCD3D9TextureTarget::~GFXPCD3D9TextureTarget()
{
   for (U32 slot = 0; slot < SlotCount; ++slot)
   {
      GFXD3D9Device::releaseD3DObject(mTargets[slot]);
      mResolveTargets[slot] = nullptr;
   }
}

bool GFXPCD3D9TextureTarget::beginAttach(RenderSlot slot)
{
   // The unsigned cast lets one comparison also refuse negative slot values.
   if (U32(slot) >= SlotCount)
   {
      Con::errorPrintf("GFXPCD3D9TextureTarget::attachTexture - no slot %u", U32(slot));
      return false;
   }
   markChanged();
   GFXD3D9Device::releaseD3DObject(mTargets[slot]);
   mResolveTargets[slot] = nullptr;
   // Colour target 0 defines the size and format of the whole target. If nothing is attached
   // afterwards, they stay at 0 x 0 and R8G8B8A8.
   if (slot == Color0)
   {
      mTargetSize.set(0, 0);
      mTargetFormat = GFXFormatR8G8B8A8;
   }
   return true;
}

void GFXPCD3D9TextureTarget::takeSizeFrom(IDirect3DSurface9* surface)
{
   D3DSURFACE_DESC desc;
   surface->GetDesc(&desc);
   mTargetSize.set(S32(desc.Width), S32(desc.Height));
   mTargetFormat = formatOrDefault(desc.Format);
}

// Empties the slot first, so a null texture detaches. The last parameter is ignored, and mipLevel
// matters only when a level is taken from a plain 2D texture.
void GFXPCD3D9TextureTarget::attachTexture(RenderSlot slot, GFXTextureObject* texture, U32 mipLevel, U32)
{
   mDevice->beginDebugEvent(kEventColor, "GFXPCD3D9TextureTarget_attachTexture");
   if (beginAttach(slot) && texture)
   {
      if (isDefaultDepthStencil(texture))
      {
         // The slot later releases what it holds, so a surface merely borrowed from the device or
         // a texture needs its own AddRef. GetSurfaceLevel below already returns one.
         mTargets[slot] = mDevice->depthStencilSurface();
         if (mTargets[slot])
            mTargets[slot]->AddRef();
      }
      else
      {
         GFXD3D9TextureObject* d3dTexture = static_cast<GFXD3D9TextureObject*>(texture);
         if (slot == DepthStencil)
         {
            mTargets[slot] = d3dTexture->getSurface();
            if (mTargets[slot])
               mTargets[slot]->AddRef();
         }
         else if (d3dTexture->getSurface())
         {
            // A multisampled target draws into its own surface and is resolved into the texture.
            mTargets[slot] = d3dTexture->getSurface();
            mTargets[slot]->AddRef();
            mResolveTargets[slot] = texture;
         }
         else if (d3dTexture->get2DTex())
            d3dTexture->get2DTex()->GetSurfaceLevel(mipLevel, &mTargets[slot]);
         if (slot == Color0 && mTargets[slot])
            takeSizeFrom(mTargets[slot]);
      }
   }
   mDevice->endDebugEvent();
}

void GFXPCD3D9TextureTarget::attachTextureCubemap(RenderSlot slot, GFXCubemap* cubemap, U32 face,
                                                  U32 mipLevel)
{
   mDevice->beginDebugEvent(kEventColor, "GFXPCD3D9TextureTarget_attachTexture_Cubemap");
   if (beginAttach(slot) && cubemap)
   {
      IDirect3DCubeTexture9* cube = static_cast<GFXD3D9Cubemap*>(cubemap)->cubeTexture();
      // The face surface arrives with its reference added. Size comes from the chosen level: a
      // 256-texel face at mipLevel 2 makes a 64 x 64 target.
      if (cube && SUCCEEDED(cube->GetCubeMapSurface(D3DCUBEMAP_FACES(face), mipLevel, &mTargets[slot])) &&
          slot == Color0)
         takeSizeFrom(mTargets[slot]);
   }
   mDevice->endDebugEvent();
}

void GFXPCD3D9TextureTarget::activate()
{
   IDirect3DDevice9* device = mDevice->d3dDevice();
   if (!device)
      return;
   mDevice->beginDebugEvent(kEventColor, "GFXPCD3D9TextureTarget_activate");
   // The smaller of the device's count and four wins: with a device reporting 8, colour targets 0
   // to 3 are bound and one attached in slot 5 is not.
   const U32 count = std::min<U32>(mDevice->renderTargetCount(), MaxColorTargets);
   markApplied();
   // Higher targets are cleared before new ones are set, so none left from the previous target
   // stays bound beside them. Index 0 is left out because Direct3D 9 refuses a null target there.
   for (U32 i = 1; i < count; ++i)
      device->SetRenderTarget(i, nullptr);
   for (U32 i = 0; i < count; ++i)
   {
      if (mTargets[Color0 + i])
         device->SetRenderTarget(i, mTargets[Color0 + i]);
   }
   // A null surface here turns depth-stencil off, so the previous target's one is not kept.
   device->SetDepthStencilSurface(mTargets[DepthStencil]);
   mDevice->endDebugEvent();
}

void GFXPCD3D9TextureTarget::resolve()
{
   mDevice->beginDebugEvent(kEventColor, "GFXPCD3D9TextureTarget_resolve");
   for (U32 slot = 0; slot < SlotCount; ++slot)
   {
      // Set only for colour slots whose texture has a surface of its own; textures drawn into
      // directly need no copy.
      if (mResolveTargets[slot])
         copyIntoTexture(mDevice->d3dDevice(), mTargets[slot], mResolveTargets[slot]);
   }
   mDevice->endDebugEvent();
}

void GFXPCD3D9TextureTarget::resolveTo(GFXTextureObject* texture)
{
   mDevice->beginDebugEvent(kEventColor, "GFXPCD3D9TextureTarget_resolveTo");
   copyIntoTexture(mDevice->d3dDevice(), mTargets[Color0], texture);
   mDevice->endDebugEvent();
}

// Detaching every slot drops the surface references, without which a Direct3D 9 reset fails. Since
// resurrect does nothing, textures must be attached again afterwards.
void GFXPCD3D9TextureTarget::releaseForReset()
{
   for (U32 slot = 0; slot < SlotCount; ++slot)
      attachTexture(RenderSlot(slot), nullptr);
}
