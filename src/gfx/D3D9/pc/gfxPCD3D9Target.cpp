#include "gfx/D3D9/pc/gfxPCD3D9Target.h"

#include "gfx/D3D9/gfxD3D9EnumTranslate.h"
#include "gfx/D3D9/pc/gfxPCD3D9Device.h"
#include "platform/platformAssert.h"
#include "windowManager/sdl/win32Window.h"

GFXPCD3D9WindowTarget::GFXPCD3D9WindowTarget(PlatformWindow* window, GFXPCD3D9Device* device)
    : GFXWindowTarget(window), mDevice(device), mSize(window ? window->clientExtent() : Point2I(0, 0))
{
}

GFXPCD3D9WindowTarget::~GFXPCD3D9WindowTarget()
{
   GFXD3D9Device::releaseD3DObject(mBackBuffer);
   GFXD3D9Device::releaseD3DObject(mDepthStencil);
}

void GFXPCD3D9WindowTarget::initPresentationParams()
{
   const GFXVideoMode& mode = mWindow->videoMode();
   AssertISV(mImplicit || !mode.fullScreen,
             "GFXPCD3D9WindowTarget::initPresentationParams - Cannot go fullscreen with secondary window!");
   Win32Window* win32 = dynamic_cast<Win32Window*>(mWindow);
   AssertISV(win32,
             "GFXPCD3D9WindowTarget::initPresentationParams() - got a non Win32Window window passed in! Did "
             "DX go crossplatform?");
   mPresentParams = mDevice->setupPresentParams(mode, win32 ? win32->nativeHandle() : nullptr);
   if (mImplicit)
      mDevice->storeMultisample(mPresentParams.MultiSampleType, mPresentParams.MultiSampleQuality);
}

void GFXPCD3D9WindowTarget::setImplicitSwapChain()
{
   IDirect3DDevice9* device = mDevice->d3dDevice();
   if (!device)
      return;
   if (!mDepthStencil)
      device->GetDepthStencilSurface(&mDepthStencil);
   if (!mBackBuffer)
      device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &mBackBuffer);
}

GFXFormat GFXPCD3D9WindowTarget::targetFormat() const
{
   const GFXFormat format = GFXD3D9EnumTranslate::reverseFormat(mPresentParams.BackBufferFormat);
   return format == GFXFormat_COUNT ? GFXFormatR8G8B8A8 : format;
}

void GFXPCD3D9WindowTarget::activate()
{
   IDirect3DDevice9* device = mDevice->d3dDevice();
   if (!device || !mBackBuffer)
      return;
   mDevice->beginDebugEvent(ColorI(255, 0, 0, 255), "GFXPCD3D9WindowTarget_activate");
   device->SetRenderTarget(0, mBackBuffer);
   device->SetDepthStencilSurface(mDepthStencil);
   mSize.set(S32(device->presentParameters().BackBufferWidth),
             S32(device->presentParameters().BackBufferHeight));
   mDevice->endDebugEvent();
   markApplied();
}

bool GFXPCD3D9WindowTarget::presentFrame()
{
   IDirect3DDevice9* device = mDevice->d3dDevice();
   return device && SUCCEEDED(device->Present(nullptr, nullptr, nullptr, nullptr));
}

void GFXPCD3D9WindowTarget::resetMode()
{
   const GFXVideoMode& mode = mWindow->videoMode();
   const U32 antialias =
       mPresentParams.MultiSampleType != D3DMULTISAMPLE_NONE ? mPresentParams.MultiSampleQuality + 1 : 0;
   if (S32(mPresentParams.BackBufferWidth) == mSize.x && S32(mPresentParams.BackBufferHeight) == mSize.y &&
       !mPresentParams.Windowed == mode.fullScreen && antialias == mode.antialiasLevel)
      return;
   if (!mImplicit)
      return;
   initPresentationParams();
   mDevice->reset(mPresentParams);
   mSize.set(S32(mPresentParams.BackBufferWidth), S32(mPresentParams.BackBufferHeight));
}

void GFXPCD3D9WindowTarget::releaseForReset()
{
   GFXD3D9Device::releaseD3DObject(mBackBuffer);
   GFXD3D9Device::releaseD3DObject(mDepthStencil);
}

void GFXPCD3D9WindowTarget::resurrect()
{
   if (mImplicit)
      setImplicitSwapChain();
}

String GFXPCD3D9WindowTarget::describe() const
{
   return String::formatted(" size:%dx%d", mSize.x, mSize.y);
}
