// Grid samples and selections: bucket numbers, chains through adds and removals, the editor's
// reads and writes of samples on real blocks, seams between blocks, the dirty rectangle and the
// brushes' shapes and weights.

#include "gui/editor/guiFilterCtrl.h"
#include "gui/worldEditor/terrainBrushes.h"
#include "terrain/terrainBlock.h"
#include "terrainEditorTestSupport.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace TerrainEditorTest;

namespace
{
GridInfo sampleAt(S32 x, S32 y, F32 height = 0.0f)
{
   GridInfo sample;
   sample.pos = GridPos(x, y);
   sample.height = height;
   return sample;
}

/// Every chain links both ways and holds only samples of its bucket; every sample is on one; the
/// longest chain is the one reported.
void expectChainsSound(const Selection& selection)
{
   U32 seen = 0, longest = 0;
   for (U32 bucket = 0; bucket < Selection::BucketCount; bucket++)
   {
      S32 prev = -1;
      U32 length = 0;
      for (S32 i = selection.bucketHead(bucket); i != -1; i = selection[i].next)
      {
         ASSERT_LT(U32(i), selection.size());
         EXPECT_EQ(prev, selection[i].prev);
         EXPECT_EQ(bucket, Selection::bucketOf(selection[i].pos.x, selection[i].pos.y));
         prev = i;
         seen++;
         length++;
      }
      longest = std::max(longest, length);
   }
   EXPECT_EQ(selection.size(), seen);
   EXPECT_EQ(longest, selection.longestChain());
}
} // namespace

TEST(TerrainSelection, BucketsOfKnownCoordinates)
{
   const struct
   {
      S32 x, y;
      U32 bucket;
   } rows[] = {{0, 0, 314}, {1, 0, 602}, {0, 1, 916}, {10, 20, 117}};
   for (const auto& row : rows)
      EXPECT_EQ(row.bucket, Selection::bucketOf(row.x, row.y)) << row.x << " " << row.y;
}

TEST(TerrainSelection, AddRefusesTheSameCoordinatesAndIgnoresTheBlock)
{
   Selection selection;
   EXPECT_TRUE(selection.add(sampleAt(0, 0, 1.0f)));
   EXPECT_FALSE(selection.add(sampleAt(0, 0, 2.0f)));
   ASSERT_EQ(1u, selection.size());
   EXPECT_EQ(1.0f, selection[0].height);

   // Coordinates alone are the key: a sample of another block at (0, 0) is the same one.
   GridInfo other = sampleAt(0, 0, 3.0f);
   other.pos.terrain = reinterpret_cast<TerrainBlock*>(0);
   EXPECT_FALSE(selection.add(other));
   EXPECT_EQ(0, selection.lookup(0, 0));
   EXPECT_EQ(-1, selection.lookup(5, 5));
}

TEST(TerrainSelection, ManyAddsWithEverySecondRemovedStayFindable)
{
   Selection selection;
   for (S32 i = 0; i < 5000; i++)
      ASSERT_TRUE(selection.add(sampleAt(i % 100, i / 100, F32(i))));
   for (S32 i = 0; i < 5000; i += 2)
      ASSERT_TRUE(selection.remove(sampleAt(i % 100, i / 100)));
   EXPECT_EQ(2500u, selection.size());
   for (S32 i = 0; i < 5000; i++)
   {
      const S32 index = selection.lookup(i % 100, i / 100);
      if (i % 2 == 0)
         EXPECT_EQ(-1, index) << i;
      else
      {
         ASSERT_NE(-1, index) << i;
         EXPECT_EQ(F32(i), selection[index].height);
      }
   }
   expectChainsSound(selection);
   EXPECT_FALSE(selection.remove(sampleAt(0, 0)));
   // A copy keeps the chains; a reset empties them.
   Selection copy;
   copy = selection;
   expectChainsSound(copy);
   EXPECT_LT(0u, copy.longestChain());
   selection.reset();
   EXPECT_EQ(0u, selection.longestChain());
   EXPECT_TRUE(selection.add(sampleAt(3, 4)));
   expectChainsSound(selection);
}

TEST(TerrainSelection, RemovalsAtTheHeadTheMiddleAndTheOnlySample)
{
   // The only sample of its chain: the bucket empties.
   Selection single;
   single.add(sampleAt(10, 20));
   ASSERT_TRUE(single.remove(sampleAt(10, 20)));
   EXPECT_EQ(-1, single.bucketHead(117));
   EXPECT_TRUE(single.empty());
   EXPECT_FALSE(single.remove(sampleAt(10, 20)));

   // From the middle of the array: the last sample moves into the slot and stays findable.
   Selection three;
   three.add(sampleAt(0, 0, 1.0f));
   three.add(sampleAt(1, 0, 2.0f));
   three.add(sampleAt(0, 1, 3.0f));
   ASSERT_TRUE(three.remove(sampleAt(1, 0)));
   ASSERT_EQ(2u, three.size());
   EXPECT_EQ(1, three.lookup(0, 1));
   EXPECT_EQ(3.0f, three[1].height);
   expectChainsSound(three);

   // The head of a chain shared with others: find coordinates that share a bucket.
   Selection chain;
   std::vector<std::pair<S32, S32>> same;
   for (S32 x = 0; x < 200 && same.size() < 3; x++)
      for (S32 y = 0; y < 200 && same.size() < 3; y++)
         if (Selection::bucketOf(x, y) == 314)
            same.push_back({x, y});
   ASSERT_EQ(3u, same.size());
   for (const auto& at : same)
      chain.add(sampleAt(at.first, at.second));
   // The newest is the head.
   EXPECT_EQ(2, chain.bucketHead(314));
   ASSERT_TRUE(chain.remove(sampleAt(same[2].first, same[2].second)));
   EXPECT_EQ(1, chain.bucketHead(314));
   ASSERT_TRUE(chain.remove(sampleAt(same[0].first, same[0].second)));
   EXPECT_EQ(0, chain.lookup(same[1].first, same[1].second));
   expectChainsSound(chain);
}

TEST(TerrainSelection, ReplaceKeepsLinksAndHeightsSummarise)
{
   Selection selection;
   EXPECT_EQ(0.0f, selection.getAvgHeight());
   EXPECT_EQ(0.0f, selection.getMaxHeight());
   EXPECT_EQ(0.0f, selection.getMinHeight());
   selection.add(sampleAt(0, 0, 2.0f));
   selection.add(sampleAt(1, 0, 4.0f));
   selection.add(sampleAt(2, 0, 9.0f));
   EXPECT_FLOAT_EQ(5.0f, selection.getAvgHeight());
   EXPECT_EQ(9.0f, selection.getMaxHeight());
   EXPECT_EQ(2.0f, selection.getMinHeight());

   GridInfo changed = sampleAt(1, 0, 7.0f);
   changed.next = 99;
   EXPECT_TRUE(selection.replace(changed));
   EXPECT_EQ(7.0f, selection[1].height);
   EXPECT_NE(99, selection[1].next);
   expectChainsSound(selection);
   EXPECT_FALSE(selection.replace(sampleAt(8, 8)));

   GridInfo out;
   EXPECT_TRUE(selection.getSample(GridPos(2, 0), out));
   EXPECT_EQ(9.0f, out.height);
   selection.reset();
   EXPECT_TRUE(selection.empty());
   EXPECT_EQ(-1, selection.lookup(2, 0));
}

TEST(TerrainFilterCurve, InterpolatesAndClamps)
{
   FilterCurve curve;
   EXPECT_EQ(0.0f, curve.valueAt(0.5f));
   const char* text = "1.000000 0.833333 0.666667 0.500000 0.333333 0.166667 0.000000";
   curve.parse(1, &text);
   ASSERT_EQ(7u, curve.size());
   // The default curve is a straight line from 1 to 0.
   const struct
   {
      F32 x, value;
   } rows[] = {{0.0f, 1.0f}, {0.2f, 0.8f},  {0.5f, 0.5f}, {0.8f, 0.2f},
               {1.0f, 0.0f}, {-1.0f, 1.0f}, {2.0f, 0.0f}};
   for (const auto& row : rows)
      EXPECT_NEAR(row.value, curve.valueAt(row.x), 1e-5f) << row.x;

   // An overshooting curve is clamped; several arguments are read one number each.
   const char* points[] = {"0", "1", "0"};
   curve.parse(3, points);
   ASSERT_EQ(3u, curve.size());
   EXPECT_FLOAT_EQ(1.0f, curve.valueAt(0.5f));
   EXPECT_GE(curve.valueAt(0.1f), 0.0f);
   const char* steep[] = {"0", "2"};
   curve.parse(2, steep);
   EXPECT_EQ(1.0f, curve.valueAt(0.9f));
}

// --- samples on blocks ---------------------------------------------------------------------------

class TerrainGridSampleTest : public Fixture
{
};

TEST_F(TerrainGridSampleTest, HeightsRoundTripAndClampToWhatTheMapHolds)
{
   TerrainBlock* b = block("Ground", makeFile(8, [](U32, U32) { return 10.0f; }));
   ASSERT_NE(nullptr, b);
   TerrainEditorData editor;
   editor.attachBlock(b);
   GridInfo sample;
   ASSERT_TRUE(editor.getGridInfo(GridPos(3, 4), b, sample));
   EXPECT_EQ(10.0f, sample.height);
   EXPECT_EQ(1.0f, sample.weight);
   EXPECT_TRUE(sample.primarySelect);

   const struct
   {
      F32 written, read;
   } rows[] = {{0.0f, 0.0f},           {50.34375f, 50.34375f}, {50.34f, 50.3125f}, {2047.96875f, 2047.96875f},
               {3000.0f, 2047.96875f}, {-5.0f, 0.0f},          {NAN, 0.0f},        {INFINITY, 0.0f}};
   for (const auto& row : rows)
   {
      editor.setGridHeight(sample, 0.0f);
      editor.setGridHeight(sample, row.written);
      EXPECT_EQ(row.read, editor.getGridHeight(sample.pos)) << row.written;
   }
   // Writes grow the dirty rectangle around the vertex.
   EXPECT_EQ(Point2I(3, 4), editor.mGridUpdateMin);
   EXPECT_EQ(Point2I(3, 4), editor.mGridUpdateMax);
   editor.flushGridUpdate(false);
   EXPECT_TRUE(editor.gridUpdateEmpty());
}

TEST_F(TerrainGridSampleTest, RangeWorldAndGridConversions)
{
   TerrainBlock* b = block("Placed", makeFile(8, [](U32 x, U32) { return F32(x); }), 2.0f, "100 200 5");
   ASSERT_NE(nullptr, b);
   TerrainEditorData editor;
   editor.attachBlock(b);

   Point3F world;
   EXPECT_TRUE(editor.gridToWorld(GridPos(3, 1), b, world));
   EXPECT_EQ(Point3F(106.0f, 202.0f, 8.0f), world);
   EXPECT_FALSE(editor.gridToWorld(GridPos(8, 1), b, world));

   GridPos pos;
   ASSERT_TRUE(editor.worldToGrid(Point3F(106.9f, 203.2f, 50.0f), pos));
   EXPECT_EQ(b, pos.terrain.get());
   EXPECT_EQ(3, pos.x);
   EXPECT_EQ(2, pos.y);
   EXPECT_EQ(b, editor.findTerrainBelow(Point3F(104.0f, 204.0f, 500.0f)));
   EXPECT_EQ(nullptr, editor.findTerrainBelow(Point3F(0.0f, 0.0f, 500.0f)));

   // Column N is in range only while painting materials.
   EXPECT_FALSE(editor.isGridPosInRange(GridPos(8, 0, b)));
   ASSERT_TRUE(editor.setAction("PAINTmaterial"));
   EXPECT_TRUE(editor.isGridPosInRange(GridPos(8, 0, b)));
   EXPECT_FALSE(editor.isGridPosInRange(GridPos(9, 0, b)));
   EXPECT_FALSE(editor.isGridPosInRange(GridPos(-1, 0, b)));
}

TEST_F(TerrainGridSampleTest, SeamVerticesJoinWhileTheirHeightsAgree)
{
   // B overlaps A's last column: A's column 7 and B's column 0 are one place.
   const struct
   {
      F32 heightA, heightB;
      U32 samples;
   } rows[] = {{10.0f, 10.0f, 2}, {10.0f, 14.0f, 2}, {10.0f, 14.5f, 1}, {20.0f, 10.0f, 1}};
   for (const auto& row : rows)
   {
      const std::string a = "SeamA", b = "SeamB";
      TerrainBlock* blockA = block(a, makeFile(8, [&](U32, U32) { return row.heightA; }));
      TerrainBlock* blockB = block(b, makeFile(8, [&](U32, U32) { return row.heightB; }), 1.0f, "7 0 0");
      ASSERT_TRUE(blockA && blockB);
      TerrainEditorData editor;
      editor.attachBlock(blockA);
      editor.attachBlock(blockB);
      Vector<GridInfo> samples;
      editor.getGridInfos(GridPos(7, 3, blockA), samples);
      ASSERT_EQ(row.samples, samples.size()) << row.heightA << " " << row.heightB;
      EXPECT_EQ(blockA, samples[0].pos.terrain.get());
      if (row.samples == 2)
      {
         EXPECT_EQ(blockB, samples[1].pos.terrain.get());
         EXPECT_EQ(0, samples[1].pos.x);
         EXPECT_EQ(3, samples[1].pos.y);
      }
      // A selection keeps only the first of two samples with the same coordinates.
      Selection selection;
      GridInfo onA, onB;
      editor.getGridInfo(GridPos(2, 2), blockA, onA);
      editor.getGridInfo(GridPos(2, 2), blockB, onB);
      EXPECT_TRUE(selection.add(onA));
      EXPECT_FALSE(selection.add(onB));
      blockA->deleteObject();
      blockB->deleteObject();
   }
}

TEST_F(TerrainGridSampleTest, WritingManySamplesAtOnceEqualsWritingEachInTurn)
{
   // Runs on two blocks, a block switch and back, a non-finite height, heights past both ends,
   // a hole made and one filled, coordinates that wrap: the maps, the dirty rectangle and the
   // grid-update flag come out as sample-by-sample writes leave them.
   auto height = [](U32 x, U32 y) { return F32((x * 5 + y * 3) % 11); };
   auto layer = [](U32 x, U32 y) { return U8(x == 6 && y == 6 ? 255 : (x + y) % 2); };
   struct Pair
   {
      TerrainBlock *a, *b;
   } pairs[2];
   for (U32 k = 0; k < 2; k++)
   {
      const std::string n = std::to_string(k);
      pairs[k].a = block("WriteA" + n, makeFile(8, height, layer, {"Grass", "Rock"}));
      pairs[k].b = block("WriteB" + n, makeFile(8, height, layer, {"Grass", "Rock"}), 1.0f, "7 0 0");
      ASSERT_TRUE(pairs[k].a && pairs[k].b);
   }
   const struct
   {
      bool onB;
      S32 x, y;
      F32 height;
      U8 material;
   } rows[] = {{false, 1, 1, 3.5f, 0},  {false, 2, 5, 3000.0f, 1}, {false, 4, 0, -2.0f, 1},
               {true, 0, 3, 7.25f, 0},  {true, 5, 6, NAN, 255},    {false, 6, 6, 1.0f, 0},
               {false, 9, 2, 2.0f, 1},  {true, 3, 3, INFINITY, 1}, {true, 7, 7, 0.5f, 1},
               {false, 0, 7, 9.0f, 255}};
   TerrainEditorData oneByOne, together;
   for (TerrainEditorData* editor : {&oneByOne, &together})
   {
      const Pair& pair = pairs[editor == &together ? 1 : 0];
      editor->attachBlock(pair.a);
      editor->attachBlock(pair.b);
      Vector<GridInfo> samples;
      for (const auto& row : rows)
      {
         GridInfo sample;
         editor->getGridInfo(GridPos(row.x, row.y), row.onB ? pair.b : pair.a, sample);
         sample.height = row.height;
         sample.material = row.material;
         samples.push_back(sample);
      }
      if (editor == &together)
         editor->setGridInfos(samples);
      else
         for (const GridInfo& sample : samples)
            editor->setGridInfo(sample);
   }
   EXPECT_EQ(heights(pairs[0].a), heights(pairs[1].a));
   EXPECT_EQ(heights(pairs[0].b), heights(pairs[1].b));
   EXPECT_EQ(layers(pairs[0].a), layers(pairs[1].a));
   EXPECT_EQ(layers(pairs[0].b), layers(pairs[1].b));
   EXPECT_EQ(oneByOne.mGridUpdateMin, together.mGridUpdateMin);
   EXPECT_EQ(oneByOne.mGridUpdateMax, together.mGridUpdateMax);
   EXPECT_TRUE(together.mNeedsGridUpdate);
   // The writes reached the maps at all: the clamp at the top, the hole filled.
   EXPECT_EQ(TerrainFile::fixedHeight(TerrainEditorData::MaxHeight), pairs[1].a->file()->getHeight(2, 5));
   EXPECT_EQ(0, pairs[1].a->file()->getLayerIndex(6, 6));
   EXPECT_EQ(255, pairs[1].b->file()->getLayerIndex(5, 6));
   for (const Pair& pair : pairs)
   {
      pair.a->deleteObject();
      pair.b->deleteObject();
   }
}

TEST_F(TerrainGridSampleTest, HolesChangeGeometryOtherMaterialsDoNot)
{
   TerrainBlock* b = block("Holes", makeFile(8, [](U32, U32) { return 1.0f; }, nullptr, {"Grass", "Rock"}));
   ASSERT_NE(nullptr, b);
   TerrainEditorData editor;
   editor.attachBlock(b);
   GridInfo sample;
   editor.getGridInfo(GridPos(2, 5), b, sample);

   editor.setGridMaterial(sample, 1);
   EXPECT_FALSE(editor.mNeedsGridUpdate);
   EXPECT_TRUE(editor.gridUpdateEmpty());
   EXPECT_EQ(1, editor.getGridMaterial(sample.pos));

   editor.setGridMaterial(sample, 255);
   EXPECT_TRUE(editor.mNeedsGridUpdate);
   EXPECT_EQ(Point2I(2, 5), editor.mGridUpdateMin);
   editor.flushGridUpdate(false);
   EXPECT_FALSE(editor.mNeedsGridUpdate);
   // The hole reached the block's squares.
   EXPECT_TRUE(b->file()->findSquare(0, 2, 5)->flags & (SquareEmpty | SquareHasEmpty));

   editor.setGridMaterial(sample, 0);
   EXPECT_TRUE(editor.mNeedsGridUpdate);
}

// --- brushes -------------------------------------------------------------------------------------

class TerrainBrushTest : public Fixture
{
protected:
   /// A 32-point flat block and an editor with its brush over vertex (16, 16).
   void prepare(const char* type, S32 w, S32 h, F32 squareSize = 1.0f)
   {
      mBlock = block("BrushGround", makeFile(32, [](U32, U32) { return 5.0f; }), squareSize);
      ASSERT_NE(nullptr, mBlock);
      mEditor.attachBlock(mBlock);
      mEditor.setBrushType(type);
      mEditor.setBrushSize(w, h);
      moveTo(16.0f * squareSize, 16.0f * squareSize);
   }
   void moveTo(F32 x, F32 y)
   {
      mEditor.setMousePos(Point3F(x, y, 5.0f));
      mEditor.getBrush()->setPosition(mEditor.getMousePos());
   }
   F32 weightAt(S32 x, S32 y) const
   {
      for (const GridInfo& s : *mEditor.getBrush())
         if (s.pos.x == x && s.pos.y == y)
            return s.weight;
      return -1.0f;
   }

   TerrainBlock* mBlock = nullptr;
   TerrainEditorData mEditor;
};

TEST_F(TerrainBrushTest, SingleVertexWeighsSoftnessAndPressure)
{
   prepare("box", 1, 1);
   const struct
   {
      F32 softness, pressure, weight;
   } rows[] = {{1.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 0.5f}, {1.0f, 0.25f, 0.25f}, {0.01f, 1.0f, 1.0f}};
   for (const auto& row : rows)
   {
      mEditor.setBrushSoftness(row.softness);
      mEditor.setBrushPressure(row.pressure);
      ASSERT_EQ(1u, mEditor.getBrush()->size());
      EXPECT_FLOAT_EQ(row.weight, (*mEditor.getBrush())[0].weight);
   }
   EXPECT_EQ(16, (*mEditor.getBrush())[0].pos.x);
}

TEST_F(TerrainBrushTest, BoxFallsOffFromTheCentre)
{
   // Square size 2 measures the falloff in vertices as square size 1 does.
   for (F32 square : {1.0f, 2.0f})
   {
      prepare("box", 5, 5, square);
      const Brush& brush = *mEditor.getBrush();
      ASSERT_EQ(25u, brush.size()) << square;
      EXPECT_FLOAT_EQ(1.0f, weightAt(16, 16)) << square;
      for (S32 cx : {14, 18})
         for (S32 cy : {14, 18})
            EXPECT_NEAR(0.2f, weightAt(cx, cy), 1e-5f) << square;
      EXPECT_NEAR(0.6f, weightAt(15, 16), 1e-5f) << square;
      ASSERT_EQ(25u, brush.renderList().size());
      // Cell (i, j) sits at i * height + j.
      EXPECT_EQ(14, brush[brush.renderList()[0]].pos.x);
      EXPECT_EQ(15, brush[brush.renderList()[1]].pos.y);
      EXPECT_EQ(15, brush[brush.renderList()[5]].pos.x);
      // Pressure scales every weight.
      mEditor.setBrushPressure(0.5f);
      EXPECT_FLOAT_EQ(0.5f, weightAt(16, 16));
      EXPECT_NEAR(0.1f, weightAt(14, 14), 1e-5f);
      // Softness near 0 flattens the brush to the pressure.
      mEditor.setBrushSoftness(0.01f);
      EXPECT_NEAR(0.5f, weightAt(14, 14), 0.01f);
      mEditor.setBrushPressure(1.0f);
      mEditor.setBrushSoftness(1.0f);
      mBlock->deleteObject();
   }
}

TEST_F(TerrainBrushTest, BoxHoldsEachCellsVertexSamplesWherever)
{
   // The box brush against its cells one by one (each cell's vertex samples from getGridInfos,
   // weighted by the curve at the cell's falloff): alone on a block, beside a far block, across a
   // seam, over the edge, on square size 2 and on an offset block, with a soft curve.
   const struct
   {
      const char* otherPosition; // null: no second block
      F32 square;
      const char* position;
      F32 x, y;
      S32 w, h;
      bool seam; // some cell has a sample on the second block
   } rows[] = {
       {nullptr, 1.0f, nullptr, 16.0f, 16.0f, 9, 9, false},
       {"500 500 0", 1.0f, nullptr, 12.3f, 17.6f, 8, 11, false},
       {"31 0 0", 1.0f, nullptr, 29.0f, 10.0f, 7, 7, true},
       {"0 31 0", 1.0f, nullptr, 10.4f, 30.2f, 6, 9, true},
       {"31 0 0", 1.0f, nullptr, 16.0f, 10.0f, 7, 7, false},
       {nullptr, 1.0f, nullptr, 1.0f, 30.0f, 9, 9, false},
       {"62 0 0", 2.0f, nullptr, 59.0f, 21.0f, 7, 5, true},
       {nullptr, 2.0f, "3.5 -2 0", 40.1f, 7.7f, 10, 10, false},
   };
   U32 made = 0;
   for (const auto& row : rows)
   {
      SCOPED_TRACE(made);
      const std::string name = "BoxHome" + std::to_string(made),
                        otherName = "BoxOther" + std::to_string(made);
      made++;
      auto height = [](U32 x, U32 y) { return 20.0f + F32((x * 7 + y * 13) % 17) * 0.25f; };
      TerrainBlock* home =
          block(name, makeFile(32, height, [](U32 x, U32 y) { return U8((x + y) % 2); }, {"Grass", "Rock"}),
                row.square, row.position);
      ASSERT_NE(nullptr, home);
      TerrainBlock* other = nullptr;
      TerrainEditorData editor;
      editor.mSoftSelectFilter = "1 0.9 0.5 0.45 0.2 0.1 0";
      editor.attachBlock(home);
      if (row.otherPosition)
      {
         other = block(otherName, makeFile(32, height), row.square, row.otherPosition);
         ASSERT_NE(nullptr, other);
         editor.attachBlock(other);
      }
      editor.setBrushSize(row.w, row.h);
      editor.setBrushSoftness(0.7f);
      editor.setBrushPressure(0.8f);
      editor.setMousePos(Point3F(row.x, row.y, 30.0f));
      Brush& brush = *editor.getBrush();
      brush.setBlock(home);
      brush.setPosition(editor.getMousePos());

      FilterCurve curve;
      const char* text = editor.mSoftSelectFilter.chars();
      curve.parse(1, &text);
      const F32 hx = F32(row.w - 1) * 0.5f, hy = F32(row.h - 1) * 0.5f;
      Vector<GridInfo> expected;
      std::vector<S32> cells;
      bool seam = false;
      for (S32 i = 0; i < row.w; i++)
      {
         for (S32 j = 0; j < row.h; j++)
         {
            const Point3F world(F32(i) * row.square + row.x - hx * row.square,
                                F32(j) * row.square + row.y - hy * row.square, 0.0f);
            const Point2I grid = home->nearestGridPoint(world);
            if (U32(grid.x) >= 32u || U32(grid.y) >= 32u)
            {
               cells.push_back(-1);
               continue;
            }
            const F32 dx = std::fabs(std::trunc(hx - F32(i))) / hx * (hx / (hx + 0.5f));
            const F32 dy = std::fabs(std::trunc(hy - F32(j))) / hy * (hy / (hy + 0.5f));
            const F32 shaped = curve.valueAt(std::max(dx, dy));
            const U32 before = expected.size();
            editor.getGridInfos(GridPos(grid.x, grid.y, home), expected);
            seam |= expected.size() > before + 1;
            for (U32 k = before; k < expected.size(); k++)
               expected[k].weight = ((1.0f - 0.7f) * expected[k].weight + 0.7f * shaped) * 0.8f;
            cells.push_back(S32(expected.size()) - 1);
         }
      }
      EXPECT_EQ(row.seam, seam);
      ASSERT_EQ(expected.size(), brush.size());
      for (U32 k = 0; k < expected.size(); k++)
      {
         SCOPED_TRACE(k);
         EXPECT_EQ(expected[k].pos.x, brush[k].pos.x);
         EXPECT_EQ(expected[k].pos.y, brush[k].pos.y);
         EXPECT_EQ(expected[k].pos.terrain.get(), brush[k].pos.terrain.get());
         EXPECT_EQ(expected[k].height, brush[k].height);
         EXPECT_EQ(expected[k].material, brush[k].material);
         EXPECT_EQ(expected[k].weight, brush[k].weight);
         EXPECT_TRUE(brush[k].primarySelect);
         EXPECT_FALSE(brush[k].materialChanged);
      }
      EXPECT_EQ(cells, std::vector<S32>(brush.renderList().begin(), brush.renderList().end()));
      home->deleteObject();
      if (other)
         other->deleteObject();
   }
}

TEST_F(TerrainBrushTest, NonSquareBoxFillsEachCellOnce)
{
   prepare("box", 3, 2);
   const Brush& brush = *mEditor.getBrush();
   ASSERT_EQ(6u, brush.renderList().size());
   std::set<S32> entries(brush.renderList().begin(), brush.renderList().end());
   EXPECT_EQ((std::set<S32>{0, 1, 2, 3, 4, 5}), entries);
   EXPECT_EQ(6u, brush.size());
}

TEST_F(TerrainBrushTest, EllipseKeepsTheCellsInsideIt)
{
   prepare("ellipse", 5, 5);
   const Brush& brush = *mEditor.getBrush();
   EXPECT_EQ(21u, brush.size());
   const Vector<S32>& cells = brush.renderList();
   ASSERT_EQ(25u, cells.size());
   for (U32 corner : {0u, 4u, 20u, 24u})
      EXPECT_EQ(-1, cells[corner]) << corner;
   EXPECT_NE(-1, cells[12]);
   EXPECT_FLOAT_EQ(1.0f, weightAt(16, 16));
   // The curve is read at the squared distance: (0.4)^2 one vertex off the centre.
   EXPECT_NEAR(0.84f, weightAt(17, 16), 1e-4f);
   EXPECT_STREQ("ellipse", mEditor.getBrushType());
}

TEST_F(TerrainBrushTest, BrushBeyondTheBlockKeepsTheInsideVertices)
{
   prepare("box", 5, 5);
   moveTo(0.0f, 16.0f);
   const Brush& brush = *mEditor.getBrush();
   EXPECT_EQ(15u, brush.size());
   // Columns -2 and -1 are outside.
   for (U32 cell = 0; cell < 10; cell++)
      EXPECT_EQ(-1, brush.renderList()[cell]) << cell;
   EXPECT_NE(-1, brush.renderList()[10]);
}

TEST_F(TerrainBrushTest, SelectionBrushHoldsNothing)
{
   prepare("selection", 5, 5);
   EXPECT_TRUE(mEditor.getBrush()->empty());
   Vector<Point2F> outline;
   mEditor.getBrush()->outlinePoints(outline);
   EXPECT_TRUE(outline.empty());
   // The same type again changes nothing; an unknown one neither.
   Brush* current = mEditor.getBrush();
   EXPECT_FALSE(mEditor.setBrushType("selection"));
   EXPECT_FALSE(mEditor.setBrushType("triangle"));
   EXPECT_EQ(current, mEditor.getBrush());
}

TEST_F(TerrainBrushTest, OutlinesSpanTheBrush)
{
   prepare("box", 4, 2, 2.0f);
   Vector<Point2F> outline;
   mEditor.getBrush()->outlinePoints(outline);
   ASSERT_EQ(64u, outline.size());
   // Corners at the centre plus or minus half of 4 x 2 squares of size 2.
   EXPECT_EQ(Point2F(28.0f, 30.0f), outline[0]);
   EXPECT_EQ(Point2F(36.0f, 30.0f), outline[15]);
   EXPECT_EQ(Point2F(36.0f, 34.0f), outline[31]);

   // A new brush has no block until the mouse moves.
   mEditor.setBrushType("ellipse");
   EXPECT_EQ(nullptr, mEditor.getBrush()->getBlock());
   moveTo(32.0f, 32.0f);
   outline.clear();
   mEditor.getBrush()->outlinePoints(outline);
   ASSERT_EQ(64u, outline.size());
   EXPECT_NEAR(36.0f, outline[0].x, 1e-4f);
   EXPECT_NEAR(outline[0].x, outline[63].x, 1e-3f);
}

TEST_F(TerrainBrushTest, BlockWithoutAUsableSquareSizeGivesAnEmptyBrush)
{
   prepare("box", 3, 3);
   eval("BrushGround.squareSize = 0;");
   if (mBlock->getSquareSize() > 0.0f)
      GTEST_SKIP() << "the block refuses a square size of 0";
   mEditor.rebuildBrush();
   EXPECT_TRUE(mEditor.getBrush()->empty());
}

TEST_F(TerrainBrushTest, AMovedBoxHoldsWhatAFreshBoxHoldsThere)
{
   // One brush moved step by step (its samples changed in place between steps, as actions change
   // them) against a fresh brush at each place: the same samples in the same order, the same render
   // list, a new content serial every time, and a key rectangle only where the samples fill one.
   auto height = [](U32 x, U32 y) { return 10.0f + F32((x * 5 + y * 11) % 23) * 0.5f; };
   auto layer = [](U32 x, U32 y) { return U8((x * 3 + y) % 3); };
   TerrainBlock* home = block("MovedHome", makeFile(32, height, layer, {"Grass", "Rock", "Sand"}));
   TerrainBlock* far =
       block("MovedFar", makeFile(32, height, layer, {"Grass", "Rock", "Sand"}), 1.0f, "300 0 0");
   TerrainBlock* seam = block("MovedSeam", makeFile(32, height), 1.0f, "0 31 0");
   ASSERT_TRUE(home && far && seam);
   mEditor.attachBlock(home);
   mEditor.attachBlock(far);
   mEditor.attachBlock(seam);
   mEditor.setBrushSize(6, 5);
   TerrainEditorData fresh;
   fresh.attachBlock(home);
   fresh.attachBlock(far);
   fresh.attachBlock(seam);
   fresh.setBrushSize(6, 5);
   const struct
   {
      F32 x, y;
      TerrainBlock* block;
      F32 pressure;
   } steps[] = {
       {10.0f, 10.0f, home, 1.0f}, {11.0f, 10.0f, home, 1.0f}, {11.0f, 10.0f, home, 1.0f},
       {12.4f, 11.6f, home, 0.5f}, {2.0f, 12.0f, home, 0.5f},  {1.0f, 12.0f, home, 0.5f},
       {0.0f, 12.0f, home, 0.5f},  {20.0f, 12.0f, home, 1.0f}, {320.0f, 12.0f, far, 1.0f},
       {12.0f, 29.0f, home, 1.0f}, {12.0f, 20.0f, home, 1.0f}, {-20.0f, 12.0f, home, 1.0f},
       {12.0f, 12.0f, home, 1.0f},
   };
   Brush& brush = *mEditor.getBrush();
   U64 serial = brush.contentSerial();
   U32 made = 0;
   for (const auto& step : steps)
   {
      SCOPED_TRACE(made++);
      mEditor.setBrushPressure(step.pressure);
      mEditor.setMousePos(Point3F(step.x, step.y, 30.0f));
      brush.setBlock(step.block);
      brush.setPosition(mEditor.getMousePos());
      EXPECT_NE(serial, brush.contentSerial());
      serial = brush.contentSerial();

      fresh.setBrushPressure(step.pressure);
      fresh.setMousePos(mEditor.getMousePos());
      fresh.getBrush()->setBlock(step.block);
      // Emptied first, the other brush builds from nothing.
      fresh.getBrush()->reset();
      fresh.getBrush()->setPosition(fresh.getMousePos());
      const Brush& expected = *fresh.getBrush();
      ASSERT_EQ(expected.size(), brush.size());
      S32 loX = 1 << 30, loY = 1 << 30, hiX = -1, hiY = -1;
      for (U32 k = 0; k < expected.size(); k++)
      {
         SCOPED_TRACE(k);
         const GridInfo& b = brush[k];
         expectSameSample(expected[k], b);
         loX = std::min(loX, b.pos.x), loY = std::min(loY, b.pos.y);
         hiX = std::max(hiX, b.pos.x), hiY = std::max(hiY, b.pos.y);
      }
      EXPECT_EQ(std::vector<S32>(expected.renderList().begin(), expected.renderList().end()),
                std::vector<S32>(brush.renderList().begin(), brush.renderList().end()));
      Point2I min, max;
      if (brush.keyRectangle(min, max))
      {
         // Every vertex of the rectangle, once, column by column.
         EXPECT_EQ(Point2I(loX, loY), min);
         EXPECT_EQ(Point2I(hiX, hiY), max);
         const S32 rows = hiY - loY + 1;
         ASSERT_EQ(U32((hiX - loX + 1) * rows), brush.size());
         for (U32 k = 0; k < brush.size(); k++)
            EXPECT_EQ(Point2I(loX + S32(k) / rows, loY + S32(k) % rows),
                      Point2I(brush[k].pos.x, brush[k].pos.y))
                << k;
      }
      // Only a brush across the seam with the third block or wholly outside lacks one.
      const bool acrossSeam = step.block == home && step.y > 25.0f;
      EXPECT_EQ(!acrossSeam && !brush.empty(), brush.keyRectangle(min, max));

      // What actions change in place.
      for (GridInfo& s : brush)
      {
         s.height += 3.0f;
         s.weight *= 0.5f;
         s.material = 2;
         s.startHeight = 7.0f;
         s.primarySelect = false;
         s.materialChanged = true;
      }
   }

   // A block deleted under a kept brush: the brush lets go of it and is built anew on another.
   home->deleteObject();
   EXPECT_TRUE(brush.empty());
   mEditor.setMousePos(Point3F(310.0f, 12.0f, 30.0f));
   brush.setBlock(far);
   brush.setPosition(mEditor.getMousePos());
   ASSERT_EQ(30u, brush.size());
   for (const GridInfo& s : brush)
      EXPECT_EQ(far, s.pos.terrain.get());
}

namespace
{
/// The index's slots, which a compacted selection does without.
struct IndexedSelection : Selection
{
   U32 indexSlots() const { return mIndex.size(); }
};
} // namespace

TEST(TerrainSelection, ACompactedRecordKeepsOnlyItsSamplesAndStaysSearchable)
{
   IndexedSelection selection;
   for (S32 i = 0; i < 20000; i++)
      ASSERT_TRUE(selection.add(sampleAt(i % 200, i / 200, F32(i))));
   EXPECT_GE(selection.indexSlots(), 40000u);
   selection.compact();
   EXPECT_EQ(selection.indexSlots(), 0u);
   EXPECT_LE(selection.capacity(), selection.size() + 16);
   // Found along the chains; a change brings the index back and still refuses a repeat.
   for (S32 i : {0, 777, 19999})
   {
      const S32 index = selection.lookup(i % 200, i / 200);
      ASSERT_NE(index, -1) << i;
      EXPECT_EQ(selection[index].height, F32(i));
   }
   EXPECT_EQ(selection.lookup(500, 500), -1);
   EXPECT_FALSE(selection.add(sampleAt(5, 5)));
   EXPECT_GT(selection.indexSlots(), 0u);
   selection.compact();
   EXPECT_TRUE(selection.remove(sampleAt(7, 7)));
   EXPECT_EQ(selection.lookup(7, 7), -1);
   expectChainsSound(selection);
}
