/*
 * Sets up and tears down the planner's state, and holds two static helpers that read only the
 * units passed in. Construction resets the window arrays before the worker object is made;
 * destruction ends the worker before any plan set is freed. The reach rectangle grows from two
 * opposite corners per unit.
 */
#include "game/ai/charon.h"

#include "game/ai/aiThread.h"
#include "game/match/turnState.h"
#include "platform/threads/mutex.h"

#include "game/encounter/unitAIType.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <algorithm>

namespace
{
bool isEmpty(const RectF& rect)
{
   return rect.point.x == 0.0f && rect.point.y == 0.0f && rect.extent.x == 0.0f && rect.extent.y == 0.0f;
}

/// Grows the rectangle to hold the point; an empty rectangle takes the point as its corner.
void extendTo(RectF& rect, const Point2F& point)
{
   if (isEmpty(rect))
   {
      rect = RectF(point.x, point.y, 0.0f, 0.0f);
      return;
   }
   const F32 left = std::min(rect.point.x, point.x);
   const F32 top = std::min(rect.point.y, point.y);
   const F32 right = std::max(rect.point.x + rect.extent.x, point.x);
   const F32 bottom = std::max(rect.point.y + rect.extent.y, point.y);
   rect = RectF(left, top, right - left, bottom - top);
}
} // namespace

Charon* Charon::smMatchPlanner = nullptr;

Charon::Charon()
{
   resetWindowArrays();
   loadTurnFile = gInternTable->intern("");
   saveTurnFile = loadTurnFile;
   mutex = new Mutex();
   thread = new CharonIterationThread(this);
}

Charon::~Charon()
{
   // Must come first: a worker still stepping could use the sets deleted below.
   stopThreadTerminally();
   freeWorkingSets();
   delete aiBasePlans;
   delete playerBasePlans;
   aiBasePlans = nullptr;
   playerBasePlans = nullptr;
   // Another planner may have been registered since, so only this one's own registration is
   // cleared.
   if (smMatchPlanner == this)
      smMatchPlanner = nullptr;
}

void Charon::resetWindowArrays()
{
   for (S32 i = 0; i < kWindowCells; i++)
   {
      windowAverageRating[i] = 0.0f;
      windowBestDucked[i] = 0.0f;
      windowBestRating[i] = -10.0f;
      windowBestPoint[i] = Point2F(0.0f, 0.0f);
      windowCellBalance[i] = 0;
   }
}

RectF Charon::teamReachRect(const Vector<GamePlayer*>& units)
{
   RectF reach(0.0f, 0.0f, 0.0f, 0.0f);
   for (const GamePlayer* unit : units)
   {
      if (!unit || !unit->dataBlock)
         continue;
      // Half the square's side: a standRunSpeed of 0.32 gives 0.01 * 5000 * 0.5 = 25, so a unit at
      // (100, 40) spans (75, 15) to (125, 65).
      const F32 half = unit->dataBlock->standRunSpeed / 32.0f * 5000.0f * 0.5f;
      const Point2F at = unit->getPosition();
      extendTo(reach, Point2F(at.x - half, at.y - half));
      if (isEmpty(reach))
         reach.point = Point2F(at.x + half, at.y + half);
      else
         extendTo(reach, Point2F(at.x + half, at.y + half));
   }
   return reach;
}

S32 Charon::unitAIClassOf(const GamePlayer& unit)
{
   // The cast gives null for a missing type as well as for one of another class; both count as
   // AIC_Attack.
   const UnitAIType* type = dynamic_cast<const UnitAIType*>(unit.unitAI.type.get());
   return type ? type->aiClass : AIC_Attack;
}
