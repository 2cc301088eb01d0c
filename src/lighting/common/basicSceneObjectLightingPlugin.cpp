/*
 * Gives qualifying client objects a projected shadow while Basic Lighting is active and shadows
 * are enabled. A global factory re-evaluates that condition when signalled and, when it changes,
 * attaches plugins to existing objects or deletes them all; while enabled it also follows objects
 * being added and removed. Plugins enter themselves in a shared list on construction and leave it
 * on destruction. The update refreshes every shadow in that list, sorts the list by score and
 * draws from the front until the time budget is used up.
 */
#include "lighting/common/basicSceneObjectLightingPlugin.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/module.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gfxDevice.h"
#include "lighting/common/decalManager.h"
#include "lighting/common/projectedShadow.h"
#include "lighting/common/shadowRenderOrder.h"
#include "lighting/lightManager.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "platform/platformTimer.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "scene/sceneObject.h"
#include "scene/sceneRenderState.h"

#include <algorithm>
#include <cmath>
#include <optional>

S32 BasicSceneObjectLightingPlugin::smActivePlugins = 0;
S32 BasicSceneObjectLightingPlugin::smShadowsUpdated = 0;
S32 BasicSceneObjectLightingPlugin::smElapsedUpdateMs = 0;
BasicShadowPluginFactory* BasicShadowPluginFactory::smInstance = nullptr;

namespace
{
/// Shadow renders stop once this much of the frame has gone to them.
const S32 ShadowBudgetMs = 5;

class BasicShadowPluginModule : public Module
{
public:
   BasicShadowPluginModule()
   {
      // The factory connects to a ShadowMapManager signal in its constructor and disconnects in
      // its destructor, so it has to be created after that module starts and destroyed before it
      // shuts down.
      addDependency(ModeInitialize, DependencyAfter, "ShadowMapManager");
      addDependency(ModeShutdown, DependencyBefore, "ShadowMapManager");
   }
   const char* moduleName() const override { return "BasicSceneObjectLightingPlugin"; }
   void initialize() override
   {
      BasicSceneObjectLightingPlugin::registerConsoleVariables();
      BasicShadowPluginFactory::createGlobal();
   }
   void shutdown() override { BasicShadowPluginFactory::destroyGlobal(); }
};
BasicShadowPluginModule gBasicShadowPluginModule;
} // namespace

// --- the plugin --------------------------------------------------------------------------------------

BasicSceneObjectLightingPlugin::BasicSceneObjectLightingPlugin(SceneObject* parent) : mParent(parent)
{
   // The list holds plain pointers. The destructor takes the entry out again, so a plugin must be
   // destroyed with delete and not merely forgotten by its object.
   pluginList().push_back(this);
}

BasicSceneObjectLightingPlugin::~BasicSceneObjectLightingPlugin()
{
   dropShadow();
   Vector<BasicSceneObjectLightingPlugin*>& list = pluginList();
   for (U32 i = 0; i < list.size(); i++)
   {
      if (list[i] == this)
      {
         list.erase(i);
         break;
      }
   }
   // The object must not keep a plugin that is gone.
   if (mParent && mParent->getLightingPlugin() == this)
      mParent->setLightingPlugin(nullptr);
}

Vector<BasicSceneObjectLightingPlugin*>& BasicSceneObjectLightingPlugin::pluginList()
{
   // Constructed on first use, so the list exists no matter which code asks for it first.
   static Vector<BasicSceneObjectLightingPlugin*> list;
   return list;
}

void BasicSceneObjectLightingPlugin::dropShadow()
{
   delete mShadow;
   mShadow = nullptr;
}

void BasicSceneObjectLightingPlugin::refreshShadow(const SceneRenderState* state)
{
   // Shadows are created on demand, which also brings one back at the next update after dropShadow
   // has discarded it.
   if (!mShadow)
      mShadow = new ProjectedShadow(mParent);
   mShadow->refresh(state);
}

void BasicSceneObjectLightingPlugin::drawShadow(const SceneRenderState* state)
{
   if (!mShadow)
      return;
   // Optional because there may be no device. When there is one, the guard lives until the
   // function returns and so covers the draw below.
   std::optional<GFXMatrixStateGuard> guard;
   if (GFXDevice::get())
      guard.emplace();
   const F32 distance = (state->getCameraPosition() - mParent->getDrawPosition()).len();
   if (mShadow->wantsRender(state))
      mShadow->draw(distance, state);
}

F32 BasicSceneObjectLightingPlugin::score() const
{
   // A plugin without a shadow gets the neutral score 0, which lets the sort handle it like the
   // others.
   return mShadow ? mShadow->score() : 0.0f;
}

void BasicSceneObjectLightingPlugin::updateShadows(const SceneRenderState* state, PlatformTimer& timer)
{
   Vector<BasicSceneObjectLightingPlugin*>& list = pluginList();
   // All shadows are refreshed before sorting, so the comparison uses this frame's scores and not
   // a mixture of old and new ones.
   for (U32 i = 0; i < list.size(); i++)
      list[i]->refreshShadow(state);

   // Equal scores keep their previous order.
   std::stable_sort(list.begin(), list.end(),
                    [](const BasicSceneObjectLightingPlugin* a, const BasicSceneObjectLightingPlugin* b)
                    { return rendersBefore(a->score(), b->score()); });

   timer.elapsedMs();
   timer.restart();
   S32 elapsed = 0;
   S32 drawn = 0;
   for (U32 i = 0; i < list.size(); i++)
   {
      // The budget is checked before each draw, so it limits when a draw may start, not when it
      // ends. With draws of 2 ms each the readings are 0, 2, 4 and 6: three shadows are drawn and
      // the fourth is left out, for a total of 6 ms.
      elapsed = timer.elapsedMs();
      if (elapsed >= ShadowBudgetMs)
         break;
      list[i]->drawShadow(state);
      drawn++;
   }
   // These totals are published through the console variables bound below and are overwritten by
   // each update.
   smActivePlugins = S32(list.size());
   smShadowsUpdated = drawn;
   smElapsedUpdateMs = elapsed;
}

void BasicSceneObjectLightingPlugin::registerConsoleVariables()
{
   // Makes repeated calls harmless to the bindings: only the first one registers. The console
   // receives the addresses of static variables, which live as long as the program.
   static bool registered = false;
   if (registered)
      return;
   registered = true;
   Con::bindTypedVariable("$BasicLightManagerStats::activePlugins", TypeS32, &smActivePlugins,
                          "The number of active Basic Lighting SceneObjectLightingPlugin objects this "
                          "frame.\n@ingroup BasicLighting\n");
   Con::bindTypedVariable(
       "$BasicLightManagerStats::shadowsUpdated", TypeS32, &smShadowsUpdated,
       "The number of Basic Lighting shadows updated this frame.\n@ingroup BasicLighting\n");
   Con::bindTypedVariable("$BasicLightManagerStats::elapsedUpdateMs", TypeS32, &smElapsedUpdateMs,
                          "The number of milliseconds spent this frame updating Basic Lighting "
                          "shadows.\n@ingroup BasicLighting\n");
   Con::bindTypedVariable("$BasicLightManager::shadowFilterDistance", TypeF32,
                          &ProjectedShadow::smShadowFilterDistance,
                          "The maximum distance in meters that projected shadows will get soft "
                          "filtering.\n@ingroup BasicLighting\n");
   Con::bindTypedVariable(
       "$pref::ProjectedShadow::fadeStartPixelSize", TypeF32, &ProjectedShadow::smFadeStartPixelSize,
       "A size in pixels at which BL shadows begin to fade out. This should be a larger value "
       "than fadeEndPixelSize.\n@see DecalData\n@ingroup BasicLighting\n");
   Con::bindTypedVariable(
       "$pref::ProjectedShadow::fadeEndPixelSize", TypeF32, &ProjectedShadow::smFadeEndPixelSize,
       "A size in pixels at which BL shadows are fully faded out. This should be a smaller "
       "value than fadeStartPixelSize.\n@see DecalData\n@ingroup BasicLighting\n");
}

// --- the factory -------------------------------------------------------------------------------------

BasicShadowPluginFactory::BasicShadowPluginFactory()
{
   // The active light manager and the shadow switch are the two things that reevaluate looks at,
   // so a change in either has to reach the factory.
   LightManager::activateSignal().insertByOrder(this, &BasicShadowPluginFactory::onActivation, 0.5f);
   ShadowMapManager::shadowsDisabledSignal().insertByOrder(this, &BasicShadowPluginFactory::reevaluate, 0.5f);
}

BasicShadowPluginFactory::~BasicShadowPluginFactory()
{
   // The delegates refer to this object, so each must be removed before it goes away. The object
   // and decal signals are connected only while enabled, hence the separate block.
   LightManager::activateSignal().removeDelegate(this, &BasicShadowPluginFactory::onActivation);
   ShadowMapManager::shadowsDisabledSignal().removeDelegate(this, &BasicShadowPluginFactory::reevaluate);
   if (mEnabled)
   {
      SceneObject::sceneObjectAddedSignal().removeDelegate(this, &BasicShadowPluginFactory::onObjectAdded);
      SceneObject::sceneObjectRemovedSignal().removeDelegate(this,
                                                             &BasicShadowPluginFactory::onObjectRemoved);
      listenToDecals(false);
      detachAll();
   }
}

void BasicShadowPluginFactory::createGlobal()
{
   // A second call keeps the existing factory, and destroyGlobal resets the pointer so that one
   // can be created again later.
   if (!smInstance)
      smInstance = new BasicShadowPluginFactory;
}

void BasicShadowPluginFactory::destroyGlobal()
{
   delete smInstance;
   smInstance = nullptr;
}

bool BasicShadowPluginFactory::qualifies(SceneObject* object)
{
   // Null objects are refused, any overlap with the shadow type mask is enough, and server-side
   // objects get no plugin.
   return object && (object->getTypeMask() & ShadowTypeMask) != 0 && object->isClientObject();
}

void BasicShadowPluginFactory::reevaluate()
{
   LightManager* active = LightManager::getActiveLM();
   // The light manager is recognised by name, ignoring case. With no active manager the feature
   // counts as disabled.
   const bool enabled = active && compareTextNoCase(active->getName().chars(), "Basic Lighting") == 0 &&
                        !ShadowMapManager::areShadowsDisabled();
   // Only a change of state does any work. Without this test, repeated signals would connect the
   // delegates twice and attach a second plugin to each object.
   if (enabled == mEnabled)
      return;
   if (enabled)
   {
      SceneObject::sceneObjectAddedSignal().insertByOrder(this, &BasicShadowPluginFactory::onObjectAdded,
                                                          0.5f);
      SceneObject::sceneObjectRemovedSignal().insertByOrder(this, &BasicShadowPluginFactory::onObjectRemoved,
                                                            0.5f);
      // Listening starts before existing objects are handled, so objects present now are covered
      // by the search and later ones by the signal.
      listenToDecals(true);
      attachToExisting();
   }
   else
   {
      SceneObject::sceneObjectAddedSignal().removeDelegate(this, &BasicShadowPluginFactory::onObjectAdded);
      SceneObject::sceneObjectRemovedSignal().removeDelegate(this,
                                                             &BasicShadowPluginFactory::onObjectRemoved);
      listenToDecals(false);
      detachAll();
   }
   mEnabled = enabled;
}

void BasicShadowPluginFactory::listenToDecals(bool on)
{
   DecalManager* decals = DecalManager::instance;
   // The decal manager may not exist, in which case there is no signal to connect to or disconnect
   // from.
   if (!decals)
      return;
   if (on)
      decals->clearSignal().insertByOrder(this, &BasicShadowPluginFactory::onDecalsCleared, 0.5f);
   else
      decals->clearSignal().removeDelegate(this, &BasicShadowPluginFactory::onDecalsCleared);
}

void BasicShadowPluginFactory::attachToExisting()
{
   // Any missing link from light manager to scene to container ends the search; objects added
   // later are still picked up by onObjectAdded.
   LightManager* active = LightManager::getActiveLM();
   SceneManager* scene = active ? active->getSceneManager() : nullptr;
   SceneContainer* container = scene ? scene->getContainer() : nullptr;
   if (!container)
      return;
   Vector<SceneObject*> objects;
   // The container filters by type only, so qualifies is still needed to leave out server objects.
   // Collecting first means that plugins are attached after the search has finished.
   container->findObjects(ShadowTypeMask, &objects);
   for (SceneObject* object : objects)
      if (qualifies(object))
         object->setLightingPlugin(new BasicSceneObjectLightingPlugin(object));
}

void BasicShadowPluginFactory::detachAll()
{
   Vector<BasicSceneObjectLightingPlugin*>& list = BasicSceneObjectLightingPlugin::pluginList();
   // Each delete removes the plugin from this same list through its destructor, so the first entry
   // is always the next one: three plugins shrink to two, one and none. Stepping an index forward
   // instead would skip entries. The destructor also clears the object's pointer.
   while (!list.empty())
      delete list[0];
}

void BasicShadowPluginFactory::onObjectAdded(SceneObject* object)
{
   if (qualifies(object))
      object->setLightingPlugin(new BasicSceneObjectLightingPlugin(object));
}

void BasicShadowPluginFactory::onObjectRemoved(SceneObject* object)
{
   if (SceneObjectLightingPlugin* plugin = object->getLightingPlugin())
   {
      // Cleared before the delete, so the object never points at a destroyed plugin; the
      // destructor then finds nothing left to detach.
      object->setLightingPlugin(nullptr);
      delete plugin;
   }
}

void BasicShadowPluginFactory::onDecalsCleared()
{
   // Only the shadows are discarded. The plugins stay attached and listed, so the loop may walk
   // the list directly, and refreshShadow creates new shadows at the next update.
   for (BasicSceneObjectLightingPlugin* plugin : BasicSceneObjectLightingPlugin::pluginList())
      plugin->dropShadow();
}
