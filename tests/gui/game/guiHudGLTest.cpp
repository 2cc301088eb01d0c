// The HUDs on OpenGL (SDL's offscreen driver) over a local connection to a server in this process
// whose control object is a box shape typed as a player: the health bar's fill by damage and
// energy, horizontal and vertical, and its pulse on the virtual clock; the cross-hair's damage bar
// of the named box ahead; the shape names over a game view.

#include "gui/game/gameTSCtrl.h"
#include "gui/game/guiCrossHairHud.h"
#include "gui/game/guiHealthBarHud.h"
#include "gui/game/guiShapeNameHud.h"

#include "gameObjects/staticShape.h"
#include "gui/game/gameViewTestSupport.h"
#include "platform/platformTime.h"
#include "scene/objectTypes.h"

#include <memory>
#include <string>

namespace
{
using GLTest::Rgb;

const Rgb kHudBlack{0, 0, 0};
const Rgb kHudGreen{0, 255, 0};
const Rgb kHudBlue{0, 0, 255};
const Rgb kHudRed{255, 0, 0};
const Rgb kWhite{255, 255, 255};
const Rgb kOrange{255, 153, 0};

class GuiHudGLTest : public GameViewTest::GameViewFixture
{
protected:
   void makeGameProfiles() override
   {
      eval("new GuiControlProfile(Plain) { border = 0; fontType = \"Arial\"; fontSize = 14; };");
      writeImage("art/cross.png", {"-size", "8x8", "xc:white"});
      eval("datablock StaticShapeData(TargetData : CrateData) { maxDamage = 2; };");
   }
   /// Connects with a box at the origin as the control object, typed as a player on the client;
   /// answers its ghost.
   ShapeBase* connectPlayer()
   {
      ShapeBase* player = placeBox(MatrixF());
      serverPlayer = player;
      connect(player);
      ShapeBase* ghost = dynamic_cast<ShapeBase*>(client->getControlObject());
      EXPECT_NE(ghost, nullptr);
      if (ghost)
         ghost->setTypeMask(ghost->getTypeMask() | PlayerObjectType);
      return ghost;
   }
   /// A named static box 10 units ahead of the client's camera, wide enough to fill the view's
   /// middle (a static shape, so that its placement reaches its ghost); answers its ghost. The
   /// server object stays in the process's one container, where the HUDs' rays meet it.
   ShapeBase* placeNamedTarget(const char* name)
   {
      MatrixF eye;
      EXPECT_TRUE(client->computeCameraTransform(0.0f, &eye));
      MatrixF at;
      at.setPosition(eye.getPosition() + eye.getColumn(1) * 10.0f);
      StaticShape* target = new StaticShape();
      target->assignDataBlock(Sim::lookupObjectOf<ShapeBaseData>("TargetData"));
      place(target, at);
      serverTarget = target;
      target->setScale(Point3F(20.0f, 1.0f, 20.0f));
      target->setShapeName(name);
      passes(8);
      ShapeBase* ghost = dynamic_cast<ShapeBase*>(target->clientObject());
      EXPECT_NE(ghost, nullptr);
      return ghost;
   }
   /// Moves the virtual clock on to the next time of the given remainder modulo the period.
   static void advanceTo(U32 remainder, U32 period)
   {
      const U32 now = Platform::virtualMillis();
      Platform::advanceTime((remainder + period - now % period) % period);
   }
   ShapeBase* serverTarget = nullptr;
   ShapeBase* serverPlayer = nullptr;
};
} // namespace

TEST_F(GuiHudGLTest, TheHealthBarFillsByHealthOrEnergyAndPulsesWhenLow)
{
   show("new GuiHealthBarHud(Across) { position = \"100 100\"; extent = \"200 20\"; fillColor = \"0 0 1 1\";"
        "   frameColor = \"1 0 0 1\"; damageFillColor = \"0 1 0 1\"; };"
        "new GuiHealthBarHud(Up) { position = \"400 100\"; extent = \"20 200\"; fillColor = \"0 0 1 1\";"
        "   showFrame = false; damageFillColor = \"0 1 0 1\"; };"
        "new GuiHealthBarHud(Square) { position = \"500 100\"; extent = \"40 40\"; fillColor = \"0 0 1 1\";"
        "   showFrame = false; damageFillColor = \"0 1 0 1\"; };");
   // Without a connection nothing is drawn, not even the fill.
   expect({{150, 110, kHudBlack, "no fill"}}, "no connection: ");

   ShapeBase* player = connectPlayer();
   ASSERT_NE(player, nullptr);
   // BoxData: maximum damage 2, maximum energy 10.
   player->damageLevel = 1.5f;
   expect({{110, 110, kHudGreen, "the quarter of health left"},
           {160, 110, kHudBlue, "the fill beyond it"},
           {100, 105, kHudRed, "the frame"},
           {410, 260, kHudGreen, "the bottom quarter upright"},
           {410, 200, kHudBlue, "above it"},
           {520, 135, kHudGreen, "a square bar grows upwards"},
           {520, 115, kHudBlue, "above its quarter"}},
          "damage 1.5: ");
   EXPECT_NEAR(named<GuiHealthBarHud>("Across")->value(), 0.25f, 1e-6f);

   eval("Across.displayEnergy = true;");
   player->assignEnergyLevel(8.0f);
   expect({{250, 110, kHudGreen, "eight tenths of energy"}, {270, 110, kHudBlue, "beyond it"}}, "energy: ");

   // Below the threshold the bar's alpha runs 0, 1, 0 over a period of 500 ms.
   eval("Across.displayEnergy = false; Across.pulseRate = 500; Across.pulseThreshold = 0.3;");
   const struct
   {
      U32 at;
      Rgb color;
      F32 alpha;
   } pulse[] = {
       {0, kHudBlue, 0.0f}, {250, kHudGreen, 1.0f}, {125, Rgb{0, 128, 128}, 0.5f}, {0, kHudBlue, 0.0f}};
   for (const auto& p : pulse)
   {
      advanceTo(p.at, 500);
      expect({{110, 110, p.color, "the pulsing bar"}}, std::to_string(p.at) + " ms: ");
      EXPECT_EQ(std::string(eval("return Across.damageFillColor;")).substr(0, 6), "0 1 0 ");
      EXPECT_NEAR(named<GuiHealthBarHud>("Across")->pulseAlpha(p.at, 0.25f), p.alpha, 1e-6f);
   }
   // A negative period does not pulse either: the bar stays whole rather than vanishing.
   eval("Across.pulseRate = -500;");
   advanceTo(125, 500);
   expect({{110, 110, kHudGreen, "no pulse with a negative period"}}, "negative period: ");
   EXPECT_EQ(std::string(eval("return Across.damageFillColor;")), "0 1 0 1");
   // Above the threshold it does not pulse.
   eval("Across.pulseRate = 500;");
   player->damageLevel = 0.2f;
   advanceTo(0, 500);
   expect({{110, 110, kHudGreen, "no pulse above the threshold"}}, "healthy: ");
}

TEST_F(GuiHudGLTest, TheCrossHairShowsTheHealthOfTheNamedShapeAhead)
{
   ShapeBase* player = connectPlayer();
   ASSERT_NE(player, nullptr);
   ShapeBase* target = placeNamedTarget("Target");
   ASSERT_NE(target, nullptr);
   ASSERT_STREQ(target->shapeNameTag.text(), "Target");
   show("new GuiCrossHairHud(Cross) { profile = Plain; bitmap = \"art/cross\"; position = \"270 190\";"
        "   extent = \"100 100\"; damageFillColor = \"0 1 0 0.3\"; };");
   // The bar's top centre lies 32 below the middle (320, 240): a 50 x 4 frame from (295, 272) and a
   // 49 x 3 fill one pixel in.
   serverTarget->damageLevel = 0.0f;
   expect({{296, 273, kHudGreen, "the fill's first pixel"},
           {343, 275, kHudGreen, "the fill's last pixel"},
           {295, 272, kOrange, "the frame's corner"},
           {295, 275, kOrange, "the frame's left side"},
           {320, 270, kWhite, "the cross-hair above the bar"}},
          "no damage: ");
   // The drawing wrote the full opacity into both colours.
   EXPECT_EQ(std::string(eval("return Cross.damageFillColor;")), "0 1 0 1");
   EXPECT_EQ(std::string(eval("return Cross.damageFrameColor;")), "1 0.6 0 1");

   // Full damage leaves the frame alone; a computed width of one is drawn two wide.
   serverTarget->damageLevel = 2.0f;
   expect({{300, 274, kWhite, "no fill"}, {300, 272, kOrange, "the frame"}}, "full damage: ");
   serverTarget->damageLevel = 2.0f * (1.0f - 1.5f / 49.0f);
   expect({{296, 274, kHudGreen, "a bar of one is drawn"}, {298, 274, kWhite, "no wider than two"}},
          "one pixel: ");

   // Without a named shape ahead there is no bar; in third person not even the cross-hair.
   serverTarget->setShapeName("");
   expect({{300, 274, kWhite, "no bar"}}, "unnamed: ");
   // The camera swings out behind the player as the connection's camera moves on.
   client->setFirstPerson(false);
   MatrixF swung;
   client->computeCameraTransform(1000.0f, &swung);
   ASSERT_FALSE(client->isFirstPerson());
   expect({{320, 240, kHudBlack, "nothing"}}, "third person: ");
}

TEST_F(GuiHudGLTest, ShapeNamesAreDrawnOverTheShapesInsideAGameView)
{
   ShapeBase* player = connectPlayer();
   ASSERT_NE(player, nullptr);
   ShapeBase* target = placeNamedTarget("Bravo");
   ASSERT_NE(target, nullptr);
   // The names are of the ghosts the connection holds; the server's copies in the container would
   // stand in the sight line to them, so they leave the container.
   SceneContainer::global().removeObject(serverTarget);
   SceneContainer::global().removeObject(serverPlayer);
   show("new GameTSCtrl(Game) { position = \"0 0\"; extent = \"640 480\";"
        "   new GuiShapeNameHud(Names) { profile = Plain; position = \"0 0\"; extent = \"640 480\";"
        "      fillColor = \"0 0 0 0\"; showFrame = false; verticalOffset = 0; }; };");
   std::unique_ptr<GBitmap> image(frame());
   Point3F centre;
   named<GameTSCtrl>("Game")->project(target->getDrawPosition(), &centre);
   // The label sits above the shape's point, centred on it, in the text colour.
   U32 above = 0, below = 0;
   for (S32 y = S32(centre.y) - 20; y < S32(centre.y) + 20; y++)
      for (S32 x = S32(centre.x) - 30; x < S32(centre.x) + 30; x++)
      {
         const U8* p = image->getAddress(U32(x), U32(y));
         if (p[1] > 128 && p[0] < 64 && p[2] < 64)
            (y < S32(centre.y) ? above : below)++;
      }
   EXPECT_GT(above, 10u);
   EXPECT_EQ(below, 0u);

   // The opacity: whole up to the fade distance, none at the visible distance.
   EXPECT_EQ(GuiShapeNameHud::labelOpacity(50.0f, 50.0f, 500.0f), 1.0f - 0.0f / 450.0f);
   EXPECT_EQ(GuiShapeNameHud::labelOpacity(49.0f, 50.0f, 500.0f), 1.0f);
   EXPECT_EQ(GuiShapeNameHud::labelOpacity(500.0f, 50.0f, 500.0f), 0.0f);
   EXPECT_EQ(GuiShapeNameHud::labelOpacity(500.0f, 500.0f, 500.0f), 0.0f);

   // Outside a 3D view only the fill is drawn.
   eval("Screen.delete();");
   show("new GuiShapeNameHud(Loose) { profile = Plain; position = \"0 0\"; extent = \"640 480\";"
        "   fillColor = \"0 0 1 1\"; frameColor = \"1 0 0 1\"; };");
   expect({{320, 200, kHudBlue, "the fill alone"}, {0, 0, kHudBlue, "no frame"}}, "loose: ");
}
