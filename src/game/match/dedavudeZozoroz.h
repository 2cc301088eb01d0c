#pragma once

// The match manager: the single object that holds the encounter being played, the running turn
// state and the state at the start of the turn, the match clock, the unit datablocks of the match,
// the cached zones, the object-id counter, the deletion list and the match's own random generator.
// Scripts create one; everything in the game reaches it through DedavudeZozoroz::instance().
//
// This is the part of the manager the world's objects, zones and casts stand on; the match tick,
// turn files and the rest of the turn flow are added beside it.

#include "console/simObject.h"
#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "math/mPoint2.h"
#include "math/mRandom.h"
#include "platform/threads/mutex.h"

class Encounter;
class GamePlayer;
class GamePlayerData;
class GameTrigger;
class ObjectBase;
class Ticker;
class TickerData;
class TurnState;
template<class T> class ValueTicker;

class DedavudeZozoroz : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(DedavudeZozoroz);

   DedavudeZozoroz();
   ~DedavudeZozoroz() override;

   static void initPersistFields();
   bool onAdd() override;

   /// The process-wide manager, or null.
   static DedavudeZozoroz* instance() { return smInstance; }

   // --- lookups -----------------------------------------------------------------------------------------
   GamePlayerData* findPlayerData(const char* name) const;
   /// Lists the datablock unless one of the same name is listed; calls the script "addPlayerData".
   void addPlayerData(GamePlayerData* data);
   const Vector<GamePlayerData*>& playerDataList() const { return mPlayerDataList; }
   void removePlayerData(GamePlayerData* data);
   GameTrigger* findTrigger(const char* name) const;
   GameTrigger* findTriggerWithPrefix(const char* prefix) const;
   GameTrigger* findNthTriggerWithPrefix(const char* prefix, S32 n) const;
   S32 countTriggersWithPrefix(const char* prefix) const;
   GamePlayer* findUnit(S32 id) const;
   /// 1 plus the units listed before it in the running state with its team (side and friendly-AI
   /// units not counted when the team is the active one); a unit not listed counts its whole team.
   S32 getUnitNumberInTeam(const GamePlayer* unit) const;

   // --- object ids --------------------------------------------------------------------------------------
   S32 nextObjectId() { return mNextObjectId++; }
   S32 peekNextObjectId() const { return mNextObjectId; }
   /// One more than the largest id of the running state's units and objects (1 when none).
   void recomputeNextObjectId();

   // --- random numbers ----------------------------------------------------------------------------------
   MRandomLCG& random() { return mRandom; }
   /// Reseeds the match generator (and the global one, which always follows it).
   void reseedRandom(S32 seed);
   /// A value in (0, 1] that depends only on the salt, the match clock and the first two units'
   /// positions. Drawn from a local generator, so no process-wide generator moves.
   F32 deterministicRandom(S32 salt) const;

   // --- deletion ----------------------------------------------------------------------------------------
   /// Queues an object for deletion after the tick; refuses null, damaged and already queued ones.
   bool queueDelete(ObjectBase* object);
   /// Deletes the queued objects, taking them out of the running state first.
   void processDeleteList();
   const Vector<ObjectBase*>& deleteList() const { return mDeleteList; }

   // --- the running match -------------------------------------------------------------------------------
   Encounter* getEncounter() const;
   void setEncounter(Encounter* encounter);
   TurnState* getTurnState() const;
   void setTurnState(TurnState* state);
   void addObjectToTurn(ObjectBase* object);
   /// Makes the encounter current and builds a new turn state from it: its units and objects move
   /// into the state, the terrain is copied, the cached zones are found and the grid is built.
   TurnState* loadTurnStateFromEncounter(Encounter* encounter);

   /// A new plan named "BasePlan" for a unit standing at the point.
   static class Plan* makeBasePlan(const Point2F& point);

   /// Finds the cached zones (the game zone and the overall combined zone) among the current
   /// encounter's triggers; the default game zone when it has none.
   void refreshZoneCaches();
   GameTrigger* gameZoneTrigger() const { return mGameZoneTrigger; }
   void setGameZoneTrigger(GameTrigger* trigger) { mGameZoneTrigger = trigger; }
   GameTrigger* overallCombinedTrigger() const { return mOverallCombinedTrigger; }
   GameTrigger* targetZoneTrigger() const { return mTargetZoneTrigger; }
   void setTargetZoneTrigger(GameTrigger* trigger) { mTargetZoneTrigger = trigger; }
   /// A destroyed trigger clears every cached pointer to it.
   void forgetTrigger(GameTrigger* trigger);

   // --- value tickers -----------------------------------------------------------------------------------
   // The running tickers are listed here; each belongs to whoever asked for it. The list changes only
   // under the tickers mutex, and tickers are made only on the main thread.

   /// A new running ticker over the table registered under the name; null off the main thread, when
   /// no table has the name or when the table holds no floats.
   ValueTicker<float>* addValueTicker(const char* name);
   /// A new running ticker in the same state as the given one; null for null.
   ValueTicker<float>* copyValueTicker(const ValueTicker<float>* ticker);
   /// Takes the ticker out of the running list and deletes it; nothing for null.
   void removeValueTicker(Ticker* ticker);
   /// Registers a table under the name; a table of the same name is replaced and its running
   /// tickers move to the new one.
   void registerTickerData(const char* name, TickerData* record);
   /// One match tick of every running ticker; finished ones leave the list.
   void advanceValueTickers();
   bool isTickerRunning(const Ticker* ticker);

   // --- thread and time predicates ----------------------------------------------------------------------
   static bool isOffMainThread();
   bool isMainThreadRealTick() const;
   bool isPastTurnStart() const;
   bool isAtOrPastTurnStart() const;
   bool inEditorDumb() const { return mEditorDumb; }
   void setEditorDumb(bool on) { mEditorDumb = on; }

   // Persistent fields read across the game.
   S32 activeTeam = 1;
   F32 playbackTime = 0.0f;
   F32 turnStartTime = 0.0f;
   F32 turnEndTime = 1000000.0f;
   S32 firstSeed = 0;
   bool singlePlayer = true;
   bool playing = false;
   bool duringRealTick = false;
   bool missionEventsRunThrough = false;
   bool onLoadRunThrough = false;
   bool checkEndCons = false;
   bool wallClipCheck = false;
   /// Co-operative play: the human player whose units the local side controls (0 or less: none).
   S32 activeCoopPlayer = 0;
   /// A server that runs matches for others: units keep the co-operative control their names set.
   bool grandServer = false;

   bool mInEditor = false;
   bool loadingPhaseFinished = false;

private:
   static DedavudeZozoroz* smInstance;

   StrongRefPtr<Encounter> mEncounter;
   StrongRefPtr<TurnState> mTurnState;
   S32 mNextObjectId = 1;
   MRandomLCG mRandom;
   Vector<GamePlayerData*> mPlayerDataList;
   Vector<ObjectBase*> mDeleteList;
   GameTrigger* mDefaultGameZoneTrigger = nullptr;
   GameTrigger* mGameZoneTrigger = nullptr;
   GameTrigger* mOverallCombinedTrigger = nullptr;
   GameTrigger* mTargetZoneTrigger = nullptr;
   GameTrigger* mMissionTrigger = nullptr;
   bool mEditorDumb = false;
   Mutex mTickersMutex;
   Vector<StrongRefPtr<TickerData>> mTickerData;
   Vector<Ticker*> mValueTickers;
};
