#pragma once

// GFXDevice: the renderer-neutral graphics device, the one object through which the engine draws.
// It records what the engine asks for (textures per stage, the state block, vertex and index
// buffers, the constant buffer, transforms, frustum, render target and viewport), remembers what
// changed, and hands only the changes to its back-end just before a draw. It caches state blocks by
// the CRC of their description, keeps a list of every resource it made, counts per-frame
// statistics and raises device events through one process-wide signal. One device exists at a time;
// every other piece reaches it through GFXDevice::get(). Everything here runs on the main thread.

#include "core/util/refBase.h"
#include "core/util/signal.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "gfx/gfxAdapter.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxStructs.h"
#include "math/mColor.h"
#include "math/mFrustum.h"
#include "math/mMatrix.h"
#include "math/mRect.h"

class GFXCardProfiler;
class GFXCubemap;
class GFXDrawUtil;
class GFXFence;
class GFXOcclusionQuery;
class GFXPrimitiveBuffer;
class GFXResource;
class GFXShader;
class GFXShaderConstBuffer;
class GFXStateBlock;
class GFXTarget;
class GFXTexHandle;
class GFXTexProfile;
class GFXTextureManager;
class GFXTextureObject;
class GFXTextureTarget;
class GFXVertexBuffer;
class GFXVertexDecl;
class GFXVertFormat;
class GFXWindowTarget;
class PlatformWindow;
template<class T, dsize_t N> class Swizzle;

enum GFXDeviceEventType : U32
{
   /// A device was created (also raised when creation failed).
   GFXDeviceEventCreate = 0,
   /// The device finished its initialisation.
   GFXDeviceEventInit = 1,
   /// The current device is about to be torn down.
   GFXDeviceEventDestroy = 2,
   GFXDeviceEventStartOfFrame = 3,
   GFXDeviceEventEndOfFrame = 4,
   /// The Direct3D 9 device recreated its resources after a reset.
   GFXDeviceEventResurrect = 5,
};

/// Per-frame counters of a device, published as console variables. Render code copies the record
/// and takes differences to measure single passes.
struct GFXDeviceStatistics
{
   /// Primitives drawn; an instanced draw counts its primitives times the stream-0 frequency.
   S32 polyCount = 0;
   S32 drawCalls = 0;
   /// Times a different render target was activated.
   S32 renderTargetChanges = 0;

   void clear();
   /// Names the variables: the prefix followed by each counter's name.
   void assignPrefix(const char* prefix);
   /// Writes the counters into their variables; nothing before a prefix was assigned.
   void publish() const;
   /// Each counter becomes (the other's counter - this counter).
   void takeDifference(const GFXDeviceStatistics& other);

   GFXDeviceStatistics() = default;
   GFXDeviceStatistics(const GFXDeviceStatistics& other) { *this = other; }
   /// Copies the counters only.
   GFXDeviceStatistics& operator=(const GFXDeviceStatistics& other);

private:
   String mPolyCountVariable;
   String mDrawCallsVariable;
   String mRenderTargetChangesVariable;
};

class GFXDevice
{
public:
   enum
   {
      TextureStageCount = 16,
      VertexStreamCount = 4,
      WorldStackSize = 24,
   };

   typedef SignalBaseT<bool(GFXDeviceEventType)> DeviceEventSignal;

   /// The resource kinds of the listings, in the order their lists are described.
   enum ResourceKind
   {
      ResourceTexture,
      ResourceTextureTarget,
      ResourceWindowTarget,
      ResourceVertexBuffer,
      ResourcePrimitiveBuffer,
      ResourceFence,
      ResourceCubemap,
      ResourceShader,
      ResourceStateBlock,
      ResourceKindCount,
   };
   typedef Vector<GFXResource*> ResourceLists[ResourceKindCount];

   /// The device becomes the current one and adds the engine's global shader macros.
   GFXDevice();
   virtual ~GFXDevice();
   GFXDevice(const GFXDevice&) = delete;
   GFXDevice& operator=(const GFXDevice&) = delete;

   // --- the current device --------------------------------------------------------------------

   static GFXDevice* get() { return smCurrentDevice; }
   /// A number no other device of the process had; caches made for one device check it.
   U32 serial() const { return mSerial; }
   static bool devicePresent() { return smCurrentDevice != nullptr; }
   /// The process-wide device event signal; listeners may attach before any device exists.
   static DeviceEventSignal& eventSignal();
   /// A handle of the reserved value GFXTextureTarget::defaultDepthStencil: attached to a depth
   /// slot it selects the window's own depth-stencil buffer. It holds no texture.
   static const GFXTexHandle& defaultDepthStencilHandle();
   /// Raises GFXDeviceEventDestroy, tears down and deletes the current device (if any). Always true.
   static bool destroyCurrent();

   /// The 32-bit colour swizzle into the back-end's vertex colour order (set by the back-end).
   static const Swizzle<U8, 4>* deviceSwizzle32() { return smDeviceSwizzle32; }
   static void setDeviceSwizzle32(const Swizzle<U8, 4>* swizzle) { smDeviceSwizzle32 = swizzle; }

   // --- virtual operations, in slot order ------------------------------------------------------

   /// Deletes the drawing utility; back-ends release their own objects first.
   virtual void teardown();
   virtual void assignAdapter(const GFXAdapter& adapter);
   /// Run once at the end of every back-end's init: raises GFXDeviceEventInit and names the
   /// statistics variables.
   virtual void completeInit();

   virtual void init(const GFXVideoMode& mode, PlatformWindow* window) = 0;
   virtual GFXAdapterType adapterKind() const = 0;
   virtual const char* adapterName() const { return mAdapter.name; }

   virtual void beginDebugEvent(const ColorI& color, const char* name) = 0;
   virtual void endDebugEvent() = 0;
   virtual void markDebugEvent(const ColorI& color, const char* name) = 0;

   /// Leak tracking: marks or unmarks every resource of the list.
   virtual void flagAllResources();
   virtual void unflagAllResources();
   /// Prints how many resources of each kind exist (only the unflagged ones when asked).
   virtual void printResourceList(bool unflaggedOnly);
   /// Describes the resources of the kinds whose class names occur in 'typeFilter' (all for an
   /// empty filter) into the file, or to the console when the path is empty or does not open.
   virtual void dumpResourceSummary(const char* typeFilter, const char* filePath, bool unflaggedOnly);
   /// Sorts the resources of the enabled kinds into the nine lists.
   virtual void collectResourcesByType(const char* typeFilter, bool unflaggedOnly, ResourceLists& lists);

   virtual void enumerateVideoModes() = 0;
   /// The first candidate the hardware supports for the use; back-end.
   virtual GFXFormat pickSupportedFormat(GFXTexProfile* profile, const Vector<GFXFormat>& candidates,
                                         bool mustBeTexture, bool mustBlend, bool mustFilter) = 0;

   virtual StrongRefPtr<GFXStateBlock> newStateBlockObject(const GFXRenderStateDesc& desc) = 0;
   /// Sets the hardware state from the block, against the previously applied block unless forced.
   virtual void applyStateBlockObject(GFXStateBlock* block, bool force) = 0;
   virtual void applyConstBuffer(GFXShaderConstBuffer* buffer) = 0;
   /// Binds a plain texture (or none) to a sampler.
   virtual void applyTextureToStage(U32 stage, GFXTextureObject* texture) = 0;

   /// Starts the hardware frame and sets the in-scene flag.
   virtual bool beginScene() = 0;
   virtual void closeScene() = 0;
   virtual void applyDefaultStates() = 0;

   virtual GFXVertexBuffer* newVertexBuffer(U32 vertexCount, const GFXVertFormat* format, U32 vertexSize,
                                            GFXBufferKind kind) = 0;
   /// The declaration of the format, cached per format description by the back-end.
   virtual GFXVertexDecl* newVertexDecl(const GFXVertFormat* format) = 0;
   virtual void applyVertexDecl(GFXVertexDecl* decl) = 0;
   virtual void applyVertexBuffer(U32 stream, GFXVertexBuffer* buffer) = 0;
   virtual void applyStreamFrequency(U32 stream, U32 frequency) = 0;
   /// Called after any change of declaration, stream or index buffer.
   virtual void commitVertexInput() = 0;
   virtual GFXPrimitiveBuffer* newPrimitiveBuffer(U32 indexCount, U32 primitiveCount, GFXBufferKind kind) = 0;

   /// Completes a pending change of render target and viewport: when the target changed (or the
   /// active target reports a change since it was last applied) deactivates and releases the
   /// remembered target, counts a target change and activates the active one; then sets a dirty
   /// viewport.
   virtual void flushRenderTarget() = 0;

   virtual GFXCubemap* newCubemap() = 0;
   virtual GFXTextureTarget* newTextureTarget() = 0;
   virtual GFXWindowTarget* newWindowTarget(PlatformWindow* window) = 0;

   virtual F32 shaderModelVersion() const = 0;
   virtual void storeShaderModelVersion(F32 version) = 0;
   /// Simultaneous samplers, at most 16.
   virtual U32 samplerCount() const = 0;
   virtual U32 renderTargetCount() const = 0;

   virtual void applyShader(GFXShader* shader) {}
   virtual void clearShaders() {}
   virtual GFXShader* newShader() = 0;
   /// Texel centres lie half a texel off pixel centres; OpenGL answers false.
   virtual bool needsHalfTexelOffset() const { return true; }

   /// Clears the active target; 'flags' are GFXClearFlags.
   virtual void clearTargets(U32 flags, const ColorI& color, F32 z, U32 stencil) = 0;

   /// Clears the statistics, raises GFXDeviceEventStartOfFrame and begins the scene.
   virtual bool startRender();
   /// Raises GFXDeviceEventEndOfFrame, closes the scene and publishes the statistics.
   virtual void finishRender();

   /// Asks a non-null buffer to prepare itself for drawing.
   virtual void applyPrimitiveBuffer(GFXPrimitiveBuffer* buffer);
   virtual void drawPrims(GFXPrimitiveType type, U32 startVertex, U32 primitiveCount) = 0;
   virtual void drawIndexedPrims(GFXPrimitiveType type, U32 startVertex, U32 minIndex, U32 vertexCount,
                                 U32 startIndex, U32 primitiveCount) = 0;

   virtual GFXFence* newFence() = 0;
   virtual GFXOcclusionQuery* newOcclusionQuery() { return nullptr; }

   /// The block for a description, made once per description and kept for the device's life.
   virtual StrongRefPtr<GFXStateBlock> stateBlockFor(const GFXRenderStateDesc& desc);
   /// Makes the block pending for the next draw.
   virtual void applyStateBlock(GFXStateBlock* block);
   virtual void applyStateDesc(const GFXRenderStateDesc& desc);

   /// The clip rectangle through the current transform, clipped to the active target.
   virtual void applyClipRect(const RectI& rect) = 0;
   virtual const RectI& currentClipRect() const = 0;

   /// Copies the frustum in, makes its projection current and returns it.
   virtual const MatrixF& applyFrustum(const ViewFrustum& frustum, bool rotate);
   /// A perspective frustum with those near-plane extents and an identity transform.
   virtual const MatrixF& applyFrustumPlanes(F32 left, F32 right, F32 bottom, F32 top, F32 nearDist,
                                             F32 farDist, bool rotate);

   /// Binds the fixed-function replacement shader of a kind: 0 vertex colour, 1 the stage-0 texture,
   /// 2 colour times texture, 3 colour added to the texture, 6 (OpenGL) colour added to its red.
   virtual void useGenericShader(U32 kind) {}
   virtual F32 pixelCenterOffset() const = 0;
   /// The largest vertex and index counts of one draw from the volatile buffers.
   /// Whether the draw utility may queue 2D fills, outlines and text and draw them together.
   virtual bool queuesDrawUtilBatches() const { return false; }
   virtual U32 maxDynamicVertices() const = 0;
   virtual U32 maxDynamicIndices() const = 0;

   // --- recording -----------------------------------------------------------------------------

   /// Draws what the draw utility queued; every change of state, target or transform does this
   /// first, so queued draws keep their place before what follows. Asked several times a draw:
   /// the test is inline and the drawing out of line.
   void flushQueuedDraws()
   {
      if (mDrawsQueued && mQueueFlushBlocks == 0)
         drawQueuedDraws();
   }
   /// Kept by the draw utility: whether its queue holds draws.
   void noteQueuedDraws(bool queued) { mDrawsQueued = queued; }
   /// Whether the transforms are still those the last clip rectangle set: the canvas's 2D space.
   bool inClipSpace() const { return mClipSpace; }
   void bindTexture(U32 stage, GFXTextureObject* texture);
   void bindCubemap(U32 stage, GFXCubemap* cubemap);
   void bindVertexBuffer(GFXVertexBuffer* buffer, U32 stream = 0, U32 frequency = 0);
   void bindPrimitiveBuffer(GFXPrimitiveBuffer* buffer);
   /// Makes the format's declaration current after the streams are bound: an instanced draw reads
   /// its vertex and instance streams through one combined declaration.
   void applyVertexFormat(const GFXVertFormat& format);
   void bindShaderConstBuffer(GFXShaderConstBuffer* buffer) { mCurrentConstBuffer = buffer; }
   /// Hands the pending state to the back-end; with 'force' everything is sent again.
   void applyPendingStates(bool force);

   /// Draws one primitive record of a primitive buffer.
   void drawPrimitiveRecord(const GFXPrimitive& primitive);
   /// Draws record 'index' of the bound primitive buffer.
   void drawPrimBufferPrim(U32 index);
   void drawAllPrimBufferPrims();

   // --- render targets and viewport -------------------------------------------------------------

   /// Makes a (non-null) target active; the switch reaches the back-end at the next flush.
   void bindRenderTarget(GFXTarget* target);
   void pushTargetStack();
   /// Binds the top of the (non-empty) stack again and removes it.
   void popTargetStack();
   /// Stores the rectangle clipped to the active target; only a change marks the viewport dirty.
   void applyViewport(const RectI& rect);
   const RectI& viewport() const { return mViewport; }
   GFXTarget* activeRenderTarget() const { return mActiveTarget.get(); }
   /// Targets pushed and not yet popped.
   U32 targetStackDepth() const { return mTargetStack.size(); }

   // --- transforms and frustum ----------------------------------------------------------------

   void pushWorldMatrix();
   void popWorldMatrix();
   const MatrixF& worldMatrix() const { return mWorldMatrix[mWorldStackTop]; }
   void setWorldMatrix(const MatrixF& matrix);
   /// Top of the world stack = top * matrix.
   void multiplyWorld(const MatrixF& matrix);
   const MatrixF& viewMatrix() const { return mViewMatrix; }
   void setViewMatrix(const MatrixF& matrix);
   const MatrixF& projectionMatrix() const { return mProjectionMatrix; }
   void setProjectionMatrix(const MatrixF& matrix);
   U32 worldStackTop() const { return mWorldStackTop; }

   void applyOrthoPlanes(F32 left, F32 right, F32 bottom, F32 top, F32 nearDist, F32 farDist, bool rotate);
   /// Copies out the frustum; null outputs are skipped.
   void readFrustum(F32* left, F32* right, F32* bottom, F32* top, F32* nearDist, F32* farDist,
                    bool* orthographic) const;
   ViewFrustum frustumCopy() const { return mFrustum; }
   /// Pixels per world unit at distance one for the active target and viewport.
   Point2F screenScaleAtUnitDistance() const;

   // --- diagnostics -----------------------------------------------------------------------------

   /// Writes the applied state block's description and every state block's description to the
   /// file, or to the console when the path is empty or does not open.
   void dumpStateBlocks(const char* filePath);
   /// Builds the enumerations' name tables and binds the device's console variables; run once at
   /// graphics start-up.
   static void registerConsoleVariables();

   // The device's console variables, read by the back-ends and the render code.
   static bool smWireframe;
   static bool smDisassembleAllShaders;
   static bool smDisableOcclusionQuery;
   static bool smDisableVSync;
   static bool smBorderlessFullscreen;
   static F32 smBorderlessFullscreenScale;
   static F32 smForcedPixVersion;

   // --- the rest ------------------------------------------------------------------------------

   /// The drawing utility, made on first use.
   GFXDrawUtil* drawUtilOnDemand();

   const GFXAdapter& adapter() const { return mAdapter; }
   const Vector<GFXVideoMode>& videoModes() const { return mVideoModes; }
   GFXCardProfiler* cardProfiler() const { return mCardProfiler; }
   GFXTextureManager* getTextureManager() const { return mTextureManager; }
   GFXResource* resourceListHead() const { return mResourceListHead; }
   GFXDeviceStatistics& statistics() { return mStatistics; }
   GFXStateBlock* appliedStateBlock() const { return mAppliedStateBlock.get(); }
   /// The block the next draw will use: the pending one while a change waits, else the applied one.
   GFXStateBlock* nextStateBlock() const
   {
      return mStateBlockDirty ? mPendingStateBlock.get() : mAppliedStateBlock.get();
   }
   GFXShaderConstBuffer* currentConstBuffer() const { return mCurrentConstBuffer; }
   bool isStateDirty() const { return mStateDirty; }

   bool isInitialized() const { return mInitialized; }
   /// Between a successful beginScene and closeScene.
   bool isInScene() const { return mInScene; }
   bool allowRender() const { return mAllowRender; }
   void setAllowRender(bool allow) { mAllowRender = allow; }

protected:
   friend class GFXResource;

   enum TextureStageKind
   {
      StagePlainTexture = 0,
      StageCubemap = 1,
   };

   /// One sampler stage: a plain texture or a cubemap, each applied and pending.
   struct TextureStage
   {
      StrongRefPtr<GFXTextureObject> appliedTexture;
      StrongRefPtr<GFXTextureObject> pendingTexture;
      StrongRefPtr<GFXCubemap> appliedCubemap;
      StrongRefPtr<GFXCubemap> pendingCubemap;
      TextureStageKind kind = StagePlainTexture;
      bool dirty = false;
   };

   struct VertexStream
   {
      StrongRefPtr<GFXVertexBuffer> buffer;
      bool bufferDirty = false;
      /// The instancing frequency.
      U32 frequency = 0;
      bool frequencyDirty = false;
   };

   /// Description CRC to state block.
   struct StateBlockCache;

   static GFXDevice* smCurrentDevice;
   static const Swizzle<U8, 4>* smDeviceSwizzle32;

   U32 mSerial;
   GFXAdapter mAdapter;
   Vector<GFXVideoMode> mVideoModes;
   /// Set by the back-end.
   GFXCardProfiler* mCardProfiler = nullptr;
   /// Created by the back-end; deleted with the device.
   GFXTextureManager* mTextureManager = nullptr;
   GFXResource* mResourceListHead = nullptr;

   bool mInScene = false;
   bool mAllowRender = true;
   bool mInitialized = false;

   GFXDeviceStatistics mStatistics;
   bool mStateDirty = false;

   TextureStage mTextureStages[TextureStageCount];
   bool mTexturesDirty = false;

   StateBlockCache* mStateBlockCache;
   StrongRefPtr<GFXStateBlock> mAppliedStateBlock;
   StrongRefPtr<GFXStateBlock> mPendingStateBlock;
   bool mStateBlockDirty = false;

   GFXShaderConstBuffer* mCurrentConstBuffer = nullptr;

   MatrixF mWorldMatrix[WorldStackSize];
   U32 mWorldStackTop = 0;
   MatrixF mViewMatrix;
   MatrixF mProjectionMatrix;
   ViewFrustum mFrustum;

   VertexStream mVertexStreams[VertexStreamCount];
   GFXVertexDecl* mCurrentVertexDecl = nullptr;
   bool mVertexDeclDirty = false;
   StrongRefPtr<GFXPrimitiveBuffer> mCurrentPrimitiveBuffer;
   bool mPrimitiveBufferDirty = false;

   Vector<StrongRefPtr<GFXTarget>> mTargetStack;
   StrongRefPtr<GFXTarget> mActiveTarget;
   /// The target to deactivate before the active one is next activated.
   StrongRefPtr<GFXTarget> mTargetToDeactivate;
   bool mTargetDirty = false;
   RectI mViewport;
   bool mViewportDirty = false;

   GFXDrawUtil* mDrawUtil = nullptr;
   /// Set by a clip rectangle's transforms, cleared by any other change of a transform.
   bool mClipSpace = false;
   /// Above 0 while a clip rectangle is applied: its own changes of transforms and viewport do not
   /// draw the queue.
   U32 mQueueFlushBlocks = 0;
   bool mDrawsQueued = false;

private:
   void drawQueuedDraws();
   void applyPendingChanges();
   void applyEverything();
   void applyTextureStage(U32 stage);
};

namespace GFXDrawing
{
/// The current device's draw helper, made when first asked for; null while there is no device.
inline GFXDrawUtil* drawUtil()
{
   GFXDevice* device = GFXDevice::get();
   return device ? device->drawUtilOnDemand() : nullptr;
}
} // namespace GFXDrawing

/// Saves the device's viewport, view, projection and world-stack top on construction and puts them
/// back when it ends (or at an explicit restore, which the end then does not repeat).
class GFXMatrixStateGuard
{
public:
   GFXMatrixStateGuard();
   ~GFXMatrixStateGuard();
   GFXMatrixStateGuard(const GFXMatrixStateGuard&) = delete;
   GFXMatrixStateGuard& operator=(const GFXMatrixStateGuard&) = delete;

   void save();
   void restore();

private:
   RectI mViewport;
   MatrixF mProjection;
   MatrixF mView;
   bool mSaved = false;
   bool mArmed = false;
};

/// Opens a named debug-marker region for its lifetime.
class GFXDebugEventScope
{
public:
   GFXDebugEventScope(const ColorF& color, const char* name);
   ~GFXDebugEventScope();
   GFXDebugEventScope(const GFXDebugEventScope&) = delete;
   GFXDebugEventScope& operator=(const GFXDebugEventScope&) = delete;
};
