/*
 * Runs a lighting bake as a chain of sim events on one self-deleting object. lightScene registers
 * the object, fills the shared static state and calls light, which copies the lights, builds a
 * proxy per bakeable object and either restores the cache or queues the first step. From there
 * runStep dispatches to a step method, which queues or directly calls the next: first over vector
 * lights and the objects that accept them, then over objects and the lights applied to each.
 * completeBake saves the result, and finish purges old files, tells the interfaces and runs the
 * script callback last.
 */
#include "lighting/common/sceneLighting.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEvents.h"
#include "console/simSet.h"
#include "core/util/path.h"
#include "gfx/gfxDevice.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "platform/platformFile.h"
#include "platform/timeSource.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "scene/sceneObject.h"

#include <cstdio>
#include <cstring>

// Nothing is checked here: an empty point list still becomes a polygon, after which isEmpty
// returns false.
void ShadowVolume::addPolygon(SceneObject* caster, const Vector<Point3F>& points)
{
   Polygon polygon;
   polygon.caster = caster;
   polygon.points = points;
   mPolygons.push_back(polygon);
}

// Set by lightScene once the connection is known and cleared by the destructor; while it is set,
// another lightScene call is refused.
SceneLighting* SceneLighting::smCurrent = nullptr;
String SceneLighting::smCallback;
// Taken from the connection hook at each accepted start; levelCheck mixes it into the cache file's
// name and its mission chunk.
U32 SceneLighting::smMissionCrc = 0xFFFFFFFF;
F32 SceneLighting::smProgress = 0.0f;
bool SceneLighting::smTerminate = false;
SceneLighting::ConnectionHook SceneLighting::connectionHook = nullptr;

namespace
{
/// "$sceneLighting::cacheLighting": whether a finished bake writes its cache file; the text is
/// read at the end of each bake, an empty one counting as true.
StringTableEntry gCacheLighting = "";

void bindCacheLighting()
{
   Con::bindTypedVariable("$sceneLighting::cacheLighting", TypeString, &gCacheLighting,
                          "Write the lighting cache file when a bake ends (empty: yes).");
}

Con::StartUpHook gCacheLightingHook(bindCacheLighting, nullptr);

F32 secondsSince(U32 start)
{
   // With 32-bit tick values the difference survives a wrap of the counter: a start of 0xFFFFFF00
   // and a present value of 0x100 give 0x200, so 0.512 seconds.
   return F32(Platform::tickMilliseconds() - start) / 1000.0f;
}

/// Drives a bake one step at a time.
class sgSceneLightingProcessEvent : public SimEvent
{
public:
   sgSceneLightingProcessEvent(U32 step, S32 lightIndex, S32 objectIndex)
       : mStep(step), mLight(lightIndex), mObject(objectIndex)
   {
   }
   void fire(SimObject* target) override
   {
      // The cast relies on queueStep, which posts these events with the SceneLighting itself as
      // target.
      static_cast<SceneLighting*>(target)->runStep(mStep, mLight, mObject);
   }

private:
   U32 mStep;
   S32 mLight;
   S32 mObject;
};
} // namespace

// --- the interface list ---------------------------------------------------------------------------------

SceneLightingInterfaces::~SceneLightingInterfaces()
{
   for (SceneLightingInterface* lightingInterface : mInterfaces)
      delete lightingInterface;
}

// The list owns its entries and its destructor deletes each one, so an interface may be added only
// once.
void SceneLightingInterfaces::add(SceneLightingInterface* lightingInterface)
{
   mInterfaces.push_back(lightingInterface);
   mChanged = true;
}

// The masks are built up from zero, and init runs again on interfaces that were already
// initialised when a later one is added, so init has to tolerate repeated calls.
void SceneLightingInterfaces::prepare()
{
   if (!mChanged)
      return;
   mChanged = false;
   mObjectMask = mSecondMask = mThirdMask = 0;
   for (SceneLightingInterface* lightingInterface : mInterfaces)
   {
      lightingInterface->init();
      mObjectMask |= lightingInterface->objectTypeMask();
      mSecondMask |= lightingInterface->secondTypeMask();
      mThirdMask |= lightingInterface->thirdTypeMask();
   }
}

// --- proxies --------------------------------------------------------------------------------------------

SceneLighting::ObjectProxy::ObjectProxy(SceneObject* object) : mObject(object) {}

SceneObject* SceneLighting::ObjectProxy::object() const
{
   return mObject;
}

void SceneLighting::ObjectProxy::reportLightPass(S32 index, S32 count, LightInfo*)
{
   Con::normalPrintf("      Lighting object %d of %d...", index + 1, count);
}

// The return value tells beginObject that the line was logged; an override that returns false
// leaves beginObject to log it.
bool SceneLighting::ObjectProxy::reportObject(S32 index, S32 count)
{
   SceneObject* sceneObject = object();
   const char* name = sceneObject && sceneObject->getName() ? sceneObject->getName() : "";
   Con::normalPrintf("    Lighting object %d of %d... %s: %s", index + 1, count,
                     sceneObject ? sceneObject->getClassName() : "", name);
   return true;
}

// loadCache calls this only after the chunk's CRC has matched the proxy's value, so the base
// version leaves the value as it was; overrides can read their own lighting data here.
bool SceneLighting::ObjectProxy::restoreFromChunk(PersistInfo::PersistChunk* chunk)
{
   mValidation = chunk->mChunkCRC;
   return true;
}

bool SceneLighting::ObjectProxy::storeToChunk(PersistInfo::PersistChunk* chunk)
{
   chunk->mChunkCRC = mValidation;
   return true;
}

// --- the bake -------------------------------------------------------------------------------------------

SceneLighting::SceneLighting(SceneLightingInterfaces* interfaces) : mInterfaces(interfaces)
{
   Con::bindTypedVariable("$sceneLighting::terminateLighting", TypeBool, &smTerminate);
   Con::bindTypedVariable("$sceneLighting::lightingProgress", TypeF32, &smProgress);
   if (mInterfaces)
      mInterfaces->prepare();
}

SceneLighting::~SceneLighting()
{
   // A refused second bake must not touch the running one's state.
   if (smCurrent == this)
   {
      smCurrent = nullptr;
      smProgress = 0.0f;
   }
   // Proxies belong to the bake; mLitObjects holds the same pointers and must not be deleted as
   // well.
   for (ObjectProxy* proxy : mProxies)
      delete proxy;
   mProxies.clear();
}

// The result goes into both the file name and the first chunk, so a cache made for another mission
// CRC is not accepted. A CRC of 0x10 gives 0x11 XOR 0x10, which is 1.
U32 SceneLighting::levelCheck()
{
   return 17u ^ smMissionCrc;
}

// The object must come from new, and the caller must not touch it after a false result. Before
// registration it is removed with plain delete, afterwards with deleteObject, so that the sim
// drops it too.
bool SceneLighting::lightScene(const char* callbackName, U32 modeFlags)
{
   if (smCurrent)
   {
      Con::errorPrintf("Lighting is already in progress!");
      delete this;
      return false;
   }
   if (!registerWithSim())
   {
      Con::errorPrintf("SceneLighting:: Unable to register SceneLighting object!");
      delete this;
      return false;
   }
   SimGroup* connection = nullptr;
   U32 missionCrc = 0;
   if (!connectionHook || !connectionHook(&connection, &missionCrc) || !connection)
   {
      Con::errorPrintf("SceneLighting:: no GameConnection");
      deleteObject();
      return false;
   }
   connection->addObject(this);

   smProgress = 0.0f;
   // The static state is written only after every refusal above, so a start that is turned down
   // leaves the callback name and CRC of a running bake alone.
   smCurrent = this;
   smTerminate = false;
   smCallback = callbackName ? callbackName : "";
   smMissionCrc = missionCrc;
   LightManager* manager = LightManager::getActiveLM();
   mSceneManager = manager ? manager->getSceneManager() : nullptr;

   if (light(modeFlags))
      return true;
   // The guarded pointer has to exist before finish runs, since afterwards it is the only way to
   // tell whether this object is still alive.
   SimObjectPtr<SceneLighting> self(this);
   finish(true);
   // The callback may have dropped the connection, and this object with it.
   if (self)
      deleteObject();
   return false;
}

bool SceneLighting::light(U32 modeFlags)
{
   LightManager* manager = LightManager::getActiveLM();
   if (!mSceneManager || !manager || !mInterfaces)
      return false;

   manager->registerGlobalLights(nullptr, true);
   for (SceneLightingInterface* lightingInterface : mInterfaces->list())
      lightingInterface->beforeBake();
   // The light pointers are copied because the manager's own list is emptied right below; the
   // later steps work from this copy.
   mLights.clear();
   for (LightInfo* light : manager->registeredLights())
      mLights.push_back(light);
   manager->unregisterAllLights();
   if (mLights.empty())
      return false;

   Vector<SceneObject*> objects;
   if (SceneContainer* container = mSceneManager->getContainer())
      container->findObjects(mInterfaces->objectTypeMask(), &objects);
   for (SceneObject* object : objects)
   {
      ObjectProxy* proxy = nullptr;
      // The first interface that returns a proxy gets the object, so the order in which interfaces
      // were added decides between two that could both handle it.
      for (SceneLightingInterface* lightingInterface : mInterfaces->list())
         if ((proxy = lightingInterface->createProxy(object)) != nullptr)
            break;
      if (!proxy)
         continue;
      // The validation value is needed before the file name can be formed, and 0 is reserved for
      // "none", so such an object is left out of the bake and of the cache.
      proxy->setValidation(proxy->computeValidation());
      if (proxy->validation() == 0)
      {
         Con::errorPrintf("Failed to calculate validation info for object.  Skipped.");
         delete proxy;
         continue;
      }
      if (!proxy->loadResources())
      {
         Con::errorPrintf("Failed to load resources for object.  Skipped.");
         delete proxy;
         continue;
      }
      mProxies.push_back(proxy);
   }
   if (mProxies.empty())
      return false;

   // Room is left for "_", eight hexadecimal digits and ".ml".
   char levelName[sizeof(mCacheFileName) - 12];
   // The 1012-byte buffer holds 1011 characters and a terminator; with the 12 added characters the
   // longest name is 1023, which just fits mCacheFileName.
   std::snprintf(levelName, sizeof(levelName), "%s", Con::readVariable("$Client::MissionFile"));
   // Cutting at the first ".mis" turns "levels/town.mis" with a CRC of 0x1a2b into
   // "levels/town_1a2b.ml".
   if (char* extension = std::strstr(levelName, ".mis"))
      *extension = 0;
   cacheFileName(levelName, combinedCrc(), sizeof(mCacheFileName), mCacheFileName);

   // Either force flag skips the cache, and with it the LoadOnly test inside this block, so
   // LoadOnly has no effect when combined with one of them.
   if (!(modeFlags & (ForceAlways | ForceWritable)))
   {
      if (loadCache(mCacheFileName))
      {
         Con::normalPrintf(" Successfully loaded mission lighting file: '%s'", mCacheFileName);
         // Touching the file marks it as recently used, which counts in later purges that order
         // files by modification time. A failure only warns, as the lighting is already restored.
         if (!Platform::touchFile(Korvex::Path(mCacheFileName)))
            Con::warnPrintf("  Failed to touch file '%s'.  File may be read only.", mCacheFileName);
         // False means that no bake was started, not that loading failed; lightScene then runs
         // finish and so the callback.
         return false;
      }
      if (modeFlags & LoadOnly)
      {
         Con::errorPrintf("Failed to load mission lighting!");
         return false;
      }
   }

   // The old file stays as it is until the new one is complete: writability is tested without
   // emptying it. A path outside the game folder is not written at all; the bake still runs and
   // its end reports that the lighting could not be kept.
   if (!(modeFlags & ForceAlways) && cachePathAllowed(mCacheFileName) && !cacheWritable(mCacheFileName))
   {
      Con::errorPrintf("SceneLighting::Light: Failed to light mission.  File '%s' cannot be written to.",
                       mCacheFileName);
      return false;
   }

   // Reached only when a bake will really run, so beginLighting is not called for a cache load or
   // a refused start.
   for (ObjectProxy* proxy : mProxies)
      proxy->beginLighting();
   queueStep(0, -1, StepBeginPass);
   return true;
}

// The callback comes last because it may delete this object. Since light can return before it
// reaches beforeBake, an interface's afterBake must not count on beforeBake having run.
void SceneLighting::finish(bool success)
{
   purgeCache();
   if (mInterfaces)
      for (SceneLightingInterface* lightingInterface : mInterfaces->list())
         lightingInterface->afterBake(success);
   runCallback();
}

// Being static, it touches no member and can finish even if the script deletes the bake. The name
// is cleared before the call, so one start runs its callback at most once.
void SceneLighting::runCallback()
{
   if (smCallback.hasNoChars())
      return;
   // The callback may start another bake, which sets a new name.
   String name = smCallback;
   smCallback = String();
   const char* argv[1] = {name.chars()};
   Con::executeFunction(1, argv);
}

void SceneLighting::queueStep(S32 lightIndex, S32 objectIndex, U32 step)
{
   // The event takes the step first while queueStep takes it last; all three are integers, so a
   // swapped order would still compile. The later time lets the sim loop go on between steps.
   Sim::queueEvent(this, new sgSceneLightingProcessEvent(step, lightIndex, objectIndex),
                   Sim::targetTime() + 1);
}

void SceneLighting::runStep(U32 step, S32 lightIndex, S32 objectIndex)
{
   // Steps that need no index ignore the ones passed in. An unknown step queues nothing, so the
   // chain would stop there.
   switch (step)
   {
   case StepBeginPass:
      beginPass();
      break;
   case StepCompleteBake:
      completeBake();
      break;
   case StepBeginObjectPhase:
      beginObjectPhase();
      break;
   case StepBeginObject:
      beginObject(objectIndex);
      break;
   case StepFinishObject:
      finishObject(objectIndex);
      break;
   case StepLightObject:
      lightObject(lightIndex, objectIndex);
      break;
   case StepBeginLightPhase:
      beginLightPhase();
      break;
   case StepPrepareLight:
      prepareLight(lightIndex);
      break;
   case StepFinishLight:
      finishLight(lightIndex);
      break;
   case StepLightObjectWithLight:
      lightObjectWithLight(lightIndex, objectIndex);
      break;
   default:
      break;
   }
}

// The list is rebuilt from scratch, so an object deleted since the last phase or light drops out
// here and its proxy is not called in that phase.
void SceneLighting::collectLitObjects(const char* missingMessage, bool vectorLight, LightInfo* light)
{
   mLitObjects.clear();
   for (ObjectProxy* proxy : mProxies)
   {
      if (!proxy->object())
      {
         Con::errorPrintf("%s", missingMessage);
         continue;
      }
      // acceptsVectorLight falls back to preLight, which returns false by default, so a proxy
      // joins the vector light pass only if it overrides one of them.
      if (!vectorLight || proxy->acceptsVectorLight(light))
         mLitObjects.push_back(proxy);
   }
}

void SceneLighting::beginPass()
{
   Con::normalPrintf("%s", "");
   Con::normalPrintf("Starting scene lighting...");
   mBakeStart = Platform::tickMilliseconds();
   for (ObjectProxy* proxy : mProxies)
   {
      if (proxy->object())
         proxy->startPass();
      else
         Con::errorPrintf("   SceneLighting:: missing sceneobject on light start");
   }
   queueStep(0, 0, StepBeginLightPhase);
}

void SceneLighting::beginLightPhase()
{
   Con::normalPrintf("  Starting KVQ based scene lighting...");
   queueStep(0, 0, StepPrepareLight);
}

void SceneLighting::prepareLight(S32 light)
{
   // An index past the last light is the normal end of the phase: finishLight sees the same index
   // and moves on to the objects.
   if (light < 0 || light >= S32(mLights.size()))
   {
      queueStep(light, 0, StepFinishLight);
      return;
   }
   LightInfo* info = mLights[light];
   if (info->mType != LightInfo::Vector)
   {
      // Lights of other types are left to the object phase, which goes through all of mLights.
      queueStep(light + 1, 0, StepPrepareLight);
      return;
   }
   Con::normalPrintf("    Lighting with light #%d (KVQ vector light)...", light + 1);
   collectLitObjects("      SceneLighting:: missing sceneobject on light start", true, info);
   queueStep(light, 0, StepLightObjectWithLight);
}

void SceneLighting::lightObjectWithLight(S32 light, S32 object)
{
   // Running past the last object ends this light. With 3 lit objects, index 3 queues finishLight
   // for the same light, which is still in range and so leads on to the next.
   if (light < 0 || light >= S32(mLights.size()) || object < 0 || object >= S32(mLitObjects.size()))
   {
      queueStep(light, 0, StepFinishLight);
      return;
   }
   const U32 start = Platform::tickMilliseconds();
   mLitObjects[object]->reportLightPass(object, S32(mLitObjects.size()), mLights[light]);
   lightPhaseProgress(light, object);
   Con::normalPrintf("      Object lighting complete (%3.3f seconds)", secondsSince(start));
   queueStep(light, object + 1, StepLightObjectWithLight);
}

void SceneLighting::finishLight(S32 light)
{
   if (light >= 0 && light < S32(mLights.size()))
   {
      queueStep(light + 1, 0, StepPrepareLight);
      return;
   }
   // Reached with a light index past the end; the counts passed in clamp to exactly 0.5, the
   // boundary between the two halves of the progress value.
   lightPhaseProgress(S32(mLights.size()), S32(mLitObjects.size()));
   Con::normalPrintf("  KVQ based scene lighting complete (%3.3f seconds)", secondsSince(mBakeStart));
   queueStep(0, 0, StepBeginObjectPhase);
}

// The vector light pass fills the first half. With 2 lights and 3 lit objects, light 1 and object
// 1 give 1 * 3 + 1 = 4 of 6 steps, so 4 / 12 or about 0.33. With no lit objects the value stays
// put, which also avoids dividing by zero.
void SceneLighting::lightPhaseProgress(S32 light, S32 object)
{
   const S32 count = S32(mLights.size()) * S32(mLitObjects.size());
   if (count == 0)
      return;
   const S32 done = light * S32(mLitObjects.size()) + object;
   smProgress = F32(done < count ? done : count) / F32(2 * count);
}

void SceneLighting::beginObjectPhase()
{
   // No light filter here: objects that refused every vector light are still lit in this phase.
   collectLitObjects("   SceneLighting:: missing sceneobject on light start", false, nullptr);
   queueStep(0, 0, StepBeginObject);
}

void SceneLighting::beginObject(S32 object)
{
   if (object < 0 || object >= S32(mLitObjects.size()))
   {
      queueStep(0, object, StepFinishObject);
      return;
   }
   ObjectProxy* proxy = mLitObjects[object];
   if (!proxy->reportObject(object, S32(mLitObjects.size())))
   {
      SceneObject* sceneObject = proxy->object();
      Con::normalPrintf("    Lighting object %d of %d... %s: %s", object + 1, S32(mLitObjects.size()),
                        sceneObject ? sceneObject->getClassName() : "",
                        sceneObject && sceneObject->getName() ? sceneObject->getName() : "");
   }
   // Each light is announced to the proxy before the first applyLight, and the result is ignored:
   // applyLight follows for refused lights too.
   for (LightInfo* light : mLights)
      proxy->preLight(light);
   mObjectStart = Platform::tickMilliseconds();
   // Called directly, so the first slice runs within this event; it ends by queueing a step, which
   // keeps the calls between beginObject, lightObject and finishObject from nesting deeper with
   // each object.
   lightObject(0, object);
}

void SceneLighting::lightObject(S32 light, S32 object)
{
   if (light < 0 || light >= S32(mLights.size()) || object < 0 || object >= S32(mLitObjects.size()))
   {
      finishObject(object);
      return;
   }
   const U32 start = Platform::tickMilliseconds();
   S32 next = light;
   // One light's pass is never split; the slice ends before the next light once it is used up.
   while (next < S32(mLights.size()) && Platform::tickMilliseconds() - start < SliceMilliseconds)
   {
      mLitObjects[object]->applyLight(mLights[next]);
      next++;
      objectPhaseProgress(next, object);
   }
   queueStep(next, object, StepLightObject);
}

// An index within range closes that object and starts the next; one past the end, queued by
// beginObject, closes the whole phase.
void SceneLighting::finishObject(S32 object)
{
   if (object >= 0 && object < S32(mLitObjects.size()))
   {
      Con::normalPrintf("    Object lighting complete (%3.3f seconds)", secondsSince(mObjectStart));
      if (GFXDevice* device = GFXDevice::get())
         device->setAllowRender(true);
      mLitObjects[object]->postLight(true);
      beginObject(object + 1);
      return;
   }
   objectPhaseProgress(S32(mLights.size()), S32(mLitObjects.size()));
   queueStep(0, 0, StepCompleteBake);
}

// Fills the second half, counting finished lights object by object. With 2 lights and 3 objects,
// object 1 after both its lights gives 2 + 1 * 2 = 4 of 6, so 4 / 12 + 0.5 or about 0.83; the
// closing call clamps to 1.
void SceneLighting::objectPhaseProgress(S32 light, S32 object)
{
   const S32 count = S32(mLights.size()) * S32(mLitObjects.size());
   if (count == 0)
      return;
   const S32 done = light + object * S32(mLights.size());
   smProgress = F32(done < count ? done : count) / F32(2 * count) + 0.5f;
}

void SceneLighting::completeBake()
{
   // Saving comes before finish, so the purge already counts the new file's size. A failed save is
   // only logged: the callback still runs.
   if (Con::readBoolVariable("$sceneLighting::cacheLighting", true))
   {
      if (saveCache(mCacheFileName))
         Con::normalPrintf("Successfully saved mission lighting file: '%s'", mCacheFileName);
      else
         Con::errorPrintf("SceneLighting::light: unable to persist lighting!");
   }
   Con::normalPrintf("Scene lighting complete (%3.3f seconds)", secondsSince(mBakeStart));
   Con::normalPrintf("//-----------------------------------------------");
   Con::normalPrintf("%s", "");
   SimObjectPtr<SceneLighting> self(this);
   finish(true);
   // The callback may have dropped the connection, and this object with it.
   if (self)
      deleteObject();
}
