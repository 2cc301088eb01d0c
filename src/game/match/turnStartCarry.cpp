// A load of a match's next turn file goes on from the turn-start snapshots the load before took,
// instead of simulating every turn again from time 0.
//
// The next file holds the same start and the same plans up to where execution stood at each earlier
// turn start: the turn boundary splits a plan without changing what has run (planTurnBoundary.cpp),
// and the planner edits only what lies after the boundary. A snapshot is carried over when that
// holds: the file's start state hashes as the earlier one without its plan lists, the turn times
// agree up to the snapshot, and every plan the snapshot's units hold is, byte for byte as it would
// be written, the file's plan (the current one up to the edge after the one execution stands on).
// The carried state then takes the file's plans, and whatever pointed into the earlier plans
// (execution records, their during orders, reactions) and into the earlier encounter's zones (fog
// and vision zones, trip wires) points at the same place in the new ones. Anything else found keeps
// the load stepping from 0: spawners, a plan with a script order (whose text the stepping hands to
// the scripts again), or manager settings other than those the snapshot was stepped under. The stepping's
// record for the outcome goes on from what the carried snapshot kept (outcomePrep.cpp).

#include "console/console.h"
#include "core/stream/memStream.h"
#include "core/util/hashFunction.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/order.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameProjectile.h"

#include <cstring>

namespace
{
/// The bytes a turn file writes for one record: the plan's header (null edge) or one edge.
bool sameRecordBytes(const Plan& a, const Plan& b, const PlanEdge* edgeA, const PlanEdge* edgeB)
{
   MemStream one(256, true, true), other(256, true, true);
   const auto write = [](Stream& stream, const Plan& plan, const PlanEdge* edge)
   {
      if (!edge)
      {
         stream.writeShortString(plan.name);
         stream.writeU32(plan.team);
         stream.writeF32(plan.turnStartTime);
         return;
      }
      stream.writeU32(edge->kind);
      edge->write(stream, Encounter::kFileVersion);
   };
   write(one, a, edgeA);
   write(other, b, edgeB);
   return one.tell() == other.tell() &&
          (one.tell() == 0 || std::memcmp(one.getBuffer(), other.getBuffer(), one.tell()) == 0);
}

/// How far an earlier plan and the file's agree: the header, and how many edges from the first
/// are written alike. Worked out once per pair, since every snapshot's units share the plans.
struct PlanAgreement
{
   const Plan* earlier = nullptr;
   const Plan* loaded = nullptr;
   bool header = false;
   U32 sameEdges = 0;

   /// Whether the two agree up to 'lastEdge' (all edges for -1), as a file writes them; never for
   /// a plan with a script order.
   bool agreesTo(S32 lastEdge) const
   {
      const U32 a = earlier->edges.size(), b = loaded->edges.size();
      if (lastEdge < 0)
         return header && a == b && sameEdges == a;
      const U32 wanted = U32(lastEdge) + 1;
      const U32 countA = a < wanted ? a : wanted, countB = b < wanted ? b : wanted;
      return header && countA == countB && sameEdges >= countA;
   }
};

bool handsScript(const Plan& plan)
{
   for (const PlanEdge* edge : plan.edges)
      for (const OrderStack* stack : edge->stacks)
         for (const Order* order : stack->orders)
            if (order->type == OT_ScriptEvalOrder)
               return true;
   return false;
}

class PlanAgreements
{
public:
   const PlanAgreement& of(const Plan& earlier, const Plan& loaded)
   {
      for (const PlanAgreement& known : mKnown)
         if (known.earlier == &earlier && known.loaded == &loaded)
            return known;
      PlanAgreement pair;
      pair.earlier = &earlier;
      pair.loaded = &loaded;
      pair.header = sameRecordBytes(earlier, loaded, nullptr, nullptr) && !handsScript(earlier);
      while (pair.header && pair.sameEdges < earlier.edges.size() && pair.sameEdges < loaded.edges.size() &&
             sameRecordBytes(earlier, loaded, earlier.edges[pair.sameEdges], loaded.edges[pair.sameEdges]))
         pair.sameEdges++;
      mKnown.push_back(pair);
      return mKnown.last();
   }

private:
   Vector<PlanAgreement> mKnown;
};

/// The index of the plan in the list; -1 when it holds none such.
S32 indexOfPlan(const UnitPlanList& list, const Plan* plan)
{
   for (U32 i = 0; i < list.plans.size(); i++)
      if (list.plans[i].get() == plan)
         return S32(i);
   return -1;
}

/// The order at the same place of the other plan; false when the order is in no stack of 'from'.
bool sameOrderIn(const Plan& from, const Order* order, const Plan& to, Order*& found)
{
   for (U32 e = 0; e < from.edges.size(); e++)
      for (U32 s = 0; s < from.edges[e]->stacks.size(); s++)
      {
         const OrderStack* stack = from.edges[e]->stacks[s];
         for (U32 o = 0; o < stack->orders.size(); o++)
            if (stack->orders[o] == order)
            {
               if (e >= to.edges.size() || s >= to.edges[e]->stacks.size() ||
                   o >= to.edges[e]->stacks[s]->orders.size())
                  return false;
               found = to.edges[e]->stacks[s]->orders[o];
               return true;
            }
      }
   return false;
}

/// The earlier encounter's zones against the new one's, by place in the lists.
struct ZoneMap
{
   const Encounter* earlier = nullptr;
   const Encounter* loaded = nullptr;

   bool matches() const
   {
      if (!earlier || !loaded || earlier->triggers.size() != loaded->triggers.size())
         return false;
      for (U32 i = 0; i < earlier->triggers.size(); i++)
         if (earlier->triggers[i]->name != loaded->triggers[i]->name)
            return false;
      return true;
   }
   /// The zone at the same place; null when the earlier zone is not listed (or was null).
   GameTrigger* map(const GameTrigger* zone) const
   {
      for (U32 i = 0; zone && i < earlier->triggers.size(); i++)
         if (earlier->triggers[i] == zone)
            return loaded->triggers[i];
      return nullptr;
   }
   bool mapAll(Vector<GameTrigger*>& zones, bool apply) const
   {
      for (GameTrigger*& zone : zones)
      {
         GameTrigger* found = map(zone);
         if (!found)
            return false;
         if (apply)
            zone = found;
      }
      return true;
   }
};

/// Checks (apply false) or makes (apply true) the snapshot's units hold the loaded start's plans,
/// and its zones the loaded encounter's. A check that passes guarantees the making succeeds.
bool carryOver(TurnState& carried, const TurnState& start, const ZoneMap& zones, PlanAgreements& plans,
               bool apply)
{
   if (!carried.spawners.empty())
      return false;
   for (U32 team = 0; team < 3; team++)
      if (!zones.mapAll(carried.visionZones[team], apply))
         return false;
   if (!zones.mapAll(carried.fogZones, apply))
      return false;
   for (ObjectBase* object : carried.objects)
      if (TripWire* wire = dynamic_cast<TripWire*>(object))
      {
         GameTrigger* found = zones.map(wire->owningZone);
         if (wire->owningZone && !found)
            return false;
         if (apply)
            wire->owningZone = found;
      }
   for (GamePlayer* unit : carried.units)
   {
      const GamePlayer* loaded = start.findUnit(unit->id);
      if (!loaded)
         return false;
      UnitPlanList& list = unit->plans;
      const UnitPlanList& file = loaded->plans;
      if (list.plans.size() > file.plans.size() || list.execInfos.size() != list.plans.size() ||
          file.execInfos.size() != file.plans.size() || U32(list.current) >= list.plans.size())
         return false;
      if (!apply)
         for (U32 i = 0; i < list.plans.size(); i++)
         {
            const Plan* earlier = list.plans[i].get();
            const Plan* now = file.plans[i].get();
            if (!earlier || !now)
               return false;
            // The current plan is compared up to the edge after the one execution stands on; the
            // rest of it is the turns planned since.
            const S32 lastEdge = S32(i) == list.current ? list.execInfos[i].currentEdgeID + 1 : -1;
            if (!plans.of(*earlier, *now).agreesTo(lastEdge))
               return false;
         }
      // Every record keeps its place, now in the file's plan.
      for (PlanExecInfo& info : list.execInfos)
      {
         const S32 index = info.plan ? indexOfPlan(list, info.plan.get()) : -1;
         if (info.plan && index < 0)
            return false;
         Order* during = nullptr;
         if (info.duringOrder &&
             (index < 0 || !sameOrderIn(*info.plan, info.duringOrder, *file.plans[U32(index)], during)))
            return false;
         if (apply)
         {
            info.duringOrder = during;
            info.plan = index < 0 ? nullptr : file.plans[U32(index)].get();
         }
      }
      for (UnitReaction& reaction : unit->reactions)
      {
         const S32 index = reaction.plan ? indexOfPlan(list, reaction.plan.get()) : -1;
         if (reaction.plan && index < 0)
            return false;
         if (apply && index >= 0)
            reaction.plan = file.plans[U32(index)].get();
      }
      if (apply)
      {
         // The plans made since come with the records the file starts them with.
         for (U32 i = list.plans.size(); i < file.plans.size(); i++)
            list.execInfos.push_back(file.execInfos[i]);
         list.plans = file.plans;
      }
   }
   return true;
}

/// Whether the two lists of turn starts agree up to the time.
bool sameStartsTo(const Vector<S32>& a, const Vector<S32>& b, F32 time)
{
   for (U32 i = 0; i < a.size() || i < b.size(); i++)
   {
      const bool inA = i < a.size() && F32(a[i]) <= time;
      const bool inB = i < b.size() && F32(b[i]) <= time;
      if (inA != inB || (inA && a[i] != b[i]))
         return false;
   }
   return true;
}
} // namespace

void DedavudeZozoroz::releaseEarlierSnapshots()
{
   mEarlierSnapshots.clear();
   mEarlierStart = nullptr;
   mEarlierEncounter = nullptr;
}

bool DedavudeZozoroz::resumeFromEarlierSnapshot()
{
   Vector<TurnStartSnapshot> earlier = mEarlierSnapshots;
   StrongRefPtr<TurnState> earlierStart = mEarlierStart;
   StrongRefPtr<Encounter> earlierEncounter = mEarlierEncounter;
   releaseEarlierSnapshots();
   Encounter* encounter = getEncounter();
   // $Match::loadFromTimeZero always steps from 0 (what a carried load is checked against).
   if (Con::readBoolVariable("$Match::loadFromTimeZero", false) || earlier.empty() || !earlierStart ||
       !earlierEncounter || !encounter || !mTurnStartState || !mTurnState || playbackTime != 0.0f ||
       !mTurnStartSnapshots.empty() || turnStartTime <= 0.0f || earlierEncounter.get() == encounter ||
       earlierEncounter->turnLength != encounter->turnLength ||
       earlierStart->stateHashWithoutPlanLists() != mTurnStartState->stateHashWithoutPlanLists())
      return false;
   ZoneMap zones;
   zones.earlier = earlierEncounter;
   zones.loaded = encounter;
   if (!zones.matches())
      return false;
   // The snapshots kept are those up to the first the file leaves invalid, and at or before the
   // planning time.
   PlanAgreements plans;
   U32 kept = 0;
   while (kept < earlier.size())
   {
      const TurnStartSnapshot& snapshot = earlier[kept];
      if (!snapshot.state || snapshot.time <= 0.0f || snapshot.time > turnStartTime ||
          (kept > 0 && snapshot.time <= earlier[kept - 1].time) ||
          !sameStartsTo(earlierEncounter->turnStarts, encounter->turnStarts, snapshot.time) ||
          !encounter->turnStarts.contains(S32(snapshot.time)) || snapshot.settings != simulationSettings() ||
          !carryOver(*snapshot.state, *mTurnStartState, zones, plans, false))
         break;
      kept++;
   }
   if (kept == 0)
      return false;
   mTurnState->deactivate();
   for (U32 i = 0; i < kept; i++)
   {
      carryOver(*earlier[i].state, *mTurnStartState, zones, plans, true);
      earlier[i].state->sourceName = mTurnStartState->sourceName;
      mTurnStartSnapshots.push_back(earlier[i]);
   }
   restoreSnapshot(mTurnStartSnapshots.last());
   if (playbackTime >= turnStartTime)
      mTurnState->turnVisApplied = false;
   mDisplayTime = playbackTime;
   return true;
}

U64 DedavudeZozoroz::simulationSettings() const
{
   const S32 values[] = {activeTeam,
                         singlePlayer,
                         sp,
                         isEndplay,
                         isNoHuddle,
                         missionEventsRunThrough,
                         onLoadRunThrough,
                         onlyEndOnGameEnd,
                         debugDisableHealth,
                         disableOrders,
                         dontDeleteOppPlans,
                         inTutorial,
                         gcmIsTutorial,
                         runThrough,
                         hostageCanMoveTime,
                         dropBoxOnDeath,
                         penetrationStartTime,
                         biddingPhase,
                         bidWinner,
                         chargeMode,
                         disableTurnVising,
                         disableTurnPause,
                         spActionTime,
                         symetricalGen,
                         debugOnlyTickOn,
                         debugOnlyTickTeam,
                         debugOnlyTickNumber,
                         makeTeamAwareAtStart,
                         makeTeamAwareTeam,
                         firstSeed,
                         notLoadingForPlay};
   return computeJenkinsHash64(reinterpret_cast<const U8*>(values), sizeof(values), 0);
}
