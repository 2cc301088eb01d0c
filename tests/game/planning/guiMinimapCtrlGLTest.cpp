// The minimap on OpenGL (SDL's offscreen driver) over a client scene drawn for real: a 400 x 200
// game zone shown in a 300 x 200 control, a minimap-renderable cube in a flat material, a unit of
// each side, a locked fog zone and the planning camera's frame, each where the game-to-minimap
// mapping puts it. The world is rendered only on the first frame, after a reset and for a new
// terrain revision; a material's minimap override draws in the minimap; after uninitialise the
// world pass draws nothing while the overlay still does. With "GuiMinimapCtrl::debugRender" the
// camera's, the zone's and blocking props' outlines and the mouse text draw, and not without it;
// compiling the defined materials attaches a minimap hook to every instance it makes; what the
// objects' minimap displays place shows in the minimap.

#include "game/planning/guiMinimapCtrl.h"

#include "core/strings/internTable.h"
#include "game/display/ostrimEncounterObject.h"
#include "game/display/planningCamera.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/match/wallRenderTables.h"
#include "game/plans/planEditor.h"
#include "game/plans/planSelection.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameTerrain.h"
#include "game/world/sceneryObject.h"
#include "gameObjects/tsStatic.h"
#include "gui/game/clientSceneTestSupport.h"
#include "gui/game/gameViewTestSupport.h"
#include "gui/guiBarAtlas.h"
#include "gui/guiInputTestSupport.h"
#include "gui/utility/ninePart.h"
#include "materials/matInstance.h"
#include "materials/material.h"

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace MinimapGLTest
{
using GLTest::Rgb;
using GuiTest::cellColor;
using GuiTest::rgb;

// Black is what a pixel keeps where neither the world image nor the overlay has drawn, so the
// tests use it to show that something is absent.
const Rgb kNoPaint{0, 0, 0};
const Rgb kWall{0, 0, 255};
const Rgb kOverride{255, 255, 0};
const Rgb kFog{255, 0, 0};
const Rgb kFriend{0, 255, 0};
// Purple, although the picture it matches is named UnitRed: makeGameProfiles paints that file
// rgb(160,0,160), which keeps the enemy icon apart from the pure red of the fog.
const Rgb kEnemy{160, 0, 160};

// Sets up one turn for every test: unit 1 of the active team at (300, 50), unit 2 of the other
// side at (300, 150), fog over the top-left 60 x 60 and a 100 x 80 camera view in the middle of
// the zone. Tests add their walls and props and then call showMinimap. Positions are game units
// unless they have gone through gameToMinimap, which gives control pixels.
class GuiMinimapCtrlGLTest : public GameViewTest::GameViewFixture
{
protected:
   // Each unit picture is one solid colour, so a single pixel inside an icon tells the side. The
   // frame picture gives its pieces different colours, which lets a test tell from one pixel which
   // piece was drawn there. The font colour is used again as kText when the debug text is looked
   // for.
   void makeGameProfiles() override
   {
      writeImage("core/art/VL2_Minimap/VL2_Minimap_UnitNoTint.png", {"-size", "8x8", "xc:white"});
      writeImage("core/art/VL2_Minimap/VL2_Minimap_UnitGreen.png", {"-size", "8x8", "xc:rgb(0,255,0)"});
      writeImage("core/art/VL2_Minimap/VL2_Minimap_UnitRed.png", {"-size", "8x8", "xc:rgb(160,0,160)"});
      writeImage("art/frame.png", GuiTest::piecePicture({4, 4, 4}, {4, 4, 4}).args);
      eval("new GuiControlProfile(MiniProfile) { border = 0; ninePart1Image = \"art/frame\"; "
           "fontColor = \"255 128 0 255\"; };");
   }
   void afterCanvas() override
   {
      mScene.setUp();
      SceneManager::global()->setVisibleDistance(2000.0f);
      GameViewTest::ClientScene::addMaterial("WallBlue", "cubeMat", ColorF(0.0f, 0.0f, 1.0f, 1.0f), true);
      // The shape is written to disk because placeWall names it as a file; its material name is
      // tied to WallBlue, which is what turns the cube blue.
      std::ofstream(gameFile("shapes/cube.dts"), std::ios::binary)
          << TSShapeTest::writeShape(*TSShapeTest::makeCubeShape());
      // The fog switch is a global that outlives the fixture, so its value is kept here and put
      // back in TearDown.
      savedFog = gcmFogOfWarEnabled;
      gcmFogOfWarEnabled = true;
      manager = new DedavudeZozoroz();
      ASSERT_TRUE(manager->registerWithSim());
      state = new TurnState();
      state->terrain = new GameTerrain();
      // Any starting number would do; what counts is that a test can move it on, as the step to 8
      // does to force a new world render.
      state->terrain->revision = 7;
      manager->setTurnState(state);
      encounter = new Encounter();
      manager->setEncounter(encounter);
      // The fixture owns the zone and the manager holds a plain pointer to it, so TearDown must
      // detach it before the unique_ptr goes. The rectangle is a point and an extent: x runs from
      // 0 to 400 and y from 0 to 200.
      zone.reset(new GameTrigger("gameZone", RectF(0.0f, 0.0f, 400.0f, 200.0f)));
      manager->setGameZoneTrigger(zone.get());
      fog = new GameTrigger("fogZone*north", RectF(0.0f, 0.0f, 60.0f, 60.0f));
      encounter->triggers.push_back(fog);
      addUnit(1, 1, Point2F(300.0f, 50.0f));
      addUnit(2, 2, Point2F(300.0f, 150.0f));
      manager->activeTeam = 1;
      // The two points are opposite corners, not a point and an extent: the view is 100 wide and
      // 80 high, centred on (200, 100), the middle of the zone.
      manager->planningCamera().setRect(Point2F(150.0f, 60.0f), Point2F(250.0f, 140.0f));
   }
   // Takes things down from the user to the used: first the screen with the minimap in it, then
   // the manager's links to the zone, encounter and turn, then the manager itself, and the client
   // scene last. Globals and statics that the tests switch are reset in between, as they would
   // otherwise carry over into the next test.
   void TearDown() override
   {
      if (GuiControl* screen = named<GuiControl>("Screen"))
         screen->deleteObject();
      NinePart::clearCache();
      // The manager stays null when the setup stops before creating it, and TearDown runs even
      // then.
      if (manager)
      {
         manager->setGameZoneTrigger(nullptr);
         manager->setEncounter(nullptr);
         manager->setTurnState(nullptr);
         manager->deleteObject();
      }
      gcmFogOfWarEnabled = savedFog;
      GuiMinimapCtrl::smDebugRender = false;
      PlanEditor::get().selected.reset();
      PlanEditor::get().onlySelected = false;
      gDebugFogOfWar = false;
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
      // One game unit is 0.1 world units, so a cube scaled to 4 world units covers 40 game units.
      wall->setScale(Point3F(4.0f, 4.0f, 4.0f));
      EXPECT_TRUE(wall->registerWithSim());
      Sim::rootGroup()->addObject(wall);
      wall->setTransform(MatrixF(EulerAnglesF(0, 0, 0), gameToWorldCoordFrom2D(game, true)));
      return wall;
   }
   /// A square prop 40 game units across centred on the game point, owned by the turn.
   void addScenery(const Point2F& centre, bool seeThrough)
   {
      auto* prop = new SceneryObject();
      prop->position = centre;
      // The corners are relative to the prop's position: a prop centred on x = 80 has its left
      // edge at 60, which is where the debug test looks for an outline.
      prop->buildCollisionFrom({Point2F(-20, -20), Point2F(20, -20), Point2F(20, 20), Point2F(-20, 20)});
      prop->seeThrough = seeThrough;
      state->objects.push_back(prop);
   }
   // Creates the control and then initialises it from script; without that second step the world
   // pass draws nothing. The zone's 40 world units plus a margin of 1.5 on both sides make 43
   // across 300 pixels, so one game unit is about 0.7 pixels. The result can be null if the
   // control was not created, hence the checks in the tests.
   GuiMinimapCtrl* showMinimap()
   {
      show("new GuiMinimapCtrl(Mini) { profile = MiniProfile; position = \"0 0\"; extent = \"300 200\"; };");
      GuiMinimapCtrl* minimap = named<GuiMinimapCtrl>("Mini");
      eval("Mini.initialise();");
      return minimap;
   }
   /// Whether a pixel up to 2 away from (x, y), across the line, has the colour.
   static bool lineNear(GBitmap* image, S32 x, S32 y, bool vertical, const Rgb& colour)
   {
      // Mapped positions are fractions cut down to whole pixels and an outline may be drawn in the
      // neighbouring column or row, so one match among five pixels is enough.
      for (S32 d = -2; d <= 2; d++)
         if (GuiTest::near(at(image, vertical ? x + d : x, vertical ? y : y + d), colour, 3))
            return true;
      return false;
   }

   /// How many pixels of the rectangle have the colour.
   static int countColour(GBitmap* image, const RectI& rect, const Rgb& colour, int tolerance)
   {
      int count = 0;
      // The right and bottom ends are excluded: a 90 x 70 rectangle at the origin looks at columns
      // 0 to 89 and rows 0 to 69.
      for (S32 y = rect.point.y; y < rect.point.y + rect.extent.y; y++)
         for (S32 x = rect.point.x; x < rect.point.x + rect.extent.x; x++)
            count += GuiTest::near(at(image, x, y), colour, tolerance) ? 1 : 0;
      return count;
   }
   // Cuts the mapped position down to a whole pixel, so 219.8 reads column 219. The parameter
   // hides the fixture's function of the same name, which is why the call is qualified.
   Rgb pixelAt(GBitmap* image, const Point2F& at)
   {
      return GameViewTest::GameViewFixture::at(image, S32(at.x), S32(at.y));
   }

   GameViewTest::ClientScene mScene;
   DedavudeZozoroz* manager = nullptr;
   // These references keep the turn and the encounter alive after TearDown has cleared the
   // manager's own links to them.
   StrongRefPtr<TurnState> state;
   StrongRefPtr<Encounter> encounter;
   std::unique_ptr<GameTrigger> zone;
   GameTrigger* fog = nullptr;
   bool savedFog = false;
};

/// An object whose minimap display is a wall it moves onto its own position; it counts the
/// updates of each kind the passes ask of it.
class MinimapMarker : public ObjectBase
{
public:
   MinimapMarker(const Point2F& at, TSStatic* wall) : wall(wall) { setPosition(at); }
   void renderMinimap() override
   {
      minimapUpdates++;
      // The wall is moved nowhere else, so seeing it at the marker's position proves that this ran
      // before the world was drawn in that frame.
      wall->setTransform(MatrixF(EulerAnglesF(0, 0, 0), gameToWorldCoordFrom2D(getPosition(), true)));
   }
   void updateDisplay() override { displayUpdates++; }

   TSStatic* wall;
   // The two counters are kept apart so that a test can tell a pass that asks for minimap displays
   // alone from one that goes on to the full display update.
   int minimapUpdates = 0;
   int displayUpdates = 0;
};

/// What a minimap hook attached while materials were precompiled made of one instance.
struct HookRecord
{
   std::string material;
   bool attached;
   std::string variant;
   // Stays true when the hook has no variant, as there is then nothing to compare.
   bool sameFormat;
   bool drawsItself;
};
// The attach hook is a plain function pointer that cannot carry any state, so the recorder has to
// write to a global; the test empties it before use.
std::vector<HookRecord> gHookRecords;

// Stands in for the resolver while materials compile. It calls the real one first, since that call
// attaches the hook that is then looked up, and returns the real result, so compiling goes on as
// it would without the recorder.
MatInstance* recordMinimapHook(MatInstance* instance)
{
   MatInstance* drawn = MinimapMaterialHook::resolve(instance);
   auto* hook = static_cast<MinimapMaterialHook*>(instance->findHook(MinimapMaterialHook::type()));
   HookRecord record{instance->getMaterial()->getName(), hook != nullptr, "", true, drawn == instance};
   if (hook && hook->variant)
   {
      record.variant = hook->variant->getMaterial()->getName();
      record.sameFormat = hook->variant->builtVertexFormat() == instance->builtVertexFormat();
   }
   gHookRecords.push_back(record);
   return drawn;
}

// Allows a difference of 3 for small rounding in drawing and reading back. A mismatch is reported
// without ending the test, so the remaining positions are still checked.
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
   // The target's sides are powers of two that hold the control: 300 needs 512 and 200 needs 256.
   EXPECT_EQ(minimap->targetSize(), Point2I(512, 256));
   EXPECT_EQ(minimap->worldRenderCount(), 1u);

   const Point2F wall = minimap->gameToMinimap(Point2F(60.0f, 140.0f));
   expectColour(pixelAt(image.get(), wall), kWall, "the wall's centre");
   // The cube is 4 world units of the 43 across 300 pixels: about 28 pixels wide.
   expectColour(pixelAt(image.get(), wall + Point2F(12.0f, 0.0f)), kWall, "inside the wall");
   // Half of the wall's 28 pixels is 14, so 12 pixels from the centre is still blue while 16 is
   // past the edge.
   expectColour(pixelAt(image.get(), wall + Point2F(16.0f, 0.0f)), kNoPaint, "beside the wall");
   expectColour(pixelAt(image.get(), wall + Point2F(0.0f, -16.0f)), kNoPaint, "above the wall");

   const Point2F friendly = minimap->gameToMinimap(Point2F(300.0f, 50.0f));
   const Point2F enemy = minimap->gameToMinimap(Point2F(300.0f, 150.0f));
   expectColour(pixelAt(image.get(), friendly), kFriend, "the friendly icon");
   // The 8 x 8 icon starts 4 pixels before the cut-down centre: with the centre in column 219 it
   // covers 215 to 222. An offset of -4 is therefore its first texel and +4 the first pixel
   // outside, which checks both the size and the whole-pixel placement.
   expectColour(pixelAt(image.get(), Point2F(S32(friendly.x) - 4, S32(friendly.y) - 4)), kFriend,
                "its top-left texel");
   expectColour(pixelAt(image.get(), Point2F(S32(friendly.x) + 4, S32(friendly.y))), kNoPaint, "right of it");
   expectColour(pixelAt(image.get(), enemy), kEnemy, "the enemy icon");

   expectColour(pixelAt(image.get(), minimap->gameToMinimap(Point2F(30.0f, 30.0f))), kFog, "the locked fog");
   // The fog ends at x = 60, so this point is 10 game units, about 7 pixels, past its edge.
   expectColour(pixelAt(image.get(), minimap->gameToMinimap(Point2F(70.0f, 30.0f))), kNoPaint,
                "beside the fog");

   const Point2F m = minimap->gameToMinimap(Point2F(150.0f, 60.0f));
   const Point2F M = minimap->gameToMinimap(Point2F(250.0f, 140.0f));
   // The frame stands 22 pixels out from the view on all sides, which adds 44 to both lengths. The
   // view's left side is at pixel 115 and it is 69 whole pixels wide, so the frame starts at 93
   // and is 113 wide.
   const S32 left = S32(m.x) - 22, top = S32(m.y) - 22;
   const S32 width = S32(M.x - m.x) + 44, height = S32(M.y - m.y) + 44;
   const struct
   {
      // Pieces are numbered row by row with the middle left out, so the left edge is 3 and the
      // right edge is 4. The samples lie one pixel inside the outer border: the last column is
      // left + width - 1, hence the - 2.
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
   // Only the number changes while the walls stay as they are, so the extra render can come from
   // nothing but the comparison of revisions.
   state->terrain->revision = 8;
   frame();
   EXPECT_EQ(minimap->worldRenderCount(), 2u) << "a new terrain revision";
   frame();
   EXPECT_EQ(minimap->worldRenderCount(), 2u);
   eval("Mini.resetTarget();");
   frame();
   EXPECT_EQ(minimap->worldRenderCount(), 3u) << "a reset";
   // A control 280 wide still needs a 512 x 256 target, so the kept image is used again. At 200 x
   // 200 a 256 x 256 target is enough, and the change of target forces a render.
   eval("Mini.setExtent(\"280 200\");");
   frame();
   EXPECT_EQ(minimap->worldRenderCount(), 3u) << "the same target size";
   eval("Mini.setExtent(\"200 200\");");
   frame();
   EXPECT_EQ(minimap->worldRenderCount(), 4u) << "a new target size";
   EXPECT_EQ(minimap->targetSize(), Point2I(256, 256));
}

TEST_F(GuiMinimapCtrlGLTest, TheMinimapShowsWhatObjectsMinimapDisplaysAdd)
{
   // Both walls start far outside the zone; only a minimap update brings one into view.
   const Point2F away(2000.0f, 2000.0f);
   auto* active = new MinimapMarker(Point2F(100.0f, 100.0f), placeWall(away));
   auto* idle = new MinimapMarker(Point2F(60.0f, 150.0f), placeWall(away));
   idle->deactivated = true;
   state->objects.push_back(active);
   state->objects.push_back(idle);
   GuiMinimapCtrl* minimap = showMinimap();
   std::unique_ptr<GBitmap> image(frame());
   expectColour(pixelAt(image.get(), minimap->gameToMinimap(Point2F(100.0f, 100.0f))), kWall,
                "the active object's minimap display");
   expectColour(pixelAt(image.get(), minimap->gameToMinimap(Point2F(60.0f, 150.0f))), kNoPaint,
                "a deactivated object adds nothing");
   // One world render asks the object for its minimap display once, and the deactivated one is
   // passed over.
   EXPECT_EQ(active->minimapUpdates, 1);
   EXPECT_EQ(idle->minimapUpdates, 0);
   EXPECT_EQ(active->displayUpdates, 0) << "the minimap pass alone updates no display";

   // In the editor every object takes part; a forced minimap render goes on to the full update.
   manager->mInEditor = true;
   eval("$forceMinimapRender = true;");
   // Objects are asked for their displays as part of a world render, so the image must be made
   // stale or the two switches would have nothing to act on.
   eval("Mini.resetTarget();");
   image = frame();
   eval("$forceMinimapRender = false;");
   manager->mInEditor = false;
   expectColour(pixelAt(image.get(), minimap->gameToMinimap(Point2F(60.0f, 150.0f))), kWall,
                "the deactivated object's minimap display in the editor");
   // The first frame skipped this object, so the single update comes from the render in the
   // editor.
   EXPECT_EQ(idle->minimapUpdates, 1);
   EXPECT_GE(active->displayUpdates, 1) << "a forced minimap render updates the displays";
}

TEST_F(GuiMinimapCtrlGLTest, AMinimapOverrideMaterialDrawsInTheMinimap)
{
   // This material is mapped to a name the cube does not use, so yellow can reach the wall only
   // through the override.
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
   // Without the reset the kept image could still show the wall and the render count would prove
   // nothing. With it the control wants a new render, and the count staying at 1 shows that the
   // world pass did not run.
   eval("Mini.uninitialise(); Mini.resetTarget();");
   std::unique_ptr<GBitmap> image(frame());
   EXPECT_EQ(minimap->worldRenderCount(), 1u) << "the world pass draws nothing";
   expectColour(pixelAt(image.get(), minimap->gameToMinimap(Point2F(100.0f, 100.0f))), kNoPaint, "no wall");
   expectColour(pixelAt(image.get(), minimap->gameToMinimap(Point2F(300.0f, 50.0f))), kFriend, "the icon");
   expectColour(pixelAt(image.get(), minimap->gameToMinimap(Point2F(30.0f, 30.0f))), kFog, "the fog");
}

TEST_F(GuiMinimapCtrlGLTest, DebugRenderDrawsOutlinesAndTheMouseText)
{
   const Rgb kWhite{255, 255, 255};
   const Rgb kText{255, 128, 0};
   addScenery(Point2F(80.0f, 100.0f), false);
   addScenery(Point2F(360.0f, 100.0f), true);
   GuiMinimapCtrl* minimap = showMinimap();
   ASSERT_NE(minimap, nullptr);
   // Off first: what the debug drawing queues is drawn by the next world render.
   for (bool debug : {false, true})
   {
      SCOPED_TRACE(debug ? "debug on" : "debug off");
      // The outlines become part of the kept world image, so each round needs a reset; otherwise
      // the second would still show the image made with the drawing off.
      eval(debug ? "$GuiMinimapCtrl::debugRender = true; Mini.resetTarget();"
                 : "$GuiMinimapCtrl::debugRender = false; Mini.resetTarget();");
      std::unique_ptr<GBitmap> image(frame());
      const Point2F m = minimap->gameToMinimap(Point2F(150.0f, 60.0f));
      const Point2F M = minimap->gameToMinimap(Point2F(250.0f, 140.0f));
      // Edges are sampled halfway along, away from the corners, where a crossing line could be
      // taken for the one being looked for.
      const S32 midY = S32((m.y + M.y) * 0.5f), midX = S32((m.x + M.x) * 0.5f);
      const Point2F zoneLeft = minimap->gameToMinimap(Point2F(0.0f, 120.0f));
      const Point2F zoneBottom = minimap->gameToMinimap(Point2F(200.0f, 200.0f));
      // Both props reach 20 to either side of their centre, so their left edges are at 80 - 20 =
      // 60 and 360 - 20 = 340. They differ only in seeThrough, which decides whether an outline is
      // drawn.
      const Point2F solidEdge = minimap->gameToMinimap(Point2F(60.0f, 100.0f));
      const Point2F seeThroughEdge = minimap->gameToMinimap(Point2F(340.0f, 100.0f));
      const struct
      {
         Point2F at;
         bool vertical, drawn;
         const char* what;
      } rows[] = {
          {Point2F(m.x, F32(midY)), true, debug, "the planning camera's left edge"},
          {Point2F(M.x, F32(midY)), true, debug, "its right edge"},
          {Point2F(F32(midX), m.y), false, debug, "its top edge"},
          {zoneLeft, true, debug, "the area trigger's left edge"},
          {zoneBottom, false, debug, "its bottom edge"},
          {solidEdge, true, debug, "a blocking prop's edge"},
          {seeThroughEdge, true, false, "a see-through prop: never"},
      };
      for (const auto& row : rows)
         EXPECT_EQ(lineNear(image.get(), S32(row.at.x), S32(row.at.y), row.vertical, kWhite), row.drawn)
             << row.what;
      // The two text lines, in the profile's font colour, start at the control's top-left, left of
      // the view frame.
      // Glyph edges are blended: count the pixels near the colour.
      EXPECT_EQ(countColour(image.get(), RectI(0, 0, 90, 70), kText, 40) > 20, debug) << "the mouse text";
   }
}

TEST_F(GuiMinimapCtrlGLTest, CompilingDefinedMaterialsAttachesMinimapHooks)
{
   ASSERT_EQ(Material::smMinimapHookAttach, &MinimapMaterialHook::resolve) << "the minimap installs its hook";
   GameViewTest::ClientScene::addMaterial("HookYellow", "hookYellowMat", ColorF(1.0f, 1.0f, 0.0f, 1.0f),
                                          true);
   GameViewTest::ClientScene::addMaterial("HookPlain", "hookPlainMat", ColorF(0.0f, 1.0f, 0.0f, 1.0f), true);
   GameViewTest::ClientScene::addMaterial("HookSwapped", "hookSwappedMat", ColorF(0.0f, 0.0f, 1.0f, 1.0f),
                                          true);
   GameViewTest::ClientScene::addMaterial("HookMissing", "hookMissingMat", ColorF(0.0f, 0.0f, 1.0f, 1.0f),
                                          true);
   GameViewTest::ClientScene::addMaterial("HookNotMaterial", "hookNotMat", ColorF(0.0f, 0.0f, 1.0f, 1.0f),
                                          true);
   // MiniProfile exists but is a control profile, so the lookup by name succeeds and the check of
   // the object's type has to turn it down. NoSuchMaterial covers the lookup that finds nothing.
   eval("HookSwapped.minimapOverrideMaterial = \"HookYellow\";"
        "HookMissing.minimapOverrideMaterial = \"NoSuchMaterial\";"
        "HookNotMaterial.minimapOverrideMaterial = \"MiniProfile\";");
   gHookRecords.clear();
   // The recorder is in place only while the materials compile; the real resolver goes back
   // straight after, as the pointer is shared by all materials and outlives this test.
   Material::smMinimapHookAttach = recordMinimapHook;
   eval("compileDefinedMaterials();");
   Material::smMinimapHookAttach = MinimapMaterialHook::resolve;

   const struct
   {
      const char* material;
      const char* variant;
   } rows[] = {
       {"HookPlain", ""}, // no override: drawn as itself
       {"HookSwapped", "HookYellow"},
       {"HookMissing", ""},     // an override naming nothing
       {"HookNotMaterial", ""}, // an override naming an object that is no material
       {"HookYellow", ""},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.material);
      // A material is compiled once for each vertex format, so it leaves several records, and the
      // expectations must hold for all of them.
      int instances = 0;
      for (const HookRecord& record : gHookRecords)
      {
         if (record.material != row.material)
            continue;
         instances++;
         EXPECT_TRUE(record.attached);
         EXPECT_EQ(record.variant, row.variant);
         EXPECT_EQ(record.drawsItself, row.variant[0] == 0);
         EXPECT_TRUE(record.sameFormat) << "the variant keeps the source's vertex format";
      }
      EXPECT_GE(instances, 8) << "one hook for each vertex format that compiled";
   }
}

TEST_F(GuiMinimapCtrlGLTest, WhileHoveringDebugRenderBoxesWhereAClickWouldPutTheCamera)
{
   const Rgb kWhite{255, 255, 255};
   GuiMinimapCtrl* minimap = showMinimap();
   ASSERT_NE(minimap, nullptr);
   eval("$GuiMinimapCtrl::debugRender = true;");
   frame();
   // The planning camera is 100 x 80 game units: a click at (100, 170) would show (50, 130)-(150, 210).
   const Point2F hover = minimap->gameToMinimap(Point2F(100.0f, 170.0f));
   const Point2F margin(2.0f, hover.y);
   // Pixel column 2 is about x = -12 in game units, outside the zone. The box's left edge would be
   // at -62, off the control, so the row looks for the right edge at about 38, which would be
   // visible if a box were drawn.
   const Point2F marginGame = minimap->minimapToGame(margin);
   const struct
   {
      Point2F mouse;
      bool hovering;
      Point2F edge;
      bool vertical, drawn;
      const char* what;
   } rows[] = {
       {hover, true, Point2F(50.0f, 170.0f), true, true, "the box's left edge"},
       {hover, true, Point2F(100.0f, 130.0f), false, true, "its top edge"},
       {hover, false, Point2F(50.0f, 170.0f), true, false, "after the mouse left"},
       {margin, true, Point2F(marginGame.x + 50.0f, marginGame.y), true, false, "over the margin: none"},
   };
   for (const auto& row : rows)
   {
      GuiInputEvent event;
      event.mousePoint.set(S32(row.mouse.x), S32(row.mouse.y));
      // The pointer enters in every row, even in the one where it leaves again, so that row checks
      // that leaving ends a hover that had really begun.
      minimap->onMouseEnter(event);
      if (!row.hovering)
         minimap->onMouseLeave(event);
      // The box is drawn with the world render, so moving the pointer shows up only once the image
      // is rendered again.
      eval("Mini.resetTarget();");
      std::unique_ptr<GBitmap> image(frame());
      const Point2F at = minimap->gameToMinimap(row.edge);
      EXPECT_EQ(lineNear(image.get(), S32(at.x), S32(at.y), row.vertical, kWhite), row.drawn) << row.what;
   }
}

TEST_F(GuiMinimapCtrlGLTest, UnitsInTheFogOrBesideAnIsolatedUnitAreNotDrawn)
{
   addUnit(3, 1, Point2F(100.0f, 170.0f));
   GuiMinimapCtrl* minimap = showMinimap();
   ASSERT_NE(minimap, nullptr);
   struct Case
   {
      const char* what;
      std::function<void()> setUp;
      // The colours expected at the places of unit 1, unit 2 and unit 3. Unit 3 is a team mate of
      // unit 1, which shows that isolating unit 1 hides its mate but not the enemy.
      Rgb first, enemy, mate;
   };
   auto unit = [this](S32 id) { return state->findUnit(id); };
   const Case cases[] = {
       {"every unit", [] {}, kFriend, kEnemy, kFriend},
       {"the enemy in a locked fog zone", [&] { unit(2)->inFogZone = true; }, kFriend, kNoPaint, kFriend},
       {"the same while the fog is debugged",
        [&]
        {
           unit(2)->inFogZone = true;
           gDebugFogOfWar = true;
        },
        kFriend, kEnemy, kFriend},
       {"the first unit shown alone",
        []
        {
           PlanEditor::get().selected.unitId = 1;
           // Selecting a unit hides nobody by itself, as the later row with the selection alone
           // shows; this flag is what drops the mate.
           PlanEditor::get().onlySelected = true;
        },
        kFriend, kEnemy, kNoPaint},
       {"the first unit selected, all shown", [] { PlanEditor::get().selected.unitId = 1; }, kFriend, kEnemy,
        kFriend},
       {"the enemy a side unit of team 3",
        [&]
        {
           unit(2)->team = 3;
           unit(2)->sideStatus = 1;
        },
        kFriend, kNoPaint, kFriend},
   };
   for (const Case& c : cases)
   {
      // Puts back every field and global that a case may change, so no case depends on the ones
      // before it. Unit 2 returns to team 2 and the others to team 1.
      for (GamePlayer* each : state->units)
      {
         each->inFogZone = false;
         each->sideStatus = 0;
         each->team = each->id == 2 ? 2 : 1;
      }
      PlanEditor::get().selected.reset();
      PlanEditor::get().onlySelected = false;
      gDebugFogOfWar = false;
      c.setUp();
      // No reset is needed here: the icons belong to the overlay, which is drawn anew on each
      // frame over the kept world image.
      std::unique_ptr<GBitmap> image(frame());
      expectColour(pixelAt(image.get(), minimap->gameToMinimap(Point2F(300.0f, 50.0f))), c.first, c.what);
      expectColour(pixelAt(image.get(), minimap->gameToMinimap(Point2F(300.0f, 150.0f))), c.enemy, c.what);
      expectColour(pixelAt(image.get(), minimap->gameToMinimap(Point2F(100.0f, 170.0f))), c.mate, c.what);
   }
}

TEST_F(GuiMinimapCtrlGLTest, WallsTheReplayCameraHidLeaveTheMapUntilShownAgain)
{
   WallRenderRecord record;
   record.startZ = 0.0f;
   record.topZ = 1.0f;
   record.topMaterialName = gInternTable->intern("WallBlue");
   record.edgeMaterialName = gInternTable->intern("WallBlue");
   record.wallMaterialName = gInternTable->intern("WallBlue");
   // The material instances are made before the record is stored, so that the entries in both
   // tables have them.
   makeWallMaterialInstances(record);
   storeWallRenderRecord(manager->wallRenderTable, 0, false, record);
   storeWallRenderRecord(manager->wallMinimapRenderTable, 0, false, record);
   encounter->fileName = gInternTable->intern("levels/minimap.enc");
   // The turn draws copies of the encounter's walls; the camera flags the encounter's own.
   const RectF boxes[] = {RectF(40.0f, 120.0f, 40.0f, 40.0f), RectF(120.0f, 120.0f, 40.0f, 40.0f)};
   // Both lists get the same boxes in the same order, so wall 1 of the encounter stands for wall 1
   // of the turn. The boxes are centred on (60, 140) and (140, 140), the two points sampled below.
   for (const RectF& box : boxes)
   {
      state->terrain->walls.push_back(
          GameTest::makeBoxWall(box.point.x, box.point.y, box.extent.x, box.extent.y));
      encounter->terrain->walls.push_back(
          GameTest::makeBoxWall(box.point.x, box.point.y, box.extent.x, box.extent.y));
   }
   state->terrain->takeNewRevision();
   auto* level = new OstrimEncounterObject();
   ASSERT_TRUE(level->registerWithSim());
   GuiMinimapCtrl* minimap = showMinimap();
   ASSERT_NE(minimap, nullptr);
   const Point2F first = minimap->gameToMinimap(Point2F(60.0f, 140.0f));
   const Point2F second = minimap->gameToMinimap(Point2F(140.0f, 140.0f));

   std::unique_ptr<GBitmap> image(frame());
   expectColour(pixelAt(image.get(), first), kWall, "the first wall");
   expectColour(pixelAt(image.get(), second), kWall, "the second wall");
   // The number of renders so far is the base for the later counts, so the test does not depend on
   // how many the first frame took.
   const U32 renders = minimap->worldRenderCount();

   // Only the flag is set, with no new terrain revision and no reset, so the minimap must notice
   // the change of visibility on its own.
   encounter->terrain->walls[1]->cameraHidden = true;
   image = frame();
   expectColour(pixelAt(image.get(), first), kWall, "the first wall while the second is hidden");
   expectColour(pixelAt(image.get(), second), kNoPaint, "the hidden wall");
   EXPECT_EQ(minimap->worldRenderCount(), renders + 1) << "hiding a wall renders the map again";
   image = frame();
   EXPECT_EQ(minimap->worldRenderCount(), renders + 1) << "and only once";

   eval("unhideAllBlocks();");
   image = frame();
   expectColour(pixelAt(image.get(), second), kWall, "shown again");
   EXPECT_EQ(minimap->worldRenderCount(), renders + 2);
   level->deleteObject();
}

// A click on the minimap, as SDL mouse events through the window manager's queue and the canvas,
// centres the planning camera's view there, and the frame follows it on the next frame; a click in
// the minimap's margin, outside the game zone's area, leaves the camera where it is.
TEST_F(GuiMinimapCtrlGLTest, AClickAsSDLEventsCentresThePlanningCameraThere)
{
   GuiMinimapCtrl* minimap = showMinimap();
   ASSERT_NE(minimap, nullptr);
   frame();
   GuiTest::CanvasInput input;
   input.canvas = canvas;
   input.focus();
   const PlanningCamera& camera = manager->planningCamera();
   const struct
   {
      Point2F mouse;
      Point2F centre;
      const char* what;
   } rows[] = {
       {minimap->gameToMinimap(Point2F(100.0f, 120.0f)), Point2F(100.0f, 120.0f), "in the zone"},
       {Point2F(2.0f, minimap->gameToMinimap(Point2F(0.0f, 40.0f)).y), Point2F(100.0f, 120.0f),
        "in the margin: the camera stays"},
       {minimap->gameToMinimap(Point2F(320.0f, 100.0f)), Point2F(320.0f, 100.0f), "elsewhere in the zone"},
   };
   for (const auto& row : rows)
   {
      const Point2I pointer = minimap->toGlobalPoint(Point2I(S32(row.mouse.x), S32(row.mouse.y)));
      input.moveTo(pointer.x, pointer.y);
      input.click(SDL_BUTTON_LEFT);
      const Point2F centre = manager->planningCamera().view.centre();
      // The pointer can only sit on whole pixels, and one pixel is about 1.43 game units, so the
      // centre may be off by nearly that much. The size of the view does not depend on the click
      // and is checked far more tightly.
      EXPECT_NEAR(centre.x, row.centre.x, 1.5f) << row.what;
      EXPECT_NEAR(centre.y, row.centre.y, 1.5f) << row.what;
      EXPECT_NEAR(camera.view.width(), 100.0f, 0.01f) << row.what;
      EXPECT_NEAR(camera.view.height(), 80.0f, 0.01f) << row.what;
      // The frame's left and right edges, drawn 22 pixels out from the view's sides.
      std::unique_ptr<GBitmap> image(frame());
      // The corners are rebuilt from the wanted centre and half of the 100 x 80 view, so the frame
      // is checked against the expected position and not against the camera's own answer.
      const Point2F m = minimap->gameToMinimap(row.centre - Point2F(50.0f, 40.0f));
      const Point2F M = minimap->gameToMinimap(row.centre + Point2F(50.0f, 40.0f));
      const S32 left = S32(m.x) - 22, right = left + S32(M.x - m.x) + 44 - 1;
      const S32 middle = S32((m.y + M.y) * 0.5f);
      expectColour(at(image.get(), left + 1, middle), rgb(cellColor(3)), row.what);
      expectColour(at(image.get(), right - 1, middle), rgb(cellColor(4)), row.what);
   }
}

TEST_F(GuiMinimapCtrlGLTest, TheRootCanvasGivesTheAspectWhenAsked)
{
   GuiMinimapCtrl* minimap = showMinimap();
   ASSERT_TRUE(minimap->isWide());
   const Point2I root = canvas->getExtent();
   ASSERT_GT(root.x, 0);
   // The zone is 400 x 200 game units: half of its width in world units plus the margin.
   const F32 hw = 400.0f * 0.5f * 0.1f + 1.5f;
   const struct
   {
      const char* useRoot;
      F32 aspect;
   } rows[] = {{"0", 200.0f / 300.0f}, {"1", F32(root.y) / F32(root.x)}};
   for (const auto& row : rows)
   {
      Con::writeVariable("$mmUseAspectRoot", row.useRoot);
      ViewQuery query;
      // The query works out the half extents from the current setting, so they are read only after
      // it. With the control's aspect the height is 21.5 * 200 / 300 = 14.33, and 1.5 times that
      // gives back 21.5 for the width.
      ASSERT_TRUE(minimap->queryCamera(&query));
      EXPECT_FLOAT_EQ(minimap->halfExtents().y, hw * row.aspect) << row.useRoot;
      // Left and right follow the control's own shape: its pixels stay square.
      EXPECT_FLOAT_EQ(minimap->halfExtents().x, hw * row.aspect * 1.5f) << row.useRoot;
   }
   Con::writeVariable("$mmUseAspectRoot", "0");
}

TEST_F(GuiMinimapCtrlGLTest, TheDeviceDropsAndRebuildsTheTargets)
{
   GuiMinimapCtrl* minimap = showMinimap();
   frame();
   const U32 renders = minimap->worldRenderCount();
   ASSERT_NE(minimap->colorTexture(), nullptr);
   ASSERT_FALSE(minimap->isDirty());
   // Raising the signals by hand plays the loss and return of the device. The target must be gone
   // after the first and back after the second, without a frame in between.
   GFXTextureManager::eventSignal().raise(GFXTexZombify);
   EXPECT_EQ(minimap->colorTexture(), nullptr);
   GFXTextureManager::eventSignal().raise(GFXTexResurrect);
   EXPECT_NE(minimap->colorTexture(), nullptr);
   // A rebuilt texture has lost its picture, so it has to count as stale; otherwise the next frame
   // would show it without the world.
   EXPECT_TRUE(minimap->isDirty());
   // The rebuilt image is rendered again at the next frame.
   frame();
   EXPECT_EQ(minimap->worldRenderCount(), renders + 1);
}
