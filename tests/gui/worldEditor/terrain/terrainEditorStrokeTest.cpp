// Strokes through the canvas: SDL mouse events on a top view of two adjoining blocks become brush
// positions, each sculpting action applied by press, drag and release with one undo step, the
// 30 ms repeat of a held button, the first press of "paintMaterial" on another block, Alt + press
// of "setHeight", the wheel's brush settings, the callbacks in order, presses without blocks and
// strokes without an undo manager; the arrow a wake editor keeps on the window's cursor stack.

#include "gui/worldEditor/terrainEditor.h"

#include "console/simEvents.h"
#include "gui/guiInputTestSupport.h"
#include "gui/worldEditor/terrainBrushes.h"
#include "terrain/terrainBlock.h"
#include "terrainEditorTestSupport.h"
#include "windowManager/platformCursorController.h"
#include "windowManager/platformWindow.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using TerrainEditorTest::makeFile;

/// The editor with a camera the test places (the top view stands above it).
class StrokeEditor : public TerrainEditor
{
public:
   using TerrainEditor::getCameraTransform;
   MatrixF camera;
   bool getCameraTransform(MatrixF* out) override
   {
      *out = camera;
      return true;
   }
};

class TerrainEditorStrokeTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      if (FrameScratch::getCapacity() < (8u << 20))
         FrameScratch::init(8u << 20);
      eval("new GuiControlProfile(EditViewProfile) { modal = true; canKeyFocus = true; };"
           "new GizmoProfile(EditGizmoProfile);");
      makeCanvasWindow();
   }
   void TearDown() override
   {
      mEditor = nullptr;
      GuiTest::GuiInputFixture::TearDown();
   }

   /// West (x 0..15, rising from 10 by 1 a column up to 20, layer 0) and East (x 15..30, flat at 20,
   /// layer 1) in MissionGroup: the seam's heights agree.
   void makeBlocks()
   {
      mWest = TerrainTest::declareBlock(
          mFolder, "West",
          makeFile(16, [](U32 x, U32) { return 10.0f + F32(std::min(x, 10u)); }, nullptr, {"Grass", "Rock"}));
      mEast = TerrainTest::declareBlock(
          mFolder, "East",
          makeFile(
              16, [](U32, U32) { return 20.0f; }, [](U32, U32) { return U8(1); }, {"Grass", "Rock"}));
      ASSERT_NE(mWest, nullptr);
      ASSERT_NE(mEast, nullptr);
      eval("East.position = \"15 0 0\"; new SimGroup(MissionGroup); MissionGroup.add(West); "
           "MissionGroup.add(East);");
   }
   /// "ETerrainEditor" filling a 128 x 128 view at the canvas's corner: a top view 32 units wide
   /// centred on (15, 8), 4 pixels to the unit.
   StrokeEditor* makeEditor(bool attach = true)
   {
      eval("new GuiControl(Screen) { profile = EditViewProfile; extent = \"640 480\"; };"
           "Canvas.setContent(Screen);");
      auto* editor = new StrokeEditor();
      editor->mGizmoProfile = named<GizmoProfile>("EditGizmoProfile");
      editor->storeFieldValue(gInternTable->intern("profile"), nullptr, "EditViewProfile");
      editor->camera.setPosition(Point3F(15.0f, 8.0f, 50.0f));
      EXPECT_TRUE(editor->registerWithSim());
      editor->assignName("ETerrainEditor");
      named("Screen")->addObject(editor);
      editor->resize(Point2I(0, 0), Point2I(128, 128));
      editor->setDisplayType(EditTSCtrl::DisplayTypeTop);
      editor->setOrthoFOV(32.0f);
      if (attach)
         eval("ETerrainEditor.attachTerrain();");
      mEditor = editor;
      render();
      return editor;
   }
   void render() { canvas->renderFrame(false, true); }
   /// The canvas point over a world point, from the last frame's matrices.
   Point2I pixelOf(F32 x, F32 y, F32 z = 10.0f)
   {
      Point3F screen;
      mEditor->project(Point3F(x, y, z), &screen);
      return Point2I(S32(std::floor(screen.x + 0.5f)), S32(std::floor(screen.y + 0.5f)));
   }
   void moveOver(F32 x, F32 y)
   {
      const Point2I p = pixelOf(x, y);
      moveTo(p.x, p.y);
   }
   void press() { button(SDL_BUTTON_LEFT, true); }
   void release() { button(SDL_BUTTON_LEFT, false); }
   /// Sim time moves on by the milliseconds, firing the repeats due.
   static void hold(U32 ms) { Sim::advanceTime(ms); }
   F32 westHeight(S32 x, S32 y) { return mWest->file()->getHeight(U32(x), U32(y)) / 32.0f; }
   F32 eastHeight(S32 x, S32 y) { return mEast->file()->getHeight(U32(x), U32(y)) / 32.0f; }
   UndoManager* undoManager()
   {
      eval("new UndoManager(EUndoManager);");
      return named<UndoManager>("EUndoManager");
   }
   static std::vector<U16> heights(TerrainBlock* b)
   {
      return {b->file()->heightMap().begin(), b->file()->heightMap().end()};
   }
   static std::vector<U8> layers(TerrainBlock* b)
   {
      return {b->file()->layerMap().begin(), b->file()->layerMap().end()};
   }

   VL2Test::TempFolder mFolder;
   TerrainBlock* mWest = nullptr;
   TerrainBlock* mEast = nullptr;
   StrokeEditor* mEditor = nullptr;
};

TEST_F(TerrainEditorStrokeTest, TheMouseMovesTheBrushOntoTheBlockUnderIt)
{
   makeBlocks();
   StrokeEditor* editor = makeEditor();
   eval("$log = \"\";"
        "function ETerrainEditor::onActiveTerrainChange(%this, %id) { $log = $log @ \"active \" @ "
        "%id.getName() @ \";\"; }");
   EXPECT_EQ(editor->TerrainEditorData::getActiveTerrain(), mEast);
   moveOver(4.0f, 6.0f);
   EXPECT_EQ(editor->getBrush()->getBlock(), mWest);
   EXPECT_EQ(editor->getBrushPos(), Point2I(4, 6));
   EXPECT_EQ(editor->TerrainEditorData::getActiveTerrain(), mWest);
   moveOver(20.0f, 3.0f);
   EXPECT_EQ(editor->getBrush()->getBlock(), mEast);
   EXPECT_EQ(editor->getBrushPos(), Point2I(5, 3));
   EXPECT_EQ(VL2Test::lowerCase(eval("return $log;")), "active west;active east;");
   EXPECT_EQ(editor->getBrush()->size(), 1u);

   // Off the terrain the brush empties and keeps its position.
   moveOver(10.0f, 22.0f);
   EXPECT_TRUE(editor->getBrush()->empty());
   EXPECT_EQ(editor->getBrushPos(), Point2I(5, 3));
   EXPECT_EQ(editor->TerrainEditorData::getActiveTerrain(), mEast);
}

// Only attached blocks are picked: terrain the editor was not given stays out of reach, so it never
// becomes the active block behind the scripts' back.
TEST_F(TerrainEditorStrokeTest, TheMouseOverABlockThatIsNotAttachedPicksNothing)
{
   makeBlocks();
   StrokeEditor* editor = makeEditor(false);
   eval("ETerrainEditor.attachTerrain(West);");
   moveOver(4.0f, 6.0f);
   EXPECT_EQ(editor->getBrush()->getBlock(), mWest);
   EXPECT_EQ(editor->getBrush()->size(), 1u);
   moveOver(20.0f, 3.0f);
   EXPECT_TRUE(editor->getBrush()->empty());
   EXPECT_EQ(editor->TerrainEditorData::getActiveTerrain(), mWest);
   EXPECT_EQ(editor->getTerrainBlockCount(), 1u);
}

TEST_F(TerrainEditorStrokeTest, EachSculptingStrokeIsOneUndoStep)
{
   struct Case
   {
      const char* action;
      const char* setup;
      /// Heights of West's (6, 6), under the brush's centre, and (5, 6), an edge cell of weight 1/3.
      F32 centre, edge;
      bool hole;
   };
   // A 3 x 3 box on the slope (heights 16 and 15 there); raise and lower step by 30 / 30 = 1.
   const Case cases[] = {
       {"raiseHeight", "", 17.0f, 15.0f + 1.0f / 3.0f, false},
       {"lowerHeight", "", 15.0f, 15.0f, false},
       {"setHeight", "ETerrainEditor.setHeightVal = 33;", 33.0f, 33.0f, false},
       {"scaleHeight", "ETerrainEditor.scaleVal = 2;", 32.0f, 30.0f, false},
       {"flattenHeight", "", 16.0f, 16.0f, false},
       {"smoothHeight", "", 16.0f, 15.0f + 0.1f / 3.0f, false},
       {"setEmpty", "", 16.0f, 15.0f, true},
   };
   makeBlocks();
   StrokeEditor* editor = makeEditor();
   UndoManager* undo = undoManager();
   eval("ETerrainEditor.adjustHeightVal = 30; ETerrainEditor.setBrushSize(3);");
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.action);
      eval((std::string("ETerrainEditor.setAction(\"") + c.action + "\");" + c.setup).c_str());
      const std::vector<U16> before = heights(mWest);
      const std::vector<U8> layersBefore = layers(mWest);
      const U32 steps = undo->undoStack().size();
      moveOver(6.0f, 6.0f);
      press();
      release();
      render();
      EXPECT_NEAR(westHeight(6, 6), c.centre, 1.0f / 32.0f);
      EXPECT_NEAR(westHeight(5, 6), c.edge, 1.0f / 32.0f);
      EXPECT_EQ(mWest->file()->getLayerIndex(6, 6) == TerrainFile::HoleValue, c.hole);
      EXPECT_FALSE(editor->isMouseDown());
      ASSERT_EQ(undo->undoStack().size(), steps + 1);
      const std::vector<U16> after = heights(mWest);
      const std::vector<U8> layersAfter = layers(mWest);
      undo->undo();
      EXPECT_EQ(heights(mWest), before) << "undo gives the heights from before";
      EXPECT_EQ(layers(mWest), layersBefore) << "and the layers (holes)";
      undo->redo();
      EXPECT_EQ(heights(mWest), after) << "redo the heights after";
      EXPECT_EQ(layers(mWest), layersAfter);
      undo->undo();
      EXPECT_EQ(heights(mWest), before);
      EXPECT_EQ(layers(mWest), layersBefore);
   }
   EXPECT_TRUE(editor->mIsDirty);
   EXPECT_TRUE(editor->mIsMissionDirty) << "set by the hole action";
}

TEST_F(TerrainEditorStrokeTest, DragsNeedTheCaptureAndOffTheTerrainEmptyTheBrush)
{
   makeBlocks();
   StrokeEditor* editor = makeEditor();
   eval("ETerrainEditor.adjustHeightVal = 30; ETerrainEditor.setBrushSize(3);"
        "ETerrainEditor.setAction(raiseHeight);");
   moveOver(6.0f, 6.0f);
   ASSERT_EQ(editor->getBrush()->size(), 9u);
   const std::vector<U16> before = heights(mWest);
   // A drag the editor holds no capture for changes nothing.
   Gui3DMouseEvent over;
   over.pos.set(6.0f, 6.0f, 50.0f);
   over.vec.set(0.0f, 0.0f, -1.0f);
   editor->on3DMouseDragged(over);
   EXPECT_EQ(heights(mWest), before);
   EXPECT_EQ(editor->getBrush()->size(), 9u);

   // Pressed, then dragged beyond both blocks: the brush empties, keeps its place, raises nothing.
   press();
   const std::vector<U16> pressed = heights(mWest);
   EXPECT_NE(pressed, before);
   moveOver(6.0f, 20.0f);
   EXPECT_EQ(editor->getBrush()->size(), 0u);
   EXPECT_EQ(editor->getBrushPos(), Point2I(6, 6));
   EXPECT_EQ(heights(mWest), pressed);
   release();
   EXPECT_EQ(heights(mWest), pressed);
}

TEST_F(TerrainEditorStrokeTest, HoldingStillRepeatsEvery30msUntilRelease)
{
   makeBlocks();
   StrokeEditor* editor = makeEditor();
   undoManager();
   eval("ETerrainEditor.setAction(raiseHeight); ETerrainEditor.adjustHeightVal = 30;");
   moveOver(3.0f, 3.0f);
   press();
   EXPECT_FLOAT_EQ(westHeight(3, 3), 14.0f) << "the press applies once";
   hold(29);
   EXPECT_FLOAT_EQ(westHeight(3, 3), 14.0f);
   hold(1);
   EXPECT_FLOAT_EQ(westHeight(3, 3), 15.0f) << "30 ms later again";
   hold(60);
   EXPECT_FLOAT_EQ(westHeight(3, 3), 17.0f);
   const S32 counter = editor->getPressCounter();
   release();
   EXPECT_NE(editor->getPressCounter(), counter);
   hold(300);
   EXPECT_FLOAT_EQ(westHeight(3, 3), 17.0f) << "the queued repeat does nothing after the release";

   // A newer press: only its own chain of repeats runs.
   press();
   hold(30);
   release();
   EXPECT_FLOAT_EQ(westHeight(3, 3), 19.0f);

   // A drag applies again where the brush lands.
   press();
   moveOver(2.0f, 3.0f);
   release();
   EXPECT_FLOAT_EQ(westHeight(3, 3), 20.0f);
   EXPECT_FLOAT_EQ(westHeight(2, 3), 13.0f);
   EXPECT_EQ(named<UndoManager>("EUndoManager")->undoStack().size(), 3u);
}

TEST_F(TerrainEditorStrokeTest, PaintingSwitchesBlocksOnTheFirstPress)
{
   makeBlocks();
   StrokeEditor* editor = makeEditor();
   UndoManager* undo = undoManager();
   eval("$log = \"\";"
        "function ETerrainEditor::onActiveTerrainChange(%this, %id) { $log = $log @ %id.getName() @ \";\"; }"
        "ETerrainEditor.setAction(paintMaterial); ETerrainEditor.paintIndex = 1;");
   moveOver(4.0f, 4.0f);
   EXPECT_EQ(editor->TerrainEditorData::getActiveTerrain(), mEast) << "moves do not switch while painting";
   const std::vector<U8> before = layers(mWest);
   press();
   release();
   EXPECT_EQ(VL2Test::lowerCase(eval("return $log;")), "west;");
   EXPECT_EQ(editor->TerrainEditorData::getActiveTerrain(), mWest);
   EXPECT_EQ(layers(mWest), before) << "the first press only switches";
   EXPECT_EQ(undo->undoStack().size(), 0u);

   press();
   release();
   render();
   EXPECT_EQ(mWest->file()->getLayerIndex(4, 4), 1) << "the next press paints";
   ASSERT_EQ(undo->undoStack().size(), 1u);
   const std::vector<U8> after = layers(mWest);
   undo->undo();
   EXPECT_EQ(layers(mWest), before);
   undo->redo();
   EXPECT_EQ(layers(mWest), after);
}

TEST_F(TerrainEditorStrokeTest, AltPressReadsTheHeightForSetHeight)
{
   makeBlocks();
   StrokeEditor* editor = makeEditor();
   UndoManager* undo = undoManager();
   eval("ETerrainEditor.setAction(setHeight); ETerrainEditor.setHeightVal = 99;");
   mWest->file()->setHeight(5, 5, U16(17.5f * 32.0f));
   moveOver(5.0f, 5.0f);
   editor->mBrushChanged = false;
   key(SDL_SCANCODE_LALT, true);
   press();
   release();
   key(SDL_SCANCODE_LALT, false);
   EXPECT_EQ(eval("return ETerrainEditor.setHeightVal;"), "17.5");
   EXPECT_TRUE(editor->mBrushChanged);
   EXPECT_FLOAT_EQ(westHeight(5, 5), 17.5f) << "no vertex changes";
   EXPECT_EQ(undo->undoStack().size(), 0u);
}

TEST_F(TerrainEditorStrokeTest, BrushAdjustDragsHeightsOnACameraFacingPlane)
{
   makeBlocks();
   StrokeEditor* editor = makeEditor();
   UndoManager* undo = undoManager();
   // From the left (looking along +x) a level mouse ray meets West's slope (height 10 + x) where it
   // reaches the ray's height.
   editor->setDisplayType(EditTSCtrl::DisplayTypeLeft);
   editor->camera.setPosition(Point3F(15.0f, 8.0f, 14.0f));
   render();
   eval("ETerrainEditor.setAction(brushAdjustHeight);");
   const std::vector<U16> before = heights(mWest);
   const Point2I at = pixelOf(0.0f, 6.0f, 13.4f);
   moveTo(at.x, at.y);
   ASSERT_EQ(editor->getBrush()->getBlock(), mWest);
   EXPECT_EQ(editor->getBrushPos(), Point2I(3, 6));
   press();
   // Two units up the screen: the vertex under the brush rises by two; the brush stays pinned.
   const Point2I up = pixelOf(0.0f, 6.0f, 15.4f);
   moveTo(up.x, up.y);
   const Point2I side = pixelOf(0.0f, 9.0f, 15.4f);
   moveTo(side.x, side.y);
   EXPECT_EQ(editor->getBrushPos(), Point2I(3, 6)) << "pinned while dragging";
   release();
   EXPECT_NEAR(westHeight(3, 6), 15.0f, 0.15f);
   EXPECT_FLOAT_EQ(westHeight(3, 9), 13.0f);
   ASSERT_EQ(undo->undoStack().size(), 1u);
   undo->undo();
   EXPECT_EQ(heights(mWest), before);

   // The next press unpins the brush: a drag takes it along again.
   const Point2I later = pixelOf(0.0f, 9.0f, 13.4f);
   moveTo(later.x, later.y);
   EXPECT_EQ(editor->getBrushPos(), Point2I(3, 9));
}

TEST_F(TerrainEditorStrokeTest, TheWheelShapesTheBrush)
{
   makeBlocks();
   StrokeEditor* editor = makeEditor();
   moveOver(5.0f, 5.0f);
   struct Step
   {
      SDL_Scancode held[2];
      S32 steps;
      const char* size;
      F32 pressure, softness;
   };
   const Step steps[] = {
       {{SDL_SCANCODE_LCTRL, SDL_SCANCODE_UNKNOWN}, 1, "2 2", 1.0f, 1.0f},
       {{SDL_SCANCODE_LCTRL, SDL_SCANCODE_UNKNOWN}, 1, "3 3", 1.0f, 1.0f},
       {{SDL_SCANCODE_LCTRL, SDL_SCANCODE_UNKNOWN}, -1, "2 2", 1.0f, 1.0f},
       {{SDL_SCANCODE_LCTRL, SDL_SCANCODE_LSHIFT}, -1, "2 2", 0.9f, 1.0f},
       {{SDL_SCANCODE_LSHIFT, SDL_SCANCODE_UNKNOWN}, 1, "2 2", 0.9f, 0.95f},
       {{SDL_SCANCODE_LSHIFT, SDL_SCANCODE_UNKNOWN}, -1, "2 2", 0.9f, 1.0f},
   };
   for (const Step& s : steps)
   {
      for (SDL_Scancode k : s.held)
         if (k != SDL_SCANCODE_UNKNOWN)
            key(k, true);
      wheel(s.steps);
      for (SDL_Scancode k : s.held)
         if (k != SDL_SCANCODE_UNKNOWN)
            key(k, false);
      EXPECT_EQ(eval("return ETerrainEditor.getBrushSize();"), s.size);
      EXPECT_NEAR(editor->getBrushPressure(), s.pressure, 1e-5f);
      EXPECT_NEAR(editor->getBrushSoftness(), s.softness, 1e-5f);
   }
   EXPECT_EQ(editor->getBrush()->size(), 4u) << "the brush is rebuilt at its new size";
}

TEST_F(TerrainEditorStrokeTest, CallbacksComeInFrameOrder)
{
   makeBlocks();
   makeEditor();
   eval("$log = \"\";"
        "function ETerrainEditor::onActiveTerrainChange(%this, %id) { $log = $log @ \"active;\"; }"
        "function ETerrainEditor::onGuiUpdate(%this, %text) { $log = $log @ \"gui \" @ %text @ \";\"; }"
        "function ETerrainEditor::onBrushChanged(%this) { $log = $log @ \"brush;\"; }");
   render();
   // The move's main-loop pass draws the next frame.
   moveOver(4.0f, 4.0f);
   EXPECT_EQ(eval("return $log;"), "gui 0 0 0 0 0 0;brush;active;gui 1 14 14 14 0 0;");
}

TEST_F(TerrainEditorStrokeTest, PressesWithoutBlocksOnlyHideTheCursor)
{
   makeBlocks();
   StrokeEditor* editor = makeEditor(false);
   UndoManager* undo = undoManager();
   eval("ETerrainEditor.setAction(raiseHeight);");
   moveOver(4.0f, 4.0f);
   press();
   EXPECT_FALSE(canvas->isCursorShown());
   EXPECT_FALSE(editor->isMouseDown());
   EXPECT_FALSE(editor->isMouseLocked());
   release();
   EXPECT_TRUE(canvas->isCursorShown());
   EXPECT_EQ(undo->undoStack().size(), 0u);
   EXPECT_FLOAT_EQ(westHeight(4, 4), 14.0f);
}

TEST_F(TerrainEditorStrokeTest, AWakeEditorHoldsTheArrowOnTheWindowsCursorStack)
{
   makeBlocks();
   PlatformWindow* window = canvas->platformWindow();
   ASSERT_NE(window, nullptr);
   PlatformCursorController* cursors = window->cursorController();
   ASSERT_NE(cursors, nullptr);
   // A shape of another kind on top first, so that the arrow the editor pushes shows.
   cursors->pushCursor(PlatformCursorController::curHand);
   const U32 before = cursors->cursorStack().size();
   StrokeEditor* editor = makeEditor();
   ASSERT_TRUE(editor->isAwake());
   ASSERT_EQ(cursors->cursorStack().size(), before + 1);
   EXPECT_EQ(cursors->cursorStack().last().standardId, S32(PlatformCursorController::curArrow));
   // Asleep, it takes its arrow away again.
   eval("Screen.remove(ETerrainEditor);");
   EXPECT_FALSE(editor->isAwake());
   ASSERT_EQ(cursors->cursorStack().size(), before);
   EXPECT_EQ(cursors->cursorStack().last().standardId, S32(PlatformCursorController::curHand));
   named("Screen")->addObject(editor);
}

TEST_F(TerrainEditorStrokeTest, AStrokeWithoutUndoManagerKeepsItsChange)
{
   makeBlocks();
   makeEditor();
   eval("ETerrainEditor.setAction(setHeight); ETerrainEditor.setHeightVal = 25;");
   takeLines();
   moveOver(8.0f, 8.0f);
   press();
   release();
   EXPECT_FLOAT_EQ(westHeight(8, 8), 25.0f);
   bool reported = false;
   for (const std::string& line : takeLines())
      reported |= line.find("TerrainEditor::submitUndo() - EUndoManager not found!") != std::string::npos;
   EXPECT_TRUE(reported);
}

TEST_F(TerrainEditorStrokeTest, StrokesAcrossTheSeamReachBothBlocks)
{
   makeBlocks();
   StrokeEditor* editor = makeEditor();
   UndoManager* undo = undoManager();
   eval("ETerrainEditor.setAction(setHeight); ETerrainEditor.setHeightVal = 40; "
        "ETerrainEditor.setBrushSize(3);");
   const std::vector<U16> west = heights(mWest), east = heights(mEast);
   // Over West's last column: the brush lies on West, its cells beyond West are dropped, and the
   // shared vertex is written on both blocks.
   moveOver(14.9f, 8.0f);
   EXPECT_EQ(editor->getBrush()->getBlock(), mWest);
   press();
   release();
   EXPECT_FLOAT_EQ(westHeight(14, 8), 40.0f);
   EXPECT_FLOAT_EQ(westHeight(15, 8), 40.0f);
   EXPECT_FLOAT_EQ(eastHeight(0, 8), 40.0f) << "the shared vertex";
   EXPECT_FLOAT_EQ(eastHeight(1, 8), 20.0f) << "beyond the brush's block";
   ASSERT_EQ(undo->undoStack().size(), 1u);
   undo->undo();
   EXPECT_EQ(heights(mWest), west);
   EXPECT_EQ(heights(mEast), east);
}

TEST_F(TerrainEditorStrokeTest, DeletingABlockWithStrokesOnTheUndoStack)
{
   makeBlocks();
   StrokeEditor* editor = makeEditor();
   UndoManager* undo = undoManager();
   eval("ETerrainEditor.setAction(setHeight); ETerrainEditor.setHeightVal = 40; "
        "ETerrainEditor.setBrushSize(3);");
   moveOver(15.0f, 8.0f);
   press();
   moveOver(13.0f, 8.0f);
   release();
   const std::vector<U16> east = heights(mEast);
   eval("West.delete();");
   EXPECT_EQ(editor->getTerrainBlockCount(), 1u);
   undo->undo();
   EXPECT_FLOAT_EQ(eastHeight(0, 8), 20.0f) << "the living block's samples are undone";
   undo->redo();
   EXPECT_EQ(heights(mEast), east);
   render();
}
} // namespace
