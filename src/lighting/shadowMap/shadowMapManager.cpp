/*
 * Keeps the process-wide shadow state and starts the shadow pass from scene renders. The module
 * creates the single manager, and createGlobal installs the hooks through which scene objects
 * enter and leave the caster list. activate then creates the pass and subscribes to scene renders
 * and texture events; deactivate undoes this and is also run by the destructor. The disable
 * switches and the texture scale are static and bound to console variables, so they do not depend
 * on a manager being there.
 */
#include "lighting/shadowMap/shadowMapManager.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/module.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxFormat.h"
#include "gfx/gfxTextureObject.h"
#include "lighting/lightInfo.h"
#include "lighting/shadowMap/lightShadowMap.h"
#include "lighting/shadowMap/pssmLightShadowMap.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "lighting/shadowMap/shadowMapPass.h"
#include "math/mRandom.h"
#include "scene/sceneManager.h"
#include "scene/sceneObject.h"
#include "scene/sceneRenderState.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

ShadowMapManager* ShadowMapManager::smInstance = nullptr;
bool ShadowMapManager::smShadowsDisabled = false;
F32 ShadowMapManager::smTextureScalar = 1.0f;
bool ShadowMapManager::smDisablePref = false;
bool ShadowMapManager::smDisableEditor = false;

namespace
{
void addCaster(SceneObject* object)
{
   if (ShadowMapManager* manager = ShadowMapManager::get())
      manager->addShadowCaster(object);
}

void removeCaster(SceneObject* object)
{
   if (ShadowMapManager* manager = ShadowMapManager::get())
      manager->removeShadowCaster(object);
}

/// Rendering draws from its own generator, never from those a match reseeds.
MRandomLCG& renderRandom()
{
   static MRandomLCG generator;
   return generator;
}

/// A new size scale gives every shadow map a texture of the new size.
void releaseAllShadowTextures()
{
   LightShadowMap::releaseAllTextures();
}

class ShadowMapManagerModule : public Module
{
public:
   ShadowMapManagerModule()
   {
      // The pass registers a simulation object and deletes it again, so this module has to start
      // after Sim and shut down before it.
      addDependency(ModeInitialize, DependencyAfter, "Sim");
      addDependency(ModeShutdown, DependencyBefore, "Sim");
   }
   const char* moduleName() const override { return "ShadowMapManager"; }
   void initialize() override
   {
      ShadowMapManager::createGlobal();
      ShadowMapManager::registerConsoleVariables();
   }
   void shutdown() override { ShadowMapManager::destroyGlobal(); }
};
ShadowMapManagerModule gShadowMapManagerModule;
} // namespace

ShadowMapManager::ShadowMapManager()
{
   mCasters.reserve(256);
}

ShadowMapManager::~ShadowMapManager()
{
   deactivate();
}

bool ShadowMapManager::activate(SceneManager* clientScene, LightManager* lightManager)
{
   // Stored ahead of the checks, so a call while already active changes the scene but keeps the
   // running pass and its subscriptions.
   mSceneManager = clientScene;
   if (!clientScene)
   {
      Con::errorPrintf("This world has no scene manager!  Shadow manager not activating!");
      return false;
   }
   if (mActive)
      return true;
   ShadowMapPass::registerConsoleVariables();
   mPass = new ShadowMapPass(lightManager, this);
   SceneManager::getSceneRenderSignal().insertByOrder(this, &ShadowMapManager::onSceneRender, 0.01f);
   GFXTextureManager::eventSignal().insertByOrder(this, &ShadowMapManager::onTextureEvent, 0.5f);
   mActive = true;
   return true;
}

void ShadowMapManager::deactivate()
{
   if (!mActive)
      return;
   // Unsubscribe first, so that neither callback can arrive while the pass and the textures are
   // being taken down.
   SceneManager::getSceneRenderSignal().removeDelegate(this, &ShadowMapManager::onSceneRender);
   GFXTextureManager::eventSignal().removeDelegate(this, &ShadowMapManager::onTextureEvent);
   delete mPass;
   mPass = nullptr;
   mCurrentShadowMap = nullptr;
   mTapRotationTex.free();
   LightShadowMap::releaseAllTextures();
   // Comes after the releases above, so the pool can let go of textures that were in use until
   // now. The device may be gone by this time, hence the null tests.
   if (GFXDevice* device = GFXDevice::get())
      if (GFXTextureManager* textures = device->getTextureManager())
         textures->cleanupPool();
   mActive = false;
}

void ShadowMapManager::onSceneRender(SceneManager*, const SceneRenderState* state)
{
   // Only a diffuse render starts the pass; other kinds of render, and calls without a state, do
   // nothing.
   if (mPass && state && state->isDiffusePass())
      mPass->render(state);
}

void ShadowMapManager::onTextureEvent(GFXTexCallbackCode code)
{
   if (code != GFXTexZombify)
      return;
   // Only the handles are dropped here. The rotation texture is made again by the next
   // getTapRotationTex.
   mTapRotationTex.free();
   LightShadowMap::releaseAllTextures();
}

void ShadowMapManager::createGlobal()
{
   if (smInstance)
      return;
   smInstance = new ShadowMapManager;
   SceneObject::ShadowCasterHooks hooks;
   hooks.add = addCaster;
   hooks.remove = removeCaster;
   SceneObject::setShadowCasterHooks(hooks);
}

void ShadowMapManager::destroyGlobal()
{
   // smInstance still points to the manager while its destructor runs, so the hooks are cleared
   // first; otherwise an object could reach a caster list that is being destroyed.
   SceneObject::setShadowCasterHooks(SceneObject::ShadowCasterHooks());
   delete smInstance;
   smInstance = nullptr;
}

SignalBaseT<void()>& ShadowMapManager::shadowsDisabledSignal()
{
   static SignalBaseT<void()> signal;
   return signal;
}

void ShadowMapManager::updateShadowsDisabled()
{
   // Either switch is enough. With the preference already set, turning on the editor switch leaves
   // the combined value true, so no signal is raised; clearing one of the two raises none either,
   // until both are off.
   const bool disabled = smDisablePref || smDisableEditor;
   if (disabled == smShadowsDisabled)
      return;
   smShadowsDisabled = disabled;
   shadowsDisabledSignal().raise();
}

void ShadowMapManager::registerConsoleVariables()
{
   static bool registered = false;
   // Guards against binding twice when a module is initialised again in the same run.
   if (registered)
      return;
   registered = true;
   Con::bindTypedVariable("$pref::Shadows::textureScalar", TypeF32, &smTextureScalar,
                          "Used to scale the shadow texture sizes.");
   Con::watchVariable("$pref::Shadows::textureScalar", Delegate<void()>(&releaseAllShadowTextures));
   Con::bindTypedVariable("$pref::Shadows::disable", TypeBool, &smDisablePref,
                          "Used to disable all shadow rendering.");
   Con::watchVariable("$pref::Shadows::disable", Delegate<void()>(&ShadowMapManager::updateShadowsDisabled));
   Con::bindTypedVariable("$Shadows::disable", TypeBool, &smDisableEditor,
                          "Used by the editor to disable all shadow rendering.");
   Con::watchVariable("$Shadows::disable", Delegate<void()>(&ShadowMapManager::updateShadowsDisabled));
   PSSMLightShadowMap::registerConsoleVariables();
}

void ShadowMapManager::setLightShadowMap(LightInfo* light)
{
   // Uses getShadowMap, which does not create anything: a light whose map has not been made yet
   // gives null, as does a null light.
   ShadowMapParams* params = light ? light->getExtension<ShadowMapParams>() : nullptr;
   mCurrentShadowMap = params ? params->getShadowMap() : nullptr;
}

void ShadowMapManager::addShadowCaster(SceneObject* object)
{
   // The search keeps entries unique, which lets removeShadowCaster stop at its first match.
   for (const SimObjectPtr<SceneObject>& caster : mCasters)
      if (caster.get() == object)
         return;
   mCasters.push_back(SimObjectPtr<SceneObject>(object));
}

void ShadowMapManager::removeShadowCaster(SceneObject* object)
{
   for (U32 i = 0; i < mCasters.size(); i++)
   {
      if (mCasters[i].get() == object)
      {
         mCasters.erase(i);
         return;
      }
   }
}

Box3F ShadowMapManager::getCastersBounds() const
{
   // Starts inside out, so the first box replaces every bound. Casters spanning -2 to 1 and 0 to 5
   // on x give -2 to 5.
   Box3F bounds(Point3F(FLT_MAX, FLT_MAX, FLT_MAX), Point3F(-FLT_MAX, -FLT_MAX, -FLT_MAX));
   for (const SimObjectPtr<SceneObject>& caster : mCasters)
   {
      // An entry whose object has been deleted reads as null and adds nothing.
      if (!caster)
         continue;
      const Box3F& box = caster->getWorldBox();
      bounds.minExtents.set(std::min(bounds.minExtents.x, box.minExtents.x),
                            std::min(bounds.minExtents.y, box.minExtents.y),
                            std::min(bounds.minExtents.z, box.minExtents.z));
      bounds.maxExtents.set(std::max(bounds.maxExtents.x, box.maxExtents.x),
                            std::max(bounds.maxExtents.y, box.maxExtents.y),
                            std::max(bounds.maxExtents.z, box.maxExtents.z));
   }
   return bounds;
}

GFXTexHandle ShadowMapManager::getTapRotationTex()
{
   // Without a device the empty handle is returned, and a later call tries again.
   if (mTapRotationTex || !GFXDevice::get())
      return mTapRotationTex;
   mTapRotationTex.assignNew(64, 64, GFXFormatR8G8B8A8, &ShadowMapTexProfile,
                             "ShadowMapManager::getTapRotationTex", 1);
   GFXLockedRect* rect = mTapRotationTex ? mTapRotationTex->lock() : nullptr;
   if (!rect || !rect->bits)
      return mTapRotationTex;
   for (U32 y = 0; y < 64; y++)
   {
      // Rows are stepped by the pitch, because a locked row may take more than the 64 * 4 = 256
      // bytes of its texels.
      U8* texel = rect->bits + y * rect->pitch;
      for (U32 x = 0; x < 64; x++, texel += 4)
      {
         const F32 angle = renderRandom().randomUnit() * 2.0f * 3.14159265f;
         // Moves sine and cosine from -1..1 to a byte. An angle of 0 has sine 0 and cosine 1,
         // which gives 127 in the first byte and 255 in the second.
         texel[0] = U8((sinf(angle) + 1.0f) * 0.5f * 255.0f);
         texel[1] = U8((cosf(angle) + 1.0f) * 0.5f * 255.0f);
         texel[2] = 0;
         texel[3] = 0;
      }
   }
   // The texels must be unlocked before the texture is handed out for drawing.
   mTapRotationTex->unlockLevel();
   return mTapRotationTex;
}
