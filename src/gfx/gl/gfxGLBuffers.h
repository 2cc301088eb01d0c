#pragma once

// OpenGL vertex and index buffers, vertex array records and sync fences. A lock hands out CPU
// memory (frame scratch when it fits, else the buffer's own block); the unlock uploads exactly the
// locked range. A whole-buffer lock orphans the old store first, so a buffer rewritten every frame
// never waits for draws still reading it.

#include "gfx/gfxFence.h"
#include "gfx/gfxOcclusionQuery.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gl/gfxGLDevice.h"

typedef unsigned int GLenum;
typedef unsigned int GLuint;

class GFXGLDevice;
struct GFXGLVertexArray;

/// The GL buffer and its upload rules, shared by vertex and index buffers.
class GFXGLBufferStorage
{
public:
   GFXGLBufferStorage(GLenum target, GFXBufferKind kind, U32 size);
   ~GFXGLBufferStorage();
   GFXGLBufferStorage(const GFXGLBufferStorage&) = delete;
   GFXGLBufferStorage& operator=(const GFXGLBufferStorage&) = delete;

   /// CPU memory for bytes [offset, offset + size) of the buffer; null for a range outside it.
   void* lock(U32 offset, U32 size);
   /// Uploads what the lock handed out.
   void unlock();
   bool isLocked() const { return mLocked; }

   /// Reads the contents back into a shadow copy and deletes the buffer.
   void release();
   /// Makes the buffer again, refilled from the shadow copy.
   void resurrect();

   GLuint name() const { return mName; }
   GLenum target() const { return mTarget; }
   U32 size() const { return mSize; }

private:
   void bind();

   GLuint mName = 0;
   GLenum mTarget;
   GFXBufferKind mKind;
   U32 mSize;
   /// Whether the GL store exists yet (it is made by the first upload).
   bool mHasStore = false;
   bool mLocked = false;
   U32 mLockOffset = 0;
   U32 mLockSize = 0;
   U8* mLockMemory = nullptr;
   U32 mScratchLevel = 0;
   bool mFromScratch = false;
   /// The buffer's own block for locks the frame scratch cannot hold.
   U8* mHeap = nullptr;
   U32 mHeapSize = 0;
   /// Contents kept over a release.
   U8* mShadow = nullptr;
};

class GFXGLVertexBuffer : public GFXVertexBuffer
{
public:
   GFXGLVertexBuffer(GFXGLDevice* device, U32 vertexCount, const GFXVertFormat* format, U32 vertexSize,
                     GFXBufferKind kind);
   ~GFXGLVertexBuffer() override;

   void lock(U32 vertexStart, U32 vertexEnd, void** vertexPointer) override;
   void unlock() override;
   void releaseForReset() override;
   void resurrect() override;

   GLuint glName() const { return mStorage.name(); }
   /// The buffer's own vertex array (static and dynamic buffers); volatile ones use the device's.
   GFXGLVertexArray* vertexArray() { return mKind == GFXBufferKindVolatile ? nullptr : &mVertexArray; }

private:
   GFXGLBufferStorage mStorage;
   GFXGLVertexArray mVertexArray;
};

class GFXGLPrimitiveBuffer : public GFXPrimitiveBuffer
{
public:
   GFXGLPrimitiveBuffer(GFXGLDevice* device, U32 indexCount, U32 primitiveCount, GFXBufferKind kind);

   void lock(U32 indexStart, U32 indexEnd, U16** indexPointer) override;
   void unlock() override;
   void prepare() override {}
   void releaseForReset() override;
   void resurrect() override;

   GLuint glName() const { return mStorage.name(); }

private:
   GFXGLBufferStorage mStorage;
};

/// A fence over a GL sync object.
class GFXGLSyncFence : public GFXFence
{
public:
   ~GFXGLSyncFence() override;
   void issue() override;
   FenceStatus getStatus() const override;
   void block() override;
   void releaseForReset() override;
   void resurrect() override {}
   String describe() const override;

private:
   void* mSync = nullptr;
};

/// An occlusion query over GL_SAMPLES_PASSED; a query never begun answers "not occluded".
class GFXGLOcclusionQuery : public GFXOcclusionQuery
{
public:
   ~GFXGLOcclusionQuery() override;
   bool begin() override;
   void stop() override;
   OcclusionQueryStatus resultStatus(bool wait, U32* pixels = nullptr) override;
   void releaseForReset() override;
   void resurrect() override {}
   String describe() const override { return String(); }

private:
   GLuint mName = 0;
   bool mBegun = false;
};
