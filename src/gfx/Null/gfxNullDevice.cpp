#include "gfx/Null/gfxNullDevice.h"

#include "gfx/Null/gfxNullTextureManager.h"

#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxCubemap.h"
#include "gfx/gfxFence.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/screenshot.h"

namespace
{
const char* const kNullAdapterName = "GFX Null Device";

/// Holds the default description whatever it was made for.
class GFXNullStateBlock : public GFXStateBlock
{
public:
   const GFXRenderStateDesc& desc() const override { return mDefaultDesc; }
   U32 hashValue() const override { return 0; }
   void releaseForReset() override {}
   void resurrect() override {}

private:
   GFXRenderStateDesc mDefaultDesc;
};

/// A lock hands out a fresh block of the locked vertices' size; the unlock frees it.
class GFXNullVertexBuffer : public GFXVertexBuffer
{
public:
   using GFXVertexBuffer::GFXVertexBuffer;
   ~GFXNullVertexBuffer() override { freeLocked(); }

   void lock(U32 vertexStart, U32 vertexEnd, void** vertexPointer) override
   {
      // A lock without an unlock in between does not leak the first block; a range that ends
      // before it starts locks nothing rather than wrapping round to a huge size.
      freeLocked();
      if (vertexEnd > vertexStart)
         mLockedVertexPointer = new U8[size_t(vertexEnd - vertexStart) * mVertexSize];
      *vertexPointer = mLockedVertexPointer;
   }
   void unlock() override { freeLocked(); }
   void releaseForReset() override {}
   void resurrect() override {}

private:
   void freeLocked()
   {
      delete[] static_cast<U8*>(mLockedVertexPointer);
      mLockedVertexPointer = nullptr;
   }
};

/// A lock hands out a fresh block of the locked 16-bit indices; the unlock frees it.
class GFXNullPrimitiveBuffer : public GFXPrimitiveBuffer
{
public:
   using GFXPrimitiveBuffer::GFXPrimitiveBuffer;
   ~GFXNullPrimitiveBuffer() override { freeLocked(); }

   void lock(U32 indexStart, U32 indexEnd, U16** indexPointer) override
   {
      freeLocked();
      if (indexEnd > indexStart)
         mLocked = new U16[indexEnd - indexStart];
      *indexPointer = mLocked;
   }
   void unlock() override { freeLocked(); }
   void prepare() override {}
   void releaseForReset() override {}
   void resurrect() override {}

private:
   void freeLocked()
   {
      delete[] mLocked;
      mLocked = nullptr;
   }

   U16* mLocked = nullptr;
};

/// Does nothing and answers nothing, but reports the format R8G8B8A8.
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

/// A 1 x 1 target whose presentation always succeeds.
class GFXNullWindowTarget : public GFXWindowTarget
{
public:
   explicit GFXNullWindowTarget(PlatformWindow* window) : GFXWindowTarget(window) {}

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
   bool queryFormat(GFXFormat format, const GFXTexProfile* profile, bool& autoMipLevels) override
   {
      autoMipLevels = false;
      return false;
   }
   void init() override
   {
      mVersion = "0";
      mCard = "GFX Null Device Card";
      mChipset = "NULL Device";
      GFXCardProfiler::init();
   }
};
} // namespace

GFXNullDevice::GFXNullDevice() : mClipRect(0, 0, 800, 800)
{
   mTextureManager = new GFXNullTextureManager;

   delete gScreenShot;
   mScreenShot = new ScreenShot;
   gScreenShot = mScreenShot;

   installCardProfiler(new GFXNullCardProfiler);
}

GFXNullDevice::~GFXNullDevice()
{
   // Textures still held outside become dead while the manager can still free them.
   if (mTextureManager)
      mTextureManager->kill();
   if (gScreenShot == mScreenShot)
   {
      delete gScreenShot;
      gScreenShot = nullptr;
   }
   delete mCardProfiler;
   mCardProfiler = nullptr;
}

void GFXNullDevice::enumerateAdapters(Vector<GFXAdapter*>& adapters)
{
   GFXAdapter* adapter = new GFXAdapter;
   adapter->setName(kNullAdapterName);
   adapter->type = NullDevice;
   adapter->index = 0;
   adapter->shaderModel = 0.0f;
   adapter->createDevice = GFXAdapter::CreateDeviceDelegate(&GFXNullDevice::createInstance);
   GFXVideoMode mode;
   mode.resolution.set(800, 600);
   mode.bitDepth = 32;
   adapter->videoModes.push_back(mode);
   adapters.push_back(adapter);
}

GFXDevice* GFXNullDevice::createInstance(U32 adapterIndex)
{
   return new GFXNullDevice;
}

void GFXNullDevice::installCardProfiler(GFXCardProfiler* profiler)
{
   delete mCardProfiler;
   mCardProfiler = profiler;
   mCardProfiler->init();
}

void GFXNullDevice::init(const GFXVideoMode& mode, PlatformWindow* window)
{
   // The profiler made by the constructor is replaced, and freed here rather than left behind.
   installCardProfiler(new GFXNullCardProfiler);
}

StrongRefPtr<GFXStateBlock> GFXNullDevice::newStateBlockObject(const GFXRenderStateDesc& desc)
{
   // The cache that asks for the block links it into the resource list.
   return new GFXNullStateBlock;
}

GFXVertexBuffer* GFXNullDevice::newVertexBuffer(U32 vertexCount, const GFXVertFormat* format, U32 vertexSize,
                                                GFXBufferKind kind)
{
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
   // The general fence needs a texture target, which this device cannot make: it stays
   // uninitialised, so issuing draws nothing and blocking returns at once.
   GFXGeneralFence* fence = new GFXGeneralFence(this);
   fence->attachToDevice(this);
   return fence;
}
