// The match manager's bookkeeping: adding units, objects and panels to the running turn, the
// positions at the turn start, and saving the match as an encounter file.

#include "console/console.h"
#include "core/stream/memStream.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameTerrain.h"
#include "game/world/placedObjects.h"

// Units, objects and panels go into one shared turn state, which addPlayer and addPanel create on
// demand. Edits meant for the turn start first rewind playback, then change the state, then save
// it as the new start state, so that a later rewind still contains them. A separate id and
// position table is rebuilt after a unit is added and answers start position lookups without
// touching the units. Saving an encounter also rewinds first, fills a temporary encounter from the
// running state, writes it, detaches the borrowed units and objects, and steps playback forward
// again.
GamePlayer* DedavudeZozoroz::addPlayer(const Point2F& point, S32 team, const char* datablockName,
                                       bool seekToStart, Plan* plan, const char* dataText)
{
   if (seekToStart)
      seekToTurnStart();
   GamePlayerData* datablock = findPlayerData(datablockName);
   if (!datablock)
   {
      Con::errorPrintf("AddPlayer:: no playerData with that name: %s", datablockName);
      return nullptr;
   }
   if (!mTurnState)
      mTurnState = new TurnState();
   GamePlayer* unit = new GamePlayer(datablock, dataText ? dataText : "");
   unit->team = team;
   if (team == 3)
      unit->civilianSideUnit = true;
   // The id must be set before the AI record below is created, because that record is keyed by it.
   unit->id = nextObjectId();
   mTurnState->addUnit(unit);
   unit->setPosition(point);
   // The base plan starts from the unit's own position, so setPosition has to come first. A caller
   // that passes a plan gets no AI record from here.
   if (!plan)
   {
      plan = makeBasePlan(unit->getPosition());
      getOrCreateAIRecord(unit->id, plan);
   }
   unit->addPlan(plan);
   unit->updateFromDatablock();
   if (seekToStart)
   {
      saveTurnStartState();
      callDisplay(smDisplay.queueForDisplay, *this, unit);
   }
   callDisplay(smDisplay.addUnitTimeline, *this, *unit);
   callDisplay(smDisplay.prepareUnitTimelines, *this);
   // Runs even without a rewind, so the table then holds the units' positions at the current
   // playback time.
   saveTurnStartExecInfos();
   return unit;
}

void DedavudeZozoroz::addObject(ObjectBase* object)
{
   // Without a turn state the object is dropped silently; unlike addPanel, this does not create
   // one.
   if (mTurnState && object)
      mTurnState->objects.push_back(object);
}

void DedavudeZozoroz::addExplosion(GameExplosion* explosion)
{
   if (mTurnState && explosion)
      mTurnState->explosions.push_back(explosion);
}

void DedavudeZozoroz::addPanel(Panel* panel)
{
   if (!panel)
      return;
   seekToTurnStart();
   if (!mTurnState)
      mTurnState = new TurnState();
   mTurnState->objects.push_back(panel);
   saveTurnStartState();
}

void DedavudeZozoroz::saveTurnStartExecInfos()
{
   // The two lists are parallel: index i in both means the same unit. Clearing them before the
   // null check leaves them empty when there is no turn state.
   mTurnStartIds.clear();
   mTurnStartPositions.clear();
   if (!mTurnState)
      return;
   for (const GamePlayer* unit : mTurnState->units)
   {
      Point2F at = unit->getPosition();
      mTurnStartIds.push_back(unit->id);
      mTurnStartPositions.push_back(Point3F(at.x, at.y, 0.0f));
   }
}

bool DedavudeZozoroz::turnStartPosition(S32 unitId, Point3F& out) const
{
   // Linear search by id; when nothing matches, out keeps the caller's value.
   for (U32 i = 0; i < mTurnStartIds.size(); i++)
      if (mTurnStartIds[i] == unitId)
      {
         out = mTurnStartPositions[i];
         return true;
      }
   return false;
}

void DedavudeZozoroz::seekToTurnStart()
{
   if (playbackTime == 0.0f || !mTurnStartState)
      return;
   restartFromTurnStart();
}

bool DedavudeZozoroz::saveEncounter(const char* path, const char* header, bool noTerrain)
{
   // Both values are read before the rewind, because they are needed at the end to bring playback
   // back.
   bool wasPlaying = playing;
   F32 wasAt = playbackTime;
   seekToTurnStart();

   StrongRefPtr<Encounter> saved(new Encounter());
   saved->header = gInternTable->intern(header ? header : "", true);
   if (mTurnState)
   {
      for (GamePlayer* unit : mTurnState->units)
      {
         UnitEntry* entry = new UnitEntry();
         entry->unit = unit;
         for (const StrongRefPtr<Plan>& plan : unit->plans.plans)
            entry->plans.push_back(plan);
         saved->unitEntries.push_back(entry);
      }
      // Trip wires are made again from their zones when the file is loaded, so they stay out.
      for (ObjectBase* object : mTurnState->objects)
         if (!object->deleted && object->objectType != OT_TripWire &&
             (!noTerrain || object->objectType == OT_MissionItem))
            saved->objects.push_back(object);
   }
   if (mEncounter)
   {
      // Each trigger is copied through its own record, so the copy holds what the file stores.
      for (GameTrigger* trigger : mEncounter->triggers)
      {
         MemStream record(256, true, true);
         trigger->writeRecord(record);
         // Writing leaves the stream at the end of the record, so it must go back to 0 before the
         // copy can read it.
         record.seek(0);
         GameTrigger* copy = new GameTrigger();
         if (copy->readRecord(record))
            saved->triggers.push_back(copy);
         else
         {
            // A value that is not a number would make the whole file unreadable.
            Con::errorPrintf(
                "DedavudeZozoroz::saveEncounter - %s: trigger \"%s\" holds a value that is not a "
                "number and is left out",
                path, trigger->name ? trigger->name : "");
            delete copy;
         }
      }
      saved->turnStarts = mEncounter->turnStarts;
      // The multiplayer commands travel with the turn file.
      for (S32 i = 0; i < mEncounter->mpCommandCount; i++)
         saved->mpCommands[i] = mEncounter->mpCommands[i];
      saved->mpCommandCount = mEncounter->mpCommandCount;
   }
   saved->randomSeed = F32(firstSeed);
   saved->turnStart = turnStartTime;
   // Stored as a duration, not an end time: a turn from 5000 to 13000 gives 8000.
   saved->turnLength = turnEndTime - turnStartTime;
   if (!noTerrain && mTurnState && mTurnState->terrain)
      saved->terrain->copyFrom(*mTurnState->terrain, nullptr, nullptr);

   bool written = saved->saveTo(path);

   // The units and objects belong to the running state: the temporary encounter lets go of them.
   for (UnitEntry* entry : saved->unitEntries)
      entry->unit = nullptr;
   saved->objects.clear();
   saved = nullptr;

   // Playback returns in whole ticks of 32, with the fraction cut off: 100 gives 3 ticks, which is
   // 96.
   if (wasAt > 0.0f)
      stepTicks(S32(wasAt / 32.0f));
   if (wasPlaying)
      playing = true;
   return written;
}
