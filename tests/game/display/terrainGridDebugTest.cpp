// The cell grid's debug drawing: one red line list at alpha 0.4 with a cross of +-20 through the
// centre of every used cell and a line from that centre to the middle of each wall the cell lists;
// cells beyond the used columns and rows are not drawn.

#include "game/display/terrainGridDebug.h"

#include "console/consoleTestSupport.h"
#include "game/encounter/gameCoordinates.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/primBuilder.h"
#include "gfx/recordingDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
using GFXTest::RecordingDevice;

TEST(TerrainGridDebug, EachUsedCellShowsItsCrossAndItsWalls)
{
   ConsoleTest::startConsole();
   RecordingDevice device;
   auto grid = std::make_unique<GameTerrainGrid>();
   grid->originX = 100.0f;
   grid->originY = 200.0f;
   grid->cellSide = 40.0f;
   grid->columns = 2;
   grid->rows = 1;
   WallBase a, b;
   a.worldRect = RectF(100, 200, 60, 20);
   b.worldRect = RectF(150, 210, 10, 10);
   grid->cell(0, 0).walls.push_back(&a);
   grid->cell(1, 0).walls.push_back(&a);
   grid->cell(1, 0).walls.push_back(&b);
   // Outside the used columns: never drawn.
   grid->cell(2, 0).walls.push_back(&b);

   drawTerrainGridDebug(*grid);

   const auto at = [](F32 x, F32 y) { return gameToWorldCoordFrom2D(Point2F(x, y), true); };
   const std::vector<Point3F> expected = {
       at(100, 220), at(140, 220), at(120, 200), at(120, 240), at(120, 220), at(130, 210), at(140, 220),
       at(180, 220), at(160, 200), at(160, 240), at(160, 220), at(130, 210), at(160, 220), at(155, 215)};
   ASSERT_EQ(device.draws.size(), 1u);
   const RecordingDevice::Draw& draw = device.draws[0];
   EXPECT_EQ(draw.type, GFXLineList);
   EXPECT_EQ(draw.primitiveCount, U32(expected.size() / 2));
   ASSERT_EQ(draw.vertexSize, sizeof(GFXVertexPCT));
   ASSERT_EQ(draw.vertices.size(), expected.size() * sizeof(GFXVertexPCT));
   for (size_t i = 0; i < expected.size(); i++)
   {
      GFXVertexPCT v;
      std::memcpy(&v, draw.vertices.data() + i * sizeof(v), sizeof(v));
      EXPECT_EQ(v.point, expected[i]) << i;
      EXPECT_EQ(v.color.packed, GFXVertexColor(ColorI(255, 0, 0, 102)).packed) << i;
   }
   ImmediatePrim::setColorI(ColorI(255, 255, 255, 255));
}

TEST(TerrainGridDebug, AGridWithoutUsedCellsDrawsNothing)
{
   ConsoleTest::startConsole();
   RecordingDevice device;
   auto grid = std::make_unique<GameTerrainGrid>();
   drawTerrainGridDebug(*grid);
   EXPECT_TRUE(device.draws.empty());
}
} // namespace
