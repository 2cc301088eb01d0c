// What a unit decides about other units: whether it sees a unit or a point, how it becomes aware,
// and whom it leaves alone. Everything reads the unit's own turn state, so the planner's copies
// answer on their thread exactly as the live state does.

#include "console/console.h"
#include "game/encounter/gambitArea.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameProjectile.h"
#include "game/world/sceneryObject.h"
#include "game/world/segmentHit.h"
#include "game/world/viewCone.h"
#include "game/world/wallBase.h"

#include <cmath>

namespace
{
/// A ducking unit hides behind a low obstacle from a standing one only this much nearer to it.
constexpr F32 kDuckingMargin = 20.0f;

bool contains(const Vector<S32>& list, S32 value)
{
   for (S32 entry : list)
      if (entry == value)
         return true;
   return false;
}

// Removes every copy of the value, walking backwards so that an erase cannot skip an entry.
void removeValue(Vector<S32>& list, S32 value)
{
   for (U32 i = list.size(); i-- > 0;)
      if (list[i] == value)
         list.erase(i);
}

/// Distance from the point to the object's outline along the segment toward 'toward'; -1 on a miss.
F32 distanceToObstacle(ObjectBase* object, const Point2F& from, const Point2F& toward)
{
   SegmentHit hit;
   if (!object->intersectSegment(from, toward, hit))
      return -1.0f;
   return (hit.point - from).len();
}
} // namespace

/// Walls (not open) and scenery are the obstacles of sight; 'seeThrough' tells a low one.
bool isSightObstacle(const ObjectBase* object, bool& seeThrough)
{
   // The flag is written only for walls and scenery, so callers must set it beforehand. An open
   // wall is no obstacle, whatever its height.
   if (object->objectType == OT_WallBase)
   {
      const WallBase* wall = static_cast<const WallBase*>(object);
      seeThrough = wall->isSeeThrough();
      return !wall->isOpen;
   }
   if (object->objectType == OT_SceneryObject)
   {
      seeThrough = static_cast<const SceneryObject*>(object)->isSeeThrough();
      return true;
   }
   return false;
}

// This is the angle of the unit's type, not the one set by setFieldOfView, which the sight tests
// use.
F32 GamePlayer::getVisionAngle() const
{
   if (gcmEveryoneHas360Vis)
      return 360.0f;
   return dataBlock ? dataBlock->visAngle : 0.0f;
}

// Widening the view beyond the type's own angle costs more in steps. With a type angle of 120, a
// view of 120 is free, 150 costs 150 and 0.4, 200 costs 400 and 1.3, and 300 costs 800 and 2. The
// type's angle is tested first, so a type with 200 has 190 for free. The angle itself is stored
// unclamped.
void GamePlayer::setFieldOfView(F32 angle)
{
   visionAngle = angle;
   F32 limit = dataBlock ? dataBlock->visAngle : 0.0f;
   if (angle <= limit)
   {
      fovTtaPenalty = 0.0f;
      fovFactor = 0.0f;
   }
   else if (angle <= 180.0f)
   {
      fovTtaPenalty = 150.0f;
      fovFactor = 0.4f;
   }
   else if (angle <= 270.0f)
   {
      fovTtaPenalty = 400.0f;
      fovFactor = 1.3f;
   }
   else
   {
      fovTtaPenalty = 800.0f;
      fovFactor = 2.0f;
   }
}

// The shield counts only while its bearer stands still upright; a step or a change of stance
// lowers it. canSee spells out the same conditions for the other units.
bool GamePlayer::isShieldUp() const
{
   return alive && dataBlock && dataBlock->projectileType == GPPT_Shield && stationaryTicks > 0 &&
          stance == 0;
}

// Returns true when the aim is set without a target unit. The answer is also kept in
// aimWithoutTarget, so it tells how things stood when the aim was set.
bool GamePlayer::setAim(S32 mode, const Point2F& point)
{
   aimMode = mode;
   aimPoint = point;
   aimSetTime = now();
   aimFinished = false;
   aimWithoutTarget = getTargetUnit() == nullptr;
   return aimWithoutTarget;
}

// Both limits are inclusive. The angle is split over both sides of the heading: a visionAngle of
// 90 allows 45 to the left and 45 to the right.
bool GamePlayer::inVisionRangeAndCone(const ObjectBase* object) const
{
   if (!object || !dataBlock)
      return false;
   Point2F delta = object->getPosition() - getPosition();
   if (F64(delta.lenSquared()) > F64(dataBlock->maxVisRangeSquared))
      return false;
   Point2F heading = GameMath::headingToDirection(rotation);
   return GameMath::angleBetween2D(heading, delta) <= visionAngle / 2.0f;
}

// With a target unit, two standing ones see each other over a low obstacle and two ducking ones
// never do. With only one ducking, the distances to the obstacle decide, and who is looking makes
// no difference.
bool GamePlayer::lowObstacleBlocks(ObjectBase* obstacle, const Point2F& from, F32 viewerDistance,
                                   bool viewerLow, const Point2F& to, const GamePlayer* target,
                                   bool targetLow) const
{
   if (target)
   {
      if (!viewerLow && !targetLow)
         return false;
      if (viewerLow && targetLow)
         return true;
      // Measured from the target's side back toward the viewer, so each one's distance is to its
      // own face of the obstacle and its thickness is left out.
      F32 targetDistance = distanceToObstacle(obstacle, to, from);
      // The ducking one is seen only when it is more than the margin farther from the obstacle.
      F32 low = viewerLow ? viewerDistance : targetDistance;
      F32 high = viewerLow ? targetDistance : viewerDistance;
      // With the standing one 5 from the obstacle, a ducking one at 25 is still hidden, as 25 is
      // not more than 5 + 20; at 26 it is seen.
      return !(low > high + kDuckingMargin);
   }
   if (viewerLow)
      return true;
   // For a bare point, a standing viewer must be at least as near to the obstacle as the point is:
   // at 20 it sees a point 50 behind, at 50 it does not see one 20 behind.
   return viewerDistance > distanceToObstacle(obstacle, to, from);
}

// One blocking obstacle is enough to fail; hits on anything other than walls and scenery are
// passed over. With overLowObstacles the low ones are ignored altogether and only the high ones
// count.
bool GamePlayer::obstaclesLetThrough(const Vector<SegmentHit>& castHits, const Point2F& from,
                                     const Point2F& to, bool overLowObstacles, bool viewerLow,
                                     const GamePlayer* target) const
{
   // The stance rule casts again: walk a copy of the hits.
   const Vector<SegmentHit> hits = castHits;
   for (const SegmentHit& hit : hits)
   {
      bool seeThrough = false;
      if (!hit.object || !isSightObstacle(hit.object, seeThrough))
         continue;
      if (!seeThrough)
         return false;
      if (overLowObstacles)
         continue;
      if (lowObstacleBlocks(hit.object, from, hit.distance, viewerLow, to, target,
                            target && target->stance == 1))
         return false;
   }
   return true;
}

// Reads dataBlock unchecked, so the caller must have tested it, as canSee does.
bool GamePlayer::inSightRangeAndCone(const Point2F& delta, GameMath::ViewCone& cone) const
{
   const F32 range = dataBlock->maxVisRange;
   if (delta.lenSquared() > range * range)
      return false;
   return !cone.outside(rotation, visionAngle / 2.0f, delta);
}

// Passes only if nothing on the line objects. A unit without state or dataBlock sees nothing. The
// flags switch off single tests, but the walls are tested for every caller.
bool GamePlayer::canSee(const Point2F& point, const GamePlayer* target, bool skipRangeAndCone,
                        bool overLowObstacles, bool ignoreShields, bool ignoreSmoke, bool ignoreFog) const
{
   TurnState* state = tickState();
   if (!state || !dataBlock)
      return false;
   const Point2F from = getPosition();
   Point2F delta = point - from;

   // Each thread uses its own cone, so a planner thread and the main one do not disturb each
   // other's.
   if (!skipRangeAndCone && !inSightRangeAndCone(delta, GameMath::ViewCone::ofThisThread()))
      return false;

   // Raised riot shields of other units.
   if (!ignoreShields)
      for (const GamePlayer* unit : state->units)
      {
         // Only the viewer itself is left out, so the raised shield of the target can hide the
         // target too.
         if (unit == this || !unit->alive || !unit->dataBlock ||
             unit->dataBlock->projectileType != GPPT_Shield || unit->stationaryTicks < 1 || unit->stance != 0)
            continue;
         Point2F left, right;
         unit->getShieldSegment(left, right);
         F32 t = 0.0f, u = 0.0f;
         if (GameMath::segmentsCross2D(from, point, left, right, t, u))
            return false;
      }

   // Smoke clouds hide what lies beyond 60 units behind them.
   if (!ignoreSmoke && !dataBlock->canSeeThroughSmoke && delta.lenSquared() > 3600.0f)
      for (const ObjectBase* object : state->objects)
      {
         // Reached only when the point is more than 60 away (60 squared is 3600); at that distance
         // or nearer, smoke does not matter.
         if (object->objectType != OT_SmokeGrenade)
            continue;
         SegmentHit hit;
         if (static_cast<const SmokeGrenade*>(object)->cloud.intersectSegment(from, point, hit))
            return false;
      }

   // A locked fog hides what lies in or beyond it.
   if (!ignoreFog && isSegmentInLockedFog(from, point))
      return false;

   // Walls and scenery, with the stance rule for low ones.
   state->castSegmentByFlags(from, point, nullptr, CF_Walls | CF_Scenery, false);
   // The cast above leaves its result in the state's hits, which must be read before another cast
   // replaces them. Stance 1 is the ducking one.
   return obstaclesLetThrough(state->hits, from, point, overLowObstacles, stance == 1, target);
}

namespace
{
/// What keeps the unit from noticing the object at all: outside the game zone, or an enemy beyond
/// the scan range of an unaware side unit.
bool outOfNotice(const GamePlayer& viewer, const ObjectBase& object)
{
   // Without a game zone this limit falls away.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   GameTrigger* zone = manager ? manager->gameZoneTrigger() : nullptr;
   if (zone && !zone->containsPoint(object.getPosition()))
      return true;
   const GamePlayer* unit = object.isUnit ? static_cast<const GamePlayer*>(&object) : nullptr;
   // Reads the viewer's dataBlock, which both callers test first. Once the viewer is aware, or for
   // units of its own team, the scan range no longer counts.
   return unit && unit->team != viewer.team && viewer.sideStatus != 0 && !viewer.aware &&
          (unit->getPosition() - viewer.getPosition()).len() > viewer.dataBlock->enemyScanRange;
}
} // namespace

// Asks only whether the line is free: range and cone are skipped, so an object behind the unit's
// back can pass. canEngage adds those tests itself.
bool GamePlayer::canSeeObject(const ObjectBase* object) const
{
   if (!object || object->deactivated || !dataBlock || outOfNotice(*this, *object))
      return false;
   const GamePlayer* unit = object->isUnit ? static_cast<const GamePlayer*>(object) : nullptr;
   return canSee(object->getPosition(), unit, true, false, false);
}

// The weapon's reach comes first, then the view, and the costly line test runs last.
bool GamePlayer::canEngage(const ObjectBase* object) const
{
   if (!object || !dataBlock)
      return false;
   if ((object->getPosition() - getPosition()).len() > dataBlock->maxRange)
      return false;
   return inVisionRangeAndCone(object) && canSeeObject(object);
}

bool GamePlayer::canDetect(const ObjectBase* object, bool ignoreShields, bool skipRadar,
                           bool ignoreSmoke) const
{
   if (!object || !dataBlock || outOfNotice(*this, *object))
      return false;
   // Radar decides alone: within its range walls and smoke do not matter, and beyond it the object
   // is missed even in plain view. The notice limits above still apply.
   if (!skipRadar && dataBlock->radar)
      return (object->getPosition() - getPosition()).len() <= dataBlock->radarRange;
   const GamePlayer* unit = object->isUnit ? static_cast<const GamePlayer*>(object) : nullptr;
   return canSee(object->getPosition(), unit, false, false, ignoreShields, ignoreSmoke);
}

// Only walls and scenery stop a shot here; shields, smoke and fog are not asked. Without a state
// the way counts as clear, the opposite of canSee.
bool GamePlayer::isClearForShot(const Point2F& start, const Point2F& end, bool passLowObstacles,
                                const GamePlayer* target, bool startIsLow) const
{
   TurnState* state = tickState();
   if (!state)
      return true;
   state->castSegment(start, end, nullptr, 1, false, false);
   return obstaclesLetThrough(state->hits, start, end, passLowObstacles, startIsLow, target);
}

// --- awareness ---------------------------------------------------------------------------------------------

void GamePlayer::becomeAware(const GamePlayer* source)
{
   primeBecomeAware(source);
}

void GamePlayer::becomeAwareOf(S32 enemyId, bool broadcast)
{
   // General awareness comes first, so its reactions are primed even when the enemy is already on
   // the list. An id that finds no unit still makes the unit aware.
   if (!aware)
      becomeAware(lookupUnit(enemyId));
   if (contains(awareOfIds, enemyId))
      return;
   // The three lists run in parallel, one index for one enemy, and must grow and shrink together.
   // A repeated report returns above, so the first time stays.
   awareOfIds.push_back(enemyId);
   awareOfTimes.push_back(now());
   awareBroadcastPending.push_back(broadcast ? 1 : 0);
}

void GamePlayer::broadcastAwareness(const GamePlayer* enemy)
{
   TurnState* state = tickState();
   if (!state || !enemy)
      return;
   for (GamePlayer* mate : state->units)
   {
      // Mates already aware are left out, so they do not add this enemy to their lists here. Team
      // 3 does not share what it knows.
      if (mate == this || mate->team != team || mate->team == 3 || mate->aware)
         continue;
      if (mate->traceOn())
         Con::normalPrintf(
             "    %.1f  Hello I am being made generally aware of the enemy (enemy id %i, pos: %f %f) by "
             "my friend %i",
             F64(mate->now()), enemy->id, F64(enemy->getPosition().x), F64(enemy->getPosition().y), id);
      // Passed with false, so what a mate hears from a friend is not marked for a broadcast of its
      // own.
      mate->becomeAwareOf(enemy->id, false);
   }
}

void GamePlayer::noticeThrownObject(const ObjectBase* object, Grenade* grenade, U8 value)
{
   bool known = false;
   if (object)
      for (S32 id : awareOfIds)
         if (id == object->id)
            known = true;
   // A thrown object whose id is already among the known ones is not noticed again. With no object
   // it always counts as new and is stored as 0, a missing grenade as -1. The panic below follows
   // in either case.
   if (!known)
   {
      grenadeNoticed = true;
      noticedGrenadeId = grenade ? grenade->id : -1;
      noticedObjectId = object ? object->id : 0;
      noticedValue = value;
   }
   if ((panicType == 1 || panicType == 2) && !panicking)
      schedulePanic();
}

// --- whom to leave alone -----------------------------------------------------------------------------------

bool GamePlayer::gambitAreasContain(const Point2F& point) const
{
   // No list means no area, so the answer is false for every point.
   if (!gambitAreas)
      return false;
   for (const GambitArea& area : gambitAreas->areas)
      if (area.polygons.containsPoint(point))
         return true;
   return false;
}

// Ignoring wins if both flags are set. In focus mode the test is turned round: enemies outside the
// areas are left alone.
bool GamePlayer::gambitRuleIgnores(const GamePlayer* enemy) const
{
   if (ignoreGambitAreas)
      return gambitAreasContain(enemy->getPosition());
   if (focusGambitAreas)
      return !gambitAreasContain(enemy->getPosition());
   return false;
}

bool GamePlayer::shouldIgnore(const GamePlayer* enemy) const
{
   if (!enemy)
      return true;
   // A list of exclusive targets overrules all that follows: with only 7 in it, unit 7 is fought
   // even if unaware or a hostage, and everyone else is left alone.
   if (!exclusiveTargetIds.empty())
      return !contains(exclusiveTargetIds, enemy->id);
   if (ignoreUnawareEnemies && !enemy->aware)
      return true;
   if (contains(ignoredEnemyIds, enemy->id))
      return true;
   // A hostage is left alone until freed.
   if (enemy->dataBlock && enemy->dataBlock->isHostage && !enemy->hostageFree)
      return true;
   return gambitRuleIgnores(enemy);
}

void GamePlayer::addIgnoredEnemy(S32 enemyId)
{
   if (!contains(ignoredEnemyIds, enemyId))
      ignoredEnemyIds.push_back(enemyId);
   // Needed because shouldIgnore asks the exclusive list first: an enemy left in it would still be
   // fought. If this empties the list, the other rules apply again.
   removeValue(exclusiveTargetIds, enemyId);
}

// Keeps its own copy of the areas, so the caller's list may go away. One of the two flags is set
// and the other cleared.
void GamePlayer::setGambitAreas(const GambitAreaList& areas, bool ignore)
{
   gambitAreas.reset(new GambitAreaList(areas));
   ignoreGambitAreas = ignore;
   focusGambitAreas = !ignore;
}

// Drops every limit that shouldIgnore reads from the unit; afterwards only a missing enemy or a
// hostage not yet freed is left alone.
void GamePlayer::clearTargetPriorities()
{
   gambitAreas.reset();
   ignoredEnemyIds.clear();
   exclusiveTargetIds.clear();
   ignoreUnawareEnemies = false;
   ignoreGambitAreas = false;
   focusGambitAreas = false;
}

// Stance 0 stands and stance 1 ducks, each with a value for having moved this tick and one for
// standing still. Any other stance prints an error and gives 0, as does a missing dataBlock.
S32 GamePlayer::stanceBulletsBeforeHit() const
{
   if (!dataBlock)
      return 0;
   if (stance == 0)
      return S32(movedThisTick ? dataBlock->stanceStandingMovedBBH : dataBlock->stanceStandingStillBBH);
   if (stance == 1)
      return S32(movedThisTick ? dataBlock->stanceDuckingMovedBBH : dataBlock->stanceDuckingStillBBH);
   Con::errorPrintf("what WRONG STANCE");
   return 0;
}
