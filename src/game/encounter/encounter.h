#pragma once

// One level of a match in memory: its units with their plans, its placed objects, its zones, its
// terrain (walls, lights, grid), the turn timing and the multiplayer command queue. Encounters are
// shared by strong reference and destroyed with the last one.

#include "core/strings/internTable.h"
#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "game/plans/plan.h"
#include "math/mPoint2.h"
#include "math/mRect.h"
#include "platform/types.h"

class GamePlayer;
class GameTerrain;
class GameTrigger;
class ObjectBase;
struct EncounterLight;

/// A unit of the encounter with its plans; the first plan's start is the unit's start.
struct UnitEntry
{
   GamePlayer* unit = nullptr;
   Vector<StrongRefPtr<Plan>> plans;
   U8 flagA = 0;
   U8 flagB = 0;
   Vector<void*> genList;

   Point2F startPosition() const;
   void translate(const Point2F& offset);
   void moveTo(const Point2F& point);
};

class Encounter : public StrongRefBase
{
public:
   static constexpr S32 kMaxMPCommands = 512;

   Encounter();
   ~Encounter() override;
   Encounter(const Encounter&) = delete;
   Encounter& operator=(const Encounter&) = delete;

   /// Deletes the units, plans, triggers and placed objects; the terrain, turn data and commands stay.
   void clear();
   void releaseAllPlans();

   GameTrigger* findTrigger(const char* name) const;
   GameTrigger* findTriggerWithPrefix(const char* prefix) const;
   GameTrigger* findNthTriggerWithPrefix(const char* prefix, S32 n) const;
   S32 countTriggersWithPrefix(const char* prefix) const;
   void findTriggersWithPrefix(const char* prefix, Vector<GameTrigger*>& list) const;
   GameTrigger* findGameZone() const;
   UnitEntry* findUnitEntry(S32 id) const;
   GamePlayer* findUnit(S32 id) const;
   ObjectBase* findObject(S32 id) const;
   S32 nextFreeObjectId() const;

   void pushTrigger(GameTrigger* trigger) { triggers.push_back(trigger); }
   void removeTriggerAt(U32 index);
   void deleteTriggersNamed(const char* name);
   void deleteTriggersWithPrefix(const char* prefix);
   void renumberTriggerTeams(const char* prefixTwo, const char* prefixOne, U32 position);

   bool lightInNoPasteZone(const EncounterLight& light) const;
   bool triggerInNoPasteZone(const GameTrigger& trigger) const;
   bool objectInNoPasteZone(const ObjectBase& object) const;
   bool wallInNoPasteZone(ObjectBase& object) const;
   void eraseInTrigger(const GameTrigger& trigger);
   bool rectIsClear(const RectF& rect, bool withUnits);
   F32 activatedBidArea() const;

   /// Adds a unit of the datablock at the point and returns its id (the next free one); the unit
   /// gets a base plan.
   S32 addGamePlayer(const Point2F& point, const char* text, S32 team, class GamePlayerData* datablock,
                     const char* nameString, bool flag);
   /// Places the units added since the last call on free 30 by 30 cells of the zones named by the
   /// prefixes: team 1 in the first zones, team 2 in the second.
   void placeUnitsInZones(const Vector<const char*>& firstPrefixes,
                          const Vector<const char*>& secondPrefixes);

   /// Pushes a multiplayer command; false (with an error line) when the queue is full.
   bool pushMPCommand(const char* command);

   F32 turnStart = 0.0f;
   F32 turnLength = 0.0f;
   F32 randomSeed = 0.0f;
   StringTableEntry header = nullptr;
   StringTableEntry fileName = nullptr;
   Vector<UnitEntry*> unitEntries;
   Vector<StrongRefPtr<Plan>> splitPlans;
   Vector<GameTrigger*> triggers;
   Vector<ObjectBase*> objects;
   StrongRefPtr<GameTerrain> terrain;
   S32 version = 14;
   S32 zonePlacedUnits = 0;
   Vector<S32> turnStarts;
   StringTableEntry mpCommands[kMaxMPCommands] = {};
   S32 mpCommandCount = 0;
};

/// The area of a bid zone that the player activated, at least 0.
F32 triggerAreaClamped(const GameTrigger& trigger);
