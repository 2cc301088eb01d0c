// The unit's switches between its plans: to a split by index or by name, with the walk back to
// the split's start along a path.

#include "console/console.h"
#include "game/ai/pather.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/world/gamePlayer.h"

namespace
{
F64 playbackTime()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? F64(manager->playbackTime) : 0.0;
}

// A missing plan, or one without a name, prints as empty text, so the %s in the debug lines never
// gets a null pointer.
const char* planName(const Plan* plan)
{
   return plan && plan->name ? plan->name : "";
}
} // namespace

void GamePlayer::setCurrentSplit(S32 index)
{
   // Asking for the plan already in use changes nothing: a walk in progress and its path stay as
   // they are.
   if (index == plans.current)
      return;
   Plan* target = plans.getPlan(index);
   if (gDebugPlanForUnit && gDebugPlanForUnitId == id)
      Con::normalPrintf("  %.1f      Hello I am splitting from %s to %s", playbackTime(),
                        planName(plans.getCurrentPlan()), planName(target));
   // The debug line has to come first, since it reads the old plan's name from the current plan. A
   // plan without edges is still switched to, just without a walk.
   setCurrentPlan(index);
   if (!target || target->edges.empty())
      return;
   dynamicMoveTarget = target->edges[0]->getStartWaypoint().position;
   // Less than 1 unit from the start counts as being there, so the walk is called off and no route
   // is searched.
   if ((dynamicMoveTarget - getPosition()).len() < 1.0f)
   {
      hasDynamicMoveTarget = false;
      onDynamicPath = false;
      return;
   }
   hasDynamicMoveTarget = true;
   onDynamicPath = true;
   calcDynamicMoveTargetPath(dynamicMoveTarget);
}

void GamePlayer::splitTo(const char* splitName)
{
   if (gDebugPlanForUnit && gDebugPlanForUnitId == id)
      Con::normalPrintf("    %.1f    Hello I am splitting from %s to %s", playbackTime(),
                        planName(plans.getCurrentPlan()), splitName ? splitName : "");
   StringTableEntry name = gInternTable->intern(splitName ? splitName : "");
   const S32 index = plans.findPlanIndexByName(name);
   if (index < 0)
   {
      Con::errorPrintf("Split couldn't find split: %s", name);
      return;
   }
   // Unlike setCurrentSplit, nothing here skips the plan already in use, so splitting to it again
   // sets up the walk anew.
   setCurrentPlan(index);
   Plan* target = plans.getPlan(index);
   if (target && !target->edges.empty())
   {
      dynamicMoveTarget = target->edges[0]->getStartWaypoint().position;
      hasDynamicMoveTarget = true;
      onDynamicPath = true;
      if ((dynamicMoveTarget - getPosition()).len() >= 1.0f)
         calcDynamicMoveTargetPath(dynamicMoveTarget);
   }
   planFlags.waitingUntil = 1.0f;
}

void GamePlayer::calcDynamicMoveTargetPath(const Point2F& target)
{
   // The last target serves as the key of the stored path: an exactly equal target keeps
   // dynamicPath and saves the search, even if the unit has moved since.
   if (planFlags.hasPathTarget && planFlags.pathTarget.x == target.x && planFlags.pathTarget.y == target.y)
      return;
   planFlags.hasPathTarget = true;
   planFlags.pathTarget = target;
   dynamicPath.clear();
   // The route runs over the match's navigation graph (the planner's own on its thread), searched
   // in a copy bound to the state this unit ticks in.
   const Pather* graph = DedavudeZozoroz::isOffMainThread() ? Pather::aiPather() : Pather::mainPather();
   Pather pather;
   // The turn state and game zone set below belong to this one search; setting them on the copy
   // leaves the shared graph's own fields alone.
   pather.copyFrom(*graph);
   if (gDebugPlanForUnit && gDebugPlanForUnitId == id)
      Con::normalPrintf(
          "    %.1f  Hello I am calculating a dynamic path target:  (%.1f, %.1f)  -  there are %i navnodes",
          playbackTime(), F64(target.x), F64(target.y), S32(pather.getNodes().size()));
   pather.turnState = tickState();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   pather.gameZone = manager ? manager->gameZoneTrigger() : nullptr;
   Vector<Point2F> route;
   const bool found = pather.findPath(getPosition(), target, route);
   if (found && route.size() > 1)
   {
      if (gDebugPlanForUnit && gDebugPlanForUnitId == id)
         Con::normalPrintf("            Hello I found a path and it is %i waypoints long", S32(route.size()));
      // The first point is dropped, and the next one too if the point after it is under 0.5 away.
      // With A, B, C, D and B to C at 0.3, the unit walks C, D. At least one point always remains.
      route.erase(0u);
      if (route.size() > 1 && (route[1] - route[0]).len() < 0.5f)
         route.erase(0u);
      dynamicPath = route;
      return;
   }
   Con::errorPrintf(found ? "GamePlayer::calcDynamicMoveTargetPath: found a path but it was only 1 edge"
                          : "GamePlayer::calcDynamicMoveTargetPath: did not find a route");
   // Without a usable route, a team 3 unit is put straight on the target; for every team the path
   // then becomes the target alone, so it is not left empty.
   if (team == 3)
      setPosition(target);
   dynamicPath.push_back(target);
}
