/*
 * Creates a Direct3D 9 device, measures what the card can do and turns the engine's draw, state
 * and resource calls into Direct3D calls. Setters mostly record state; a draw first applies what
 * is pending, then the current constants, then shifts its start by the place of volatile data
 * inside a shared pool. Default-pool objects come and go in pairs: releaseDefaultPoolResources
 * drops them and reacquireDefaultPoolResources makes or fetches them again and tells the resource
 * list, the texture manager and event listeners. init must have succeeded before drawing or buffer
 * creation, since those calls use the device pointer directly.
 */
#include "gfx/D3D9/gfxD3D9Device.h"

#include "console/sim.h"
#include "core/util/consoleSeam.h"
#include "core/util/swizzle.h"
#include "gfx/D3D9/gfxD3D9CardProfiler.h"
#include "gfx/D3D9/gfxD3D9Cubemap.h"
#include "gfx/D3D9/gfxD3D9EnumTranslate.h"
#include "gfx/D3D9/gfxD3D9OcclusionQuery.h"
#include "gfx/D3D9/gfxD3D9PrimitiveBuffer.h"
#include "gfx/D3D9/gfxD3D9QueryFence.h"
#include "gfx/D3D9/gfxD3D9Shader.h"
#include "gfx/D3D9/gfxD3D9ShaderConstBuffer.h"
#include "gfx/D3D9/gfxD3D9StateBlock.h"
#include "gfx/D3D9/gfxD3D9TextureObject.h"
#include "gfx/D3D9/gfxD3D9VertexBuffer.h"
#include "gfx/D3D9/videoFrameGrabberD3D9.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxFence.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxResource.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/screenshot.h"
#include "gfx/video/videoCapture.h"
#include "materials/shaderData.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"
#include "platform/platformDlibrary.h"
#include "windowManager/sdl/win32Window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
/// The shader compiler library, loaded at the first device initialisation and kept until exit.
DLibraryRef gShaderCompilerLibrary;

// Packs the channels as alpha, red, green, blue from the highest byte down, which is how D3DCOLOR
// is laid out. Opaque red (255, 0, 0, alpha 255) becomes 0xFFFF0000.
D3DCOLOR toD3DColor(const ColorI& color)
{
   return (D3DCOLOR(color.alpha) << 24) | (D3DCOLOR(color.red) << 16) | (D3DCOLOR(color.green) << 8) |
          D3DCOLOR(color.blue);
}

/// The event name as UTF-16, at most 260 characters; the engine's texts are UTF-8.
std::u16string eventName(const char* name)
{
   // A null name becomes an empty text. The limit of 260 counts UTF-16 units, so a character that
   // needs a surrogate pair uses two of them.
   std::u16string wide;
   const unsigned char* in = reinterpret_cast<const unsigned char*>(name ? name : "");
   while (*in && wide.size() < 260)
   {
      U32 code = *in++;
      // The lead byte tells how many continuation bytes follow, and the mask on the next line
      // keeps its payload bits. For the bytes C3 A9 one byte follows, the payload is 3, and (3 <<
      // 6) | 0x29 gives 0xE9.
      int extra = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
      code &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
      // Stops at the first byte that is not a continuation byte. The terminating zero is such a
      // byte, so a name cut off in mid-character does not read past its end.
      for (; extra > 0 && (*in & 0xC0) == 0x80; --extra)
         code = (code << 6) | (*in++ & 0x3F);
      // A sequence that ended early, or a value above the Unicode range, becomes the replacement
      // character. The byte that broke the sequence was not consumed and is decoded next as a
      // character of its own.
      if (extra > 0 || code > 0x10FFFF)
         code = 0xFFFD;
      if (code >= 0x10000)
      {
         // A pair that would cross the limit is dropped whole, so the text never ends in half a
         // surrogate pair.
         if (wide.size() + 2 > 260)
            break;
         // Example: 0x1F600 less 0x10000 is 0xF600. Its upper ten bits are 0x3D and its lower ten
         // 0x200, giving the pair D83D DE00.
         code -= 0x10000;
         wide += char16_t(0xD800 + (code >> 10));
         wide += char16_t(0xDC00 + (code & 0x3FF));
      }
      else
         wide += char16_t(code);
   }
   return wide;
}
} // namespace

bool GFXD3D9Device::smPerfHudRequested = false;

// Takes over the caller's reference to d3d: there is no AddRef here, and the destructor gives the
// reference up. The Direct3D device itself does not exist until init.
GFXD3D9Device::GFXD3D9Device(IDirect3D9* d3d, U32 adapterIndex) : mD3D(d3d), mAdapterIndex(adapterIndex)
{
   // Direct3D 9 keeps colours as blue, green, red, alpha.
   GFXDevice::setDeviceSwizzle32(&SwizzleBGRA);
   GFXD3D9EnumTranslate::init();
}

// Undoes the set-up in dependency order: whatever still needs the Direct3D device goes before the
// device is released. It also copes with a device that was never created, because the default-pool
// step is skipped then.
GFXD3D9Device::~GFXD3D9Device()
{
   releaseGenericShaders();
   mAppliedStateBlock = nullptr;
   for (D3D9VertexDecl* decl : mVertexDecls)
      delete decl;
   mVertexDecls.clear();
   mVertexDeclKeys.clear();
   if (mD3DDevice)
   {
      // Needs a live device, as it calls SetDepthStencilSurface, and so must stay ahead of the
      // releases below. The count printed after it helps to spot objects that still hold the
      // device.
      releaseDefaultPoolResources();
      Con::normalPrintf("Cur. D3DDevice ref count=%d", S32(refCountOf(mD3DDevice)));
   }
   mSharedIndexBuffer = nullptr;
   releaseD3DObject(mDepthStencil);
   releaseD3DObject(mBackBuffer);
   releaseD3DObject(mD3D);
   releaseD3DObject(mD3DDevice);
   delete mCardProfiler;
   mCardProfiler = nullptr;
   // The global screenshot object is deleted here only while it is still the one init made; if
   // another object has taken its place, that one is left alone.
   if (gScreenShot == mScreenShot)
   {
      delete gScreenShot;
      gScreenShot = nullptr;
   }
   if (mFrameGrabber)
   {
      // The capture singleton may outlive this device, so it must forget the grabber before the
      // grabber is deleted. A grabber set by someone else stays in place.
      if (VideoCapture::instance().frameGrabber() == mFrameGrabber)
         VideoCapture::instance().setFrameGrabber(nullptr);
      delete mFrameGrabber;
      mFrameGrabber = nullptr;
   }
}

// COM has no call to read a reference count, so it is taken from the result of AddRef, less the
// one just added, and the Release puts it back. The value is meant for log output.
UINT GFXD3D9Device::refCountOf(D3D9Object* object)
{
   const UINT count = object->AddRef() - 1;
   object->Release();
   return count;
}

// The major version sits in bits 8 to 15 of the token and the minor version in bits 0 to 7. A
// token ending in 0x0300 gives 3.0, and one ending in 0x0104 gives 1.4.
F32 GFXD3D9Device::shaderVersionOf(DWORD versionToken)
{
   return F32((versionToken >> 8) & 0xFF) + F32(versionToken & 0xFF) * 0.1f;
}

// Drops the generic shaders first, then runs the base class teardown, and kills the texture
// manager last. The Direct3D device is still there afterwards; the destructor releases it.
void GFXD3D9Device::teardown()
{
   releaseGenericShaders();
   GFXDevice::teardown();
   if (mTextureManager)
      mTextureManager->kill();
}

void GFXD3D9Device::storeMultisample(D3DMULTISAMPLE_TYPE type, DWORD quality)
{
   mMultisampleType = type;
   mMultisampleQuality = quality;
}

// --- creation ------------------------------------------------------------------------------------

HRESULT GFXD3D9Device::createDevice(DWORD behaviour, D3DPRESENT_PARAMETERS& params, HWND window)
{
   // params is passed on by reference and Direct3D may write to it, so a later attempt in init
   // starts from whatever the earlier one left there.
   return mD3D->CreateDevice(0, D3DDEVTYPE_HAL, window, behaviour, &params, &mD3DDevice);
}

// Ends the process after telling the user why. init goes on to use mD3DDevice straight after this
// call, so it relies on control not coming back.
void GFXD3D9Device::failCreation(HRESULT hr)
{
   if (hr == D3DERR_OUTOFVIDEOMEMORY)
   {
      char message[4096];
      std::snprintf(
          message, sizeof(message),
          "Out of video memory. Close other windows, reboot, and/or upgrade your video card drivers. "
          "Your video card is: %s",
          mAdapter.name);
      Platform::showInfoAlert("DirectX Error", message);
   }
   else
   {
      Platform::showInfoAlert(
          "DirectX Error!",
          "Failed to initialize Direct3D! Make sure you have DirectX 9 installed, and are running "
          "a graphics card that supports Pixel Shader 1.1.");
   }
   Platform::exitProcess(1);
}

// The steps build on each other: the device must exist before the default-pool objects, and the
// shader version must be known before the sampler count is chosen. Failing to get a device, or a
// pixel shader version below 3, ends the process rather than returning an error.
void GFXD3D9Device::init(const GFXVideoMode& mode, PlatformWindow* window)
{
   // 1. The shader compiler library; a missing one is not reported here.
   static bool sCompilerTried = false;
   // The flag is static, so the library is loaded once per process however many devices are
   // initialised, and a failed load is not tried again.
   if (!sCompilerTried)
   {
      sCompilerTried = true;
      char name[64];
      std::snprintf(name, sizeof(name), "D3DCompiler_%u.dll", 43u);
      gShaderCompilerLibrary = Platform::loadDynamicLibrary(name);
   }

   // 2. The window.
   Win32Window* win32 = dynamic_cast<Win32Window*>(window);
   AssertISV(win32, "GFXD3D9Device::init - got a non Win32Window window passed in! Did DX go crossplatform?");
   HWND handle = win32 ? win32->nativeHandle() : nullptr;

   // 3. Presentation parameters.
   D3DPRESENT_PARAMETERS params = setupPresentParams(mode, handle);
   storeMultisample(params.MultiSampleType, params.MultiSampleQuality);

   HRESULT hr = E_FAIL;
   if (perfHudRequested() || Con::readBoolVariable("Video::useNVPerfHud", false))
   {
      // 4. PerfHUD: its adapter with the reference rasteriser, else adapter 0; no fallbacks.
      UINT adapter = 0;
      D3DDEVTYPE type = D3DDEVTYPE_HAL;
      for (UINT i = 0; i < mD3D->GetAdapterCount(); ++i)
      {
         D3DADAPTER_IDENTIFIER9 identifier;
         if (SUCCEEDED(mD3D->GetAdapterIdentifier(i, 0, &identifier)) &&
             std::strstr(identifier.Description, " PerfHUD"))
         {
            adapter = i;
            type = D3DDEVTYPE_REF;
            Con::normalPrintf("Found PerfHud adapter");
            break;
         }
      }
      // Adapter and device type belong together: the reference type goes with the adapter found by
      // name, and adapter 0 keeps the hardware type. Only hardware vertex processing is asked for,
      // and a failure goes straight to the check for a missing device.
      hr = mD3D->CreateDevice(adapter, type, handle, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params,
                              &mD3DDevice);
   }
   else
   {
      // 5. Normal path.
      DWORD behaviour = D3DCREATE_HARDWARE_VERTEXPROCESSING;
      if (window && window->isOffscreen())
      {
         // An offscreen window shows nothing, so its back buffer shrinks to one pixel, windowed,
         // whatever the mode asked for. Of the set-ups on this path, this is the one that asks for
         // a multithreaded device.
         behaviour |= D3DCREATE_MULTITHREADED;
         params.BackBufferWidth = 1;
         params.BackBufferHeight = 1;
         params.Windowed = 1;
         params.BackBufferFormat = D3DFMT_A8R8G8B8;
         params.SwapEffect = D3DSWAPEFFECT_DISCARD;
         params.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
      }
      // A pure device does not answer most state queries, so the current state has to be tracked
      // on the engine's side. The second flag keeps Direct3D from lowering the floating-point
      // precision of the calling thread.
      behaviour |= D3DCREATE_PUREDEVICE | D3DCREATE_FPU_PRESERVE;
      hr = createDevice(behaviour, params, handle);

      // 6. Fallbacks, unless video memory ran out.
      if (FAILED(hr) && hr != D3DERR_OUTOFVIDEOMEMORY)
      {
         Con::errorPrintf("   Failed to create hardware device, trying mixed device");
         // The pure flag has to go together with the hardware flag, because Direct3D accepts a
         // pure device only with hardware vertex processing. The other flags, such as the
         // multithreaded one, carry over to every retry.
         behaviour &= ~(D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE);
         behaviour |= D3DCREATE_MIXED_VERTEXPROCESSING;
         hr = createDevice(behaviour, params, handle);
         if (FAILED(hr) && hr != D3DERR_OUTOFVIDEOMEMORY)
         {
            Con::errorPrintf("   Failed to create mixed mode device, trying software device");
            behaviour &= ~D3DCREATE_MIXED_VERTEXPROCESSING;
            // Exactly one vertex processing flag may be set, so the mixed flag was cleared just
            // above before this one is added.
            behaviour |= D3DCREATE_SOFTWARE_VERTEXPROCESSING;
            hr = createDevice(behaviour, params, handle);
            if (FAILED(hr) && hr != D3DERR_OUTOFVIDEOMEMORY)
               Con::errorPrintf("   Failed to create software device, giving up");
         }
      }
   }

   // 7. No device: the process ends.
   if (!mD3DDevice)
      failCreation(hr);

   // 8.
   Con::normalPrintf("   Cur. D3DDevice ref count=%d", S32(refCountOf(mD3DDevice)));

   // 9. The texture manager.
   if (!mTextureManager)
      mTextureManager = new GFXD3D9TextureManager(this);

   // 10.
   reacquireDefaultPoolResources();
   applyDefaultStates();

   // 11-13. The pixel shader version.
   D3DCAPS9 caps;
   mD3DDevice->GetDeviceCaps(&caps);
   F32 version = shaderVersionOf(caps.PixelShaderVersion);
   // Splits the 2.x range by the number of temporary registers: a 2.0 card with 32 of them counts
   // as 2.2, one with 22 to 31 as 2.1, and one with fewer stays at 2.0. Versions from 3.0 up are
   // left as reported.
   if (version >= 2.0f && version < 3.0f)
   {
      if (caps.PS20Caps.NumTemps >= 32)
         version += 0.2f;
      else if (caps.PS20Caps.NumTemps >= 22)
         version += 0.1f;
   }
   mPixelShaderVersion = version;
   Con::normalPrintf("   Pix version detected: %f", mPixelShaderVersion);

   // A forced version can lower the detected one but not raise it, and a negative value means that
   // nothing is forced. Forcing 2.0 on a 3.0 card also makes the minimum check below fail, since
   // that check looks at the lowered value.
   if (smForcedPixVersion >= 0.0f && smForcedPixVersion < mPixelShaderVersion)
   {
      mPixelShaderVersion = smForcedPixVersion;
      Con::errorPrintf("   Forced pix version: %f", mPixelShaderVersion);
   }

   if (mPixelShaderVersion < 3.0f)
   {
      Platform::showInfoAlert("DirectX Error!",
                              "Pixel shader version 3 or above is required to run Dolvane.");
      Platform::exitProcess(1);
   }

   // 14-16.
   Con::normalPrintf("   Vert version detected: %f", shaderVersionOf(caps.VertexShaderVersion));
   // The count follows the possibly lowered version, not the raw capabilities. It is later handed
   // to the state blocks through samplerCount.
   if (mPixelShaderVersion >= 2.0f)
      mSamplerCount = 16;
   else if (mPixelShaderVersion >= 1.4f)
      mSamplerCount = 6;
   else if (mPixelShaderVersion > 0.0f)
      mSamplerCount = 4;
   else
      mSamplerCount = caps.MaxSimultaneousTextures;
   Con::normalPrintf("   Maximum number of simultaneous samplers: %d", S32(mSamplerCount));
   mRenderTargetCount = caps.NumSimultaneousRTs;
   Con::normalPrintf("   Number of simultaneous render targets: %d", S32(mRenderTargetCount));

   // 17. Occlusion queries: a probe without an output.
   mOcclusionQuerySupported = SUCCEEDED(mD3DDevice->CreateQuery(D3DQUERYTYPE_OCCLUSION, nullptr));
   Con::normalPrintf("   Hardware occlusion query detected: %s", mOcclusionQuerySupported ? "Yes" : "No");

   // 18. The card profile.
   delete mCardProfiler;
   mCardProfiler = new GFXD3D9CardProfiler(this);
   mCardProfiler->init();

   // 19. Screenshots and video frames.
   delete gScreenShot;
   // Kept in a member as well as in the global, so that the destructor can tell whether the global
   // object is still its own.
   mScreenShot = new ScreenShotD3D;
   gScreenShot = mScreenShot;
   delete mFrameGrabber;
   mFrameGrabber = new VideoFrameGrabberD3D9;
   VideoCapture::instance().setFrameGrabber(mFrameGrabber);

   // 20. The depth-stencil surface once more.
   releaseD3DObject(mDepthStencil);
   mD3DDevice->GetDepthStencilSurface(&mDepthStencil);

   // 21.
   mInitialized = true;
   completeInit();
}

// Builds the parameters for the window from the video mode and the preferences, without creating
// anything. The offscreen path in init overwrites some of them afterwards.
D3DPRESENT_PARAMETERS GFXD3D9Device::setupPresentParams(const GFXVideoMode& mode, HWND window) const
{
   D3DPRESENT_PARAMETERS params;
   params.BackBufferFormat = mode.bitDepth == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
   if (mode.antialiasLevel > 0 && !Con::readBoolVariable("pref::Video::disableHardwareAA", false))
   {
      DWORD levels = 0;
      mD3D->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, params.BackBufferFormat, 0,
                                       D3DMULTISAMPLE_NONMASKABLE, &levels);
      params.MultiSampleType = D3DMULTISAMPLE_NONMASKABLE;
      params.MultiSampleQuality = std::min<DWORD>(levels - 1, mode.antialiasLevel - 1);
   }
   params.BackBufferWidth = UINT(mode.resolution.x);
   params.BackBufferHeight = UINT(mode.resolution.y);
   params.BackBufferCount = 1;
   params.SwapEffect = D3DSWAPEFFECT_DISCARD;
   params.hDeviceWindow = window;
   // Borderless full screen is an ordinary window to Direct3D, so it counts as windowed even when
   // the mode says full screen. The refresh rate below reads this field, so it has to be set
   // first.
   params.Windowed = !mode.fullScreen || smBorderlessFullscreen;
   params.EnableAutoDepthStencil = 1;
   params.AutoDepthStencilFormat = D3DFMT_D24S8;
   // Direct3D demands a refresh rate of 0 for a windowed device. A 60 Hz mode therefore passes 60
   // in exclusive full screen and 0 in a window or in borderless mode.
   params.FullScreen_RefreshRateInHz = params.Windowed ? 0 : mode.refreshRate;
   params.PresentationInterval = smDisableVSync ? D3DPRESENT_INTERVAL_IMMEDIATE : D3DPRESENT_INTERVAL_ONE;
   return params;
}

// --- resets --------------------------------------------------------------------------------------

void GFXD3D9Device::reacquireDefaultPoolResources()
{
   if (!mSharedIndexBuffer)
      mSharedIndexBuffer = new GFXD3D9PrimitiveBuffer(this, 0, 0, GFXBufferKindDynamic);
   // The wrapper made above lives on through resets, so volatile index buffers can go on sharing
   // it; only the Direct3D buffer inside is new each time.
   IDirect3DIndexBuffer9* shared = nullptr;
   mD3DDevice->CreateIndexBuffer(SharedIndexBufferBytes, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                                 D3DFORMAT(GFXD3D9IndexFormat[GFXIndexFormat16]), D3DPOOL_DEFAULT, &shared,
                                 nullptr);
   mSharedIndexBuffer->adoptD3DBuffer(shared);

   // The Get calls return surfaces with an added reference, so the old pointer is released before
   // each one. Overwriting it would leak a reference and keep the old surface alive.
   releaseD3DObject(mDepthStencil);
   mD3DDevice->GetDepthStencilSurface(&mDepthStencil);
   releaseD3DObject(mBackBuffer);
   mD3DDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &mBackBuffer);
   mD3DDevice->GetDisplayMode(0, &mDisplayMode);

   for (GFXResource* resource = mResourceListHead; resource; resource = resource->nextResource())
      resource->resurrect();
   if (mTextureManager)
      mTextureManager->resurrect();

   // Raised last, so listeners find the shared index buffer, the surfaces, the resources on the
   // list and the textures already back.
   eventSignal().raiseUntilFalse(GFXDeviceEventResurrect);
}

// Lets go of the device's own default-pool objects and asks the listed resources to do the same.
// Direct3D refuses to reset a device while such objects are alive, so a new default-pool holder
// must be reached from here. Cached bindings are cleared too, so that nothing is taken as still
// set.
void GFXD3D9Device::releaseDefaultPoolResources()
{
   // The Direct3D buffer is released explicitly, because clearing the list only drops this list's
   // references and someone else may still hold a pool.
   for (StrongRefPtr<GFXD3D9VertexBuffer>& pool : mVolatilePools)
      pool->releaseD3DBuffer();
   mVolatilePools.clear();
   mVolatileVertexBuffer = nullptr;
   // The card forgets its constants; whoever draws next binds its buffer again.
   bindShaderConstBuffer(nullptr);
   // Both dirty flags are set along with the empty values, so every stream is sent to the device
   // again before it is relied on.
   for (VertexStream& stream : mVertexStreams)
   {
      stream.buffer = nullptr;
      stream.bufferDirty = true;
      stream.frequency = 0;
      stream.frequencyDirty = true;
   }
   if (mSharedIndexBuffer)
      mSharedIndexBuffer->releaseD3DBuffer();
   mCurrentPrimitiveBuffer = nullptr;
   mAppliedIndexBuffer = nullptr;
   mPrimitiveBufferDirty = true;
   if (mTextureManager)
      mTextureManager->zombify();

   releaseD3DObject(mDepthStencil);
   releaseD3DObject(mBackBuffer);
   // The device holds its own reference to the bound depth surface, so releasing ours is not
   // enough; it has to be unbound as well.
   mD3DDevice->SetDepthStencilSurface(nullptr);

   for (GFXResource* resource = mResourceListHead; resource; resource = resource->nextResource())
      resource->releaseForReset();
   // Makes the next draw go through applyPendingStates, which carries the streams and indices
   // marked dirty above.
   mStateDirty = true;
}

// --- frames and markers --------------------------------------------------------------------------

void GFXD3D9Device::closeScene()
{
   mD3DDevice->EndScene();
   mInScene = false;
   mAllowRender = false;
   // Full pools start over; the others keep appending in the next frame.
   for (StrongRefPtr<GFXD3D9VertexBuffer>& pool : mVolatilePools)
   {
      if (pool->isFull())
      {
         pool->setUsedCount(0);
         pool->setFull(false);
      }
   }
}

void GFXD3D9Device::beginDebugEvent(const ColorI& color, const char* name)
{
   D3DPERF_BeginEvent(toD3DColor(color), eventName(name).c_str());
}

void GFXD3D9Device::endDebugEvent()
{
   D3DPERF_EndEvent();
}

void GFXD3D9Device::markDebugEvent(const ColorI& color, const char* name)
{
   D3DPERF_SetMarker(toD3DColor(color), eventName(name).c_str());
}

// Appends one entry per mode and colour format of adapter 0, so a resolution offered in both
// formats appears twice, with depths 16 and 32. formats and depths are paired by index and must
// keep the same order. A mode that cannot be read is skipped.
void GFXD3D9Device::enumerateVideoModes()
{
   const D3DFORMAT formats[2] = {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8};
   const U32 depths[2] = {16, 32};
   for (U32 f = 0; f < 2; ++f)
   {
      const UINT count = mD3D->GetAdapterModeCount(0, formats[f]);
      for (UINT i = 0; i < count; ++i)
      {
         D3DDISPLAYMODE mode;
         if (FAILED(mD3D->EnumAdapterModes(0, formats[f], i, &mode)))
            continue;
         GFXVideoMode video;
         video.resolution.set(S32(mode.Width), S32(mode.Height));
         video.bitDepth = depths[f];
         video.refreshRate = mode.RefreshRate;
         video.fullScreen = false;
         video.antialiasLevel = 0;
         mVideoModes.push_back(video);
      }
   }
}

// --- device state --------------------------------------------------------------------------------

GFXFormat GFXD3D9Device::pickSupportedFormat(GFXTexProfile* profile, const Vector<GFXFormat>& candidates,
                                             bool mustBeTexture, bool mustBlend, bool mustFilter)
{
   // The profile may be null, and then only the blend and filter demands count. All demands go
   // into a single query, so a format passes only if it meets them together.
   DWORD usage = 0;
   if (profile && profile->isRenderTarget())
      usage |= D3DUSAGE_RENDERTARGET;
   if (profile && profile->isZTarget())
      usage |= D3DUSAGE_DEPTHSTENCIL;
   if (profile && profile->isDynamic())
      usage |= D3DUSAGE_DYNAMIC;
   if (mustBlend)
      usage |= D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING;
   if (mustFilter)
      usage |= D3DUSAGE_QUERY_FILTER;
   const DWORD resourceType = mustBeTexture ? D3DRTYPE_TEXTURE : D3DRTYPE_SURFACE;
   D3DDISPLAYMODE display;
   mD3D->GetAdapterDisplayMode(0, &display);
   for (GFXFormat format : candidates)
   {
      if (format < GFXFormat_COUNT &&
          mD3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, display.Format, usage, resourceType,
                                  D3DFORMAT(GFXD3D9TextureFormat[format])) == S_OK)
         return format;
   }
   // The answer when no candidate passes, or when the list is empty. It has not been checked
   // against the card, so a caller cannot take the result as proof of support.
   return GFXFormatR8G8B8A8;
}

// Attaching the cubemap to the device lets the walks over the resource list reach it, which a
// dynamic cubemap needs to survive a reset.
GFXCubemap* GFXD3D9Device::newCubemap()
{
   GFXD3D9Cubemap* cubemap = new GFXD3D9Cubemap(this);
   cubemap->attachToDevice(this);
   return cubemap;
}

void GFXD3D9Device::applyTextureToStage(U32 stage, GFXTextureObject* texture)
{
   mD3DDevice->SetTexture(stage, texture ? static_cast<GFXD3D9TextureObject*>(texture)->getTex() : nullptr);
}

StrongRefPtr<GFXStateBlock> GFXD3D9Device::newStateBlockObject(const GFXRenderStateDesc& desc)
{
   // The cache that asks for the block links it into the resource list; linking it here too would
   // point the block at itself and every walk of the list (a reset, the device's end) would spin.
   return new GFXD3D9StateBlock(desc);
}

void GFXD3D9Device::flushRenderTarget()
{
   // Applies the target when another one was chosen or when the current one changed since it was
   // last applied. With no active target, the device's present target stays.
   if (mActiveTarget && (mTargetDirty || mActiveTarget->changedSinceApplied()))
   {
      // The old target is finished before the new one is activated. When the same target merely
      // changed, it is deactivated and activated again.
      if (mTargetToDeactivate)
         mTargetToDeactivate->deactivate();
      mStatistics.renderTargetChanges++;
      mActiveTarget->activate();
      mTargetToDeactivate = mActiveTarget;
      mTargetDirty = false;
   }
   // Comes after the target on purpose: Direct3D sets the viewport to the whole surface when
   // render target 0 changes, which would undo a viewport set earlier.
   if (mViewportDirty && mD3DDevice)
   {
      D3DVIEWPORT9 viewport;
      viewport.X = DWORD(mViewport.point.x);
      viewport.Y = DWORD(mViewport.point.y);
      // A viewport outside the target has no pixels, never a negative size.
      viewport.Width = DWORD(std::max(mViewport.extent.x, 0));
      viewport.Height = DWORD(std::max(mViewport.extent.y, 0));
      mD3DDevice->SetViewport(&viewport);
      mViewportDirty = false;
   }
}

// Moves the rectangle by the view matrix, clips it to the target, and sets a projection that maps
// it to the full clip space, plus a matching viewport. It also resets the world matrix to
// identity, so callers must set their own world matrix afterwards.
void GFXD3D9Device::applyClipRect(const RectI& rect)
{
   const Point3F corner = mViewMatrix.mulP(Point3F(F32(rect.point.x), F32(rect.point.y), 0.0f));
   const Point3F extent = mViewMatrix.mulV(Point3F(F32(rect.extent.x), F32(rect.extent.y), 0.0f));
   const S32 x = S32(corner.x), y = S32(corner.y), width = S32(extent.x), height = S32(extent.y);

   GFXTarget* target = mActiveTarget.get();
   // Coordinates here are target pixels times scale. With a scale of 2, a target 400 pixels wide
   // accepts x from 0 to 799. Without a target the current viewport size is the limit and the
   // scale is 1.
   const F32 scale = target ? target->scale() : 1.0f;
   const Point2I size = target ? target->targetSize() : mViewport.extent;
   const S32 left = std::max(x, 0);
   const S32 top = std::max(y, 0);
   // right and bottom are the last pixels inside, hence the -1 here and the +1 when the size is
   // taken. With x = 10 and width = 100 the last column is 109, and 109 - 10 + 1 gives 100 again.
   const S32 right = std::min(x + width - 1, S32(F32(size.x) * scale) - 1);
   const S32 bottom = std::min(y + height - 1, S32(F32(size.y) * scale) - 1);
   // A rectangle outside the target is empty, never of negative size.
   const S32 clippedWidth = std::max(right - left + 1, 0);
   const S32 clippedHeight = std::max(bottom - top + 1, 0);
   mClipRect = RectI(left, top, clippedWidth, clippedHeight);

   // Converts back to target pixels. Position and size are truncated separately here, unlike the
   // viewport further down.
   const F32 r = 1.0f / scale;
   mScaledClipRect =
       RectI(S32(F32(left) * r), S32(F32(top) * r), S32(F32(clippedWidth) * r), S32(F32(clippedHeight) * r));

   MatrixF projection = MatrixF::Identity;
   // An empty rectangle keeps the identity projection, as the divisions below would be by zero.
   // For 0 to 800 across, x is scaled by 2/800 and moved by -1, so 0 maps to -1 and 800 to 1; y is
   // flipped, so the top maps to 1.
   if (clippedWidth > 0 && clippedHeight > 0)
   {
      const F32 l = F32(left), rt = F32(left + clippedWidth), t = F32(top), b = F32(top + clippedHeight);
      projection(0, 0) = 2.0f / (rt - l);
      projection(0, 3) = (rt + l) / (l - rt);
      projection(1, 1) = 2.0f / (t - b);
      projection(1, 3) = (t + b) / (b - t);
      projection(2, 2) = 1.0f;
      projection(2, 3) = 1.0f;
   }
   setProjectionMatrix(projection);
   setWorldMatrix(MatrixF::Identity);
   if (!target)
      return;

   // The viewport size is measured from the truncated start to the far edge, so that edge is not
   // pulled in. With a scale of 2, left 5 and width 9 the start is 2 and the edge 7, so the width
   // is 5, where truncating 9 / 2 by itself gives 4.
   const S32 x0 = S32(F32(left) * r);
   const S32 y0 = S32(F32(top) * r);
   applyViewport(RectI(x0, y0, S32(F32(left + clippedWidth) * r - F32(x0)),
                       S32(F32(top + clippedHeight) * r - F32(y0))));
}

// Direct3D 9 puts pixel centres at whole coordinates, half a pixel away from texel centres. The
// half pixel is given in scaled units, so it is 1.0 for a target with a scale of 2.
F32 GFXD3D9Device::pixelCenterOffset() const
{
   const GFXTarget* target = mActiveTarget.get();
   return 0.5f * (target ? target->scale() : 1.0f);
}

void GFXD3D9Device::clearTargets(U32 flags, const ColorI& color, F32 z, U32 stencil)
{
   // Clear acts on the bound target within the current viewport, so a pending change of either
   // must reach the device first.
   flushRenderTarget();
   DWORD d3dFlags = 0;
   if (flags & GFXClearTarget)
      d3dFlags |= D3DCLEAR_TARGET;
   if (flags & GFXClearZBuffer)
      d3dFlags |= D3DCLEAR_ZBUFFER;
   if (flags & GFXClearStencil)
      d3dFlags |= D3DCLEAR_STENCIL;
   mD3DDevice->Clear(0, nullptr, d3dFlags, toD3DColor(color), z, stencil);
}

// Stream 0 and the others treat volatile data differently. For stream 0 the byte offset stays 0
// and the draw calls add the start vertex; the others get the start as a byte offset, since a draw
// has just one start value. A start of 300 with 32-byte vertices on stream 1 gives an offset of
// 9600.
void GFXD3D9Device::applyVertexBuffer(U32 stream, GFXVertexBuffer* buffer)
{
   GFXD3D9VertexBuffer* d3dBuffer = static_cast<GFXD3D9VertexBuffer*>(buffer);
   if (stream == 0)
   {
      const bool startsInsidePool =
          d3dBuffer && d3dBuffer->kind() == GFXBufferKindVolatile && d3dBuffer->volatileStart() != 0;
      // Kept only when there is something to add at draw time; any other buffer on stream 0 must
      // clear it, or the next draw would be shifted by the previous buffer's start.
      mVolatileVertexBuffer = startsInsidePool ? d3dBuffer : nullptr;
   }
   const UINT offset = stream == 0 || !d3dBuffer ? 0 : d3dBuffer->volatileStart() * d3dBuffer->vertexSize();
   mD3DDevice->SetStreamSource(stream, d3dBuffer ? d3dBuffer->d3dBuffer() : nullptr, offset,
                               d3dBuffer ? d3dBuffer->vertexSize() : 0);
}

void GFXD3D9Device::applyStreamFrequency(U32 stream, U32 frequency)
{
   // A frequency of 0 means no instancing and puts the stream back to the Direct3D default of 1.
   // Otherwise stream 0 carries the number of instances and the other streams how many instances
   // share one element.
   if (frequency == 0)
      mD3DDevice->SetStreamSourceFreq(stream, 1);
   else
      mD3DDevice->SetStreamSourceFreq(stream,
                                      frequency | (stream == 0 ? DWORD(D3DSTREAMSOURCE_INDEXEDDATA)
                                                               : DWORD(D3DSTREAMSOURCE_INSTANCEDATA)));
}

void GFXD3D9Device::countDraw(U32 primitiveCount)
{
   mStatistics.drawCalls++;
   // An instanced draw counts its primitives once per instance: 100 primitives with a frequency of
   // 50 add 5000. The draw call itself still counts once.
   const U32 frequency = mVertexStreams[0].frequency;
   mStatistics.polyCount += S32(frequency > 1 ? primitiveCount * frequency : primitiveCount);
}

void GFXD3D9Device::drawPrims(GFXPrimitiveType type, U32 startVertex, U32 primitiveCount)
{
   // Pending state goes first, because applying it can change the buffers whose starts are added
   // below. Constants are applied for each draw, as their contents may change while the same
   // buffer stays bound.
   if (mStateDirty)
      applyPendingStates(false);
   if (mCurrentConstBuffer)
      applyConstBuffer(mCurrentConstBuffer);
   // Turns a start relative to the caller's buffer into one relative to the whole pool: data
   // placed at vertex 300 and drawn from vertex 4 starts at 304.
   if (mVolatileVertexBuffer)
      startVertex += mVolatileVertexBuffer->volatileStart();
   mD3DDevice->DrawPrimitive(D3DPRIMITIVETYPE(GFXD3D9PrimType[type]), startVertex, primitiveCount);
   countDraw(primitiveCount);
}

void GFXD3D9Device::drawIndexedPrims(GFXPrimitiveType type, U32 startVertex, U32 minIndex, U32 vertexCount,
                                     U32 startIndex, U32 primitiveCount)
{
   if (mStateDirty)
      applyPendingStates(false);
   if (mCurrentConstBuffer)
      applyConstBuffer(mCurrentConstBuffer);
   // Only the base vertex moves. minIndex is left alone, because Direct3D counts it from the base
   // vertex, and the indices stay relative to the caller's own buffer.
   if (mVolatileVertexBuffer)
      startVertex += mVolatileVertexBuffer->volatileStart();
   // Volatile indices lie somewhere inside the shared index buffer, so their start is added here
   // in the same way as for vertices.
   if (mAppliedIndexBuffer)
      startIndex += mAppliedIndexBuffer->volatileStart();
   mD3DDevice->DrawIndexedPrimitive(D3DPRIMITIVETYPE(GFXD3D9PrimType[type]), S32(startVertex), minIndex,
                                    vertexCount, startIndex, primitiveCount);
   countDraw(primitiveCount);
}

// --- buffers and fences --------------------------------------------------------------------------

GFXD3D9PrimitiveBuffer* GFXD3D9Device::sharedIndexBuffer() const
{
   return mSharedIndexBuffer.get();
}

// The buffer is remembered as well as bound, because drawIndexedPrims needs its start inside the
// shared buffer. Null unbinds the indices.
void GFXD3D9Device::applyIndexBuffer(GFXD3D9PrimitiveBuffer* buffer)
{
   mAppliedIndexBuffer = buffer;
   mD3DDevice->SetIndices(buffer ? buffer->d3dBuffer() : nullptr);
}

GFXPrimitiveBuffer* GFXD3D9Device::newPrimitiveBuffer(U32 indexCount, U32 primitiveCount, GFXBufferKind kind)
{
   GFXD3D9PrimitiveBuffer* buffer = new GFXD3D9PrimitiveBuffer(this, indexCount, primitiveCount, kind);
   // A volatile buffer gets no Direct3D buffer of its own but uses the shared one, which must
   // therefore exist already; init sees to that through reacquireDefaultPoolResources.
   if (kind == GFXBufferKindVolatile)
      buffer->shareWith(mSharedIndexBuffer.get());
   else
      buffer->createD3DBuffer();
   buffer->attachToDevice(this);
   return buffer;
}

GFXFence* GFXD3D9Device::newFence()
{
   // The support check runs once, on the first request. -1 means not asked yet, 1 means that event
   // queries are not available and the general fence is used, and 0 selects the query fence.
   if (mEventQuerySupport == -1)
      mEventQuerySupport =
          mD3DDevice->CreateQuery(D3DQUERYTYPE_EVENT, nullptr) == D3DERR_NOTAVAILABLE ? 1 : 0;
   GFXFence* fence = mEventQuerySupport == 1 ? static_cast<GFXFence*>(new GFXGeneralFence(this))
                                             : new GFXD3D9QueryFence(this);
   fence->attachToDevice(this);
   return fence;
}

// A volatile buffer is returned without a Direct3D buffer, as its vertices live in a pool shared
// by format. Other kinds get their storage here, sized for the whole vertex count.
GFXVertexBuffer* GFXD3D9Device::newVertexBuffer(U32 vertexCount, const GFXVertFormat* format, U32 vertexSize,
                                                GFXBufferKind kind)
{
   GFXD3D9VertexBuffer* buffer = new GFXD3D9VertexBuffer(this, vertexCount, format, vertexSize, kind);
   if (kind != GFXBufferKindVolatile)
   {
      // The declaration is made with the buffer, so the first draw of the format does not create it.
      if (format)
         format->resolveDecl();
      buffer->createD3DBuffer(vertexCount);
   }
   buffer->attachToDevice(this);
   return buffer;
}

// Looks for a pool with the same format text and room for the request. Null means that the caller
// has to get a new one from allocVolatilePool.
GFXD3D9VertexBuffer* GFXD3D9Device::findVolatilePool(const GFXVertFormat* format, U32 vertexCount)
{
   for (StrongRefPtr<GFXD3D9VertexBuffer>& pool : mVolatilePools)
   {
      if (pool->isFull() || pool->format().descriptionText() != format->descriptionText())
         continue;
      // The comparison is strict, so a request that would fill the pool to its last vertex is
      // turned away. It also relies on usedCount not going above MaxDynamicCount, as an unsigned
      // difference would wrap.
      if (vertexCount < MaxDynamicCount - pool->usedCount())
         return pool.get();
      // One request that does not fit closes the pool to smaller ones too. It stays closed until
      // closeScene resets it, so data already used in this frame is not overwritten.
      pool->setFull(true);
   }
   return nullptr;
}

GFXD3D9VertexBuffer* GFXD3D9Device::allocVolatilePool(const GFXVertFormat* format, U32 vertexSize)
{
   GFXD3D9VertexBuffer* pool = new GFXD3D9VertexBuffer(this, 0, format, vertexSize, GFXBufferKindVolatile);
   // The list owns the pool, and the raw pointer returned stays good only as long as the list or
   // someone else holds a reference. Pools are not attached to the device here, so
   // releaseDefaultPoolResources frees them by hand.
   mVolatilePools.push_back(pool);
   format->resolveDecl();
   pool->createD3DBuffer(MaxDynamicCount);
   return pool;
}

// Gives a caller somewhere to write when a lock was refused. It is one block shared by all callers
// that only grows, so a later, larger request may move it and leave earlier pointers dangling.
void* GFXD3D9Device::refusedLockMemory(U32 bytes)
{
   if (mRefusedLockMemory.size() < bytes)
      mRefusedLockMemory.setSize(bytes);
   return mRefusedLockMemory.address();
}

// --- shaders -------------------------------------------------------------------------------------

GFXShader* GFXD3D9Device::newShader()
{
   GFXD3D9Shader* shader = new GFXD3D9Shader();
   shader->attachToDevice(this);
   return shader;
}

void GFXD3D9Device::applyShader(GFXShader* shader)
{
   if (!mD3DDevice)
      return;
   // Null is allowed and unbinds both stages.
   GFXD3D9Shader* d3dShader = static_cast<GFXD3D9Shader*>(shader);
   IDirect3DPixelShader9* pixel = d3dShader ? d3dShader->pixelShader() : nullptr;
   IDirect3DVertexShader9* vertex = d3dShader ? d3dShader->vertexShader() : nullptr;
   // Only what changed since the last call reaches Direct3D.
   if (pixel != mLastPixelShader)
      mD3DDevice->SetPixelShader(pixel);
   if (vertex != mLastVertexShader)
      mD3DDevice->SetVertexShader(vertex);
   // Updated even if nothing was sent. Any code that sets a shader on the device directly would
   // make these stale, and a later call could then be skipped wrongly.
   mLastPixelShader = pixel;
   mLastVertexShader = vertex;
}

void GFXD3D9Device::clearShaders()
{
   applyShader(nullptr);
   bindShaderConstBuffer(nullptr);
}

void GFXD3D9Device::applyConstBuffer(GFXShaderConstBuffer* buffer)
{
   // Null sends nothing to the card and just forgets the last buffer, so the next one is applied
   // with no predecessor to compare with.
   if (!buffer)
   {
      mLastConstBuffer = nullptr;
      return;
   }
   GFXD3D9ShaderConstBuffer* d3dBuffer = static_cast<GFXD3D9ShaderConstBuffer*>(buffer);
   d3dBuffer->apply(static_cast<GFXD3D9ShaderConstBuffer*>(mLastConstBuffer.get()));
   // Set after apply, which needs the buffer that was applied before this one.
   mLastConstBuffer = buffer;
}

// --- vertex declarations -------------------------------------------------------------------------

namespace
{
/// Usage and usage index of an element by its semantic name.
void usageOf(const GFXVertElement& element, D3DVERTEXELEMENT9& out)
{
   static const struct
   {
      const String* semantic;
      D3DDECLUSAGE usage;
      // Tells whether the element's own index is passed on; for the other semantics in the table
      // the usage index is 0.
      bool indexed;
   } kUsages[] = {
       {&GFXSemantic::POSITION, D3DDECLUSAGE_POSITION, false},
       {&GFXSemantic::NORMAL, D3DDECLUSAGE_NORMAL, false},
       {&GFXSemantic::COLOR, D3DDECLUSAGE_COLOR, false},
       {&GFXSemantic::TANGENT, D3DDECLUSAGE_TANGENT, false},
       {&GFXSemantic::BINORMAL, D3DDECLUSAGE_BINORMAL, false},
       {&GFXSemantic::BLENDINDICES, D3DDECLUSAGE_BLENDINDICES, true},
       {&GFXSemantic::BLENDWEIGHT, D3DDECLUSAGE_BLENDWEIGHT, true},
   };
   for (const auto& entry : kUsages)
   {
      if (element.semantic == *entry.semantic)
      {
         out.Usage = entry.usage;
         out.UsageIndex = std::uint8_t(entry.indexed ? element.semanticIndex : 0);
         return;
      }
   }
   // A semantic not in the table travels as a texture coordinate, told apart by its index alone,
   // so the vertex shader must use the same index.
   out.Usage = D3DDECLUSAGE_TEXCOORD;
   out.UsageIndex = std::uint8_t(element.semanticIndex);
}
} // namespace

// Returns one declaration per format text, compared without regard to case, and makes it on first
// use. The device owns the result and deletes it in its destructor, so callers must not.
GFXVertexDecl* GFXD3D9Device::newVertexDecl(const GFXVertFormat* format)
{
   const String& key = format->descriptionText();
   for (U32 i = 0; i < mVertexDeclKeys.size(); ++i)
      if (mVertexDeclKeys[i].equalsWithMode(key, String::IgnoreCase))
         return mVertexDecls[i];

   Vector<D3DVERTEXELEMENT9> elements;
   // Each stream has its own running byte offset, as elements of different streams may be
   // interleaved in the format.
   U32 offsets[VertexStreamCount] = {};
   for (U32 i = 0; i < format->elementCount(); ++i)
   {
      const GFXVertElement& element = format->element(i);
      // Checked before offsets is indexed, which has one entry per stream. The early return
      // happens before anything is cached, so the same format is examined again next time.
      if (element.stream >= VertexStreamCount)
      {
         Con::errorPrintf("GFXD3D9Device::newVertexDecl - element '%s' uses stream %u; streams 0 to 3 only",
                          element.semantic.chars(), element.stream);
         return nullptr;
      }
      if (element.semantic != GFXSemantic::PADDING)
      {
         D3DVERTEXELEMENT9 out = {};
         out.Stream = std::uint16_t(element.stream);
         out.Offset = std::uint16_t(offsets[element.stream]);
         out.Type = std::uint8_t(element.type < 6 ? GFXD3D9DeclType[element.type] : D3DDECLTYPE_UNUSED);
         out.Method = D3DDECLMETHOD_DEFAULT;
         usageOf(element, out);
         elements.push_back(out);
      }
      // Padding adds to the offset although no element is written for it. A 12-byte position
      // followed by 4 bytes of padding puts the next element of that stream at 16.
      offsets[element.stream] += element.sizeInBytes();
   }
   elements.push_back(D3DDECL_END());

   D3D9VertexDecl* decl = new D3D9VertexDecl();
   if (mD3DDevice)
      mD3DDevice->CreateVertexDeclaration(elements.address(), &decl->decl);
   // The two lists are parallel, with the key at the same index as its declaration, so they must
   // grow and be cleared together.
   mVertexDeclKeys.push_back(key);
   mVertexDecls.push_back(decl);
   return decl;
}

void GFXD3D9Device::applyVertexDecl(GFXVertexDecl* decl)
{
   if (mD3DDevice)
      mD3DDevice->SetVertexDeclaration(decl ? static_cast<D3D9VertexDecl*>(decl)->decl : nullptr);
}

// --- state blocks --------------------------------------------------------------------------------

void GFXD3D9Device::applyStateBlockObject(GFXStateBlock* block, bool force)
{
   if (!block)
      return;
   // The last applied block is handed over for comparison. With force there is none, so activate
   // cannot take any state as already set.
   const GFXD3D9StateBlock* previous =
       force ? nullptr : static_cast<GFXD3D9StateBlock*>(mAppliedStateBlock.get());
   static_cast<GFXD3D9StateBlock*>(block)->activate(mD3DDevice, previous, samplerCount());
}

void GFXD3D9Device::applyDefaultStates()
{
   if (!mD3DDevice)
      return;
   static const struct
   {
      GFXSamplerState state;
      DWORD value;
   } kDefaults[] = {
       {GFXSAMPAddressU, 1},    {GFXSAMPAddressV, 1},      {GFXSAMPAddressW, 1},    {GFXSAMPBorderColor, 0},
       {GFXSAMPMagFilter, 1},   {GFXSAMPMinFilter, 1},     {GFXSAMPMipFilter, 0},   {GFXSAMPMipMapLODBias, 0},
       {GFXSAMPMaxMipLevel, 0}, {GFXSAMPMaxAnisotropy, 1}, {GFXSAMPSRGBTexture, 0}, {GFXSAMPElementIndex, 0},
       {GFXSAMPDMapOffset, 0},
   };
   // The values go to the device as they stand; the table translates just the state names.
   for (U32 stage = 0; stage < 8; ++stage)
      for (const auto& entry : kDefaults)
         mD3DDevice->SetSamplerState(stage, GFXD3D9SamplerState[entry.state], entry.value);
}

// --- fixed-function replacement shaders ----------------------------------------------------------

namespace
{
/// Kinds in the order they are made, with the internal names of their shader data and their files.
const struct
{
   // Index into the mGeneric arrays. The order of the table is the order of creation and differs
   // from the numbering, so entries must be found by this field and not by position.
   U32 kind;
   const char* name;
   const char* files;
} kGenericShaders[] = {{0, "FFC", "color"},
                       {2, "FFCT", "modColorTexture"},
                       {3, "FFACT", "addColorTexture"},
                       {1, "FFT", "texture"}};
const char kGenericShaderFolder[] = "shaders/common/fixedFunction/";
} // namespace

// Clearing the built flag makes the next useGenericShader build everything anew. The handles are
// cleared with the shaders they were obtained from.
void GFXD3D9Device::releaseGenericShaders()
{
   for (U32 i = 0; i < GenericShaderCount; ++i)
   {
      mGenericConstBuffers[i] = nullptr;
      mGenericShaders[i] = nullptr;
      mGenericModelView[i] = nullptr;
      ShaderData::releaseGeneric(mGenericShaderData[i]);
   }
   mGenericShadersBuilt = false;
}

// Builds all kinds on the first call, then binds the requested one with the matrices as they are
// now. A matrix changed after this call is not seen until it is called again. Kinds out of range
// are ignored.
void GFXD3D9Device::useGenericShader(U32 kind)
{
   if (kind >= GenericShaderCount)
      return;
   if (!mGenericShadersBuilt)
   {
      // Set before the building starts, so a shader that fails is not tried again on every call,
      // but only after releaseGenericShaders.
      mGenericShadersBuilt = true;
      for (const auto& entry : kGenericShaders)
      {
         // Both file names share this base: "color" leads to colorV.hlsl and colorP.hlsl in the
         // folder above.
         const String base = String(kGenericShaderFolder) + entry.files;
         ShaderData* data =
             ShaderData::makeGeneric(entry.name, {{"DXVertexShaderFile", (base + "V.hlsl").chars()},
                                                  {"DXPixelShaderFile", (base + "P.hlsl").chars()}});
         mGenericShaderData[entry.kind] = data;
         // A shader whose files do not build leaves its kind without one.
         GFXShader* shader = data->shaderForMacros();
         if (!shader)
            continue;
         mGenericShaders[entry.kind] = shader;
         mGenericConstBuffers[entry.kind] = shader->newConstantBuffer();
         mGenericModelView[entry.kind] = shader->handleByName("$modelView");
      }
   }
   // The product is projection times view times world, so a vertex goes through the world matrix
   // first. The order of the two mul calls matters.
   MatrixF modelView = projectionMatrix();
   modelView.mul(viewMatrix());
   modelView.mul(worldMatrix());
   GFXD3D9ShaderConstBuffer* buffer =
       static_cast<GFXD3D9ShaderConstBuffer*>(mGenericConstBuffers[kind].get());
   GFXShaderConstHandle* handle = mGenericModelView[kind];
   // A kind without a shader has neither buffer nor handle, and a shader may not use the matrix at
   // all. The two calls below then still run, and a null shader unbinds the previous one.
   if (buffer && handle && handle->isValid())
      buffer->setMatrix(handle, modelView, GFXConstFloat4x4);
   applyShader(mGenericShaders[kind]);
   bindShaderConstBuffer(buffer);
}

GFXOcclusionQuery* GFXD3D9Device::newOcclusionQuery()
{
   // Callers must be ready for null on cards without occlusion queries. The answer comes from the
   // probe in init.
   if (!mOcclusionQuerySupported)
      return nullptr;
   GFXD3D9OcclusionQuery* query = new GFXD3D9OcclusionQuery(this);
   query->attachToDevice(this);
   return query;
}
