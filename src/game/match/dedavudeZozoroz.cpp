#include "game/match/dedavudeZozoroz.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/match/valueTicker.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameProjectile.h"
#include "game/world/gameTerrain.h"
#include "game/world/placedObjects.h"
#include "game/world/wallBase.h"
#include "platform/threads/thread.h"

#include <atomic>
#include <cmath>

IMPLEMENT_CONOBJECT(DedavudeZozoroz);
DefineSimCreateExport(DedavudeZozoroz);

DedavudeZozoroz* DedavudeZozoroz::smInstance = nullptr;

namespace
{
std::atomic<U32> gMainThreadId{0};
std::atomic<bool> gMainThreadKnown{false};
} // namespace

DedavudeZozoroz::DedavudeZozoroz() : mEncounter(new Encounter())
{
   registerGameVariables();
   if (!smInstance)
      smInstance = this;
   mDefaultGameZoneTrigger = new GameTrigger("gameZone", RectF(0.0f, 0.0f, 100.0f, 100.0f));
   mGameZoneTrigger = mDefaultGameZoneTrigger;
}

DedavudeZozoroz::~DedavudeZozoroz()
{
   mTurnState = nullptr;
   GameTrigger* defaultZone = mDefaultGameZoneTrigger;
   mDefaultGameZoneTrigger = nullptr;
   delete defaultZone;
   for (ObjectBase* object : mDeleteList)
      if (object)
         object->deleteSelf();
   mDeleteList.clear();
   mEncounter = nullptr;
   if (smInstance == this)
      smInstance = nullptr;
}

void DedavudeZozoroz::initPersistFields()
{
   registerField("activeTeam", TypeS32, Offset(activeTeam, DedavudeZozoroz));
   registerField("playbackTime", TypeF32, Offset(playbackTime, DedavudeZozoroz));
   registerField("turnStartTime", TypeF32, Offset(turnStartTime, DedavudeZozoroz));
   registerField("turnEndTime", TypeF32, Offset(turnEndTime, DedavudeZozoroz));
   registerField("singlePlayer", TypeBool, Offset(singlePlayer, DedavudeZozoroz));
   registerField("firstSeed", TypeS32, Offset(firstSeed, DedavudeZozoroz));
   registerField("playing", TypeBool, Offset(playing, DedavudeZozoroz));
   registerField("checkEndCons", TypeBool, Offset(checkEndCons, DedavudeZozoroz));
   registerField("wallClipCheck", TypeBool, Offset(wallClipCheck, DedavudeZozoroz));
   registerField("missionEventsRunThrough", TypeBool, Offset(missionEventsRunThrough, DedavudeZozoroz));
   registerField("onLoadRunThrough", TypeBool, Offset(onLoadRunThrough, DedavudeZozoroz));
   registerField("duringRealTick", TypeBool, Offset(duringRealTick, DedavudeZozoroz));
   Parent::initPersistFields();
}

bool DedavudeZozoroz::onAdd()
{
   if (smInstance != this)
      Con::errorPrintf("Error: TWO PSYCHOFF MANAGERS OMFG");
   return Parent::onAdd();
}

// --- lookups -----------------------------------------------------------------------------------------------

GamePlayerData* DedavudeZozoroz::findPlayerData(const char* name) const
{
   StringTableEntry interned = gInternTable->intern(name);
   for (GamePlayerData* data : mPlayerDataList)
      if (data->getName() == interned)
         return data;
   return nullptr;
}

void DedavudeZozoroz::addPlayerData(GamePlayerData* data)
{
   StringTableEntry name = gInternTable->intern(data->getName());
   for (GamePlayerData* listed : mPlayerDataList)
      if (listed->getName() == name)
         return;
   mPlayerDataList.push_back(data);
   const char* argv[] = {"addPlayerData", name};
   if (Con::functionExists("addPlayerData"))
      Con::executeFunction(2, argv);
}

void DedavudeZozoroz::removePlayerData(GamePlayerData* data)
{
   mPlayerDataList.remove(data);
}

GameTrigger* DedavudeZozoroz::findTrigger(const char* name) const
{
   return mEncounter ? mEncounter->findTrigger(name) : nullptr;
}

GameTrigger* DedavudeZozoroz::findTriggerWithPrefix(const char* prefix) const
{
   return mEncounter ? mEncounter->findTriggerWithPrefix(prefix) : nullptr;
}

GameTrigger* DedavudeZozoroz::findNthTriggerWithPrefix(const char* prefix, S32 n) const
{
   return mEncounter ? mEncounter->findNthTriggerWithPrefix(prefix, n) : nullptr;
}

S32 DedavudeZozoroz::countTriggersWithPrefix(const char* prefix) const
{
   return mEncounter ? mEncounter->countTriggersWithPrefix(prefix) : 0;
}

GamePlayer* DedavudeZozoroz::findUnit(S32 id) const
{
   return mTurnState ? mTurnState->findUnit(id) : nullptr;
}

void DedavudeZozoroz::recomputeNextObjectId()
{
   mNextObjectId = 1;
   if (!mTurnState)
      return;
   for (const GamePlayer* unit : mTurnState->units)
      if (unit->id >= mNextObjectId)
         mNextObjectId = unit->id + 1;
   for (const ObjectBase* object : mTurnState->objects)
      if (object->id >= mNextObjectId)
         mNextObjectId = object->id + 1;
}

// --- random numbers ----------------------------------------------------------------------------------------

void DedavudeZozoroz::reseedRandom(S32 seed)
{
   setGlobalRandomSeed(seed);
   mRandom.reseed(seed);
}

F32 DedavudeZozoroz::deterministicRandom(S32 salt) const
{
   F32 v = F32(salt) * 10000.0f + playbackTime;
   S32 seed = S32(v);
   if (mTurnState && mTurnState->units.size() >= 2)
   {
      Point2F first = mTurnState->units[0]->getPosition();
      Point2F second = mTurnState->units[1]->getPosition();
      seed = S32(first.x + first.y + second.x + second.y + F32(seed));
   }
   // The same draws the platform generator would make after being seeded with the value, taken
   // from a generator of our own so that no process-wide generator moves (the planner's thread
   // calls this too).
   MRandomLCG local(seed);
   local.next31();
   return F32(local.next31()) * 4.656612873077392578125e-10f;
}

// --- deletion ----------------------------------------------------------------------------------------------

bool DedavudeZozoroz::queueDelete(ObjectBase* object)
{
   if (!object)
   {
      Con::errorPrintf("trying to delete a null object?"
                       "?!");
      return false;
   }
   if (std::fabs(object->lastSeenTime) > 10000000.0f)
   {
      Con::errorPrintf("massive error: deleting a dodgy object");
      return false;
   }
   if (mDeleteList.contains(object))
   {
      Con::errorPrintf("deleting an object already on the delete list");
      return false;
   }
   mDeleteList.push_back(object);
   return true;
}

void DedavudeZozoroz::processDeleteList()
{
   for (ObjectBase* object : mDeleteList)
   {
      if (!object)
      {
         Con::errorPrintf("Error: attempting to delete null object");
         continue;
      }
      if (mTurnState)
      {
         if (object->isUnit)
         {
            for (U32 i = mTurnState->units.size(); i > 0; i--)
               if (mTurnState->units[i - 1] == object)
               {
                  mTurnState->removeUnitAt(i - 1);
                  break;
               }
         }
         else
         {
            for (U32 i = mTurnState->objects.size(); i > 0; i--)
               if (mTurnState->objects[i - 1] == object)
               {
                  mTurnState->objects.erase(i - 1);
                  break;
               }
            for (U32 i = mTurnState->explosions.size(); i > 0; i--)
               if (mTurnState->explosions[i - 1] == object)
               {
                  mTurnState->explosions.erase(i - 1);
                  break;
               }
         }
      }
      object->deleteSelf();
   }
   mDeleteList.clear();
}

// --- the running match -------------------------------------------------------------------------------------

Encounter* DedavudeZozoroz::getEncounter() const
{
   return mEncounter;
}

void DedavudeZozoroz::setEncounter(Encounter* encounter)
{
   mEncounter = encounter;
}

TurnState* DedavudeZozoroz::getTurnState() const
{
   return mTurnState;
}

void DedavudeZozoroz::setTurnState(TurnState* state)
{
   mTurnState = state;
}

void DedavudeZozoroz::addObjectToTurn(ObjectBase* object)
{
   if (mTurnState && object)
      mTurnState->objects.push_back(object);
}

TurnState* DedavudeZozoroz::loadTurnStateFromEncounter(Encounter* encounter)
{
   StrongRefPtr<Encounter> keep(encounter);
   StrongRefPtr<TurnState> state(new TurnState());
   state->seed = firstSeed == 0 ? 1 : firstSeed;
   state->sourceName = encounter->fileName;
   for (UnitEntry* entry : encounter->unitEntries)
   {
      if (!entry->unit)
         continue;
      state->addUnit(entry->unit);
      entry->unit = nullptr;
   }
   for (ObjectBase* object : encounter->objects)
      state->objects.push_back(object);
   encounter->objects.clear();
   mEncounter = encounter;

   // The state's terrain is a copy of the encounter's walls and lights.
   state->terrain = new GameTerrain();
   state->terrain->copyFrom(*encounter->terrain, nullptr, nullptr);

   refreshZoneCaches();
   if (mGameZoneTrigger != mDefaultGameZoneTrigger)
      state->terrain->rebuildCells(mGameZoneTrigger->rect, state);

   // A trip wire for every team-less trip-wire zone, in the encounter's order.
   for (GameTrigger* trigger : encounter->triggers)
   {
      if (!trigger->isTripWire || trigger->team != 0)
         continue;
      TripWire* wire = new TripWire();
      wire->owningZone = trigger;
      wire->worldRect = trigger->rect;
      state->objects.push_back(wire);
   }
   mTurnState = state;
   return state;
}

S32 DedavudeZozoroz::getUnitNumberInTeam(const GamePlayer* unit) const
{
   S32 number = 1;
   if (!mTurnState || !unit)
      return number;
   for (const GamePlayer* other : mTurnState->units)
   {
      if (other == unit)
         return number;
      if (other->team != unit->team)
         continue;
      if (unit->team == activeTeam && (other->sideStatus != 0 || other->friendlyAI))
         continue;
      number++;
   }
   return number;
}

void DedavudeZozoroz::refreshZoneCaches()
{
   mGameZoneTrigger = mDefaultGameZoneTrigger;
   mOverallCombinedTrigger = nullptr;
   if (!mEncounter)
      return;
   for (GameTrigger* trigger : mEncounter->triggers)
   {
      if (trigger->isGameZone)
         mGameZoneTrigger = trigger;
      if (trigger->isOverallCombined)
         mOverallCombinedTrigger = trigger;
   }
}

Plan* DedavudeZozoroz::makeBasePlan(const Point2F& point)
{
   // One waypoint: a time edge of no duration where the unit stands.
   Plan* plan = new Plan();
   plan->name = gInternTable->intern("BasePlan");
   PlanTimeEdge* edge = new PlanTimeEdge();
   edge->setStartPosition(point);
   plan->edges.push_back(edge);
   return plan;
}

void DedavudeZozoroz::forgetTrigger(GameTrigger* trigger)
{
   if (mGameZoneTrigger == trigger)
      mGameZoneTrigger = mDefaultGameZoneTrigger == trigger ? nullptr : mDefaultGameZoneTrigger;
   if (mTargetZoneTrigger == trigger)
      mTargetZoneTrigger = nullptr;
   if (mMissionTrigger == trigger)
      mMissionTrigger = nullptr;
   if (mOverallCombinedTrigger == trigger)
      mOverallCombinedTrigger = nullptr;
}

// --- thread and time predicates ----------------------------------------------------------------------------

bool DedavudeZozoroz::isOffMainThread()
{
   if (!gMainThreadKnown.load())
   {
      gMainThreadId.store(currentThreadId());
      gMainThreadKnown.store(true);
   }
   return currentThreadId() != gMainThreadId.load();
}

bool DedavudeZozoroz::isMainThreadRealTick() const
{
   return !isOffMainThread() && duringRealTick;
}

bool DedavudeZozoroz::isPastTurnStart() const
{
   return playbackTime > turnStartTime && (mInEditor || loadingPhaseFinished);
}

bool DedavudeZozoroz::isAtOrPastTurnStart() const
{
   return mInEditor || (loadingPhaseFinished && playbackTime >= turnStartTime);
}
