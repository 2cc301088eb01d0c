// A rocket on screen: an instance of the rocket's plan-element prefab placed at the rocket every
// frame (the pools recycle what a frame did not place), and the proximity radius of a rocket that
// explodes by proximity as a red debug ring.

#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/gameCoordinates.h"
#include "game/world/gameProjectile.h"
#include "gfx/sim/debugDrawer.h"

namespace
{
void placeRocket(Rocket& rocket)
{
   PlanElementRegistry* registry = displayPlanElements(rocket.inPlannerCopy);
   PrefabType* row = registry ? registry->typeAt(registry->findTypeByName("PET_WeaponRocket")) : nullptr;
   if (PFXInstance* instance = heldOrAcquired(rocket.effectHandle, row ? row->poolOfKind(30) : nullptr, -1))
   {
      instance->setTransform(rocket.getWorldTransform());
      // Kept through the next recycle: the rocket places it again every frame it flies.
      instance->pendingRounds++;
   }
   if (rocket.proxExplode)
      DebugDrawer::instance()->drawRing(gameToWorldCoordFrom2D(rocket.getPosition(), true),
                                        rocket.proxRadius * 0.1f, ColorF(1.0f, 0.0f, 0.0f, 1.0f));
}

const bool sRocketDisplayInstalled = (Rocket::smDisplayHook = placeRocket, true);
} // namespace
