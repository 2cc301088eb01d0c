// A bullet on screen: an instance of its bullet type's plan-element prefab, taken from the type's
// first pool and placed every frame at the bullet, turned to its heading and scaled by its drawn
// height (the pools recycle what a frame did not place).

#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/gameCoordinates.h"
#include "game/world/gameProjectile.h"
#include "math/mMatrix.h"

#include <cmath>

namespace
{
/// The prefab type of a bullet type; the pistol's entry has no name of its own.
U32 bulletPrefabType(const PlanElementRegistry& registry, S32 bulletType)
{
   static const char* const kNames[] = {"PET_WeaponFXBullet",        "PET_WeaponFXShotgunBullet",
                                        "PET_WeaponFXSniperBullet",  nullptr,
                                        "PET_WeaponFXFlame",         "PET_WeaponFXMeleeBullet",
                                        "PET_WeaponFXMinigunBullet", "PET_WeaponFXTurretBullet"};
   const U32 kPistolEntry = 125;
   if (bulletType < 0 || bulletType > 7)
      bulletType = 0;
   return kNames[bulletType] ? registry.findTypeByName(kNames[bulletType]) : kPistolEntry;
}

void placeBullet(Bullet& bullet)
{
   PlanElementRegistry* registry = displayPlanElements(bullet.inPlannerCopy);
   if (!registry)
      return;
   PrefabType* row = registry->typeAt(bulletPrefabType(*registry, bullet.bulletType));
   PFXInstance* instance = heldOrAcquired(bullet.effectHandle, row ? &row->pools[0] : nullptr, 0);
   if (!instance)
      return;
   // The drawn size is the display rectangle's when it has one, else the world rectangle's.
   const RectF& drawn = bullet.displayRect.extent.x != 0.0f || bullet.displayRect.extent.y != 0.0f
                            ? bullet.displayRect
                            : bullet.worldRect;
   const Point2F centre(bullet.worldRect.point.x + bullet.worldRect.extent.x * 0.5f,
                        bullet.worldRect.point.y + bullet.worldRect.extent.y * 0.5f);
   const F32 size = drawn.extent.y * 1.5f * 0.1f;
   MatrixF placed(EulerAnglesF(0.0f, 0.0f, bullet.getRotation() * M_PI_F / 180.0f));
   placed.scale(Point3F(size, size, size));
   placed.setPosition(gameToWorldCoord(Point3F(centre.x, centre.y, bullet.height), true));
   instance->setTransform(placed);
   // Kept through the next recycle: the bullet places it again every frame it flies.
   instance->pendingRounds++;
}

const bool sBulletDisplayInstalled = (Bullet::smDisplayHook = placeBullet, true);
} // namespace
