// Zone volumes and order icons on the OpenGL device (SDL's offscreen driver on Mesa), seen from
// above: the surface and the floor where the region lies, layers switched off after building, a
// changed file hiding the volume until it is built again, the stacked surface copies, the debug
// outline after the set is gone, the shader list, the test volume; order icons from a ".tai" atlas
// cell, their texture coordinates, the reflection pass and empty cells.

#include "console/console.h"
#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "core/gameVolume.h"
#include "core/resourceManager.h"
#include "core/util/path.h"
#include "game/display/displayGLSupport.h"
#include "game/display/displayPiecesGLSupport.h"
#include "game/display/ostrimOrderDisplay.h"
#include "game/display/ostrimVolumeDisplay.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/teamMaterialManager.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/match/teamDefinitions.h"
#include "game/world/polygonSet.h"
#include "gameObjects/world/prefab.h"
#include "gfx/sim/debugDrawer.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderInst.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using DisplayTest::RecordingBin;

// The fixture gives each layer a flat colour of its own, so one channel of a pixel tells what was
// drawn there: red (0) is the floor, green (1) the surface, blue (2) the raised copies. The order
// icon tests inherit it for the same camera and for IconBlue.
class VolumeGLTest : public DisplayTest::DisplayGLFixture
{
protected:
   void SetUp() override
   {
      DisplayGLFixture::SetUp();
      // A return or a skip inside the base SetUp leaves only that function, so this one has to
      // look for itself before it touches the camera or makes materials on a device that may not
      // be there.
      if (IsSkipped() || HasFatalFailure())
         return;
      lookDownFromAbove();
      flatMaterial("VolumeTop", ColorF(0, 1, 0, 1));
      flatMaterial("VolumeBottom", ColorF(1, 0, 0, 1));
      flatMaterial("VolumeExtra", ColorF(0, 0, 1, 1));
      flatMaterial("IconBlue", ColorF(0, 0, 1, 1));
   }
   void TearDown() override
   {
      // The flag is a global that outlives the test. It is cleared here, not at the end of the
      // test that sets it, because a failed ASSERT leaves a test body early while TearDown still
      // runs.
      gDebugWeaponFX = false;
      DisplayGLFixture::TearDown();
   }

   /// The game square 60 units wide whose centre is the world origin: world -3 to 3 both ways.
   static PolygonSet regionAroundOrigin()
   {
      // Regions are given in game units and frames are sampled in world units, ten to one: 60 game
      // units are 6 world units, hence -3 to 3.
      return PolygonSet::fromRect(DisplayTest::gameSquareAround(Point2F(0, 0), 60));
   }
   /// A registered volume over regionAroundOrigin.
   OstrimVolumeDisplay* addVolume(bool floor)
   {
      return DisplayTest::makeVolume(regionAroundOrigin(), floor, "VolumeTop", "VolumeBottom", "VolumeExtra");
   }
   std::unique_ptr<GBitmap> render(SceneObject* object)
   {
      // The object is submitted directly, so a frame holds what this one object submits and no
      // other volume or icon can colour a sample.
      return renderFrame([&](SceneRenderState* state) { object->submitRenderInstances(state); });
   }
};

TEST_F(VolumeGLTest, TheSurfaceOrTheFloorCoversTheRegion)
{
   struct Case
   {
      bool floor;
      U32 channel;
   };
   // The channel goes with the material of the layer: VolumeTop is pure green, so the surface is
   // read in channel 1, and VolumeBottom is pure red, so the floor is read in channel 0.
   for (const Case& c : {Case{false, 1}, Case{true, 0}})
   {
      SCOPED_TRACE(c.floor ? "floor" : "surface");
      OstrimVolumeDisplay* volume = addVolume(c.floor);
      ASSERT_TRUE(volume->isBuilt());
      std::unique_ptr<GBitmap> frame = render(volume);
      EXPECT_GT(channelAt(frame.get(), Point2F(0, 0), c.channel), 250);
      // The region ends at 3, so 2.5 lies just inside a corner and 4.5 well outside an edge.
      // Together the samples check the extent as well as the colour.
      EXPECT_GT(channelAt(frame.get(), Point2F(2.5f, -2.5f), c.channel), 250);
      EXPECT_LT(channelAt(frame.get(), Point2F(4.5f, 0), c.channel), 5);
      EXPECT_LT(channelAt(frame.get(), Point2F(0, -4.5f), c.channel), 5);

      // A layer switched off after building is not submitted.
      volume->renderSurface = volume->renderFloor = false;
      // Nothing is built between the change of the flags and this frame, so the flags must be read
      // when the volume is submitted, not only when its batches are made.
      frame = render(volume);
      EXPECT_LT(channelAt(frame.get(), Point2F(0, 0), c.channel), 5);
      volume->deleteObject();
   }
}

TEST_F(VolumeGLTest, AChangedFileHidesTheVolumeUntilItIsBuiltAgain)
{
   OstrimVolumeDisplay* volume = addVolume(false);
   ASSERT_TRUE(volume->isBuilt());
   EXPECT_GT(channelAt(render(volume).get(), Point2F(0, 0), 1), 250);
   // The path names a file the volume does not use. The notice still clears the built state, so a
   // caller has to build again after any such change, as the steps below do.
   ResourceManager::instance().changedSignal().raise(Korvex::Path("game:/art/unrelated.png"));
   EXPECT_FALSE(volume->isBuilt());
   EXPECT_LT(channelAt(render(volume).get(), Point2F(0, 0), 1), 5) << "hidden after the notice";
   volume->buildVolume(regionAroundOrigin(), 0.0f, 16.0f);
   EXPECT_GT(channelAt(render(volume).get(), Point2F(0, 0), 1), 250) << "shown again once built";
   volume->deleteObject();
}

TEST_F(VolumeGLTest, SurfaceCopiesStackWithTheExtendedMaterial)
{
   OstrimVolumeDisplay* volume = addVolume(false);
   // Heights are in game units: the first copy is raised by 10 and each further one by 20 more,
   // which makes 1, 3 and 5 in world units for the three copies below.
   volume->extrusionStartZ = 10.0f;
   volume->duplicateZHeight = 20.0f;
   Con::evaluateScript((std::string(volume->getIdString()) + ".duplicateZCount = 3;").c_str());
   RecordingBin* bin = record(volume, SPT_Diffuse);
   // The surface and the outline (on by default), then three copies of the surface.
   ASSERT_EQ(bin->labels.size(), 5u);
   // The copies carry the same label as the surface and are recorded before the outline, so index
   // 0 is the surface, 1 to 3 are the copies and 4 is the outline.
   EXPECT_EQ(bin->labels[0], "VOLUME SURFACE");
   EXPECT_EQ(bin->labels[4], "VOLUME OUTLINE");
   for (U32 k = 0; k < 3; k++)
   {
      EXPECT_EQ(bin->labels[1 + k], "VOLUME SURFACE");
      EXPECT_NEAR(bin->heights[1 + k], 1.0f + 2.0f * F32(k), 1e-5f);
   }

   // The count is a signed byte read unsigned: -1 is 255 copies.
   Con::evaluateScript((std::string(volume->getIdString()) + ".duplicateZCount = -1;").c_str());
   // The 2 stands for the surface and the outline, which are recorded once however many copies
   // there are.
   EXPECT_EQ(record(volume, SPT_Diffuse)->labels.size(), 2u + 255u);
   volume->deleteObject();
}

TEST_F(VolumeGLTest, SurfaceCopiesFollowTheSurfaceUnderTheRenderOffset)
{
   // The copies are raised from the surface's own placement: from extrusionStartZ equal to startZ
   // the first copy lies on the surface itself, and under an encounter render offset the copies
   // move with the surface.
   OstrimVolumeDisplay* volume = addVolume(false);
   // Without the outline the bin holds exactly the surface and the two copies, so the positions
   // can be read by index.
   volume->renderOutline = false;
   volume->duplicateZHeight = 20.0f;
   Con::evaluateScript((std::string(volume->getIdString()) + ".duplicateZCount = 2;").c_str());
   Point3F keptOffset, keptScale;
   // The render offset is global state shared with other tests. It is kept here and put back at
   // the end, since the loop leaves its last offset in force for the frame drawn after it.
   getEncounterRenderOffsetAndScale(keptOffset, keptScale);
   for (const Point3F& offset : {Point3F(0, 0, 0), Point3F(4, -2, 0.5f)})
   {
      SCOPED_TRACE(offset.x);
      applyEncounterRenderOffset(offset, Point3F(1, 1, 1));
      RecordingBin* bin = record(volume, SPT_Diffuse);
      ASSERT_EQ(bin->labels.size(), 3u);
      EXPECT_EQ(bin->positions[0], offset) << "the surface";
      EXPECT_EQ(bin->positions[1], offset) << "the first copy";
      // One step of 20 game units is 2 world units, added to the offset and not in place of it.
      EXPECT_EQ(bin->positions[2], offset + Point3F(0, 0, 2)) << "the second copy";
   }
   // The copies (blue) over the shifted surface (green), nothing over the unshifted region.
   std::unique_ptr<GBitmap> frame = render(volume);
   // With the offset (4, -2) still applied the region covers x from 1 to 7 and y from -5 to 1. The
   // point (4, -2) is its centre, while (-2.5, 0) is inside the old place only.
   EXPECT_GT(channelAt(frame.get(), Point2F(4, -2), 2), 250) << "a copy over the shifted surface";
   EXPECT_LT(channelAt(frame.get(), Point2F(4, -2), 1), 5) << "which the copies cover";
   EXPECT_LT(channelAt(frame.get(), Point2F(-2.5f, 0), 2), 5) << "no copy left over the unshifted region";
   EXPECT_LT(channelAt(frame.get(), Point2F(-2.5f, 0), 1), 5) << "nor a surface";
   applyEncounterRenderOffset(keptOffset, keptScale);
   volume->deleteObject();
}

TEST_F(VolumeGLTest, TheDebugOutlineOutlivesTheSetAndMissingMaterialsAreNamed)
{
   // This volume is made by hand because its materials must be named before registration, where
   // they are looked up. The wall material is left at its default name, which has no material
   // here, to provoke the message.
   OstrimVolumeDisplay* volume = new OstrimVolumeDisplay();
   volume->surfaceMaterial = "VolumeTop";
   volume->extendedSurfaceMaterial = volume->outlineMaterial = volume->floorMaterial = "VolumeExtra";
   volume->floorOutlineMaterial = "VolumeExtra";
   VL2Test::ConsoleCapture capture;
   ASSERT_TRUE(volume->registerWithSim());
   EXPECT_TRUE(
       capture.contains("OstrimVolumeDisplay::updateMaterial - no Material called 'DefaultWallMaterial"));
   {
      // The set is emptied and then goes out of scope before the frame, so the outline drawn below
      // can come only from what the volume kept for itself.
      PolygonSet set = regionAroundOrigin();
      volume->buildVolume(set, 0.0f, 16.0f);
      set = PolygonSet();
   }
   gDebugWeaponFX = true;
   // The debug drawer is shared, so the test does not expect it to be empty. It remembers the
   // newest primitive and asks only that the frame put another one in front.
   const DebugDrawer::DebugPrimitive* before = DebugDrawer::instance()->newest();
   std::unique_ptr<GBitmap> frame = render(volume);
   EXPECT_NE(DebugDrawer::instance()->newest(), before);
   // The missing wall material does not stop the surface, whose own material was found.
   EXPECT_GT(channelAt(frame.get(), Point2F(0, 0), 1), 250);
   volume->deleteObject();
}

TEST_F(VolumeGLTest, ShaderListAndTheTestVolume)
{
   OstrimVolumeDisplay* volume = addVolume(false);
   {
      VL2Test::ConsoleCapture capture;
      Con::evaluateScript((std::string(volume->getIdString()) + ".dumpShaderList();").c_str());
      EXPECT_TRUE(capture.contains("Mat[VolumeTop]..."));
      // The floor is switched off for this volume, yet its material is listed: the dump goes by
      // the materials and not by the layers drawn.
      EXPECT_TRUE(capture.contains("Mat[VolumeBottom]..."));
      EXPECT_TRUE(capture.contains("Pass[0] pixel="));
   }
   volume->deleteObject();

   const char* made =
       Con::evaluateScript("return makeTestVolumeDisplay(\"10 20\", true, false, false, 0, 30);");
   const S32 id = std::atoi(made);
   // Text that is no number gives id 0, and the cast gives null for an object of another class, so
   // the assertion below catches a script call that failed.
   OstrimVolumeDisplay* test = dynamic_cast<OstrimVolumeDisplay*>(Sim::objectById(SimObjectId(id)));
   ASSERT_NE(test, nullptr);
   // The count is a signed byte read unsigned, so it is compared as U8.
   EXPECT_EQ(U8(test->duplicateZCount), 5u);
   EXPECT_EQ(test->duplicateZHeight, 30.0f);
   EXPECT_TRUE(test->renderFloor);
   EXPECT_STREQ(test->floorMaterial.chars(), "UnlockZoneClosed_FloorMaterial");
   EXPECT_EQ(test->endZ, 30.0f);
   ASSERT_FALSE(test->batches().empty());
   // Worked in game units, x runs from 10 - 50 = -40 to -40 + 200 = 160, which is -4 to 16 in
   // world units. The first batch is the surface, so its top is 30 / 10 = 3.
   EXPECT_NEAR(test->batches()[0].bounds.minExtents.x, -4.0f, 1e-4f) << "the square starts at pos - 50";
   EXPECT_NEAR(test->batches()[0].bounds.maxExtents.x, 16.0f, 1e-4f) << "and is 200 units wide";
   EXPECT_NEAR(test->batches()[0].bounds.maxExtents.z, 3.0f, 1e-4f) << "the surface at the given top";
   test->deleteObject();
}

class OrderDisplayGLTest : public VolumeGLTest
{
protected:
   OstrimOrderDisplay* addIcon(const char* cell)
   {
      return DisplayTest::makeOrderIcon(game, cell, "IconBlue");
   }
   // As a member the game volume outlives TearDown, so it is still there while the fixture removes
   // the icons.
   GameVolume game{false};
};

TEST_F(OrderDisplayGLTest, ACellOfTheAtlasWithOffsetAndScale)
{
   OstrimOrderDisplay* icon = addIcon("move");
   ASSERT_NE(icon->atlas(), nullptr);
   Point2F uv[4];
   // Corners 0 and 3 are opposite ones, so these two give the whole cell: it starts at (0.5, 0)
   // and is 0.25 wide and 0.125 high.
   icon->cornerTexCoords(uv);
   EXPECT_FLOAT_EQ(uv[0].x, 0.5f);
   EXPECT_FLOAT_EQ(uv[3].x, 0.75f);
   EXPECT_FLOAT_EQ(uv[0].y, 0.0f);
   EXPECT_FLOAT_EQ(uv[3].y, 0.125f);
   // Offset and scale are fractions of the cell, not of the atlas: u starts at 0.5 + 0.5 * 0.25 =
   // 0.625 and ends 0.5 * 0.25 further on, at 0.75.
   icon->setUV(Point2F(0.5f, 0.0f), Point2F(0.5f, 1.0f));
   icon->cornerTexCoords(uv);
   EXPECT_FLOAT_EQ(uv[0].x, 0.625f);
   EXPECT_FLOAT_EQ(uv[3].x, 0.75f);

   // A name the atlas lacks shows the whole texture; the change needs no reload.
   icon->setTextureName("nothing");
   icon->setUV(Point2F(0, 0), Point2F(1, 1));
   icon->cornerTexCoords(uv);
   EXPECT_EQ(uv[0], Point2F(0, 0));
   EXPECT_EQ(uv[3], Point2F(1, 1));

   std::unique_ptr<GBitmap> frame = render(icon);
   EXPECT_GT(channelAt(frame.get(), Point2F(0, 0), 2), 250);
   EXPECT_GT(channelAt(frame.get(), Point2F(1.7f, -1.7f), 2), 250);
   EXPECT_LT(channelAt(frame.get(), Point2F(2.5f, 0), 2), 5);
   icon->deleteObject();
}

TEST_F(OrderDisplayGLTest, OnlyReflectionsAndEmptyCellsDrawNothing)
{
   OstrimOrderDisplay* icon = addIcon("move");
   EXPECT_EQ(record(icon, SPT_Reflect)->labels.size(), 0u);
   for (ScenePassType type : {SPT_Diffuse, SPT_Shadow})
   {
      RecordingBin* bin = record(icon, type);
      ASSERT_EQ(bin->labels.size(), 1u);
      EXPECT_EQ(bin->labels[0], "ORDER DISPLAY");
   }
   // A cell that exists but has no height draws nothing, unlike a name the atlas lacks, which
   // shows the whole texture.
   icon->setTextureName("flat");
   EXPECT_EQ(record(icon, SPT_Diffuse)->labels.size(), 0u) << "a cell of no height";
   icon->deleteObject();

   VL2Test::ConsoleCapture capture;
   OstrimOrderDisplay* missing = new OstrimOrderDisplay();
   missing->textureMat = "NoSuchIcon";
   ASSERT_TRUE(missing->registerWithSim());
   EXPECT_TRUE(capture.contains("RenderMeshExample::updateMaterial - no Material called 'NoSuchIcon'"));
   EXPECT_EQ(record(missing, SPT_Diffuse)->labels.size(), 0u);
   missing->deleteObject();
}
TEST_F(OrderDisplayGLTest, PooledInstancesChooseTheCellOfTheirOrderDisplays)
{
   SimTest::make<SimGroup>("EncounterGroup");
   Prefab* prefab = SimTest::make<Prefab>("IconPrefab");
   // The prefab's own icon names the empty cell, so the values read below must come from the name
   // given to the instance.
   prefab->addChild(addIcon("flat"));
   PFXEffectPool pool;
   pool.setSource(gInternTable->intern("IconPrefab"), 31);
   PFXInstance* instance = pool.acquire(-1);
   ASSERT_NE(instance, nullptr);
   instance->setOrderDisplayTexture("move");
   const Point2F aspect = instance->orderDisplayAspect();
   EXPECT_FLOAT_EQ(aspect.x, 0.25f);
   EXPECT_FLOAT_EQ(aspect.y, 0.125f);
   instance->setOrderDisplayUV(Point2F(0.5f, 0.0f), Point2F(0.5f, 1.0f));
   OstrimOrderDisplay* copy = nullptr;
   // The loop keeps the first order display it meets; other objects of the instance cast to null
   // and are passed over.
   for (const SimObjectPtr<SceneObject>& object : instance->objects)
      if (!copy)
         copy = dynamic_cast<OstrimOrderDisplay*>(object.get());
   ASSERT_NE(copy, nullptr);
   Point2F uv[4];
   copy->cornerTexCoords(uv);
   EXPECT_FLOAT_EQ(uv[0].x, 0.625f);
   pool.clear();
}
TEST_F(OrderDisplayGLTest, ATeamPlanElementIconTakesItsTeamColour)
{
   SimTest::make<SimGroup>("EncounterGroup");
   SimTest::make<SimGroup>("MaterialCleanup");
   // A white base takes on the tint unchanged. Red is full with or without it, so the green
   // channel is what tells the two cases apart.
   Material* white = flatMaterial("IconTeamWhite", ColorF(1, 1, 1, 1));
   white->mTeamTintable[0] = true;
   TeamDef* team = SimTest::make<TeamDef>();
   team->ColorC = ColorF(1, 0, 0, 1);
   manager->setTeamDef(1, team);
   manager->activeTeam = 1;
   Prefab* prefab = SimTest::make<Prefab>("TeamIconPrefab");
   OstrimOrderDisplay* part = addIcon("move");
   part->textureMat = "IconTeamWhite";
   // The icon was made with IconBlue, so the new name has to be taken up before the pool makes its
   // copies from the prefab.
   part->updateMaterial();
   prefab->addChild(part);
   struct Case
   {
      U32 kind;
      bool tinted;
   };
   for (const Case& c : {Case{11, true}, Case{30, false}})
   {
      SCOPED_TRACE(c.kind);
      PFXEffectPool pool;
      pool.setSource(gInternTable->intern("TeamIconPrefab"), c.kind);
      PFXInstance* instance = pool.acquire(-1);
      ASSERT_NE(instance, nullptr);
      MatrixF placed;
      placed.scale(Point3F(4, 4, 1));
      instance->setTransform(placed);
      OstrimOrderDisplay* copy = dynamic_cast<OstrimOrderDisplay*>(instance->objects[0].get());
      ASSERT_NE(copy, nullptr);
      // The tint hangs on the copy's material instance as its user object; an effect of kind 30
      // gets none although its material is tintable.
      EXPECT_EQ(copy->materialInstance()->userObject() != nullptr, c.tinted);
      std::unique_ptr<GBitmap> frame = render(copy);
      EXPECT_GT(channelAt(frame.get(), Point2F(0, 0), 0), 250);
      if (c.tinted)
         EXPECT_LT(channelAt(frame.get(), Point2F(0, 0), 1), 5) << "red, the team's colour";
      else
         EXPECT_GT(channelAt(frame.get(), Point2F(0, 0), 1), 250) << "white, untinted";
      pool.clear();
   }
   EXPECT_EQ(manager->teamMaterials()->entryCount(), 0u) << "clearing the pool released the entries";
}
} // namespace
