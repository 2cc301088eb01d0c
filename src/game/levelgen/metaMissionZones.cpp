// Meta-mission location zones: one zone of the level cut into clear areas, sides, half sides,
// quadrants, rings, edge strips, corner and outside parallelograms and central zones, each zone the
// scripts must know about reported through "registerMMZone". A callback may change the level: the
// work re-finds what it holds after each one and ends when the caller or the zone went away.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleInternal.h"
#include "console/simObject.h"
#include "core/strings/internTable.h"
#include "core/util/refBase.h"
#include "core/util/str.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/match/simFloatEnvironment.h"
#include "platform/platform.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace MetaMissionZonesImpl
{
F32 dot(const Point2F& a, const Point2F& b)
{
   return a.x * b.x + a.y * b.y;
}

// Runs script code that may delete zones, the encounter or the caller. Any zone pointer held
// across this call has to be looked up again by serial.
void callRegister(ScriptEncounter& script, const char* name, const char* group)
{
   const char* argv[] = {"registerMMZone", script.getIdString(), name, group, "1"};
   Con::executeFunction(5, argv);
}

/// The zone of the serial in the encounter while the script object still holds that encounter.
GameTrigger* stillThere(const WeakRefPtr<ScriptEncounter>& alive, const Encounter* encounter, S32 serial)
{
   // The saved encounter pointer is compared but never followed, since that encounter may no
   // longer exist.
   if (!alive || alive->getEncounter() != encounter)
      return nullptr;
   return alive->getEncounter()->findTriggerBySerial(serial);
}

/// Appends the zone and reports it; the zone after the callback, null when the callback took it, the
/// encounter or the caller away.
GameTrigger* addAndRegister(ScriptEncounter& script, Vector<Point2F>& points, const char* name,
                            const char* group)
{
   Encounter* encounter = script.getEncounter();
   if (!encounter)
   {
      // The points are used up on this path as well, so a caller can fill the same vector again.
      points.clear();
      return nullptr;
   }
   // Callers pass names built in local buffers; the interned string outlives them.
   StringTableEntry interned = gInternTable->intern(name);
   GameTrigger* zone = new GameTrigger(interned, points);
   encounter->pushTrigger(zone);
   points.clear();
   points.compact();
   // The serial is read before the callback, because the zone may be gone afterwards.
   const S32 serial = zone->serial;
   WeakRefPtr<ScriptEncounter> alive(&script);
   // A copy of its own keeps the group name valid during the callback, whoever owns the text
   // passed in.
   const String groupName(group);
   callRegister(script, interned, groupName.chars());
   return stillThere(alive, encounter, serial);
}

/// The work on one zone; every step first checks that the caller, its encounter and the zone remain.
class Builder
{
public:
   // Holds the zone by serial and the script by weak reference, so both can vanish during the work
   // and be noticed.
   Builder(ScriptEncounter& script, GameTrigger& zone)
       : mAlive(&script), mEncounter(script.getEncounter()), mZoneSerial(zone.serial)
   {
   }

   // Runs the steps in a fixed order. A step that returns false ends the work, and the zones
   // already added stay in the encounter.
   void run()
   {
      clearAreas();
      if (!zone())
         return;
      GameTrigger* s1 = nullptr;
      GameTrigger* s2 = nullptr;
      EdgeCrossing h1, h2;
      if (!sides(h1, h2, s1, s2))
         return;
      // Serials replace the pointers here, because the callbacks in the next step can remove
      // either side.
      const S32 s1Serial = s1->serial;
      const S32 s2Serial = s2->serial;
      // A triangle gets sides but no half sides or quadrants.
      if (zone()->outline.size() > 3 && !halfSidesAndQuadrants(h1, h2, s1Serial, s2Serial))
         return;
      if (!rings() || !edgeStrips() || !corners() || !outsideZones())
         return;
      centralZones();
   }

private:
   GameTrigger* zone() const { return stillThere(mAlive, mEncounter, mZoneSerial); }
   ScriptEncounter& script() const { return *mAlive; }

   // Adds a zone whose group is its own name. Null tells the caller to stop, because the source
   // zone, the new zone, the encounter or the script has gone.
   GameTrigger* add(Vector<Point2F>& points, const char* name)
   {
      if (!zone())
         return nullptr;
      return addAndRegister(script(), points, name, name);
   }

   /// Appends a copy of the source under the name, scaled about its centre by k when k is not 1.
   GameTrigger* appendCopy(const char* name, const GameTrigger& source, F32 k)
   {
      GameTrigger* copy = new GameTrigger(name, source);
      if (k != 1.0f)
         copy->scaleAboutCentre(k);
      // No callback runs for copies, so the pointer returned stays good until the next
      // registration.
      mEncounter->pushTrigger(copy);
      return copy;
   }

   // Places three squares by random search, keeping the draw with the lowest content score that
   // fits the zone. The squares go into the encounter without being reported to scripts.
   void clearAreas()
   {
      static const struct
      {
         const char* name;
         F32 side;
      } kAreas[] = {{"clearAreaSmall", 200.0f}, {"clearAreaMedium", 400.0f}, {"clearAreaLarge", 600.0f}};
      GameTrigger& z = *zone();
      const RectF r = z.rect;
      const Point2F c = z.worldCentre();
      // The first area starts from the rectangle's corner; each later one from where the one
      // before settled.
      Point2F best = r.point;
      for (const auto& area : kAreas)
      {
         GameTrigger* a = new GameTrigger(area.name, RectF(0.0f, 0.0f, area.side, area.side));
         F32 bestScore = 100000.0f;
         F32 bestDistance = 10000.0f;
         for (S32 draw = 0; draw < 2000; draw++)
         {
            // The draw for y comes before the one for x; swapping them changes the layout that a
            // given random sequence gives.
            const F32 ry = Platform::randomUnitFloat();
            const F32 rx = Platform::randomUnitFloat();
            const Point2F candidate(r.point.x + rx * r.extent.x, r.point.y + ry * r.extent.y);
            a->setPosition(candidate);
            // The whole square must fit in the zone; draws that do not fit still count towards the
            // 2000.
            if (!z.containsTrigger(*a))
               continue;
            F32 s = 0.0f;
            mEncounter->measureContentPaste(nullptr, *a, Point2F(0.0f, 0.0f), false, 0.0f,
                                            Point2F(0.0f, 0.0f), s);
            const Point2F centre(a->rect.point.x + a->rect.extent.x * 0.5f,
                                 a->rect.point.y + a->rect.extent.y * 0.5f);
            const F32 d = (centre - c).len();
            // Equal scores go to the square nearer the zone's centre: score 5 at distance 80
            // replaces score 5 at 100.
            if (s < bestScore || (s == bestScore && d < bestDistance))
            {
               bestScore = s;
               bestDistance = d;
               best = candidate;
               // A score of 1 or less ends the search at once, even if a later draw might lie
               // closer to the centre.
               if (s <= 1.0f)
                  break;
            }
         }
         // The square still stands at the last draw tried, so it is moved back to the best one. If
         // no draw fitted, it goes to the place carried over.
         a->setPosition(best);
         mEncounter->pushTrigger(a);
      }
   }

   // Cuts the zone in two along its narrowest chord. The crossings are handed back because the
   // half sides and quadrants take their directions from that chord.
   bool sides(EdgeCrossing& h1, EdgeCrossing& h2, GameTrigger*& s1, GameTrigger*& s2)
   {
      GameTrigger& z = *zone();
      z.findNarrowestChord(h1, h2);
      Vector<Point2F> a, b;
      z.splitAlongChord(h1, h2, a, b);
      if (a.empty() || b.empty())
      {
         Con::errorPrintf("createAdvMetaMissionLocationZones: no chord through the centre of %s", z.name);
         return false;
      }
      // A part whose averaged vertices fall outside the zone is replaced by the other part, so
      // both sides then share one outline.
      if (!z.containsPoint(averagePoint2D(a)))
         a = b;
      else if (!z.containsPoint(averagePoint2D(b)))
         b = a;
      s1 = add(a, "mml_side1");
      if (!s1)
         return false;
      const S32 s1Serial = s1->serial;
      s2 = add(b, "mml_side2");
      // Registering the second side may have removed the first, so it is looked up again before it
      // is returned.
      s1 = stillThere(mAlive, mEncounter, s1Serial);
      return s1 && s2;
   }

   /// Cuts the side along the chord through its centre in the direction; false when a ray misses.
   static bool splitSide(const GameTrigger& side, const Point2F& direction, Vector<Point2F>& d,
                         Vector<Point2F>& e)
   {
      const Point2F centre = side.worldCentre();
      EdgeCrossing forward, backward;
      if (!side.castRay(centre, direction, forward, 10000.0f) ||
          !side.castRay(centre, -direction, backward, 10000.0f))
         return false;
      side.splitAlongChord(forward, backward, d, e);
      return !d.empty() && !e.empty();
   }

   bool halfSidesAndQuadrants(const EdgeCrossing& h1, const EdgeCrossing& h2, S32 s1Serial, S32 s2Serial)
   {
      GameTrigger* s1 = stillThere(mAlive, mEncounter, s1Serial);
      GameTrigger* s2 = stillThere(mAlive, mEncounter, s2Serial);
      if (!s1 || !s2)
         return false;
      // The axis runs from side 1 to side 2, c runs along the chord and p across it. A chord along
      // (1, 0) gives p (0, -1).
      const Point2F axis = guardedUnit(s2->worldCentre() - s1->worldCentre());
      const Point2F c = guardedUnit(h1.crossing - h2.crossing);
      const Point2F p(c.y, -c.x);
      static const char* const kHalves[2][2] = {{"mml_side11", "mml_side12"}, {"mml_side21", "mml_side22"}};
      static const char* const kQuadrants[2][2] = {{"mml_quadrant1", "mml_quadrant2"},
                                                   {"mml_quadrant3", "mml_quadrant4"}};
      static const char* const kShrunk[2][2] = {{"mml_shrunkQuadrant1", "mml_shrunkQuadrant2"},
                                                {"mml_shrunkQuadrant3", "mml_shrunkQuadrant4"}};
      const S32 serials[2] = {s1Serial, s2Serial};
      for (S32 k = 0; k < 2; k++)
      {
         GameTrigger* side = stillThere(mAlive, mEncounter, serials[k]);
         if (!side)
            return false;
         Vector<Point2F> d, e;
         // A side whose rays miss its outline gets no half sides.
         if (splitSide(*side, c, d, e))
         {
            // Orders the halves along the axis, so the names run across the zone: side11 is the
            // outer half of side 1, side12 and side21 lie next to the chord and side22 is the
            // outer half of side 2.
            if (dot(averagePoint2D(e) - averagePoint2D(d), axis) < 0.0f)
               d.swap(e);
            if (!add(d, kHalves[k][0]) || !add(e, kHalves[k][1]))
               return false;
         }
      }
      for (S32 k = 0; k < 2; k++)
      {
         GameTrigger* side = stillThere(mAlive, mEncounter, serials[k]);
         if (!side)
            return false;
         Vector<Point2F> d, e;
         // Cutting across the chord direction turns each side into two quadrants. A side whose
         // rays miss is skipped without ending the work.
         if (!splitSide(*side, p, d, e))
            continue;
         GameTrigger* q1 = add(d, kQuadrants[k][0]);
         const S32 q1Serial = q1 ? q1->serial : -1;
         GameTrigger* q2 = q1 ? add(e, kQuadrants[k][1]) : nullptr;
         // The second registration may have removed the first quadrant, and both are copied below.
         q1 = stillThere(mAlive, mEncounter, q1Serial);
         if (!q1 || !q2)
            return false;
         // The shrunk quadrants are 0.65 size copies about their own centres and are not reported
         // to scripts.
         appendCopy(kShrunk[k][0], *q1, 0.65f);
         appendCopy(kShrunk[k][1], *q2, 0.65f);
      }
      return true;
   }

   // Cuts bands between two fractions of the outline. Rings 1 to 4 run from the outside in without
   // gaps, and ringInner covers rings 3 and 4 together.
   bool rings()
   {
      static const struct
      {
         F32 inner, outer;
         const char* name;
      } kRings[] = {{0.75f, 1.0f, "mml_ring1"},
                    {0.5f, 0.75f, "mml_ring2"},
                    {0.25f, 0.5f, "mml_ring3"},
                    {0.0f, 0.25f, "mml_ring4"},
                    {0.0f, 0.5f, "mml_ringInner"}};
      for (const auto& ring : kRings)
      {
         // Looked up for each ring, since registering the one before may have removed the zone.
         GameTrigger* z = zone();
         if (!z)
            return false;
         Vector<Point2F> points = z->getOutlineBand(ring.inner, ring.outer);
         if (!add(points, ring.name))
            return false;
      }
      return true;
   }

   bool edgeStrips()
   {
      GameTrigger* z = zone();
      if (!z)
         return false;
      // The list is taken once, and k numbers the names by place in it, not by edge: if it starts
      // with edge 2, that edge makes mml_edge0.
      const Vector<S32> longest = z->longestEdgeIndices();
      for (U32 k = 0; k < longest.size(); k++)
      {
         z = zone();
         if (!z)
            return false;
         const S32 e = longest[k];
         // The corners and directions are copies, so the second strip does not depend on z after
         // the first strip's callback.
         const Point2F a = z->getWorldSpaceVert(e);
         const Point2F b = z->getWorldSpaceVert(z->nextVertIndex(e));
         const Point2F u = guardedUnit(b - a);
         const Point2F m((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
         const Point2F right(u.y, -u.x);
         // Tries a point 5 units to the right of the midpoint to find which side is inside; the
         // strips must extend into the zone.
         const Point2F n = z->containsPoint(m + right * 5.0f) ? right : -right;
         static const struct
         {
            const char* format;
            F32 depth;
         } kStrips[] = {{"mml_edge%i", 35.0f}, {"mml_edgeThin%i", 28.0f}};
         for (const auto& strip : kStrips)
         {
            Vector<Point2F> points;
            // The strip leaves 50 units free at each end: an edge of 300 gives one strip of 200 by
            // 35 and a thin one of 200 by 28.
            points.push_back(a + u * 50.0f);
            points.push_back(b - u * 50.0f);
            points.push_back(b - u * 50.0f + n * strip.depth);
            points.push_back(a + u * 50.0f + n * strip.depth);
            char name[64];
            std::snprintf(name, sizeof(name), strip.format, S32(k));
            if (!add(points, name))
               return false;
         }
      }
      return true;
   }

   /// The parallelogram of side 200 whose near corner lies 40 along both directions from the vertex.
   static Vector<Point2F> cornerBox(const Point2F& q, const Point2F& w1, const Point2F& u2)
   {
      // With the vertex at (0, 0) and directions (1, 0) and (0, 1), the box spans (40, 40) to
      // (240, 240). The points below go round it in order, as an outline needs.
      const Point2F corner = q + w1 * 40.0f + u2 * 40.0f;
      Vector<Point2F> points;
      points.push_back(corner);
      points.push_back(corner + u2 * 200.0f);
      points.push_back(corner + w1 * 200.0f + u2 * 200.0f);
      points.push_back(corner + w1 * 200.0f);
      return points;
   }

   bool corners()
   {
      const S32 n = zone() ? S32(zone()->outline.size()) : 0;
      for (S32 i = 0; i < n; i++)
      {
         GameTrigger* z = zone();
         // A callback may have reshaped the zone. With another vertex count the index i no longer
         // names the same corner, so the work stops.
         if (!z || S32(z->outline.size()) != n)
            return false;
         const Point2F q = z->getWorldSpaceVert(i);
         const Point2F u1 = guardedUnit(z->getWorldSpaceVert(z->prevVertIndex(i)) - q);
         const Point2F u2 = guardedUnit(z->getWorldSpaceVert(z->nextVertIndex(i)) - q);
         Vector<Point2F> points = cornerBox(q, u1, u2);
         char name[64];
         // Names count from 1, so vertex 0 makes mml_corner1. The box is not tested against the
         // zone and can reach past it.
         std::snprintf(name, sizeof(name), "mml_corner%i", i + 1);
         if (!add(points, name))
            return false;
      }
      return true;
   }

   bool outsideZones()
   {
      const S32 n = zone() ? S32(zone()->outline.size()) : 0;
      for (S32 i = 0; i < n; i++)
      {
         GameTrigger* z = zone();
         if (!z || S32(z->outline.size()) != n)
            return false;
         const Point2F q = z->getWorldSpaceVert(i);
         // Reversing the direction to the previous vertex puts the box beyond the next edge. At
         // vertex (0, 0) with neighbours (100, 0) and (0, 100) it spans x -240 to -40 and y 40 to
         // 240.
         const Point2F w1 = -guardedUnit(z->getWorldSpaceVert(z->prevVertIndex(i)) - q);
         const Point2F u2 = guardedUnit(z->getWorldSpaceVert(z->nextVertIndex(i)) - q);
         Vector<Point2F> points = cornerBox(q, w1, u2);
         char name[64];
         std::snprintf(name, sizeof(name), "mml_outside%i", i + 1);
         GameTrigger* x = add(points, name);
         if (!x)
            return false;
         const GameTrigger* overall = mEncounter->findTrigger("overallCombined");
         // An outside box that lies wholly on the level's ground also leaves an unreported copy
         // under this name. x was looked up after its callback, so it can be read here.
         if (overall && overall->containsTrigger(*x))
            appendCopy("backupBreachEntry", *x, 1.0f);
      }
      return true;
   }

   // Adds copies of the zone at 0.5 and 0.18 of its size about its centre. They are made by
   // appendCopy, so they have to be reported separately.
   void centralZones()
   {
      static const struct
      {
         const char* name;
         F32 k;
      } kCentral[] = {{"mml_CentralZone", 0.5f}, {"mml_SmallCentralZone", 0.18f}};
      for (const auto& central : kCentral)
      {
         GameTrigger* z = zone();
         if (!z)
            return;
         GameTrigger* made = appendCopy(central.name, *z, central.k);
         // The copy is not touched after this call; the next round looks the zone up again.
         callRegister(script(), made->name, made->name);
      }
   }

   WeakRefPtr<ScriptEncounter> mAlive;
   // Use this pointer only after zone() has answered non-null, with no callback in between.
   Encounter* mEncounter;
   S32 mZoneSerial;
};
} // namespace MetaMissionZonesImpl

namespace LevelGen
{
// Empties the points and returns null when the zone did not survive its callback.
GameTrigger* addMetaMissionZone(ScriptEncounter& script, Vector<Point2F>& points, const char* name)
{
   return MetaMissionZonesImpl::addAndRegister(script, points, name, name);
}

GameTrigger* addIndexedMetaMissionZone(ScriptEncounter& script, Vector<Point2F>& points, const char* base,
                                       S32 index)
{
   char name[512];
   std::snprintf(name, sizeof(name), "%s_%i", base, index);
   // Index 3 names the zone base_3 but reports it under the plain base, so scripts see the
   // numbered zones as one group.
   return MetaMissionZonesImpl::addAndRegister(script, points, name, base);
}

void buildMetaMissionZones(ScriptEncounter& script, GameTrigger& zone)
{
   // An outline needs three vertices to enclose an area; with fewer, nothing is added.
   if (!script.getEncounter() || zone.outline.size() < 3)
      return;
   MetaMissionZonesImpl::Builder(script, zone).run();
}
} // namespace LevelGen

ConsoleMethod(ScriptEncounter, createAdvMetaMissionLocationZones, void, 5, 5, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("createAdvMetaMissionLocationZones: no encounter");
      return;
   }
   GameTrigger* zone = encounter->findTriggerWithPrefix(argv[2]);
   if (!zone)
   {
      Con::errorPrintf("createAdvMetaMissionLocationZones: couldn't find trigger with prefix %s",
                       gInternTable->intern(argv[2]));
      return;
   }
   // The cuts start from the zone's own vertices, so a value that is not finite would carry over
   // into the zones derived from them.
   if (!zoneHasFiniteGeometry(*zone))
   {
      Con::errorPrintf("createAdvMetaMissionLocationZones: zone %s has no finite shape", zone->name);
      return;
   }
   LevelGen::buildMetaMissionZones(*object, *zone);
}
