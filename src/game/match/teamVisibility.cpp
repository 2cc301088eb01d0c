// What one team sees of the others: each tick the visible flags and the last sightings of the
// enemy's units, objects and explosions follow what the team's units see and what its vision
// zones show. At the start of a team's planning the working state is filtered to what that team
// knows: unseen enemy units stand at substitute places with substitute plans, unseen enemy
// objects are gone.

#include "console/console.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/spotTests.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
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

/// Where the turn filter puts unseen enemy units that have no better place: hostages in the
/// hostage zone, the rest at a default spot that moves on after each unit.
class PlaceholderSpots
{
public:
   explicit PlaceholderSpots(DedavudeZozoroz& manager)
   {
      Encounter* encounter = manager.getEncounter();
      mHostageZone = encounter ? encounter->findTriggerWithPrefix("hostage") : nullptr;
      if (mHostageZone)
         seekHostageSpot(mHostageZone->rect.point + Point2F(20.0f, 20.0f));
      if (GameTrigger* zone = manager.gameZoneTrigger())
         mDefault = zone->rect.point + Point2F(150.0f, -50.0f);
      mMissionLot = encounter ? encounter->findTrigger("missionLot") : nullptr;
      if (mMissionLot)
         mDefault = mMissionLot->worldCentre();
   }

   bool hasHostageZone() const { return mHostageZone != nullptr; }

   Point2F takeHostageSpot()
   {
      const Point2F spot = mHostage;
      mHostage.x += 30.0f;
      if (!mHostageFull)
         seekHostageSpot(mHostage);
      return spot;
   }

   /// The default spot, then moved on 40 along x.
   Point2F takeDefaultSpot()
   {
      const Point2F spot = mDefault;
      mDefault.x += 40.0f;
      return spot;
   }

   /// With a mission lot the spot steps diagonally to the next free one, which becomes the default
   /// spot; otherwise the default spot is taken as it is.
   Point2F takeOtherSpot()
   {
      if (!mMissionLot)
         return takeDefaultSpot();
      Point2F spot = mDefault;
      for (S32 step = 0; step < 50; step++)
      {
         spot += Point2F(50.0f, 50.0f);
         if (isUnitSpotFreeInGameZone(spot))
         {
            mDefault = spot;
            return spot;
         }
      }
      mDefault = spot + Point2F(40.0f, 0.0f);
      return spot;
   }

private:
   /// The first free spot from 'from' on, row by row 30 apart; the zone's corner + (20, 20) and
   /// full when none is left.
   void seekHostageSpot(Point2F from)
   {
      const RectF& rect = mHostageZone->rect;
      const F32 right = rect.point.x + rect.extent.x;
      const F32 bottom = rect.point.y + rect.extent.y;
      Point2F spot = from;
      for (;;)
      {
         if (spot.y - 15.0f > bottom)
            break;
         if (spot.x - 15.0f > right)
         {
            spot = Point2F(rect.point.x + 20.0f, spot.y + 30.0f);
            continue;
         }
         if (isUnitSpotFreeInGameZone(spot))
         {
            mHostage = spot;
            return;
         }
         spot.x += 30.0f;
      }
      mHostage = rect.point + Point2F(20.0f, 20.0f);
      mHostageFull = true;
   }

   GameTrigger* mHostageZone = nullptr;
   GameTrigger* mMissionLot = nullptr;
   Point2F mHostage;
   bool mHostageFull = false;
   Point2F mDefault = Point2F(0.0f, 0.0f);
};

bool hasFirstEdge(const Plan* plan)
{
   return plan && !plan->edges.empty();
}

Point2F firstEdgeStart(const Plan* plan)
{
   return plan->edges[0]->getStartWaypoint().position;
}

/// The objects the turn filter never takes away: explosions, particles, scenery, doors, greebles
/// and mission items.
bool keptByFilter(const ObjectBase* object)
{
   switch (object->objectType)
   {
   case OT_GameExplosion:
   case OT_SimpleParticle:
   case OT_SimpleParticleEmitter:
   case OT_SceneryObject:
   case OT_DoorObject:
   case OT_GreebleObject:
   case OT_MissionItem:
      return true;
   default:
      return false;
   }
}

/// Moves an unseen enemy unit to its substitute place with its substitute plan.
void placeUnseenUnit(DedavudeZozoroz& manager, GamePlayer& unit, PlaceholderSpots& spots, bool sightingsCount)
{
   unit.hiddenThisTurn = true;
   unit.truePosition = unit.getPosition();
   const S32 mode = manager.visMode;
   const bool keptOff = unit.offBoard || (!(unit.hasBeenSeen && sightingsCount) && mode >= 4 && mode <= 6);
   Point2F place;
   if (keptOff)
   {
      unit.visible = false;
      unit.setActivation(true);
      place = Point2F(-100000.0f, -100000.0f);
   }
   else if (unit.hasBeenSeen && sightingsCount)
   {
      unit.setPosition(unit.lastSeenPosition);
      unit.setRotation(unit.lastSeenRotation);
      unit.stance = unit.lastSeenStance;
      unit.planFlags.postBoundaryState = unit.lastSeenPostBoundary;
      unit.visible = true;
      place = unit.lastSeenPosition;
   }
   else
   {
      const Plan* current = unit.plans.getCurrentPlan();
      if (mode == 1)
         place = hasFirstEdge(current) ? firstEdgeStart(current) : spots.takeDefaultSpot();
      else if (unit.dataBlock && unit.dataBlock->isHostage && spots.hasHostageZone())
         place = spots.takeHostageSpot();
      else
         place = spots.takeOtherSpot();
      unit.setRotation(0.0f);
      unit.setStance(0);
      const bool locked = (unit.dataBlock && unit.dataBlock->autoCOS) || unit.planFlags.boundaryExempt;
      unit.planFlags.postBoundaryState = !locked;
      unit.visible = true;
   }

   Plan* plan = nullptr;
   for (const StrongRefPtr<Plan>& stored : manager.placeholderPlans)
      if (stored && stored->unitId == unit.id)
      {
         plan = stored.get();
         break;
      }
   if (plan)
   {
      if (plan->edges.empty())
         plan->addWaypoint(place, 0.0f);
      else
         plan->edges[0]->setStartPosition(place);
   }
   else
   {
      plan = DedavudeZozoroz::makeBasePlan(place);
      plan->unitId = unit.id;
      plan->team = unit.team;
      manager.placeholderPlans.push_back(plan);
   }

   unit.setPosition(firstEdgeStart(plan));
   S32 index = -1;
   for (U32 i = 0; i < unit.plans.size() && index < 0; i++)
      if (unit.plans.plans[i].get() == plan)
         index = S32(i);
   if (index >= 0)
      unit.setCurrentPlan(index);
   else
      unit.addPlan(plan);
   unit.placeholder = true;
   // A unit kept off the board stays hidden.
   unit.visible = !keptOff;
   unit.clearAim();
   if (!manager.singlePlayer)
      unit.clearTargetPriorities();
   unit.refreshAimLine();
   // Stood at its substitute start, the unit walks nowhere: neither a split's walk nor its path
   // carries over to a place it never was.
   unit.hasDynamicMoveTarget = false;
   unit.onDynamicPath = false;
   unit.dynamicMoveTarget = firstEdgeStart(plan);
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
      if (contains(seen, unit) || unit->revealed || !unit->alive)
      {
         unit->lastSeenTime = now;
         unit->lastSeenPosition = unit->getPosition();
         unit->lastSeenRotation = unit->getRotation();
         unit->hasBeenSeen = true;
         unit->lastSeenStance = unit->stance;
         unit->lastSeenPostBoundary = unit->planFlags.postBoundaryState;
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

void TurnState::applyTurnVisibility(S32 team)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || manager->disableTurnVising || manager->visMode == 0)
      return;
   const bool firstTurn = manager->turnStartTime == 0.0f;
   if (firstTurn && (manager->visMode == 1 || manager->biddingPhase != 0))
      return;
   turnVisApplied = true;
   Vector<ObjectBase*> seen;
   collectSeenByTeam(team, seen);
   PlaceholderSpots spots(*manager);
   const bool sightingsCount = !(manager->visMode == 2 && firstTurn);

   for (GamePlayer* unit : units)
   {
      if (unit->team == 3)
         continue;
      if (unit->team == team || (sightingsCount && contains(seen, unit)) || !unit->alive)
      {
         const Plan* current = unit->plans.getCurrentPlan();
         if (unit->placeholder && hasFirstEdge(current))
            unit->setPosition(firstEdgeStart(current));
         unit->visible = true;
         continue;
      }
      placeUnseenUnit(*manager, *unit, spots, sightingsCount);
   }

   Vector<ObjectBase*> goneObjects;
   Vector<GameExplosion*> goneExplosions;
   for (ObjectBase* object : objects)
      if (object->team != team && !contains(seen, object) && !manager->mInEditor &&
          manager->playbackTime - object->lastSeenTime > F32(object->keepVisibleMs) && !keptByFilter(object))
         goneObjects.push_back(object);
   for (GameExplosion* explosion : explosions)
      if (explosion->team != team && !contains(seen, explosion))
         goneExplosions.push_back(explosion);
   if (manager->getTurnState() == this)
   {
      for (ObjectBase* object : goneObjects)
         manager->queueDelete(object);
      for (GameExplosion* explosion : goneExplosions)
         manager->queueDelete(explosion);
      manager->processDeleteList();
      return;
   }
   // Not the manager's running state: the objects leave this state's lists here.
   for (ObjectBase* object : goneObjects)
   {
      objects.remove(object);
      delete object;
   }
   for (GameExplosion* explosion : goneExplosions)
   {
      explosions.remove(explosion);
      delete explosion;
   }
}
