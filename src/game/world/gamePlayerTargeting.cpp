// How a unit chooses, keeps and drops its target, how covered a target is, and the duel estimates
// (how long one unit needs to kill another) that the target switch, the advantage rule and the AI
// planner use. Everything reads the unit's own turn state.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/segmentHit.h"
#include "game/world/unitEstimates.h"
#include "game/world/viewCone.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// timeToKill returns these two in place of a real estimate. They are compared like ordinary times,
// so a pair that cannot duel (10000) ranks behind a target that is merely out of range (5000).
constexpr F32 kNoEstimate = 10000.0f;
constexpr F32 kOutOfRange = 5000.0f;
constexpr F32 kBestDistanceStart = 1000000.0f;
// The square of 350, so the scan can set enemyWithin350 without taking a root.
constexpr F32 kNearEnemySquared = 122500.0f;
constexpr F32 kReacquireMs = 2500.0f;
constexpr F32 kAdvantageMemoryMs = 5000.0f;

/// Whether the point lies in the triangle (the three edge cross products share a sign).
bool inTriangle(const Point2F& p, const Point2F& a, const Point2F& b, const Point2F& c)
{
   // The sign tells on which side of the line from o to u the point v lies. Zero means on the
   // line, and the test below accepts it with either sign, so points on an edge count as inside.
   auto cross = [](const Point2F& o, const Point2F& u, const Point2F& v)
   { return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x); };
   const F32 d1 = cross(a, b, p);
   const F32 d2 = cross(b, c, p);
   const F32 d3 = cross(c, a, p);
   return (d1 >= 0.0f && d2 >= 0.0f && d3 >= 0.0f) || (d1 <= 0.0f && d2 <= 0.0f && d3 <= 0.0f);
}

/// The rhombus around 'centre' with half-diagonals 'along' (on the axis) and 'side'.
bool inRhombus(const Point2F& p, const Point2F& centre, const Point2F& axis, F32 along, F32 side)
{
   // The axis turned by a quarter turn. The axis must have length 1, or 'along' and 'side' would
   // no longer be distances; focusZone normalizes it first.
   const Point2F sideAxis(-axis.y, axis.x);
   const Point2F front = centre + axis * along;
   const Point2F back = centre - axis * along;
   const Point2F left = centre - sideAxis * side;
   const Point2F right = centre + sideAxis * side;
   // Half the size of the upright box around the rhombus, used to refuse far points before the
   // triangle tests. With axis (1, 0), along 10 and side 4 the box reaches 10 in x and 4 in y.
   const F32 reachX = std::max(std::fabs(axis.x * along), std::fabs(sideAxis.x * side));
   const F32 reachY = std::max(std::fabs(axis.y * along), std::fabs(sideAxis.y * side));
   if (std::fabs(p.x - centre.x) > reachX || std::fabs(p.y - centre.y) > reachY)
      return false;
   // The left-right diagonal cuts the rhombus into a back and a front triangle.
   return inTriangle(p, back, left, right) || inTriangle(p, front, left, right);
}
/// The weapon's laser or tracer sound at the unit: a chain killer has turned on its next target.
void playChainKillerSound(const GamePlayer& unit)
{
   const S32 weapon = unit.dataBlock ? unit.dataBlock->weaponTypeValue : GPWT_None;
   const char* sound = weapon == 2    ? "vl2Audio_level_sniper_laser"
                       : weapon == 12 ? "vl2Audio_level_turret_tracer"
                                      : "";
   // The script call takes text arguments, so the position is written out as two numbers.
   char x[32], y[32];
   const Point2F at = unit.getPosition();
   std::snprintf(x, sizeof(x), "%g", F64(at.x));
   std::snprintf(y, sizeof(y), "%g", F64(at.y));
   Con::executeFunction3("sfxPlayWithPos", sound, x, y);
}
} // namespace

// Hands the script the data for the aim line. The result says whether this tick and unit are ones
// that draw, not whether the script function exists; setTarget uses it to decide whether the chain
// killer sound plays.
bool GamePlayer::refreshAimLine() const
{
   // Only what is on screen draws: a replayed or simulated tick, or a unit without a model, draws
   // nothing.
   DedavudeZozoroz* match = DedavudeZozoroz::instance();
   const GamePlayer* target = getTargetUnit();
   if (!displayLink || !target || !match || !match->isMainThreadRealTick())
      return false;
   char idText[32], muzzle[96], aimed[64], heading[32], data[32], aimTime[32];
   const Point3F from = getEstimatedMuzzleTransform().getPosition();
   const Point2F to = target->getPosition();
   std::snprintf(idText, sizeof(idText), "%d", id);
   std::snprintf(muzzle, sizeof(muzzle), "%g %g %g", F64(from.x), F64(from.y), F64(from.z));
   std::snprintf(aimed, sizeof(aimed), "%g %g", F64(to.x), F64(to.y));
   std::snprintf(heading, sizeof(heading), "%g", F64(rotation));
   std::snprintf(data, sizeof(data), "%d", dataBlock ? S32(dataBlock->getId()) : 0);
   // tta counts milliseconds; the script is given seconds, so 1500 becomes 1.5.
   std::snprintf(aimTime, sizeof(aimTime), "%g", F64(tta / 1000.0f));
   // A game without the display's function draws no line and says nothing.
   const char* line[] = {"spawnUnitAimLine", idText, muzzle, aimed, heading, data, aimTime};
   if (Con::functionExists("spawnUnitAimLine"))
      Con::executeFunction(7, line);
   return true;
}

// --- duel estimates ----------------------------------------------------------------------------------------

S32 GamePlayer::bulletsBeforeHitFor(const GamePlayer* target, F32 cover) const
{
   if (!dataBlock)
      return 0;
   const GamePlayerData& d = *dataBlock;
   // The weapon's and the unit's own counts are capped at maxBBH before distance and cover add to
   // them, and the sum is capped again at the end. A capped 3, a distance bonus of 1 and a ramp of
   // 0.5 times 2 give 5; moving while aiming halves that to 2.5, and with aimMultiplier 1 the
   // result is rounded down to 2.
   F32 bullets = F32(std::min(d.bulletsBeforeHit + bulletsBeforeHit, d.maxBBH));
   const F32 distance = target ? (target->getPosition() - getPosition()).len() : 0.0f;
   if (distance > d.distanceRangeStart)
      bullets +=
          d.distanceBBHBonus +
          GameMath::rampFraction(distance, d.distanceRangeStart, d.distanceRangeEnd) * d.distanceBBHMult;
   if (cover > d.coverRangeStart)
      bullets += d.coverBBHBonus +
                 GameMath::rampFraction(cover, d.coverRangeStart, d.coverRangeEnd) * d.coverBBHMult;
   if (movedThisTick && aimMode != 0)
      bullets /= 2.0f;
   return S32(std::floor(std::min(F32(d.maxBBH), bullets) * aimMultiplier));
}

// Milliseconds of aiming that distance, cover and the target's own evadeMS add for this shooter. A
// distance bonus of 100, a ramp of 0.5 times 200 and an evadeMS of 50 make 250; an aimMultiplier
// of 0.5 brings that to 125. Missing units or shooter data give 0.
F32 GamePlayer::extraAimTime(const GamePlayer* shooter, const GamePlayer* target, F32 cover)
{
   if (!shooter || !target || !shooter->dataBlock)
      return 0.0f;
   const GamePlayerData& d = *shooter->dataBlock;
   const F32 distance = (target->getPosition() - shooter->getPosition()).len();
   F32 time = 0.0f;
   if (distance > d.distanceRangeStart)
      time +=
          F32(d.distanceTTABonus) +
          GameMath::rampFraction(distance, d.distanceRangeStart, d.distanceRangeEnd) * F32(d.distanceTTAMult);
   if (cover > d.coverRangeStart)
      time += F32(d.coverTTABonus) +
              GameMath::rampFraction(cover, d.coverRangeStart, d.coverRangeEnd) * F32(d.coverTTAMult);
   if (target->dataBlock)
      time += target->dataBlock->evadeMS;
   return time * shooter->aimMultiplier;
}

// Time to settle the aim in a given stance: the stance's fixed add plus its bullet count times the
// slower of the two firing intervals. Standing and moving with an add of 200, a multiplier of 1.5,
// an interval of 100 and 2 bullets gives 300 + 200 = 500. The multiplier counts only when the unit
// both aims and moves.
F32 GamePlayer::aimTimeEstimate(bool ducking, bool aiming, bool moving) const
{
   if (!dataBlock)
      return 0.0f;
   const GamePlayerData& d = *dataBlock;
   const F32 m = aiming && moving ? d.moveAimingTTAMult : 1.0f;
   const F32 r = F32(std::max(d.fireAdd, d.timeBetweenRounds));
   if (!ducking)
      return moving ? F32(d.stanceStandingMovedAdd) * m + r * d.stanceStandingMovedBBH
                    : F32(d.stanceStandingStillAdd) * m + r * d.stanceStandingStillBBH;
   return moving ? F32(d.stanceDuckingMovedAdd) * m + r * d.stanceDuckingMovedBBH
                 : F32(d.stanceDuckingStillAdd) * m + r * d.stanceDuckingStillBBH;
}

// Sorts out the pairs for which no estimate can be made and leaves the rest to estimateKillTime.
// Callers must expect three special results: 10000 for no duel, -1 for a target the shooter cannot
// see and 5000 for one out of range.
F32 GamePlayer::timeToKill(const GamePlayer* shooter, const GamePlayer* target, bool* seesFirst)
{
   // Cleared first, so that every early return leaves the caller with false instead of an unset
   // value.
   if (seesFirst)
      *seesFirst = false;
   if (!shooter || !target || !shooter->dataBlock || !isDuellingWeapon(shooter->dataBlock->weaponTypeValue))
      return kNoEstimate;
   if (!shooter->canSeeObject(target))
      return -1.0f;
   const GamePlayerData& d = *shooter->dataBlock;
   // The slack of 10 is on the squared distance: with a range of 100 it lets through targets up to
   // about 100.05.
   if ((target->getPosition() - shooter->getPosition()).lenSquared() > d.maxRangeSquared + 10.0f)
      return kOutOfRange;
   return estimateKillTime(*shooter, *target, seesFirst, nullptr);
}

// The shooter's data block is used without a check, so callers have to make sure of it, as
// timeToKill does.
F32 estimateKillTime(const GamePlayer& shooter, const GamePlayer& target, bool* inCone, F32* raw)
{
   const GamePlayerData& d = *shooter.dataBlock;
   const F32 cover = shooter.coverFraction(&target, true);
   S32 bullets = shooter.bulletsBeforeHitFor(&target, cover);
   const bool current = shooter.targetId != 0 && shooter.targetId == target.id;
   F32 base;
   if (current)
   {
      base = shooter.tta;
      // Against the current target the aim already under way counts, but a longer reload takes its
      // place. With 500 between rounds, 200 since the last shot and a tta of 100, the base is 300.
      const F32 reload = F32(d.timeBetweenRounds) - shooter.msSinceShot;
      if (reload > base && reload > 0.0f)
         base = reload;
      // Forced shots come off the bullets still needed. Without any, the extra aim time is added,
      // less the time already spent aiming.
      bullets -= shooter.forcedShots;
      if (shooter.forcedShots == 0)
         base += GamePlayer::extraAimTime(&shooter, &target, cover) - shooter.aimedTime;
   }
   else
      base =
          GamePlayer::extraAimTime(&shooter, &target, cover) +
          std::max(shooter.aimTimeEstimate(shooter.stance == 1, shooter.aimMode != 0, shooter.movedThisTick),
                   shooter.tta);
   F32 time = F32(std::max(d.fireAdd, d.timeBetweenRounds)) * F32(bullets) + base;
   if (!current)
      time += F32(d.newTargetAdd);
   // 'raw' gets the time before the addition for a target outside the shooter's view; both results
   // are equal when the target is in view.
   if (raw)
      *raw = time;
   const bool seen = shooter.inVisionRangeAndCone(&target);
   if (inCone)
      *inCone = seen;
   if (seen)
      return time;
   return time + GamePlayer::extraAimTime(&target, &shooter, target.coverFraction(&shooter, true));
}

// --- cover -------------------------------------------------------------------------------------------------

F32 GamePlayer::coverFraction(const GamePlayer* target, bool skipCone) const
{
   // The result runs from 0 for open to 1 for fully covered. Without a target or a turn state
   // there is nothing to measure and it is 0.
   TurnState* state = tickState();
   if (!target || !state)
      return 0.0f;
   const Point2F from = getPosition();
   const Point2F to = target->getPosition();
   if (!skipCone)
   {
      Point2F heading = GameMath::headingToDirection(rotation);
      Point2F toward = to - from;
      // visionAngle is the full width of the view, so half of it lies on each side of the heading.
      // Estimates pass skipCone, because they also ask about targets the unit is not facing.
      if (GameMath::angleBetween2D(heading, toward) > visionAngle / 2.0f)
         return 0.0f;
   }
   state->castSegment(from, to, this, 0, false, false);
   // The hits belong to the turn state, which all its units share. The loop walks its own copy, so
   // another cast on that state cannot change the list under it.
   const Vector<SegmentHit> hits = state->hits;
   F32 cover = 0.0f;
   for (const SegmentHit& hit : hits)
   {
      bool seeThrough = false;
      if (!hit.object || !isSightObstacle(hit.object, seeThrough))
         continue;
      if (!seeThrough)
         return 1.0f;
      const F32 mine = hit.distance;
      SegmentHit back;
      // The obstacle is measured from the target's side by a segment cast backwards, which allows
      // for its thickness. If that misses, the rest of the line is taken: length 30 and mine 20
      // leave 10.
      const F32 theirs =
          hit.object->intersectSegment(to, from, back) ? (back.point - to).len() : (to - from).len() - mine;
      // The nearer the obstacle is to the target, the better it covers. On a line of 30 with a
      // thin obstacle, mine 20 against theirs 10 gives 0.3, and mine 25 against theirs 5 gives
      // 0.6. The maximum keeps the best of several obstacles.
      if (mine > theirs / 2.0f)
         cover = std::max(cover, 0.3f);
      if (mine > 2.0f * theirs)
         cover = std::max(cover, 0.6f);
      const bool meLow = stance == 1;
      const bool themLow = target->stance == 1;
      if (meLow && themLow)
         return 1.0f;
      // With just one of the two ducking, a see-through obstacle hides them fully from each other
      // if it is nearer to the ducking one.
      if (meLow != themLow && (meLow ? mine < theirs : theirs < mine))
         return 1.0f;
   }
   cover = std::max(cover, 0.0f);
   // A running target is harder to hit, so its movement adds to the cover. Targets that can shoot
   // on the move and are set to engage get no such bonus.
   if (!(target->dataBlock && target->dataBlock->moveAndShoot && target->engageOnSight != 0))
   {
      DedavudeZozoroz* manager = DedavudeZozoroz::instance();
      const F32 range = manager ? manager->kRunCoverRange : 0.0f;
      const F32 value = manager ? manager->kRunCoverVal : 0.0f;
      Point2F line = to - from;
      const F32 length = line.len();
      // Two units on the same spot have no line between them; the check avoids a division by zero.
      if (length > 0.0f)
      {
         line = Point2F(line.x / length, line.y / length);
         const Point2F v = target->velocity;
         // The part of the velocity across the line of fire. On a line (1, 0) a velocity of (3, 4)
         // counts as 4, while running straight at the shooter or away counts as 0.
         const F32 lateral = std::fabs(v.x * line.y - v.y * line.x);
         cover += GameMath::rampFraction(lateral, 0.0f, range) * value;
      }
   }
   return std::min(cover, 1.0f);
}

// --- engaging ----------------------------------------------------------------------------------------------

bool GamePlayer::mayEngage(const GamePlayer* enemy) const
{
   if (!enemy || team == 3 || truce)
      return false;
   if (!engageOnAdvantage)
      return true;
   // The duel is not weighed for the target already held, when this unit has stood still for more
   // than one tick, or when the enemy is busy with someone else.
   if ((targetId != 0 && enemy->id == targetId) || stationaryTicks > 1 ||
       (enemy->targetId != 0 && enemy->targetId != id))
      return true;
   const bool enemyAttends = enemy->targetId == id || enemy->inVisionRangeAndCone(this);
   // The unit holds back only if all three are true: the enemy engages on sight, would kill first,
   // and is targeting this unit or has it in view.
   return !(enemy->engageOnSight != 0 && timeToKill(enemy, this) < timeToKill(this, enemy) && enemyAttends);
}

// Answers a shot by taking the shooter as target, even beyond maxTargetDistance. Whatever comes of
// that, a unit that engages on sight also ends the side status of its group.
void GamePlayer::returnFire(GamePlayer* shooter)
{
   if (engageOnSight != 1 || !shooter)
      return;
   if (getTargetUnit())
   {
      cancelSideStatusForGroup();
      return;
   }
   if (!shouldIgnore(shooter) && mayEngage(shooter) && !shooter->untargetable && !shooter->inFogZone &&
       !shooter->inNoTargetZone)
   {
      const F32 time = now();
      const F32 distance = (shooter->getPosition() - getPosition()).len();
      // A far shooter is answered once per 5000 ms. If he was taken as target at 1000, a shot at
      // 4000 only alerts the group, and one at 6500 makes him the target again.
      if (distance >= maxTargetDistance && advantageShotTargetId == shooter->id &&
          time - advantageShotTime <= kAdvantageMemoryMs)
         cancelSideStatusForGroup();
      else
      {
         setTarget(shooter, false);
         // Must follow setTarget, which clears this flag on every call.
         advantageShot = true;
         advantageShotTargetId = shooter->id;
         advantageShotTime = time;
      }
   }
   cancelSideStatusForGroup();
}

// Turns a side unit into a regular, aware one. The early return makes repeated calls harmless, so
// the group version need not track who has been handled.
void GamePlayer::cancelSideStatus(bool switchPlan)
{
   if (sideStatus == 0)
      return;
   const F32 time = now();
   if (traceOn())
      Con::normalPrintf("   %.1f    hello I am cancelling my side status", F64(time));
   sideCancelledTime = time;
   sideStatus = 0;
   aware = true;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (manager && manager->activeCoopPlayer > 0)
   {
      coopControlled = true;
      coopPlayer = 1;
   }
   // An alerted side unit turns to the plan the AI made for the alert, while the turn has not yet
   // started playing; the newest such plan is taken, the unit's first plan never.
   if (!switchPlan || !gUnawareSideunitsCalcAIInCaseOfAlert || (manager && manager->isPastTurnStart()))
      return;
   // Plan names are compared by pointer, which works because equal interned strings share one
   // address.
   StringTableEntry alertPlan = gInternTable->intern("AIPotentialTurn");
   for (S32 index = S32(plans.size()) - 1; index >= 1; index--)
      if (Plan* plan = plans.getPlan(index); plan && plan->name == alertPlan)
      {
         // Goes through setCurrentSplit so that the unit also gets its walk to the start of the
         // alert plan.
         setCurrentSplit(index);
         return;
      }
}

void GamePlayer::cancelSideStatusForGroup()
{
   // Nothing happens for a unit without side status or without groups.
   if (sideStatus == 0 || sideGroupIds.empty())
      return;
   const Vector<S32> groups = sideGroupIds;
   cancelSideStatus(false);
   TurnState* state = tickState();
   if (!state)
      return;
   for (GamePlayer* unit : state->units)
   {
      if (unit == this || unit->sideStatus == 0)
         continue;
      bool shares = false;
      // One common group is enough: {1, 4} alerts {4, 7}. The alert does not travel on from there,
      // so a unit only in 7 keeps its status. No unit switches its plan here.
      for (S32 group : unit->sideGroupIds)
         shares = shares || groups.contains(group);
      if (shares)
         unit->cancelSideStatus(false);
   }
}

// --- the target --------------------------------------------------------------------------------------------

void GamePlayer::setTarget(GamePlayer* target, bool force)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // Script hooks are touched only on the main thread's real tick, so simulated ticks leave none
   // behind.
   const bool realTick = manager && manager->isMainThreadRealTick();
   const F32 time = now();
   GamePlayer* current = getTargetUnit();

   // The lines toward the old target are let go; the scripts spawn new ones for the new target.
   laserEffect.detach();
   targetLineEffect.detach();
   if (realTick)
   {
      if (target)
      {
         removeScriptHook("scriptReloadShotgunHook");
         removeScriptHook("scriptReloadHook");
      }
      else if (current && reloadHookEnabled)
         addScriptHook(dataBlock && dataBlock->weaponTypeValue == GPWT_Shotgun ? "scriptReloadShotgunHook"
                                                                               : "scriptReloadHook",
                       time + 600.0f);
   }
   if (current && current != target)
   {
      previousTargetId = current->id;
      targetLostTime = time;
   }
   advantageShot = false;

   // An unchanged target skips the whole block, so repeated calls neither restart the aim nor turn
   // the unit. 'force' runs it anyway.
   if (force || target != current)
   {
      if (target)
      {
         if (traceOn())
            Con::normalPrintf("    %.1f  Hello I have a new target, %i         They are at position (%.1f, "
                              "%.1f).  Current TTA: %f",
                              F64(time), target->id, F64(target->getPosition().x),
                              F64(target->getPosition().y), F64(tta));
         // Both values are taken before the target id and tta change, so they describe the moment
         // of the choice; -1 in the other branch stands for no target.
         ttaAtAcquire = tta;
         timeToKillAtAcquire = timeToKill(this, target);
      }
      else
      {
         if (traceOn())
            Con::normalPrintf("    %.1f  Hello I have no target", F64(time));
         ttaAtAcquire = -1.0f;
         timeToKillAtAcquire = -1.0f;
      }
      msSinceTargetChange = 0;

      if (target)
      {
         targetId = target->id;
         // Saved before the unit turns, since losing the target restores this heading.
         headingBeforeTarget = rotation;
         faceToward(target->getPosition() - getPosition());
      }
      else
      {
         // A forced drop also forgets the last target, so neither the quick reacquire nor the
         // chain killer rule can refer to it. A direct switch from one target to another leaves
         // lastTargetId as it was.
         if (force)
            lastTargetId = -1;
         else if (current)
         {
            lastTargetId = current->id;
            lastTargetPosition = current->getPosition();
         }
         targetId = 0;
         rotation = headingBeforeTarget;
      }
      forcedShots = 0;
      aimedTime = 0.0f;

      if (target && dataBlock)
      {
         bulletsBeforeHit = stanceBulletsBeforeHit();
         const S32 add = dataBlock->newTargetAdd;
         // A target lost for a moment does not cost newTargetAdd again if it moved at most 60,
         // this unit at most 30, and it was seen within 2500 ms. With an add of 800 and a target
         // gone for 1200 ms, tta stays as it is. An add below 600 is charged every time.
         const bool sameAsBefore = add >= 600 && target->id == lastTargetId &&
                                   (target->getPosition() - lastTargetPosition).len() <= 60.0f &&
                                   (getPosition() - lastTargetSelfPosition).len() <= 30.0f &&
                                   time - F32(lastTargetSeenTime) <= kReacquireMs;
         if (!sameAsBefore)
         {
            tta += F32(add);
            lastNewTargetTime = time;
         }
         // A maxAimTime of -1 means no cap. The cap comes before the focus multiplier, which then
         // works on the capped time.
         if (dataBlock->maxAimTime != -1)
            tta = std::min(tta, F32(dataBlock->maxAimTime));
      }

      // Focus aim: a target in the focus zone is aimed at faster.
      aimMultiplier = 1.0f;
      // Focus needs a settled aim: over 32 ms old unless the target is unaware, no shot in the
      // last 512 ms and no standing up in the last 128 ms. A negative time means it has not
      // happened.
      if (target && dataBlock && aimMode == 3 && (!target->aware || time - aimSetTime > 32.0f) &&
          (lastShotTime < 0.0f || time - lastShotTime > 512.0f) &&
          (standUpTime < 0.0f || time - standUpTime > 128.0f))
      {
         const S32 zone = focusZone(target->getPosition());
         if (zone == 1)
            aimMultiplier = dataBlock->innerFocusTTAMult;
         else if (zone == 2)
            aimMultiplier = dataBlock->outerFocusTTAMult;
         // Shortens the current aim, for example 800 to 400 at 0.5. The multiplier itself stays
         // set and also scales later bullet counts and extra aim times.
         tta *= aimMultiplier;
      }

      // A chain killer turns on the next target at once.
      GamePlayer* last = lookupUnit(lastTargetId);
      if (dataBlock && dataBlock->chainKiller && last && target && target != last)
      {
         // Replaces everything worked out for tta above. forcedShots was reset earlier in this
         // block, so the order matters.
         tta = 32.0f;
         forcedShots = 100;
         if (refreshAimLine())
            playChainKillerSound(*this);
      }
      acquiredWhileMoving = movedThisTick;
      acquiredWhileAiming = aimMode != 0;
   }

   // The duel judgement: an AI unit that would lose the duel does not stand and fight.
   GamePlayer* judged = getTargetUnit();
   // Asks for the target afresh, because it may have just changed. Without one, standAndFight
   // keeps its value.
   if (gAIStopsWithAdvantage && gcmIsSinglePlayer && judged && manager && team != manager->activeTeam)
   {
      if (judged->targetId == id || judged->targetId == 0)
      {
         F32 killMe = timeToKill(judged, this);
         // An enemy who cannot see this unit is no quick threat; left at -1, he would count as the
         // faster killer.
         if (killMe == -1.0f)
            killMe = 5000.0f;
         const F32 killHim = timeToKill(this, judged);
         Con::errorPrintf("gAIStopsWithAdvantage: toKillHim: %f toKillMe: %f", F64(killHim), F64(killMe));
         const bool attends = judged->targetId == id || judged->inVisionRangeAndCone(this);
         standAndFight = !(attends && killMe < killHim && judged->engageOnSight != 0);
      }
      else
         standAndFight = true;
   }
}

bool GamePlayer::inFocusRange(const Point2F& a, const Point2F& b) const
{
   if (!dataBlock)
      return false;
   const F32 range = (b - a).len();
   return range >= dataBlock->minFocusAimRange && range <= dataBlock->maxFocusAimRange;
}

// Returns 1 for the inner zone, 2 for the outer and 0 for neither. The inner is tested first and
// so wins where they overlap.
S32 GamePlayer::focusZone(const Point2F& point) const
{
   if (!dataBlock)
      return 0;
   const GamePlayerData& d = *dataBlock;
   const F32 range = (aimPoint - getPosition()).len();
   if (range < d.minFocusAimRange || range > d.maxFocusAimRange)
      return 0;
   // The zones are centred on the aim point but lined up with the direction to the tested point.
   // From (0, 0) with the aim at (100, 0) and an inner length of 10, the point (105, 0) is in zone
   // 1.
   Point2F axis = point - getPosition();
   const F32 length = axis.len();
   if (length <= 0.0f)
      return 0;
   axis = Point2F(axis.x / length, axis.y / length);
   if (inRhombus(point, aimPoint, axis, d.focusAimInnerDistY, d.focusAimInnerDistX))
      return 1;
   // A multiplier of 0 or less switches the outer zone off.
   if (d.outerFocusTTAMult > 0.0f &&
       inRhombus(point, aimPoint, axis, d.focusAimOuterDistY, d.focusAimOuterDistX))
      return 2;
   return 0;
}

void GamePlayer::scanForTargets(GamePlayer* held)
{
   TurnState* state = tickState();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   GameTrigger* zone = manager ? manager->gameZoneTrigger() : nullptr;
   const F32 time = now();
   GamePlayer* best = nullptr;
   GamePlayer* switchTo = nullptr;
   F32 bestDistance = kBestDistanceStart;
   bool heldInView = false;

   // A side unit that is not yet aware starts looking only once the turn time has passed 0. If the
   // scan does not run, no best target is found and the held one is dropped below.
   const bool runs = team != 3 && state && !state->units.empty() && (sideStatus == 0 || time > 0.0f || aware);
   const bool blind = deactivated || (inFogZone && !aware) || wasInFogZone;
   GameMath::ViewCone& cone = GameMath::ViewCone::ofThisThread();
   if (runs && !blind && dataBlock)
      for (U32 i = 0; i < state->units.size(); i++)
      {
         GamePlayer* enemy = state->units[i];
         // With iKillCivilians set the unit looks at team 3 alone, otherwise at everyone but team
         // 3.
         if (iKillCivilians ? enemy->team != 3 : enemy->team == 3)
            continue;
         if (enemy == this || enemy->team == team || !enemy->alive || enemy->deactivated ||
             enemy->untargetable || enemy->inFogZone || enemy->inNoTargetZone ||
             (enemy->untargetableByNonSide && sideStatus == 0))
            continue;
         const Point2F at = enemy->getPosition();
         const F32 distanceSquared = (at - getPosition()).lenSquared();
         // Set before any sight test, so an enemy behind a wall counts as near too.
         if (distanceSquared <= kNearEnemySquared)
            enemyWithin350 = true;
         // The cheap refusals first; the order of these pure tests changes no answer.
         const F32 distance = std::sqrt(distanceSquared);
         if (!aware && enemy->team != 3 && distance > dataBlock->enemyScanRange)
            continue;
         if (!inSightRangeAndCone(at - getPosition(), cone))
            continue;
         if (zone && !zone->containsPoint(at))
            continue;
         if (!canSee(at, enemy, true, false, false))
            continue;
         if (!(enemy->dataBlock && enemy->dataBlock->seeingMeDoesNotCauseAlarm) && enemy->team != 3)
         {
            if (!aware && traceOn())
               Con::normalPrintf("  %.1f      Hello I have seen an enemy and am becoming aware: %i,  %f %f",
                                 F64(time), enemy->id, F64(at.x), F64(at.y));
            // This comes before the ignore rules: an enemy the unit is told to ignore still alerts
            // it when seen.
            becomeAwareOf(enemy->id, true);
            sawEnemyThisTick = true;
            primeSeeEnemy(enemy);
         }
         if (shouldIgnore(enemy))
            continue;
         if (enemy == held)
            heldInView = true;
         // With focus aim and no held target, an enemy in a focus zone enters with distance 0.1,
         // which puts it ahead of nearer ones and past the gambit rule. It must still pass
         // mayEngage and the distance limit.
         const bool forced = !held && aimMode == 3 && focusZone(at) > 0;
         if (held && enemy != held)
         {
            const F32 delay = newTargetDelayLeft();
            const F32 theyKillMe = timeToKill(enemy, this);
            // Switching pays if the other enemy would kill this unit before it kills the held one,
            // and this unit, credited with the remaining delay, is at least as fast as he is. With
            // 900 against 2000 for the held target, 1100 for the new one and a delay of 300, 900
            // is not below 800, so it switches.
            if (theyKillMe < timeToKill(this, held) && theyKillMe >= timeToKill(this, enemy) - delay)
            {
               switchTo = enemy;
               tta -= delay;
            }
         }
         // The held target may be farther away than maxTargetDistance, unless it was taken in
         // answer to a shot.
         if (mayEngage(enemy) && ((enemy == held && !advantageShot) || distance < maxTargetDistance))
         {
            advantageShot = false;
            if (distance < bestDistance && (!gambitRuleIgnores(enemy) || forced))
            {
               best = enemy;
               bestDistance = forced ? 0.1f : distance;
            }
         }
      }

   if (best)
   {
      // Finding an enemy worth engaging alerts the group even if this unit does not engage on
      // sight itself.
      cancelSideStatusForGroup();
      if (engageOnSight == 1)
      {
         if (switchTo)
         {
            setTarget(switchTo, false);
            engaged = 1;
         }
         else if (!heldInView)
         {
            setTarget(best, false);
            engaged = 1;
         }
      }
      else
      {
         setTarget(nullptr, false);
         engaged = 0;
      }
   }
   else
   {
      setTarget(nullptr, false);
      engaged = 0;
   }
}
