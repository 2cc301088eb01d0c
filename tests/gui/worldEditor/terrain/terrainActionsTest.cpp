// Terrain actions on real blocks: each action's effect on heights and layers, the strokes'
// undo records swapping back and forth exactly, scripted applications, and blocks deleted while
// their samples wait in the undo manager.

#include "gui/worldEditor/terrainActions.h"
#include "gui/worldEditor/terrainBrushes.h"
#include "math/mRandom.h"
#include "terrain/terrainBlock.h"
#include "terrainEditorTestSupport.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

using namespace TerrainEditorTest;

namespace
{
// Shared state for the terrain tests: one editor and one current block. A test first builds a
// block, then places the brush over it and runs strokes; the brush helper, the stroke helper and
// the undo check all work on mBlock, so a test that builds its blocks by hand must set mBlock
// itself.
class TerrainActionTest : public Fixture
{
protected:
   // Builds a flat block with n vertices along each side, attaches it to the editor and makes it
   // the current one. The result is null when the block could not be made, which is why callers
   // assert on it before placing a brush.
   TerrainBlock* ground(F32 height = 50.0f, U32 n = 32, F32 square = 1.0f)
   {
      mBlock = block("ActionGround",
                     makeFile(n, [=](U32, U32) { return height; }, nullptr, {"Grass", "Rock"}), square);
      if (mBlock)
         mEditor.attachBlock(mBlock);
      return mBlock;
   }
   /// Places the brush over a vertex of the block.
   void brushAt(S32 x, S32 y, S32 size = 1, const char* type = "box")
   {
      mEditor.setBrushType(type);
      mEditor.setBrushSize(size, size);
      const F32 square = mBlock->getSquareSize();
      // Vertex numbers become world units by the square size alone: vertex 10 on squares of 2 lies
      // at 20. The block's own position is not added, so the vertex is the intended one only for a
      // block whose corner is at the world origin. The height of 1000 puts the point well above
      // the ground used here.
      mEditor.setMousePos(Point3F(F32(x) * square, F32(y) * square, 1000.0f));
      mEditor.getBrush()->setBlock(mBlock);
      mEditor.getBrush()->setPosition(mEditor.getMousePos());
   }
   /// One press, 'repeats' held-still repeats and a release, as the control drives them.
   void stroke(const char* action, U32 repeats = 0)
   {
      // A failed assertion in this helper ends the helper, not the test that called it, so the
      // caller goes on with an unedited block.
      ASSERT_TRUE(mEditor.setAction(action));
      TerrainAction* current = mEditor.getCurrentAction();
      // The undo selection has to be open before the press, because the action writes the samples
      // it touches into it; closing it after the release is what submits the record to the undo
      // manager. The third argument of process is true for the press and false for repeats and the
      // release, where the brush has not moved.
      mEditor.beginUndoSelection();
      current->process(mEditor.getBrush(), TerrainEditEvent(), true, TerrainAction::Begin);
      for (U32 i = 0; i < repeats; i++)
         current->process(mEditor.getBrush(), TerrainEditEvent(), false, TerrainAction::Update);
      current->process(mEditor.getBrush(), TerrainEditEvent(), false, TerrainAction::End);
      mEditor.endUndoSelection();
      // The rebuild comes after the stroke has closed. Passing the editor's own flag asks for the
      // material update only when the stroke made one necessary.
      mEditor.flushGridUpdate(mEditor.mNeedsMaterialUpdate);
   }
   /// Undo gives the maps from before, redo those after, undo again those from before.
   void expectUndoRedo(UndoManager* manager, const std::vector<U16>& beforeHeights,
                       const std::vector<U8>& beforeLayers)
   {
      // The maps after the edit are read here, so the call must come straight after the edit and
      // with exactly one action on the undo stack. It ends on an undo: the block is back in its
      // old state and the action waits on the redo side, so a caller that needs the edit again
      // must redo it.
      const std::vector<U16> afterHeights = heights(mBlock);
      const std::vector<U8> afterLayers = layers(mBlock);
      ASSERT_EQ(1u, manager->undoStack().size());
      EXPECT_EQ(String("Terrain Editor Action"), manager->undoStack()[0]->actionName());
      manager->undo();
      EXPECT_EQ(beforeHeights, heights(mBlock));
      EXPECT_EQ(beforeLayers, layers(mBlock));
      manager->redo();
      EXPECT_EQ(afterHeights, heights(mBlock));
      EXPECT_EQ(afterLayers, layers(mBlock));
      // The second undo matters because a run swaps the held values with the block's. A record
      // that only copied its values out would pass the first undo and fail at the redo or here.
      manager->undo();
      EXPECT_EQ(beforeHeights, heights(mBlock));
      EXPECT_EQ(beforeLayers, layers(mBlock));
   }

   // Not owned by the fixture, and not cleared when the block is deleted: the test that deletes
   // its block stops using this pointer afterwards.
   TerrainBlock* mBlock = nullptr;
   // GoogleTest creates a new fixture object for each test, so brush settings, chosen action and
   // selection start from their defaults each time.
   TerrainEditorData mEditor;
};
} // namespace

TEST_F(TerrainActionTest, EachStrokeRecordsEveryVertexItsBrushTouched)
{
   // Repeats over an unmoved brush add nothing to the record; a new stroke over the same brush
   // records it again; a brush moved within a stroke adds its new vertices.
   ASSERT_NE(nullptr, ground(50.0f));
   UndoManager* manager = undoManager();
   // Looks at the newest action on the undo stack, so it describes a stroke only once
   // endUndoSelection has run. The reference points into that action and is good only as long as
   // the manager keeps it.
   auto lastRecord = [&]() -> const Selection&
   {
      const TerrainEditorUndoAction* action =
          dynamic_cast<const TerrainEditorUndoAction*>(manager->undoStack().last());
      EXPECT_NE(nullptr, action);
      return action->selection();
   };
   brushAt(10, 10, 5);
   // maps[0] is the untouched ground and maps[k] the heights after stroke k. With four listed
   // strokes and the moved one it ends with six entries, which the loops below walk back and
   // forth.
   std::vector<std::vector<U16>> maps{heights(mBlock)};
   const struct
   {
      const char* action;
      U32 repeats;
   } strokes[] = {{"raiseHeight", 2}, {"lowerHeight", 1}, {"raiseHeight", 0}, {"raiseHeight", 3}};
   for (const auto& row : strokes)
   {
      stroke(row.action, row.repeats);
      // A brush of 5 by 5 touches 25 vertices, and the count stays 25 whether the stroke had no
      // repeats or three.
      EXPECT_EQ(25u, lastRecord().size()) << row.action;
      EXPECT_NE(maps.back(), heights(mBlock)) << row.action;
      maps.push_back(heights(mBlock));
   }

   ASSERT_TRUE(mEditor.setAction("raiseHeight"));
   TerrainAction* raise = mEditor.getCurrentAction();
   mEditor.beginUndoSelection();
   raise->process(mEditor.getBrush(), TerrainEditEvent(), true, TerrainAction::Begin);
   raise->process(mEditor.getBrush(), TerrainEditEvent(), false, TerrainAction::Update);
   // The brush moves in the middle of the open stroke, from columns 8 to 12 onto columns 11 to 15.
   // Columns 11 and 12 are already recorded, so three new columns of 5 vertices join the first 25,
   // which gives the 40 expected below.
   brushAt(13, 10, 5);
   raise->process(mEditor.getBrush(), TerrainEditEvent(), true, TerrainAction::Update);
   raise->process(mEditor.getBrush(), TerrainEditEvent(), false, TerrainAction::Update);
   mEditor.endUndoSelection();
   mEditor.flushGridUpdate(false);
   EXPECT_EQ(40u, lastRecord().size());
   maps.push_back(heights(mBlock));

   // Five undos step from maps[5] down to maps[0], then five redos climb back. Since the strokes
   // overlap, each record must hold the heights its own stroke found, not those of the original
   // ground.
   for (size_t k = maps.size() - 1; k > 0; k--)
   {
      manager->undo();
      EXPECT_EQ(maps[k - 1], heights(mBlock)) << k;
   }
   for (size_t k = 1; k < maps.size(); k++)
   {
      manager->redo();
      EXPECT_EQ(maps[k], heights(mBlock)) << k;
   }
}

TEST_F(TerrainActionTest, AMovingStrokeRecordsWhatAddingEachBrushSampleRecords)
{
   // A raise and a lower stroke whose brush creeps, stays, jumps past itself, goes back, leaves the
   // block's edge and crosses the seam onto a second block, against a record built by adding every
   // sample of the brush before each step: the same samples, in the same order, on the same chains.
   auto height = [](U32 x, U32 y) { return 40.0f + F32((x * 7 + y * 3) % 19) * 0.25f; };
   // The heights vary from vertex to vertex between 40 and 44.5, so a sample stored in the wrong
   // place would show. They go in steps of 0.25, which the 1/32 storage steps hold exactly.
   TerrainBlock* left = block("RecordLeft", makeFile(64, height, nullptr, {"Grass", "Rock"}));
   TerrainBlock* right =
       block("RecordRight", makeFile(64, height, nullptr, {"Grass", "Rock"}), 1.0f, "63 0 0");
   ASSERT_TRUE(left && right);
   mEditor.attachBlock(left);
   mEditor.attachBlock(right);
   mBlock = left;
   UndoManager* manager = undoManager();
   mEditor.setBrushSize(7, 6);
   // The repeated point is the brush staying; the step from 12.3 to 30 is wider than the 7 columns
   // of the brush, so nothing overlaps; the points at 1 and 0 hang over the block's corner; from
   // 62 to 66 the path passes the seam at x = 63, and from 76 to 60 it comes back.
   Point2F path[] = {{10.0f, 10.0f}, {11.0f, 10.0f}, {12.3f, 11.4f}, {12.3f, 11.4f}, {30.0f, 12.0f},
                     {28.0f, 11.0f}, {11.0f, 10.0f}, {1.0f, 2.0f},   {0.0f, 0.0f},   {56.0f, 20.0f},
                     {62.0f, 21.0f}, {66.0f, 22.0f}, {76.0f, 22.0f}, {60.0f, 20.0f}, {20.0f, 60.0f}};
   // The second raise stroke goes back along the path: a new record, starting where the first
   // raise stroke ended.
   U32 made = 0;
   for (const char* name : {"raiseHeight", "lowerHeight", "raiseHeight"})
   {
      SCOPED_TRACE(name);
      if (made++ == 2)
         std::reverse(std::begin(path), std::end(path));
      ASSERT_TRUE(mEditor.setAction(name));
      TerrainAction* action = mEditor.getCurrentAction();
      Selection expected;
      mEditor.beginUndoSelection();
      bool first = true;
      for (const Point2F& at : path)
      {
         const Point3F point(at.x, at.y, 1000.0f);
         mEditor.setMousePos(point);
         Brush* brush = mEditor.getBrush();
         // The block is looked up again at each point, so past the seam the brush takes its
         // samples from the second block and one record mixes samples of both.
         brush->setBlock(mEditor.findTerrainBelow(point));
         brush->setPosition(point);
         // The samples are added before the action runs, while they still carry the heights from
         // before this step. Added afterwards they would hold edited heights, and the comparison
         // would be with values that undo could not restore.
         for (const GridInfo& sample : *brush)
            expected.add(sample);
         // Each point gets a call with a moved brush and then one with an unmoved brush. The
         // second must leave the record alone, although it changes the heights again.
         action->process(brush, TerrainEditEvent(), true,
                         first ? TerrainAction::Begin : TerrainAction::Update);
         action->process(brush, TerrainEditEvent(), false, TerrainAction::Update);
         mEditor.flushGridUpdate(false);
         first = false;
      }
      action->process(mEditor.getBrush(), TerrainEditEvent(), false, TerrainAction::End);
      // The record is read while the stroke is still open; closing it hands the selection over, so
      // the comparisons have to stand before endUndoSelection.
      const Selection& record = *mEditor.getUndoSelection();
      ASSERT_EQ(expected.size(), record.size());
      for (U32 k = 0; k < record.size(); k++)
      {
         SCOPED_TRACE(k);
         expectSameSample(expected[k], record[k]);
      }
      // Equal samples in equal order could still hang on different hash chains, so the first entry
      // of each bucket is compared as well.
      for (U32 bucket = 0; bucket < Selection::BucketCount; bucket++)
         EXPECT_EQ(expected.bucketHead(bucket), record.bucketHead(bucket)) << bucket;
      const std::vector<U16> afterLeft = heights(left), afterRight = heights(right);
      mEditor.endUndoSelection();
      // The pair ends on the redo, so the next stroke starts from the edited heights and not from
      // the original ones.
      manager->undo();
      manager->redo();
      EXPECT_EQ(afterLeft, heights(left));
      EXPECT_EQ(afterRight, heights(right));
   }
}

TEST_F(TerrainActionTest, ActionsAreListedInOrderAndChosenByName)
{
   const char* names[] = {"select",        "deselect",          "clear",          "softSelect",
                          "outlineSelect", "paintMaterial",     "clearMaterials", "raiseHeight",
                          "lowerHeight",   "setHeight",         "setEmpty",       "clearEmpty",
                          "scaleHeight",   "brushAdjustHeight", "adjustHeight",   "flattenHeight",
                          "smoothHeight",  "paintNoise"};
   // The order is part of what is checked, since callers reach the names by index. An index past
   // the end, 18 or the 4294967295 that -1 becomes, gives an empty text and not a null pointer.
   ASSERT_EQ(18u, mEditor.getNumActions());
   for (U32 i = 0; i < 18; i++)
      EXPECT_STREQ(names[i], mEditor.getActionName(i));
   EXPECT_STREQ("", mEditor.getActionName(18));
   EXPECT_STREQ("", mEditor.getActionName(U32(-1)));
   EXPECT_STREQ("select", mEditor.getCurrentAction()->getName());
   // Names match without regard to case, and getName gives back the registered spelling. A name
   // that is not found returns false and leaves the earlier choice in place.
   EXPECT_TRUE(mEditor.setAction("RAISEHEIGHT"));
   EXPECT_STREQ("raiseHeight", mEditor.getCurrentAction()->getName());
   EXPECT_FALSE(mEditor.setAction("nothing"));
   EXPECT_STREQ("raiseHeight", mEditor.getCurrentAction()->getName());
}

TEST_F(TerrainActionTest, BrushAndSlopeSettersClamp)
{
   const struct
   {
      S32 w, h;
      Point2I size;
   } sizes[] = {{0, 0, {1, 1}}, {100, 100, {48, 48}}, {5, 5, {5, 5}}, {3, 7, {3, 7}}, {-4, 60, {1, 48}}};
   // Each side is clamped by itself to 1 to 48, so -4 by 60 becomes 1 by 48. The brush must take
   // the clamped size too, not just the editor's copy.
   for (const auto& row : sizes)
   {
      mEditor.setBrushSize(row.w, row.h);
      EXPECT_EQ(row.size, mEditor.getBrushSize()) << row.w << " " << row.h;
      EXPECT_EQ(row.size, mEditor.getBrush()->getSize());
   }

   mEditor.setBrushPressure(2.0f);
   EXPECT_EQ(1.0f, mEditor.getBrushPressure());
   mEditor.setBrushPressure(0.0f);
   EXPECT_EQ(0.01f, mEditor.getBrushPressure());
   // The flag is cleared by hand to watch the next setter alone. Setting the pressure it already
   // has leaves the flag down, while the softness, which really changes to 0.01, raises it.
   mEditor.mBrushChanged = false;
   mEditor.setBrushPressure(0.01f);
   EXPECT_FALSE(mEditor.mBrushChanged);
   mEditor.setBrushSoftness(-1.0f);
   EXPECT_EQ(0.01f, mEditor.getBrushSoftness());
   EXPECT_TRUE(mEditor.mBrushChanged);
   // Not a number leaves both as they were: every brush weight would be not a number.
   mEditor.mBrushChanged = false;
   mEditor.setBrushPressure(std::nanf(""));
   mEditor.setBrushSoftness(std::nanf(""));
   EXPECT_EQ(0.01f, mEditor.getBrushPressure());
   EXPECT_EQ(0.01f, mEditor.getBrushSoftness());
   EXPECT_FALSE(mEditor.mBrushChanged);

   // Each slope setter returns the angle it stored, and neither limit may pass the other: with the
   // maximum at 30 a minimum of 45 becomes 30, and with the minimum at 20 a maximum of 10 becomes
   // 20. The outer bounds are 0 and 90.
   EXPECT_EQ(30.0f, mEditor.setSlopeLimitMaxAngle(30.0f));
   EXPECT_EQ(30.0f, mEditor.setSlopeLimitMinAngle(45.0f));
   EXPECT_EQ(0.0f, mEditor.setSlopeLimitMinAngle(-5.0f));
   EXPECT_EQ(90.0f, mEditor.setSlopeLimitMaxAngle(120.0f));
   mEditor.setSlopeLimitMinAngle(20.0f);
   EXPECT_EQ(20.0f, mEditor.setSlopeLimitMaxAngle(10.0f));
}

TEST_F(TerrainActionTest, RaiseAddsAThirdOfTheStepPerApplication)
{
   ASSERT_NE(nullptr, ground(50.0f));
   UndoManager* manager = undoManager();
   brushAt(10, 10);
   const std::vector<U16> before = heights(mBlock);
   const std::vector<U8> beforeLayers = layers(mBlock);
   // The conversion cuts off the fraction: 50.3333 times 32 is 1610.67 and is stored as 1610,
   // which reads back as 50.3125. The next assertion shows that a brush of one vertex leaves its
   // neighbour alone.
   stroke("raiseHeight");
   // 50 + 10 / 30, stored in 1/32 steps.
   EXPECT_EQ(U16((50.0 + 10.0 / 30.0) * 32.0), mBlock->file()->getHeight(10, 10));
   EXPECT_EQ(50.0f, heightAt(mBlock, 11, 10));
   expectUndoRedo(manager, before, beforeLayers);

   // Every repeat adds another step; the release adds none.
   manager->clearAll();
   stroke("raiseHeight", 2);
   // The press and two repeats make three applications of 1/3 each. Even if each lost its
   // fraction, three times 10/32 would give 50.9375, which is just inside the tolerance of 1/16.
   EXPECT_NEAR(51.0f, heightAt(mBlock, 10, 10), 1.0f / 16.0f);
   ASSERT_EQ(1u, manager->undoStack().size());
   manager->undo();
   EXPECT_EQ(before, heights(mBlock));
}

TEST_F(TerrainActionTest, RaiseAndLowerAreBoundedByTheCentre)
{
   ASSERT_NE(nullptr, ground(0.2f));
   undoManager();
   brushAt(10, 10, 5);
   // Lowering never goes below 0.
   stroke("lowerHeight", 3);
   for (S32 x = 8; x <= 12; x++)
      EXPECT_EQ(0.0f, heightAt(mBlock, x, 10));

   // A tall vertex beside the centre is not raised past centre + step, nor lowered below it.
   GridInfo tall;
   // Sets up one tall vertex by a direct write, outside any stroke, so there is no undo record for
   // it. The brush holds samples read earlier and must be rebuilt, or the next stroke would still
   // see the old height.
   mEditor.getGridInfo(GridPos(11, 10), mBlock, tall);
   mEditor.setGridHeight(tall, 20.0f);
   mEditor.getBrush()->rebuild();
   stroke("raiseHeight");
   EXPECT_EQ(20.0f, heightAt(mBlock, 11, 10));
   // One application moves a vertex by this value / 30 times its weight, so 300 gives a step of
   // 10. The vertex next to the centre of a brush 5 wide has the weight 0.6 and goes from 20 to
   // 14.
   mEditor.mAdjustHeightVal = 300.0f;
   stroke("lowerHeight");
   EXPECT_GE(heightAt(mBlock, 11, 10), 0.0f);
   EXPECT_NEAR(20.0f - 10.0f * 0.6f, heightAt(mBlock, 11, 10), 1.0f / 16.0f);
}

TEST_F(TerrainActionTest, FlattenSmoothScaleAndSetOnTheSelection)
{
   ASSERT_NE(nullptr, ground(0.0f));
   UndoManager* manager = undoManager();
   // Writes a height and adds the vertex to the editor's selection. The sample was read before the
   // write, so its own height is set by hand; otherwise the selection would carry the old value
   // into the action.
   auto select = [&](S32 x, F32 height, bool primary, F32 weight)
   {
      GridInfo s;
      mEditor.getGridInfo(GridPos(x, 3), mBlock, s);
      mEditor.setGridHeight(s, height);
      s.height = height;
      s.primarySelect = primary;
      s.weight = weight;
      mEditor.mDefaultSel.add(s);
   };
   // Samples keep the height they had when they were added, so after an undo the selection is
   // emptied and filled again from the block's present heights.
   auto selectAll = [&]
   {
      mEditor.mDefaultSel.reset();
      select(1, heightAt(mBlock, 1, 3), true, 1.0f);
      select(2, heightAt(mBlock, 2, 3), true, 1.0f);
      select(3, heightAt(mBlock, 3, 3), false, 0.5f);
      mEditor.flushGridUpdate(false);
   };
   select(1, 0.0f, true, 1.0f);
   select(2, 10.0f, true, 1.0f);
   select(3, 20.0f, false, 0.5f);
   mEditor.flushGridUpdate(false);
   const std::vector<U16> before = heights(mBlock);

   // The target is the mean of the primary samples alone, (0 + 10) / 2 = 5. The third vertex has
   // half the weight and goes half of the way, from 20 to 12.5.
   mEditor.processAction("flattenHeight");
   EXPECT_EQ(5.0f, heightAt(mBlock, 1, 3));
   EXPECT_EQ(5.0f, heightAt(mBlock, 2, 3));
   EXPECT_EQ(12.5f, heightAt(mBlock, 3, 3));
   expectUndoRedo(manager, before, layers(mBlock));
   manager->clearAll();

   // Smooth with a factor above 1 moves each vertex to the mean times its weight; the field keeps 1.
   selectAll();
   // The factor is clamped to 1 and the clamped value is written back to the field. The mean of
   // all three heights is 10; the two full weights land on it, and the half weight goes from 20 to
   // 15.
   mEditor.mSmoothFactor = 3.0f;
   mEditor.processAction("smoothHeight");
   EXPECT_EQ(1.0f, mEditor.mSmoothFactor);
   EXPECT_EQ(10.0f, heightAt(mBlock, 1, 3));
   EXPECT_EQ(10.0f, heightAt(mBlock, 2, 3));
   EXPECT_EQ(15.0f, heightAt(mBlock, 3, 3));
   manager->undo();
   EXPECT_EQ(before, heights(mBlock));

   // Scale and set ignore the weights.
   selectAll();
   // With its weight of 0.5 the third vertex would reach only 25; it reaches 30, the full 20 times
   // 1.5.
   mEditor.mScaleVal = 1.5f;
   mEditor.processAction("scaleHeight");
   EXPECT_EQ(15.0f, heightAt(mBlock, 2, 3));
   EXPECT_EQ(30.0f, heightAt(mBlock, 3, 3));
   mEditor.mSetHeightVal = 7.0f;
   mEditor.processAction("setHeight");
   for (S32 x = 1; x <= 3; x++)
      EXPECT_EQ(7.0f, heightAt(mBlock, x, 3));
   EXPECT_EQ(0.0f, heightAt(mBlock, 4, 3));
   // Only scale and set are counted: the smoothing was undone before and is no longer on the undo
   // side. Two undos therefore lead back to the starting heights.
   EXPECT_EQ(2u, manager->undoStack().size());
   manager->undo();
   manager->undo();
   EXPECT_EQ(before, heights(mBlock));
}

TEST_F(TerrainActionTest, FlattenWithoutPrimarySamplesChangesNothing)
{
   ASSERT_NE(nullptr, ground(3.0f));
   UndoManager* manager = undoManager();
   GridInfo s;
   mEditor.getGridInfo(GridPos(4, 4), mBlock, s);
   // Without a primary sample there is no mean to flatten towards, so neither the height changes
   // nor an empty action lands on the undo stack.
   s.primarySelect = false;
   s.weight = 0.5f;
   mEditor.mDefaultSel.add(s);
   mEditor.processAction("flattenHeight");
   EXPECT_EQ(3.0f, heightAt(mBlock, 4, 4));
   EXPECT_TRUE(manager->undoStack().empty());
}

TEST_F(TerrainActionTest, PaintMaterialFollowsIndexPressureHolesAndSlope)
{
   // A flat half and a steep ramp (x > 16 rises 2 per square: 63 degrees).
   mBlock =
       block("Painted", makeFile(
                            32, [](U32 x, U32) { return x > 16 ? F32(x - 16) * 2.0f : 0.0f; },
                            [](U32 x, U32 y) { return U8(x == 3 && y == 3 ? 255 : 0); }, {"Grass", "Rock"}));
   ASSERT_NE(nullptr, mBlock);
   mEditor.attachBlock(mBlock);
   UndoManager* manager = undoManager();
   // The brush covers columns and rows 1 to 5 and so includes the hole at (3, 3), which painting
   // must leave at 255.
   brushAt(3, 3, 5);
   const std::vector<U8> before = layers(mBlock);

   // No index, the hole's own value (painting would cut holes without rebuilding the squares)
   // and an index past a layer byte paint nothing.
   for (S32 index : {-1, 255, 256})
   {
      SCOPED_TRACE(index);
      // The index is wider than a layer byte: 256 cut to a byte would be 0 and would paint the
      // first material.
      mEditor.mPaintIndex = index;
      stroke("paintMaterial");
      EXPECT_EQ(before, layers(mBlock));
      EXPECT_TRUE(manager->undoStack().empty());
   }

   mEditor.mPaintIndex = 1;
   stroke("paintMaterial");
   for (S32 x = 1; x <= 5; x++)
      for (S32 y = 1; y <= 5; y++)
         EXPECT_EQ(x == 3 && y == 3 ? 255 : 1, mBlock->file()->getLayerIndex(x, y)) << x << " " << y;
   // Painting does not touch heights, so the present ones serve as those from before.
   expectUndoRedo(manager, heights(mBlock), before);
   manager->clearAll();

   // Slopes of 30 to 90 degrees only: the flat vertices stay, the ramp's take the paint.
   mEditor.setSlopeLimitMinAngle(30.0f);
   // A brush of 9 around column 16 covers columns 12 to 20 and so reaches both the flat part and
   // the ramp. Column 13 is checked for the first and column 19 for the second.
   brushAt(16, 8, 9);
   stroke("paintMaterial");
   EXPECT_EQ(0, mBlock->file()->getLayerIndex(13, 8));
   EXPECT_EQ(1, mBlock->file()->getLayerIndex(19, 8));
   // The limit has to go back to 0 here, because the pressure check below paints flat ground,
   // which a minimum of 30 degrees would refuse.
   mEditor.setSlopeLimitMinAngle(0.0f);
   manager->undo();
   EXPECT_EQ(before, layers(mBlock));

   // Pressure is the chance per vertex: with a seeded generator, some but not all are painted.
   mEditor.setBrushPressure(0.5f);
   brushAt(8, 8, 9);
   // The seed makes the run repeatable. Of the 81 vertices about half are expected, and the wide
   // bounds below only rule out that hardly any or nearly all were painted.
   globalRandomGenerator.reseed(1376312589);
   stroke("paintMaterial");
   U32 painted = 0;
   for (S32 x = 4; x <= 12; x++)
      for (S32 y = 4; y <= 12; y++)
         painted += mBlock->file()->getLayerIndex(x, y) == 1;
   EXPECT_GT(painted, 10u);
   EXPECT_LT(painted, 71u);
}

TEST_F(TerrainActionTest, HolesAreCutAndFilledAndUndone)
{
   ASSERT_NE(nullptr, ground(4.0f));
   UndoManager* manager = undoManager();
   brushAt(6, 6, 3);
   const std::vector<U8> before = layers(mBlock);
   stroke("setEmpty");
   EXPECT_TRUE(mEditor.mIsMissionDirty);
   EXPECT_EQ(255, mBlock->file()->getLayerIndex(6, 6));
   // The layer value alone does not make the hole: the square's flags have to be rebuilt from it,
   // and they are checked separately after the cut, the undo and the fill.
   EXPECT_TRUE(mBlock->file()->findSquare(0, 6, 6)->flags & (SquareEmpty | SquareHasEmpty));
   expectUndoRedo(manager, heights(mBlock), before);
   // The undone hole is gone from the squares too.
   EXPECT_FALSE(mBlock->file()->findSquare(0, 6, 6)->flags & (SquareEmpty | SquareHasEmpty));

   // The undo check left the hole closed, so it is cut again by redo before there is something to
   // fill.
   manager->redo();
   stroke("clearEmpty");
   EXPECT_EQ(0, mBlock->file()->getLayerIndex(6, 6));
   EXPECT_FALSE(mBlock->file()->findSquare(0, 6, 6)->flags & (SquareEmpty | SquareHasEmpty));
   stroke("clearMaterials");
   EXPECT_EQ(before, layers(mBlock));
}

TEST_F(TerrainActionTest, SoftSelectGrowsTheSelectionAlongTheCurve)
{
   ASSERT_NE(nullptr, ground(1.0f, 64, 2.0f));
   GridInfo centre;
   mEditor.getGridInfo(GridPos(32, 32), mBlock, centre);
   centre.weight = 0.3f;
   mEditor.mDefaultSel.add(centre);

   // A radius of 0 adds no neighbours, so the selection keeps its single sample.
   mEditor.mSoftSelectRadius = 0.0f;
   mEditor.processAction("softSelect");
   EXPECT_EQ(1u, mEditor.mDefaultSel.size());

   // Squares are 2 units wide, so the radius of 50 reaches 25 vertices. Vertex 42 is 10 vertices
   // or 20 units away, 0.4 of the radius, and gets the weight 0.6. The centre's own 0.3 is
   // replaced by 1 and it becomes the primary sample.
   mEditor.mSoftSelectRadius = 50.0f;
   mEditor.processAction("softSelect");
   GridInfo got;
   ASSERT_TRUE(mEditor.mDefaultSel.getSample(GridPos(32, 32), got));
   EXPECT_TRUE(got.primarySelect);
   EXPECT_EQ(1.0f, got.weight);
   // 25 vertices away is 50 world units: the curve's end; 26 is past the radius.
   ASSERT_TRUE(mEditor.mDefaultSel.getSample(GridPos(57, 32), got));
   EXPECT_NEAR(0.0f, got.weight, 1e-5f);
   EXPECT_FALSE(got.primarySelect);
   EXPECT_EQ(-1, mEditor.mDefaultSel.lookup(58, 32));
   ASSERT_TRUE(mEditor.mDefaultSel.getSample(GridPos(42, 32), got));
   EXPECT_NEAR(0.6f, got.weight, 1e-4f);
   // Nothing is recorded or written.
   EXPECT_EQ(1.0f, heightAt(mBlock, 42, 32));

   // Resetting the weights keeps the primary sample alone; the other form keeps all, none primary.
   const U32 grown = mEditor.mDefaultSel.size();
   mEditor.resetSelWeights(false);
   EXPECT_EQ(grown, mEditor.mDefaultSel.size());
   for (const GridInfo& s : mEditor.mDefaultSel)
      ASSERT_TRUE(!s.primarySelect && s.weight == 1.0f);
   mEditor.mDefaultSel.reset();
   // The selection is rebuilt from the saved centre because the call before cleared every primary
   // mark, and the other form of the reset needs one to keep.
   mEditor.mDefaultSel.add(centre);
   mEditor.processAction("softSelect");
   mEditor.resetSelWeights(true);
   ASSERT_EQ(1u, mEditor.mDefaultSel.size());
   EXPECT_EQ(1.0f, mEditor.mDefaultSel[0].weight);
   EXPECT_EQ(32, mEditor.mDefaultSel[0].pos.x);
}

TEST_F(TerrainActionTest, SoftSelectFilterRefusesValuesThatAreNotNumbers)
{
   // Such a value makes every weight read from the curve not a number, and every edit through it
   // writes nothing: the curve stays as it was, with one error for each text refused.
   ASSERT_NE(nullptr, ground(1.0f, 64, 2.0f));
   mEditor.mSoftSelectFilter = "1 0.5 0";
   // The third text contains no word for infinity, but -1e39 is beyond the range of a 32-bit
   // float, about 3.4e38, and becomes infinite when it is converted.
   const char* refused[] = {"1 nan 0", "inf 0.5 0", "1 0.5 -1e39"};
   for (const char* text : refused)
   {
      SCOPED_TRACE(text);
      mEditor.mDefaultSel.reset();
      GridInfo centre;
      mEditor.getGridInfo(GridPos(32, 32), mBlock, centre);
      mEditor.mDefaultSel.add(centre);
      mEditor.mSoftSelectFilter = text;
      VL2Test::ConsoleCapture console;
      console.clear();
      mEditor.processAction("softSelect");
      // The curve is asked for once more on purpose: a text that was already refused must not
      // print its error a second time.
      mEditor.softSelectCurve();
      EXPECT_EQ(1u, console.lines().size());
      EXPECT_TRUE(console.contains("softSelectFilter"));
      GridInfo got;
      ASSERT_TRUE(mEditor.mDefaultSel.getSample(GridPos(44, 32), got));
      EXPECT_NEAR(0.5f, got.weight, 0.05f);
      for (const GridInfo& s : mEditor.mDefaultSel)
         ASSERT_TRUE(std::isfinite(s.weight));

      // Brush weights depend on the same curve, so a brush built while the refused text is set
      // must have finite weights as well.
      brushAt(20, 20, 5, "ellipse");
      for (const GridInfo& s : *mEditor.getBrush())
         ASSERT_TRUE(std::isfinite(s.weight));
   }
   // A good text is taken again.
   mEditor.mSoftSelectFilter = "0 0 0";
   mEditor.mDefaultSel.reset();
   GridInfo centre;
   mEditor.getGridInfo(GridPos(32, 32), mBlock, centre);
   mEditor.mDefaultSel.add(centre);
   mEditor.processAction("softSelect");
   GridInfo got;
   ASSERT_TRUE(mEditor.mDefaultSel.getSample(GridPos(44, 32), got));
   EXPECT_EQ(0.0f, got.weight);
}

TEST_F(TerrainActionTest, SelectDeselectAndClearWorkOnTheCurrentSelection)
{
   ASSERT_NE(nullptr, ground());
   brushAt(10, 10, 3);
   stroke("select");
   EXPECT_EQ(9u, mEditor.mDefaultSel.size());
   // One column further the brush shares 6 of its 9 vertices with the selection. Selecting with
   // the modifier takes those 6 out and leaves 3; the plain select then adds all 9 for 12, and
   // deselect removes them for 3 again.
   brushAt(11, 10, 3);
   ASSERT_TRUE(mEditor.setAction("select"));
   TerrainEditEvent ctrl;
   ctrl.modifier = 0x04;
   mEditor.getCurrentAction()->process(mEditor.getBrush(), ctrl, true, TerrainAction::Update);
   EXPECT_EQ(3u, mEditor.mDefaultSel.size());
   stroke("select");
   EXPECT_EQ(12u, mEditor.mDefaultSel.size());
   stroke("deselect");
   EXPECT_EQ(3u, mEditor.mDefaultSel.size());
   // Choosing this action already empties the selection; no process call is needed.
   ASSERT_TRUE(mEditor.setAction("clear"));
   EXPECT_TRUE(mEditor.mDefaultSel.empty());
   stroke("select");
   TerrainEditEvent shift;
   // With this modifier the press keeps the 9 selected samples; the same press without it clears
   // them.
   shift.modifier = 0x01;
   mEditor.setAction("outlineSelect");
   mEditor.getCurrentAction()->process(mEditor.getBrush(), shift, true, TerrainAction::Begin);
   EXPECT_EQ(9u, mEditor.mDefaultSel.size());
   mEditor.getCurrentAction()->process(mEditor.getBrush(), TerrainEditEvent(), true, TerrainAction::Begin);
   EXPECT_TRUE(mEditor.mDefaultSel.empty());
}

TEST_F(TerrainActionTest, PaintNoiseAddsTheSeededField)
{
   ASSERT_NE(nullptr, ground(100.0f));
   undoManager();
   brushAt(5, 5, 1);
   auto* noise = static_cast<PaintNoiseAction*>(mEditor.findAction("paintNoise"));
   ASSERT_NE(nullptr, noise);
   // The stroke's press reseeds from the sim clock.
   Sim::advanceTime(1234);
   ASSERT_TRUE(mEditor.setAction("paintNoise"));
   mEditor.beginUndoSelection();
   noise->process(mEditor.getBrush(), TerrainEditEvent(), true, TerrainAction::Begin);
   mEditor.endUndoSelection();
   // The field is read after the press, so it is the one the press has seeded. The scale is
   // negative, so subtracting its product with the maximum adds to the height.
   const F32 expected = 100.0f + noise->fieldAt(5, 5) - noise->scale() * noise->maxNoise();
   EXPECT_NEAR(expected, heightAt(mBlock, 5, 5), 1.0f / 32.0f);
   EXPECT_LT(noise->scale(), 0.0f);
}

TEST_F(TerrainActionTest, BrushAdjustDragsHeightsAlongTheUpAxis)
{
   ASSERT_NE(nullptr, ground(10.0f));
   UndoManager* manager = undoManager();
   brushAt(8, 8, 3);
   const std::vector<U16> before = heights(mBlock);
   ASSERT_TRUE(mEditor.setAction("brushAdjustHeight"));
   TerrainAction* action = mEditor.getCurrentAction();

   // A press that misses the terrain gives no plane: the drag moves nothing.
   TerrainEditEvent miss;
   // The ray starts above the ground and points up, so it hits nothing.
   miss.pos = Point3F(8.0f, 8.0f, 100.0f);
   miss.vec = Point3F(0.0f, 0.0f, 1.0f);
   mEditor.beginUndoSelection();
   action->process(mEditor.getBrush(), miss, true, TerrainAction::Begin);
   TerrainEditEvent drag;
   // This ray runs level along +y at the height 15 and crosses the plane y = 8 there. The press
   // below hits the ground at 10, so the drag amounts to 5.
   drag.pos = Point3F(8.0f, -20.0f, 15.0f);
   drag.vec = Point3F(0.0f, 1.0f, 0.0f);
   action->process(mEditor.getBrush(), drag, true, TerrainAction::Update);
   action->process(mEditor.getBrush(), drag, false, TerrainAction::End);
   mEditor.endUndoSelection();
   EXPECT_EQ(before, heights(mBlock));

   // With the camera looking along +y the plane is y = 8: a ray crossing it 5 above the press
   // raises every vertex by 5 times its weight.
   TerrainEditEvent press;
   press.pos = Point3F(8.0f, 8.0f, 100.0f);
   press.vec = Point3F(0.0f, 0.0f, -1.0f);
   mEditor.beginUndoSelection();
   action->process(mEditor.getBrush(), press, true, TerrainAction::Begin);
   EXPECT_TRUE(mEditor.mBrushPinned);
   action->process(mEditor.getBrush(), drag, true, TerrainAction::Update);
   EXPECT_NEAR(15.0f, heightAt(mBlock, 8, 8), 1.0f / 32.0f);
   // The vertex beside the centre of a brush 3 wide has the weight 1/3 and rises by 5/3.
   EXPECT_NEAR(10.0f + 5.0f / 3.0f, heightAt(mBlock, 7, 8), 1.0f / 16.0f);
   // The two extreme drags show the limits of a height: far up it stops at 2047, far down at 0.
   drag.pos.z = 9000.0f;
   action->process(mEditor.getBrush(), drag, true, TerrainAction::Update);
   EXPECT_EQ(2047.0f, heightAt(mBlock, 8, 8));
   drag.pos.z = -9000.0f;
   action->process(mEditor.getBrush(), drag, true, TerrainAction::Update);
   EXPECT_EQ(0.0f, heightAt(mBlock, 8, 8));
   drag.pos.z = 12.0f;
   action->process(mEditor.getBrush(), drag, true, TerrainAction::Update);
   action->process(mEditor.getBrush(), drag, false, TerrainAction::End);
   mEditor.endUndoSelection();
   mEditor.flushGridUpdate(false);
   // The check needs exactly one action on the stack, so it also shows that the press which missed
   // recorded nothing and that the whole drag became a single record.
   expectUndoRedo(manager, before, layers(mBlock));

   // A scripted application does nothing.
   manager->clearAll();
   mEditor.mProcessUsesBrush = true;
   mEditor.processAction("brushAdjustHeight");
   EXPECT_TRUE(manager->undoStack().empty());
}

TEST_F(TerrainActionTest, ScriptedApplicationsReportTheirErrors)
{
   mEditor.processAction("");
   EXPECT_TRUE(printed("TerrainEditor::processAction: not attached to a terrain block!"));
   ASSERT_NE(nullptr, ground());
   UndoManager* manager = undoManager();
   // An unknown name is reported together with the name itself. This check needs an attached
   // block, since without one the call ends at the error tested first.
   mEditor.processAction("wobble");
   EXPECT_TRUE(printed("TerrainEditor::cProcessAction: invalid action name 'wobble'."));
   // An empty selection without the brush changes nothing and records nothing.
   mEditor.processAction("setHeight");
   EXPECT_TRUE(manager->undoStack().empty());
   EXPECT_EQ(50.0f, heightAt(mBlock, 0, 0));

   // With processUsesBrush the brush takes the action.
   brushAt(2, 2, 1);
   mEditor.mProcessUsesBrush = true;
   mEditor.processAction("setHeight");
   EXPECT_EQ(100.0f, heightAt(mBlock, 2, 2));
   EXPECT_EQ(1u, manager->undoStack().size());
   EXPECT_TRUE(mEditor.mIsDirty);
}

TEST_F(TerrainActionTest, WithoutTheUndoManagerTheStrokeStays)
{
   ASSERT_NE(nullptr, ground(50.0f));
   // The fixture's undo manager is deliberately not created in this test. The edit must stay on
   // the block, the error must be printed, and the open selection must still be let go.
   brushAt(4, 4);
   takeLines();
   stroke("raiseHeight");
   EXPECT_TRUE(printed("TerrainEditor::submitUndo() - EUndoManager not found!"));
   EXPECT_GT(heightAt(mBlock, 4, 4), 50.0f);
   EXPECT_EQ(nullptr, mEditor.getUndoSelection());
}

TEST_F(TerrainActionTest, StrokesAcrossASeamReachBothBlocks)
{
   TerrainBlock* left = block("SeamLeft", makeFile(16, [](U32, U32) { return 20.0f; }));
   TerrainBlock* right = block("SeamRight", makeFile(16, [](U32, U32) { return 20.0f; }), 1.0f, "15 0 0");
   ASSERT_TRUE(left && right);
   mEditor.attachBlock(left);
   mEditor.attachBlock(right);
   mBlock = left;
   mEditor.setActiveTerrain(left);
   UndoManager* manager = undoManager();
   mEditor.mSetHeightVal = 30.0f;
   // The brush covers columns 13 to 15. A block of 16 vertices placed at x = 15 has its column 0
   // on column 15 of the left one, so both copies of that vertex must be written or the seam would
   // open.
   brushAt(14, 4, 3);
   const std::vector<U16> beforeLeft = heights(left), beforeRight = heights(right);
   stroke("setHeight");
   EXPECT_EQ(30.0f, heightAt(left, 13, 4));
   EXPECT_EQ(30.0f, heightAt(left, 15, 4));
   EXPECT_EQ(30.0f, heightAt(right, 0, 4));
   // The brush's cells lie on its own block: the next column of the other block is not reached.
   EXPECT_EQ(20.0f, heightAt(right, 1, 4));
   EXPECT_EQ(20.0f, heightAt(left, 14, 6));
   manager->undo();
   EXPECT_EQ(beforeLeft, heights(left));
   EXPECT_EQ(beforeRight, heights(right));
}

TEST_F(TerrainActionTest, DeletedBlocksLeaveEveryEditorAndTheirUndoRecords)
{
   TerrainBlock* gone = block("GoneSoon", makeFile(16, [](U32, U32) { return 20.0f; }));
   TerrainBlock* kept = block("Kept", makeFile(16, [](U32, U32) { return 20.0f; }), 1.0f, "15 0 0");
   ASSERT_TRUE(gone && kept);
   mEditor.attachBlock(kept);
   mEditor.attachBlock(gone);
   UndoManager* manager = undoManager();
   mBlock = gone;
   mEditor.mSetHeightVal = 25.0f;
   // The brush is centred on the seam, so the record holds samples of the block to be deleted and,
   // through the shared column, of the one that is kept.
   brushAt(15, 4, 3);
   stroke("setHeight");
   ASSERT_EQ(25.0f, heightAt(kept, 0, 4));

   // A second editor that attached the same block lets go of it too.
   TerrainEditorData second;
   second.attachBlock(gone);
   // Deleting the block must reach both editors, the active terrain and the brush without a call
   // from here; otherwise they would keep a pointer to a deleted object.
   gone->deleteObject();
   EXPECT_EQ(1u, mEditor.getTerrainBlockCount());
   EXPECT_EQ(kept, mEditor.getTerrainBlock(0));
   EXPECT_EQ(nullptr, mEditor.getActiveTerrain());
   EXPECT_EQ(nullptr, mEditor.getBrush()->getBlock());
   EXPECT_EQ(0u, second.getTerrainBlockCount());

   // The record skips the gone block's samples and still restores the kept one.
   manager->undo();
   EXPECT_EQ(20.0f, heightAt(kept, 0, 4));
   manager->redo();
   EXPECT_EQ(25.0f, heightAt(kept, 0, 4));
}

TEST_F(TerrainActionTest, UndoRecordsOutliveTheirEditor)
{
   ASSERT_NE(nullptr, ground(5.0f));
   UndoManager* manager = undoManager();
   {
      // A local editor in its own scope makes the edit and is destroyed before the first undo. The
      // record must therefore work from the blocks and samples alone.
      TerrainEditorData editor;
      editor.attachBlock(mBlock);
      editor.setMousePos(Point3F(3.0f, 3.0f, 100.0f));
      editor.getBrush()->setPosition(editor.getMousePos());
      editor.setAction("setHeight");
      editor.mProcessUsesBrush = true;
      editor.processAction("");
   }
   EXPECT_EQ(100.0f, heightAt(mBlock, 3, 3));
   manager->undo();
   EXPECT_EQ(5.0f, heightAt(mBlock, 3, 3));
   manager->redo();
   EXPECT_EQ(100.0f, heightAt(mBlock, 3, 3));
}

namespace
{
struct Raised
{
   TerrainBlock* block;
   Point2I min, max;
};
// The listener is a plain function without state of its own, so its findings go into this global
// list, which the test empties before each thing it measures.
std::vector<Raised> gRaised;
void listenForGridUpdates(U32 kind, TerrainBlock* block, const Point2I& min, const Point2I& max)
{
   if (kind == TerrainBlock::HeightmapUpdate)
      gRaised.push_back({block, min, max});
}
} // namespace

TEST_F(TerrainActionTest, FlushesRebuildEachWrittenBlockOverItsOwnWrites)
{
   TerrainBlock* left = block("FlushLeft", makeFile(16, [](U32, U32) { return 20.0f; }));
   TerrainBlock* right = block("FlushRight", makeFile(16, [](U32, U32) { return 20.0f; }), 1.0f, "15 0 0");
   // This block lies 100 units away, out of the brush's reach. It must not appear among the blocks
   // raised by the stroke, but it must appear in the whole-terrain refresh.
   TerrainBlock* far = block("FlushFar", makeFile(16, [](U32, U32) { return 20.0f; }), 1.0f, "0 100 0");
   ASSERT_TRUE(left && right && far);
   mEditor.attachBlock(far);
   mEditor.attachBlock(right);
   mEditor.attachBlock(left);
   mBlock = left;
   brushAt(14, 4, 3);
   gRaised.clear();
   TerrainBlock::updateSignal().insertByOrder(listenForGridUpdates);
   stroke("setHeight");
   // The seam's vertex is column 15 of the left block and column 0 of the right one: each block
   // rebuilds its own columns, not the union of both, and the far block nothing.
   std::vector<Raised> raised = gRaised;
   gRaised.clear();
   mEditor.flagWholeTerrainForMaterials();
   mEditor.flushGridUpdate(false);
   std::vector<Raised> whole = gRaised;
   // The listener is removed before the first assertion that can end the test; left connected, it
   // would go on collecting updates during later tests.
   TerrainBlock::updateSignal().removeDelegate(listenForGridUpdates);

   ASSERT_EQ(2u, raised.size());
   for (const Raised& r : raised)
   {
      ASSERT_TRUE(r.block == left || r.block == right);
      if (r.block == left)
      {
         // The bounds of a stroke include their last vertex: centre (14, 4) with a brush of 3
         // gives columns 13 to 15 and rows 3 to 5.
         EXPECT_EQ(Point2I(13, 3), r.min);
         EXPECT_EQ(Point2I(15, 5), r.max);
      }
      else
      {
         EXPECT_EQ(Point2I(0, 3), r.min);
         EXPECT_EQ(Point2I(0, 5), r.max);
      }
   }
   // A whole-terrain refresh reaches every attached block over all of it.
   ASSERT_EQ(3u, whole.size());
   for (const Raised& r : whole)
   {
      EXPECT_EQ(Point2I(0, 0), r.min);
      // Here the upper bound is the block's size, 16, one more than its last vertex 15, unlike the
      // bounds of a stroke above.
      EXPECT_EQ(Point2I(16, 16), r.max);
   }
}
