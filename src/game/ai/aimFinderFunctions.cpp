// Script face of the aim finders: test functions that aim the plan editor's selected unit from its
// selection with the match's planner.

#include "console/console.h"
#include "game/ai/aimFinder.h"
#include "game/ai/charon.h"
#include "game/ai/goodMoveAimTarget.h"
#include "game/ai/grid.h"
#include "game/ai/gridPathSearch.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"

namespace
{
/// The match's planner and current turn; null, after an error line, when either is missing.
bool matchPlannerAndTurn(const char* function, Charon*& planner, TurnState*& state)
{
   // The planner comes from Charon itself and only the turn comes from the match manager, so
   // either can be missing without the other. Both outputs are assigned even on failure and are
   // usable only after a true return.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   planner = Charon::matchPlanner();
   state = manager ? manager->getTurnState() : nullptr;
   if (planner && state)
      return true;
   Con::errorPrintf("%s - no planner or no current turn", function);
   return false;
}

// Without a match or a zone trigger the result is an empty rectangle at the origin, not an error.
RectF gameZoneRect()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   GameTrigger* zone = manager ? manager->gameZoneTrigger() : nullptr;
   return zone ? zone->rect : RectF(0.0f, 0.0f, 0.0f, 0.0f);
}
} // namespace

ConsoleFunction(testGetGoodMoveAimTarget, void, 1, 1, "")
{
   PlanSelection& selection = PlanEditor::get().selected;
   GamePlayer* unit = selection.getUnit();
   if (!unit)
   {
      Con::errorPrintf("no player selected");
      return;
   }
   MoveAimOrder3* order = orderAs<MoveAimOrder3>(selection.order);
   if (!order || !selection.edge)
   {
      Con::errorPrintf("no move aim order selected");
      return;
   }
   Charon* planner = nullptr;
   TurnState* state = nullptr;
   if (!matchPlannerAndTurn("testGetGoodMoveAimTarget", planner, state))
      return;
   // A successful entry has to be paired with releaseEntry at the end. Any return added between
   // the two would leave the planner held.
   if (!planner->tryEntry("testGetGoodMoveAimTarget"))
      return;
   planner->gameZoneRect = gameZoneRect();
   const Point2F from = selection.edge->getStartWaypoint().position;
   // The order stores its point as an offset from the edge's start: a start of (100, 50) with
   // offset (10, 0) asks about (110, 50).
   const Point2F target = getGoodMoveAimTarget(*planner, *unit, *state, from, from + order->offset, false);
   if (Plan* plan = unit->plans.getFirstPlan())
      plan->insertOrder(new MoveAimOrder2(target), selection, -1, false);
   planner->releaseEntry();
}

namespace
{
/// The body of testFindGoodAimPosition, run while the caller holds the planner.
void findGoodAimPosition(Charon* planner, TurnState* state)
{
   // The static outlives the call, so the first call rebuilds the grid and later ones do so only
   // when the planner has none.
   static bool gridMade = false;
   if (!gridMade || !planner->grid)
   {
      gridMade = true;
      gNeedToRedoNavNodesAndGrid = true;
      planner->prepareGridForPathfinding();
   }
   Grid& grid = *planner->grid;
   // Nothing here reads what these searches return, so only what they leave in the grid matters.
   // The aim finder below is given the planner and therefore takes the grid's team distances as
   // current.
   for (GamePlayer* unit : state->units)
      findGridPath(unit->getPosition(), Point2F(-1.0f, -1.0f), grid, nullptr, true, unit->team, nullptr);
   F32 distance = 0.0f;
   findGridPath(Point2F(1849.0f, 2690.0f), Point2F(2159.0f, 2262.0f), grid, &distance, false, -1, nullptr);
   Con::normalPrintf("super fast path find: %f", F64(distance));

   PlanSelection& selection = PlanEditor::get().selected;
   GamePlayer* unit = selection.getUnit();
   // Returning early here still releases the planner, because the caller does that after this
   // function ends.
   if (!unit)
      return;
   const Point2F position = unit->getPosition();
   Con::normalPrintf("Player pos: %f %f", F64(position.x), F64(position.y));
   Point2F aim;
   F32 score = 0.0f;
   findGoodAimDirectionForPosition(aim, position, *state, Point2F(0.0f, 0.0f), false, Vector<Point2F>(),
                                   unit->team, unit, 0.0f, score, gameZoneRect(), planner);
   // Without a selected plan the aim point is dropped and only the score is printed.
   if (Plan* plan = selection.getPlan())
      plan->addOrderAtEnd(new MoveAimFocusOrder(aim));
   Con::normalPrintf("Score of this: %f", F64(score));
}
} // namespace

ConsoleFunction(testFindGoodAimPosition, void, 1, 1, "")
{
   Charon* planner = nullptr;
   TurnState* state = nullptr;
   if (!matchPlannerAndTurn("testFindGoodAimPosition", planner, state))
      return;
   if (!planner->tryEntry("testFindGoodAimPosition"))
      return;
   findGoodAimPosition(planner, state);
   planner->releaseEntry();
}
