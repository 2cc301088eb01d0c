// Dealing units to walls for level scripts: every unit of both teams gets a wall of its own, drawn
// in a random order fixed at the start, and stands beside one end of it where no unit of the other
// team can see it. The wall order and the shuffle draw from the global generator, the offsets from
// the platform's own.

#include "game/levelgen/wallWiseDealing.h"

#include "console/console.h"
#include "console/consoleInternal.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/levelPreparation.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/simFloatEnvironment.h"
#include "game/match/spotTests.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameTerrain.h"
#include "game/world/segmentHit.h"
#include "game/world/wallBase.h"
#include "math/mRandom.h"

#include <cmath>
#include <strings.h>

namespace
{
/// Whether the zone gives its team the wall: the walls inside it, or outside it for "not_" zones.
bool zoneGivesWall(GameTrigger& zone, WallBase& wall)
{
   const bool inside = zone.containsObject(wall, false);
   return strncasecmp(zone.name, "not_", 4) == 0 ? !inside : inside;
}

/// The turn's usable walls (both sides over 20, not ignored) in a random order, split by zone.
void dealWallLists(TurnState& turn, GameTrigger* zone1, GameTrigger* zone2, Vector<WallBase*>& walls1,
                   Vector<WallBase*>& walls2)
{
   if (!turn.terrain)
      return;
   Vector<WallBase*> left = turn.terrain->walls;
   const bool withZones = zone1 && zone2;
   while (!left.empty())
   {
      const U32 index = globalRandomGenerator.next31() % left.size();
      WallBase* wall = left[index];
      left.erase(index);
      if (!(wall->worldRect.extent.x > 20.0f && wall->worldRect.extent.y > 20.0f) || wall->clipExcluded)
         continue;
      if (!withZones)
      {
         walls1.push_back(wall);
         continue;
      }
      if (zoneGivesWall(*zone1, *wall))
         walls1.push_back(wall);
      if (zoneGivesWall(*zone2, *wall))
         walls2.push_back(wall);
   }
}

bool lineHitsWall(TurnState& turn, const Point2F& from, const Point2F& to)
{
   turn.castSegment(from, to, nullptr, 1, false, false);
   for (const SegmentHit& hit : turn.hits)
      if (hit.object && hit.object->isWall())
         return true;
   return false;
}

/// Bad when a unit of another team stands closer than the least distance or sees the spot.
bool spotIsGood(TurnState& turn, const Point2F& spot, S32 team, S32 leastDistance)
{
   const Vector<GamePlayer*> units = turn.units;
   for (GamePlayer* unit : units)
   {
      if (!unit || unit->team == team)
         continue;
      const Point2F position = unit->getPosition();
      if (leastDistance != -1 && (position - spot).len() < F32(leastDistance))
         return false;
      if (!lineHitsWall(turn, position, spot))
         return false;
   }
   return true;
}

/// The spot beside the wall where the unit goes, when one passes every test.
bool findSpot(TurnState& turn, const GameTrigger* gameZone, const WallBase& wall, S32 team, S32 leastDistance,
              Point2F& spot)
{
   Vector<Point2F> candidates;
   wallSideCandidates(wall.worldRect, candidates);
   for (U32 k = candidates.size(); k > 0; k--)
   {
      const RectF square(candidates[k - 1].x, candidates[k - 1].y, 20.0f, 20.0f);
      if (turn.terrain->anyWallInRect(square) || (gameZone && !gameZone->containsRect(square)))
         candidates.erase(k - 1);
   }
   // Only the leading bad spots go: the first good one is the one taken.
   while (!candidates.empty() && !spotIsGood(turn, candidates[0], team, leastDistance))
      candidates.erase(U32(0));
   if (candidates.empty() || !isUnitSpotFreeInGameZone(candidates[0]))
      return false;
   spot = candidates[0];
   return true;
}
} // namespace

namespace LevelGen
{
Vector<WallDeal> wallDealSchedule(S32 unitCount, S32 k)
{
   Vector<WallDeal> schedule;
   S32 team2Scheduled = 0;
   for (S32 i = k; i < 2 * k; i++)
   {
      schedule.push_back(WallDeal{i - k, 1});
      if (i < unitCount)
      {
         schedule.push_back(WallDeal{i, 2});
         team2Scheduled++;
      }
   }
   // Team 2 is units k and on; those not yet dealt follow in order.
   for (S32 j = k + team2Scheduled; j < unitCount; j++)
      schedule.push_back(WallDeal{j, 2});
   return schedule;
}

bool dealUnitsToWalls(S32 leastDistance, const Vector<StringTableEntry>& names, S32 k, GameTrigger* zone1,
                      GameTrigger* zone2)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* turn = manager ? manager->getTurnState() : nullptr;
   if (!turn || !turn->terrain)
   {
      Con::errorPrintf("spawnUnitsWallWise: no current encounter");
      return false;
   }
   if (k < 0 || k > S32(names.size()))
   {
      Con::errorPrintf("spawnUnitsWallWise: k out of range");
      return false;
   }
   Vector<WallBase*> walls1, walls2;
   dealWallLists(*turn, zone1, zone2, walls1, walls2);
   if (names.size() > walls1.size())
      Con::errorPrintf("spawnUnitsWallWise: not enough walls to deal this many units");

   const bool withZones = zone1 && zone2;
   const Vector<WallDeal> schedule = wallDealSchedule(S32(names.size()), k);
   U32 dealt = 0;
   bool ended = false;
   while (dealt < schedule.size() && !ended)
   {
      const WallDeal& deal = schedule[dealt];
      Vector<WallBase*>& walls = deal.team == 2 && withZones ? walls2 : walls1;
      if (walls.empty())
         break;
      if (walls.size() == 1)
      {
         Con::errorPrintf("switcheroo");
         ended = true;
         break;
      }
      WallBase* wall = walls[0];
      walls.erase(U32(0));
      Point2F spot;
      if (!findSpot(*turn, manager->gameZoneTrigger(), *wall, deal.team, leastDistance, spot))
         continue;
      manager->addPlayer(spot, deal.team, names[U32(deal.unit)], false, nullptr, nullptr);
      dealt++;
   }
   if (dealt < schedule.size())
   {
      Con::errorPrintf("SpawnUnitsWallWise: could not deal all units");
      return false;
   }
   return true;
}
} // namespace LevelGen

namespace
{
void collectNames(S32 first, S32 argc, const char** argv, Vector<StringTableEntry>& names)
{
   for (S32 i = first; i < argc; i++)
      names.push_back(gInternTable->intern(argv[i]));
}
} // namespace

ConsoleFunction(spawnUnitsWallWise, void, 4, 50, "")
{
   SimFloatEnvironmentScope floats;
   Vector<StringTableEntry> names;
   collectNames(3, argc, argv, names);
   const F32 distance = LevelGen::floatArg(argv[1]);
   const S32 least = std::isfinite(distance) && std::fabs(distance) < 2.0e9f ? S32(distance) : -1;
   LevelGen::dealUnitsToWalls(least, names, LevelGen::intArg(argv[2]), nullptr, nullptr);
}

ConsoleFunction(spawnUnitsWallWiseWithZones, void, 4, 50, "")
{
   SimFloatEnvironmentScope floats;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || !manager->getEncounter())
   {
      Con::errorPrintf("spawnUnitsWallWiseWithZones: no current encounter");
      return;
   }
   GameTrigger* zones[2] = {nullptr, nullptr};
   for (S32 i = 0; i < 2; i++)
   {
      zones[i] = manager->findTrigger(argv[1 + i]);
      if (!zones[i])
      {
         Con::errorPrintf("spawnUnitsWallWiseWithZones: could not find trigger %s", argv[1 + i]);
         return;
      }
   }
   Vector<StringTableEntry> names;
   collectNames(4, argc, argv, names);
   LevelGen::dealUnitsToWalls(-1, names, LevelGen::intArg(argv[3]), zones[0], zones[1]);
}
