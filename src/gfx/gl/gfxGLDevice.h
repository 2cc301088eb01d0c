#pragma once

// GFXGLDevice: the OpenGL device. It makes its context on the game window through SDL, reaches
// OpenGL only through the entry-point table of glFunctions.h, caches every binding it sets often
// (texture units, framebuffers, array buffer, vertex array, program, clear values) and draws every
// frame into the window target's framebuffer object, which the target blits to the window when it
// presents. Main thread only.

#include "console/simObject.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexFormat.h"

typedef unsigned int GLenum;
typedef unsigned int GLuint;
typedef int GLint;

class GFXGLPrimitiveBuffer;
class GFXGLShader;
class GFXShaderConstHandle;
class GFXGLStateBlock;
class GFXGLVertexBuffer;
class GFXGLWindowTarget;
class ScreenShot;
class ShaderData;
class VideoFrameGrabberGL;

/// One attribute of a vertex declaration.
struct GFXGLVertexAttribute
{
   GLuint location = 0;
   GLint components = 0;
   GLenum type = 0;
   bool normalized = false;
   U32 stride = 0;
   U32 offset = 0;
   U32 stream = 0;
};

class GFXGLVertexDecl : public GFXVertexDecl
{
public:
   Vector<GFXGLVertexAttribute> attributes;
};

/// One vertex array object and the vertex state last given to it.
struct GFXGLVertexArray
{
   enum
   {
      StreamCount = 4,
   };
   GLuint name = 0;
   const GFXGLVertexDecl* decl = nullptr;
   GLuint streamBuffers[StreamCount] = {};
   /// Byte offsets of volatile data on streams 1 to 3.
   U32 streamOffsets[StreamCount] = {};
   U32 divisors[StreamCount] = {};
   GLuint elementBuffer = 0;
   /// One bit per enabled attribute location.
   U32 enabledMask = 0;
   /// Set when the object must be specified again whatever the records say.
   bool stale = true;
};

class GFXGLDevice : public GFXDevice
{
public:
   enum
   {
      FrameFenceCount = 4,
      GenericShaderCount = 7,
      /// The most vertices or indices one volatile draw may use.
      MaxDynamicCount = 131072,
      /// Bytes of 16-bit indices in one volatile index pool.
      VolatileIndexPoolBytes = 262144,
   };

   explicit GFXGLDevice(U32 adapterIndex);
   ~GFXGLDevice() override;

   static GFXDevice* createInstance(U32 adapterIndex);
   /// Appends the OpenGL adapter when a context of at least 3.2 can be made; nothing otherwise.
   static void enumerateAdapters(Vector<GFXAdapter*>& adapters);
   /// The current device when it is the OpenGL one.
   static GFXGLDevice* current();

   // --- GFXDevice ---------------------------------------------------------------------------------

   void init(const GFXVideoMode& mode, PlatformWindow* window) override;
   GFXAdapterType adapterKind() const override { return OpenGL; }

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
   void applyDefaultStates() override {}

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

   F32 shaderModelVersion() const override { return mPixelShaderVersion; }
   void storeShaderModelVersion(F32 version) override { mPixelShaderVersion = version; }
   U32 samplerCount() const override { return mSamplerCount; }
   U32 renderTargetCount() const override { return mRenderTargetCount; }

   void applyShader(GFXShader* shader) override;
   void clearShaders() override;
   GFXShader* newShader() override;
   bool needsHalfTexelOffset() const override { return false; }

   void clearTargets(U32 flags, const ColorI& color, F32 z, U32 stencil) override;

   void drawPrims(GFXPrimitiveType type, U32 startVertex, U32 primitiveCount) override;
   void drawIndexedPrims(GFXPrimitiveType type, U32 startVertex, U32 minIndex, U32 vertexCount,
                         U32 startIndex, U32 primitiveCount) override;

   GFXFence* newFence() override;
   GFXOcclusionQuery* newOcclusionQuery() override;

   void applyClipRect(const RectI& rect) override;
   const RectI& currentClipRect() const override { return mClipRect; }

   void useGenericShader(U32 kind) override;
   F32 pixelCenterOffset() const override { return 0.0f; }
   bool queuesDrawUtilBatches() const override { return true; }
   U32 maxDynamicVertices() const override { return MaxDynamicCount; }
   U32 maxDynamicIndices() const override { return MaxDynamicCount; }

   // --- the OpenGL side ---------------------------------------------------------------------------

   /// Selects a texture unit (GL_TEXTURE0 + n) unless it is already active.
   void setActiveTextureUnit(GLenum unit);
   void bindFramebuffer(GLuint name);
   void bindReadFramebuffer(GLuint name);
   void bindDrawFramebuffer(GLuint name);
   void bindArrayBuffer(GLuint name);
   /// Binds an element-array buffer on the default vertex array, so other arrays keep theirs.
   void bindIndexBuffer(GLuint name);
   /// Binds a texture on the active unit for an upload or read-back, through unit 0's record.
   void bindTextureForUpdate(GLenum target, GLuint name);
   /// Binds a cube map (or nothing) to a unit.
   void bindCubemapToUnit(U32 unit, GLenum target, GLuint name);
   void bindVertexArray(GLuint name);
   /// A vertex array is being deleted: leave it if it is bound.
   void forgetVertexArray(GFXGLVertexArray* array);
   /// Some code used another program: the next applied shader is made current again.
   void forgetProgram();
   /// Sends the cached clear colour again after code that cleared with another.
   void restoreClearColor();
   /// A buffer object was deleted: forget every binding record that names it.
   void forgetBuffer(GLuint name);
   GLuint defaultVAO() const { return mDefaultVAO; }
   GLuint readFramebuffer() const { return mReadFramebuffer; }
   GLuint drawFramebuffer() const { return mDrawFramebuffer; }
   /// The program in use, 0 for none.
   GLuint currentProgram() const { return mCurrentProgram; }
   GFXGLStateBlock* currentGLStateBlock() const { return mCurrentStateBlock; }
   /// The texture bound to a stage, for the state block's sampler updates.
   GFXTextureObject* stageTexture(U32 stage) const;
   bool stageDirty(U32 stage) const { return mTextureStages[stage].dirty; }

   bool supportsAnisotropy() const { return mSupportsAnisotropy; }
   bool hasExtension(const char* name) const;
   /// Reads the driver's extension list again (setupInitialState reads it first).
   void readExtensions();
   /// Video memory in megabytes as the driver reports it: free texture memory with
   /// GL_ATI_meminfo, else the total available with GL_NVX_gpu_memory_info, else 0.
   virtual U32 videoMemoryMB() const;
   U32 glVersion() const { return mGLVersion; }
   /// The frame slot of the frame in progress (0 to 3), -1 before the first frame.
   S32 frameSlot() const { return mFrameSlot; }
   void* context() const { return mContext; }
   GFXGLWindowTarget* windowTarget() const { return mWindowTarget; }
   /// The window target's depth-stencil texture; none without a window target.
   GFXTextureObject* windowDepthStencilTexture() const;
   VideoFrameGrabberGL* frameGrabber() const { return mFrameGrabber; }

   /// Releases every resource's GL objects and makes them again ("cycleResources").
   void cycleResources();
   void releaseAllForReset();
   void resurrectAll();
   /// Releases and remakes only the textures and texture targets (full-screen switches).
   void releaseTexturesAndTargets();
   void resurrectTexturesAndTargets();
   /// Drops the records of what each texture unit holds, so that the next bind of each stage is sent.
   void forgetTextureUnits();

   /// Volatile pools: the first pool of the format that is not full and has room for 'count'
   /// vertices (a same-format pool without room is marked full until the frame ends), or null.
   GFXGLVertexBuffer* findVolatileVertexPool(const GFXVertFormat* format, U32 vertexSize, U32 count);
   GFXGLVertexBuffer* newVolatileVertexPool(const GFXVertFormat* format, U32 vertexSize);
   /// The first index pool not full with room for more than 'count' indices; every pool passed
   /// over is marked full.
   GFXGLPrimitiveBuffer* findVolatilePrimitivePool(U32 count);
   GFXGLPrimitiveBuffer* newVolatilePrimitivePool();
   const Vector<GFXGLVertexBuffer*>& volatileVertexPools() const { return mVertexPools; }
   const Vector<GFXGLPrimitiveBuffer*>& volatileIndexPools() const { return mIndexPools; }
   /// Whether volatile data may stream through persistent storage, fenced per frame.
   bool usesBufferStorage() const { return mUseBufferStorage; }
   /// Whether volatile data may stream through unsynchronised mapped ranges.
   bool usesArbSync() const { return mUseArbSync; }

   /// The shader of a generic kind, null for kind 4 or one that did not build.
   GFXGLShader* genericShader(U32 kind);

private:
   friend class GFXGLWindowTarget;

   void setupInitialState();
   void releaseGenericShaders();
   /// The pool position of the volatile buffer on stream 0, added to every draw's first vertex.
   U32 volatileStartVertex() const;
   /// Whether the vertex input the last commit specified is still bound and complete, so that a
   /// draw need not check it again.
   bool vertexInputCurrent() const
   {
      return mCommittedArray && mCurrentVAO == mCommittedArray->name && !mCommittedArray->stale;
   }
   void destroyContext();
   /// Drops the references on SDL's GL library and video that init took for the context.
   static void releaseSDL();

   U32 mAdapterIndex;
   void* mContext = nullptr;
   void* mSDLWindow = nullptr;
   U32 mGLVersion = 0;

   U32 mMaxShaderTextures = 2;
   U32 mSamplerCount = 2;
   U32 mRenderTargetCount = 1;
   bool mSupportsAnisotropy = false;
   F32 mPixelShaderVersion = 0.0f;

   GLenum mActiveTextureUnit = GLenum(-1);
   GLuint mReadFramebuffer = 0;
   GLuint mDrawFramebuffer = 0;
   GLuint mArrayBuffer = 0;
   GLuint mCurrentVAO = 0;
   GLuint mDefaultVAO = 0;
   GFXGLVertexArray mDefaultVertexArray;
   /// The array the last commit left bound when only static buffers fed it (volatile data moves
   /// at every lock without a new commit); null after any change of declaration, stream or
   /// frequency, and when the array goes away.
   GFXGLVertexArray* mCommittedArray = nullptr;
   GLenum mUnitTarget[TextureStageCount] = {};
   GLuint mUnitTexture[TextureStageCount] = {};

   U8 mClearColor[4] = {};
   F32 mClearDepth = 0.0f;
   U32 mClearStencil = 0;

   GLuint mCurrentProgram = 0;
   GFXGLShader* mCurrentShader = nullptr;

   RectI mClipRect;
   GFXFence* mFrameFences[FrameFenceCount] = {};
   bool mUseBufferStorage = true;
   bool mUseArbSync = true;
   Vector<GFXGLVertexBuffer*> mVertexPools;
   Vector<GFXGLPrimitiveBuffer*> mIndexPools;
   S32 mFrameSlot = -1;

   GFXGLVertexDecl* mCurrentDecl = nullptr;
   struct DeclCache;
   DeclCache* mDeclCache;
   U32 mInstanceCount = 0;

   StrongRefPtr<GFXGLStateBlock> mCurrentStateBlockRef;
   GFXGLStateBlock* mCurrentStateBlock = nullptr;

   bool mGenericShadersBuilt = false;
   StrongRefPtr<GFXShader> mGenericShaders[GenericShaderCount];
   StrongRefPtr<GFXShaderConstBuffer> mGenericConstBuffers[GenericShaderCount];
   GFXShaderConstHandle* mGenericModelview[GenericShaderCount] = {};
   /// The shader data the generic shaders come from; the sim clears a pointer whose object it deletes.
   SimObjectPtr<ShaderData> mGenericShaderData[GenericShaderCount];

   GFXGLWindowTarget* mWindowTarget = nullptr;
   StrongRefPtr<GFXWindowTarget> mWindowTargetRef;
   ScreenShot* mScreenShot = nullptr;
   VideoFrameGrabberGL* mFrameGrabber = nullptr;
   Vector<String> mExtensions;
   bool mHasDebugMarker = false;
   bool mHasKhrDebug = false;
};
