// A unit's reactions: registering them when plan execution reaches a reaction order, priming them on
// the unit's and the world's events, the trigger tests the turn checks every tick, and firing.
// Reactions live in the unit's state; the plan they came from is only read.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/missionItem.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/order.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <cstdio>
#include <strings.h>

// --- the registered reaction -------------------------------------------------------------------------------

namespace
{
// Each index is checked before the level below is touched, so a cursor that has run past its
// stack, or an index of -1, gives null instead of a bad read. Callers can pass positions
// unchecked.
Order* orderAt(const Plan* plan, S32 edge, S32 stack, S32 order)
{
   if (!plan || edge < 0 || U32(edge) >= plan->edges.size())
      return nullptr;
   const PlanEdge* planEdge = plan->edges[U32(edge)];
   if (stack < 0 || U32(stack) >= planEdge->stacks.size())
      return nullptr;
   const OrderStack* orderStack = planEdge->stacks[U32(stack)];
   if (order < 0 || U32(order) >= orderStack->orders.size())
      return nullptr;
   return orderStack->orders[U32(order)];
}
} // namespace

// Counts from the order just after the registering one. With sourceOrder 2 and takenCount 3, taken
// 0, 1 and 2 give orders 3, 4 and 5, and taken 3 gives null.
Order* UnitReaction::takenOrder(S32 taken) const
{
   if (taken < 0 || taken >= takenCount)
      return nullptr;
   return orderAt(plan.get(), sourceEdge, sourceStack, sourceOrder + 1 + taken);
}

// The claimed range leaves out the reaction order itself and includes the last taken one:
// sourceOrder 2 with takenCount 3 claims 3 to 5. The plan is compared by pointer, so an equal copy
// of it does not match.
bool UnitReaction::takes(const Plan* inPlan, S32 edge, S32 stack, S32 order) const
{
   return takenCount > 0 && inPlan && plan.get() == inPlan && edge == sourceEdge && stack == sourceStack &&
          order > sourceOrder && order <= sourceOrder + takenCount;
}

// Matches only the reaction order itself, which is how addReaction recognises a second visit to
// the same place. A null plan never matches.
bool UnitReaction::registeredBy(const Plan* inPlan, S32 edge, S32 stack, S32 order) const
{
   return inPlan && plan.get() == inPlan && edge == sourceEdge && stack == sourceStack &&
          order == sourceOrder;
}

// --- registration ------------------------------------------------------------------------------------------

namespace
{
/// The serial of the current encounter's trigger of that name; -1 when there is none.
S32 findEncounterTrigger(StringTableEntry name)
{
   // Names are compared as pointers, not as text, so both must come from the same string table.
   // When two triggers share a name, the first in the list wins.
   Encounter* encounter = DedavudeZozoroz::currentEncounter();
   if (!encounter || !name || !name[0])
      return -1;
   for (GameTrigger* trigger : encounter->triggers)
      if (trigger && trigger->name == name)
         return trigger->serial;
   return -1;
}

/// The zone a reaction registered with; null when it found none or the zone is gone since.
const GameTrigger* reactionZone(const ReactionData& data)
{
   // The zone is looked up by serial on each call, so no pointer to a trigger is kept. Callers
   // read null differently: watchesUnit and itemCondition take it as no limit, zoneHoldsUnit as a
   // failed test, and the fog reactions as already satisfied.
   Encounter* encounter = data.zoneSerial != -1 ? DedavudeZozoroz::currentEncounter() : nullptr;
   return encounter ? encounter->findTriggerBySerial(data.zoneSerial) : nullptr;
}

// Ignores case, unlike the trigger lookup by name. A null on either side is no match, even against
// another null.
bool fogNameMatches(StringTableEntry a, StringTableEntry b)
{
   return a && b && strcasecmp(a, b) == 0;
}

bool fogIsUnlocked(const TurnState* state, StringTableEntry fogName)
{
   if (!state)
      return false;
   for (StringTableEntry unlocked : state->unlockedFogZones)
      if (fogNameMatches(unlocked, fogName))
         return true;
   return false;
}

bool tracing(const GamePlayer* unit)
{
   return gDebugPlanForUnit && unit->id == gDebugPlanForUnitId;
}
} // namespace

// Returns true only when an entry was added. A lost dice roll, a full list or a repeat of the same
// order leaves the list and the plan flags untouched.
bool GamePlayer::addReaction(const ReactionData& given, PlanExecInfo& info)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = tickState();
   const F32 time = now();
   ReactionData data = given;
   // The dice are rolled here, once, and a value below 0.5 drops the reaction. One that got into
   // the list has therefore already won, which is why reactionConditionHolds answers true for it
   // without rolling again.
   if (data.trigger == RT_DiceRoll && manager && DedavudeZozoroz::deterministicRandom(state, id) < 0.5f)
      return false;
   // Turns the delay into a moment on the clock: float1 of 3 registered at time 12 stores 15 in
   // float2, which reactionConditionHolds compares with now(). Only the local copy changes, so the
   // order in the plan keeps its delay.
   if (data.trigger == RT_TimePassed)
      data.float2 = time + data.float1;

   // Where the registering order stands: the stack being run on the current edge.
   Plan* plan = info.plan.get();
   // The info names the last stack and order completed, so the running ones are one further: -1
   // for both means stack 0, order 0. If nothing stands there, the reaction is kept without a
   // source and takes no orders.
   const S32 edge = info.currentEdgeID;
   const S32 stack = info.lastOrderStackExecuted + 1;
   const S32 order = info.lastOrderExecuted + 1;
   const bool placed = orderAt(plan, edge, stack, order) != nullptr;

   if (S32(reactions.size()) >= UnitReaction::kMaxReactions)
      return false;
   // Reaching the same reaction order again must not add a twin that would fire the same orders
   // twice. Fired entries still in the list count too.
   if (placed)
      for (const UnitReaction& held : reactions)
         if (held.registeredBy(plan, edge, stack, order))
            return false;

   if (state)
   {
      // Names become ids now, since the later tests compare ids only. A name that finds no unit
      // leaves the id as it was given.
      if (data.specUnitName && data.specUnitName[0])
         if (GamePlayer* unit = state->findUnitByName(data.specUnitName))
            data.specUnitId = unit->id;
      if (data.secondUnitName && data.secondUnitName[0])
         if (GamePlayer* unit = state->findUnitByName(data.secondUnitName))
            data.secondUnitId = unit->id;
   }
   // Overwrites whatever serial came in, with -1 when the name is empty or unknown.
   data.zoneSerial = findEncounterTrigger(data.zoneName);

   UnitReaction reaction;
   reaction.data = data;
   if (placed)
   {
      reaction.plan = plan;
      reaction.sourceEdge = edge;
      reaction.sourceStack = stack;
      reaction.sourceOrder = order;
   }
   if (data.justWait)
   {
      // A pure wait takes no orders. It halts the unit and this run of the plan, and fireReaction
      // later clears the waiting flag so that the orders behind it can follow in the normal flow.
      planFlags.waiting = true;
      planFlags.waitingUntil = -1.0f;
      info.noMoreExecutionForNow = true;
   }
   else if (placed)
   {
      // The rest of the stack leaves the normal flow, unless another reaction order comes next.
      const OrderStack* orders = plan->edges[U32(edge)]->stacks[U32(stack)];
      // Counts the orders behind this one: with 5 orders and the reaction at index 1, 3 are left
      // (2, 3 and 4). Orders beyond kMaxTakenOrders are not claimed.
      const S32 available = S32(orders->orders.size()) - order - 1;
      // In a run of reaction orders only the last takes what follows. With reactions at 0 and 1
      // and moves at 2 and 3, the first takes nothing, so the second can still register and take 2
      // and 3.
      const Order* next = available > 0 ? orders->orders[U32(order + 1)] : nullptr;
      if (next && next->type != OT_ReactionOrder)
         reaction.takenCount =
             available < UnitReaction::kMaxTakenOrders ? available : UnitReaction::kMaxTakenOrders;
   }
   if (tracing(this))
      Con::normalPrintf("    %.1f     I'm adding reaction: %s, %s, %s", F64(time),
                        getReactionTriggerName(data.trigger), data.zoneName ? data.zoneName : "",
                        data.specUnitName ? data.specUnitName : "");
   // Read before the push, so the index is the entry's own position in the list.
   reaction.index = S32(reactions.size());
   reactions.push_back(reaction);

   // From here on the entry in the list must be changed, as the local reaction has already been
   // copied into it. A unit that is already aware is primed at once, because primeBecomeAware
   // returns early for it and would never do so.
   UnitReaction& added = reactions.last();
   if (data.trigger == RT_BecomeGenerallyAware && aware)
      added.primed = true;
   else if (data.trigger == RT_MyFogZoneUnlocked)
   {
      // The unlock may have happened before registration, and then no event will follow. A missing
      // zone primes at once. A fog zone primes if its fog is already open, except in the editor,
      // and an unlock zone waits for primeFogZoneUnlocked.
      const GameTrigger* zone = reactionZone(data);
      if (!zone ||
          (!(manager && manager->mInEditor) && zone->isFogZone && fogIsUnlocked(state, zone->fogName)))
         added.primed = true;
   }
   return true;
}

// The fired flag is not looked at: as long as a fired reaction stays in the list, its orders
// remain out of the normal flow and are not run a second time.
bool GamePlayer::isTakenOrder(const PlanExecInfo& info, S32 stack, S32 order) const
{
   const Plan* plan = info.plan.get();
   for (const UnitReaction& reaction : reactions)
      if (reaction.takes(plan, info.currentEdgeID, stack, order))
         return true;
   return false;
}

// --- priming -----------------------------------------------------------------------------------------------

namespace
{
/// The unit and zone limits of the see-enemy reactions.
bool watchesUnit(const ReactionData& data, const GamePlayer* seen)
{
   // An id of -1 accepts any unit. Once a first unit is named, the second named one passes as
   // well, but a second name alone sets no limit.
   if (data.specUnitId != -1 && seen->id != data.specUnitId && seen->id != data.secondUnitId)
      return false;
   const GameTrigger* zone = reactionZone(data);
   return !zone || zone->containsPoint(seen->getPosition());
}
} // namespace

// Primes this unit's own reactions, then tells its team mates, and last may start a panic. Both
// the own and the team trigger answer to the unit's own sighting.
void GamePlayer::primeSeeEnemy(const GamePlayer* seen)
{
   if (!seen)
      return;
   for (UnitReaction& reaction : reactions)
   {
      if (reaction.fired ||
          (reaction.data.trigger != RT_SeeEnemy && reaction.data.trigger != RT_TeamSeeEnemy) ||
          !watchesUnit(reaction.data, seen))
         continue;
      reaction.primed = true;
      // Kept for SRA_GoToWhereEnemySeen, which sends the unit here when the reaction fires. A
      // later sighting before firing replaces the position.
      reaction.seenPos = seen->getPosition();
      if (tracing(this))
         Con::normalPrintf("     %.1f       I'm priming SeeEnemy reaction, for seeing: %i", F64(now()),
                           seen->id);
   }
   if (TurnState* state = tickState())
      for (U32 i = 0; i < state->units.size(); i++)
      {
         // Mates are told through primeTeamSeeEnemy, which passes nothing on, so one sighting
         // cannot bounce between them without end.
         GamePlayer* mate = state->units[i];
         if (mate != this && mate->team == team)
            mate->primeTeamSeeEnemy(seen);
      }
   // A civilian who panics at the sight of an enemy starts to.
   if ((team == 3 || civilianSideUnit) && panicType == 1 && !panicking)
      schedulePanic();
}

// The limits tested are those of this unit's reactions, applied to the seen unit's place. Unlike
// primeSeeEnemy it leaves seenPos alone.
void GamePlayer::primeTeamSeeEnemy(const GamePlayer* seen)
{
   if (!seen)
      return;
   for (UnitReaction& reaction : reactions)
   {
      if (reaction.fired || reaction.data.trigger != RT_TeamSeeEnemy || !watchesUnit(reaction.data, seen))
         continue;
      reaction.primed = true;
      if (tracing(this))
         Con::normalPrintf("     %.1f      I'm priming TeamSeeEnemy reaction, for seeing: %i", F64(now()),
                           seen->id);
   }
}

// Does its work once: an aware unit returns at the top, so neither the reactions nor the script
// call repeat while the flag stays set.
void GamePlayer::primeBecomeAware(const GamePlayer* cause)
{
   if (aware)
      return;
   for (UnitReaction& reaction : reactions)
      if (!reaction.fired && reaction.data.trigger == RT_BecomeGenerallyAware)
      {
         reaction.primed = true;
         // Without a known cause the earlier position stays.
         if (cause)
            reaction.seenPos = cause->getPosition();
      }
   const F32 time = now();
   if (goesToAIOnAware && sideStatus != 0)
   {
      if (tracing(this))
         Con::normalPrintf("    %.1f  Hello I am cancelling side status due to becoming generally aware",
                           F64(time));
      // Must come before the sideStatus test below, which decides on the waiting flag by the
      // status left after this call.
      cancelSideStatus(true);
   }
   aware = true;
   awareTime = time;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (sideStatus != 0 && manager && manager->isPastTurnStart())
   {
      planFlags.waiting = true;
      planFlags.waitingUntil = -1.0f;
   }
   // Scripts are called from the main thread's stepping only.
   if (manager && manager->missionEventsRunThrough && !DedavudeZozoroz::isOffMainThread() &&
       Con::functionExists("unitBecomesAware"))
   {
      // Sixteen bytes hold any 32-bit number: the longest, -2147483648, takes 11 characters and
      // the terminator.
      char teamText[16];
      std::snprintf(teamText, sizeof(teamText), "%d", team);
      // The function name fills slot 0 and is counted, hence 2 for a single argument.
      const char* argv[] = {"unitBecomesAware", teamText};
      Con::executeFunction(2, argv);
   }
}

void GamePlayer::primeFogZoneUnlocked(StringTableEntry fogName, StringTableEntry target)
{
   // An unlock zone names the target it opens the fog for; a missing target reads as the empty one.
   auto sameTarget = [](StringTableEntry a, StringTableEntry b)
   { return strcasecmp(a ? a : "", b ? b : "") == 0; };
   for (UnitReaction& reaction : reactions)
   {
      if (reaction.fired || reaction.data.trigger != RT_MyFogZoneUnlocked)
         continue;
      // A reaction without a zone is primed by any unlock. A fog zone needs only the fog's name,
      // while an unlock zone must also agree on the target, so two unlock zones for the same fog
      // with different targets stay apart.
      const GameTrigger* zone = reactionZone(reaction.data);
      if (!zone || (zone->isFogZone && fogNameMatches(zone->fogName, fogName)) ||
          (zone->isFogUnlockZone && fogNameMatches(zone->fogName, fogName) &&
           sameTarget(zone->fogUnlockTarget, target)))
         reaction.primed = true;
   }
}

// With no unit named, the death of any team mate primes the reaction; with one named, only that
// unit or the second one does. The unit's own death never counts.
void GamePlayer::primeUnitDies(const GamePlayer* dead)
{
   if (!dead || dead == this)
      return;
   for (UnitReaction& reaction : reactions)
   {
      if (reaction.fired || reaction.data.trigger != RT_UnitDies)
         continue;
      const ReactionData& data = reaction.data;
      if ((data.specUnitId == -1 && dead->team == team) || dead->id == data.specUnitId ||
          dead->id == data.secondUnitId)
         reaction.primed = true;
   }
}

// Runs for friends as well as enemies, since it also passes the death on to primeUnitDies. An id
// of 0 in targetId means no target.
void GamePlayer::forgetEnemy(const GamePlayer* dead)
{
   if (!dead || dead == this)
      return;
   if (targetId != 0 && targetId == dead->id)
      setTarget(nullptr, false);
   // Walks backwards so that an erase moves only entries already looked at. When the last
   // exclusive target goes, shouldIgnore falls back to its other rules.
   for (U32 i = ignoredEnemyIds.size(); i-- > 0;)
      if (ignoredEnemyIds[i] == dead->id)
         ignoredEnemyIds.erase(i);
   for (U32 i = exclusiveTargetIds.size(); i-- > 0;)
      if (exclusiveTargetIds[i] == dead->id)
         exclusiveTargetIds.erase(i);
   primeUnitDies(dead);
}

// --- the trigger test --------------------------------------------------------------------------------------

namespace
{
/// Units of the zone's kind for the zone triggers: enemies or friends of the watcher, or with a
/// named unit only that unit (or the second named one).
bool zoneHoldsUnit(const GamePlayer& watcher, const ReactionData& data, bool friends)
{
   // Unlike the item triggers, this one needs a zone: without it nothing can be inside and the
   // answer is false.
   TurnState* state = watcher.tickState();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const GameTrigger* zone = reactionZone(data);
   if (!zone || !state)
      return false;
   const S32 activeTeam = manager ? manager->activeTeam : 1;
   for (const GamePlayer* unit : state->units)
   {
      if (!unit->alive || unit->deactivated)
         continue;
      if (data.specUnitId != -1)
      {
         // A named unit counts whatever its team, so the friend or enemy question is not asked for
         // it.
         if (unit->id != data.specUnitId && unit->id != data.secondUnitId)
            continue;
      }
      else if (watcher.team == 3)
      {
         // A watcher of team 3 is measured against the active team instead of its own: friends are
         // that team's units, enemies are those of other teams. For other watchers, units of team
         // 3 are neither.
         if (friends ? unit->team != activeTeam : unit->team == activeTeam)
            continue;
      }
      else if (unit == &watcher || unit->team == 3 ||
               (friends ? unit->team != watcher.team : unit->team == watcher.team))
         continue;
      if (zone->containsPoint(unit->getPosition()))
         return true;
   }
   return false;
}

/// Squared distance at which the nearest-enemy search of the radius triggers starts.
const F32 kNearestEnemySearch = 1000000.0f;

// An empty prefix accepts every item. Otherwise only the start of the name counts, in any case:
// "med" accepts "Medkit2" but not "oldmed". An item without a name reads as empty.
bool itemNameMatches(const MissionItem* item, StringTableEntry prefix)
{
   if (!prefix || !prefix[0])
      return true;
   const char* name = item->itemName ? item->itemName : "";
   return strncasecmp(name, prefix, strlen(prefix)) == 0;
}

bool itemCondition(const GamePlayer& watcher, const ReactionData& data, bool carried)
{
   TurnState* state = watcher.tickState();
   if (!state)
      return false;
   const GameTrigger* zone = reactionZone(data);
   // float1 doubles as the carrier's team, but only the exact values 1 and 2 limit it; 0 or any
   // other number lets every team pass.
   const S32 teamLimit = S32(data.float1);
   const bool limitTeam = data.float1 == 1.0f || data.float1 == 2.0f;
   for (const ObjectBase* object : state->objects)
   {
      // The type must be known before the cast below.
      if (object->objectType != OT_MissionItem)
         continue;
      const MissionItem* item = static_cast<const MissionItem*>(object);
      if (item->carried != carried || !itemNameMatches(item, data.text))
         continue;
      if (!carried)
      {
         // A lying item is judged by its own position, and the team and unit limits do not apply
         // to it. No zone means anywhere.
         if (!zone || zone->containsPoint(item->getPosition()))
            return true;
         continue;
      }
      // A carried item is judged by where its carrier stands. If the carrier cannot be found the
      // item does not count.
      const GamePlayer* carrier = state->findUnit(item->carrierId);
      if (!carrier || (limitTeam && carrier->team != teamLimit) ||
          (data.specUnitId != -1 && carrier->id != data.specUnitId))
         continue;
      if (!zone || zone->containsPoint(carrier->getPosition()))
         return true;
   }
   return false;
}

/// The start of the turn of that index (of the current one for -1): the encounter's turn-start list,
/// else the manager's turn start.
F32 turnStartOf(S32 index)
{
   // With 3 entries in the list, index 2 reads the list and index 3 falls back to the manager's
   // turn start. Without a manager the answer is 0.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return 0.0f;
   Encounter* encounter = manager->getEncounter();
   if (index < 0)
      index = manager->currentTurnNumber();
   if (encounter && index >= 0 && U32(index) < encounter->turnStarts.size())
      return F32(encounter->turnStarts[U32(index)]);
   return manager->turnStartTime;
}
} // namespace

// Tests only what can be read from the state at this moment. Reactions to events, such as a
// sighting or a death, end in the default and answer false here; for those the prime methods set
// the primed flag.
bool GamePlayer::reactionConditionHolds(const UnitReaction& reaction) const
{
   const ReactionData& data = reaction.data;
   switch (data.trigger)
   {
   case RT_None:
   case RT_DiceRoll:
      return true;
   case RT_TimePassed:
      return now() >= data.float2;
   case RT_EnemyWithinRadius:
   case RT_EnemyWithinRadius_Aware:
   {
      // The aware variant adds this one test and then shares the search below.
      if (data.trigger == RT_EnemyWithinRadius_Aware && !aware)
         return false;
      TurnState* state = tickState();
      if (!state)
         return false;
      // Only a unit found counts: with no enemy near, a wide radius does not hold. The search for
      // the nearest enemy looks no further than a squared distance of 1000000.
      const F32 radiusSquared = data.float1 * data.float1;
      for (const GamePlayer* unit : state->units)
      {
         // Squared lengths are compared to spare the root: a radius of 50 asks for less than 2500.
         // An enemy exactly on the radius does not count, and no radius reaches beyond 1000.
         const F32 distanceSquared = (unit->getPosition() - getPosition()).lenSquared();
         if (unit->team != team && distanceSquared < kNearestEnemySearch && distanceSquared < radiusSquared)
            return true;
      }
      return false;
   }
   case RT_EnemyIsInZone:
      return zoneHoldsUnit(*this, data, false);
   case RT_EnemyIsInZone_Aware:
      return aware && zoneHoldsUnit(*this, data, false);
   case RT_FriendlyIsInZone:
      return zoneHoldsUnit(*this, data, true);
   case RT_ItemInZoneCarried:
      return itemCondition(*this, data, true);
   case RT_ItemInZoneUncarried:
      return itemCondition(*this, data, false);
   case RT_EndOfTurn:
   {
      DedavudeZozoroz* manager = DedavudeZozoroz::instance();
      // An int1 of -1 holds for every turn, any other value only during the turn of that number.
      if (!manager || (data.int1 != -1 && data.int1 != manager->currentTurnNumber()))
         return false;
      // float1 is the time since the turn's start: with a start at 10 and float1 of 5, the
      // condition holds from 15 on.
      return now() - turnStartOf(data.int1) >= data.float1;
   }
   default:
      return false;
   }
}

// --- firing ------------------------------------------------------------------------------------------------

void GamePlayer::fireReaction(UnitReaction& entry)
{
   // The taken orders may register or clear reactions: work on a copy, never on the list entry.
   const UnitReaction reaction = entry;
   // From here on only the copy is read. The entry itself, with its fired flag, is not written by
   // this function.
   const ReactionData& data = reaction.data;
   // Outside the editor nothing fires once the turn start is past.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (manager && !manager->mInEditor && manager->isPastTurnStart())
      return;
   const F32 time = now();
   const bool trace = tracing(this);
   if (trace)
      Con::normalPrintf("   %.1f    I'm Executing reaction: %s", F64(time),
                        getReactionTriggerName(data.trigger));
   if (data.trigger == RT_EndOfTurn && manager && manager->checkEndCons)
   {
      Encounter* encounter = manager->getEncounter();
      TurnState* state = tickState();
      // A break is called only when the last listed turn start lies before now, so one already
      // listed for now or later is not followed by another. At time 15 with float2 of 1, the break
      // is set for 16.
      if (state && encounter && !encounter->turnStarts.empty() && F32(encounter->turnStarts.last()) < time)
         state->callNamedTurnBreak(time + data.float2, name ? name : gInternTable->emptyEntry());
   }
   if (data.justWait)
   {
      // Ends the wait that addReaction began; such a reaction has no taken orders, and its split
      // and action are passed over.
      planFlags.waiting = false;
      return;
   }
   // The taken orders run with an info of their own, so they do not move the cursor of the plan
   // being executed.
   PlanExecInfo info(id, nullptr);
   for (S32 i = 0; i < reaction.takenCount; i++)
      if (Order* order = reaction.takenOrder(i))
      {
         order->execute(info, this);
         // The answer is dropped: an order that is not finished does not hold back the next, and
         // all of them run within this call.
         order->isFinished(info, this);
      }
   // Such units keep their engageOnSight value when a split or a move sends them off; the others
   // have it set to 1.
   const bool keepsEngageRule = (dataBlock && dataBlock->autoCOS) || militia;
   if (data.targetSplit && data.targetSplit[0])
   {
      clearAim();
      if (!keepsEngageRule)
         engageOnSight = 1;
      splitTo(data.targetSplit);
   }
   if (data.action == SRA_GoToWhereEnemySeen)
   {
      // The pair (-1, -1) stands for no sighting. Then there is nowhere to go, and the unit gives
      // up its side status just as SRA_GoToAI does.
      if (reaction.seenPos.x != -1.0f || reaction.seenPos.y != -1.0f)
      {
         clearAim();
         if (!keepsEngageRule)
            engageOnSight = 1;
         hasDynamicMoveTarget = true;
         dynamicMoveTarget = reaction.seenPos;
         calcDynamicMoveTargetPath(reaction.seenPos);
      }
      else
         cancelSideStatus(true);
   }
   else if (data.action == SRA_GoToAI)
   {
      if (trace)
         Con::normalPrintf("    %.1f  Hello I am cancelling side status due to a reaction", F64(time));
      cancelSideStatus(true);
   }
}

// Foretells what awareness would do without changing anything. A reaction counts as soon as it is
// registered, primed or not.
bool GamePlayer::goesActiveWhenAware() const
{
   if (goesToAIOnAware && sideStatus != 0)
      return true;
   for (const UnitReaction& reaction : reactions)
      if (reaction.data.trigger == RT_BecomeGenerallyAware && reaction.data.action == SRA_GoToAI)
         return true;
   return false;
}
