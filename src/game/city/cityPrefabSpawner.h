#pragma once

// City prefab spawners: a tree of steps, built by script as nested sets, that chooses buildings of
// the city's layout definitions, makes points along them, tags points with effects and sets
// building texture offsets. Running replicate on a spawner walks its tree once with a list of
// candidates and turns every tagged point into an effect placement of the definition that owns the
// point's building. All random draws come from one generator that replicate reseeds, so a seed
// gives the same result over the same city.

#include "console/simSet.h"
#include "core/strings/internTable.h"
#include "core/util/vector.h"
#include "math/mPoint2.h"

class CityLayoutDef;
class CityVertPolyObject;
class MRandomLCG;

struct CitySpawnCandidate
{
   static constexpr F32 BuildingMark = 3.4028235e38f;
   static constexpr S32 UnsetPrefabType = 0x0FFFFFFF;

   F32 x = BuildingMark;
   F32 y = BuildingMark;
   F32 z = BuildingMark;
   S32 prefabType = UnsetPrefabType;
   S32 instanceType = -1;
   CityVertPolyObject* polygon = nullptr;
   U16 userId = 0;

   bool isBuilding() const { return x == BuildingMark; }
};
typedef Vector<CitySpawnCandidate> CitySpawnList;

/// The generator every spawner draws from.
MRandomLCG& citySpawnRandom();
/// The next random fraction of the spawners' generator, in [0, 1).
F64 citySpawnFraction();

class CityPrefabSpawner : public SimSet
{
   typedef SimSet Parent;

public:
   DECLARE_CONOBJECT(CityPrefabSpawner);
   /// Empties every definition's placements, reseeds the generator (0 counts as 1) and runs the tree
   /// below this spawner; tagged points become placements.
   void replicate(U32 seed);
   virtual void process(CitySpawnList& list);
   /// Runs every member that is a spawner on the list, in member order. A spawner already on the
   /// path being run (a set that holds itself or an ancestor) is skipped with a warning.
   void processChildren(CitySpawnList& list);
   /// The make pattern: the children run on a local list that is then appended to the incoming one.
   void processAndAppend(CitySpawnList& local, CitySpawnList& list);
};

class CityPrefabSpawnerSelectBuildings : public CityPrefabSpawner
{
   typedef CityPrefabSpawner Parent;

public:
   DECLARE_CONOBJECT(CityPrefabSpawnerSelectBuildings);
   static void initPersistFields();
   void process(CitySpawnList& list) override;
   bool passes(const CityVertPolyObject* polygon) const;

   Vector<CityLayoutDef*> cityDefs;
   bool queryInput = false;
   bool filterHeight = false;
   F32 minimumHeight = 0.0f;
   F32 maximumHeight = 0.0f;
   bool filterVerts = false;
   S32 minimumVerts = 0;
   S32 maximumVerts = 0;

private:
   static bool setCityDefs(void* object, void* address, const char* index, const char* value);
   static const char* getCityDefs(void* object, void* address, const char* value);
   StringTableEntry mCityDefsText;
};

class CityPrefabSpawnerCentroid : public CityPrefabSpawner
{
   typedef CityPrefabSpawner Parent;

public:
   DECLARE_CONOBJECT(CityPrefabSpawnerCentroid);
   static void initPersistFields();
   void process(CitySpawnList& list) override;

   F32 heightMultiplier = 0.0f;
   F32 heightOffset = 0.0f;
};

class CityPrefabSpawnerSpawnAlongPoints : public CityPrefabSpawner
{
   typedef CityPrefabSpawner Parent;

public:
   DECLARE_CONOBJECT(CityPrefabSpawnerSpawnAlongPoints);
   static void initPersistFields();
   void process(CitySpawnList& list) override;

   F32 heightMultiplier = 0.0f;
   F32 heightOffset = 0.0f;
   S32 divisor = 0;
   F32 distanceBetweenPoints = 0.0f;
   F32 ignoreShortLinesLength = 0.0f;
};

class CityPrefabSpawnerMarkPoints : public CityPrefabSpawner
{
   typedef CityPrefabSpawner Parent;

public:
   DECLARE_CONOBJECT(CityPrefabSpawnerMarkPoints);
   static void initPersistFields();
   void process(CitySpawnList& list) override;

   S32 prefabType = -1;
   S32 instanceType = -1;
   S32 userId = -1;
   S32 filterUserId = -1;
   bool filterValidPrefabs = false;
   /// 1 buildings only, 2 points only, anything else both.
   S32 selectionMode = 0;
};

struct RandomizableF32
{
   F32 value = 0.0f;
   F32 min = 0.0f;
   F32 max = 0.0f;
   bool random = false;
   bool set = false;
};

struct RandomizablePoint2F
{
   Point2F value = Point2F(0.0f, 0.0f);
   Point2F min = Point2F(0.0f, 0.0f);
   Point2F max = Point2F(0.0f, 0.0f);
   bool random = false;
   bool set = false;
};

class CityPrefabSpawnerSetObjectFields : public CityPrefabSpawner
{
   typedef CityPrefabSpawner Parent;

public:
   DECLARE_CONOBJECT(CityPrefabSpawnerSetObjectFields);
   static void initPersistFields();
   void process(CitySpawnList& list) override;

   RandomizableF32 buildingTexXOffset;
   RandomizablePoint2F buildingRoofTexXYOffset;

private:
   static bool setTexXOffset(void* object, void* address, const char* index, const char* value);
   static const char* getTexXOffset(void* object, void* address, const char* value);
   static bool setRoofOffset(void* object, void* address, const char* index, const char* value);
   static const char* getRoofOffset(void* object, void* address, const char* value);
   StringTableEntry mTexXOffsetText;
   StringTableEntry mRoofOffsetText;
};

class CityPrefabSpawnerOnRoof : public CityPrefabSpawner
{
   typedef CityPrefabSpawner Parent;

public:
   DECLARE_CONOBJECT(CityPrefabSpawnerOnRoof);
   static void initPersistFields();
   /// Makes nothing and runs none of its members.
   void process(CitySpawnList& list) override;

   F32 heightMultiplier = 0.0f;
   F32 heightOffset = 0.0f;
   bool includeEdge = false;
   Point2I gridSize = Point2I(0, 0);
};
