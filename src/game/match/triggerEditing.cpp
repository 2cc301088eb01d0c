// The trigger editor of the plan view: which part of a trigger lies under the pointer, and moving
// that part as the pointer drags it.

#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"

#include <algorithm>

namespace
{
/// How far inside a trigger's edge the pointer takes the edge rather than the inside, in game
/// units; at most a third of the side, so that every trigger keeps an inside.
const F32 kEdgeBand = 16.0f;
/// The smallest side a dragged edge leaves a trigger.
const F32 kSmallestSide = 1.0f;

/// 0, 1 or 2: near the low edge, between, near the high edge.
S32 bandOf(F32 value, F32 low, F32 size)
{
   const F32 band = std::min(kEdgeBand, size / 3.0f);
   if (value <= low + band)
      return 0;
   return value >= low + size - band ? 2 : 1;
}

/// Moves the low or high end of a range by d, keeping the smallest side.
void moveEnd(F32& low, F32& size, S32 end, F32 d)
{
   if (end == 0)
   {
      const F32 high = low + size;
      low = std::min(low + d, high - kSmallestSide);
      size = high - low;
   }
   else if (end == 2)
      size = std::max(size + d, kSmallestSide);
}
} // namespace

S32 DedavudeZozoroz::findTriggerPartAt(const Point2F& ground, GameTrigger** found) const
{
   if (found)
      *found = nullptr;
   const Encounter* encounter = getEncounter();
   if (!encounter)
      return kNoTriggerPart;
   for (GameTrigger* trigger : encounter->triggers)
   {
      if (!trigger)
         continue;
      const RectF& r = trigger->rect;
      if (ground.x < r.point.x || ground.y < r.point.y || ground.x > r.point.x + r.extent.x ||
          ground.y > r.point.y + r.extent.y)
         continue;
      if (found)
         *found = trigger;
      // Only a rectangle has corners and edges to drag; any other outline moves as a whole.
      if (!trigger->isAxisAlignedRect || trigger->rotation != 0.0f)
         return 4;
      return bandOf(ground.y, r.point.y, r.extent.y) * 3 + bandOf(ground.x, r.point.x, r.extent.x);
   }
   return kNoTriggerPart;
}

void DedavudeZozoroz::moveTriggerPart(const Point2F& delta)
{
   const Encounter* encounter = getEncounter();
   GameTrigger* trigger =
       encounter && editedTriggerSerial >= 0 ? encounter->findTriggerBySerial(editedTriggerSerial) : nullptr;
   if (!trigger || editedTriggerPart < 0 || editedTriggerPart >= kNoTriggerPart)
      return;
   if (editedTriggerPart == 4 || !trigger->isAxisAlignedRect || trigger->rotation != 0.0f)
   {
      trigger->moveBy(delta);
      return;
   }
   RectF r = trigger->rect;
   moveEnd(r.point.x, r.extent.x, editedTriggerPart % 3, delta.x);
   moveEnd(r.point.y, r.extent.y, editedTriggerPart / 3, delta.y);
   trigger->setRect(r);
}
