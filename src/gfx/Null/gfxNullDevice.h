#pragma once

// GFXNullDevice: the device of headless runs and dedicated servers, and the last fallback of the
// adapter choice. It draws nothing and touches no graphics API: its creations give small
// placeholder resources that keep the device core's bookkeeping (state tracking, the resource list,
// events) consistent, its queries answer fixed values and drawing does nothing.

#include "gfx/gfxDevice.h"

class ScreenShot;

class GFXNullDevice : public GFXDevice
{
public:
   /// Becomes the current device with its texture manager, a plain screenshot object and a card
   /// profiler that reports at once.
   GFXNullDevice();
   ~GFXNullDevice() override;

   /// Appends the null adapter: "GFX Null Device", one 800 x 600 32-bit mode, shader model 0.
   static void enumerateAdapters(Vector<GFXAdapter*>& adapters);
   /// The adapter's creation function.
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

   /// Succeeds without entering a scene.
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

   GFXShader* newShader() override { return nullptr; }

   void clearTargets(U32 flags, const ColorI& color, F32 z, U32 stencil) override {}
   void drawPrims(GFXPrimitiveType type, U32 startVertex, U32 primitiveCount) override {}
   void drawIndexedPrims(GFXPrimitiveType type, U32 startVertex, U32 minIndex, U32 vertexCount,
                         U32 startIndex, U32 primitiveCount) override
   {
   }

   GFXFence* newFence() override;

   void applyClipRect(const RectI& rect) override {}
   const RectI& currentClipRect() const override { return mClipRect; }

   F32 pixelCenterOffset() const override { return 0.0f; }
   U32 maxDynamicVertices() const override { return 0x4000; }
   U32 maxDynamicIndices() const override { return 0x4000; }

private:
   /// Always (0, 0, 800, 800); setting a clip rectangle leaves it alone.
   RectI mClipRect;
   /// The screenshot object this device installed.
   ScreenShot* mScreenShot = nullptr;
};
