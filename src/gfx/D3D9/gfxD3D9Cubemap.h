#pragma once

// GFXD3D9Cubemap: a Direct3D 9 cube texture, static (from a cube-map DDS file or six face textures,
// in the managed pool) or dynamic (a render target in the default pool, made again after a reset and
// when a device is made).

#include "gfx/gfxCubemap.h"
#include "gfx/gfxDevice.h"

#include <d3d9.h>

class GFXD3D9Device;

class GFXD3D9Cubemap : public GFXCubemap
{
public:
   explicit GFXD3D9Cubemap(GFXD3D9Device* device);
   ~GFXD3D9Cubemap() override;

   void setToTexUnit(U32 stage) override;
   void initStaticFromDDS(DDSFile* dds) override;
   /// Needs six face textures of one size and format; otherwise nothing is built.
   void initStaticFromFaces(GFXTexHandle* faces) override;
   void initDynamic(U32 faceSize, GFXFormat faceFormat = GFXFormatR8G8B8A8) override;
   U32 getSize() const override { return mTexSize; }
   GFXFormat getFormat() const override { return mFaceFormat; }
   bool isSRGB() const override { return mIsSRGB; }
   bool isDynamic() const { return mDynamic; }

   void releaseForReset() override;
   void resurrect() override;

   IDirect3DCubeTexture9* cubeTexture() const { return mCubeTex; }

private:
   /// Copies level 0 of each face texture into its face.
   void copyFaces(GFXTexHandle* faces);
   bool onDeviceEvent(GFXDeviceEventType event);

   GFXD3D9Device* mDevice;
   IDirect3DCubeTexture9* mCubeTex = nullptr;
   U32 mTexSize = 0;
   GFXFormat mFaceFormat = GFXFormatR8G8B8A8;
   bool mDynamic = false;
   bool mIsSRGB = false;
   bool mListening = false;
};
