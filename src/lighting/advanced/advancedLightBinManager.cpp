/*
 * Turns the lights of a frame into draws on the light buffer. addLight resolves each point or spot
 * light to its mesh, shadow map and cached light material; renderElements then fetches the sun's
 * material, sends the view constants to every cached material, draws the sun and walks the list;
 * clearElements publishes the counts and empties it. The material cache links these steps:
 * lightMaterialFor fills it on demand, and discardLightMaterials empties it when a watched console
 * variable changes. That order matters, because a material built after the view constants went out
 * would draw without them. The rest binds the settings to the console and tells the pre-pass
 * whether light maps are written.
 */
#include "lighting/advanced/advancedLightBinManager.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/enumConsoleType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxVertexTypes.h"
#include "lighting/advanced/advancedLightBufferConditioner.h"
#include "lighting/advanced/advancedLightManager.h"
#include "lighting/lightInfo.h"
#include "lighting/shadowMap/lightShadowMap.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "materials/processedMaterial.h"
#include "math/mFrustum.h"
#include "math/mLazyMatrixSet.h"
#include "renderBins/renderPassManager.h"
#include "renderBins/renderPrePassMgr.h"
#include "scene/sceneRenderState.h"
#include "shaderGeneration/lightingFeatures.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CONOBJECT(AdvancedLightBinManager);
DefineSimCreateExport(AdvancedLightBinManager);
SIM_REF_TYPE(AdvancedLightBinManager);

ConsoleType(AdvancedLightBinManager, TypeAdvancedLightBinManager, AdvancedLightBinManager*,
            AdvancedLightBinManager::staticGetType());
ConsoleGetType(TypeAdvancedLightBinManager)
{
   // The field's storage holds the object pointer itself. It reads back as the object's name, or
   // as its id when it has no name, and both forms can be looked up again by the setter below.
   AdvancedLightBinManager* bin = *static_cast<AdvancedLightBinManager**>(dptr);
   if (!bin)
      return "";
   return bin->getName() ? bin->getName() : Con::cstringToReturnBuffer(bin->getIdString());
}
ConsoleSetType(TypeAdvancedLightBinManager)
{
   // A name or id that finds nothing, or finds an object of another class, stores null through the
   // dynamic_cast, so a failed assignment clears the old pointer instead of keeping it. Only a
   // wrong argument count leaves the field as it was.
   if (argc == 1)
      *static_cast<AdvancedLightBinManager**>(dptr) =
          dynamic_cast<AdvancedLightBinManager*>(Sim::lookupObject(argv[0]));
   else
      Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");
}
ConsoleDocClass(AdvancedLightBinManager,
                "@brief Rendering Manager responsible for lighting, shadows, and global variables affecing "
                "both.\n\nShould not be exposed to KorvexScript as a game object, meant for internal use "
                "only\n\n@ingroup Lighting");

// lightMaterialMacros reads these three settings at the moment a material is built. Materials
// already in the cache keep the values they were compiled with until discardLightMaterials runs.
S32 AdvancedLightBinManager::smShadowFilterMode = AdvancedLightBinManager::ShadowFilterSoftShadowHighQuality;
bool AdvancedLightBinManager::smUseSSAOMask = false;
bool AdvancedLightBinManager::smPSSMDebugRender = false;

namespace
{
const F32 Pi = 3.14159265358979f;
// Each of these settings changes the result of lightMaterialMacros but is not part of the cache
// key, so a change must empty the whole cache. A new setting read there belongs in this list too.
const char* const kWatchedVariables[] = {"$pref::Shadows::filterMode", "$AL::PSSMDebugRender",
                                         "$AL::UseSSAOMask"};

// Indexed directly by the shadow type, so the order must follow the ShadowType enum. A type added
// to the enum without a name here would leave a null entry at the end.
const char* const kShadowMacros[ShadowType_Count] = {
    "SHADOW_SPOT",           "SHADOW_PSSM", "SHADOW_PARABOLOID", "SHADOW_DUALPARABOLOID_SINGLE_PASS",
    "SHADOW_DUALPARABOLOID", "SHADOW_CUBE",
};

/// The light material name and the light volume's vertex format of a light type.
const char* materialNameFor(S32 lightType)
{
   switch (lightType)
   {
   case LightInfo::Point:
      return "AL_PointLightMaterial";
   case LightInfo::Spot:
      return "AL_SpotLightMaterial";
   case LightInfo::Vector:
      return "AL_VectorLightMaterial";
   default:
      return "";
   }
}

const GFXVertFormat* vertexFormatFor(S32 lightType)
{
   // The format has to match the buffer that is drawn: prepareFrameParameters builds the sun's
   // quad from GFXVertexPNT vertices, while the other types are drawn with the light manager's
   // meshes.
   return lightType == LightInfo::Vector ? GFXVertexPNT::format() : GFXVertexPC::format();
}

const EngineEnumTable::Value kFilterModeValues[] = {
    {AdvancedLightBinManager::ShadowFilterNone, "None",
     "@brief Simple point sampled filtering.\nThis is the fastest and lowest quality mode."},
    {AdvancedLightBinManager::ShadowFilterSoftShadow, "SoftShadow",
     "@brief A variable tap rotated poisson disk soft shadow filter.\nIt performs 4 taps to classify the "
     "point "
     "as in shadow, out of shadow, or along a shadow edge.  Samples on the edge get an additional 8 taps to "
     "soften them."},
    {AdvancedLightBinManager::ShadowFilterSoftShadowHighQuality, "SoftShadowHighQuality",
     "@brief A 12 tap rotated poisson disk soft shadow filter.\nIt performs all the taps for every point "
     "without any early rejection."},
};
// The leading 3 is the number of rows in kFilterModeValues and must change together with them.
const EngineEnumTable kFilterModeTable = {3, kFilterModeValues};

const EngineTypeInfo* engineTypeShadowFilterMode()
{
   // A function-local static is built on the first call, so it is ready when the initializer of
   // sShadowFilterModeType asks for it during static initialization.
   static EngineZeroedTypeInfo type(
       "ShadowFilterMode", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
       "The shadow filtering modes for Advanced Lighting shadows.\n@ingroup AdvancedLighting",
       EngineTypeInstantiable, nullptr, &kFilterModeTable);
   return &type;
}
} // namespace

S32 TypeShadowFilterMode = -1;

namespace
{
EnumConsoleType<S32> sShadowFilterModeType(&TypeShadowFilterMode, "TypeShadowFilterMode",
                                           engineTypeShadowFilterMode());

/// The pre-pass and its materials write light maps exactly while the light bin's switch is on.
bool lightBinWritesLightmaps()
{
   // The bin is looked up by name on each call, so no pointer can outlive it. While no such bin
   // exists the answer is false and no light maps are written.
   const AdvancedLightBinManager* bin = Sim::lookupObjectOf<AdvancedLightBinManager>("AL_LightBinMgr");
   return bin && bin->lightmapsInPrePass();
}
struct LightmapSwitchSource
{
   LightmapSwitchSource() { setLightmapsInPrePassSource(&lightBinWritesLightmaps); }
};
// Constructing this object is what installs the function above; it happens during static
// initialization, before any bin exists, which the null test in that function allows for.
LightmapSwitchSource gLightmapSwitchSource;
} // namespace

// --- construction ---------------------------------------------------------------------------------

AdvancedLightBinManager::AdvancedLightBinManager(AdvancedLightManager* lightManager,
                                                 ShadowMapManager* shadowManager, GFXFormat format)
    : Parent("LightInfo", 1.0f, 1.0f, format, Point2I(256, 256), 1), mLightManager(lightManager),
      mShadowManager(shadowManager)
{
   setTargetSizeType(WindowSize);
   mNamedTarget.registerName("lightinfo");
   // The bin owns the conditioner, while the named target and the base class get the bare pointer.
   // The destructor therefore detaches it from both before deleting it.
   mConditioner = new AdvancedLightBufferConditioner(format, AdvancedLightBufferConditioner::RGB);
   mNamedTarget.setConditioner(mConditioner);
   setConditioner(mConditioner);
   // The delegates hold a bare pointer to this bin. Each must be removed with an equal delegate in
   // the destructor, or a later change of the variable would call into a deleted object.
   for (const char* name : kWatchedVariables)
      Con::watchVariable(name, Delegate<void()>(this, &AdvancedLightBinManager::discardLightMaterials));
}

AdvancedLightBinManager::~AdvancedLightBinManager()
{
   discardLightMaterials();
   for (const char* name : kWatchedVariables)
      Con::unwatchVariable(name, Delegate<void()>(this, &AdvancedLightBinManager::discardLightMaterials));
   mNamedTarget.setConditioner(nullptr);
   setConditioner(nullptr);
   delete mConditioner;
   mConditioner = nullptr;
   mFarFrustumQuad = nullptr;
   mLightList.clear();
}

void AdvancedLightBinManager::initPersistFields()
{
   REGISTER_FIELDS_ONCE(AdvancedLightBinManager);
   Parent::initPersistFields();
}

void AdvancedLightBinManager::registerConsoleVariables()
{
   Con::bindTypedVariable("$pref::shadows::filterMode", TypeShadowFilterMode, &smShadowFilterMode,
                          "The filter mode to use for shadows.\n@ingroup AdvancedLighting\n");
   Con::bindTypedVariable(
       "$AL::UseSSAOMask", TypeBool, &smUseSSAOMask,
       "Used by the SSAO PostEffect to toggle the sampling of ssaomask texture by the light "
       "shaders.\n@ingroup AdvancedLighting\n");
   Con::bindTypedVariable("$AL::PSSMDebugRender", TypeBool, &smPSSMDebugRender,
                          "Enables debug rendering of the PSSM shadows.\n@ingroup AdvancedLighting\n");
   ProcessedMaterial::registerGameSettings();
}

AdvancedLightBinManager::RenderSignal& AdvancedLightBinManager::renderSignal()
{
   // One signal serves all bins, which is why the bin is passed along when it is raised. Being a
   // local static, it can also be subscribed to during static initialization.
   static RenderSignal signal;
   return signal;
}

// --- the frame's lights ---------------------------------------------------------------------------

void AdvancedLightBinManager::addLight(LightInfo* light)
{
   if (!light)
      return;
   BinnedLight entry;
   entry.light = light;
   ShadowMapParams* params = light->getExtension<ShadowMapParams>();
   entry.shadowMap = params ? params->getShadowMap() : nullptr;

   // Stays -1 unless the light casts shadows, its shadow map already has a texture and shadows are
   // enabled. A light still waiting for its texture thus gets the NO_SHADOW material this frame,
   // yet its entry keeps the shadow map, so renderLight still runs the occlusion query for it.
   S32 shadowType = -1;
   if (light->mCastShadows && entry.shadowMap && entry.shadowMap->hasShadowTex() &&
       !ShadowMapManager::areShadowsDisabled())
      shadowType = entry.shadowMap->getShadowType();
   // Having a cookie is part of the cache key, but which cookie it is does not matter: lights with
   // different cookie textures share one material.
   const bool cookie = params && !params->cookie.hasNoChars();
   entry.lightMaterial = lightMaterialFor(light->mType, shadowType, cookie);

   if (mLightManager)
   {
      GFXPrimBufferRef indices;
      GFXVertBufferRef vertices = light->mType == LightInfo::Spot
                                      ? mLightManager->coneMesh(&entry.primCount, &indices)
                                      : mLightManager->sphereMesh(&entry.primCount, &indices);
      // The manager holds the meshes until it deactivates, which also deletes this bin.
      entry.vertBuffer = vertices.get();
      entry.primBuffer = indices.get();
   }
   // Inserting at the front reverses the point lights: adding point A, point B, then spot C gives
   // B, A, C. The point lights stay together ahead of all others.
   if (light->mType == LightInfo::Point)
      mLightList.insert(0, entry);
   else
      mLightList.push_back(entry);
}

bool AdvancedLightBinManager::resizeTarget(const Point2I& size)
{
   return resizeTargetToDeviceViewport(size);
}

void AdvancedLightBinManager::clearElements()
{
   // The count is taken from the list, so it has to be written before the list is emptied.
   Con::writeIntVariable("lightMetrics::activeLights", S32(mLightList.size()));
   Con::writeIntVariable("lightMetrics::culledLights", mCulledCount);
   mLightList.clear();
   mCulledCount = 0;
   Parent::clearElements();
}

void AdvancedLightBinManager::setLightmapsInPrePass(bool value)
{
   // The request is lowered to false before it is compared with the current state. On a device
   // with a single render target, asking for true therefore ends at the comparison and does not
   // flush the materials each time.
   GFXDevice* device = GFXDevice::get();
   if (!device || device->renderTargetCount() < 2)
      value = false;
   if (value == mLightmapsInPrePass)
      return;
   // Stored before the flush, because lightBinWritesLightmaps reports this flag and materials
   // rebuilt by the flush would otherwise still see the old value.
   mLightmapsInPrePass = value;
   if (mLightManager && mLightManager->isActive())
      if (MaterialManager* materials = MaterialManager::get())
         materials->flushAndReInitInstances();
   // The pre-pass has to set up its targets again for the changed output. One without a target
   // texture yet is left alone.
   RenderPrePassMgr* prePass = Sim::lookupObjectOf<RenderPrePassMgr>("AL_PrePassBin");
   if (prePass && prePass->targetTextureAt(0))
      prePass->updateTargets();
}

// --- light materials ------------------------------------------------------------------------------

Vector<GFXShaderMacro> AdvancedLightBinManager::lightMaterialMacros(S32 lightType, S32 shadowType,
                                                                    bool cookie)
{
   Vector<GFXShaderMacro> macros;
   auto add = [&macros](const char* name) { macros.push_back(GFXShaderMacro(name, String())); };
   // The range test covers -1 as well as any value that would index past the macro table. For
   // example, ShadowType_PSSM in high quality mode on a shader model 3 device gives SHADOW_PSSM,
   // SOFTSHADOW and SOFTSHADOW_HIGH_QUALITY, while -1 gives just NO_SHADOW here.
   if (shadowType < 0 || shadowType >= ShadowType_Count)
      add("NO_SHADOW");
   else
   {
      add(kShadowMacros[shadowType]);
      if (smShadowFilterMode != ShadowFilterNone)
      {
         add("SOFTSHADOW");
         GFXDevice* device = GFXDevice::get();
         // On a device that fails this test the high quality mode falls back to plain SOFTSHADOW;
         // the setting itself is not changed.
         const bool capable =
             device && (device->shaderModelVersion() >= 3.0f || device->adapterKind() == OpenGL);
         if (smShadowFilterMode == ShadowFilterSoftShadowHighQuality && capable)
            add("SOFTSHADOW_HIGH_QUALITY");
      }
   }
   if (cookie)
      add("USE_COOKIE_TEX");
   if (smPSSMDebugRender)
      add("PSSM_DEBUG_RENDER");
   // Only the sun's material samples the mask; point and spot lights ignore the setting.
   if (lightType == LightInfo::Vector && smUseSSAOMask)
      add("USE_SSAO_MASK");
   return macros;
}

AdvancedLightBinManager::LightMaterialInfo*
AdvancedLightBinManager::lightMaterialFor(S32 lightType, S32 shadowType, bool cookie)
{
   const std::tuple<S32, S32, bool> key(lightType, shadowType, cookie);
   auto found = mLightMaterials.find(key);
   // The test is for the key, not for a non-null value, so a remembered failure is returned at
   // once instead of compiling again for each light. A material that becomes available later is
   // picked up only after discardLightMaterials.
   if (found != mLightMaterials.end())
      return found->second;
   LightMaterialInfo* info = nullptr;
   const char* name = materialNameFor(lightType);
   if (name[0])
      info = LightMaterialInfo::create(name, vertexFormatFor(lightType),
                                       lightMaterialMacros(lightType, shadowType, cookie));
   mLightMaterials[key] = info;
   return info;
}

// Can run while the frame's list is filled, since the variable watches call it. Lights already
// listed lose their material, and renderElements passes over them until they are added again in a
// later frame.
void AdvancedLightBinManager::discardLightMaterials()
{
   for (auto& entry : mLightMaterials)
      delete entry.second;
   mLightMaterials.clear();
   // Entries of the frame may point at the deleted materials.
   for (BinnedLight& light : mLightList)
      light.lightMaterial = nullptr;
}

AdvancedLightBinManager::LightMaterialInfo* AdvancedLightBinManager::LightMaterialInfo::create(
    const String& materialName, const GFXVertFormat* vertexFormat, const Vector<GFXShaderMacro>& macros)
{
   MaterialManager* materials = MaterialManager::get();
   Material* material = dynamic_cast<Material*>(Sim::lookupObject(materialName.chars()));
   if (!materials || !material)
      return nullptr;
   // The unique_ptr frees the instance when initFeatures fails. The macros go in first because
   // they select the shader variant that initFeatures builds.
   std::unique_ptr<LightMatInstance> instance(new LightMatInstance(*material));
   for (const GFXShaderMacro& macro : macros)
      instance->addShaderMacro(macro.name, macro.value);
   if (!instance->initFeatures(materials->defaultFeatures(), vertexFormat))
      return nullptr;

   // The constant handles can be looked up only now that the instance is built. Every
   // LightMaterialParam member must appear in this list; one left out would never be tied to this
   // material.
   LightMaterialInfo* info = new LightMaterialInfo;
   info->matInstance = std::move(instance);
   LightMatInstance* built = info->matInstance.get();
   for (LightMaterialParam* param :
        {&info->lightDirection, &info->lightAmbient, &info->lightTrilight, &info->lightSpotParams,
         &info->lightAttenuation, &info->lightRange, &info->lightPosition, &info->farPlane, &info->vsFarPlane,
         &info->negFarPlaneDotEye, &info->zNearFarInvNearFar, &info->lightColor, &info->lightBrightness})
      param->lookUp(built);
   return info;
}

void AdvancedLightBinManager::LightMaterialInfo::applyViewParameters(F32 nearDist, F32 farDist,
                                                                     const Point3F& eye, const PlaneF& far,
                                                                     const PlaneF& vsFar)
{
   farPlane.set(Point4F(far.x, far.y, far.z, far.d));
   vsFarPlane.set(Point4F(vsFar.x, vsFar.y, vsFar.z, vsFar.d));
   // This is the plane equation evaluated at the eye, negated. With the plane (0, 1, 0, -1000) and
   // the eye at the origin it gives 1000, the distance from the eye to the far plane.
   negFarPlaneDotEye.set(-(far.x * eye.x + far.y * eye.y + far.z * eye.z + far.d));
   // The reciprocals are computed once here: near 0.1 and far 1000 give (0.1, 1000, 10, 0.001).
   // Neither distance may be zero.
   zNearFarInvNearFar.set(Point4F(nearDist, farDist, 1.0f / nearDist, 1.0f / farDist));
}

namespace
{
Point3F viewDirection(const LightInfo* light, const MatrixF& worldToCamera)
{
   // mulV turns the direction without applying the camera's translation. The length is then
   // brought back to 1, except for a zero vector, which is passed on as it is to avoid dividing by
   // zero.
   Point3F direction = worldToCamera.mulV(light->getDirection());
   const F32 length = direction.len();
   if (length > 0.0f)
      direction *= 1.0f / length;
   return direction;
}
} // namespace

void AdvancedLightBinManager::LightMaterialInfo::applyLightParameters(const LightInfo* light,
                                                                      const SceneRenderState* state,
                                                                      const MatrixF& worldToCamera)
{
   if (!light)
      return;
   const ColorF& color = light->mColor;
   lightColor.set(
       Point4F(color.red, color.green, color.blue,
               (0.3576f * color.red + 0.7152f * color.green + 0.1192f * color.blue) * color.alpha));
   lightBrightness.set(light->mBrightness);

   // Colour and brightness are set for every type before this point. A vector light returns from
   // its own case because it has no range or position to send; spot and point lights break out to
   // the shared code below.
   switch (light->mType)
   {
   case LightInfo::Vector:
   {
      lightDirection.set(viewDirection(light, worldToCamera));
      const ColorF ambient = state ? state->getAmbientLightColor() : ColorF(0.0f, 0.0f, 0.0f, 1.0f);
      lightAmbient.set(Point4F(ambient.red, ambient.green, ambient.blue, 0.00001f));
      // Each component is halfway between the ambient and the sun colour: ambient 0.2 and sun 1.0
      // give 0.6.
      lightTrilight.set(Point4F((ambient.red + color.red) * 0.5f, (ambient.green + color.green) * 0.5f,
                                (ambient.blue + color.blue) * 0.5f, (ambient.alpha + color.alpha) * 0.5f));
      return;
   }
   case LightInfo::Spot:
   {
      lightSpotParams.set(spotParams(light));
      lightDirection.set(viewDirection(light, worldToCamera));
      break;
   }
   case LightInfo::Point:
      break;
   default:
      return;
   }

   const F32 range = light->mRange.x;
   lightRange.set(range);
   // The position uses mulP, which includes the translation, so it ends up in the same camera
   // space as the direction set above.
   lightPosition.set(worldToCamera.mulP(light->getPosition()));
   lightAttenuation.set(attenuation(light));
}

Point2F AdvancedLightBinManager::LightMaterialInfo::attenuation(const LightInfo* light)
{
   const F32 range = light->mRange.x;
   const ShadowMapParams* params = light->getExtension<ShadowMapParams>();
   // The shares are scaled to add up to 1. The default (0, 1, 1) becomes (0, 0.5, 0.5), and with
   // range 10 the result is (0.05, 0.005). The constant share x counts in the sum but is not
   // returned. A ratio of all zeros skips the scaling, and the range must not be zero.
   Point3F ratio = params ? params->attenuationRatio : Point3F(0.0f, 1.0f, 1.0f);
   const F32 sum = ratio.x + ratio.y + ratio.z;
   if (sum > 0.0f)
      ratio *= 1.0f / sum;
   return Point2F(ratio.y / range, ratio.z / (range * range));
}

Point4F AdvancedLightBinManager::LightMaterialInfo::spotParams(const LightInfo* light)
{
   const F32 toRadians = Pi / 180.0f;
   const F32 outer = light->mOuterConeAngle;
   // An inner angle wider than the outer one is cut to it, so the span in the second component
   // cannot go negative for cones up to 360 degrees. Outer 90 and inner 60 give cos 45 = 0.707,
   // cos 30 - cos 45 = 0.159 and cos 90 = 0.
   const F32 inner = std::min(outer, light->mInnerConeAngle);
   const F32 outerCos = cosf(outer * 0.5f * toRadians);
   return Point4F(outerCos, cosf(inner * 0.5f * toRadians) - outerCos, cosf(outer * toRadians), 0.0f);
}

// --- the light pass -------------------------------------------------------------------------------

MatrixF AdvancedLightBinManager::lightVolumeTransform(const LightInfo* light)
{
   MatrixF transform;
   if (light->mType == LightInfo::Point)
   {
      transform = light->mTransform;
      transform.scale(light->mRange * 1.01f);
   }
   else if (light->mType == LightInfo::Spot)
   {
      // The cone must hold every lit direction: at half-angle a its base needs radius tan(a) x range
      // (sin(a) x range leaves the rim of cones wider than about 49 degrees unlit). Half-angles are
      // held below 89 degrees so the base stays finite.
      const F32 halfAngle = std::min(light->mOuterConeAngle * 0.5f, 89.0f) * Pi / 180.0f;
      // An outer angle of 90 degrees and a range of 10 give tan 45 x 10 x 1.1 = 11, a base one
      // tenth wider than the lit cone. At the 89 degree limit the same range gives about 630.
      const F32 radius = tanf(halfAngle) * light->mRange.x * 1.1f;
      // The quarter turn about X lays the mesh's Z axis, the one scaled by the range, along the
      // light's Y axis. The light's own transform is applied after that.
      MatrixF cone(EulerAnglesF(-Pi * 0.5f, 0.0f, 0.0f));
      cone.scale(Point3F(radius, radius, light->mRange.x));
      transform = light->mTransform;
      transform.mul(cone);
      transform.setPosition(light->getPosition());
   }
   return transform;
}

void AdvancedLightBinManager::prepareLightSceneData(SceneData& sceneData, LightInfo* light,
                                                    const SceneRenderState* state)
{
   sceneData.lights[0] = light;
   sceneData.ambient = state ? state->getAmbientLightColor() : ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   // The scene data keeps the address of this matrix, so it has to be a member rather than a
   // local. Each light overwrites it, which means the pointer describes only the light being
   // drawn.
   mLightTransform = lightVolumeTransform(light);
   sceneData.objectToWorld = &mLightTransform;
}

void AdvancedLightBinManager::prepareFrameParameters(SceneRenderState* state)
{
   const ViewFrustum& frustum = state->getFrustum();
   MatrixF inverseCamera = state->getCameraTransform();
   inverseCamera.inverse();
   const Point3F eye = state->getCameraPosition();

   // Far-plane corners: bottom left, top left, top right, bottom right.
   const Point3F* corners = frustum.getPoints();
   // The corners run around the edge of the far plane because renderSun draws them as a triangle
   // fan: corners 0, 1, 2 and 0, 2, 3 together cover the screen. The texture coordinates below
   // follow the same order.
   const Point3F far[4] = {corners[6], corners[4], corners[5], corners[7]};
   const Point2F uv[4] = {Point2F(-1.0f, -1.0f), Point2F(-1.0f, 1.0f), Point2F(1.0f, 1.0f),
                          Point2F(1.0f, -1.0f)};
   GFXVertexPNT vertices[4];
   Point3F viewCorners[4];
   for (U32 i = 0; i < 4; i++)
   {
      viewCorners[i] = inverseCamera.mulP(far[i]);
      vertices[i].point = far[i] - eye;
      // The normal slot carries the corner's camera-space position, not a surface normal, and the
      // point above is a world-space offset from the eye. Neither may be normalized, or the
      // position on the far plane would be lost.
      vertices[i].normal = viewCorners[i];
      vertices[i].texCoord = uv[i];
   }
   mFarFrustumQuad = nullptr;
   mFarFrustumQuad.allocate(GFXDevice::get(), 4, GFXVertexPNT::format(), sizeof(GFXVertexPNT),
                            GFXBufferKindVolatile);
   if (mFarFrustumQuad)
   {
      GFXVertexPNT* out = nullptr;
      mFarFrustumQuad->lock(0, 4, reinterpret_cast<void**>(&out));
      // When the lock yields no memory the copy is skipped, but the buffer is still unlocked.
      if (out)
         std::copy(vertices, vertices + 4, out);
      mFarFrustumQuad->unlock();
   }

   PlaneF farPlane;
   PlaneF vsFarPlane;
   // Both planes are built from the same three corners in the same order, once in world space and
   // once in camera space, so they describe one plane.
   planeFromPoints(&farPlane, far[0], far[1], far[2]);
   planeFromPoints(&vsFarPlane, viewCorners[0], viewCorners[1], viewCorners[2]);
   // Only materials already in the cache are reached, so everything this frame draws with must
   // have been looked up before this call. Null entries stand for failed builds.
   for (auto& entry : mLightMaterials)
      if (entry.second)
         entry.second->applyViewParameters(frustum.getNearDist(), frustum.getFarDist(), eye, farPlane,
                                           vsFarPlane);
}

void AdvancedLightBinManager::renderSun(SceneRenderState* state, LightInfo* sun, LightMaterialInfo* material,
                                        SceneData& sceneData, const MatrixF& worldToCamera)
{
   GFXDevice* device = GFXDevice::get();
   GFXDebugEventScope event(ColorF(1.0f, 0.0f, 0.0f, 1.0f), "AdvancedLightBinManager_Render_Sunlight");
   prepareLightSceneData(sceneData, sun, state);
   material->applyLightParameters(sun, state, worldToCamera);
   if (mShadowManager)
      mShadowManager->setLightShadowMap(sun);
   device->bindVertexBuffer(mFarFrustumQuad);
   device->bindPrimitiveBuffer(nullptr);
   LightMatInstance* instance = material->matInstance.get();
   LazyMatrixSet& matrices = mRenderPass->matrixSet();
   // preparePass ends the loop when it returns false; if it does so for pass 0, nothing is drawn.
   for (U32 pass = 0; instance->preparePass(state, sceneData, pass); pass++)
   {
      // The sun sets its scene constants before its transforms, unlike the light volumes.
      instance->applySceneConstants(state, sceneData);
      instance->applyTransforms(matrices, state);
      // Two triangles of the fan use the four far-plane corners; no index buffer is needed, hence
      // the null bound above.
      device->drawPrims(GFXTriangleFan, 0, 2);
   }
}

void AdvancedLightBinManager::renderLight(SceneRenderState* state, const BinnedLight& entry,
                                          SceneData& sceneData, const MatrixF& worldToCamera)
{
   GFXDevice* device = GFXDevice::get();
   GFXDebugEventScope event(ColorF(1.0f, 0.0f, 0.0f, 1.0f), "AdvancedLightBinManager_Render_Light");
   prepareLightSceneData(sceneData, entry.light, state);
   entry.lightMaterial->applyLightParameters(entry.light, state, worldToCamera);
   if (mShadowManager)
      mShadowManager->setLightShadowMap(entry.light);
   // The query spans all passes of the volume. Begin and end test the same pointer and nothing
   // returns between them, so they stay paired.
   if (entry.shadowMap)
      entry.shadowMap->beginOcclusionQuery();
   device->bindVertexBuffer(entry.vertBuffer);
   device->bindPrimitiveBuffer(entry.primBuffer);
   LightMatInstance* instance = entry.lightMaterial->matInstance.get();
   LazyMatrixSet& matrices = mRenderPass->matrixSet();
   for (U32 pass = 0; instance->preparePass(state, sceneData, pass); pass++)
   {
      // The volume's transform must be in the matrix set before applyTransforms reads the set for
      // this light.
      matrices.setSource(LazyMatrixSet::M0, *sceneData.objectToWorld);
      instance->applyTransforms(matrices, state);
      instance->applySceneConstants(state, sceneData);
      // primCount counts triangles with or without an index buffer, so the same number serves both
      // calls.
      if (entry.primBuffer)
         device->drawIndexedPrims(GFXTriangleList, 0, 0,
                                  entry.vertBuffer ? entry.vertBuffer->vertexCount() : 0, 0, entry.primCount);
      else
         device->drawPrims(GFXTriangleList, 0, entry.primCount);
   }
   if (entry.shadowMap)
      entry.shadowMap->endOcclusionQuery();
}

void AdvancedLightBinManager::renderElements(SceneRenderState* state)
{
   GFXDevice* device = GFXDevice::get();
   if (!state || state->disableAdvancedLightingBins() || !device || !mRenderPass)
      return;
   GFXMatrixStateGuard saved;
   if (!mLightManager)
      return;
   LightInfo* sun = mLightManager->getSpecialLight(0, true);
   // With neither a sun nor a listed light the target is not opened, so it is not cleared either
   // and the render signal is not raised that frame.
   if (!sun && mLightList.empty())
      return;

   GFXDebugEventScope event(ColorF(1.0f, 0.0f, 0.0f, 1.0f), "AdvancedLightBinManager_Render");
   if (!beginTargetRender(state))
      return;
   // When the pre-pass writes light maps, the buffer already holds them and a clear would wipe
   // them out. Otherwise it starts the pass at zero.
   if (!mLightmapsInPrePass)
      device->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 0), 1.0f, 0);

   resetMatrixSet();
   // Kept as a copy, because renderLight changes the matrix set for each volume while all lights
   // need this one camera matrix.
   const MatrixF worldToCamera = mRenderPass->matrixSet().get(LazyMatrixSet::M2);
   SceneData sceneData;
   sceneData.init(state, SceneData::RegularBin);

   // This affects the sun alone. The listed lights had their shadow variant chosen in addLight,
   // which does not know whether the pass is a reflection.
   const bool shadowsDisabled = state->isReflectPass() || ShadowMapManager::areShadowsDisabled();
   LightMaterialInfo* sunMaterial = nullptr;
   if (sun)
   {
      const bool sunShadows = sun->mCastShadows && !shadowsDisabled && sun->getExtension<ShadowMapParams>();
      // Must come before prepareFrameParameters: the lookup may build the sun's material, and only
      // materials already cached receive the view constants. A shadowed sun uses the PSSM variant
      // whatever type its own shadow map reports.
      sunMaterial = lightMaterialFor(LightInfo::Vector, sunShadows ? ShadowType_PSSM : -1, false);
   }
   prepareFrameParameters(state);

   if (sun && sunMaterial)
      renderSun(state, sun, sunMaterial, sceneData, worldToCamera);
   for (const BinnedLight& entry : mLightList)
   {
      // The material is null after a failed build or a discard during the frame. Skipping a nearly
      // dark light here also skips its occlusion query.
      if (!entry.lightMaterial || !entry.light || entry.light->mBrightness <= 0.001f)
         continue;
      renderLight(state, entry, sceneData, worldToCamera);
   }

   if (mShadowManager)
      mShadowManager->setCurrentShadowMap(nullptr);
   device->bindVertexBuffer(nullptr);
   device->bindPrimitiveBuffer(nullptr);
   // Raised after the shadow map and buffers are released but before the target is closed, so
   // subscribers can still draw into the light buffer.
   renderSignal().raise(state, this);
   endTargetRender(state);
}
