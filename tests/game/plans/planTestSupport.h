#pragma once

// A running turn with walking units for the plan tests, an order that records when it runs, and
// builders of small plans.

#include "console/console.h"
#include "console/scriptEval.h"
#include "console/simSet.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameTestSupport.h"
#include "game/plans/order.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <memory>
#include <string>
#include <vector>

namespace PlanTest
{
/// Appends its label to a shared log when it runs; holds the plan for 'holdTicks' checks.
class RecordingOrder : public Order
{
public:
   RecordingOrder(std::vector<std::string>* runLog, const std::string& name, S32 holdTicks = 0)
       : log(runLog), label(name), hold(holdTicks)
   {
      type = OT_ActionOrder;
   }
   void execute(PlanExecInfo&, GamePlayer*) override { log->push_back(label); }
   bool isFinished(PlanExecInfo&, GamePlayer*) override { return hold-- <= 0; }
   void tickDuring(PlanExecInfo&, GamePlayer*) override { log->push_back(label + " during"); }

   std::vector<std::string>* log;
   std::string label;
   S32 hold;
};

inline std::vector<Order*> ordersOf(const OrderStack* stack)
{
   return std::vector<Order*>(stack->orders.begin(), stack->orders.end());
}

inline PlanTimeEdge* timeEdge(const Point2F& at, F32 duration)
{
   PlanTimeEdge* edge = new PlanTimeEdge();
   edge->start.position = at;
   edge->duration = duration;
   return edge;
}

inline PlanPosEdge* posEdge(const Point2F& from, const Point2F& to)
{
   PlanPosEdge* edge = new PlanPosEdge();
   edge->start.position = from;
   edge->end.position = to;
   return edge;
}

/// A new stack at the place (a time on a time edge, a fraction on a movement edge) with the orders.
inline OrderStack* addStack(PlanEdge* edge, F32 place, std::initializer_list<Order*> orders)
{
   OrderStack* stack = new OrderStack();
   stack->time = edge->isTimeEdge() ? place : -1.0f;
   stack->percent = edge->isTimeEdge() ? -1.0f : place;
   for (Order* order : orders)
      stack->orders.push_back(order);
   edge->stacks.push_back(stack);
   return stack;
}

/// What the script stubs of a test logged into $editorLog so far; the log starts again empty.
inline std::string takeEditorLog()
{
   std::string text = Con::evaluateScript("return $editorLog;");
   Con::evaluateScript("$editorLog = \"\";");
   return text;
}

class PlanFixture : public GameTest::WalkerFixture
{
protected:
   PlanFixture() : WalkerFixture("planWalker") {}

   void SetUp() override
   {
      GameTest::WalkerFixture::SetUp();
      PlanEditor::get().reset();
   }
   void TearDown() override
   {
      PlanEditor::get().reset();
      GameTest::WalkerFixture::TearDown();
   }

   /// A new plan given to the unit as its current one.
   Plan* givePlan(GamePlayer* unit, std::initializer_list<PlanEdge*> edges)
   {
      Plan* plan = new Plan();
      plan->name = gInternTable->intern("fixturePlan");
      plan->team = unit->team;
      for (PlanEdge* edge : edges)
         plan->edges.push_back(edge);
      unit->addPlan(plan);
      return plan;
   }

   /// Points the plan editor's selection at the stack's first order of the unit's plan.
   static void selectFirstOrder(GamePlayer* unit, Plan* plan, PlanEdge* edge, OrderStack* stack)
   {
      PlanSelection& selection = PlanEditor::get().selected;
      selection.unitId = unit->id;
      selection.setPlan(plan);
      selection.edge = edge;
      selection.stack = stack;
      selection.order = stack->orders[0];
   }

   /// Script functions for every "debugScript..." hook, each appending its name to $hookLog.
   void recordHooks()
   {
      static const char* const names[] = {"debugScriptPlanTickStart",        "debugScriptPlanAlreadyFinished",
                                          "debugScriptPlanNotFollowingPlan", "debugScriptEdgeFinished",
                                          "debugScriptEdgeDidntFinish",      "debugScriptFinishedPlanTick",
                                          "debugScriptStartTimeEdge",        "debugScriptStartPosEdge"};
      for (const char* name : names)
         Con::evaluateScript((std::string("function ") + name +
                              "(%team, %number, %x, %y) { $hookLog = $hookLog @ \"" + name + " \"; }")
                                 .c_str());
      Con::evaluateScript("$hookLog = \"\";");
      manager->mDebugCallScriptTickState = true;
   }
   static std::string takeHooks()
   {
      std::string text = Con::evaluateScript("return $hookLog;");
      Con::evaluateScript("$hookLog = \"\";");
      return text;
   }

   std::vector<std::string> runLog;
};
} // namespace PlanTest
