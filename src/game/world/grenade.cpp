// Thrown explosives in flight: the grenade, the flash-bang, the thrown mine and the two cloud
// grenades. A grenade flies from the thrower with a speed that decays each tick, bounces off walls,
// raised riot shields and solid scenery, passes over low see-through things early in its flight,
// and explodes on its fuse, on impact, or when it meets an explosion or a minigun or flame volume.
// Every draw and every clock read goes through the turn state the grenade flies in, so a planner
// copy flies it exactly as the live turn does; scripts and sounds only on a real tick.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "core/stream/stream.h"
#include "core/util/tickable.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameProjectile.h"
#include "game/world/gameTerrain.h"
#include "game/world/placedObjects.h"
#include "game/world/polygonBuilder.h"
#include "game/world/polygonFill.h"
#include "game/world/sceneryObject.h"
#include "game/world/unitEstimates.h"
#include "game/world/wallBase.h"
#include "math/mMatrix.h"

#include <cmath>
#include <cstdio>

namespace
{
using TickConstants::kTickSeconds;

// Mirrors v about the line that n is perpendicular to. n must have length 1, and then the speed is
// unchanged: v (3, -4) with n (0, 1) gives along = -4 and the result (3, 4). n and -n give the
// same result, so callers need not care which side the normal points to.
Point2F reflect(const Point2F& v, const Point2F& n)
{
   const F32 along = v.x * n.x + v.y * n.y;
   return v - n * (2.0f * along);
}

/// A plain wall or scenery hit lets the grenade by only while it is lofted and the thing is low
/// and see-through (a low wall whose projectile-blocking flag is clear).
bool blocksGrenade(const ObjectBase* object, F32 loft)
{
   // Loft starts at 2 and loses 0.032 after each move, so the first 32 moves still see at least
   // 1.008 and can pass over low things. The 33rd sees 0.976 and is blocked by them.
   if (object->isWall())
   {
      const WallBase* wall = static_cast<const WallBase*>(object);
      // The wall's second record flag is its projectile-blocking flag.
      return !(loft >= 1.0f && wall->lowWall && !wall->recordFlag1);
   }
   if (object->isScenery())
      return !(loft >= 1.0f && static_cast<const SceneryObject*>(object)->isSeeThrough());
   // Whatever is neither wall nor scenery does not block. Explosions among the hits take this way
   // too, which is why move() looks for them in the branch for objects that do not block.
   return false;
}
} // namespace

// --- the projectile base ---------------------------------------------------------------------------------

TurnState* GameProjectile::flightState() const
{
   // The turn set on the projectile goes before the manager's current one, which keeps a planner
   // copy inside its own state. The result can be null, and callers have to test for it.
   if (turnContext)
      return turnContext;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->getTurnState() : nullptr;
}

// --- Grenade ---------------------------------------------------------------------------------------------

void (*Grenade::smDisplayHook)(Grenade& grenade) = nullptr;

void Grenade::updateDisplay()
{
   if (smDisplayHook)
      smDisplayHook(*this);
}

// Takes team, blast radius and fuse from the shooter's data where there is any; otherwise the
// fields keep the values they had. It does not clear finished, so whoever launches the same object
// again has to do that first.
bool Grenade::launch(const LaunchRecord& record)
{
   TurnState* state = flightState();
   GamePlayer* thrower =
       record.shooter && record.shooter->isUnit ? static_cast<GamePlayer*>(record.shooter) : nullptr;
   if (record.shooter)
   {
      team = record.shooter->team;
      shooter = record.shooter->id;
   }
   if (thrower && thrower->dataBlock)
   {
      blastRadius = thrower->dataBlock->weaponArg1;
      fuse = thrower->dataBlock->weaponArg2;
      explodeOnImpact = thrower->dataBlock->explodeOnImpact;
      destroyWalls = thrower->dataBlock->destroyWalls;
   }
   setPosition(record.start);
   // throwLength acts as a speed here, scaled by 0.66. grenadeTravel() uses the same factor, and
   // the two must stay equal or solved throws will land short or long.
   velocity = record.direction * (record.throwLength * 0.66f);
   F32 heading = std::atan(velocity.y / velocity.x);
   // atan alone covers only the right half-plane, so leftward flight is turned by half a circle:
   // velocity (-1, 1) gives -45 degrees, then 135.
   if (velocity.x < 0.0f)
      heading += F32(M_PI);
   rotation = heading * 180.0f / F32(M_PI);
   // A simulated grenade stays out of the turn's object list, so a preview leaves no object behind
   // in the state.
   if (!simulation && state)
      state->objects.push_back(this);
   if (record.target && record.target->isUnit && thrower)
      static_cast<GamePlayer*>(record.target)->returnFire(thrower);
   elapsed = 0.0f;
   playAtGrenade("vl2audio_level_grenade_fire");
   launchHeight = record.startHeight;
   loft = 2.0f;
   return true;
}

// Runs a whole flight at once and returns its length in ticks. The fuse ends the loop at the
// latest, because explode() on a simulated grenade only sets finished. With a fuse of 3000 and no
// earlier detonation, that is 94 ticks, as 94 * 32 = 3008 is the first value above it.
S32 Grenade::simulateFlight(const LaunchRecord& record)
{
   // Must be set before launch(), which reads it to decide on joining the object list and on
   // playing the fire sound.
   simulation = true;
   finished = false;
   launch(record);
   S32 ticks = 0;
   while (!finished)
   {
      tick();
      ticks++;
   }
   return ticks;
}

void Grenade::tick()
{
   // The step is made at the old speed and the decay follows. grenadeTravel() repeats this order,
   // so a change here has to be made there as well.
   move();
   loft -= 0.032f;
   velocity *= 0.992f;
   elapsed += 32.0f;
   // Both elapsed and fuse count milliseconds, 32 to a tick. move() may already have exploded the
   // grenade by now; beginExplosion() then turns this second call away.
   if (elapsed > fuse)
      explode();
   if (loft < 0.01f)
      loft = 0.01f;
   if (!finished)
      startTrail();
}

// Hands the script the grenade's id, position and heading once per grenade. It runs at the end of
// a tick, so the trail starts where the first move ended, and a grenade that is finished in its
// first tick gets none.
void Grenade::startTrail()
{
   if (trailStarted || simulation || !isRealMatchTick())
      return;
   char idText[16], x[32], y[32], heading[32];
   std::snprintf(idText, sizeof(idText), "%d", id);
   std::snprintf(x, sizeof(x), "%g", F64(position.x));
   std::snprintf(y, sizeof(y), "%g", F64(position.y));
   std::snprintf(heading, sizeof(heading), "%g", F64(rotation));
   const char* argv[] = {"spawnGrenadeTrail", idText, x, y, heading};
   Con::executeFunction(5, argv);
   trailStarted = true;
}

// Returns true when the whole step was made and false when the grenade bounced or exploded. A
// bounce uses up the tick: only the velocity changes, and the grenade leaves its old position on
// the next move. Shields are tested first, then walls, scenery and explosions by distance, then
// the melee volumes.
bool Grenade::move()
{
   TurnState* state = flightState();
   const Point2F step = velocity * kTickSeconds;
   const Point2F here = getPosition();
   if (!state)
   {
      setPosition(here + step);
      return true;
   }

   // Raised riot shields turn the grenade back without loss of speed.
   for (GamePlayer* unit : state->units)
   {
      if (!unit->alive || !unit->isShieldUp())
         continue;
      Point2F left, right;
      unit->getShieldSegment(left, right);
      F32 t = 0.0f, u = 0.0f;
      // Crossings exactly at an end of the step or of the shield do not count; both fractions must
      // lie strictly between 0 and 1.
      if (!GameMath::segmentsCross2D(here, here + step, left, right, t, u) || t <= 0.0f || t >= 1.0f ||
          u <= 0.0f || u >= 1.0f)
         continue;
      Point2F along = right - left;
      const F32 length = along.len();
      // A shield segment without length has no normal, and the division below would fail on it.
      if (length <= 0.0f)
         continue;
      const Point2F normal(-along.y / length, along.x / length);
      velocity = reflect(velocity, normal);
      bounce(normal, 1.0f, true);
      return false;
   }

   const Point2F centre = worldRect.point + worldRect.extent * 0.5f;
   state->castSegmentByFlags(centre, centre + step, this, CF_NonWall | CF_Walls | CF_Scenery | CF_Doors,
                             false);
   // A copy, so that the explosions can be inserted below without changing the turn's own hit
   // list.
   Vector<SegmentHit> hits = state->hits;
   // Explosions are not among the turn's objects: their rectangles join the step's hits by
   // distance, so one behind a wall is not reached.
   const F32 stepLength = step.len();
   for (GameExplosion* explosion : state->explosions)
   {
      SegmentHit hit;
      if (!explosion || !explosion->intersectSegment(centre, centre + step, hit))
         continue;
      // The explosion reports its hit as a fraction of the step, while the cast hits are measured
      // in length. Half way along a step of 8 becomes 4, and only then can the two be compared.
      hit.distance *= stepLength;
      U32 at = 0;
      // Keeps the list in ascending order. At equal distance the explosion goes behind the cast
      // hit, so a wall at the same spot is met first.
      while (at < hits.size() && hits[at].distance <= hit.distance)
         at++;
      hits.insert(at, hit);
   }
   for (const SegmentHit& hit : hits)
   {
      ObjectBase* object = hit.object;
      if (!object)
         continue;
      if (!blocksGrenade(object, loft))
      {
         if (object->objectType == OT_GameExplosion)
         {
            explode();
            return false;
         }
         continue;
      }
      if (explodeOnImpact)
      {
         explode();
         return false;
      }
      // Unlike a shield, a wall or scenery takes 40 percent of the speed: 100 becomes 60.
      // grenadeTravel() applies the same 0.6 for its one bounce.
      velocity = reflect(velocity, hit.normal) * 0.6f;
      bounce(hit.normal, 0.6f, false);
      return false;
   }

   // Minigun and flame volumes set the grenade off.
   for (GamePlayer* unit : state->units)
      if (unit->meleeActive && unit->meleeStrikes < 2 &&
          (unit->meleeCanHitPoint(here + step * 0.5f) || unit->meleeCanHitPoint(here + step)))
      {
         explode();
         return false;
      }
   setPosition(here + step);
   return true;
}

// Only records and announces the bounce; the caller has already changed the velocity. A simulated
// grenade collects the point for its preview instead of playing sounds. Shield hits leave
// hasBounced alone.
void Grenade::bounce(const Point2F&, F32, bool shield)
{
   if (simulation)
      previewPoints.push_back(getPosition());
   else if (isRealMatchTick())
   {
      if (shield)
      {
         Con::executeFunction0("riotShieldGrenadeHitSound");
         playAtGrenade("vl2Audio_level_shield_impact");
      }
      else
      {
         Con::executeFunction0("scriptGrenadeBounceHook");
         playAtGrenade("vl2audio_level_grenade_bounce");
      }
   }
   if (!shield)
      hasBounced = true;
}

void Grenade::playAtGrenade(const char* sound) const
{
   if (simulation || !isRealMatchTick())
      return;
   char x[32], y[32];
   const Point3F at = getWorldTransform().getPosition();
   std::snprintf(x, sizeof(x), "%g", F64(at.x));
   std::snprintf(y, sizeof(y), "%g", F64(at.y));
   Con::executeFunction3("sfxPlayWithPos", sound, x, y);
}

void Grenade::noticeNodeZones() const
{
   if (!simulation)
      callNodeZoneHooks(getPosition(), team);
}

// Calls the script once for every node zone that holds the point, so overlapping zones each get
// their call. Nothing happens off the main thread or before the mission events have run through. A
// zone without a name is passed as an empty string.
void callNodeZoneHooks(const Point2F& point, S32 team)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || !manager->missionEventsRunThrough || DedavudeZozoroz::isOffMainThread())
      return;
   Encounter* encounter = manager->getEncounter();
   if (!encounter)
      return;
   for (GameTrigger* zone : encounter->triggers)
      if (zone && zone->isNodeZone && zone->containsPoint(point))
      {
         char teamText[16];
         std::snprintf(teamText, sizeof(teamText), "%d", team);
         Con::executeFunction2("unitFireIntoNodeZone", teamText, zone->nodeName ? zone->nodeName : "");
      }
}

// The common gate of the explode() methods. True means the caller goes on with the real effects
// and must set finished itself. For a simulated grenade it sets finished here and returns false,
// so none of the effects take place.
bool Grenade::beginExplosion(bool noticeZones)
{
   // One explosion per grenade: a grenade set off during its move is not set off again by its
   // fuse in the same tick.
   if (finished)
      return false;
   if (noticeZones)
      noticeNodeZones();
   if (simulation)
   {
      finished = true;
      return false;
   }
   return true;
}

void Grenade::explode()
{
   if (!beginExplosion(true))
      return;
   TurnState* state = flightState();
   if (!state)
      return;
   // Set before the explosion is created, so that a call back into explode() through
   // detonateByExplosion() stops at beginExplosion().
   finished = true;
   const Point2F here = getPosition();
   state->alertCivilians(here, 1500.0f, false, 1.0f);
   chainDetonated = true;
   new GameExplosion(*state, here, blastRadius, 0.0f, 500.0f, state->findUnit(shooter), this);
   // Walls are cut over a smaller radius than the blast: a blastRadius of 200 opens them to 140.
   if (destroyWalls)
      GameExplosion::blastWalls(*state, here, 0.7f * blastRadius);
   playAtGrenade("vl2Audio_level_grenade_explosion");
   retire(state);
}

void Grenade::detonateByExplosion(GameExplosion*, SegmentHit*, TurnState*)
{
   chainDetonated = true;
   explode();
}

// --- FlashBang -------------------------------------------------------------------------------------------

bool FlashBang::launch(const LaunchRecord& record)
{
   if (record.shooter && record.shooter->isUnit)
      if (const GamePlayerData* data = static_cast<GamePlayer*>(record.shooter)->dataBlock)
         disorientValue = data->weaponArg4;
   return Parent::launch(record);
}

// Leaves a disorienting area in place of a GameExplosion, cuts no walls, and passes false so that
// node zones are not told.
void FlashBang::explode()
{
   if (!beginExplosion(false))
      return;
   TurnState* state = flightState();
   if (!state)
      return;
   finished = true;
   state->alertCivilians(getPosition(), 1200.0f, false, 1.0f);
   new DisorientArea(*state, getPosition(), blastRadius, disorientValue, 300.0f);
   retire(state);
}

// --- ThrownMine ------------------------------------------------------------------------------------------

bool ThrownMine::launch(const LaunchRecord& record)
{
   if (record.shooter && record.shooter->isUnit)
      if (const GamePlayerData* data = static_cast<GamePlayer*>(record.shooter)->dataBlock)
         triggerRadius = data->weaponArg4;
   const bool launched = Parent::launch(record);
   // Has to follow the parent's launch, which sets the velocity with the 0.66 factor. The mine
   // starts about three times as fast but loses 4 percent a tick instead of 0.8.
   velocity = record.direction * (record.throwLength * 2.0f);
   return launched;
}

// A mine has no fuse check: elapsed runs on, but nothing here compares it. It rolls until it is
// slower than 10, is stopped dead and arms in that same tick. From a speed of 400 without bounces
// this takes 91 ticks.
void ThrownMine::tick()
{
   move();
   loft -= 0.032f;
   velocity *= 0.96f;
   elapsed += 32.0f;
   if (velocity.len() < 10.0f)
      velocity = Point2F(0.0f, 0.0f);
   if (!armed && velocity.x == 0.0f && velocity.y == 0.0f)
      armed = true;
   if (loft < 0.01f)
      loft = 0.01f;
   if (!armed || finished)
      return;
   TurnState* state = flightState();
   if (!state)
      return;
   // The first moving unit within reach sets it off; the scan ends there.
   for (GamePlayer* unit : state->units)
      if (unit->movedThisTick && (unit->getPosition() - getPosition()).len() < triggerRadius)
      {
         explode();
         return;
      }
}

// Ends when the mine comes to rest, not when it explodes, and returns 0 instead of a tick count.
S32 ThrownMine::simulateFlight(const LaunchRecord& record)
{
   simulation = true;
   finished = false;
   launch(record);
   // The mine rolls to a stop; a roll that never ends is cut after a minute of flight.
   for (S32 ticks = 0; ticks < 1875 && (velocity.x != 0.0f || velocity.y != 0.0f); ticks++)
      tick();
   return 0;
}

// --- the cloud grenades ----------------------------------------------------------------------------------

void CloudGrenade::explode()
{
   if (!beginExplosion(true))
      return;
   TurnState* state = flightState();
   if (!state)
   {
      // A cloud read without a running turn is a cloud from the start, though it covers nothing
      // until one is built for it.
      chainDetonated = true;
      finished = true;
      cloudStartTime = 0.0f;
      return;
   }
   const Point2F here = getPosition();
   if (isToxic())
      state->alertCivilians(here, 800.0f, false, 1.0f);
   else
      state->alertCivilians(here, 1500.0f, true, 1.0f);
   chainDetonated = true;
   finished = true;
   // The blast of a cloud grenade kills nothing and sets nothing off.
   new GameExplosion(*state, here, blastRadius, 0.0f, 500.0f, state->findUnit(shooter), this);
   playAtGrenade(isToxic() ? "vl2Audio_level_gas_explosion" : "vl2Audio_level_smoke_explosion");
   // The grenade is not retired here, unlike the others. It stays on as the cloud, and tick()
   // measures the cloud's age from this time.
   cloudStartTime = state->now();
   PolygonBuilder builder;
   builder.reset();
   // The area is swept once, through the full circle from the burst point out to blastRadius.
   // tick() tests units against this stored shape and does not build it again.
   addViewSweep(here, blastRadius, builder, false, 0.0f, 360.0f);
   builder.buildPolygonSet(cloud, false, gDefaultStrictSimple);
}

// Flies like a grenade until finished is set, then serves as the cloud: it retires when its time
// is over, and a toxic one kills the living units inside on each tick.
void CloudGrenade::tick()
{
   if (!finished)
   {
      Parent::tick();
      return;
   }
   TurnState* state = flightState();
   if (!state)
      return;
   // A negative duration means no time limit for either kind. Zero differs: a smoke cloud then
   // stays, while a toxic one ends as soon as the clock has passed its start time.
   const bool lasts = isToxic() ? cloudDuration >= 0.0f : cloudDuration > 0.0f;
   if (lasts && state->now() > cloudStartTime + cloudDuration && !deleted)
   {
      retire(state);
      return;
   }
   if (!isToxic())
      return;
   GamePlayer* thrower = state->findUnit(shooter);
   for (U32 i = 0; i < state->units.size(); i++)
   {
      GamePlayer* unit = state->units[i];
      if (!unit->alive || unit->deactivated || !cloud.containsPoint(unit->getPosition()))
         continue;
      unit->kill(this, thrower);
      // Without a thrower the unit still dies, but nobody is credited. Units of team 3 are left
      // out of both lists.
      if (thrower && unit->team != 3)
         (unit->team == thrower->team ? thrower->meleeKilledFriendIds : thrower->meleeKilledEnemyIds)
             .push_back(unit->id);
   }
}

// The order of the fields is the stream format, and read() must take them in the same order.
void CloudGrenade::write(Stream& stream) const
{
   Parent::write(stream);
   stream.writeByte(placedCloud);
   stream.writeF32(blastRadius);
}

bool CloudGrenade::read(Stream& stream, S32 version)
{
   if (!Parent::read(stream, version))
      return false;
   if (!stream.readByte(placedCloud) || !stream.readF32(blastRadius))
      return false;
   if (placedCloud)
   {
      // A placed cloud gets no time limit and bursts while it is being read. The radius has to be
      // read by then, because explode() sizes the cloud with it.
      cloudDuration = -1.0f;
      explode();
   }
   return true;
}

// --- the throw solver --------------------------------------------------------------------------------

bool GamePlayer::throwsGrenades() const
{
   if (!dataBlock)
      return false;
   const S32 type = dataBlock->projectileType;
   return type == GPPT_Grenade || type == GPPT_ThrownMine || type == GPPT_ToxicGasGrenade ||
          type == GPPT_SmokeGrenade;
}

// Path length of a throw over its whole fuse, found by repeating the steps of Grenade::tick()
// without any collisions. With bounce set, the speed drops to 0.6 once, after the tick in which
// travel passes bounceDistance. A fuse of 3000 gives 94 ticks.
F32 GamePlayer::grenadeTravel(F32 speed, bool bounce, F32 bounceDistance) const
{
   if (!dataBlock)
      return 0.0f;
   const F32 fuseMs = std::trunc(dataBlock->weaponArg2);
   // Written as a negation so that a non-numeric fuse also returns 0. The upper limit keeps the
   // conversion to S32 in range and the loop finite.
   if (!(fuseMs >= 1.0f) || fuseMs > 1.0e7f)
      return 0.0f;
   const S32 ticks = S32(std::ceil(fuseMs / 32.0f));
   F32 v = 0.66f * speed;
   F32 travel = 0.0f;
   bool bounced = false;
   for (S32 i = 0; i < ticks; i++)
   {
      travel += v * kTickSeconds;
      v *= 0.992f;
      if (bounce && !bounced && travel > bounceDistance)
      {
         v *= 0.6f;
         bounced = true;
      }
   }
   return travel;
}

// Searches between 0 and the top speed weaponArg3 for the speed whose path length meets the aim,
// interpolating between the two ends. Without a bounce, travel is proportional to speed, so the
// first guess fits: aim 300 with 600 at top speed 500 gives 250. The bounce breaks that proportion
// and needs the further steps. An aim out of reach returns the top speed.
F32 GamePlayer::solveThrowSpeed(F32 bounceDistance, bool bounce, F32 furtherDistance) const
{
   if (!dataBlock)
      return 0.0f;
   const F32 aim = bounceDistance + furtherDistance;
   F32 low = 0.0f, lowTravel = 0.0f;
   F32 high = dataBlock->weaponArg3;
   F32 highTravel = grenadeTravel(high, bounce, bounceDistance);
   for (S32 step = 0; step < 6; step++)
   {
      const F32 t = GameMath::rampFraction(aim, lowTravel, highTravel);
      if (t <= 0.0f)
         return low;
      if (t >= 1.0f)
         return high;
      const F32 speed = low + (high - low) * t;
      const F32 travel = grenadeTravel(speed, bounce, bounceDistance);
      if (std::fabs(travel - aim) < 5.0f)
         return speed;
      if (travel >= aim)
      {
         high = speed;
         highTravel = travel;
      }
      else
      {
         low = speed;
         lowTravel = travel;
      }
   }
   // Six steps without coming within 5 of the aim: the middle of the remaining bracket is taken.
   return low + (high - low) * 0.5f;
}

namespace
{
Point2F closestOnSegment(const Point2F& a, const Point2F& b, const Point2F& p)
{
   const Point2F ab = b - a;
   const F32 lengthSquared = ab.x * ab.x + ab.y * ab.y;
   if (lengthSquared <= 0.0f)
      return a;
   F32 t = ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSquared;
   // Clamping keeps the point on the segment: for a (0, 0), b (10, 0) and p (14, 3), t goes from
   // 1.4 to 1 and the result is b.
   t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
   return a + ab * t;
}

bool isLowOrSeeThrough(const ObjectBase* object)
{
   if (object->isWall())
      return static_cast<const WallBase*>(object)->lowWall;
   return object->isScenery() && static_cast<const SceneryObject*>(object)->isSeeThrough();
}
} // namespace

bool GamePlayer::findGrenadeThrow(const GamePlayer* target, TurnState* state, Point2F& velocityOut) const
{
   Point2F landing;
   F32 miss = 0.0f;
   return findGrenadeThrowLanding(*this, target, state, velocityOut, landing, miss);
}

// Tries 36 headings, from -179 to 171 degrees, each as a straight path with at most one bounce,
// and keeps the one that passes closest to the aim. The landing must be nearer to the aim than the
// blast radius and have a clear line to it. When it returns false, the output arguments are
// unchanged.
bool findGrenadeThrowLanding(const GamePlayer& thrower, const GamePlayer* target, TurnState* state,
                             Point2F& velocityOut, Point2F& landingOut, F32& missOut)
{
   if (!target || !state || !thrower.dataBlock)
      return false;
   const GamePlayerData* dataBlock = thrower.dataBlock;
   const Point2F from = thrower.getPosition();
   const F32 reach = thrower.grenadeRange;
   const F32 blast = dataBlock->weaponArg1;
   Point2F aim = target->getPosition();
   // Smoke is aimed short of the target, between it and the thrower: at a distance of 1000 it
   // should land at 740.
   if (dataBlock->weaponTypeValue == GPWT_SmokeGrenade)
      aim = from + (aim - from) * 0.74f;

   F32 best = 100000.0f;
   bool found = false;
   Point2F bestDirection;
   F32 bestFirst = 0.0f, bestSecond = -1.0f;
   bool bestBounce = false;
   for (F32 heading = -179.0f; heading < 179.0f; heading += 10.0f)
   {
      const Point2F direction = GameMath::headingToDirection(heading);
      Point2F end = from + direction * reach;
      state->castSegment(from, end, nullptr, 1, false, false);
      const SegmentHit* bounceHit = nullptr;
      // Has to be a copy: bounceHit points into it and is still used after the next cast has
      // replaced state->hits.
      const Vector<SegmentHit> hits = state->hits;
      for (const SegmentHit& hit : hits)
      {
         if (!hit.object)
            continue;
         if (isLowOrSeeThrough(hit.object))
         {
            const RectF& r = hit.object->worldRect;
            const Point2F centre = r.point + r.extent * 0.5f;
            // There is no loft in this search, so nearness stands in for it. Low or see-through
            // things whose centre lies within a tenth of the reach are taken as flown over; with a
            // reach of 600, that is 60.
            if ((centre - from).len() < reach * 0.1f)
               continue;
         }
         bounceHit = &hit;
         break;
      }

      Point2F landing;
      F32 distance = 0.0f, first = 0.0f, second = -1.0f;
      if (bounceHit)
      {
         const Point2F hitPoint = bounceHit->point;
         const F32 toHit = (hitPoint - from).len();
         if (toHit < 0.1f)
            continue;
         const F32 travel = thrower.grenadeTravel(dataBlock->weaponArg3, true, toHit);
         // The second leg gets the path left over at top speed: a travel of 500 with the wall at
         // 200 leaves 300 beyond the bounce. The cast below shortens it at the first obstacle,
         // ignoring the object bounced off.
         end = hitPoint + reflect(direction, bounceHit->normal) * (travel - toHit);
         if (state->castSegment(hitPoint, end, bounceHit->object, 1, false, false) && !state->hits.empty())
            end = state->hits[0].point;
         landing = closestOnSegment(from, hitPoint, aim);
         distance = (landing - aim).len();
         first = (landing - from).len();
         const Point2F after = closestOnSegment(hitPoint, end, aim);
         // The landing moves to the second leg only if that passes strictly closer to the aim.
         // first and second then hold the path before and after the bounce, which
         // solveThrowSpeed() adds up.
         if ((after - aim).len() < distance)
         {
            landing = after;
            distance = (after - aim).len();
            first = toHit;
            second = (after - hitPoint).len();
         }
      }
      else
      {
         landing = closestOnSegment(from, end, aim);
         distance = (landing - aim).len();
         first = (landing - from).len();
      }

      // The negated form also drops a heading whose distance is not a number.
      if (!(distance < blast))
         continue;
      if (state->castSegment(landing, aim, nullptr, 1, false, false))
         continue;
      // Landing within the blast of the thrower needs something solid between.
      if ((landing - from).len() <= blast && !state->castSegment(landing, from, nullptr, 1, false, true))
         continue;
      if (distance < best)
      {
         best = distance;
         found = true;
         landingOut = landing;
         bestDirection = direction;
         bestFirst = first;
         bestSecond = second;
         bestBounce = bounceHit != nullptr;
      }
   }
   if (found)
   {
      // The speed is solved for the winning heading alone, since one solve can run the tick loop
      // of grenadeTravel() seven times. The result is a speed before the 0.66 factor, which
      // launch() applies.
      velocityOut = bestDirection * thrower.solveThrowSpeed(bestFirst, bestBounce, bestSecond);
      missOut = best;
   }
   return found;
}
