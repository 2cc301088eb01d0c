/*
 * Finds the Direct3D 9 adapters and their display modes, creates the device for a chosen one, and
 * brings it back when it is lost. The first window target creates the Direct3D device and becomes
 * the implicit target; later windows get additional swap chains. beginScene polls the device
 * before each scene and, once it can be reset, hands the implicit target's presentation parameters
 * to reset. reset lets go of default-pool resources, resets the device and then restores states
 * and resources, in that order.
 */
#include "gfx/D3D9/pc/gfxPCD3D9Device.h"

#include "core/util/consoleSeam.h"
#include "core/util/journal/process.h"
#include "gfx/D3D9/pc/gfxPCD3D9Target.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxVertexBuffer.h"
#include "platform/nativeDialogs/msgBox.h"
#include "platform/platformAssert.h"
#include "platform/platformDlibrary.h"
#include "platform/timeSource.h"
#include "windowManager/platformWindow.h"

#include <cstdio>
#include <strings.h>

namespace
{
/// "-nvperfhud" is looked for when the command line is handled.
struct CommandLineRegistration
{
   // Runs when the global below is constructed, so the scanner is registered without any call from
   // the device code.
   CommandLineRegistration()
   {
      Process::commandLineSignal().insertByOrder(
          Process::CommandLineSignal::DelegateSig(&GFXPCD3D9Device::scanCommandLine), 0.5f);
   }
} gCommandLineRegistration;
} // namespace

IDirect3D9* GFXPCD3D9Device::createDirect3D()
{
   // The extended interface lives in "d3d9.dll"; where that cannot be loaded the plain interface
   // serves.
   if (Con::readBoolVariable("pref::Video::preferDirect3D9Ex", false))
   {
      DLibraryRef library = Platform::loadDynamicLibrary("d3d9.dll");
      typedef IDirect3D9* (*CreateEx)(UINT);
      if (library)
      {
         if (CreateEx create = reinterpret_cast<CreateEx>(library->bind("Direct3DCreate9Ex")))
         {
            if (IDirect3D9* d3d = create(D3D_SDK_VERSION))
               return d3d;
         }
      }
   }
   // The caller owns the returned reference. It can be null, for instance when the runtime does
   // not support the requested SDK version.
   return Direct3DCreate9(D3D_SDK_VERSION);
}

void GFXPCD3D9Device::appendAdapters(Vector<GFXAdapter*>& adapters)
{
   // This interface serves the enumeration only and is released at the end. The adapters keep an
   // index and a creation delegate, and createInstance makes an interface of its own.
   IDirect3D9* d3d = createDirect3D();
   if (!d3d)
   {
      Con::errorPrintf("Unsupported DirectX version!");
      Platform::messageBox(
          Con::readVariable("$appName"),
          "DirectX could not be started!\r\nPlease be sure you have the latest version of DirectX "
          "installed.",
          MBOk, MIStop);
      Platform::exitProcess(-1);
   }

   for (UINT i = 0; i < d3d->GetAdapterCount(); ++i)
   {
      GFXAdapter* adapter = new GFXAdapter;
      adapter->type = D3D9;
      adapter->index = i;
      adapter->createDevice = GFXAdapter::CreateDeviceDelegate(&GFXPCD3D9Device::createInstance);

      D3DCAPS9 caps;
      // When the capabilities cannot be read, the shader model keeps the value a new adapter
      // starts with.
      if (SUCCEEDED(d3d->GetDeviceCaps(i, D3DDEVTYPE_HAL, &caps)))
         adapter->shaderModel = shaderVersionOf(caps.PixelShaderVersion);

      D3DADAPTER_IDENTIFIER9 identifier;
      if (SUCCEEDED(d3d->GetAdapterIdentifier(i, 0, &identifier)))
      {
         identifier.Description[sizeof(identifier.Description) - 1] = 0;
         // The description fills at most 511 bytes; the name is cut to its field again.
         char name[sizeof(identifier.Description) + 8];
         // The suffix takes 7 characters and the terminator 1, which is where the 8 extra bytes
         // go: 511 + 7 + 1 = 519 fits in 520.
         std::snprintf(name, sizeof(name), "%s (D3D9)", identifier.Description);
         adapter->setName(name);
      }

      // Entries of the two arrays belong together by index: the 16-bit format is reported as depth
      // 16, the 32-bit one as 32.
      const D3DFORMAT formats[2] = {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8};
      const U32 depths[2] = {16, 32};
      for (U32 f = 0; f < 2; ++f)
      {
         // Starts at 0 so that a failed query reports no antialiasing. The support is asked once
         // per format for full-screen use and given to each of its modes.
         DWORD levels = 0;
         d3d->CheckDeviceMultiSampleType(i, D3DDEVTYPE_HAL, formats[f], 0, D3DMULTISAMPLE_NONMASKABLE,
                                         &levels);
         const UINT count = d3d->GetAdapterModeCount(i, formats[f]);
         for (UINT m = 0; m < count; ++m)
         {
            D3DDISPLAYMODE mode;
            if (FAILED(d3d->EnumAdapterModes(i, formats[f], m, &mode)))
               continue;
            GFXVideoMode video;
            video.resolution.set(S32(mode.Width), S32(mode.Height));
            video.bitDepth = depths[f];
            video.refreshRate = mode.RefreshRate;
            video.fullScreen = true;
            video.antialiasLevel = levels;
            adapter->videoModes.push_back(video);
         }
      }
      adapters.push_back(adapter);
   }
   d3d->Release();
}

GFXDevice* GFXPCD3D9Device::createInstance(U32 adapterIndex)
{
   IDirect3D9* d3d = createDirect3D();
   if (!d3d)
      return nullptr;
   // The interface's reference is handed to the new device, so it is not released here.
   return new GFXPCD3D9Device(d3d, adapterIndex);
}

void GFXPCD3D9Device::scanCommandLine(S32 argc, const char** argv)
{
   // Starts at 1 because argv[0] is the program's name.
   for (S32 i = 1; i < argc; ++i)
   {
      if (argv[i] && strcasecmp(argv[i], "-nvperfhud") == 0)
      {
         setPerfHudRequested(true);
         return;
      }
   }
}

// Returns false when nothing may be drawn this time; mAllowRender holds the same answer. A later
// call tries again from the start.
bool GFXPCD3D9Device::beginScene()
{
   HRESULT hr = mD3DDevice->TestCooperativeLevel();
   // The wait is bounded so that a device that stays lost does not hang the program: each round
   // tests again and sleeps 50 ms, and after LostDeviceWaitRounds rounds the scene is given up.
   for (U32 round = 0; hr == D3DERR_DEVICELOST; ++round)
   {
      if (round == LostDeviceWaitRounds)
      {
         Con::errorPrintf(
             "GFXPCD3D9Device::beginScene - Device lost and reset wait time exceeded, skipping reset "
             "(will retry later)");
         mAllowRender = false;
         return false;
      }
      hr = mD3DDevice->TestCooperativeLevel();
      Con::warnPrintf("GFXPCD3D9Device::beginScene - Device needs to be reset, waiting on device...");
      Platform::timeSource().sleepMilliseconds(50);
   }

   // The device is no longer lost but unusable until it is reset. Only the implicit target's
   // parameters fit, as the device itself was created for that window, so the search ends at the
   // first one found.
   if (hr == D3DERR_DEVICENOTRESET)
   {
      Con::warnPrintf("GFXPCD3D9Device::beginScene - Device needs to be reset, resetting device...");
      for (GFXResource* resource = mResourceListHead; resource; resource = resource->nextResource())
      {
         GFXPCD3D9WindowTarget* target = dynamic_cast<GFXPCD3D9WindowTarget*>(resource);
         if (target && target->isImplicit())
         {
            // A local copy, because Direct3D may write to the structure during a reset.
            D3DPRESENT_PARAMETERS params = target->presentParams();
            reset(params);
            break;
         }
      }
   }

   mAllowRender = SUCCEEDED(mD3DDevice->BeginScene());
   mInScene = mAllowRender;
   return mAllowRender;
}

void GFXPCD3D9Device::reset(D3DPRESENT_PARAMETERS& params)
{
   if (!mD3DDevice)
      return;
   mInitialized = false;

   // Stored before the resources are made again, because textures with antialias level -1 read the
   // device's multisample settings when they are created.
   storeMultisample(params.MultiSampleType, params.MultiSampleQuality);
   if (params.MultiSampleType != D3DMULTISAMPLE_NONE)
   {
      DWORD levels = 0;
      mD3D->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, params.BackBufferFormat, 0,
                                       D3DMULTISAMPLE_NONMASKABLE, &levels);
      // Qualities count from 0, so with 4 levels the highest is 3 and a request for 6 is stored as
      // 3.
      storeMultisample(D3DMULTISAMPLE_NONMASKABLE, std::min<DWORD>(levels - 1, params.MultiSampleQuality));
   }

   // Bound resources are kept alive by the device, and a living default-pool resource makes Reset
   // fail. So stream 0, the volatile buffer, the primitive buffer and the textures are unbound
   // first; the dirty flags make the stream be set again.
   mVertexStreams[0].buffer = nullptr;
   mVertexStreams[0].bufferDirty = true;
   mVolatileVertexBuffer = nullptr;
   if (mVertexStreams[0].frequency != 0)
   {
      mVertexStreams[0].frequency = 0;
      mVertexStreams[0].frequencyDirty = true;
   }
   mCurrentPrimitiveBuffer = nullptr;
   for (U32 stage = 0; stage < mSamplerCount && stage < TextureStageCount; ++stage)
      bindTexture(stage, nullptr);

   if (mDepthStencil)
      Con::normalPrintf("GFXPCD3D9Device::reset - depthstencil %p has %d ref's",
                        static_cast<void*>(mDepthStencil), S32(refCountOf(mDepthStencil)));

   // Must come before Reset, which fails while default-pool resources exist.
   releaseDefaultPoolResources();
   Con::normalPrintf("--- Resetting D3D Device ---");

   if (FAILED(mD3DDevice->Reset(&params)))
   {
      // Reset cannot succeed while the device is still lost, so this polls every 100 ms until that
      // ends and then tries once more.
      while (mD3DDevice->TestCooperativeLevel() == D3DERR_DEVICELOST)
         Platform::timeSource().sleepMilliseconds(100);
      mD3DDevice->Reset(&params);
   }

   mInitialized = true;
   // A reset puts the device's states back to Direct3D's defaults, so the engine's own defaults
   // are sent again. Resources are made again before the pending states are applied.
   applyDefaultStates();
   reacquireDefaultPoolResources();
   applyPendingStates(true);
}

GFXTextureTarget* GFXPCD3D9Device::newTextureTarget()
{
   GFXPCD3D9TextureTarget* target = new GFXPCD3D9TextureTarget(this);
   target->attachToDevice(this);
   return target;
}

GFXWindowTarget* GFXPCD3D9Device::newWindowTarget(PlatformWindow* window)
{
   GFXPCD3D9WindowTarget* target = new GFXPCD3D9WindowTarget(window, this);
   // Filled in before either branch, so the parameters are ready whether a swap chain or the whole
   // device is made.
   target->initPresentationParams();
   // Without a device this is the first window: init creates the device for it, and the target
   // uses the swap chain that comes with the device. The implicit flag set here is what beginScene
   // searches for when the device needs a reset.
   if (mD3DDevice)
   {
      target->setImplicit(false);
      target->createAdditionalSwapChain();
   }
   else
   {
      init(window->videoMode(), window);
      target->setImplicit(true);
      target->setImplicitSwapChain();
   }
   target->attachToDevice(this);
   return target;
}
