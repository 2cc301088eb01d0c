#pragma once

// The OpenGL fixture of the tests that put a whole match on screen: the match is made by the test's
// harness (the fixture's own manager goes), the global scene exists, and a game volume is mounted
// for the unit shapes the test writes.

#include "core/gameVolume.h"
#include "game/display/displayGLSupport.h"
#include "scene/sceneManager.h"

namespace MatchSceneTest
{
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
