/*
 * Draws deferred lights with render state chosen by how a light relates to light maps. Building
 * the instance looks up the light map constant in each pass and derives three state blocks from
 * the first pass's state; preparing a pass for a light with light map data then sets up the
 * shader, writes the constant and applies one of those blocks. A light has to start at pass 0,
 * because that call clears the flag that marks the extra lightmap pass. Parameters keep a pointer
 * to their instance and one handle slot per pass, so their lookup must follow the build.
 */
#include "lighting/advanced/lightMatInstance.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxShader.h"
#include "lighting/lightInfo.h"
#include "materials/processedMaterial.h"
#include "renderBins/renderBinManager.h"

// --- LightMaterialParam ---------------------------------------------------------------------------

void LightMaterialParam::lookUp(LightMatInstance* instance)
{
   mInstance = instance;
   // Old handles go first, so a lookup with no instance or no processed material leaves the
   // parameter invalid instead of pointing at an earlier build's shaders.
   mHandles.clear();
   ProcessedMaterial* processed = instance ? instance->processedMaterial() : nullptr;
   if (!processed)
      return;
   for (U32 pass = 0; pass < processed->getNumPasses(); pass++)
   {
      PassData* data = processed->getPass(pass);
      GFXShaderConstHandle* handle = data && data->shader ? data->shader->handleByName(mName) : nullptr;
      // A pass without the constant still gets a null entry, which keeps the index into mHandles
      // equal to the pass number that writeEachPass uses for the constant buffer.
      mHandles.push_back(handle && handle->isValid() ? handle : nullptr);
   }
}

bool LightMaterialParam::isValid() const
{
   for (GFXShaderConstHandle* handle : mHandles)
      if (handle)
         return true;
   return false;
}

namespace
{
// Shared by the four setters. Passes without a handle or without a constant buffer are skipped, so
// setting a constant that no shader has does nothing.
template<class Write>
void writeEachPass(LightMatInstance* instance, const Vector<GFXShaderConstHandle*>& handles, Write write)
{
   ProcessedMaterial* processed = instance ? instance->processedMaterial() : nullptr;
   if (!processed)
      return;
   for (U32 pass = 0; pass < handles.size(); pass++)
   {
      GFXShaderConstBuffer* buffer = processed->constBuffer(pass);
      if (handles[pass] && buffer)
         write(buffer, handles[pass]);
   }
}
} // namespace

void LightMaterialParam::set(F32 value)
{
   writeEachPass(mInstance, mHandles,
                 [&](GFXShaderConstBuffer* b, GFXShaderConstHandle* h) { b->setFloat(h, value); });
}

void LightMaterialParam::set(const Point2F& value)
{
   writeEachPass(mInstance, mHandles,
                 [&](GFXShaderConstBuffer* b, GFXShaderConstHandle* h) { b->setFloat2(h, value); });
}

void LightMaterialParam::set(const Point3F& value)
{
   writeEachPass(mInstance, mHandles,
                 [&](GFXShaderConstBuffer* b, GFXShaderConstHandle* h) { b->setFloat3(h, value); });
}

void LightMaterialParam::set(const Point4F& value)
{
   writeEachPass(mInstance, mHandles,
                 [&](GFXShaderConstBuffer* b, GFXShaderConstHandle* h) { b->setFloat4(h, value); });
}

// --- LightMatInstance -----------------------------------------------------------------------------

void LightMatInstance::lightStateDescs(const GFXRenderStateDesc& base, GFXRenderStateDesc* dynamicLight,
                                       GFXRenderStateDesc* staticLight,
                                       GFXRenderStateDesc* lightmappedGeometry)
{
   *dynamicLight = base;
   // The masks select which pre-pass stencil tags take part in the test: 3 (binary 11) looks at
   // both the lit tag 1 and the lighting-excluded tag 2, 1 looks only at the lit bit and 2 only at
   // the excluded bit.
   dynamicLight->separateAlphaBlendDefined = true;
   dynamicLight->separateAlphaBlendEnable = false;
   dynamicLight->stencilMask = 3;

   *staticLight = base;
   staticLight->separateAlphaBlendDefined = true;
   staticLight->separateAlphaBlendEnable = false;
   staticLight->stencilMask = 1;

   // The light multiplies what the light buffer already holds for lightmapped pixels.
   *lightmappedGeometry = base;
   // Source factor zero and destination factor source colour give destination times source: a
   // buffer value of 0.8 under a darken colour of 0.5 becomes 0.4. Alpha is blended separately and
   // added instead.
   lightmappedGeometry->blendSrc = GFXBlendZero;
   lightmappedGeometry->blendDest = GFXBlendSrcColor;
   lightmappedGeometry->separateAlphaBlendDefined = true;
   lightmappedGeometry->separateAlphaBlendEnable = true;
   lightmappedGeometry->separateAlphaBlendSrc = GFXBlendOne;
   lightmappedGeometry->separateAlphaBlendDest = GFXBlendOne;
   lightmappedGeometry->separateAlphaBlendOp = GFXBlendOpAdd;
   lightmappedGeometry->stencilMask = 2;
}

bool LightMatInstance::initFeatures(const ShaderFeatureSet& features, const GFXVertFormat* vertexFormat)
{
   // The pass count is checked here because getPass(0) is dereferenced below to obtain the base
   // state.
   if (!Parent::initFeatures(features, vertexFormat) || !mProcessedMaterial ||
       mProcessedMaterial->getNumPasses() == 0)
      return false;
   // The handles belong to the shaders of the passes, so they can be looked up only once the base
   // build has succeeded.
   mLightMapParams.lookUp(this);

   GFXRenderStateDesc base;
   mProcessedMaterial->fillPassStateDesc(*mProcessedMaterial->getPass(0), base);
   GFXRenderStateDesc dynamicLight;
   GFXRenderStateDesc staticLight;
   GFXRenderStateDesc lightmappedGeometry;
   lightStateDescs(base, &dynamicLight, &staticLight, &lightmappedGeometry);
   GFXDevice* device = GFXDevice::get();
   mDynamicLightState = device->stateBlockFor(dynamicLight);
   mStaticLightState = device->stateBlockFor(staticLight);
   mLightmappedGeometryState = device->stateBlockFor(lightmappedGeometry);
   return true;
}

bool LightMatInstance::hasPass(U32 pass) const
{
   if (!mProcessedMaterial || mProcessedMaterial->getNumPasses() == 0)
      return false;
   return Parent::hasPass(pass);
}

bool LightMatInstance::preparePass(SceneRenderState* state, const SceneData& sceneData, U32 pass)
{
   if (!mProcessedMaterial || mProcessedMaterial->getNumPasses() == 0)
      return false;
   // The light being drawn is expected in slot 0. Without light map data the base handles the pass
   // alone, and neither the constant nor the three state blocks are touched.
   const LightInfo* light = sceneData.lights[0];
   const LightMapParams* lightMap = light ? light->getExtension<LightMapParams>() : nullptr;
   if (!lightMap)
      return Parent::preparePass(state, sceneData, pass);

   bool result = false;
   if (pass == 0)
   {
      // Starts the sequence for a light. With a one-pass material and a baked light, pass 0 draws
      // with the static state, pass 1 becomes the extra pass, and pass 2 finds the flag set and
      // goes to the base.
      mInternalPass = false;
      result = Parent::preparePass(state, sceneData, 0);
   }
   else if (mInternalPass || !lightMap->representedInLightmap)
      return Parent::preparePass(state, sceneData, pass);
   else
   {
      // The extra pass draws again with the first pass's shader and textures.
      mInternalPass = true;
      // Pass 0's data is reused, so the current pass is set back to 0, while noteLitPass still
      // receives the caller's pass number.
      mCurrentPass = 0;
      result = mProcessedMaterial->preparePass(state, sceneData, 0);
      noteLitPass(state, pass);
   }
   if (!result)
      return false;

   const ColorF& darken = lightMap->shadowDarkenColor;
   // Written on ordinary passes too, since the setter stores into the constant buffers and the
   // darken colour of an earlier extra pass would otherwise remain there.
   mLightMapParams.set(mInternalPass ? Point4F(darken.red, darken.green, darken.blue, darken.alpha)
                                     : Point4F(1.0f, 1.0f, 1.0f, 1.0f));
   GFXStateBlock* block = mInternalPass                     ? mLightmappedGeometryState.get()
                          : lightMap->representedInLightmap ? mStaticLightState.get()
                                                            : mDynamicLightState.get();
   // Applied after the pass has been prepared, so that this block is the last state set before the
   // draw.
   GFXDevice::get()->applyStateBlock(block);
   return true;
}
