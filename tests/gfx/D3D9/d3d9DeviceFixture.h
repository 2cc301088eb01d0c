#pragma once

// A Direct3D 9 device over the stand-in with one capable adapter, initialised for a window; the
// stand-in must hold no object once the device is gone.

#include "gfx/D3D9/gfxD3D9TextureObject.h"
#include "gfx/D3D9/pc/gfxPCD3D9Device.h"
#include "gfx/gfxTextureManager.h"
#include "windowManager/sdl/win32Window.h"

#include <d3d9Control.h>
#include <gtest/gtest.h>

#include <memory>

class D3D9DeviceFixture : public ::testing::Test
{
protected:
   void SetUp() override
   {
      D3D9Standin::resetAll();
      mLiveAtStart = D3D9Standin::liveObjects();
      D3D9Standin::addAdapter(adapterConfig());
      mDevice = static_cast<GFXPCD3D9Device*>(GFXPCD3D9Device::createInstance(0));
      mWindow = std::make_unique<Win32Window>();
      mDevice->init(GFXVideoMode(), mWindow.get());
      D3D9Standin::clearCallLog();
   }

   void TearDown() override
   {
      releaseObjects();
      GFXDevice::destroyCurrent();
      mWindow.reset();
      EXPECT_EQ(D3D9Standin::liveObjects(), mLiveAtStart) << "a Direct3D object was not released";
      D3D9Standin::resetAll();
   }

   /// Drops what the test holds before the device goes.
   virtual void releaseObjects() {}
   /// A texture made and linked by the device's manager, held in 'holder' until the test drops it.
   GFXD3D9TextureObject* makeTexture(Vector<GFXTexHandle>& holder, U32 width, U32 height, GFXFormat format,
                                     GFXTexProfile* profile, U32 mips = 1, S32 antialias = 0, U32 depth = 0)
   {
      GFXTextureManager* manager = mDevice->getTextureManager();
      GFXTextureObject* texture =
          manager->newTextureObject(height, width, depth, format, profile, mips, false, antialias);
      manager->linkTexture(texture);
      holder.push_back(texture);
      return static_cast<GFXD3D9TextureObject*>(texture);
   }

   /// The adapter the device is made on.
   virtual D3D9Standin::AdapterConfig adapterConfig() const { return D3D9Standin::AdapterConfig(); }

   GFXPCD3D9Device* mDevice = nullptr;
   std::unique_ptr<Win32Window> mWindow;
   UINT mLiveAtStart = 0;
};
