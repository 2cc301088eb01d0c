/*
 * Builds and binds the shader passes that draw a terrain cell. init turns a 64-bit layer mask into
 * slots, and createPass packs up to three of them at a time into a pass, trying fewer when the
 * shader does not fit or compile. To draw, the view transforms are written into every pass's
 * constant buffer, then bindNextPass is called until it returns false, with the cell drawn after
 * each true. Pre-pass and reflection variants are further materials of the same class, made on
 * demand and owned by the first. All live materials sit in one shared list, so a changed
 * anisotropy setting can reach their samplers.
 */
#include "terrain/terrCellMaterial.h"

#include "console/console.h"
#include "console/sim.h"
#include "core/module.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/util/screenSpace.h"
#include "lighting/advanced/advancedLightBinManager.h"
#include "lighting/advanced/processedPrePassMaterial.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "materials/matTextureTarget.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/shaderFeature.h"
#include "shaderGeneration/shaderGen.h"
#include "terrain/terrMaterial.h"
#include "terrain/terrVertex.h"
#include "terrain/terrainBlock.h"

#include <algorithm>

// One terrain layer as a pass draws it. init allocates it, and it belongs to the remaining list
// until a successful createPass hands it to the pass or deletes it. The handles and textures are
// filled in after the shader has been chosen, because they depend on it.
struct TerrainCellMaterial::LayerSlot
{
   TerrainMaterial* material = nullptr;
   // The layer's bit number in the mask, which is also its material index in the block. It differs
   // from the slot's place in the pass, which numbers the shader constants.
   U32 layer = 0;
   GFXShaderConstHandle* detailMapHandle = nullptr;
   GFXTexHandle detailTex;
   GFXShaderConstHandle* normalMapHandle = nullptr;
   GFXTexHandle normalTex;
   GFXShaderConstHandle* scaleAndFadeHandle = nullptr;
   GFXShaderConstHandle* idStrengthParallaxHandle = nullptr;
};

/// The pass's constants, in the order the handles are looked up.
enum CellConstant
{
   CC_ModelView,
   CC_WorldViewOnly,
   CC_ViewToObj,
   CC_EyePosWorld,
   CC_EyePos,
   CC_ObjTrans,
   CC_WorldToObj,
   CC_VEye,
   CC_LayerSize,
   CC_RtParams0,
   CC_LightInfoBuffer,
   CC_BaseTexMap,
   CC_LayerTex,
   CC_LightMapTex,
   CC_SquareSize,
   CC_OneOverTerrainSize,
   CC_FogData,
   CC_FogColor,
   CC_PassConstantCount,
};

// Indexed by CellConstant, so a new constant must go at the same position in both lists; a
// mismatch would send values to the wrong shader constant without any compile error.
static const char* const kCellConstantNames[CC_PassConstantCount] = {
    "$modelview",  "$worldViewOnly", "$viewToObj",  "$eyePosWorld",        "$eyePos",          "$objTrans",
    "$worldToObj", "$vEye",          "$layerSize",  "$rtParams0",          "$lightInfoBuffer", "$baseTexMap",
    "$layerTex",   "$lightMapTex",   "$squareSize", "$oneOverTerrainSize", "$fogData",         "$fogColor",
};

// One draw of the cell: a shader, its constants and its state. It owns its slots once createPass
// has succeeded; before that they are borrowed from the remaining list, and must be cleared from
// here before the pass is deleted or they would be freed twice.
struct TerrainCellMaterial::CellPass
{
   ~CellPass()
   {
      for (LayerSlot* slot : slots)
         delete slot;
   }

   Vector<LayerSlot*> slots;
   ShaderFeatureSet features;
   GFXShader* shader = nullptr;
   StrongRefPtr<GFXShaderConstBuffer> constBuffer;
   // Kept after the state blocks are made, so that refreshAnisotropy can change the samplers and
   // build new blocks from it.
   GFXRenderStateDesc desc;
   GFXStateBlockRef stateBlock;
   GFXStateBlockRef wireframeStateBlock;
   GFXShaderConstHandle* handles[CC_PassConstantCount] = {};

   /// The handle when the shader really has that constant.
   GFXShaderConstHandle* valid(CellConstant which) const
   {
      GFXShaderConstHandle* handle = handles[which];
      return handle && handle->isValid() ? handle : nullptr;
   }
};

namespace
{
// The list is a function static, so it exists by the first constructor call whatever order global
// objects are built in.
Vector<TerrainCellMaterial*>& liveMaterials()
{
   static Vector<TerrainCellMaterial*> materials;
   return materials;
}

bool basicLighting()
{
   LightManager* manager = LightManager::getActiveLM();
   return manager && manager->getId() == String("BLM");
}

// Gives 0 without a device, which counts as below shader model 3 and so leads to base-only passes.
F32 pixelShaderVersion()
{
   GFXDevice* device = GFXDevice::get();
   return device ? device->shaderModelVersion() : 0.0f;
}

S32 defaultAnisotropy()
{
   MaterialManager* materials = MaterialManager::get();
   return materials ? materials->defaultAnisotropy() : 1;
}

// Without a material manager nothing counts as excluded.
bool excluded(const MaterialFeatureType& type)
{
   MaterialManager* materials = MaterialManager::get();
   return materials && materials->excludedFeatures().contains(type);
}

/// Anisotropic minification up to the amount when it is above 1, else linear.
void setAnisotropy(GFXSamplerDesc& sampler, S32 anisotropy)
{
   if (anisotropy > 1)
   {
      sampler.minFilter = GFXTextureFilterAnisotropic;
      // The cap keeps the cast from wrapping: a setting of 300 becomes 255, where a plain
      // conversion to U8 would give 44.
      sampler.maxAnisotropy = U8(std::min(anisotropy, 255));
   }
   else
      sampler.minFilter = GFXTextureFilterLinear;
}

/// Wrap addressing, linear magnification and mips, anisotropic minification when asked for.
void setDetailSampler(GFXSamplerDesc& sampler, S32 anisotropy)
{
   sampler.addressModeU = sampler.addressModeV = sampler.addressModeW = GFXAddressWrap;
   sampler.magFilter = GFXTextureFilterLinear;
   sampler.mipFilter = GFXTextureFilterLinear;
   setAnisotropy(sampler, anisotropy);
}

// Sets one filter for magnification, minification and mips. The handle must not be null; a
// register outside the sampler array leaves the description as it was.
void setSampler(GFXRenderStateDesc& desc, GFXShaderConstHandle* handle, GFXTextureAddressMode address,
                GFXTextureFilterType filter)
{
   const S32 reg = handle->samplerRegister();
   if (reg < 0 || reg >= GFXRenderStateDesc::SamplerCount)
      return;
   GFXSamplerDesc& sampler = desc.samplers[reg];
   sampler.addressModeU = sampler.addressModeV = sampler.addressModeW = address;
   sampler.magFilter = sampler.minFilter = sampler.mipFilter = filter;
   sampler.maxAnisotropy = 1;
}

// Returns null when the shader lacks the constant or it has no usable sampler register. Callers
// use this both to find the sampler and to decide whether its texture is needed.
GFXSamplerDesc* samplerAt(GFXRenderStateDesc& desc, GFXShaderConstHandle* handle)
{
   if (!handle || !handle->isValid())
      return nullptr;
   const S32 reg = handle->samplerRegister();
   return reg >= 0 && reg < GFXRenderStateDesc::SamplerCount ? &desc.samplers[reg] : nullptr;
}

// Accepts a null or invalid handle and then does nothing, so callers can pass the result of
// valid() straight in.
void bindAt(GFXShaderConstHandle* handle, GFXTextureObject* texture)
{
   if (handle && handle->isValid() && handle->samplerRegister() >= 0)
      GFXDevice::get()->bindTexture(U32(handle->samplerRegister()), texture);
}

// Both blocks come from the same description and differ in fill mode alone, so they must be remade
// together whenever the description changes.
void makeStateBlocks(const GFXRenderStateDesc& desc, GFXStateBlockRef& solid, GFXStateBlockRef& wireframe)
{
   GFXDevice* device = GFXDevice::get();
   solid = device->stateBlockFor(desc);
   GFXRenderStateDesc wire(desc);
   wire.fillMode = GFXFillWireframe;
   wireframe = device->stateBlockFor(wire);
}
} // namespace

// --- life ----------------------------------------------------------------------------------------

TerrainCellMaterial::TerrainCellMaterial()
{
   liveMaterials().push_back(this);
}

TerrainCellMaterial::~TerrainCellMaterial()
{
   // The variants go first because their destructors also erase from the live list. Done inside
   // the search below, that would shift the entries under its index.
   delete mPrePassMaterial;
   delete mReflectMaterial;
   Vector<TerrainCellMaterial*>& live = liveMaterials();
   for (U32 i = 0; i < live.size(); i++)
   {
      if (live[i] == this)
      {
         live.erase(i);
         break;
      }
   }
   mLightInfoTarget = nullptr;
   destroyPasses();
}

// Deleting a pass also deletes the slots it holds, so a pass that failed to build must have its
// slot list emptied first.
void TerrainCellMaterial::destroyPasses()
{
   for (CellPass* pass : mPasses)
      delete pass;
   mPasses.clear();
}

// Built once, on the first call: five fixed names plus three for each of the three layer slots, 14
// in all. The numbers 0 to 2 match the limit of three layers per pass in createPass, so raising
// that limit means extending this list.
const Vector<String>& TerrainCellMaterial::terrainSamplerNames()
{
   static const Vector<String> names = []
   {
      Vector<String> list;
      for (const char* name :
           {"$baseTexMap", "$layerTex", "$macrolayerTex", "$lightMapTex", "$lightInfoBuffer"})
         list.push_back(name);
      for (S32 k = 0; k < 3; k++)
      {
         list.push_back(String::formatted("$normalMap%d", k));
         list.push_back(String::formatted("$detailMap%d", k));
         list.push_back(String::formatted("$macroMap%d", k));
      }
      return list;
   }();
   return names;
}

// --- building ------------------------------------------------------------------------------------

void TerrainCellMaterial::init(TerrainBlock* block, U64 layerMask, bool prePass, bool reflection,
                               bool baseOnly)
{
   mTerrain = block;
   mLayerMask = layerMask;
   Vector<LayerSlot*> remaining;
   for (U32 i = 0; i < 64; i++)
   {
      // The one is widened to 64 bits before the shift, since shifting a 32-bit value by 32 or
      // more is undefined. A mask of 0x0B gives slots for layers 0, 1 and 3.
      if (!(layerMask & (U64(1) << i)))
         continue;
      LayerSlot* slot = new LayerSlot;
      slot->material = block ? block->materialAt(i) : nullptr;
      slot->layer = i;
      remaining.push_back(slot);
   }

   // The pass counter restarts because an old position may lie beyond the end of the new pass
   // list.
   mCurrentPass = 0;
   destroyPasses();
   // Without shader model 3 every pass is base only; one such pass draws the whole cell.
   const bool onePass = baseOnly || pixelShaderVersion() < 3.0f;
   // The baseOnly test lets the loop run once even with an empty mask; without it a cell with no
   // layers would get no pass. Each successful pass uses up at least one slot if there are any, so
   // the loop ends. Five layers give a pass of three and one of two when both shaders succeed at
   // the first try.
   while (!remaining.empty() || baseOnly)
   {
      CellPass* pass = new CellPass;
      mPasses.push_back(pass);
      if (!createPass(remaining, *pass, mPasses.size() == 1, prePass, reflection, baseOnly))
      {
         Con::errorPrintf("TerrainCellMaterial::init - Failed to create pass!");
         // The slots a failed pass took are still in the remaining list.
         pass->slots.clear();
         destroyPasses();
         break;
      }
      if (onePass)
         break;
   }
   // Frees what no pass took: the layers left over after a single base-only pass, or all those
   // still waiting when a pass failed.
   for (LayerSlot* slot : remaining)
      delete slot;

   // Variants that already exist are rebuilt for the new block and mask; pointers to them handed
   // out earlier stay valid because the objects are reused.
   if (mPrePassMaterial)
      mPrePassMaterial->init(block, layerMask, true, false, baseOnly);
   if (mReflectMaterial)
      mReflectMaterial->init(block, layerMask, false, true, baseOnly);
}

// Made on the first request and kept until this material is destroyed; the caller must not delete
// it. An empty mask asks for base only, so that init still creates a pass.
TerrainCellMaterial* TerrainCellMaterial::prePassVariant()
{
   if (!mPrePassMaterial)
   {
      mPrePassMaterial = new TerrainCellMaterial;
      mPrePassMaterial->init(mTerrain, mLayerMask, true, false, mLayerMask == 0);
   }
   return mPrePassMaterial;
}

// Made and owned like the pre-pass variant, but built base only: a single pass without detail
// layers, whatever the mask holds.
TerrainCellMaterial* TerrainCellMaterial::reflectVariant()
{
   if (!mReflectMaterial)
   {
      mReflectMaterial = new TerrainCellMaterial;
      mReflectMaterial->init(mTerrain, mLayerMask, false, true, true);
   }
   return mReflectMaterial;
}

// Creates a new instance on each call and keeps no pointer to it, so the caller has to delete it.
// Returns null when the shadow material cannot be found or its features fail to initialise for the
// terrain vertex format.
MatInstance* TerrainCellMaterial::shadowInstance()
{
   MaterialManager* materials = MaterialManager::get();
   Material* material = materials ? materials->findMaterial("AL_DefaultShadowMaterial") : nullptr;
   if (!material)
      return nullptr;
   MatInstance* instance = new MatInstance(*material);
   ShaderFeatureSet features;
   features.assignFrom(materials->defaultFeatures());
   if (!instance->initFeatures(features, terrVertexFormat()))
   {
      delete instance;
      return nullptr;
   }
   return instance;
}

namespace
{
/// Whether the slot's layer can be drawn with detail: it needs its material, a detail map and
/// positive detail size and distance.
bool drawsDetail(const TerrainMaterial* material)
{
   return material && material->getDetailSize() > 0.0f && material->getDetailDistance() > 0.0f &&
          material->getDetailMap().byteLength() != 0;
}

/// The textures and texture registers the features ask for.
void countResources(const FeatureData& fd, U32& textures, U32& registers)
{
   textures = 0;
   registers = 0;
   for (U32 i = 0; i < fd.features.count(); i++)
   {
      S32 index = -1;
      const MaterialFeatureType* type = fd.features.entryAt(i, &index);
      ShaderFeature* feature = ShaderGenFeatureMgr::get().featureFor(*type);
      if (!feature)
         continue;
      // Set before the counts are requested, because the same feature object serves several layers
      // and must know which index it is being asked about.
      feature->processIndex = index;
      const ShaderFeature::Resources counts = feature->resourceCounts(fd);
      textures += counts.numTex;
      registers += counts.numTexReg;
   }
}
} // namespace

// Picks features for up to three waiting layers, gets a shader for them, then sets up state,
// samplers and textures. On success the layers tried are removed from remaining, and the pass owns
// the ones it draws. On failure remaining is unchanged and still owns every slot, including any
// the pass lists.
bool TerrainCellMaterial::createPass(Vector<LayerSlot*>& remaining, CellPass& pass, bool firstPass,
                                     bool prePass, bool reflection, bool baseOnly)
{
   GFXDevice* device = GFXDevice::get();
   ShaderGen* generator = ShaderGen::get();
   if (!device || !generator)
      return false;
   const F32 psVersion = pixelShaderVersion();
   if (psVersion < 3.0f)
      baseOnly = true;

   // Zero when no layers are waiting, which happens for a base-only pass with an empty mask.
   U32 layerCount = std::min<U32>(3, remaining.size());
   const bool basic = basicLighting();
   const bool normalMapsOff = excluded(MFT_NormalMap) || basic;
   const bool parallaxOff = psVersion < 3.0f || excluded(MFT_Parallax);
   bool lightmapTarget = false;
   if (prePass)
   {
      if (AdvancedLightBinManager* lightBin = Sim::lookupObjectOf<AdvancedLightBinManager>("AL_LightBinMgr"))
         lightmapTarget = lightBin->lightmapsInPrePass();
   }

   Vector<GFXTexHandle> normalTextures;
   FeatureData fd;
   // Each turn rebuilds the whole feature set for the current layerCount, so nothing from a larger
   // failed attempt carries over.
   for (;;)
   {
      ShaderFeatureSet& features = fd.features;
      features.reset();
      features.insert(MFT_VertTransform);
      features.insert(MFT_TerrainBaseMap);
      if (prePass)
      {
         features.insert(MFT_EyeSpaceDepthOut);
         features.insert(MFT_PrePassConditioner);
         if (lightmapTarget)
            features.insert(MFT_RenderTarget1_Zero);
      }
      else
      {
         features.insert(MFT_RTLighting);
         features.insert(MFT_HDROut);
      }
      if (reflection || basic)
      {
         features.insert(MFT_Fog);
         features.insert(MFT_ForwardShading);
      }
      if (basic)
         features.insert(MFT_TerrainLightMap);
      // Passes after the first are blended over what is already drawn, so their shader needs the
      // additive feature to match the blend state set further down.
      if (!firstPass)
         features.insert(MFT_TerrainAdditive);

      normalTextures.clear();
      // Clears the pointers without deleting the slots, which remaining still owns during the
      // attempts.
      pass.slots.clear();
      for (U32 i = 0; i < layerCount && !baseOnly; i++)
      {
         LayerSlot* slot = remaining[i];
         const TerrainMaterial* material = slot->material;
         if (!drawsDetail(material))
            continue;
         // Numbers the accepted layers without gaps. If layers 0, 1 and 3 are tried and layer 1
         // has no detail map, layer 0 gets index 0 and layer 3 gets index 1. The same number later
         // forms the constant names, such as $detailMap1.
         const S32 k = S32(pass.slots.size());
         features.insert(MFT_TerrainDetailMap, k);
         pass.slots.push_back(slot);
         // An empty handle goes in even for a layer without a normal map, so that normalTextures
         // and pass.slots keep matching indices.
         normalTextures.push_back(GFXTexHandle());
         if (!normalMapsOff && material->getNormalMap().byteLength() != 0)
         {
            features.insert(MFT_TerrainNormalMap, k);
            GFXTexHandle& normal = normalTextures.last();
            // Loaded before the shader is chosen, because the texture's format decides whether the
            // DXT5 normal feature is needed. The handle is kept and given to the slot afterwards.
            normal = GFXTexHandle(material->getNormalMap(), &GFXDefaultStaticNormalMapProfile,
                                  "TerrainCellMaterial::_createPass() - NormalMap");
            if (normal && normal->getFormat() == GFXFormatDXT5)
               features.insert(MFT_IsDXTnm, k);
            // Parallax needs a normal map as well, since this test is inside the normal map
            // branch, and it is never combined with side projection.
            if (!parallaxOff && material->getParallaxScale() > 0.0f && !material->useSideProjection())
               features.insert(MFT_TerrainParallaxMap, k);
         }
         if (material->useSideProjection())
            features.insert(MFT_TerrainSideProject, k);
      }
      fd.stageFeatures.assignFrom(features);

      U32 textures = 0;
      U32 registers = 0;
      countResources(fd, textures, registers);
      pass.shader = nullptr;
      // The texture test is strict: on a device with 16 samplers, 15 textures pass and 16 do not.
      // A set that exceeds either limit skips shader generation and goes straight on to fewer
      // layers.
      if (textures < device->samplerCount() && registers <= 10)
      {
         // Only the one-layer attempt reports compile errors: a failure with more layers only makes
         // the pass try fewer. The settings are put back for every other shader.
         const bool reportedErrors = GFXShader::reportErrors;
         const bool reportedWarnings = GFXShader::reportWarnings;
         GFXShader::reportErrors = layerCount == 1;
         GFXShader::reportWarnings = true;
         pass.shader = generator->shaderFor(fd, terrVertexFormat(), nullptr, terrainSamplerNames());
         GFXShader::reportErrors = reportedErrors;
         GFXShader::reportWarnings = reportedWarnings;
      }
      if (pass.shader)
         break;
      // With one layer or none there is nothing left to drop, so the pass fails and init discards
      // the passes built before it too.
      if (layerCount <= 1)
         return false;
      // Integer halving takes off one layer at a time here: 3 becomes 2, then 1. The layers left
      // out stay in remaining for the next pass.
      layerCount -= layerCount / 2;
   }
   pass.features.assignFrom(fd.features);

   pass.constBuffer = pass.shader->newConstantBuffer();
   for (U32 i = 0; i < CC_PassConstantCount; i++)
      pass.handles[i] = pass.shader->handleByName(kCellConstantNames[i]);

   GFXRenderStateDesc& desc = pass.desc;
   desc = GFXRenderStateDesc();
   if (!firstPass)
   {
      desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
      // Later pre-pass draws write just the first two colour channels, so the other two keep what
      // the first pass stored.
      if (prePass)
         desc.setColorWrites(true, true, false, false);
   }
   MaterialManager* materials = MaterialManager::get();
   // A missing material manager counts as a disabled pre-pass, so the main pass then gets the same
   // depth setting as a pre-pass or reflection draw.
   const bool prePassDisabled = !materials || !materials->isPrePassEnabled();
   desc.setDepthTest(true, prePassDisabled || prePass || reflection);
   desc.samplersDefined = true;
   if (GFXShaderConstHandle* handle = pass.valid(CC_BaseTexMap))
      setSampler(desc, handle, GFXAddressWrap, GFXTextureFilterLinear);
   if (GFXShaderConstHandle* handle = pass.valid(CC_LightMapTex))
      setSampler(desc, handle, GFXAddressWrap, GFXTextureFilterLinear);
   // Point filtering returns texels unmixed. Blending neighbouring entries 1 and 3 would give 2, a
   // value neither of them holds.
   if (GFXShaderConstHandle* handle = pass.valid(CC_LayerTex))
      setSampler(desc, handle, GFXAddressClamp, GFXTextureFilterPoint);
   if (GFXShaderConstHandle* handle = pass.valid(CC_LightInfoBuffer))
      setSampler(desc, handle, GFXAddressClamp, GFXTextureFilterPoint);

   const S32 anisotropy = defaultAnisotropy();
   for (U32 k = 0; k < pass.slots.size(); k++)
   {
      LayerSlot* slot = pass.slots[k];
      slot->scaleAndFadeHandle = pass.shader->handleByName(String::formatted("$detailScaleAndFade%u", k));
      slot->idStrengthParallaxHandle =
          pass.shader->handleByName(String::formatted("$detailIdStrengthParallax%u", k));
      slot->detailMapHandle = pass.shader->handleByName(String::formatted("$detailMap%u", k));
      // The texture is loaded only if the shader really samples it; the handle alone may exist
      // without a usable register.
      if (GFXSamplerDesc* sampler = samplerAt(desc, slot->detailMapHandle))
      {
         setDetailSampler(*sampler, anisotropy);
         slot->detailTex = GFXTexHandle(slot->material->getDetailMap(), &GFXDefaultStaticDiffuseProfile,
                                        "TerrainCellMaterial::_createPass() - DetailMap");
      }
      slot->normalMapHandle = pass.shader->handleByName(String::formatted("$normalMap%u", k));
      if (GFXSamplerDesc* sampler = samplerAt(desc, slot->normalMapHandle))
      {
         setDetailSampler(*sampler, anisotropy);
         slot->normalTex = normalTextures[k];
      }
   }

   // The first layerCount slots are used up: those the pass took belong to it now.
   for (U32 i = 0; i < layerCount && i < remaining.size(); i++)
   {
      LayerSlot* slot = remaining[i];
      if (std::find(pass.slots.begin(), pass.slots.end(), slot) == pass.slots.end())
         delete slot;
   }
   // Drops the used entries from the list in one step. Those deleted just above are dangling
   // pointers until this line, so nothing may read the list in between. With five layers and
   // layerCount 3, two remain for the next pass.
   remaining.erase(0, std::min<U32>(layerCount, remaining.size()));

   // The stencil settings and culling must be in the description before the state blocks are made
   // from it, as later changes would not reach them.
   if (prePass)
      GFXRenderStateDesc::mergeDefined(desc, ProcessedPrePassMaterial::stencilDesc(false));
   if (reflection)
      desc.setCulling(GFXCullCW);
   makeStateBlocks(desc, pass.stateBlock, pass.wireframeStateBlock);
   return true;
}

// Runs when the watched console variable changes. Pre-pass and reflection variants are covered
// without a special case, since each registered itself in the live list when constructed. Features
// and shaders stay as they are; the minification settings of the detail and normal map samplers
// change, and the state blocks are remade from them.
void TerrainCellMaterial::refreshAnisotropy()
{
   if (!GFXDevice::get())
      return;
   const S32 anisotropy = defaultAnisotropy();
   for (TerrainCellMaterial* material : liveMaterials())
   {
      for (CellPass* pass : material->mPasses)
      {
         for (LayerSlot* slot : pass->slots)
         {
            if (GFXSamplerDesc* sampler = samplerAt(pass->desc, slot->detailMapHandle))
               setAnisotropy(*sampler, anisotropy);
            if (GFXSamplerDesc* sampler = samplerAt(pass->desc, slot->normalMapHandle))
               setAnisotropy(*sampler, anisotropy);
         }
         makeStateBlocks(pass->desc, pass->stateBlock, pass->wireframeStateBlock);
      }
   }
}

// --- drawing -------------------------------------------------------------------------------------

void TerrainCellMaterial::applyViewTransforms(const MatrixF& model, const MatrixF& view,
                                              const MatrixF& projection, F32 farPlane)
{
   // The rightmost matrix applies first: model to world, then view, then projection.
   const MatrixF modelViewProj = projection * view * model;
   MatrixF invView = view;
   invView.inverse();
   const Point3F eyePosWorld = invView.getPosition();
   MatrixF invModel = model;
   invModel.inverse();
   // The camera position carried into the model's own space, whereas eyePosWorld stays in world
   // space.
   const Point3F eyePos = invModel.mulP(eyePosWorld);
   Point3F vEye = invView.getColumn(1);
   // Scales the camera's y axis in world space to a length of one over the far distance: a far
   // plane of 1000 gives length 0.001. A far plane of zero gives length 0 and avoids the division.
   vEye.normalize(farPlane != 0.0f ? 1.0f / farPlane : 0.0f);

   for (CellPass* pass : mPasses)
   {
      GFXShaderConstBuffer* buffer = pass->constBuffer;
      if (!buffer)
         continue;
      if (GFXShaderConstHandle* handle = pass->valid(CC_ModelView))
         buffer->setMatrix(handle, modelViewProj);
      // The product is needed for either constant, and the inverse for one of them, so both are
      // worked out only when the shader uses them.
      if (pass->valid(CC_ViewToObj) || pass->valid(CC_WorldViewOnly))
      {
         const MatrixF worldViewOnly = view * model;
         if (GFXShaderConstHandle* handle = pass->valid(CC_WorldViewOnly))
            buffer->setMatrix(handle, worldViewOnly);
         if (GFXShaderConstHandle* handle = pass->valid(CC_ViewToObj))
         {
            MatrixF viewToObj = worldViewOnly;
            viewToObj.inverse();
            buffer->setMatrix(handle, viewToObj);
         }
      }
      if (GFXShaderConstHandle* handle = pass->valid(CC_EyePosWorld))
         buffer->setFloat3(handle, eyePosWorld);
      if (GFXShaderConstHandle* handle = pass->valid(CC_EyePos))
         buffer->setFloat3(handle, eyePos);
      if (GFXShaderConstHandle* handle = pass->valid(CC_ObjTrans))
         buffer->setMatrix(handle, model);
      if (GFXShaderConstHandle* handle = pass->valid(CC_WorldToObj))
         buffer->setMatrix(handle, invModel);
      if (GFXShaderConstHandle* handle = pass->valid(CC_VEye))
         buffer->setFloat3(handle, vEye);
   }
}

// Called at each bind, so edits to a material's sizes, strength or parallax, and to the global
// detail scale, show up without rebuilding the pass.
void TerrainCellMaterial::pushLayerConstants(CellPass& pass)
{
   const F32 worldSize = mTerrain ? mTerrain->worldBlockSize() : 0.0f;
   for (LayerSlot* slot : pass.slots)
   {
      const TerrainMaterial* material = slot->material;
      if (!material)
         continue;
      const F32 detailSize = material->getDetailSize();
      // How often the detail texture repeats across the block: 2048 units with a detail size of 8
      // gives 256. A size near zero gives 1 to avoid dividing by it.
      const F32 scale = std::fabs(detailSize) < 1e-6f ? 1.0f : worldSize / detailSize;
      const F32 distance = TerrainBlock::detailScale() * material->getDetailDistance();
      // The reciprocal of the fade distance, so 50 gives 0.02; a distance near zero gives 0.
      const F32 fade = std::fabs(distance) < 1e-6f ? 0.0f : 1.0f / distance;
      if (slot->scaleAndFadeHandle && slot->scaleAndFadeHandle->isValid())
         pass.constBuffer->setFloat4(slot->scaleAndFadeHandle, Point4F(scale, -scale, distance, fade));
      if (slot->idStrengthParallaxHandle && slot->idStrengthParallaxHandle->isValid())
         pass.constBuffer->setFloat3(
             slot->idStrengthParallaxHandle,
             Point3F(F32(slot->layer), material->getDetailStrength(), material->getParallaxScale()));
   }
}

// Sets up the pass at mCurrentPass and moves on to the next. After the last one it returns false
// and resets the counter, so a caller must keep calling until then or the next draw would start at
// a later pass. A material without passes returns false at once.
bool TerrainCellMaterial::bindNextPass(const SceneRenderState* state, const SceneData& sceneData)
{
   if (mCurrentPass >= mPasses.size())
   {
      mCurrentPass = 0;
      return false;
   }
   CellPass& pass = *mPasses[mCurrentPass];
   GFXDevice* device = GFXDevice::get();
   pushLayerConstants(pass);

   if (mTerrain)
   {
      bindAt(pass.valid(CC_BaseTexMap), mTerrain->getBaseTexture());
      bindAt(pass.valid(CC_LayerTex), mTerrain->getLayerTexture());
      // The handle is tested here as well as in bindAt, so that the light map is requested from
      // the block only when the shader samples it.
      if (pass.valid(CC_LightMapTex))
         bindAt(pass.valid(CC_LightMapTex), mTerrain->getLightMapTex());
   }

   device->applyStateBlock(sceneData.wireframe ? pass.wireframeStateBlock : pass.stateBlock);
   device->applyShader(pass.shader);
   device->bindShaderConstBuffer(pass.constBuffer);

   // Gets the current pass index, so this has to come before the counter is advanced at the end.
   if (LightManager* lights = LightManager::getActiveLM())
      lights->setLightInfo(nullptr, nullptr, sceneData, const_cast<SceneRenderState*>(state), mCurrentPass,
                           pass.constBuffer);

   for (LayerSlot* slot : pass.slots)
   {
      bindAt(slot->detailMapHandle, slot->detailTex);
      bindAt(slot->normalMapHandle, slot->normalTex);
   }

   GFXShaderConstBuffer* buffer = pass.constBuffer;
   if (GFXShaderConstHandle* handle = pass.valid(CC_LayerSize))
   {
      // The layer texture's width in texels, or 0 when there is no block or texture.
      GFXTextureObject* layerTex = mTerrain ? mTerrain->getLayerTexture() : nullptr;
      buffer->setFloat(handle, layerTex ? F32(layerTex->getWidth()) : 0.0f);
   }
   if (mTerrain)
   {
      if (GFXShaderConstHandle* handle = pass.valid(CC_OneOverTerrainSize))
         buffer->setFloat(handle, 1.0f / mTerrain->worldBlockSize());
      if (GFXShaderConstHandle* handle = pass.valid(CC_SquareSize))
         buffer->setFloat(handle, mTerrain->getSquareSize());
   }
   if (GFXShaderConstHandle* handle = pass.valid(CC_FogData))
      buffer->setFloat3(
          handle, Point3F(sceneData.fogDensity, sceneData.fogDensityOffset, sceneData.fogInverseHeight));
   if (GFXShaderConstHandle* handle = pass.valid(CC_FogColor))
   {
      const ColorF& fog = sceneData.fogColor;
      buffer->setFloat4(handle, Point4F(fog.red, fog.green, fog.blue, fog.alpha));
   }

   if (pass.valid(CC_LightInfoBuffer) && pass.valid(CC_RtParams0))
   {
      // Looked up when a pass first needs it and kept from then on; if the target does not exist
      // yet, the search is repeated at the next bind. The texture itself is fetched from the
      // target every time, so a replaced one is picked up.
      if (!mLightInfoTarget)
         mLightInfoTarget = NamedTexTarget::findByName("lightinfo");
      NamedTexTarget* target = mLightInfoTarget;
      GFXTextureObject* texture = target ? target->getTexture() : nullptr;
      if (texture)
      {
         bindAt(pass.valid(CC_LightInfoBuffer), texture);
         Point4F params;
         // Derived from both the texture's size and the target's viewport, as the viewport may
         // cover only part of the texture.
         computeTargetParams(Point2I(S32(texture->getWidth()), S32(texture->getHeight())),
                             target->getViewport(), params);
         buffer->setFloat4(pass.valid(CC_RtParams0), params);
      }
   }

   mCurrentPass++;
   return true;
}

// --- reading -------------------------------------------------------------------------------------

const ShaderFeatureSet& TerrainCellMaterial::passFeatures(U32 pass) const
{
   // The index must be below the number of passes; neither this nor the accessors below check it.
   return mPasses[pass]->features;
}

// Gives the layers' numbers in slot order, so entry k is the layer drawn with $detailMap and that
// number. It is empty for a base-only pass.
Vector<U32> TerrainCellMaterial::passLayers(U32 pass) const
{
   Vector<U32> layers;
   for (const LayerSlot* slot : mPasses[pass]->slots)
      layers.push_back(slot->layer);
   return layers;
}

GFXShader* TerrainCellMaterial::passShader(U32 pass) const
{
   return mPasses[pass]->shader;
}

const GFXRenderStateDesc& TerrainCellMaterial::passStateDesc(U32 pass) const
{
   return mPasses[pass]->desc;
}

GFXShaderConstBuffer* TerrainCellMaterial::passConstants(U32 pass) const
{
   return mPasses[pass]->constBuffer;
}

namespace
{
/// Rebuilds the materials' samplers when the default anisotropy changes.
class TerrainCellMaterialModule : public Module
{
public:
   // Initialises after the material manager, which refreshAnisotropy asks for the default amount.
   TerrainCellMaterialModule() { addDependency(ModeInitialize, DependencyAfter, "MaterialManager"); }
   const char* moduleName() const override { return "TerrainCellMaterial"; }
   void initialize() override
   {
      // Builds the static name list now, so that later shader requests find it ready.
      TerrainCellMaterial::terrainSamplerNames();
      Con::watchVariable("$pref::Video::defaultAnisotropy", &TerrainCellMaterial::refreshAnisotropy);
   }
   void shutdown() override
   {
      // Must name the same variable and callback as the watch call in initialize, so that the
      // right registration is removed.
      Con::unwatchVariable("$pref::Video::defaultAnisotropy", &TerrainCellMaterial::refreshAnisotropy);
   }
};
TerrainCellMaterialModule gTerrainCellMaterialModule;
} // namespace
