// Mode zones of a generated level. The candidate areas are the encounter's bid areas (strips along
// the outside zones and shrunk rooms, 200 long); areas under 10000 square units are never used.
// Everything is decided before anything is added, so a failure leaves the encounter as it was.

#include "game/levelgen/modeZones.h"

#include "console/console.h"
#include "console/consoleInternal.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/levelPreparation.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/match/simFloatEnvironment.h"
#include "game/match/spotTests.h"
#include "platform/platform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Picks rectangles of the level for two game modes and adds copies of them to the encounter as
// named triggers. The defusal pick measures paths between candidate areas, chooses the two starts
// from those lengths and then scores the bomb sites against the starts, so each stage needs the
// one before it. The charge pick uses no paths and takes one area at random. The script methods at
// the end wrap both picks and lend the script encounter's path finder to the first.
constexpr F32 kAreaLength = 200.0f;
constexpr F32 kLeastArea = 10000.0f;
// Areas past this count take no part in the defusal pick. The path table needs one search per
// pair, so 127 areas already mean 127 * 126 / 2 = 8001 searches.
constexpr U32 kMaxAreas = 127;

/// The encounter's bid areas, owned by the caller until it deletes them.
struct CandidateAreas
{
   explicit CandidateAreas(Encounter& encounter) : zones(createBidGrid(encounter, kAreaLength, false)) {}
   ~CandidateAreas()
   {
      for (GameTrigger* zone : zones)
         delete zone;
   }
   // A copy would hold the same pointers, and both destructors would delete them.
   CandidateAreas(const CandidateAreas&) = delete;
   CandidateAreas& operator=(const CandidateAreas&) = delete;

   // Later areas move down one index, so callers that drop while looping go from the back to the
   // front.
   void drop(U32 index)
   {
      delete zones[index];
      zones.erase(index);
   }

   Vector<GameTrigger*> zones;
};

/// Path lengths between the areas' centres (-1 without a path, 0 from an area to itself) and how
/// many others each area's paths reach.
struct PathTable
{
   // Centres are moved to standing spots first, because a centre may be blocked and a path from it
   // would then say little about the area.
   PathTable(const Vector<GameTrigger*>& areas, U32 n, ModeZonePaths& paths) : count(n), lengths(n * n, 0.0f)
   {
      reach.assign(n, 0);
      Vector<Point2F> centres;
      for (U32 i = 0; i < n; i++)
         centres.push_back(paths.standingSpot(rectCentre(areas[i]->rect)));
      for (U32 i = 0; i < n; i++)
         for (U32 j = i + 1; j < n; j++)
         {
            const F32 length = paths.pathLength(centres[i], centres[j]);
            const F32 stored = length < 0.0f ? -1.0f : length;
            // One search serves both directions, so the table is symmetric. Any negative length is
            // stored as -1.
            lengths[i * n + j] = lengths[j * n + i] = stored;
            if (stored >= 0.0f)
            {
               reach[i]++;
               reach[j]++;
            }
         }
   }

   F32 at(U32 i, U32 j) const { return lengths[i * count + j]; }

   U32 count;
   std::vector<F32> lengths;
   std::vector<U32> reach;
};

// Larger than any area index, so it can mark a pick that has not been made.
const U32 kNone = ~0u;

// The candidates are deleted when the pick returns, so the encounter gets a new trigger and not
// the area itself.
void addCopy(Encounter& encounter, const GameTrigger& area, const char* name)
{
   encounter.pushTrigger(new GameTrigger(name, area));
}

/// A failed pick: the line, and nothing is added.
bool notEnoughAreas()
{
   Con::errorPrintf("doBombDefusalZones: not enough areas");
   return false;
}
} // namespace

namespace LevelGen
{
bool doBombDefusalZones(Encounter& encounter, ModeZonePaths& paths)
{
   CandidateAreas areas(encounter);
   for (U32 k = areas.zones.size(); k > 0; k--)
      if (areas.zones[k - 1]->getArea() < kLeastArea)
         areas.drop(k - 1);
   const U32 n = std::min(areas.zones.size(), kMaxAreas);
   if (n < 2)
      return notEnoughAreas();
   const PathTable table(areas.zones, n, paths);
   std::vector<bool> usable(n);
   // An area must reach at least four tenths of the count, itself not counted: with 10 areas it
   // needs paths to 4 others. This keeps cut-off pockets out of the picks.
   for (U32 i = 0; i < n; i++)
      usable[i] = F32(table.reach[i]) >= F32(n) * 0.4f;

   U32 v = kNone, w = kNone;
   // Starting at 0 with a strict comparison shuts out pairs without a path, which hold -1. On a
   // tie the first pair stays.
   F32 longest = 0.0f;
   for (U32 i = 0; i < n; i++)
      for (U32 j = i + 1; j < n; j++)
         if (usable[i] && usable[j] && table.at(i, j) > longest)
         {
            longest = table.at(i, j);
            v = i;
            w = j;
         }
   if (v == kNone)
      return notEnoughAreas();

   // Starts: the joined pair whose path comes closest to four fifths of the longest.
   U32 p = kNone, q = kNone;
   // With a longest path of 1000 the target is 800, so a pair at 700 (gap 100) beats one at 950
   // (gap 150). A gap of 10000 or more is not accepted.
   F32 bestGap = 10000.0f;
   for (U32 i = 0; i < n; i++)
      for (U32 j = i + 1; j < n; j++)
      {
         if (!usable[i] || !usable[j] || table.at(i, j) < 0.0f)
            continue;
         const F32 gap = std::fabs(table.at(i, j) - 0.8f * longest);
         if (gap < bestGap)
         {
            bestGap = gap;
            p = i;
            q = j;
         }
      }
   if (p == kNone)
      return notEnoughAreas();
   // The order matters beyond the names, since the score of the second site treats the two starts
   // differently.
   const bool pFirst = Platform::randomUnitFloat() < 0.5f;
   const U32 start1 = pFirst ? p : q;
   const U32 start2 = pFirst ? q : p;

   U32 site1 = kNone;
   F32 best = -100000.0f;
   for (U32 i = 0; i < n; i++)
   {
      // The ends of the longest path are kept out of both site picks, so a third usable area is
      // needed.
      if (!usable[i] || i == v || i == w)
         continue;
      const F32 a = table.at(i, start1), b = table.at(i, start2);
      // Far from both starts is good, but unequal distances cost four times their difference: 500
      // and 450 give 950 - 200 = 750, while 700 and 400 give 1100 - 1200 = -100.
      const F32 score = (a + b) - 4.0f * std::fabs(a - b);
      if (score > best)
      {
         best = score;
         site1 = i;
      }
   }
   if (site1 == kNone)
      return notEnoughAreas();
   U32 site2 = kNone;
   best = -100000.0f;
   for (U32 i = 0; i < n; i++)
   {
      if (!usable[i] || i == v || i == w)
         continue;
      const F32 a = table.at(i, start1), b = table.at(i, start2), c = table.at(i, site1);
      F32 score = c - 0.5f * std::fabs(a - b);
      // A site much farther from start2 than from start1 is taken only when nothing better exists.
      // With c = 800 and a = 400, b = 500 scores 750, but b = 600 exceeds 520 and scores 800 - 100
      // - 4000 = -3300.
      if (b > 1.3f * a)
         score -= 4000.0f;
      if (score > best)
      {
         best = score;
         site2 = i;
      }
   }
   if (site2 == kNone)
      return notEnoughAreas();

   // All four picks are known here, and this is the first change to the encounter.
   addCopy(encounter, *areas.zones[start1], "start1");
   addCopy(encounter, *areas.zones[start2], "start2");
   addCopy(encounter, *areas.zones[site1], "bombZone*1");
   addCopy(encounter, *areas.zones[site2], "bombZone*2");
   return true;
}

// Both triggers get the same rectangle, whether it comes from an area or from the fallback square.
bool doEndgameChargeZone(Encounter& encounter)
{
   CandidateAreas areas(encounter);
   const GameTrigger* gameZone = encounter.findTrigger("gameZone");
   const GameTrigger* defenderZone = encounter.findTriggerWithPrefix("charge_defender_zone_area");
   for (U32 k = areas.zones.size(); k > 0; k--)
   {
      const GameTrigger& area = *areas.zones[k - 1];
      // Without a defender zone only the size counts. With one, an area must also lie inside it,
      // which can empty the list and lead to the fallback below.
      if (area.getArea() < kLeastArea || (defenderZone && !defenderZone->containsTrigger(area)))
         areas.drop(k - 1);
   }
   if (!areas.zones.empty())
   {
      const GameTrigger& chosen =
          *areas.zones[U32(Platform::randomIntBetween(0, S32(areas.zones.size()) - 1))];
      addCopy(encounter, chosen, "bidZone");
      addCopy(encounter, chosen, "spawnT2");
      return true;
   }
   if (!gameZone)
   {
      Con::errorPrintf("doEndgameChargeZone: no area and no gameZone to stand beside");
      return false;
   }
   const RectF& r = gameZone->rect;
   // The square starts 100 past the zone's right edge and is centred on its height: a zone at (0,
   // 0) sized 1000 by 800 gives a corner at (1100, 340) and a side of 120.
   const RectF square(r.point.x + r.extent.x + 100.0f, r.point.y + r.extent.y * 0.5f - 60.0f, 120.0f, 120.0f);
   encounter.pushTrigger(new GameTrigger("bidZone", square));
   encounter.pushTrigger(new GameTrigger("spawnT2", square));
   return true;
}
} // namespace LevelGen

// --- the script face -------------------------------------------------------------------------------------

namespace
{
/// Distances along the script encounter's path finder.
class PatherPaths : public ModeZonePaths
{
public:
   explicit PatherPaths(Pather& pather) : mPather(pather) {}

   Point2F standingSpot(const Point2F& point) override
   {
      // Without a turn state there is nothing to test the spot against, so the point is used as it
      // is.
      TurnState* state = mPather.turnState;
      if (!state || isUnitSpotFree(*state, point, mPather.gameZone))
         return point;
      return findFreeUnitSpotNear(*state, point, mPather.gameZone);
   }

   F32 pathLength(const Point2F& from, const Point2F& to) override { return mPather.pathLength(from, to); }

private:
   // Borrowed, so this object must not outlive the path finder.
   Pather& mPather;
};

Encounter* encounterOrComplain(ScriptEncounter* object)
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      Con::errorPrintf("No encounter loaded");
   return encounter;
}
} // namespace

ConsoleMethod(ScriptEncounter, doBombDefusalZones, void, 2, 2, "")
{
   // Declared first so that it covers the whole pick. The result is not passed to the script,
   // which sees a failure only as a console line.
   SimFloatEnvironmentScope floats;
   if (Encounter* encounter = encounterOrComplain(object))
   {
      PatherPaths paths(object->pather);
      LevelGen::doBombDefusalZones(*encounter, paths);
   }
}

ConsoleMethod(ScriptEncounter, doEndgameChargeZone, void, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   if (Encounter* encounter = encounterOrComplain(object))
      LevelGen::doEndgameChargeZone(*encounter);
}
