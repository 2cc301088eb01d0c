/*
 * Turns a custom material, which names its own shader and samplers, into a processed material of
 * at most one pass. loadStageTextures sorts the sampler slots into mSlots and gathers macros from
 * the render targets involved; build copies the slots into a pass, gets the shader for those
 * macros and finds its handles. At draw time preparePass sets the program and bindTextures binds
 * the slots. Slot numbers follow the material's sampler list and stage numbers the shader's
 * registers, and the two need not agree.
 */
#include "materials/processedCustomMaterial.h"

#include "console/console.h"
#include "console/sim.h"
#include "console/simFieldDictionary.h"
#include "console/simObjectTypes.h"
#include "core/strings/stringFunctions.h"
#include "gfx/cubemapData.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxStateBlockData.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/util/screenSpace.h"
#include "lighting/lightManager.h"
#include "materials/customMaterial.h"
#include "materials/matTextureTarget.h"
#include "materials/materialManager.h"
#include "materials/shaderData.h"
#include "renderBins/renderBinManager.h"

#include <cstdio>

namespace
{
struct SlotName
{
   const char* name;
   U8 kind;
};

// Compared without regard to case, so "$BackBuff" counts as well. A name missing here is taken as
// a render target if it starts with '#', else as a texture file.
const SlotName kSlotNames[] = {
    {"$dynamiclight", TexKindDynamicLight}, {"$dynamiclightmask", TexKindDynamicLightMask},
    {"$lightmap", TexKindLightmap},         {"$cubemap", TexKindCube},
    {"$dynamicCubemap", TexKindSceneCube},  {"$backbuff", TexKindBackBuffer},
    {"$reflectbuff", TexKindReflectBuffer}, {"$miscbuff", TexKindMiscBuffer},
};

/// Reads 'count' numbers of the text; false unless all of them parse.
bool parseFloats(const char* text, F32* values, U32 count)
{
   const char* at = text;
   for (U32 i = 0; i < count; i++)
   {
      char* end = nullptr;
      values[i] = strtof(at, &end);
      // strtof leaves the end at the start when it finds no number. Text past the last number
      // wanted is ignored: "1 2 3" read for two gives 1 and 2.
      if (end == at)
         return false;
      at = end;
   }
   return true;
}

bool parseInts(const char* text, S32* values, U32 count)
{
   const char* at = text;
   for (U32 i = 0; i < count; i++)
   {
      char* end = nullptr;
      const long value = strtol(at, &end, 10);
      // Numbers must be whole when more follow: "1.5 2" read for two takes 1, then fails at ".5".
      if (end == at)
         return false;
      values[i] = S32(value);
      at = end;
   }
   return true;
}

/// A square matrix of 'size' rows from its values listed column by column.
MatrixF matrixFromColumns(const F32* values, U32 size)
{
   // The values 1 2 3 4 at size 2 give the rows 1 3 and 2 4. Rows lie four apart in MatrixF
   // whatever the size.
   MatrixF matrix;
   for (U32 column = 0; column < size; column++)
      for (U32 row = 0; row < size; row++)
         matrix[row * 4 + column] = values[column * size + row];
   return matrix;
}
} // namespace

ProcessedCustomMaterial::ProcessedCustomMaterial(CustomMaterial& material)
    : ProcessedMaterial(material), mCustomMaterial(&material)
{
   for (U32 i = 0; i < MaxSlots; i++)
      mSamplerHandles[i] = nullptr;
   for (U32 i = 0; i < PassData::MaxTexSlots; i++)
   {
      mTargetParamHandles[i] = nullptr;
      mTargetSizeHandles[i] = nullptr;
   }
}

void ProcessedCustomMaterial::addTargetMacros(const String& targetName)
{
   if (NamedTexTarget* target = NamedTexTarget::findByName(targetName))
      target->getShaderMacros(&mCustomMacros);
}

void ProcessedCustomMaterial::loadStageTextures()
{
   // The slots and macros are kept from one build to the next, so the work is done once while the
   // flag stands.
   if (mStageTexturesLoaded)
      return;
   mStageTexturesLoaded = true;
   mCustomMacros.clear();
   mUsedSlots = 0;

   const U32 declared = mCustomMaterial->samplerCount();
   for (U32 i = 0; i < declared && i < U32(MaxSlots); i++)
   {
      const String& name = mCustomMaterial->samplerTexture(i);
      if (name.hasNoChars())
         continue;

      U8 kind = TexKindNone;
      for (const SlotName& entry : kSlotNames)
         if (compareTextNoCase(name.chars(), entry.name) == 0)
            kind = entry.kind;

      // A slot skipped here or below gets no kind, and the switch in bindTextures passes over it.
      if (kind == TexKindCube && !mCustomMaterial->cubemapData())
      {
         Con::errorPrintf("Could not find CubemapData - %s", mCustomMaterial->mCubemapName.chars());
         continue;
      }
      if (kind == TexKindBackBuffer)
         mUsesBackBuffer = true;
      if (kind == TexKindNone && name.chars()[0] == '#')
      {
         // "#depth" names the target "depth". The slot keeps its kind even when no such target is
         // found, and its pointer is then null.
         kind = TexKindNamedTarget;
         const String targetName(name.chars() + 1);
         mSlots.targets[i] = NamedTexTarget::findByName(targetName);
         addTargetMacros(targetName);
      }
      if (kind == TexKindNone)
      {
         GFXTexHandle texture = createTexture(name, &GFXDefaultStaticDiffuseProfile);
         if (!texture)
         {
            Con::errorPrintf("Failed to load texture %s", resolveTexturePath(name).chars());
            continue;
         }
         kind = TexKindStandard;
         mSlots.textures[i] = texture.get();
      }
      mSlots.texKinds[i] = kind;
      mSlots.samplerNames[i] = mCustomMaterial->samplerName(i);
      // One past the last filled slot, not a count: slots 0 and 3 filled give 4, with empty ones
      // between.
      mUsedSlots = i + 1;
   }

   if (CubemapData* cubemap = mCustomMaterial->cubemapData())
   {
      cubemap->createMap();
      mCubemap = cubemap->getCubemap();
      if (!mCubemap)
         Con::errorPrintf("Failed to load cubemap");
      mSlots.cubemap = mCubemap;
   }
   if (!mCustomMaterial->mOutputTarget.hasNoChars())
      addTargetMacros(mCustomMaterial->mOutputTarget);

   mHasGlow = mCustomMaterial->mGlow[0];
   mHasLensFlare = mCustomMaterial->mLensFlare[0];
   mHasMotionBlur = mCustomMaterial->mMotionBlur;
}

bool ProcessedCustomMaterial::build(const ShaderFeatureSet&, const GFXVertFormat* vertexFormat,
                                    const FeatureAdjust&)
{
   mVertexFormat = vertexFormat;
   clearPasses();
   ShaderData* shaderData = mCustomMaterial->shaderData();
   // No shader data counts as success with no passes; preparePass then answers false for pass 0.
   if (!shaderData)
      return true;

   loadStageTextures();
   // A copy, so that mSlots stays unchanged as the pattern for later builds.
   PassData* pass = new PassData(mSlots);
   pass->stageNum = 0;
   pass->numTex = mUsedSlots;
   if (mHasLensFlare)
      pass->flags |= PassData::LensFlareFlag;
   mPasses.push_back(pass);
   buildAllStateBlocks();

   Vector<GFXShaderMacro> macros = mCustomMacros;
   for (const GFXShaderMacro& macro : mMacros)
      macros.push_back(macro);
   pass->shader = shaderData->shaderForMacros(macros);
   if (!pass->shader)
   {
      // The pass is already in mPasses and would otherwise stay there without a shader.
      clearPasses();
      return false;
   }

   lookUpHandles(*pass);
   GFXShader* shader = pass->shader;
   for (U32 i = 0; i < MaxSlots; i++)
   {
      // Cleared first, so a handle of an earlier build's shader does not linger when the sampler
      // is gone. Shader names carry a '$': "bumpMap" is looked up as "$bumpMap", while "$bumpMap"
      // is used as it is.
      mSamplerHandles[i] = nullptr;
      const String& sampler = mCustomMaterial->samplerName(i);
      if (i < mCustomMaterial->samplerCount() && !sampler.hasNoChars())
         mSamplerHandles[i] =
             shader->handleByName(sampler.chars()[0] == '$' ? sampler : String("$") + sampler);
   }
   // Indexed by sampler register, not by slot, which is how writeTargetParams reads them.
   for (U32 r = 0; r < U32(PassData::MaxTexSlots); r++)
   {
      mTargetParamHandles[r] = shader->handleByName(String::formatted("$rtParams%u", r));
      mTargetSizeHandles[r] = shader->handleByName(String::formatted("$texSize%u", r));
   }
   collectShaderConstants();
   createParameters(mDefaultParameters);
   mCurrentParameters = &mDefaultParameters;
   refreshStateKeys(U32(-1));
   return true;
}

void ProcessedCustomMaterial::createParameters(MaterialParameterTable& parameters)
{
   // The base call has to come first: the field values go into the pass's constant buffer, and
   // applyFieldConstants gives up when there is none.
   ProcessedMaterial::createParameters(parameters);
   if (!mPasses.empty())
      applyFieldConstants(*mPasses[0]);
}

// Gives shader constants the values of material fields of the same name without the leading
// character: a field tint set to "1 0.5 0 1" fills a float4 constant "$tint". Constants without
// such a field keep what the buffer holds.
void ProcessedCustomMaterial::applyFieldConstants(PassData& pass)
{
   SimFieldDictionary* fields = mCustomMaterial->getFieldDictionary();
   GFXShaderConstBuffer* buffer = pass.constBuffer;
   if (!fields || fields->entryCount() == 0 || !buffer || !pass.shader)
      return;
   for (const GFXShaderConstDesc& desc : pass.shader->constantDescList())
   {
      if (desc.name.byteLength() < 2)
         continue;
      const SimFieldDictionary::Entry* entry = fields->findEntryByText(String(desc.name.chars() + 1));
      if (!entry || !entry->value())
         continue;
      const char* text = entry->value();
      GFXShaderConstHandle* handle = pass.shader->handleByName(desc.name);
      F32 floats[16];
      S32 ints[4];
      bool parsed = true;
      switch (desc.constType)
      {
      case GFXConstFloat:
      case GFXConstFloat2:
      case GFXConstFloat3:
      case GFXConstFloat4:
      {
         // Relies on GFXConstFloat to GFXConstFloat4 being numbered 0 to 3: GFXConstFloat3 is 2
         // and gives 3 numbers.
         const U32 count = U32(desc.constType) + 1;
         parsed = parseFloats(text, floats, count);
         if (parsed && count == 1)
            buffer->setFloat(handle, floats[0]);
         else if (parsed && count == 2)
            buffer->setFloat2(handle, Point2F(floats[0], floats[1]));
         else if (parsed && count == 3)
            buffer->setFloat3(handle, Point3F(floats[0], floats[1], floats[2]));
         else if (parsed)
            buffer->setFloat4(handle, Point4F(floats[0], floats[1], floats[2], floats[3]));
         break;
      }
      case GFXConstFloat2x2:
      case GFXConstFloat3x3:
      case GFXConstFloat4x4:
      {
         // A 3x3 constant needs 9 numbers, and a 4x4 one fills all 16 places of floats.
         const U32 size =
             desc.constType == GFXConstFloat2x2 ? 2 : (desc.constType == GFXConstFloat3x3 ? 3 : 4);
         parsed = parseFloats(text, floats, size * size);
         if (parsed)
            buffer->setMatrix(handle, matrixFromColumns(floats, size), desc.constType);
         break;
      }
      case GFXConstInt:
      case GFXConstInt2:
      case GFXConstInt3:
      case GFXConstInt4:
      {
         // Measured from GFXConstInt, with the integer types in sequence: GFXConstInt3 lies 2
         // above it and gives 3.
         const U32 count = U32(desc.constType - GFXConstInt) + 1;
         parsed = parseInts(text, ints, count);
         if (parsed)
            buffer->setInts(handle, ints, count);
         break;
      }
      default:
         break;
      }
      // Nothing was written for a text that failed, and the remaining constants still get their
      // turn.
      if (!parsed)
         Con::errorPrintf("Error setting %s, parse error: %s", desc.name.chars(), text);
   }
}

void ProcessedCustomMaterial::fillPassStateDesc(const PassData& pass, GFXRenderStateDesc& desc)
{
   // The base state is laid down first so that the fields merged from the state block data take
   // precedence.
   Parent::fillPassStateDesc(pass, desc);
   SimObjectRef& ref = mCustomMaterial->mStateBlockData;
   // Looked up by name at first need; while the lookup finds nothing, it is tried again at the
   // next call.
   if (!ref.cached && !ref.reference.hasNoChars())
      ref.cached = Sim::lookupObject(ref.reference.chars());
   if (GFXStateBlockData* data = dynamic_cast<GFXStateBlockData*>(ref.cached.get()))
      GFXRenderStateDesc::mergeDefined(desc, data->state());
}

bool ProcessedCustomMaterial::passUsesCubemap(U32) const
{
   return mCustomMaterial->cubemapData() != nullptr;
}

bool ProcessedCustomMaterial::preparePass(SceneRenderState* state, const SceneData& sceneData, U32 pass)
{
   if (pass >= mPasses.size())
      return false;
   PassData& data = *mPasses[pass];
   applyPassProgram(state, sceneData, pass);
   bindTextures(state, sceneData, pass);
   // Light constants need the scene state; without one this step is left out.
   if (state && data.constBuffer)
   {
      if (LightManager* lights = LightManager::getActiveLM())
         lights->setLightInfo(this, nullptr, sceneData, state, pass, data.constBuffer);
   }
   if (data.constBuffer)
   {
      if (MaterialManager* manager = MaterialManager::get())
         data.constBuffer->setFloat(data.constHandles[PC_AccumTime], manager->totalTime());
   }
   return true;
}

bool ProcessedCustomMaterial::writeTargetParams(GFXShaderConstBuffer* buffer, GFXTextureObject* texture,
                                                const RectI& viewport, U32 stage)
{
   // Callers may use the texture once this answers true, as the back buffer case does for its
   // size.
   if (!texture || !buffer)
      return false;
   const Point2I size(S32(texture->getWidth()), S32(texture->getHeight()));
   // The answer says whether a half-texel offset was applied, not whether the parameters are valid.
   Point4F params;
   computeTargetParams(size, viewport, params);
   buffer->setFloat4(mTargetParamHandles[stage], params);
   return true;
}

void ProcessedCustomMaterial::bindTextures(SceneRenderState* state, const SceneData& sceneData, U32 passIndex)
{
   if (passIndex >= mPasses.size())
      return;
   GFXDevice* device = GFXDevice::get();
   const PassData& pass = *mPasses[passIndex];
   GFXTextureObject* targetTextures[PassData::MaxTexSlots];
   produceTargetTextures(state, sceneData, passIndex, targetTextures);
   GFXShaderConstBuffer* buffer = pass.constBuffer;
   LightManager* lights = state ? LightManager::getActiveLM() : nullptr;
   for (U32 i = 0; i < mUsedSlots && i < U32(MaxSlots); i++)
   {
      // An answer of true means the light manager took the slot, so the switch below is skipped.
      if (lights && lights->setLightingTexture(this, pass.texKinds[i], i, sceneData, buffer))
         continue;
      GFXShaderConstHandle* handle = mSamplerHandles[i];
      if (!handle || !handle->isValid())
         continue;
      // The register picks the device stage: slot 0 with its sampler in register 3 binds at stage
      // 3, and a target there uses "$rtParams3". The limits keep it within both the handle arrays
      // and the device's stages.
      const S32 reg = handle->samplerRegister();
      if (reg < 0 || reg >= S32(PassData::MaxTexSlots) || U32(reg) >= U32(GFXDevice::TextureStageCount))
         continue;
      const U32 stage = U32(reg);
      switch (pass.texKinds[i])
      {
      case TexKindStandard:
      case 2:
      case TexKindNormalMap:
      case 10:
         device->bindTexture(stage, pass.textures[i]);
         break;
      case TexKindCube:
         device->bindCubemap(stage, pass.cubemap);
         break;
      case TexKindSceneCube:
         device->bindCubemap(stage, sceneData.cubemap);
         break;
      case TexKindLightmap:
         device->bindTexture(stage, sceneData.lightmap);
         break;
      case TexKindReflectBuffer:
         device->bindTexture(stage, sceneData.reflectionTexture);
         break;
      case TexKindMiscBuffer:
         device->bindTexture(stage, sceneData.miscTexture);
         break;
      case TexKindBackBuffer:
      {
         GFXTextureObject* texture = sceneData.backBuffer;
         device->bindTexture(stage, texture);
         // The back buffer is mapped through the device's current viewport, a named target through
         // its own.
         if (writeTargetParams(buffer, texture, device->viewport(), stage))
            buffer->setFloat2(mTargetSizeHandles[stage],
                              Point2F(F32(texture->getWidth()), F32(texture->getHeight())));
         break;
      }
      case TexKindNamedTarget:
      {
         NamedTexTarget* target = pass.targets[i];
         GFXTextureObject* texture = targetTextures[i];
         device->bindTexture(stage, texture);
         // Without a target there is no viewport to map from, so the parameters are left as they
         // are.
         if (target)
            writeTargetParams(buffer, texture, target->getViewport(), stage);
         break;
      }
      case TexKindDynamicLight:
      case TexKindDynamicLightMask:
         // The active light manager binds the light's shadow map or cookie.
         if (LightManager* lights = LightManager::getActiveLM())
            lights->setLightingTexture(this, pass.texKinds[i], stage, sceneData, buffer);
         break;
      default:
         break;
      }
   }
}
