// What the reaction orders do when execution reaches them: the unit keeps the reactions.

#include "game/plans/orders/reactionOrders.h"
#include "game/world/gamePlayer.h"

void ReactionOrder::execute(PlanExecInfo& info, GamePlayer* unit)
{
   if (unit)
      unit->addReaction(reaction, info);
}

void ClearReactionsOrder::execute(PlanExecInfo&, GamePlayer* unit)
{
   if (unit)
      unit->clearReactions();
}
