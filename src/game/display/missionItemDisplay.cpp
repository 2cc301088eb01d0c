// A mission item lying in the level on screen: its icon 0.1 above the ground and the same icon as
// its shadow just below it, each an instance of the item's icon entry from its pool of the item's
// kind, held from frame to frame. Nothing shows while plan drawing is off, before the item is
// active, while it is carried or while the fog hides it; the shadow also goes while the camera is
// driven or the screen is in transition.

#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/missionItem.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "gameObjects/camera.h"
#include "math/mMatrix.h"

namespace
{
/// The screen size in pixels the icon and its shadow are drawn at.
const F32 kIconPixels = 5.0f;
const F32 kShadowPixels = 5.0f;

void hideHeld(PFXInstanceHandle& handle)
{
   if (PFXInstance* instance = PFXInstance::resolve(handle))
      instance->setShown(false);
   handle.detach();
}

void placeHeld(PFXInstanceHandle& handle, PrefabType* row, U32 kind, const Point3F& at, F32 size)
{
   PFXInstance* instance = heldOrAcquired(handle, row ? row->poolOfKind(kind) : nullptr, -1);
   if (!instance)
      return;
   MatrixF placed;
   placed.setPosition(at);
   instance->setTransform(placed);
   instance->setScale(Point3F(size, size, size));
   instance->setShown(true);
   // Kept through the next recycle: the item places it again every frame it shows.
   instance->pendingRounds++;
}

void placeItem(MissionItem& item)
{
   PlanElementRegistry* registry = displayPlanElements(item.inPlannerCopy);
   if (!registry)
      return;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const bool hiddenByFog =
       item.inFogZone && !item.showInFog && !manager->getTurnStartState() && !gDebugFogOfWar;
   const bool shown = gRenderPlanStuff && manager->playbackTime >= item.activeFromTime && !item.carried &&
                      !hiddenByFog && item.iconIndex >= 0 && item.iconKind >= 0;
   if (!shown)
   {
      hideHeld(item.iconHandle);
      hideHeld(item.shadowHandle);
      return;
   }
   PrefabType* row = registry->typeAt(U32(item.iconIndex));
   Point3F ground = gameToWorldCoordFrom2D(item.getPosition(), true);
   placeHeld(item.iconHandle, row, U32(item.iconKind), ground + Point3F(0.0f, 0.0f, 0.1f),
             manager->pixelsToWorld(kIconPixels));
   if (gCamConControllingCamera || gDuringTrans)
      hideHeld(item.shadowHandle);
   else
      placeHeld(item.shadowHandle, row, U32(item.iconKind), ground - Point3F(0.0f, 0.0f, 0.011f),
                manager->pixelsToWorld(kShadowPixels));
}

const bool sMissionItemDisplayInstalled = (MissionItem::smDisplayHook = placeItem, true);
} // namespace
