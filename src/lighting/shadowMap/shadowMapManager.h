#pragma once

// ShadowMapManager: the process-wide shadow manager. It keeps the list of objects that cast
// shadows, the switches that turn every shadow off, the texture-size scale of shadow textures, and
// the shared random-rotation texture for soft shadow sampling.

#include "console/simObject.h"
#include "core/util/signal.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureManager.h"
#include "math/mBox.h"

class LightInfo;
class LightManager;
class LightShadowMap;
class SceneManager;
class SceneObject;
class SceneRenderState;
class ShadowMapPass;

class ShadowMapManager
{
public:
   ShadowMapManager();
   ~ShadowMapManager();
   ShadowMapManager(const ShadowMapManager&) = delete;
   ShadowMapManager& operator=(const ShadowMapManager&) = delete;

   /// The running manager, or null outside the module's life.
   static ShadowMapManager* get() { return smInstance; }
   static void createGlobal();
   static void destroyGlobal();
   /// Binds the console variables; once per run.
   static void registerConsoleVariables();

   /// Starts the shadow pass for the client scene: it runs before every diffuse scene render.
   /// False (with an error line) without a scene manager.
   bool activate(SceneManager* clientScene, LightManager* lightManager);
   /// Stops the pass, drops the tap-rotation texture and every shadow texture.
   void deactivate();
   bool isActive() const { return mActive; }
   ShadowMapPass* getShadowPass() const { return mPass; }
   SceneManager* getSceneManager() const { return mSceneManager; }

   /// Appends the object unless it is listed already.
   void addShadowCaster(SceneObject* object);
   /// Removes its entry, keeping the order of the rest.
   void removeShadowCaster(SceneObject* object);
   U32 casterCount() const { return mCasters.size(); }
   /// The union of the world boxes of the listed casters; the inverted box when there is none.
   Box3F getCastersBounds() const;

   /// The map being rendered, or the map of the light being drawn.
   LightShadowMap* currentShadowMap() const { return mCurrentShadowMap; }
   void setCurrentShadowMap(LightShadowMap* map) { mCurrentShadowMap = map; }
   /// The current map := the light's shadow map, none without shadow settings.
   void setLightShadowMap(LightInfo* light);

   /// A 64 x 64 texture of random rotations (sine and cosine in red and green), made on first use.
   GFXTexHandle getTapRotationTex();
   void dropTapRotationTex() { mTapRotationTex.free(); }

   /// True while "$pref::Shadows::disable" or "$Shadows::disable" is set.
   static bool areShadowsDisabled() { return smShadowsDisabled; }
   /// Raised when that flag changes.
   static SignalBaseT<void()>& shadowsDisabledSignal();
   /// Reads both variables again; raises the signal when the combined flag changed.
   static void updateShadowsDisabled();

   /// "$pref::Shadows::textureScalar": scales the shadow texture sizes.
   static F32 smTextureScalar;
   static bool smDisablePref;
   static bool smDisableEditor;

private:
   void onSceneRender(SceneManager* manager, const SceneRenderState* state);
   void onTextureEvent(GFXTexCallbackCode code);

   static ShadowMapManager* smInstance;
   static bool smShadowsDisabled;

   SceneManager* mSceneManager = nullptr;
   ShadowMapPass* mPass = nullptr;
   LightShadowMap* mCurrentShadowMap = nullptr;
   bool mActive = false;
   GFXTexHandle mTapRotationTex;
   Vector<SimObjectPtr<SceneObject>> mCasters;
};
