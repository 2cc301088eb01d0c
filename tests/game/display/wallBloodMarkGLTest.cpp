// Blood on walls and under bodies on the OpenGL device (SDL's offscreen driver on Mesa), seen from
// above: the level display draws a splatter box of its variant's material at the mark, sized by the
// material's "gameSize", and latches a material it lacks; a unit model draws its unit's mark only
// once the unit has bled, and its pool, in the first splatter's look, once its death blood is out.

#include "console/simSet.h"
#include "core/gameVolume.h"
#include "core/strings/internTable.h"
#include "game/display/displayGLSupport.h"
#include "game/display/ostrimEncounterObject.h"
#include "game/display/ostrimPlayerObject.h"
#include "game/encounter/gameCoordinates.h"
#include "game/match/turnState.h"
#include "game/world/bloodRecords.h"
#include "game/world/deathEffects.h"
#include "game/world/gamePlayer.h"
#include "materials/material.h"

#include <gtest/gtest.h>

namespace
{
class WallBloodMarkGLTest : public DisplayTest::DisplayGLFixture
{
protected:
   void SetUp() override
   {
      DisplayGLFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      lookDownFromAbove();
      // Only the third splatter exists: a red box 30 game units (3 world units) a side.
      Material* splatter = flatMaterial("DefaultBloodSplatter2", ColorF(1, 0, 0, 1));
      splatter->storeFieldValue(gInternTable->intern("gameSize"), nullptr, "30 30 30");
      Material* pool = flatMaterial("DefaultBloodSplatter0", ColorF(0, 1, 0, 1));
      pool->storeFieldValue(gInternTable->intern("gameSize"), nullptr, "30 30 30");
      state = new TurnState();
      manager->setTurnState(state);
      // The level display of the match, made while the state holds no unit yet.
      manager->replicateEncounter();
      level = dynamic_cast<OstrimEncounterObject*>(manager->encounterView());
      ASSERT_NE(level, nullptr);
      mark.position = markAt(Point2F(-3, -3));
      mark.variant = 2;
   }
   void TearDown() override
   {
      if (model)
         model->deleteObject();
      if (manager)
      {
         manager->resetReplicatedEncounter();
         manager->setTurnState(nullptr);
      }
      state = nullptr;
      DisplayGLFixture::TearDown();
   }
   /// A mark on the ground under the world point (game units).
   static Point3F markAt(const Point2F& world)
   {
      const Point2F game = worldToGameCoord2D(world, false);
      return Point3F(game.x, game.y, 0.0f);
   }
   std::unique_ptr<GBitmap> drawMark()
   {
      return renderFrame(
          [&](SceneRenderState* frame)
          {
             level->renderGreeble(frame, mark.position, mark.rotation, mark.size, mark.materialIndex,
                                  OstrimEncounterObject::bloodSplatName(mark.variant));
          });
   }

   StrongRefPtr<TurnState> state;
   OstrimEncounterObject* level = nullptr;
   OstrimPlayerObject* model = nullptr;
   WallBloodMark mark;
};

TEST_F(WallBloodMarkGLTest, TheLevelDrawsTheSplatterOfTheVariant)
{
   EXPECT_EQ(level->greebleMaterialCount(), 2u) << "two of the five table materials exist";
   std::unique_ptr<GBitmap> frame = drawMark();
   ASSERT_TRUE(frame);
   EXPECT_GT(channelAt(frame.get(), Point2F(-3, -3), 0), 200) << "at the mark";
   EXPECT_LT(channelAt(frame.get(), Point2F(3, 3), 0), 30) << "away from it";
   EXPECT_LT(channelAt(frame.get(), Point2F(-3, 1), 0), 30) << "beyond its 3 units";
   EXPECT_GE(mark.materialIndex, 0);
   EXPECT_FLOAT_EQ(mark.size.x, 30.0f) << "the material's game size";

   // A variant whose material is missing is looked up once and then never drawn.
   WallBloodMark other;
   other.position = mark.position;
   other.variant = 1;
   frame = renderFrame(
       [&](SceneRenderState* frameState)
       {
          EXPECT_FALSE(level->renderGreeble(frameState, other.position, other.rotation, other.size,
                                            other.materialIndex, OstrimEncounterObject::bloodSplatName(1)));
       });
   EXPECT_EQ(other.materialIndex, -2);
   EXPECT_LT(channelAt(frame.get(), Point2F(-3, -3), 0), 30);
}

TEST_F(WallBloodMarkGLTest, AUnitModelDrawsItsMarkOnceTheUnitHasBled)
{
   GamePlayer* unit = new GamePlayer();
   unit->id = 1;
   unit->team = 1;
   unit->setPosition(worldToGameCoord2D(Point2F(5, 5), false));
   state->addUnit(unit);
   model = new OstrimPlayerObject();
   ASSERT_TRUE(model->registerWithSim());
   model->setOwner(unit);
   unit->displayLink = model;
   unit->wallBloodMark.reset(new WallBloodMark(mark));
   const struct
   {
      const char* what;
      bool bled;
      S32 drops;
      bool drawn;
   } rows[] = {
       {"not bled", false, 1, false},
       {"bled without drops", true, 0, false},
       {"bled", true, 2, true},
   };
   for (const auto& row : rows)
   {
      unit->bled = row.bled;
      unit->bloodDropCount = row.drops;
      std::unique_ptr<GBitmap> frame =
          renderFrame([&](SceneRenderState* frameState) { model->submitRenderInstances(frameState); });
      ASSERT_TRUE(frame);
      EXPECT_EQ(channelAt(frame.get(), Point2F(-3, -3), 0) > 200, row.drawn) << row.what;
   }

   // The pool under the body, once the death's blood is out.
   unit->bled = false;
   unit->bloodPool.reset(new BloodPoolRecord());
   unit->bloodPool->position = unit->getPosition();
   unit->bloodPool->direction = Point2F(0, 1);
   for (bool spawned : {false, true})
   {
      unit->bloodSpawned = spawned;
      std::unique_ptr<GBitmap> frame =
          renderFrame([&](SceneRenderState* frameState) { model->submitRenderInstances(frameState); });
      ASSERT_TRUE(frame);
      EXPECT_EQ(channelAt(frame.get(), Point2F(5, 5), 1) > 200, spawned) << "spawned " << spawned;
      EXPECT_LT(channelAt(frame.get(), Point2F(-3, -3), 0), 30) << "no wall mark without bleeding";
   }
   unit->displayLink = nullptr;
}
} // namespace
