// A mesh road drawn on the OpenGL device (Mesa, offscreen, 128 x 128) under each light manager:
// seen from above, its top surface shows in the top material named by its field, where its
// width puts it; with the editor open, "$MeshRoad::showRoad" decides whether it is drawn.

#include "environment/environmentGLSupport.h"
#include "environment/meshRoad.h"

#include <gtest/gtest.h>

#include <string>

namespace MeshRoadGLTest
{
using EnvironmentTest::kClear;

class MeshRoadGL : public EnvironmentTest::OutdoorGL
{
protected:
   void SetUp() override
   {
      OutdoorGL::SetUp();
      if (HasFatalFailure() || IsSkipped())
         return;
      addMeshBin();
      Con::evaluateScript("new Material(MeshRoadRed) { diffuseColor[0] = \"1 0 0 1\"; emissive[0] = true; };"
                          "$MeshRoad::EditorOpen = false; $MeshRoad::showRoad = true;");
   }
   void TearDown() override
   {
      Con::evaluateScript("$MeshRoad::EditorOpen = false; $MeshRoad::showRoad = true;");
      OutdoorGL::TearDown();
   }
};
} // namespace MeshRoadGLTest

using namespace MeshRoadGLTest;

TEST_P(MeshRoadGL, TheTopSurfaceShowsInItsMaterialUnlessTheEditorHidesIt)
{
   // Along x from 20 to 40 at height 10, 4 wide and 2 deep, facing up.
   MeshRoad* road = EnvironmentTest::scripted<MeshRoad>(
       "new MeshRoad(M) { topMaterial = MeshRoadRed; Node = \"20 30 10 4 2 0 0 1\";"
       " Node = \"40 30 10 4 2 0 0 1\"; };",
       "M");
   ASSERT_NE(road, nullptr);

   // Straight down from 60 above the road's middle: the top at height 10 is 50 away, so its 4
   // units across cover 64 x 4 / 50 = 5.1 rows.
   look(0.0f, -90.0f, Point3F(30, 30, 60));
   pass->storeSceneMatrix(false, device()->worldMatrix());
   pass->storeSceneMatrix(true, device()->projectionMatrix());
   expectDrawnUnlessTheEditorHidesIt(road, "$MeshRoad::", 5.1f, "meshRoad");
}

INSTANTIATE_TEST_SUITE_P(LightManagers, MeshRoadGL, ::testing::Values("Basic Lighting", "Advanced Lighting"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param).substr(0, std::string(info.param).find(' ')); });
