// A zone on screen: each rendered view the match manager asks every zone of the encounter to bring
// its display up to date. A zone is shown by an instance of a plan-element slot chosen by its kind
// (bid zones by the bidding state, fog-unlock zones by their fog, mission zones by one slot, the
// rest by the slot lookup); the instance's "volume" member is filled from the zone's volume when
// the instance is taken. A textured zone lays a floor instead: the "volume" member of its instance
// is a city polygon given the zone's outline and the city layout definition the zone names. Every
// shown instance gets the zone's two effect flags on its emitters. The instance, the volume and the
// floor are display links only: a change of shape drops them and the next frame takes a new
// instance. The simulation never reads any of it.

#include "console/sim.h"
#include "game/city/cityLayoutDef.h"
#include "game/city/cityVertPolyObject.h"
#include "game/display/ostrimVolumeDisplay.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "math/mMatrix.h"
#include "platform/platformAssert.h"
#include "platform/threads/thread.h"
#include "scene/sceneObject.h"

#include <algorithm>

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
/// Gives the floor the height, rebuilt only when it changes (as the height field's setter would).
void setFloorHeight(CityVertPolyObject& polygon, F32 height)
{
   if (polygon.height == height)
      return;
   polygon.height = height;
   polygon.markGeometryAndLayoutDirty();
}
} // namespace

CityVertPolyObject* GameTrigger::cityPolygon() const
{
   return cityPolygonId ? dynamic_cast<CityVertPolyObject*>(Sim::objectById(cityPolygonId)) : nullptr;
}

void GameTrigger::updateDisplay(TurnState* state)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanElementRegistry* registry = manager ? manager->planElements() : nullptr;
   if (!registry || !state || !isMainThread())
      return;
   const bool editor = manager->inEditorDumb();
   PFXInstance* instance = PFXInstance::resolve(effectHandle);
   if (!instance)
   {
      volumeDisplayId = 0;
      cityPolygonId = 0;
   }

   auto hide = [&]
   {
      if (instance)
         instance->setShown(false);
      instance = nullptr;
      volumeDisplayId = 0;
      cityPolygonId = 0;
      effectHandle.detach();
   };
   // Shown this frame, with the zone's effect flags handed to the emitters.
   auto show = [&](PFXInstance& shown)
   {
      keepShown(shown);
      shown.setEmitterFlags(effectFlag, effectAltFlag);
   };
   // A new instance of the slot: placed at the identity, its volume member filled from the zone's.
   auto take = [&](S32 slot) -> bool
   {
      PFXInstance* taken = takeZoneSlot(*registry, slot);
      if (instance && instance != taken)
         instance->setShown(false);
      instance = taken;
      volumeDisplayId = 0;
      cityPolygonId = 0;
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
      show(*taken);
      return true;
   };
   // The slot's instance: the one held when it is of that slot, else a new one.
   auto showSlot = [&](S32 slot) -> bool
   {
      if (usesSlot(instance, slot))
      {
         show(*instance);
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
      // A fog zone's floor goes with its fog outside the editor.
      if ((isFogZone && !editor && (fogUnlockHidden || !state->isFogLocked(fogName))) ||
          (!editor && fogCovered))
      {
         hide();
         return;
      }
      CityVertPolyObject* floor = instance ? cityPolygon() : nullptr;
      if (floor)
      {
         setFloorHeight(*floor, textureHeight * 0.1f);
         show(*instance);
         return;
      }
      // The floor is a city polygon in the layout definition the zone names; a name of anything
      // else shows nothing.
      CityLayoutDef* layout = Sim::lookupObjectOf<CityLayoutDef>(textureName);
      if (!layout)
      {
         Platform::noteMissingName("GameTrigger", "city layout", textureName);
         return;
      }
      if (!take(168))
      {
         hide();
         return;
      }
      floor = dynamic_cast<CityVertPolyObject*>(instance->findMember("volume"));
      if (!floor)
      {
         hide();
         return;
      }
      cityPolygonId = floor->getId();
      const MatrixF placement = getTransform();
      const U32 count = std::min<U32>(outline.size(), CityVertPolyObject::MaxVerts);
      for (U32 i = 0; i < count; i++)
      {
         const Point3F local = placement.mulP(Point3F(outline[i].x, outline[i].y, 0.0f));
         floor->vert[i] = gameToWorldCoord2D(Point2F(local.x, local.y), true);
      }
      floor->nVerts = S32(count);
      floor->height = textureHeight * 0.1f;
      floor->isFloor = true;
      floor->isFog = isFogZone;
      floor->forceGlobalBounds = true;
      U32 mask = 0xFFFFFFFFu;
      for (S32 id : buildingIds)
         mask &= ~(1u << (U32(id) % 32u));
      floor->buildingMask = mask;
      floor->setLayout(layout);
      floor->markGeometryAndLayoutDirty();
      floor->rebuildGeometry();
      instance->setTransform(MatrixF());
      show(*instance);
      return;
   }
   if (isMissionTarget || isBombZone || isHostageZone || isMissionTargetZone)
   {
      if (instance && volumeDisplayId != 0 && Sim::objectById(volumeDisplayId))
         show(*instance);
      else if (!take(169))
         hide();
      return;
   }
   const S32 slot = getZoneMaterialIndex();
   if (slot == NoZoneMaterial || !showSlot(slot))
      hide();
}
