// The light-map bake over a real terrain block: the block is a shadow caster of its own, so a
// ridge shades the ground on its far side from the sun.

#include "terrain/terrainBlock.h"

#include "core/resourceManager.h"
#include "lighting/common/blTerrainSystem.h"
#include "lighting/common/sceneLightingTestSupport.h"
#include "math/mColor.h"
#include "scene/sceneContainer.h"
#include "terrain/terrainFileWriter.h"

#include <gtest/gtest.h>

namespace
{
class TerrainLightingTest : public LightingTest::SceneLightingFixture
{
protected:
   /// A 16-point block with a ridge 10 units high along x = 8, in the private scene.
   TerrainBlock* addRidge()
   {
      if (FrameScratch::getCapacity() < (8u << 20))
         FrameScratch::init(8u << 20);
      TerrainTest::CurrentFile file(16);
      for (U32 y = 0; y < 16; y++)
         file.heights[8 + y * 16] = 320;
      game.write("art/terrains/ridge.ter", file.bytes());
      Resource<TerrainFile> resource =
          ResourceManager::instance().loadResource(Korvex::Path(game.file("art/terrains/ridge.ter").c_str()));
      EXPECT_FALSE(resource.isNull());
      TerrainBlock* block = new TerrainBlock();
      block->attachFile(resource);
      block->setLightMapSize(16);
      block->setTransform(MatrixF());
      block->updateBounds();
      scene.manager.insertObject(block);
      mObjects.push_back(block);
      return block;
   }
};
} // namespace

TEST_F(TerrainLightingTest, ARidgeShadesItsFarSide)
{
   TerrainBlock* block = addRidge();
   // The light travels towards -x: it comes over the ridge from the +x side.
   addSun(Point3F(-1.0f, 0.0f, -1.0f));
   ASSERT_TRUE(lightScene());
   ASSERT_TRUE(runBake());
   GBitmap* map = block->lightMap();
   ASSERT_NE(nullptr, map);
   ASSERT_EQ(16u, map->getWidth());
   for (U32 y = 3; y < 13; y++)
   {
      EXPECT_LT(map->getAddress(3, y)[0], 64) << y;   // behind the ridge
      EXPECT_GT(map->getAddress(12, y)[0], 200) << y; // facing the sun
   }
}

TEST_F(TerrainLightingTest, HitsReadTheBakedLightDoubled)
{
   TerrainBlock* block = addRidge();
   addSun(Point3F(-1.0f, 0.0f, -1.0f));
   ASSERT_TRUE(lightScene());
   ASSERT_TRUE(runBake());

   blTerrainSystem system;
   struct Row
   {
      F32 x, y;
      F32 expected;
   };
   const Row rows[] = {{12.0f, 6.0f, 2.0f}, {3.0f, 6.0f, 0.0f}, {12.0f + 16.0f, 6.0f, 2.0f}};
   for (const Row& row : rows)
   {
      RayHitInfo hit;
      hit.object = block;
      hit.point = Point3F(row.x, row.y, 0.0f);
      ColorF colour;
      ASSERT_TRUE(system.colourAtHit(hit, &colour)) << row.x;
      EXPECT_NEAR(row.expected, colour.red, 0.05f) << row.x;
      EXPECT_NEAR(row.expected, colour.blue, 0.05f) << row.x;
   }
   // Half way between a lit texel and the one before it.
   GBitmap* map = block->lightMap();
   RayHitInfo between;
   between.object = block;
   between.point = Point3F(11.5f, 6.0f, 0.0f);
   ColorF colour;
   ASSERT_TRUE(system.colourAtHit(between, &colour));
   EXPECT_NEAR((map->getAddress(11, 6)[0] + map->getAddress(12, 6)[0]) / 255.0f, colour.red, 1e-3f);

   // Another object, and a terrain without a light map, have no baked light.
   RayHitInfo none;
   EXPECT_FALSE(system.colourAtHit(none, &colour));
   block->replaceLightMap(nullptr);
   EXPECT_FALSE(system.colourAtHit(between, &colour));
}
