#pragma once

// A graphics device for tests: every back-end call is recorded in order as a line of text, and each
// draw keeps the state block, the bound textures and the stream-0 vertex data it drew with. Tests of
// the device core and of everything that draws through it run on it without a GPU. It becomes the
// current device while it lives.

#include "gfx/gfxCubemap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxFence.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxVertexBuffer.h"
#include "materials/recordedConstants.h"

#include <memory>
#include <string>
#include <vector>

namespace GFXTest
{
class RecordingDevice;

class RecordingStateBlock : public GFXStateBlock
{
public:
   explicit RecordingStateBlock(const GFXRenderStateDesc& desc) : mDesc(desc) {}
   const GFXRenderStateDesc& desc() const override { return mDesc; }
   U32 hashValue() const override { return mDesc.hashKey(); }
   void releaseForReset() override {}
   void resurrect() override {}

private:
   GFXRenderStateDesc mDesc;
};

class RecordingTexture : public GFXTextureObject
{
public:
   explicit RecordingTexture(GFXDevice* device) : GFXTextureObject(device, nullptr) {}
   GFXLockedRect* lock(U32 mipLevel, RectI* rect) override { return nullptr; }
   void unlockLevel(U32 mipLevel) override {}
   bool readIntoBitmap(GBitmap* bitmap) override { return false; }
   void releaseForReset() override {}
   void resurrect() override {}
   String describe() const override { return String(); }
};

/// A cubemap that binds itself by recording "cubemap <stage> <name>".
class RecordingCubemap : public GFXCubemap
{
public:
   explicit RecordingCubemap(RecordingDevice* device) : mDevice(device) {}
   void setToTexUnit(U32 stage) override;
   void initStaticFromDDS(DDSFile* dds) override {}
   void initStaticFromFaces(GFXTexHandle* faces) override {}
   void initDynamic(U32 faceSize, GFXFormat faceFormat) override {}
   U32 getSize() const override { return 0; }
   GFXFormat getFormat() const override { return GFXFormatR8G8B8A8; }
   bool isSRGB() const override { return srgb; }
   void releaseForReset() override {}
   void resurrect() override {}

   /// What isSRGB answers.
   bool srgb = false;

private:
   RecordingDevice* mDevice;
};

/// A texture target of a fixed size that records its activations.
class RecordingTarget : public GFXTextureTarget
{
public:
   RecordingTarget(RecordingDevice* device, Point2I size) : mDevice(device), mSize(size) {}
   Point2I targetSize() const override { return mSize; }
   GFXFormat targetFormat() const override { return GFXFormatR8G8B8A8; }
   void activate() override;
   void deactivate() override;
   void attachTexture(RenderSlot slot, GFXTextureObject* texture, U32 mipLevel, U32 face) override {}
   /// Records "resolve <name>".
   void resolve() override;
   void releaseForReset() override {}
   void resurrect() override {}
   String describe() const override { return String(); }
   /// Makes the target report a change since it was last activated.
   void touch() { markChanged(); }

private:
   RecordingDevice* mDevice;
   Point2I mSize;
};

/// A fence that records "issue <name>" and "block <name>".
class RecordingFence : public GFXFence
{
public:
   explicit RecordingFence(RecordingDevice* device) : mDevice(device) {}
   void issue() override;
   FenceStatus getStatus() const override { return Processed; }
   void block() override;
   void releaseForReset() override {}
   void resurrect() override {}
   String describe() const override { return String(); }

private:
   RecordingDevice* mDevice;
};

/// A window's target of a fixed size that records its activations and presents.
class RecordingWindowTarget : public GFXWindowTarget
{
public:
   RecordingWindowTarget(RecordingDevice* device, PlatformWindow* window, Point2I size)
       : GFXWindowTarget(window), mDevice(device), mSize(size)
   {
   }
   Point2I targetSize() const override { return mSize; }
   GFXFormat targetFormat() const override { return GFXFormatR8G8B8A8; }
   void activate() override;
   void deactivate() override {}
   bool presentFrame() override;
   void resetMode() override {}
   void releaseForReset() override {}
   void resurrect() override {}
   String describe() const override { return String(); }

private:
   RecordingDevice* mDevice;
   Point2I mSize;
};

/// Vertices in memory; a lock hands out the memory itself.
class RecordingVertexBuffer : public GFXVertexBuffer
{
public:
   RecordingVertexBuffer(GFXDevice* device, U32 vertexCount, const GFXVertFormat* format, U32 vertexSize,
                         GFXBufferKind kind);
   void lock(U32 vertexStart, U32 vertexEnd, void** vertexPointer) override;
   void unlock() override {}
   void releaseForReset() override {}
   void resurrect() override {}
   const std::vector<U8>& bytes() const { return mBytes; }

private:
   std::vector<U8> mBytes;
};

class RecordingPrimitiveBuffer : public GFXPrimitiveBuffer
{
public:
   RecordingPrimitiveBuffer(RecordingDevice* device, U32 indexCount, U32 primitiveCount, GFXBufferKind kind);
   RecordingDevice* recorder() const { return mRecorder; }
   void lock(U32 indexStart, U32 indexEnd, U16** indexPointer) override;
   void unlock() override {}
   void prepare() override;
   void releaseForReset() override {}
   void resurrect() override {}
   const std::vector<U16>& indices() const { return mIndices; }

private:
   RecordingDevice* mRecorder;
   std::vector<U16> mIndices;
};

/// A shader whose compile reads both source files; it fails when one is missing or when the device
/// is told to fail compiles. Each compile is recorded as "compile <vertex> <pixel>". It has the
/// constants the device's shaderConstants names (none by default); its buffers record their values.
class RecordingShader : public GFXShader
{
public:
   explicit RecordingShader(RecordingDevice* device) : mDevice(device) {}
   GFXShaderConstBuffer* newConstantBuffer() override;
   const Vector<GFXShaderConstDesc>& constantDescList() const override { return mNoConstants; }
   GFXShaderConstHandle* handleByName(const String& name) override;
   U32 constantAlignment(GFXConstType) const override { return 16; }
   bool init() override;
   void releaseForReset() override {}
   void resurrect() override {}

private:
   RecordingDevice* mDevice;
   Vector<GFXShaderConstDesc> mNoConstants;
   std::vector<std::unique_ptr<MaterialTest::NamedHandle>> mHandles;
};

class RecordingDevice : public GFXDevice
{
public:
   /// One draw with what it drew with.
   struct Draw
   {
      GFXPrimitiveType type;
      bool indexed;
      U32 startVertex;
      U32 primitiveCount;
      /// The state of the block applied to the hardware (defaults when none was).
      GFXRenderStateDesc state;
      /// The texture applied to each sampler (null for none or a cubemap).
      std::vector<GFXTextureObject*> textures;
      /// Stream 0's vertex size and all its bytes at the time of the draw.
      U32 vertexSize;
      std::vector<U8> vertices;
      std::vector<U16> indices;
      /// The generic shader kind last bound (-1 for none); binding one records no call.
      S32 genericShader;
      /// The world matrix the vertices were drawn under.
      MatrixF world;
   };

   RecordingDevice();
   ~RecordingDevice() override;

   /// The calls since the last take, oldest first.
   std::vector<std::string> takeCalls();
   void record(const std::string& call) { mCalls.push_back(call); }
   /// Names an object for the records; made resources are named "vb1", "pb1", "sb1", "decl1" ...
   void setLabel(const void* object, const std::string& label);
   /// The name of an object: "none" for null, "?" for one without a name.
   std::string label(const void* object) const;

   /// Texture and target helpers: a new object with a name, held by the caller's reference.
   StrongRefPtr<RecordingTexture> makeTexture(const std::string& name);
   StrongRefPtr<RecordingCubemap> makeCubemap(const std::string& name);
   StrongRefPtr<RecordingTarget> makeTarget(const std::string& name, Point2I size);

   std::vector<Draw> draws;
   /// The blocks made by newStateBlockObject, in order.
   std::vector<RecordingStateBlock*> madeStateBlocks;
   U32 samplers = GFXDevice::TextureStageCount;
   /// Whether newFence and newWindowTarget make recording objects (else they answer none), and the
   /// size of the window targets.
   bool makeFences = false;
   bool makeWindowTargets = false;
   Point2I windowTargetSize = Point2I(64, 48);
   U32 fencesMade = 0;
   bool halfTexelOffset = true;

   // The device's records, for the checks.
   bool stateDirty() const { return mStateDirty; }
   GFXVertexDecl* currentVertexDecl() const { return mCurrentVertexDecl; }
   bool vertexDeclDirty() const { return mVertexDeclDirty; }
   GFXVertexBuffer* streamBuffer(U32 stream) const { return mVertexStreams[stream].buffer.get(); }
   bool texturesDirty() const { return mTexturesDirty; }
   bool stageDirty(U32 stage) const { return mTextureStages[stage].dirty; }
   bool stateBlockDirty() const { return mStateBlockDirty; }
   bool viewportDirty() const { return mViewportDirty; }
   bool targetDirty() const { return mTargetDirty; }
   GFXStateBlock* pendingStateBlock() const { return mPendingStateBlock; }
   GFXPrimitiveBuffer* primitiveBuffer() const { return mCurrentPrimitiveBuffer.get(); }
   GFXTextureObject* pendingTexture(U32 stage) const { return mTextureStages[stage].pendingTexture; }
   GFXTextureObject* appliedTexture(U32 stage) const { return mTextureStages[stage].appliedTexture; }
   GFXCubemap* pendingCubemap(U32 stage) const { return mTextureStages[stage].pendingCubemap; }
   GFXCubemap* appliedCubemap(U32 stage) const { return mTextureStages[stage].appliedCubemap; }
   void setInitialized() { mInitialized = true; }
   /// The profiler the device answers with (not owned).
   void setCardProfiler(GFXCardProfiler* profiler) { mCardProfiler = profiler; }
   /// Replaces the texture manager (owned by the device from then on).
   void installTextureManager(GFXTextureManager* manager)
   {
      delete mTextureManager;
      mTextureManager = manager;
   }

   // --- back-end operations ---------------------------------------------------------------------
   void init(const GFXVideoMode& mode, PlatformWindow* window) override;
   GFXAdapterType adapterKind() const override { return adapterType; }
   void beginDebugEvent(const ColorI& color, const char* name) override;
   void endDebugEvent() override;
   void markDebugEvent(const ColorI& color, const char* name) override;
   void enumerateVideoModes() override;
   GFXFormat pickSupportedFormat(GFXTexProfile* profile, const Vector<GFXFormat>& candidates,
                                 bool mustBeTexture, bool mustBlend, bool mustFilter) override;
   StrongRefPtr<GFXStateBlock> newStateBlockObject(const GFXRenderStateDesc& desc) override;
   void applyStateBlockObject(GFXStateBlock* block, bool force) override;
   void applyConstBuffer(GFXShaderConstBuffer* buffer) override;
   void applyTextureToStage(U32 stage, GFXTextureObject* texture) override;
   bool beginScene() override;
   void closeScene() override;
   void applyDefaultStates() override;
   GFXVertexBuffer* newVertexBuffer(U32 vertexCount, const GFXVertFormat* format, U32 vertexSize,
                                    GFXBufferKind kind) override;
   GFXVertexDecl* newVertexDecl(const GFXVertFormat* format) override;
   void applyVertexDecl(GFXVertexDecl* decl) override;
   void applyVertexBuffer(U32 stream, GFXVertexBuffer* buffer) override;
   void applyStreamFrequency(U32 stream, U32 frequency) override;
   void commitVertexInput() override;
   GFXPrimitiveBuffer* newPrimitiveBuffer(U32 indexCount, U32 primitiveCount, GFXBufferKind kind) override;
   void flushRenderTarget() override;
   GFXCubemap* newCubemap() override;
   GFXTextureTarget* newTextureTarget() override;
   GFXWindowTarget* newWindowTarget(PlatformWindow* window) override;
   F32 shaderModelVersion() const override { return mShaderModel; }
   void applyShader(GFXShader* shader) override { mAppliedShader = shader; }
   /// The shader the last applyShader named.
   GFXShader* appliedShader() const { return mAppliedShader; }
   void storeShaderModelVersion(F32 version) override { mShaderModel = version; }
   U32 samplerCount() const override { return samplers; }
   U32 renderTargetCount() const override { return 1; }
   GFXShader* newShader() override { return new RecordingShader(this); }
   bool needsHalfTexelOffset() const override { return halfTexelOffset; }
   void clearTargets(U32 flags, const ColorI& color, F32 z, U32 stencil) override;
   void drawPrims(GFXPrimitiveType type, U32 startVertex, U32 primitiveCount) override;
   void drawIndexedPrims(GFXPrimitiveType type, U32 startVertex, U32 minIndex, U32 vertexCount,
                         U32 startIndex, U32 primitiveCount) override;
   /// Without makeFences no fence is made; with it each is named "fence1", "fence2" ...
   GFXFence* newFence() override;
   void applyClipRect(const RectI& rect) override { mClipRect = rect; }
   const RectI& currentClipRect() const override { return mClipRect; }
   F32 pixelCenterOffset() const override { return pixelOffset; }
   U32 maxDynamicVertices() const override { return dynamicVertexLimit; }
   U32 maxDynamicIndices() const override { return 16384; }

   void useGenericShader(U32 kind) override { mGenericShader = S32(kind); }

   GFXAdapterType adapterType = NullDevice;
   U32 dynamicVertexLimit = 16384;
   F32 pixelOffset = 0.0f;
   /// False makes every shader compile fail.
   bool shadersCompile = true;
   /// The constants the shaders made from now on have; without any they have no constant buffer.
   std::vector<std::string> shaderConstants;
   /// Whether compile errors were to be reported, one entry per compile.
   std::vector<bool> compilesReportingErrors;

private:
   void recordDraw(GFXPrimitiveType type, bool indexed, U32 startVertex, U32 primitiveCount);
   /// The part of every draw before the draw itself: pending states, constants.
   void prepareDraw();

   std::string nextLabel(const char* prefix);

   std::vector<std::string> mCalls;
   std::vector<std::pair<const void*, std::string>> mLabels;
   std::vector<std::pair<std::string, U32>> mMade;
   std::vector<GFXTextureObject*> mHardwareTextures;
   GFXStateBlock* mHardwareState = nullptr;
   /// One declaration per format description.
   std::vector<std::pair<std::string, GFXVertexDecl*>> mDecls;
   F32 mShaderModel = 3.0f;
   GFXShader* mAppliedShader = nullptr;
   RectI mClipRect;
   S32 mGenericShader = -1;
};
} // namespace GFXTest
