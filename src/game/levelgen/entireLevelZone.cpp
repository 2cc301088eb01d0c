// The walkable ground of a city level as one zone, "overallCombined": grown from a seed zone by
// joining the road, roadside and active lot zones that share an edge with it, tidied and clipped
// to the game zone. Beside it: outline walls along its border, no-go floor texture around it, and
// the lot a zone stands in.

#include "console/console.h"
#include "core/util/str.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/gameVariables.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/levelgen/wallStrips.h"
#include "game/match/simFloatEnvironment.h"
#include "game/world/polygonBuilder.h"
#include "game/world/polygonSet.h"

using LevelGen::flagArg;

namespace
{
// growZone probes an edge at these fractions of its length. Both ends are left out, which keeps
// the probes off the corners: on a 100 unit edge the first one stands 5 units in and the last one
// 95.
const F32 kProbeFractions[] = {0.05f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0.95f};

/// Joins into the zone every candidate that shares an edge with it, probing 20 units off each
/// edge; the scan starts over after every join.
void growZone(GameTrigger& grown, Vector<GameTrigger*>& candidates)
{
   bool joined = true;
   // A join changes the outline, so the vertex index and the edge taken before it no longer hold.
   // The flag ends the edge loop and the scan begins again at vertex 0. A successful join also
   // takes its candidate off the list, so the number of restarts is bounded by the number of
   // candidates.
   while (joined)
   {
      joined = false;
      for (S32 j = 0; j < S32(grown.outline.size()) && !joined; j++)
      {
         const Point2F a = grown.getWorldSpaceVert(j);
         const Point2F d = grown.getWorldSpaceVert(grown.nextVertIndex(j)) - a;
         if (d.len() < 60.0f)
            continue;
         const Point2F s = guardedUnit(d);
         Point2F w(-s.y, s.x);
         for (F32 t : kProbeFractions)
         {
            // The first normal may point into the zone, in which case it is flipped and stays
            // flipped for the rest of this edge. For an edge from (0,0) to (100,0) the first probe
            // is (5,20), and after a flip (5,-20). When both sides are inside the zone, this
            // fraction has no outside to probe.
            Point2F p = a + d * t + w * 20.0f;
            if (grown.containsPoint(p))
            {
               w = -w;
               p = a + d * t + w * 20.0f;
               if (!grown.containsPoint(p))
                  continue;
            }
            GameTrigger* found = nullptr;
            if (!findTriggerContainingPoint(p, candidates, &found, nullptr) || !found)
               continue;
            // A refused join leaves the candidate in the list, and the next fraction of the same
            // edge is tried.
            if (grown.joinNeighbour(*found))
            {
               for (U32 k = 0; k < candidates.size(); k++)
                  if (candidates[k] == found)
                  {
                     // The pointer leaves the list so that the same zone cannot be found and
                     // joined a second time; the zone itself is not deleted here.
                     candidates.erase(k);
                     break;
                  }
               joined = true;
               break;
            }
         }
      }
   }
}

// The grown zones start as copies of the seed zone, so the seed has to leave the candidate lists
// or it would be offered to its own copy. A zone that is not in the list changes nothing.
void dropFirstZone(Vector<GameTrigger*>& list, const GameTrigger* zone)
{
   for (U32 k = 0; k < list.size(); k++)
      if (list[k] == zone)
      {
         list.erase(k);
         return;
      }
}

/// Drops vertices closer than 70 to the one before and vertices where the outline doubles back,
/// keeping at least three.
void tidyOutline(GameTrigger& zone)
{
   Vector<Point2F> points = zone.getWorldOutline();
   for (U32 j = 0; j < points.size() && points.size() > 3;)
   {
      const U32 next = (j + 1) % points.size();
      // j stays put after an erase, so the next survivor is measured from the same vertex. With
      // vertices at x = 0, 50 and 100, the one at 50 goes and the one at 100 stays, being 100
      // away. The modulo lets the last vertex remove the first.
      if ((points[next] - points[j]).len() < 70.0f)
         points.erase(next);
      else
         j++;
   }
   for (S32 j = 0; j < S32(points.size()) && points.size() > 3;)
   {
      const U32 n = points.size();
      const U32 d = (U32(j) + 1) % n;
      const U32 m = (d + 1) % n;
      const Point2F in = guardedUnit(points[d] - points[U32(j)]);
      const Point2F out = guardedUnit(points[m] - points[d]);
      // The dot product of the two unit directions is below -0.99 when the outline turns back by
      // about 172 degrees or more. (0,0), (100,0), (0,5) gives about -0.999, so the middle point
      // goes.
      if (in.x * out.x + in.y * out.y < -0.99f)
      {
         points.erase(d);
         // Removing a vertex changes the angle at its neighbours, so the walk steps back to test
         // them again. The index is signed because j - 2 can fall below zero before the clamp.
         j = std::max(j - 2, 0);
      }
      else
         j++;
   }
   zone.setOutline(points);
}

/// Keeps the largest piece of the ground inside the game zone.
void clipToGameZone(Encounter& encounter, GameTrigger& ground, const GameTrigger& gameZone)
{
   // The builder reads the volume and not the outline, so the volume is brought up to date first.
   ground.rebuildVolume();
   PolygonBuilder builder;
   builder.reset();
   builder.addPolygonSet(gameZone.volume, false);
   builder.addPolygonSet(ground.volume, true);
   PolygonSet set;
   builder.buildPolygonSet(set, true, gDefaultStrictSimple);
   Vector<ContourPolygon> contours;
   getContourPolygons(set, contours);
   S32 best = -1;
   F32 bestArea = 0.0f;
   for (U32 i = 0; i < contours.size(); i++)
   {
      GameTrigger bonus("bonus", contourPointList(contours[i]));
      const F32 area = bonus.getArea();
      // The first contour is taken whatever its area, and on equal areas the earlier one stays.
      if (best < 0 || area > bestArea)
      {
         best = S32(i);
         bestArea = area;
      }
   }
   // With no contour left the unclipped ground stays in the encounter.
   if (best < 0)
      return;
   // The parameter 'ground' is a trigger of this name, so it must not be used after this call. The
   // replacement is built from the contours, which do not depend on it.
   encounter.deleteTriggersNamed("overallCombined");
   encounter.pushTrigger(new GameTrigger("overallCombined", contourPointList(contours[U32(best)])));
}
} // namespace

namespace LevelGen
{
// Two zones grow from the same seed: "overallCombined" over roads, roadsides and active lots, and
// "allTerrainCombined" over inactive lots as well. What the second cannot reach decides whether
// doOutlineWalls will run.
void buildEntireLevelZone(ScriptEncounter& script, const Point2F& seed, bool noGrowth)
{
   Encounter& encounter = *script.getEncounter();
   Vector<GameTrigger*> reachable;
   encounter.findTriggersWithPrefix("mml_roadLot_", reachable);
   encounter.findTriggersWithPrefix("roadSideZone_", reachable);
   encounter.findTriggersWithPrefix("buildingLotZone_active", reachable);
   Vector<GameTrigger*> all = reachable;
   encounter.findTriggersWithPrefix("buildingLotZone_inactive", all);

   GameTrigger* first = nullptr;
   // The seed is looked up among the roads, roadsides and active lots, so a seed that lies just in
   // an inactive lot ends here with no zone made.
   if (!findTriggerContainingPoint(seed, reachable, &first, nullptr) || !first)
   {
      Con::errorPrintf("constructEntireLevelZone: no road or lot zone holds the seed point");
      return;
   }
   dropFirstZone(reachable, first);
   dropFirstZone(all, first);

   GameTrigger* ground = new GameTrigger("overallCombined", *first);
   encounter.pushTrigger(ground);
   if (!noGrowth)
      growZone(*ground, reachable);
   tidyOutline(*ground);

   GameTrigger* terrain = new GameTrigger("allTerrainCombined", *first);
   encounter.pushTrigger(terrain);
   if (!noGrowth)
      growZone(*terrain, all);

   const GameTrigger* gameZone = encounter.findTrigger("gameZone");
   if (!gameZone)
   {
      // Without a game zone the grown ground stays as it is.
      Con::errorPrintf("constructEntireLevelZone: no gameZone; overallCombined is not clipped");
      return;
   }
   // growZone removed from this list what it joined, so the rest is ground that cannot be reached
   // from the seed. Zones outside the game zone do not count.
   S32 unreached = 0;
   for (const GameTrigger* lotZone : all)
      unreached += lotZone->overlapsTrigger(*gameZone);
   // Without growth nothing has been joined, and the count would say nothing about reachability.
   // The small rectangle is a mere marker: doOutlineWalls looks for its name.
   if (!noGrowth && unreached > 0)
      encounter.pushTrigger(new GameTrigger("skipOutlineWall", RectF(0, 0, 10, 10)));
   // This comes last because it may delete the trigger that 'ground' points to.
   clipToGameZone(encounter, *ground, *gameZone);
}
} // namespace LevelGen

ConsoleMethod(ScriptEncounter, constructEntireLevelZone, void, 4, 4, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   GameTrigger* seedZone =
       encounter ? LevelGen::findOrComplain(encounter, "constructEntireLevelZone", argv[2]) : nullptr;
   if (!seedZone)
      return;
   // The named zone gives just its centre point; growth starts from whichever road, roadside or
   // active lot zone holds that point.
   LevelGen::buildEntireLevelZone(*object, seedZone->worldCentre(), flagArg(argv[3]));
}

// Needs constructEntireLevelZone to have run, since it reads both the combined zone and the skip
// marker from it.
ConsoleMethod(ScriptEncounter, doOutlineWalls, void, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   if (!encounter || encounter->findTrigger("skipOutlineWall"))
      return;
   GameTrigger* ground = encounter->findTrigger("overallCombined");
   if (!ground)
   {
      Con::errorPrintf("Why dont we have the overallCombined zone");
      return;
   }
   const Vector<Point2F> points = ground->getWorldOutline();
   for (U32 i = 0; i < points.size(); i++)
   {
      const Point2F a = points[i];
      const Point2F b = points[(i + 1) % points.size()];
      const Point2F s = guardedUnit(b - a);
      const Point2F q = Point2F(s.y, -s.x) * 15.0f;
      bool inside = false;
      for (F32 t : {0.5f, 0.1f, 0.9f})
      {
         const Point2F p = a + (b - a) * t;
         // Ground on both sides means the edge is no outer border, and one such point out of three
         // is enough to leave the wall out. For an edge from (0,0) to (100,0) the first pair
         // tested is (50,-15) and (50,15).
         if (ground->containsPoint(p + q) && ground->containsPoint(p - q))
         {
            inside = true;
            break;
         }
      }
      if (!inside)
         LevelGen::addWallBetween(*object, a, b, 5.0f, false, -1, -1, -1, 1, false, nullptr, nullptr, false,
                                  true);
   }
}

ConsoleMethod(ScriptEncounter, doSurroundingNoGoTexture, void, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   if (!encounter)
      return;
   GameTrigger* ground = encounter->findTrigger("overallCombined");
   if (!ground)
   {
      Con::errorPrintf("doSurroundingNoGoTexture: couldn't find overallCombined zone");
      return;
   }
   const Point2F c = ground->worldCentre();
   // The surroundings are made as two halves, each 8000 by 4000, that meet on the line through the
   // ground's centre. The ground then cuts into the side of a half, where a single rectangle
   // around it would leave a ring with a hole.
   for (F32 side : {-1.0f, 1.0f})
   {
      Vector<Point2F> rect;
      rect.push_back(Point2F(c.x - 4000.0f, c.y));
      rect.push_back(Point2F(c.x - 4000.0f, c.y + side * 4000.0f));
      rect.push_back(Point2F(c.x + 4000.0f, c.y + side * 4000.0f));
      rect.push_back(Point2F(c.x + 4000.0f, c.y));
      // The second half mirrors the first, so its points run the other way round; both are brought
      // to the same winding before they reach the builder.
      if (isPositiveWinding(rect))
         reversePoints(rect);
      PolygonBuilder builder;
      builder.reset();
      builder.addContour(rect, true);
      builder.addContour(ground->getWorldOutline(), false);
      PolygonSet set;
      builder.buildPolygonSet(set, false, gDefaultStrictSimple);
      Vector<ContourPolygon> contours;
      getContourPolygons(set, contours);
      for (const ContourPolygon& contour : contours)
         if (!contour.isHole)
            encounter->pushTrigger(
                new GameTrigger("texture*MissionNoGoAreaFloor01", contourPointList(contour)));
   }
}

ConsoleMethod(ScriptEncounter, findLotThatContainsZone, const char*, 3, 3, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   if (!encounter)
      return "";
   GameTrigger* zone = encounter->findTrigger(argv[2]);
   if (!zone)
   {
      Con::errorPrintf("findLotThatContainsZone: couldn't find zone %s", argv[2]);
      return "";
   }
   const Point2F p = zone->worldCentre();
   // The first lot zone in list order that holds the centre wins, even if the zone reaches into
   // another lot. An empty result can also mean a lot without a name.
   for (const GameTrigger* lotZone : encounter->triggers)
      if (lotZone->isLotZone && lotZone->containsPoint(p))
         return LevelGen::returnText("%s", lotZone->lotName ? lotZone->lotName : "");
   return "";
}
