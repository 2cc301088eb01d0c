// The reach of a unit's minigun or flame volume, and the civilian alarm: a blast, a shot or a
// tripped wire makes the civilians near it schedule their panic a few ticks ahead.

#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <cmath>

bool GamePlayer::meleeCanHitPoint(const Point2F& point) const
{
   if (!dataBlock)
      return false;
   const Point2F offset = point - getPosition();
   if (offset.len() > dataBlock->weaponArg1)
      return false;
   if (!dataBlock->penetrates && !canSee(point, nullptr, true, false, false, true))
      return false;
   if (stance == 1)
   {
      TurnState* state = tickState();
      if (state && state->castSegment(getPosition(), point, this, 1, false, false))
         return false;
   }
   return GameMath::angleDistance(rotation, GameMath::headingOf(offset)) <= dataBlock->weaponArg2 * 0.5f;
}

bool GamePlayer::meleeCanHit(const GamePlayer* victim) const
{
   if (!dataBlock || !victim)
      return false;
   const Point2F offset = victim->getPosition() - getPosition();
   if (offset.len() > dataBlock->weaponArg1)
      return false;
   if (!dataBlock->penetrates && !canSee(victim->getPosition(), victim, false, false, false, true))
      return false;
   if (stance == 1)
   {
      TurnState* state = tickState();
      if (state && state->castSegment(getPosition(), victim->getPosition(), this, 1, false, false))
         return false;
   }
   return GameMath::angleDistance(rotation, GameMath::headingOf(offset)) <= dataBlock->weaponArg2 * 0.5f;
}

void GamePlayer::startPanicking(bool)
{
   clearAim();
   panicking = true;
   // The panic plan itself (wander legs and the way to an exit) is made by the script encounter
   // before the match; a unit without one keeps its plan.
   const S32 panicPlan = plans.findPlanIndexByName(gInternTable->intern("panic"));
   if (panicPlan >= 0)
      setCurrentPlan(panicPlan);
   if (militia)
   {
      militia = false;
      untargetable = false;
      panicking = false;
      panicType = 0;
      cancelSideStatus(false);
      friendlyAI = true;
   }
}

void GamePlayer::schedulePanic()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || hiddenToEmerge || panicking || !alive || panicStartTime != -1.0f)
      return;
   if (!manager->getTurnStartState() && manager->isAtOrPastTurnStart())
      return;
   panicStartTime = now() + 32.0f * std::floor(10.0f * manager->deterministicRandom(id));
}

void TurnState::alertCivilians(const Point2F& point, F32 radius, bool needsSight, F32 chance)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   for (GamePlayer* unit : units)
   {
      if (unit->team != 3 || (unit->panicType != 1 && unit->panicType != 2))
         continue;
      if (unit->panicking || unit->panicStartTime != -1.0f)
         continue;
      if ((unit->getPosition() - point).len() >= radius)
         continue;
      if (needsSight && !unit->canSee(point, nullptr, false, false, false))
         continue;
      if (chance >= 1.0f || (manager && manager->deterministicRandom(0) <= chance))
         unit->schedulePanic();
   }
}
