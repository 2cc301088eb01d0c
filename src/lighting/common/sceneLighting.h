#pragma once

// SceneLighting: bakes the static lighting of a level's bakeable objects (terrain blocks) and keeps
// it in a lighting cache file ("<level>_<crc>.ml") that later loads of the unchanged level restore.
// One bake runs at a time, as a chain of sim events on the main thread: per vector light a
// reporting pass, then per object the light passes, each event starting no further light once
// 500 ms have gone by. "$sceneLighting::lightingProgress" climbs from 0 to 1; at the end the cache
// is saved, old cache files are purged and the caller's script function runs.
//
// The bake lives in the group of the connection to the server (reached through connectionHook),
// so dropping the connection ends it; the cache file is written only at the end, beside the old
// one, and renamed over it, so an unfinished bake leaves the old file as it was.

#include "console/simObject.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "lighting/common/persistInfo.h"
#include "math/mPoint3.h"
#include "platform/types.h"

class LightInfo;
struct ColorF;
struct RayHitInfo;

struct PlaneF;
class SceneLightingInterface;
class SceneManager;
class SceneObject;
class SimGroup;
class Stream;

/// The shadow a light's occluders cast during one terrain pass: the polygons the casting proxies
/// add, each with the object that cast it. Made empty at the start of the pass, dropped at its end.
class ShadowVolume
{
public:
   struct Polygon
   {
      SceneObject* caster = nullptr;
      Vector<Point3F> points;
   };

   void addPolygon(SceneObject* caster, const Vector<Point3F>& points);
   const Vector<Polygon>& polygons() const { return mPolygons; }
   bool isEmpty() const { return mPolygons.empty(); }

private:
   Vector<Polygon> mPolygons;
};

/// The lighting interfaces a light manager holds, with the unions of their object type masks.
class SceneLightingInterfaces
{
public:
   SceneLightingInterfaces() = default;
   ~SceneLightingInterfaces();
   SceneLightingInterfaces(const SceneLightingInterfaces&) = delete;
   SceneLightingInterfaces& operator=(const SceneLightingInterfaces&) = delete;

   /// Takes the interface; the masks are rebuilt before the next bake.
   void add(SceneLightingInterface* lightingInterface);
   /// Rebuilds the masks and initialises the interfaces when the list changed since the last call.
   void prepare();

   const Vector<SceneLightingInterface*>& list() const { return mInterfaces; }
   U32 objectTypeMask() const { return mObjectMask; }
   U32 secondTypeMask() const { return mSecondMask; }
   U32 thirdTypeMask() const { return mThirdMask; }

private:
   Vector<SceneLightingInterface*> mInterfaces;
   U32 mObjectMask = 0;
   U32 mSecondMask = 0;
   U32 mThirdMask = 0;
   bool mChanged = false;
};

class SceneLighting : public SimObject
{
   typedef SimObject Parent;

public:
   /// The per-object view of a bakeable object.
   class ObjectProxy
   {
   public:
      explicit ObjectProxy(SceneObject* object);
      virtual ~ObjectProxy() = default;
      ObjectProxy(const ObjectProxy&) = delete;
      ObjectProxy& operator=(const ObjectProxy&) = delete;

      virtual bool loadResources() { return true; }
      virtual void beginLighting() {}
      virtual bool acceptsVectorLight(LightInfo* light) { return preLight(light); }
      virtual bool preLight(LightInfo*) { return false; }
      virtual void lightWith(LightInfo*) {}
      virtual void postLight(bool) {}
      virtual void startPass() {}
      /// Logs "      Lighting object %d of %d...".
      virtual void reportLightPass(S32 index, S32 count, LightInfo* light);
      /// Logs "    Lighting object %d of %d... %s: %s" with the class and name; true.
      virtual bool reportObject(S32 index, S32 count);
      virtual void applyLight(LightInfo* light) { lightWith(light); }
      /// The value that tells whether a cache chunk still fits the object; 0 when there is none.
      virtual U32 computeValidation() = 0;
      /// Takes the chunk's CRC as the validation value.
      virtual bool restoreFromChunk(PersistInfo::PersistChunk* chunk);
      /// Writes the validation value into the chunk.
      virtual bool storeToChunk(PersistInfo::PersistChunk* chunk);
      /// Whether the object adds its shadow to the volume of a terrain pass.
      virtual bool castsShadowVolume() { return false; }
      /// The planes that bound the object's shadow from the light; none by default.
      virtual void shadowClipPlanes(LightInfo*, Vector<PlaneF>&) {}
      /// Adds the object's shadow from the light to the volume, at a detail level (-1: any).
      virtual void addToShadowVolume(ShadowVolume*, LightInfo*, S32) {}

      /// The object, or null once it was deleted.
      SceneObject* object() const;
      U32 validation() const { return mValidation; }
      void setValidation(U32 value) { mValidation = value; }

   protected:
      SimObjectPtr<SceneObject> mObject;
      U32 mValidation = 0;
   };

   /// Mode flags of lightScene.
   enum Mode : U32
   {
      ForceAlways = 1,
      ForceWritable = 2,
      LoadOnly = 4,
   };

   /// Step kinds of the bake's events.
   enum Step : U32
   {
      StepBeginPass = 0,
      StepCompleteBake = 1,
      StepBeginObjectPhase = 2,
      StepBeginObject = 3,
      StepFinishObject = 4,
      StepLightObject = 5,
      StepBeginLightPhase = 6,
      StepPrepareLight = 7,
      StepFinishLight = 8,
      StepLightObjectWithLight = 9,
   };

   /// A step event stops starting lights once this many milliseconds have passed.
   static constexpr U32 SliceMilliseconds = 500;

   /// The connection to the server: the group the bake joins and the mission CRC it received.
   /// False when there is none. Set by the game's connection code (and by tests).
   typedef bool (*ConnectionHook)(SimGroup** group, U32* missionCrc);
   static ConnectionHook connectionHook;

   explicit SceneLighting(SceneLightingInterfaces* interfaces);
   ~SceneLighting() override;

   /// Starts a bake on this new, unregistered object; false when none started (the object is
   /// then deleted, and after a cache load or a failed start the callback has run).
   bool lightScene(const char* callbackName, U32 modeFlags);
   /// The start of the bake after registration; false when no lighting was started.
   bool light(U32 modeFlags);
   /// Purges the cache, tells the interfaces, runs the callback.
   void finish(bool success);

   /// Runs one step of the bake (the step events call this).
   void runStep(U32 step, S32 lightIndex, S32 objectIndex);

   // --- the cache file -------------------------------------------------------------------------------
   /// CRC-32 over the proxies' validation values and the level check, in an order that does not
   /// depend on the proxies' order.
   U32 combinedCrc() const;
   /// Formats "%s_%x.ml" into 'out' (at most 'size' - 1 characters).
   static void cacheFileName(const char* levelName, U32 crc, U32 size, char* out);
   /// Whether the chunk is a mission chunk of the current level.
   static bool missionChunkMatches(const PersistInfo::PersistChunk* chunk);
   /// Restores every proxy from a valid cache file; false when it does not fit the level.
   bool loadCache(const char* path);
   /// Writes the proxies' chunks beside the file and renames them over it; false on failure.
   bool saveCache(const char* path);
   /// Deletes old-version cache files and, over "$sceneLighting::cacheSize", others by
   /// "$sceneLighting::purgeMethod".
   void purgeCache();
   /// Whether a cache path stays inside the game folder (the main script folder).
   static bool cachePathAllowed(const char* path);
   /// Whether the cache file could be replaced: inside the game folder, not read-only, and a new
   /// file can be made beside it. Nothing is emptied or left behind.
   static bool cacheWritable(const char* path);

   /// 17 XOR the mission CRC.
   static U32 levelCheck();
   static SceneLighting* current() { return smCurrent; }
   static F32 progress() { return smProgress; }

   const char* cacheFile() const { return mCacheFileName; }
   const Vector<ObjectProxy*>& proxies() const { return mProxies; }
   /// The proxies taking part in the current phase.
   const Vector<ObjectProxy*>& litObjects() const { return mLitObjects; }
   /// For tests of the file name: makes the proxy list the bake's own.
   void adoptProxy(ObjectProxy* proxy) { mProxies.push_back(proxy); }
   SceneLightingInterfaces* interfaces() const { return mInterfaces; }

protected:
   virtual void queueStep(S32 lightIndex, S32 objectIndex, U32 step);
   virtual void beginPass();
   virtual void completeBake();
   virtual void beginLightPhase();
   virtual void prepareLight(S32 light);
   virtual void lightObjectWithLight(S32 light, S32 object);
   virtual void finishLight(S32 light);
   virtual void lightPhaseProgress(S32 light, S32 object);
   virtual void beginObjectPhase();
   virtual void beginObject(S32 object);
   virtual void lightObject(S32 light, S32 object);
   virtual void finishObject(S32 object);
   virtual void objectPhaseProgress(S32 light, S32 object);

private:
   /// Lit objects := the proxies whose object still exists; logs the others.
   void collectLitObjects(const char* missingMessage, bool vectorLight, LightInfo* light);
   static void runCallback();

   SceneLightingInterfaces* mInterfaces;
   U32 mObjectStart = 0;
   U32 mBakeStart = 0;
   Vector<ObjectProxy*> mProxies;
   Vector<ObjectProxy*> mLitObjects;
   Vector<LightInfo*> mLights;
   char mCacheFileName[1024] = {};
   SceneManager* mSceneManager = nullptr;

   static SceneLighting* smCurrent;
   static String smCallback;
   static U32 smMissionCrc;
   static F32 smProgress;
   static bool smTerminate;
};

/// A lighting technique's factory of proxies and cache chunks for one kind of bakeable object.
class SceneLightingInterface
{
public:
   virtual ~SceneLightingInterface() = default;
   virtual void init() {}
   virtual SceneLighting::ObjectProxy* createProxy(SceneObject* object) = 0;
   virtual PersistInfo::PersistChunk* createChunk(U32 chunkType) = 0;
   /// A new chunk for the proxy, or false when the proxy is not this interface's.
   virtual bool chunkForProxy(SceneLighting::ObjectProxy* proxy, PersistInfo::PersistChunk** chunk) = 0;
   virtual U32 objectTypeMask() = 0;
   virtual U32 secondTypeMask() { return 0; }
   virtual U32 thirdTypeMask() { return 0; }
   virtual bool restoreAll(PersistInfo*, const Vector<SceneLighting::ObjectProxy*>&) { return true; }
   virtual void beforeBake() {}
   virtual void afterBake(bool) {}
   /// The baked light at a ray hit on an object of this interface; false when it has none.
   virtual bool colourAtHit(const RayHitInfo& hit, ColorF* colour) { return false; }
};
