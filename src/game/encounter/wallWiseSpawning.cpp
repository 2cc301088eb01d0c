// Wall-wise placement: units of both teams get spots beside walls, clear of walls, of no-spawn zones
// and of other units, and (when asked) out of every enemy's sight. The wall order and the shuffle of
// candidates draw from the global generator, the offsets from walls and the top-up from the
// platform's own: the same seeds give the same level.

#include "core/util/consoleSeam.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/levelPreparation.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/spotTests.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"
#include "math/mRandom.h"
#include "platform/platform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace
{
using LevelPrep::distanceSquared;

// A possible spot beside a wall. judge only clears the flag, so the shuffled order survives and
// run can take the first spot still valid.
struct Candidate
{
   Point2F point;
   bool valid = true;
};

/// The state of one placement run.
class WallWisePlacer
{
public:
   WallWisePlacer(Encounter& encounter, const WallWiseRequest& request)
       : mEncounter(encounter), mRequest(request), mManager(DedavudeZozoroz::instance())
   {
      // A scratch turn state on the encounter's terrain, used for the sight casts and the
      // free-spot test.
      mState = new TurnState();
      mState->terrain = encounter.terrain;
   }

   bool run();

private:
   void findGameZone();
   void dealWalls();
   bool zoneAccepts(const GameTrigger* zone, WallBase& wall, bool invertNot) const;
   void buildCandidates(const WallBase& wall, Vector<Candidate>& out) const;
   void dropBlocked(Vector<Candidate>& candidates) const;
   void judge(Vector<Candidate>& candidates, S32 team);
   bool hiddenBehindHighWall(const Point2F& from, const Point2F& to);
   void addUnit(const Point2F& point, S32 team, GamePlayerData* datablock);
   void buildDatablockLists();
   bool topUp(S32 team);
   void orderByDistanceFromEnemy();
   void placeOrMove();
   bool inNoSpawnZone(const Point2F& point) const;
   bool nearAnyUnitStart(const Point2F& point, F32 limitSquared) const;
   Vector<Point2F>& spots(S32 team) { return team == 1 ? mSpots1 : mSpots2; }

   Encounter& mEncounter;
   // Held by reference, so the request must outlive the placer; placeUnitsWallWise builds and runs
   // the placer within one call.
   const WallWiseRequest& mRequest;
   DedavudeZozoroz* mManager;
   StrongRefPtr<TurnState> mState;
   GameTrigger* mGameZone = nullptr;
   Vector<GameTrigger*> mNoSpawn;
   // Walls in random dealing order. mWalls2 is dealt from only when both teams have zones;
   // otherwise both teams draw from mWalls1.
   Vector<WallBase*> mWalls1;
   Vector<WallBase*> mWalls2;
   Vector<Point2F> mSpots1;
   Vector<Point2F> mSpots2;
   Vector<GamePlayerData*> mData1;
   Vector<GamePlayerData*> mData2;
   // Names that got a spot; run succeeds when this reaches the number of names.
   S32 mDealt = 0;
};

// Deals names in order, team 1 first, and uses up one wall per attempt. A name whose wall gives no
// usable spot is tried again at the next wall. Outside symmetrical generation the loop only
// collects spots; units are added or moved at the end, once the lists are final.
bool WallWisePlacer::run()
{
   findGameZone();
   for (GameTrigger* trigger : mEncounter.triggers)
      if (trigger->noSpawn)
         mNoSpawn.push_back(trigger);
   dealWalls();
   const S32 nameCount = S32(mRequest.names.size());
   if (S32(mWalls1.size()) < nameCount)
      Con::errorPrintf("spawnUnitsWallWise: not enough walls to deal this many units");

   // With one zone or none, team 2 carries on with the walls that team 1 left over instead of
   // starting a list of its own.
   const bool bothZones = mRequest.redeploy ? !mRequest.zones1.empty() && !mRequest.zones2.empty()
                                            : mRequest.zone1 && mRequest.zone2;
   Vector<WallBase*> current = mWalls1;
   bool switched = false;
   S32 i = 0;
   while (!current.empty() && i < nameCount)
   {
      // With team1Count 3 and five names, indices 0 to 2 are team 1 and 3 to 4 are team 2.
      const S32 team = i < mRequest.team1Count ? 1 : 2;
      if (i == mRequest.team1Count && !switched)
      {
         // The index stays at team1Count while team 2's first name is being retried. Without this
         // flag every retry would refill the wall list, and the loop might never end.
         switched = true;
         if (bothZones)
         {
            current = mWalls2;
            if (current.empty())
               break;
         }
      }
      WallBase* wall = current[0];
      // The wall is gone whether or not it yields a spot, which guarantees that the loop ends.
      current.erase(U32(0));
      Vector<Candidate> candidates;
      buildCandidates(*wall, candidates);
      dropBlocked(candidates);
      judge(candidates, team);
      while (!candidates.empty() && !candidates[0].valid)
         candidates.erase(U32(0));

      GamePlayerData* datablock = mManager ? mManager->findPlayerData(mRequest.names[i]) : nullptr;
      if (!datablock)
         Con::errorPrintf("AddGamePlayer:: no playerData with that name: %s", mRequest.names[i]);
      // Skipping the increment keeps the same name for the next wall. A datablock can only come
      // from the manager, so past this test mManager is not null.
      if (candidates.empty() || !datablock || !isUnitSpotFree(*mState, candidates[0].point, mGameZone))
         continue;
      const Point2F spot = candidates[0].point;
      if (mManager->symetricalGen)
      {
         addUnit(spot, team, datablock);
         // The twin goes to the other team, mirrored in the vertical line x = symPoint: with
         // symPoint 500, a spot at x 420 is mirrored to 580. The pair uses up a single name.
         addUnit(Point2F(2.0f * mManager->symPoint - spot.x, spot.y), team == 1 ? 2 : 1, datablock);
      }
      spots(team).push_back(spot);
      i++;
   }
   mDealt = i;

   // In symmetrical generation the units were already added in the loop, so placing from the spot
   // lists here would add them twice.
   if (!mManager || !mManager->symetricalGen)
   {
      buildDatablockLists();
      if (mRequest.redeploy)
      {
         // Each spot found on the diagonals counts as a name dealt.
         const S32 before = S32(mSpots1.size() + mSpots2.size());
         // Team 2 is topped up only if team 1 was completed.
         bool complete = topUp(1) && topUp(2);
         mDealt += S32(mSpots1.size() + mSpots2.size()) - before;
         // An incomplete top-up must make run return false, so the count is capped below the
         // target: with six names it can be at most five.
         if (!complete)
            mDealt = std::min(mDealt, nameCount - 1);
      }
      else if (mData1.size() == mData2.size())
      {
         // Teams asked for in equal numbers stay equal: with 4 spots against 3, the last spot of
         // team 1 is dropped. Teams of unequal size skip this and keep what they got.
         while (mSpots2.size() < mSpots1.size())
         {
            Con::errorPrintf("Not enought spawn locations, removing a team 1 unit %d %d", S32(mSpots1.size()),
                             S32(mSpots2.size()));
            mSpots1.pop_back();
         }
         while (mSpots1.size() < mSpots2.size())
         {
            Con::errorPrintf("Not enought spawn locations, removing a team 2 unit %d %d", S32(mSpots1.size()),
                             S32(mSpots2.size()));
            mSpots2.pop_back();
         }
      }
      // Must follow all changes to the spot lists and come before placing, because spot j is later
      // paired with datablock j.
      orderByDistanceFromEnemy();
      placeOrMove();
   }

   // False means a partial deal, not an untouched level: the spots that were found have already
   // been used by now.
   if (mDealt < nameCount)
   {
      Con::errorPrintf("SpawnUnitsWallWise: could not deal all units (%d, %d)", S32(mSpots1.size()),
                       S32(mSpots2.size()));
      return false;
   }
   return true;
}

void WallWisePlacer::findGameZone()
{
   // An "overallCombined" zone listed before the game zone is kept by the match manager too.
   const bool tellManager = !mRequest.redeploy && mManager;
   // The search stops at the first game zone. A redeploy leaves the manager's zones as they are.
   for (GameTrigger* trigger : mEncounter.triggers)
   {
      if (trigger->isGameZone)
      {
         mGameZone = trigger;
         break;
      }
      if (trigger->isOverallCombined && tellManager)
         mManager->setOverallCombinedTrigger(trigger);
   }
   if (!mGameZone)
      Con::errorPrintf("ScriptEncounter::spawnUnitsWallWise: couldn't find a gameZone");
   if (tellManager)
      mManager->setGameZoneTrigger(mGameZone);
}

// With invertNot, a zone named "not_roof" accepts the walls that are not inside it. Redeploy zones
// are tested without this inversion.
bool WallWisePlacer::zoneAccepts(const GameTrigger* zone, WallBase& wall, bool invertNot) const
{
   bool inside = zone->containsObject(wall, false);
   return invertNot && LevelPrep::hasPrefix(zone->name, "not_") ? !inside : inside;
}

// Shuffles and filters in one pass: walls are drawn at random from a copy of the terrain's list,
// and those that qualify join the list of each team whose zones accept them.
void WallWisePlacer::dealWalls()
{
   if (!mEncounter.terrain)
      return;
   Vector<WallBase*> left = mEncounter.terrain->walls;
   while (!left.empty())
   {
      // The draw comes before the filter, so the number of draws depends only on the wall count.
      // Filtering first would change the level that a given seed produces.
      const U32 index = globalRandomGenerator.next31() % left.size();
      WallBase* wall = left[index];
      left.erase(index);
      const RectF& r = wall->worldRect;
      // The diagonal must exceed 40: a wall of 30 by 20 (about 36.1) is skipped, one of 40 by 10
      // (about 41.2) is kept.
      if (std::sqrt(r.extent.x * r.extent.x + r.extent.y * r.extent.y) <= 40.0f || wall->clipExcluded)
         continue;
      if (mRequest.redeploy)
      {
         const bool any1 = !mRequest.zones1.empty();
         const bool any2 = !mRequest.zones2.empty();
         // Without zones every wall that passed the filter serves both teams, so the first list is
         // enough.
         if (!any1 && !any2)
         {
            mWalls1.push_back(wall);
            continue;
         }
         for (GameTrigger* zone : mRequest.zones1)
            if (zoneAccepts(zone, *wall, false))
            {
               mWalls1.push_back(wall);
               if (!any2)
                  mWalls2.push_back(wall);
            }
         for (GameTrigger* zone : mRequest.zones2)
            if (zoneAccepts(zone, *wall, false))
            {
               mWalls2.push_back(wall);
               if (!any1)
                  mWalls1.push_back(wall);
            }
         continue;
      }
      GameTrigger* zone1 = mRequest.zone1;
      GameTrigger* zone2 = mRequest.zone2;
      if (!zone1 && !zone2)
         mWalls1.push_back(wall);
      else if (!zone2 || !zone1)
      {
         // A single zone applies to both teams, whichever of the two was given.
         if (zoneAccepts(zone1 ? zone1 : zone2, *wall, true))
         {
            mWalls1.push_back(wall);
            mWalls2.push_back(wall);
         }
      }
      else
      {
         if (zoneAccepts(zone1, *wall, true))
            mWalls1.push_back(wall);
         if (zoneAccepts(zone2, *wall, true))
            mWalls2.push_back(wall);
      }
   }
}

void WallWisePlacer::buildCandidates(const WallBase& wall, Vector<Candidate>& out) const
{
   Vector<Point2F> points;
   wallSideCandidates(wall.worldRect, points);
   for (const Point2F& point : points)
   {
      Candidate candidate;
      candidate.point = point;
      out.push_back(candidate);
   }
}

bool WallWisePlacer::inNoSpawnZone(const Point2F& point) const
{
   for (const GameTrigger* zone : mNoSpawn)
      if (zone->containsPoint(point))
         return true;
   return false;
}

// The limit is a squared distance: 1600 means 40 units, and a point exactly 40 away passes. During
// a redeploy the starts are still those from before the move, since placeOrMove runs last.
bool WallWisePlacer::nearAnyUnitStart(const Point2F& point, F32 limitSquared) const
{
   for (const UnitEntry* entry : mEncounter.unitEntries)
      if (distanceSquared(entry->startPosition(), point) < limitSquared)
         return true;
   return false;
}

void WallWisePlacer::dropBlocked(Vector<Candidate>& candidates) const
{
   // Runs backwards so that an erase shifts only candidates that were already tested.
   for (U32 k = candidates.size(); k > 0; k--)
   {
      const Point2F& p = candidates[k - 1].point;
      const RectF box(p.x, p.y, 20.0f, 20.0f);
      // Start positions are tested here for a redeploy only; a fresh placement keeps its distance
      // from them in judge.
      bool blocked = (mEncounter.terrain && mEncounter.terrain->anyWallInRect(box)) ||
                     (mGameZone && !mGameZone->containsRect(box)) || inNoSpawnZone(p) ||
                     (mRequest.redeploy && nearAnyUnitStart(p, 1600.0f));
      if (blocked)
         candidates.erase(k - 1);
   }
}

// Casts a segment and looks through the hits for a wall that is not low. Low walls and other
// objects do not hide anything, and a cast without hits means the points see each other.
bool WallWisePlacer::hiddenBehindHighWall(const Point2F& from, const Point2F& to)
{
   mState->castSegment(from, to, nullptr, 1, false, false);
   for (const SegmentHit& hit : mState->hits)
      if (hit.object && hit.object->isWall() && !static_cast<WallBase*>(hit.object)->lowWall)
         return true;
   return false;
}

// Checks each candidate against two sets: occupied spots, which matter for spacing alone, and
// enemies, which matter for the minimum distance and for sight. Team 2 is dealt last, so it is the
// one judged against the other team's fresh spots; team 1 meets only enemies already in the
// encounter.
void WallWisePlacer::judge(Vector<Candidate>& candidates, S32 team)
{
   const S32 other = team == 1 ? 2 : 1;
   Vector<Point2F> occupied;
   Vector<Point2F> enemies;
   for (const Point2F& p : mSpots1)
      occupied.push_back(p);
   for (const Point2F& p : mSpots2)
      occupied.push_back(p);
   for (const UnitEntry* entry : mEncounter.unitEntries)
      occupied.push_back(entry->startPosition());
   for (const Point2F& p : spots(other))
      enemies.push_back(p);
   // Units of team 3 are not enemies to either side, though their starts still count as occupied.
   for (const UnitEntry* entry : mEncounter.unitEntries)
      if (entry->unit && entry->unit->team != team && entry->unit->team != 3)
         enemies.push_back(entry->startPosition());

   // A fresh placement always tests sight; a redeploy does so only on request.
   const bool sightTest = !mRequest.redeploy || mRequest.mindLOS;
   // -1 turns the distance test off; a point must lie at least the least distance away.
   const F32 least = mRequest.minDist;
   auto tooClose = [least](const Point2F& p, const Point2F& c)
   { return least != -1.0f && std::sqrt(distanceSquared(p, c)) < least; };
   for (Candidate& candidate : candidates)
   {
      const Point2F& c = candidate.point;
      // A fresh placement keeps 40 units (1600 squared) from every spot and start, friend or
      // enemy.
      if (!mRequest.redeploy)
         for (const Point2F& p : occupied)
            if (distanceSquared(p, c) < 1600.0f)
               candidate.valid = false;
      // Every enemy must be far enough away and behind a high wall; the first one that is not ends
      // the loop and spares the remaining casts. With no enemies the candidate passes.
      for (U32 e = 0; candidate.valid && e < enemies.size(); e++)
      {
         if (tooClose(enemies[e], c))
            candidate.valid = false;
         else if (sightTest && !hiddenBehindHighWall(enemies[e], c))
            candidate.valid = false;
      }
      // Redeployed units may stand closer to their own team's new spots, down to 30 units (900
      // squared). Existing starts were dealt with in dropBlocked.
      if (mRequest.redeploy)
         for (const Point2F& p : spots(team))
            if (distanceSquared(p, c) < 900.0f)
               candidate.valid = false;
      // The mirrored twin is an enemy too: far enough away and behind a high wall.
      if (candidate.valid && mManager && mManager->symetricalGen)
      {
         // With symPoint 500 and a candidate at x 420, the twin stands at 580, which is 160 away,
         // so a minDist of 200 refuses the spot.
         const Point2F mirror(2.0f * mManager->symPoint - c.x, c.y);
         candidate.valid = !tooClose(mirror, c) && hiddenBehindHighWall(mirror, c);
      }
   }
}

void WallWisePlacer::addUnit(const Point2F& point, S32 team, GamePlayerData* datablock)
{
   mEncounter.addGamePlayer(point, "", team, datablock, "", true);
}

// Resolves the names again into one list per team. Unknown names are left out, so a list can be
// shorter than the team's share of names.
void WallWisePlacer::buildDatablockLists()
{
   for (S32 i = 0; i < S32(mRequest.names.size()); i++)
   {
      GamePlayerData* datablock = mManager ? mManager->findPlayerData(mRequest.names[i]) : nullptr;
      if (!datablock)
      {
         Con::errorPrintf("could not find playerdata: %s", mRequest.names[i]);
         continue;
      }
      Vector<GamePlayerData*>& list = i < mRequest.team1Count ? mData1 : mData2;
      // Datablocks with spawnAtDistance go to the front, where orderByDistanceFromEnemy puts the
      // farthest spots. Names A, B, C, D with B and D flagged give the order D, B, A, C.
      if (datablock->spawnAtDistance)
         list.push_front(datablock);
      else
         list.push_back(datablock);
   }
}

// Adds random spots until the team has one per datablock. Returns false when there is no zone to
// draw from or one spot uses up its tries; spots found before that stay in the list.
bool WallWisePlacer::topUp(S32 team)
{
   const Vector<GameTrigger*>& zones = team == 1 ? mRequest.zones1 : mRequest.zones2;
   const Vector<GamePlayerData*>& data = team == 1 ? mData1 : mData2;
   Vector<Point2F>& chosen = spots(team);
   while (chosen.size() < data.size())
   {
      bool found = false;
      for (S32 tries = 0; tries < kTopUpTriesPerSpot && !found; tries++)
      {
         const GameTrigger* zone = mGameZone;
         // The zone is drawn anew for each try, so one crowded zone does not use up all the tries;
         // without zones the game zone serves.
         if (!zones.empty())
            zone = zones[Platform::randomIntBetween(0, S32(zones.size()) - 1)];
         if (!zone)
            return false;
         // One number drives both axes, so the points lie on the zone's diagonal, inset by 40 at
         // each end. A zone at (0, 0) of 280 by 180 with r 0.5 gives (140, 90). A second draw
         // would also shift every later random value.
         const F32 r = Platform::randomUnitFloat();
         const RectF& z = zone->rect;
         const Point2F p(z.point.x + 40.0f + r * (z.extent.x - 80.0f),
                         z.point.y + 40.0f + r * (z.extent.y - 80.0f));
         // A rejected point still counts as a try, which bounds the search even where no spot
         // exists.
         if (mEncounter.terrain &&
             mEncounter.terrain->wallInRect(RectF(p.x - 20.0f, p.y - 20.0f, 40.0f, 40.0f), nullptr, false))
            continue;
         if (inNoSpawnZone(p) || nearAnyUnitStart(p, 1600.0f))
            continue;
         bool crowded = false;
         for (const Point2F& q : chosen)
            crowded = crowded || distanceSquared(p, q) < 900.0f;
         if (crowded)
            continue;
         chosen.push_back(p);
         found = true;
      }
      if (!found)
         return false;
   }
   return true;
}

// Sorts each team's spots so that the one farthest from its nearest enemy spot comes first. If no
// datablock has spawnAtDistance, the dealt order is kept.
void WallWisePlacer::orderByDistanceFromEnemy()
{
   bool any = false;
   for (const GamePlayerData* datablock : mData1)
      any = any || datablock->spawnAtDistance;
   for (const GamePlayerData* datablock : mData2)
      any = any || datablock->spawnAtDistance;
   if (!any)
      return;
   auto reorder = [](Vector<Point2F>& list, const Vector<Point2F>& enemy)
   {
      std::vector<std::pair<F32, Point2F>> scored;
      for (const Point2F& p : list)
      {
         F32 score = 10000000.0f;
         // The first enemy replaces the starting score instead of being compared with it, so
         // distances beyond about 3162 (10000000 squared) are not cut off.
         for (U32 k = 0; k < enemy.size(); k++)
            score = k == 0 ? distanceSquared(p, enemy[k]) : std::min(score, distanceSquared(p, enemy[k]));
         scored.push_back({score, p});
      }
      // A stable sort keeps spots of equal score in dealt order, so the result is repeatable. With
      // no enemy spots all scores are equal and nothing moves.
      std::stable_sort(scored.begin(), scored.end(),
                       [](const auto& a, const auto& b) { return a.first > b.first; });
      for (U32 k = 0; k < list.size(); k++)
         list[k] = scored[k].second;
   };
   const Vector<Point2F> before1 = mSpots1;
   const Vector<Point2F> before2 = mSpots2;
   reorder(mSpots1, before2);
   reorder(mSpots2, before1);
}

// Pairs spot j with datablock j for a new unit, or with entry j for a redeploy, and stops at the
// end of the shortest list. A redeploy creates no units; there the datablocks only limit the
// count.
void WallWisePlacer::placeOrMove()
{
   for (S32 team = 1; team <= 2; team++)
   {
      const Vector<Point2F>& chosen = spots(team);
      const Vector<GamePlayerData*>& data = team == 1 ? mData1 : mData2;
      const Vector<UnitEntry*>& entries = team == 1 ? mRequest.entries1 : mRequest.entries2;
      for (U32 j = 0; j < chosen.size() && j < data.size(); j++)
      {
         if (!mRequest.redeploy)
         {
            addUnit(chosen[j], team, data[j]);
            continue;
         }
         if (j >= entries.size())
            break;
         UnitEntry* entry = entries[j];
         // The plan's start and the live unit are moved separately, since an entry may lack either
         // one. Only the first plan is changed, and its second edge gets the same start as the
         // first.
         if (!entry->plans.empty() && !entry->plans[0]->edges.empty())
         {
            Vector<PlanEdge*>& edges = entry->plans[0]->edges;
            edges[0]->setStartPosition(chosen[j]);
            if (edges.size() > 1)
               edges[1]->setStartPosition(chosen[j]);
         }
         if (entry->unit)
            entry->unit->setPosition(chosen[j]);
      }
   }
}
} // namespace

// Appends four points, two along each long side and 20 in from the ends, in random order. A wall
// at (100, 100) of 200 by 20 gives x 120 and 280, with y between 85 and 95 on one side and between
// 135 and 145 on the other. A square wall is treated as a tall one.
void wallSideCandidates(const RectF& wallRect, Vector<Point2F>& out)
{
   const F32 x = wallRect.point.x;
   const F32 y = wallRect.point.y;
   const F32 w = wallRect.extent.x;
   const F32 h = wallRect.extent.y;
   auto r = [] { return 10.0f * Platform::randomUnitFloat(); };
   Vector<Point2F> points;
   if (w > h)
   {
      points.push_back(Point2F(x + 20.0f, y + r() - 15.0f));
      points.push_back(Point2F(x + w - 20.0f, y + r() - 15.0f));
      points.push_back(Point2F(x + 20.0f, y + h + 15.0f + r()));
      points.push_back(Point2F(x + w - 20.0f, y + h + 15.0f + r()));
   }
   else
   {
      points.push_back(Point2F(x + r() - 15.0f, y + 20.0f));
      points.push_back(Point2F(x + r() - 15.0f, y + h - 20.0f));
      points.push_back(Point2F(x + w + 15.0f + r(), y + 20.0f));
      points.push_back(Point2F(x + w + 15.0f + r(), y + h - 20.0f));
   }
   while (!points.empty())
   {
      // Since run takes the first valid candidate, this shuffle decides which side and end of the
      // wall are preferred.
      const U32 index = globalRandomGenerator.next31() % points.size();
      out.push_back(points[index]);
      points.erase(index);
   }
}

bool placeUnitsWallWise(Encounter* encounter, const WallWiseRequest& request)
{
   if (!encounter)
   {
      Con::errorPrintf("spawnUnitsWallWise called with no encounter");
      return false;
   }
   WallWisePlacer placer(*encounter, request);
   return placer.run();
}
