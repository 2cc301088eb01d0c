/*
 * Checks how a unit takes reactions from its plan, holds them and fires them. When playback
 * reaches a ReactionOrder, the unit registers its own copy of the data, which takes the orders
 * behind it in the stack. Later steps fire it once its condition holds or an event has primed it,
 * and the taken orders then run. Each step advances playback by 32, so many expectations are tick
 * arithmetic. RecordingOrder writes a label to runLog, which shows what ran and in what order.
 * Several tests skip the plan and call addReaction, the prime methods, reactionConditionHolds or
 * fireReaction directly on the unit.
 */
#include "game/plans/planTestSupport.h"

#include "game/encounter/encounter.h"
#include "game/encounter/missionItem.h"
#include "game/plans/orders/reactionOrders.h"

#include <algorithm>
#include <cstdio>

using namespace PlanTest;

namespace
{
// Fields other than the trigger and float1 keep the defaults of ReactionData, so a test sets
// action, zone, names or justWait on the returned copy before it registers it.
ReactionData reactionOf(S32 trigger, F32 float1 = 0.0f)
{
   ReactionData data;
   data.trigger = trigger;
   data.float1 = float1;
   return data;
}

// The label carries the order's position in its stack, so position 2 gives "o2". Sixteen bytes
// hold the letter, the ten digits of the largest 32-bit index and the terminator.
std::string orderLabel(U32 index)
{
   char text[16];
   std::snprintf(text, sizeof(text), "o%u", index);
   return text;
}

// Builds units whose plans consist of one stationary edge, so that what a test sees comes from the
// orders and reactions and not from movement along a plan.
class UnitReactions : public PlanFixture
{
protected:
   /// A unit standing at the point with one long time edge whose first stack holds the orders.
   GamePlayer* unitWithStack(S32 id, S32 team, const Point2F& at, std::initializer_list<Order*> orders)
   {
      GamePlayer* unit = addUnit(id, team, at);
      // The edge lasts far longer than the steps any test runs, so the plan does not end while a
      // reaction is still pending.
      PlanTimeEdge* stay = timeEdge(at, 100000.0f);
      addStack(stay, 0.0f, orders);
      givePlan(unit, {stay});
      return unit;
   }

   /// Steps until the unit's first reaction has fired; the playback time it fired at, or -1.
   F32 stepUntilFired(GamePlayer* unit, S32 maxTicks)
   {
      // The step comes before the look, so a reaction that had already fired still costs one tick
      // and reports the later time. Only the reaction at index 0 is watched, and -1 cannot be
      // mistaken for a playback time.
      for (S32 i = 0; i < maxTicks; i++)
      {
         step();
         if (!unit->reactions.empty() && unit->reactions[0].fired)
            return manager->playbackTime;
      }
      return -1.0f;
   }
};

// A time-passed reaction counts from its registration, not from the start of playback: registering
// turns the duration in float1 into an absolute due time in float2.
TEST_F(UnitReactions, TimePassedFiresAtTheFirstCheckAtOrAfterItsTime)
{
   manager->playbackTime = 4968.0f;
   GamePlayer* unit = unitWithStack(
       1, 1, Point2F(100, 100),
       {new ReactionOrder(reactionOf(RT_TimePassed, 2000.0f)), new RecordingOrder(&runLog, "taken")});
   step();
   ASSERT_EQ(unit->reactions.size(), 1u);
   // The step moved playback from 4968 to 5000, where the order ran, so the due time is 5000 +
   // 2000 = 7000. It is written to the unit's copy only.
   EXPECT_EQ(unit->reactions[0].data.float2, 7000.0f);
   // The plan's order keeps what it was written with.
   const ReactionOrder* source =
       orderAs<ReactionOrder>(unit->plans.getCurrentPlan()->edges[0]->stacks[0]->orders[0]);
   EXPECT_EQ(source->reaction.float2, 0.0f);
   EXPECT_TRUE(runLog.empty());
   // Checks run at 5032, 5064, ...: the first at or after 7000 is 7016.
   EXPECT_EQ(stepUntilFired(unit, 100), 7016.0f);
   EXPECT_EQ(runLog, (std::vector<std::string>{"taken"}));
}

TEST_F(UnitReactions, AReactionTakesTheRestOfItsStackUnlessAReactionComesNext)
{
   // A reaction takes the orders behind it up to the end of the stack, but takes none when the
   // very next order is another reaction. In "[R1, R2, A]" R1 therefore holds 0 orders and R2
   // holds 1. Orders ahead of a reaction run at once, as "o0" does in "[A, R, B]".
   const struct
   {
      const char* name;
      std::vector<S32> layout; // 0 reaction (time passed 0), 1 recording order
      std::vector<S32> takenCounts;
      std::vector<std::string> runAtRegistration;
   } cases[] = {
       {"[R, A, B]", {0, 1, 1}, {2}, {}},
       {"[R1, R2, A]", {0, 0, 1}, {0, 1}, {}},
       {"[A, R, B]", {1, 0, 1}, {1}, {"o0"}},
       {"[R] alone", {0}, {0}, {}},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      runLog.clear();
      GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
      PlanTimeEdge* stay = timeEdge(Point2F(100, 100), 100000.0f);
      OrderStack* stack = addStack(stay, 0.0f, {});
      for (U32 i = 0; i < c.layout.size(); i++)
         stack->orders.push_back(
             c.layout[i] == 0 ? static_cast<Order*>(new ReactionOrder(reactionOf(RT_TimePassed, 64.0f)))
                              : new RecordingOrder(&runLog, orderLabel(i)));
      givePlan(unit, {stay});
      // This single step registers the reactions, due 64 later. Two ticks on they are due, which
      // leaves room within the four steps below for two reactions that fire on separate ticks.
      step();
      EXPECT_EQ(runLog, c.runAtRegistration);
      ASSERT_EQ(unit->reactions.size(), c.takenCounts.size());
      for (U32 r = 0; r < c.takenCounts.size(); r++)
         EXPECT_EQ(unit->reactions[r].takenCount, c.takenCounts[r]) << "reaction " << r;
      // The taken orders are not marked in the shared plan, and execution passed the whole stack.
      for (Order* order : stack->orders)
         EXPECT_FALSE(order->disablePlanExecution);
      // The stack counts as executed as soon as its reactions are registered, even though the
      // taken orders have yet to run; otherwise the plan would come back to them.
      EXPECT_EQ(unit->plans.getCurrentExecInfo()->lastOrderStackExecuted, 0);
      for (S32 i = 0; i < 4; i++)
         step();
      // Builds the expected final log: what ran at registration, then the remaining recording
      // orders in stack order. For "[A, R, B]" that is "o0" followed by "o2", and a taken order
      // that ran twice would make the logs differ.
      std::vector<std::string> all = c.runAtRegistration;
      for (U32 i = 0; i < c.layout.size(); i++)
         if (c.layout[i] == 1 && std::find(all.begin(), all.end(), orderLabel(i)) == all.end())
            all.push_back(orderLabel(i));
      EXPECT_EQ(runLog, all);
      // The unit is taken out of the state before it is deleted, so the state does not keep a
      // dangling pointer and the next row can add a unit with id 1 again.
      state->removeUnit(unit);
      delete unit;
   }
}

TEST_F(UnitReactions, DueReactionsFireOneATickInRegistrationOrder)
{
   ReactionData second = reactionOf(RT_None);
   second.int1 = 2;
   GamePlayer* unit =
       unitWithStack(1, 1, Point2F(100, 100),
                     {new ReactionOrder(reactionOf(RT_None)), new RecordingOrder(&runLog, "first"),
                      new ReactionOrder(second), new RecordingOrder(&runLog, "second")});
   GamePlayer* other =
       unitWithStack(2, 1, Point2F(300, 100),
                     {new ReactionOrder(reactionOf(RT_None)), new RecordingOrder(&runLog, "other")});
   step();
   // The first reaction took the rest of its stack, the second reaction order with it: that one
   // registers when the first fires, outside the plan, taking nothing.
   ASSERT_EQ(unit->reactions.size(), 1u);
   step();
   // Firing runs all taken orders in one tick, so "first" and "second" appear together. "other" in
   // the same tick shows that the limit of one firing per tick applies to each unit separately.
   EXPECT_EQ(runLog, (std::vector<std::string>{"first", "second", "other"}));
   ASSERT_EQ(unit->reactions.size(), 2u);
   EXPECT_EQ(unit->reactions[1].takenCount, 0);
   EXPECT_TRUE(other->reactions[0].fired);

   // Two registered and due at once: one per tick, the earlier first.
   runLog.clear();
   GamePlayer* pair = unitWithStack(
       3, 2, Point2F(500, 100), {new ReactionOrder(reactionOf(RT_None)), new RecordingOrder(&runLog, "a")});
   // A second stack at time 0 on the same edge runs in the same step as the first. Each reaction
   // sits in its own stack, so neither takes the other and both are registered together.
   pair->plans.getCurrentPlan()->edges[0]->stacks.push_back(new OrderStack());
   OrderStack* later = pair->plans.getCurrentPlan()->edges[0]->stacks.last();
   later->time = 0.0f;
   later->percent = -1.0f;
   later->orders.push_back(new ReactionOrder(second));
   later->orders.push_back(new RecordingOrder(&runLog, "b"));
   step();
   ASSERT_EQ(pair->reactions.size(), 2u);
   step();
   EXPECT_EQ(runLog, (std::vector<std::string>{"a"}));
   step();
   EXPECT_EQ(runLog, (std::vector<std::string>{"a", "b"}));
   // A further step adds nothing: a reaction that has fired stays in the list but does not fire
   // again, although its RT_None condition still holds.
   step();
   EXPECT_EQ(runLog.size(), 2u);
}

TEST_F(UnitReactions, AUnitHoldsSixteenReactionsAndAnOrderRegistersOnce)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
   PlanTimeEdge* stay = timeEdge(Point2F(100, 100), 100000.0f);
   // Seventeen stacks, 32 apart, each hold one reaction. No enemy exists to prime them, so they
   // all stay pending; the last stack is due at 512, and the 20 steps reach 640. The seventeenth
   // registration is refused and the first sixteen stay as they were.
   for (S32 i = 0; i < 17; i++)
      addStack(stay, F32(i) * 32.0f, {new ReactionOrder(reactionOf(RT_SeeEnemy))});
   givePlan(unit, {stay});
   for (S32 i = 0; i < 20; i++)
      step();
   ASSERT_EQ(unit->reactions.size(), 16u);
   for (U32 i = 0; i < 16; i++)
   {
      EXPECT_EQ(unit->reactions[i].index, S32(i));
      EXPECT_EQ(unit->reactions[i].sourceStack, S32(i));
   }

   // The same order run again (a plan restarted) does not register twice.
   GamePlayer* again = unitWithStack(2, 1, Point2F(300, 100), {new ReactionOrder(reactionOf(RT_SeeEnemy))});
   step();
   // Resetting the execution info makes the plan run its stack from the beginning, so the reaction
   // order is met a second time while its reaction is still registered.
   again->plans.getCurrentExecInfo()->reset();
   step();
   step();
   EXPECT_EQ(again->reactions.size(), 1u);
}

TEST_F(UnitReactions, AJustWaitReactionHoldsThePlanUntilItFires)
{
   ReactionData wait = reactionOf(RT_TimePassed, 200.0f);
   // With justWait the reaction takes no orders. The orders behind it stay with the plan, which
   // stands still until the reaction fires and then runs them itself.
   wait.justWait = true;
   GamePlayer* unit = unitWithStack(1, 1, Point2F(100, 100),
                                    {new ReactionOrder(wait), new RecordingOrder(&runLog, "after")});
   step();
   ASSERT_EQ(unit->reactions.size(), 1u);
   EXPECT_EQ(unit->reactions[0].takenCount, 0);
   EXPECT_TRUE(unit->planFlags.waiting);
   // The wait has no end time of its own; the reaction's firing is what clears it.
   EXPECT_EQ(unit->planFlags.waitingUntil, -1.0f);
   // Registered at 32 with a duration of 200, the reaction is due at 232. These six steps end at
   // 224, one tick too early.
   for (S32 i = 0; i < 6; i++)
      step();
   EXPECT_TRUE(runLog.empty());
   // Fired at the check of 256; the plan goes on in the same tick.
   step();
   step();
   EXPECT_TRUE(unit->reactions[0].fired);
   EXPECT_FALSE(unit->planFlags.waiting);
   EXPECT_EQ(runLog, (std::vector<std::string>{"after"}));
}

TEST_F(UnitReactions, ClearReactionsDropsEveryReaction)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
   PlanTimeEdge* stay = timeEdge(Point2F(100, 100), 100000.0f);
   addStack(stay, 0.0f, {new ReactionOrder(reactionOf(RT_SeeEnemy)), new RecordingOrder(&runLog, "taken")});
   // This stack comes up at 64, after the reaction has taken "taken" but before anything primed
   // it. An order behind the clearing one still runs normally.
   addStack(stay, 64.0f, {new ClearReactionsOrder(), new RecordingOrder(&runLog, "normal")});
   givePlan(unit, {stay});
   for (S32 i = 0; i < 4; i++)
      step();
   EXPECT_TRUE(unit->reactions.empty());
   // Once the reaction is gone its orders are no longer marked taken, but execution has passed them.
   EXPECT_EQ(runLog, (std::vector<std::string>{"normal"}));
}

TEST_F(UnitReactions, PrimingFollowsTheTriggerAndItsLimits)
{
   // The zone covers 0 to 200 on both axes, so the unit at (50, 50) is in it and the one at (900,
   // 900) is not.
   GameTrigger* zone = new GameTrigger("watchZone", RectF(0, 0, 200, 200));
   Encounter* encounter = new Encounter();
   encounter->triggers.push_back(zone);
   manager->setEncounter(encounter);

   GamePlayer* watcher = addUnit(1, 1, Point2F(100, 100));
   GamePlayer* mate = addUnit(2, 1, Point2F(150, 100));
   GamePlayer* inside = addUnit(7, 2, Point2F(50, 50));
   GamePlayer* outside = addUnit(8, 2, Point2F(900, 900));
   inside->name = gInternTable->intern("Bravo");
   // Each row lets the watcher see one enemy and states which of the two team mates is primed.
   // RT_SeeEnemy concerns only the unit that saw, while RT_TeamSeeEnemy reaches the whole team. A
   // unit name or a known zone narrows either one.
   const struct
   {
      const char* name;
      S32 trigger;
      const char* spec;
      const char* zoneName;
      GamePlayer* seen;
      bool watcherPrimed;
      bool matePrimed;
   } cases[] = {
       {"see enemy", RT_SeeEnemy, "", "", outside, true, false},
       {"team see enemy", RT_TeamSeeEnemy, "", "", outside, true, true},
       {"named unit seen", RT_SeeEnemy, "Bravo", "", inside, true, false},
       {"another unit seen", RT_SeeEnemy, "Bravo", "", outside, false, false},
       {"seen in the zone", RT_TeamSeeEnemy, "", "watchZone", inside, true, true},
       {"seen outside the zone", RT_TeamSeeEnemy, "", "watchZone", outside, false, false},
       {"an unknown zone limits nothing", RT_SeeEnemy, "", "nowhere", outside, true, false},
       {"other triggers stay", RT_EnemyWithinRadius, "", "", outside, false, false},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      ReactionData data = reactionOf(c.trigger);
      data.specUnitName = gInternTable->intern(c.spec);
      data.zoneName = gInternTable->intern(c.zoneName);
      PlanExecInfo info(1, nullptr);
      for (GamePlayer* unit : {watcher, mate})
      {
         // Clearing first keeps the reaction under test at index 0 and drops the primed flag left
         // by the previous row.
         unit->clearReactions();
         ASSERT_TRUE(unit->addReaction(data, info));
      }
      watcher->primeSeeEnemy(c.seen);
      EXPECT_EQ(watcher->reactions[0].primed, c.watcherPrimed);
      EXPECT_EQ(mate->reactions[0].primed, c.matePrimed);
      if (c.trigger == RT_SeeEnemy && c.watcherPrimed)
      {
         EXPECT_EQ(watcher->reactions[0].seenPos, c.seen->getPosition());
      }
      // A team mate's priming records no place.
      EXPECT_EQ(mate->reactions[0].seenPos, Point2F(-1.0f, -1.0f));
   }

   // A unit's death primes the reactions that watch it or its team.
   const struct
   {
      const char* spec;
      GamePlayer* dead;
      bool primed;
   } deaths[] = {{"", mate, true}, {"", inside, false}, {"Bravo", inside, true}, {"Bravo", outside, false}};
   // Without a name only a death in the watcher's own team primes, so the enemy's death does not.
   // With a name, that unit's death primes even when it belongs to the other team.
   for (const auto& d : deaths)
   {
      ReactionData data = reactionOf(RT_UnitDies);
      data.specUnitName = gInternTable->intern(d.spec);
      PlanExecInfo info(1, nullptr);
      watcher->clearReactions();
      watcher->addReaction(data, info);
      watcher->primeUnitDies(d.dead);
      EXPECT_EQ(watcher->reactions[0].primed, d.primed) << d.spec << " / unit " << d.dead->id;
   }
   manager->setEncounter(nullptr);
}

TEST_F(UnitReactions, DyingAndBecomingAwarePrimeThroughTheUnit)
{
   GamePlayer* watcher = addUnit(1, 1, Point2F(100, 100));
   GamePlayer* mate = addUnit(2, 1, Point2F(150, 100));
   GamePlayer* enemy = addUnit(3, 2, Point2F(400, 100));
   PlanExecInfo info(1, nullptr);
   watcher->addReaction(reactionOf(RT_UnitDies), info);
   // Awareness is switched off before registering, because a reaction to becoming aware is primed
   // at once on a unit that is already aware.
   watcher->aware = false;
   watcher->addReaction(reactionOf(RT_BecomeGenerallyAware), info);
   EXPECT_FALSE(watcher->reactions[1].primed);
   // No prime method is called here: the death itself has to reach the watcher's reaction, just as
   // becomeAwareOf below primes the second one and records the enemy's position.
   mate->kill(nullptr, nullptr);
   EXPECT_TRUE(watcher->reactions[0].primed);
   watcher->becomeAwareOf(enemy->id, false);
   EXPECT_TRUE(watcher->reactions[1].primed);
   EXPECT_EQ(watcher->reactions[1].seenPos, enemy->getPosition());
   // Already aware: registered primed.
   watcher->addReaction(reactionOf(RT_BecomeGenerallyAware), info);
   EXPECT_TRUE(watcher->reactions[2].primed);
}

// Only an enemy found holds a radius trigger: with none in the turn, a radius wider than the
// nearest-enemy search's starting distance (1000) must not hold.
TEST_F(UnitReactions, ARadiusTriggerWithoutAnEnemyNeverHolds)
{
   GamePlayer* watcher = addUnit(1, 1, Point2F(500, 500));
   // The team mate stands 20 away, well inside the radius of 5000, and must still not count as an
   // enemy.
   addUnit(2, 1, Point2F(520, 500));
   for (S32 trigger : {RT_EnemyWithinRadius, RT_EnemyWithinRadius_Aware})
   {
      // Awareness is set so that the aware variant fails for lack of an enemy and not because the
      // watcher is unaware.
      watcher->aware = true;
      PlanExecInfo info(1, nullptr);
      watcher->clearReactions();
      ASSERT_TRUE(watcher->addReaction(reactionOf(trigger, 5000.0f), info));
      EXPECT_FALSE(watcher->reactionConditionHolds(watcher->reactions[0])) << trigger;
   }
}

TEST_F(UnitReactions, TriggerConditions)
{
   GameTrigger* zone = new GameTrigger("holdZone", RectF(0, 0, 200, 200));
   Encounter* encounter = new Encounter();
   encounter->triggers.push_back(zone);
   // With turns starting at 0 and 5000 and playback at 6000, the current turn has index 1 and is
   // 1000 old. The end-of-turn rows depend on these numbers.
   encounter->turnStarts.push_back(0);
   encounter->turnStarts.push_back(5000);
   manager->setEncounter(encounter);
   manager->playbackTime = 6000.0f;

   GamePlayer* watcher = addUnit(1, 1, Point2F(500, 500));
   GamePlayer* friendInZone = addUnit(2, 1, Point2F(50, 50));
   // Exactly 100 from the watcher, which puts the radius rows on the boundary: the distance must
   // be smaller than the radius, so 101 holds and 100 does not.
   GamePlayer* enemy = addUnit(3, 2, Point2F(600, 500));
   MissionItem* item = new MissionItem();
   item->id = 40;
   item->itemName = gInternTable->intern("BombCase");
   item->setPosition(Point2F(100, 100));
   state->objects.push_back(item);

   struct Case
   {
      const char* name;
      S32 trigger;
      F32 float1;
      const char* zone;
      const char* text;
      S32 int1;
      bool holds;
   };
   // The meaning of float1 and int1 depends on the trigger. For RT_EndOfTurn float1 is the time
   // since the turn began, and int1 is the turn's index or -1 for the current one. Turn 0 fails at
   // time 6000 even with 0 required, because another turn is running.
   const Case cases[] = {
       {"none always", RT_None, 0, "", "", 0, true},
       {"enemy closer than the radius", RT_EnemyWithinRadius, 101.0f, "", "", 0, true},
       {"enemy at the radius", RT_EnemyWithinRadius, 100.0f, "", "", 0, false},
       {"aware and an enemy near", RT_EnemyWithinRadius_Aware, 101.0f, "", "", 0, true},
       {"enemy in zone: none there", RT_EnemyIsInZone, 0, "holdZone", "", 0, false},
       {"friend in zone", RT_FriendlyIsInZone, 0, "holdZone", "", 0, true},
       {"zone trigger without a zone", RT_FriendlyIsInZone, 0, "", "", 0, false},
       {"uncarried item, prefix any case", RT_ItemInZoneUncarried, 0, "holdZone", "bomb", 0, true},
       {"uncarried item, other prefix", RT_ItemInZoneUncarried, 0, "", "key", 0, false},
       {"item carried: none is", RT_ItemInZoneCarried, 0, "", "", 0, false},
       {"end of turn, current turn, 1000 in", RT_EndOfTurn, 1000.0f, "", "", -1, true},
       {"end of turn, current turn, 1001 in", RT_EndOfTurn, 1001.0f, "", "", -1, false},
       {"end of turn, turn 1 by index", RT_EndOfTurn, 1000.0f, "", "", 1, true},
       {"end of turn, another turn", RT_EndOfTurn, 0.0f, "", "", 0, false},
       {"see enemy only primed", RT_SeeEnemy, 0, "", "", 0, false},
       {"unknown trigger", 42, 0, "", "", 0, false},
   };
   for (const Case& c : cases)
   {
      ReactionData data = reactionOf(c.trigger, c.float1);
      data.zoneName = gInternTable->intern(c.zone);
      data.text = gInternTable->intern(c.text);
      data.int1 = c.int1;
      PlanExecInfo info(1, nullptr);
      watcher->clearReactions();
      ASSERT_TRUE(watcher->addReaction(data, info));
      EXPECT_EQ(watcher->reactionConditionHolds(watcher->reactions[0]), c.holds) << c.name;
   }

   // Carried by the enemy inside the zone: the team limit and the zone decide.
   item->carried = true;
   item->carrierId = enemy->id;
   enemy->setPosition(Point2F(150, 150));
   // For a carried item float1 limits the carrier's team: 0 accepts any team, 2 matches the enemy
   // who carries it, and 1 does not.
   const struct
   {
      F32 team;
      const char* zone;
      bool holds;
   } carried[] = {{0.0f, "", true}, {2.0f, "holdZone", true}, {1.0f, "", false}};
   for (const auto& c : carried)
   {
      ReactionData data = reactionOf(RT_ItemInZoneCarried, c.team);
      data.zoneName = gInternTable->intern(c.zone);
      PlanExecInfo info(1, nullptr);
      watcher->clearReactions();
      watcher->addReaction(data, info);
      EXPECT_EQ(watcher->reactionConditionHolds(watcher->reactions[0]), c.holds) << "team " << c.team;
   }
   // With nobody of another team, no radius holds, however wide.
   enemy->team = 1;
   ReactionData wide = reactionOf(RT_EnemyWithinRadius, 5000.0f);
   PlanExecInfo wideInfo(1, nullptr);
   watcher->clearReactions();
   watcher->addReaction(wide, wideInfo);
   EXPECT_FALSE(watcher->reactionConditionHolds(watcher->reactions[0]));
   enemy->team = 2;
   // The nearest-enemy search reaches a distance of 1000, whatever the radius.
   const struct
   {
      F32 x;
      bool holds;
   } reach[] = {{1499.0f, true}, {1500.0f, false}, {2500.0f, false}};
   // The reaction with radius 5000 stays registered and only the enemy moves. From the watcher at
   // x 500, an enemy at 1499 is 999 away and is found; at 1500 the distance is 1000 and the search
   // no longer finds it.
   for (const auto& c : reach)
   {
      enemy->setPosition(Point2F(c.x, 500));
      EXPECT_EQ(watcher->reactionConditionHolds(watcher->reactions[0]), c.holds) << "enemy at x " << c.x;
   }
   enemy->setPosition(Point2F(150, 150));

   ReactionData enemyInZone = reactionOf(RT_EnemyIsInZone_Aware);
   enemyInZone.zoneName = gInternTable->intern("holdZone");
   PlanExecInfo info(1, nullptr);
   watcher->clearReactions();
   watcher->addReaction(enemyInZone, info);
   // Awareness is read when the condition is checked, so switching it changes the answer without
   // registering again.
   watcher->aware = false;
   EXPECT_FALSE(watcher->reactionConditionHolds(watcher->reactions[0]));
   watcher->aware = true;
   EXPECT_TRUE(watcher->reactionConditionHolds(watcher->reactions[0]));

   // The registered zone is held by its serial: a zone deleted since holds nobody (as a name that
   // named no zone), and nothing reads the deleted trigger.
   enemy->setPosition(Point2F(150, 150));
   ReactionData enemyThere = reactionOf(RT_EnemyIsInZone);
   enemyThere.zoneName = gInternTable->intern("holdZone");
   watcher->clearReactions();
   watcher->addReaction(enemyThere, info);
   EXPECT_TRUE(watcher->reactionConditionHolds(watcher->reactions[0]));
   // The pointer leaves the encounter's list before the trigger is deleted, so a later lookup
   // cannot reach freed memory.
   encounter->triggers.clear();
   delete zone;
   EXPECT_FALSE(watcher->reactionConditionHolds(watcher->reactions[0]));
   (void)friendInZone;
   manager->setEncounter(nullptr);
}

TEST_F(UnitReactions, FiringSwitchesSplitOrWalksToWhereTheEnemyWasSeen)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
   givePlan(unit, {timeEdge(Point2F(100, 100), 100000.0f)});
   Plan* split = new Plan();
   split->name = gInternTable->intern("flank");
   split->edges.push_back(timeEdge(Point2F(100, 100), 1000.0f));
   unit->addPlan(split);
   // Plan 0 is made current so that the switch to index 1 below can only come from the reaction.
   unit->setCurrentPlan(0);
   GamePlayer* enemy = addUnit(5, 2, Point2F(400, 300));

   ReactionData toSplit = reactionOf(RT_SeeEnemy);
   toSplit.targetSplit = gInternTable->intern("flank");
   PlanExecInfo info(1, nullptr);
   unit->addReaction(toSplit, info);
   // The aim and the cleared engageOnSight are set up to be undone: switching to the split drops
   // the aim and sets engageOnSight back to 1.
   unit->setAim(1, Point2F(5, 5));
   unit->engageOnSight = 0;
   unit->primeSeeEnemy(enemy);
   step();
   EXPECT_TRUE(unit->reactions[0].fired);
   EXPECT_EQ(unit->plans.current, 1);
   EXPECT_FALSE(unit->hasAim());
   EXPECT_EQ(unit->engageOnSight, 1);

   ReactionData goThere = reactionOf(RT_SeeEnemy);
   goThere.action = SRA_GoToWhereEnemySeen;
   // The fired reaction stays in the list through the plan switch, so this one gets index 1. Only
   // it can still fire on the next sighting.
   unit->addReaction(goThere, info);
   unit->primeSeeEnemy(enemy);
   step();
   EXPECT_TRUE(unit->reactions[1].fired);
   EXPECT_TRUE(unit->hasDynamicMoveTarget);
   EXPECT_EQ(unit->dynamicMoveTarget, Point2F(400, 300));

   // Without a place seen the unit leaves its side status instead.
   unit->hasDynamicMoveTarget = false;
   unit->sideStatus = 1;
   // RT_None holds without a sighting, so no position is recorded and there is nowhere to walk.
   // The action is set on the registered copy, before the step that fires it.
   unit->addReaction(reactionOf(RT_None), info);
   unit->reactions.last().data.action = SRA_GoToWhereEnemySeen;
   step();
   EXPECT_EQ(unit->sideStatus, 0);
   EXPECT_FALSE(unit->hasDynamicMoveTarget);
}

// An end-of-turn reaction calls the turn break (under the end conditions, once the last turn of the
// encounter has begun), a go-to-AI reaction ends the side status, and past the turn start no
// reaction does anything.
TEST_F(UnitReactions, FiringCallsTheTurnBreakAndEndsTheSideStatusBeforeTheTurnStart)
{
   Encounter* encounter = new Encounter();
   encounter->turnStarts = {0, 1000};
   manager->setEncounter(encounter);
   GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
   givePlan(unit, {timeEdge(Point2F(100, 100), 100000.0f)});
   // Playback is past the turn start only when its time is greater, so rows with equal times still
   // act. The last turn begins at 1000: time 2000 is in it, time 500 is not.
   const struct
   {
      const char* name;
      S32 trigger, action;
      bool checkEndCons;
      F32 time, turnStart;
      bool breaks;
      S32 sideStatusAfter;
   } rows[] = {
       {"end of turn in the last turn", RT_EndOfTurn, SRA_None, true, 2000.0f, 2000.0f, true, 1},
       {"end of turn without end conditions", RT_EndOfTurn, SRA_None, false, 2000.0f, 2000.0f, false, 1},
       {"end of turn before the last turn", RT_EndOfTurn, SRA_None, true, 500.0f, 500.0f, false, 1},
       {"go to AI", RT_None, SRA_GoToAI, false, 2000.0f, 2000.0f, false, 0},
       {"go to AI past the turn start", RT_None, SRA_GoToAI, false, 2000.0f, 1000.0f, false, 1},
       {"end of turn past the turn start", RT_EndOfTurn, SRA_None, true, 2000.0f, 1000.0f, false, 1},
   };
   for (const auto& row : rows)
   {
      manager->checkEndCons = row.checkEndCons;
      manager->playbackTime = row.time;
      manager->turnStartTime = row.turnStart;
      manager->loadingPhaseFinished = true;
      state->turnBreakCalled = false;
      // Reset for each row, so that a break called by an earlier row cannot pass for one called by
      // this row.
      state->turnBreakCallTime = -1.0f;
      unit->sideStatus = 1;
      UnitReaction reaction;
      reaction.data = reactionOf(row.trigger);
      reaction.data.action = row.action;
      reaction.data.float2 = 500.0f;
      // Calling fireReaction directly leaves out registration and the condition check, so a row
      // tests only what firing does. The break is called for the current time plus float2, here
      // 2000 + 500 = 2500.
      unit->fireReaction(reaction);
      EXPECT_EQ(state->turnBreakCalled, row.breaks) << row.name;
      EXPECT_EQ(state->turnBreakCallTime, row.breaks ? row.time + 500.0f : -1.0f) << row.name;
      EXPECT_EQ(unit->sideStatus, row.sideStatusAfter) << row.name;
   }
   manager->checkEndCons = false;
   manager->setEncounter(nullptr);
}

TEST_F(UnitReactions, ASnapshotReplayTakesTheSameOrdersAsLive)
{
   unitWithStack(1, 1, Point2F(100, 100),
                 {new ReactionOrder(reactionOf(RT_TimePassed, 320.0f)), new RecordingOrder(&runLog, "A"),
                  new RecordingOrder(&runLog, "B")});
   GamePlayer* other = unitWithStack(2, 2, Point2F(600, 100), {new RecordingOrder(&runLog, "plain")});
   (void)other;
   step();
   step();
   // The snapshot is taken at 64, while the reaction registered at 32 is still pending until 352.
   // The copy must therefore carry the registered reaction and its taken orders.
   const F32 snapshotTime = manager->playbackTime;
   StrongRefPtr<TurnState> snapshot = new TurnState();
   state->copyTo(*snapshot);
   EXPECT_EQ(snapshot->stateHash(), state->stateHash());
   // Drops "plain", which ran before the snapshot. It must not turn up again in either run, since
   // the copied state has already passed that stack.
   runLog.clear();
   // Fifteen steps lead from 64 to 544, past the firing at 352.
   for (S32 i = 0; i < 15; i++)
      step();
   const std::vector<std::string> live = runLog;
   const U64 liveHash = state->stateHash();
   EXPECT_EQ(live, (std::vector<std::string>{"A", "B"}));

   runLog.clear();
   // The playback time belongs to the manager and not to the state, so it is put back by hand. The
   // manager must also be given the copied state before the next step, or it would go on with the
   // live one.
   manager->playbackTime = snapshotTime;
   state = snapshot;
   manager->setTurnState(snapshot.get());
   for (S32 i = 0; i < 15; i++)
      step();
   EXPECT_EQ(runLog, live);
   // Equal logs show that the same orders ran in the same order; the equal hash also covers the
   // state they left behind.
   EXPECT_EQ(state->stateHash(), liveHash);
}
} // namespace
