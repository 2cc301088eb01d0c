// The wall editor's overlay on the OpenGL device (SDL's offscreen driver on Mesa), seen from above
// through the level display's editor instance: the origin square, the selection's corner handles
// and the point squares land on the pixels their game positions give, in their colours, and the
// ground between them stays black; a selected zone shows its outline apart from its box; the grid
// plane lies around the camera with its minor and major lines. A failure writes the frame and the
// wanted marks as PNGs.

#include "console/console.h"
#include "game/display/displayGLSupport.h"
#include "game/display/ostrimEncounterObject.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/levelgen/editors/wallBaseEditor.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"
#include "gfx/sim/debugDrawer.h"
#include "gui/3d/guiTSControl.h"
#include "gui/guiPixelCheck.h"
#include "gui/worldEditor/gizmoProfile.h"
#include "platform/platformFont.h"
#include "renderBins/renderBinManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace WallEditorPixelTest
{
class WallOverlayGL : public DisplayTest::DisplayGLFixture
{
protected:
   void SetUp() override
   {
      DisplayGLFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      Platform::createFontDeviceContext();
      Con::writeVariable("$GUI::fontCacheDirectory", mGame->native("fonts").c_str());
      profile = new GizmoProfile();
      ASSERT_TRUE(profile->registerWithSimNamed("WallOverlayGizmoProfile"));
      pass->addManager(new RenderObjectMgr("Editor", 1.0f, 1.0f));
      encounter = new Encounter();
      manager->setEncounter(encounter.get());
      state = new TurnState();
      // A block from game (-50, 80) to (10, 120), made as the editor makes blocks.
      WallBase* wall = new WallBase();
      wall->setRect(RectF(-50, 80, 60, 40));
      wall->makeRectangleOutline();
      wall->buildWorldEdges();
      wall->updateWorldRect();
      state->terrain->walls.push_back(wall);
      manager->setTurnState(state);
      manager->saveTurnStartState();
      editor = new WallBaseEditor();
      editor->gizmoProfile = profile;
      ASSERT_TRUE(editor->registerWithSimNamed("pixelWallEd"));
      display = SimTest::make<OstrimEncounterObject>("WallEditorDisplay");
      LevelElementEditor::setActiveEditor(editor);
      Con::evaluateScript("pixelWallEd.setSelectionMask(3);");
   }
   void TearDown() override
   {
      if (manager)
      {
         LevelElementEditor::setActiveEditor(nullptr);
         manager->setTurnState(nullptr);
         manager->setTurnStartState(nullptr);
         manager->setEncounter(nullptr);
      }
      if (display)
         display->deleteObject();
      if (editor)
         editor->deleteObject();
      if (profile)
         profile->deleteObject();
      state = nullptr;
      encounter = nullptr;
      DisplayGLFixture::TearDown();
   }

   S32 windowWidth() const override { return 128; }
   S32 windowHeight() const override { return 128; }
   /// The pixel of a game point on the ground seen from above (the window spans world -10 to 10).
   static Point2F screenOfGame(const Point2F& game)
   {
      const Point2F world = gameToWorldCoord2D(game, true);
      return Point2F(64.0f + world.x / 10.0f * 64.0f, 64.0f - world.y / 10.0f * 64.0f);
   }
   /// The game point under a ground point given in world units.
   static Point2F gameOfWorld(F32 x, F32 y) { return worldToGameCoord2D(Point2F(x, y), true); }
   static bool colourNear(GBitmap* frame, const Point2F& screen, const GLTest::Rgb& colour)
   {
      const S32 cx = S32(std::floor(screen.x));
      const S32 cy = S32(std::floor(screen.y));
      for (S32 y = cy - 1; y <= cy + 1; y++)
         for (S32 x = cx - 1; x <= cx + 1; x++)
         {
            if (x < 0 || y < 0 || x >= 128 || y >= 128)
               continue;
            const U8* p = frame->getAddress(U32(x), U32(y));
            if (GuiTest::near(GLTest::Rgb{p[0], p[1], p[2]}, colour, 2))
               return true;
         }
      return false;
   }
   struct Mark
   {
      Point2F game;
      GLTest::Rgb colour;
      const char* what;
   };
   void expectMarks(const std::vector<Mark>& marks, const std::string& context)
   {
      lookDownFromAbove();
      mDevice->bindRenderTarget(windowTarget());
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f,
                            0);
      SceneRenderState sceneState(nullptr, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      display->submitRenderInstances(&sceneState);
      pass->runPass(&sceneState);
      DebugDrawer::instance()->render();
      std::unique_ptr<GBitmap> frame = readFrame();
      ASSERT_NE(frame, nullptr);
      GBitmap wanted(*frame);
      S32 failures = 0;
      for (const Mark& mark : marks)
      {
         const Point2F screen = screenOfGame(mark.game);
         const S32 x = S32(std::floor(screen.x)), y = S32(std::floor(screen.y));
         if (x >= 0 && y >= 0 && x < 128 && y < 128)
         {
            U8* want = wanted.getAddress(U32(x), U32(y));
            want[0] = U8(mark.colour.r);
            want[1] = U8(mark.colour.g);
            want[2] = U8(mark.colour.b);
         }
         if (!colourNear(frame.get(), screen, mark.colour))
         {
            failures++;
            ADD_FAILURE() << context << ": " << mark.what << " at game (" << mark.game.x << ", "
                          << mark.game.y << ")";
         }
      }
      if (!failures)
         return;
      const std::string folder = GuiTest::FrameCompare::outputFolder();
      GuiTest::FrameCompare::writePng(frame.get(), folder + "/" + context + "-actual.png");
      GuiTest::FrameCompare::writePng(&wanted, folder + "/" + context + "-expected.png");
   }

   SimObjectPtr<GizmoProfile> profile;
   StrongRefPtr<Encounter> encounter;
   StrongRefPtr<TurnState> state;
   SimObjectPtr<WallBaseEditor> editor;
   OstrimEncounterObject* display = nullptr;
};

TEST_F(WallOverlayGL, OriginHandlesAndPointSquares)
{
   const GLTest::Rgb red{255, 0, 0}, green{0, 255, 0}, black{0, 0, 0};
   // Nothing selected: the origin square from game (0, 0) to (100, 100) only.
   expectMarks({{Point2F(50, 100), red, "origin square's bottom side"},
                {Point2F(-30, 100), black, "inside the unselected wall"},
                {Point2F(60, 160), black, "empty ground"}},
               "nothing-selected");

   // The wall selected: corner handles (-66, 64, 16, 16) and (10, 120, 16, 16).
   Con::evaluateScript("pixelWallEd.setSelectedWall(0);");
   expectMarks({{Point2F(-66, 72), red, "top-left handle's left side"},
                {Point2F(-58, 64), red, "top-left handle's top side"},
                {Point2F(26, 128), red, "bottom-right handle's right side"},
                {Point2F(18, 136), red, "bottom-right handle's bottom side"},
                {Point2F(-30, 100), black, "inside the wall"},
                {Point2F(60, 160), black, "empty ground"}},
               "one-wall");

   // Point mode with point 0 selected: squares of 8 around the four corners.
   Con::evaluateScript("pixelWallEd.setEditMode(1);");
   LevelElementEditor::forwardPlanMouseToEditor(LevelElementEditor::LeftDown, Point2F(-50, 80));
   LevelElementEditor::forwardPlanMouseToEditor(LevelElementEditor::LeftUp, Point2F(-50, 80));
   ASSERT_EQ(editor->selectedPoints.size(), 1u);
   expectMarks({{Point2F(-54, 82), green, "selected point's left side"},
                {Point2F(-54, 122), red, "point 1's left side"},
                {Point2F(14, 122), red, "point 2's right side"},
                {Point2F(14, 82), red, "point 3's right side"},
                {Point2F(-66, 72), black, "no corner handle in point mode"},
                {Point2F(-30, 100), black, "inside the wall"}},
               "point-mode");
}

TEST_F(WallOverlayGL, ASelectedZoneShowsItsOutlineApartFromItsBox)
{
   // Two zones selected together, so that no single-element boxes cover them: a right triangle whose
   // long side runs through the inside of its box, and a small square further down and right.
   Vector<Point2F> corners;
   corners.push_back(Point2F(-90, 110));
   corners.push_back(Point2F(-30, 110));
   corners.push_back(Point2F(-90, 170));
   GameTrigger* triangle = new GameTrigger("triangleZone", corners);
   encounter->pushTrigger(triangle);
   GameTrigger* square = new GameTrigger("squareZone", RectF(-20, 175, 10, 10));
   encounter->pushTrigger(square);
   ASSERT_EQ(triangle->rect, RectF(-90, 110, 60, 60));
   EditorSelectionEntry first, second;
   first.trigger = triangle;
   second.trigger = square;
   ASSERT_TRUE(editor->selectObjects({first, second}));
   ASSERT_EQ(editor->selection.size(), 2u);

   const GLTest::Rgb white{255, 255, 255}, blue{0, 0, 255}, black{0, 0, 0};
   expectMarks({{Point2F(-60, 140), blue, "the triangle's long side"},
                {Point2F(-75, 155), blue, "the triangle's long side, lower"},
                {Point2F(-30, 155), white, "the box's right side, away from the triangle"},
                {Point2F(-45, 170), white, "the box's bottom side, away from the triangle"},
                {Point2F(-40, 150), black, "the box's corner inside, beyond the long side"},
                {Point2F(-80, 150), black, "inside the triangle, below its name"}},
               "selected-zones");

   // Unselected, and with zones out of the mask, only the names are left.
   ASSERT_TRUE(editor->selectObjects({}));
   expectMarks({{Point2F(-60, 140), black, "no outline once unselected"},
                {Point2F(-30, 155), black, "no box once unselected"}},
               "unselected-zones");
}

TEST_F(WallOverlayGL, TheGridLiesAroundTheCameraWithMinorAndMajorLines)
{
   // The grid is centred under the camera of the 3D view and sized by its height; the frame itself
   // keeps looking down from 10 engine units. Cells are 1 engine unit (10 game units), 6.4 pixels,
   // and lines lie on whole engine units. Height 10: 9 + 33.47 cells, cut to 40 with N = 9 and 33
   // with N = 0, wider than the frame. Height 2: 15.69 cut to 10 (N = 9), 6.69 cut to 6 (N = 0): the
   // grid ends at x -5 or -3.
   struct CameraKept
   {
      MatrixF saved = sharedViewCamera().cameraTransform;
      ~CameraKept() { sharedViewCamera().cameraTransform = saved; }
   } kept;
   manager->gridPlaneSize = 10.0f;
   manager->gridPlaneMinorTickColor = ColorI(255, 255, 0, 255);
   manager->gridPlaneColor = ColorI(255, 0, 255, 255);
   manager->gridEnable = true;

   const GLTest::Rgb minor{255, 255, 0}, major{255, 0, 255}, black{0, 0, 0};
   struct Row
   {
      F32 height;
      S32 ticks;
      bool draw;
      std::vector<Mark> marks;
      const char* context;
   };
   // World points in the lower half of the frame, away from the origin square.
   auto at = [](F32 x, F32 y, const GLTest::Rgb& colour, const char* what) {
      return Mark{gameOfWorld(x, y), colour, what};
   };
   const Row rows[] = {
       {10.0f,
        9,
        true,
        {at(-7.0f, -3.5f, minor, "the minor column line at x -7"),
         at(-3.0f, -3.5f, minor, "the minor column line at x -3"),
         at(0.0f, -3.5f, major, "the major column line at x 0"),
         at(-6.5f, -3.0f, minor, "the minor row line at y -3"), at(-6.5f, -3.5f, black, "inside a cell"),
         at(-2.5f, -8.5f, black, "inside another cell")},
        "grid-ticks-9"},
       {10.0f,
        0,
        true,
        {at(-7.0f, -3.5f, major, "the column line at x -7, major with N = 0"),
         at(-3.0f, -3.5f, major, "the column line at x -3, major with N = 0"),
         at(0.0f, -3.5f, major, "the column line at x 0"),
         at(-6.5f, -3.0f, major, "the row line at y -3, major with N = 0"),
         at(-6.5f, -3.5f, black, "inside a cell"), at(-2.5f, -8.5f, black, "inside another cell")},
        "grid-ticks-0"},
       {10.0f,
        9,
        false,
        {at(-7.0f, -3.5f, black, "no line without the draw flag"),
         at(0.0f, -3.5f, black, "no major line without the draw flag")},
        "grid-not-drawn"},
       {2.0f,
        9,
        true,
        {at(-5.0f, -3.5f, minor, "the grid's left edge at x -5"),
         at(-4.0f, -3.5f, minor, "the minor column line at x -4"),
         at(0.0f, -3.5f, major, "the major column line at x 0"),
         at(-6.0f, -3.5f, black, "beyond the grid's left edge"),
         at(-4.5f, -6.0f, black, "below the grid's bottom edge at y -5")},
        "grid-low-ticks-9"},
       {2.0f,
        0,
        true,
        {at(-3.0f, -2.5f, major, "the grid's left edge at x -3"),
         at(-2.0f, -2.5f, major, "the column line at x -2"),
         at(-4.0f, -2.5f, black, "beyond the grid's left edge"),
         at(-2.5f, -4.0f, black, "below the grid's bottom edge at y -3")},
        "grid-low-ticks-0"},
   };
   for (const Row& row : rows)
   {
      MatrixF overhead;
      overhead.setPosition(Point3F(0.0f, 0.0f, row.height));
      sharedViewCamera().cameraTransform = overhead;
      manager->gridPlaneMinorTicks = row.ticks;
      manager->gridDraw = row.draw;
      expectMarks(row.marks, row.context);
   }
}
} // namespace WallEditorPixelTest
