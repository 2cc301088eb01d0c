#pragma once

// A reaction registered on a unit: the description its order carried, with names resolved, and what
// happened to it since. Plans are shared and never written during play, so the orders a reaction
// takes out of the normal flow are not marked in the plan: the reaction keeps where its order
// stands (the plan, edge, stack and order index) and how many orders behind it it took, and plan
// execution passes over those orders as it passes over disabled ones. A copy of the unit copies its
// reactions with it.

#include "core/util/refBase.h"
#include "game/plans/orders/reactionOrders.h"
#include "game/plans/plan.h"
#include "math/mPoint2.h"

struct UnitReaction
{
   /// A unit holds at most this many reactions, and a reaction at most this many taken orders.
   static constexpr S32 kMaxReactions = 16;
   static constexpr S32 kMaxTakenOrders = 16;

   /// The taken order of that index; null when the plan no longer has it.
   Order* takenOrder(S32 index) const;
   /// Whether the order at (edge, stack, order) of the plan is one this reaction took.
   bool takes(const Plan* inPlan, S32 edge, S32 stack, S32 order) const;
   /// Whether the reaction was registered by the order at that place.
   bool registeredBy(const Plan* inPlan, S32 edge, S32 stack, S32 order) const;

   ReactionData data;
   bool primed = false;
   bool fired = false;
   Point2F seenPos = Point2F(-1.0f, -1.0f);
   S32 index = -1;
   /// Where the registering order stands; no plan (and -1s) for an order run outside a plan.
   StrongRefPtr<Plan> plan;
   S32 sourceEdge = -1;
   S32 sourceStack = -1;
   S32 sourceOrder = -1;
   /// The orders right behind the source in its stack that the reaction took.
   S32 takenCount = 0;
};
