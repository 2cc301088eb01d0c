// Check points: places a check-location order tells the unit to look at. A seen point is held
// for its delay (the unit faces it meanwhile), then dropped with an aim-time penalty; unseen points
// wait until the unit can see one of them.

#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

namespace
{
constexpr S32 kCheckPointTickMs = 32;
} // namespace

bool GamePlayer::addCheckPoint(const Point2F& point, S32 delay)
{
   const bool seen = canSee(point, nullptr, true, false, false);
   const bool overLow = !seen && !canSee(point, nullptr, true, true, false);
   CheckPoint entry;
   entry.state = seen ? 1 : 0;
   entry.point = point;
   entry.delay = delay;
   entry.overLowObstacles = overLow;
   checkPoints.push_back(entry);
   return overLow;
}

void GamePlayer::updateCheckPoints()
{
   if (checkPoints.empty())
   {
      msSinceCheckPoint += kCheckPointTickMs;
      return;
   }
   if (checkPoints[0].state == 1)
   {
      msSinceCheckPoint = 0;
      checkPoints[0].delay -= kCheckPointTickMs;
      if (checkPoints[0].delay < 0)
      {
         checkPoints.erase(U32(0));
         tta += F32(dataBlock ? dataBlock->postBreachTTAPenalty : 0);
      }
      return;
   }
   msSinceCheckPoint += kCheckPointTickMs;
   if (getTargetUnit())
      return;
   for (U32 i = 0; i < checkPoints.size(); i++)
   {
      CheckPoint& entry = checkPoints[i];
      if (!canSee(entry.point, nullptr, true, entry.overLowObstacles, false))
         continue;
      entry.state = 1;
      if (dataBlock && msSinceCheckPoint > dataBlock->timeBetweenBreachChecks)
         skipRotationPenalty = true;
      if (i != 0)
      {
         const CheckPoint first = checkPoints[0];
         checkPoints[0] = entry;
         checkPoints[i] = first;
      }
      return;
   }
}
