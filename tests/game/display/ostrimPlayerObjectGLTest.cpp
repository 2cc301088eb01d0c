// The unit model on the OpenGL device (SDL's offscreen driver on Mesa): its team colour reaches the
// pixels and fades with a dead unit, the "LAST SEEN" label draws (in the plan editor's font) only
// while boxed letters are on, a unit's highlight is drawn only at a render scale of exactly 1 and
// keeps its pose while its unit is hidden or being deployed, and its glow is the model pushed out
// along its normals, held back where the stencil carries the model's mark; and the debug switches
// queue the unit type's name and the muzzle's boxes and axis. A prop drawn the same way carries the
// lights that reach it to its forward-lit materials, and the model carries the level sky's cube map.

#include "console/simSet.h"
#include "core/gameVolume.h"
#include "core/strings/internTable.h"
#include "environment/environmentTestSupport.h"
#include "environment/skyBox.h"
#include "game/display/displayGLSupport.h"
#include "game/display/ostrimPlayerObject.h"
#include "game/display/ostrimSceneObject.h"
#include "game/display/playerHighlight.h"
#include "game/display/unitOverlays.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/match/teamDefinitions.h"
#include "game/match/turnState.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "gfx/gFont.h"
#include "gfx/sim/debugDrawer.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "platform/platformFont.h"
#include "renderBins/renderTranslucentMgr.h"
#include "ts/tsShapeFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <string>

namespace
{
class OstrimPlayerObjectGLTest : public DisplayTest::DisplayGLFixture
{
protected:
   void SetUp() override
   {
      DisplayGLFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      Platform::createFontDeviceContext();
      mFonts = true;
      Con::writeVariable("$GUI::fontCacheDirectory", game.native("fonts").c_str());
      // The camera at the origin looking along +y, 90 degrees wide.
      mDevice->setWorldMatrix(MatrixF());
      mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
      SimTest::make<SimGroup>("MaterialCleanup");
      Material* material = new Material();
      material->mDoubleSided = true;
      material->mEmissive[0] = true;
      material->mTeamTintable[0] = true;
      material->mDiffuse[0] = ColorF(1, 1, 1, 1);
      ASSERT_TRUE(material->registerWithSimNamed("UnitWhite"));
      Sim::rootGroup()->addObject(material);
      MaterialManager::get()->bindTextureToMaterial("cubeMat", "UnitWhite");
      game.folder().write("cube.dts", "");
      std::ofstream(game.native("cube.dts"), std::ios::binary)
          << TSShapeTest::writeShape(*TSShapeTest::makeCubeShape());
      TeamDef* definition = SimTest::make<TeamDef>();
      definition->ColorC = ColorF(1, 0, 0, 1);
      manager->setTeamDef(1, definition);
      manager->activeTeam = 1;
      state = new TurnState();
      manager->setTurnState(state);
      unit = new GamePlayer();
      unit->id = 1;
      unit->team = 1;
      state->addUnit(unit);
      model = new OstrimPlayerObject();
      model->setShapeFile("cube.dts");
      ASSERT_TRUE(model->registerWithSim());
      model->setOwner(unit);
      unit->displayLink = model;
      model->setScale(Point3F(20.0f, 20.0f, 20.0f));
      MatrixF placed;
      placed.setPosition(Point3F(0.0f, 5.0f, 0.0f));
      model->setTransform(placed);
      model->finishSetup();
   }
   void TearDown() override
   {
      gRenderBoxedLetters = true;
      applyEncounterRenderOffset(Point3F(0, 0, 0), Point3F(1, 1, 1));
      if (model)
         model->deleteObject();
      if (manager)
         manager->setTurnState(nullptr);
      state = nullptr;
      DisplayGLFixture::TearDown();
      if (mFonts)
         Platform::destroyFontDeviceContext();
   }

   std::unique_ptr<GBitmap> render()
   {
      return renderFrame([&](SceneRenderState* frame) { model->submitRenderInstances(frame); });
   }
   /// A highlight of the model, named 'name' with the material 'name'Material, in the group
   /// "EncounterGroup" and following the model; null when it cannot be made.
   PlayerHighlight* followingHighlight(const char* name)
   {
      SimGroup* group = SimTest::make<SimGroup>("EncounterGroup");
      PlayerHighlight* highlight = PlayerHighlight::create(
          model->shapeInstance(), name, (std::string(name) + "Material").c_str(), ColorF(0, 1, 0, 1));
      if (highlight)
      {
         group->addObject(highlight);
         highlight->followModel(model);
      }
      return highlight;
   }
   static U32 litPixels(GBitmap* frame)
   {
      U32 lit = 0;
      for (U32 y = 0; y < 64; y++)
         for (U32 x = 0; x < 64; x++)
         {
            const U8* pixel = frame->getAddress(x, y);
            lit += (pixel[0] > 40 || pixel[1] > 40 || pixel[2] > 40) ? 1 : 0;
         }
      return lit;
   }

   GameVolume game{false};
   bool mFonts = false;
   StrongRefPtr<TurnState> state;
   GamePlayer* unit = nullptr;
   OstrimPlayerObject* model = nullptr;
};
} // namespace

TEST_F(OstrimPlayerObjectGLTest, TheTeamColourShowsAndFadesWithADeadUnit)
{
   const struct
   {
      const char* what;
      bool alive;
      F32 playback;
      S32 red;
   } rows[] = {
       {"alive", true, 0.0f, 255},
       {"dead for a second", false, 1000.0f, 128},
       {"dead long ago", false, 9000.0f, 26},
   };
   for (const auto& row : rows)
   {
      unit->alive = row.alive;
      unit->deathTime = 0.0f;
      manager->playbackTime = row.playback;
      // The constants are written at each draw: the first frame carries them into the second.
      render();
      std::unique_ptr<GBitmap> frame = render();
      const U8* centre = frame->getAddress(32, 32);
      EXPECT_NEAR(S32(centre[0]), row.red, 4) << row.what;
      EXPECT_LT(centre[1], 5) << row.what;
   }
}

TEST_F(OstrimPlayerObjectGLTest, TheLastSeenLabelDrawsOnlyWithBoxedLetters)
{
   unit->sighted = false;
   unit->lastSeenTime = 0.0f;
   manager->playbackTime = 3500.0f;
   EXPECT_STREQ(lastSeenLabelText(*unit, *manager).chars(), "LAST SEEN: 3.50s AGO");
   // The label sits just before the camera's view line, 1 to the right and 2.4 down of its place.
   model->labelPosition = Point3F(-1.5f, 4.4f, 0.2f);
   const struct
   {
      const char* what;
      bool boxed;
      bool sighted;
      bool drawn;
   } rows[] = {
       {"boxed letters on", true, false, true},
       {"boxed letters off", false, false, false},
       {"the unit in sight", true, true, false},
   };
   for (const auto& row : rows)
   {
      gRenderBoxedLetters = row.boxed;
      unit->sighted = row.sighted;
      bool drew = false;
      std::unique_ptr<GBitmap> frame =
          renderFrame([&](SceneRenderState* frameState) { drew = model->renderLabel(frameState); });
      EXPECT_EQ(drew, row.drawn) << row.what;
      if (row.drawn)
         EXPECT_GT(litPixels(frame.get()), 0u) << row.what;
      else
         EXPECT_EQ(litPixels(frame.get()), 0u) << row.what;
   }
   // The label's letters are the plan editor's: "Orbitron" at 64 (its other font is at 24), each
   // kept in the font cache folder.
   const struct
   {
      Resource<GFont> font;
      U32 size;
   } fonts[] = {{PlanEditor::largeFont(), 64}, {PlanEditor::smallFont(), 24}};
   for (const auto& row : fonts)
   {
      ASSERT_NE(row.font.getPointer(), nullptr) << row.size;
      EXPECT_STREQ(row.font->getFaceName().chars(), "Orbitron") << row.size;
      EXPECT_EQ(row.font->getSize(), row.size);
   }
}

TEST_F(OstrimPlayerObjectGLTest, AHighlightDrawsOnlyAtRenderScaleOne)
{
   SimGroup* group = SimTest::make<SimGroup>("EncounterGroup");
   PlayerHighlight* highlight = PlayerHighlight::create(model->shapeInstance(), "TestHighlight",
                                                        "TestHighlightMaterial", ColorF(0, 1, 0, 1));
   ASSERT_NE(highlight, nullptr);
   group->addObject(highlight);
   EXPECT_FALSE(highlight->isRenderEnabled()) << "made hidden";
   highlight->followModel(model);
   EXPECT_TRUE(highlight->isRenderEnabled());
   ASSERT_NE(highlight->material(), nullptr);
   EXPECT_TRUE(highlight->material()->mTranslucent);
   EXPECT_EQ(highlight->material()->mStencilRef[0], 4);
   const struct
   {
      const char* what;
      F32 scale;
      bool plans;
      bool drawn;
   } rows[] = {
       {"render scale 1", 1.0f, true, true},
       {"render scale 0.5", 0.5f, true, false},
       {"plans hidden", 1.0f, false, false},
   };
   for (const auto& row : rows)
   {
      applyEncounterRenderOffset(Point3F(0, 0, 0), Point3F(row.scale, row.scale, row.scale));
      gRenderPlanStuff = row.plans;
      const U32 before = highlight->drawCount();
      renderFrame([&](SceneRenderState* frameState) { highlight->submitRenderInstances(frameState); });
      EXPECT_EQ(highlight->drawCount() - before, row.drawn ? 1u : 0u) << row.what;
   }
   gRenderPlanStuff = true;
   gHighlightMaxExtrudeSize = std::numeric_limits<F32>::quiet_NaN();
   renderFrame([&](SceneRenderState* frameState) { highlight->submitRenderInstances(frameState); });
   EXPECT_FLOAT_EQ(highlight->extrusion()[0], 7.0f) << "a value that is not finite gives the default";
   gHighlightMaxExtrudeSize = 7.0f;
}

// The model's and the highlight's meshes carry the id of the object that drew them in the upper
// half of their second sort key; the shape instance writes each mesh object's index into the lower.
TEST_F(OstrimPlayerObjectGLTest, TheModelAndItsHighlightKeyTheirMeshesByTheirIds)
{
   PlayerHighlight* highlight = followingHighlight("KeyHighlight");
   ASSERT_NE(highlight, nullptr);
   const struct
   {
      SceneObject* object;
      const char* binType;
   } rows[] = {{model, "Mesh"}, {highlight, "Translucent"}};
   for (const auto& row : rows)
   {
      DisplayTest::RecordingBin* bin = record(row.object, SPT_Diffuse, 0, row.binType);
      ASSERT_FALSE(bin->userKeys.empty()) << row.object->getClassName();
      for (U64 key : bin->userKeys)
         EXPECT_EQ(key >> 32, U64(row.object->getId())) << row.object->getClassName();
   }
}

TEST_F(OstrimPlayerObjectGLTest, APropWithALitMaterialCarriesTheLightsThatReachIt)
{
   // Under the forward lighting, one light around the prop and one far out of its reach.
   useForwardLights({{Point3F(0, 5, 0), 30.0f}, {Point3F(0, 500, 0), 2.0f}});
   Material* lit = SimTest::make<Material>("PropLit");
   lit->mDiffuse[0] = ColorF(1, 1, 1, 1);
   MaterialManager::get()->bindTextureToMaterial("cubeMat", "PropLit");
   std::ofstream(game.native("prop.dts"), std::ios::binary)
       << TSShapeTest::writeShape(*TSShapeTest::makeCubeShape());
   OstrimSceneObject* prop = new OstrimSceneObject();
   prop->setShapeFile("prop.dts");
   ASSERT_TRUE(prop->registerWithSim());
   prop->setScale(Point3F(20.0f, 20.0f, 20.0f));
   MatrixF placed;
   placed.setPosition(Point3F(0.0f, 5.0f, 0.0f));
   prop->setTransform(placed);
   DisplayTest::RecordingBin* bin = record(prop, SPT_Diffuse);
   ASSERT_FALSE(bin->lights.empty());
   for (const std::vector<LightInfo*>& carried : bin->lights)
      EXPECT_EQ(carried, std::vector<LightInfo*>{pointLights[0].get()});
   prop->deleteObject();
}

TEST_F(OstrimPlayerObjectGLTest, TheModelCarriesTheCubemapOfTheLevelsSky)
{
   writePicture(game, "sky.png", 8, 8, ColorI(0, 0, 255, 255));
   SkyBox* sky = EnvironmentTest::skyWithCubemap("ModelSky", "game:/sky.png");
   ASSERT_NE(sky, nullptr);
   ASSERT_NE(sky->getSkyCubemap(), nullptr);
   DisplayTest::RecordingBin* bin = record(model, SPT_Diffuse);
   ASSERT_FALSE(bin->cubemaps.empty());
   for (GFXCubemap* cubemap : bin->cubemaps)
      EXPECT_EQ(cubemap, sky->getSkyCubemap());
   for (const char* name : {"ModelSky", "ModelSkyMat", "ModelSkyCube"})
      if (SimObject* made = Sim::lookupObject(name))
         made->deleteObject();
}

TEST_F(OstrimPlayerObjectGLTest, AHighlightKeepsItsPoseWhileItsUnitIsNotToBeShown)
{
   PlayerHighlight* highlight = followingHighlight("PoseHighlight");
   ASSERT_NE(highlight, nullptr);
   ASSERT_TRUE(highlight->isRenderEnabled());
   const Point3F posed = highlight->transformPosition();
   MatrixF moved;
   moved.setPosition(Point3F(3.0f, 9.0f, 0.0f));
   model->setTransform(moved);
   const struct
   {
      const char* what;
      bool fog;
      bool deploying;
   } rows[] = {
       {"the unit hidden by fog of war", true, false},
       {"the unit being deployed", false, true},
   };
   for (const auto& row : rows)
   {
      highlight->setObjectFlagBit0(false);
      unit->inFogZone = row.fog;
      gWaitingToDeployUnit = row.deploying;
      PlanEditor::get().selected.unitId = row.deploying ? unit->id : -1;
      highlight->followModel(model);
      EXPECT_FALSE(highlight->isRenderEnabled()) << row.what;
      EXPECT_EQ(highlight->transformPosition(), posed) << row.what;
   }
   unit->inFogZone = false;
   gWaitingToDeployUnit = false;
   PlanEditor::get().selected.reset();
   highlight->followModel(model);
   EXPECT_TRUE(highlight->isRenderEnabled());
   EXPECT_EQ(highlight->transformPosition(), Point3F(3.0f, 9.0f, 0.0f));
}

TEST_F(OstrimPlayerObjectGLTest, TheHighlightGlowsOutsideTheModelByItsExtrusion)
{
   pass->addManager(new RenderTranslucentMgr());
   SimGroup* group = SimTest::make<SimGroup>("EncounterGroup");
   auto greenPixels = [](GBitmap* frame)
   {
      U32 count = 0;
      for (U32 y = 0; y < 64; y++)
         for (U32 x = 0; x < 64; x++)
         {
            const U8* pixel = frame->getAddress(x, y);
            count += (pixel[1] > 200 && pixel[0] < 40 && pixel[2] < 40) ? 1 : 0;
         }
      return count;
   };
   // The extrusion is read when the material compiles and at every draw, so each row has its own.
   const struct
   {
      const char* what;
      F32 extrude;
      U32 stencil;
      U32 least, most;
   } rows[] = {
       // The cube is one unit wide, 4.5 to 5.5 ahead: about 7 pixels across unextruded.
       {"almost no extrusion", 0.001f, 0, 30, 80},
       {"pushed out along the normals", 32.0f, 0, 81, 200},
       {"the model's stencil mark holds it back", 32.0f, 4, 0, 0},
   };
   S32 made = 0;
   for (const auto& row : rows)
   {
      gHighlightMaxExtrudeSize = row.extrude;
      gHighlightMinExtrudeSize = row.extrude;
      const String name = String::formatted("GlowHighlight%d", made);
      const String material = String::formatted("GlowHighlightMaterial%d", made++);
      PlayerHighlight* highlight =
          PlayerHighlight::create(model->shapeInstance(), name.chars(), material.chars(), ColorF(0, 1, 0, 1));
      ASSERT_NE(highlight, nullptr) << row.what;
      group->addObject(highlight);
      // The highlight draws at its own scale; the model here is scaled up instead of its shape.
      highlight->setScale(model->getScale());
      ASSERT_NE(highlight->material(), nullptr);
      EXPECT_FLOAT_EQ(highlight->material()->mNormalExtrude[3].x, row.extrude) << "every stage";
      highlight->followModel(model);
      std::unique_ptr<GBitmap> frame = renderFrame(
          [&](SceneRenderState* frameState)
          {
             mDevice->clearTargets(GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f, row.stencil);
             highlight->submitRenderInstances(frameState);
          });
      const U32 green = greenPixels(frame.get());
      EXPECT_GE(green, row.least) << row.what;
      EXPECT_LE(green, row.most) << row.what;
      highlight->deleteObject();
   }
   gHighlightMaxExtrudeSize = 7.0f;
   gHighlightMinExtrudeSize = 7.0f;
}

TEST_F(OstrimPlayerObjectGLTest, TheDebugSwitchesQueueTheTypesNameAndTheMuzzle)
{
   GamePlayerData type;
   type.name = gInternTable->intern("SniperType");
   unit->dataBlock = &type;
   unit->setPosition(Point2F(30.0f, -40.0f));
   // Three boxes of 12 edges (two round the muzzle, one at the aim origin) and the forward axis.
   const U32 muzzleLines = 3 * 12 + 1;
   const struct
   {
      const char* what;
      bool names, muzzle;
      U32 labels, lines;
   } rows[] = {
       {"both off", false, false, 0, 0},
       {"names", true, false, 1, 0},
       {"the muzzle", false, true, 0, muzzleLines},
       {"both", true, true, 1, muzzleLines},
   };
   for (const auto& row : rows)
   {
      gDebugPlayerNames = row.names;
      gDebugRenderPlayerMuzzle = row.muzzle;
      const DebugDrawer::DebugPrimitive* mark = DebugDrawer::instance()->newest();
      render();
      U32 labels = 0, lines = 0;
      for (const DebugDrawer::DebugPrimitive* p = DebugDrawer::instance()->newest(); p && p != mark;
           p = p->next)
      {
         if (p->kind == DebugDrawer::Label)
         {
            labels++;
            EXPECT_STREQ(p->labelText, "SniperType") << row.what;
            EXPECT_EQ(p->a, gameToWorldCoordFrom2D(unit->getPosition(), true)) << row.what;
         }
         lines += p->kind == DebugDrawer::Line ? 1 : 0;
      }
      EXPECT_EQ(labels, row.labels) << row.what;
      EXPECT_EQ(lines, row.lines) << row.what;
   }
   gDebugPlayerNames = gDebugRenderPlayerMuzzle = false;
   unit->dataBlock = nullptr;
}
