#pragma once

// A null device whose card takes every texture format and whose texture manager records what it
// is asked to make and upload, for tests of the renderer-neutral texture code. It becomes the
// current device while it lives.

#include "gfx/Null/gfxNullDevice.h"
#include "gfx/bitmap/ddsFile.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxCubemap.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureObject.h"

#include <memory>
#include <vector>

namespace GFXTest
{
class TestTexture : public GFXTextureObject
{
public:
   using GFXTextureObject::GFXTextureObject;
   // Runs while the object is still a TestTexture, so virtual calls made during the release can
   // still reach the overrides below; from the base destructor they could not.
   ~TestTexture() override { releaseData(); }
   GFXLockedRect* lock(U32 mipLevel, RectI* rect) override
   {
      // Each lock gives out the same 16 bytes, whatever the level or rectangle: with a pitch of 4
      // that is four rows of 4 bytes. Callers must stay within that, and what they wrote is still
      // there at the next lock.
      locks++;
      mLocked.bits = mPixels;
      mLocked.pitch = 4;
      return &mLocked;
   }
   void unlockLevel(U32 mipLevel) override { unlocks++; }
   bool readIntoBitmap(GBitmap* bitmap) override { return false; }
   void releaseForReset() override {}
   void resurrect() override {}

   /// Level 0 of the latest bitmap upload, and its format.
   std::vector<U8> uploadedPixels;
   GFXFormat uploadedFormat = GFXFormatR8G8B8;
   /// The latest DDS upload, copied.
   std::unique_ptr<DDSFile> uploadedDDS;
   U32 uploads = 0;
   U32 locks = 0;
   U32 unlocks = 0;

private:
   GFXLockedRect mLocked;
   U8 mPixels[16] = {};
};

class RecordingTextureManager : public GFXTextureManager
{
public:
   GFXTextureObject* newTextureObject(U32 height, U32 width, U32 depth, GFXFormat format,
                                      GFXTexProfile* profile, U32 mipLevels, bool forceMips,
                                      S32 antialiasLevel, GFXTextureObject* reuse) override
   {
      // Refusing comes first, so a failed request changes neither the counters nor the texture
      // offered for reuse.
      if (refuseCreation)
         return nullptr;
      // The cast is unchecked: a texture passed for reuse must have come from this manager. It
      // keeps its earlier upload records and does not add to the created count.
      TestTexture* texture = static_cast<TestTexture*>(reuse);
      if (!texture)
      {
         texture = new TestTexture(GFXDevice::get(), profile);
         texture->attachToDevice(GFXDevice::get());
         created++;
      }
      // The parameters come height first but the size is stored width first: height 64 and width
      // 128 become {128, 64, depth}.
      texture->mTextureSize = {width, height, depth};
      texture->mFormat = format;
      // A request for 0 levels is stored on the texture as 1, while requestedMipLevels keeps the
      // raw 0, so a test can tell it from a request for 1.
      texture->mMipLevels = mipLevels ? mipLevels : 1;
      requestedMipLevels = mipLevels;
      return texture;
   }
   bool loadRawPixels(GFXTextureObject* texture, const void* pixels) override { return !refuseUploads; }
   bool loadFromBitmap(GFXTextureObject* texture, GBitmap* bitmap) override
   {
      // The upload is recorded before the refusal is applied, so a refused one still counts and
      // leaves its pixels behind. The bytes are copied, which keeps them readable after the bitmap
      // is gone.
      TestTexture* test = static_cast<TestTexture*>(texture);
      test->uploadedFormat = bitmap->getFormat();
      const U8* bits = bitmap->getBits(0);
      test->uploadedPixels.assign(bits, bits + bitmap->getSurfaceSize(0));
      test->uploads++;
      return !refuseUploads;
   }
   bool loadFromDDS(GFXTextureObject* texture, DDSFile* dds) override
   {
      TestTexture* test = static_cast<TestTexture*>(texture);
      test->uploadedDDS.reset(new DDSFile(*dds));
      test->uploads++;
      return !refuseUploads;
   }
   bool refreshTexture(GFXTextureObject* texture) override
   {
      refreshes++;
      return true;
   }
   // Only counts, under one of two counters chosen by the zombify flag; the texture itself is left
   // untouched.
   bool freeTexture(GFXTextureObject* texture, bool zombify) override
   {
      (zombify ? zombified : freed)++;
      return true;
   }

   bool refuseCreation = false;
   bool refuseUploads = false;
   U32 requestedMipLevels = 0;
   U32 created = 0;
   U32 freed = 0;
   U32 zombified = 0;
   U32 refreshes = 0;
};

/// Takes every format; generates levels itself only when told to.
class AcceptingProfiler : public GFXCardProfiler
{
public:
   const String& rendererString() const override
   {
      static const String sName("Test Renderer");
      return sName;
   }
   void setupCardCapabilities() override {}
   bool queryCardCap(const String& name, U32& value) override { return false; }
   bool queryFormat(GFXFormat format, const GFXTexProfile* profile, bool& autoMipLevels) override
   {
      // The flag is cleared even for a refused format. With hardwareMips set it stays as the
      // caller passed it, so a caller that passes false still gets false.
      if (!hardwareMips)
         autoMipLevels = false;
      return format != refused;
   }
   void init() override {}

   bool hardwareMips = false;
   /// The one format the card refuses (none by default).
   GFXFormat refused = GFXFormat_COUNT;
};

/// A 4 x 4 texture target that keeps what is attached.
class TestTextureTarget : public GFXTextureTarget
{
public:
   Point2I targetSize() const override { return Point2I(4, 4); }
   GFXFormat targetFormat() const override { return GFXFormatR8G8B8A8; }
   void activate() override {}
   void deactivate() override {}
   void attachTexture(RenderSlot slot, GFXTextureObject* texture, U32 mipLevel, U32 face) override
   {
      // Slot, level and face are ignored, so the last attachment to any slot wins, and attaching
      // null clears it. The pointer is not owned.
      attached = texture;
   }
   void releaseForReset() override {}
   void resurrect() override {}
   String describe() const override { return String(); }

   GFXTextureObject* attached = nullptr;
};

/// A cubemap that keeps what it was built from.
class RecordingCube : public GFXCubemap
{
public:
   void setToTexUnit(U32 stage) override {}
   // Keeps the bare pointer, good for an identity check but not for reading once the caller has
   // freed the file.
   void initStaticFromDDS(DDSFile* dds) override { fromDDS = dds; }
   void initStaticFromFaces(GFXTexHandle* faces) override
   {
      // The caller's array must hold FaceCount handles; the member needs this-> because the
      // parameter hides it.
      for (U32 i = 0; i < FaceCount; i++)
         this->faces[i] = faces[i];
      builtFromFaces = true;
   }
   void initDynamic(U32 faceSize, GFXFormat faceFormat) override { dynamicSize = faceSize; }
   // Stays 0 for a cube built from a DDS file or from faces, since only initDynamic sets the size.
   U32 getSize() const override { return dynamicSize; }
   GFXFormat getFormat() const override { return GFXFormatR8G8B8A8; }
   void releaseForReset() override {}
   void resurrect() override {}

   DDSFile* fromDDS = nullptr;
   GFXTexHandle faces[FaceCount];
   bool builtFromFaces = false;
   U32 dynamicSize = 0;
};

class TextureTestDevice : public GFXNullDevice
{
public:
   TextureTestDevice()
   {
      // The manager already in place is deleted before its pointer is overwritten, or it would
      // leak. The textures member is the same object under its full type, so tests reach its
      // counters without a cast.
      delete mTextureManager;
      mTextureManager = textures = new RecordingTextureManager;
      installCardProfiler(profiler = new AcceptingProfiler);
   }

   GFXCubemap* newCubemap() override
   {
      RecordingCube* cube = new RecordingCube;
      cube->attachToDevice(this);
      cubes++;
      return cube;
   }
   GFXTextureTarget* newTextureTarget() override
   {
      // Clearing makeTargets lets a test follow the path where no render target can be had.
      if (!makeTargets)
         return nullptr;
      TestTextureTarget* target = new TestTextureTarget;
      target->attachToDevice(this);
      return target;
   }

   void useGenericShader(U32 kind) override { genericShader = S32(kind); }
   void drawPrims(GFXPrimitiveType type, U32 startVertex, U32 primitiveCount) override
   {
      // Target and shader are taken as they stand at the time of the draw. The shader carries over
      // from the last useGenericShader call, so two draws after one call both show it, and -1
      // means none was chosen yet.
      draws.push_back({type, primitiveCount, activeRenderTarget(), genericShader});
   }

   /// One draw as the device saw it: what, how many, into which target, with which generic shader.
   struct Draw
   {
      GFXPrimitiveType type;
      U32 primitives;
      GFXTarget* target;
      S32 genericShader;
   };

   RecordingTextureManager* textures;
   AcceptingProfiler* profiler;
   bool makeTargets = true;
   U32 cubes = 0;
   S32 genericShader = -1;
   Vector<Draw> draws;
};
} // namespace GFXTest
