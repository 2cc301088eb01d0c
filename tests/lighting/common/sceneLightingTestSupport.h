#pragma once

// The world of the scene-lighting tests: a flat fake terrain block (8 × 8 squares of 1 unit, an
// 8 × 8 light map) in a private scene, vector lights submitted by a light object, static boxes that
// cast shadows, a connection group standing in for the connection to the server, a game folder of
// its own and a driven clock.

#include "console/scriptTestSupport.h"
#include "console/simSet.h"
#include "gfx/bitmap/gBitmap.h"
#include "lighting/common/lightMapTerrain.h"
#include "lighting/common/sceneLighting.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "lighting/sceneLight.h"
#include "platform/platformFilePaths.h"
#include "platform/timeSource.h"
#include "scene/objectTypes.h"
#include "scene/sceneTestSupport.h"
#include "shaderGeneration/featureMgr.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace LightingTest
{
class FakeTerrain : public SceneObject, public LightMapTerrain
{
public:
   explicit FakeTerrain(U32 crc) : mCrc(crc)
   {
      mTypeMask = TerrainObjectType;
      mDefaultTypeMask = TerrainObjectType;
      mLightMap.reset(new GBitmap(8, 8, false, GFXFormatR8G8B8));
   }

   U32 lightMapSize() const override { return 8; }
   U32 blockSize() const override { return 8; }
   F32 squareSize() const override { return 1.0f; }
   bool heightAndNormal(const Point2F&, F32* height, Point3F* normal) const override
   {
      // Each texel's ray costs this much of the driven clock.
      if (clock && microsecondsPerTexel)
         clock->advanceNanoseconds(S64(microsecondsPerTexel) * 1000);
      *height = 0.0f;
      *normal = Point3F(0.0f, 0.0f, 1.0f);
      return true;
   }
   U32 terrainFileCrc() const override { return mCrc; }
   GBitmap* lightMap() const override { return mLightMap.get(); }
   void setLightMap(GBitmap* bitmap) override
   {
      mLightMap.reset(bitmap);
      textureDrops++;
   }
   void lightMapChanged() override { textureDrops++; }

   U32 mCrc;
   std::unique_ptr<GBitmap> mLightMap;
   U32 textureDrops = 0;
   Platform::ManualTimeSource* clock = nullptr;
   U32 microsecondsPerTexel = 0;
};

/// A light object submitting its vector lights.
class SunObject : public SceneObject, public ISceneLight
{
public:
   SunObject()
   {
      mTypeMask = LightObjectType;
      mDefaultTypeMask = LightObjectType;
   }
   ~SunObject() override
   {
      for (LightInfo* light : lights)
         delete light;
   }
   void submitLights(LightManager* manager, bool) override
   {
      for (LightInfo* light : lights)
         manager->registerGlobalLight(light, this);
   }
   void addLight(const Point3F& direction, S32 type = LightInfo::Vector)
   {
      LightInfo* light = new LightInfo;
      light->mType = type;
      light->setDirection(direction);
      lights.push_back(light);
   }
   std::vector<LightInfo*> lights;
};

class SceneLightingFixture : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      Platform::setTimeSource(&clock);
      Platform::setMainScriptDirectory(game.path().c_str());
      connection = SimTest::make<SimGroup>();
      gConnection = connection;
      gMissionCrc = 0x1234;
      mSavedConnectionHook = SceneLighting::connectionHook;
      SceneLighting::connectionHook = &connectionOf;
      setMission("levels/test.mis");
      lighting.activate(&scene.manager);
   }
   void TearDown() override
   {
      if (SceneLighting* bake = SceneLighting::current())
         bake->deleteObject();
      lighting.deactivate();
      // The forward lighting features enrolled at activation stay registered after deactivation.
      ShaderGenFeatureMgr::get().clear();
      for (SceneObject* object : mObjects)
      {
         if (object->getContainer())
            scene.manager.extractObject(object);
         delete object;
      }
      mObjects.clear();
      // The game's own hook (installed at start-up) comes back for the tests that follow.
      SceneLighting::connectionHook = mSavedConnectionHook;
      gConnection = nullptr;
      Platform::setMainScriptDirectory(Platform::executablePath());
      Platform::setTimeSource(nullptr);
      ScriptRunTest::ScriptFixture::TearDown();
   }

   static bool connectionOf(SimGroup** group, U32* missionCrc)
   {
      *group = gConnection;
      *missionCrc = gMissionCrc;
      return gConnection != nullptr;
   }

   /// "$Client::MissionFile" as a path below the game folder.
   void setMission(const std::string& relative)
   {
      missionBase = game.path() + "/" + relative.substr(0, relative.find(".mis"));
      eval(("$Client::MissionFile = \"" + game.path() + "/" + relative + "\";").c_str());
   }

   FakeTerrain* addTerrain(U32 crc, const Point3F& at = Point3F(0.0f, 0.0f, 0.0f))
   {
      FakeTerrain* terrain = new FakeTerrain(crc);
      terrain->setObjBox(Box3F(Point3F(0.0f, 0.0f, -1.0f), Point3F(8.0f, 8.0f, 1.0f)));
      MatrixF transform;
      transform.setPosition(at);
      terrain->setTransform(transform);
      scene.manager.insertObject(terrain);
      mObjects.push_back(terrain);
      return terrain;
   }

   SunObject* addSun(const Point3F& direction)
   {
      SunObject* sun = new SunObject;
      sun->addLight(direction);
      sun->setObjBox(Box3F(Point3F(-1.0f, -1.0f, -1.0f), Point3F(1.0f, 1.0f, 1.0f)));
      sun->setTransform(MatrixF());
      scene.manager.insertObject(sun);
      mObjects.push_back(sun);
      return sun;
   }

   /// A static shape over the texels [min, max] of both axes, well above the terrain.
   SceneObject* addBox(U32 minTexel, U32 maxTexel)
   {
      SceneTest::BoxObject* box = new SceneTest::BoxObject(StaticShapeObjectType);
      box->setObjBox(Box3F(Point3F(F32(minTexel) - 0.5f, F32(minTexel) - 0.5f, 5.0f),
                           Point3F(F32(maxTexel) + 0.5f, F32(maxTexel) + 0.5f, 6.0f)));
      box->setTransform(MatrixF());
      scene.manager.insertObject(box);
      mObjects.push_back(box);
      return box;
   }

   /// Advances the sim until the bake ends; false when it has not ended after 'limit' steps.
   bool runBake(U32 limit = 10000)
   {
      for (U32 i = 0; i < limit && SceneLighting::current(); i++)
         Sim::advanceTime(1);
      return SceneLighting::current() == nullptr;
   }

   bool lightScene(const char* mode = "")
   {
      return lighting.lightScene("", LightManager::lightSceneMode(mode));
   }

   static SimGroup* gConnection;
   static U32 gMissionCrc;

   VL2Test::TempFolder game;
   Platform::ManualTimeSource clock;
   SceneTest::PrivateScene scene;
   BasicLightManager lighting;
   SimGroup* connection = nullptr;
   std::string missionBase;
   std::vector<SceneObject*> mObjects;
   SceneLighting::ConnectionHook mSavedConnectionHook = nullptr;
};

inline SimGroup* SceneLightingFixture::gConnection = nullptr;
inline U32 SceneLightingFixture::gMissionCrc = 0;
} // namespace LightingTest
