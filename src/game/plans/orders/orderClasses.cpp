// The table of order classes: for every type value with a class, how to build a new order and how
// to read one. The stack reader builds orders by type through it; types without a class (ten values
// that name retired kinds) have no reader, and a record holding one is refused.

#include "game/plans/order.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/orders/engagementOrders.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/orders/itemOrders.h"
#include "game/plans/orders/orderRecord.h"
#include "game/plans/orders/reactionOrders.h"
#include "game/plans/orders/unitStateOrders.h"

#include <array>

namespace
{
struct OrderClass
{
   Order* (*create)() = nullptr;
   Order* (*read)(OrderReader& reader) = nullptr;
};

template<class Kind> Order* createKind()
{
   return new Kind();
}

template<class Kind> Order* readKind(OrderReader& reader)
{
   return new Kind(reader);
}

template<class... Kinds> std::array<OrderClass, OT_Count> buildTable()
{
   static_assert(sizeof...(Kinds) == 81, "every order class has its place in the table");
   std::array<OrderClass, OT_Count> table{};
   ((table[Kinds::kOrderType] = OrderClass{&createKind<Kinds>, &readKind<Kinds>}), ...);
   return table;
}

const std::array<OrderClass, OT_Count>& orderClasses()
{
   static const std::array<OrderClass, OT_Count> table = buildTable<
       // aim and look
       SimpleAimOrder, CheckLocationOrder, MoveAimOrder, MoveAimDirectionOrder, CancelMoveAimOrder,
       FocusAimOrder, IndirectFireOrder, CheckLocationOrder2, MoveAimOrder2, MoveAimOrder3, MoveAimFocusOrder,
       // engagement, targeting and awareness
       EOSOrder, COSOrder, PrioritiseEnemyOrder, IgnoreEnemyOrder, UnprioritiseEnemyOrder,
       ClearPriorityListsOrder, AccuracyOrder, SOSOrder, MakeAwareOrder, AttackEnemyOrder, TargetEnemyOrder,
       SetMaxTargetDistanceOrder, OutOfRangeOrder, AddIgnoreZoneOrder, ClearIgnoreZonesOrder,
       AddTargetZoneOrder, EOAOrder, MakeUntargetableOrder, GoToAIEnemyWithinRadiusOrder, GambitOrder,
       PauseIfEngagedOrder, IgnoreGambitOrder, FocusGambitOrder, EOSAndStopOrder, IgnoreUnawareEnemiesOrder,
       IKillCivsOrder, IDontKillCivsOrder,
       // unit state, posture and activation
       DuckOrder, StandOrder, ProneOrder, ReturnToStartOrder, SetPESOrder, SetWalkingOrder, CannotSelectOrder,
       NormalFOVOrder, FOV180Order, FOV270Order, FOV360Order, DeactivateOrder, ReactivateOrder,
       CancelSideStatusOrder, CanGetBoxesOrder, SetSpeedOrder, JoinGoActiveGroupOrder, SuicideOrder,
       AnimateOrder, ExitOrder, RunAwayOrder, UnitAIOrder, MakeSideUnitOrder, CancelSideStatusAtTimeOrder,
       // flow, timing and scripts
       ReturnToPreviousSplitOrder, TAWOrder, SpawnerOrder, SplitOrder, RandomDecisionOrder, TurnBoundaryOrder,
       WaitUntilSeeEnemyOrder, ActionOrder, WaitOrder, CallTurnBreakOrder, SuspendTurnBreakOrder,
       SwapWithUnitOrder, ScriptEvalOrder,
       // items, panels and detonation
       HackPanelOrder, DetonateOrder, PickUpItemOrder, DropItemOrder,
       // reactions
       ReactionOrder, ClearReactionsOrder>();
   return table;
}
} // namespace

bool orderTypeHasClass(S32 type)
{
   return type >= 0 && type < OT_Count && orderClasses()[U32(type)].create != nullptr;
}

Order* createOrderOfType(S32 type)
{
   return orderTypeHasClass(type) ? orderClasses()[U32(type)].create() : nullptr;
}

Order* readOrderOfType(S32 type, Stream& stream, S32 version)
{
   if (!orderTypeHasClass(type))
   {
      stream.setStatus(Stream::IOError);
      return nullptr;
   }
   OrderReader reader(stream, version);
   Order* order = orderClasses()[U32(type)].read(reader);
   if (reader.ok())
      return order;
   delete order;
   stream.setStatus(Stream::IOError);
   return nullptr;
}
