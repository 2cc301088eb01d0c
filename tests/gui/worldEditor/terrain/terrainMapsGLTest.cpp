// The mission-area map and the terrain preview on OpenGL (SDL's offscreen driver), read back from
// the window at 128 x 128: the terrain image flipped so that low y is at the bottom, the area's
// outline and handles from a project-made picture, the axis cross, the camera wedge and the X
// without terrain; the preview's centre cross and heading wedge. Drags of the area come from SDL
// mouse events through the canvas and undo through "EUndoManager".

#include "gameObjects/world/missionArea.h"
#include "gui/guiInputTestSupport.h"
#include "gui/guiPixelFixture.h"
#include "gui/worldEditor/guiMissionAreaCtrl.h"
#include "gui/worldEditor/guiTerrPreviewCtrl.h"
#include "gui/worldEditor/terrainEditorData.h"
#include "terrain/terrainBlock.h"
#include "terrain/terrainTestSupport.h"
#include "util/undo.h"

#include <memory>
#include <string>

/// A script object that is a terrain editor, as the editor control will be.
class TerrainPreviewEditorTestStub : public SimObject, public TerrainEditorData
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(TerrainPreviewEditorTestStub);
};
IMPLEMENT_CONOBJECT(TerrainPreviewEditorTestStub);

namespace
{
using GLTest::Rgb;

class TerrainMapsGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      writeImage("art/handle.png", {"-size", "5x5", "xc:yellow"});
      eval("new GuiControlProfile(WhiteFill) { opaque = true; fillColor = \"255 255 255 255\"; border = 0; "
           "};");
   }
   /// A 16 x 16 block of square size 8 at (-64, -64): 128 world units, one per map pixel. Heights
   /// rise by 1 per column, 16 more on the high-y half.
   TerrainBlock* terrain(bool flat = false, F32 squareSize = 8.0f, const char* position = "-64 -64 0")
   {
      TerrainTest::CurrentFile file(16);
      for (U32 y = 0; y < 16; y++)
         for (U32 x = 0; x < 16; x++)
            file.heights[x + y * 16] = flat ? 320 : U16((x + (y >= 8 ? 16 : 0)) * 32);
      file.names = {"Grass"};
      TerrainBlock* block = TerrainTest::declareBlock(mFolder, "MapGround", file, squareSize);
      if (block)
         eval((std::string("MapGround.position = \"") + position + "\";").c_str());
      return block;
   }
   /// Whether some pixel of the window around (x, y) has the colour: one-pixel lines on integer
   /// coordinates may land on either neighbour.
   static bool lineNear(GBitmap* image, S32 x, S32 y, const Rgb& colour, S32 reach = 1)
   {
      for (S32 dy = -reach; dy <= reach; dy++)
         for (S32 dx = -reach; dx <= reach; dx++)
            if (GuiTest::near(at(image, x + dx, y + dy), colour, 2))
               return true;
      return false;
   }
   void expectLine(GBitmap* image, S32 x, S32 y, const Rgb& colour, const char* what)
   {
      if (lineNear(image, x, y, colour))
         return;
      const std::string folder = GuiTest::FrameCompare::outputFolder();
      GuiTest::FrameCompare::writePng(image, folder + "/actual.png");
      ADD_FAILURE() << what << " not near (" << x << "," << y << "); image in " << folder;
   }

   /// A 256-unit terrain at the position for the preview, and the "ETerrainEditor" it binds to.
   TerrainBlock* previewGround(const char* position)
   {
      TerrainTest::CurrentFile file(32);
      file.names = {"Grass"};
      TerrainBlock* block = TerrainTest::declareBlock(mFolder, "PreviewGround", file, 8.0f);
      if (block)
         eval((std::string("PreviewGround.position = \"") + position +
               "\"; new TerrainPreviewEditorTestStub(ETerrainEditor);")
                  .c_str());
      return block;
   }

   VL2Test::TempFolder mFolder;
};

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0}, kBlack{0, 0, 0},
    kWhite{255, 255, 255};

U8 grey(F32 height)
{
   return U8(S32(height * (255.0f / 31.0f)));
}
} // namespace

TEST_F(TerrainMapsGLTest, MapShowsTheTerrainAreaHandlesAxesAndWedge)
{
   ASSERT_NE(nullptr, terrain());
   eval("new MissionArea(Area) { area = \"-32 -32 64 64\"; };");
   show("new GuiMissionAreaCtrl(Map) { position = \"0 0\"; extent = \"128 128\"; handleBitmap = "
        "\"art/handle\";"
        " missionBoundsColor = \"0 0 255 255\"; cameraColor = \"255 0 0 255\"; };");
   eval("Map.updateTerrain(); Map.setMissionArea(Area);");
   auto* map = named<GuiMissionAreaCtrl>("Map");
   ASSERT_NE(nullptr, map);
   ASSERT_NE(nullptr, map->getTerrain());

   std::unique_ptr<GBitmap> image(frame());
   // Texel centres of the 16 x 16 image fall every 8 pixels from 4; row 0 (low y) at the bottom.
   const U8 bottomLeft = grey(1.0f), topRight = grey(14.0f + 16.0f), bottomRight = grey(14.0f);
   GuiTest::expectPixels(image.get(),
                         {{12, 112, Rgb{bottomLeft, bottomLeft, bottomLeft}, "terrain low x, low y"},
                          {116, 124, Rgb{bottomRight, bottomRight, bottomRight}, "terrain high x, low y"},
                          {116, 4, Rgb{topRight, topRight, topRight}, "terrain high x, high y"},
                          // Handles centred on the corners and edge middles of the area at (32..96, 32..96).
                          {30, 30, kYellow, "handle at the low-x, high-y corner"},
                          {94, 94, kYellow, "handle at the high-x, low-y corner"},
                          {64, 94, kYellow, "handle at the low-y edge's middle"},
                          {30, 64, kYellow, "handle at the low-x edge's middle"}},
                         2, "map: ");
   expectLine(image.get(), 32, 48, kBlue, "area outline, low-x edge");
   expectLine(image.get(), 80, 96, kBlue, "area outline, low-y edge");
   expectLine(image.get(), 15, 123, kRed, "axis cross, x");
   expectLine(image.get(), 5, 113, kGreen, "axis cross, y");
   // The camera (no connection: at the origin, looking along +y) sits at the map's centre; its
   // wedge opens 30 degrees to either side of up.
   expectLine(image.get(), 74, 47, kRed, "camera wedge, right");
   expectLine(image.get(), 54, 47, kRed, "camera wedge, left");
}

TEST_F(TerrainMapsGLTest, MapWithoutTerrainDrawsAnXAndAFlatTerrainIsBlack)
{
   eval("new MissionArea(Area) { area = \"-32 -32 64 64\"; };");
   show("new GuiControl(Behind) { profile = WhiteFill; position = \"0 0\"; extent = \"128 128\";"
        "   new GuiMissionAreaCtrl(Map) { position = \"0 0\"; extent = \"128 128\"; }; };");
   eval("Map.setMissionArea(Area);");
   std::unique_ptr<GBitmap> image(frame());
   expectLine(image.get(), 64, 64, kBlack, "the X's crossing");
   expectLine(image.get(), 20, 20, kBlack, "the X's first stroke");
   expectLine(image.get(), 20, 107, kBlack, "the X's second stroke");
   GuiTest::expectPixels(image.get(), {{64, 20, kWhite, "beside the X"}}, 2, "no terrain: ");

   ASSERT_NE(nullptr, terrain(true));
   eval("Map.updateTerrain();");
   image = frame();
   GuiTest::expectPixels(image.get(), {{12, 12, kBlack, "flat terrain"}, {100, 60, kBlack, "flat terrain"}},
                         2, "flat: ");
   // Without a handle picture the handles are not drawn but still answer the mouse.
   EXPECT_FALSE(lineNear(image.get(), 31, 31, kYellow));
}

TEST_F(TerrainMapsGLTest, DragsThroughTheCanvasMoveTheAreaAndUndo)
{
   ASSERT_NE(nullptr, terrain());
   eval("new UndoManager(EUndoManager); new MissionArea(Area) { area = \"-32 -32 64 64\"; };"
        "$modified = 0; $undone = 0;"
        "function Map::onMissionAreaModified(%this) { $modified++; }"
        "function Map::onUndo(%this) { $undone++; }");
   show("new GuiMissionAreaCtrl(Map) { position = \"0 0\"; extent = \"128 128\"; };");
   eval("Map.updateTerrain(); Map.setMissionArea(Area);");
   auto* map = named<GuiMissionAreaCtrl>("Map");
   auto* area = named<MissionArea>("Area");
   ASSERT_TRUE(map && area);
   frame();
   GuiTest::CanvasInput input;
   input.canvas = canvas;
   input.focus();

   const struct
   {
      Point2I press, release;
      S32 hit;
      RectI result;
   } rows[] = {
       // The low-x, high-y corner (top left on screen) moves the low-x edge right and the high-y
       // edge down.
       {{32, 32}, {42, 37}, 5, RectI(-22, -32, 54, 59)},
       // Inside, away from the handles: the whole area moves (up on screen is +y).
       {{50, 70}, {60, 60}, 16, RectI(-22, -22, 64, 64)},
       // A drag that would turn the area inside out leaves that side alone.
       {{96, 64}, {10, 64}, 2, RectI(-32, -32, 64, 64)},
       // At the high-x, high-y corner the same pull leaves the high-x edge alone while the high-y
       // edge still follows the mouse down.
       {{95, 32}, {10, 42}, 6, RectI(-32, -32, 64, 54)},
   };
   UndoManager* manager = named<UndoManager>("EUndoManager");
   for (const auto& row : rows)
   {
      area->setArea(RectI(-32, -32, 64, 64));
      manager->clearAll();
      eval("$modified = 0; $undone = 0;");
      frame();
      input.moveTo(row.press.x, row.press.y);
      input.button(SDL_BUTTON_LEFT, true);
      EXPECT_EQ(row.hit, map->getHitMode()) << row.press.x << "," << row.press.y;
      input.moveTo(row.release.x, row.release.y);
      input.button(SDL_BUTTON_LEFT, false);
      EXPECT_EQ(row.result, area->getArea()) << row.press.x << "," << row.press.y;
      EXPECT_EQ("1", eval("return $modified;"));
      ASSERT_EQ(1u, manager->undoStack().size());
      EXPECT_EQ(String("Modify Node"), manager->undoStack()[0]->actionName());
      manager->undo();
      EXPECT_EQ(RectI(-32, -32, 64, 64), area->getArea());
      manager->redo();
      EXPECT_EQ(row.result, area->getArea());
      EXPECT_EQ("2", eval("return $undone;"));
   }
}

TEST_F(TerrainMapsGLTest, SlowDragsOnAFineMapMoveNothingAndAMissingUndoManagerIsReported)
{
   // 16 world units over 128 pixels: 8 pixels per unit. The area (4, 4, 8, 8) spans 32..96 on
   // screen.
   ASSERT_NE(nullptr, terrain(false, 1.0f, "0 0 0"));
   eval("new MissionArea(Area) { area = \"4 4 8 8\"; }; $modified = 0;"
        "function Map::onMissionAreaModified(%this) { $modified++; }");
   show("new GuiMissionAreaCtrl(Map) { position = \"0 0\"; extent = \"128 128\"; };");
   eval("Map.updateTerrain(); Map.setMissionArea(Area);");
   auto* map = named<GuiMissionAreaCtrl>("Map");
   auto* area = named<MissionArea>("Area");
   ASSERT_TRUE(map && area);
   frame();
   EXPECT_EQ(Point2F(8.0f, -8.0f), map->getMapScale());
   GuiTest::CanvasInput input;
   input.canvas = canvas;
   input.focus();
   VL2Test::ConsoleCapture capture;

   input.moveTo(64, 64);
   input.button(SDL_BUTTON_LEFT, true);
   EXPECT_EQ(GuiMissionAreaCtrl::HitMove, map->getHitMode());
   // Eight one-pixel steps: each truncates to no motion, and each still becomes the reference, so
   // they never add up to the unit they cover together.
   for (S32 x = 65; x <= 72; x++)
      input.moveTo(x, 64);
   EXPECT_EQ(RectI(4, 4, 8, 8), area->getArea());
   // Sixteen pixels right and eight up in one step: two units right, one up.
   input.moveTo(88, 56);
   EXPECT_EQ(RectI(6, 5, 8, 8), area->getArea());
   input.button(SDL_BUTTON_LEFT, false);
   // No "EUndoManager": the drag is still one edit, reported once, and the failure is said.
   EXPECT_TRUE(capture.contains("GuiMissionAreaCtrl::submitUndo() - EUndoManager not found!"));
   EXPECT_EQ("1", eval("return $modified;"));
}

TEST_F(TerrainMapsGLTest, TheMapEditsOnlyAreasAndMarksClientCopiesForSending)
{
   ASSERT_NE(nullptr, terrain());
   eval("new ScriptObject(NotAnArea); new MissionArea(Area) { area = \"-32 -32 64 64\"; };");
   show("new GuiMissionAreaCtrl(Map) { position = \"0 0\"; extent = \"128 128\"; };");
   eval("Map.updateTerrain(); Map.setMissionArea(Area);");
   std::unique_ptr<GBitmap> image(frame());
   EXPECT_FALSE(lineNear(image.get(), 20, 20, kBlack)) << "the terrain, not the X";
   // Going to sleep lets go of the area: awake again with a terrain, the map shows the X.
   eval("Screen.remove(Map); Screen.add(Map); Map.updateTerrain();");
   image = frame();
   expectLine(image.get(), 20, 20, kBlack, "the X after sleeping");
   // updateTerrain checks no argument count: one given anyway still finds the terrain.
   eval("Screen.remove(Map); Screen.add(Map);");
   ASSERT_EQ(nullptr, named<GuiMissionAreaCtrl>("Map")->getTerrain());
   eval("Map.updateTerrain(\"unused\");");
   EXPECT_NE(nullptr, named<GuiMissionAreaCtrl>("Map")->getTerrain());
   // Anything but an area leaves the map without one: the X.
   eval("Map.setMissionArea(Area); Map.setMissionArea(NotAnArea);");
   image = frame();
   expectLine(image.get(), 20, 20, kBlack, "the X without an area");

   // A client's copy: the setter alone would not mark it; the post-edit notification does, on
   // setMissionArea and on undo alike.
   MissionArea* ghost = new MissionArea();
   ghost->becomeGhost(0);
   ASSERT_TRUE(ghost->registerWithSim());
   auto* map = named<GuiMissionAreaCtrl>("Map");
   ASSERT_EQ(0u, ghost->dirtyMask() & MissionArea::UpdateMask);
   map->setMissionArea(ghost);
   EXPECT_EQ(U32(MissionArea::UpdateMask), ghost->dirtyMask() & MissionArea::UpdateMask);
   ghost->clearDirtyBits(MissionArea::UpdateMask);
   GuiMissionAreaUndoAction action("Modify Node", map, S32(ghost->getId()), RectI(1, 2, 3, 4));
   action.undo();
   EXPECT_EQ(RectI(1, 2, 3, 4), ghost->getArea());
   EXPECT_EQ(U32(MissionArea::UpdateMask), ghost->dirtyMask() & MissionArea::UpdateMask);
   map->setMissionArea(nullptr);
   ghost->deleteObject();
}

TEST(GuiMissionAreaCtrlMapping, HitBitsAndTheMapTransform)
{
   const RectI box(32, 32, 65, 65);
   const struct
   {
      Point2I point;
      S32 bits;
   } rows[] = {{{32, 96}, 5}, {{64, 96}, 4}, {{96, 96}, 6}, {{32, 32}, 9}, {{64, 32}, 8}, {{96, 32}, 10},
               {{33, 64}, 1}, {{95, 64}, 2}, {{50, 50}, 0}, {{10, 10}, 0}, {{29, 99}, 5}, {{28, 96}, 0}};
   for (const auto& row : rows)
      EXPECT_EQ(row.bits, GuiMissionAreaCtrl::hitHandles(row.point, box))
          << row.point.x << "," << row.point.y;
   // The rectangle on screen has its low-y edge below: a positive height means y grows upward
   // inside the hit test (yh <= p.y <= yl).
   const RectI screen(32, 96, 64, -64);
   EXPECT_EQ(GuiMissionAreaCtrl::HitMove, GuiMissionAreaCtrl::hitHandles(Point2I(50, 50), screen));
   EXPECT_EQ(GuiMissionAreaCtrl::HitLeft | GuiMissionAreaCtrl::HitTop,
             GuiMissionAreaCtrl::hitHandles(Point2I(32, 33), screen));
}

TEST_F(TerrainMapsGLTest, MapStretchesWithoutTheSquareRule)
{
   ASSERT_NE(nullptr, terrain());
   eval("new MissionArea(Area) { area = \"0 0 8 8\"; };");
   show("new GuiMissionAreaCtrl(Map) { position = \"0 0\"; extent = \"128 64\"; squareBitmap = false; };");
   eval("Map.updateTerrain(); Map.setMissionArea(Area);");
   auto* map = named<GuiMissionAreaCtrl>("Map");
   frame();
   EXPECT_EQ(Point2F(1.0f, -0.5f), map->getMapScale());
   EXPECT_EQ(Point2F(64.0f, 32.0f), map->getMapOffset());
   eval("Map.squareBitmap = true;");
   frame();
   EXPECT_EQ(Point2F(0.5f, -0.5f), map->getMapScale());
   EXPECT_EQ(Point2F(32.0f, 32.0f), map->getMapOffset());
}

TEST_F(TerrainMapsGLTest, PreviewDrawsTheCentreCrossAndHeading)
{
   TerrainBlock* block = previewGround("0 0 0");
   ASSERT_NE(nullptr, block);
   auto* editor = named<TerrainPreviewEditorTestStub>("ETerrainEditor");
   ASSERT_NE(nullptr, editor);
   show("new GuiTerrPreviewCtrl(Preview) { position = \"0 0\"; extent = \"128 128\"; };");
   ASSERT_NE(nullptr, named<GuiTerrPreviewCtrl>("Preview"));

   // Without an active terrain nothing is drawn.
   std::unique_ptr<GBitmap> image(frame());
   GuiTest::expectPixels(image.get(), {{64, 68, kBlack, "no terrain"}, {74, 44, kBlack, "no terrain"}}, 2,
                         "idle: ");

   // A 256-unit terrain at the origin, the camera at the origin: the middle cross lands at the
   // centre (size / 2 - 1024 wrapped into 0..256, times 128 / 256).
   editor->attachBlock(block);
   image = frame();
   expectLine(image.get(), 64, 68, kWhite, "centre cross, vertical");
   expectLine(image.get(), 68, 64, kWhite, "centre cross, horizontal");
   // Row 1 of the camera transform begins 0, 1: the wedge points straight up from the centre.
   expectLine(image.get(), 74, 44, kRed, "heading wedge, right");
   expectLine(image.get(), 53, 44, kRed, "heading wedge, left");
   GuiTest::expectPixels(image.get(), {{64, 100, kBlack, "below the centre"}}, 2, "preview: ");
}

// The preview leaves the choice of shader to the line drawing, which takes the vertex colours for
// its sampler-less state: a texture a control before it left bound does not colour the lines.
TEST_F(TerrainMapsGLTest, PreviewLinesKeepTheirColoursAfterATexturedControl)
{
   writeImage("art/blue.png", {"-size", "8x8", "xc:blue"});
   TerrainBlock* block = previewGround("0 0 0");
   ASSERT_NE(nullptr, block);
   auto* editor = named<TerrainPreviewEditorTestStub>("ETerrainEditor");
   ASSERT_NE(nullptr, editor);
   editor->attachBlock(block);
   show("new GuiBitmapCtrl(Blue) { bitmap = \"art/blue\"; position = \"200 200\"; extent = \"8 8\"; };"
        "new GuiTerrPreviewCtrl(Preview) { position = \"0 0\"; extent = \"128 128\"; };");
   std::unique_ptr<GBitmap> image(frame());
   GuiTest::expectPixels(image.get(), {{204, 204, kBlue, "the textured control"}}, 2, "before: ");
   expectLine(image.get(), 64, 68, kWhite, "centre cross after a textured draw");
   expectLine(image.get(), 74, 44, kRed, "heading wedge after a textured draw");
}

TEST_F(TerrainMapsGLTest, PreviewDrawsLinesThroughTheTerrainsOriginAndItsChildrenOnlyWithTerrain)
{
   TerrainBlock* block = previewGround("64 64 0");
   ASSERT_NE(nullptr, block);
   auto* editor = named<TerrainPreviewEditorTestStub>("ETerrainEditor");
   ASSERT_NE(nullptr, editor);
   show("new GuiTerrPreviewCtrl(Preview) { position = \"0 0\"; extent = \"128 128\";"
        "   new GuiControl(Inside) { profile = WhiteFill; position = \"4 120\"; extent = \"4 4\"; }; };");
   std::unique_ptr<GBitmap> image(frame());
   GuiTest::expectPixels(image.get(), {{6, 122, kBlack, "no child without terrain"}}, 2, "idle: ");

   // The origin at 64 - 1024 wraps to 64 units, 32 pixels: lines run through (32, 32) across the
   // whole map; the centre cross moves to (96, 96).
   editor->attachBlock(block);
   image = frame();
   expectLine(image.get(), 32, 100, kWhite, "origin line, vertical");
   expectLine(image.get(), 100, 32, kWhite, "origin line, horizontal");
   expectLine(image.get(), 96, 100, kWhite, "centre cross, vertical");
   GuiTest::expectPixels(image.get(), {{6, 122, kWhite, "the child"}, {20, 20, kBlack, "between the lines"}},
                         2, "preview: ");
}

TEST_F(TerrainMapsGLTest, PreviewNeedsTheTerrainEditorAndKeepsItsPoints)
{
   eval("new GuiTerrPreviewCtrl(Lonely);");
   EXPECT_EQ(nullptr, named<GuiTerrPreviewCtrl>("Lonely"));
   bool reported = false;
   for (const std::string& line : takeLines())
      reported |= line.find("TerrainEditor::onAdd: failed to load Terrain Editor") != std::string::npos;
   EXPECT_TRUE(reported);

   eval("new ScriptObject(ETerrainEditor); new GuiTerrPreviewCtrl(Preview);");
   ASSERT_NE(nullptr, named<GuiTerrPreviewCtrl>("Preview"));
   EXPECT_EQ(nullptr, named<GuiTerrPreviewCtrl>("Preview")->getTerrainEditor());
   const struct
   {
      const char* script;
      const char* expected;
   } rows[] = {
       {"Preview.setOrigin(10, 20); return Preview.getOrigin();", "10 20"},
       {"Preview.setRoot(); return Preview.getRoot() @ \"|\" @ Preview.getOrigin();", "10 20|0 0"},
       {"Preview.setValue(\"1 2 3 4\"); return Preview.getValue();", "1 2 3 4"},
       {"Preview.setValue(\"5 6\"); return Preview.getValue();", "5 6 0 0"},
       {"Preview.reset(); return Preview.getValue();", "0 0 0 0"},
   };
   for (const auto& row : rows)
      EXPECT_EQ(row.expected, eval(row.script)) << row.script;

   const struct
   {
      F32 value, size, wrapped;
   } wraps[] = {{-896.0f, 256.0f, 128.0f}, {300.0f, 256.0f, 44.0f}, {256.0f, 256.0f, 256.0f},
                {768.0f, 256.0f, 256.0f},  {-512.0f, 256.0f, 0.0f}, {-1.0e9f, 256.0f, 0.0f},
                {5.0f, 256.0f, 5.0f}};
   for (const auto& row : wraps)
      EXPECT_FLOAT_EQ(row.wrapped, GuiTerrPreviewCtrl::wrapToTerrain(row.value, row.size)) << row.value;
}
