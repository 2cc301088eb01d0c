// Road zones of a city level: roadside zones grown from the roads and snapped together where they
// overlap, road and roadside zones joined into combinations (the richest copied as "mainRoadsZone"),
// exit zones where roads leave the game zone or meet inactive road lots, the edges where road or
// roadside zones meet their own kind (hidden on their floors), and the two vehicle spawn zones at a
// road's ends.

#include "console/console.h"
#include "core/util/str.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/match/simFloatEnvironment.h"
#include "game/world/angleGeometry.h"

#include <cmath>

using LevelGen::floatArg;

namespace
{
/// The zone of the list (other than 'except') found 60 units off edge k of the zone, on the side
/// away from it; null for an edge shorter than 60 or nothing there.
GameTrigger* neighbourAcrossEdge(const GameTrigger& zone, S32 k, const Vector<GameTrigger*>& list,
                                 const GameTrigger* except)
{
   const Point2F a = zone.getWorldSpaceVert(k);
   const Point2F b = zone.getWorldSpaceVert(zone.nextVertIndex(k));
   if ((b - a).len() < 60.0f)
      return nullptr;
   const Point2F s = guardedUnit(b - a);
   const Point2F c = (a + b) * 0.5f;
   Point2F p = c + Point2F(-s.y, s.x) * 60.0f;
   if (zone.containsPoint(p))
      p = c - Point2F(-s.y, s.x) * 60.0f;
   GameTrigger* neighbour = nullptr;
   if (!findTriggerContainingPoint(p, list, &neighbour, except))
      return nullptr;
   return neighbour;
}

/// Joins into the combination every zone of the list found 60 units off one of its long edges.
void growCombination(GameTrigger& combined, Vector<GameTrigger*>& list)
{
   bool found = true;
   while (found)
   {
      found = false;
      for (S32 k = 0; k < S32(combined.outline.size()) && !found; k++)
      {
         GameTrigger* neighbour = neighbourAcrossEdge(combined, k, list, nullptr);
         if (!neighbour)
            continue;
         for (U32 i = 0; i < list.size(); i++)
            if (list[i] == neighbour)
            {
               list.erase(i);
               break;
            }
         // A join that fails still takes the neighbour out of the list.
         combined.joinNeighbour(*neighbour);
         found = true;
      }
   }
}

bool inList(const Point2F& p, const Vector<GameTrigger*>& zones)
{
   GameTrigger* found = nullptr;
   return findTriggerContainingPoint(p, zones, &found, nullptr) && found;
}

/// Moves the corner along the direction in steps of 10 until the test holds, then one step back;
/// after 100 steps without a hit it goes back to where it started.
template<class Test> void pushUntil(Point2F& corner, const Point2F& direction, Test hit)
{
   const Point2F start = corner;
   for (S32 step = 0; step < 100; step++)
   {
      if (hit(corner))
      {
         if (step > 0)
            corner -= direction * 10.0f;
         return;
      }
      corner += direction * 10.0f;
   }
   corner = start;
}

/// Pulls the corner off road lots along 'along' (up to 500 steps), then out of building lots
/// towards the road edge point; true when it had to leave a road.
bool settleCorner(Point2F& corner, const Point2F& edgePoint, const Point2F& along, const Point2F& n,
                  const Vector<GameTrigger*>& roads, const Vector<GameTrigger*>& lots)
{
   bool touched = false;
   for (S32 step = 0; step < 500 && inList(corner, roads); step++)
   {
      corner += along * 10.0f;
      touched = true;
   }
   for (S32 step = 0; step < 100 && inList(corner, lots); step++)
   {
      corner -= n * 10.0f;
      if ((corner - edgePoint).len() < 10.0f)
      {
         corner = edgePoint + n * 10.0f;
         break;
      }
   }
   return touched;
}

struct ExitSegment
{
   Point2F p0;
   Point2F p1;
   Point2F inward;
};

/// The crossing of the segment with the zone's outline nearest its start, with the crossed edge.
bool nearestCrossing(const GameTrigger& zone, const Point2F& from, const Point2F& to, EdgeCrossing& out)
{
   F32 best = 2.0f;
   for (S32 i = 0; i < S32(zone.outline.size()); i++)
   {
      const S32 next = zone.nextVertIndex(i);
      const Point2F start = zone.getWorldSpaceVert(i);
      const Point2F end = zone.getWorldSpaceVert(next);
      F32 t = 0.0f;
      F32 u = 0.0f;
      if (!GameMath::segmentsCross2D(from, to, start, end, t, u) || t >= best)
         continue;
      best = t;
      out.edgeIndex = i;
      out.edgeStart = start;
      out.nextIndex = next;
      out.edgeEnd = end;
      out.crossing = from + (to - from) * t;
   }
   return best <= 1.0f;
}

/// A crossing usable as a shared vertex: at least 1 from both ends of the crossed edge.
bool clearOfEdgeEnds(const EdgeCrossing& hit)
{
   return (hit.crossing - hit.edgeStart).len() >= 1.0f && (hit.crossing - hit.edgeEnd).len() >= 1.0f;
}

struct SnappedVertex
{
   const GameTrigger* zone;
   S32 index;
};

bool wasSnapped(const Vector<SnappedVertex>& snapped, const GameTrigger* zone, S32 index)
{
   for (const SnappedVertex& record : snapped)
      if (record.zone == zone && record.index == index)
         return true;
   return false;
}

/// Moves a vertex and rebuilds the zone's volume, so the containment tests that follow (here and
/// in the later road steps) see the new outline.
void moveVertex(GameTrigger& zone, S32 index, const Point2F& p, Vector<SnappedVertex>& snapped)
{
   zone.setWorldSpaceVert(index, p);
   zone.rebuildVolume();
   snapped.push_back({&zone, index});
}

bool nearAVertexOf(const GameTrigger& zone, const Point2F& p)
{
   for (S32 i = 0; i < S32(zone.outline.size()); i++)
      if ((zone.getWorldSpaceVert(i) - p).len() < 4.0f)
         return true;
   return false;
}
} // namespace

namespace LevelGen
{
void lookForRoadsideZonesAround(Encounter& encounter, const GameTrigger& road)
{
   Vector<GameTrigger*> lots;
   Vector<GameTrigger*> roads;
   Vector<GameTrigger*> sides;
   encounter.findTriggersWithPrefix("buildingLotZone_", lots);
   encounter.findTriggersWithPrefix("mml_roadLot_", roads);
   encounter.findTriggersWithPrefix("roadSideZone_", sides);
   Vector<GameTrigger*> facing = lots;
   for (GameTrigger* r : roads)
      facing.push_back(r);
   Vector<GameTrigger*> anything = facing;
   for (GameTrigger* side : sides)
      anything.push_back(side);

   const F32 longest = road.getLongestEdgeLength();
   for (S32 l = 0; l < S32(road.outline.size()); l++)
   {
      const Point2F a = road.getWorldSpaceVert(l);
      const Point2F b = road.getWorldSpaceVert(road.nextVertIndex(l));
      const F32 g = (b - a).len();
      if (g < 60.0f || g < longest / 2.0f)
         continue;
      const Point2F s = guardedUnit(b - a);
      const Point2F c = (a + b) * 0.5f;
      Point2F n(-s.y, s.x);
      if (road.containsPoint(c + n * 60.0f))
         n = -n;
      if (inList(c + n * 60.0f, lots) || inList(c + n * 60.0f, roads))
         continue;
      GameTrigger* lot = nullptr;
      if (!findTriggerContainingPoint(c + n * 200.0f, lots, &lot, nullptr) || !lot)
         if (!findTriggerContainingPoint(c + n * 500.0f, lots, &lot, nullptr) || !lot)
            continue;
      F32 depth = 50.0f;
      if (!lot->containsPoint(c + n * 60.0f))
      {
         Point2F p = c + n * 60.0f;
         for (S32 step = 0; step < 500 && !lot->containsPoint(p); step++)
            p += n * 10.0f;
         depth = (p - c).len() - 10.0f;
      }
      Point2F cb = b + n * depth;
      Point2F ca = a + n * depth;

      if (!settleCorner(cb, b, -s, n, roads, lots))
      {
         pushUntil(cb, s,
                   [&](const Point2F& p)
                   {
                      return inList(p, anything) || inList(b + (p - b) * 0.25f, anything) ||
                             inList(b + (p - b) * 0.5f, anything) || inList(b + (p - b) * 0.75f, anything);
                   });
         pushUntil(cb, n,
                   [&](const Point2F& p)
                   {
                      return inList(p, facing) || inList(b + (p - b) * 0.5f, facing) ||
                             inList(ca + (p - ca) * 0.25f, facing) || inList(ca + (p - ca) * 0.75f, facing);
                   });
      }
      if (!settleCorner(ca, a, s, n, roads, lots))
      {
         pushUntil(ca, -s,
                   [&](const Point2F& p)
                   {
                      return inList(p, anything) || inList(a + (p - a) * 0.25f, anything) ||
                             inList(a + (p - a) * 0.5f, anything) || inList(a + (p - a) * 0.75f, anything);
                   });
         pushUntil(ca, n,
                   [&](const Point2F& p)
                   {
                      return inList(p, facing) || inList(a + (p - a) * 0.5f, facing) ||
                             inList(cb + (p - cb) * 0.25f, facing) || inList(cb + (p - cb) * 0.75f, facing);
                   });
      }
      const String name = String::formatted("roadSideZone_*%i", Encounter::nextLevelGenId());
      GameTrigger* side = new GameTrigger(name.chars(), quadPoints(ca, cb, b, a));
      encounter.pushTrigger(side);
      anything.push_back(side);
   }
}

void postProcessRoadsideZones(Encounter& encounter)
{
   Vector<GameTrigger*> sides;
   encounter.findTriggersWithPrefix("roadSideZone_", sides);
   Vector<SnappedVertex> snapped;
   for (GameTrigger* zone : sides)
   {
      // The first vertex inside another roadside zone, clear of that zone's own vertices and not
      // snapped yet in this call.
      GameTrigger* other = nullptr;
      S32 j = -1;
      for (S32 i = 0; i < S32(zone->outline.size()) && j < 0; i++)
      {
         const Point2F p = zone->getWorldSpaceVert(i);
         GameTrigger* found = nullptr;
         if (!findTriggerContainingPoint(p, sides, &found, zone) || !found)
            continue;
         if (nearAVertexOf(*found, p) || wasSnapped(snapped, zone, i))
            continue;
         other = found;
         j = i;
      }
      if (j < 0)
         continue;
      // The incoming edge's crossing first, else the outgoing edge's; the other zone's vertex that
      // follows is the edge's start when this zone holds it and it is the nearer end, else the end
      // (for the outgoing edge only when this zone holds it).
      const Point2F p = zone->getWorldSpaceVert(j);
      EdgeCrossing hit;
      bool incoming = true;
      if (!nearestCrossing(*other, zone->getWorldSpaceVert(zone->prevVertIndex(j)), p, hit) ||
          !clearOfEdgeEnds(hit))
      {
         incoming = false;
         if (!nearestCrossing(*other, p, zone->getWorldSpaceVert(zone->nextVertIndex(j)), hit) ||
             !clearOfEdgeEnds(hit))
            continue;
      }
      moveVertex(*zone, j, hit.crossing, snapped);
      const bool startCloser = (hit.edgeStart - hit.crossing).len() < (hit.edgeEnd - hit.crossing).len();
      if (zone->containsPoint(hit.edgeStart) && startCloser)
         moveVertex(*other, hit.edgeIndex, hit.crossing, snapped);
      else if (incoming || zone->containsPoint(hit.edgeEnd))
         moveVertex(*other, hit.nextIndex, hit.crossing, snapped);
   }
}

void sortOutWhichTextureEdgesRender(Encounter& encounter)
{
   // Appends: a second run lists the same edges again.
   for (const char* prefix : {"mml_roadLot_", "roadSideZone_"})
   {
      Vector<GameTrigger*> zones;
      encounter.findTriggersWithPrefix(prefix, zones);
      for (GameTrigger* zone : zones)
         for (S32 k = 0; k < S32(zone->outline.size()); k++)
            if (neighbourAcrossEdge(*zone, k, zones, zone))
               zone->hiddenEdges.push_back(k);
   }
}
} // namespace LevelGen

ConsoleMethod(ScriptEncounter, lookForRoadsideZonesAround, void, 3, 3, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   GameTrigger* road =
       encounter ? LevelGen::findOrComplain(encounter, "lookForRoadsideZonesAround", argv[2]) : nullptr;
   if (!road)
      return;
   LevelGen::lookForRoadsideZonesAround(*encounter, *road);
}

ConsoleMethod(ScriptEncounter, postProcessRoadsideZones, void, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   if (Encounter* encounter = LevelGen::loadedEncounter(*object))
      LevelGen::postProcessRoadsideZones(*encounter);
}

ConsoleMethod(ScriptEncounter, getCombinationRoadTriggers, void, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   if (!encounter)
      return;
   static const char* const pairs[2][2] = {{"mml_roadLot_", "combined_roadZone_"},
                                           {"roadSideZone_", "combined_roadSideZone_"}};
   GameTrigger* best = nullptr;
   for (const auto& pair : pairs)
   {
      Vector<GameTrigger*> list;
      encounter->findTriggersWithPrefix(pair[0], list);
      while (!list.empty())
      {
         GameTrigger* source = list.last();
         list.pop_back();
         const String name = String::formatted("%s*%i", pair[1], Encounter::nextLevelGenId());
         GameTrigger* combined = new GameTrigger(name.chars(), *source);
         encounter->pushTrigger(combined);
         growCombination(*combined, list);
         if (!best || combined->outline.size() > best->outline.size())
            best = combined;
      }
   }
   if (best)
      encounter->pushTrigger(new GameTrigger("mainRoadsZone", *best));
}

ConsoleMethod(ScriptEncounter, doRoadExitZones, void, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   if (!encounter)
      return;
   const GameTrigger* gameZone = encounter->findTrigger("gameZone");
   if (!gameZone)
   {
      Con::errorPrintf("doRoadExitZones: no gameZone");
      return;
   }
   Vector<GameTrigger*> roads;
   Vector<GameTrigger*> inactive;
   encounter->findTriggersWithPrefix("mml_roadLot_", roads);
   encounter->findTriggersWithPrefix("roadLotZone_inactive", inactive);
   Vector<ExitSegment> exits;
   for (const GameTrigger* road : roads)
   {
      EdgeCrossing first;
      EdgeCrossing second;
      if (!road->findCrossingChord(*gameZone, first, second))
         continue;
      const Point2F p0 = first.crossing;
      const Point2F p1 = second.crossing;
      Point2F n = guardedUnit(Point2F(p1.y - p0.y, p0.x - p1.x));
      if (!gameZone->containsPoint(p0 + n * 100.0f))
         n = -n;
      exits.push_back({p0, p1, n});
   }
   for (const GameTrigger* road : roads)
      for (S32 j = 0; j < S32(road->outline.size()); j++)
      {
         const Point2F a = road->getWorldSpaceVert(j);
         const Point2F b = road->getWorldSpaceVert(road->nextVertIndex(j));
         const Point2F c = (a + b) * 0.5f;
         const Point2F r = guardedUnit(Point2F(b.y - a.y, a.x - b.x));
         const bool outsideFirst = !road->containsPoint(c + r * 5.0f);
         const Point2F outside = outsideFirst ? c + r * 5.0f : c - r * 5.0f;
         const Point2F inward = outsideFirst ? -r : r;
         GameTrigger* hit = nullptr;
         if (findTriggerContainingPoint(outside, inactive, &hit, nullptr) && hit)
            exits.push_back({a, b, inward});
      }
   for (const ExitSegment& exit : exits)
   {
      const Point2F u = guardedUnit(exit.p1 - exit.p0);
      const String name = String::formatted("exitZone*0*%i", Encounter::nextLevelGenId());
      encounter->pushTrigger(
          new GameTrigger(name.chars(), quadPoints(exit.p0 + u * 40.0f, exit.p1 - u * 40.0f,
                                                   exit.p1 - u * 55.0f + exit.inward * 40.0f,
                                                   exit.p0 + u * 55.0f + exit.inward * 40.0f)));
   }
}

ConsoleMethod(ScriptEncounter, sortOutWhichTextureEdgesRender, void, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   if (Encounter* encounter = LevelGen::loadedEncounter(*object))
      LevelGen::sortOutWhichTextureEdgesRender(*encounter);
}

ConsoleMethod(ScriptEncounter, doSpecialRoadSpawnTriggers, void, 6, 6, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   if (!encounter)
      return;
   const Point2F p1(floatArg(argv[2]), floatArg(argv[3]));
   const Point2F p2(floatArg(argv[4]), floatArg(argv[5]));
   const Point2F d = p2 - p1;
   const Point2F u = guardedUnit(d);
   const Point2F r(u.y, -u.x);
   const F32 h = F32(std::min(F64(d.len()) / 2.0, 50.0));
   encounter->pushTrigger(
       new GameTrigger("spawn*teamType=vehicleSide_A*spawnType=wallwise",
                       quadPoints(p1 + u * h - r * 750.0f, p1 + u * h + r * 750.0f,
                                  p1 - u * 500.0f + r * 750.0f, p1 - u * 500.0f - r * 750.0f)));
   encounter->pushTrigger(
       new GameTrigger("spawn*teamType=vehicleSide_B*spawnType=wallwise",
                       quadPoints(p2 - u * h - r * 750.0f, p2 - u * h + r * 750.0f,
                                  p2 + u * 500.0f + r * 750.0f, p2 + u * 500.0f - r * 750.0f)));
}
