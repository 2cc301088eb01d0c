/*
 * Draws the scene's depth and normals into the "prepass" target before the bins that read them.
 * Submitted instances are split into three lists, for meshes with decals, for terrain and for
 * self-drawing objects, and mesh materials are swapped for pre-pass variants on the way in. Each
 * variant is kept in a hook on its source material, so it is built once and found again on later
 * frames. Rendering clears the target, then draws terrain, meshes and objects in that order, with
 * the render signal raised before and after. The conditioner feature registered here must follow
 * the target's format, so it is updated whenever the targets are.
 */
#include "renderBins/renderPrePassMgr.h"

#include "console/console.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxVertexTypes.h"
#include "lighting/advanced/linearEyeDepthConditioner.h"
#include "lighting/advanced/processedPrePassMaterial.h"
#include "materials/materialManager.h"
#include "math/mLazyMatrixSet.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "renderBins/renderTerrainMgr.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/lightingFeatures.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

IMPLEMENT_CONOBJECT(RenderPrePassMgr);
SIM_REF_TYPE(RenderPrePassMgr);
DefineSimCreateExport(RenderPrePassMgr);
ConsoleDocClass(RenderPrePassMgr,
                "@brief The depth and normals pre-pass of advanced lighting.\n\n"
                "It gathers all opaque mesh render instances and draws them into the g-buffer, which "
                "the light bin and effects read. Post effects and other shaders use it through the "
                "texture target name \"#prepass\".\n\n"
                "@ingroup RenderBin\n");

const MatHookTypeId PrePassMatInstanceHook::Type("PrePass");

namespace
{
const char* kLinearDepthMacro = "KORVEX_LINEAR_DEPTH";
const char* kDefaultPrePassMaterial = "AL_DefaultPrePassMaterial";
const char* kLightBinName = "AL_LightBinMgr";

// A null state counts as not disabled, so callers without a scene state still get the pre-pass.
bool advancedBinsDisabled(const SceneRenderState* state)
{
   return state && state->disableAdvancedLightingBins();
}
} // namespace

RenderPrePassMgr::RenderPrePassMgr(bool gatherDepth, GFXFormat format)
    : Parent("PrePass", 0.01f, 0.01f, format, Point2I(256, 256), gatherDepth ? 1 : 0)
{
   mElementList.reserve(2048);
   // The bin registers for these five types, and the pass hands it nothing else. submitInstance
   // relies on this when it treats whatever is not a decal, mesh, interior or terrain as an object
   // instance.
   addRenderInstType(RenderInstType::Decal().name());
   addRenderInstType(RenderInstType::Mesh().name());
   addRenderInstType(RenderInstType::Interior().name());
   addRenderInstType(RenderInstType::Terrain().name());
   addRenderInstType(RenderInstType::Object().name());
   setTargetSizeType(WindowSize);
   // The macro is defined only when the bin has a target chain of its own: gatherDepth true gives
   // length 1, false gives 0 and no macro.
   if (mTargetChainLength != 0)
      GFXShader::addGlobalShaderMacro(kLinearDepthMacro, String());
   mNamedTarget.registerName("prepass");
   registerConditioner();
}

RenderPrePassMgr::~RenderPrePassMgr()
{
   GFXShader::removeGlobalShaderMacro(kLinearDepthMacro);
   unregisterConditioner();
   delete mPrePassMatInstance;
   mPrePassMatInstance = nullptr;
}

RenderPrePassMgr::RenderSignal& RenderPrePassMgr::renderSignal()
{
   // The function-local static is built on first use, so other static objects can connect to it
   // whatever their initialisation order.
   static RenderSignal signal;
   return signal;
}

void RenderPrePassMgr::registerConditioner()
{
   // The feature registry is handed the conditioner and this class never deletes it. mConditioner
   // is only a second pointer, cleared before the feature is withdrawn.
   mConditioner = new LinearEyeDepthConditioner(mTargetFormat);
   ShaderGenFeatureMgr::get().enrolFeature(MFT_PrePassConditioner, mConditioner);
}

void RenderPrePassMgr::unregisterConditioner()
{
   mConditioner = nullptr;
   // The registry may already be gone when the bin is destroyed, so it is looked up with the call
   // that can return null.
   if (ShaderGenFeatureMgr* registry = ShaderGenFeatureMgr::instance())
      registry->withdrawFeature(MFT_PrePassConditioner);
}

// Takes ownership of the material and deletes the one held before. Do not pass the material
// already held, as it would be deleted and then stored.
void RenderPrePassMgr::setDefaultPrePassMaterial(PrePassMatInstance* material)
{
   delete mPrePassMatInstance;
   mPrePassMatInstance = material;
}

void RenderPrePassMgr::createDefaultPrePassMaterial()
{
   // The old material is dropped first, so a failed lookup leaves null and not a stale variant.
   // renderElements then tries again on its next run.
   setDefaultPrePassMaterial(nullptr);
   MaterialManager* manager = MaterialManager::get();
   MatInstance* source = manager ? manager->instanceFromName(kDefaultPrePassMaterial) : nullptr;
   if (!source)
   {
      reportMissingDefaultMaterial("createDefaultPrePassMaterial");
      return;
   }
   PrePassMatInstance* material = new PrePassMatInstance(source, this);
   material->initFeatures(manager->defaultFeatures(), GFXVertexPNTTB::format());
   // The named instance belongs to this function and serves only as the source for the variant, so
   // it is deleted once the variant is initialised.
   delete source;
   setDefaultPrePassMaterial(material);
}

void RenderPrePassMgr::reportMissingDefaultMaterial(const char* operation)
{
   // Creation is retried on each render while the material is missing, so the message is limited
   // to one per bin.
   if (mMissingMaterialReported)
      return;
   mMissingMaterialReported = true;
   Con::errorPrintf("RenderPrePassMgr::%s - material '%s' not found", operation, kDefaultPrePassMaterial);
}

// Returns the variant kept on the material, building it on the first request. The bin passed then
// is the one the variant keeps, and later calls with another bin get the same variant. The result
// is null without a material, or when a custom material found no default to stand in for it.
PrePassMatInstance* RenderPrePassMgr::prePassMaterialFor(MatInstance* material, RenderPrePassMgr* bin)
{
   if (!material)
      return nullptr;
   PrePassMatInstanceHook* hook =
       static_cast<PrePassMatInstanceHook*>(material->findHook(PrePassMatInstanceHook::Type));
   if (!hook)
   {
      hook = new PrePassMatInstanceHook(material, bin);
      material->attachHook(hook);
   }
   return hook->prePassMatInstance();
}

bool RenderPrePassMgr::resizeTarget(const Point2I& size)
{
   return resizeTargetToDeviceViewport(size);
}

bool RenderPrePassMgr::_updateTargets()
{
   const bool made = Parent::_updateTargets();
   // The conditioner has to encode for the format the buffer really has, so it is told after the
   // parent has updated the targets.
   if (ShaderGenFeatureMgr* registry = ShaderGenFeatureMgr::instance())
      if (ConditionerFeature* conditioner =
              dynamic_cast<ConditionerFeature*>(registry->featureFor(MFT_PrePassConditioner)))
         conditioner->setBufferFormat(mTargetFormat);

   // With light maps written during the pre-pass, the light bin's buffer is the second target.
   RenderTexTargetBinManager* lightBin = Sim::lookupObjectOf<RenderTexTargetBinManager>(kLightBinName);
   if (!lightBin || !lightBin->isProperlyAdded() || !lightmapsInPrePass())
      return made;
   // Textures drawn to together must match in size, so the light bin is resized to this bin's size
   // before its buffers are attached. If that fails, the whole update is reported as failed.
   if (!lightBin->resizeTarget(mTargetSize))
      return false;
   for (U32 i = 0; i < mTargetChain.size(); i++)
      if (mTargetChain[i])
         mTargetChain[i]->attachTexture(GFXTextureTarget::RenderSlot(GFXTextureTarget::Color0 + 1),
                                        lightBin->targetTextureAt(0, S32(i)));
   return made;
}

// Puts the instance into one of three lists, with a pre-pass copy in place of a mesh or decal that
// has a material. Nothing is stored while advanced lighting bins are disabled, for a decal without
// a normal map, or for a material whose variant is missing or invalid.
void RenderPrePassMgr::submitInstance(RenderInst* inst)
{
   SceneManager* scene = SceneManager::global();
   if (scene && advancedBinsDisabled(scene->getCurrentRenderState()))
      return;
   const U32 type = inst->type;
   const bool decal = type == RenderInstType::Decal().key();
   const bool meshLike = type == RenderInstType::Mesh().key() || type == RenderInstType::Interior().key();
   const bool terrain = type == RenderInstType::Terrain().key();

   RenderInst* stored = inst;
   U32 secondaryKey = 0;
   if (decal || meshLike)
   {
      MeshRenderInst* mesh = static_cast<MeshRenderInst*>(inst);
      MatInstance* material = mesh->materialInstance;
      if (decal && (!material || !material->hasNormalMap()))
         return;
      // A mesh without a material is kept as submitted, and the default pre-pass material is
      // chosen for it when it is drawn.
      if (material)
      {
         PrePassMatInstance* prePass = prePassMaterialFor(material, this);
         if (!prePass || !prePass->isValid())
            return;
         // The bin draws its own copy: the other bins of the pass share the submitted instance.
         if (mRenderPass)
         {
            // The copy comes from the pass's per-frame storage, so it needs no delete and lives
            // until the pass clears, which is also when the lists are emptied.
            MeshRenderInst* copy = mRenderPass->allocInst<MeshRenderInst>();
            *copy = *mesh;
            copy->materialInstance = prePass;
            stored = copy;
         }
         if (meshLike)
            secondaryKey = prePass->passStateKey(0).text.caseHash();
      }
   }

   const F32 primary = FLT_MAX - inst->distanceSquared;
   MainSortElem element;
   element.inst = stored;
   // The float's bits are copied, not converted, because a value near FLT_MAX does not fit an
   // integer cast. Bits of non-negative floats order the same way as the floats themselves.
   std::memcpy(&element.key, &primary, sizeof(element.key));
   element.key2 = secondaryKey;
   if (decal || meshLike)
      mElementList.push_back(element);
   else if (terrain)
      mTerrainElementList.push_back(element);
   else
      mObjectElementList.push_back(element);
}

void RenderPrePassMgr::sortElements()
{
   Parent::sortElements();
   // The parent sorts only the mesh and decal list, so the two lists added by this class are
   // sorted here with the same comparison.
   std::sort(mTerrainElementList.begin(), mTerrainElementList.end(), elementPrecedes);
   std::sort(mObjectElementList.begin(), mObjectElementList.end(), elementPrecedes);
}

void RenderPrePassMgr::clearElements()
{
   Parent::clearElements();
   // The elements point at instances in per-frame storage, which is reused after the pass clears.
   // A list left filled would hold dangling pointers.
   mTerrainElementList.clear();
   mObjectElementList.clear();
}

void RenderPrePassMgr::renderElements(SceneRenderState* state)
{
   if (advancedBinsDisabled(state) || !mRenderPass)
      return;
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXMatrixStateGuard matrixGuard;
   GFXDebugEventScope event(ColorF(0.0f, 1.0f, 0.0f, 1.0f), "RenderPrePassMgr_Render");

   const bool targetActive = beginTargetRender(state);
   device->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(255, 255, 255, 255), 1.0f,
                        0);

   resetMatrixSet();
   LazyMatrixSet& matrices = mRenderPass->matrixSet();
   // Taken before any instance sets its own world matrix. At this point the device's world matrix
   // still holds the view transform that the terrain cells need.
   const MatrixF worldToCamera = device->worldMatrix();

   if (!mPrePassMatInstance)
      createDefaultPrePassMaterial();
   if (mPrePassMatInstance)
   {
      matrices.setSource(LazyMatrixSet::M0, MatrixF());
      mPrePassMatInstance->applyTransforms(matrices, state);
   }

   // Listeners run after the clear and before the first draw, so what they draw stays in the
   // buffer. The closing signal is raised while the target is still bound.
   renderSignal().raise(state, this, true);

   SceneData sceneData;
   sceneData.init(state, SceneData::PrePassBin);

   for (const MainSortElem& element : mTerrainElementList)
   {
      // The cast depends on submitInstance having put only Terrain instances in this list.
      TerrainRenderInst* terrain = static_cast<TerrainRenderInst*>(element.inst);
      TerrainCellMaterialBase* cell =
          terrain->cellMaterial ? terrain->cellMaterial->prePassVariant() : nullptr;
      // Terrain without a cell material, or whose material offers no pre-pass variant, is left out
      // of the buffer.
      if (!cell)
         continue;
      device->bindPrimitiveBuffer(terrain->primitiveBuffer);
      device->bindVertexBuffer(terrain->vertexBuffer);
      cell->setTransformAndEye(terrain->objectToWorld ? *terrain->objectToWorld : MatrixF(), worldToCamera,
                               device->projectionMatrix(), state ? state->getFrustum().getFarDist() : 1.0f);
      // setupPass prepares the next pass and returns false when none is left, so the primitive is
      // drawn once for each pass of the material.
      while (cell->setupPass(state, sceneData))
         device->drawPrimitiveRecord(terrain->primitive);
   }

   PassMajorDraw draw;
   // Instances that had a material already carry their variant. The default covers the others, and
   // can itself be null if it could not be created.
   draw.materialFor = [this](MeshRenderInst* inst)
   { return inst->materialInstance ? inst->materialInstance : mPrePassMatInstance; };
   draw.setMatrices = &RenderBinManager::setInstanceMatrices;
   draw.batchLabel = [](const MeshRenderInst* inst, U32 pass)
   {
      return String::formatted("%s [%s] PASS %i", inst->debugName ? inst->debugName : "MESH",
                               inst->debugDetail ? inst->debugDetail : "??", S32(pass));
   };
   renderPassMajor(state, sceneData, draw);

   for (const MainSortElem& element : mObjectElementList)
   {
      ObjectRenderInst* object = static_cast<ObjectRenderInst*>(element.inst);
      // These objects issue their own draw calls and are handed the default pre-pass material,
      // which is null when its creation failed.
      if (object->renderDelegate)
         object->renderDelegate(object, state, mPrePassMatInstance);
   }

   renderSignal().raise(state, this, false);
   // The end call is made only if the begin call succeeded, so the two stay paired.
   if (targetActive)
      endTargetRender(state);
}

PrePassMatInstanceHook::PrePassMatInstanceHook(MatInstance* source, RenderPrePassMgr* bin)
    : mPrePassManager(bin)
{
   if (source->isCustomMaterial())
   {
      // Custom materials write their own shaders; the pre-pass draws them with the default material.
      MaterialManager* manager = MaterialManager::get();
      MatInstance* stand = manager ? manager->instanceFromName(kDefaultPrePassMaterial) : nullptr;
      if (!stand)
      {
         if (bin)
            bin->reportMissingDefaultMaterial("prePassMaterialFor");
         // The hook stays on the material with a null variant. Later lookups find the hook and do
         // not retry, and submitInstance drops the instances that use the material.
         return;
      }
      // The stand-in is never built, so it has asked for nothing yet: the variant asks for what an
      // instance of the default material asks for, the manager's default features.
      mPrePassMatInstance = new PrePassMatInstance(stand, bin);
      mPrePassMatInstance->initFeatures(manager->defaultFeatures(), source->builtVertexFormat());
      delete stand;
      return;
   }
   mPrePassMatInstance = new PrePassMatInstance(source, bin);
   mPrePassMatInstance->setFeatureAdjust(source->featureAdjust());
   ShaderFeatureSet features;
   features.assignFrom(source->requestedFeatures());
   // Starting from the source's requested features keeps the variant in line with it, but
   // instancing is removed when the source is not drawn instanced, so the variant does not expect
   // per-instance vertex data.
   if (!source->isInstanced())
      features.erase(MFT_UseInstancing);
   mPrePassMatInstance->initFeatures(features, source->builtVertexFormat());
}

PrePassMatInstanceHook::~PrePassMatInstanceHook()
{
   // The hook owns the variant, so pointers returned by prePassMaterialFor are valid only as long
   // as the hook exists.
   delete mPrePassMatInstance;
}
