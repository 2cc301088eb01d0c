/*
 * Holds the registry of light managers, the one that is active, and the lights registered with
 * each. Activation installs hooks through which the scene manager has the active manager collect
 * lights from scene objects, report the sun's ambient colour and drop the lights again. Light
 * queries score the registered lights around a sphere, and the forward path packs up to four
 * chosen lights into shader constants. The basic manager builds on the base activation with shader
 * features, handles cached per shader and shadow updates. The script functions at the end select,
 * name and reset managers and start static lighting.
 */
#include "lighting/lightManager.h"

#include "console/console.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/stringStack.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxShader.h"
#include "lighting/common/basicSceneObjectLightingPlugin.h"
#include "lighting/common/blTerrainSystem.h"
#include "lighting/common/sceneLighting.h"
#include "lighting/sceneLight.h"
#include "materials/materialManager.h"
#include "math/mFrustum.h"
#include "math/mPolyhedron.h"
#include "platform/platformTimer.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderPassManager.h"
#include "renderBins/renderPrePassMgr.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "scene/sceneObject.h"
#include "scene/sceneRenderState.h"
#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/lightingFeatures.h"
#include "shaderGeneration/normalMapFeatures.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
/// The managers in registration order; names are unique ignoring case.
Vector<LightManager*>& registry()
{
   // Built on the first call. A manager with static storage registers in its constructor, so this
   // vector is complete before that manager is and is destroyed after it, which keeps it valid for
   // the manager's destructor.
   static Vector<LightManager*> managers;
   return managers;
}

// Set by activate, and cleared by deactivate or the destructor only when it still names that
// manager. It is null while no manager is active, so users must test it.
LightManager* gActiveManager = nullptr;
} // namespace

/// The host's functions that replace the script functions "onLightManagerActivate" and
/// "onLightManagerDeactivate"; each receives the manager's name.
typedef void (*LightManagerHost)(const char* name);
// clang-format off
DefineGlobalCallbackSlot(onLightManagerActivate, LightManagerHost, ( const char *name ),
   "A callback called by the engine when a light manager is activated.\n@param name The name of the light manager being activated.\n@ingroup Lighting\n");
DefineGlobalCallbackSlot(onLightManagerDeactivate, LightManagerHost, ( const char *name ),
   "A callback called by the engine when a light manager is deactivated.\n@param name The name of the light manager being deactivated.\n@ingroup Lighting\n");
// clang-format on

namespace
{
/// Tells the host, or else the script side (when it runs), that the manager was activated or
/// deactivated.
void raiseCallback(const char* function, const String& name)
{
   // Any name other than the activation one selects the deactivation slot. A host function takes
   // the place of the script function: when it is set, the script function is not called as well.
   LightManagerHost host = std::strcmp(function, "onLightManagerActivate") == 0 ? cbonLightManagerActivate
                                                                                : cbonLightManagerDeactivate;
   if (host)
      host(name.chars());
   else if (Con::functionExists(function))
      Con::executeFunction1(function, name.chars());
}
} // namespace

LightManager::LightManager(const char* name, const char* id)
    : mName(name), mId(id), mLightingInterfaces(new SceneLightingInterfaces)
{
   registry().push_back(this);
}

LightManager::~LightManager()
{
   // A scene keeps its manager through a deactivation (resetLightManager activates it again): one
   // that still names this manager must not call it later.
   if (mServedScene)
      mServedScene->lightManagerGone(this);
   delete mLightingInterfaces;
   Vector<LightManager*>& managers = registry();
   // Removal goes by name, ignoring case, and not by pointer. After an erase the next entry has
   // slid into the same index, so the index advances only when nothing was removed.
   for (U32 i = 0; i < managers.size();)
   {
      if (managers[i]->mName.equalsWithMode(mName, String::IgnoreCase))
         managers.erase(i);
      else
         i++;
   }
   if (gActiveManager == this)
      gActiveManager = nullptr;
   // The manager owns only this fallback light; registered lights and the sun belong to others and
   // are not deleted here.
   delete mDefaultLight;
}

LightManager::ActivateSignal& LightManager::activateSignal()
{
   static ActivateSignal signal;
   return signal;
}

bool LightManager::smRenderLightFrustums = false;
F32 LightManager::smShadowBoxPadding = 1.0f;
bool LightManager::smShowLightBoxes = false;

LightManager* LightManager::findByName(const char* name)
{
   for (LightManager* manager : registry())
      if (compareTextNoCase(manager->mName.chars(), name) == 0)
         return manager;
   return nullptr;
}

String LightManager::getLightManagerNames()
{
   String names;
   for (LightManager* manager : registry())
   {
      // Each name is followed by a tab, including the last, so a non-empty list ends in one.
      names += manager->mName;
      names += '\t';
   }
   return names;
}

LightManager* LightManager::getActiveLM()
{
   return gActiveManager;
}

RenderPrePassMgr* LightManager::findPrePassBin()
{
   // Found by name: a scene without a diffuse pass has no pre-pass bin, which is no failure.
   RenderPassManager* pass = Sim::lookupObjectOf<RenderPassManager>("DiffuseRenderPassManager");
   if (!pass)
      return nullptr;
   // The cast also gives null when the pass has no manager of that type, so callers have one
   // failure value to test.
   return dynamic_cast<RenderPrePassMgr*>(pass->firstManagerOfType("PrePass"));
}

// Every registered manager adds its data, not just the active one, so a light made now still
// carries what another manager needs after a switch. A light passed in is fitted out in place and
// returned; with null a new one is allocated, which the caller must delete, as this class does
// with its default light.
LightInfo* LightManager::createLightInfo(LightInfo* light)
{
   LightInfo* result = light ? light : new LightInfo;
   for (LightManager* manager : registry())
      manager->addLightInfoEx(result);
   return result;
}

void LightManager::initLightFields(U32 storageOffset)
{
   for (LightManager* manager : registry())
      manager->registerLightSettings(storageOffset);
}

namespace
{
// The hooks are plain functions that look up the active manager at each call. They can therefore
// stay installed after a deactivation: with no active manager they do nothing, or report no sun.
void registerSceneLights(SceneManager*, const SceneRenderState* state)
{
   if (LightManager* manager = LightManager::getActiveLM())
      manager->registerGlobalLights(state ? &state->getFrustum() : nullptr, false);
}

void unregisterSceneLights(SceneManager*)
{
   if (LightManager* manager = LightManager::getActiveLM())
      manager->unregisterAllLights();
}

bool sunAmbient(SceneManager*, ColorF* out)
{
   LightManager* manager = LightManager::getActiveLM();
   // The default light is refused here, so a scene without a sun returns false and leaves the
   // output colour as the caller set it.
   LightInfo* sun = manager ? manager->getSpecialLight(0, false) : nullptr;
   if (!sun)
      return false;
   *out = sun->mAmbient;
   return true;
}
} // namespace

void LightManager::registerGlobalLights(const ViewFrustum* frustum, bool staticLighting)
{
   SceneContainer* container = mSceneManager ? mSceneManager->getContainer() : nullptr;
   if (!container)
      return;
   Vector<SceneObject*> objects;
   // Static lighting needs lights that are out of view too, so it takes every light object in the
   // container, as does a render without a frustum.
   if (staticLighting || !frustum)
      container->findObjects(LightObjectType, &objects);
   else
   {
      // The container's volume search takes a polyhedron, so the frustum's eight corners and its
      // planes are copied into one.
      Polyhedron volume;
      const Point3F* corners = frustum->getPoints();
      for (U32 i = 0; i < 8; i++)
         volume.pointList.push_back(corners[i]);
      const PlaneF* planes = frustum->getPlanes();
      for (U32 i = 0; i < ViewFrustum::PlaneCount; i++)
         volume.planeList.push_back(planes[i]);
      container->findObjectList(volume, LightObjectType, &objects);
      // Must be set before the objects submit their lights, because setSpecialLight places the sun
      // relative to it. The searches without a frustum leave the value of the last culled one.
      mCullPos = frustum->getPosition();
      // The object the player controls lights the view wherever it stands.
      SceneObject* control = SceneManager::controlObject();
      // The test for an existing entry matters: the list of registered lights accepts duplicates,
      // so an object found twice would submit its lights twice.
      if (control && !objects.contains(control))
         objects.push_back(control);
   }
   // The control object is added whatever its type, and the cast skips any object that gives off
   // no light.
   for (SceneObject* object : objects)
      if (ISceneLight* light = dynamic_cast<ISceneLight*>(object))
         light->submitLights(this, staticLighting);
}

void LightManager::activate(SceneManager* sceneManager)
{
   SceneManager::LightingHooks hooks;
   hooks.registerLights = registerSceneLights;
   hooks.unregisterLights = unregisterSceneLights;
   hooks.sunAmbient = sunAmbient;
   SceneManager::setLightingHooks(hooks);

   mIsActive = true;
   mSceneManager = sceneManager;
   // Two pointers name the scene. The first is cleared on deactivation; this one stays, so that
   // the destructor can still tell the scene that its manager is gone.
   mServedScene = sceneManager;
   gActiveManager = this;
   // Raised last, so a handler that asks for the active manager already gets this one.
   raiseCallback("onLightManagerActivate", mName);
}

void LightManager::deactivate()
{
   // The callback comes first, while this manager is still the active one. Without a root group
   // the simulation is not up, and neither the host nor the script function is called.
   if (Sim::rootGroup())
      raiseCallback("onLightManagerDeactivate", mName);
   mIsActive = false;
   mSceneManager = nullptr;
   // Another manager may have been activated since, and its place must not be cleared.
   if (gActiveManager == this)
      gActiveManager = nullptr;
   unregisterAllLights();
}

void LightManager::forgetScene(const SceneManager* scene)
{
   // Each pointer is cleared only if it names this scene, so a manager that has moved on to
   // another scene keeps serving it.
   if (mSceneManager == scene)
      mSceneManager = nullptr;
   if (mServedScene == scene)
      mServedScene = nullptr;
}

LightInfo* LightManager::getDefaultLight()
{
   if (mSpecialLights[0])
      return mSpecialLights[0];
   // Made on first need and then reused until the destructor, so a scene that sets a sun in time
   // never allocates one.
   if (!mDefaultLight)
      mDefaultLight = createLightInfo();
   return mDefaultLight;
}

LightInfo* LightManager::getSpecialLight(U32 index, bool useDefault)
{
   // Only index 0 has a slot. Any other index gets the default light or null, and the default
   // light is itself the sun when one is set.
   if (index == 0 && mSpecialLights[0])
      return mSpecialLights[0];
   return useDefault ? getDefaultLight() : nullptr;
}

void LightManager::setSpecialLight(U32 index, LightInfo* light)
{
   // Other indices are ignored completely: the light is neither moved nor registered.
   if (index != 0)
      return;
   if (light)
   {
      // A sun has a direction but no place of its own, so it is put 10000 units upstream of the
      // cull position. With the cull position at (0, 0, 50) and direction (0, 0, -1) it lands at
      // (0, 0, 10050), and the huge range keeps the scene within its reach.
      light->setPosition(mCullPos - light->getDirection() * 10000.0f);
      light->mRange = Point3F(2000000.0f, 2000000.0f, 2000000.0f);
   }
   mSpecialLights[0] = light;
   // The sun also joins the registered lights, since queries look only there. Passing null empties
   // the slot but leaves the former sun registered.
   if (light)
      registerGlobalLight(light, nullptr);
}

void LightManager::registerGlobalLight(LightInfo* light, SimObject*)
{
   mRegisteredLights.push_back(light);
}

void LightManager::unregisterGlobalLight(LightInfo* light)
{
   mRegisteredLights.removeLight(light);
   // The slot is a second reference to the same light and must go with the list entries, or it
   // would outlive the light's registration.
   if (mSpecialLights[0] == light)
      mSpecialLights[0] = nullptr;
}

void LightManager::unregisterAllLights()
{
   // Only pointers are dropped; the lights stay with their owners and are submitted again when
   // lights are next registered.
   mSpecialLights[0] = nullptr;
   mRegisteredLights.clear();
}

U32 LightManager::lightSceneMode(const char* text)
{
   if (!text)
      return 0;
   // Names match ignoring case, and each known one gives its own bit. Null and unknown text both
   // give 0.
   if (compareTextNoCase(text, "forceAlways") == 0)
      return 1;
   if (compareTextNoCase(text, "forceWritable") == 0)
      return 2;
   if (compareTextNoCase(text, "loadOnly") == 0)
      return 4;
   return 0;
}

bool LightManager::lightScene(const char* callbackName, U32 mode)
{
   return (new SceneLighting(mLightingInterfaces))->lightScene(callbackName, mode);
}

// --- light queries --------------------------------------------------------------------------------

void LightQuery::init(const Point3F& center, F32 radius)
{
   mCenter = center;
   mRadius = radius;
   // An empty list is what makes getLights search, so starting a query again drops the old result.
   mLights.clear();
}

void LightQuery::init(const Box3F& box)
{
   mCenter = box.getCenter();
   // The radius is half the box's diagonal, so the sphere encloses the whole box: from (0, 0, 0)
   // to (2, 4, 4) the centre is (1, 2, 2) and the radius 3.
   mRadius = (box.maxExtents - mCenter).len();
   mLights.clear();
}

void LightQuery::findLights()
{
   LightManager* manager = LightManager::getActiveLM();
   if (!manager)
      return;
   for (LightInfo* light : manager->registeredLights())
      mLights.push_back(light);
   // Without a sun this is the manager's default light, which is not put in the registered list by
   // being created, so directional lights in the list then score 0.
   LightInfo* sun = manager->getSpecialLight(0, true);

   for (LightInfo* light : mLights)
   {
      if (light->mType == LightInfo::Point || light->mType == LightInfo::Spot)
      {
         // Positive only when the light's sphere overlaps the query's. With range 10, radius 2 and
         // distance 5 it is 144 - 25 = 119, for an attenuation of 0.000119; full weight needs a
         // difference of 1000000, such as range plus radius of 1000 at the light itself. Squared
         // lengths avoid a square root per light.
         const F32 reach = (light->mRange.x + mRadius) * (light->mRange.x + mRadius) -
                           (mCenter - light->getPosition()).lenSquared();
         const F32 attenuation = reach > 0.0f ? std::min(1.0f, reach / 1000000.0f) : 0.0f;
         const ColorF& color = light->mColor;
         // Weighted by how bright each primary looks to the eye, so a green light outranks an
         // equally strong blue one. A negative brightness gives a negative luminance, and
         // getLights then leaves the light out.
         const F32 luminance =
             (0.2125f * color.red + 0.7154f * color.green + 0.0721f * color.blue) * light->mBrightness;
         // The score is stored on the shared light, not in the query, so the next query's search
         // overwrites it.
         light->mScore = light->mPriority * luminance * attenuation;
      }
      else
         light->mScore = light == sun ? FLT_MAX : 0.0f;
   }
   std::sort(mLights.begin(), mLights.end(),
             [](const LightInfo* a, const LightInfo* b) { return a->mScore > b->mScore; });
}

U32 LightQuery::getLights(LightInfo** out, U32 count)
{
   // The result is kept until the next init, so repeated calls do not search again unless nothing
   // was found.
   if (mLights.empty())
      findLights();
   const U32 limit = std::min(std::min(mMaxLights, count), mLights.size());
   U32 copied = 0;
   // The list is sorted by falling score, so the first score that is not positive ends the useful
   // part. Output slots past the returned count are not written.
   while (copied < limit && mLights[copied]->mScore > 0.0f)
   {
      out[copied] = mLights[copied];
      copied++;
   }
   return copied;
}

U32 LightQuery::gatherInto(LightInfo* (&slots)[8], const Point3F& center, F32 radius)
{
   // The query is limited to four lights, the number packForwardLights can pack, though the array
   // has eight slots. The caller should clear the array beforehand, because unused slots keep
   // their old values.
   LightQuery query(4);
   query.init(center, radius);
   return query.getLights(slots, 8);
}

// --- forward light constants ----------------------------------------------------------------------

void LightManager::packForwardLights(const SceneData& sceneData, GFXShaderConstHandle* position,
                                     GFXShaderConstHandle* diffuse, GFXShaderConstHandle* ambient,
                                     GFXShaderConstHandle* invRadiusSq, GFXShaderConstHandle* spotDir,
                                     GFXShaderConstHandle* spotAngle, GFXShaderConstHandle* spotFalloff,
                                     GFXShaderConstBuffer* buffer)
{
   auto valid = [](GFXShaderConstHandle* handle) { return handle && handle->isValid(); };
   // Ambient is left out of this test: a shader that uses nothing but the ambient colour skips the
   // light packing and gets that one constant below.
   if (valid(position) || valid(diffuse) || valid(invRadiusSq) || valid(spotDir) || valid(spotAngle) ||
       valid(spotFalloff))
   {
      // Positions and directions are stored by component: row 0 holds the x of all four lights,
      // row 1 the y and row 2 the z. Colours are stored one light per row.
      Point4F positions[3];
      Point4F directions[3];
      Point4F colors[4];
      // Defaults for unused slots: a black colour adds no light. For lights without a cone, -1 is
      // the cosine of 180 degrees, a half angle that takes in every direction.
      F32 radii[4] = {0.0f, 0.0f, 0.0f, 0.0f};
      F32 angles[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
      F32 falloffs[4] = {FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX};
      for (U32 row = 0; row < 3; row++)
      {
         positions[row].set(0.0f, 0.0f, 0.0f, 0.0f);
         directions[row].set(0.0f, 0.0f, 0.0f, 0.0f);
      }
      for (U32 row = 0; row < 4; row++)
         colors[row].set(0.0f, 0.0f, 0.0f, 0.0f);

      for (U32 i = 0; i < 4; i++)
      {
         const LightInfo* light = sceneData.lights[i];
         // The first null ends the list, so the lights must fill the slots from the front; one
         // placed after a gap would not be packed.
         if (!light)
            break;
         const Point3F at = light->getPosition();
         const VectorF direction = light->getDirection();
         const F32 atValues[3] = {at.x, at.y, at.z};
         const F32 directionValues[3] = {direction.x, direction.y, direction.z};
         for (U32 row = 0; row < 3; row++)
         {
            (&positions[row].x)[i] = atValues[row];
            (&directions[row].x)[i] = directionValues[row];
         }
         if (light->mType == LightInfo::Spot)
         {
            // Cone angles are full openings in degrees, hence the half. An outer angle of 90 gives
            // cos 45 = 0.707 and an inner of 60 gives cos 30 = 0.866, so the spread is 0.159 and
            // the falloff about 6.29.
            angles[i] = cosf(light->mOuterConeAngle * 0.5f * 3.1415927f / 180.0f);
            const F32 spread = cosf(light->mInnerConeAngle * 0.5f * 3.1415927f / 180.0f) - angles[i];
            // Equal cones have no spread, and an inner cone wider than the outer has a negative
            // one. The smallest normal float stands in for both, which keeps the quotient finite
            // and positive.
            falloffs[i] = 1.0f / std::max(1.1754944e-38f, spread);
         }
         const ColorF& color = light->mColor;
         const F32 brightness = light->mBrightness;
         colors[i].set(color.red * brightness, color.green * brightness, color.blue * brightness,
                       color.alpha * brightness);
         // A zero range gives an infinite value, as the division does.
         radii[i] = 1.0f / (light->mRange.x * light->mRange.x);
      }
      buffer->setFloat4Array(position, positions, 3);
      buffer->setFloat4Array(diffuse, colors, 4);
      buffer->setFloat4(invRadiusSq, Point4F(radii[0], radii[1], radii[2], radii[3]));
      buffer->setFloat4Array(spotDir, directions, 3);
      buffer->setFloat4(spotAngle, Point4F(angles[0], angles[1], angles[2], angles[3]));
      buffer->setFloat4(spotFalloff, Point4F(falloffs[0], falloffs[1], falloffs[2], falloffs[3]));
   }
   if (valid(ambient))
   {
      const ColorF& color = sceneData.ambient;
      buffer->setFloat4(ambient, Point4F(color.red, color.green, color.blue, color.alpha));
   }
}

// --- the two managers -----------------------------------------------------------------------------

struct BasicLightManager::LightConstantSet
{
   bool initialised = false;
   // The strong reference keeps the shader alive as long as the set, so its address cannot be
   // reused by another shader and the pointer comparison in setLightInfo stays reliable.
   StrongRefPtr<GFXShader> shader;
   GFXShaderConstHandle* position = nullptr;
   GFXShaderConstHandle* diffuse = nullptr;
   GFXShaderConstHandle* ambient = nullptr;
   GFXShaderConstHandle* invRadiusSq = nullptr;
   GFXShaderConstHandle* spotDir = nullptr;
   GFXShaderConstHandle* spotAngle = nullptr;
   GFXShaderConstHandle* spotFalloff = nullptr;

   ~LightConstantSet()
   {
      // The signal holds a pointer to this set, so it must be released before the set's memory
      // goes.
      if (shader)
         shader->reloadSignal().removeDelegate(this, &LightConstantSet::onShaderReload);
   }

   void init(GFXShader* newShader)
   {
      // The subscription moves only when the shader changes. On a reload the same shader comes in,
      // so the handles are fetched again without touching the signal that is being raised.
      if (shader.get() != newShader)
      {
         if (shader)
            shader->reloadSignal().removeDelegate(this, &LightConstantSet::onShaderReload);
         shader = newShader;
         shader->reloadSignal().insertByOrder(this, &LightConstantSet::onShaderReload, 0.5f);
      }
      position = shader->handleByName("$inLightPos");
      diffuse = shader->handleByName("$inLightColor");
      invRadiusSq = shader->handleByName("$inLightInvRadiusSq");
      ambient = shader->handleByName("$ambient");
      spotDir = shader->handleByName("$inLightSpotDir");
      spotAngle = shader->handleByName("$inLightSpotAngle");
      spotFalloff = shader->handleByName("$inLightSpotFalloff");
      initialised = true;
   }

   void onShaderReload() { init(shader); }
};

BasicLightManager::BasicLightManager()
    : LightManager("Basic Lighting", "BLM"), mUpdateTimer(PlatformTimer::makeNative())
{
   mLightingInterfaces->add(new blTerrainSystem);
}

BasicLightManager::~BasicLightManager()
{
   // Deactivation removes this too, but a manager destroyed while still active would leave the
   // signal calling a dead object.
   SceneManager::getSceneRenderSignal().removeDelegate(this, &BasicLightManager::onScenePreRender);
   clearConstantSets();
   delete mUpdateTimer;
}

void BasicLightManager::onScenePreRender(SceneManager*, const SceneRenderState* state)
{
   if (state)
      BasicSceneObjectLightingPlugin::updateShadows(state, *mUpdateTimer);
}

bool BasicLightManager::isCompatible() const
{
   GFXDevice* device = GFXDevice::get();
   // Without a device the manager counts as not compatible.
   return device && device->shaderModelVersion() > 1.0f;
}

void BasicLightManager::activate(SceneManager* sceneManager)
{
   // The base runs first, so the script callback comes before the features are set up, while the
   // activate signal at the end comes after.
   Parent::activate(sceneManager);

   ShaderGenFeatureMgr& features = ShaderGenFeatureMgr::get();
   // Deactivation does not withdraw these, so the next manager must enrol or withdraw what it
   // needs for itself.
   features.enrolFeature(MFT_LightMap, new LightmapFeat);
   features.enrolFeature(MFT_ToneMap, new TonemapFeat);
   features.enrolFeature(MFT_NormalMap, new BumpFeat);
   features.enrolFeature(MFT_RTLighting, new RTLightingFeat);
   features.enrolFeature(MFT_PixSpecular, new PixelSpecular);
   features.withdrawFeature(MFT_MinnaertShading);
   features.withdrawFeature(MFT_SubSurface);

   // Fog is a post effect only where a pre-pass bin gathers the depth it reads.
   RenderPrePassMgr* prePass = findPrePassBin();
   // Remembered because deactivate deletes this bin.
   mPrePassBin = prePass;
   if (sceneManager)
      sceneManager->setPostEffectFog(prePass && prePass->chainLength() != 0);
   if (MaterialManager* materials = MaterialManager::get())
      materials->setPrePassEnabled(false);
   GFXShader::addGlobalShaderMacro("KORVEX_BASIC_LIGHTING", String());
   SceneManager::getSceneRenderSignal().insertByOrder(this, &BasicLightManager::onScenePreRender, 0.5f);
   activateSignal().raise(getId().chars(), true);
}

void BasicLightManager::deactivate()
{
   Parent::deactivate();
   // Drops the references to shaders. New sets are built on demand when materials are next drawn.
   clearConstantSets();
   if (SimObject* prePass = mPrePassBin)
      prePass->deleteObject();
   mPrePassBin = nullptr;
   GFXShader::removeGlobalShaderMacro("KORVEX_BASIC_LIGHTING");
   SceneManager::getSceneRenderSignal().removeDelegate(this, &BasicLightManager::onScenePreRender);
   activateSignal().raise(getId().chars(), false);
}

void BasicLightManager::clearConstantSets()
{
   for (LightConstantSet* set : mConstantSets)
      delete set;
   mConstantSets.clear();
   // This points into the list just deleted, so it must be cleared together with it.
   mLastSet = nullptr;
}

U32 BasicLightManager::constantSetCount() const
{
   return mConstantSets.size();
}

void BasicLightManager::setLightInfo(ProcessedMaterial*, const Material*, const SceneData& sceneData,
                                     SceneRenderState*, U32, GFXShaderConstBuffer* buffer)
{
   GFXShader* shader = buffer ? buffer->shader() : nullptr;
   if (!shader)
      return;
   // Draws in a row often share a shader, so the last set is tried before the search through all
   // of them.
   if (!mLastSet || mLastSet->shader.get() != shader)
   {
      // Null during the search, so that null afterwards means no set exists for this shader and
      // one must be made.
      mLastSet = nullptr;
      for (LightConstantSet* set : mConstantSets)
      {
         if (set->shader.get() == shader)
         {
            mLastSet = set;
            break;
         }
      }
      if (!mLastSet)
      {
         mLastSet = new LightConstantSet;
         mConstantSets.push_back(mLastSet);
      }
   }
   // Only a new set needs this; later reloads refresh the handles through the set's own
   // subscription.
   if (!mLastSet->initialised)
      mLastSet->init(shader);
   packForwardLights(sceneData, mLastSet->position, mLastSet->diffuse, mLastSet->ambient,
                     mLastSet->invRadiusSq, mLastSet->spotDir, mLastSet->spotAngle, mLastSet->spotFalloff,
                     buffer);
}

// --- script face ----------------------------------------------------------------------------------

// clang-format off
DefineEngineFunction(setLightManager, bool, ( const char *name ), ,
   "Finds and activates the named light manager.\n@return Returns true if the light manager is found and activated.\n@ingroup Lighting\n")
{
   // Switching is left to the scene; without a global scene the result is false.
   SceneManager* scene = SceneManager::global();
   return scene && scene->setLightManager(name);
}

DefineEngineFunctionWithLimits(getActiveLightManager, const char*, (), , 0, 0,
   "Returns the active light manager name.\n@ingroup Lighting\n")
{
   LightManager* manager = LightManager::getActiveLM();
   return manager ? Con::stringObjectToReturnBuffer(manager->getName()) : "";
}

DefineEngineFunctionWithLimits(getLightManagerNames, String, (), , 0, 0,
   "Returns a tab seperated list of light manager names.\n@ingroup Lighting\n")
{
   return LightManager::getLightManagerNames();
}

DefineEngineFunction(lightScene, bool, ( const char *completeCallbackFn, const char *mode ), ("", ""),
   "Will generate static lighting for the scene if supported by the active light manager.\n\nIf mode is \"forceAlways\", the lightmaps will be regenerated regardless of whether lighting cache files can be written to. If mode is \"forceWritable\", then the lightmaps will be regenerated only if the lighting cache files can be written.\n@param completeCallbackFn The name of the function to execute when the lighting is complete.\n@param mode One of \"forceAlways\",  \"forceWritable\" or \"loadOnly\".\n@return Returns true if the scene lighting process was started.\n@ingroup Lighting\n")
{
   LightManager* manager = LightManager::getActiveLM();
   if (!manager)
      return false;
   // A null callback name becomes an empty string, so the lighting code receives a valid pointer.
   return manager->lightScene(completeCallbackFn ? completeCallbackFn : "", LightManager::lightSceneMode(mode));
}

ConsoleFunction(setShadowManager, bool, 1, 3, "")
{
   return true;
}

DefineEngineFunctionWithLimits(resetLightManager, void, (), , 0, 0,
   "@brief Deactivates and then activates the currently active light manager.This causes most shaders to be regenerated and is often used when global rendering changes have occured.\n@ingroup Lighting\n")
{
   LightManager* manager = LightManager::getActiveLM();
   if (!manager)
      return;
   // Read before deactivate, which clears it; asking afterwards would activate the manager with a
   // null scene.
   SceneManager* scene = manager->getSceneManager();
   manager->deactivate();
   manager->activate(scene);
}
// clang-format on
