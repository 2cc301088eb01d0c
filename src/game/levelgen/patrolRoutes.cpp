// Patrol routes: named plans the generator lays out once and level scripts hand to units, each
// route once. Looked up by exact name (all routes) or by prefix (unused routes only); a unit put on
// a route walks its waypoints with their orders, possibly starting part of the way along. Mines,
// smoke and gas can be put at a route's start.

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "core/strings/stringFunctions.h"
#include "game/encounter/encounter.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/match/simFloatEnvironment.h"
#include "game/plans/order.h"
#include "game/plans/plan.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameProjectile.h"
#include "platform/platform.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

using LevelGen::flagArg;
using LevelGen::floatArg;
using LevelGen::intArg;

namespace
{
// Keeps a list of route plans with a matching list of used flags, and copies routes onto units.
// addPatrolRoute fills both lists together, so one index serves both; the lookups return that
// index, and the script methods turn it into names, units or placed objects. In a route the even
// edges are stays at a waypoint and the odd ones the moves between, which is why loops here step
// by two. Putting a unit on a route copies waypoints and orders into the unit's own plan, and any
// part-way start rearranges that copy and not the stored route.
bool hasPrefixNoCase(StringTableEntry name, StringTableEntry prefix)
{
   return name && strncasecmp(name, prefix, std::strlen(prefix)) == 0;
}

/// The index of the first route with exactly the name, -1 when none.
S32 findRoute(LevelGenState& state, StringTableEntry name)
{
   // Names are compared as pointers, so the name must come from the intern table. Used routes are
   // found too.
   for (U32 i = 0; i < state.patrolRoutes.size(); i++)
      if (state.patrolRoutes[i]->name == name)
         return S32(i);
   return -1;
}

/// The index of the n-th unused route with the prefix, -1 when none; n below 0 counts as 0.
S32 findNthUnused(LevelGenState& state, StringTableEntry prefix, S32 n)
{
   S32 seen = 0;
   for (U32 i = 0; i < state.patrolRoutes.size(); i++)
      if (!state.patrolRouteUsed[i] && hasPrefixNoCase(state.patrolRoutes[i]->name, prefix))
      {
         // n counts matches from 0, so n = 2 returns the third unused match.
         if (seen >= n)
            return S32(i);
         seen++;
      }
   return -1;
}

// An index of -1 and a route without a name both give an empty text, so scripts can test for that.
const char* routeName(LevelGenState& state, S32 index)
{
   return index >= 0 && state.patrolRoutes[U32(index)]->name ? state.patrolRoutes[U32(index)]->name : "";
}

Point2F routeStart(const Plan& route)
{
   return route.edges.empty() ? Point2F() : route.edges[0]->getStartWaypoint().position;
}

// Looks only at the last order of the last stack of the last edge. Empty plans, edges and stacks
// give false.
bool lastOrderReturnsToStart(Plan& plan)
{
   if (plan.edges.empty() || plan.edges.last()->stacks.empty())
      return false;
   const OrderStack* stack = plan.edges.last()->stacks.last();
   return !stack->orders.empty() && stack->orders.last()->type == OT_ReturnToStartOrder;
}

void addReturnToStart(Plan& plan)
{
   if (Order* order = createOrderOfType(OT_ReturnToStartOrder))
      plan.addOrderAtEnd(order);
}

/// Puts the unit of the id on the route: moved to its start, the route's waypoints and orders
/// appended to its first plan, started part-way when asked, and facing along the route.
void applyPatrolRoute(ScriptEncounter& self, Plan& route, S32 unitId, F32 fraction, bool randomFacing)
{
   Con::errorPrintf("Applying patrol route %s to unit id %i", route.name ? route.name : "", unitId);
   UnitEntry* entry = self.getEncounter()->findUnitEntry(unitId);
   // The message also covers a unit without plans and a route without edges. The unit is left as
   // it was.
   if (!entry || !entry->unit || entry->plans.empty() || route.edges.empty())
   {
      Con::errorPrintf(" did not find unit with id %i", unitId);
      return;
   }
   const Point2F start = routeStart(route);
   entry->moveTo(start);
   Plan& plan = *entry->plans[0];
   // The unit's plan already has its first stay, so that one only takes over the route's first
   // orders.
   if (!plan.edges.empty())
      Plan::copyOrderStacks(route.edges[0], plan.edges[0]);
   // A route of 5 edges has stays at 0, 2 and 4, so two waypoints are added here. After each
   // addWaypoint the last edge is the new stay, which receives the orders. The waits are set to 0,
   // not copied.
   for (U32 j = 2; j < route.edges.size(); j += 2)
   {
      plan.addWaypoint(route.edges[j]->getStartWaypoint().position, 0.0f);
      Plan::copyOrderStacks(route.edges[j], plan.edges.last());
   }
   // Comes after all waypoints are in, since it moves whole edges around.
   if (route.edges.size() > 1 && fraction > 0.0f)
      LevelGen::startPatrolPartWay(plan, fraction);
   // Starting part-way changes the first waypoint, so it is tested again. If a unit cannot stand
   // there, the unit goes back to the route's own start.
   if (!self.isPointValidForUnit(plan.edges[0]->getStartWaypoint().position, false, -1, false))
   {
      Con::errorPrintf("ENDED UP BEING INVALID");
      entry->moveTo(start);
   }
   S32 facing;
   // The route's own facing wins, with -1 meaning none. Otherwise the unit looks toward its second
   // waypoint, rounded down to a whole degree (90.7 becomes 90), and a random facing is the last
   // choice. edges[2] is the second stay, so more than two edges are needed.
   if (route.patrolFacing != -1)
      facing = route.patrolFacing;
   else if (plan.edges.size() > 2 && !randomFacing)
      facing = S32(std::floor(GameMath::headingOf(plan.edges[2]->getStartWaypoint().position -
                                                  plan.edges[0]->getStartWaypoint().position)));
   else
      facing = Platform::randomIntBetween(-179, 179);
   // The longest 32-bit number takes 11 characters and the ending zero, so 16 is enough.
   char text[16];
   std::snprintf(text, sizeof(text), "%d", facing);
   const char* attributes = entry->unit->nameString ? entry->unit->nameString : "";
   // Only the unit with number 1 of the text, split at "*", is replaced by the facing; the other
   // attributes stay.
   entry->unit->applyNameString(gInternTable->intern(TextUnits::setUnit(attributes, 1, text, "*")));
}

/// The route of the name argument with its state, or -1.
S32 namedRoute(ScriptEncounter* object, const char* name)
{
   // Interning here is what lets findRoute compare pointers.
   return findRoute(levelGenStateOf(*object), gInternTable->intern(name));
}

/// Adds the object at the route's start with a fresh id; false when there is no such route.
ObjectBase* objectAtRoute(ScriptEncounter* object, const char* name, S32 type)
{
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   const S32 index = encounter ? namedRoute(object, name) : -1;
   if (index < 0)
      return nullptr;
   ObjectBase* made = createNewObjectOfType(type);
   if (!made)
      return nullptr;
   // The position is set before updateWorldRect, so the rectangle is worked out for the new place.
   made->setPosition(routeStart(*levelGenStateOf(*object).patrolRoutes[U32(index)]));
   made->updateWorldRect();
   made->id = encounter->nextFreeObjectId();
   encounter->objects.push_back(made);
   return made;
}

// The type must be a kind of CloudGrenade, because the object is cast without a test.
bool cloudAtRoute(ScriptEncounter* object, const char* name, S32 type)
{
   ObjectBase* made = objectAtRoute(object, name, type);
   if (!made)
      return false;
   CloudGrenade* cloud = static_cast<CloudGrenade*>(made);
   cloud->placedCloud = 1;
   cloud->blastRadius = 150.0f;
   cloud->cloudDuration = -1.0f;
   // The lookup cannot fail here, since an object was made only after the same name was found.
   levelGenStateOf(*object).patrolRouteUsed[U32(namedRoute(object, name))] = 1;
   return true;
}
} // namespace

namespace LevelGen
{
bool addPatrolRoute(ScriptEncounter& script, Plan* plan)
{
   // Holds a reference during the checks. When the route is refused and nobody else holds the
   // plan, it is released on return, so a caller must not use a bare pointer after false.
   StrongRefPtr<Plan> held(plan);
   // Each stay must be a place where a unit can stand; one bad waypoint refuses the whole route
   // before any list has changed.
   for (U32 i = 0; i < plan->edges.size(); i += 2)
      if (!script.isPointValidForUnit(plan->edges[i]->getStartWaypoint().position, false, -1, false))
         return false;
   LevelGenState& state = levelGenStateOf(script);
   if (state.patrolRoutes.size() >= U32(ScriptEncounter::kMaxPatrolRoutes))
      return false;
   // The route and its flag are added together, because the lookups use one index for both lists.
   // The name is also copied to the script encounter's own array.
   state.patrolRoutes.push_back(held);
   state.patrolRouteUsed.push_back(0);
   script.patrolRouteName[script.nPatrolRoutes] = plan->name;
   script.nPatrolRoutes++;
   return true;
}

// Makes the route walk back the way it came. With stays at edges 0, 2 and 4 the loop begins at 5 -
// 3 = 2 and adds the waypoints of 2 and 0, so the unit visits 0, 2, 4, 2, 0. The last stay is not
// repeated. A route with a single edge gets only the final order.
void closePatrolLoop(Plan& plan)
{
   for (S32 i = S32(plan.edges.size()) - 3; i >= 0; i -= 2)
   {
      PlanTimeEdge* stay = plan.edges[U32(i)]->asPlanTimeEdge();
      if (!stay)
         continue;
      plan.addWaypoint(stay->getStartWaypoint().position, stay->duration);
      Plan::copyOrderStacks(stay, plan.edges.last());
   }
   addReturnToStart(plan);
}

// Turns the edge list round so that the walk begins at a later stay and still covers the whole
// route. The plan must have at least one edge.
void startPatrolPartWay(Plan& plan, F32 fraction)
{
   const bool returns = lastOrderReturnsToStart(plan);
   // The return order has to stay at the very end. It is taken off before the edges are moved, or
   // it would end up in the middle, and added again afterwards.
   if (returns)
   {
      OrderStack* stack = plan.edges.last()->stacks.last();
      delete stack->orders.last();
      stack->orders.pop_back();
      // No empty stack is left behind on the edge.
      if (stack->orders.empty())
      {
         plan.edges.last()->stacks.pop_back();
         delete stack;
      }
   }
   const S32 count = S32(plan.edges.size());
   // With 9 edges, a fraction of 0.5 gives 8 * 0.5 = 4, a stay. A fraction of 0.4 gives 3, a move,
   // so the next edge is taken and the walk again begins at 4.
   S32 b = S32(F32(count - 1) * std::min(1.0f, fraction));
   b = std::max(0, std::min(b, count - 1));
   if (!plan.edges[U32(b)]->isTimeEdge())
      b++;
   // At 0 there is nothing to move, and at the last edge the order is left alone, so a fraction of
   // 1 starts at the beginning like 0.
   if (b > 0 && b < count - 1)
   {
      Vector<PlanEdge*> front;
      for (S32 i = 0; i < b; i++)
         front.push_back(plan.edges[U32(i)]);
      // Only the pointers leave the list; the edges live on in front and are put back below.
      for (S32 i = 0; i < b; i++)
         plan.edges.erase(0u);
      // Joins the old end to the old start. In the example with b = 4 the order becomes 4 to 8,
      // the bridge, then 0 to 3, which makes 10 edges, and the last move leads back to the new
      // start.
      PlanPosEdge* bridge = new PlanPosEdge();
      bridge->setStartPosition(plan.edges.last()->getEndWaypoint().position);
      bridge->setEndPosition(front[0]->getStartWaypoint().position);
      plan.edges.push_back(bridge);
      for (PlanEdge* edge : front)
         plan.edges.push_back(edge);
   }
   if (returns)
      addReturnToStart(plan);
}
} // namespace LevelGen

// argv[2] is the first argument the script passes, after the method name and the object. Used
// routes count as well.
ConsoleMethod(ScriptEncounter, hasPatrolRouteWithName, bool, 3, 3, "")
{
   return namedRoute(object, argv[2]) >= 0;
}

// Uses the same test as findNthUnused, so numbers from 0 to this count minus one are valid for
// getNthPatrolRouteWithPrefix.
ConsoleMethod(ScriptEncounter, getNPatrolRoutesWithPrefix, S32, 3, 3, "")
{
   LevelGenState& state = levelGenStateOf(*object);
   const StringTableEntry prefix = gInternTable->intern(argv[2]);
   S32 count = 0;
   for (U32 i = 0; i < state.patrolRoutes.size(); i++)
      if (!state.patrolRouteUsed[i] && hasPrefixNoCase(state.patrolRoutes[i]->name, prefix))
         count++;
   return count;
}

// The numbers shift as routes are used: once route 0 of three is used, the former 1 becomes 0. A
// number past the last match gives an empty text.
ConsoleMethod(ScriptEncounter, getNthPatrolRouteWithPrefix, const char*, 4, 4, "")
{
   LevelGenState& state = levelGenStateOf(*object);
   return routeName(state, findNthUnused(state, gInternTable->intern(argv[2]), intArg(argv[3])));
}

// Does not claim the route. Until it is marked as used, the next call returns the same name.
ConsoleMethod(ScriptEncounter, getUnusedPatrolRouteWithPrefix, const char*, 3, 3, "")
{
   LevelGenState& state = levelGenStateOf(*object);
   return routeName(state, findNthUnused(state, gInternTable->intern(argv[2]), 0));
}

// An unknown name is ignored without a message.
ConsoleMethod(ScriptEncounter, setPatrolRouteAsUsed, void, 3, 3, "")
{
   const S32 index = namedRoute(object, argv[2]);
   if (index >= 0)
      levelGenStateOf(*object).patrolRouteUsed[U32(index)] = 1;
}

// Takes the datablock, a number passed on to addUnit, the route prefix, the fraction of the route
// to start at, a text passed on to addUnit and the random facing flag. Each failure returns -1
// before a unit is added or a route is claimed.
ConsoleMethod(ScriptEncounter, addUnitWithPatrolRoute, S32, 8, 8, "")
{
   SimFloatEnvironmentScope floats;
   GamePlayerData* datablock = Sim::lookupObjectOf<GamePlayerData>(argv[2]);
   if (!datablock)
   {
      Con::errorPrintf("addUnitWithPatrolRoute: Could not find datablock: %s", argv[2]);
      return -1;
   }
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   if (!encounter)
      return -1;
   LevelGenState& state = levelGenStateOf(*object);
   const S32 index = findNthUnused(state, gInternTable->intern(argv[4]), 0);
   if (index < 0)
   {
      Con::errorPrintf("addUnitWithPatrolRoute: Could not find patrol route: %s", argv[4]);
      return -1;
   }
   StrongRefPtr<Plan> route = state.patrolRoutes[U32(index)];
   state.patrolRouteUsed[U32(findRoute(state, route->name))] = 1;
   // The position is only a placeholder, because applyPatrolRoute moves the unit to the route's
   // start.
   const S32 id = encounter->addUnit(Point2F(-1.0f, -1.0f), intArg(argv[3]), datablock, argv[6], true);
   applyPatrolRoute(*object, *route, id, floatArg(argv[5]), flagArg(argv[7]));
   return id;
}

// Also false when the route or the encounter is missing. A unit exactly at the given distance is
// far enough.
ConsoleMethod(ScriptEncounter, checkRouteDoesntStartTooCloseToDeployedUnit, bool, 4, 4, "")
{
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   const S32 index = encounter ? namedRoute(object, argv[2]) : -1;
   if (index < 0)
      return false;
   const Point2F start = routeStart(*levelGenStateOf(*object).patrolRoutes[U32(index)]);
   const F32 distance = floatArg(argv[3]);
   for (const UnitEntry* entry : encounter->unitEntries)
      if ((entry->startPosition() - start).len() < distance)
         return false;
   return true;
}

ConsoleMethod(ScriptEncounter, checkRouteIsInGoodSpawnAreaIfExists, bool, 3, 3, "")
{
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   const S32 index = encounter ? namedRoute(object, argv[2]) : -1;
   if (index < 0)
      return false;
   const GameTrigger* area = encounter->findTrigger("goodSpawnAreaForLargeLevels");
   // Without the area there is nothing to restrict the start, so any existing route passes, with a
   // console line. A missing route has already given false.
   if (!area)
   {
      Con::errorPrintf("no goodSpawnAreaForLargeLevels!");
      return true;
   }
   return area->containsPoint(routeStart(*levelGenStateOf(*object).patrolRoutes[U32(index)]));
}

ConsoleMethod(ScriptEncounter, addExplodedSmokeAtRoute, bool, 3, 3, "")
{
   return cloudAtRoute(object, argv[2], OT_SmokeGrenade);
}

ConsoleMethod(ScriptEncounter, addExplodedToxicGasAtRoute, bool, 3, 3, "")
{
   return cloudAtRoute(object, argv[2], OT_ToxicGasGrenade);
}

// Unlike the clouds, a mine leaves the route's used flag unchanged, so a unit can still be given
// the route.
ConsoleMethod(ScriptEncounter, addMineAtRoutePoint, bool, 3, 3, "")
{
   ObjectBase* made = objectAtRoute(object, argv[2], OT_Mine);
   if (!made)
      return false;
   // Called once the mine has its position and id and is in the encounter's list.
   static_cast<Mine*>(made)->buildArea(false);
   return true;
}
