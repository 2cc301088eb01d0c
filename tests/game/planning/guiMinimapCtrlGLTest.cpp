// The minimap on OpenGL (SDL's offscreen driver) over a client scene drawn for real: a 400 x 200
// game zone shown in a 300 x 200 control, a minimap-renderable cube in a flat material, a unit of
// each side, a locked fog zone and the planning camera's frame, each where the game-to-minimap
// mapping puts it. The world is rendered only on the first frame, after a reset and for a new
// terrain revision; a material's minimap override draws in the minimap; after uninitialise the
// world pass draws nothing while the overlay still does.

#include "game/planning/guiMinimapCtrl.h"

#include "core/strings/internTable.h"
#include "game/display/planningCamera.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameTerrain.h"
#include "gameObjects/tsStatic.h"
#include "gui/game/clientSceneTestSupport.h"
#include "gui/game/gameViewTestSupport.h"
#include "gui/guiBarAtlas.h"
#include "gui/utility/ninePart.h"

#include <fstream>
#include <memory>
#include <string>

namespace MinimapGLTest
{
using GLTest::Rgb;
using GuiTest::cellColor;
using GuiTest::rgb;

const Rgb kNoPaint{0, 0, 0};
const Rgb kWall{0, 0, 255};
const Rgb kOverride{255, 255, 0};
const Rgb kFog{255, 0, 0};
const Rgb kFriend{0, 255, 0};
const Rgb kEnemy{160, 0, 160};

class GuiMinimapCtrlGLTest : public GameViewTest::GameViewFixture
{
protected:
   void makeGameProfiles() override
   {
      writeImage("core/art/VL2_Minimap/VL2_Minimap_UnitNoTint.png", {"-size", "8x8", "xc:white"});
      writeImage("core/art/VL2_Minimap/VL2_Minimap_UnitGreen.png", {"-size", "8x8", "xc:rgb(0,255,0)"});
      writeImage("core/art/VL2_Minimap/VL2_Minimap_UnitRed.png", {"-size", "8x8", "xc:rgb(160,0,160)"});
      writeImage("art/frame.png", GuiTest::piecePicture({4, 4, 4}, {4, 4, 4}).args);
      eval("new GuiControlProfile(MiniProfile) { border = 0; ninePart1Image = \"art/frame\"; };");
   }
   void afterCanvas() override
   {
      mScene.setUp();
      SceneManager::global()->setVisibleDistance(2000.0f);
      GameViewTest::ClientScene::addMaterial("WallBlue", "cubeMat", ColorF(0.0f, 0.0f, 1.0f, 1.0f), true);
      std::ofstream(gameFile("shapes/cube.dts"), std::ios::binary)
          << TSShapeTest::writeShape(*TSShapeTest::makeCubeShape());
      savedFog = gcmFogOfWarEnabled;
      gcmFogOfWarEnabled = true;
      manager = new DedavudeZozoroz();
      ASSERT_TRUE(manager->registerWithSim());
      state = new TurnState();
      state->terrain = new GameTerrain();
      state->terrain->revision = 7;
      manager->setTurnState(state);
      encounter = new Encounter();
      manager->setEncounter(encounter);
      zone.reset(new GameTrigger("gameZone", RectF(0.0f, 0.0f, 400.0f, 200.0f)));
      manager->setGameZoneTrigger(zone.get());
      fog = new GameTrigger("fogZone*north", RectF(0.0f, 0.0f, 60.0f, 60.0f));
      encounter->triggers.push_back(fog);
      addUnit(1, 1, Point2F(300.0f, 50.0f));
      addUnit(2, 2, Point2F(300.0f, 150.0f));
      manager->activeTeam = 1;
      manager->planningCamera().setRect(Point2F(150.0f, 60.0f), Point2F(250.0f, 140.0f));
   }
   void TearDown() override
   {
      if (GuiControl* screen = named<GuiControl>("Screen"))
         screen->deleteObject();
      NinePart::clearCache();
      if (manager)
      {
         manager->setGameZoneTrigger(nullptr);
         manager->setEncounter(nullptr);
         manager->setTurnState(nullptr);
         manager->deleteObject();
      }
      gcmFogOfWarEnabled = savedFog;
      GameViewTest::GameViewFixture::TearDown();
      mScene.tearDown();
   }
   void addUnit(S32 id, S32 team, const Point2F& at)
   {
      GamePlayer* unit = new GamePlayer();
      unit->id = id;
      unit->team = team;
      unit->setRect(RectF(0, 0, 16, 16));
      unit->setPosition(at);
      state->addUnit(unit);
   }
   /// A cube 40 game units wide standing on the game point, drawn in the minimap.
   TSStatic* placeWall(const Point2F& game)
   {
      auto* wall = new TSStatic();
      wall->storeFieldValue(gInternTable->intern("shapeName"), nullptr, "shapes/cube.dts");
      wall->storeFieldValue(gInternTable->intern("forceDetail"), nullptr, "0");
      wall->storeFieldValue(gInternTable->intern("minimapRenderable"), nullptr, "1");
      wall->setScale(Point3F(4.0f, 4.0f, 4.0f));
      EXPECT_TRUE(wall->registerWithSim());
      Sim::rootGroup()->addObject(wall);
      wall->setTransform(MatrixF(EulerAnglesF(0, 0, 0), gameToWorldCoordFrom2D(game, true)));
      return wall;
   }
   GuiMinimapCtrl* showMinimap()
   {
      show("new GuiMinimapCtrl(Mini) { profile = MiniProfile; position = \"0 0\"; extent = \"300 200\"; };");
      GuiMinimapCtrl* minimap = named<GuiMinimapCtrl>("Mini");
      eval("Mini.initialise();");
      return minimap;
   }
   Rgb pixelAt(GBitmap* image, const Point2F& at)
   {
      return GameViewTest::GameViewFixture::at(image, S32(at.x), S32(at.y));
   }

   GameViewTest::ClientScene mScene;
   DedavudeZozoroz* manager = nullptr;
   StrongRefPtr<TurnState> state;
   StrongRefPtr<Encounter> encounter;
   std::unique_ptr<GameTrigger> zone;
   GameTrigger* fog = nullptr;
   bool savedFog = false;
};

void expectColour(const Rgb& got, const Rgb& wanted, const char* what)
{
   EXPECT_TRUE(GuiTest::near(got, wanted, 3))
       << what << ": got " << int(got.r) << "," << int(got.g) << "," << int(got.b);
}
} // namespace MinimapGLTest

using namespace MinimapGLTest;

TEST_F(GuiMinimapCtrlGLTest, WallUnitsFogAndFrameLandWhereTheMappingPutsThem)
{
   placeWall(Point2F(60.0f, 140.0f));
   GuiMinimapCtrl* minimap = showMinimap();
   ASSERT_NE(minimap, nullptr);
   std::unique_ptr<GBitmap> image(frame());
   EXPECT_EQ(minimap->targetSize(), Point2I(512, 256));
   EXPECT_EQ(minimap->worldRenderCount(), 1u);

   const Point2F wall = minimap->gameToMinimap(Point2F(60.0f, 140.0f));
   expectColour(pixelAt(image.get(), wall), kWall, "the wall's centre");
   // The cube is 4 world units of the 43 across 300 pixels: about 28 pixels wide.
   expectColour(pixelAt(image.get(), wall + Point2F(12.0f, 0.0f)), kWall, "inside the wall");
   expectColour(pixelAt(image.get(), wall + Point2F(16.0f, 0.0f)), kNoPaint, "beside the wall");
   expectColour(pixelAt(image.get(), wall + Point2F(0.0f, -16.0f)), kNoPaint, "above the wall");

   const Point2F friendly = minimap->gameToMinimap(Point2F(300.0f, 50.0f));
   const Point2F enemy = minimap->gameToMinimap(Point2F(300.0f, 150.0f));
   expectColour(pixelAt(image.get(), friendly), kFriend, "the friendly icon");
   expectColour(pixelAt(image.get(), Point2F(S32(friendly.x) - 4, S32(friendly.y) - 4)), kFriend,
                "its top-left texel");
   expectColour(pixelAt(image.get(), Point2F(S32(friendly.x) + 4, S32(friendly.y))), kNoPaint, "right of it");
   expectColour(pixelAt(image.get(), enemy), kEnemy, "the enemy icon");

   expectColour(pixelAt(image.get(), minimap->gameToMinimap(Point2F(30.0f, 30.0f))), kFog, "the locked fog");
   expectColour(pixelAt(image.get(), minimap->gameToMinimap(Point2F(70.0f, 30.0f))), kNoPaint,
                "beside the fog");

   const Point2F m = minimap->gameToMinimap(Point2F(150.0f, 60.0f));
   const Point2F M = minimap->gameToMinimap(Point2F(250.0f, 140.0f));
   const S32 left = S32(m.x) - 22, top = S32(m.y) - 22;
   const S32 width = S32(M.x - m.x) + 44, height = S32(M.y - m.y) + 44;
   const struct
   {
      S32 x, y, piece;
      const char* what;
   } frameChecks[] = {{left + 1, top + 1, 0, "top-left corner"},
                      {left + width / 2, top + 1, 1, "top edge"},
                      {left + width - 2, top + 1, 2, "top-right corner"},
                      {left + 1, top + height / 2, 3, "left edge"},
                      {left + width - 2, top + height / 2, 4, "right edge"},
                      {left + 1, top + height - 2, 5, "bottom-left corner"},
                      {left + width / 2, top + height - 2, 6, "bottom edge"},
                      {left + width - 2, top + height - 2, 7, "bottom-right corner"}};
   for (const auto& check : frameChecks)
      expectColour(at(image.get(), check.x, check.y), rgb(cellColor(check.piece)), check.what);
   expectColour(at(image.get(), left + width / 2, top + height / 2), kNoPaint, "no centre piece");
}

TEST_F(GuiMinimapCtrlGLTest, TheWorldRendersOnlyWhenSomethingChanged)
{
   placeWall(Point2F(100.0f, 100.0f));
   GuiMinimapCtrl* minimap = showMinimap();
   frame();
   EXPECT_EQ(minimap->worldRenderCount(), 1u);
   std::unique_ptr<GBitmap> image(frame());
   EXPECT_EQ(minimap->worldRenderCount(), 1u) << "nothing changed";
   expectColour(pixelAt(image.get(), minimap->gameToMinimap(Point2F(100.0f, 100.0f))), kWall,
                "the kept image still shows the wall");
   state->terrain->revision = 8;
   frame();
   EXPECT_EQ(minimap->worldRenderCount(), 2u) << "a new terrain revision";
   frame();
   EXPECT_EQ(minimap->worldRenderCount(), 2u);
   eval("Mini.resetTarget();");
   frame();
   EXPECT_EQ(minimap->worldRenderCount(), 3u) << "a reset";
   eval("Mini.setExtent(\"280 200\");");
   frame();
   EXPECT_EQ(minimap->worldRenderCount(), 3u) << "the same target size";
   eval("Mini.setExtent(\"200 200\");");
   frame();
   EXPECT_EQ(minimap->worldRenderCount(), 4u) << "a new target size";
   EXPECT_EQ(minimap->targetSize(), Point2I(256, 256));
}

TEST_F(GuiMinimapCtrlGLTest, AMinimapOverrideMaterialDrawsInTheMinimap)
{
   GameViewTest::ClientScene::addMaterial("WallYellow", "unusedMat", ColorF(1.0f, 1.0f, 0.0f, 1.0f), true);
   eval("WallBlue.minimapOverrideMaterial = \"WallYellow\";");
   placeWall(Point2F(100.0f, 100.0f));
   GuiMinimapCtrl* minimap = showMinimap();
   std::unique_ptr<GBitmap> image(frame());
   expectColour(pixelAt(image.get(), minimap->gameToMinimap(Point2F(100.0f, 100.0f))), kOverride,
                "the override's colour");
}

TEST_F(GuiMinimapCtrlGLTest, AfterUninitialiseOnlyTheOverlayDraws)
{
   placeWall(Point2F(100.0f, 100.0f));
   GuiMinimapCtrl* minimap = showMinimap();
   frame();
   eval("Mini.uninitialise(); Mini.resetTarget();");
   std::unique_ptr<GBitmap> image(frame());
   EXPECT_EQ(minimap->worldRenderCount(), 1u) << "the world pass draws nothing";
   expectColour(pixelAt(image.get(), minimap->gameToMinimap(Point2F(100.0f, 100.0f))), kNoPaint, "no wall");
   expectColour(pixelAt(image.get(), minimap->gameToMinimap(Point2F(300.0f, 50.0f))), kFriend, "the icon");
   expectColour(pixelAt(image.get(), minimap->gameToMinimap(Point2F(30.0f, 30.0f))), kFog, "the fog");
}
