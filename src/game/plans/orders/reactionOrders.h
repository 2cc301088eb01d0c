#pragma once

// Reactions as data: the description a reaction order (and a split order) carries of what fires it,
// what it limits itself to and what the unit does when it fires. Registering, priming and firing
// reactions belong to the unit in play.
//
// Stored form of a description: S32 trigger, S32 int1, S32 action, F32 float1, F32 float2, strings
// specUnitName, secondUnitName, zoneName, targetSplit, bool justWait; from version 12 on also the
// string text and one byte written 0 and ignored. The resolved ids and zone are not stored.

#include "game/plans/orders/orderKinds.h"

enum ReactionTrigger : S32
{
   RT_None = 0,
   RT_BecomeGenerallyAware = 1,
   RT_SeeEnemy = 2,
   RT_DiceRoll = 3,
   RT_TeamSeeEnemy = 4,
   RT_EnemyIsInZone = 5,
   RT_UnitDies = 6,
   RT_TimePassed = 7,
   RT_EnemyWithinRadius = 8,
   RT_EnemyWithinRadius_Aware = 9,
   RT_EnemyIsInZone_Aware = 10,
   RT_ItemInZoneCarried = 11,
   RT_ItemInZoneUncarried = 12,
   RT_MyFogZoneUnlocked = 13,
   RT_FriendlyIsInZone = 14,
   RT_EndOfTurn = 15,
   RT_Count = 16,
};

enum ReactionAction : S32
{
   SRA_None = 0,
   SRA_GoToWhereEnemySeen = 1,
   SRA_GoToAI = 2,
};

/// The "RT_" name of a trigger value; "" for any other value.
StringTableEntry getReactionTriggerName(S32 trigger);

struct ReactionData
{
   ReactionData();
   void write(Stream& stream, S32 version) const;
   void read(OrderReader& reader);

   S32 trigger = RT_None;
   /// Turn index for RT_EndOfTurn (-1: the current turn).
   S32 int1 = 0;
   S32 action = SRA_None;
   /// Radius, delay, time into the turn or team, by trigger.
   F32 float1 = 0.0f;
   /// Fire time of RT_TimePassed; turn-break delay for RT_EndOfTurn.
   F32 float2 = 0.0f;
   /// Item-name prefix of the item triggers.
   StringTableEntry text = nullptr;
   StringTableEntry specUnitName = nullptr;
   S32 specUnitId = -1;
   StringTableEntry secondUnitName = nullptr;
   S32 secondUnitId = -1;
   StringTableEntry zoneName = nullptr;
   /// The zone of the current encounter the name resolved to when the reaction was registered, held
   /// by its serial; -1 when none was found.
   S32 zoneSerial = -1;
   StringTableEntry targetSplit = nullptr;
   bool justWait = false;
};

/// Record: the reaction description.
template<class Derived, S32 kType> class ReactionOrderKind : public OrderKind<Derived, kType>
{
public:
   void write(Stream& stream, S32 version) const override { reaction.write(stream, version); }
   Derived* makeFresh() const { return new Derived(reaction); }
   void copyOwnFrom(const Derived& other) { reaction = other.reaction; }

   ReactionData reaction;

protected:
   explicit ReactionOrderKind(const ReactionData& data) : reaction(data) {}
   explicit ReactionOrderKind(OrderReader& reader) { reaction.read(reader); }
};

class ReactionOrder : public ReactionOrderKind<ReactionOrder, OT_ReactionOrder>
{
public:
   explicit ReactionOrder(const ReactionData& data = ReactionData()) : ReactionOrderKind(data) {}
   explicit ReactionOrder(OrderReader& reader) : ReactionOrderKind(reader) {}
   /// Registers the reaction on the unit.
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   bool isFinished(PlanExecInfo&, GamePlayer*) override { return true; }
};

class ClearReactionsOrder : public OrderKind<ClearReactionsOrder, OT_ClearReactionsOrder>
{
public:
   ClearReactionsOrder() = default;
   explicit ClearReactionsOrder(OrderReader&) {}
   /// Deletes every reaction of the unit.
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   bool isFinished(PlanExecInfo&, GamePlayer*) override { return true; }
};
