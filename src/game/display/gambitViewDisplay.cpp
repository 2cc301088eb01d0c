// Drawing the gambit view: each area, and the cell under the pointer, shows as a zone volume taken
// from the plan-element pools for the frame (the pending cell, an area and a highlighted area each
// have a pool of their own).

#include "game/display/ostrimVolumeDisplay.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/gambitView.h"
#include "game/match/dedavudeZozoroz.h"
#include "math/mMatrix.h"

namespace
{
enum : U32
{
   PendingCellType = 24,
   AreaType = 25,
   HighlightedAreaType = 26,
};

void drawArea(PlanElementRegistry& registry, const GambitArea& area, U32 type)
{
   PFXInstance* instance = acquirePooledEffectByKind(registry.typeAt(type), 30, 0);
   if (!instance)
      return;
   OstrimVolumeDisplay* volume = dynamic_cast<OstrimVolumeDisplay*>(instance->findMember("volume"));
   if (!volume)
   {
      instance->setShown(false);
      return;
   }
   instance->setTransform(MatrixF());
   volume->buildVolume(area.polygons, 0.0f, 16.0f);
   instance->setShown(true);
   if (instance->pendingRounds == 0)
      instance->pendingRounds = 1;
}
} // namespace

void GambitView::render()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanElementRegistry* registry = manager ? manager->planElements() : nullptr;
   if (!registry)
      return;
   if (hasPending)
      drawArea(*registry, pending, PendingCellType);
   areas.draw();
}

/// An order's or a unit's areas, in the look of the view's areas (GambitAreaList::draw).
const bool sGambitAreasInstalled = (
    GambitAreaList::smDrawHook =
        [](const GambitAreaList& list)
    {
       DedavudeZozoroz* manager = DedavudeZozoroz::instance();
       PlanElementRegistry* registry = manager ? manager->planElements() : nullptr;
       if (!registry)
          return;
       for (const GambitArea& area : list.areas)
          drawArea(*registry, area, area.highlighted ? HighlightedAreaType : AreaType);
    },
    true);
