// Bullets on screen: each frame a flying bullet places the effect of its bullet type at its height,
// turned to its heading and sized by its drawn height; the instance is kept from frame to frame,
// and a copy of the bullet starts without one.

#include "game/display/displayTestSupport.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/gameCoordinates.h"
#include "game/world/gameProjectile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class BulletDisplayTest : public DisplayTest::DisplayFixture
{
protected:
   void SetUp() override
   {
      DisplayFixture::SetUp();
      // The registry's own rows name these prefabs.
      for (const char* name : {"WeaponFXBullet", "WeaponFXPistolBullet", "WeaponFXFlame"})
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

TEST_F(BulletDisplayTest, AFlyingBulletShowsTheEffectOfItsType)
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
} // namespace
