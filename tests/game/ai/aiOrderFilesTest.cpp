// The orders the planner writes into plans, travelling in a peer's turn file through collation,
// loading and play. With VL2_AI_ORDER_SEEDS_OUT set to a folder, each peer file is also copied
// there: they are the turn-file fuzz target's seeds for these orders.

#include "core/gameVolume.h"
#include "game/gameTestSupport.h"
#include "game/match/turnFileTrial.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/orders/engagementOrders.h"
#include "game/plans/orders/unitStateOrders.h"
#include "support/testSupport.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace
{
// Each case goes through two separate checks: the peer file is loaded on its own to count the
// order, then the manager is cleared and the same file is collated with the local side's file and
// played. The fixture supplies the walker datablock, the cleanup and the counting.
class AIOrderFiles : public GameTest::ManagerFixture
{
protected:
   void SetUp() override
   {
      GameTest::ManagerFixture::SetUp();
      GamePlayerData* datablock = TurnFileTrial::registerWalker();
      ASSERT_NE(datablock, nullptr);
      Sim::rootGroup()->addObject(datablock);
   }
   void TearDown() override
   {
      // The manager lets go of the encounter and match before the base fixture takes its own
      // set-up down.
      manager->setEncounter(nullptr);
      manager->resetMatch(false, nullptr);
      GameTest::ManagerFixture::TearDown();
   }

   /// The orders of the type in the plans of the unit of the loaded file.
   S32 countOrders(TurnState& state, S32 unitId, S32 type) const
   {
      const GamePlayer* unit = state.findUnit(unitId);
      // Only the unit's first plan is searched. A missing unit or plan counts as 0, so the
      // caller's comparison with 1 fails instead of a null being read.
      const Plan* plan = unit ? unit->plans.getFirstPlan() : nullptr;
      S32 count = 0;
      if (plan)
         for (const PlanEdge* edge : plan->edges)
            for (const OrderStack* stack : edge->stacks)
               for (const Order* order : stack->orders)
                  count += order->type == type ? 1 : 0;
      return count;
   }

   GameVolume volume{false};
};

TEST_F(AIOrderFiles, EveryPlannerOrderTravelsInAPeerFile)
{
   const struct
   {
      const char* name;
      // A factory rather than an order, so each order is created only when its case writes its
      // file.
      std::function<Order*()> make;
      S32 type;
   } cases[] = {
       {"moveAim2", [] { return new MoveAimOrder2(Point2F(700, 400), true); }, OT_MoveAimOrder2},
       {"moveAimFocus", [] { return new MoveAimFocusOrder(Point2F(600, 500)); }, OT_MoveAimFocusOrder},
       {"cancelMoveAim", [] { return new CancelMoveAimOrder(); }, OT_CancelMoveAimOrder},
       {"duck", [] { return new DuckOrder(); }, OT_DuckOrder},
       {"stand", [] { return new StandOrder(); }, OT_StandOrder},
       {"indirectFire", [] { return new IndirectFireOrder(Point2F(900, 300), true); }, OT_IndirectFireOrder},
       {"eoa", [] { return new EOAOrder(true); }, OT_EOAOrder},
       {"cancelSideStatusAtTime", [] { return new CancelSideStatusAtTimeOrder(5000.0f); },
        OT_CancelSideStatusAtTimeOrder},
   };
   // The local side's file carries no extra order and serves every case; the peer file is
   // rewritten for each.
   ASSERT_TRUE(TurnFileTrial::writeSideFile("game:/local.enc", 1));
   const char* seedsOut = std::getenv("VL2_AI_ORDER_SEEDS_OUT");
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      ASSERT_TRUE(TurnFileTrial::writeSideFile("game:/peer.enc", 2, c.make()));
      TurnState* loaded = manager->loadEncounterFile("game:/peer.enc", false);
      ASSERT_NE(loaded, nullptr);
      // Holds a reference to the loaded state until the end of the pass, past the manager's reset
      // below.
      StrongRefPtr<TurnState> hold(loaded);
      // Exactly 1 catches an order lost on the way (0) as well as one written or read twice (2).
      EXPECT_EQ(countOrders(*loaded, 20, c.type), 1);
      manager->setEncounter(nullptr);
      manager->resetMatch(false, nullptr);
      EXPECT_EQ(TurnFileTrial::playPeerFile(*manager, "game:/local.enc", "game:/peer.enc", "game:/out.enc"),
                TurnFileTrial::Outcome::Played);
      // Copied within the pass, since the next case overwrites peer.enc; the duck case, for
      // example, becomes aiOrder_duck.enc.
      if (seedsOut)
      {
         std::ifstream in(volume.native("peer.enc"), std::ios::binary);
         std::ofstream out(std::string(seedsOut) + "/aiOrder_" + c.name + ".enc", std::ios::binary);
         out << in.rdbuf();
      }
   }
}
} // namespace
