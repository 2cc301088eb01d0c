// The wall editor's overlay on the OpenGL device (SDL's offscreen driver on Mesa), seen from above
// through the level display's editor instance: the origin square, the selection's corner handles
// and the point squares land on the pixels their game positions give, in their colours, and the
// ground between them stays black. A failure writes the frame and the wanted marks as PNGs.

#include "console/console.h"
#include "game/display/displayGLSupport.h"
#include "game/display/ostrimEncounterObject.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameCoordinates.h"
#include "game/levelgen/editors/wallBaseEditor.h"
#include "game/match/turnState.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"
#include "gfx/sim/debugDrawer.h"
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
} // namespace WallEditorPixelTest
