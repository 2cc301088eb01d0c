#pragma once

// GFXPCD3D9Device: the Direct3D 9 device for a desktop window. It announces the adapters, makes the
// device object for one, starts frames (waiting for a lost device and resetting it when it can be
// reset) and makes the window targets.

#include "gfx/D3D9/gfxD3D9Device.h"

class GFXPCD3D9Device : public GFXD3D9Device
{
public:
   using GFXD3D9Device::GFXD3D9Device;

   /// The Direct3D object: through the extended interface when preferred and available, else the
   /// plain one; null when there is none.
   static IDirect3D9* createDirect3D();
   /// Appends one adapter per Direct3D 9 adapter; without Direct3D the process ends.
   static void appendAdapters(Vector<GFXAdapter*>& adapters);
   /// The adapters' creation function: a device object without a Direct3D device yet.
   static GFXDevice* createInstance(U32 adapterIndex);
   /// Looks for "-nvperfhud" (any case) from the second argument on.
   static void scanCommandLine(S32 argc, const char** argv);

   bool beginScene() override;
   /// Resets the Direct3D device with new presentation parameters.
   void reset(D3DPRESENT_PARAMETERS& params);
   GFXWindowTarget* newWindowTarget(PlatformWindow* window) override;
   GFXTextureTarget* newTextureTarget() override;

   enum
   {
      /// Rounds of 50 ms a frame waits for a lost device.
      LostDeviceWaitRounds = 40,
   };
};
