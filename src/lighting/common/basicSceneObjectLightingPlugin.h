#pragma once

// Projected shadows under basic lighting. Every client-side player, item, vehicle and corpse gets
// a BasicSceneObjectLightingPlugin holding its ProjectedShadow while the basic light manager is
// active and shadows are on; the factory adds and removes the plugins as objects come and go and
// as those two conditions change. Before each scene render every shadow is refreshed, and the
// highest-scoring ones are drawn into their textures until the frame's 5 ms are spent.

#include "core/util/vector.h"
#include "platform/types.h"

class PlatformTimer;
class ProjectedShadow;
class SceneManager;
class SceneObject;
class SceneRenderState;

/// What a light manager keeps on a scene object.
class SceneObjectLightingPlugin
{
public:
   virtual ~SceneObjectLightingPlugin() = default;
   virtual void dropShadow() = 0;
   virtual U32 lightingInterfaceCount() { return 0; }
   virtual void resetLighting() {}
   virtual void refreshShadow(const SceneRenderState* state) = 0;
   virtual void drawShadow(const SceneRenderState* state) = 0;
};

class BasicSceneObjectLightingPlugin : public SceneObjectLightingPlugin
{
public:
   /// Appends itself to the list of live plugins.
   explicit BasicSceneObjectLightingPlugin(SceneObject* parent);
   /// Leaves the list, keeping the order of the rest.
   ~BasicSceneObjectLightingPlugin() override;
   BasicSceneObjectLightingPlugin(const BasicSceneObjectLightingPlugin&) = delete;
   BasicSceneObjectLightingPlugin& operator=(const BasicSceneObjectLightingPlugin&) = delete;

   void dropShadow() override;
   /// Makes the shadow on first use, then refreshes it.
   void refreshShadow(const SceneRenderState* state) override;
   /// Renders the shadow's texture when it wants a render.
   void drawShadow(const SceneRenderState* state) override;

   SceneObject* getParent() const { return mParent; }
   ProjectedShadow* getShadow() const { return mShadow; }
   /// The shadow's score; 0 without a shadow.
   virtual F32 score() const;

   /// Every live plugin; sorted by score each frame.
   static Vector<BasicSceneObjectLightingPlugin*>& pluginList();

   /// Refreshes every plugin, sorts them by score (highest first, stable, NaN last) and draws
   /// their shadows in that order until the timer reads 5 ms or more before a draw; writes the
   /// frame's statistics.
   static void updateShadows(const SceneRenderState* state, PlatformTimer& timer);

   // The frame's statistics, bound to console variables.
   static S32 smActivePlugins;
   static S32 smShadowsUpdated;
   static S32 smElapsedUpdateMs;
   /// Binds the console variables of projected shadows; once per run.
   static void registerConsoleVariables();

protected:
   ProjectedShadow* mShadow = nullptr;
   SceneObject* mParent;
};

/// Gives qualifying objects their plugins while projected shadows are enabled.
class BasicShadowPluginFactory
{
public:
   /// Listens to the light managers' activation and to the shadow switches.
   BasicShadowPluginFactory();
   ~BasicShadowPluginFactory();
   BasicShadowPluginFactory(const BasicShadowPluginFactory&) = delete;
   BasicShadowPluginFactory& operator=(const BasicShadowPluginFactory&) = delete;

   /// Player, item, vehicle and corpse objects.
   static constexpr U32 ShadowTypeMask = 0x238000;

   static BasicShadowPluginFactory* get() { return smInstance; }
   static void createGlobal();
   static void destroyGlobal();

   bool isEnabled() const { return mEnabled; }
   /// Enabled while "Basic Lighting" is the active manager and shadows are not switched off.
   void reevaluate();
   /// A client-side object of the shadow types.
   static bool qualifies(SceneObject* object);

private:
   void onActivation(const char* id, bool activated) { reevaluate(); }
   void onObjectAdded(SceneObject* object);
   void onObjectRemoved(SceneObject* object);
   void onDecalsCleared();
   void attachToExisting();
   void detachAll();
   void listenToDecals(bool on);

   static BasicShadowPluginFactory* smInstance;
   bool mEnabled = false;
};
