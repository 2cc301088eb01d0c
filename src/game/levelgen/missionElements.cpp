// Mission elements: once the building maker has made the buildings of a mission area, its rooms,
// doors, windows, low walls and the area's edge become named patrol routes (where units stand, look
// out, duck, lay mines or patrol), strip zones along the road-facing edges, and script fields that
// list the buildings and plain rooms. Free-space tests and sight casts run on the pather's state.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleInternal.h"
#include "core/strings/internTable.h"
#include "core/util/refBase.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/match/simFloatEnvironment.h"
#include "game/match/turnState.h"
#include "game/plans/order.h"
#include "game/plans/orders/unitStateOrders.h"
#include "game/plans/plan.h"
#include "game/world/angleGeometry.h"
#include "game/world/gameTerrain.h"
#include "game/world/objectBase.h"
#include "game/world/segmentHit.h"
#include "game/world/wallBase.h"
#include "platform/platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace MissionElementsImpl
{
// Applied after the windows are sorted by view length, so when there are more, the ones with the
// shortest views get no route.
constexpr S32 kMaxWindowLooks = 32;
/// Open-floor points are tried on a grid; a larger grid than this is refused.
constexpr S32 kMaxGridPoints = 65536;

Point2F midpointOf(const Point2F& a, const Point2F& b)
{
   return Point2F((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
}

/// A named plan of one waypoint; with a direction its patrol facing is that heading, truncated.
StrongRefPtr<Plan> onePoint(const Point2F& p, const Point2F* facing)
{
   StrongRefPtr<Plan> plan(new Plan());
   plan->addWaypoint(p, 0.0f);
   // Without a direction the plan keeps the facing it was built with. The cast drops the fraction,
   // so a heading of 89.9 becomes 89.
   if (facing)
      plan->patrolFacing = S32(GameMath::headingOf(*facing));
   return plan;
}

// One run over one mission area. The element makers share mTaken, the spots already given out, so
// the order in which they run decides which element wins a contested spot.
class Pass
{
public:
   Pass(ScriptEncounter& script, GameTrigger& area, TurnState& state)
       : mScript(script), mAlive(&script), mEncounter(script.getEncounter()), mAreaSerial(area.serial),
         mState(state), mRecurse(LevelGen::complexRecurseStateOf(script))
   {
   }

   /// Whether the caller, its encounter and the mission area are still there after a callback.
   bool valid() const
   {
      // The weak reference is tested first, since everything after it reads through the script.
      // The area is compared by serial, so a different trigger now held as the area does not pass.
      return mAlive && mAlive->getEncounter() == mEncounter && mRecurse.confluxNodeTrigger &&
             mRecurse.confluxNodeTrigger->serial == mAreaSerial && mEncounter->findTriggerBySerial(mAreaSerial);
   }

   // windowLooks comes first and has first claim on spots. It, doorLooks and backsToAWall both
   // read and extend mTaken; the other makers ignore it, so their points may coincide with a taken
   // one.
   void makeOpeningAndCoverElements()
   {
      windowLooks();
      windowDucks();
      doorLooks();
      minePoints();
      lowWallCover();
      backsToAWall();
      openFloorPoints();
   }

   void makeBuildingAndRoadElements()
   {
      // The list is fetched and its size read again on each turn, so no reference to it is held
      // across the work on a building.
      for (U32 b = 0; b < levelGenStateOf(mScript).accumulatedBuildings.size(); b++)
         makeBuildingElements(levelGenStateOf(mScript).accumulatedBuildings[b]);
      // Adding zones can run callbacks, so the patrols, which read the area again, follow only
      // when the zone step reports that the area is still there.
      if (roadEdgeZones())
         roadPatrols();
   }

private:
   GameTrigger& area() const { return *mRecurse.confluxNodeTrigger; }

   // The codes are compared as bare numbers: cover, wall and open-floor points need 1, and road
   // edges need 2.
   S32 region(const Point2F& p) { return LevelGen::classifyPointRegion(mScript, p, &area()); }

   /// Whether a wall or scenery object lies within the radius of the point.
   bool objectsNear(const Point2F& p, F32 radius) { return mState.queryRadius(p, radius, 1); }

   /// Whether a sight line along the segment is blocked (see-through objects pass it); 'nearest'
   /// gets the distance of the hit closest to the start.
   bool cast(const Point2F& from, const Point2F& to, F32* nearest = nullptr)
   {
      // The hits stay in the shared turn state, so they are read here at once, before another
      // query can replace them.
      const bool hit = mState.castSegment(from, to, nullptr, 1, false, true) && !mState.hits.empty();
      if (nearest)
      {
         *nearest = (to - from).len();
         // The segment's full length is the starting value, so an unblocked view reports that
         // length: 1000 for a cast of 1000 units.
         for (const SegmentHit& h : mState.hits)
            *nearest = std::min(*nearest, h.distance);
      }
      return hit;
   }

   // The comparison is strict: with a distance of 40, a spot exactly 40 away is still free.
   bool nearTaken(const Point2F& p, F32 distance) const
   {
      for (const Point2F& t : mTaken)
         if ((t - p).len() < distance)
            return true;
      return false;
   }

   // The format must take exactly one integer here, and two in the overload below. Names are cut
   // at 127 characters, and interning gives the plan a string that outlives the local buffer.
   void add(StrongRefPtr<Plan> plan, const char* format, S32 a)
   {
      char name[128];
      std::snprintf(name, sizeof(name), format, a);
      plan->name = gInternTable->intern(name);
      LevelGen::addPatrolRoute(mScript, plan.get());
   }

   void add(StrongRefPtr<Plan> plan, const char* format, S32 a, S32 b)
   {
      char name[128];
      std::snprintf(name, sizeof(name), format, a, b);
      plan->name = gInternTable->intern(name);
      LevelGen::addPatrolRoute(mScript, plan.get());
   }

   // --- openings and cover ---------------------------------------------------------------------------------

   void windowLooks()
   {
      // Makes a lookout at each window with an open view, then names them in order of view length.
      // The points are collected first because a rank is known only once all windows have been
      // measured.
      struct Look
      {
         Point2F p;
         Point2F n;
         S32 room;
         F32 h;
      };
      Vector<Look> sorted;
      for (const OpeningRecord& window : mRecurse.accumulatedWindows)
      {
         const Point2F p = window.probe;
         if (nearTaken(p, 40.0f) || objectsNear(p, 20.0f))
            continue;
         F32 h = 1000.0f;
         // A view blocked nearer than 60 is refused: a hit at 59 drops the window, one at 60 keeps
         // it with h = 60.
         if (cast(p, p + window.normal * 1000.0f, &h) && h < 60.0f)
            continue;
         // The spot is claimed even if the window later falls beyond the cap, so it still keeps
         // door looks and wall spots away.
         mTaken.push_back(p);
         U32 at = 0;
         // Insertion keeps the longest view first, and a new equal goes behind the older ones.
         // Views of 400, 900 and 400 end as 900, first 400, second 400.
         while (at < sorted.size() && sorted[at].h >= h)
            at++;
         sorted.insert(at, Look{p, window.normal, window.room, h});
      }
      // The second number in the name is the rank by view length, not the index of the window in
      // the record list.
      for (U32 i = 0; i < sorted.size() && S32(i) < kMaxWindowLooks; i++)
         add(onePoint(sorted[i].p, &sorted[i].n), "windowLook_%i_%i", sorted[i].room, S32(i));
   }

   void windowDucks()
   {
      // Here the number in the name is the window's own index, so skipped windows leave gaps in
      // the numbering.
      for (U32 j = 0; j < mRecurse.accumulatedWindows.size(); j++)
      {
         const OpeningRecord& window = mRecurse.accumulatedWindows[j];
         const Point2F p = window.probe;
         // The 60 units behind the window must be clear, because the unit faces that way, against
         // the normal. mTaken is not asked, so one window can have both a look and a duck route.
         if (objectsNear(p, 20.0f) || cast(p, p - window.normal * 60.0f))
            continue;
         const Point2F back = -window.normal;
         StrongRefPtr<Plan> plan = onePoint(p, &back);
         plan->addOrderAtEnd(new DuckOrder());
         add(plan, "windowDuckBehind_%i_%i", window.room, S32(j));
      }
   }

   void doorLooks()
   {
      for (U32 j = 0; j < mRecurse.accumulatedDoors.size(); j++)
      {
         const OpeningRecord& door = mRecurse.accumulatedDoors[j];
         const Point2F p = door.probe;
         // The door needs 80 clear units along its normal. Of two doors whose probes lie less than
         // 40 apart, only the first that passes gets a route, because its spot is claimed below.
         if (nearTaken(p, 40.0f) || cast(p, p + door.normal * 80.0f) || objectsNear(p, 20.0f))
            continue;
         add(onePoint(p, &door.normal), door.room == -1 ? "externalDoorLook_%i_%i" : "doorLook_%i_%i", door.room,
             S32(j));
         mTaken.push_back(p);
      }
   }

   void minePoints()
   {
      for (U32 j = 0; j < mRecurse.accumulatedDoors.size(); j++)
      {
         const OpeningRecord& door = mRecurse.accumulatedDoors[j];
         // The mine lies 150 units out from the door along its normal. The cast between the two
         // points rejects a spot with an obstruction in between.
         const Point2F q = door.probe + door.normal * 150.0f;
         if (cast(door.probe, q) || objectsNear(q, 20.0f))
            continue;
         // A door of no room gives "minePoint_-1_<j>".
         add(onePoint(q, nullptr), "minePoint_%i_%i", door.room, S32(j));
      }
   }

   /// The terrain's walls, then the encounter's scenery, with the see-through flag asked.
   Vector<ObjectBase*> coverObjects(bool seeThrough)
   {
      // Walls come before scenery, and callers number their routes in this order. An object is
      // judged by the region of its position alone, not by its whole outline.
      Vector<ObjectBase*> out;
      if (mEncounter->terrain)
         for (WallBase* wall : mEncounter->terrain->walls)
            if (wall->isSightPassable() == seeThrough && region(wall->getPosition()) == 1)
               out.push_back(wall);
      for (ObjectBase* object : mEncounter->objects)
         if (object->isScenery() && object->isSightPassable() == seeThrough && region(object->getPosition()) == 1)
            out.push_back(object);
      return out;
   }

   struct Candidate
   {
      Point2F a;
      Point2F d;
   };

   /// The candidate with the longest clear view (the first of equal ones); false when every view is
   /// blocked nearer than the least distance or the spot is crowded.
   bool chooseCandidate(const Vector<Candidate>& candidates, F32 least, Candidate& kept)
   {
      // Starting below zero lets any accepted view, even one of length 0, become the first best.
      // If nothing is accepted, 'kept' is left as it was and must not be used.
      F32 best = -1.0f;
      for (const Candidate& c : candidates)
      {
         if (objectsNear(c.a, 20.0f))
            continue;
         F32 m = 1000.0f;
         // With a least distance of 80, a view blocked at 79 is refused, one blocked at 300
         // competes as 300, and an open one counts as 1000.
         if (cast(c.a, c.a + c.d * 1000.0f, &m) && m < least)
            continue;
         if (m > best)
         {
            best = m;
            kept = c;
         }
      }
      return best >= 0.0f;
   }

   void lowWallCover()
   {
      S32 outCount = 0;
      S32 foyerCount = 0;
      // Each see-through object gives at most one route: a spot beside one of its edges, looking
      // across the object.
      for (ObjectBase* object : coverObjects(true))
      {
         Vector<Point2F> outline;
         object->getOutlinePoints(outline);
         const bool ccw = isPositiveWinding(outline);
         Vector<Candidate> candidates;
         for (U32 i = 0; i < outline.size(); i++)
         {
            const Point2F& p = outline[i];
            const Point2F& q = outline[i + 1 < outline.size() ? i + 1 : 0];
            // Edges shorter than 30 give no spot. The last vertex pairs with the first, so the
            // closing edge is tried too.
            if ((q - p).len() < 30.0f)
               continue;
            const Point2F u = guardedUnit(q - p);
            // The perpendicular that points out of the outline depends on the winding. For a
            // counter-clockwise outline, an edge running along (1, 0) gives s = (0, -1), which is
            // the outer side.
            const Point2F s = ccw ? Point2F(u.y, -u.x) : Point2F(-u.y, u.x);
            const Point2F mid = midpointOf(p, q);
            const Point2F a = mid + s * 30.0f;
            const Point2F b = mid - s * 30.0f;
            // The points 30 units to either side of the edge must both be in region 1. The unit
            // stands on the outer one and looks back along -s.
            if (region(a) == 1 && region(b) == 1)
               candidates.push_back(Candidate{a, -s});
         }
         Candidate kept;
         if (!chooseCandidate(candidates, 80.0f, kept))
            continue;
         // The spot is 30 outside the edge, so 70 along the view ends 40 past the edge on the far
         // side. The region there picks the name, and each name has its own counter.
         const S32 beyond = region(kept.a + kept.d * 70.0f);
         if (beyond == 2 || beyond == 3)
            add(onePoint(kept.a, &kept.d), "coverLookingOut_%i", outCount++);
         else
            add(onePoint(kept.a, &kept.d), "foyerBoxDeploy_%i", foyerCount++);
      }
   }

   void backsToAWall()
   {
      S32 count = 0;
      // Uses the objects that block sight. In contrast to the low walls, the unit looks away from
      // the object, along s, with the edge behind it.
      for (ObjectBase* object : coverObjects(false))
      {
         Vector<Point2F> corners;
         object->getOutlinePoints(corners);
         const bool ccw = isPositiveWinding(corners);
         Vector<Candidate> candidates;
         for (U32 i = 0; i < corners.size(); i++)
         {
            const Point2F& p = corners[i];
            const Point2F& q = corners[i + 1 < corners.size() ? i + 1 : 0];
            const Point2F u = guardedUnit(q - p);
            const Point2F s = ccw ? Point2F(u.y, -u.x) : Point2F(-u.y, u.x);
            const Point2F a = midpointOf(p, q) + s * 30.0f;
            if (region(a) != 1 || nearTaken(a, 40.0f))
               continue;
            // From 30 in front of the edge, going back 90 reaches 60 behind it. Regions 2 and 3
            // there rule the edge out; region 0 does so only for an edge shorter than 50, so one
            // of 40 fails and one of 60 passes.
            const S32 behind = region(a - s * 90.0f);
            if (behind == 2 || behind == 3 || (behind == 0 && (q - p).len() < 50.0f))
               continue;
            candidates.push_back(Candidate{a, s});
         }
         Candidate kept;
         if (!chooseCandidate(candidates, 250.0f, kept))
            continue;
         // Only the chosen spot is claimed, so the object's other candidates do not block spots
         // for later objects.
         mTaken.push_back(kept.a);
         add(onePoint(kept.a, &kept.d), "backToAWall_%i", count++);
      }
   }

   void openFloorPoints()
   {
      const RectF box = boundsOfPoints(area().getWorldOutline());
      const F32 columns = std::ceil(box.extent.x / 250.0f);
      const F32 rows = std::ceil(box.extent.y / 250.0f);
      // The count is kept in floats so that a huge area cannot overflow an integer, and the
      // negated test also refuses a NaN. The limit of 65536 equals 256 by 256 cells, a square
      // 64000 units wide.
      if (!(columns * rows <= F32(kMaxGridPoints)))
      {
         Con::errorPrintf("processForMissionElements: the mission area is too large for open floor points");
         return;
      }
      S32 count = 0;
      // The grid starts at the corner of the box and stops short of its far side. A width of 600
      // gives offsets 0, 250 and 500, the three columns counted above.
      for (F32 x = box.point.x; x < box.point.x + box.extent.x; x += 250.0f)
         for (F32 y = box.point.y; y < box.point.y + box.extent.y; y += 250.0f)
         {
            // The box can be larger than the area, so a grid point must also lie inside the
            // outline and in region 1.
            const Point2F p(x, y);
            if (area().containsPoint(p) && region(p) == 1)
               add(onePoint(p, nullptr), "randomFoyerPoint_%i", count++);
         }
   }

   // --- buildings, rooms and roads -------------------------------------------------------------------------

   ComplexRoomRecord* room(S32 index)
   {
      // Gives null for -1 or any index outside the list. The result points into the vector, so it
      // must not be kept while records are added.
      Vector<ComplexRoomRecord>& rooms = mRecurse.accumulatedRoomRecords;
      return index >= 0 && U32(index) < rooms.size() ? &rooms[U32(index)] : nullptr;
   }

   void makeRoomElements(ComplexRoomRecord& record)
   {
      if (record.skipRoomElements || !record.zone || record.zone->outline.empty())
         return;
      GameTrigger& zone = *record.zone;
      StrongRefPtr<Plan> patrol(new Plan());
      // Each waypoint is 50 units from a corner, against the vertex direction; the external
      // building patrol goes along that direction instead.
      for (S32 i = 0; i < S32(zone.outline.size()); i++)
         patrol->addWaypoint(zone.getWorldSpaceVert(i) - zone.getVertexAngleDirection(i, 0.5f) * 50.0f, 0.0f);
      // The first waypoint is repeated so that the path itself returns to the start, before the
      // order that is added at its end.
      patrol->addWaypoint(zone.getWorldSpaceVert(0) - zone.getVertexAngleDirection(0, 0.5f) * 50.0f, 0.0f);
      if (Order* order = createOrderOfType(OT_ReturnToStartOrder))
         patrol->addOrderAtEnd(order);
      add(patrol, "roomPatrol_%i_%i", record.index, 0);

      const Point2F c = zone.worldCentre();
      Point2F start, end;
      zone.getLongestEdge(start, end);
      const Point2F u = guardedUnit(end - start);
      // Four points 30 units from the centre: 0 and 1 along the longest edge, 2 and 3 across it.
      // With centre (100, 100) and an edge along (1, 0) they are (70, 100), (130, 100), (100, 130)
      // and (100, 70).
      record.miniPoints[0] = c - u * 30.0f;
      record.miniPoints[1] = c + u * 30.0f;
      record.miniPoints[2] = c + Point2F(-u.y, u.x) * 30.0f;
      record.miniPoints[3] = c + Point2F(u.y, -u.x) * 30.0f;
      record.miniPointCount = 4;
      const Point2F stands[2] = {record.miniPoints[0], record.miniPoints[1]};
      for (S32 k = 0; k < 2; k++)
         add(onePoint(stands[k], nullptr), "roomStand_%i_%i", record.index, k);
   }

   void makeBuildingElements(const BuildingRecord& given)
   {
      // Works on a copy, so the values stay usable even if the list that 'given' refers to is
      // reallocated meanwhile.
      const BuildingRecord building = given;
      if (building.discarded)
         return;
      // Rooms are handled before the zone check, so a building without a zone still gets room
      // elements, but neither building patrol.
      for (S32 r = 0; r < building.roomCount; r++)
         if (ComplexRoomRecord* record = room(building.roomIds[r]))
            makeRoomElements(*record);
      GameTrigger* zone = building.zone;
      if (!zone || zone->outline.empty())
         return;
      // Must happen before any vertex is read below. It acts on the zone itself, so the change
      // outlasts this method.
      if (building.isBaked && zone->rotation != 0.0f)
         zone->applyRotation(false);

      StrongRefPtr<Plan> external(new Plan());
      S32 k = 0;
      // About 42.4, the diagonal of a square with sides of 30.
      const F32 r = std::sqrt(1800.0f);
      for (S32 i = 0; i < S32(zone->outline.size()); i++)
      {
         const Point2F v = zone->getWorldSpaceVert(i);
         Point2F in = v - zone->getWorldSpaceVert(zone->prevVertIndex(i));
         Point2F out = zone->getWorldSpaceVert(zone->nextVertIndex(i)) - v;
         // Squared lengths are compared: a corner with a neighbouring edge shorter than 25 is
         // skipped (25 * 25 = 625). The next test skips corners where the outline hardly turns.
         if (in.lenSquared() < 625.0f || out.lenSquared() < 625.0f)
            continue;
         if (GameMath::angleBetween2D(in, out) < 10.0f)
            continue;
         Point2F p = v + zone->getVertexAngleDirection(i, 0.5f) * r;
         // A baked building takes the middle direction untested. Otherwise the middle is tried
         // first, then one direction towards each side, and the corner is left out if none lands
         // in region 1.
         if (!building.isBaked && region(p) != 1)
         {
            p = v + zone->getVertexAngleDirection(i, 0.166f) * r;
            if (region(p) != 1)
            {
               p = v + zone->getVertexAngleDirection(i, 0.833f) * r;
               if (region(p) != 1)
                  continue;
            }
         }
         external->addWaypoint(p, 0.0f);
         const Point2F s = v + zone->getVertexAngleDirection(i, 0.5f) * 60.0f;
         // The stand is tested separately, for baked buildings too, and is reached only if the
         // corner gave a waypoint. k counts the stands made, so their numbers have no gaps.
         if (region(s) == 1)
         {
            const Point2F facing = s - v;
            add(onePoint(s, &facing), "buildingExternalStand_%i_%i", building.index, k++);
         }
      }
      if (!external->edges.empty())
      {
         char name[128];
         std::snprintf(name, sizeof(name), "buildingExternalPatrol_%i_%i", building.index, 0);
         external->name = gInternTable->intern(name);
         LevelGen::closePatrolLoop(*external);
         LevelGen::addPatrolRoute(mScript, external.get());
      }
      internalPatrol(building);
   }

   // Walks from a random room through door neighbours, preferring unvisited ones, until as many
   // rooms as the building has are visited, no neighbour is usable or a limit is reached.
   void internalPatrol(const BuildingRecord& building)
   {
      if (building.roomCount <= 0)
         return;
      Vector<S32> visits;
      // One counter per room record of the whole area, because room ids index that list and not
      // the building's own.
      visits.setSize(mRecurse.accumulatedRoomRecords.size());
      for (U32 i = 0; i < visits.size(); i++)
         visits[i] = 0;
      S32 current = building.roomIds[Platform::randomIntBetween(0, building.roomCount - 1)];
      ComplexRoomRecord* record = room(current);
      if (!record || !record->zone)
         return;
      Vector<S32> visited;
      visited.push_back(current);
      // Indexing with the id is in range because room() has already returned a record for it;
      // neighbours are checked the same way below.
      visits[U32(current)]++;
      StrongRefPtr<Plan> patrol(new Plan());
      patrol->addWaypoint(record->zone->worldCentre(), 0.0f);
      // The walk also ends after a bounded number of steps: rooms whose centres coincide add no edge.
      for (S32 step = 0; step < 1000 && patrol->edges.size() < 100 && S32(visited.size()) < building.roomCount;
           step++)
      {
         S32 next = -1;
         for (S32 k = 0; k < record->doorNeighbourCount; k++)
         {
            const S32 neighbour = record->doorNeighbours[k];
            const ComplexRoomRecord* other = room(neighbour);
            if (neighbour == -1 || !other || !other->zone)
               continue;
            if (visits[U32(neighbour)] == 0)
            {
               next = neighbour;
               break;
            }
            // With no unvisited neighbour the least visited one is taken, the earlier on a tie:
            // visit counts of 2, 1 and 1 pick the second.
            if (next == -1 || visits[U32(neighbour)] < visits[U32(next)])
               next = neighbour;
         }
         if (next == -1)
            break;
         current = next;
         record = room(current);
         patrol->addWaypoint(record->zone->worldCentre(), 0.0f);
         // Tested before the counter goes up, so a room enters the list only on its first visit.
         if (visits[U32(current)] == 0)
            visited.push_back(current);
         visits[U32(current)]++;
      }
      char name[128];
      std::snprintf(name, sizeof(name), "buildingInternalPatrol_%i_%i", building.index, 0);
      patrol->name = gInternTable->intern(name);
      LevelGen::closePatrolLoop(*patrol);
      LevelGen::addPatrolRoute(mScript, patrol.get());
   }

   /// The two points at the distance inside the corners of the area's edge j (to its next vertex).
   void edgePoints(S32 j, F32 distance, Point2F& a, Point2F& b)
   {
      GameTrigger& z = area();
      const S32 k = z.nextVertIndex(j);
      a = z.getWorldSpaceVert(j) + z.getVertexAngleDirection(j, 0.833f) * distance;
      b = z.getWorldSpaceVert(k) + z.getVertexAngleDirection(k, 0.166f) * distance;
   }

   /// False when a callback took the caller, its encounter or the area away.
   bool roadEdgeZones()
   {
      S32 index = 0;
      // The count is fixed before the loop, because adding a zone can change the area; a different
      // count afterwards ends the work.
      const S32 n = S32(area().outline.size());
      for (S32 j = 0; j < n; j++)
      {
         Point2F a, b;
         edgePoints(j, 70.0f, a, b);
         if (region(a) != 2 || region(b) != 2)
            continue;
         Vector<Point2F> points;
         // Goes from the next vertex to vertex j, then to the inner point by j and the one by the
         // next vertex, so the strip's sides do not cross.
         points.push_back(area().getWorldSpaceVert(area().nextVertIndex(j)));
         points.push_back(area().getWorldSpaceVert(j));
         points.push_back(a);
         points.push_back(b);
         LevelGen::addIndexedMetaMissionZone(mScript, points, "mml_roadEdge", index++);
         // valid() has to come first, since area() reads through the trigger that a callback may
         // have removed.
         if (!valid() || S32(area().outline.size()) != n)
            return false;
      }
      return true;
   }

   void roadPatrols()
   {
      // Joins neighbouring road edges into one route. If edges 0, 1 and 3 qualify but 2 does not,
      // roadPatrol_0 covers the first two and roadPatrol_1 the last. A run that passes from the
      // last edge to edge 0 is split, as the walk starts at 0.
      S32 count = 0;
      StrongRefPtr<Plan> route(new Plan());
      auto finish = [&]()
      {
         // Several unsuitable edges in a row end here without using up a number.
         if (route->edges.empty())
            return;
         char name[128];
         std::snprintf(name, sizeof(name), "roadPatrol_%i", count++);
         route->name = gInternTable->intern(name);
         LevelGen::closePatrolLoop(*route);
         LevelGen::addPatrolRoute(mScript, route.get());
         // A fresh plan is needed because the old one has been handed over as a route, and more
         // waypoints would extend it.
         route = new Plan();
      };
      for (S32 j = 0; j < S32(area().outline.size()); j++)
      {
         Point2F a, b;
         edgePoints(j, 40.0f, a, b);
         if (region(a) == 2 && region(b) == 2)
         {
            for (F32 t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
               route->addWaypoint(a + (b - a) * t, 0.0f);
         }
         else
            finish();
      }
      // Registers the run still open when the last edge qualified.
      finish();
   }

   ScriptEncounter& mScript;
   // Cleared when the script object goes away, which the plain reference above cannot show;
   // valid() depends on it.
   WeakRefPtr<ScriptEncounter> mAlive;
   Encounter* mEncounter;
   S32 mAreaSerial;
   TurnState& mState;
   ComplexRecurseState& mRecurse;
   Vector<Point2F> mTaken;
};

/// The buildings and the plain rooms as script fields; no more than the fields hold.
void publishScriptFields(ScriptEncounter& script)
{
   LevelGenState& state = levelGenStateOf(script);
   const Vector<BuildingRecord>& buildings = state.accumulatedBuildings;
   const S32 limit = ScriptEncounter::kMaxBuildings;
   // Buildings beyond the limit are dropped from the end of the list, and the stored count never
   // exceeds the arrays.
   script.nScriptBuildings = std::min(S32(buildings.size()), limit);
   for (S32 i = 0; i < script.nScriptBuildings; i++)
   {
      const GameTrigger* zone = buildings[U32(i)].zone;
      script.scriptBuildingZone[i] = zone ? zone->name : gInternTable->emptyEntry();
      script.nScriptBuildingRooms[i] = buildings[U32(i)].roomCount;
   }
   script.nScriptRooms = 0;
   for (const ComplexRoomRecord& record : state.complexRecurse.accumulatedRoomRecords)
   {
      // Only rooms with a zone and none of these flags are listed. The limit is tested after this
      // filter, so rejected rooms use up no slot.
      if (record.isFoyer || record.isCutIn || record.skipRoomElements || record.isQuadrant || record.solid ||
          record.closed || !record.zone)
         continue;
      if (script.nScriptRooms >= ScriptEncounter::kMaxRooms)
         break;
      // The trigger, zone name and building id of a room share one index, so the three arrays must
      // be filled together before the count goes up.
      state.scriptRoomTriggers[script.nScriptRooms] = record.zone;
      script.scriptRoomZone[script.nScriptRooms] = record.zone->name;
      script.scriptRoomBuildingId[script.nScriptRooms] = record.buildingIndex;
      script.nScriptRooms++;
   }
}
} // namespace MissionElementsImpl

namespace LevelGen
{
void processForMissionElements(ScriptEncounter& script)
{
   ComplexRecurseState& recurse = complexRecurseStateOf(script);
   if (!recurse.confluxNodeTrigger || !script.getEncounter() || recurse.confluxNodeTrigger->outline.empty())
      return;
   // The script callback gets one chance to supply the pather's state. If there is still none,
   // nothing is made and the script fields keep their old values.
   if (!script.patherState)
      Con::executeMethod0(&script, "preGenStage");
   if (!script.patherState)
      return;
   // The pass keeps the pather's state alive while it runs.
   StrongRefPtr<TurnState> state = script.patherState;
   MissionElementsImpl::Pass pass(script, *recurse.confluxNodeTrigger, *state);
   pass.makeOpeningAndCoverElements();
   pass.makeBuildingAndRoadElements();
   // If a callback removed the script, its encounter or the area, the fields are not written,
   // because the script reference may no longer be usable.
   if (!pass.valid())
      return;
   MissionElementsImpl::publishScriptFields(script);
}
} // namespace LevelGen

ConsoleMethod(ScriptEncounter, processForMissionElements, void, 2, 2, "")
{
   // Lives until the method returns, so the whole pass runs inside this scope.
   SimFloatEnvironmentScope floats;
   LevelGen::processForMissionElements(*object);
}
