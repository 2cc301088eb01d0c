/*
 * Runs deferred lighting as one of the engine's light managers. Activation creates the light bin
 * and, if needed, a pre-pass bin, orders them in the default render pass and registers the shader
 * features for their formats; deactivation takes this down again. While active, point and spot
 * lights are forwarded to the light bin, and forward-lit materials get their constants and shadow
 * textures through a per-shader cache of constant sets. The cone and sphere meshes for light
 * volumes are built on first request and kept until deactivation.
 */
#include "lighting/advanced/advancedLightManager.h"

#include "console/console.h"
#include "console/sim.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexTypes.h"
#include "lighting/advanced/advancedLightBinManager.h"
#include "lighting/advanced/deferredShadingFeatures.h"
#include "lighting/sceneLight.h"
#include "lighting/shadowMap/lightShadowMap.h"
#include "lighting/shadowMap/shadowLightConstantSet.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "materials/materialManager.h"
#include "materials/materialPassData.h"
#include "math/mSphereTessellation.h"
#include "renderBins/renderPassManager.h"
#include "renderBins/renderPrePassMgr.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"

namespace
{
// Adding and removing the macro must use the same text, so both share this constant.
const char* const kMacro = "KORVEX_ADVANCED_LIGHTING";

/// The default render pass, found by name so that a scene without one is no failure.
RenderPassManager* defaultRenderPass()
{
   return Sim::lookupObjectOf<RenderPassManager>("DiffuseRenderPassManager");
}

/// The light buffer's format: 16-bit floats, else 16-bit integers, else what the device answers.
GFXFormat lightBufferFormat()
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return GFXFormatR8G8B8A8;
   Vector<GFXFormat> candidates;
   candidates.push_back(GFXFormatR16G16B16A16F);
   candidates.push_back(GFXFormatR16G16B16A16);
   return device->pickSupportedFormat(&GFXDefaultRenderTargetProfile, candidates, true, true, false);
}
} // namespace

AdvancedLightManager::AdvancedLightManager() : LightManager("Advanced Lighting", "ADVLM") {}

AdvancedLightManager::~AdvancedLightManager()
{
   clearConstantSets();
}

// Null when the active light manager is of another type, as the cast then fails.
AdvancedLightManager* AdvancedLightManager::active()
{
   return dynamic_cast<AdvancedLightManager*>(LightManager::getActiveLM());
}

// The order counts: the bins must exist before the features that depend on their formats are
// registered, and the signal comes last, so listeners find everything set up. Without a default
// render pass the light bin is still created but joins no pass.
void AdvancedLightManager::activate(SceneManager* sceneManager)
{
   Parent::activate(sceneManager);
   GFXShader::addGlobalShaderMacro(kMacro, String());
   if (sceneManager)
      sceneManager->setPostEffectFog(true);
   ShadowMapManager* shadows = ShadowMapManager::get();
   if (shadows)
      shadows->activate(sceneManager, this);

   const GFXFormat format = lightBufferFormat();
   AdvancedLightBinManager* lightBin = new AdvancedLightBinManager(this, shadows, format);
   lightBin->registerWithSimNamed("AL_LightBinMgr");
   mLightBin = lightBin;

   RenderPassManager* pass = defaultRenderPass();
   RenderPrePassMgr* prePass = findPrePassBin();
   // A bin that already exists is reused and not stored in mPrePassBin, so deactivate deletes just
   // a bin created here.
   if (!prePass && pass)
   {
      prePass = new RenderPrePassMgr(true, format);
      prePass->registerWithSimNamed("AL_PrePassBin");
      pass->addManager(prePass);
      mPrePassBin = prePass;
   }
   if (MaterialManager* materials = MaterialManager::get())
      materials->setPrePassEnabled(true);

   if (pass)
   {
      // Lights read the normals and depths of the pre-pass, so their bin sorts 0.01 after it.
      lightBin->setRenderOrder((prePass ? prePass->getRenderOrder() : 0.0f) + 0.01f);
      pass->addManager(lightBin);
   }
   // A reused pre-pass bin may have another format than the light buffer, hence the two separate
   // arguments.
   registerDeferredFeatures(prePass ? prePass->targetFormat() : format, lightBin->targetFormat());
   activateSignal().raise(getId().chars(), true);
}

void AdvancedLightManager::deactivate()
{
   Parent::deactivate();
   GFXShader::removeGlobalShaderMacro(kMacro);
   if (AdvancedLightBinManager* lightBin = mLightBin)
   {
      lightBin->setLightmapsInPrePass(false);
      lightBin->deleteObject();
   }
   mLightBin = nullptr;
   if (RenderPrePassMgr* prePass = mPrePassBin)
      prePass->deleteObject();
   mPrePassBin = nullptr;
   if (ShadowMapManager* shadows = ShadowMapManager::get())
      shadows->deactivate();
   clearConstantSets();
   // Dropping the buffers makes coneMesh and sphereMesh build them anew after the next activation.
   mSphereVerts = nullptr;
   mConeVerts = nullptr;
   mConePrims = nullptr;
   unregisterDeferredFeatures();
   activateSignal().raise(getId().chars(), false);
}

void AdvancedLightManager::registerGlobalLight(LightInfo* light, SimObject* object)
{
   Parent::registerGlobalLight(light, object);
   // Other light types are registered with the base class but get no volume in the light bin.
   if (AdvancedLightBinManager* lightBin = mLightBin)
      if (light && (light->mType == LightInfo::Point || light->mType == LightInfo::Spot))
         lightBin->addLight(light);
}

void AdvancedLightManager::unregisterAllLights()
{
   Parent::unregisterAllLights();
   if (AdvancedLightBinManager* lightBin = mLightBin)
      lightBin->clearElements();
}

// shadowMapForObject and setLightingTexture later look up the ShadowMapParams attached here.
void AdvancedLightManager::addLightInfoEx(LightInfo* light)
{
   light->addExtension(new ShadowMapParams(light));
   light->addExtension(new LightMapParams);
}

void AdvancedLightManager::clearConstantSets()
{
   // mLastConstants points into mConstants, so it must go before the sets are deleted. mLastShader
   // has to be reset with it, or lightingConstantsFor would skip the lookup for that shader and
   // use a null set.
   mLastShader = nullptr;
   mLastConstants = nullptr;
   for (auto& entry : mConstants)
      delete entry.second;
   mConstants.clear();
}

// Finds or creates the constant set for the buffer's shader; null if there is no buffer or shader.
// Consecutive draws with the same shader skip the map lookup, and a set is initialised on first
// use.
ShadowLightConstantSet* AdvancedLightManager::lightingConstantsFor(GFXShaderConstBuffer* buffer)
{
   GFXShader* shader = buffer ? buffer->shader() : nullptr;
   if (!shader)
      return nullptr;
   if (shader != mLastShader.get())
   {
      ShadowLightConstantSet*& set = mConstants[shader];
      if (!set)
         set = new ShadowLightConstantSet;
      mLastConstants = set;
      mLastShader = shader;
   }
   if (!mLastConstants->isInitialised())
      mLastConstants->init(shader);
   return mLastConstants;
}

// Pre-pass draws are unlit and return early. The light is taken from the current shadow map, else
// from the first scene light, else from the default light.
void AdvancedLightManager::setLightInfo(ProcessedMaterial*, const Material*, const SceneData& sceneData,
                                        SceneRenderState* state, U32, GFXShaderConstBuffer* buffer)
{
   if (sceneData.binType == SceneData::PrePassBin)
      return;
   ShadowLightConstantSet* constants = lightingConstantsFor(buffer);
   if (!constants)
      return;
   ShadowMapManager* shadows = ShadowMapManager::get();
   LightShadowMap* map = shadows ? shadows->currentShadowMap() : nullptr;
   LightInfo* light = map ? map->getLightInfo() : sceneData.lights[0];
   if (!light)
      light = getDefaultLight();

   packForwardLights(sceneData, constants->lightPosition, constants->lightDiffuse, constants->lightAmbient,
                     constants->lightInvRadiusSq, constants->lightSpotDir, constants->lightSpotAngle,
                     constants->lightSpotFalloff, buffer);

   const MatrixF camera = state ? state->getCameraTransform() : MatrixF();
   if (map && map->getLightInfo() && map->getLightInfo()->mCastShadows)
   {
      const MatrixF& worldToLight = map->getWorldToLightProj();
      if (ShadowLightConstantSet::valid(constants->worldToLightProj))
         buffer->setMatrix(constants->worldToLightProj, worldToLight);
      if (ShadowLightConstantSet::valid(constants->viewToLightProj))
      {
         // Combines two steps: the camera transform takes a view-space point to world space, then
         // worldToLight takes it into the light's projection.
         MatrixF viewToLight = worldToLight;
         viewToLight.mul(camera);
         buffer->setMatrix(constants->viewToLightProj, viewToLight);
      }
      // The shader receives the reciprocal, the width of one texel: a 1024 map gives about
      // 0.000977. The size check also prevents a division by zero.
      if (ShadowLightConstantSet::valid(constants->shadowMapSize) && map->getTexSize() > 0)
         buffer->setFloat(constants->shadowMapSize, 1.0f / F32(map->getTexSize()));
      map->setShaderParameters(buffer, constants);
   }
   else if (ShadowLightConstantSet::valid(constants->viewToLightProj))
   {
      MatrixF viewToLight;
      light->getWorldToLightProj(&viewToLight);
      viewToLight.mul(camera);
      buffer->setMatrix(constants->viewToLightProj, viewToLight);
   }
}

// Returns true when the texture kind has been dealt with here, even if the shader has no sampler
// for it, and false for kinds left to the caller.
bool AdvancedLightManager::setLightingTexture(ProcessedMaterial*, U32 kind, U32, const SceneData& sceneData,
                                              GFXShaderConstBuffer* buffer)
{
   ShadowLightConstantSet* constants = lightingConstantsFor(buffer);
   if (!constants)
      return false;
   ShadowMapManager* shadows = ShadowMapManager::get();
   LightShadowMap* map = shadows ? shadows->currentShadowMap() : nullptr;
   if (map && map->getLightInfo() && map->getLightInfo()->mCastShadows)
      return map->setTextureStage(kind, constants);

   GFXDevice* device = GFXDevice::get();
   if (kind == TexKindDynamicLight)
   {
      // An unshadowed light reads its shadow map as fully lit.
      if (ShadowLightConstantSet::valid(constants->shadowMap) && constants->shadowMap->samplerRegister() >= 0)
         device->bindTexture(U32(constants->shadowMap->samplerRegister()), GFXTexHandle::ONE.get());
      return true;
   }
   if (kind == TexKindDynamicLightMask)
   {
      LightInfo* light = sceneData.lights[0];
      LightShadowMap::bindCookie(light ? light->getExtension<ShadowMapParams>() : nullptr, constants);
      return true;
   }
   return false;
}

// --- light volumes --------------------------------------------------------------------------------

void AdvancedLightManager::coneIndices(U16 out[90])
{
   U32 at = 0;
   for (U16 j = 1; j <= 16; j++)
   {
      out[at++] = 0;
      out[at++] = j;
      out[at++] = U16(j == 16 ? 1 : j + 1);
   }
   for (U16 k = 1; k <= 14; k++)
   {
      out[at++] = 1;
      out[at++] = U16(k + 2);
      out[at++] = U16(k + 1);
   }
}

// Unit cone with its apex at the origin and a base of radius 1 at z = -1, to be scaled by the
// caller's transform. Both out pointers may be null. Without a device the returned reference is
// empty.
GFXVertBufferRef AdvancedLightManager::coneMesh(U32* primCount, GFXPrimBufferRef* primBuffer)
{
   static const F32 circle[16][2] = {
       {0.707107f, 0.707107f},   {0.92388f, 0.382683f},   {1.0f, 0.0f},  {0.92388f, -0.382684f},
       {0.707107f, -0.707107f},  {0.382683f, -0.92388f},  {0.0f, -1.0f}, {-0.382683f, -0.92388f},
       {-0.707107f, -0.707107f}, {-0.92388f, -0.382684f}, {-1.0f, 0.0f}, {-0.923879f, 0.382684f},
       {-0.707107f, 0.707107f},  {-0.382683f, 0.92388f},  {0.0f, 1.0f},  {0.382684f, 0.923879f},
   };
   GFXDevice* device = GFXDevice::get();
   if (!mConeVerts && device)
   {
      mConeVerts.allocate(device, 17, GFXVertexPC::format(), sizeof(GFXVertexPC), GFXBufferKindStatic);
      GFXVertexPC* vertices = nullptr;
      if (mConeVerts)
         mConeVerts->lock(0, 17, reinterpret_cast<void**>(&vertices));
      // A failed lock leaves the pointer null, and filling is then skipped.
      if (vertices)
      {
         vertices[0].point.set(0.0f, 0.0f, 0.0f);
         for (U32 i = 0; i < 16; i++)
            vertices[i + 1].point.set(circle[i][0], circle[i][1], -1.0f);
         for (U32 i = 0; i < 17; i++)
            vertices[i].color = GFXVertexColor(ColorI(255, 255, 255, 255));
      }
      if (mConeVerts)
         mConeVerts->unlock();

      mConePrimCount = 30;
      mConePrims.allocate(device, 90, 30, GFXBufferKindStatic);
      U16* index = nullptr;
      if (mConePrims)
         mConePrims->lock(0, 90, &index);
      if (index)
         coneIndices(index);
      if (mConePrims)
         mConePrims->unlock();
   }
   if (primCount)
      *primCount = mConePrimCount;
   if (primBuffer)
      *primBuffer = mConePrims;
   return mConeVerts;
}

// Unlike the cone this mesh has no indices: each triangle owns three vertices, and primBuffer is
// cleared to tell the caller so.
GFXVertBufferRef AdvancedLightManager::sphereMesh(U32* primCount, GFXPrimBufferRef* primBuffer)
{
   GFXDevice* device = GFXDevice::get();
   if (!mSphereVerts && device)
   {
      // Static, so the tessellation is computed once and survives a rebuild of the vertex buffer.
      static SphereTessellation sphere(8);
      const SphereTessellation::Level& level = sphere.detailLevel(3);
      mSpherePrimCount = level.numTriangles;
      const U32 count = level.numTriangles * 3;
      mSphereVerts.allocate(device, count, GFXVertexPC::format(), sizeof(GFXVertexPC), GFXBufferKindStatic);
      GFXVertexPC* vertices = nullptr;
      if (mSphereVerts)
         mSphereVerts->lock(0, count, reinterpret_cast<void**>(&vertices));
      if (vertices)
      {
         for (U32 i = 0; i < level.numTriangles; i++)
         {
            const SphereTessellation::Triangle& triangle = level.triangles[i];
            vertices[i * 3 + 0].point = triangle.a;
            vertices[i * 3 + 1].point = triangle.b;
            vertices[i * 3 + 2].point = triangle.c;
         }
         for (U32 i = 0; i < count; i++)
            vertices[i].color = GFXVertexColor(ColorI(255, 255, 255, 255));
      }
      if (mSphereVerts)
         mSphereVerts->unlock();
   }
   if (primCount)
      *primCount = mSpherePrimCount;
   if (primBuffer)
      *primBuffer = nullptr;
   return mSphereVerts;
}

// Each step may come up empty, and then the result is null; a null object is fine too, as
// dynamic_cast passes null through.
LightShadowMap* AdvancedLightManager::shadowMapForObject(SimObject* object)
{
   ISceneLight* sceneLight = dynamic_cast<ISceneLight*>(object);
   LightInfo* light = sceneLight ? sceneLight->getLightInfo() : nullptr;
   ShadowMapParams* params = light ? light->getExtension<ShadowMapParams>() : nullptr;
   return params ? params->getShadowMap() : nullptr;
}
