// Rocket flight: the straight flight step against shields, walls, scenery and continuous fire, the
// proximity and time fuses, the silent end far outside the game zone, and the explosion with its
// blast, wall damage and scripts. A rocket goes off once; later blasts and fuses find it destroyed.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "core/util/tickable.h"
#include "game/displayHooks.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameProjectile.h"
#include "game/world/placedObjects.h"
#include "game/world/sceneryObject.h"
#include "game/world/segmentHit.h"
#include "game/world/wallBase.h"

#include <cstdio>

namespace
{
using TickConstants::kTickSeconds;

/// "sfxPlayWithPos" with the sound at the point's world position.
void playAtPoint(const char* sound, const Point2F& point)
{
   const Point2F world = gameToWorldCoord2D(point, false);
   char x[32], y[32];
   std::snprintf(x, sizeof(x), "%.9g", F64(world.x));
   std::snprintf(y, sizeof(y), "%.9g", F64(world.y));
   Con::executeFunction3("sfxPlayWithPos", sound, x, y);
}

/// A low wall lets a rocket fired standing pass unless it stops projectiles; see-through scenery
/// likewise. A ducking shooter's rocket meets both.
bool setsRocketOff(const ObjectBase* object, bool firedDucking)
{
   if (object->isWall())
   {
      const WallBase* wall = static_cast<const WallBase*>(object);
      // The wall's second record flag is its projectile-stop flag.
      return !wall->lowWall || wall->recordFlag1 || firedDucking;
   }
   if (object->isScenery())
      return !object->isSightPassable() || firedDucking;
   return false;
}
} // namespace

void RocketTrail::addPoint(const Point3F& point)
{
   points.push_back(point);
   if (points.size() > kMaxPoints)
      points.erase(U32(0));
   parity = parity == 0 ? 1 : 0;
}

bool Rocket::launch(const LaunchRecord& record)
{
   const GamePlayer* unit =
       record.shooter && record.shooter->isUnit ? static_cast<const GamePlayer*>(record.shooter) : nullptr;
   return launch(record, unit && unit->dataBlock ? unit->dataBlock->rocketSpeed : 0.0f);
}

bool Rocket::launch(const LaunchRecord& record, F32 speed)
{
   TurnState* state = flightState();
   const GamePlayer* unit =
       record.shooter && record.shooter->isUnit ? static_cast<const GamePlayer*>(record.shooter) : nullptr;
   if (record.shooter)
   {
      team = record.shooter->team;
      shooter = record.shooter->id;
   }
   if (unit && unit->dataBlock)
   {
      blastRadius = unit->dataBlock->weaponArg1;
      identifyFriendFoe = unit->dataBlock->identifyFriendFoe;
      proxRadius = unit->dataBlock->proxRadius;
   }
   setPosition(record.start);
   velocity = record.direction * speed;
   rotation = GameMath::headingOf(record.direction);
   // The fuse counts on the clock of the state the rocket flies in (the planner's copies included).
   if (state)
   {
      launchTime = state->now();
      state->objects.push_back(this);
   }
   launched = true;
   if (isRealMatchTick())
   {
      char idText[16], x[32], y[32], heading[32];
      std::snprintf(idText, sizeof(idText), "%d", id);
      std::snprintf(x, sizeof(x), "%.9g", F64(position.x));
      std::snprintf(y, sizeof(y), "%.9g", F64(position.y));
      std::snprintf(heading, sizeof(heading), "%.9g", F64(rotation));
      const char* argv[] = {"spawnRocketExhaust", idText, x, y, heading};
      Con::executeFunction(5, argv);
      playAtPoint("vl2audio_level_rocket_fire", position);
   }
   return true;
}

void Rocket::tick()
{
   TurnState* state = flightState();
   if (destroyed || !state)
      return;
   step();
   if (destroyed)
      return;
   if (trailEnabled)
      trail.addPoint(Point3F(position.x, -position.y, trailHeight));
   if (proxExplode)
      for (U32 i = 0; i < state->units.size() && !destroyed; i++)
      {
         const GamePlayer* unit = state->units[i];
         if (unit->id == shooter || (identifyFriendFoe && unit->team == team))
            continue;
         if ((unit->getPosition() - position).len() < proxRadius)
            explode();
      }
   if (!destroyed && fuseTime > 0.0f && state->now() - launchTime > fuseTime)
      explode();
   if (destroyed)
      return;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const GameTrigger* zone = manager ? manager->gameZoneTrigger() : nullptr;
   if (!zone)
      return;
   const RectF& rect = zone->rect;
   if (position.x < rect.point.x - 500.0f || position.y < rect.point.y - 500.0f ||
       position.x > rect.point.x + rect.extent.x + 500.0f ||
       position.y > rect.point.y + rect.extent.y + 500.0f)
   {
      destroyed = true;
      destroySceneObject();
      retire(state);
   }
}

void Rocket::step()
{
   TurnState* state = flightState();
   const Point2F d = velocity * kTickSeconds;
   const Point2F here = getPosition();

   for (const GamePlayer* unit : state->units)
   {
      if (!unit->alive || !unit->dataBlock || unit->dataBlock->projectileType != GPPT_Shield ||
          unit->aimMode == 0)
         continue;
      Point2F left, right;
      unit->getShieldSegment(left, right);
      F32 t = 0.0f, u = 0.0f;
      if (GameMath::segmentsCross2D(here, here + d, left, right, t, u) && t > 0.0f && t < 1.0f && u > 0.0f &&
          u < 1.0f)
      {
         explode();
         return;
      }
   }

   const Point2F centre = worldRect.point + worldRect.extent * 0.5f;
   state->castSegmentByFlags(centre, centre + d, this, CF_NonWall | CF_Walls | CF_Scenery | CF_Doors, false);
   const Vector<SegmentHit> hits = state->hits;
   for (const SegmentHit& hit : hits)
      if (hit.object && setsRocketOff(hit.object, firedDucking))
      {
         explode();
         return;
      }

   for (const GamePlayer* unit : state->units)
      if (unit->meleeActive && (unit->meleeCanHitPoint(here + d * 0.5f) || unit->meleeCanHitPoint(here + d)))
      {
         explode();
         return;
      }
   setPosition(here + d);
}

void Rocket::detonateByExplosion(GameExplosion*, SegmentHit*, TurnState*)
{
   explode();
}

void Rocket::explode()
{
   TurnState* state = flightState();
   if (destroyed || !state)
      return;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const Point2F here = getPosition();
   if (manager && manager->missionEventsRunThrough && !DedavudeZozoroz::isOffMainThread())
   {
      callNodeZoneHooks(here, team);
      char teamText[16];
      std::snprintf(teamText, sizeof(teamText), "%d", team);
      Con::executeFunction1("unitExplodeRocketLauncher", teamText);
   }
   state->alertCivilians(here, 1500.0f, false, 1.0f);
   if (isRealMatchTick() && manager->playbackTime < manager->turnStartTime &&
       manager->playbackTime >= manager->turnStartTime - (manager->turnEndTime - manager->turnStartTime))
      Con::executeFunction0("steamRocketExplode");
   // Set before the blast: the blast reaches this rocket too, and it must not go off twice.
   destroyed = true;
   new GameExplosion(*state, here, blastRadius, 0.6f * blastRadius, 1000.0f, state->findUnit(shooter), this);
   if (isRealMatchTick())
      playAtPoint("vl2audio_level_rocket_explosion", here);
   // Wall damage marks the terrain changed; the fog zones it opens come with the fog rules.
   GameExplosion::blastWalls(*state, here, 0.6f * blastRadius);
   state->terrainChanged = true;
   if (manager && manager->checkEndCons)
      gNeedToRedoNavNodesAndGrid = true;
   destroySceneObject();
   retire(state);
}

void Rocket::updateDisplay()
{
   callDisplay(smDisplayHook, *this);
}
