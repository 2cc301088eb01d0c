// A zone drawn on the OpenGL device (SDL's offscreen driver on Mesa), seen from above: the world
// pre-render gives the zone its slot's instance, whose volume covers the zone and follows it when
// it moves.

#include "console/simSet.h"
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
      manager->planElements()->initTypes();
      state = new TurnState();
      manager->setTurnState(state);
      encounter = new Encounter();
      manager->setEncounter(encounter);
      manager->activeTeam = 1;
   }
   void TearDown() override
   {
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
} // namespace
