// A zone on screen: each rendered view the match manager asks every zone of the encounter to bring
// its display up to date. A zone is shown by an instance of a plan-element slot chosen by its kind
// (bid zones by the bidding state, fog-unlock zones by their fog, mission zones by one slot, the
// rest by the slot lookup); the instance's "volume" member is filled from the zone's volume when
// the instance is taken. The instance and the volume are display links only: a change of shape
// drops them and the next frame takes a new instance. The simulation never reads any of it.

#include "console/sim.h"
#include "game/display/ostrimVolumeDisplay.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "math/mMatrix.h"
#include "platform/threads/thread.h"
#include "scene/sceneObject.h"

namespace
{
/// The pooled instance of a slot, from the first particle system's selection; null for none.
PFXInstance* takeZoneSlot(PlanElementRegistry& registry, S32 slot)
{
   if (slot == GameTrigger::NoZoneMaterial || slot < 0)
      return nullptr;
   return acquirePooledEffectByKind(registry.typeAt(U32(slot)), 30, 0);
}

bool usesSlot(const PFXInstance* instance, S32 slot)
{
   return instance && instance->pool && slot >= 0 && instance->pool->typeIndex == U32(slot);
}

/// Shown this frame and kept through the next recycling of the pools (once however many views of
/// a frame show it).
void keepShown(PFXInstance& instance)
{
   instance.setShown(true);
   if (instance.pendingRounds == 0)
      instance.pendingRounds = 1;
}

F32 extentOr1(F32 extent)
{
   return extent > 0.0f ? extent : 1.0f;
}
} // namespace

void GameTrigger::updateDisplay(TurnState* state)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanElementRegistry* registry = manager ? manager->planElements() : nullptr;
   if (!registry || !state || !isMainThread())
      return;
   const bool editor = manager->inEditorDumb();
   PFXInstance* instance = PFXInstance::resolve(effectHandle);
   if (!instance)
      volumeDisplayId = 0;

   auto hide = [&]
   {
      if (instance)
         instance->setShown(false);
      instance = nullptr;
      volumeDisplayId = 0;
      effectHandle.detach();
   };
   // A new instance of the slot: placed at the identity, its volume member filled from the zone's.
   auto take = [&](S32 slot) -> bool
   {
      PFXInstance* taken = takeZoneSlot(*registry, slot);
      if (instance && instance != taken)
         instance->setShown(false);
      instance = taken;
      volumeDisplayId = 0;
      effectHandle.detach();
      if (!taken)
         return false;
      attachHandle(effectHandle, taken);
      taken->setTransform(MatrixF());
      if (OstrimVolumeDisplay* display = dynamic_cast<OstrimVolumeDisplay*>(taken->findMember("volume")))
      {
         volumeDisplayId = display->getId();
         display->buildVolume(volume, 0.0f, 16.0f);
         display->setObjectFlagBit0(true);
      }
      keepShown(*taken);
      return true;
   };
   // The slot's instance: the one held when it is of that slot, else a new one.
   auto showSlot = [&](S32 slot) -> bool
   {
      if (usesSlot(instance, slot))
      {
         keepShown(*instance);
         return true;
      }
      return take(slot);
   };

   // Exit zones keep what they show while exits are barred.
   if (gcmCantExit && isExitZone)
   {
      if (instance)
         keepShown(*instance);
      return;
   }
   if (!editor || manager->playbackTime > 0.0f)
   {
      const bool interacted = state->hasInteractedWithTrigger(this);
      if ((hideWhenInteracted && interacted) || (renderOnInteracted && !interacted))
      {
         hide();
         return;
      }
   }
   if (!editor && fogCovered)
      return;

   if (isGameZone || isTutorialZone)
   {
      if (!isTutorialZone && !editor)
      {
         hide();
         return;
      }
      if (!showSlot(23))
         return;
      // The frame is stretched over the zone's rectangle, 15 high.
      const Box3F& bounds = instance->sourceBounds();
      const Point3F renderScale = getEncounterRenderScale();
      const Point3F extent = bounds.getExtents();
      instance->setScale(Point3F(rect.extent.x * 0.1f * renderScale.x / extentOr1(extent.x),
                                 rect.extent.y * 0.1f * renderScale.y / extentOr1(extent.y),
                                 renderScale.z * 15.0f / extentOr1(extent.z)));
      Point3F centre = gameToWorldCoordFrom2D(rect.point + rect.extent * 0.5f, true);
      centre.z += 0.01f;
      instance->setPosition(centre);
      return;
   }
   if (isBidZone)
   {
      const S32 winner = manager->bidWinner;
      const S32 slot = winner > 0 ? 171 : isBidActivated ? 25 : 24;
      if (!showSlot(slot))
         hide();
      return;
   }
   if (isFogUnlockZone)
   {
      S32 slot = 183;
      if (!state->isFogPending(fogName))
      {
         if (!state->isFogLocked(fogName))
            return;
         slot = 184;
      }
      if (!showSlot(slot))
         hide();
      return;
   }
   if (hasTexture && textureName && textureName[0])
   {
      // A textured floor is laid by the city layout's polygons, which this build has none of.
      hide();
      return;
   }
   if (isMissionTarget || isBombZone || isHostageZone || isMissionTargetZone)
   {
      if (instance && volumeDisplayId != 0 && Sim::objectById(volumeDisplayId))
         keepShown(*instance);
      else if (!take(169))
         hide();
      return;
   }
   const S32 slot = getZoneMaterialIndex();
   if (slot == NoZoneMaterial || !showSlot(slot))
      hide();
}
