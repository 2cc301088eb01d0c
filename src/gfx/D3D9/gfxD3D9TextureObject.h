#pragma once

// Direct3D 9 textures and their manager. Textures of the managed pool keep their Direct3D objects
// through a reset; render targets, dynamic textures and depth targets live in the default pool and
// are made again afterwards. Render targets are read by the CPU through one system-memory copy,
// made once per size.

#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureObject.h"

#include <d3d9.h>

class GFXD3D9Device;

class GFXD3D9TextureObject : public GFXTextureObject
{
public:
   GFXD3D9TextureObject(GFXDevice* device, GFXTexProfile* profile);
   ~GFXD3D9TextureObject() override;

   /// The 2D texture (null for volumes, depth targets and failed creations).
   IDirect3DTexture9* get2DTex() const { return mD3DTexture; }
   IDirect3DVolumeTexture9* getVolumeTex() const { return mD3DVolume; }
   /// What a sampler stage binds: the 2D or the volume texture.
   IDirect3DBaseTexture9* getTex() const;
   /// The depth-stencil surface of a depth target or the multisampled surface of a render target.
   IDirect3DSurface9* getSurface() const { return mD3DSurface; }
   bool isManaged() const { return mIsManaged; }
   bool isLocked() const { return mLocked; }
   /// The system-memory copy render-target locks read through.
   GFXTextureObject* lockTexture() const { return mLockTex.get(); }

   /// A render target hands out its system-memory copy of level 0 (read only); others the level or
   /// the rectangle of it. Null when there is nothing to lock.
   GFXLockedRect* lock(U32 mipLevel = 0, RectI* rect = nullptr) override;
   void unlockLevel(U32 mipLevel = 0) override;
   /// R8G8B8A8 and R8G8B8X8 textures only, into a bitmap of the same size with four bytes a pixel.
   bool readIntoBitmap(GBitmap* bitmap) override;

   void releaseForReset() override;
   void resurrect() override;
   String describe() const override { return String(); }

   /// Releases the Direct3D texture and surface.
   void releaseD3D();

private:
   friend class GFXD3D9TextureManager;

   IDirect3DTexture9* mD3DTexture = nullptr;
   IDirect3DVolumeTexture9* mD3DVolume = nullptr;
   IDirect3DSurface9* mD3DSurface = nullptr;
   bool mIsManaged = false;
   bool mLocked = false;
   /// The level locked, for render targets always 0 of the lock texture.
   U32 mLockedLevel = 0;
   GFXTexHandle mLockTex;
   GFXLockedRect mLockedRect;
};

class GFXD3D9TextureManager : public GFXTextureManager
{
public:
   explicit GFXD3D9TextureManager(GFXD3D9Device* device);

   GFXTextureObject* newTextureObject(U32 height, U32 width, U32 depth, GFXFormat format,
                                      GFXTexProfile* profile, U32 mipLevels, bool forceMips = false,
                                      S32 antialiasLevel = 0, GFXTextureObject* reuse = nullptr) override;
   /// Volume textures only: the whole volume from tightly packed slices.
   bool loadRawPixels(GFXTextureObject* texture, const void* pixels) override;
   bool loadFromBitmap(GFXTextureObject* texture, GBitmap* bitmap) override;
   bool loadFromDDS(GFXTextureObject* texture, DDSFile* dds) override;
   bool refreshTexture(GFXTextureObject* texture) override;
   bool freeTexture(GFXTextureObject* texture, bool zombify) override;

   /// Makes the Direct3D objects for the profile and reads back size, levels and format.
   void createD3DTexture(GFXD3D9TextureObject* texture, U32 height, U32 width, U32 depth, GFXFormat format,
                         GFXTexProfile* profile, U32 mipLevels, bool forceMips, S32 antialiasLevel);
   /// Copies block-compressed levels of a bitmap.
   bool loadCompressedFromBitmap(GFXD3D9TextureObject* texture, GBitmap* bitmap);
   /// Copies one level of 'sourceBytes' bytes into a locked level: at once when the pitches match,
   /// else row by row (rows of 4 x 4 blocks for block formats); never past the locked level.
   static void copyLevel(U8* dest, U32 destPitch, U32 destHeight, const U8* source, U32 sourcePitch,
                         U32 sourceBytes, GFXFormat format, U32 width, U32 height);

private:
   /// Whether the card builds the lower levels itself ("autoMipMapLevel", default 1).
   static bool autoMipsAllowed();

   GFXD3D9Device* mDevice;
   D3DCAPS9 mCaps;
};
