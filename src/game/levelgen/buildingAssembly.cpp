// From subdivided zones to a floor plan: rooms, cut-ins and removed rooms, the foyer space left
// between them, the list of distinct wall edges, and rooms grouped into buildings with the
// building zones made from their joined outlines.

#include "game/levelgen/buildingAssembly.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "core/util/str.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/levelPreparation.h"
#include "game/encounter/scriptEncounter.h"
#include "game/gameVariables.h"
#include "game/levelgen/complexRecurse.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/levelgen/levelGenSettings.h"
#include "game/world/gameTerrain.h"
#include "game/world/polygonBuilder.h"
#include "game/world/polygonSet.h"
#include "game/world/wallBase.h"
#include "platform/platform.h"

#include <cmath>
#include <cstring>
#include <strings.h>

using LevelPrep::hasPrefix;

namespace
{
// Turns the zones of one subdivided building area into room records, wall edges and buildings. The
// pass sorts zones into rooms and cut-ins, makes foyers of the space left, spreads road contact
// between cut-ins and splits outlines into wall edges, all in a local frame. The result is then
// shifted by the stored origin into world space, and rooms are grouped by recursion over the edges
// they share. Records and edges refer to one another by index, so their order must hold once they
// are linked. Edge types and the rooms' edge ids must be set before grouping.
struct EdgeFrame
{
   Point2F mid;
   Point2F n;
};

/// Midpoint and unit right-hand normal of edge i in world space.
EdgeFrame edgeFrame(const GameTrigger& zone, S32 i)
{
   const Point2F a = zone.getWorldSpaceVert(i);
   const Point2F b = zone.getWorldSpaceVert(zone.nextVertIndex(i));
   EdgeFrame frame;
   frame.mid = (a + b) * 0.5f;
   // An edge from (0,0) to (10,0) gives the middle (5,0) and the normal (0,-1). Whether that
   // points out of the zone is left to the callers to test.
   frame.n = Point2F(b.y - a.y, -(b.x - a.x));
   frame.n.normalizeGuarded();
   return frame;
}

/// The probe 20 units off the edge on the side away from the zone.
Point2F outerProbe(const GameTrigger& zone, S32 i)
{
   const EdgeFrame frame = edgeFrame(zone, i);
   // Containment, not winding, picks the side: if the point 20 units against the normal lies in
   // the zone, the probe goes 20 units along the normal instead.
   const Point2F inward = frame.mid - frame.n * 20.0f;
   return zone.containsPoint(inward) ? frame.mid + frame.n * 20.0f : inward;
}

void moveWall(WallBase& wall, const Point2F& d)
{
   wall.position += d;
   wall.updateWorldRect();
   wall.buildWorldEdges();
}

Vector<Point2F> counterClockwise(Vector<Point2F> points)
{
   if (!isPositiveWinding(points))
      reversePoints(points);
   return points;
}

/// The room across the edge from the given one.
S32 otherRoom(const ComplexRecurseState& state, const WallEdgeRecord& edge, const ComplexRoomRecord& room)
{
   // If the first index is -1 or names another room, the given room is taken to be the second. The
   // answer may then be -1, which recordAt turns into null.
   const bool firstIsThis = edge.room1 >= 0 && U32(edge.room1) < state.roomRecords.size() &&
                            state.roomRecords[U32(edge.room1)].index == room.index;
   return firstIsThis ? edge.room2 : edge.room1;
}

// The pointer leads into the vector and holds until that changes size. gatherBuilding and walkRoom
// keep such pointers across their recursion, which works because neither adds or removes records
// or edges.
ComplexRoomRecord* recordAt(ComplexRecurseState& state, S32 index)
{
   return index >= 0 && U32(index) < state.roomRecords.size() ? &state.roomRecords[U32(index)] : nullptr;
}

WallEdgeRecord* edgeAt(ComplexRecurseState& state, S32 id)
{
   return id >= 0 && U32(id) < state.wallEdges.size() ? &state.wallEdges[U32(id)] : nullptr;
}

/// Zones named "<prefix>_<count>_<building>" from the union of the builder's outer contours.
GameTrigger* zonesFromBuilder(PolygonBuilder*& builder, Encounter& encounter, const char* prefix, S32 count,
                              S32 index)
{
   GameTrigger* made = nullptr;
   if (!builder)
      return made;
   PolygonSet set;
   builder->buildUnion(set, gDefaultStrictSimple);
   Vector<ContourPolygon> contours;
   getContourPolygons(set, contours);
   // A union in several separate parts yields one zone per part, all under the same name, and the
   // last one is returned.
   for (const ContourPolygon& contour : contours)
   {
      if (contour.isHole)
         continue;
      Vector<Point2F> points;
      for (S32 i = 0; i < contour.count; i++)
         points.push_back(contour.points[i]);
      const String name = String::formatted("%s_%i_%i", prefix, count, index);
      made = new GameTrigger(name.chars(), points);
      encounter.pushTrigger(made);
   }
   // Clearing the caller's pointer keeps the BuildingPass destructor from deleting the builder
   // again and makes a second call return null.
   delete builder;
   builder = nullptr;
   return made;
}
} // namespace

namespace LevelGen
{
// Where zones overlap the first record wins, so rooms and cut-ins from sortZones are found before
// the foyers makeFoyers appends.
S32 roomRecordAt(const ComplexRecurseState& state, const Point2F& point)
{
   for (U32 i = 0; i < state.roomRecords.size(); i++)
   {
      const GameTrigger* zone = state.roomRecords[i].zone;
      if (zone && zone->containsPoint(point))
         return S32(i);
   }
   return -1;
}

// Cuts overlapping collinear edges at each other's ends, so that a stretch shared by two rooms
// becomes one edge. Indexes from first up to, but not including, last are compared, which lets the
// recursion skip edges already checked. New edges shorter than 1 are dropped.
void insertWallEdge(Vector<WallEdgeRecord>& edges, WallEdgeRecord edge, S32 first, S32 last)
{
   if ((edge.b - edge.a).len() < 1.0f)
      return;
   last = std::min(last, S32(edges.size()));
   for (S32 k = std::max(first, 0); k < last; k++)
   {
      WallEdgeRecord& existing = edges[U32(k)];
      Point2F c = existing.a;
      Point2F d = existing.b;
      bool swapped = false;
      if (!segmentsAligned(edge.a, edge.b, c, d, &swapped, 0.995f, nullptr))
         continue;
      Point2F c2 = existing.a;
      Point2F d2 = existing.b;
      const bool strict = segmentsAligned(edge.a, edge.b, c2, d2, nullptr, 0.999f, nullptr);
      // Both edges must run the same way for the distances below to compare. The new one is
      // turned; the stored one keeps its direction.
      if (swapped)
         std::swap(edge.a, edge.b);

      Point2F dir = edge.b - edge.a;
      dir.normalizeGuarded();
      const Point2F ea0 = existing.a - edge.a;
      // The origin is whichever start comes first, so na or ea is 0. An existing edge from 0 to 10
      // and a new one from 4 to 6 give ea 0, eb 10, na 4 and nb 6.
      const Point2F o = ea0.x * dir.x + ea0.y * dir.y > 0.0f ? edge.a : existing.a;
      const F32 na = (edge.a - o).len();
      const F32 nb = (edge.b - o).len();
      const F32 ea = (existing.a - o).len();
      const F32 eb = (existing.b - o).len();
      // Edges that merely touch end to end do not overlap: 0 to 4 and 4 to 10 both stay whole.
      if (!(ea < nb && na < eb))
         continue;
      // An overlap that passes only the looser 0.995 test, or matches at both ends to within 0.1,
      // counts as the same wall, and the new edge is dropped.
      if (!strict || (std::fabs(na - ea) < 0.1f && std::fabs(nb - eb) < 0.1f))
         return;

      WallEdgeRecord p1 = edge;
      WallEdgeRecord p2 = edge;
      // Same start, existing edge longer: 0 to 10 against a new 0 to 4 shrinks to 4 to 10, and the
      // new edge is appended whole below. The next branch mirrors this for a shared end.
      if (na == ea && eb > nb)
         existing.a = edge.b;
      else if (na > ea && nb == eb)
         existing.b = edge.a;
      else if (na == ea && nb > eb)
      {
         // Same start, new edge longer: a new 0 to 10 against 0 to 4 carries on as 4 to 10 and is
         // compared with the edges that follow.
         edge.a = existing.b;
         continue;
      }
      else if (nb == eb && na < ea)
      {
         edge.b = existing.a;
         continue;
      }
      else if (ea < na && eb < nb)
      {
         // Existing 0 to 6 and new 4 to 10 become 0 to 4, 4 to 6 and 6 to 10.
         p1.a = edge.a;
         p1.b = existing.b;
         p2.a = existing.b;
         p2.b = edge.b;
         existing.b = edge.a;
      }
      else if (ea < na && eb > nb)
      {
         // Existing 0 to 10 around a new 4 to 6: the pieces 0 to 4 and 6 to 10 must be taken
         // before the existing ends are overwritten with 4 and 6.
         p1.a = existing.a;
         p1.b = edge.a;
         p2.a = edge.b;
         p2.b = existing.b;
         existing.a = edge.a;
         existing.b = edge.b;
      }
      else if (ea > na && eb < nb)
      {
         p1.a = edge.a;
         p1.b = existing.a;
         p2.a = existing.b;
         p2.b = edge.b;
      }
      else
      {
         // What remains is a new edge that starts first and ends inside: new 0 to 6 and existing 4
         // to 10 become 0 to 4, 4 to 6 and 6 to 10.
         p1.a = edge.a;
         p1.b = existing.a;
         p2.a = existing.a;
         p2.b = edge.b;
         existing.a = edge.b;
      }
      const bool appendsEdge = (na == ea && eb > nb) || (na > ea && nb == eb);
      if ((existing.b - existing.a).len() < 1.0f)
      {
         // A remainder under 1 is removed. Stepping k and last back keeps the range on the same
         // edges after the erase.
         edges.erase(U32(k));
         k--;
         last--;
      }
      if (appendsEdge)
      {
         edges.push_back(edge);
         return;
      }
      // Edges up to k have been dealt with, so the pieces continue from the next one. Pieces
      // shorter than 1 vanish at the top of the call.
      insertWallEdge(edges, p1, k + 1, last);
      insertWallEdge(edges, p2, k + 1, last);
      return;
   }
   edges.push_back(edge);
}

// Grows a building depth first from one room, opening a door in each undecided internal edge it
// crosses. doorCount and building are shared by the whole recursion, and fromEdge is null for the
// first room.
void gatherBuilding(ComplexRecurseState& state, ComplexRoomRecord& room, S32& doorCount,
                    BuildingRecord& building, const LevelGenSettings& settings,
                    const WallEdgeRecord* fromEdge)
{
   if (room.isFoyer || room.isCutIn || room.inBuilding || room.solid || room.closed || !room.zone)
      return;
   // Set before the recursion, so that neighbours do not lead back here.
   room.inBuilding = true;
   if (building.totalRooms == 0 && !building.outlineBuilder)
   {
      building.outlineBuilder = new PolygonBuilder();
      building.outlineBuilder->reset();
      building.shrunkBuilder = new PolygonBuilder();
      building.shrunkBuilder->reset();
   }
   room.buildingIndex = building.index;
   // The id list is capped at kMaxRooms, while totalRooms goes on counting.
   if (building.roomCount < BuildingRecord::kMaxRooms)
      building.roomIds[building.roomCount++] = room.index;
   building.totalRooms++;

   building.outlineBuilder->addContour(counterClockwise(room.zone->getWorldOutline()), true);
   building.shrunkBuilder->addContour(counterClockwise(room.zone->offsetOutlineFromCentre(-9.0f)), true);
   if (fromEdge)
   {
      const Point2F s = fromEdge->a;
      const Point2F e = fromEdge->b;
      Point2F t = e - s;
      t.normalizeGuarded();
      const Point2F n(t.y, -t.x);
      building.outlineBuilder->addContour(
          counterClockwise(quadPoints(s + n * 32.0f, e + n * 32.0f, e - n * 32.0f, s - n * 32.0f)), true);
      // Shrunk neighbours no longer meet, so this quad bridges them. It reaches 32 units to both
      // sides of the edge and stops 9 short of its ends: an edge 60 long gives a quad 42 long and
      // 64 deep.
      building.shrunkBuilder->addContour(
          counterClockwise(quadPoints(s + n * 32.0f + t * 9.0f, e + n * 32.0f - t * 9.0f,
                                      e - n * 32.0f - t * 9.0f, s - n * 32.0f + t * 9.0f)),
          true);
   }

   // roomCount already includes this room, so the limit on foyer doors is 1 for the first room, 2
   // for the second to fourth and 3 after that. One call adds at most one such door.
   const S32 allowed = building.roomCount < 2 ? 1 : building.roomCount <= 4 ? 2 : 3;
   if (doorCount < allowed || settings.everyRoomMustHaveFoyerDoor)
      for (S32 i = 0; i < room.edgeCount; i++)
      {
         WallEdgeRecord* edge = edgeAt(state, room.edgeIds[i]);
         if (edge && !edge->tooShort && edge->type == WallEdgeFoyer)
         {
            edge->opening = OpeningDoor;
            edge->flag = true;
            doorCount++;
            break;
         }
      }

   // Stops this room from spreading. Rooms higher up the recursion that are still going through
   // their edges can add more, so 7 is not a hard maximum.
   if (building.roomCount >= 7)
      return;
   for (S32 i = 0; i < room.edgeCount; i++)
   {
      WallEdgeRecord* edge = edgeAt(state, room.edgeIds[i]);
      if (!edge || edge->tooShort || edge->opening != OpeningUndecided || edge->type != WallEdgeInternal)
         continue;
      ComplexRoomRecord* other = recordAt(state, otherRoom(state, *edge, room));
      if (!other || other->inBuilding)
         continue;
      edge->opening = OpeningDoor;
      gatherBuilding(state, *other, doorCount, building, settings, edge);
   }
}

// Opens a door towards each neighbour not walked yet, depth first, so two rooms already reached
// get no extra door from it. Unlike gatherBuilding it also passes through foyers and cut-ins, and
// it can go through doors made earlier.
void walkRoom(ComplexRecurseState& state, ComplexRoomRecord& room, const WallEdgeRecord* fromEdge)
{
   if (room.walked || room.solid || room.closed)
      return;
   room.walked = true;
   S32 steps = 0;
   for (S32 i = 0; i < room.edgeCount; i++)
   {
      WallEdgeRecord* edge = edgeAt(state, room.edgeIds[i]);
      if (!edge || edge->tooShort || (edge->opening != OpeningUndecided && edge->opening != OpeningDoor))
         continue;
      switch (edge->type)
      {
      case WallEdgeBorder:
      case WallEdgeExternal:
      case WallEdgeFoyerBorder:
      case WallEdgeFoyerExternal:
      case WallEdgeCutInBorder:
      case WallEdgeCutInExternal:
         continue;
      default:
         break;
      }
      if (edge->room1 == -1 || edge->room2 == -1)
         continue;
      ComplexRoomRecord* other = recordAt(state, otherRoom(state, *edge, room));
      if (!other || other->walked)
         continue;
      edge->opening = OpeningDoor;
      steps++;
      walkRoom(state, *other, edge);
   }
   // A starting room that led nowhere is unmarked again, so a later walk may still enter it.
   if (!fromEdge && steps == 0)
      room.walked = false;
}

// Gathering must be finished, since the builders are used up here. Without a builder or an outer
// contour the building's zone fields stay as they were.
void createBuildingZones(ComplexRecurseState& state, Encounter& encounter, BuildingRecord& building)
{
   if (GameTrigger* zone = zonesFromBuilder(building.outlineBuilder, encounter, "gen_building",
                                            state.complexRecurseCount, building.index))
      building.zone = zone;
   if (GameTrigger* zone = zonesFromBuilder(building.shrunkBuilder, encounter, "shrunk_gen_building",
                                            state.complexRecurseCount, building.index))
      building.shrunkZone = zone;
}

// The table needs one entry per edge type in enum order: type 7 gives group 6, type 12 gives group
// 7, and types 6 and 11 give -1.
S32 settingsGroupOfEdgeType(S32 type)
{
   // Indexes into LevelGenSettings::kWallKindNames; -1 for the two types that have no wall.
   static const S32 groups[] = {0, 1, 2, 3, 4, 5, -1, 6, 8, 9, 10, -1, 7, 11};
   if (type < 0 || type > WallEdgeInternalCutInFoyer)
      return -1;
   return groups[type];
}
} // namespace LevelGen

BuildingPass::BuildingPass(ScriptEncounter& scriptEncounter, GameTrigger& buildingZone,
                           LevelGenSettings& passSettings, Lot* passLot, bool open, bool wallOwn)
    : script(scriptEncounter), state(LevelGen::complexRecurseStateOf(scriptEncounter)),
      encounter(*scriptEncounter.getEncounter()), zone(buildingZone), settings(passSettings), lot(passLot),
      scriptAlive(&scriptEncounter), settingsAlive(&passSettings), openToOwnLot(open), wallOwnLot(wallOwn)
{
}

// Frees builders that were not turned into zones; those used by createBuildingZones are null by
// now.
BuildingPass::~BuildingPass()
{
   for (BuildingRecord& building : buildings)
   {
      delete building.outlineBuilder;
      delete building.shrunkBuilder;
   }
}

void BuildingPass::sortZones()
{
   const Point2F origin = state.complexRecurseOrigin;
   for (U32 z = 0; z < state.complexRecurseZones.size(); z++)
   {
      GameTrigger* room = state.complexRecurseZones[z];
      // 400 is the area of a 20 by 20 room. A smaller zone gets no record, so makeFoyers does not
      // cut it out and its space goes to the foyer.
      if (room->getArea() < 400.0f)
         continue;
      const S32 edges = S32(room->outline.size());
      if (hasPrefix(room->name, "complexRecurseCutIn"))
      {
         bool facesRoad = false;
         for (S32 i = 0; i < edges && !facesRoad; i++)
            facesRoad = pointInAnyTrigger(outerProbe(*room, i) + origin, roads);
         // The zones are still in the local frame, while roads are tested in world space, hence
         // the added origin.
         CutInRecord cutIn;
         cutIn.zone = room;
         cutIn.index = S32(state.cutIns.size());
         cutIn.enclosed = !facesRoad;
         state.cutIns.push_back(cutIn);
         state.cutInZones.push_back(room);
         ComplexRoomRecord record;
         record.zone = room;
         // The index equals the record's position in roomRecords, which recordAt and otherRoom
         // depend on.
         record.index = S32(state.roomRecords.size());
         record.isCutIn = true;
         record.cutInEnclosed = !facesRoad;
         record.longestEdge = room->getLongestEdgeLength();
         state.roomRecords.push_back(record);
      }
      else if (hasPrefix(room->name, "complexRecurseRoom"))
      {
         bool onBorder = false;
         bool touchingBorder = false;
         if (settings.noRoomsOnBorder || settings.onlyRoomsOnBorder)
            for (S32 i = 0; i < edges; i++)
            {
               const EdgeFrame frame = edgeFrame(*room, i);
               // An edge is interior when the points 5 units to both sides of its middle lie in
               // the building zone. The first edge that fails this settles the matter.
               if (zone.containsPoint(frame.mid - frame.n * 5.0f) &&
                   zone.containsPoint(frame.mid + frame.n * 5.0f))
                  continue;
               if (settings.noRoomsOnBorder)
                  onBorder = true;
               else
                  touchingBorder = true;
               break;
            }
         // With both border settings on, touchingBorder stays false and every room is removed.
         bool removed = (settings.onlyRoomsOnBorder && !touchingBorder) || onBorder;
         if (!removed && settings.deleteRoomsPostGenChance > 0.0f)
            removed = Platform::randomUnitFloat() < settings.deleteRoomsPostGenChance;
         ComplexRoomRecord record;
         record.zone = room;
         record.index = S32(state.roomRecords.size());
         if (removed)
         {
            // A removed room keeps its record as a foyer. makeFoyers does not cut it out, so the
            // foyer space extends over it.
            record.isFoyer = true;
            record.longestEdge = room->getLongestEdgeLength();
         }
         else
            state.recurseRoomZones.push_back(room);
         state.roomRecords.push_back(record);
      }
   }
}

void BuildingPass::makeFoyers()
{
   PolygonBuilder builder;
   builder.reset();
   auto reversedWhenCounterClockwise = [](Vector<Point2F> points)
   {
      if (isPositiveWinding(points))
         reversePoints(points);
      return points;
   };
   builder.addContour(reversedWhenCounterClockwise(zone.getWorldOutline()), true);
   auto clipGrown = [&](const GameTrigger* area)
   {
      if (!area)
         return;
      // Growing a copy leaves the room its size. The extra 2 units close narrow gaps that would
      // otherwise become thin foyers.
      GameTrigger copy("whatever", *area);
      copy.growFromCentre(2.0f);
      builder.addContour(reversedWhenCounterClockwise(copy.getWorldOutline()), false);
   };
   for (const ComplexRoomRecord& record : state.roomRecords)
      if (!record.isFoyer && !record.isCutIn)
         clipGrown(record.zone);
   for (const CutInRecord& cutIn : state.cutIns)
      clipGrown(cutIn.zone);

   PolygonSet set;
   builder.buildPolygonSet(set, false, gDefaultStrictSimple);
   Vector<ContourPolygon> contours;
   getContourPolygons(set, contours);
   for (const ContourPolygon& contour : contours)
   {
      if (contour.isHole)
         continue;
      const S32 k = S32(state.roomRecords.size());
      const String name = String::formatted("complexFoyerRoom*%i*%i", k, Encounter::nextLevelGenId());
      Vector<Point2F> points;
      for (S32 i = 0; i < contour.count; i++)
         points.push_back(contour.points[i]);
      GameTrigger* foyer = new GameTrigger(name.chars(), points);
      encounter.pushTrigger(foyer);
      // Being in this list is what makes moveBack shift the foyer with the other zones.
      state.complexRecurseZones.push_back(foyer);
      ComplexRoomRecord record;
      record.zone = foyer;
      record.index = k;
      record.isFoyer = true;
      state.roomRecords.push_back(record);
   }
}

// Repeats until a whole sweep changes nothing: if A faces a road, B adjoins A and C adjoins B, all
// three end up not enclosed. It must end, because flags are only cleared here, and the last sweep
// has looked at every edge of the cut-ins still enclosed.
void BuildingPass::spreadRoadContact()
{
   bool cleared = true;
   while (cleared)
   {
      cleared = false;
      for (CutInRecord& cutIn : state.cutIns)
      {
         if (!cutIn.enclosed || !cutIn.zone)
            continue;
         // Once this sweep has cleared a flag, the rest are looked at on their first edge only.
         const S32 edges =
             cleared ? std::min<S32>(1, S32(cutIn.zone->outline.size())) : S32(cutIn.zone->outline.size());
         for (S32 i = 0; i < edges && cutIn.enclosed; i++)
         {
            const Point2F probe = outerProbe(*cutIn.zone, i);
            for (const CutInRecord& other : state.cutIns)
               if (&other != &cutIn && !other.enclosed && other.zone && other.zone->containsPoint(probe))
               {
                  cutIn.enclosed = false;
                  cleared = true;
                  break;
               }
         }
      }
   }
}

void BuildingPass::collectWallEdges()
{
   S32 actualRooms = 0;
   for (const ComplexRoomRecord& record : state.roomRecords)
      if (!record.isFoyer && !record.isCutIn)
         actualRooms++;
   Con::normalPrintf("N actual rooms: %i", actualRooms);
   // The count must exceed the threshold: with 3, rooms can be filled or closed from 4 rooms on.
   const bool mayFill = actualRooms > settings.nRoomsclosedRoomThreshold;
   for (U32 r = 0; r < state.roomRecords.size(); r++)
   {
      ComplexRoomRecord& record = state.roomRecords[r];
      if (!record.zone)
         continue;
      if (!record.isFoyer && !record.isCutIn && mayFill)
      {
         if (settings.solidRoomChance > 0.0f && Platform::randomUnitFloat() < settings.solidRoomChance)
         {
            record.zone->growFromCentre(2.0f);
            if (WallBase* wall = record.zone->createWall(false, false, false))
            {
               encounter.terrain->walls.push_back(wall);
               solidWalls.push_back(wall);
            }
            record.solid = true;
            // A solid room adds no edges of its own, though its neighbours still add theirs. A
            // closed room does add its edges.
            continue;
         }
         if (settings.closedRoomChance > 0.0f && Platform::randomUnitFloat() < settings.closedRoomChance)
            record.closed = true;
      }
      const GameTrigger& area = *record.zone;
      for (S32 i = 0; i < S32(area.outline.size()); i++)
      {
         WallEdgeRecord edge = WallEdgeRecord::between(area.getWorldSpaceVert(i),
                                                       area.getWorldSpaceVert(area.nextVertIndex(i)));
         edge.roomIndex = record.index;
         LevelGen::insertWallEdge(state.wallEdges, edge, 0, S32(state.wallEdges.size()));
      }
   }
}

// Must run once per pass, after the edges are collected, since a second call would shift the zones
// again. On false the caller must stop using the pass.
bool BuildingPass::moveBack()
{
   const Point2F origin = state.complexRecurseOrigin;
   zone.moveBy(origin);
   for (GameTrigger* area : state.complexRecurseZones)
      area->moveBy(origin);
   for (WallEdgeRecord& edge : state.wallEdges)
   {
      edge.a += origin;
      edge.b += origin;
   }
   // The walls of solid rooms were made in the local frame too.
   for (WallBase* wall : solidWalls)
      moveWall(*wall, origin);
   solidWalls.clear();

   // Read before any script runs, because the called function may delete the zone.
   const S32 zoneSerial = zone.serial;
   for (U32 i = 0; i < state.cutIns.size(); i++)
   {
      const CutInRecord& cutIn = state.cutIns[i];
      if (cutIn.enclosed || !cutIn.zone)
         continue;
      const char* argv[] = {"declareExternalCutInZone", script.getIdString(), cutIn.zone->name};
      Con::executeFunction(3, argv);
      if (!passStillValid(zoneSerial))
         return false;
   }
   return true;
}

void BuildingPass::groupBuildings(bool accumulate)
{
   for (U32 r = 0; r < state.roomRecords.size(); r++)
   {
      ComplexRoomRecord& record = state.roomRecords[r];
      if (record.isFoyer || record.isCutIn || record.solid || record.closed || record.inBuilding)
         continue;
      BuildingRecord building;
      building.index = S32(buildings.size());
      S32 doorCount = 0;
      // Stored before gathering, so the recursion fills the record in the list. The list does not
      // grow until the recursion returns.
      buildings.push_back(building);
      LevelGen::gatherBuilding(state, record, doorCount, buildings.last(), settings, nullptr);
   }
   for (U32 r = 0; r < state.roomRecords.size(); r++)
   {
      ComplexRoomRecord& record = state.roomRecords[r];
      if (!record.solid && !record.closed && !record.walked)
         LevelGen::walkRoom(state, record, nullptr);
   }
   Con::normalPrintf("*** N rooms: %i", S32(state.roomRecords.size()));
   for (BuildingRecord& building : buildings)
      LevelGen::createBuildingZones(state, encounter, building);
   if (accumulate)
   {
      // The buildings' room ids index this pass's room list; their readers index the accumulated
      // list, where this pass's rooms follow those of earlier passes.
      accumulatedRoomBase = S32(state.accumulatedRoomRecords.size());
      Vector<BuildingRecord>& kept = levelGenStateOf(script).accumulatedBuildings;
      // The builders are used up by now, so the copies share no pointers to them.
      kept = buildings;
      for (BuildingRecord& building : kept)
         for (S32 r = 0; r < building.roomCount; r++)
            building.roomIds[r] += accumulatedRoomBase;
   }
   if (!settings.deleteAllButBiggestBuilding || buildings.empty())
      return;

   U32 kept = 0;
   for (U32 b = 1; b < buildings.size(); b++)
      if (buildings[b].roomCount > buildings[kept].roomCount)
         kept = b;
   for (U32 b = 0; b < buildings.size(); b++)
   {
      if (b == kept)
         continue;
      buildings[b].discarded = true;
      for (S32 r = 0; r < buildings[b].roomCount; r++)
      {
         ComplexRoomRecord* room = recordAt(state, buildings[b].roomIds[r]);
         if (!room)
            continue;
         // Rooms of dropped buildings turn into foyer: outer walls switch to the foyer types, and
         // other edges lose their opening, even a door made above.
         room->isFoyer = true;
         for (S32 e = 0; e < room->edgeCount; e++)
         {
            WallEdgeRecord* edge = edgeAt(state, room->edgeIds[e]);
            if (!edge)
               continue;
            if (edge->type == WallEdgeExternal)
               edge->type = WallEdgeFoyerExternal;
            else if (edge->type == WallEdgeBorder)
               edge->type = WallEdgeFoyerBorder;
            else
               edge->opening = OpeningNone;
         }
      }
   }
}
