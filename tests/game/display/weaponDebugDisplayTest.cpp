// The frame's debug drawing of weapon effects: with "gDebugWeaponFX" set an explosion shows a ring
// as wide as its drawn size, a bullet a box and a unit its melee volume's outline; with it clear
// nothing is drawn. Also the colours of a polygon set's debug outline.

#include "game/display/displayTestSupport.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameProjectile.h"
#include "game/world/placedObjects.h"
#include "game/world/polygonBuilder.h"
#include "game/world/polygonSet.h"
#include "gfx/sim/debugDrawer.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
/// The queued debug primitives by kind, from the newest down to (not including) 'oldest'.
std::map<S32, U32> primitivesSince(const DebugDrawer::DebugPrimitive* oldest)
{
   std::map<S32, U32> kinds;
   for (const DebugDrawer::DebugPrimitive* p = DebugDrawer::instance()->newest(); p && p != oldest;
        p = p->next)
      kinds[p->kind]++;
   return kinds;
}

class WeaponDebugDisplayTest : public DisplayTest::DisplayFixture
{
protected:
   void SetUp() override
   {
      DisplayFixture::SetUp();
      state = new TurnState();
      manager->setTurnState(state);
   }
   void TearDown() override
   {
      gDebugWeaponFX = false;
      manager->setTurnState(nullptr);
      state = nullptr;
      DisplayFixture::TearDown();
   }
   StrongRefPtr<TurnState> state;
};

TEST_F(WeaponDebugDisplayTest, TheFrameDrawsExplosionsBulletsAndMeleeVolumesWhileDebugging)
{
   GameExplosion* explosion = new GameExplosion();
   explosion->setPosition(Point2F(300, 300));
   explosion->worldRect.extent = Point2F(200, 200);
   state->explosions.push_back(explosion);
   Bullet* bullet = new Bullet();
   bullet->setPosition(Point2F(100, 100));
   state->objects.push_back(bullet);
   GamePlayer* unit = new GamePlayer();
   unit->id = 1;
   unit->team = 1;
   unit->meleeVolume.reset(new PolygonSet(PolygonSet::fromRect(RectF(0, 0, 40, 20))));
   state->addUnit(unit);

   for (bool debugging : {false, true})
   {
      SCOPED_TRACE(debugging);
      gDebugWeaponFX = debugging;
      const DebugDrawer::DebugPrimitive* before = DebugDrawer::instance()->newest();
      manager->prepareRender(0);
      std::map<S32, U32> drawn = primitivesSince(before);
      EXPECT_EQ(drawn[DebugDrawer::Ring], debugging ? 1u : 0u);
      EXPECT_EQ(drawn[DebugDrawer::Box], debugging ? 1u : 0u);
      EXPECT_EQ(drawn[DebugDrawer::Line], debugging ? 4u : 0u) << "the melee volume's four edges";
      if (!debugging)
         continue;
      for (const DebugDrawer::DebugPrimitive* p = DebugDrawer::instance()->newest(); p != before; p = p->next)
         if (p->kind == DebugDrawer::Ring)
         {
            const Point3F centre = gameToWorldCoordFrom2D(Point2F(300, 300), true);
            EXPECT_NEAR(p->a.x, centre.x, 1e-4f);
            EXPECT_NEAR(p->a.y, centre.y, 1e-4f);
         }
         else if (p->kind == DebugDrawer::Box)
         {
            // 1.5 x the bullet's drawn height (32) in world units either side of its centre.
            EXPECT_NEAR(p->b.x - p->a.x, 9.6f, 1e-4f);
            EXPECT_NEAR((p->a.z + p->b.z) * 0.5f, 0.1f, 1e-4f);
         }
   }
}

TEST_F(WeaponDebugDisplayTest, APolygonSetOutlinesItsChildrenInBlueAndItsHolesInRed)
{
   // A square with a square hole: the caller's colours give way to blue outlines and red holes.
   PolygonBuilder builder;
   builder.reset();
   builder.addRect(RectF(0, 0, 100, 100), true, MatrixF());
   builder.addRect(RectF(40, 40, 20, 20), false, MatrixF());
   PolygonSet ring;
   ASSERT_TRUE(builder.buildPolygonSet(ring, false, false)) << "a set with a hole to draw";
   const DebugDrawer::DebugPrimitive* before = DebugDrawer::instance()->newest();
   ring.debugDraw(nullptr, ColorI(0, 255, 0, 255), ColorI(0, 255, 0, 255));
   U32 blue = 0, red = 0;
   for (const DebugDrawer::DebugPrimitive* p = DebugDrawer::instance()->newest(); p != before; p = p->next)
   {
      ASSERT_EQ(p->kind, DebugDrawer::Line);
      blue += p->color == ColorF(0, 0, 1, 1) ? 1 : 0;
      red += p->color == ColorF(1, 0, 0, 1) ? 1 : 0;
   }
   EXPECT_EQ(blue, 4u);
   EXPECT_EQ(red, 4u);
}
} // namespace
