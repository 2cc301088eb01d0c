/*
 * Draws opaque meshes pass by pass. All elements start in the list for pass 0; each batch is a run
 * of neighbours that can share one prepared material pass, and an instance whose material has a
 * further pass is queued for the next round, which is sorted again before it is walked. State
 * written for one draw is remembered and skipped for the next where it is the same, so the order
 * of matrices, scene data, constants, textures and draw matters. The forced-material bin does
 * without this batching and draws its whole list with one instance it owns.
 */
#include "renderBins/renderMeshMgr.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "math/mLazyMatrixSet.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"

#include <cstdio>
#include <cstring>

IMPLEMENT_CONOBJECT(RenderMeshMgr);
DefineSimCreateExport(RenderMeshMgr);
ConsoleDocClass(RenderMeshMgr,
                "@brief Draws opaque mesh instances, sorted so that instances with the same material "
                "set-up draw as one batch.\n\n"
                "@ingroup RenderBin\n");

IMPLEMENT_CONOBJECT(ForcedMaterialMeshMgr);
DefineSimCreateExport(ForcedMaterialMeshMgr);
ConsoleDocClass(ForcedMaterialMeshMgr,
                "@brief A mesh bin that draws every instance with its own material field instead of "
                "the instance's material.\n\n"
                "@ingroup RenderBin\n");

namespace
{
// A null state becomes -1 and so falls to the default text instead of being read.
const char* passTypeText(const SceneRenderState* state)
{
   switch (state ? S32(state->getScenePassType()) : -1)
   {
   case 0:
      return "Diffuse";
   case 1:
      return "Reflect";
   case 2:
      return "Shadow";
   case 3:
      return "Other";
   default:
      return "UNDEFINED";
   }
}

} // namespace

RenderMeshMgr::RenderMeshMgr() : Parent(RenderInstType::Mesh().name().chars(), 1.0f, 1.0f) {}

RenderMeshMgr::RenderMeshMgr(const char* type, F32 renderOrder, F32 processAddOrder)
    : Parent(type, renderOrder, processAddOrder)
{
}

void RenderMeshMgr::setupStateBlocks()
{
   GFXRenderStateDesc desc;
   mNormalStateBlock = GFXDevice::get()->stateBlockFor(desc);
   // The same description goes on to the second block, which differs only in its culling; a
   // mirrored view reverses the winding of triangles.
   desc.cullDefined = true;
   desc.cullMode = GFXCullCW;
   mReflectStateBlock = GFXDevice::get()->stateBlockFor(desc);
}

void RenderMeshMgr::submitInstance(RenderInst* inst)
{
   if (!inst->isTranslucent)
      storeElement(inst);
}

void RenderMeshMgr::renderElements(SceneRenderState* state)
{
   if (mElementList.empty() || !mRenderPass)
      return;
   GFXDebugEventScope outer(
       ColorF(0.0f, 1.0f, 0.0f, 1.0f),
       String::formatted("RenderMeshMgr_%s [%s]", passTypeText(state), mBinType.chars()).chars());
   GFXMatrixStateGuard matrixGuard;
   resetMatrixSet();
   LazyMatrixSet& matrices = mRenderPass->matrixSet();

   GFXTextureObject* lastLightmap = nullptr;
   GFXCubemap* lastCubemap = nullptr;
   GFXTextureObject* lastBackBuffer = nullptr;
   GFXTextureObject* lastReflection = nullptr;

   MatrixF savedProjection;
   const bool offset = applyDepthOffset(state, savedProjection);

   SceneData sceneData;
   sceneData.init(state);

   // Read once a render, not once a draw: the console lookup costs more than the rest of the test.
   const bool forced = forceNewPass();
   // A copy, so the queueing and sorting below leave mElementList as it was.
   mNextList = mElementList;
   U32 pass = 0;
   while (!mNextList.empty())
   {
      mCurrentList = mNextList;
      mNextList.clear();
      U32 b = 0;
      while (b < mCurrentList.size())
      {
         MeshRenderInst* first = static_cast<MeshRenderInst*>(mCurrentList[b].inst);
         // Named in place: a batch's marker costs no heap text.
         char batchName[256];
         std::snprintf(batchName, sizeof(batchName), "%s [%s] PASS %i",
                       first->debugName ? first->debugName : "MESH",
                       first->debugDetail ? first->debugDetail : "??", S32(pass));
         GFXDebugEventScope batchEvent(ColorF(0.0f, 1.0f, 0.0f, 1.0f), batchName);
         setupSceneData(first, &sceneData);

         MatInstance* mat = first->materialInstance;
         if (mMatOverrideDelegate)
         {
            mat = mMatOverrideDelegate(mat);
            // A null from the delegate means don't draw: the instance is not queued either, so its
            // later passes are left out as well.
            if (!mat)
            {
               b++;
               continue;
            }
         }
         else if (!mat)
         {
            MaterialManager* manager = MaterialManager::get();
            mat = manager ? manager->warningMatInstance() : nullptr;
         }

         // This texture isn't among those compared draw by draw below, so an instance with another
         // one has to start a new batch.
         GFXTextureObject* batchMisc = sceneData.miscTexture;
         U32 j = b;
         if (mat && mat->preparePass(state, sceneData, pass))
         {
            const bool lit = state && state->isLitPass();
            // Fixed for the batch: asked once, not once a draw.
            const bool morePasses = mat->hasPass(pass + 1);
            const bool instanced = mat->isInstanced();
            // Instances of one pass set-up that differ only in their override objects (team
            // colour clones of one material) draw in one batch, each with its own object's values.
            // Not through a material override, which maps each instance to a material of its own,
            // nor instanced, where the batch's values are those of one record stream.
            const bool joinSetups = !mMatOverrideDelegate && !instanced;
            // The batch material's scene constants as last written: a draw of the same scene data
            // (the transform aside, when the pass reads none through them) and the same override
            // object, unchanged, finds every value they would write already in the buffer.
            const bool reuseConstants = !instanced && !mat->sceneConstantsVaryByDraw();
            bool constantsWritten = false;
            SceneData writtenData;
            const MaterialOverrideUniform* writtenObject = nullptr;
            U32 writtenVersion = 0;
            while (j < mCurrentList.size())
            {
               MeshRenderInst* d = static_cast<MeshRenderInst*>(mCurrentList[j].inst);
               if (needsNewBatch(first, d, pass, forced, joinSetups) || d->miscTexture != batchMisc)
               {
                  // Forgetting the lightmap makes the next batch bind its textures at its first
                  // lightmapped draw, even if the lightmap is the same.
                  lastLightmap = nullptr;
                  break;
               }
               // In a lit pass an instance only moves on to its next pass; matrices, constants and
               // textures are left alone.
               if (lit)
               {
                  if (morePasses)
                     requeue(mCurrentList[j], mat, pass + 1);
                  j++;
                  continue;
               }

               setInstanceMatrices(matrices, d);
               mat->applyTransforms(matrices, state);
               setupSceneData(d, &sceneData);
               // The batch's first instance may have none (the warning material draws it).
               if (joinSetups && d->materialInstance && d->materialInstance != mat)
               {
                  // The values noted at submission spare reading each clone's material and object.
                  const bool noted = d->overrideValues && d->keyedMaterial == d->materialInstance;
                  if (!noted || !mat->applySnapshotConstants(state, sceneData, *d->overrideValues))
                     mat->applySceneConstantsWith(state, sceneData, d->materialInstance->userObject());
                  // The buffer now holds another object's values, so the batch material's own next
                  // draw must write in full.
                  constantsWritten = false;
               }
               else
               {
                  const MaterialOverrideUniform* object = mat->userObject();
                  const U32 version = object ? object->version() : 0;
                  // Three instances alike but for their transform write the constants once: the
                  // first stores writtenData, the other two match it. The version catches an
                  // object whose values changed in place since.
                  bool reuse = reuseConstants && constantsWritten && object == writtenObject &&
                               version == writtenVersion;
                  if (reuse)
                  {
                     // Byte for byte, the transform aside (padding that differs only costs the
                     // writes).
                     writtenData.objectToWorld = sceneData.objectToWorld;
                     reuse = std::memcmp(&writtenData, &sceneData, sizeof(SceneData)) == 0;
                  }
                  if (!reuse)
                  {
                     mat->applySceneConstants(state, sceneData);
                     constantsWritten = reuseConstants;
                     writtenData = sceneData;
                     writtenObject = object;
                     writtenVersion = version;
                  }
               }
               if (morePasses)
                  requeue(mCurrentList[j], mat, pass + 1);

               // Instanced draws only gather records here; the single draw after the loop covers
               // them. The index moves on before the buffer is asked for room, so the instance
               // that filled it is in this batch: if 3 of 5 fit, elements 0 to 2 draw now and the
               // next batch starts at 3.
               if (instanced)
               {
                  j++;
                  // The instance buffer is full: draw what the batch holds.
                  if (!mat->advanceInstance())
                     break;
                  continue;
               }

               bool texturesChanged = false;
               // A null lightmap leaves the previous one remembered and causes no bind, while a
               // change to a null cubemap counts as a change.
               if (d->lightmap && d->lightmap != lastLightmap)
               {
                  lastLightmap = d->lightmap;
                  texturesChanged = true;
               }
               if (d->cubemap != lastCubemap)
               {
                  lastCubemap = d->cubemap;
                  texturesChanged = true;
               }
               if (d->needsBackBuffer)
                  d->backBufferTexture = backBufferCopy();
               if (d->backBufferTexture != lastBackBuffer)
               {
                  lastBackBuffer = d->backBufferTexture;
                  texturesChanged = true;
               }
               if (d->reflectionTexture != lastReflection)
               {
                  lastReflection = d->reflectionTexture;
                  texturesChanged = true;
               }
               if (texturesChanged)
                  mat->bindTextures(state, sceneData);
               drawWithMaterial(mat, d);
               j++;
            }
            if (instanced)
            {
               // The first instance's buffers and primitive stand for the whole batch, so
               // needsNewBatch must keep apart instances whose geometry differs.
               mat->bindBuffers(first->vertexBuffer, first->primitiveBuffer);
               drawInstance(first);
            }
         }
         // Steps over at least one element, also when no pass was prepared; otherwise the loop
         // would stay at b for ever.
         b = j > b ? j : b + 1;
      }
      pass++;
      // Elements were queued in the order of this round's batches; sorting brings those that can
      // share the next pass together again.
      std::sort(mNextList.begin(), mNextList.end(), elementPrecedes);
   }

   if (offset)
      restoreDepthOffset(savedProjection);
   invalidateBackBufferCopy();
}

// --- forced material --------------------------------------------------------------------------------

ForcedMaterialMeshMgr::ForcedMaterialMeshMgr() = default;

ForcedMaterialMeshMgr::~ForcedMaterialMeshMgr()
{
   delete mMatInstance;
}

void ForcedMaterialMeshMgr::initPersistFields()
{
   REGISTER_FIELDS_ONCE(ForcedMaterialMeshMgr);
   Parent::initPersistFields();
   registerFieldWithAccessors("material", TypeMaterial, Offset(mMaterialField, ForcedMaterialMeshMgr),
                              setMaterialField, getMaterialField,
                              "Material used to draw all meshes in the render bin.");
}

bool ForcedMaterialMeshMgr::setMaterialField(void* object, void*, const char*, const char* value)
{
   // The pointer arrives as that of the ConsoleObject base, so the cast goes through it; straight
   // from void* to the bin would go wrong if the base lay at an offset.
   ForcedMaterialMeshMgr* bin = static_cast<ForcedMaterialMeshMgr*>(static_cast<ConsoleObject*>(object));
   // An unknown name, or an object that isn't a Material, gives null and so clears the material.
   bin->setMaterial(dynamic_cast<Material*>(Sim::lookupObject(value)));
   return false;
}

const char* ForcedMaterialMeshMgr::getMaterialField(void* object, void*, const char*)
{
   const ForcedMaterialMeshMgr* bin =
       static_cast<ForcedMaterialMeshMgr*>(static_cast<ConsoleObject*>(object));
   Material* material = bin->getMaterial();
   return material ? Con::cstringToReturnBuffer(material->getIdString()) : "0";
}

// Drops the instance even when the same material is set again; the next render makes a new one.
void ForcedMaterialMeshMgr::setMaterial(Material* material)
{
   mMaterial = material;
   delete mMatInstance;
   mMatInstance = nullptr;
}

Material* ForcedMaterialMeshMgr::getMaterial() const
{
   return mMaterial.get();
}

void ForcedMaterialMeshMgr::renderElements(SceneRenderState* state)
{
   // Made at the first render after a material is set, before the test for an empty list. If none
   // could be made, each later render tries again.
   if (!mMatInstance && mMaterial)
   {
      mMatInstance = mMaterial->newMatInstance();
      if (mMatInstance)
      {
         ShaderFeatureSet features;
         if (MaterialManager* manager = MaterialManager::get())
            features.assignFrom(manager->defaultFeatures());
         // The instance is built for this one vertex format, so the meshes in the bin have to
         // supply it.
         mMatInstance->initFeatures(features, GFXVertexPNTTB::format());
      }
   }
   if (mElementList.empty() || !mMatInstance || !mRenderPass)
      return;

   GFXDebugEventScope outer(ColorF(1.0f, 0.0f, 0.0f, 1.0f), "ForcedMaterialMeshMgr_Render");
   GFXMatrixStateGuard matrixGuard;
   SceneData sceneData;
   sceneData.init(state);
   MeshRenderInst* first = static_cast<MeshRenderInst*>(mElementList[0].inst);
   GFXDebugEventScope inner(ColorF(0.0f, 1.0f, 0.0f, 1.0f), first->debugName ? first->debugName : "MESH");
   // Filled from the first instance alone and not refreshed: between draws only matrices and
   // buffers change.
   setupSceneData(first, &sceneData);
   LazyMatrixSet& matrices = mRenderPass->matrixSet();

   GFXDevice* device = GFXDevice::get();
   // Each pass is prepared once and then runs over the whole list, since all instances share the
   // material.
   for (U32 pass = 0; mMatInstance->preparePass(state, sceneData, pass); pass++)
   {
      for (const MainSortElem& element : mElementList)
      {
         MeshRenderInst* inst = static_cast<MeshRenderInst*>(element.inst);
         // The primitive record when there is one, else the buffer's; without either nothing draws.
         const GFXPrimitive* primitive = inst->primitive;
         // With primitiveIndex 4 a buffer of 4 records gives nothing, as valid indices end at 3.
         if (!primitive && inst->primitiveBuffer &&
             inst->primitiveIndex < inst->primitiveBuffer->primitiveCount())
            primitive = inst->primitiveBuffer->primitives() + inst->primitiveIndex;
         if (!primitive || primitive->numVertices == 0)
            continue;
         setInstanceMatrices(matrices, inst);
         mMatInstance->applyTransforms(matrices, state);
         mMatInstance->bindBuffers(inst->vertexBuffer, inst->primitiveBuffer);
         device->drawPrimitiveRecord(*primitive);
      }
   }
}
