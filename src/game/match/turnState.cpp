/*
 * Holds one simulated state of a match and steps it by a fixed 32 units of time per tick. A state
 * is either live, drawing random numbers and time from the manager, or on its own, with a private
 * generator and clock; random() and now() hide the difference. copyTo() empties its target, fills
 * it with duplicates and leaves it on its own, which is why setUpTurnState() calls
 * useManagerGenerators() on the working copy afterwards. Units sit in a list that sets the tick
 * order and in an index by id, and the add and remove methods keep the two in step.
 */
#include "game/match/turnState.h"

#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/simFloatEnvironment.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameTerrain.h"
#include "game/world/placedObjects.h"
#include "game/world/wallDebris.h"
#include "platform/threads/thread.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// Atomic because states may be created on more than one thread. The first state gets 0.
std::atomic<S32> gTurnStateSerial{0};
} // namespace

TurnState::TurnState()
    : ownerThread(currentThreadId()), serial(gTurnStateSerial.fetch_add(1)), terrain(new GameTerrain())
{
   candidates.reserve(100);
}

TurnState::~TurnState()
{
   // Raised before the contents go, so whatever the deletions below run can already see that the
   // state is ending.
   destroying = true;
   // Units are deleted at once rather than through the manager's deletion list: a state may die on
   // the planner's thread, and nothing outside the state holds its units by pointer (display
   // objects hold weak links), so nothing is left queued on another thread's list.
   releaseContents();
}

void TurnState::releaseContents()
{
   for (GamePlayer* unit : units)
   {
      // The unit is detached first, so its deletion cannot reach back through it into the list
      // being walked.
      unit->turnState = nullptr;
      unit->deleteSelf();
   }
   units.clear();
   unitsById.clearAll();
   for (ObjectBase* object : objects)
      object->deleteSelf();
   objects.clear();
   for (GameExplosion* explosion : explosions)
      explosion->deleteSelf();
   explosions.clear();
}

bool TurnState::isLiveState() const
{
   // The test is about generators, not identity: a state need not be the manager's current one to
   // count as live, it only must not have taken its own.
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
   // A second call must not reseed, or a state already stepping on its own would jump back to the
   // manager's seed and time.
   if (mOwnsGenerators)
      return;
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
   {
      // Without a manager the private generator and clock simply go on from the values they hold.
      mRandom.reseed(manager->random().getSeed());
      mClock = manager->playbackTime;
   }
   mOwnsGenerators = true;
}

void TurnState::addUnit(GamePlayer* unit)
{
   unit->turnState = this;
   units.push_back(unit);
   // A unit with a negative id is listed and ticked but not indexed, so findUnit() never returns
   // it.
   if (unit->id < 0)
      return;
   // The latest unit with an id wins the index. After adding two units with id 7 both are listed,
   // and findUnit(7) gives the second.
   auto inserted = unitsById.insertUnique(unit->id, unit);
   if (!inserted.second)
      inserted.first->value = unit;
}

void TurnState::removeUnit(GamePlayer* unit)
{
   if (!unit)
      return;
   S32 id = unit->id;
   // The unit is only detached, not deleted; it still exists when this returns.
   unit->turnState = nullptr;
   unitsById.erase(id);
   for (U32 i = 0; i < units.size(); i++)
      if (units[i]->id == id)
      {
         units.erase(i);
         break;
      }
}

void TurnState::removeUnitAt(U32 index)
{
   if (index >= units.size())
      return;
   S32 id = units[index]->id;
   units.erase(index);
   unitsById.erase(id);
   // Another unit listed with the same id keeps it findable.
   for (GamePlayer* unit : units)
      if (unit->id == id && id >= 0)
      {
         // insertUnique() yields the existing entry when the id is already there, so overwriting
         // the value makes the last listed unit win, as in addUnit(). With ids 4, 7, 7, removing
         // index 1 drops key 7 and this puts it back for the remaining unit.
         auto inserted = unitsById.insertUnique(id, unit);
         inserted.first->value = unit;
      }
}

GamePlayer* TurnState::findUnit(S32 id) const
{
   if (id < 0)
      return nullptr;
   const auto* node = unitsById.find(id);
   return node ? node->value : nullptr;
}

GamePlayer* TurnState::findUnitByName(StringTableEntry name) const
{
   // Names are compared as interned pointers, so the argument must come from the string table;
   // equal text held elsewhere finds nothing. The first match in list order is returned.
   for (GamePlayer* unit : units)
      if (unit->name == name)
         return unit;
   return nullptr;
}

namespace
{
bool nameBegins(const char* name, const char* prefix)
{
   // Letter case is ignored, and a name shorter than the prefix does not match.
   return strncasecmp(name, prefix, std::strlen(prefix)) == 0;
}

/// The text after the first '_' of the name ("" when there is none).
const char* afterUnderscore(const char* name)
{
   const char* mark = std::strchr(name, '_');
   return mark ? mark + 1 : "";
}
} // namespace

void TurnState::readMatchKeys(const Encounter* encounter)
{
   if (!encounter)
      return;
   // Each trigger sets at most one key: its flags are tested before its name, and where several
   // set the same key the last in the list wins. A numeric key without digits after the '_' reads
   // as 0.
   for (const GameTrigger* trigger : encounter->triggers)
   {
      const char* name = trigger->name ? trigger->name : "";
      if (trigger->isScrimmage)
         scrimmageCentre = Point2F(trigger->rect.point.x + trigger->rect.extent.x * 0.5f,
                                   trigger->rect.point.y + trigger->rect.extent.y * 0.5f);
      else if (trigger->isOffense)
      {
         offenseTeamAtLoad = trigger->offenseValue;
         offenseTeam = trigger->offenseValue;
      }
      else if (trigger->isTeamDirection)
         teamDirection = trigger->teamDirection;
      else if (nameBegins(name, "phase_"))
         phase = std::atoi(afterUnderscore(name));
      else if (nameBegins(name, "matchPhase_"))
         matchPhase = std::atoi(afterUnderscore(name));
      else if (nameBegins(name, "formation1_"))
         formation1 = gInternTable->intern(afterUnderscore(name));
      else if (nameBegins(name, "formation2_"))
         formation2 = gInternTable->intern(afterUnderscore(name));
      else if (nameBegins(name, "score_"))
      {
         // Fields 1 and 2 of the name split at '_', read as floats.
         const char* first = afterUnderscore(name);
         // For "score_14_7" first is "14_7", which atof reads as 14 up to the '_', and second is
         // "7". For "score_14" second is empty, so the other score becomes 0.
         const char* second = afterUnderscore(first);
         score[0] = F32(std::atof(first));
         score[1] = *second ? F32(std::atof(second)) : 0.0f;
      }
      else if (nameBegins(name, "tileTemplate"))
      {
         tileTemplate[0] = trigger->rect.extent.x;
         tileTemplate[1] = trigger->rect.extent.y;
      }
   }
}

void TurnState::addInteractedTrigger(const GameTrigger* trigger)
{
   // The name is kept rather than the pointer, so the record does not depend on the trigger
   // object. Repeats are stored again.
   if (trigger)
      interactedTriggers.push_back(trigger->name);
}

void TurnState::removeInteractedTrigger(const GameTrigger* trigger)
{
   if (!trigger)
      return;
   for (U32 i = 0; i < interactedTriggers.size(); i++)
      if (interactedTriggers[i] == trigger->name)
      {
         // One record goes per call: a trigger added twice and removed once still counts as
         // interacted with.
         interactedTriggers.erase(i);
         return;
      }
}

bool TurnState::hasInteractedWithTrigger(const GameTrigger* trigger) const
{
   return trigger && interactedTriggers.contains(trigger->name);
}

void TurnState::addMissionEventCall(StringTableEntry name)
{
   // Names and times are parallel lists, so both must grow together.
   missionEventCalls.push_back(name);
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   missionEventCallTimes.push_back(manager ? manager->playbackTime : now());
}

ObjectBase* TurnState::findObject(S32 id) const
{
   for (ObjectBase* object : objects)
      if (object->id == id)
         return object;
   return nullptr;
}

void TurnState::appendObjectCopies(const Vector<ObjectBase*>& from)
{
   // Copies are added behind what the list already holds, and an object for which no clone comes
   // back is left out.
   for (const ObjectBase* object : from)
      if (ObjectBase* copy = cloneObjectOfType(object->objectType, object))
         objects.push_back(copy);
}

void TurnState::cloneEncounterObjects(const Encounter& encounter)
{
   appendObjectCopies(encounter.objects);
}

void TurnState::copyTo(TurnState& target) const
{
   // Copying onto itself would delete the very contents about to be read.
   if (&target == this)
      return;
   target.releaseContents();

   target.seed = seed;
   for (const GamePlayer* unit : units)
   {
      GamePlayer* copy = new GamePlayer();
      // Filled before addUnit(), which reads the id for the index and then points the copy at the
      // target.
      unit->copyTo(copy);
      target.addUnit(copy);
   }
   target.appendObjectCopies(objects);
   for (const GameExplosion* explosion : explosions)
      if (ObjectBase* copy = cloneObjectOfType(OT_GameExplosion, explosion))
         target.explosions.push_back(static_cast<GameExplosion*>(copy));

   target.terrain = new GameTerrain();
   target.terrain->copyFrom(*terrain, const_cast<TurnState*>(this), &target);
   // Each piece is duplicated because tick() steps the debris of its own state.
   for (const WallDebris* piece : terrain->debris)
      target.terrain->debris.push_back(new WallDebris(*piece));

   for (U32 team = 1; team < 3; team++)
   {
      target.visionZones[team] = visionZones[team];
      // Signal records and spawners travel with the state, so a restored or planner copy waits
      // and spawns exactly as the state it came from.
      target.signalCounts[team] = signalCounts[team];
   }
   target.spawners = spawners;

   // A copy shares its source's serial, so the serial does not tell the two apart. ownerThread is
   // not copied and stays that of the thread that built the target.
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
   target.offenseTeamAtLoad = offenseTeamAtLoad;
   target.formation1 = formation1;
   target.formation2 = formation2;
   target.interactedTriggers = interactedTriggers;
   target.tileTemplate[0] = tileTemplate[0];
   target.tileTemplate[1] = tileTemplate[1];
   target.turnovers = turnovers;
   target.turnoverTime = turnoverTime;
   target.unlockedFogZones = unlockedFogZones;
   target.secondaryFogZoneNames = secondaryFogZoneNames;
   target.unlockedFogZoneTurns = unlockedFogZoneTurns;
   target.turnBreakCalled = turnBreakCalled;
   target.turnBreakName = turnBreakName;
   target.turnBreakSuspended = turnBreakSuspended;
   target.turnBreakCallTime = turnBreakCallTime;
   target.turnBreakSuspendedForGood = turnBreakSuspendedForGood;
   target.namedUnlockNames = namedUnlockNames;
   target.namedUnlockTimes = namedUnlockTimes;
   // The zone pointers are shared, not cloned: they still point into the encounter's triggers,
   // which must outlive the copy or be remapped, as carryOver() does.
   target.fogZones = fogZones;
   target.fogUnlockEventNames = fogUnlockEventNames;
   target.firedEnterZones = firedEnterZones;
   target.fogUnlockEventTimes = fogUnlockEventTimes;
   target.missionEventCalls = missionEventCalls;
   target.missionEventCallTimes = missionEventCallTimes;
   target.goDark = goDark;
   target.scrimmageCentre = scrimmageCentre;

   // The copy draws and counts time on its own, from where this state stands now.
   TurnState& source = const_cast<TurnState&>(*this);
   // Read through random(), so a live source hands over the manager's seed and a detached one its
   // own. The cast is needed only because random() is not const.
   target.mRandom.reseed(source.random().getSeed());
   target.mClock = now();
   target.mOwnsGenerators = true;
}

void TurnState::tick()
{
   SimFloatEnvironmentScope floatEnvironment;
   // A live state's now() follows the manager's playbackTime, which is not advanced here; only a
   // state on its own moves its clock. Ten ticks add 320 to time in both cases.
   time += 32.0f;
   if (!isLiveState())
      mClock += 32.0f;
   // Ticks may add objects (shots, explosions): the lists are walked by index.
   checkReactions();
   // Runs here on what the last tick left, and again at the end on what this one produced.
   penetrationPass();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   for (U32 i = 0; i < units.size(); i++)
   {
      GamePlayer* unit = units[i];
      unit->turnState = this;
      // All conditions must hold. With turnStartTime 5000, a deactivated unit flagged to hold
      // still follows its plan at 4968 and stops doing so from 5000 on. In the editor, or without
      // a manager, no unit is held.
      const bool heldInactive = manager && !manager->mInEditor &&
                                manager->playbackTime >= manager->turnStartTime && unit->deactivated &&
                                unit->planFlags.holdWhileInactive;
      if (!heldInactive)
         unit->followPlan();
      // A held unit is still ticked; only its plan stands still.
      unit->tick();
   }
   // The size is read again on each pass, so an object a unit added above gets its first tick
   // within this same call.
   for (U32 i = 0; i < objects.size(); i++)
   {
      objects[i]->turnContext = this;
      objects[i]->tick();
   }
   for (U32 i = 0; i < explosions.size(); i++)
   {
      explosions[i]->turnContext = this;
      explosions[i]->tick();
   }
   if (terrain)
      for (U32 i = 0; i < terrain->debris.size(); i++)
         terrain->debris[i]->tick();
   // Comes after the loops, so whatever it adds is first ticked in the next call.
   spawnerPass();
   penetrationPass();
   // The manager's deletion list serves its running state; objects that end in a state stepped on
   // its own (a planner copy) are dropped here.
   if (!manager || manager->getTurnState() != this)
      for (U32 i = objects.size(); i-- > 0;)
         if (objects[i]->deleted)
         {
            ObjectBase* object = objects[i];
            // Walking from the end means an erase shifts only entries already checked. The entry
            // leaves the list before the object is deleted, so the list never holds a dead
            // pointer.
            objects.erase(i);
            object->deleteSelf();
         }
   if (!manager || manager->getTurnState() != this)
      for (U32 i = explosions.size(); i-- > 0;)
         if (explosions[i]->deleted)
         {
            GameExplosion* explosion = explosions[i];
            explosions.erase(i);
            explosion->deleteSelf();
         }
}
