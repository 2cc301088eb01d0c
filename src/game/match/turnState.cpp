#include "game/match/turnState.h"

#include "game/match/dedavudeZozoroz.h"
#include "game/match/simFloatEnvironment.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameTerrain.h"
#include "game/world/placedObjects.h"
#include "game/world/wallDebris.h"
#include "platform/threads/thread.h"

#include <atomic>

namespace
{
std::atomic<S32> gTurnStateSerial{0};
} // namespace

TurnState::TurnState()
    : ownerThread(currentThreadId()), serial(gTurnStateSerial.fetch_add(1)), terrain(new GameTerrain())
{
   candidates.reserve(100);
}

TurnState::~TurnState()
{
   destroying = true;
   for (GamePlayer* unit : units)
      unit->deleteSelf();
   for (ObjectBase* object : objects)
      object->deleteSelf();
   for (GameExplosion* explosion : explosions)
      explosion->deleteSelf();
}

bool TurnState::isLiveState() const
{
   return !mOwnsGenerators && DedavudeZozoroz::instance();
}

MRandomLCG& TurnState::random()
{
   return isLiveState() ? DedavudeZozoroz::instance()->random() : mRandom;
}

F32 TurnState::now() const
{
   return isLiveState() ? DedavudeZozoroz::instance()->playbackTime : mClock;
}

void TurnState::takeOwnGenerators()
{
   if (mOwnsGenerators)
      return;
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
   {
      mRandom.reseed(manager->random().getSeed());
      mClock = manager->playbackTime;
   }
   mOwnsGenerators = true;
}

void TurnState::addUnit(GamePlayer* unit)
{
   units.push_back(unit);
}

void TurnState::removeUnitAt(U32 index)
{
   if (index < units.size())
      units.erase(index);
}

GamePlayer* TurnState::findUnit(S32 id) const
{
   for (GamePlayer* unit : units)
      if (unit->id == id)
         return unit;
   return nullptr;
}

ObjectBase* TurnState::findObject(S32 id) const
{
   for (ObjectBase* object : objects)
      if (object->id == id)
         return object;
   return nullptr;
}

void TurnState::copyTo(TurnState& target) const
{
   for (GamePlayer* unit : target.units)
      unit->deleteSelf();
   for (ObjectBase* object : target.objects)
      object->deleteSelf();
   for (GameExplosion* explosion : target.explosions)
      explosion->deleteSelf();
   target.units.clear();
   target.objects.clear();
   target.explosions.clear();

   for (const GamePlayer* unit : units)
   {
      GamePlayer* copy = new GamePlayer();
      unit->copyTo(copy);
      copy->turnState = &target;
      target.units.push_back(copy);
   }
   for (const ObjectBase* object : objects)
      if (ObjectBase* copy = cloneObjectOfType(object->objectType, object))
         target.objects.push_back(copy);
   for (const GameExplosion* explosion : explosions)
      if (ObjectBase* copy = cloneObjectOfType(OT_GameExplosion, explosion))
         target.explosions.push_back(static_cast<GameExplosion*>(copy));

   target.terrain = new GameTerrain();
   target.terrain->copyFrom(*terrain, const_cast<TurnState*>(this), &target);

   target.serial = serial;
   target.seed = seed;
   target.time = time;
   target.turnVisApplied = turnVisApplied;
   target.hostagesRescued = hostagesRescued;
   target.hostagesKilled = hostagesKilled;
   target.terrainChanged = terrainChanged;
   target.closestPenetration = closestPenetration;
   target.closestToTargetZoneSq = closestToTargetZoneSq;
   target.lastPenetrationTick = lastPenetrationTick;
   target.timePenetrated = timePenetrated;
   target.penetrationStartTime = penetrationStartTime;
   target.longestPenetration = longestPenetration;
   for (U32 i = 0; i < 64; i++)
      target.eventsFired[i] = eventsFired[i];
   target.sourceName = sourceName;
   target.playOverTime = playOverTime;
   for (U32 i = 0; i < 32; i++)
      target.targetBoxTaken[i] = targetBoxTaken[i];
   for (U32 i = 0; i < 3; i++)
      target.escapedScore[i] = escapedScore[i];
   target.offenseTeam = offenseTeam;
   target.score[0] = score[0];
   target.score[1] = score[1];
   target.phase = phase;
   target.matchPhase = matchPhase;
   target.teamDirection = teamDirection;

   // The copy draws and counts time on its own, from where this state stands now.
   TurnState& source = const_cast<TurnState&>(*this);
   target.mRandom.reseed(source.random().getSeed());
   target.mClock = now();
   target.mOwnsGenerators = true;
}

void TurnState::tick()
{
   SimFloatEnvironmentScope floatEnvironment;
   time += 32.0f;
   if (!isLiveState())
      mClock += 32.0f;
   // Ticks may add objects (shots, explosions): the lists are walked by index.
   for (U32 i = 0; i < units.size(); i++)
   {
      units[i]->turnState = this;
      units[i]->tick();
   }
   for (U32 i = 0; i < objects.size(); i++)
      objects[i]->tick();
   for (U32 i = 0; i < explosions.size(); i++)
      explosions[i]->tick();
   if (terrain)
      for (U32 i = 0; i < terrain->debris.size(); i++)
         terrain->debris[i]->tick();
}
