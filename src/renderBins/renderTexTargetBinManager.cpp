/*
 * Keeps a chain of render targets with their colour textures, binds the current entry for drawing
 * and then publishes its textures under a name. Building the chain only sizes the arrays; the
 * textures are made when beginTargetRender finds that the size no longer fits. endTargetRender
 * must follow it to resolve the target, restore the device's previous one and publish. A
 * start-of-frame event moves on to the next chain entry, and texture events tear the chain down or
 * rebuild it. The last part draws the bin's meshes pass by pass, in batches that share one
 * material setup.
 */
#include "renderBins/renderTexTargetBinManager.h"

#include "console/console.h"
#include "console/enumConsoleType.h"
#include "console/simEngineExports.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxTextureProfile.h"
#include "materials/matInstance.h"
#include "materials/processedMaterial.h"
#include "math/mLazyMatrixSet.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "shaderGeneration/conditionerFeature.h"

#include <algorithm>

IMPLEMENT_CONOBJECT(RenderTexTargetBinManager);
DefineSimCreateExport(RenderTexTargetBinManager);
ConsoleDocClass(RenderTexTargetBinManager,
                "@brief The base of bins that draw into a texture of their own, published under a "
                "target name that post effects and shaders read.\n\n"
                "@ingroup RenderBin\n");

namespace
{
const EngineEnumTable::Value kTargetSizeValues[] = {
    {RenderTexTargetBinManager::WindowSize, "windowsize", "Render to the size of the window."},
    {RenderTexTargetBinManager::WindowSizeScaled, "windowsizescaled",
     "Render to the size of the window, scaled to the render target's size."},
    {RenderTexTargetBinManager::FixedSize, "fixedsize",
     "Don't scale the target texture, and render to its default size."},
};
// The count must match the number of entries in kTargetSizeValues.
const EngineEnumTable kTargetSizeTable = {3, kTargetSizeValues};

const EngineTypeInfo* engineTypeRenderTexTargetSize()
{
   // Built on the first call, so the static initialiser of sTargetSizeType can already use it.
   static EngineZeroedTypeInfo type("RenderTexTargetSize", engineApiGlobalScope(), EngineTypeKindEnum,
                                    sizeof(S32),
                                    "How a texture-target bin sizes its target.\n@ingroup RenderBin",
                                    EngineTypeInstantiable, nullptr, &kTargetSizeTable);
   return &type;
}
} // namespace

S32 TypeRenderTexTargetSize = -1;

namespace
{
EnumConsoleType<S32> sTargetSizeType(&TypeRenderTexTargetSize, "TypeRenderTexTargetSize",
                                     engineTypeRenderTexTargetSize());
} // namespace

// The size is kept twice because _setupTargets zeroes mTargetSize; mFixedSize preserves it for
// beginTargetRender.
RenderTexTargetBinManager::RenderTexTargetBinManager(const char* type, F32 renderOrder, F32 processAddOrder,
                                                     GFXFormat format, const Point2I& size, U32 chainLength)
    : Parent(type, renderOrder, processAddOrder), mTargetFormat(format), mTargetSize(size), mFixedSize(size),
      mTargetChainLength(chainLength)
{
   mNamedTarget.setSamplerState(GFXSamplerDesc::clampPoint());
   GFXDevice::eventSignal().insertByOrder(this, &RenderTexTargetBinManager::onDeviceEvent, 0.5f);
   GFXTextureManager::eventSignal().insertByOrder(this, &RenderTexTargetBinManager::onTextureEvent, 0.5f);
}

RenderTexTargetBinManager::~RenderTexTargetBinManager()
{
   _teardownTargets();
   // The signals hold a pointer to this object, so both handlers have to go before it does.
   GFXDevice::eventSignal().removeDelegate(this, &RenderTexTargetBinManager::onDeviceEvent);
   GFXTextureManager::eventSignal().removeDelegate(this, &RenderTexTargetBinManager::onTextureEvent);
   mNamedTarget.unregister();
}

bool RenderTexTargetBinManager::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Until this runs the chain is empty, and _updateTargets fails for any chain length but zero.
   _setupTargets();
   return true;
}

void RenderTexTargetBinManager::onTextureEvent(GFXTexCallbackCode code)
{
   if (code == GFXTexZombify)
      _teardownTargets();
   else if (code == GFXTexResurrect)
      _setupTargets();
}

bool RenderTexTargetBinManager::onDeviceEvent(GFXDeviceEventType event)
{
   if (event == GFXDeviceEventStartOfFrame)
   {
      // With a chain of 2 the index runs 0, 1, 0, 1; with a length of 1 or 0 it stays at 0.
      mTargetChainIdx++;
      if (mTargetChainIdx >= mTargetChainLength)
         mTargetChainIdx = 0;
   }
   return true;
}

Point2I RenderTexTargetBinManager::clampedSize(const Point2I& size)
{
   S32 largest = 4096;
   GFXDevice* device = GFXDevice::get();
   if (device && device->cardProfiler())
      largest = S32(device->cardProfiler()->queryOrDefault("maxTextureSize", 4096));
   // std::clamp needs an upper bound no lower than the lower one. With a limit of 4096, a request
   // for 5000 by 0 becomes 4096 by 1.
   largest = std::max(largest, 1);
   return Point2I(std::clamp(size.x, 1, largest), std::clamp(size.y, 1, largest));
}

bool RenderTexTargetBinManager::resizeTarget(const Point2I& requested)
{
   const Point2I size = clampedSize(requested);
   GFXDevice* device = GFXDevice::get();
   // OpenGL needs an exact match, while other devices keep a target that is large enough. A 1024
   // by 768 target asked for 800 by 600 is remade on OpenGL and kept elsewhere. After
   // _setupTargets the size is 0 by 0, which no clamped request matches, so the textures are made
   // either way.
   if (device && device->adapterKind() == OpenGL)
   {
      if (size == mTargetSize)
         return true;
   }
   else if (mTargetSize.x >= size.x && mTargetSize.y >= size.y)
      return true;
   mTargetSize = size;
   mTargetViewport = RectI(Point2I(0, 0), size);
   return _updateTargets();
}

bool RenderTexTargetBinManager::resizeTargetToDeviceViewport(const Point2I& size)
{
   // The qualified call bypasses a subclass's resizeTarget. The viewport is replaced afterwards
   // because a resize sets it to the whole target.
   const bool resized = RenderTexTargetBinManager::resizeTarget(size);
   if (GFXDevice* device = GFXDevice::get())
      mTargetViewport = device->viewport();
   return resized;
}

GFXTextureObject* RenderTexTargetBinManager::targetTextureAt(U32 slot, S32 entry)
{
   // A negative entry means the current one in the chain.
   const U32 index = entry < 0 ? mTargetChainIdx : U32(entry);
   if (slot >= mNumRenderTargets || index >= mTargetChainLength ||
       mTargetChainTextures.size() != mTargetChainLength * mNumRenderTargets)
      return nullptr;
   return chainTexture(index, slot).get();
}

bool RenderTexTargetBinManager::setTargetFormat(GFXFormat format)
{
   if (format == mTargetFormat)
      return true;
   // The format and the conditioner change before the textures are remade, and stay changed even
   // if that fails.
   mTargetFormat = format;
   if (mTargetConditioner)
      mTargetConditioner->setBufferFormat(format);
   return _updateTargets();
}

void RenderTexTargetBinManager::setChainLength(U32 length)
{
   if (length == mTargetChainLength)
      return;
   // The rebuild drops every texture and restarts at entry 0; the next beginTargetRender makes new
   // ones.
   mTargetChainLength = length;
   _setupTargets();
}

GFXTextureTargetRef RenderTexTargetBinManager::targetAt(U32 entry)
{
   if (entry >= mTargetChain.size())
      return GFXTextureTargetRef();
   return mTargetChain[entry];
}

bool RenderTexTargetBinManager::_setupTargets()
{
   _teardownTargets();
   mTargetChain.setSize(mTargetChainLength);
   // One flat array holds all slots of all entries, so 2 entries with 3 targets need 6. If
   // mNumRenderTargets changes, the lengths disagree and lookups return null until this runs
   // again.
   mTargetChainTextures.setSize(mTargetChainLength * mNumRenderTargets);
   mTargetChainIdx = 0;
   // Forces the next resizeTarget to make textures, whatever size it is asked for.
   mTargetSize.set(0, 0);
   return true;
}

void RenderTexTargetBinManager::_teardownTargets()
{
   mNamedTarget.releaseTextures();
   mTargetChain.clear();
   mTargetChainTextures.clear();
}

bool RenderTexTargetBinManager::_updateTargets()
{
   // The name has no textures from here until endTargetRender publishes again.
   mNamedTarget.releaseTextures();
   GFXDevice* device = GFXDevice::get();
   if (!device || mTargetChain.size() != mTargetChainLength ||
       mTargetChainTextures.size() != mTargetChainLength * mNumRenderTargets)
      return false;
   // A size never set (a chain just built) still makes textures of at least one texel.
   const Point2I size = clampedSize(mTargetSize);
   bool allMade = true;
   for (U32 i = 0; i < mTargetChainLength; i++)
   {
      // Existing target objects are reused; only their textures are replaced.
      if (!mTargetChain[i])
         mTargetChain[i] = device->newTextureTarget();
      for (U32 j = 0; j < mNumRenderTargets; j++)
      {
         GFXTexHandle& texture = chainTexture(i, j);
         const bool made = texture.assignNew(
             U32(size.x), U32(size.y), mTargetFormat, &GFXDefaultRenderTargetProfile,
             String::formatted("%s() - (line %d)", "RenderTexTargetBinManager::_updateTargets", 155), 1, 0);
         // One failure doesn't stop the loop, so the remaining textures are still made and
         // attached.
         allMade = allMade && made;
         if (mTargetChain[i])
            mTargetChain[i]->attachTexture(GFXTextureTarget::RenderSlot(GFXTextureTarget::Color0 + j),
                                           texture.get());
      }
   }
   return allMade;
}

bool RenderTexTargetBinManager::beginTargetRender(SceneRenderState* state, bool preserve)
{
   // Cleared first so that after any early return endTargetRender won't pop a target that was
   // never pushed.
   mActive = false;
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return false;
   if (mTargetSizeType == FixedSize)
   {
      // A chain just built has no size yet; a fixed-size bin takes the one it was made with.
      if (mTargetSize.x == 0 && mTargetSize.y == 0)
         resizeTarget(mFixedSize);
   }
   else
   {
      // The window size is read from the target bound now, so this must happen before the bin
      // binds its own.
      const GFXTarget* active = device->activeRenderTarget();
      const Point2I window = active ? active->targetSize() : Point2I(0, 0);
      // A minimised (empty) window has nothing to follow: draw nothing rather than into nothing.
      if (window.x <= 0 || window.y <= 0)
         return false;
      // Scaling truncates: a width of 1023 at 0.5 gives 511. A result of zero is raised to 1 by
      // clampedSize.
      if (mTargetSizeType == WindowSize)
         resizeTarget(window);
      else
         resizeTarget(Point2I(S32(F32(window.x) * mTargetScale.x), S32(F32(window.y) * mTargetScale.y)));
   }
   if (mTargetChainLength == 0)
      return false;
   GFXTextureTargetRef target = targetAt(mTargetChainIdx);
   if (!target)
      return false;
   // Binding a target without a colour texture would draw into an incomplete framebuffer.
   if (!targetTextureAt(0))
      return false;
   // Attached on every call, so the target follows the depth texture the render pass has at that
   // moment.
   if (mRenderPass)
      target->attachTexture(GFXTextureTarget::DepthStencil, mRenderPass->depthTargetTexture());
   // Every back-end keeps a target's contents while another is bound: nothing to preserve.
   (void)preserve;
   device->pushTargetStack();
   device->bindRenderTarget(target);
   device->applyViewport(mTargetViewport);
   mActive = true;
   return true;
}

void RenderTexTargetBinManager::endTargetRender(SceneRenderState* state)
{
   const bool wasActive = mActive;
   mActive = false;
   if (wasActive && GFXDevice::get())
   {
      // The chain index moves only at the start of a frame or on a rebuild, so within a frame this
      // is the entry beginTargetRender bound. It is resolved before the previous target returns.
      if (GFXTextureTargetRef target = targetAt(mTargetChainIdx))
         target->resolve();
      GFXDevice::get()->popTargetStack();
   }
   // Publishing doesn't depend on wasActive, so it also happens when nothing was bound.
   for (U32 i = 0; i < mNumRenderTargets && i < NamedTexTarget::MaxTextures; i++)
      mNamedTarget.putTexture(i, targetTextureAt(i));
   mNamedTarget.setViewport(mTargetViewport);
}

// --- pass-major mesh drawing ----------------------------------------------------------------------

void RenderTexTargetBinManager::applyElement(SceneRenderState* state, SceneData& sceneData,
                                             MatInstance* material, MeshRenderInst* inst,
                                             const PassMajorDraw& draw)
{
   // Needs a render pass. The element's matrices are set before the material reads them, and the
   // scene data is refilled before its constants are applied.
   LazyMatrixSet& matrices = mRenderPass->matrixSet();
   draw.setMatrices(matrices, inst);
   material->applyTransforms(matrices, state);
   setupSceneData(inst, &sceneData);
   material->applySceneConstants(state, sceneData);
}

void RenderTexTargetBinManager::drawElement(MatInstance* material, MeshRenderInst* inst, bool skinned)
{
   if (skinned)
   {
      drawWithMaterial(material, inst);
      return;
   }
   material->bindBuffers(inst->vertexBuffer, inst->primitiveBuffer);
   drawInstance(inst);
}

// Sweep n draws pass n of the queued elements, and those whose material has a further pass are
// requeued for the next sweep. If A has two passes and B one, the order is A0, B0, A1. It ends
// when a sweep requeues nothing.
void RenderTexTargetBinManager::renderPassMajor(SceneRenderState* state, SceneData& sceneData,
                                                const PassMajorDraw& draw)
{
   const bool forced = forceNewPass();
   // Works on a copy, leaving the bin's own list intact.
   mNextList = mElementList;
   U32 pass = 0;
   while (!mNextList.empty())
   {
      mCurrentList = mNextList;
      mNextList.clear();
      U32 i = 0;
      while (i < mCurrentList.size())
      {
         MeshRenderInst* first = static_cast<MeshRenderInst*>(mCurrentList[i].inst);
         MatInstance* material = draw.materialFor(first);
         if (!material)
         {
            // An element without a material isn't requeued, so it is gone from later sweeps too.
            i++;
            continue;
         }
         const String label =
             draw.batchLabel
                 ? draw.batchLabel(first, pass)
                 : String::formatted("%s PASS %i", first->debugName ? first->debugName : "MESH", S32(pass));
         GFXDebugEventScope batchEvent(ColorF(0.0f, 1.0f, 0.0f, 1.0f), label.chars());
         setupSceneData(first, &sceneData);
         ProcessedMaterial* processed = material->processedMaterial();
         // Zero turns this path off. With a limit of 2, a material of 3 stages draws all its
         // passes at once and one of 2 stages doesn't.
         if (draw.allPassesAboveStages && processed && processed->countStages() > draw.allPassesAboveStages)
         {
            i = renderAllPasses(state, sceneData, material, i, pass, draw, forced);
            continue;
         }
         U32 j = i;
         if (material->preparePass(state, sceneData, pass))
         {
            const bool lit = state->isLitPass();
            // Instancing applies to the first sweep only, unless the caller asks for it in every
            // one.
            const bool instanced = (draw.instancedEverySweep || pass == 0) && material->isInstanced();
            while (j < mCurrentList.size())
            {
               MeshRenderInst* d = static_cast<MeshRenderInst*>(mCurrentList[j].inst);
               if (needsNewBatch(first, d, pass, forced))
                  break;
               // Requeued before the lit check, so an element whose lit pass is skipped still gets
               // its later passes.
               if (material->hasPass(pass + 1))
                  requeue(mCurrentList[j], material, pass + 1);
               j++;
               if (lit)
                  continue;
               applyElement(state, sceneData, material, d, draw);
               if (instanced)
               {
                  // The batch ends when this returns false. j is already past the element, so the
                  // next batch starts right after it.
                  if (!material->advanceInstance())
                     break;
                  continue;
               }
               drawElement(material, d, draw.skinned);
            }
            // The loop only gathered instances; this one draw covers them all with the first
            // element's buffers.
            if (instanced && !lit)
            {
               material->bindBuffers(first->vertexBuffer, first->primitiveBuffer);
               drawInstance(first);
            }
         }
         // j equals i if preparePass failed or the first element itself asked for a new batch;
         // stepping by one then keeps the sweep from looping forever.
         i = j > i ? j : i + 1;
      }
      pass++;
      // A batch is an unbroken run of elements, so the requeued ones are sorted again to bring
      // matching ones together.
      std::sort(mNextList.begin(), mNextList.end(), elementPrecedes);
   }
}

// Draws every pass of one batch before moving on, and requeues nothing. Returns the index after
// the batch: 7 for three elements starting at 4.
U32 RenderTexTargetBinManager::renderAllPasses(SceneRenderState* state, SceneData& sceneData,
                                               MatInstance* material, U32 start, U32 firstPass,
                                               const PassMajorDraw& draw, bool forced)
{
   MeshRenderInst* first = static_cast<MeshRenderInst*>(mCurrentList[start].inst);
   U32 end = start;
   for (U32 p = firstPass; material->preparePass(state, sceneData, p); p++)
   {
      const bool lit = state->isLitPass();
      U32 j = start;
      while (j < mCurrentList.size())
      {
         MeshRenderInst* d = static_cast<MeshRenderInst*>(mCurrentList[j].inst);
         // Compares with firstPass rather than p, so that the batch is judged alike in each pass.
         if (needsNewBatch(first, d, firstPass, forced))
            break;
         j++;
         if (lit)
            continue;
         applyElement(state, sceneData, material, d, draw);
         drawElement(material, d, draw.skinned);
      }
      end = j;
      // applyElement left the last element's data behind, and the next preparePass must see the
      // first's.
      setupSceneData(first, &sceneData);
   }
   // If no pass could be prepared, the element is stepped over so that the caller still advances.
   return end > start ? end : start + 1;
}
