#pragma once

// GFXD3D9Device: the Direct3D 9 device, everything of it that is not tied to a window system:
// creation of the Direct3D device for a window with its fallbacks and capability checks, the
// default-pool resources released and made again around a reset, the end of a frame and the debug
// event markers. GFXPCD3D9Device (pc/) adds adapter registration, the start of a frame with the
// lost-device wait and the reset itself.

#include "console/simObject.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexFormat.h"

class GFXD3D9PrimitiveBuffer;
class ScreenShot;
class VideoFrameGrabberD3D9;
class GFXShaderConstHandle;
class GFXD3D9VertexBuffer;
class ShaderData;

#include <d3d9.h>

class GFXD3D9Device : public GFXDevice
{
public:
   /// Over a Direct3D object (one reference taken over) for an adapter; fills the translation tables.
   GFXD3D9Device(IDirect3D9* d3d, U32 adapterIndex);
   ~GFXD3D9Device() override;

   enum
   {
      /// Vertex streams a declaration may use.
      VertexStreamCount = 4,
      /// Fixed-function replacement shaders.
      GenericShaderCount = 4,
      /// The shared index buffer of volatile index data, in bytes.
      SharedIndexBufferBytes = 262144,
      /// The largest draw from the volatile pools.
      MaxDynamicCount = 131072,
   };

   // --- creation and frames -------------------------------------------------------------------------

   void init(const GFXVideoMode& mode, PlatformWindow* window) override;
   GFXAdapterType adapterKind() const override { return D3D9; }
   void teardown() override;

   void beginDebugEvent(const ColorI& color, const char* name) override;
   void endDebugEvent() override;
   void markDebugEvent(const ColorI& color, const char* name) override;
   void enumerateVideoModes() override;
   void closeScene() override;

   /// The presentation parameters for a video mode and a native window.
   D3DPRESENT_PARAMETERS setupPresentParams(const GFXVideoMode& mode, HWND window) const;
   /// The halves of a reset, also used by init and teardown.
   void releaseDefaultPoolResources();
   void reacquireDefaultPoolResources();

   IDirect3DDevice9* d3dDevice() const { return mD3DDevice; }
   IDirect3D9* d3d() const { return mD3D; }
   IDirect3DSurface9* backBufferSurface() const { return mBackBuffer; }
   IDirect3DSurface9* depthStencilSurface() const { return mDepthStencil; }
   GFXD3D9PrimitiveBuffer* sharedIndexBuffer() const;
   /// Remembers the buffer as applied and binds its Direct3D buffer.
   void applyIndexBuffer(GFXD3D9PrimitiveBuffer* buffer);
   GFXD3D9PrimitiveBuffer* appliedIndexBuffer() const { return mAppliedIndexBuffer; }
   U32 adapterIndex() const { return mAdapterIndex; }
   D3DMULTISAMPLE_TYPE multisampleType() const { return mMultisampleType; }
   DWORD multisampleQuality() const { return mMultisampleQuality; }
   void storeMultisample(D3DMULTISAMPLE_TYPE type, DWORD quality);
   const D3DDISPLAYMODE& displayMode() const { return mDisplayMode; }
   bool occlusionQueriesSupported() const { return mOcclusionQuerySupported; }
   VideoFrameGrabberD3D9* frameGrabber() const { return mFrameGrabber; }
   /// Releases one Direct3D object when it is there and clears the pointer.
   template<class T> static void releaseD3DObject(T*& object)
   {
      if (object)
         object->Release();
      object = nullptr;
   }
   /// Set by "-nvperfhud" on the command line: init then looks for a PerfHUD adapter.
   static bool perfHudRequested() { return smPerfHudRequested; }
   static void setPerfHudRequested(bool requested) { smPerfHudRequested = requested; }
   /// The reference count of a Direct3D object without changing it.
   static UINT refCountOf(D3D9Object* object);

   // --- device state (drawing state, buffers, textures and targets follow) --------------------------

   GFXFormat pickSupportedFormat(GFXTexProfile* profile, const Vector<GFXFormat>& candidates,
                                 bool mustBeTexture, bool mustBlend, bool mustFilter) override;
   StrongRefPtr<GFXStateBlock> newStateBlockObject(const GFXRenderStateDesc& desc) override;
   /// Sends what differs from the applied block, or everything when forced.
   void applyStateBlockObject(GFXStateBlock* block, bool force) override;
   /// Uploads the buffer's constants after the buffer applied before it.
   void applyConstBuffer(GFXShaderConstBuffer* buffer) override;
   /// Binds the texture's Direct3D texture (2D or volume), or none.
   void applyTextureToStage(U32 stage, GFXTextureObject* texture) override;
   /// Sampler stages 0 to 7 back to wrap, point filtering, no mipmaps and no sRGB.
   void applyDefaultStates() override;
   GFXVertexBuffer* newVertexBuffer(U32 vertexCount, const GFXVertFormat* format, U32 vertexSize,
                                    GFXBufferKind kind) override;
   /// The first pool of the format with room for more than 'vertexCount' vertices; pools without
   /// it are marked full on the way. Null when none qualifies.
   GFXD3D9VertexBuffer* findVolatilePool(const GFXVertFormat* format, U32 vertexCount);
   /// A new empty pool of MaxDynamicCount vertices of the format.
   GFXD3D9VertexBuffer* allocVolatilePool(const GFXVertFormat* format, U32 vertexSize);
   U32 volatilePoolCount() const { return mVolatilePools.size(); }
   /// Memory for a volatile lock too large for the shared storage: written by the caller, never
   /// drawn. Valid until the next refused lock.
   void* refusedLockMemory(U32 bytes);
   /// One Direct3D vertex declaration, released with the object.
   class D3D9VertexDecl : public GFXVertexDecl
   {
   public:
      ~D3D9VertexDecl() override { releaseD3DObject(decl); }
      IDirect3DVertexDeclaration9* decl = nullptr;
   };
   /// The cached declaration of the format's description, made on first use; null (with an
   /// error) for a format with an element in a stream above 3.
   GFXVertexDecl* newVertexDecl(const GFXVertFormat* format) override;
   void applyVertexDecl(GFXVertexDecl* decl) override;
   void applyVertexBuffer(U32 stream, GFXVertexBuffer* buffer) override;
   void applyStreamFrequency(U32 stream, U32 frequency) override;
   void commitVertexInput() override {}
   GFXPrimitiveBuffer* newPrimitiveBuffer(U32 indexCount, U32 primitiveCount, GFXBufferKind kind) override;
   void flushRenderTarget() override;
   GFXCubemap* newCubemap() override;
   GFXTextureTarget* newTextureTarget() override { return nullptr; }
   F32 shaderModelVersion() const override { return mPixelShaderVersion; }
   void storeShaderModelVersion(F32 version) override { mPixelShaderVersion = version; }
   U32 samplerCount() const override { return mSamplerCount; }
   U32 renderTargetCount() const override { return mRenderTargetCount; }
   /// An empty shader over this device, built by its setup.
   GFXShader* newShader() override;
   /// Binds the shader's two stages (none for null), each only when it changed.
   void applyShader(GFXShader* shader) override;
   /// No shader and no constant buffer for the next draw.
   void clearShaders() override;
   /// Binds a fixed-function replacement shader (0 colour, 1 texture, 2 colour times texture,
   /// 3 colour plus texture) with the current model-view-projection in its constant buffer; all
   /// four are built at the first call.
   void useGenericShader(U32 kind) override;
   bool needsHalfTexelOffset() const override { return true; }
   void clearTargets(U32 flags, const ColorI& color, F32 z, U32 stencil) override;
   void drawPrims(GFXPrimitiveType type, U32 startVertex, U32 primitiveCount) override;
   void drawIndexedPrims(GFXPrimitiveType type, U32 startVertex, U32 minIndex, U32 vertexCount,
                         U32 startIndex, U32 primitiveCount) override;
   /// A query fence, or the general fence when the card has no event queries.
   GFXFence* newFence() override;
   /// Null when the card has no occlusion queries.
   GFXOcclusionQuery* newOcclusionQuery() override;
   /// Draws into the rectangle (through the view matrix) with an orthographic projection of it; a
   /// rectangle wholly outside the target leaves an empty viewport, so nothing is drawn.
   void applyClipRect(const RectI& rect) override;
   const RectI& currentClipRect() const override { return mClipRect; }
   /// Half a pixel of the active target, whose pixels its scale sizes.
   F32 pixelCenterOffset() const override;
   U32 maxDynamicVertices() const override { return MaxDynamicCount; }
   U32 maxDynamicIndices() const override { return MaxDynamicCount; }

protected:
   /// Creates the device on adapter 0 with the behaviour flags, through the extended interface when
   /// there is one.
   HRESULT createDevice(DWORD behaviour, D3DPRESENT_PARAMETERS& params, HWND window);
   /// Ends the process after a failed creation, with the box for the result.
   [[noreturn]] void failCreation(HRESULT hr);
   void releaseGenericShaders();
   /// Frame statistics of one draw.
   void countDraw(U32 primitiveCount);
   /// The version from a caps word: minor byte times 0.1 plus the major byte.
   static F32 shaderVersionOf(DWORD versionToken);

   static bool smPerfHudRequested;

   IDirect3D9* mD3D = nullptr;
   IDirect3DDevice9* mD3DDevice = nullptr;
   IDirect3DSurface9* mBackBuffer = nullptr;
   IDirect3DSurface9* mDepthStencil = nullptr;
   Vector<StrongRefPtr<GFXD3D9VertexBuffer>> mVolatilePools;
   Vector<U8> mRefusedLockMemory;
   /// The volatile buffer bound to stream 0 while it starts inside its pool; draws add its start.
   GFXD3D9VertexBuffer* mVolatileVertexBuffer = nullptr;
   StrongRefPtr<GFXD3D9PrimitiveBuffer> mSharedIndexBuffer;
   GFXD3D9PrimitiveBuffer* mAppliedIndexBuffer = nullptr;
   /// -1 not yet asked, 1 no event queries, 0 event queries work.
   S32 mEventQuerySupport = -1;
   U32 mAdapterIndex = 0;
   F32 mPixelShaderVersion = 0.0f;
   U32 mSamplerCount = 0;
   U32 mRenderTargetCount = 0;
   D3DMULTISAMPLE_TYPE mMultisampleType = D3DMULTISAMPLE_NONE;
   DWORD mMultisampleQuality = 0;
   bool mOcclusionQuerySupported = false;
   D3DDISPLAYMODE mDisplayMode;
   RectI mClipRect;
   /// Vertex declarations by the description text of their format.
   Vector<String> mVertexDeclKeys;
   Vector<D3D9VertexDecl*> mVertexDecls;
   /// The constant buffer applied last, compared against by the next one.
   WeakRefPtr<GFXShaderConstBuffer> mLastConstBuffer;
   bool mGenericShadersBuilt = false;
   StrongRefPtr<GFXShader> mGenericShaders[GenericShaderCount];
   StrongRefPtr<GFXShaderConstBuffer> mGenericConstBuffers[GenericShaderCount];
   GFXShaderConstHandle* mGenericModelView[GenericShaderCount] = {};
   /// The shader data the generic shaders come from; the sim clears a pointer whose object it deletes.
   SimObjectPtr<ShaderData> mGenericShaderData[GenericShaderCount];
   /// The stages set last; compared only, never dereferenced.
   IDirect3DPixelShader9* mLastPixelShader = nullptr;
   IDirect3DVertexShader9* mLastVertexShader = nullptr;
   /// The clip rectangle divided by the target's scale.
   RectI mScaledClipRect;
   /// Installed as the screenshot capture and the video frame grabber by init.
   ScreenShot* mScreenShot = nullptr;
   VideoFrameGrabberD3D9* mFrameGrabber = nullptr;
};
