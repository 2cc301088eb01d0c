// The unit's own decisions in one 32 ms tick, after its plan has set the move target, heading,
// stance and aim for the tick: timers, script hooks, the riot shield, facing, movement with the spot
// test, crowding and the wall clip, and the time-to-aim clock.
//
// Everything reads "now" and draws through the unit's turn state, so a copy stepped anywhere gives
// what the live state gives. Script calls happen only on the main thread; a copy stepped on another
// thread makes the same state changes without them.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "core/util/tickable.h"
#include "game/displayHooks.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/spotTests.h"
#include "game/match/turnState.h"
#include "game/plans/orders/engagementOrders.h"
#include "game/plans/plan.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "math/mMatrix.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

namespace
{
using TickConstants::kTickMs;
/// Within this distance a dynamic target counts as reached.
constexpr F32 kDynamicArrival = 10.0f;
/// Within this distance a path point counts as reached.
constexpr F32 kPathPointArrival = 0.5f;
constexpr F32 kCrowdDistance = 12.0f;
constexpr S32 kCrowdSlowdownMs = 400;
constexpr F32 kCrowdFactor = 0.35f;
constexpr F32 kMinimumStep = 0.1f;
constexpr F32 kDisplayTtaStep = 48.0f;

F32 moveToward(F32 value, F32 goal, F32 most)
{
   if (value < goal)
      return std::min(goal, value + most);
   return std::max(goal, value - most);
}
} // namespace

TurnState* GamePlayer::tickState() const
{
   if (turnState)
      return turnState;
   if (inPlannerCopy && turnContext)
      return turnContext;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->getTurnState() : nullptr;
}

bool GamePlayer::traceOn() const
{
   return gDebugPlanForUnit && gDebugPlanForUnitId == id;
}

void GamePlayer::enterNewTurn(bool resetHold)
{
   firstTickOfTurn = true;
   if (resetHold && sideStatus == 0 && holdTimer && holdTimerEnd > 0.0f)
   {
      holdTimer = false;
      holdTimerEnd = -1.0f;
   }
   if (traceOn())
   {
      Plan* plan = plans.getPlan(plans.current);
      Con::normalPrintf("  %.1f      Hello I am entering a new turn.  Plan status: %s %i", F64(now()),
                        plan && plan->name ? plan->name : "", plans.current);
   }
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (sideStatus == 0 && manager && manager->singlePlayer && team != manager->activeTeam && meleeActive)
      meleeEndTime = now() + 1.0f;
}

F32 GamePlayer::initiateTurnPlaying()
{
   const PlanExecInfo* info = plans.getCurrentExecInfo();
   Plan* plan = plans.getCurrentPlan();
   if (info && info->finishedPlan)
      Con::errorPrintf("initateTurnPlaying called with a finishedPlan as current");
   else if (info && plan && info->currentEdgeID >= 0 && U32(info->currentEdgeID) < plan->edges.size())
      plan->edges[U32(info->currentEdgeID)]->setUnitMoveTarget(this);
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   panicSpeedRandom = manager ? DedavudeZozoroz::deterministicRandom(tickState(), id) : 0.0f;
   return panicSpeedRandom;
}

void GamePlayer::addZoneTag(StringTableEntry tag)
{
   if (tag && !zoneTags.contains(tag))
      zoneTags.push_back(tag);
}

void GamePlayer::exitMap()
{
   canEmerge = false;
   deactivated = true;
   escaped = true;
}

void GamePlayer::addScriptHook(const char* functionName, F32 time)
{
   scriptHooks.push_back(gInternTable->intern(functionName ? functionName : ""));
   scriptHookTimes.push_back(time);
}

void GamePlayer::removeScriptHook(const char* functionName)
{
   StringTableEntry name = gInternTable->intern(functionName ? functionName : "");
   for (U32 i = scriptHooks.size(); i-- > 0;)
      if (scriptHooks[i] == name)
      {
         scriptHooks.erase(i);
         if (i < scriptHookTimes.size())
            scriptHookTimes.erase(i);
      }
}

F32 GamePlayer::stanceTtaFloor() const
{
   if (getTargetUnit() || !dataBlock)
      return 0.0f;
   F32 value = 0.0f;
   if (stance == 0)
      value = F32(movedThisTick ? dataBlock->stanceStandingMovedAdd : dataBlock->stanceStandingStillAdd);
   else if (stance == 1)
      value = F32(movedThisTick ? dataBlock->stanceDuckingMovedAdd : dataBlock->stanceDuckingStillAdd);
   if (movedThisTick && (aimMode != 0 || hasSeenCheckPoint()))
      value *= dataBlock->moveAimingTTAMult;
   return value;
}

F32 GamePlayer::newTargetDelayLeft() const
{
   F32 add = dataBlock ? F32(dataBlock->newTargetAdd) : 0.0f;
   return std::max(0.0f, add - (now() - lastNewTargetTime));
}

void GamePlayer::faceToward(const Point2F& direction)
{
   rotation = GameMath::headingOf(direction);
}

void GamePlayer::runScriptHooks()
{
   // Hooks run in re-simulation exactly as live; a copy stepped off the main thread calls no
   // script but drops the hooks all the same, so its state follows the live one.
   const bool mayCall = !DedavudeZozoroz::isOffMainThread();
   const F32 time = now();
   for (U32 i = std::min(scriptHooks.size(), scriptHookTimes.size()); i-- > 0;)
   {
      if (time < scriptHookTimes[i])
         continue;
      StringTableEntry name = scriptHooks[i];
      scriptHooks.erase(i);
      scriptHookTimes.erase(i);
      if (mayCall && name && name[0])
      {
         const char* argv[] = {name};
         Con::executeFunction(1, argv);
      }
   }
}

void GamePlayer::updateShield(bool realTick)
{
   auto playAtUnit = [this](const char* sound)
   {
      char x[32], y[32];
      Point3F at = getWorldTransform().getPosition();
      std::snprintf(x, sizeof(x), "%g", F64(at.x));
      std::snprintf(y, sizeof(y), "%g", F64(at.y));
      Con::executeFunction3("sfxPlayWithPos", sound, x, y);
   };
   const bool raised =
       dataBlock && dataBlock->projectileType == GPPT_Shield && stationaryTicks >= 1 && stance == 0;
   if (raised)
   {
      if (shieldTimer == 0.0f && realTick)
      {
         const char* deployed[] = {"riotShieldDeployedSound"};
         Con::executeFunction(1, deployed);
         playAtUnit("vl2Audio_level_shield_raise");
      }
      // The timer is single precision and steps and compares in double, as it always has: the
      // second tick's sum already passes 0.064.
      shieldTimer = F32(F64(shieldTimer) + 0.032);
      if (F64(shieldTimer) > 0.064)
         shieldAmount = std::min(1.0f, shieldAmount + 0.2f);
      return;
   }
   if (shieldTimer > 0.0f && dataBlock && dataBlock->weaponTypeValue == GPWT_Shield && realTick)
      playAtUnit("vl2Audio_level_shield_lower");
   shieldTimer = 0.0f;
   shieldAmount = std::max(0.0f, shieldAmount - 0.2f);
}

void GamePlayer::tick()
{
   TurnState* state = tickState();
   if (!state || !dataBlock)
      return;
   // The state must outlive the tick even if something in it lets go of it.
   StrongRefPtr<TurnState> hold(state);
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const bool realTick = manager && manager->isMainThreadRealTick();
   const F32 time = now();

   // 1-2: timers and the first tick of a turn.
   msSinceTargetChange += 32;
   if (firstTickOfTurn)
   {
      if (traceOn())
      {
         Plan* plan = plans.getPlan(plans.current);
         Con::normalPrintf("  %.1f      Hello I am on first tick of a new turn.  Plan status: %s %i",
                           F64(time), plan && plan->name ? plan->name : "", plans.current);
         if (onDynamicPath || hasDynamicMoveTarget)
            Con::normalPrintf("            Hello I am on a dynamic path and it has %i edges",
                              S32(dynamicPath.size()));
      }
      firstTickOfTurn = false;
   }

   // 3: a team may become aware once the match clock passes its time.
   if (!aware && ((team == 1 && gcmBecomeAwareByTimeTeam1 > 0.0f && time > gcmBecomeAwareByTimeTeam1) ||
                  (team == 2 && gcmBecomeAwareByTimeTeam2 > 0.0f && time > gcmBecomeAwareByTimeTeam2)))
   {
      if (traceOn())
         Con::normalPrintf("  %.1f      Hi I'm becoming generally aware because a CMO rule told me to",
                           F64(time));
      becomeAware(nullptr);
   }

   // 4-5: short-lived flags.
   if (keepTargetBriefly && !getTargetUnit() && msSinceTargetChange >= 64)
      keepTargetBriefly = false;
   if (focusShotDisplayTicks > 0)
      focusShotDisplayTicks--;

   // 6: panic at the mission start, a panic whose time has come, and a panic spreading to the
   // civilians who see it.
   if (panicType == 3 && time <= 34.0f && !panicking)
      schedulePanic();
   if (panicStartTime > -1.0f && time >= panicStartTime)
   {
      startPanicking(false);
      panicStartTime = -1.0f;
   }
   if (panicking)
      state->alertCivilians(getPosition(), 600.0f, true, 1.0f);

   // 7: the hold timer.
   if (holdTimer && holdTimerEnd > 0.0f && time >= holdTimerEnd)
   {
      holdTimer = false;
      holdTimerEnd = -1.0f;
   }

   // 8: a unit standing in fog after the turn start only animates.
   if (gcmFogOfWarEnabled && inFogZone && manager && manager->isAtOrPastTurnStart())
   {
      callDisplay(smDisplay.selectAnimation, *this, false);
      return;
   }

   // 9-10: script hooks and the riot shield.
   if (alive)
   {
      runScriptHooks();
      updateShield(realTick);
   }
   else
      shieldAmount = std::max(0.0f, shieldAmount - 0.1f);

   // 11: death effects and sniper trails (display records only), 12: the dead go no further.
   deathEffectsStep(state, realTick);
   sniperTrails.update();
   if (!alive)
   {
      callDisplay(smDisplay.selectAnimation, *this, false);
      return;
   }

   // 13-15: the tutorial trigger, hostages and the bid zone.
   tutorialHostageAndBidZones();

   // 16: what the rest of the tick compares against.
   const Point2F startPosition = getPosition();
   GamePlayer* target = getTargetUnit();
   sawEnemyThisTick = false;
   if (msSinceShot < 100000.0f)
      msSinceShot += kTickMs;
   const F32 startHeading = rotation;

   // 17: check points.
   updateCheckPoints();

   // 18: the orders met soon after a turn start.
   lookAheadOrders(target, time);

   // 19: whether an enemy has this unit as its target.
   targetedByEnemy = false;
   for (GamePlayer* other : state->units)
      if (other != this && id != 0 && other->targetId == id)
      {
         targetedByEnemy = true;
         break;
      }

   // 20: the target scan, then the re-acquire rule.
   scanForTargets(target);
   if (gAICanReaquireTarget && gcmIsSinglePlayer && team != 3 && manager && team != manager->activeTeam &&
       engageOnSight == 1 && !getTargetUnit() && !target && previousTargetId != -1 &&
       time - targetLostTime < 2500.0f)
   {
      GamePlayer* previous = lookupUnit(previousTargetId);
      if (previous && previous->alive && canSeeObject(previous))
      {
         setTarget(previous, false);
         target = previous;
      }
   }

   // 21: the target's record.
   msSinceStanceChange += 32;
   if (target)
   {
      targetCover = coverFraction(target, false);
      lastTargetPosition = target->getPosition();
      lastTargetSelfPosition = getPosition();
      lastTargetSeenTime = S32(time);
      if ((target->getPosition() - getPosition()).len() < std::min(maxTargetDistance, dataBlock->maxRange))
         engaged = 1;
   }

   // 22: the grenade notice lasts one tick.
   grenadeNoticed = false;

   // 23: enemies seen long enough ago are passed on to the team.
   if (team != 3)
      for (U32 i = 0; i < awareOfIds.size() && i < awareOfTimes.size() && i < awareBroadcastPending.size();
           i++)
         if (awareBroadcastPending[i] && time - awareOfTimes[i] > F32(dataBlock->awareBroadcastTime))
         {
            if (GamePlayer* enemy = lookupUnit(awareOfIds[i]))
               broadcastAwareness(enemy);
            awareBroadcastPending[i] = 0;
         }

   // 24: an engaged unit faces its target and fires once it is ready.
   engageTarget(target);

   // 25-27: movement and facing.
   movedThisTick = false;
   wallClipFailed = false;
   const bool mayMove = engaged == 0 || (dataBlock->moveAndShoot && !keepTargetBriefly && !standAndFight) ||
                        (!standAndFight && dataBlock->canMoveWhileFiring);
   if (mayMove)
   {
      moveStep(state);
      if (!getTargetUnit())
      {
         if (hasSeenCheckPoint())
            faceToward(firstCheckPoint() - getPosition());
         else if (aimMode == 1 || aimMode == 3)
            faceToward(aimPoint - getPosition());
         else if (aimMode == 2)
            faceToward(aimPoint);
      }
   }

   // 28: turning far costs aim time (the plain difference of the headings, not wrapped).
   if (skipRotationPenalty)
      skipRotationPenalty = false;
   else if (!getTargetUnit() && time > 64.0f &&
            std::fabs(rotation - startHeading) > dataBlock->visAngle / 2.0f)
      tta += F32(dataBlock->rotTTAAdd);

   // 29: the time-to-aim clock.
   const F32 floor = computeTtaFloor();
   ttaFloor = floor;
   if (floor > tta)
      tta = floor;
   else if (tta - floor < kTickMs)
      tta = floor;
   else
      tta -= kTickMs;
   if (tta == 0.0f)
      aimedTime += kTickMs;
   else
      aimedTime = 0.0f;
   tta = std::min(tta, F32(dataBlock->maxTTA));

   // 30-31: velocity, stillness, time without a target.
   velocity = getPosition() - startPosition;
   if (velocity.x != 0.0f || velocity.y != 0.0f)
      stationaryTicks = 0;
   else
      stationaryTicks++;
   if (getTargetUnit())
      ticksWithoutTarget = 0;
   else if (++ticksWithoutTarget > 1 && aimMode == 3)
      aimWithoutTarget = true;

   // 32: what the model plays (display state, outside the turn state).
   callDisplay(smDisplay.selectAnimation, *this, false);
   // 33: a minigun or flame volume kills what it reaches until its time is up.
   if (meleeActive)
   {
      if (meleeStrikes < 2)
         for (U32 i = 0; i < state->units.size(); i++)
         {
            GamePlayer* victim = state->units[i];
            if (victim == this || !victim->alive || victim->deactivated || victim->invincible ||
                !meleeCanHit(victim))
               continue;
            victim->kill(this, this);
            if (victim->team != 3)
               (victim->team == team ? meleeKilledFriendIds : meleeKilledEnemyIds).push_back(victim->id);
         }
      if (meleeEndTime >= 0.0f && time >= meleeEndTime)
      {
         meleeActive = false;
         meleeVolume.reset();
      }
   }

   // 34: items in reach are picked up on the way.
   if (team != 3 && gcmAutomaticItemPickup)
      pickUpAllInReach();
   // 35: what the zones the unit stands in do, still as a side unit when its status ends below.
   applyZones();
   // 36: whether a locked fog hides the unit, and the fogs it unlocks.
   checkFogZones(false);
   // 37: a side unit's status ends at its set time.
   if (futureSideCancelTime > 0.0f && sideStatus != 0 && time >= futureSideCancelTime)
   {
      if (traceOn())
         Con::normalPrintf("    %.1f  Hello I am cancelling side status due to a FutureCancelSideStatusTime",
                           F64(time));
      cancelSideStatus(true);
      if (manager && team == manager->activeTeam)
         friendlyAI = true;
   }

   // 38: remembered positions.
   if (time <= 32.0f || !(targetedByEnemy || movedThisTick))
      lastUnengagedPosition = getPosition();
   if (time <= 32.0f || stationaryTicks > 33)
      lastStillPosition = getPosition();

   // 39: the shown aim time: with a target it follows the duel estimate.
   if (team != 3)
   {
      F32 shownAim = 0.0f;
      F32 shownFloor = 0.0f;
      if (GamePlayer* current = getTargetUnit())
      {
         targetCoverTowardMe = current->coverFraction(this, false);
         shownAim = std::min(1.0f, timeToKill(this, current) / timeToKillAtAcquire) * ttaAtAcquire;
      }
      else
      {
         targetCoverTowardMe = 0.0f;
         const F32 add = F32(dataBlock->newTargetAdd);
         shownAim = tta + add;
         shownFloor = ttaFloor + add;
      }
      displayTta = moveToward(displayTta, shownAim, kDisplayTtaStep);
      displayTtaFloor = moveToward(displayTtaFloor, shownFloor, kDisplayTtaStep);
   }

   // 40: the last five start positions, newest first.
   positionHistory.push_front(startPosition);
   while (positionHistory.size() > 5)
      positionHistory.pop_back();
}

void GamePlayer::lookAheadOrders(const GamePlayer* target, F32 now)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const F32 turnModTime = now - (manager ? manager->latestSubTurnBoundary(now) : 0.0f);
   if (traceOn() && now > 4990.0f && now < 5400.0f)
      Con::normalPrintf("  %.1f    Hello I am looking for future COS orders and my turnModTime is: %f",
                        F64(now), F64(turnModTime));
   if (!target || turnModTime >= 100.0f)
      return;
   Plan* plan = plans.getCurrentPlan();
   PlanExecInfo* info = plans.getCurrentExecInfo();
   if (!plan || !info)
      return;
   if (info->currentEdgeID >= 0 && U32(info->currentEdgeID) < plan->edges.size())
   {
      PlanEdge* edge = plan->edges[U32(info->currentEdgeID)];
      if (!edge->isTimeEdge())
         info->percentIntoPosEdge = static_cast<PlanPosEdge*>(edge)->progressOf(this);
   }
   Vector<Order*> found;
   const auto collect = [&](S32 type)
   {
      found.clear();
      plan->findOrdersOfType(type, found, true, info, true, false, nullptr, false);
      return !found.empty();
   };
   if (collect(OT_COSOrder) && !holdTimer)
   {
      engageOnSight = 0;
      Con::errorPrintf("player COS override");
   }
   if (collect(OT_IgnoreEnemyOrder))
      for (Order* order : found)
         addIgnoredEnemy(static_cast<IgnoreEnemyOrder*>(order)->enemyId);
   for (S32 type : {OT_TargetEnemyOrder, OT_ClearIgnoreZonesOrder, OT_IgnoreGambitOrder, OT_FocusGambitOrder})
      if (collect(type))
         for (Order* order : found)
            order->execute(*info, this);
}

void GamePlayer::engageTarget(GamePlayer* target)
{
   if (engaged != 1 || !target || !target->alive)
      return;
   faceToward(target->getPosition() - getPosition());
   const bool ready = tta <= 0.0f && (aimedTime > extraAimTime(this, target, targetCover) || forcedShots > 0);
   const F32 readiness = ready ? 1.0f : 0.0f;
   if (readiness >= fireThreshold && msSinceShot > F32(dataBlock->timeBetweenRounds) &&
       dataBlock->maxCover > targetCover)
   {
      fire(false, Point2F(0.0f, 0.0f));
      tta += F32(dataBlock->fireAdd);
   }
}

void GamePlayer::moveStep(TurnState* state)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const PlanExecInfo* info = plans.getCurrentExecInfo();
   if (!hasMoveTarget || (info && info->inDuringOrder) || holdTimer)
   {
      if (hasHeadingTarget)
         rotation = headingTarget;
      return;
   }
   if (meleeActive)
   {
      meleeActive = false;
      meleeVolume.reset();
   }
   hasHeadingTarget = false;

   // The destination: the move target, or the next point of a dynamic path.
   const Point2F here = getPosition();
   Point2F destination = moveTarget;
   auto nextPathPoint = [&]()
   {
      if (dynamicPath.size() > 1 && (dynamicPath[0] - here).len() < kPathPointArrival)
         dynamicPath.erase(0);
      return dynamicPath[0];
   };
   if (onDynamicPath)
   {
      if (dynamicPath.empty() || isStraightMoveClear(*state, here, moveTarget))
      {
         if ((moveTarget - here).len() < kDynamicArrival)
            onDynamicPath = false;
      }
      else
         destination = nextPathPoint();
   }
   else if (hasDynamicMoveTarget)
   {
      if ((dynamicMoveTarget - here).len() < kDynamicArrival)
      {
         if (dynamicMoveKind == 0)
         {
            if (traceOn())
               Con::normalPrintf("   %.1f    hello I am cancelling my side status", F64(now()));
            if (sideStatus != 0)
               sideCancelledTime = now();
            sideStatus = 0;
            aware = true;
            if (manager && manager->activeCoopPlayer > 0)
            {
               coopControlled = true;
               coopPlayer = 1;
            }
            hasDynamicMoveTarget = false;
         }
         else if (dynamicMoveKind == 1)
            exitMap();
      }
      else
         destination = dynamicPath.empty() ? dynamicMoveTarget : nextPathPoint();
   }
   if (!onDynamicPath && !hasDynamicMoveTarget)
      dynamicPathEnd = Point2F(-1.0f, -1.0f);

   // The step of this tick.
   F32 step;
   if (panicking)
      step = panicSpeedRandom * 1.8f + 3.0f;
   else
      step = stance == 1 ? dataBlock->duckRunSpeed : dataBlock->standRunSpeed;
   step -= fovFactor;
   if (step < kMinimumStep)
      step = kMinimumStep;
   if (aimMode != 0 || hasSeenCheckPoint())
      step *= dataBlock->moveAimSlowdown;
   if (speedOverride && sideStatus != 0)
      step = speedOverrideValue;
   if (crowdSlowdownMs > 0)
      step *= kCrowdFactor;

   Point2F delta = destination - here;
   const F32 length = delta.len();
   Point2F next = destination;
   if (length >= step)
   {
      if (length > 0.0001f)
         delta = Point2F(delta.x / length, delta.y / length);
      next = here + delta * step;
   }
   // Facing the way of travel; standing on the destination there is no way to face.
   if (aimMode == 0 && !getTargetUnit() && length > 0.0001f)
      faceToward(destination - here);

   // The spot test; neutral units always pass.
   GameTrigger* zone = manager ? manager->gameZoneTrigger() : nullptr;
   const bool spotFree = team == 3 || isUnitSpotFree(*state, next, zone);

   // Side units appear and disappear at the edge of the game zone.
   if (sideStatus != 0)
   {
      if (spotFree && deactivated && canEmerge)
         deactivated = false;
      else if (!spotFree && !deactivated && zone && !zone->containsPoint(next) && !zone->containsPoint(here))
         deactivated = true;
   }

   // Crowding: a team mate of lower id that moved this tick close by slows this unit down.
   if (crowdSlowdownMs == 0)
   {
      for (GamePlayer* mate : state->units)
         if (mate != this && mate->alive && mate->team == team && mate->id < id &&
             mate->crowdSlowdownMs == 0 && mate->movedThisTick &&
             (mate->getPosition() - here).len() < kCrowdDistance)
         {
            crowdSlowdownMs = kCrowdSlowdownMs;
            break;
         }
   }
   else
      crowdSlowdownMs = std::max(0, crowdSlowdownMs - 32);

   // The wall clip: a unit whose step fails the spot test stays where it is.
   const bool heldBack =
       !spotFree && sideStatus == 0 && !friendlyAI && !gThisIsAnAITestRun &&
       (!(gcmIsSinglePlayer && manager && team != manager->activeTeam) || manager->isPastTurnStart());
   if (heldBack)
   {
      if (manager && manager->wallClipCheck && team == manager->activeTeam &&
          !DedavudeZozoroz::isOffMainThread())
      {
         char point[64], number[16];
         std::snprintf(point, sizeof(point), "%g %g", F64(destination.x), F64(destination.y));
         std::snprintf(number, sizeof(number), "%d", manager->getUnitNumberInTeam(this));
         const char* argv[] = {"wallClipCheckFail", point, number};
         Con::executeFunction(3, argv);
      }
      wallClipFailed = true;
      movedThisTick = true;
      return;
   }
   ObjectBase::setPosition(next);
   movedThisTick = true;
}
