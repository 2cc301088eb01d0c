// Path and sight answers about an encounter that is being generated or prepared, before it is the
// running match: the pather's state for it, plan stops moved out of walls and legs routed around
// obstacles, escape directions away from the enemies, and how far a line runs before it hits
// something.

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/sim.h"
#include "console/stringStack.h"
#include "core/util/consoleSeam.h"
#include "game/ai/charon.h"
#include "game/ai/goodMoveAimTarget.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/levelPreparation.h"
#include "game/encounter/scriptEncounter.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/spotTests.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

using LevelPrep::boolArgument;
using LevelPrep::floatArgument;
using LevelPrep::intArgument;

namespace
{
/// A state sharing the encounter's terrain, holding copies of its placed objects.
TurnState* makeStateFor(Encounter& encounter)
{
   // The terrain is the encounter's own, not a copy, so cells rebuilt for this state are the
   // encounter's cells too. The objects are clones.
   TurnState* state = new TurnState();
   state->terrain = encounter.terrain;
   state->cloneEncounterObjects(encounter);
   return state;
}

/// Splits the movement edge after edge 'index' at the point: it now ends there, a time edge of
/// duration 0 stands there, and a new movement edge goes on to the old end.
void insertWaypointAfter(Plan& plan, U32 index, const Point2F& point)
{
   // A plan alternates time edges and movement edges, with the time edges at even indices. The
   // split needs a movement edge right after 'index'; at the plan's end, or before another time
   // edge, nothing is changed.
   if (index + 1 >= plan.edges.size() || plan.edges[index + 1]->isTimeEdge())
      return;
   PlanPosEdge* move = plan.edges[index + 1]->asPlanPosEdge();
   PlanTimeEdge* stop = new PlanTimeEdge();
   stop->setStartPosition(point);
   PlanPosEdge* rest = new PlanPosEdge();
   rest->setStartPosition(point);
   // The old end has to be read before the movement edge is shortened to the point; in the other
   // order the new edge would start and end at the same place.
   rest->setEndPosition(move->end.position);
   move->setEndPosition(point);
   plan.edges.insert(index + 2, stop);
   plan.edges.insert(index + 3, rest);
}

// Walks the time edges, at the even indices, and moves each stop on which a unit may not stand to
// a free spot near it. Needs the pather state that preGenStage makes, since it dereferences it.
void moveStopsOutOfWalls(ScriptEncounter& owner, Plan& plan)
{
   TurnState& state = *owner.patherState;
   for (U32 i = 0; i < plan.edges.size(); i += 2)
   {
      const Point2F start = plan.edges[i]->getStartWaypoint().position;
      if (isUnitSpotFree(state, start, owner.pather.gameZone))
         continue;
      const Point2F spot = findFreeUnitSpotNear(state, start, owner.pather.gameZone);
      // A stop's position is also the end of the movement before it and the start of the one after
      // it. All three are set together so that the plan stays one connected line.
      plan.edges[i]->setStartPosition(spot);
      if (i > 0)
         plan.edges[i - 1]->setEndPosition(spot);
      if (i + 1 < plan.edges.size())
         plan.edges[i + 1]->setStartPosition(spot);
   }
}

// Asks the pather for a route between each pair of neighbouring stops and puts its inner points
// into the plan as stops of duration 0. A leg without a route, or with a direct one of two points,
// stays as it is. Fewer than three edges hold no complete leg.
void routeLegs(ScriptEncounter& owner, Plan& plan)
{
   if (plan.edges.size() < 3)
      return;
   for (U32 i = 0; i + 2 < plan.edges.size(); i += 2)
   {
      Vector<Point2F> route;
      if (!owner.pather.findPath(plan.edges[i]->getStartWaypoint().position,
                                 plan.edges[i + 2]->getStartWaypoint().position, route) ||
          route.size() <= 2)
         continue;
      // Inner points go in from last to first, because every insertion lands right behind edge i.
      // For a route A, P, Q, B, Q is inserted first and then P in front of it, which leaves A, P,
      // Q, B. The ends are skipped since the plan already has them.
      for (U32 k = route.size() - 2; k >= 1; k--)
         insertWaypointAfter(plan, i, route[k]);
      // Jumps over the stops just inserted. With two inner points four edges were added, so i
      // grows by 4 here and by 2 in the loop header, landing on the old next stop, now at i + 6.
      i += 2 * (route.size() - 2);
   }
}
} // namespace

// Prepares a script encounter for path questions: makes its pather state, rebuilds the terrain
// cells over the game zone, refreshes the planner's grid and computes the navigation nodes.
// makeAllPathsValid refuses to run before it, and getIntelligentAngleFor needs the state it leaves
// behind. The order matters, as each step works on the state and zone set before it.
ConsoleMethod(ScriptEncounter, preGenStage, void, 2, 2, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return;
   object->patherState = makeStateFor(*encounter);
   object->pather.turnState = object->patherState;
   object->pather.gameZone = encounter->findTrigger("gameZone");
   if (object->pather.gameZone)
      encounter->terrain->rebuildCells(object->pather.gameZone->rect, object->patherState);
   object->pather.encounter = encounter;
   gNeedToRedoNavNodesAndGrid = true;
   // Doors count as open while the grid and the graph are built: routes may pass through them.
   gIgnoreDoorsForPathing = true;
   // The planner's grid is replaced only while its worker is not planning.
   Charon* planner = Charon::matchPlanner();
   // When the planner cannot be entered, only its grid is left as it was; the navigation nodes
   // below are computed all the same. A successful tryEntry is paired with releaseEntry.
   if (planner && planner->tryEntry("preGenStage"))
   {
      planner->prepareGridForEncounter(object, object->patherState);
      planner->releaseEntry();
   }
   object->pather.calcNavNodes(true, object->patherState);
   // Copied only after calcNavNodes, so that the shared AI pather receives the finished nodes and
   // not the earlier ones.
   Pather::aiPather()->copyFrom(object->pather);
   gIgnoreDoorsForPathing = false;
}

ConsoleMethod(ScriptEncounter, printNavNodes, void, 2, 2, "")
{
   Con::normalPrintf("n nav nodes: %i", S32(object->pather.getNodes().size()));
}

// Repairs the plans of the encounter's units, except those named "panic", so that stops are on
// free spots and legs go around obstacles. preGenStage must have run, as both steps use its state.
ConsoleMethod(ScriptEncounter, makeAllPathsValid, void, 2, 2, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return;
   if (!object->patherState)
   {
      Con::errorPrintf("ScriptEncounter::makeAllPathsValid - run preGenStage first");
      return;
   }
   // The zone may have been deleted since (getGamezoneToContain replaces it).
   if (!encounter->triggers.contains(object->pather.gameZone))
      object->pather.gameZone = encounter->findTrigger("gameZone");
   Con::normalPrintf("Making all paths valid");
   // Closed doors are opened for the duration of the routing, and just those are remembered. A
   // door that was open beforehand is not in the list and so stays open at the end. A return added
   // between the two loops would leave the doors open.
   Vector<WallBase*> opened;
   for (WallBase* wall : encounter->terrain->walls)
      if (wall->isDoor && !wall->isOpen)
      {
         wall->isOpen = true;
         opened.push_back(wall);
      }
   // Plan names are compared by pointer, which works because equal interned strings share one
   // address; a plain literal would not match.
   StringTableEntry panic = gInternTable->intern("panic");
   for (UnitEntry* entry : encounter->unitEntries)
      for (const StrongRefPtr<Plan>& plan : entry->plans)
      {
         if (plan->name == panic)
            continue;
         // Stops are moved first, since routing takes the legs' ends from them; routing first
         // would lead to places the stops then leave.
         moveStopsOutOfWalls(*object, *plan);
         routeLegs(*object, *plan);
      }
   for (WallBase* wall : opened)
      wall->isOpen = false;
   Con::normalPrintf("Finished making all paths valid");
}

// --- escape routes -----------------------------------------------------------------------------------------

namespace
{
/// The escape heading: the middle of the widest gap between the enemies' headings.
F32 escapeHeading(const Vector<F32>& headings)
{
   // Expects headings in degrees, sorted ascending. Starting below 0 lets even a first gap of 0 be
   // taken, and on a tie the earlier gap wins. An empty list gives 0, but findEscapeRoute turns
   // that case away before calling.
   F32 bestGap = -1.0f;
   F32 heading = 0.0f;
   for (U32 k = 0; k < headings.size(); k++)
   {
      const bool last = k + 1 == headings.size();
      // The last heading's gap runs across the wrap back to the first. For -90, 0 and 90 the gaps
      // are 90, 90 and 360 - 180 = 180, so the way out lies 90 before -90, directly away from the
      // middle enemy. A single enemy at 30 leaves a gap of 360 and gives -150, its exact opposite.
      const F32 gap = last ? 360.0f - (headings[k] - headings[0]) : headings[k + 1] - headings[k];
      if (gap <= bestGap)
         continue;
      bestGap = gap;
      heading = last ? GameMath::wrapAngle180(headings[0] - gap / 2.0f) : headings[k] + gap / 2.0f;
   }
   return heading;
}

// Keeps the list sorted, as escapeHeading needs; an equal value goes behind those already there,
// and the largest is put at the end.
void insertAscending(Vector<F32>& list, F32 value)
{
   U32 k = 0;
   while (k < list.size() && list[k] <= value)
      k++;
   list.insert(k, value);
}
} // namespace

// Returns a far point in the direction with the most room between the enemies, as seen from the
// given position. The unit's id serves to find its team; its own position is not used. A named
// encounter is the sole source when it resolves, otherwise the running match is asked. Failure
// prints a line and returns an empty string.
ConsoleFunction(findEscapeRoute, const char*, 5, 5, "")
{
   const S32 id = S32(std::strtol(argv[2], nullptr, 10));
   const Point2F from(floatArgument(argv[3]), floatArgument(argv[4]));
   ScriptEncounter* named = Sim::lookupObjectOf<ScriptEncounter>(argv[1]);
   Encounter* encounter = named ? named->getEncounter() : nullptr;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();

   GamePlayer* unit = nullptr;
   Vector<GamePlayer*> units;
   GameTrigger* gameZone = nullptr;
   if (encounter)
   {
      unit = encounter->findUnit(id);
      for (UnitEntry* entry : encounter->unitEntries)
         if (entry->unit)
            units.push_back(entry->unit);
      gameZone = encounter->findTrigger("gameZone");
   }
   else if (manager)
   {
      unit = manager->findUnit(id);
      if (TurnState* state = manager->getTurnState())
         units = state->units;
      gameZone = manager->gameZoneTrigger();
   }
   if (!unit)
   {
      Con::errorPrintf("findEscapeRoute: no player with id %i", id);
      return "";
   }
   Vector<F32> headings;
   // Team 3 is left out, so its units do not narrow the gaps.
   for (GamePlayer* other : units)
      if (other->team != unit->team && other->team != 3)
         insertAscending(headings, GameMath::headingOf(other->getPosition() - from));
   if (headings.empty() || !gameZone)
   {
      Con::errorPrintf("findEscapeRoute: no enemy or no game zone for player %i", id);
      return "";
   }
   const RectF& r = gameZone->rect;
   // The zone's diagonal is the longest distance inside it: 500 for a zone of 300 by 400. From a
   // position within the zone the point therefore lies on its border or beyond it, and it is not
   // clamped.
   const F32 reach = std::sqrt(r.extent.x * r.extent.x + r.extent.y * r.extent.y);
   return Con::point2FToArgBuffer(from + GameMath::headingToDirection(escapeHeading(headings)) * reach);
}

// --- aim directions ----------------------------------------------------------------------------------------

/// A point 100 units from (x, y) in the aim direction the planner rates best for the unit standing
/// there: around the direction to the look point, or the whole circle when that point is (0, 0).
ConsoleFunction(getIntelligentAngleFor, const char*, 7, 7, "")
{
   const Point2F from(floatArgument(argv[2]), floatArgument(argv[3]));
   const Point2F lookAt(floatArgument(argv[4]), floatArgument(argv[5]));
   const S32 id = S32(std::strtol(argv[6], nullptr, 10));
   ScriptEncounter* named = Sim::lookupObjectOf<ScriptEncounter>(argv[1]);
   Encounter* encounter = named ? named->getEncounter() : nullptr;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();

   GamePlayer* unit = nullptr;
   TurnState* state = nullptr;
   GameTrigger* gameZone = nullptr;
   if (encounter)
   {
      unit = encounter->findUnit(id);
      // A named encounter is rated against the state from preGenStage, the running match against
      // its current turn.
      state = named->patherState;
      gameZone = encounter->findTrigger("gameZone");
   }
   else if (manager)
   {
      unit = manager->findUnit(id);
      state = manager->getTurnState();
      gameZone = manager->gameZoneTrigger();
   }
   if (!unit)
   {
      Con::errorPrintf("getIntelligentAngleFor : couldnt find player");
      return "";
   }
   Charon* planner = Charon::matchPlanner();
   if (!state || !planner)
   {
      Con::errorPrintf(
          "getIntelligentAngleFor - no planner or no turn to rate against (run preGenStage first)");
      return "";
   }
   // A planner that cannot be entered gives an empty answer without an error line. The zone
   // rectangle is written only after entry, and releaseEntry has to follow the rating on every
   // path.
   if (!planner->tryEntry("getIntelligentAngleFor"))
      return "";
   planner->gameZoneRect = gameZone ? gameZone->rect : RectF(0.0f, 0.0f, 0.0f, 0.0f);
   const Point2F target = getGoodMoveAimTarget(*planner, *unit, *state, from, lookAt, false);
   planner->releaseEntry();
   return Con::point2FToArgBuffer(target);
}

// --- cast limits -------------------------------------------------------------------------------------------

namespace
{
/// How far the cast from 'from' towards 'to' runs along the axis: the nearest hit's coordinate, or
/// the far end's.
F32 castLimit(TurnState& state, const Point2F& from, const Point2F& to, bool horizontal)
{
   // The hit's coordinate along the chosen axis is enough, because the casts made here run
   // parallel to that axis.
   if (state.castSegment(from, to, nullptr, 1, false, false))
      return horizontal ? state.hits[0].point.x : state.hits[0].point.y;
   return horizontal ? to.x : to.y;
}
} // namespace

// Returns the lowest and highest coordinate that a line through the point reaches along one axis
// before it hits something. It works on a temporary state with the encounter's terrain and none of
// its units, and rebuilds the cells over the zone before casting. "0 0" stands for a missing
// encounter or zone.
ConsoleFunction(getCastRayLimitFor, const char*, 6, 6, "")
{
   ScriptEncounter* named = Sim::lookupObjectOf<ScriptEncounter>(argv[1]);
   Encounter* encounter = named ? named->getEncounter() : nullptr;
   if (!encounter)
      return "0 0";
   StrongRefPtr<TurnState> state(new TurnState());
   state->terrain = encounter->terrain;
   GameTrigger* zone = encounter->findGameZone();
   if (!zone)
   {
      Con::errorPrintf("ScriptEncounter::spawnUnitsWallWise: couldn't find a gameZone");
      return "0 0";
   }
   encounter->terrain->rebuildCells(zone->rect, state);
   const Point2F p(floatArgument(argv[2]), floatArgument(argv[3]));
   const bool horizontal = boolArgument(argv[4]);
   const bool clamp = boolArgument(argv[5]);
   const Point2F axis = horizontal ? Point2F(1000.0f, 0.0f) : Point2F(0.0f, 1000.0f);
   F32 low = castLimit(*state, p, p - axis, horizontal);
   F32 high = castLimit(*state, p, p + axis, horizontal);
   const RectF& r = zone->rect;
   const F32 minEdge = horizontal ? r.point.x : r.point.y;
   const F32 maxEdge = minEdge + (horizontal ? r.extent.x : r.extent.y);
   // Limits outside the zone are replaced, whether by a hit out there or by no hit at all. For x =
   // 500 in a zone from 0 to 800 with nothing in the way, the casts end at -500 and 1500; clamped
   // that becomes 0 and 800, otherwise -100000 and 100000.
   if (low < minEdge)
      low = clamp ? minEdge : -100000.0f;
   if (high > maxEdge)
      high = clamp ? maxEdge : 100000.0f;
   return Con::point2FToArgBuffer(Point2F(low, high));
}

ConsoleFunction(testBrokenCastRay, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state)
   {
      Con::errorPrintf("testBrokenCastRay: no current turn");
      return;
   }
   const bool hit = state->castSegment(Point2F(2450.5828f, 1512.3335f), Point2F(2260.1499f, 350.965f),
                                       nullptr, 1, false, false);
   Con::normalPrintf("anything between 2440, 1512 and 2260, 350: %i", hit ? 1 : 0);
}

/// Builds a fresh graph over the running match and asks it for one fixed route.
ConsoleFunction(testPathingBug, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* current = manager ? manager->getTurnState() : nullptr;
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   if (!current || !encounter)
   {
      Con::errorPrintf("testPathingBug: no current turn");
      return;
   }
   // The graph is computed on a separate state with copies of the turn's objects, so the match's
   // own state is not handed to the pather; the terrain is shared with it.
   StrongRefPtr<TurnState> state(new TurnState());
   state->terrain = current->terrain;
   state->appendObjectCopies(current->objects);
   Pather pather;
   pather.turnState = state;
   pather.gameZone = encounter->findTrigger("gameZone");
   pather.encounter = encounter;
   if (pather.gameZone && state->terrain)
      state->terrain->rebuildCells(pather.gameZone->rect, state);
   gNeedToRedoNavNodesAndGrid = true;
   pather.calcNavNodes(true, state);
   Con::normalPrintf("n nav nodes: %i", S32(pather.getNodes().size()));
   Vector<Point2F> route;
   if (pather.findPath(Point2F(2024.0f, 2987.0f), Point2F(2024.0f, 3188.0f), route))
      Con::normalPrintf("n path nodes: %i", S32(route.size()));
   else
      Con::normalPrintf("no path");
}
