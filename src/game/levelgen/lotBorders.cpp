// Walls along the borders of a lot zone with openings at random places among fixed candidates;
// every opening clears walls there and leads either out of the level (an exit zone) or, for the
// mission lot, to breach entry points and a fog unlock. Zones without borders get breach points
// every 250 units along their open edges.

#include "console/console.h"
#include "console/sim.h"
#include "core/util/str.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/buildingAssembly.h"
#include "game/levelgen/complexRecurse.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/levelgen/lot.h"
#include "game/levelgen/wallStrips.h"
#include "game/match/simFloatEnvironment.h"
#include "game/world/angleGeometry.h"
#include "platform/platform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using LevelGen::floatArg;
using LevelGen::intArg;

namespace
{
// Turns a direction a quarter to the right, so (1, 0) becomes (0, -1). The length is kept, so
// callers that need a unit vector normalize first or afterwards.
Point2F rightNormal(const Point2F& d)
{
   return Point2F(d.y, -d.x);
}

// The format must hold exactly one %i, which takes a fresh level generator id.
void pushNamed(Encounter& encounter, const char* format, const Vector<Point2F>& outline)
{
   const String name = String::formatted(format, Encounter::nextLevelGenId());
   encounter.pushTrigger(new GameTrigger(name.chars(), outline));
}

// A stretch of a zone edge, in world space, that gets a border with its own openings.
struct Segment
{
   Point2F a;
   Point2F b;
};

// A stretch of wall left standing between openings or between an opening and a segment end.
struct WallPiece
{
   Point2F from;
   Point2F to;
};

/// Whether the zone edge gets a border, from the lot's flags or the own lot's side.
bool edgeWalled(const GameTrigger& zone, const GameTrigger* ownLot, const Lot* lot, S32 j, const Point2F& a,
                const Point2F& b)
{
   if (!lot)
      return true;
   const S32 n = S32(zone.outline.size());
   const S32 lotEdge = lot->outlineReversed ? n - 1 - j : j;
   const Point2F c = (a + b) * 0.5f;
   const Point2F r = guardedUnit(rightNormal(b - a));
   // With the own lot 5 units to both sides of the midpoint, the edge runs through the lot's
   // inside. Its heading then decides and the wall flags are not read: 90 gets no wall, 270 does.
   if (ownLot && ownLot->containsPoint(c - r * 5.0f) && ownLot->containsPoint(c + r * 5.0f))
   {
      const F32 heading = GameMath::headingOf(b - a);
      return !(heading >= 0.0f && heading <= 189.0f);
   }
   // The range test comes first because a zone can have more edges than the 16 flags; edges beyond
   // them are walled.
   return !(lotEdge < Lot::MaxVerts && !lot->renderEdgeWallForLevelGen[lotEdge]);
}
} // namespace

namespace LevelGen
{
// Works in three passes: zone edges become segments, each segment gets its openings and leftover
// wall pieces, and the walls are built last, when the clearing zones are already in the encounter.
// The script must have an encounter, and the spacings and opening length must be positive and
// finite, which the console method checks.
void buildLotBorders(ScriptEncounter& script, GameTrigger& zone, const char* wallType, F32 spacingA,
                     F32 spacingB, F32 openingLength, const Lot* lot, S32 maxOpenings)
{
   Encounter& encounter = *script.getEncounter();
   LevelGenState& genState = levelGenStateOf(script);
   const ComplexRecurseState& state = complexRecurseStateOf(script);
   const RectF bounds = boundsOfPoints(zone.getWorldOutline());
   const Point2F centre = bounds.point + bounds.extent * 0.5f;
   Vector<GameTrigger*> lots;
   encounter.findTriggersWithPrefix("buildingLotZone_", lots);
   GameTrigger* ownLot = nullptr;
   // The own lot is looked up by the middle of the zone's bounding box. It stays null when no
   // building lot holds that point, and the wall flags then decide for each edge.
   findTriggerContainingPoint(centre, lots, &ownLot, nullptr);

   Vector<Segment> segments;
   const S32 n = S32(zone.outline.size());
   for (S32 j = 0; j < n; j++)
   {
      const Point2F a = zone.getWorldSpaceVert(j);
      const Point2F b = zone.getWorldSpaceVert(zone.nextVertIndex(j));
      if (!edgeWalled(zone, ownLot, lot, j, a, b))
         continue;
      const SplitUpBorderEntry* split = nullptr;
      for (const SplitUpBorderEntry& entry : genState.splitUpBorderEntries)
         if ((entry.key - a).len() < 2.0f)
         {
            split = &entry;
            break;
         }
      if (split)
      {
         // The gap between the two parts gets neither wall nor opening. Each part is then treated
         // as a segment of its own, with its own opening count.
         segments.push_back({a, split->gapStart});
         segments.push_back({split->gapEnd, b});
      }
      else
         segments.push_back({a, b});
   }

   // May be null; openings then only clear walls and get no entry or exit zones.
   const GameTrigger* ground = encounter.findTrigger("overallCombined");
   const F32 g = openingLength;
   Vector<WallPiece> pieces;
   for (const Segment& segment : segments)
   {
      const F32 length = (segment.b - segment.a).len();
      const Point2F u = guardedUnit(segment.b - segment.a);
      // The two spacings give the lowest and highest number of openings: a length of 1000 with
      // spacings 500 and 250 allows 2 to 4.
      S32 nA = S32(std::floor(length / spacingA));
      S32 nB = S32(std::floor(length / spacingB));
      // The cap holds for each segment, not for the whole zone; zero or less means no cap. The
      // high end is capped first so that the low end can follow it.
      if (maxOpenings > 0)
      {
         nB = std::min(nB, maxOpenings);
         nA = std::min(nA, nB);
      }
      nA = std::max(nA, 1);
      nB = std::max(nB, 1);
      // A range with its low end above its high end would be drawn from outside it.
      const S32 count = nA > nB ? nB : Platform::randomIntBetween(nA, nB);

      Vector<F32> candidates;
      // Candidates are opening starts, two opening lengths apart, so at least one length of wall
      // stays between neighbours. With g 50 and length 500 they are 100, 200 and 300.
      for (F32 w = 2.0f * g; w < length - 2.0f * g; w += 2.0f * g)
         candidates.push_back(w);
      Vector<F32> openings;
      while (!candidates.empty())
      {
         // Each candidate is drawn once and removed, so no opening repeats. The loop runs until
         // the list is empty, so the number of draws follows the candidates, not the count wanted.
         const S32 i = Platform::randomIntBetween(0, S32(candidates.size()) - 1);
         if (S32(openings.size()) < count)
            openings.push_back(candidates[U32(i)]);
         candidates.erase(U32(i));
      }
      // The pieces below run from one opening's end to the next one's start and need ascending
      // order.
      std::sort(openings.begin(), openings.end());
      // A segment no longer than four opening lengths has no candidate, and nothing is built along
      // it.
      if (openings.empty())
         continue;

      // Openings at 100 and 300 with g 50 on a length of 500 leave the pieces 0 to 100, 150 to 300
      // and 350 to 500.
      pieces.push_back({segment.a, segment.a + u * openings[0]});
      for (U32 k = 0; k + 1 < openings.size(); k++)
         pieces.push_back({segment.a + u * (openings[k] + g), segment.a + u * openings[k + 1]});
      pieces.push_back({segment.a + u * (openings.last() + g), segment.b});

      for (F32 s : openings)
      {
         // One unit is taken off each end so that the clearing zone stops short of the wall pieces
         // beside the opening.
         const Point2F gp = segment.a + u * (s + 1.0f);
         const Point2F hp = segment.a + u * (s + g - 1.0f);
         const Point2F d = guardedUnit(hp - gp);
         Point2F nrm = rightNormal(d);
         // From here on nrm points into the zone and -nrm out of it; the entry and exit zones
         // below depend on that.
         if (!zone.containsPoint(gp + nrm * 20.0f))
            nrm = -nrm;
         const Vector<Point2F> clear =
             quadPoints(gp + nrm * 40.0f, hp + nrm * 40.0f, hp - nrm * 40.0f, gp - nrm * 40.0f);
         encounter.pushTrigger(new GameTrigger("delWallsHere", clear));
         if (!ground)
            continue;
         // Ground on both sides means that the opening leads to another part of the level;
         // otherwise it leads out and gets an exit zone.
         const bool bothInside =
             ground->containsPoint(gp + nrm * 40.0f) && ground->containsPoint(gp - nrm * 40.0f);
         // For any other zone, an opening with ground on both sides gets just the clearing zone.
         if (&zone == state.confluxNodeTrigger && bothInside)
         {
            pushNamed(encounter, "breachEntryPoint*%i", clear);
            // The large entry reaches 200 to each side along the border and 200 outwards from it.
            pushNamed(encounter, "breachEntryPointLarge*%i",
                      quadPoints(gp - u * 200.0f, hp + u * 200.0f, hp + u * 200.0f - nrm * 200.0f,
                                 gp - u * 200.0f - nrm * 200.0f));
            pushNamed(encounter, "fogUnlockZone*missionLot*%i",
                      quadPoints(gp + nrm * 40.0f - u * 40.0f, hp + nrm * 40.0f + u * 40.0f,
                                 hp - nrm * 40.0f + u * 40.0f, gp - nrm * 40.0f - u * 40.0f));
         }
         else if (!bothInside)
         {
            // Corner of a 20 by 20 exit zone centred 30 units inside the border, level with the
            // middle of the opening.
            const Point2F corner = (gp + hp) * 0.5f + nrm * 30.0f - Point2F(10.0f, 10.0f);
            const String name = String::formatted("exitZone*30*%i", Encounter::nextLevelGenId());
            encounter.pushTrigger(new GameTrigger(name.chars(), RectF(corner.x, corner.y, 20.0f, 20.0f)));
         }
      }
   }

   const bool low = std::strcmp(wallType, "LowWall") == 0;
   const bool high = std::strcmp(wallType, "HighWall") == 0;
   for (const WallPiece& piece : pieces)
   {
      // These two names must match exactly, case included; any other text is passed on as a wall
      // style.
      if (low || high)
         addWallBetween(script, piece.from, piece.to, 20.0f, low, -1, -1, -1, 0, false, nullptr, nullptr,
                        false, true);
      else
         createWallStyleSubGenZone(script, piece.from, piece.to, wallType, 0, false);
   }
}

void buildNoBorders(ScriptEncounter& script, GameTrigger& zone)
{
   Encounter& encounter = *script.getEncounter();
   for (S32 j = 0; j < S32(zone.outline.size()); j++)
   {
      const Point2F a = zone.getWorldSpaceVert(j);
      const Point2F b = zone.getWorldSpaceVert(zone.nextVertIndex(j));
      const Point2F c = (a + b) * 0.5f;
      const Point2F r = guardedUnit(rightNormal(b - a));
      // An edge is worked on when the region 5 units to either side of its midpoint classifies as
      // 2.
      if (classifyPointRegion(script, c - r * 5.0f, &zone) != 2 &&
          classifyPointRegion(script, c + r * 5.0f, &zone) != 2)
         continue;
      const F32 length = (b - a).len();
      const Point2F u = guardedUnit(b - a);
      Point2F nrm(u.y, -u.x);
      // The first point sits on the start vertex: a length of 600 gives points at 0, 250 and 500.
      // An edge without length gives none.
      for (F32 t = 0.0f; t < length; t += 250.0f)
      {
         const Point2F p = a + u * t;
         pushNamed(encounter, "breachEntryPoint*%i",
                   quadPoints(p - u * 25.0f, p + u * 25.0f, p + u * 25.0f + nrm * 50.0f,
                              p - u * 25.0f + nrm * 50.0f));
         if (!zone.containsPoint(p + nrm * 20.0f))
            nrm = -nrm;
         // Each large entry is 450 wide, so neighbours 250 apart overlap by 200.
         pushNamed(encounter, "breachEntryPointLarge*%i",
                   quadPoints(p - u * 225.0f, p + u * 225.0f, p + u * 225.0f - nrm * 200.0f,
                              p - u * 225.0f - nrm * 200.0f));
      }
   }
}
} // namespace LevelGen

ConsoleMethod(ScriptEncounter, doBordersForZone, void, 10, 10, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   GameTrigger* zone = encounter ? LevelGen::findOrComplain(encounter, "doBordersForZone", argv[2]) : nullptr;
   if (!zone)
      return;
   // NaN fails every comparison, so the negated tests below reject it along with zero and negative
   // values; infinity needs the separate isfinite tests.
   const F32 a = floatArg(argv[5]);
   const F32 b = floatArg(argv[6]);
   const F32 g = floatArg(argv[7]);
   // Spacings and an opening length that are not positive would never end the candidate walk.
   if (!(a > 0.0f) || !(b > 0.0f) || !(g > 0.0f) || !std::isfinite(a) || !std::isfinite(b) ||
       !std::isfinite(g))
   {
      Con::errorPrintf("doBordersForZone: spacings and opening length must be positive and finite");
      return;
   }
   LevelGen::buildLotBorders(*object, *zone, argv[3], a, b, g, Sim::lookupObjectOf<Lot>(argv[8]),
                             intArg(argv[9]));
}

ConsoleMethod(ScriptEncounter, doNoBordersForZone, void, 3, 3, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   GameTrigger* zone =
       encounter ? LevelGen::findOrComplain(encounter, "doNoBordersForZone", argv[2]) : nullptr;
   if (!zone)
      return;
   LevelGen::buildNoBorders(*object, *zone);
}

ConsoleMethod(ScriptEncounter, resetSplitUpBorderEntries, void, 2, 2, "")
{
   // buildLotBorders reads the entries without removing them, so several zones can share one set
   // until it is cleared here.
   levelGenStateOf(*object).splitUpBorderEntries.clear();
}
