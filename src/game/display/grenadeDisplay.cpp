// A thrown grenade on screen: an instance of its kind's plan-element prefab, taken from the
// team-neutral pool and placed at the grenade's world transform every frame while it flies (the
// pools recycle what a frame did not place). A smoke or toxic gas grenade also shows its cloud
// through the volume part of its cloud prefab, and outlines the cloud while weapon effects are
// debugged.

#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "game/gameVariables.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameProjectile.h"

namespace
{
/// The prefab type of a grenade of the projectile type.
const char* grenadePrefab(S32 projectileType)
{
   switch (projectileType)
   {
   case GPPT_FlashBang:
      return "PET_WeaponFlashbang";
   case GPPT_ThrownMine:
      return "PET_WeaponThrownMine";
   case GPPT_ToxicGasGrenade:
      return "PET_WeaponToxicGrenade";
   case GPPT_SmokeGrenade:
      return "PET_WeaponSmokeGrenade";
   default:
      return "PET_WeaponGrenade";
   }
}

void placeGrenade(Grenade& grenade)
{
   PlanElementRegistry* registry = displayPlanElements(grenade.inPlannerCopy);
   if (!registry)
      return;
   PrefabType* row = registry->typeAt(registry->findTypeByName(grenadePrefab(grenade.projectileType)));
   PFXInstance* instance = heldOrAcquired(grenade.effectHandle, row ? row->poolOfKind(30) : nullptr, 0);
   if (!instance)
      return;
   instance->setTransform(grenade.getWorldTransform());
   // Kept through the next recycle: the grenade places it again every frame it flies.
   instance->pendingRounds++;
   CloudGrenade* cloud = dynamic_cast<CloudGrenade*>(&grenade);
   if (!cloud)
      return;
   if (gDebugWeaponFX)
      cloud->cloud.debugDraw(nullptr, ColorI(255, 0, 0, 255), ColorI(0, 0, 255, 255));
   const char* cloudPrefab =
       grenade.objectType == OT_ToxicGasGrenade ? "PET_ToxicGasGrenadeVolume" : "PET_SmokeGrenadeGasVolume";
   PrefabType* cloudRow = registry->typeAt(registry->findTypeByName(cloudPrefab));
   PFXInstance* shown = heldOrAcquired(cloud->cloudHandle, cloudRow ? cloudRow->poolOfKind(30) : nullptr, -1);
   if (shown && showAreaInVolumePart(*shown, cloud->cloud))
      shown->pendingRounds++;
}

struct InstallGrenadeDisplay
{
   InstallGrenadeDisplay() { Grenade::smDisplayHook = placeGrenade; }
} sInstallGrenadeDisplay;
} // namespace
