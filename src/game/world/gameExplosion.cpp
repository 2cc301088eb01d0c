// Explosions and flash-bang areas in play. The blast itself (who dies, what goes off with it) is
// the match's bookkeeping, reached through the handler it registers.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameTerrain.h"
#include "game/world/placedObjects.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace
{
// One handler serves every explosion; while it is null, explosions still grow and expire but no
// blast is worked out.
GameExplosion::BlastHandler gBlastHandler = nullptr;

bool isCloudGrenade(const ObjectBase* source)
{
   return source && (source->objectType == OT_ToxicGasGrenade || source->objectType == OT_SmokeGrenade);
}
} // namespace

void GameExplosion::setBlastHandler(BlastHandler handler)
{
   gBlastHandler = handler;
}

GameExplosion::GameExplosion()
{
   objectType = OT_GameExplosion;
}

// Enters the explosion in the state and runs the blast at once, inside the constructor. Ticks
// afterwards only drive the growth and the end of its life.
GameExplosion::GameExplosion(TurnState& state, const Point2F& centre, F32 radius, F32 inner, F32 lifeMs,
                             const ObjectBase* shooter, const ObjectBase* source)
{
   objectType = OT_GameExplosion;
   knownToAll = true;
   setRect(RectF(0.0f, 0.0f, 2.0f, 2.0f));
   setPosition(centre);

   // Sample points around the centre. A radius below one has no whole unit to spread over: the
   // points stay at the centre and nothing is drawn, as for no radius at all.
   const S32 spread = radius > 0.0f ? S32(std::trunc(radius)) : 0;
   for (Point2F& point : samplePoints)
   {
      point = centre;
      if (spread < 1)
         continue;
      // Each point takes two draws, x before y, from the match generator, so the order and number
      // of draws must stay the same in every copy. For a radius of 100 the offsets run from -50 to
      // 49.
      F64 dx = F64(state.random().next31() % U32(spread)) - F64(radius) / 2.0;
      F64 dy = F64(state.random().next31() % U32(spread)) - F64(radius) / 2.0;
      point = Point2F(centre.x + F32(std::trunc(dx)), centre.y + F32(std::trunc(dy)));
   }

   life = lifeMs;
   outerRadius = radius;
   innerRadius = inner;
   shooterId = shooter ? shooter->id : -1;
   startTime = state.now();
   turnContext = &state;
   // The explosion is listed, with its radii, shooter and start time filled in, before the handler
   // gets it. Gas and smoke grenades skip the handler.
   state.explosions.push_back(this);
   if (!isCloudGrenade(source) && gBlastHandler)
      gBlastHandler(*this, state);

   visualRadius = 0.0f;
   growthPhase = 0.0f;
   growthRadius = radius;
   // Multiplying by 0.03125 divides by the 32 ms tick. A life of 1000 ms is 31.25 ticks, which
   // gives a step of 0.032 and a phase of 1 at the end of life.
   growthStep = 1.0f / (lifeMs * 0.03125f);
   delay = 250.0f;

   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (manager && manager->isMainThreadRealTick())
   {
      const GamePlayer* unit = shooter && shooter->isUnit ? static_cast<const GamePlayer*>(shooter) : nullptr;
      const char* weapon =
          unit && unit->dataBlock && unit->dataBlock->weaponType ? unit->dataBlock->weaponType : "";
      char x[32], y[32];
      std::snprintf(x, sizeof(x), "%g", F64(centre.x));
      std::snprintf(y, sizeof(y), "%g", F64(centre.y));
      const char* explosion[] = {"spawnExplosion", x, y, "0", weapon};
      Con::executeFunction(5, explosion);
      const char* sparks[] = {"spawnLargeSparks", x, y, "0", "0", weapon};
      Con::executeFunction(6, sparks);
      const char* hook[] = {"soundExplosionHook"};
      Con::executeFunction(1, hook);
   }
}

void GameExplosion::tick()
{
   // Growth and ageing wait for the delay: 250 ms runs out after eight ticks, the last one leaving
   // -6.
   if (delay > 0.0f)
   {
      delay -= 32.0f;
      return;
   }
   growthPhase += growthStep;
   life -= 32.0f;
   // 1.57 is about a quarter turn, so the radius rises quickly, slows down and is close to
   // growthRadius when the phase reaches 1.
   visualRadius = std::sin(growthPhase * 1.57f) * growthRadius;
   worldRect = RectF(0.0f, 0.0f, 2.0f * visualRadius, 2.0f * visualRadius);
   // With a life of 1000, 31 ticks leave 8 and the 32nd leaves -24, which retires the explosion.
   // The deleted test prevents a second retirement.
   if (life < 0.0f && !deleted)
      retire(turnContext);
}

void GameExplosion::copyTo(ObjectBase* other) const
{
   // The type test has to come before the parent's copy, which hands over the object type.
   // Afterwards it could no longer tell whether the target really is an explosion, and the cast
   // depends on that.
   if (other->objectType == OT_GameExplosion)
   {
      GameExplosion* explosion = static_cast<GameExplosion*>(other);
      explosion->life = life;
      explosion->growthRadius = growthRadius;
      explosion->visualRadius = visualRadius;
      explosion->growthStep = growthStep;
      explosion->growthPhase = growthPhase;
      for (U32 i = 0; i < sizeof(spare); i++)
         explosion->spare[i] = spare[i];
      for (U32 i = 0; i < kSamplePoints; i++)
         explosion->samplePoints[i] = samplePoints[i];
      explosion->delay = delay;
      explosion->outerRadius = outerRadius;
      explosion->innerRadius = innerRadius;
      explosion->shooterId = shooterId;
      explosion->startTime = startTime;
   }
   Parent::copyTo(other);
}

// Cuts the walls in whichever state is passed, so a state run off the main thread changes its own
// terrain. terrainChanged is raised only when blastHole reports a change, while the main-thread
// notes below follow in either case.
void GameExplosion::blastWalls(TurnState& state, const Point2F& centre, F32 radius)
{
   if (state.terrain && state.terrain->blastHole(&state, centre, radius, true))
      state.terrainChanged = true;
   // The manager's records and the fog belong to the match played on the main thread.
   if (DedavudeZozoroz::isOffMainThread())
      return;
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->noteWallsChanged(centre);
   if (!gcmNoBlowingUpFog)
      state.unlockFogNear(centre, radius);
}

DisorientArea::DisorientArea(TurnState& state, const Point2F& centre, F32 radius, F32 value, F32 lifeMs)
{
   knownToAll = true;
   setRect(RectF(0.0f, 0.0f, 2.0f * radius, 2.0f * radius));
   setPosition(centre);
   life = lifeMs;
   state.objects.push_back(this);
   // The effect is applied once, at creation: a unit must be strictly inside the radius and able
   // to see the centre. Units that walk in later are not touched by tick, which only counts down
   // the life.
   for (GamePlayer* unit : state.units)
      if ((unit->getPosition() - centre).len() < radius && unit->canSee(centre, nullptr, true, false, false))
         unit->disorientation = value;
}

void DisorientArea::tick()
{
   life -= 32.0f;
   if (life < 0.0f && !deleted)
      retire(turnContext);
}

void DisorientArea::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
   if (DisorientArea* area = dynamic_cast<DisorientArea*>(other))
      area->life = life;
}

// Arguments are x, y, radius and whether walls are destroyed. The explosion has no shooter or
// source, so its shooterId is -1 and the blast handler is not skipped.
ConsoleFunction(c_spawnExplosionAtPosition, void, 5, 5, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state)
   {
      Con::errorPrintf("c_spawnExplosionAtPosition: no current turn");
      return;
   }
   const Point2F at(F32(std::atof(argv[1])), F32(std::atof(argv[2])));
   const F32 radius = F32(std::atof(argv[3]));
   GameExplosion* explosion = new GameExplosion(*state, at, radius, 0.6f * radius, 1000.0f, nullptr, nullptr);
   explosion->registerForDisplay();
   if (manager->isMainThreadRealTick())
   {
      Point3F world = explosion->getWorldTransform().getPosition();
      char x[32], y[32];
      std::snprintf(x, sizeof(x), "%g", F64(world.x));
      std::snprintf(y, sizeof(y), "%g", F64(world.y));
      Con::executeFunction3("sfxPlayWithPos", "vl2audio_level_rocket_explosion", x, y);
   }
   const char* destroy = argv[4];
   // Accepts "true" in any case or a number other than zero: "1" destroys walls, "0" and "yes" do
   // not. The hole uses the inner radius, 60 for a radius of 100.
   if (strcasecmp(destroy, "true") == 0 || std::strtod(destroy, nullptr) != 0.0)
   {
      GameExplosion::blastWalls(*state, at, 0.6f * radius);
      if (manager->checkEndCons)
         gNeedToRedoNavNodesAndGrid = true;
   }
}
