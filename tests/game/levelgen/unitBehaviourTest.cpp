// Behaviours given to generated units: reaction orders at the start of their plans (go to AI when
// aware, emerge after a time or when an enemy enters a random zone), the conflux zone, and refusals.

#include "core/gameVolume.h"
#include "game/encounter/levelPrepFixture.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/plans/order.h"
#include "game/plans/orders/reactionOrders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace UnitBehaviourTest
{
using LevelPrepTest::LevelFixture;

// The helpers look only at the first edge of a unit's first plan, where the reaction orders are
// expected.
class UnitBehaviour : public LevelFixture
{
protected:
   // The plan has three edges and its first one starts without order stacks, so orders found there
   // later come from the method under test.
   UnitEntry* walker()
   {
      UnitEntry* entry = unit(1, 100, 100);
      entry->plans[0] = GameTest::stayMoveStayPlan(Point2F(100, 100), Point2F(300, 100));
      entry->plans[0]->unitId = entry->unit->id;
      return entry;
   }
   // The types of all stacks are joined in order. The result shows the sequence of the orders but
   // not which stack holds which.
   static std::vector<S32> firstOrders(const UnitEntry& entry)
   {
      std::vector<S32> types;
      for (const OrderStack* stack : entry.plans[0]->edges[0]->stacks)
         for (const Order* order : stack->orders)
            types.push_back(order->type);
      return types;
   }
   // Returns the first reaction order's data by reference, so it must not be used after the plan
   // drops that order.
   static const ReactionData& reactionOf(const UnitEntry& entry)
   {
      for (const OrderStack* stack : entry.plans[0]->edges[0]->stacks)
         for (const Order* order : stack->orders)
            if (order->type == OT_ReactionOrder)
               return static_cast<const ReactionOrder*>(order)->reaction;
      // ADD_FAILURE records the failure without leaving the function, so a static empty value
      // gives the returned reference something to refer to.
      static ReactionData none;
      ADD_FAILURE() << "no reaction order";
      return none;
   }
   std::string id(const UnitEntry& entry) const { return std::to_string(entry.unit->id); }
};

// The aware order is added to a plan that keeps its three edges. Both emerge methods put a
// reactivate order before the reaction, and the timed one is also seen to cut the plan down to its
// first edge.
TEST_F(UnitBehaviour, ReactionOrdersAtThePlanStart)
{
   UnitEntry* aware = walker();
   eval("prep.setGoToAIOnMadeAware(" + id(*aware) + ");");
   EXPECT_EQ(firstOrders(*aware), (std::vector<S32>{OT_ReactionOrder}));
   EXPECT_EQ(reactionOf(*aware).trigger, RT_BecomeGenerallyAware);
   EXPECT_EQ(reactionOf(*aware).action, SRA_GoToAI);
   EXPECT_EQ(aware->plans[0]->edges.size(), 3u); // not cut

   UnitEntry* timed = walker();
   eval("prep.setUnitEmergeAfterTime(" + id(*timed) + ", 12.5);");
   EXPECT_EQ(timed->plans[0]->edges.size(), 1u);
   EXPECT_EQ(firstOrders(*timed), (std::vector<S32>{OT_ReactivateOrder, OT_ReactionOrder}));
   EXPECT_EQ(reactionOf(*timed).trigger, RT_TimePassed);
   // 12.5 has an exact binary form, so comparing for equality holds here and after the level file
   // is read back.
   EXPECT_EQ(reactionOf(*timed).float1, 12.5f);

   zone("mml_shrunkQuadrant_1", 0, 0, 100, 100);
   zone("mml_shrunkQuadrant_2", 100, 0, 100, 100);
   zone("mml_CentralZone", 50, 50, 100, 100);
   UnitEntry* zoned = walker();
   eval("prep.setUnitEmergeEnemyEnterRandomZone(" + id(*zoned) + ");");
   EXPECT_EQ(firstOrders(*zoned), (std::vector<S32>{OT_ReactivateOrder, OT_ReactionOrder}));
   EXPECT_EQ(reactionOf(*zoned).trigger, RT_EnemyIsInZone);
   // A std::string must not be built from a null pointer, so a missing zone name becomes an empty
   // text and fails the check below.
   const std::string zone = reactionOf(*zoned).zoneName ? reactionOf(*zoned).zoneName : "";
   // Which zone is drawn is left open, so each of the three candidates passes.
   EXPECT_TRUE(zone == "mml_shrunkQuadrant_1" || zone == "mml_shrunkQuadrant_2" || zone == "mml_CentralZone") << zone;
}

// The emerge orders go into the level file with the plan and come back as they were written.
TEST_F(UnitBehaviour, EmergeOrdersSurviveTheLevelFile)
{
   UnitEntry* timed = unit(1, 100, 100, datablock("emergeData"));
   timed->plans[0] = GameTest::stayMoveStayPlan(Point2F(100, 100), Point2F(300, 100));
   timed->plans[0]->unitId = timed->unit->id;
   const S32 unitId = timed->unit->id;
   eval("prep.setUnitEmergeAfterTime(" + id(*timed) + ", 12.5);");
   // Checking the plan before saving separates a badly built plan from a fault in writing or
   // reading the file.
   ASSERT_STREQ(timed->plans[0]->findMalformation(), nullptr);
   GameVolume volume{false};
   const std::string path = "game:/emerge.enc";
   ASSERT_TRUE(encounter->saveTo(path.c_str()));
   StrongRefPtr<Encounter> back(new Encounter());
   ASSERT_TRUE(back->loadFrom(path.c_str(), false, false));
   // The loaded encounter has entries of its own, so the unit is found again by id and not through
   // the old pointer.
   const UnitEntry* entry = back->findUnitEntry(unitId);
   ASSERT_NE(entry, nullptr);
   EXPECT_EQ(entry->plans[0]->edges.size(), 1u);
   EXPECT_EQ(firstOrders(*entry), (std::vector<S32>{OT_ReactivateOrder, OT_ReactionOrder}));
   EXPECT_EQ(reactionOf(*entry).trigger, RT_TimePassed);
   EXPECT_EQ(reactionOf(*entry).action, SRA_GoToAI);
   EXPECT_EQ(reactionOf(*entry).float1, 12.5f);
}

TEST_F(UnitBehaviour, RefusalsAndTheConfluxZone)
{
   UnitEntry* entry = walker();
   struct Row
   {
      const char* call;
      std::string line;
   } rows[] = {
       {"prep.setUnitEmergeAfterTime(999, 3);", "setUnitEmergeAfterTime: could not find unit with id 999"},
       {"prep.setUnitEmergeEnemyEnterRandomZone(999);", "setUnitEmergeEnemyEnterRandomZone: could not find unit"},
       // No quadrant and no central zone: nothing to draw from.
       {"prep.setUnitEmergeEnemyEnterRandomZone(UNIT);", "setUnitEmergeEnemyEnterRandomZone: no zone to emerge on"},
       {"prep.setConfluxNodeTrigger(nothing);", "setConfluxNodeTrigger: could not find trigger with name " + ConsoleTest::spelling("nothing")},
       {"isTeamLotDeployed(1);", "ERROR: isTeamLotDeployed: no missionLot"},
   };
   for (const Row& row : rows)
   {
      // The walker's id is known only at run time, so the UNIT mark in a row is replaced in a copy
      // of the call.
      std::string call = row.call;
      const size_t at = call.find("UNIT");
      if (at != std::string::npos)
         call.replace(at, 4, id(*entry));
      VL2Test::ConsoleCapture console;
      eval(call);
      EXPECT_TRUE(console.contains(row.line)) << call;
   }
   // The row with the real unit matters here: with no zone to draw from, the method must give up
   // before it adds orders or cuts the plan, so the three edges and the empty first edge remain.
   EXPECT_TRUE(entry->plans[0]->edges[0]->stacks.empty());
   EXPECT_EQ(entry->plans[0]->edges.size(), 3u);

   eval("prep.setGoToAIOnMadeAware(999);"); // no such unit: nothing, no message
   GameTrigger* conflux = zone("conflux_a", 0, 0, 10, 10);
   eval("prep.setConfluxNodeTrigger(conflux_a);");
   EXPECT_EQ(levelGenStateOf(*script).complexRecurse.confluxNodeTrigger, conflux);
   encounter->deleteTriggersNamed("conflux_a");
   // Deleting the zone also clears the stored pointer, so later level generation steps cannot
   // follow it to a zone that is gone.
   EXPECT_EQ(levelGenStateOf(*script).complexRecurse.confluxNodeTrigger, nullptr);
}
} // namespace UnitBehaviourTest
