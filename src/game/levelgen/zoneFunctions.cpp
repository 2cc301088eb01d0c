// The script face of zone geometry for level scripts: vertices, edges and corner angles of a named
// zone, walls from zones, containment and overlap, moving and turning zones with their contents,
// long and street-facing edges, and extended walls. Each method prints one error line and answers
// its empty result when it cannot start, leaving the encounter as it was.

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/stringStack.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/levelgen/zoneOperations.h"
#include "game/match/simFloatEnvironment.h"
#include "game/world/angleGeometry.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"
#include "platform/platform.h"

using LevelGen::findOrComplain;
using LevelGen::flagArg;
using LevelGen::floatArg;
using LevelGen::intArg;
using LevelGen::returnText;

namespace
{
/// The zone of that exact name, or null after "<method>: could not find trigger with name %s".
GameTrigger* namedZone(ScriptEncounter* object, const char* method, const char* name)
{
   // A missing encounter and a missing zone print different lines but both give null, so callers
   // test only the returned pointer.
   Encounter* encounter = object->getEncounter();
   GameTrigger* zone = encounter ? encounter->findTrigger(name) : nullptr;
   if (!encounter)
      Con::errorPrintf("%s: No encounter loaded", method);
   else if (!zone)
      Con::errorPrintf("%s: could not find trigger with name %s", method, name);
   return zone;
}

/// The vertex index argument, or -1 after "<method>: Not enough trigger points for %i"; negative
/// indexes are as much beyond the outline as those past its end.
S32 vertexIndex(const GameTrigger& zone, const char* method, const char* text)
{
   // The sign is tested before the size is compared. An outline of 4 points takes 0 to 3, while 4
   // and -1 both print the error and give -1.
   const S32 index = intArg(text);
   if (index >= 0 && index < S32(zone.outline.size()))
      return index;
   Con::errorPrintf("%s: Not enough trigger points for %i", method, index);
   return -1;
}

/// origin + outline[i], without scale, as script vertex reads give it.
Point2F unscaledVert(const GameTrigger& zone, S32 i)
{
   // The index must already be valid, either checked by vertexIndex or given by prevVertIndex or
   // nextVertIndex, because nothing is checked here.
   return zone.offset + zone.outline[U32(i)];
}

// Both edge readers below answer through this, so scripts can split either result the same way:
// start x, start y, end x, end y. %g keeps six significant digits, so 12345.67 is read back as
// 12345.7.
const char* edgeText(const TriggerEdge& edge)
{
   return returnText("%g %g %g %g", double(edge.start.x), double(edge.start.y), double(edge.end.x),
                     double(edge.end.y));
}
} // namespace

// --- vertices and edges ------------------------------------------------------------------------------------

ConsoleMethod(ScriptEncounter, getTriggerVert, const char*, 4, 4, "")
{
   // Declared before any other local so that its lifetime covers the lookup, the vertex sums and
   // the formatting. The two counting methods do no float work and go without it.
   SimFloatEnvironmentScope floats;
   GameTrigger* zone = namedZone(object, "getTriggerVert", argv[2]);
   // A missing zone is folded into the same -1 as a bad index. One test then covers both failures,
   // and each has already printed its own line.
   const S32 i = zone ? vertexIndex(*zone, "getTriggerVert", argv[3]) : -1;
   if (i < 0)
      return "";
   const Point2F p = unscaledVert(*zone, i);
   return returnText("%g %g", double(p.x), double(p.y));
}

ConsoleMethod(ScriptEncounter, getTriggerVertCount, S32, 3, 3, "")
{
   GameTrigger* zone = namedZone(object, "getTriggerVertCount", argv[2]);
   // A missing zone counts as zero vertices, so a script loop over the count simply does not run.
   return zone ? S32(zone->outline.size()) : 0;
}

ConsoleMethod(ScriptEncounter, getTriggerVertAngle, F32, 4, 4, "")
{
   SimFloatEnvironmentScope floats;
   GameTrigger* zone = namedZone(object, "getTriggerVertAngle", argv[2]);
   const S32 i = zone ? vertexIndex(*zone, "getTriggerVertAngle", argv[3]) : -1;
   if (i < 0)
      return -1.0f;
   // Both vectors start at the vertex and point to its neighbours, so the result is the angle
   // between the two edges at the corner, not the change of heading when walking the outline. For
   // a vertex at (0,0) with neighbours (0,10) and (10,0) the vectors are (0,10) and (10,0), a
   // right angle.
   const Point2F v = unscaledVert(*zone, i);
   Point2F toPrevious = unscaledVert(*zone, zone->prevVertIndex(i)) - v;
   Point2F toNext = unscaledVert(*zone, zone->nextVertIndex(i)) - v;
   return GameMath::angleBetween2D(toPrevious, toNext);
}

ConsoleMethod(ScriptEncounter, getTriggerEdge1, const char*, 4, 4, "")
{
   SimFloatEnvironmentScope floats;
   GameTrigger* zone = namedZone(object, "getTriggerEdge1", argv[2]);
   const S32 i = zone ? vertexIndex(*zone, "getTriggerEdge1", argv[3]) : -1;
   if (i < 0)
      return "";
   // Edge ends come from getWorldSpaceVert, whereas getTriggerVert adds origin and outline point
   // itself and leaves the scale out. Do not swap one for the other in scripts that deal with
   // scaled zones.
   const Point2F p = zone->getWorldSpaceVert(i);
   return returnText("%g %g", double(p.x), double(p.y));
}

ConsoleMethod(ScriptEncounter, getTriggerEdge2, const char*, 4, 4, "")
{
   SimFloatEnvironmentScope floats;
   GameTrigger* zone = namedZone(object, "getTriggerEdge2", argv[2]);
   const S32 i = zone ? vertexIndex(*zone, "getTriggerEdge2", argv[3]) : -1;
   if (i < 0)
      return "";
   // Edge i runs from vertex i to its successor. nextVertIndex is needed instead of i + 1, which
   // would lie past the end of the outline for the last vertex.
   const Point2F p = zone->getWorldSpaceVert(zone->nextVertIndex(i));
   return returnText("%g %g", double(p.x), double(p.y));
}

ConsoleMethod(ScriptEncounter, getTriggerEdgeCount, S32, 3, 3, "")
{
   GameTrigger* zone = namedZone(object, "getTriggerEdgeCount", argv[2]);
   // The outline is closed, so it has as many edges as vertices, and the edge methods accept the
   // same index range as the vertex methods.
   return zone ? S32(zone->outline.size()) : 0;
}

ConsoleMethod(ScriptEncounter, createWallFromTrigger, void, 4, 4, "")
{
   SimFloatEnvironmentScope floats;
   GameTrigger* zone = namedZone(object, "createWallFromTrigger", argv[2]);
   if (!zone)
      return;
   // Not tested again: namedZone returns a zone only when the encounter exists.
   Encounter* encounter = object->getEncounter();
   encounter->terrain->walls.push_back(zone->createWall(flagArg(argv[3]), false, false));
   // The revision is taken after the wall is in the list, in the same order as
   // doExtendedWallInZone.
   encounter->terrain->takeNewRevision();
}

ConsoleMethod(ScriptEncounter, complexTriggerAddVert, void, 4, 4, "")
{
   // Points gather in this object's generator state in call order. No encounter is needed and no
   // zone is built here.
   levelGenStateOf(*object).pendingComplexVerts.push_back(Point2F(floatArg(argv[2]), floatArg(argv[3])));
}

// --- containment -------------------------------------------------------------------------------------------

ConsoleMethod(ScriptEncounter, doesRectCollideWithNoRecurseZone, bool, 6, 6, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return false;
   const RectF rect(floatArg(argv[2]), floatArg(argv[3]), floatArg(argv[4]), floatArg(argv[5]));
   // The flag is tested before the geometry, so unflagged zones cost no overlap test, and the
   // first hit ends the search.
   for (GameTrigger* trigger : encounter->triggers)
      if (trigger->noRecurseHere && trigger->overlapsRect(rect))
         return true;
   return false;
}

ConsoleMethod(ScriptEncounter, isPointInsideNoRecurseZone, bool, 4, 4, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return false;
   const Point2F point(floatArg(argv[2]), floatArg(argv[3]));
   // Same search as for the rectangle, with a point test instead. Without an encounter the answer
   // is a silent false.
   for (GameTrigger* trigger : encounter->triggers)
      if (trigger->noRecurseHere && trigger->containsPoint(point))
         return true;
   return false;
}

ConsoleMethod(ScriptEncounter, doesTriggerContainTrigger, bool, 4, 4, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("No encounter loaded");
      return false;
   }
   GameTrigger* outer = findOrComplain(encounter, "doesTriggerContainTrigger", argv[2]);
   // The second name is looked up only when the first was found, so at most one missing name is
   // reported. A non-null inner therefore implies a non-null outer, which the return below relies
   // on.
   GameTrigger* inner = outer ? findOrComplain(encounter, "doesTriggerContainTrigger", argv[3]) : nullptr;
   return inner && outer->containsTrigger(*inner);
}

ConsoleMethod(ScriptEncounter, triggersIntersect, bool, 4, 4, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("No encounter loaded");
      return false;
   }
   GameTrigger* a = findOrComplain(encounter, "triggersIntersect", argv[2]);
   GameTrigger* b = a ? findOrComplain(encounter, "triggersIntersect", argv[3]) : nullptr;
   // Testing b is enough, since b is looked up only after a was found.
   return b && a->overlapsTrigger(*b);
}

// --- moving and turning ------------------------------------------------------------------------------------

ConsoleMethod(ScriptEncounter, moveTriggerAndContentsByAmount, void, 5, 5, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("No encounter loaded");
      return;
   }
   // The two numbers are an offset, not a destination: 10 and 0 shift the zone and what lies
   // inside it by 10 along x, wherever it stands.
   if (GameTrigger* zone = findOrComplain(encounter, "moveTriggerAndContentsTo", argv[2]))
      object->moveTriggerAndContents(zone, Point2F(floatArg(argv[3]), floatArg(argv[4])));
}

ConsoleMethod(ScriptEncounter, wriggleTriggerContentsWithinOtherTrigger, void, 4, 4, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("No encounter loaded");
      return;
   }
   GameTrigger* a = findOrComplain(encounter, "wriggleTriggerContentsWithinOtherTrigger", argv[2]);
   GameTrigger* b =
       a ? findOrComplain(encounter, "wriggleTriggerContentsWithinOtherTrigger", argv[3]) : nullptr;
   if (!b)
      return;
   // Both draws come first, y before x.
   const F32 r1 = Platform::randomUnitFloat();
   // Swapping the two draws would give each axis the other's number and change the result for the
   // same random sequence.
   const F32 r2 = Platform::randomUnitFloat();
   // Places a's box at a random height within b's box. With a at y 10 and 20 high, b at y 100 and
   // 60 high, and a draw of 0.5, dy is 0.5 * 40 + 100 - 10 = 110, so a spans 120 to 140 inside 100
   // to 160. If a is the taller one, the difference turns negative and a covers b's span instead.
   // Only the boxes count here, not the outlines.
   const F32 dy = r1 * (b->rect.extent.y - a->rect.extent.y) + b->rect.point.y - a->rect.point.y;
   const F32 dx = r2 * (b->rect.extent.x - a->rect.extent.x) + b->rect.point.x - a->rect.point.x;
   object->moveTriggerAndContents(a, Point2F(dx, dy));
}

ConsoleMethod(ScriptEncounter, rotateTriggerByAngleAroundCenter, void, 4, 4, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return;
   // Works on the zone alone and does not go through walls, objects and units as
   // moveTriggerAndContents does.
   if (GameTrigger* zone = findOrComplain(encounter, "rotateTriggerByAngleAroundCenter", argv[2]))
      zone->rotateAboutBoxCentre(floatArg(argv[3]));
}

ConsoleMethod(ScriptEncounter, rotateTriggerByAngleAroundPoint, void, 6, 6, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return;
   // Scripts pass the angle first and then the point, while rotateOutlineAbout takes the point
   // first, hence the crossed argument order.
   if (GameTrigger* zone = findOrComplain(encounter, "rotateTriggerByAngleAroundPoint", argv[2]))
      zone->rotateOutlineAbout(Point2F(floatArg(argv[4]), floatArg(argv[5])), floatArg(argv[3]), false, 1.0f);
}

// --- edge queries and extended walls -----------------------------------------------------------------------

ConsoleMethod(ScriptEncounter, calcFourLongestEdgesOfTrigger, void, 5, 5, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("calcFourLongestEdgesOfTrigger: No encounter loaded");
      return;
   }
   // Matched by prefix, so the script may give just the beginning of a name, unlike the exact
   // lookup in doExtendedWallsForZone.
   GameTrigger* zone = encounter->findTriggerWithPrefix(argv[2]);
   if (!zone)
   {
      Con::errorPrintf("calcFourLongestEdgesOfTrigger: No trigger named: %s", argv[2]);
      return;
   }
   // The edges are not returned but left in this object's generator state, where
   // getXLongestTriggerEdge reads them. Scripts must therefore make this call first.
   zone->calcFourLongestEdges(levelGenStateOf(*object).longestTriggerEdges, flagArg(argv[3]), intArg(argv[4]),
                              *encounter);
}

ConsoleMethod(ScriptEncounter, getXLongestTriggerEdge, const char*, 3, 3, "")
{
   const Vector<TriggerEdge>& edges = levelGenStateOf(*object).longestTriggerEdges;
   const S32 index = intArg(argv[2]);
   // While the list is empty even index 0 is refused. Negative indexes take the same error line.
   if (index < 0 || index >= S32(edges.size()))
   {
      Con::errorPrintf("getXLongestTriggerEdge: id is too large: %i", index);
      return "";
   }
   return edgeText(edges[U32(index)]);
}

ConsoleMethod(ScriptEncounter, getTriggerEdgeOnSide, const char*, 5, 5, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("getTriggerEdgeOnSide: No encounter loaded");
      return "";
   }
   GameTrigger* zone = encounter->findTriggerWithPrefix(argv[2]);
   if (!zone)
   {
      Con::errorPrintf("getTriggerEdgeOnSide: No trigger named: %s", argv[2]);
      return "";
   }
   // Worked out from the zone on every call, so it needs no earlier calcFourLongestEdgesOfTrigger
   // and does not touch the stored edges.
   return edgeText(zone->edgeOnSide(Point2F(floatArg(argv[3]), floatArg(argv[4]))));
}

ConsoleMethod(ScriptEncounter, doExtendedWallsForZone, void, 3, 3, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("doExtendedWallsForZone: No encounter loaded");
      return;
   }
   GameTrigger* zone = encounter->findTrigger(argv[2]);
   if (!zone)
   {
      Con::errorPrintf("doExtendedWallsForZone: no zone names %s", argv[2]);
      return;
   }
   // The named zone is the container: walls rise from the flagged zones inside it, not from
   // itself. Those zones keep their stretched outlines, so a repeated call starts from the
   // stretched shapes.
   LevelGen::doExtendedWallsForZone(*encounter, *zone);
}
