// A mission item lying in the level shows its icon above the ground and its shadow below it each
// frame; neither shows while plan drawing is off, before the item is active, while it is carried
// or while the fog hides it, and the shadow goes while the screen is in transition.

#include "game/display/displayTestSupport.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/missionItem.h"
#include "game/gameVariables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class MissionItemDisplayTest : public DisplayTest::DisplayFixture
{
protected:
   void SetUp() override
   {
      DisplayFixture::SetUp();
      addChild<SceneObject>(makePrefab("ItemIconMoney"));
      manager->planElements()->initTypes();
      item.iconIndex = 111;
      item.setPosition(Point2F(250, 350));
   }
   void TearDown() override
   {
      gRenderPlanStuff = true;
      gDuringTrans = false;
      DisplayFixture::TearDown();
   }
   /// The shown instances after a frame, the pools emptied of earlier frames first.
   U32 shownAfterFrame()
   {
      manager->planElements()->recycleAll();
      manager->planElements()->recycleAll();
      item.updateDisplay();
      U32 shown = 0;
      for (PFXInstance* instance : manager->planElements()->typeAt(111)->poolOfKind(30)->inUse)
         shown += instance->shown ? 1 : 0;
      return shown;
   }
   MissionItem item;
};

TEST_F(MissionItemDisplayTest, ALyingItemShowsItsIconAndShadowUnlessItIsHidden)
{
   const struct
   {
      const char* what;
      bool planStuff;
      F32 activeFrom;
      bool carried;
      bool fogged;
      bool transition;
      U32 shown;
   } rows[] = {
       {"lying and active: icon and shadow", true, 0.0f, false, false, false, 2u},
       {"plan drawing off", false, 0.0f, false, false, false, 0u},
       {"not active yet", true, 5000.0f, false, false, false, 0u},
       {"carried", true, 0.0f, true, false, false, 0u},
       {"in the fog", true, 0.0f, false, true, false, 0u},
       {"in a transition the shadow goes", true, 0.0f, false, false, true, 1u},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.what);
      gRenderPlanStuff = row.planStuff;
      item.activeFromTime = row.activeFrom;
      item.carried = row.carried;
      item.inFogZone = row.fogged;
      gDuringTrans = row.transition;
      EXPECT_EQ(shownAfterFrame(), row.shown);
   }

   // The icon stands 0.1 above the ground, the shadow 0.011 below it, both over the item.
   gRenderPlanStuff = true;
   item.activeFromTime = 0.0f;
   item.carried = false;
   item.inFogZone = false;
   gDuringTrans = false;
   ASSERT_EQ(shownAfterFrame(), 2u);
   const Point3F ground = gameToWorldCoordFrom2D(Point2F(250, 350), true);
   U32 above = 0, below = 0;
   for (PFXInstance* instance : manager->planElements()->typeAt(111)->poolOfKind(30)->inUse)
   {
      const Point3F at = instance->objects[0]->transformRef().getPosition();
      EXPECT_NEAR(at.x, ground.x, 1e-3f);
      EXPECT_NEAR(at.y, ground.y, 1e-3f);
      above += std::fabs(at.z - (ground.z + 0.1f)) < 1e-4f ? 1 : 0;
      below += std::fabs(at.z - (ground.z - 0.011f)) < 1e-4f ? 1 : 0;
   }
   EXPECT_EQ(above, 1u);
   EXPECT_EQ(below, 1u);
}
} // namespace
