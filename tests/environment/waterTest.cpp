// Water blocks and oceans without a GPU: the abstract base refused, the field clamps, the block's
// slabs and their limits, containment, surface, coverage, distance and ray rows for both, the
// reflector rule, and the container water query choosing among real water bodies.

#include "environment/waterBlock.h"
#include "environment/waterPlane.h"

#include "console/simTestSupport.h"
#include "environment/environmentTestSupport.h"
#include "gameObjects/gameBase.h"
#include "gameObjects/waterZoneQuery.h"
#include "gameObjects/world/sfx3DWorld.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "scene/sceneTestSupport.h"
#include "sfx/sfxAmbience.h"
#include "sfx/sfxSoundscape.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace WaterTest
{
// Fixture for every test below. Waters are created by running console script, so their fields go
// through the same string parsing and setters as a level's would, and the C++ pointer is then used
// to check the result.
class Water : public EnvironmentTest::SceneFixture
{
protected:
   /// A block named B at 'position' with the scale given.
   WaterBlock* block(const char* name, const Point3F& position, const Point3F& scale, const char* extra = "")
   {
      // The text in 'extra' is pasted inside the braces, so it must be whole field statements
      // ending in a semicolon, such as "gridElementSize = 5;". std::to_string writes six decimals,
      // so finer fractions of a position or scale are lost.
      const std::string script = std::string("new WaterBlock(") + name + ") { position = \"" +
                                 std::to_string(position.x) + " " + std::to_string(position.y) + " " +
                                 std::to_string(position.z) + "\"; scale = \"" + std::to_string(scale.x) +
                                 " " + std::to_string(scale.y) + " " + std::to_string(scale.z) + "\"; " +
                                 extra + " };";
      return EnvironmentTest::scripted<WaterBlock>(script, name);
   }

   // Adds up the vertices of the slabs as built. Neighbouring slabs each hold their own copy of
   // the row they share, so with several slabs the sum is larger than width times height.
   static U32 totalVertices(const WaterBlock* water)
   {
      U32 total = 0;
      for (U32 i = 0; i < water->getBlockCount(); i++)
         total += water->getBlockVertexCount(i);
      return total;
   }
};
} // namespace WaterTest

using namespace WaterTest;

TEST_F(Water, TheAbstractBaseIsRefusedToScriptsAndItsChildrenAreLocalWater)
{
   // The capture has to exist before the script runs, or the refusal would be printed without
   // being recorded.
   ConsoleTest::LevelCapture lines;
   Con::evaluateScript("new WaterObject(Abstract);");
   EXPECT_EQ(Sim::lookupObject("Abstract"), nullptr);
   EXPECT_TRUE(EnvironmentTest::printed(
       lines, "WaterObject is an abstract class, only its child classes may be allocated."))
       << EnvironmentTest::printedText(lines);

   // Both scripts use the name W, so each pass must delete its object before the next one looks
   // that name up.
   for (const char* script : {"new WaterBlock(W);", "new WaterPlane(W);"})
   {
      WaterObject* water = EnvironmentTest::scripted<WaterObject>(script, "W");
      ASSERT_NE(water, nullptr) << script;
      EXPECT_TRUE(water->isClientObject()) << script;
      // Masking first and comparing with both bits demands that both are set, while leaving the
      // object free to carry other type bits.
      EXPECT_EQ(water->getTypeMask() & (StaticObjectType | WaterObjectType),
                U32(StaticObjectType | WaterObjectType));
      EXPECT_EQ(water->asWaterObject(), water);
      // The defaults the fields document.
      EXPECT_EQ(water->getLiquidType(), String("Water"));
      EXPECT_EQ(water->getFogData().color, ColorI(0, 0, 255, 255));
      EXPECT_EQ(water->mUnderwaterColor, ColorI(9, 6, 5, 240));
      EXPECT_TRUE(water->getFullReflect());
      water->deleteObject();
   }
}

// Covers both ends of the range, values inside it, and a value that is not a number, which has to
// end at zero because plain comparisons with NaN are false and could let it through.
TEST_F(Water, DensityIsClampedToZeroToAThousand)
{
   WaterBlock* water = EnvironmentTest::scripted<WaterBlock>("new WaterBlock(W);", "W");
   ASSERT_NE(water, nullptr);
   const struct
   {
      const char* value;
      F32 expected;
   } rows[] = {{"5000", 1000.0f}, {"-3", 0.0f},      {"0", 0.0f},
               {"12.5", 12.5f},   {"1000", 1000.0f}, {"nan", 0.0f}};
   for (const auto& row : rows)
   {
      // The value is quoted so that "nan" reaches the field as text instead of being parsed as a
      // script expression.
      Con::evaluateScript((std::string("W.density = \"") + row.value + "\";").c_str());
      EXPECT_EQ(water->getDensity(), row.expected) << row.value;
   }
}

TEST_F(Water, ABlockIsMeshedInSlabsThatFitSixteenBitIndices)
{
   // 100 units at 5 a cell make 20 cells, so 21 vertices a side: 21 * 21 = 441 vertices and 20 *
   // 20 * 2 = 800 triangles, all in one slab.
   WaterBlock* water = block("W", Point3F(0, 0, 0), Point3F(100, 100, 10), "gridElementSize = 5;");
   ASSERT_NE(water, nullptr);
   water->buildMesh();
   EXPECT_EQ(water->getWidth(), 21u);
   EXPECT_EQ(water->getHeight(), 21u);
   ASSERT_EQ(water->getBlockCount(), 1u);
   EXPECT_EQ(water->getBlockVertexCount(0), 441u);
   EXPECT_EQ(water->getBlockTriangleCount(0), 800u);

   // 40000 columns are cut to 32768 a row, so a slab holds two rows; slabs share a row.
   water->setScale(Point3F(39999, 3, 10));
   // With cells of 1 the depth of 3 gives 4 rows. Two-row slabs that share a row then cover rows
   // 0-1, 1-2 and 2-3, which makes three slabs.
   water->setGridElementSize(1.0f);
   water->buildMesh();
   EXPECT_EQ(water->getWidth(), 32768u);
   EXPECT_EQ(water->getHeight(), 4u);
   ASSERT_EQ(water->getBlockCount(), 3u);
   for (U32 i = 0; i < 3; i++)
   {
      // Two full rows are 2 * 32768 = 65536 vertices, exactly the number a 16-bit index can
      // address (0 to 65535). One more column or row would overflow the index.
      EXPECT_EQ(water->getBlockVertexCount(i), 2u * WaterBlock::MaxRowWidth);
      EXPECT_EQ(water->getBlockTriangleCount(i), 2u * 32767u);
   }

   // An uneven split: 300 columns give 218 rows a slab, the last slab what is left.
   water->setScale(Point3F(299, 499, 10));
   // The cell size is still 1 from above, giving 300 by 500 vertices. 65536 / 300 rounds down to
   // 218 rows a slab.
   water->buildMesh();
   EXPECT_EQ(water->getWidth(), 300u);
   EXPECT_EQ(water->getHeight(), 500u);
   ASSERT_EQ(water->getBlockCount(), 3u);
   EXPECT_EQ(water->getBlockVertexCount(0), 218u * 300u);
   EXPECT_EQ(water->getBlockVertexCount(1), 218u * 300u);
   // Each full slab advances only 217 rows because its last row is repeated as the next slab's
   // first. The third slab starts at row 434 and keeps 500 - 434 = 66 rows.
   EXPECT_EQ(water->getBlockVertexCount(2), (500u - 2u * 217u) * 300u);
}

TEST_F(Water, HostileScalesAndSizesEndInWarningsAndBoundedMeshes)
{
   WaterBlock* water = block("W", Point3F(0, 0, 0), Point3F(100, 100, 10));
   ASSERT_NE(water, nullptr);
   {
      // A huge block at a fine size would need 400 million vertices: the size is raised.
      ConsoleTest::LevelCapture lines;
      // 100000 / 5 is 20000 cells a side, or 20001 * 20001 vertices.
      water->setScale(Point3F(100000, 100000, 10));
      water->setGridElementSize(5.0f);
      water->buildMesh();
      EXPECT_TRUE(EnvironmentTest::printed(lines, "raising gridElementSize"))
          << EnvironmentTest::printedText(lines);
      // The lower bound shows that the size is raised only about as far as needed, and that the
      // block is not left with a needlessly coarse mesh. This sum counts shared rows twice, so it
      // may pass the limit checked next.
      EXPECT_GT(totalVertices(water), 4000000u);
      // The limit is on the grid itself, 4194304 = 2048 * 2048, without the repeated rows. The
      // product is widened to 64 bits so that an oversized grid could not wrap round and pass.
      EXPECT_LE(U64(water->getWidth()) * water->getHeight(), 4194304u);
      EXPECT_GT(water->getGridElementSize(), 5.0f);
   }
   {
      // A scale made smaller than the cells after the size was set: the build clamps the size.
      water->setScale(Point3F(100, 100, 10));
      // The size is set while the scale is still 100, so the setter accepts 5. Shrinking the scale
      // afterwards leaves a cell wider than the block, a state that only the build can correct.
      water->setGridElementSize(5.0f);
      water->setScale(Point3F(3, 8, 10));
      ConsoleTest::LevelCapture lines;
      water->buildMesh();
      EXPECT_TRUE(EnvironmentTest::printed(lines, "gridElementSize 5 is larger than scale (3, 8), clamping "
                                                  "gridElementSize to 3"))
          << EnvironmentTest::printedText(lines);
      EXPECT_EQ(water->getGridElementSize(), 3.0f);
      EXPECT_EQ(water->getWidth(), 2u);
      // Partial cells are rounded up: 8 / 3 becomes 3 cells and so 4 rows, while 3 / 3 is exactly
      // one cell and 2 columns.
      EXPECT_EQ(water->getHeight(), 4u);
   }
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   const F32 inf = std::numeric_limits<F32>::infinity();
   // A NaN, infinite or negative extent must give no mesh at all. The block still had slabs from
   // the build above, so a count of zero also shows that the old ones are dropped.
   for (const Point3F& scale : {Point3F(nan, 10, 10), Point3F(10, inf, 10), Point3F(-10, 10, 10)})
   {
      water->setScale(scale);
      water->buildMesh();
      EXPECT_EQ(water->getBlockCount(), 0u) << scale.x << " " << scale.y;
   }
}

TEST_F(Water, TheGridSizeSetterClampsToTheScaleWithItsWarnings)
{
   // The smaller horizontal extent is the limit for the cell size, here 10 from x, although y
   // would allow 200.
   WaterBlock* water = block("W", Point3F(0, 0, 0), Point3F(10, 200, 10));
   ASSERT_NE(water, nullptr);
   const struct
   {
      const char* field;
      const char* value;
      F32 expected;
      const char* warning;
   } rows[] = {
       {"gridElementSize", "0", 10.0f, "gridSize cannot be <= 0, clamping to scale"},
       {"gridSize", "-2", 10.0f, "gridSize cannot be <= 0, clamping to scale"},
       {"gridElementSize", "20", 10.0f,
        "gridSize cannot be > scale.  Your scale is (10, 200) and your gridsize is 20"},
       {"gridSize", "4", 4.0f, nullptr},
   };
   // Both field names lead to the same stored size and the same clamps. The rows run on one
   // object, and a capture made afresh for each keeps an earlier row's warning from satisfying a
   // later one.
   for (const auto& row : rows)
   {
      ConsoleTest::LevelCapture lines;
      Con::evaluateScript((std::string("W.") + row.field + " = " + row.value + ";").c_str());
      EXPECT_EQ(water->getGridElementSize(), row.expected) << row.field << " " << row.value;
      if (row.warning)
      {
         // The object's name as interned, in any letter case.
         const std::string printed = VL2Test::lowerCase(EnvironmentTest::printedText(lines));
         EXPECT_NE(printed.find("waterblock - w("), std::string::npos) << printed;
         EXPECT_TRUE(EnvironmentTest::printed(lines, row.warning)) << EnvironmentTest::printedText(lines);
      }
      else
         EXPECT_TRUE(lines.all().empty()) << EnvironmentTest::printedText(lines);
   }

   // Only a change through "gridElementSize" asks for a new mesh.
   water->buildMesh();
   // A build clears the flag, which gives the following assignments a known starting point.
   EXPECT_FALSE(water->getGeometryFlag());
   Con::evaluateScript("W.gridSize = 5;");
   EXPECT_FALSE(water->getGeometryFlag());
   Con::evaluateScript("W.gridElementSize = 5;");
   // The size is already 5 from the "gridSize" assignment, yet the flag goes up. The request for a
   // mesh comes from assigning this field, not from comparing the old and new sizes.
   EXPECT_TRUE(water->getGeometryFlag());
   // Building again lowers the flag, so that the next check can only be answered by the scale
   // change.
   water->buildMesh();
   water->setScale(Point3F(20, 200, 10));
   EXPECT_TRUE(water->getGeometryFlag());
}

TEST_F(Water, ABlocksVolumeSurfaceAndCoverage)
{
   // Surface at z 2 (the box's middle height), bottom at -3, x -50..50, y -50..50.
   WaterBlock* water = block("W", Point3F(0, 0, 2), Point3F(100, 100, 10));
   ASSERT_NE(water, nullptr);
   // Height has a small tolerance at the surface: 2.05 still counts as under water and 2.2 does
   // not. Sideways the footprint is half open, with x = -50 inside and x = 50 outside.
   const struct
   {
      Point3F point;
      bool under;
   } points[] = {
       {Point3F(0, 0, 2.05f), true},  {Point3F(0, 0, 2.2f), false},  {Point3F(0, 0, 1.0f), true},
       {Point3F(0, 0, -2.85f), true}, {Point3F(0, 0, -3.5f), false}, {Point3F(-50, 0, 0), true},
       {Point3F(50, 0, 0), false},    {Point3F(0, 49.9f, 0), true},  {Point3F(0, -50.1f, 0), false},
   };
   for (const auto& row : points)
   {
      EXPECT_EQ(water->isUnderwater(row.point), row.under)
          << row.point.x << " " << row.point.y << " " << row.point.z;
      // pointInside must agree with isUnderwater on each row, edges included.
      EXPECT_EQ(water->pointInside(row.point), row.under);
   }

   EXPECT_EQ(water->getSurfaceHeight(Point2F(10, 10)), 2.0f);
   EXPECT_EQ(water->getSurfaceHeight(Point2F(-50, -50)), 2.0f);
   // Outside the footprint the answer is -1. The point x = 50 falls there by the same half-open
   // edge as in the containment rows.
   EXPECT_EQ(water->getSurfaceHeight(Point2F(50, 0)), -1.0f);
   EXPECT_EQ(water->getSurfaceHeight(Point2F(0, 80)), -1.0f);

   // Coverage is the share of the box's height below the surface: for z 1 to 3 it is (2 - 1) / 2 =
   // 0.5, and for 1.5 to 3.5 it is 0.5 / 2 = 0.25. A box wholly under the bottom at -3 gets 0.
   // Sideways overlap is not prorated, so the box straddling x = 50 still gets 1.
   const struct
   {
      Box3F box;
      F32 coverage;
   } boxes[] = {
       {Box3F(Point3F(-1, -1, 1), Point3F(1, 1, 3)), 0.5f},
       {Box3F(Point3F(-1, -1, 1.5f), Point3F(1, 1, 3.5f)), 0.25f},
       {Box3F(Point3F(-1, -1, -2), Point3F(1, 1, 0)), 1.0f},
       {Box3F(Point3F(-1, -1, 2.5f), Point3F(1, 1, 4)), 0.0f},
       {Box3F(Point3F(-1, -1, -9), Point3F(1, 1, -4)), 0.0f},
       {Box3F(Point3F(60, 0, 0), Point3F(61, 1, 1)), 0.0f},
       {Box3F(Point3F(49, 0, 0), Point3F(51, 1, 1)), 1.0f},
   };
   for (const auto& row : boxes)
      EXPECT_FLOAT_EQ(water->getWaterCoverage(row.box), row.coverage)
          << row.box.minExtents.x << " " << row.box.minExtents.z << " " << row.box.maxExtents.z;

   // Distance to the water's volume, from its bottom up to the surface.
   EXPECT_FLOAT_EQ(water->boxDistanceTo(Point3F(0, 0, 0)), 0.0f);
   // Measured from the surface at 2, not from the top of the object's box at 7, so 5 - 2 = 3.
   EXPECT_FLOAT_EQ(water->boxDistanceTo(Point3F(0, 0, 5)), 3.0f);
   // The point is 3 beyond the x edge and 4 beyond the y edge at surface height, so the distance
   // is the 3-4-5 diagonal.
   EXPECT_FLOAT_EQ(water->boxDistanceTo(Point3F(53, 54, 2)), 5.0f);
}

// The fog plane follows the block's position; an edit in the inspector raises
// the scale to at least one grid cell.
TEST_F(Water, ABlocksFogPlaneFollowsItsPositionAndItsScaleHoldsACell)
{
   WaterBlock* water = block("W", Point3F(0, 0, 2), Point3F(100, 100, 10));
   ASSERT_NE(water, nullptr);
   MatrixF moved;
   moved.setPosition(Point3F(5, 6, 7));
   water->setTransform(moved);
   const PlaneF& fog = water->getFogData().plane;
   EXPECT_EQ(fog.x, 0.0f);
   EXPECT_EQ(fog.y, 0.0f);
   EXPECT_EQ(fog.z, 1.0f);
   // The plane's normal points straight up and its points satisfy z + d = 0, so a surface at
   // height 7 has d = -7.
   EXPECT_EQ(fog.d, -7.0f);

   water->setGridElementSize(8.0f);
   // setScale itself lets x fall below the cell size of 8. Only inspectPostApply, called next,
   // lifts x to 8, and it leaves y at 200.
   water->setScale(Point3F(3, 200, 10));
   water->inspectPostApply();
   EXPECT_EQ(water->getScale(), Point3F(8, 200, 10));
   // One cell across and 25 along.
   water->buildMesh();
   ASSERT_EQ(water->getBlockCount(), 1u);
   EXPECT_EQ(water->getBlockVertexCount(0), 2u * 26u);
}

TEST_F(Water, RaysHitTheSurfaceWithinTheBoxAndNeverAlongIt)
{
   // The block spans x 0 to 20 and y -10 to 10 with its surface at z 2. The ocean lies lower, at
   // -20, so a ray can reach either one alone.
   WaterBlock* water = block("W", Point3F(10, 0, 2), Point3F(20, 20, 10));
   ASSERT_NE(water, nullptr);
   WaterPlane* ocean =
       EnvironmentTest::scripted<WaterPlane>("new WaterPlane(Ocean) { position = \"0 0 -20\"; };", "Ocean");
   ASSERT_NE(ocean, nullptr);
   // The expected t is the fraction of the ray travelled. From 10 down to -10 the block's surface
   // is met at (10 - 2) / 20 = 0.4, and from 10 down to -30 the ocean's at 30 / 40 = 0.75. The
   // fourth ray lies in the block's surface plane and must not count as a hit.
   const struct
   {
      Point3F start, end;
      bool blockHit, oceanHit;
      F32 t;
   } rays[] = {
       {Point3F(12, 3, 10), Point3F(12, 3, -10), true, false, 0.4f},
       {Point3F(12, 3, 10), Point3F(12, 3, 5), false, false, 0.0f},
       {Point3F(-5, 3, 10), Point3F(-5, 3, -30), false, true, 0.75f},
       {Point3F(0, 0, 2), Point3F(20, 0, 2), false, false, 0.0f},
       {Point3F(5000, 5000, 0), Point3F(5000, 5000, -40), false, true, 0.5f},
   };
   for (const auto& ray : rays)
   {
      RayHitInfo info;
      info.clear();
      SCOPED_TRACE(std::to_string(ray.start.x) + " " + std::to_string(ray.start.z));
      // intersectRay works in object space, so both ends are converted first. The fraction t is
      // the same in either space and can be compared with the world-space rows.
      EXPECT_EQ(water->intersectRay(water->worldToObjectSpace(ray.start), water->worldToObjectSpace(ray.end),
                                    &info),
                ray.blockHit);
      if (ray.blockHit)
      {
         EXPECT_NEAR(info.t, ray.t, 1e-5f);
         EXPECT_EQ(info.normal, Point3F(0, 0, 1));
         EXPECT_EQ(info.object, water);
      }
      // Cleared again so that nothing from the block's hit is left in the record when the ocean is
      // tested.
      info.clear();
      EXPECT_EQ(ocean->intersectRay(ocean->worldToObjectSpace(ray.start), ocean->worldToObjectSpace(ray.end),
                                    &info),
                ray.oceanHit);
      if (ray.oceanHit)
      {
         EXPECT_NEAR(info.t, ray.t, 1e-5f);
      }
   }
   // Through the scene's container, as projectiles find the surface.
   RayHitInfo info;
   ASSERT_TRUE(
       SceneContainer::global().traceRay(Point3F(12, 3, 10), Point3F(12, 3, -10), WaterObjectType, &info));
   EXPECT_EQ(info.object, water);
   // The container reports the hit point in world space, unlike the object-space calls above. This
   // ray stops at -10, short of the ocean.
   EXPECT_NEAR(info.point.z, 2.0f, 1e-4f);
}

TEST_F(Water, AnOceanHasOnlyAHeight)
{
   WaterPlane* ocean = EnvironmentTest::scripted<WaterPlane>(
       "new WaterPlane(Ocean) { position = \"10 20 3\"; rotation = \"1 0 0 45\"; };", "Ocean");
   ASSERT_NE(ocean, nullptr);
   // Of the position "10 20 3" only the height survives. A later setTransform is reduced in the
   // same way.
   EXPECT_EQ(ocean->transformRef().getPosition(), Point3F(0, 0, 3));
   EXPECT_TRUE(ocean->isGlobalBounds());
   EXPECT_EQ(ocean->getFogData().plane.d, -3.0f);
   // Only the height moves it.
   MatrixF moved;
   moved.setPosition(Point3F(500, -200, 4));
   ocean->setTransform(moved);
   EXPECT_EQ(ocean->transformRef().getPosition(), Point3F(0, 0, 4));
   EXPECT_EQ(ocean->getFogData().plane.d, -4.0f);

   // The same small tolerance above the surface applies as for a block, and here no horizontal
   // position is out of bounds.
   EXPECT_TRUE(ocean->isUnderwater(Point3F(1e6f, -1e6f, 4.05f)));
   EXPECT_FALSE(ocean->isUnderwater(Point3F(0, 0, 4.5f)));
   EXPECT_FLOAT_EQ(ocean->boxDistanceTo(Point3F(0, 0, 4.5f)), 0.5f);
   // An ocean has no bottom, so a point far below the surface is at distance zero.
   EXPECT_FLOAT_EQ(ocean->boxDistanceTo(Point3F(0, 0, -100)), 0.0f);
   EXPECT_EQ(ocean->getSurfaceHeight(Point2F(-7e5f, 3)), 4.0f);
   // The same height rule as for a block: with the surface at 4, a box from 3 to 5 is half
   // covered, and one whose bottom just touches 4 is not covered.
   EXPECT_FLOAT_EQ(ocean->getWaterCoverage(Box3F(Point3F(0, 0, 3), Point3F(1, 1, 5))), 0.5f);
   EXPECT_FLOAT_EQ(ocean->getWaterCoverage(Box3F(Point3F(0, 0, -9), Point3F(1, 1, 0))), 1.0f);
   EXPECT_FLOAT_EQ(ocean->getWaterCoverage(Box3F(Point3F(0, 0, 4), Point3F(1, 1, 5))), 0.0f);

   // The grid fields: sizes clamped to 1..252, element sizes raised to 0.0001; the same value asks
   // for no new mesh.
   const struct
   {
      const char* value;
      S32 size, cells;
   } sizes[] = {{"0", 1, 0}, {"-5", 1, 0}, {"300", 252, 251}, {"64", 64, 63}};
   // The second getter must stay one below the clamped size, so at the smallest size of 1 it is 0.
   for (const auto& row : sizes)
   {
      Con::evaluateScript((std::string("Ocean.gridSize = ") + row.value + ";").c_str());
      EXPECT_EQ(ocean->getGridSize(), row.size) << row.value;
      EXPECT_EQ(ocean->getGridSizeMinusOne(), row.cells) << row.value;
   }
   // Infinity ends at the minimum too, so a value that is not finite is treated like one that is
   // too small.
   for (const char* value : {"0", "-1", "nan", "inf"})
   {
      Con::evaluateScript((std::string("Ocean.gridElementSize = \"") + value + "\";").c_str());
      EXPECT_EQ(ocean->getGridElementSize(), 0.0001f) << value;
   }
   Con::evaluateScript("Ocean.gridElementSize = 2.5;");
   EXPECT_EQ(ocean->getGridElementSize(), 2.5f);
   // Rotation and scale are no fields of an ocean.
   EXPECT_FALSE(ocean->hasField("scale", true, false));
   EXPECT_FALSE(ocean->hasField("rotation", true, false));
   EXPECT_TRUE(ocean->hasField("gridSize", true, false));
}

TEST_F(Water, ReflectorsFollowFullReflectAndTheGlobalSwitch)
{
   WaterBlock* first = block("A", Point3F(0, 0, 0), Point3F(10, 10, 10));
   WaterBlock* second = block("B", Point3F(50, 0, 0), Point3F(10, 10, 10), "fullReflect = false;");
   ASSERT_NE(first, nullptr);
   ASSERT_NE(second, nullptr);
   // The first block leaves fullReflect at its default of true, so only the second starts without
   // a reflector.
   EXPECT_TRUE(first->isReflectorAttached());
   EXPECT_FALSE(second->isReflectorAttached());
   // The switch acts on live waters at once, with no call in between. Turning it back must restore
   // only the waters whose own fullReflect is set.
   Con::evaluateScript("$pref::Water::disableTrueReflections = true;");
   EXPECT_FALSE(first->isReflectorAttached());
   EXPECT_FALSE(second->isReflectorAttached());
   Con::evaluateScript("$pref::Water::disableTrueReflections = false;");
   EXPECT_TRUE(first->isReflectorAttached());
   EXPECT_FALSE(second->isReflectorAttached());
   // The words true and false are read in any letter case, and numbers count as on when not zero.
   // "0.5" guards against cutting the value down to an integer, which would make it 0.
   const struct
   {
      const char* value;
      bool on;
   } values[] = {{"TRUE", true}, {"0", false}, {"2", true}, {"false", false}, {"no", false}, {"0.5", true}};
   for (const auto& row : values)
   {
      Con::evaluateScript((std::string("B.fullReflect = \"") + row.value + "\";").c_str());
      EXPECT_EQ(second->isReflectorAttached(), row.on) << row.value;
      EXPECT_EQ(second->getFullReflect(), row.on) << row.value;
   }
   first->deleteObject();
   // A removed water no longer hears the switch.
   Con::evaluateScript(
       "$pref::Water::disableTrueReflections = true; $pref::Water::disableTrueReflections = false;");
   // The last row above, "0.5", left the second block's fullReflect on, so it is attached again
   // once the switch is back to false.
   EXPECT_TRUE(second->isReflectorAttached());
}

TEST_F(Water, TheContainerQueryTakesTheWaterCoveringTheBoxMost)
{
   // A shallow block and an ocean under the same box: the ocean covers more of it.
   WaterBlock* shallow = block("Shallow", Point3F(0, 0, 0), Point3F(20, 20, 2));
   WaterPlane* ocean = EnvironmentTest::scripted<WaterPlane>(
       "new WaterPlane(Ocean) { position = \"0 0 0.5\"; density = 3; viscosity = 2; liquidType = \"Sea\"; };",
       "Ocean");
   ASSERT_NE(shallow, nullptr);
   ASSERT_NE(ocean, nullptr);
   WaterZoneQuery query;
   // The box is 2 high, from -0.5 to 1.5. The block's surface at 0 covers 0.5 / 2 = 0.25 of it and
   // the ocean's at 0.5 covers 1 / 2 = 0.5, so the ocean must win.
   query.box = Box3F(Point3F(-1, -1, -0.5f), Point3F(1, 1, 1.5f));
   SceneContainer::global().visitObjectsInBox(query.box, WaterZoneQueryMask, waterAndZoneQueryCallback,
                                              &query);
   ASSERT_NE(query.waterObject, nullptr);
   EXPECT_EQ(query.waterObject->asWaterObject(), ocean);
   EXPECT_FLOAT_EQ(query.waterCoverage, 0.5f);
   // Height, density, viscosity and liquid type must all come from the winning water, with nothing
   // left over from the block.
   EXPECT_EQ(query.waterHeight, 0.5f);
   EXPECT_EQ(query.waterDensity, 3.0f);
   EXPECT_EQ(query.waterViscosity, 2.0f);
   EXPECT_EQ(query.liquidType, String("Sea"));
   // Still water pushes nothing.
   EXPECT_EQ(query.appliedForce, Point3F(0, 0, 0));

   // A game object remembers its water weakly: the water's deletion leaves it none.
   GameBase* walker = new GameBase();
   ASSERT_TRUE(walker->registerWithSim());
   walker->setCurrentWaterObject(ocean, ocean);
   EXPECT_EQ(walker->currentWaterObject(), ocean);
   ocean->deleteObject();
   EXPECT_EQ(walker->currentWaterObject(), nullptr);
   walker->deleteObject();
}

// The ambience heard under water, as the sound world takes it: a body that names one is stacked
// while the listener is inside, a new one set on the live body replaces it, and a deleted datablock
// leaves the body without one and the stack without its entry.
TEST_F(Water, TheSoundWorldFollowsTheAmbienceAndADeletedOneLeavesNone)
{
   // The stack is declared before the world that is given its address, so it is destroyed after
   // it.
   SFXSoundscapeManager stack;
   SFX3DWorld world(&stack);
   SFX3DWorld* const saved = sfx3DWorldInstance;
   // The global instance is pointed at the local world for the length of the test, so that changes
   // to the water reach it.
   sfx3DWorldInstance = &world;
   Con::evaluateScript("new SFXAmbience(SeaAmbience) {}; new SFXAmbience(ReefAmbience) {};");
   SFXAmbience* sea = dynamic_cast<SFXAmbience*>(Sim::lookupObject("SeaAmbience"));
   SFXAmbience* reef = dynamic_cast<SFXAmbience*>(Sim::lookupObject("ReefAmbience"));
   ASSERT_NE(sea, nullptr);
   ASSERT_NE(reef, nullptr);
   WaterBlock* water = block("W", Point3F(0, 0, 0), Point3F(20, 20, 10), "soundAmbience = \"SeaAmbience\";");
   ASSERT_NE(water, nullptr);
   SceneTest::BoxObject listener;
   listener.setObjBox(Box3F(Point3F(-0.1f, -0.1f, -0.1f), Point3F(0.1f, 0.1f, 0.1f)));
   MatrixF at;
   // Centring the tiny listener in the block's world box puts it inside the water before the world
   // is first updated.
   at.setPosition(water->getWorldBox().getCenter());
   listener.setTransform(at);
   world.setListenerObject(&listener);
   world.updateAmbiences();
   // Entry 0 is the global ambience, so the water's own is entry 1. With only the global entry on
   // the stack the helper gives null instead of reading past the end.
   const auto top = [&]() { return stack.getStackSize() > 1 ? stack.getEntry(1)->getAmbience() : nullptr; };
   EXPECT_EQ(top(), sea);

   Con::evaluateScript("W.soundAmbience = \"ReefAmbience\";");
   // No update is run after the assignment, so the setter itself must have replaced the entry.
   EXPECT_EQ(top(), reef);
   Con::evaluateScript("SeaAmbience.delete();");
   EXPECT_EQ(water->getSoundAmbience(), reef) << "a datablock it no longer names is not watched";

   Con::evaluateScript("ReefAmbience.delete();");
   EXPECT_EQ(water->getSoundAmbience(), nullptr);
   EXPECT_STREQ(Con::evaluateScript("return W.soundAmbience;"), "");
   // Losing its ambience also takes the water out of the world's tracking, although the water is
   // still alive and the listener still inside.
   EXPECT_FALSE(world.isTracked(water));
   EXPECT_EQ(stack.getStackSize(), 1u) << "only the global entry is left";

   // The listener is a local declared after the world and is destroyed first, so the world has to
   // let go of it before the scope ends.
   world.setListenerObject(nullptr);
   water->deleteObject();
   // Put back before the local world is destroyed, or the global would be left pointing at a dead
   // object.
   sfx3DWorldInstance = saved;
}
