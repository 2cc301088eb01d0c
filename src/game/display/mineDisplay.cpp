// A mine on screen: an instance of the mine's plan-element prefab placed at the mine every frame,
// its "volume" part showing the mine's area (rebuilt when the area was built again), and, while
// "gDebugPlans" is set, the trigger radius, the world rectangle and the area as debug outlines.

#include "game/display/ostrimVolumeDisplay.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/world/gameProjectile.h"
#include "gfx/sim/debugDrawer.h"

namespace
{
/// The mine's prefab entry; no name is registered for it.
const U32 kMineEntry = 138;

void drawMineDebug(const Mine& mine)
{
   DebugDrawer* drawer = DebugDrawer::instance();
   drawer->drawRing(gameToWorldCoordFrom2D(mine.getPosition(), true), mine.triggerRadius * 0.1f);
   const RectF& rect = mine.worldRect;
   drawer->drawBoxEdges(gameToWorldCoordFrom2D(rect.point, true),
                        gameToWorldCoordFrom2D(rect.point + rect.extent, true));
   mine.area.debugDraw(nullptr, ColorI(255, 0, 0, 255), ColorI(0, 0, 255, 255));
}

void placeMine(Mine& mine)
{
   PlanElementRegistry* registry = displayPlanElements(mine.inPlannerCopy);
   PrefabType* row = registry ? registry->typeAt(kMineEntry) : nullptr;
   if (PFXInstance* instance = heldOrAcquired(mine.effectHandle, row ? row->poolOfKind(30) : nullptr, -1))
   {
      instance->setTransform(mine.getWorldTransform());
      // Kept through the next recycle: the mine places it again every frame.
      instance->pendingRounds++;
      // The area is drawn whatever hid the part before.
      if (OstrimVolumeDisplay* volume = showAreaInVolumePart(*instance, mine.area))
         volume->setObjectFlagBit0(true);
   }
   if (gDebugPlans)
      drawMineDebug(mine);
}

const bool sMineDisplayInstalled = (Mine::smDisplayHook = placeMine, true);
} // namespace
