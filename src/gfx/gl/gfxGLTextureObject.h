#pragma once

// OpenGL textures, their manager and cube maps. A texture remembers the sampler state last given
// to it, so binding it under another state block sends only the parameters that really change.

#include "gfx/bitmap/ddsFile.h"
#include "gfx/gfxCubemap.h"
#include "gfx/gfxStructs.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureObject.h"
#include "math/mRect.h"

#include <memory>

typedef unsigned int GLenum;
typedef unsigned int GLuint;

class GFXGLTextureObject : public GFXTextureObject
{
public:
   GFXGLTextureObject(GFXDevice* device, GFXTexProfile* profile);
   ~GFXGLTextureObject() override;

   GLuint glName() const { return mName; }
   /// The pixel-unpack buffer four-byte uploads and locks go through.
   GLuint glUnpackBuffer() const { return mUnpackBuffer; }
   GLenum glTarget() const { return mTarget; }
   bool isNonPowerOfTwo() const { return mNonPowerOfTwo; }

   /// Binds to a unit and brings the sampler parameters in line with the state block's.
   void bind(U32 unit);
   /// Sends the sampler parameters that differ from what the texture holds (all on the first use).
   void applySampler(const GFXSamplerDesc& sampler);
   /// Whether the texture's sampler parameters differ from the description.
   bool samplerDiffers(const GFXSamplerDesc& sampler) const;

   F32 maxUCoord() const override;
   F32 maxVCoord() const override;
   GFXLockedRect* lock(U32 mipLevel = 0, RectI* rect = nullptr) override;
   void unlockLevel(U32 mipLevel = 0) override;
   bool readIntoBitmap(GBitmap* bitmap) override;

   void releaseForReset() override;
   void resurrect() override;
   String describe() const override;

   /// Deletes the GL texture and its pixel buffer.
   void deleteGLObjects();

private:
   friend class GFXGLTextureManager;

   GLuint mName = 0;
   GLuint mUnpackBuffer = 0;
   GLenum mTarget = 0;
   bool mNonPowerOfTwo = false;
   /// Kept over resets unless the profile is dynamic.
   bool mResetExempt = true;
   bool mSamplerUpdateNeeded = true;
   GFXSamplerDesc mSampler;

   bool mLocked = false;
   RectI mLockRect;
   GFXLockedRect mLockedRect;
   U32 mLockScratchLevel = 0;
   /// Heap memory of a lock larger than the frame scratch can give.
   U8* mLockHeap = nullptr;
};

class GFXGLTextureManager : public GFXTextureManager
{
public:
   GFXTextureObject* newTextureObject(U32 height, U32 width, U32 depth, GFXFormat format,
                                      GFXTexProfile* profile, U32 mipLevels, bool forceMips,
                                      S32 antialiasLevel, GFXTextureObject* inTexture) override;
   bool loadRawPixels(GFXTextureObject* texture, const void* pixels) override;
   bool loadFromBitmap(GFXTextureObject* texture, GBitmap* bitmap) override;
   bool loadFromDDS(GFXTextureObject* texture, DDSFile* dds) override;
   bool refreshTexture(GFXTextureObject* texture) override;
   bool freeTexture(GFXTextureObject* texture, bool zombify) override;

   /// The full chain of a size: max(floor(log2 w), floor(log2 h)) levels, at least 1.
   static U32 fullChainLevels(U32 width, U32 height);

private:
   void makeStorage(GFXGLTextureObject* texture, U32 height, U32 width, U32 depth, GFXFormat format,
                    GFXTexProfile* profile, U32 mipLevels, bool forceMips);
};

class GFXGLCubemap : public GFXCubemap
{
public:
   GFXGLCubemap();
   ~GFXGLCubemap() override;

   void setToTexUnit(U32 stage) override;
   void initStaticFromDDS(DDSFile* dds) override;
   void initStaticFromFaces(GFXTexHandle* faces) override;
   void initDynamic(U32 faceSize, GFXFormat faceFormat = GFXFormatR8G8B8A8) override;
   U32 getSize() const override { return mFaceSize; }
   GFXFormat getFormat() const override { return mFormat; }
   bool isSRGB() const override { return mIsSRGB; }

   void bind(U32 unit);
   GLuint glName() const { return mName; }

   void releaseForReset() override;
   /// Makes the cube map again after a reset: empty faces of its dynamic size, the faces of the DDS
   /// it was made from, or its six kept face textures.
   void resurrect() override;
   /// The DDS the faces came from, kept for a reset; null for a cube map of faces or a dynamic one.
   DDSFile* heldDDS() const;

private:
   /// A texture name bound to GL_TEXTURE_CUBE_MAP with the common parameters.
   void prepareTexture();
   /// Keeps the DDS for a reset: the shared resource of its file when it is one, else a copy.
   void holdDDS(DDSFile* dds);

   GLuint mName = 0;
   U32 mDynamicSize = 0;
   U32 mFaceSize = 0;
   GFXFormat mFormat = GFXFormatR8G8B8A8;
   bool mIsSRGB = false;
   GFXTexHandle mFaces[FaceCount];
   Resource<DDSFile> mDDSResource;
   std::unique_ptr<DDSFile> mDDSCopy;
};
