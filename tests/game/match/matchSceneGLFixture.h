#pragma once

// The OpenGL fixture of the tests that put a whole match on screen: the match is made by the test's
// harness (the fixture's own manager goes), the global scene exists, and a game volume is mounted
// for the unit shapes the test writes.

#include "core/gameVolume.h"
#include "game/display/displayGLSupport.h"
#include "game/world/gamePlayerData.h"
#include "scene/sceneManager.h"

namespace MatchSceneTest
{
// While one lives, the unit model table names one shape file for every kind of living unit, so
// the replication gives every unit that shape.
class LivingUnitsModel
{
public:
   explicit LivingUnitsModel(const char* file)
   {
      for (U32 i = 0; i < 4; i++)
      {
         mSaved[i] = *models()[i];
         *models()[i] = file;
      }
   }
   ~LivingUnitsModel()
   {
      for (U32 i = 0; i < 4; i++)
         *models()[i] = mSaved[i];
   }

private:
   static String* const* models()
   {
      static String* const all[] = {&UnitModelPaths::soldierMaleModel, &UnitModelPaths::soldierFemaleModel,
                                    &UnitModelPaths::civilianMaleModel, &UnitModelPaths::civilianFemaleModel};
      return all;
   }
   String mSaved[4];
};

class MatchSceneGLFixture : public DisplayTest::DisplayGLFixture
{
protected:
   void SetUp() override
   {
      DisplayGLFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      manager->deleteObject();
      manager = nullptr;
      if (!SceneManager::global())
      {
         SceneManager::createGlobal();
         mOwnScene = true;
      }
   }
   void TearDown() override
   {
      DisplayGLFixture::TearDown();
      if (mOwnScene)
         SceneManager::destroyGlobal();
   }

   GameVolume game{false};
   bool mOwnScene = false;
};
} // namespace MatchSceneTest
