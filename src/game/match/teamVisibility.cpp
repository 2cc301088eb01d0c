// What one team sees of the others: each tick the visible flags and the last sightings of the
// enemy's units, objects and explosions follow what the team's units see and what its vision
// zones show.

#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/placedObjects.h"

namespace
{
bool contains(const Vector<ObjectBase*>& seen, const ObjectBase* object)
{
   for (const ObjectBase* entry : seen)
      if (entry == object)
         return true;
   return false;
}

/// The rules of the visibility modes beside sight itself (5: not inside location types 2 and 3;
/// 6: everything until the state goes dark).
bool seenByMode(const TurnState& state, const Point2F& point)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return false;
   if (manager->visMode == 5)
   {
      Encounter* encounter = manager->getEncounter();
      const S32 kind = encounter ? locationTypeAtIn(*encounter, point) : 0;
      return kind != 2 && kind != 3;
   }
   if (manager->visMode == 6)
      return !state.goDark;
   return false;
}
} // namespace

void TurnState::makeAllVisible(S32 team)
{
   for (GamePlayer* unit : units)
      if (unit->team != team)
         unit->visible = true;
   for (ObjectBase* object : objects)
      if (object->team != team)
         object->visible = true;
   for (GameExplosion* explosion : explosions)
      if (explosion->team != team)
         explosion->visible = true;
}

bool TurnState::isInVisionZone(S32 team, const ObjectBase* object) const
{
   if (team < 0 || team > 2 || !object)
      return false;
   for (const GameTrigger* zone : visionZones[team])
      if (zone && zone->containsPoint(object->getPosition()))
         return true;
   return false;
}

void TurnState::collectInVisionZones(S32 team, Vector<ObjectBase*>& seen) const
{
   for (GamePlayer* unit : units)
      if (unit->team != team && !contains(seen, unit) && isInVisionZone(team, unit))
         seen.push_back(unit);
   for (ObjectBase* object : objects)
      if (!contains(seen, object) && isInVisionZone(team, object))
         seen.push_back(object);
   for (GameExplosion* explosion : explosions)
      if (!contains(seen, explosion) && isInVisionZone(team, explosion))
         seen.push_back(explosion);
}

void TurnState::collectSeenByTeam(S32 team, Vector<ObjectBase*>& seen) const
{
   for (const GamePlayer* viewer : units)
   {
      if (!viewer->alive || viewer->team != team)
         continue;
      for (GamePlayer* other : units)
      {
         if (other->team == 3 || other == viewer || other->team == viewer->team || contains(seen, other))
            continue;
         if (viewer->canSee(other->getPosition(), other, false, false, false) ||
             seenByMode(*this, other->getPosition()))
            seen.push_back(other);
      }
      for (ObjectBase* object : objects)
      {
         if (contains(seen, object))
            continue;
         if (viewer->canSee(object->getPosition(), nullptr, false, false, false) ||
             seenByMode(*this, object->getPosition()))
            seen.push_back(object);
      }
      for (GameExplosion* explosion : explosions)
         if (!contains(seen, explosion) &&
             viewer->canSee(explosion->getPosition(), nullptr, false, false, false))
            seen.push_back(explosion);
   }
}

void TurnState::updateVisibility(S32 team)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return;
   if (manager->visMode == 0 || (manager->visMode == 1 && manager->turnStartTime == 0.0f))
   {
      makeAllVisible(team);
      return;
   }
   const F32 now = manager->playbackTime;
   if (now >= manager->turnStartTime)
      return;
   Vector<ObjectBase*> seen;
   // Always-visible things, and what the team owns.
   for (ObjectBase* object : objects)
      if (object->knownToAll || object->knownToTeam == team)
         seen.push_back(object);
   for (GameExplosion* explosion : explosions)
      if (explosion->knownToAll || explosion->knownToTeam == team)
         seen.push_back(explosion);
   collectInVisionZones(team, seen);
   collectSeenByTeam(team, seen);

   for (GamePlayer* unit : units)
   {
      if (unit->team == 3)
         continue;
      if (contains(seen, unit) || !unit->alive)
      {
         unit->lastSeenTime = now;
         unit->lastSeenPosition = unit->getPosition();
         unit->lastSeenRotation = unit->getRotation();
         unit->hasBeenSeen = true;
      }
      unit->visible = unit->team == team || manager->mInEditor || now - unit->lastSeenTime <= 50.0f;
   }
   auto update = [&](ObjectBase* object)
   {
      if (contains(seen, object))
         object->lastSeenTime = now;
      object->visible = object->team == team || manager->mInEditor ||
                        now - object->lastSeenTime <= F32(object->keepVisibleMs);
   };
   for (ObjectBase* object : objects)
      update(object);
   for (GameExplosion* explosion : explosions)
      update(explosion);
}
