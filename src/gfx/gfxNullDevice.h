#pragma once

// GFXNullDevice: the device for headless runs and dedicated servers, and the last fallback of
// adapter selection. It answers every back-end operation without a graphics API: creations return
// small placeholder resources that keep the device's bookkeeping consistent, queries return fixed
// values, and drawing and state application do nothing. The device core above it works unchanged.

#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureObject.h"

class ScreenShot;

class GFXNullDevice : public GFXDevice
{
public:
   /// Becomes the current device with its texture manager, screenshot object and card profiler.
   GFXNullDevice();
   ~GFXNullDevice() override;

   /// Appends the null adapter to the list.
   static void enumerateAdapters(Vector<GFXAdapter*>& adapters);
   static GFXDevice* createInstance(U32 adapterIndex);

   void init(const GFXVideoMode& mode, PlatformWindow* window) override;
   GFXAdapterType adapterKind() const override { return NullDevice; }

   void beginDebugEvent(const ColorI& color, const char* name) override {}
   void endDebugEvent() override {}
   void markDebugEvent(const ColorI& color, const char* name) override {}

   void enumerateVideoModes() override {}
   GFXFormat pickSupportedFormat(GFXTexProfile* profile, const Vector<GFXFormat>& candidates,
                                 bool mustBeTexture, bool mustBlend, bool mustFilter) override
   {
      return GFXFormatR8G8B8A8;
   }

   StrongRefPtr<GFXStateBlock> newStateBlockObject(const GFXRenderStateDesc& desc) override;
   void applyStateBlockObject(GFXStateBlock* block, bool force) override {}
   void applyConstBuffer(GFXShaderConstBuffer* buffer) override {}
   void applyTextureToStage(U32 stage, GFXTextureObject* texture) override {}

   /// Answers true without opening a scene.
   bool beginScene() override { return true; }
   void closeScene() override {}
   void applyDefaultStates() override {}

   GFXVertexBuffer* newVertexBuffer(U32 vertexCount, const GFXVertFormat* format, U32 vertexSize,
                                    GFXBufferKind kind) override;
   GFXVertexDecl* newVertexDecl(const GFXVertFormat* format) override { return nullptr; }
   void applyVertexDecl(GFXVertexDecl* decl) override {}
   void applyVertexBuffer(U32 stream, GFXVertexBuffer* buffer) override {}
   void applyStreamFrequency(U32 stream, U32 frequency) override {}
   void commitVertexInput() override {}
   GFXPrimitiveBuffer* newPrimitiveBuffer(U32 indexCount, U32 primitiveCount, GFXBufferKind kind) override;

   void flushRenderTarget() override {}

   GFXCubemap* newCubemap() override;
   GFXTextureTarget* newTextureTarget() override { return nullptr; }
   GFXWindowTarget* newWindowTarget(PlatformWindow* window) override;

   F32 shaderModelVersion() const override { return 0.0f; }
   void storeShaderModelVersion(F32 version) override {}
   U32 samplerCount() const override { return 0; }
   U32 renderTargetCount() const override { return 0; }

   void applyShader(GFXShader* shader) override {}
   void clearShaders() override {}
   GFXShader* newShader() override { return nullptr; }
   bool needsHalfTexelOffset() const override { return true; }

   void clearTargets(U32 flags, const ColorI& color, F32 z, U32 stencil) override {}
   void drawPrims(GFXPrimitiveType type, U32 startVertex, U32 primitiveCount) override {}
   void drawIndexedPrims(GFXPrimitiveType type, U32 startVertex, U32 minIndex, U32 vertexCount,
                         U32 startIndex, U32 primitiveCount) override
   {
   }

   GFXFence* newFence() override;
   GFXOcclusionQuery* newOcclusionQuery() override { return nullptr; }

   /// The clip rectangle stays (0, 0, 800, 800).
   void applyClipRect(const RectI& rect) override {}
   const RectI& currentClipRect() const override { return mClipRect; }

   void useGenericShader(U32 kind) override {}
   F32 pixelCenterOffset() const override { return 0.0f; }
   U32 maxDynamicVertices() const override { return 0x4000; }
   U32 maxDynamicIndices() const override { return 0x4000; }

protected:
   /// Replaces the card profiler (deleting the one it had) and runs its init.
   void installCardProfiler(GFXCardProfiler* profiler);

private:
   RectI mClipRect;
   /// The screenshot object this device installed.
   ScreenShot* mScreenShot = nullptr;
};

/// The null device's texture: an R8G8B8 bitmap of the requested size stands in for the hardware
/// texture. Locks answer null and nothing can be read back.
class GFXNullTextureObject : public GFXTextureObject
{
public:
   using GFXTextureObject::GFXTextureObject;
   ~GFXNullTextureObject() override;

   GFXLockedRect* lock(U32 mipLevel, RectI* rect) override { return nullptr; }
   void unlockLevel(U32 mipLevel) override {}
   bool readIntoBitmap(GBitmap* bitmap) override { return false; }
   void releaseForReset() override {}
   void resurrect() override {}

   /// Replaces the stand-in bitmap (owned).
   void setStandIn(GBitmap* bitmap);
   GBitmap* standIn() const { return mStandIn; }

private:
   GBitmap* mStandIn = nullptr;
};
