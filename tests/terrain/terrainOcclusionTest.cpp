// Terrain in the culling of a render: a hill between the camera and a box hides the box; a box in
// front of the hill, a camera below the ground and a box too large are not hidden.

#include "terrain/terrainBlock.h"

#include "core/resourceManager.h"
#include "scene/sceneCullingState.h"
#include "scene/sceneManager.h"
#include "scene/sceneTestSupport.h"
#include "terrain/terrainTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class TerrainOcclusionTest : public ScriptRunTest::ScriptFixture
{
protected:
   void TearDown() override
   {
      if (mBlock)
      {
         mScene.manager.extractObject(mBlock);
         delete mBlock;
      }
      ScriptRunTest::ScriptFixture::TearDown();
   }

   /// A flat 64-point block with a hill 50 units high across x = 30..34, in the private scene.
   TerrainBlock* addHill()
   {
      if (FrameScratch::getCapacity() < (8u << 20))
         FrameScratch::init(8u << 20);
      TerrainTest::CurrentFile file(64);
      for (U32 y = 0; y < 64; y++)
         for (U32 x = 30; x <= 34; x++)
            file.heights[x + y * 64] = 1600;
      mFolder.write("hill.ter", file.bytes());
      Resource<TerrainFile> resource =
          ResourceManager::instance().loadResource(Korvex::Path(mFolder.file("hill.ter").c_str()));
      EXPECT_FALSE(resource.isNull());
      mBlock = new TerrainBlock();
      mBlock->attachFile(resource);
      mBlock->setTransform(MatrixF());
      mBlock->updateBounds();
      mScene.manager.insertObject(mBlock);
      return mBlock;
   }

   /// A view from 'camera' along +x.
   static SceneViewState viewFrom(const Point3F& camera)
   {
      MatrixF place(EulerAnglesF(0.0f, 0.0f, -1.5707964f), camera);
      ViewFrustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 500.0f, place);
      return SceneViewState(frustum, RectI(0, 0, 128, 128), MatrixF(), MatrixF());
   }

   VL2Test::TempFolder mFolder;
   SceneTest::PrivateScene mScene;
   TerrainBlock* mBlock = nullptr;
};
} // namespace

TEST_F(TerrainOcclusionTest, AHillHidesWhatIsBehindIt)
{
   addHill();
   SceneTest::BoxObject* behind = mScene.addAt(Point3F(50.0f, 30.0f, 0.0f), Point3F(53.0f, 33.0f, 3.0f));
   SceneTest::BoxObject* before = mScene.addAt(Point3F(20.0f, 30.0f, 0.0f), Point3F(23.0f, 33.0f, 3.0f));
   SceneTest::BoxObject* large = mScene.addAt(Point3F(50.0f, 0.0f, 0.0f), Point3F(140.0f, 90.0f, 3.0f));

   SceneCullingVolumeState state(&mScene.manager, viewFrom(Point3F(10.0f, 31.5f, 5.0f)));
   EXPECT_TRUE(state.isOccludedByTerrain(behind));
   EXPECT_FALSE(state.isOccludedByTerrain(before));
   EXPECT_FALSE(state.isOccludedByTerrain(large));

   // A camera below the ground sees through it.
   SceneCullingVolumeState below(&mScene.manager, viewFrom(Point3F(10.0f, 31.5f, -5.0f)));
   EXPECT_FALSE(below.isOccludedByTerrain(behind));
   // A camera above the hill sees over it.
   SceneCullingVolumeState above(&mScene.manager, viewFrom(Point3F(10.0f, 31.5f, 200.0f)));
   EXPECT_FALSE(above.isOccludedByTerrain(behind));
}
