// Level-script work that finds zones by name or prefix and makes new zones from old ones: halves,
// copies, a pulled-in outline, a rectangle dropped at a random free place, and a strip along an
// edge. New zones go to the end of the encounter's list, which owns them from then on.

#include "console/console.h"
#include "console/sim.h"
#include "core/util/str.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/levelgen/lot.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/simFloatEnvironment.h"
#include "platform/platform.h"

#include <algorithm>

using LevelGen::currentEncounter;
using LevelGen::flagArg;
using LevelGen::floatArg;
using LevelGen::intArg;
using LevelGen::returnText;

namespace
{
/// The first zone with the prefix, or null after "<lead>No trigger named: %s".
GameTrigger* prefixedZone(const Encounter& encounter, const char* lead, const char* prefix)
{
   GameTrigger* zone = encounter.findTriggerWithPrefix(prefix);
   if (!zone)
      Con::errorPrintf("%sNo trigger named: %s", lead, prefix);
   return zone;
}

/// The zone of that exact name, or null after "<method>: <complaint>%s" with the name.
GameTrigger* exactZone(ScriptEncounter* object, const char* method, const char* complaint, const char* name)
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("%s: No encounter loaded", method);
      return nullptr;
   }
   GameTrigger* zone = encounter->findTrigger(name);
   if (!zone)
      Con::errorPrintf("%s: %s%s", method, complaint, name);
   return zone;
}

const char* pointText(const Point2F& p)
{
   return returnText("%g %g", double(p.x), double(p.y));
}

/// A new zone from four corners, pushed onto the encounter.
void pushQuad(Encounter& encounter, const char* name, const Point2F& a, const Point2F& b, const Point2F& c,
              const Point2F& d)
{
   Vector<Point2F> points;
   points.push_back(a);
   points.push_back(b);
   points.push_back(c);
   points.push_back(d);
   encounter.pushTrigger(new GameTrigger(name, points));
}
} // namespace

namespace LevelGen
{
/// Draws rectangles of w by h inside the zone's rectangle until one lies inside the zone (and, while
/// the obstacle test is on, touches no wall or placed object). The test goes off after 999 misses
/// and the count starts again; 1000 misses without it give up. Two draws per try, y first.
bool findRandomPlaceInZone(Encounter& encounter, const GameTrigger& zone, F32 w, F32 h, bool avoidObstacles,
                           RectF& placed)
{
   const RectF& area = zone.rect;
   S32 misses = 0;
   for (;;)
   {
      const F32 y = Platform::randomUnitFloat() * area.extent.y + area.point.y;
      const F32 x = Platform::randomUnitFloat() * area.extent.x + area.point.x;
      const RectF candidate(x, y, w, h);
      if (zone.containsRect(candidate) && (!avoidObstacles || encounter.rectIsClear(candidate, false)))
      {
         placed = candidate;
         return true;
      }
      misses++;
      if (avoidObstacles && misses == 999)
      {
         avoidObstacles = false;
         misses = 0;
      }
      else if (!avoidObstacles && misses == 1000)
         return false;
   }
}
} // namespace LevelGen

// --- lookups -----------------------------------------------------------------------------------------------

ConsoleMethod(ScriptEncounter, hasTriggerWithPrefix, bool, 3, 3, "")
{
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   return encounter && encounter->findTriggerWithPrefix(argv[2]);
}

ConsoleMethod(ScriptEncounter, getNTriggersWithPrefix, S32, 3, 3, "")
{
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   return encounter ? encounter->countTriggersWithPrefix(argv[2]) : 0;
}

static const char* firstTriggerNameWithPrefix(ScriptEncounter* object, const char* prefix)
{
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   GameTrigger* zone = encounter ? prefixedZone(*encounter, "", prefix) : nullptr;
   return zone ? zone->name : "";
}

ConsoleMethod(ScriptEncounter, getFirstTriggerNameWithPrefix, const char*, 3, 3, "")
{
   return firstTriggerNameWithPrefix(object, argv[2]);
}

ConsoleMethod(ScriptEncounter, getFirstTriggerWithPrefixName, const char*, 3, 3, "")
{
   return firstTriggerNameWithPrefix(object, argv[2]);
}

ConsoleMethod(ScriptEncounter, getFirstTriggerWithPrefix, const char*, 3, 3, "")
{
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   GameTrigger* zone = encounter ? prefixedZone(*encounter, "", argv[2]) : nullptr;
   if (!zone)
      return "";
   const RectF& r = zone->rect;
   return returnText("%g %g %g %g", double(r.point.x), double(r.point.y), double(r.extent.x),
                     double(r.extent.y));
}

ConsoleMethod(ScriptEncounter, getNthTriggerNameWithPrefix, const char*, 4, 4, "")
{
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   if (!encounter)
      return "";
   // A negative n is as far past the list as one beyond its end.
   const S32 n = intArg(argv[3]);
   GameTrigger* zone = n >= 0 ? encounter->findNthTriggerWithPrefix(argv[2], n) : nullptr;
   if (!zone)
   {
      Con::errorPrintf("No trigger named: %s", argv[2]);
      return "";
   }
   return zone->name;
}

ConsoleMethod(ScriptEncounter, getLargestTriggerWithPrefixName, const char*, 3, 3, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   if (!encounter)
      return "";
   Vector<GameTrigger*> zones;
   encounter->findTriggersWithPrefix(argv[2], zones);
   GameTrigger* largest = nullptr;
   F32 best = 0.0f;
   for (GameTrigger* zone : zones)
   {
      const F32 area = zone->getArea();
      if (area > best)
      {
         best = area;
         largest = zone;
      }
   }
   if (!largest)
   {
      Con::errorPrintf("No trigger named: %s", argv[2]);
      return "";
   }
   return largest->name;
}

ConsoleMethod(ScriptEncounter, getMissionPosFromTriggerRelativePos, const char*, 5, 5, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   GameTrigger* zone =
       encounter ? prefixedZone(*encounter, "getMissionPosFromTriggerRelativePos: ", argv[4]) : nullptr;
   if (!zone)
      return "";
   return pointText(zone->worldCentre() + Point2F(floatArg(argv[2]), floatArg(argv[3])));
}

ConsoleMethod(ScriptEncounter, pointInTrigger, bool, 5, 5, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   GameTrigger* zone = encounter ? prefixedZone(*encounter, "", argv[4]) : nullptr;
   // A missing zone (or encounter) counts as containing every point.
   if (!zone)
      return true;
   return zone->containsPoint(Point2F(floatArg(argv[2]), floatArg(argv[3])));
}

ConsoleFunction(getMissionPosFromTriggerRelativePos, const char*, 4, 4, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = currentEncounter("getMissionPosFromTriggerRelativePos");
   GameTrigger* zone =
       encounter ? prefixedZone(*encounter, "getMissionPosFromTriggerRelativePos: ", argv[3]) : nullptr;
   if (!zone)
      return "";
   return pointText(zone->worldCentre() + Point2F(floatArg(argv[1]), floatArg(argv[2])));
}

ConsoleFunction(getPosRelativeToTriggerCenter, const char*, 4, 4, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = currentEncounter("getPosRelativeToTriggerCenter");
   GameTrigger* zone =
       encounter ? prefixedZone(*encounter, "getPosRelativeToTriggerCenter: ", argv[3]) : nullptr;
   if (!zone)
      return "";
   return pointText(Point2F(floatArg(argv[1]), floatArg(argv[2])) - zone->worldCentre());
}

ConsoleFunction(pointInTrigger, bool, 4, 4, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = currentEncounter("pointInTrigger");
   GameTrigger* zone = encounter ? prefixedZone(*encounter, "pointInTrigger: ", argv[3]) : nullptr;
   if (!zone)
      return true;
   return zone->containsPoint(Point2F(floatArg(argv[1]), floatArg(argv[2])));
}

// --- removal -----------------------------------------------------------------------------------------------

ConsoleMethod(ScriptEncounter, removeTriggerByName, void, 3, 3, "")
{
   if (Encounter* encounter = LevelGen::loadedEncounter(*object))
      encounter->deleteTriggersNamed(argv[2]);
}

ConsoleMethod(ScriptEncounter, removeTriggerByPrefix, void, 3, 3, "")
{
   if (Encounter* encounter = LevelGen::loadedEncounter(*object))
      encounter->deleteTriggersWithPrefix(argv[2]);
}

// --- zones made from zones ---------------------------------------------------------------------------------

ConsoleMethod(ScriptEncounter, createTriggerOnEdgeOfOtherTrigger, void, 10, 10, "")
{
   SimFloatEnvironmentScope floats;
   // The edge strips report a missing encounter as the lookups do, without their own name.
   if (!LevelGen::loadedEncounter(*object))
      return;
   GameTrigger* zone =
       exactZone(object, "createTriggerOnEdgeOfOtherTrigger", "couldn't find trigger with name ", argv[2]);
   if (!zone)
      return;
   const Point2F point(floatArg(argv[3]), floatArg(argv[4]));
   const Point2F side(floatArg(argv[5]), floatArg(argv[6]));
   const F32 depth = floatArg(argv[7]);
   const F32 behind = floatArg(argv[8]);
   TriggerEdge edge;
   zone->nearestEdge(point, edge);
   // A zone without an outline has no edge to stand on.
   if (edge.start == edge.end)
      return;
   const Point2F along = edge.end - edge.start;
   Point2F n(along.y, -along.x);
   n.normalizeGuarded();
   if (n.x * side.x + n.y * side.y < 0.0f)
      n = -n;
   pushQuad(*object->getEncounter(), argv[9], edge.start - n * behind, edge.end - n * behind,
            edge.end + n * depth, edge.start + n * depth);
}

ConsoleMethod(ScriptEncounter, createTriggerSetOnRoadEdges, void, 7, 7, "")
{
   SimFloatEnvironmentScope floats;
   if (!LevelGen::loadedEncounter(*object))
      return;
   GameTrigger* zone =
       exactZone(object, "createTriggerSetOnRoadEdges", "couldn't find trigger with name ", argv[2]);
   if (!zone)
      return;
   Lot* lot = dynamic_cast<Lot*>(Sim::lookupObject(argv[3]));
   if (!lot)
   {
      Con::errorPrintf("createTriggerSetOnRoadEdges: couldn't find lot with name %s", argv[3]);
      return;
   }
   const F32 outwards = floatArg(argv[4]);
   const F32 inwards = floatArg(argv[5]);
   Vector<Point2F> verts = zone->getWorldOutline();
   if (lot->outlineReversed)
      std::reverse(verts.begin(), verts.end());
   const Point2F centre = zone->worldCentre();
   Encounter& encounter = *object->getEncounter();
   for (U32 i = 0; i < verts.size(); i++)
   {
      // An edge with no lot across it, or a road lot, faces the road.
      const Lot* across = i < U32(Lot::MaxVerts) ? lot->edgeNeighbour[i].get() : nullptr;
      if (across && !across->isRoadLot)
         continue;
      const Point2F& s = verts[i];
      const Point2F& e = verts[(i + 1) % verts.size()];
      Point2F n(e.y - s.y, s.x - e.x);
      n.normalizeGuarded();
      const Point2F middle = (s + e) * 0.5f;
      if (n.x * (middle.x - centre.x) + n.y * (middle.y - centre.y) < 0.0f)
         n = -n;
      const String name = String::formatted("%s*%i", argv[6], Encounter::nextLevelGenId());
      pushQuad(encounter, name.chars(), s - n * inwards, e - n * inwards, e + n * outwards, s + n * outwards);
   }
}

ConsoleMethod(ScriptEncounter, bisectTriggerIntoTwo, void, 5, 5, "")
{
   SimFloatEnvironmentScope floats;
   GameTrigger* zone = exactZone(object, "bisectTriggerIntoTwo", "couldn't find zone ", argv[2]);
   if (!zone)
      return;
   EdgeCrossing first, second;
   first.edgeIndex = -1;
   zone->findNarrowestChord(first, second);
   // No edge direction crosses the outline both ways from the centre: there is nothing to cut.
   if (first.edgeIndex < 0)
      return;
   Vector<Point2F> a, b;
   zone->splitAlongChord(first, second, a, b);
   Encounter* encounter = object->getEncounter();
   GameTrigger* halfA = new GameTrigger(argv[3], a);
   halfA->rebuildVolume();
   encounter->pushTrigger(halfA);
   GameTrigger* halfB = new GameTrigger(argv[4], b);
   halfB->rebuildVolume();
   encounter->pushTrigger(halfB);
}

/// The building's zone while the encounter still lists it (a script may have deleted it since).
static const GameTrigger* listedBuildingZone(const Encounter& encounter, const BuildingRecord& building)
{
   for (const GameTrigger* zone : encounter.triggers)
      if (zone == building.zone)
         return zone;
   return nullptr;
}

ConsoleMethod(ScriptEncounter, createExpandedTriggerOfBuilding, void, 5, 5, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("createExpandedTriggerOfBuilding: No encounter loaded");
      return;
   }
   const Vector<BuildingRecord>& buildings = levelGenStateOf(*object).accumulatedBuildings;
   const S32 index = intArg(argv[2]);
   if (index < 0 || index >= S32(buildings.size()))
   {
      Con::errorPrintf("createExpandedTriggerOfBuilding: invalid building id: %i", index);
      return;
   }
   // The building maker makes a building's zone only from an outer contour; without one there is
   // no rectangle to grow.
   const GameTrigger* zone = listedBuildingZone(*encounter, buildings[U32(index)]);
   if (!zone)
   {
      Con::errorPrintf("createExpandedTriggerOfBuilding: building %i has no zone", index);
      return;
   }
   const F32 margin = floatArg(argv[3]);
   const RectF& r = zone->rect;
   GameTrigger* expanded =
       new GameTrigger(argv[4], RectF(r.point.x - margin, r.point.y - margin, r.extent.x + 2.0f * margin,
                                      r.extent.y + 2.0f * margin));
   expanded->rebuildVolume();
   encounter->pushTrigger(expanded);
}

ConsoleMethod(ScriptEncounter, createTriggerInRandomPlaceInZone, void, 7, 7, "")
{
   SimFloatEnvironmentScope floats;
   GameTrigger* zone = exactZone(object, "createTriggerInRandomPlaceInZone", "couldn't find zone ", argv[2]);
   if (!zone)
      return;
   Encounter* encounter = object->getEncounter();
   RectF placed;
   if (LevelGen::findRandomPlaceInZone(*encounter, *zone, floatArg(argv[4]), floatArg(argv[5]),
                                       intArg(argv[6]) != 0, placed))
      encounter->pushTrigger(new GameTrigger(argv[3], placed));
}

ConsoleMethod(ScriptEncounter, duplicateTrigger, void, 4, 4, "")
{
   GameTrigger* zone = exactZone(object, "duplicateTrigger", "couldn't find trigger: ", argv[2]);
   if (zone)
      object->getEncounter()->pushTrigger(zone->cloneAs(argv[3]));
}

ConsoleMethod(ScriptEncounter, duplicateTriggersWithPrefix, void, 4, 4, "")
{
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   if (!encounter)
      return;
   // Counted once: copies whose new name has the prefix too are not copied again.
   const S32 count = encounter->countTriggersWithPrefix(argv[2]);
   for (S32 i = 0; i < count; i++)
      if (GameTrigger* source = encounter->findNthTriggerWithPrefix(argv[2], i))
         encounter->pushTrigger(new GameTrigger(argv[3], *source));
}

ConsoleMethod(ScriptEncounter, shrinkZoneABit, void, 3, 3, "")
{
   SimFloatEnvironmentScope floats;
   if (GameTrigger* zone = exactZone(object, "shrinkZoneABit", "couldn't find trigger: ", argv[2]))
      zone->growFromCentre(-10.0f);
}
