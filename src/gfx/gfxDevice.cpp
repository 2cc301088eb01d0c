/*
 * Binding calls record what the caller wants and mark it dirty; applyPendingStates later hands the
 * changed parts to the back-end, or everything when forced. Draws queued in the draw util go out
 * before a binding, matrix or viewport setter changes anything, so they keep their place in the
 * drawing order. Render targets and viewports have dirty flags of their own, which
 * flushRenderTarget deals with at the end of a pass. One device is current at a time: the
 * constructor installs it, and destroyCurrent tells listeners before taking it down.
 */
#include "gfx/gfxDevice.h"

#include "app/version.h"
#include "core/util/chunkedHashTable.h"
#include "core/util/consoleSeam.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxCubemap.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexFormat.h"

#include <algorithm>
#include <cmath>

GFXDevice* GFXDevice::smCurrentDevice = nullptr;
const Swizzle<U8, 4>* GFXDevice::smDeviceSwizzle32 = nullptr;

namespace
{
U32 nextDeviceSerial()
{
   // The first device gets serial 1, and each later one the next number.
   static U32 sLastSerial = 0;
   return ++sLastSerial;
}
} // namespace

// Keyed by the description's hash. The strong references keep a block alive until the device goes,
// even when nothing has it bound.
struct GFXDevice::StateBlockCache
{
   ChunkedHashTable<U32, StrongRefPtr<GFXStateBlock>> blocks{512};
};

// --- GFXDeviceStatistics ---------------------------------------------------------------------------------

void GFXDeviceStatistics::clear()
{
   polyCount = 0;
   drawCalls = 0;
   renderTargetChanges = 0;
}

void GFXDeviceStatistics::assignPrefix(const char* prefix)
{
   // The prefix "$GFXDeviceStatistics::" gives "$GFXDeviceStatistics::polyCount". The names are
   // built once here, so publish need not join them every frame.
   mPolyCountVariable = String(prefix) + "polyCount";
   mDrawCallsVariable = String(prefix) + "drawCalls";
   mRenderTargetChangesVariable = String(prefix) + "renderTargetChanges";
}

void GFXDeviceStatistics::publish() const
{
   // Without a prefix there are no variable names, so nothing is written.
   if (mPolyCountVariable.hasNoChars())
      return;
   Con::writeVariable(mPolyCountVariable.chars(), String::formatted("%d", polyCount).chars());
   Con::writeVariable(mDrawCallsVariable.chars(), String::formatted("%d", drawCalls).chars());
   Con::writeVariable(mRenderTargetChangesVariable.chars(),
                      String::formatted("%d", renderTargetChanges).chars());
}

// Call it on the earlier snapshot with the later counts as the argument: a snapshot of 100
// polygons against 250 now becomes 150.
void GFXDeviceStatistics::takeDifference(const GFXDeviceStatistics& other)
{
   polyCount = other.polyCount - polyCount;
   drawCalls = other.drawCalls - drawCalls;
   renderTargetChanges = other.renderTargetChanges - renderTargetChanges;
}

// Copies the counts only. The variable names stay with their object, so a snapshot taken from the
// device's statistics does not start publishing under the same names.
GFXDeviceStatistics& GFXDeviceStatistics::operator=(const GFXDeviceStatistics& other)
{
   polyCount = other.polyCount;
   drawCalls = other.drawCalls;
   renderTargetChanges = other.renderTargetChanges;
   return *this;
}

// --- construction and destruction --------------------------------------------------------------------

GFXDevice::GFXDevice()
    : mSerial(nextDeviceSerial()), mStateBlockCache(new StateBlockCache),
      mFrustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 1.0f, MatrixF::Identity)
{
   // The newest device becomes current; an earlier one is neither deleted nor told.
   smCurrentDevice = this;
   GFXShader::addGlobalShaderMacro("KORVEX", "1");
   GFXShader::addGlobalShaderMacro("KORVEX_VERSION", String::formatted("%u", getVersionNumber()));
   GFXShader::addGlobalShaderMacro("KORVEX_OS_WIN32", String());
}

GFXDevice::~GFXDevice()
{
   // A newer device may have become current since, and its pointer must stay.
   if (smCurrentDevice == this)
      smCurrentDevice = nullptr;

   // The bindings are strong references. They are dropped while the texture manager still exists,
   // so that textures held only by them do not outlive it.
   mCurrentPrimitiveBuffer = nullptr;
   for (VertexStream& stream : mVertexStreams)
      stream.buffer = nullptr;
   for (TextureStage& stage : mTextureStages)
   {
      stage.appliedTexture = nullptr;
      stage.pendingTexture = nullptr;
      stage.appliedCubemap = nullptr;
      stage.pendingCubemap = nullptr;
   }

   if (mTextureManager)
   {
      mTextureManager->cleanupCache(0);
      delete mTextureManager;
      mTextureManager = nullptr;
   }

   // A block that is still applied or pending survives the cache through the references below and
   // goes when they are cleared.
   delete mStateBlockCache;
   mStateBlockCache = nullptr;
   mAppliedStateBlock = nullptr;
   mPendingStateBlock = nullptr;
   mCurrentConstBuffer = nullptr;

   // Resources that outlive their device keep existing, unlinked.
   while (GFXResource* resource = mResourceListHead)
   {
      // The head moves on before the links are cleared, since the way to the next resource would
      // be lost otherwise.
      mResourceListHead = resource->mNextResource;
      resource->mPreviousResource = nullptr;
      resource->mNextResource = nullptr;
      resource->mOwningDevice = nullptr;
   }

   mTargetToDeactivate = nullptr;
   mActiveTarget = nullptr;
   mTargetStack.clear();
   // Already null when destroyCurrent ran teardown first; deleting null does nothing.
   delete mDrawUtil;
}

GFXDevice::DeviceEventSignal& GFXDevice::eventSignal()
{
   // Made at the first call and tied to no device, so listeners can subscribe before a device
   // exists and stay subscribed when it is replaced.
   static DeviceEventSignal signal;
   return signal;
}

namespace
{
/// The marker behind GFXTextureTarget::defaultDepthStencil: belongs to no device and no manager,
/// has no pixels, and outlives every reference (the last one going does not delete it).
class DefaultDepthStencilMarker final : public GFXTextureObject
{
public:
   DefaultDepthStencilMarker() : GFXTextureObject(nullptr, nullptr) {}
   GFXLockedRect* lock(U32, RectI*) override { return nullptr; }
   void unlockLevel(U32) override {}
   bool readIntoBitmap(GBitmap*) override { return false; }
   void releaseForReset() override {}
   void resurrect() override {}
   String describe() const override { return String("default depth-stencil"); }

protected:
   void destroySelf() override {}
};
} // namespace

GFXTextureObject* GFXTextureTarget::defaultDepthStencil()
{
   // Made once and never destroyed, so references held by other statics stay valid at exit.
   static GFXTextureObject* marker = new DefaultDepthStencilMarker;
   return marker;
}

const GFXTexHandle& GFXDevice::defaultDepthStencilHandle()
{
   static const GFXTexHandle handle(GFXTextureTarget::defaultDepthStencil());
   return handle;
}

bool GFXDevice::destroyCurrent()
{
   // The shared textures are freed first, while the device that made them is still there.
   GFXTexHandle::ONE.free();
   GFXTexHandle::ZERO.free();
   GFXTexHandle::ZUP.free();
   // Listeners run before teardown, so they can still use the current device to let go of what
   // they hold. The event is raised even when there is no device.
   eventSignal().raiseUntilFalse(GFXDeviceEventDestroy);
   if (GFXDevice* device = smCurrentDevice)
   {
      device->teardown();
      delete device;
   }
   smCurrentDevice = nullptr;
   return true;
}

// Deletes the draw util before the destructor starts, so it goes while the device is still whole.
// The pointer is cleared because the destructor deletes it again.
void GFXDevice::teardown()
{
   delete mDrawUtil;
   mDrawUtil = nullptr;
}

void GFXDevice::assignAdapter(const GFXAdapter& adapter)
{
   mAdapter = adapter;
}

void GFXDevice::completeInit()
{
   // Raised before the three shared textures are filled below, so a listener cannot count on them
   // yet.
   eventSignal().raiseUntilFalse(GFXDeviceEventInit);
   mStatistics.assignPrefix("$GFXDeviceStatistics::");

   // The three small textures every renderer may bind without loading anything. Each gets a
   // bitmap of its own: making a texture builds reduced levels into the bitmap, which a refill of
   // level 0 alone would leave holding the previous colour.
   const auto solid = [](GFXTexHandle& handle, const ColorI& color, GFXTexProfile* profile)
   {
      // The bitmap is a local, so the handle must be done with it once assignBitmap returns.
      GBitmap bitmap(2, 2, false, GFXFormatR8G8B8A8);
      bitmap.fill(color);
      handle.assignBitmap(&bitmap, profile, false);
   };
   solid(GFXTexHandle::ONE, ColorI(255, 255, 255, 255), &GFXDefaultStaticDiffuseProfile);
   solid(GFXTexHandle::ZERO, ColorI(0, 0, 0, 0), &GFXDefaultStaticDiffuseProfile);
   // Read as a normal, with c / 255 * 2 - 1 per channel, this is about (0.004, 0.004, 1): straight
   // out of the surface.
   solid(GFXTexHandle::ZUP, ColorI(128, 128, 255, 255), &GFXDefaultStaticNormalMapProfile);
}

GFXDrawUtil* GFXDevice::drawUtilOnDemand()
{
   // After teardown the pointer is null again, so another call would make a new one.
   if (!mDrawUtil)
      mDrawUtil = new GFXDrawUtil(this);
   return mDrawUtil;
}

void GFXDevice::flagAllResources()
{
   for (GFXResource* resource = mResourceListHead; resource; resource = resource->nextResource())
      resource->setFlagged(true);
}

void GFXDevice::unflagAllResources()
{
   for (GFXResource* resource = mResourceListHead; resource; resource = resource->nextResource())
      resource->setFlagged(false);
}

// --- frames ------------------------------------------------------------------------------------------

bool GFXDevice::startRender()
{
   // Cleared before the event, so that drawing done by its listeners counts towards the new frame.
   mStatistics.clear();
   eventSignal().raiseUntilFalse(GFXDeviceEventStartOfFrame);
   return beginScene();
}

void GFXDevice::finishRender()
{
   // Listeners run while the scene is still open and can draw. Publishing comes last, so the
   // variables include what they drew.
   eventSignal().raiseUntilFalse(GFXDeviceEventEndOfFrame);
   closeScene();
   mStatistics.publish();
}

// --- binding -------------------------------------------------------------------------------------------

void GFXDevice::drawQueuedDraws()
{
   if (!mDrawUtil || !mDrawUtil->hasQueuedDraws())
   {
      mDrawsQueued = false;
      return;
   }
   // The queue draws with its own state; what the caller had set (the state block, the textures,
   // the first vertex stream) is set again afterwards. A state block alone therefore need not
   // draw the queue.
   const StrongRefPtr<GFXStateBlock> block = nextStateBlock();
   // Strong references, because the queue may rebind these stages and drop the last other
   // reference to a texture.
   StrongRefPtr<GFXTextureObject> textures[TextureStageCount];
   StrongRefPtr<GFXCubemap> cubemaps[TextureStageCount];
   TextureStageKind kinds[TextureStageCount];
   for (U32 i = 0; i < TextureStageCount; i++)
   {
      const TextureStage& slot = mTextureStages[i];
      kinds[i] = slot.kind;
      // A dirty stage has a binding the back-end has not seen yet; that is the one the caller
      // expects back.
      textures[i] = slot.dirty ? slot.pendingTexture : slot.appliedTexture;
      cubemaps[i] = slot.dirty ? slot.pendingCubemap : slot.appliedCubemap;
   }
   const StrongRefPtr<GFXVertexBuffer> stream = mVertexStreams[0].buffer;
   const U32 frequency = mVertexStreams[0].frequency;
   mDrawUtil->flushQueuedDraws();
   if (block)
      applyStateBlock(block);
   // Restoring goes through the ordinary setters, so a stage the queue left alone compares equal
   // and is not marked dirty.
   for (U32 i = 0; i < TextureStageCount; i++)
      if (kinds[i] == StageCubemap)
         bindCubemap(i, cubemaps[i]);
      else
         bindTexture(i, textures[i]);
   bindVertexBuffer(stream, 0, frequency);
}

void GFXDevice::bindTexture(U32 stage, GFXTextureObject* texture)
{
   flushQueuedDraws();
   TextureStage& slot = mTextureStages[stage];
   // Compares with what the next pass would leave bound, not with what the back-end has now. With
   // A applied and B pending, binding A must be recorded, or B would still go out.
   GFXTextureObject* current = slot.dirty ? slot.pendingTexture.get() : slot.appliedTexture.get();
   if (slot.kind == StagePlainTexture && current == texture)
      return;
   mStateDirty = true;
   mTexturesDirty = true;
   slot.dirty = true;
   slot.pendingTexture = texture;
   slot.kind = StagePlainTexture;
   // A stage holds one kind at a time. Dropping both cubemap references keeps a replaced cubemap
   // from being held alive by a stage that no longer uses it.
   slot.pendingCubemap = nullptr;
   slot.appliedCubemap = nullptr;
}

void GFXDevice::bindCubemap(U32 stage, GFXCubemap* cubemap)
{
   flushQueuedDraws();
   TextureStage& slot = mTextureStages[stage];
   GFXCubemap* current = slot.dirty ? slot.pendingCubemap.get() : slot.appliedCubemap.get();
   // The kind is compared too: a null cubemap on a stage that holds a plain texture is still a
   // change.
   if (slot.kind == StageCubemap && current == cubemap)
      return;
   mStateDirty = true;
   mTexturesDirty = true;
   slot.dirty = true;
   slot.pendingCubemap = cubemap;
   slot.kind = StageCubemap;
   slot.pendingTexture = nullptr;
   slot.appliedTexture = nullptr;
}

void GFXDevice::applyVertexFormat(const GFXVertFormat& format)
{
   GFXVertexDecl* decl = format.resolveDecl();
   // A format that resolves to no declaration leaves the current one in place.
   if (decl && decl != mCurrentVertexDecl)
   {
      mCurrentVertexDecl = decl;
      mVertexDeclDirty = true;
      mStateDirty = true;
   }
}

void GFXDevice::bindVertexBuffer(GFXVertexBuffer* buffer, U32 stream, U32 frequency)
{
   flushQueuedDraws();
   // Only stream 0 chooses the vertex declaration; buffers on other streams supply data under it.
   // Unbinding stream 0 keeps the last declaration.
   if (buffer && stream == 0)
   {
      GFXVertexDecl* decl = buffer->format().resolveDecl();
      if (decl != mCurrentVertexDecl)
      {
         mCurrentVertexDecl = decl;
         mVertexDeclDirty = true;
         mStateDirty = true;
      }
   }
   VertexStream& slot = mVertexStreams[stream];
   if (slot.buffer.get() != buffer)
   {
      slot.buffer = buffer;
      slot.bufferDirty = true;
      mStateDirty = true;
   }
   // Tracked apart from the buffer, so changing only the frequency does not send the buffer again.
   if (slot.frequency != frequency)
   {
      slot.frequency = frequency;
      slot.frequencyDirty = true;
      mStateDirty = true;
   }
}

void GFXDevice::bindPrimitiveBuffer(GFXPrimitiveBuffer* buffer)
{
   flushQueuedDraws();
   if (mCurrentPrimitiveBuffer.get() == buffer)
      return;
   mCurrentPrimitiveBuffer = buffer;
   mPrimitiveBufferDirty = true;
   mStateDirty = true;
}

void GFXDevice::applyPrimitiveBuffer(GFXPrimitiveBuffer* buffer)
{
   if (buffer)
      buffer->prepare();
}

// --- state blocks --------------------------------------------------------------------------------------

StrongRefPtr<GFXStateBlock> GFXDevice::stateBlockFor(const GFXRenderStateDesc& desc)
{
   // Equal descriptions share a block; so do different ones whose keys collide.
   auto [entry, inserted] = mStateBlockCache->blocks.insertUnique(desc.hashKey(), nullptr);
   // Null marks a key seen for the first time: insertUnique put the empty entry in, so one search
   // serves both the lookup and the insertion.
   if (entry->value.isNull())
   {
      entry->value = newStateBlockObject(desc);
      entry->value->attachToDevice(this);
   }
   return entry->value;
}

void GFXDevice::applyStateBlock(GFXStateBlock* block)
{
   // Asking for the applied block cancels a pending change. With A applied and B pending, a
   // request for A drops B, and the back-end is not called for either.
   if (mAppliedStateBlock.get() == block)
   {
      mStateBlockDirty = false;
      mPendingStateBlock = block;
      return;
   }
   mStateDirty = true;
   mStateBlockDirty = true;
   mPendingStateBlock = block;
}

void GFXDevice::applyStateDesc(const GFXRenderStateDesc& desc)
{
   applyStateBlock(stateBlockFor(desc));
}

// --- the pending-state pass ----------------------------------------------------------------------------

void GFXDevice::applyPendingStates(bool force)
{
   if (force)
      applyEverything();
   else
      applyPendingChanges();
}

void GFXDevice::applyPendingChanges()
{
   if (!mStateDirty)
      return;
   // Cleared before the work, so a change made by a back-end call during the pass is kept for the
   // next one.
   mStateDirty = false;

   // Gathers the changes to the declaration, buffers and frequencies, so that the vertex input is
   // committed at most once, after all of them are set.
   bool vertexInputChanged = false;
   if (mVertexDeclDirty)
   {
      applyVertexDecl(mCurrentVertexDecl);
      mVertexDeclDirty = false;
      vertexInputChanged = true;
   }
   for (U32 i = 0; i < VertexStreamCount; i++)
   {
      VertexStream& stream = mVertexStreams[i];
      if (stream.bufferDirty)
      {
         applyVertexBuffer(i, stream.buffer);
         stream.bufferDirty = false;
         vertexInputChanged = true;
      }
      if (stream.frequencyDirty)
      {
         applyStreamFrequency(i, stream.frequency);
         stream.frequencyDirty = false;
         vertexInputChanged = true;
      }
   }
   if (mPrimitiveBufferDirty)
   {
      applyPrimitiveBuffer(mCurrentPrimitiveBuffer);
      mPrimitiveBufferDirty = false;
      // This commit also covers the vertex changes above, which is why the other branch runs only
      // when the primitive buffer is unchanged.
      commitVertexInput();
   }
   else if (vertexInputChanged)
      commitVertexInput();

   if (mStateBlockDirty)
   {
      applyStateBlockObject(mPendingStateBlock, false);
      // Recorded only after the back-end has the block, as applyStateBlock compares against it to
      // skip repeated requests.
      mAppliedStateBlock = mPendingStateBlock;
      mStateBlockDirty = false;
   }

   if (mTexturesDirty)
   {
      // Cleared before the loop, so a texture bound from inside a back-end call raises it again
      // for the next pass.
      mTexturesDirty = false;
      // The count is asked again after every stage, as the back-end may change it.
      for (U32 i = 0; i < samplerCount(); i++)
      {
         if (!mTextureStages[i].dirty)
            continue;
         mTextureStages[i].dirty = false;
         applyTextureStage(i);
      }
   }

   flushRenderTarget();
}

void GFXDevice::applyEverything()
{
   // Opens a frame when none is open and closes only a frame it opened itself. Such a frame clears
   // and publishes the statistics and raises the frame events like any other.
   const bool openedFrame = !mInScene;
   if (openedFrame)
      startRender();

   applyVertexDecl(mCurrentVertexDecl);
   for (U32 i = 0; i < VertexStreamCount; i++)
   {
      applyVertexBuffer(i, mVertexStreams[i].buffer);
      applyStreamFrequency(i, mVertexStreams[i].frequency);
   }
   if (mCurrentPrimitiveBuffer)
      mCurrentPrimitiveBuffer->prepare();
   commitVertexInput();

   // A null block has nothing to send, but it is still recorded as applied below.
   if (mPendingStateBlock)
      applyStateBlockObject(mPendingStateBlock, true);
   mAppliedStateBlock = mPendingStateBlock;

   // Ignores the dirty flags. This works because a stage's pending value is kept after it is
   // applied and so still holds what should be bound.
   for (U32 i = 0; i < samplerCount(); i++)
      applyTextureStage(i);

   flushRenderTarget();

   if (openedFrame)
      finishRender();
}

void GFXDevice::applyTextureStage(U32 stage)
{
   TextureStage& slot = mTextureStages[stage];
   if (slot.kind == StagePlainTexture)
   {
      slot.appliedTexture = slot.pendingTexture;
      applyTextureToStage(stage, slot.appliedTexture);
      return;
   }
   slot.appliedCubemap = slot.pendingCubemap;
   // A stage with no cubemap is cleared through the plain texture path.
   if (slot.appliedCubemap)
      slot.appliedCubemap->setToTexUnit(stage);
   else
      applyTextureToStage(stage, nullptr);
}

// --- drawing records -----------------------------------------------------------------------------------

void GFXDevice::drawPrimitiveRecord(const GFXPrimitive& primitive)
{
   drawIndexedPrims(primitive.type, primitive.startVertex, primitive.minIndex, primitive.numVertices,
                    primitive.startIndex, primitive.numPrimitives);
}

// Needs a bound primitive buffer and an index below its primitiveCount.
void GFXDevice::drawPrimBufferPrim(U32 index)
{
   drawPrimitiveRecord(mCurrentPrimitiveBuffer->primitives()[index]);
}

void GFXDevice::drawAllPrimBufferPrims()
{
   for (U32 i = 0; i < mCurrentPrimitiveBuffer->primitiveCount(); i++)
      drawPrimBufferPrim(i);
}

// --- render targets ------------------------------------------------------------------------------------

void GFXDevice::bindRenderTarget(GFXTarget* target)
{
   flushQueuedDraws();
   if (mActiveTarget.get() == target)
      return;
   // While the target is clean, the active one is what the back-end is using, so the first change
   // remembers it for deactivation. Further changes before the flush leave that alone: going from
   // A to B to C deactivates A, and B is never put to use.
   if (!mTargetDirty)
   {
      if (mTargetToDeactivate)
         mTargetToDeactivate->deactivate();
      mTargetToDeactivate = mActiveTarget;
   }
   mTargetDirty = true;
   mActiveTarget = target;
   // A new target resets the viewport to its full size, so a caller's own viewport has to be set
   // after the target. Unbinding keeps the viewport.
   if (target)
      applyViewport(RectI(Point2I(0, 0), target->targetSize()));
}

void GFXDevice::pushTargetStack()
{
   flushQueuedDraws();
   mTargetStack.push_back(mActiveTarget);
}

void GFXDevice::popTargetStack()
{
   flushQueuedDraws();
   // Bound before the entry is removed, so the stack still holds the target during the call.
   // Viewports are not stacked: if the target changes, the bind sets the full size again. Each pop
   // needs an earlier push.
   bindRenderTarget(mTargetStack.last());
   mTargetStack.pop_back();
}

void GFXDevice::applyViewport(const RectI& rect)
{
   flushQueuedDraws();
   // Without a bound target there is nothing to clip against yet: the rectangle is kept as given
   // and clipped when a target is bound. A rectangle wholly outside the target has no extent.
   // The far edges in 64 bits: a view placed or sized at the integer limits must not wrap.
   const S64 left = std::max(rect.point.x, 0);
   const S64 top = std::max(rect.point.y, 0);
   // The far edges are inclusive. A view at x = -10 with width 100 runs from 0 to 89, so its width
   // becomes 90; on a target 64 wide the right edge drops to 63 and the width to 64.
   S64 right = S64(rect.point.x) + rect.extent.x - 1;
   S64 bottom = S64(rect.point.y) + rect.extent.y - 1;
   if (mActiveTarget.get())
   {
      const Point2I size = mActiveTarget->targetSize();
      right = std::min<S64>(size.x - 1, right);
      bottom = std::min<S64>(size.y - 1, bottom);
   }
   // A view starting at x = 200 on a target 100 wide has left 200 and right 99. The width would be
   // -100, and the lower bound makes it 0.
   const RectI clipped(S32(left), S32(top), RectMath::clampToS32(std::max<S64>(right - left + 1, 0)),
                       RectMath::clampToS32(std::max<S64>(bottom - top + 1, 0)));
   if (clipped == mViewport)
      return;
   // The state stays clean: the next flush of the render target sets the viewport.
   mViewport = clipped;
   mViewportDirty = true;
}

// --- transforms and frustum ----------------------------------------------------------------------------

void GFXDevice::pushWorldMatrix()
{
   flushQueuedDraws();
   mClipSpace = false;
   // The new top starts as a copy of the old one, so multiplyWorld builds on the parent transform
   // and a pop brings the parent back untouched. The array must have room for one more entry.
   mWorldMatrix[mWorldStackTop + 1] = mWorldMatrix[mWorldStackTop];
   mWorldStackTop++;
   mStateDirty = true;
}

void GFXDevice::popWorldMatrix()
{
   flushQueuedDraws();
   mClipSpace = false;
   // Only the index moves; the old entry stays until a later push overwrites it. The pop must
   // match an earlier push.
   mWorldStackTop--;
   mStateDirty = true;
}

void GFXDevice::setWorldMatrix(const MatrixF& matrix)
{
   flushQueuedDraws();
   mClipSpace = false;
   mWorldMatrix[mWorldStackTop] = matrix;
   mStateDirty = true;
}

void GFXDevice::multiplyWorld(const MatrixF& matrix)
{
   flushQueuedDraws();
   mClipSpace = false;
   mWorldMatrix[mWorldStackTop].mul(matrix);
   mStateDirty = true;
}

void GFXDevice::setViewMatrix(const MatrixF& matrix)
{
   flushQueuedDraws();
   mClipSpace = false;
   mViewMatrix = matrix;
   mStateDirty = true;
}

void GFXDevice::setProjectionMatrix(const MatrixF& matrix)
{
   flushQueuedDraws();
   mClipSpace = false;
   mProjectionMatrix = matrix;
   mStateDirty = true;
}

// Keeps the stored frustum and the projection matrix in step. setProjectionMatrix changes the
// matrix alone, after which readFrustum and screenScaleAtUnitDistance still answer from the last
// frustum given here. The result refers to the device's own matrix and changes with the next
// projection.
const MatrixF& GFXDevice::applyFrustum(const ViewFrustum& frustum, bool rotate)
{
   mFrustum = frustum;
   mFrustum.buildProjectionMatrix(&mProjectionMatrix, rotate);
   mStateDirty = true;
   return mProjectionMatrix;
}

const MatrixF& GFXDevice::applyFrustumPlanes(F32 left, F32 right, F32 bottom, F32 top, F32 nearDist,
                                             F32 farDist, bool rotate)
{
   ViewFrustum frustum = mFrustum;
   // setAll takes top before bottom, the reverse of this function's order; swapping them would
   // flip the picture.
   frustum.setAll(false, left, right, top, bottom, nearDist, farDist, MatrixF::Identity);
   return applyFrustum(frustum, rotate);
}

void GFXDevice::applyOrthoPlanes(F32 left, F32 right, F32 bottom, F32 top, F32 nearDist, F32 farDist,
                                 bool rotate)
{
   ViewFrustum frustum = mFrustum;
   frustum.setAll(true, left, right, top, bottom, nearDist, farDist, MatrixF::Identity);
   applyFrustum(frustum, rotate);
}

void GFXDevice::readFrustum(F32* left, F32* right, F32* bottom, F32* top, F32* nearDist, F32* farDist,
                            bool* orthographic) const
{
   // Each output is optional: a null pointer skips that value.
   if (left)
      *left = mFrustum.getNearLeft();
   if (right)
      *right = mFrustum.getNearRight();
   if (bottom)
      *bottom = mFrustum.getNearBottom();
   if (top)
      *top = mFrustum.getNearTop();
   if (nearDist)
      *nearDist = mFrustum.getNearDist();
   if (farDist)
      *farDist = mFrustum.getFarDist();
   if (orthographic)
      *orthographic = mFrustum.isOrtho();
}

// Gives pixels per world unit, horizontally and vertically. It needs a bound target, whose scale
// turns the viewport's size into pixels, and a frustum of non-zero width and height.
Point2F GFXDevice::screenScaleAtUnitDistance() const
{
   const S32 scale = S32(mActiveTarget->scale());
   const S32 width = mViewport.extent.x * scale;
   const S32 height = mViewport.extent.y * scale;
   const F32 frustumWidth = std::fabs(mFrustum.getNearRight() - mFrustum.getNearLeft());
   const F32 frustumHeight = std::fabs(mFrustum.getNearTop() - mFrustum.getNearBottom());
   // Size does not depend on distance here: 800 pixels across a frustum 20 units wide give 40
   // pixels per unit.
   if (mFrustum.isOrtho())
      return Point2F(F32(width) / frustumWidth, F32(height) / frustumHeight);
   const F32 nearDist = mFrustum.getNearDist();
   // The frustum's width is measured at the near plane, so it is scaled out to distance 1. With
   // 800 pixels, near distance 0.1 and near width 0.2, one unit covers 800 * 0.1 / 0.2 = 400
   // pixels.
   return Point2F(F32(width) * nearDist / frustumWidth, F32(height) * nearDist / frustumHeight);
}

// --- GFXMatrixStateGuard ------------------------------------------------------------------------------

GFXMatrixStateGuard::GFXMatrixStateGuard()
{
   save();
   mArmed = true;
}

GFXMatrixStateGuard::~GFXMatrixStateGuard()
{
   // A call to restore disarms the guard, so the destructor does not pop the world matrix a second
   // time.
   if (mArmed)
      restore();
}

void GFXMatrixStateGuard::save()
{
   GFXDevice* device = GFXDevice::get();
   mViewport = device->viewport();
   mProjection = device->projectionMatrix();
   mView = device->viewMatrix();
   // The world matrix is saved on the device's own stack and the other three values as copies
   // here. Code inside the guard must therefore balance its own world pushes and pops.
   device->pushWorldMatrix();
   mSaved = true;
}

void GFXMatrixStateGuard::restore()
{
   GFXDevice* device = GFXDevice::get();
   device->popWorldMatrix();
   device->setViewMatrix(mView);
   // Only the matrix comes back; the device's frustum stays as it was last set.
   device->setProjectionMatrix(mProjection);
   // The viewport is clipped again, against the target bound at this moment.
   device->applyViewport(mViewport);
   mSaved = false;
   mArmed = false;
}

// --- GFXDebugEventScope -------------------------------------------------------------------------------

namespace
{
U8 channelByte(F32 channel)
{
   // Rounds to nearest and clamps: 0.5 gives 128, and a channel of 2.0 gives 255.
   return U8(std::clamp(channel * 255.0f + 0.5f, 0.0f, 255.0f));
}
} // namespace

// Opens a debug event that the destructor closes, so nested scopes close in reverse order. A
// current device is needed at both ends.
GFXDebugEventScope::GFXDebugEventScope(const ColorF& color, const char* name)
{
   const ColorI asBytes(channelByte(color.red), channelByte(color.green), channelByte(color.blue),
                        channelByte(color.alpha));
   GFXDevice::get()->beginDebugEvent(asBytes, name);
}

GFXDebugEventScope::~GFXDebugEventScope()
{
   GFXDevice::get()->endDebugEvent();
}
