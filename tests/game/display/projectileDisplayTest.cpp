// Bullets, mines and grenades on screen: each frame a flying bullet places the effect of its
// bullet type at its height, turned to its heading and sized by its drawn height; the instance is
// kept from frame to frame, and a copy of the bullet starts without one. A mine places its effect
// with its area as the effect's volume and shows its debug outlines while plans are debugged; a
// smoke or gas grenade shows its cloud the same way. A rocket shows its effect and, exploding by
// proximity, its proximity radius.

#include "game/display/displayTestSupport.h"
#include "game/display/ostrimVolumeDisplay.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/world/gameProjectile.h"
#include "game/world/polygonBuilder.h"
#include "gfx/sim/debugDrawer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class ProjectileDisplayTest : public DisplayTest::DisplayFixture
{
protected:
   void SetUp() override
   {
      DisplayFixture::SetUp();
      // The registry's own rows name these prefabs.
      for (const char* name : {"WeaponFXBullet", "WeaponFXPistolBullet", "WeaponFXFlame"})
         addChild<SceneObject>(makePrefab(name));
      for (const char* name : {"WeaponMine", "SmokeGrenadeGasVolume", "ToxicGasGrenadeVolume"})
         addChild<OstrimVolumeDisplay>(makePrefab(name))->assignInternalName("volume");
      for (const char* name : {"WeaponSmokeGrenade", "WeaponToxicGrenade", "WeaponRocket"})
         addChild<SceneObject>(makePrefab(name));
      manager->planElements()->initTypes();
   }
   U32 shown(U32 type) { return manager->planElements()->typeAt(type)->pools[0].inUse.size(); }
   MatrixF placeOf(U32 type)
   {
      PFXInstance* instance = manager->planElements()->typeAt(type)->pools[0].inUse[0];
      return instance->objects[0]->transformRef();
   }
};

TEST_F(ProjectileDisplayTest, AFlyingBulletShowsTheEffectOfItsType)
{
   const struct
   {
      S32 bulletType;
      U32 prefabType;
   } rows[] = {{0, 122}, {3, 125}, {4, 131}};
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.bulletType);
      Bullet bullet;
      bullet.bulletType = row.bulletType;
      bullet.setPosition(Point2F(100, 200));
      bullet.setRotation(90.0f);
      bullet.height = 20.0f;
      bullet.updateDisplay();
      ASSERT_EQ(shown(row.prefabType), 1u);
      const MatrixF placed = placeOf(row.prefabType);
      const Point3F at = placed.getPosition();
      const Point3F expected = gameToWorldCoord(Point3F(100, 200, 20), true);
      EXPECT_NEAR(at.x, expected.x, 1e-4f);
      EXPECT_NEAR(at.y, expected.y, 1e-4f);
      EXPECT_NEAR(at.z, expected.z, 1e-4f);
      // Sized by the drawn height (32) x 1.5 x 0.1, turned a quarter about the vertical.
      const Point3F x = placed.getColumn(0);
      EXPECT_NEAR(x.len(), 4.8f, 1e-4f);
      EXPECT_NEAR(x.x, 0.0f, 1e-4f);

      bullet.updateDisplay();
      EXPECT_EQ(shown(row.prefabType), 1u) << "the next frame moves the same instance";
      Bullet copy;
      bullet.copyTo(&copy);
      EXPECT_FALSE(copy.effectHandle.isAttached());
   }
}

TEST_F(ProjectileDisplayTest, AMineShowsItsAreaAndItsDebugOutlines)
{
   auto buildArea = [](Mine& mine, F32 size)
   {
      PolygonBuilder builder;
      builder.reset();
      builder.addRect(RectF(100 - size, 100 - size, 2 * size, 2 * size), true, MatrixF());
      ASSERT_TRUE(builder.buildPolygonSet(mine.area, false, false));
   };
   Mine mine;
   mine.setPosition(Point2F(100, 100));
   buildArea(mine, 30);
   mine.updateDisplay();
   PrefabType* row = manager->planElements()->typeAt(138);
   ASSERT_EQ(row->poolOfKind(30)->inUse.size(), 1u);
   PFXInstance* instance = row->poolOfKind(30)->inUse[0];
   OstrimVolumeDisplay* volume = dynamic_cast<OstrimVolumeDisplay*>(instance->findMember("volume"));
   ASSERT_NE(volume, nullptr);
   EXPECT_TRUE(volume->isBuilt());
   EXPECT_EQ(volume->builtStamp(), mine.area.buildStamp());
   const Point3F at = gameToWorldCoordFrom2D(Point2F(100, 100), true);
   EXPECT_NEAR(instance->objects[0]->transformRef().getPosition().x, 0.0f, 1e-4f)
       << "the volume is placed in world coordinates by its area";

   // An area built again is shown at the next frame, by the same instance.
   buildArea(mine, 40);
   mine.updateDisplay();
   EXPECT_EQ(row->poolOfKind(30)->inUse.size(), 1u);
   EXPECT_EQ(volume->builtStamp(), mine.area.buildStamp());

   // Each frame shows the part again, so a part hidden while the mine held its effect is drawn.
   volume->setObjectFlagBit0(false);
   mine.updateDisplay();
   EXPECT_TRUE(volume->isRenderEnabled());

   // While plans are debugged: the trigger radius as a ring, the rectangle and the area's edges.
   for (bool debugging : {false, true})
   {
      SCOPED_TRACE(debugging);
      gDebugPlans = debugging;
      const DebugDrawer::DebugPrimitive* before = DebugDrawer::instance()->newest();
      mine.updateDisplay();
      U32 rings = 0, lines = 0;
      for (const DebugDrawer::DebugPrimitive* p = DebugDrawer::instance()->newest(); p != before; p = p->next)
      {
         if (p->kind == DebugDrawer::Ring)
         {
            rings++;
            EXPECT_NEAR(p->a.x, at.x, 1e-4f);
            EXPECT_NEAR(p->a.y, at.y, 1e-4f);
         }
         lines += p->kind == DebugDrawer::Line ? 1 : 0;
      }
      EXPECT_EQ(rings, debugging ? 1u : 0u);
      if (debugging)
         EXPECT_GE(lines, 4u) << "the area's edges";
      else
         EXPECT_EQ(lines, 0u);
   }
   gDebugPlans = false;
}

TEST_F(ProjectileDisplayTest, SmokeAndGasGrenadesShowTheirClouds)
{
   SmokeGrenade smoke;
   ToxicGasGrenade gas;
   const struct
   {
      CloudGrenade* grenade;
      U32 grenadeType;
      U32 cloudType;
   } rows[] = {{&smoke, 136, 143}, {&gas, 137, 142}};
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.cloudType);
      PolygonBuilder builder;
      builder.reset();
      builder.addRect(RectF(0, 0, 80, 80), true, MatrixF());
      ASSERT_TRUE(builder.buildPolygonSet(row.grenade->cloud, false, false));
      gDebugWeaponFX = true;
      const DebugDrawer::DebugPrimitive* before = DebugDrawer::instance()->newest();
      row.grenade->updateDisplay();
      gDebugWeaponFX = false;
      EXPECT_EQ(manager->planElements()->typeAt(row.grenadeType)->poolOfKind(30)->inUse.size(), 1u);
      PFXEffectPool* clouds = manager->planElements()->typeAt(row.cloudType)->poolOfKind(30);
      ASSERT_EQ(clouds->inUse.size(), 1u);
      OstrimVolumeDisplay* volume =
          dynamic_cast<OstrimVolumeDisplay*>(clouds->inUse[0]->findMember("volume"));
      ASSERT_NE(volume, nullptr);
      EXPECT_TRUE(volume->isBuilt());
      EXPECT_EQ(volume->builtStamp(), row.grenade->cloud.buildStamp());
      U32 lines = 0;
      for (const DebugDrawer::DebugPrimitive* p = DebugDrawer::instance()->newest(); p != before; p = p->next)
         lines += p->kind == DebugDrawer::Line ? 1 : 0;
      EXPECT_EQ(lines, 4u) << "the cloud's outline while weapon effects are debugged";
   }
}

TEST_F(ProjectileDisplayTest, ARocketShowsItsEffectAndItsProximityRadius)
{
   Rocket rocket;
   rocket.setPosition(Point2F(300, 400));
   rocket.proxRadius = 120.0f;
   PFXEffectPool* pool = manager->planElements()->typeAt(134)->poolOfKind(30);
   for (bool proximity : {false, true})
   {
      SCOPED_TRACE(proximity);
      rocket.proxExplode = proximity;
      const DebugDrawer::DebugPrimitive* before = DebugDrawer::instance()->newest();
      rocket.updateDisplay();
      ASSERT_EQ(pool->inUse.size(), 1u) << "one instance, kept from frame to frame";
      const Point3F at = gameToWorldCoordFrom2D(Point2F(300, 400), true);
      const Point3F placed = pool->inUse[0]->objects[0]->transformRef().getPosition();
      EXPECT_NEAR(placed.x, at.x, 1e-4f);
      EXPECT_NEAR(placed.y, at.y, 1e-4f);
      U32 rings = 0;
      for (const DebugDrawer::DebugPrimitive* p = DebugDrawer::instance()->newest(); p != before; p = p->next)
         if (p->kind == DebugDrawer::Ring && p->color == ColorF(1, 0, 0, 1))
         {
            rings++;
            // The ring stands at the rocket with a tenth of the proximity radius.
            EXPECT_NEAR(p->a.x, at.x, 1e-4f);
            EXPECT_NEAR(p->a.y, at.y, 1e-4f);
            EXPECT_FLOAT_EQ(p->b.x, 12.0f);
         }
      EXPECT_EQ(rings, proximity ? 1u : 0u);
   }
   Rocket copy;
   rocket.copyTo(&copy);
   EXPECT_FALSE(copy.effectHandle.isAttached());
}
} // namespace
