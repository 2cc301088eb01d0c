// Questions level scripts ask about the running match for their computer-side decisions: who is
// nearest the loose items, which exit a side would take, whether a thief has enough, how far units
// still have to walk. They read the current turn and the encounter and change nothing.

#include "console/console.h"
#include "console/stringStack.h"
#include "game/ai/pather.h"
#include "game/ai/plannerPather.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/missionItem.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"

#include "platform/platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{
// Null without a match manager as well as without a running turn, so the callers need to test just
// this one pointer.
TurnState* currentTurn()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->getTurnState() : nullptr;
}

// Applied where units are picked by team. getMaxLeftoverPlanDistance, which is given ids, does not
// use it and so also counts units that are out of play.
bool inPlay(const GamePlayer* unit)
{
   return unit->alive && !unit->escaped && !unit->deactivated;
}

// Appends without clearing the list first. The pointers still belong to the turn state, so they
// are for use within the call only.
void looseItems(const TurnState& state, Vector<const MissionItem*>& items)
{
   for (const ObjectBase* object : state.objects)
      if (object->objectType == OT_MissionItem && !static_cast<const MissionItem*>(object)->carried)
         items.push_back(static_cast<const MissionItem*>(object));
}

/// The straight length of the position edges after the one being executed; 0 for a finished plan.
F32 leftoverPlanDistance(const GamePlayer& unit)
{
   // A unit with no execution record or no plan counts as having nothing left to walk.
   const PlanExecInfo* info = unit.plans.getCurrentExecInfo();
   if (!info || info->finishedPlan || !info->plan)
      return 0.0f;
   F32 total = 0.0f;
   const Vector<PlanEdge*>& edges = info->plan->edges;
   // The rest of the edge under way is not counted: with currentEdgeID 2 the sum starts at edge 3,
   // and on the last edge it is 0. The max keeps a negative id below -1 from wrapping to a huge
   // unsigned index; -1 itself starts at edge 0.
   for (U32 i = U32(std::max(0, info->currentEdgeID + 1)); i < edges.size(); i++)
      if (!edges[i]->isTimeEdge())
         total += (edges[i]->getEndWaypoint().position - edges[i]->getStartWaypoint().position).len();
   return total;
}
} // namespace

ConsoleFunction(getHowManyItemsLieingAround, S32, 1, 1, "")
{
   TurnState* state = currentTurn();
   if (!state)
      return 0;
   Vector<const MissionItem*> items;
   looseItems(*state, items);
   return S32(items.size());
}

// True from the fourth carried item on, or once nothing loose is left, even for a unit that
// carries nothing.
ConsoleFunction(thiefHasGoodHaul, bool, 2, 2, "")
{
   TurnState* state = currentTurn();
   S32 id = std::atoi(argv[1]);
   // Without a turn the unit is null too, so that case ends in the same message and false.
   GamePlayer* unit = state ? state->findUnit(id) : nullptr;
   if (!unit)
   {
      Con::normalPrintf("thiefHasGoodHaul: could not find player with id %i", id);
      return false;
   }
   if (unit->carriedItemIds.size() > 3)
      return true;
   Vector<const MissionItem*> items;
   looseItems(*state, items);
   return items.empty();
}

// Picks by the mean straight distance to all loose items, not by the nearest one: a unit 100 and
// 300 away (mean 200) beats one 10 and 500 away (mean 255). Gives -1 when there is no turn, no
// loose item or no unit that qualifies.
ConsoleFunction(getClosestTeamUnitToItems, S32, 2, 2, "")
{
   TurnState* state = currentTurn();
   if (!state)
      return -1;
   Vector<const MissionItem*> items;
   looseItems(*state, items);
   if (items.empty())
      return -1;
   const S32 team = std::atoi(argv[1]);
   S32 best = -1;
   // Also a ceiling: a unit whose mean is 10000 or more is not chosen. On a tie the unit earlier
   // in the list stays.
   F32 bestMean = 10000.0f;
   for (const GamePlayer* unit : state->units)
   {
      if (unit->team != team || !inPlay(unit))
         continue;
      F32 sum = 0.0f;
      for (const MissionItem* item : items)
         sum += (item->getPosition() - unit->getPosition()).len();
      F32 mean = sum / F32(items.size());
      if (mean < bestMean)
      {
         bestMean = mean;
         best = unit->id;
      }
   }
   return best;
}

// Picks the exit zone farthest from the mean position of the in-play units of other teams. The
// answer is "" when either group has nobody in play.
ConsoleFunction(getExitZoneIWouldGoFor, const char*, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = currentTurn();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   if (!state || !encounter)
      return "";
   const S32 team = std::atoi(argv[1]);
   bool teamInPlay = false;
   Point2F sum(0.0f, 0.0f);
   S32 others = 0;
   for (const GamePlayer* unit : state->units)
   {
      if (!inPlay(unit))
         continue;
      if (unit->team == team)
         teamInPlay = true;
      else
      {
         sum += unit->getPosition();
         others++;
      }
   }
   if (!teamInPlay || others == 0)
      return "";
   const Point2F centroid(sum.x / F32(others), sum.y / F32(others));
   const GameTrigger* farthest = nullptr;
   // Below any real distance, so a zone centred exactly on the centroid can still be chosen.
   F32 farthestDistance = -1.0f;
   for (const GameTrigger* zone : encounter->triggers)
   {
      // An exitZoneTeam of 0 leaves the zone open to either side.
      if (!zone->isExitZone || (zone->exitZoneTeam != 0 && zone->exitZoneTeam != team))
         continue;
      const Point2F centre(zone->rect.point.x + zone->rect.extent.x / 2.0f,
                           zone->rect.point.y + zone->rect.extent.y / 2.0f);
      F32 distance = (centre - centroid).len();
      if (distance > farthestDistance)
      {
         farthestDistance = distance;
         farthest = zone;
      }
   }
   // If the farthest zone has no name the answer is "", not the next farthest zone.
   return farthest && farthest->name ? Con::stringToArgBuffer(farthest->name) : "";
}

// Takes one to eleven unit ids, as the argument count includes the function's name. Ids that match
// no unit are skipped, and the result is 0 if none match.
ConsoleFunction(getMaxLeftoverPlanDistance, F32, 2, 12, "")
{
   TurnState* state = currentTurn();
   F32 most = 0.0f;
   for (S32 i = 1; state && i < argc; i++)
      if (const GamePlayer* unit = state->findUnit(std::atoi(argv[i])))
         most = std::max(most, leftoverPlanDistance(*unit));
   return most;
}

ConsoleFunction(getMaxTeamLeftoverPlanDistance, F32, 2, 2, "")
{
   TurnState* state = currentTurn();
   const S32 team = std::atoi(argv[1]);
   F32 most = 0.0f;
   for (U32 i = 0; state && i < state->units.size(); i++)
      if (state->units[i]->team == team && inPlay(state->units[i]))
         most = std::max(most, leftoverPlanDistance(*state->units[i]));
   return most;
}

// Arguments are the unit id, the greatest walking distance and whether to shuffle. The result is
// tab-separated "x y" points, shortest walk first unless shuffled.
ConsoleFunction(getGoodBreachPointsForUnit, const char*, 4, 4, "")
{
   TurnState* state = currentTurn();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   GamePlayer* unit = state ? state->findUnit(S32(std::strtol(argv[1], nullptr, 10))) : nullptr;
   if (!unit || !encounter)
      return "";
   const F32 maxDistance = F32(std::atof(argv[2]));
   // "TRUE" and "1" shuffle; "0" and "yes" do not.
   const bool shuffle = strcasecmp(argv[3], "true") == 0 || std::atof(argv[3]) != 0.0;

   Pather pather;
   preparePlannerPather(pather, state);
   struct Kept
   {
      Point2F point;
      F32 length;
   };
   Vector<Kept> kept;
   for (GameTrigger* trigger : encounter->triggers)
   {
      // Compares the 16 letters of the prefix in any case, so numbered names such as
      // "breachEntryPoint2" match.
      if (!trigger->name || strncasecmp(trigger->name, "breachEntryPoint", 16) != 0)
         continue;
      const Vector<Point2F> outline = trigger->getWorldOutline();
      if (outline.empty())
         continue;
      // The mean of the outline's corners, which can differ from the middle of its bounding
      // rectangle.
      Point2F centre(0.0f, 0.0f);
      for (const Point2F& p : outline)
         centre += p;
      centre *= 1.0f / F32(outline.size());
      // The cheap straight-line test comes first to spare a path search for points already too far
      // off.
      if ((centre - unit->getPosition()).len() > maxDistance)
         continue;
      // A point the search cannot reach (length -1) is no way in.
      const F32 length = pather.pathLength(unit->getPosition(), centre);
      if (length < 0.0f || length >= maxDistance)
         continue;
      // Insertion keeps the list sorted by path length; <= puts a new point after those of equal
      // length, in trigger order.
      U32 at = 0;
      while (at < kept.size() && kept[at].length <= length)
         at++;
      kept.insert(at, Kept{centre, length});
   }
   if (shuffle)
      for (U32 i = 0; i + 1 < kept.size(); i++)
      {
         const U32 pick = U32(Platform::randomIntBetween(S32(i), S32(kept.size()) - 1));
         std::swap(kept[i], kept[pick]);
      }

   std::string text;
   char piece[64];
   // The length is tested before a piece is added, so the text can end somewhat over 255
   // characters but no point is cut in half.
   for (U32 i = 0; i < kept.size() && text.size() <= 255; i++)
   {
      // Coordinates are rounded down, then printed with one decimal: (12.7, -3.2) becomes "12.0
      // -4.0".
      std::snprintf(piece, sizeof(piece), i == 0 ? "%.1f %.1f" : "\t%.1f %.1f",
                    F64(std::floor(kept[i].point.x)), F64(std::floor(kept[i].point.y)));
      text += piece;
   }
   return Con::cstringToReturnBuffer(text.c_str());
}
