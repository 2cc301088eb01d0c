#include "renderBins/renderBinManager.h"

#include "core/util/consoleSeam.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "materials/matInstance.h"
#include "math/mFrustum.h"
#include "math/mLazyMatrixSet.h"
#include "postEffects/postEffectManager.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"

#include <algorithm>
#include <cstring>

// --- scene data ------------------------------------------------------------------------------------

void SceneData::init(const SceneRenderState* state, U32 type)
{
   std::memset(static_cast<void*>(this), 0, sizeof(SceneData));
   if (const SceneManager* manager = state ? state->getSceneManager() : nullptr)
   {
      const SceneManager::FogData& fog = manager->getFogData();
      fogDensity = fog.density;
      fogDensityOffset = fog.densityOffset;
      fogInverseHeight = (fog.atmosphereHeight > -1e-6f && fog.atmosphereHeight < 1e-6f)
                             ? 0.0f
                             : 1.0f / fog.atmosphereHeight;
      fogColor = fog.color;
   }
   wireframe = Con::readBoolVariable("$gfx::wireframe", false);
   binType = type;
   static const MatrixF identity;
   objectToWorld = &identity;
   visibility = 1.0f;
   if (state)
      ambient = state->getAmbientLightColor();
}

// --- the bin ---------------------------------------------------------------------------------------

RenderBinManager::RenderBinManager(const char* type, F32 renderOrder, F32 processAddOrder)
    : mProcessAddOrder(processAddOrder), mRenderOrder(renderOrder), mBinType(type)
{
   mElementList.reserve(2048);
}

RenderBinManager::~RenderBinManager()
{
   if (mRenderPass)
      mRenderPass->removeManager(this);
}

bool RenderBinManager::onAdd()
{
   if (!Parent::onAdd())
      return false;
   Vector<String> words;
   mOtherBinTypes.splitInto(" ", words);
   for (const String& word : words)
      addRenderInstType(word);
   return true;
}

void RenderBinManager::onRemove()
{
   if (mRenderPass)
      mRenderPass->removeManager(this);
   Parent::onRemove();
}

void RenderBinManager::attachType(const String& type, bool attach)
{
   if (!mRenderPass || type.hasNoChars())
      return;
   RenderPassManager::InstanceSignal& signal = mRenderPass->signalFor(RenderInstType(type).key());
   if (attach)
      signal.insertByOrder(this, &RenderBinManager::submitInstance, mProcessAddOrder);
   else
      signal.removeDelegate(this, &RenderBinManager::submitInstance);
}

void RenderBinManager::setRenderPass(RenderPassManager* pass)
{
   attachType(mBinType, false);
   for (const String& type : mOtherTypes)
      attachType(type, false);

   mRenderPass = pass;

   attachType(mBinType, true);
   for (const String& type : mOtherTypes)
      attachType(type, true);
}

void RenderBinManager::addRenderInstType(const String& type)
{
   if (type.hasNoChars())
      return;
   const U32 key = RenderInstType(type).key();
   if (!mBinType.hasNoChars() && RenderInstType(mBinType).key() == key)
      return;
   for (const String& other : mOtherTypes)
      if (RenderInstType(other).key() == key)
         return;
   mOtherTypes.push_back(type);
   attachType(type, true);
}

void RenderBinManager::sortElements()
{
   // A lambda rather than the function's address, so that the comparison is inlined.
   auto precedes = [](const MainSortElem& a, const MainSortElem& b) { return elementPrecedes(a, b); };
   // Most frames submit a bin in its order already (many draws of one material): such a list keeps
   // the order it came in, which is also the order its records lie in the pass storage. Records
   // with equal keys keep their submission order too: overlapping draws of one material and buffer
   // (a surface's raised copies) would otherwise swap with whatever else the bin holds.
   if (!std::is_sorted(mElementList.begin(), mElementList.end(), precedes))
      std::stable_sort(mElementList.begin(), mElementList.end(), precedes);
}

void RenderBinManager::storeElement(RenderInst* inst)
{
   mElementList.push_back(MainSortElem{inst, U32(inst->sortKey), U32(inst->sortKey2)});
}

void RenderBinManager::setupSceneData(MeshRenderInst* inst, SceneData* data)
{
   std::memcpy(data->lights, inst->lights, sizeof(data->lights));
   data->objectToWorld = inst->objectToWorld;
   data->backBuffer = inst->backBufferTexture;
   data->cubemap = inst->cubemap;
   data->miscTexture = inst->miscTexture;
   data->reflectionTexture = inst->reflectionTexture;
   data->lightmap = inst->lightmap;
   data->visibility = inst->visibility;
   data->customData = inst->customData;
}

bool RenderBinManager::forceNewPass()
{
   return Con::readBoolVariable("$gForceNewPass", false);
}

bool RenderBinManager::sameNotedSetup(const MeshRenderInst* a, const MeshRenderInst* b, U32 pass,
                                      bool joinSameSetup)
{
   // A noted set-up number is that of an existing first pass; read from the record, it spares the
   // walk to each clone's pass keys, the costliest part of the test in a batch of many clones.
   if (pass != 0 || !a->setupId || a->keyedMaterial != a->materialInstance ||
       b->keyedMaterial != b->materialInstance)
      return false;
   if (a->materialInstance == b->materialInstance)
      return true;
   return joinSameSetup && a->setupId == b->setupId && a->shaderId == b->shaderId;
}

bool RenderBinManager::needsNewBatch(const MeshRenderInst* a, const MeshRenderInst* b, U32 pass,
                                     bool forceNewPass, bool joinSameSetup)
{
   if (a == b)
      return false;
   MatInstance* material = b->materialInstance;
   if (!material || !a->materialInstance)
      return true;
   if (!sameNotedSetup(a, b, pass, joinSameSetup))
   {
      if (!material->passAt(pass))
         return true;
      // One instance has one key: only other instances are compared.
      if (a->materialInstance != material)
      {
         const PassStateKey& key = a->materialInstance->passStateKey(pass);
         const PassStateKey& other = material->passStateKey(pass);
         if (!(joinSameSetup ? key.sameSetupAs(other) : key.sameAs(other)))
            return true;
      }
   }
   if (forceNewPass)
      return true;
   if (a->vertexBuffer != b->vertexBuffer || a->primitiveBuffer != b->primitiveBuffer ||
       a->primitive != b->primitive || a->primitiveIndex != b->primitiveIndex)
      return true;
   // Compared in place: the library's memcmp would be one more function fetched at every draw.
   for (U32 i = 0; i < sizeof(a->lights) / sizeof(a->lights[0]); i++)
      if (a->lights[i] != b->lights[i])
         return true;
   return false;
}

bool RenderBinManager::applyDepthOffset(SceneRenderState* state, MatrixF& saved)
{
   if (mDepthOffset == 0.0f || !mRenderPass || !state)
      return false;
   saved = mRenderPass->storedSceneMatrix(true);
   // Built as the scene's own projection is, with the engine's axis turn: without it the bin's
   // meshes land outside the view and nothing of them is drawn.
   MatrixF biased;
   MathUtils::depthBiasedProjection(mDepthOffset, state->getFrustum(), &biased, true);
   mRenderPass->storeSceneMatrix(true, biased);
   return true;
}

void RenderBinManager::restoreDepthOffset(MatrixF& saved)
{
   if (mRenderPass)
      mRenderPass->storeSceneMatrix(true, saved);
}

void RenderBinManager::requeue(const MainSortElem& element, MatInstance* fallback, U32 nextPass)
{
   const MeshRenderInst* inst = static_cast<const MeshRenderInst*>(element.inst);
   MatInstance* own = inst->materialInstance ? inst->materialInstance : fallback;
   MainSortElem next = element;
   next.key = own->sortKey(nextPass);
   mNextList.push_back(next);
}

void RenderBinManager::drawInstance(const MeshRenderInst* inst)
{
   GFXDevice* device = GFXDevice::get();
   if (inst->primitive)
      device->drawPrimitiveRecord(*inst->primitive);
   // An index past the buffer's records draws nothing rather than reading beyond them.
   else if (inst->primitiveBuffer && inst->primitiveIndex < inst->primitiveBuffer->primitiveCount())
      device->drawPrimBufferPrim(inst->primitiveIndex);
}

void RenderBinManager::drawWithMaterial(MatInstance* material, const MeshRenderInst* inst)
{
   if (material->usesHardwareSkinning() && inst->boneMatrices)
      material->applyNodeTransforms(inst->boneMatrices, inst->boneMatrixCount);
   material->bindBuffers(inst->vertexBuffer, inst->primitiveBuffer);
   drawInstance(inst);
}

void RenderBinManager::setInstanceMatrices(LazyMatrixSet& matrices, const MeshRenderInst* inst)
{
   if (inst->objectToWorld)
      matrices.setSource(LazyMatrixSet::M0, *inst->objectToWorld);
   if (inst->worldToCamera)
      matrices.setViewSource(inst->worldToCamera);
   if (inst->projection)
      matrices.setProjectionSource(inst->projection);
}

void RenderBinManager::resetMatrixSet()
{
   if (!mRenderPass)
      return;
   LazyMatrixSet& matrices = mRenderPass->matrixSet();
   matrices.setViewSource(&mRenderPass->storedSceneMatrix(false));
   matrices.setProjectionSource(&mRenderPass->storedSceneMatrix(true));
}

// --- object bin ------------------------------------------------------------------------------------

RenderObjectMgr::RenderObjectMgr() : Parent(RenderInstType::Object().name().chars(), 1.0f, 1.0f) {}

RenderObjectMgr::RenderObjectMgr(const char* type, F32 renderOrder, F32 processAddOrder)
    : Parent(type, renderOrder, processAddOrder)
{
}

void RenderObjectMgr::renderElements(SceneRenderState* state)
{
   for (const MainSortElem& element : mElementList)
   {
      ObjectRenderInst* inst = static_cast<ObjectRenderInst*>(element.inst);
      if (inst->renderDelegate)
         inst->renderDelegate(inst, state, mOverrideMaterial);
   }
}

GFXTextureObject* RenderBinManager::backBufferCopy()
{
   PostEffectManager* manager = PostEffectManager::get();
   return manager ? manager->getBackBufferTex() : nullptr;
}

void RenderBinManager::invalidateBackBufferCopy()
{
   if (PostEffectManager* manager = PostEffectManager::get())
      manager->invalidateBackBufferCopy();
}
