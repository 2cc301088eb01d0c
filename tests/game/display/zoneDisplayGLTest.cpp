// A zone drawn on the OpenGL device (SDL's offscreen driver on Mesa), seen from above: the world
// pre-render gives the zone its slot's instance, whose volume covers the zone and follows it when
// it moves; a textured zone's floor is a city polygon of the layout it names, drawn over the zone.

#include "console/simSet.h"
#include "game/city/cityLayoutDef.h"
#include "game/city/cityVertPolyObject.h"
#include "game/gameVariables.h"
#include "console/simTestSupport.h"
#include "game/display/displayGLSupport.h"
#include "game/display/displayPiecesGLSupport.h"
#include "game/display/ostrimVolumeDisplay.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/turnState.h"
#include "gameObjects/world/prefab.h"

#include <gtest/gtest.h>

namespace
{
class ZoneDisplayGLTest : public DisplayTest::DisplayGLFixture
{
protected:
   void SetUp() override
   {
      DisplayGLFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      lookDownFromAbove();
      flatMaterial("ZoneGreen", ColorF(0, 1, 0, 1));
      SimTest::make<SimGroup>("EncounterGroup");
      Prefab* prefab = SimTest::make<Prefab>("MySpawnZonePrefab");
      OstrimVolumeDisplay* volume = new OstrimVolumeDisplay();
      volume->surfaceMaterial = "ZoneGreen";
      volume->renderOutline = false;
      ASSERT_TRUE(volume->registerWithSim());
      volume->assignInternalName("volume");
      prefab->addChild(volume);
      // Textured floors: slot 168's city polygon, laid in a layout whose roofs are blue.
      flatMaterial("FloorBlue", ColorF(0, 0, 1, 1));
      CityLayoutDef* layout = SimTest::make<CityLayoutDef>("BlueFloors");
      layout->surfaceMaterial = gInternTable->intern("FloorBlue");
      Prefab* floors = SimTest::make<Prefab>("TriggerZoneVolumePrefab");
      CityVertPolyObject* floor = new CityVertPolyObject();
      ASSERT_TRUE(floor->registerWithSim());
      floor->assignInternalName("volume");
      floors->addChild(floor);
      manager->planElements()->initTypes();
      state = new TurnState();
      manager->setTurnState(state);
      encounter = new Encounter();
      manager->setEncounter(encounter);
      manager->activeTeam = 1;
   }
   void TearDown() override
   {
      gDisableCVPBatching = false;
      if (manager)
      {
         manager->setEncounter(nullptr);
         manager->setTurnState(nullptr);
      }
      DisplayGLFixture::TearDown();
   }
   /// The game square 40 units wide whose centre is the world point: world ±2 around it.
   static RectF squareAround(const Point2F& world) { return DisplayTest::gameSquareAround(world, 40); }
   /// One frame: the pools recycled, the world pre-render, then the zone's volume drawn.
   std::unique_ptr<GBitmap> renderZone(GameTrigger* zone)
   {
      manager->planElements()->recycleAll();
      manager->prepareRender(67112662u);
      SceneObject* volume = dynamic_cast<SceneObject*>(Sim::objectById(zone->volumeDisplayId));
      EXPECT_NE(volume, nullptr);
      return renderFrame(
          [&](SceneRenderState* frameState)
          {
             if (volume)
                volume->submitRenderInstances(frameState);
          });
   }

   StrongRefPtr<TurnState> state;
   StrongRefPtr<Encounter> encounter;
};

TEST_F(ZoneDisplayGLTest, TheZonesVolumeCoversItAndFollowsAMove)
{
   GameTrigger* zone = new GameTrigger("move1", squareAround(Point2F(-5, -5)));
   encounter->triggers.push_back(zone);
   std::unique_ptr<GBitmap> frame = renderZone(zone);
   ASSERT_TRUE(frame);
   EXPECT_GT(channelAt(frame.get(), Point2F(-5, -5), 1), 200) << "inside the zone";
   EXPECT_LT(channelAt(frame.get(), Point2F(5, 5), 1), 30) << "outside it";

   zone->setRect(squareAround(Point2F(5, 5)));
   frame = renderZone(zone);
   ASSERT_TRUE(frame);
   EXPECT_LT(channelAt(frame.get(), Point2F(-5, -5), 1), 30) << "where it was";
   EXPECT_GT(channelAt(frame.get(), Point2F(5, 5), 1), 200) << "where it went";
}

TEST_F(ZoneDisplayGLTest, ATexturedZonesFloorCoversItAndFollowsAMove)
{
   GameTrigger* zone = new GameTrigger("textureWithHeight*BlueFloors*20", squareAround(Point2F(-5, -5)));
   encounter->triggers.push_back(zone);
   // The floor draws its own batches, from its layout's buffers filled at the frame's start.
   gDisableCVPBatching = true;
   auto render = [&]() -> std::unique_ptr<GBitmap>
   {
      manager->planElements()->recycleAll();
      manager->prepareRender(67112662u);
      CityVertPolyObject* floor = zone->cityPolygon();
      EXPECT_NE(floor, nullptr);
      if (floor && floor->getLayout())
         floor->getLayout()->rebuildBatches();
      return renderFrame(
          [&](SceneRenderState* frameState)
          {
             if (floor)
                floor->submitRenderInstances(frameState);
          });
   };
   std::unique_ptr<GBitmap> frame = render();
   ASSERT_TRUE(frame);
   EXPECT_GT(channelAt(frame.get(), Point2F(-5, -5), 2), 200) << "inside the zone";
   EXPECT_LT(channelAt(frame.get(), Point2F(5, 5), 2), 30) << "outside it";

   zone->setRect(squareAround(Point2F(5, 5)));
   frame = render();
   ASSERT_TRUE(frame);
   EXPECT_LT(channelAt(frame.get(), Point2F(-5, -5), 2), 30) << "where it was";
   EXPECT_GT(channelAt(frame.get(), Point2F(5, 5), 2), 200) << "where it went";
}
} // namespace
