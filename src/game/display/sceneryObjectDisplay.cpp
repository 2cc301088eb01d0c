// What a scenery object shows: this frame's instance of its kind's prefab type, where it stands.

#include "console/console.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/gameCoordinates.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/sceneryDatabase.h"
#include "game/world/sceneryObject.h"
#include "math/mMathFn.h"
#include "math/mMatrix.h"

namespace
{
/// The scenery object on screen (SceneryObject::updateDisplay).
void updateSceneryDisplay(SceneryObject& object)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // The editor lifts only the fog test; a chain-detonated object takes no instance there either.
   if (!manager || object.chainDetonated || (object.inFogZone && !manager->mInEditor))
      return;
   const SceneryEntry* entry = object.getEntry();
   if (!entry)
   {
      Con::warnPrintf("Scenery object %i not in scenery database!", object.sceneryIndex);
      return;
   }
   // Negatives must stop here, because the cast below would turn -1 into the index 4294967295.
   if (entry->prefabType == SceneryEntry::kNoPrefabType || entry->prefabType < 0)
      return;
   PlanElementRegistry* registry = manager->planElements();
   PrefabType* row = registry ? registry->typeAt(U32(entry->prefabType)) : nullptr;
   PFXInstance* instance = row ? row->pools[0].acquire(0) : nullptr;
   if (!instance)
      return;
   MatrixF transform;
   // The angle is kept in degrees and its sign is flipped for the matrix: 90 becomes -pi/2, about
   // -1.571.
   makeZRotationMatrix(-object.rotation * M_PI_F / 180.0f, &transform);
   transform.setPosition(gameToWorldCoordFrom2D(object.position, true));
   const Point3F render = getEncounterRenderScale();
   instance->setShown(true);
   instance->setTransform(transform);
   // The object scales only x and y: (2, 3) under a render scale of (1, 1, 1) gives (2, 3, 1).
   instance->setScale(Point3F(object.scale.x * render.x, object.scale.y * render.y, render.z));
}

// The comma expression sets the hook during static initialisation; the bool only carries it.
const bool sSceneryDisplayInstalled = (SceneryObject::smUpdateDisplayHook = updateSceneryDisplay, true);
} // namespace
