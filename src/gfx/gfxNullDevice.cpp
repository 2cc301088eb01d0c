/*
 * Supplies a device that answers like a working back-end while using no graphics API.
 * enumerateAdapters adds one adapter whose createDevice pointer leads to createInstance and the
 * constructor, which installs the texture manager, screenshot object and card profiler. Creation
 * methods then return placeholder resources. Locked buffers hand out real scratch memory, so
 * callers can write their data, which is dropped at unlock. Textures record the requested size and
 * format while owning a plain bitmap.
 */
#include "gfx/gfxNullDevice.h"

#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxCubemap.h"
#include "gfx/gfxFence.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/screenshot.h"

namespace
{
// --- the null resources -----------------------------------------------------------------------------

/// Holds the default description whatever it was made for.
class GFXNullStateBlock : public GFXStateBlock
{
public:
   const GFXRenderStateDesc& desc() const override { return mDefault; }
   // A constant is enough, because these blocks all hold the same default state.
   U32 hashValue() const override { return 0; }
   void releaseForReset() override {}
   void resurrect() override {}

private:
   GFXRenderStateDesc mDefault;
};

/// A lock hands out a fresh block for the locked vertices; unlocking frees it.
class GFXNullVertexBuffer : public GFXVertexBuffer
{
public:
   using GFXVertexBuffer::GFXVertexBuffer;
   // Frees the block of a buffer that is destroyed while still locked.
   ~GFXNullVertexBuffer() override { delete[] mScratch; }

   // The block covers just the locked range, so the pointer stands for vertexStart and not for the
   // start of the buffer: locking 10 to 14 with 32-byte vertices gives 4 x 32 = 128 bytes. An
   // empty or reversed range gives a zero-length block instead of letting the unsigned subtraction
   // wrap. The contents are uninitialised.
   void lock(U32 vertexStart, U32 vertexEnd, void** vertexPointer) override
   {
      // A second lock without an unlock frees the earlier block, so the pointer from the first
      // lock becomes invalid.
      delete[] mScratch;
      mScratch = new U8[size_t(vertexEnd > vertexStart ? vertexEnd - vertexStart : 0) * mVertexSize];
      mLockedVertexPointer = mScratch;
      *vertexPointer = mScratch;
   }
   void unlock() override
   {
      delete[] mScratch;
      mScratch = nullptr;
      // Cleared along with the block, so that the inherited pointer does not refer to freed
      // memory.
      mLockedVertexPointer = nullptr;
   }
   void releaseForReset() override {}
   void resurrect() override {}

private:
   U8* mScratch = nullptr;
};

/// A lock hands out a fresh block of 16-bit indices; unlocking frees it.
class GFXNullPrimitiveBuffer : public GFXPrimitiveBuffer
{
public:
   using GFXPrimitiveBuffer::GFXPrimitiveBuffer;
   ~GFXNullPrimitiveBuffer() override { delete[] mScratch; }

   // The size counts indices, not bytes: locking 0 to 6 gives six U16 values, 12 bytes. An empty
   // or reversed range gives a zero-length block.
   void lock(U32 indexStart, U32 indexEnd, U16** indexPointer) override
   {
      delete[] mScratch;
      mScratch = new U16[indexEnd > indexStart ? indexEnd - indexStart : 0];
      *indexPointer = mScratch;
   }
   void unlock() override
   {
      delete[] mScratch;
      mScratch = nullptr;
   }
   void prepare() override {}
   void releaseForReset() override {}
   void resurrect() override {}

private:
   U16* mScratch = nullptr;
};

class GFXNullCubemap : public GFXCubemap
{
public:
   void setToTexUnit(U32 stage) override {}
   void initStaticFromDDS(DDSFile* dds) override {}
   void initStaticFromFaces(GFXTexHandle* faces) override {}
   void initDynamic(U32 faceSize, GFXFormat faceFormat) override {}
   U32 getSize() const override { return 0; }
   GFXFormat getFormat() const override { return GFXFormatR8G8B8A8; }
   void releaseForReset() override {}
   void resurrect() override {}
};

// The size is fixed at 1 x 1, so it is never zero, and presentFrame reports success although
// nothing is shown.
class GFXNullWindowTarget : public GFXWindowTarget
{
public:
   using GFXWindowTarget::GFXWindowTarget;
   Point2I targetSize() const override { return Point2I(1, 1); }
   GFXFormat targetFormat() const override { return GFXFormatR8G8B8A8; }
   void activate() override {}
   void deactivate() override {}
   bool presentFrame() override { return true; }
   void resetMode() override {}
   void releaseForReset() override {}
   void resurrect() override {}
   String describe() const override { return String(); }
};

class GFXNullTextureManager : public GFXTextureManager
{
public:
   // Height comes before width here, while GBitmap takes width first. A texture passed as reuse
   // must have been made by this manager, because the cast is unchecked; it is not attached to the
   // device again. A new texture takes the current device from GFXDevice::get().
   GFXTextureObject* newTextureObject(U32 height, U32 width, U32 depth, GFXFormat format,
                                      GFXTexProfile* profile, U32 mipLevels, bool forceMips,
                                      S32 antialiasLevel, GFXTextureObject* reuse) override
   {
      GFXNullTextureObject* texture = static_cast<GFXNullTextureObject*>(reuse);
      if (!texture)
      {
         texture = new GFXNullTextureObject(GFXDevice::get(), profile);
         texture->attachToDevice(GFXDevice::get());
      }
      // The bitmap is R8G8B8 whatever format was requested. On reuse, setStandIn frees the
      // previous bitmap.
      texture->setStandIn(new GBitmap(width, height, false, GFXFormatR8G8B8));
      // Record what was asked for, as a back-end records what it made, so pooling, reuse and the
      // listings see real sizes.
      texture->mTextureSize = {width, height, depth};
      texture->mFormat = format;
      // A request for 0 levels is recorded as 1, so the texture counts at least its top level.
      texture->mMipLevels = mipLevels ? mipLevels : 1;
      texture->mIsSRGB = gfxFormatIsSRGB(format);
      return texture;
   }
   bool loadRawPixels(GFXTextureObject* texture, void* pixels) override { return true; }
   bool loadFromBitmap(GFXTextureObject* texture, GBitmap* bitmap) override { return true; }
   bool loadFromDDS(GFXTextureObject* texture, DDSFile* dds) override { return true; }
   bool refreshTexture(GFXTextureObject* texture) override { return true; }
   bool freeTexture(GFXTextureObject* texture, bool zombify) override { return true; }
};

class GFXNullCardProfiler : public GFXCardProfiler
{
public:
   const String& rendererString() const override
   {
      static const String sRenderer("GFX Null Device Renderer");
      return sRenderer;
   }
   void setupCardCapabilities() override {}
   bool queryCardCap(const String& name, U32& value) override { return false; }
   // autoMipLevels is written even though the answer is false, so the caller does not read an
   // unset value. queryCardCap, by contrast, leaves its value untouched.
   bool queryFormat(GFXFormat format, const GFXTexProfile* profile, bool& autoMipLevels) override
   {
      autoMipLevels = false;
      return false;
   }
   void init() override
   {
      // The names are set first, so they are already in place when the base class's init runs.
      mVersion = "0";
      mCard = "GFX Null Device Card";
      mChipset = "NULL Device";
      GFXCardProfiler::init();
   }
};
} // namespace

// --- the null texture object -------------------------------------------------------------------------------

GFXNullTextureObject::~GFXNullTextureObject()
{
   // Leave the manager while this object is still whole, then drop the copy.
   releaseData();
   delete mStandIn;
}

// Takes ownership, and null simply leaves the texture without a bitmap. The bitmap already held
// must not be passed again, since it is deleted before the new pointer is stored.
void GFXNullTextureObject::setStandIn(GBitmap* bitmap)
{
   delete mStandIn;
   mStandIn = bitmap;
}

// --- the device ----------------------------------------------------------------------------------------

GFXNullDevice::GFXNullDevice() : mClipRect(0, 0, 800, 800)
{
   mTextureManager = new GFXNullTextureManager;

   // Any earlier screenshot object is freed. The new one is kept in both the global and
   // mScreenShot, so the destructor can tell whether the global is still this device's own.
   delete gScreenShot;
   gScreenShot = mScreenShot = new ScreenShot;

   installCardProfiler(new GFXNullCardProfiler);
}

GFXNullDevice::~GFXNullDevice()
{
   // A null device built later has already deleted this one's object and replaced the global. The
   // pointers then differ, and nothing is deleted here.
   if (gScreenShot == mScreenShot)
   {
      delete gScreenShot;
      gScreenShot = nullptr;
   }
   // Textures still held outside become dead while the manager can still free them.
   if (mTextureManager)
      mTextureManager->kill();
   // Cleared after deletion so that later steps of the destruction do not find a freed profiler.
   delete mCardProfiler;
   mCardProfiler = nullptr;
}

// Takes ownership of the profiler, which must not be null, and stores it before running its init.
void GFXNullDevice::installCardProfiler(GFXCardProfiler* profiler)
{
   delete mCardProfiler;
   mCardProfiler = profiler;
   mCardProfiler->init();
}

// Mode and window are ignored; a fresh profiler replaces the one from the constructor.
void GFXNullDevice::init(const GFXVideoMode& mode, PlatformWindow* window)
{
   installCardProfiler(new GFXNullCardProfiler);
}

// The adapter is allocated here and then belongs to the list. Its shader model of 0 keeps it out
// of searches that rank by model, so it is found by its type.
void GFXNullDevice::enumerateAdapters(Vector<GFXAdapter*>& adapters)
{
   GFXAdapter* adapter = new GFXAdapter;
   adapter->setName("GFX Null Device");
   adapter->type = NullDevice;
   adapter->index = 0;
   adapter->shaderModel = 0.0f;
   GFXVideoMode mode;
   mode.resolution.set(800, 600);
   mode.bitDepth = 32;
   adapter->videoModes.push_back(mode);
   adapter->createDevice = &GFXNullDevice::createInstance;
   adapters.push_back(adapter);
}

// The index is ignored, as there is one null adapter.
GFXDevice* GFXNullDevice::createInstance(U32 adapterIndex)
{
   return new GFXNullDevice;
}

// The description is not kept: the block reports default states whatever was asked for.
StrongRefPtr<GFXStateBlock> GFXNullDevice::newStateBlockObject(const GFXRenderStateDesc& desc)
{
   return new GFXNullStateBlock;
}

GFXVertexBuffer* GFXNullDevice::newVertexBuffer(U32 vertexCount, const GFXVertFormat* format, U32 vertexSize,
                                                GFXBufferKind kind)
{
   // The buffer gets its sizes from the inherited constructor but no storage; memory appears at
   // the first lock.
   GFXNullVertexBuffer* buffer = new GFXNullVertexBuffer(this, vertexCount, format, vertexSize, kind);
   buffer->attachToDevice(this);
   return buffer;
}

GFXPrimitiveBuffer* GFXNullDevice::newPrimitiveBuffer(U32 indexCount, U32 primitiveCount, GFXBufferKind kind)
{
   GFXNullPrimitiveBuffer* buffer = new GFXNullPrimitiveBuffer(this, indexCount, primitiveCount, kind);
   buffer->attachToDevice(this);
   return buffer;
}

GFXCubemap* GFXNullDevice::newCubemap()
{
   GFXNullCubemap* cubemap = new GFXNullCubemap;
   cubemap->attachToDevice(this);
   return cubemap;
}

GFXWindowTarget* GFXNullDevice::newWindowTarget(PlatformWindow* window)
{
   GFXNullWindowTarget* target = new GFXNullWindowTarget(window);
   target->attachToDevice(this);
   return target;
}

GFXFence* GFXNullDevice::newFence()
{
   GFXGeneralFence* fence = new GFXGeneralFence(this);
   fence->attachToDevice(this);
   return fence;
}
