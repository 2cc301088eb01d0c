// Bullets in flight. A lethal bullet's fate is decided when it is fired: it kills its target at the
// hit time, whatever stands between. Every other bullet is cast forward tick by tick; walls stop
// it, low walls one time in four (drawn from the state's match generator, so every copy draws the
// same), and bullets with the bullet flag or penetration kill the units they meet.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "core/util/consoleSeam.h"
#include "game/displayHooks.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameProjectile.h"
#include "game/world/gameTerrain.h"
#include "game/world/segmentHit.h"
#include "game/world/wallBase.h"
#include "math/mMatrix.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Flight distances use the tick in seconds, while hit times and the remaining-time test in
// tickFlight use it as 32 milliseconds. The two forms must change together.
constexpr F32 kTickSeconds = 0.032f;
/// Half the length of the line a wall's thickness is measured along.
constexpr F32 kThicknessReach = 3000.0f;

// Gives a wall's place in this state's terrain list, or -1 when there is no terrain or the wall is
// not listed. lastWall keeps this index instead of a pointer, so copyTo can hand it over as a
// plain number.
S32 wallIndex(const TurnState& state, const ObjectBase* wall)
{
   if (!state.terrain)
      return -1;
   const Vector<WallBase*>& walls = state.terrain->walls;
   for (U32 i = 0; i < walls.size(); i++)
      if (walls[i] == wall)
         return S32(i);
   return -1;
}
} // namespace

const char* bulletFireSound(S32 weaponType)
{
   switch (weaponType)
   {
   case GPWT_Sniper:
      return "vl2Audio_level_sniper_fire";
   case GPWT_MachineGun:
      return "vl2Audio_level_mg_fire";
   case GPWT_Pistol:
      return "vl2Audio_level_pistol_fire";
   case GPWT_Minigun:
      return "vl2Audio_level_minigun_fire";
   case GPWT_Turret:
      return "vl2Audio_level_turret_fire";
   case GPWT_Melee:
      return "vl2Audio_level_knife";
   case GPWT_Uzi:
      return "vl2Audio_level_uzi_fire";
   case GPWT_Scoped:
      return "vl2Audio_level_scoped_fire";
   case GPWT_Assault:
      return "vl2Audio_level_assault_fire";
   default:
      return "";
   }
}

Bullet::Bullet()
{
   objectType = OT_Bullet;
   setRect(RectF(0.0f, 0.0f, 16.0f, 64.0f));
   displayRect.extent = Point2F(128.0f, 32.0f);
}

// Silent outside a real match tick, so launch and the hit handling can call it unconditionally.
// The sound is placed by the world transform, not by the game-plane position.
void Bullet::playAtBullet(const char* sound) const
{
   if (!isRealMatchTick())
      return;
   char x[32], y[32];
   Point3F at = getWorldTransform().getPosition();
   std::snprintf(x, sizeof(x), "%g", F64(at.x));
   std::snprintf(y, sizeof(y), "%g", F64(at.y));
   Con::executeFunction3("sfxPlayWithPos", sound, x, y);
}

// Sets the bullet up from the record, settles a lethal shot's hit time at once and enters the
// bullet in the running turn's objects. Without a turn state it still returns true, but the bullet
// joins no object list and tickFlight does nothing with it.
bool Bullet::launch(const LaunchRecord& record)
{
   TurnState* state = flightState();
   GamePlayer* shooterUnit =
       record.shooter && record.shooter->isUnit ? static_cast<GamePlayer*>(record.shooter) : nullptr;
   if (record.shooter)
   {
      team = record.shooter->team;
      shooter = record.shooter->id;
   }
   bulletFlag = record.flagA;
   const F32 time = state ? state->now() : 0.0f;
   fireTime = S32(time);

   // Bullets with penetration or the bullet flag never become lethal here; they find their victims
   // through processHit. bulletFlag therefore has to be read from the record before this test.
   if (!penetrating && !bulletFlag)
   {
      lethal = record.hitFlag;
      targetId = record.target ? record.target->id : 0;
      GamePlayer* target = lethal && state ? state->findUnit(targetId) : nullptr;
      if (lethal)
      {
         knownToAll = true;
         const F32 distance = record.shooter && record.target
                                  ? (record.target->getPosition() - record.shooter->getPosition()).len()
                                  : 0.0f;
         // Distance over distance per tick gives ticks, and 32 turns them into milliseconds. At a
         // flightSpeed of 2000 a tick covers 64 units, so a target 640 units away is 10 ticks or
         // 320 ms off.
         const F32 flight = std::trunc(distance / (flightSpeed * kTickSeconds) * 32.0f);
         // The floor of 64 ms gives even a point-blank shot two ticks of flight. The same 64
         // applies when the shooter or target is missing, because the distance is then 0.
         hitTime = S32(std::trunc(std::max(flight, 64.0f) + time));
         if (target)
         {
            // Marks the victim at firing time, before the bullet arrives. incomingBullet takes the
            // bullet's id as it stands here, so an id assigned later would not match.
            target->incomingLethal = true;
            target->incomingTime = S32(time);
            target->incomingBullet = id;
            if (shooterUnit)
               target->returnFire(shooterUnit);
         }
      }
   }

   if (shooterUnit && shooterUnit->dataBlock)
   {
      weaponValue = S32(std::trunc(shooterUnit->dataBlock->weaponArg1));
      pierceAllowance = shooterUnit->dataBlock->weaponArg2;
   }

   setPosition(record.start);
   height = record.startHeight;
   // A melee strike is a bullet too, but a knife leaves no streak.
   if (bulletType != 5)
   {
      tracer.start = Point3F(record.start.x, record.start.y, record.startHeight);
      tracer.end = tracer.start;
      tracer.attach(this);
   }
   Point2F direction = record.direction;
   // Only a lethal bullet has its direction brought to length one, so it flies at exactly speed.
   // For the others the length of the recorded direction scales the velocity. A zero direction is
   // left alone to avoid dividing by zero.
   if (lethal)
   {
      const F32 length = direction.len();
      if (length > 0.0f)
         direction = Point2F(direction.x / length, direction.y / length);
   }
   velocity = direction * speed;
   rotation = GameMath::headingOf(direction);

   if (state)
   {
      turnContext = state;
      state->objects.push_back(this);
   }
   if (shooterUnit && shooterUnit->dataBlock)
      playAtBullet(bulletFireSound(shooterUnit->dataBlock->weaponTypeValue));
   return true;
}

void Bullet::tick()
{
   tickFlight();
   // The tracer reaches to where the flight left the bullet (deletions wait for the tick's end).
   tracer.end = Point3F(position.x, position.y, height);
   if (tracer.followed)
      tracer.fade();
}

Bullet::~Bullet()
{
   effectHandle.detach();
}

void Bullet::updateDisplay()
{
   callDisplay(smDisplayHook, *this);
   // Tracer::place reaches the display through its hook; without one it does nothing.
   if (tracer.followed)
      tracer.place();
}

// A lethal bullet only waits for its hit time and casts nothing, which is why walls cannot stop
// it. The rest go through move. A lethal bullet whose target can no longer be found ends without a
// kill.
void Bullet::tickFlight()
{
   TurnState* state = flightState();
   if (!state)
      return;
   if (!lethal || penetrating)
   {
      move();
      return;
   }
   GamePlayer* target = state->findUnit(targetId);
   if (!target)
   {
      finish(state);
      return;
   }
   // Fires on the tick with less than 32 ms left. With hitTime 1064, the ticks at 1000 and 1032
   // leave 64 and 32 and fly on; the tick at 1064 leaves 0 and kills.
   if (F32(hitTime) - state->now() < 32.0f)
   {
      GamePlayer* shooterUnit = state->findUnit(shooter);
      target->kill(this, shooterUnit);
      // Dropping the target keeps a bullet that finish leaves in play through linger from looking
      // up the same unit on its next tick.
      targetId = -1;
      finish(state);
      playAtBullet("vl2Audio_level_bullet_hit_human");
   }
   setPosition(getPosition() + velocity * kTickSeconds);
}

// Casts from the present rectangle to the next one and advances only if no hit ended the flight.
// Without a state, or once the rectangle's corner is outside the game zone, the bullet moves on
// without any hit test.
void Bullet::move()
{
   TurnState* state = flightState();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   GameTrigger* zone = manager ? manager->gameZoneTrigger() : nullptr;
   const Point2F step = velocity * kTickSeconds;
   if (!state || (zone && !zone->containsPoint(worldRect.point)))
   {
      setPosition(getPosition() + step);
      return;
   }
   RectF moved = worldRect;
   moved.point += step;
   state->castBetweenRects(worldRect, moved, this);
   // Handling a hit may cast again (the shot-clearance test): walk a copy of the hits.
   const Vector<SegmentHit> hits = state->hits;
   // A false result means the bullet has ended. Returning here skips the step, so a stopped bullet
   // keeps the position that stop left it with.
   for (const SegmentHit& hit : hits)
      if (!processHit(hit))
         return;
   setPosition(getPosition() + step);
}

// Returns true when the bullet flies on and false when it has ended. Units never end the flight;
// only walls do, through stop.
bool Bullet::processHit(const SegmentHit& hit)
{
   TurnState* state = flightState();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!state || !hit.object)
      return true;

   // Shots into node zones are reported to the mission scripts (never from a copy off the main thread).
   if (manager && manager->missionEventsRunThrough && !DedavudeZozoroz::isOffMainThread())
      if (Encounter* encounter = manager->getEncounter())
         for (GameTrigger* zone : encounter->triggers)
            if (zone && zone->isNodeZone && zone->containsPoint(getPosition()))
            {
               // The zone test uses the position before this tick's step, since move advances the
               // bullet only after the hits are handled.
               char teamText[16];
               std::snprintf(teamText, sizeof(teamText), "%d", team);
               Con::executeFunction2("unitFireIntoNodeZone", teamText, zone->nodeName ? zone->nodeName : "");
            }

   ObjectBase* object = hit.object;
   if (object->isUnit)
   {
      GamePlayer* unit = static_cast<GamePlayer*>(object);
      GamePlayer* shooterUnit = state->findUnit(shooter);
      // A flagged bullet passes its shooter and the dead, and kills others unless they are
      // untargetable. A unit in stance 1 is hit only if the shot from the muzzle is clear, judged
      // by the shooter or, if the shooter is gone, by the unit itself.
      if (bulletFlag)
      {
         if (unit->id == shooter || !unit->alive)
            return true;
         if (unit->stance == 1)
         {
            const GamePlayer* viewer = shooterUnit ? shooterUnit : unit;
            if (!viewer->isClearForShot(muzzle, unit->getPosition(), false, unit, shooterStance))
               return true;
         }
         if (!unit->untargetable)
            unit->kill(this, shooterUnit);
         return true;
      }
      // Penetration spares only the shooter; the stance, clearance and untargetable tests above do
      // not apply to it.
      if (penetrating)
      {
         if (unit->id != shooter)
            unit->kill(this, shooterUnit);
         return true;
      }
      // An ordinary bullet passes through units unharmed, because its kill, if it has one, was
      // settled in launch.
      return true;
   }
   if (object->objectType != OT_WallBase)
      return true;

   WallBase* wall = static_cast<WallBase*>(object);
   const S32 index = wallIndex(*state, wall);
   if (penetrating)
   {
      // An allowance of -1 pierces every wall without measuring it. The lastWall test keeps a wall
      // that is met again on the following tick from being charged twice.
      if (pierceAllowance == -1.0f || index == lastWall)
         return true;
      // Any depth already spent makes the next wall final, even if some allowance remains.
      if (piercedDepth > 0.0f)
         return stop(state, hit);
      Point2F direction = velocity;
      const F32 length = direction.len();
      if (length > 0.0f)
         direction = Point2F(direction.x / length, direction.y / length);
      const Point2F back = getPosition() - direction * kThicknessReach;
      const Point2F ahead = getPosition() + direction * kThicknessReach;
      // Casting through the wall from both sides yields its near and far faces, and their distance
      // is the thickness along the flight. If either cast misses, the thickness stays 0 and the
      // next wall can still be pierced.
      SegmentHit entry, exit;
      F32 thickness = 0.0f;
      if (wall->intersectSegment(back, ahead, entry) && wall->intersectSegment(ahead, back, exit))
         thickness = (exit.point - entry.point).len();
      // A low wall costs a quarter of its thickness: 40 units count as 10, so an allowance of 20
      // passes the low wall but not a full one of the same thickness.
      if (wall->lowWall)
         thickness *= 0.25f;
      piercedDepth += thickness;
      if (piercedDepth > pierceAllowance)
         return stop(state, hit);
      lastWall = index;
      return true;
   }

   if (!wall->lowWall)
   {
      playAtBullet("vl2Audio_level_bullet_hit_wall");
      lastWall = index;
      return stop(state, hit);
   }
   // The random draw must stay last in this condition. It is then taken only for a low wall not
   // just met, and moving it would change the number of draws and shift every later result of the
   // match generator.
   if (!bulletFlag && !lethal && index != lastWall && state->random().randomUnit() < 0.25f)
   {
      playAtBullet("vl2Audio_level_bullet_hit_wall");
      return stop(state, hit);
   }
   // Remembering the wall means a bullet that takes several ticks to cross it draws its
   // one-in-four chance only once.
   lastWall = index;
   return true;
}

// Always returns false, so processHit can pass the result straight on. A flagged bullet ends at
// the hit point; the others stay where the tick began.
bool Bullet::stop(TurnState* state, const SegmentHit& hit)
{
   if (bulletFlag)
      setPosition(hit.point);
   finish(state);
   return false;
}

// With linger set the bullet is only marked spent and stays in play with its scene object.
// Otherwise the scene object goes first and the bullet is then retired from the state.
void Bullet::finish(TurnState* state)
{
   if (linger)
   {
      spent = true;
      return;
   }
   destroySceneObject();
   retire(state);
}

void Bullet::destroySceneObject()
{
   Parent::destroySceneObject();
   tracer.reset();
   // ended lets the sparks appear once however often this is called. The parent's teardown and the
   // tracer reset come before the test and run on each call.
   if (ended)
      return;
   if (isRealMatchTick() && bulletType != 4 && bulletType != 5)
   {
      char x[32], y[32], kind[16];
      std::snprintf(x, sizeof(x), "%g", F64(position.x));
      std::snprintf(y, sizeof(y), "%g", F64(position.y));
      std::snprintf(kind, sizeof(kind), "%d", bulletType);
      const char* argv[] = {"spawnSmallSparks", x, y, "0", kind};
      Con::executeFunction(5, argv);
   }
   linger = false;
   ended = true;
}

// Every field that steers the flight has to be handed over here. One left out would let the copy
// fly or hit differently from its source.
void Bullet::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
   // The base copy hands over the object type too: only the class tells a bullet.
   Bullet* copy = dynamic_cast<Bullet*>(other);
   if (!copy)
      return;
   copy->speed = speed;
   copy->lethal = lethal;
   copy->targetId = targetId;
   copy->penetrating = penetrating;
   copy->ended = ended;
   copy->weaponValue = weaponValue;
   copy->lastWall = lastWall;
   copy->piercedDepth = piercedDepth;
   copy->pierceAllowance = pierceAllowance;
   copy->linger = linger;
   copy->firstSniperValue = firstSniperValue;
   copy->spent = spent;
   copy->secondSniperValue = secondSniperValue;
   copy->height = height;
   copy->effectScale = effectScale;
   copy->spare = spare;
   copy->bulletType = bulletType;
   copy->fireTime = fireTime;
   copy->hitTime = hitTime;
   copy->flightSpeed = flightSpeed;
   copy->muzzle = muzzle;
   copy->muzzleValue = muzzleValue;
   copy->shooterStance = shooterStance;
   // The bullet flag is not an ObjectBase copy member, yet it decides the flight.
   copy->bulletFlag = bulletFlag;
   // The copy's tracer follows the copy; the prefab stays with the source.
   tracer.copySettingsTo(copy->tracer);
   if (tracer.followed)
      copy->tracer.attach(copy);
}
