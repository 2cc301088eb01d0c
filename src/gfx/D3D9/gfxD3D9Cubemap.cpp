/*
 * Holds one Direct3D cube texture, filled from a DDS file or six face textures, or made empty as a
 * render target. Static cubes live in the managed pool, which Direct3D restores after a device
 * reset. Dynamic ones live in the default pool, so they must be released before a reset and made
 * again afterwards, through releaseForReset and resurrect or through the device events. The size
 * and format are remembered for that purpose.
 */
#include "gfx/D3D9/gfxD3D9Cubemap.h"

#include "core/util/consoleSeam.h"
#include "gfx/D3D9/gfxD3D9Device.h"
#include "gfx/D3D9/gfxD3D9EnumTranslate.h"
#include "gfx/D3D9/gfxD3D9TextureObject.h"
#include "gfx/bitmap/ddsFile.h"
#include "gfx/gfxTextureHandle.h"

#include <algorithm>
#include <cstring>

GFXD3D9Cubemap::GFXD3D9Cubemap(GFXD3D9Device* device) : mDevice(device) {}

GFXD3D9Cubemap::~GFXD3D9Cubemap()
{
   // The signal holds a pointer to this object, so it must be removed before the object is gone.
   if (mListening)
      GFXDevice::eventSignal().removeDelegate(this, &GFXD3D9Cubemap::onDeviceEvent);
   GFXD3D9Device::releaseD3DObject(mCubeTex);
}

void GFXD3D9Cubemap::setToTexUnit(U32 stage)
{
   // With no texture made, a null pointer is bound, which clears the stage.
   mDevice->d3dDevice()->SetTexture(stage, mCubeTex);
}

void GFXD3D9Cubemap::initStaticFromDDS(DDSFile* dds)
{
   if (!dds)
      return;
   GFXD3D9Device::releaseD3DObject(mCubeTex);
   // One edge length serves for all faces, so the width alone decides the size; zero is raised to
   // 1.
   mTexSize = std::max<U32>(1, dds->getWidth());
   mFaceFormat = dds->getFormat();
   const U32 levels = dds->getMipLevels();
   if (FAILED(mDevice->d3dDevice()->CreateCubeTexture(mTexSize, levels, 0,
                                                      D3DFORMAT(GFXD3D9TextureFormat[mFaceFormat]),
                                                      D3DPOOL_MANAGED, &mCubeTex, nullptr)))
   {
      Con::errorPrintf("GFXD3D9Cubemap::initStaticFromDDS - could not make a cube texture of %u", mTexSize);
      return;
   }
   // The device may make a different number of levels than asked for, so the copy loop stays
   // within both counts.
   const U32 madeLevels = mCubeTex->GetLevelCount();
   for (U32 face = 0; face < FaceCount; ++face)
   {
      for (U32 level = 0; level < levels && level < madeLevels; ++level)
      {
         const U8* source = dds->getSurfaceBits(face, level);
         // A face or level without data is passed over, and the others are still copied.
         if (!source)
            continue;
         IDirect3DSurface9* surface = nullptr;
         // The face number is cast directly to the Direct3D enum, so faces must be ordered +X, -X,
         // +Y, -Y, +Z, -Z.
         if (FAILED(mCubeTex->GetCubeMapSurface(D3DCUBEMAP_FACES(face), level, &surface)))
            continue;
         D3DLOCKED_RECT locked;
         if (SUCCEEDED(surface->LockRect(&locked, nullptr, 0)))
         {
            D3DSURFACE_DESC desc;
            surface->GetDesc(&desc);
            // Both pitches are passed because the locked surface and the file can pad their rows
            // differently.
            GFXD3D9TextureManager::copyLevel(static_cast<U8*>(locked.pBits), U32(locked.Pitch), desc.Height,
                                             source, dds->getPitch(level), dds->getSurfaceSize(level),
                                             mFaceFormat, dds->getWidth(level), dds->getHeight(level));
            surface->UnlockRect();
         }
         surface->Release();
      }
   }
}

void GFXD3D9Cubemap::initStaticFromFaces(GFXTexHandle* faces)
{
   if (!faces)
      return;
   // All six faces are checked before the old cube is released, so a refused set leaves the
   // current texture in use.
   for (U32 i = 0; i < FaceCount; ++i)
   {
      GFXD3D9TextureObject* face = static_cast<GFXD3D9TextureObject*>(faces[i].get());
      // The null test also covers faces[0]: in the first round face is faces[0], so a null one
      // stops the condition before it is dereferenced. A face of 256 by 128 is refused, as is a
      // 128 square after a 256 one.
      if (!face || !face->get2DTex() || face->getWidth() != face->getHeight() ||
          face->getWidth() != faces[0]->getWidth() || face->getHeight() != faces[0]->getHeight() ||
          face->getFormat() != faces[0]->getFormat())
      {
         Con::errorPrintf(
             "GFXD3D9Cubemap::initStaticFromFaces - needs six square faces of one size and format");
         return;
      }
   }
   GFXD3D9Device::releaseD3DObject(mCubeTex);
   mTexSize = faces[0]->getWidth();
   mFaceFormat = faces[0]->getFormat();
   // A single level is made, because copyFaces fills level 0 and nothing else.
   if (FAILED(mDevice->d3dDevice()->CreateCubeTexture(mTexSize, 1, 0,
                                                      D3DFORMAT(GFXD3D9TextureFormat[mFaceFormat]),
                                                      D3DPOOL_MANAGED, &mCubeTex, nullptr)))
   {
      Con::errorPrintf("GFXD3D9Cubemap::initStaticFromFaces - could not make a cube texture of %u", mTexSize);
      return;
   }
   copyFaces(faces);
}

// Expects faces already checked by initStaticFromFaces, as it dereferences them without a test. A
// face that cannot be locked is skipped and the rest are still copied.
void GFXD3D9Cubemap::copyFaces(GFXTexHandle* faces)
{
   for (U32 i = 0; i < FaceCount; ++i)
   {
      GFXD3D9TextureObject* face = static_cast<GFXD3D9TextureObject*>(faces[i].get());
      mIsSRGB = face->isSRGB();
      D3DLOCKED_RECT dest;
      if (FAILED(mCubeTex->LockRect(D3DCUBEMAP_FACES(i), 0, &dest, nullptr, 0)))
         continue;
      D3DLOCKED_RECT source;
      if (SUCCEEDED(face->get2DTex()->LockRect(0, &source, nullptr, 0)))
      {
         U32 rowCount = 0;
         U32 rowBytes = 0;
         // The row count comes from the format, not from the height, since block-compressed
         // formats store four pixel lines in one row.
         gfxFormatRowLayout(face->getFormat(), face->getWidth(), face->getHeight(), rowCount, rowBytes);
         // Capped at the smaller pitch so that no copy runs past a row on either side: 1024 bytes
         // with pitches of 1024 and 1280 stay 1024.
         rowBytes = std::min<U32>(rowBytes, U32(std::min(dest.Pitch, source.Pitch)));
         for (U32 row = 0; row < rowCount; ++row)
            std::memcpy(static_cast<U8*>(dest.pBits) + std::size_t(row) * dest.Pitch,
                        static_cast<const U8*>(source.pBits) + std::size_t(row) * source.Pitch, rowBytes);
         face->get2DTex()->UnlockRect(0);
      }
      mCubeTex->UnlockRect(D3DCUBEMAP_FACES(i), 0);
   }
}

void GFXD3D9Cubemap::initDynamic(U32 faceSize, GFXFormat faceFormat)
{
   // An existing texture is kept whatever its size or format, so a change needs a release first.
   // This also makes repeated calls from the event handler and resurrect harmless.
   if (mCubeTex)
      return;
   // This function runs again after every reset; the flag keeps the handler from being registered
   // twice.
   if (!mListening)
   {
      GFXDevice::eventSignal().insertByOrder(this, &GFXD3D9Cubemap::onDeviceEvent, 0.5f);
      mListening = true;
   }
   // Stored before the creation attempt, so a failed one can be repeated later by resurrect with
   // the same values.
   mDynamic = true;
   mTexSize = faceSize;
   mFaceFormat = faceFormat;
   // Direct3D 9 accepts render targets in the default pool only.
   if (FAILED(mDevice->d3dDevice()->CreateCubeTexture(faceSize, 1, D3DUSAGE_RENDERTARGET,
                                                      D3DFORMAT(GFXD3D9TextureFormat[faceFormat]),
                                                      D3DPOOL_DEFAULT, &mCubeTex, nullptr)))
      Con::errorPrintf("GFXD3D9Cubemap::initDynamic - could not make a cube target of %u", faceSize);
}

bool GFXD3D9Cubemap::onDeviceEvent(GFXDeviceEventType event)
{
   // Returning true in every case lets the signal go on to its other listeners.
   if (!mDynamic)
      return true;
   if (event == GFXDeviceEventCreate)
      GFXD3D9Device::releaseD3DObject(mCubeTex);
   else if (event == GFXDeviceEventInit)
      initDynamic(mTexSize, GFXFormatR8G8B8A8);
   return true;
}

void GFXD3D9Cubemap::releaseForReset()
{
   // Direct3D refuses a reset while default-pool resources exist; managed static cubes can stay.
   if (mDynamic)
      GFXD3D9Device::releaseD3DObject(mCubeTex);
}

void GFXD3D9Cubemap::resurrect()
{
   // Relies on releaseForReset having emptied mCubeTex, since initDynamic returns at once when a
   // texture is present.
   if (mDynamic)
      initDynamic(mTexSize, mFaceFormat);
}
