// Ground cover on real terrain blocks: the cell size and budget, the grid limits, seeded layouts
// (the same cell always the same, symmetric cells sharing a seed), the placement limits (layer,
// inverted layer, slope, elevation), the grid following the camera one cell at a time or all at
// once after a jump, terrain edits dropping exactly the touched cells, the density scale, the
// billboard batches and vertices, the masked plane test and the settings message.

#include "environment/groundCover.h"

#include "core/stream/bitStream.h"
#include "environment/environmentTestSupport.h"
#include "environment/groundCoverCell.h"
#include "platformPOSIX/posixVolume.h"
#include "support/testSupport.h"
#include "terrain/terrainFileWriter.h"
#include "terrain/terrainTestSupport.h"
#include "ts/tsShapeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace GroundCoverTest
{
/// A camera at (x, y) high above the ground looking straight down with an orthographic view of
/// 'halfWidth' to each side: every cell within that square is visible.
ViewFrustum downView(F32 x, F32 y, F32 halfWidth = 100000.0f)
{
   // The axes are right, forward and up: forward is -z and world +y is up on screen. From 6000
   // high, the ground at heights of tens or hundreds of units lies well between the near distance
   // 0.1 and the far distance 20000.
   MatrixF transform;
   transform.setColumn(0, Point3F(1.0f, 0.0f, 0.0f));
   transform.setColumn(1, Point3F(0.0f, 0.0f, -1.0f));
   transform.setColumn(2, Point3F(0.0f, 1.0f, 0.0f));
   transform.setPosition(Point3F(x, y, 6000.0f));
   // The leading true selects the orthographic projection, so what is visible depends on x and y
   // alone and not on depth. A small halfWidth therefore picks out a few cells exactly.
   return ViewFrustum(true, -halfWidth, halfWidth, halfWidth, -halfWidth, 0.1f, 20000.0f, transform);
}

// Each test builds a terrain, then a cover, and drives the grid by calling updateGrid with a
// made-up camera. Nothing is rendered, so cells can be examined directly after each update.
class GroundCoverFixture : public EnvironmentTest::SceneFixture
{
protected:
   void SetUp() override
   {
      SceneFixture::SetUp();
      // The mount is handed a raw pointer, while mRoot keeps the file system alive until TearDown
      // unmounts it.
      mRoot = Korvex::Win32::createNativeFileSystem("/");
      Korvex::FS::mount("/", mRoot.get());
      GroundCover::smDensityScale = 1.0f;
   }

   void TearDown() override
   {
      // The density scale is static and shared by all covers, so a value set by one test would
      // change the element budget of the next one in the same process.
      GroundCover::smDensityScale = 1.0f;
      SceneFixture::TearDown();
      Korvex::FS::mountSystem().unmount(mRoot.get());
   }

   /// A 256 x 256 terrain of 'square'-unit squares, height 'slope' x (x in world units) + 10; the
   /// points of x below half the block are "Grass", the rest "Rock".
   TerrainBlock* terrain(F32 slope = 0.0f, F32 square = 4.0f)
   {
      // The block spans 256 x 4 = 1024 world units at the default square size, and the change from
      // Grass to Rock falls at x = 512.
      const U32 n = 256;
      // The internal names match the names written into the terrain file and the ones the tests
      // put in a cover's layer fields.
      Con::evaluateScript("new TerrainMaterial() { internalName = \"Grass\"; };"
                          "new TerrainMaterial() { internalName = \"Rock\"; };");
      TerrainTest::CurrentFile file(n);
      file.names = {"Grass", "Rock"};
      for (U32 y = 0; y < n; y++)
         for (U32 x = 0; x < n; x++)
         {
            // Heights are stored as 32 steps to the unit, so 10 units become 320. With slope 0.25
            // and squares of 4, neighbouring points differ by exactly 32 steps, which loses
            // nothing to truncation. The height must stay below 2048 units to fit 16 bits.
            file.heights[x + y * n] = U16((10.0f + slope * F32(x) * square) * 32.0f);
            file.layers[x + y * n] = x < n / 2 ? 0 : 1;
         }
      return TerrainTest::declareBlock(mFolder, "Ground", file, square);
   }

   /// A cover named GC with one billboard type of probability 1 and the given fields.
   GroundCover* cover(const std::string& fields = "")
   {
      // The extra fields come after probability[0] = 1, so a test can override it, as the row with
      // probability[0] = 0 does. The cover is found again by its name GC, which is why loops
      // delete one cover before making the next.
      return EnvironmentTest::scripted<GroundCover>(
          "new GroundCover(GC) { probability[0] = 1; " + fields + " };", "GC");
   }

   // Takes a snapshot of the slots in grid order, null ones included, so a later state can be
   // compared by pointer. The cells still belong to the cover, and the pointers must not be
   // followed once it is deleted.
   static std::vector<GroundCoverCell*> cells(const GroundCover* gc)
   {
      std::vector<GroundCoverCell*> out;
      for (GroundCoverCell* cell : gc->gridCells())
         out.push_back(cell);
      return out;
   }

   // Counts the slots that hold a cell; an empty slot is null. A cell without elements still
   // counts.
   static U32 cellCount(const GroundCover* gc)
   {
      U32 count = 0;
      for (GroundCoverCell* cell : gc->gridCells())
         count += cell ? 1 : 0;
      return count;
   }

   /// The billboard vertices of cell (4, 6) of a seeded cover on a sloped terrain.
   std::vector<U8> seededCellBytes()
   {
      // A failure gives an empty vector instead of an assertion, since this also runs in the child
      // process; the parent's size check then catches it.
      if (!terrain(0.25f))
         return {};
      GroundCover* gc = cover("maxElements = 4900; seed = 23; sizeMin[0] = 0.5; sizeMax[0] = 2; "
                              "windScale[0] = 0.5; probability[1] = 0.5; sizeMin[1] = 1;");
      if (!gc)
         return {};
      // The update works out the cell size and the elements per cell before a detached cell is
      // generated from them. Here 4900 / 49 gives a budget of 100 elements.
      gc->updateGrid(downView(500.0f, 500.0f));
      // The index is an absolute cell, not a grid slot, and the caller owns the result. Cell (4,
      // 6) covers about x 267 to 333 and y 400 to 467, wholly on the terrain.
      std::unique_ptr<GroundCoverCell> cell(gc->generateDetachedCell(Point2I(4, 6)));
      if (!cell)
         return {};
      const U32 n = cell->billboards.size();
      // Each billboard has four vertices of 44 bytes: 24 for position and normal, 4 for the colour
      // and 16 for the texture coordinates.
      std::vector<U8> bytes(n * 4 * 44);
      GroundCover::fillBillboardVertices(cell->billboards, 0, n, bytes.data());
      return bytes;
   }

   Korvex::FS::FileSystemRef mRoot;
   VL2Test::TempFolder mFolder;
};

// Compares two layouts element by element in order, after moving the first by the given shift.
// Only x, y, the signed width and the rotation are compared; height and type are not.
bool sameElements(const Vector<GroundCoverElement>& a, const Vector<GroundCoverElement>& b, const Point3F& shift)
{
   if (a.size() != b.size())
      return false;
   for (U32 i = 0; i < a.size(); i++)
   {
      const Point3F moved = a[i].position + shift;
      if (std::fabs(moved.x - b[i].position.x) > 1e-3f || std::fabs(moved.y - b[i].position.y) > 1e-3f ||
          std::fabs(a[i].size[0] - b[i].size[0]) > 1e-6f || std::fabs(a[i].rotation - b[i].rotation) > 1e-6f)
         return false;
   }
   return true;
}
} // namespace GroundCoverTest

using namespace GroundCoverTest;

// The cell size is the diameter over one less than the grid size: 400 / 6 = 66.67. The extra
// column and row keep the diameter covered while the camera stands anywhere within a cell.
TEST_F(GroundCoverFixture, TheDefaultsGiveCellsOf66UnitsWithTwentyElements)
{
   ASSERT_NE(terrain(), nullptr);
   GroundCover* gc = cover();
   ASSERT_NE(gc, nullptr);
   EXPECT_TRUE(gc->isClientObject());
   EXPECT_FALSE(gc->isGhostable());
   gc->updateGrid(downView(500.0f, 500.0f));
   // The update writes a limited grid size back to the field, so this also shows that the default
   // of 7 was left as it is.
   EXPECT_EQ(gc->mGridSize, 7);
   EXPECT_NEAR(gc->cellSize(), 400.0f / 6.0f, 1e-3f);
   // 1000 / 49 truncated.
   EXPECT_EQ(gc->elementsPerCell(), 20);
   ASSERT_EQ(gc->gridCells().size(), 49u);
   // The origin is the cell of the camera minus the radius.
   EXPECT_EQ(gc->gridOrigin().x, S32(std::floor((500.0f - 200.0f) / (400.0f / 6.0f))));
   // The origin is floor(300 / 66.67) = 4 on both axes, so the grid runs from about 267 to 733 and
   // lies wholly over the 1024-unit terrain. That is why all 49 cells must hold billboards below.
   EXPECT_EQ(gc->gridOrigin().y, gc->gridOrigin().x);
   // Cells over the terrain (0 .. 1024 in x and y) hold up to 20 billboards inside their squares.
   U32 filled = 0;
   for (GroundCoverCell* cell : gc->gridCells())
   {
      ASSERT_NE(cell, nullptr);
      EXPECT_LE(cell->billboards.size(), 20u);
      filled += cell->billboards.empty() ? 0 : 1;
      for (const GroundCoverElement& element : cell->billboards)
      {
         EXPECT_GE(element.position.x, cell->areaBox.minExtents.x);
         EXPECT_LE(element.position.x, cell->areaBox.maxExtents.x);
         EXPECT_NEAR(element.position.z, 10.0f, 1e-3f);
         EXPECT_EQ(element.type, 0u);
         // The absolute value is needed because every other billboard has a negative width.
         EXPECT_NEAR(std::fabs(element.size[0]), 1.0f, 1e-6f);
      }
      if (!cell->billboards.empty())
      {
         // The area box takes the elements' height range.
         EXPECT_NEAR(cell->areaBox.minExtents.z, 10.0f, 1e-3f);
         EXPECT_NEAR(cell->areaBox.maxExtents.z, 10.0f, 1e-3f);
      }
   }
   EXPECT_EQ(filled, 49u);
}

// The per-cell budget is maxElements over the square of the limited grid size: a gridSize of 0
// becomes 2, so 40 / 4 = 10, and 100 becomes 64, so 4096 / 4096 = 1. A negative budget gives 0,
// and 2000000000 / 4 is cut to the maximum.
TEST_F(GroundCoverFixture, GridSizesOutsideTwoToSixtyFourAreHeldAndTheBudgetIsCapped)
{
   ASSERT_NE(terrain(), nullptr);
   struct Row
   {
      const char* fields;
      S32 gridSize;
      S32 perCell;
   };
   const Row rows[] = {
       {"gridSize = 0; maxElements = 40;", 2, 10},
       {"gridSize = 1; maxElements = 40;", 2, 10},
       {"gridSize = -5; maxElements = 40;", 2, 10},
       {"gridSize = 100; maxElements = 4096;", 64, 1},
       {"gridSize = 2; maxElements = -10;", 2, 0},
       {"gridSize = 2; maxElements = 2000000000;", 2, GroundCover::MaxElementsPerCell},
   };
   for (const Row& row : rows)
   {
      GroundCover* gc = cover(row.fields);
      ASSERT_NE(gc, nullptr) << row.fields;
      // The view is only 2 units wide, so few cells are visible. A full view would fill up to 4096
      // cells, or cells holding the largest budget, for checks that need only the sizes.
      gc->updateGrid(downView(500.0f, 500.0f, 1.0f));
      EXPECT_EQ(gc->mGridSize, row.gridSize) << row.fields;
      EXPECT_EQ(gc->elementsPerCell(), row.perCell) << row.fields;
      // With no elements to place, the grid has no slots at all, not slots full of empty cells.
      EXPECT_EQ(gc->gridCells().size(), row.perCell > 0 ? U32(row.gridSize * row.gridSize) : 0u) << row.fields;
      gc->deleteObject();
   }
}

TEST_F(GroundCoverFixture, ANewGridSizeWithTheSameBudgetPerCellRebuildsTheGrid)
{
   ASSERT_NE(terrain(), nullptr);
   // 100 elements give 2 a cell on grids of 6 and of 7 alike (100 / 36 and 100 / 49 truncated).
   GroundCover* gc = cover("gridSize = 6; maxElements = 100;");
   ASSERT_NE(gc, nullptr);
   // The first pass keeps the size the cover was made with; the next two grow and shrink the grid.
   // The elements per cell stay at 2 throughout, so they cannot reveal that the grid has changed.
   for (const S32 size : {6, 7, 6})
   {
      gc->mGridSize = size;
      // A rebuilt grid fills as after a terrain edit: one cell an update while the camera stays.
      for (S32 update = 0; update < size * size; update++)
         gc->updateGrid(downView(500.0f, 500.0f));
      EXPECT_EQ(gc->elementsPerCell(), 2) << size;
      ASSERT_EQ(gc->gridCells().size(), U32(size * size)) << size;
      // Every slot holds its own cell, at its own index.
      std::vector<GroundCoverCell*> seen;
      for (U32 s = 0; s < gc->gridCells().size(); s++)
      {
         GroundCoverCell* cell = gc->gridCells()[s];
         ASSERT_NE(cell, nullptr) << size << " " << s;
         // Slots run row by row: in a grid of 7, slot 10 is column 3 of row 1. A cell left over
         // from the other grid size would carry an index that does not fit its slot.
         EXPECT_EQ(cell->index, Point2I(S32(s) % size, S32(s) / size)) << size << " " << s;
         // A cell held by two slots would be drawn twice and later handed back twice, so each
         // pointer must be new.
         EXPECT_EQ(std::count(seen.begin(), seen.end(), cell), 0) << size << " " << s;
         seen.push_back(cell);
      }
   }
}

TEST_F(GroundCoverFixture, TheSameCellGetsTheSameElementsAndSymmetricCellsShareTheirLayout)
{
   ASSERT_NE(terrain(), nullptr);
   GroundCover* gc = cover("maxElements = 4900; seed = 17; sizeMin[0] = 0.5; sizeMax[0] = 2;");
   ASSERT_NE(gc, nullptr);
   gc->updateGrid(downView(500.0f, 500.0f));
   // Read after the update, which sets it; the shift between two cells is measured in this size.
   const F32 size = gc->cellSize();
   struct Row
   {
      Point2I a;
      Point2I b;
      bool same;
   };
   // The pairs expected to match all have x + y = 8, such as (2, 6) and (4, 4). The pairs expected
   // to differ compare a sum of 8 with a sum of 9.
   const Row rows[] = {
       {Point2I(3, 5), Point2I(3, 5), true},
       {Point2I(3, 5), Point2I(5, 3), true},
       {Point2I(2, 6), Point2I(4, 4), true},
       {Point2I(3, 5), Point2I(3, 6), false},
       {Point2I(3, 5), Point2I(4, 5), false},
   };
   for (const Row& row : rows)
   {
      std::unique_ptr<GroundCoverCell> a(gc->generateDetachedCell(row.a));
      std::unique_ptr<GroundCoverCell> b(gc->generateDetachedCell(row.b));
      ASSERT_TRUE(a && b);
      // All the cells in the table lie on flat ground inside the terrain, so no placement is
      // refused and the full budget of 4900 / 49 = 100 is there.
      ASSERT_EQ(a->billboards.size(), 100u);
      // From (3, 5) to (5, 3) the layout moves by two cells, about +133.3 in x and -133.3 in y.
      const Point3F shift(F32(row.b.x - row.a.x) * size, F32(row.b.y - row.a.y) * size, 0.0f);
      EXPECT_EQ(sameElements(a->billboards, b->billboards, shift), row.same)
          << row.a.x << "," << row.a.y << " " << row.b.x << "," << row.b.y;
   }

   // A second cover of the same settings makes byte-identical vertices for the same cell.
   GroundCover* twin = EnvironmentTest::scripted<GroundCover>(
       "new GroundCover(Twin) { probability[0] = 1; maxElements = 4900; seed = 17; sizeMin[0] = 0.5; "
       "sizeMax[0] = 2; };",
       "Twin");
   ASSERT_NE(twin, nullptr);
   // The twin needs an update of its own, because the cell size and budget are kept per cover.
   twin->updateGrid(downView(500.0f, 500.0f));
   std::unique_ptr<GroundCoverCell> mine(gc->generateDetachedCell(Point2I(4, 6)));
   std::unique_ptr<GroundCoverCell> theirs(twin->generateDetachedCell(Point2I(4, 6)));
   ASSERT_TRUE(mine && theirs);
   const U32 n = mine->billboards.size();
   ASSERT_EQ(theirs->billboards.size(), n);
   // The buffers start with different contents, zeros and 0xAB, so a byte the fill leaves
   // unwritten shows up as a difference.
   std::vector<U8> first(n * 4 * 44), second(n * 4 * 44, 0xAB);
   GroundCover::fillBillboardVertices(mine->billboards, 0, n, first.data());
   GroundCover::fillBillboardVertices(theirs->billboards, 0, n, second.data());
   EXPECT_EQ(first, second);
   // Another seed, another layout.
   twin->mRandomSeed = 18;
   // The new seed takes effect without another grid update, because it is read when a cell is
   // generated.
   std::unique_ptr<GroundCoverCell> other(twin->generateDetachedCell(Point2I(4, 6)));
   EXPECT_FALSE(sameElements(mine->billboards, other->billboards, Point3F(0.0f, 0.0f, 0.0f)));
}

// Repeating a layout within one process would not reveal a dependence on addresses or on earlier
// random draws. A second process running the same helper does.
TEST_F(GroundCoverFixture, ASecondProcessMakesTheSameVerticesForTheSameSeed)
{
   const std::vector<U8> mine = seededCellBytes();
   // Requires more than 50 billboards, so that two empty or nearly empty results cannot pass as
   // equal.
   ASSERT_GT(mine.size(), 44u * 4u * 50u);
   std::vector<U8> theirs;
   std::string output;
   // The child is chosen by its full test name, so renaming the test below means changing this
   // string too. Whatever the child printed comes back in output for the failure message.
   ASSERT_TRUE(EnvironmentTest::secondProcessBytes(
       "GroundCoverFixture.SecondProcessChildWritesTheSeededCellsVertices", theirs, output))
       << output;
   EXPECT_EQ(theirs.size(), mine.size()) << output;
   EXPECT_TRUE(theirs == mine);
}

// Runs as the child of the test above: the same seed in a process of its own.
TEST_F(GroundCoverFixture, SecondProcessChildWritesTheSeededCellsVertices)
{
   // The write reports false when this is not the child process, and the test is then skipped. The
   // vertices are computed in either case, since the argument is evaluated before the call.
   if (!EnvironmentTest::writeSecondProcessBytes(seededCellBytes()))
      GTEST_SKIP()
          << "runs as the child of GroundCoverFixture.ASecondProcessMakesTheSameVerticesForTheSameSeed";
}

TEST_F(GroundCoverFixture, PlacementKeepsToLayersSlopesAndElevations)
{
   // Height 10 + 0.25 x: slope atan(0.25) = 14.04 degrees; x below 512 is Grass.
   ASSERT_NE(terrain(0.25f), nullptr);
   // The predicate must hold for each placed element, and 'some' says whether any are expected.
   // Without it, a row that places nothing would pass however wrong its predicate.
   struct Row
   {
      const char* fields;
      bool (*keeps)(const GroundCoverElement&);
      bool some;
   };
   // The layer rows allow one terrain square of 4 units around x = 512. Elevation limits apply to
   // the height with zOffset included: 10 + 0.25 x + 5 <= 100 gives x <= 340. An unknown layer
   // matches nowhere, so inverting it allows placement everywhere.
   const Row rows[] = {
       {"", [](const GroundCoverElement&) { return true; }, true},
       {"layer[0] = \"Grass\";", [](const GroundCoverElement& e) { return e.position.x <= 512.0f + 4.0f; }, true},
       {"layer[0] = \"Grass\"; invertLayer[0] = true;",
        [](const GroundCoverElement& e) { return e.position.x >= 512.0f - 4.0f; }, true},
       {"layer[0] = \"Sand\";", [](const GroundCoverElement&) { return false; }, false},
       {"layer[0] = \"Sand\"; invertLayer[0] = true;", [](const GroundCoverElement&) { return true; }, true},
       {"maxSlope[0] = 10;", [](const GroundCoverElement&) { return false; }, false},
       {"maxSlope[0] = 20;", [](const GroundCoverElement&) { return true; }, true},
       {"minElevation[0] = 100; maxElevation[0] = 150;",
        [](const GroundCoverElement& e) { return e.position.z >= 100.0f && e.position.z <= 150.0f; }, true},
       {"zOffset = 5; maxElevation[0] = 100;",
        [](const GroundCoverElement& e) { return e.position.z <= 100.0f && e.position.x <= 340.1f; }, true},
   };
   for (const Row& row : rows)
   {
      GroundCover* gc = cover(std::string("maxElements = 49000; ") + row.fields);
      ASSERT_NE(gc, nullptr) << row.fields;
      // The grid covers about x 267 to 733, on both sides of the layer boundary at 512. The whole
      // grid is in view, so this first update fills every slot, and the loop below relies on that
      // when it follows each pointer.
      gc->updateGrid(downView(512.0f, 512.0f));
      U32 placed = 0;
      for (GroundCoverCell* cell : gc->gridCells())
         for (const GroundCoverElement& element : cell->billboards)
         {
            placed++;
            EXPECT_TRUE(row.keeps(element)) << row.fields << " at " << element.position.x << " "
                                            << element.position.z;
            // Nothing outside the terrain block.
            EXPECT_GE(element.position.x, 0.0f);
            EXPECT_LE(element.position.x, 1024.0f);
            if (element.position.x > 8.0f && element.position.x < 1012.0f)
            {
               // A rise of 0.25 per unit has the normal (-0.25, 0, 1) over its length, the square
               // root of 1 + 0.0625. Points within about two squares of the block's edge are left
               // out.
               EXPECT_NEAR(element.normal.z, 1.0f / std::sqrt(1.0625f), 1e-3f);
            }
         }
      EXPECT_EQ(placed > 0, row.some) << row.fields << " placed " << placed;
      gc->deleteObject();
   }
}

TEST_F(GroundCoverFixture, TypesShareTheBudgetByProbabilityAndUnplaceableTypesGetNone)
{
   ASSERT_NE(terrain(), nullptr);
   struct Row
   {
      const char* fields;
      F32 p0;
      F32 p1;
   };
   // Shares are each probability over the sum of the placeable types: 1 and 3 give 0.25 and 0.75.
   // A shape file that fails to load leaves its type placeable as billboards, so it keeps its
   // half.
   const Row rows[] = {
       {"probability[1] = 3;", 0.25f, 0.75f},
       {"probability[0] = 0;", 0.0f, 0.0f},
       // No shape and no rectangle height: the type places nothing and the rest take its share.
       {"probability[1] = 1; billboardUVs[1] = \"0 0 1 0\";", 1.0f, 0.0f},
       {"probability[1] = 1; shapeFilename[1] = \"missing/nothing.dts\";", 0.5f, 0.5f},
   };
   for (const Row& row : rows)
   {
      // Starts before the cover is created, so that a warning printed while its shapes load is
      // captured; each row gets a fresh capture.
      ConsoleTest::LevelCapture capture;
      GroundCover* gc = cover(std::string("maxElements = 4900; ") + row.fields);
      ASSERT_NE(gc, nullptr);
      gc->updateGrid(downView(500.0f, 500.0f));
      EXPECT_NEAR(gc->normalizedProbability(0), row.p0, 1e-6f) << row.fields;
      EXPECT_NEAR(gc->normalizedProbability(1), row.p1, 1e-6f) << row.fields;
      U32 types[2] = {0, 0};
      for (GroundCoverCell* cell : gc->gridCells())
      {
         ASSERT_NE(cell, nullptr);
         // An element of a type above 1 is counted with type 0, so it would push the first total
         // below past its expected value.
         for (const GroundCoverElement& element : cell->billboards)
            types[element.type < 2 ? element.type : 0]++;
         EXPECT_TRUE(cell->shapes.empty());
      }
      // The count is truncated per cell and then multiplied by the number of cells: a share of
      // 0.25 gives 25 a cell and 1225 in all.
      EXPECT_EQ(types[0], U32(100.0f * row.p0) * 49u) << row.fields;
      EXPECT_EQ(types[1], U32(100.0f * row.p1) * 49u) << row.fields;
      if (std::strstr(row.fields, "missing"))
      {
         EXPECT_TRUE(EnvironmentTest::printed(capture,
                                              "GroundCover::_initShapes() unable to load shape: missing/nothing.dts"));
      }
      gc->deleteObject();
   }
}

TEST_F(GroundCoverFixture, AlternateBillboardsAreMirroredAndScaledByTheRectangle)
{
   ASSERT_NE(terrain(), nullptr);
   GroundCover* gc = cover("maxElements = 490; billboardUVs[0] = \"0 0 0.5 0.25\"; windScale[0] = 3;");
   ASSERT_NE(gc, nullptr);
   gc->updateGrid(downView(500.0f, 500.0f));
   // The rectangle is 0.5 wide and 0.25 high, which makes the width twice the height.
   EXPECT_NEAR(gc->billboardAspectScale(0), 2.0f, 1e-6f);
   // Slot 24 is the middle of the 7 x 7 grid, column 3 of row 3, right over the terrain.
   GroundCoverCell* cell = gc->gridCells()[24];
   ASSERT_NE(cell, nullptr);
   ASSERT_EQ(cell->billboards.size(), 10u);
   for (U32 i = 0; i < cell->billboards.size(); i++)
   {
      const GroundCoverElement& element = cell->billboards[i];
      // The sign alternates with the position in the list: even entries have a positive width, odd
      // ones a negative width.
      EXPECT_FLOAT_EQ(element.size[0], (i % 2 == 0 ? 2.0f : -2.0f) * element.size[1]) << i;
      EXPECT_FLOAT_EQ(element.windAmplitude, 3.0f);
      EXPECT_TRUE(element.box.minExtents == element.position);
   }

   // The vertices: the same position four times, corners 0-3 in the colour's alpha, the wind
   // amplitude only on the top corners.
   std::vector<U8> bytes(4 * 44);
   // Starts at element 1 and writes only that one, which checks the start offset and picks a
   // billboard with a negative width.
   GroundCover::fillBillboardVertices(cell->billboards, 1, 1, bytes.data());
   const GroundCoverElement& second = cell->billboards[1];
   for (U32 corner = 0; corner < 4; corner++)
   {
      const U8* vertex = bytes.data() + corner * 44;
      F32 floats[6];
      // The six floats are position then normal. They are copied out because the byte buffer
      // should not be read through a float pointer.
      std::memcpy(floats, vertex, sizeof(floats));
      EXPECT_FLOAT_EQ(floats[0], second.position.x);
      EXPECT_FLOAT_EQ(floats[2], second.position.z);
      EXPECT_FLOAT_EQ(floats[5], second.normal.z);
      U8 color[4];
      std::memcpy(color, vertex + 24, 4);
      bool cornerInAlpha = false;
      U32 whites = 0;
      // Looks for the corner number among the four bytes without fixing the channel order. Three
      // bytes must be 255 and the fourth holds the corner, 0 to 3.
      for (U8 byte : color)
      {
         whites += byte == 255 ? 1 : 0;
         cornerInAlpha |= byte == corner;
      }
      EXPECT_EQ(whites, 3u) << corner;
      EXPECT_TRUE(cornerInAlpha) << corner;
      F32 texCoord[4];
      std::memcpy(texCoord, vertex + 28, sizeof(texCoord));
      EXPECT_FLOAT_EQ(texCoord[0], second.size[0]);
      EXPECT_FLOAT_EQ(texCoord[1], second.size[1]);
      EXPECT_FLOAT_EQ(texCoord[2], 0.0f);
      // Corners 0 and 1 are the bottom ones and stay fixed; 2 and 3 carry the amplitude of 3, so
      // wind bends the top only.
      EXPECT_FLOAT_EQ(texCoord[3], corner < 2 ? 0.0f : 3.0f) << corner;
   }
}

TEST_F(GroundCoverFixture, TheGridFollowsTheCameraOneCellAtATimeAndAllAtOnceAfterAJump)
{
   ASSERT_NE(terrain(), nullptr);
   GroundCover* gc = cover("gridSize = 5; radius = 100; maxElements = 250;");
   ASSERT_NE(gc, nullptr);
   // Cells 50 wide; the first update fills every slot.
   gc->updateGrid(downView(400.0f, 400.0f));
   ASSERT_EQ(cellCount(gc), 25u);
   const std::vector<GroundCoverCell*> before = cells(gc);
   // The cells are 200 / 4 = 50 wide, so a camera at 400 with radius 100 puts the origin at 300 /
   // 50 = 6 on both axes.
   const Point2I origin = gc->gridOrigin();

   // One cell along +x: every cell moves one column left, the last column is missing and comes
   // back one cell per update.
   gc->updateGrid(downView(450.0f, 400.0f));
   EXPECT_EQ(gc->gridOrigin().x, origin.x + 1);
   EXPECT_EQ(gc->gridOrigin().y, origin.y);
   std::vector<GroundCoverCell*> after = cells(gc);
   for (U32 row = 0; row < 5; row++)
      for (U32 column = 0; column < 4; column++)
      {
         EXPECT_EQ(after[row * 5 + column], before[row * 5 + column + 1]) << row << " " << column;
         EXPECT_EQ(after[row * 5 + column]->index, Point2I(S32(column), S32(row)));
      }
   // Twenty cells are kept and this same update already makes one of the five missing ones.
   EXPECT_EQ(cellCount(gc), 21u);
   for (U32 step = 0; step < 4; step++)
   {
      gc->updateGrid(downView(450.0f, 400.0f));
      EXPECT_EQ(cellCount(gc), 22u + step);
   }
   EXPECT_EQ(cellCount(gc), 25u);
   // The regenerated column is the one the absolute cells give.
   std::unique_ptr<GroundCoverCell> expected(gc->generateDetachedCell(Point2I(origin.x + 5, origin.y + 2)));
   EXPECT_TRUE(sameElements(gc->gridCells()[2 * 5 + 4]->billboards, expected->billboards, Point3F(0, 0, 0)));
   // Cells are reused: nothing beyond the grid's worth was allocated.
   EXPECT_EQ(gc->poolSize(), 25u);

   // Two cells at once is a jump: every visible slot is filled in one update.
   gc->updateGrid(downView(550.0f, 300.0f));
   EXPECT_EQ(cellCount(gc), 25u);
   // From 450 to 550 the origin moves on by two more columns, 9 instead of 7; in y it goes from 6
   // to 200 / 50 = 4.
   EXPECT_EQ(gc->gridOrigin().x, origin.x + 3);
   EXPECT_EQ(gc->gridOrigin().y, origin.y - 2);

   // Slots wholly outside the view stay empty.
   gc->updateGrid(downView(5000.0f, 5000.0f, 30.0f));
   EXPECT_GT(cellCount(gc), 0u);
   EXPECT_LT(cellCount(gc), 25u);
}

TEST_F(GroundCoverFixture, ATerrainEditDropsExactlyTheTouchedCells)
{
   TerrainBlock* block = terrain();
   ASSERT_NE(block, nullptr);
   GroundCover* gc = cover("gridSize = 5; radius = 100; maxElements = 250;");
   ASSERT_NE(gc, nullptr);
   gc->updateGrid(downView(400.0f, 400.0f));
   ASSERT_EQ(cellCount(gc), 25u);
   struct Row
   {
      Point2I min;
      Point2I max;
      U32 kind;
   };
   // Squares of 4 units: 80 .. 84 lies inside one cell column and row (cells are 50 wide).
   const Row rows[] = {
       {Point2I(81, 81), Point2I(82, 82), TerrainBlock::HeightmapUpdate},
       {Point2I(70, 90), Point2I(80, 90), TerrainBlock::LayersUpdate},
       {Point2I(0, 0), Point2I(1, 1), TerrainBlock::HeightmapUpdate},
   };
   for (const Row& row : rows)
   {
      const F32 minX = F32(row.min.x) * 4.0f, maxX = F32(row.max.x) * 4.0f;
      const F32 minY = F32(row.min.y) * 4.0f, maxY = F32(row.max.y) * 4.0f;
      std::vector<bool> touched;
      for (GroundCoverCell* cell : gc->gridCells())
      {
         // The full grid is a precondition of each row, which the refill loop at the end of the
         // row before restores.
         ASSERT_NE(cell, nullptr);
         const Box3F& a = cell->areaBox;
         // Both ends are inclusive, so a cell whose edge just meets the edited area counts as
         // touched. This is worked out before the signal, since a dropped slot has no box left to
         // read.
         touched.push_back(a.minExtents.x <= maxX && a.maxExtents.x >= minX && a.minExtents.y <= maxY &&
                           a.maxExtents.y >= minY);
      }
      const std::vector<GroundCoverCell*> kept = cells(gc);
      // Only the notification is sent; the terrain data stays the same, so the refilled cells do
      // not depend on the rows' order.
      TerrainBlock::updateSignal().raise(row.kind, block, row.min, row.max);
      U32 dropped = 0;
      for (U32 i = 0; i < touched.size(); i++)
      {
         EXPECT_EQ(gc->gridCells()[i] == nullptr, bool(touched[i])) << i;
         if (!touched[i])
         {
            EXPECT_EQ(gc->gridCells()[i], kept[i]);
         }
         dropped += touched[i] ? 1 : 0;
      }
      // They come back one per update while the camera stands still.
      for (U32 step = 0; step < dropped; step++)
      {
         // Checked before the update, so the first pass sees the grid exactly as the edit left it.
         EXPECT_EQ(cellCount(gc), 25u - dropped + step);
         gc->updateGrid(downView(400.0f, 400.0f));
      }
      EXPECT_EQ(cellCount(gc), 25u);
   }
}

TEST_F(GroundCoverFixture, TheDensityScaleSizesTheBudgetAndNonNumbersCountAsZero)
{
   ASSERT_NE(terrain(), nullptr);
   GroundCover* gc = cover("maxElements = 4900;");
   ASSERT_NE(gc, nullptr);
   struct Row
   {
      F32 scale;
      S32 perCell;
   };
   // At scale 1 a cell gets 4900 / 49 = 100. A scale above 1 raises the budget, while negative and
   // non-finite ones give 0. The order matters: every row but the first starts from the grid the
   // row before left.
   const Row rows[] = {
       {0.0f, 0}, {0.5f, 50}, {1.0f, 100}, {NAN, 0}, {INFINITY, 0}, {-1.0f, 0}, {2.0f, 200},
   };
   for (const Row& row : rows)
   {
      GroundCover::smDensityScale = row.scale;
      // The static scale is changed without telling the cover, so the update itself must notice
      // it.
      gc->updateGrid(downView(500.0f, 500.0f));
      EXPECT_EQ(gc->elementsPerCell(), row.perCell) << row.scale;
      // A new budget empties the grid; the first budget after none fills it at once (the view
      // counts as jumped), later ones refill it one cell an update.
      if (row.perCell == 0)
         EXPECT_EQ(cellCount(gc), 0u) << row.scale;
      else
         EXPECT_GE(cellCount(gc), 1u) << row.scale;
      if (row.perCell == 0)
         EXPECT_EQ(gc->indexBuffer(), nullptr);
      else
         for (GroundCoverCell* cell : gc->gridCells())
            if (cell)
            {
               // A cell left from the previous budget would have the old count, such as 50 after
               // the scale goes from 0.5 to 1.
               EXPECT_EQ(cell->billboards.size(), U32(row.perCell));
            }
   }
}

TEST_F(GroundCoverFixture, WithoutTerrainNoCellIsMadeUntilOneArrives)
{
   GroundCover* gc = cover();
   ASSERT_NE(gc, nullptr);
   // With no terrain, even the first update makes no cell and allocates none for the pool.
   gc->updateGrid(downView(500.0f, 500.0f));
   EXPECT_EQ(cellCount(gc), 0u);
   EXPECT_EQ(gc->poolSize(), 0u);
   ASSERT_NE(terrain(), nullptr);
   gc->updateGrid(downView(500.0f, 500.0f));
   // The camera has not moved since the last update, so the grid fills one cell at a time instead
   // of all at once.
   EXPECT_EQ(cellCount(gc), 1u);
}

// The number of batches is the total over 16383, rounded up, and the billboards are spread evenly
// with the remainder going to the first ones. A full batch has 4 x 16383 = 65532 vertices, few
// enough for 16-bit indices.
TEST(GroundCoverBatchTest, BillboardsAreDealtOverBatchesOfAtMost16383)
{
   struct Row
   {
      U32 billboards;
      std::vector<U32> counts;
   };
   const Row rows[] = {
       {0, {}},
       {1, {1}},
       {16383, {16383}},
       {16384, {8192, 8192}},
       {20000, {10000, 10000}},
       {20001, {10001, 10000}},
       {65536, {16384 - 1, 16383, 16383, 16383, 4}},
   };
   for (const Row& row : rows)
   {
      const Vector<U32> counts = GroundCover::batchCounts(row.billboards);
      U32 total = 0;
      for (U32 c : counts)
      {
         EXPECT_LE(c, GroundCover::MaxBillboardsPerBatch);
         total += c;
      }
      EXPECT_EQ(total, row.billboards);
      // Four full batches hold 65532, four short of the total, so a fifth is needed. 65536 / 5
      // leaves a remainder of 1: the first batch gets 13108 and the others 13107.
      if (row.billboards == 65536)
      {
         // Five batches, as even as possible.
         ASSERT_EQ(counts.size(), 5u);
         EXPECT_EQ(counts[0], 13108u);
         EXPECT_EQ(counts[4], 13107u);
         continue;
      }
      ASSERT_EQ(counts.size(), row.counts.size()) << row.billboards;
      for (U32 i = 0; i < counts.size(); i++)
         EXPECT_EQ(counts[i], row.counts[i]) << row.billboards;
   }
}

TEST(GroundCoverPlaneTest, TheMaskedPlaneTestTellsOutsideInsideAndStraddledPlanes)
{
   // Two planes facing each other: x >= 0 and x <= 10.
   const PlaneF planes[2] = {PlaneF(1.0f, 0.0f, 0.0f, 0.0f), PlaneF(-1.0f, 0.0f, 0.0f, 10.0f)};
   struct Row
   {
      Box3F box;
      S32 result;
   };
   // Bit i of the result is set when the box straddles plane i, and 0 means wholly inside. The box
   // from 8 on the inside to 12 beyond x = 10 crosses only plane 1, giving 2; crossing both gives
   // 1 + 2 = 3. Being outside either plane gives -1.
   const Row rows[] = {
       {Box3F(Point3F(2, 0, 0), Point3F(8, 1, 1)), 0},
       {Box3F(Point3F(-2, 0, 0), Point3F(8, 1, 1)), 1},
       {Box3F(Point3F(2, 0, 0), Point3F(12, 1, 1)), 2},
       {Box3F(Point3F(-2, 0, 0), Point3F(12, 1, 1)), 3},
       {Box3F(Point3F(-5, 0, 0), Point3F(-1, 1, 1)), -1},
       // Touching the plane from outside counts as outside.
       {Box3F(Point3F(-5, 0, 0), Point3F(0, 1, 1)), -1},
       {Box3F(Point3F(11, 0, 0), Point3F(15, 1, 1)), -1},
   };
   for (const Row& row : rows)
      EXPECT_EQ(GroundCover::testPlanes(planes, 2, row.box), row.result)
          << row.box.minExtents.x << " " << row.box.maxExtents.x;
}

// The fields are set to values distinct enough to expose a mix-up, and the array fields use
// indices 3 and 7 so that an offset between writing and reading would show.
TEST_F(GroundCoverFixture, TheSettingsMessageCarriesEveryFieldAndRefusesNonNumbers)
{
   GroundCover* server = cover("material = \"GrassMat\"; radius = 120; dissolveRadius = 40; reflectScale = 0.5; "
                               "gridSize = 9; zOffset = -0.5; seed = 77; maxElements = 5000; "
                               "maxBillboardTiltAngle = 30; shapeCullRadius = 60; shapesCastShadows = false; "
                               "windDirection = \"0 1\"; windGustLength = 7; windGustStrength = 2; "
                               "layer[3] = \"Rock\"; invertLayer[3] = true; probability[3] = 0.5; "
                               "sizeMin[3] = 0.25; sizeMax[3] = 4; minClumpCount[3] = 2; maxClumpCount[3] = 6; "
                               "clumpRadius[3] = 3; billboardUVs[3] = \"0.5 0 0.25 0.5\"; "
                               "shapeFilename[7] = \"art/rock.dts\"; maxSlope[7] = 30; renderCells = true; "
                               "noShapes = true;");
   ASSERT_NE(server, nullptr);
   GroundCover client;
   std::vector<U8> bytes(8192);
   BitStream out(bytes.data(), S32(bytes.size()));
   server->packUpdate(nullptr, GroundCover::InitialUpdateMask, &out);
   const S32 end = out.getBitPosition();
   // The length is in whole bytes, so the bit count is rounded up: 13 bits need 2 bytes.
   BitStream in(bytes.data(), (end + 7) / 8);
   client.unpackUpdate(nullptr, &in);
   EXPECT_FALSE(in.hasError());
   // Stopping at the very bit where writing stopped shows that both sides agree on the number and
   // widths of the fields.
   EXPECT_EQ(in.getBitPosition(), end);
   EXPECT_STREQ(client.mMaterialName.chars(), "GrassMat");
   EXPECT_FLOAT_EQ(client.mRadius, 120.0f);
   EXPECT_FLOAT_EQ(client.mFadeRadius, 40.0f);
   EXPECT_FLOAT_EQ(client.mReflectRadiusScale, 0.5f);
   EXPECT_EQ(client.mGridSize, 9);
   EXPECT_FLOAT_EQ(client.mZOffset, -0.5f);
   EXPECT_EQ(client.mRandomSeed, 77);
   EXPECT_EQ(client.mMaxPlacement, 5000);
   EXPECT_FLOAT_EQ(client.mMaxBillboardTiltAngle, 30.0f);
   EXPECT_FLOAT_EQ(client.mShapeCullRadius, 60.0f);
   EXPECT_FALSE(client.mShapesCastShadows);
   EXPECT_FLOAT_EQ(client.mWindDirection.y, 1.0f);
   EXPECT_FLOAT_EQ(client.mWindGustLength, 7.0f);
   EXPECT_FLOAT_EQ(client.mWindGustStrength, 2.0f);
   EXPECT_STREQ(client.mLayer[3], "Rock");
   EXPECT_TRUE(client.mInvertLayer[3]);
   // The neighbouring entry keeps its default, so the flag arrived at index 3 and did not spill
   // over.
   EXPECT_FALSE(client.mInvertLayer[2]);
   EXPECT_FLOAT_EQ(client.mProbability[3], 0.5f);
   EXPECT_FLOAT_EQ(client.mSizeMin[3], 0.25f);
   EXPECT_FLOAT_EQ(client.mSizeMax[3], 4.0f);
   EXPECT_EQ(client.mMinClumpCount[3], 2);
   EXPECT_EQ(client.mMaxClumpCount[3], 6);
   EXPECT_FLOAT_EQ(client.mClumpRadius[3], 3.0f);
   EXPECT_FLOAT_EQ(client.mBillboardRects[3].point.x, 0.5f);
   EXPECT_FLOAT_EQ(client.mBillboardRects[3].extent.y, 0.5f);
   EXPECT_STREQ(client.mShapeFilenames[7], "art/rock.dts");
   EXPECT_FLOAT_EQ(client.mMaxSlope[7], 30.0f);
   EXPECT_TRUE(client.mDebugRenderCells);
   EXPECT_FALSE(client.mDebugNoBillboards);
   EXPECT_TRUE(client.mDebugNoShapes);
   EXPECT_FALSE(client.mDebugLockFrustum);

   // Without the bit only the flag travels.
   BitStream quiet(bytes.data(), S32(bytes.size()));
   server->packUpdate(nullptr, 0, &quiet);
   BitStream quietIn(bytes.data(), (quiet.getBitPosition() + 7) / 8);
   // A value unlike the server's 120 makes it visible if a message without the bit overwrote the
   // settings.
   client.mRadius = 5.0f;
   client.unpackUpdate(nullptr, &quietIn);
   EXPECT_FLOAT_EQ(client.mRadius, 5.0f);

   // A message of non-numbers and a huge grid keeps the client's values and its grid limit.
   server->mRadius = NAN;
   server->mSizeMax[3] = INFINITY;
   server->mGridSize = 1 << 20;
   BitStream bad(bytes.data(), S32(bytes.size()));
   server->packUpdate(nullptr, GroundCover::InitialUpdateMask, &bad);
   BitStream badIn(bytes.data(), (bad.getBitPosition() + 7) / 8);
   client.unpackUpdate(nullptr, &badIn);
   EXPECT_FLOAT_EQ(client.mRadius, 5.0f);
   EXPECT_FLOAT_EQ(client.mSizeMax[3], 4.0f);
   EXPECT_EQ(client.mGridSize, GroundCover::MaxGridSize);
}

TEST_F(GroundCoverFixture, AShapeTypePlacesShapesEvenWithoutABillboardRectangle)
{
   ASSERT_NE(terrain(), nullptr);
   // The stream is a temporary, so the file is flushed and closed at the end of this statement,
   // before the cover loads it.
   std::ofstream(mFolder.file("pebble.dts"), std::ios::binary) << TSShapeTest::writeShape(*TSShapeTest::makeCubeShape());
   // The rectangle has no height, which would rule the type out as a billboard; its shape keeps it
   // placeable. Equal smallest and largest sizes fix the scale at 2.
   GroundCover* gc = cover("maxElements = 4900; probability[1] = 1; billboardUVs[1] = \"0 0 1 0\"; shapeFilename[1] = \"" +
                           mFolder.file("pebble.dts") + "\"; sizeMin[1] = 2; sizeMax[1] = 2;");
   ASSERT_NE(gc, nullptr);
   gc->updateGrid(downView(500.0f, 500.0f));
   EXPECT_TRUE(gc->hasShape(1));
   EXPECT_FALSE(gc->hasShape(0));
   EXPECT_NEAR(gc->normalizedProbability(1), 0.5f, 1e-6f);
   U32 shapes = 0;
   for (GroundCoverCell* cell : gc->gridCells())
   {
      ASSERT_NE(cell, nullptr);
      // The budget of 100 a cell splits evenly: 50 billboards of type 0 here and 50 shapes of type
      // 1 in their own list.
      EXPECT_EQ(cell->billboards.size(), 50u);
      shapes += cell->shapes.size();
      for (const GroundCoverElement& element : cell->shapes)
      {
         EXPECT_EQ(element.type, 1u);
         EXPECT_FLOAT_EQ(element.size[0], 2.0f);
         EXPECT_FLOAT_EQ(element.size[2], 2.0f);
         // The cube's bounds (half a unit each way) scaled by the size, at the position.
         EXPECT_NEAR(element.box.minExtents.x, element.position.x - 1.0f, 1e-3f);
         // Half a unit times the size of 2 reaches 1 unit from the position each way. A shape's
         // box has real extent, so its height has to count in the cell's render bounds or the cell
         // could be culled while its shapes are in view.
         EXPECT_NEAR(element.box.maxExtents.z, element.position.z + 1.0f, 1e-3f);
         // Shapes grow the cell's bounds beyond the ground.
         EXPECT_GE(cell->renderBounds.maxExtents.z, element.box.maxExtents.z - 1e-4f);
      }
   }
   EXPECT_EQ(shapes, 50u * 49u);
}
