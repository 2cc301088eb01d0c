// Plans drawn from the plan-element pools without a device: which pieces a frame shows (lines,
// waypoint icons but the first, order icons), where the line of a unit's current edge starts, styles
// that select no pool, the dimmed pivot pass, pieces given back at the next frame, and the unit
// rules of the match's plan drawing.

#include "game/display/displayTestSupport.h"
#include "game/display/planElementRegistry.h"
#include "game/display/prefabFonts.h"
#include "game/encounter/gameCoordinates.h"
#include "game/match/turnState.h"
#include "game/plans/order.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class EmptyOrder : public Order
{
};

class PlanDisplayTest : public DisplayTest::DisplayFixture
{
protected:
   void SetUp() override
   {
      DisplayFixture::SetUp();
      PlanEditor::get().reset();
      manager->loadingPhaseFinished = true;
      // One prefab of one object for every piece type the plans use here.
      for (const auto& row : {std::pair<U32, const char*>{2, "WaypointPiece"},
                              {3, "LinePiece"},
                              {50, "IconPiece"},
                              {9, "ConnectorPiece"},
                              {60, "TargetLinePiece"},
                              {61, "TargetIconPiece"}})
      {
         Prefab* prefab = makePrefab(row.second);
         addChild<SceneObject>(prefab);
         manager->planElements()->typeAt(row.first)->setNames(gInternTable->intern(row.second),
                                                              gInternTable->intern(row.second),
                                                              gInternTable->intern(row.second));
      }
      state = new TurnState();
      manager->setTurnState(state);
      unit = addUnit(1, 1, Point2F(100, 100));
      plan = new Plan();
      const Point2F points[] = {Point2F(100, 100), Point2F(300, 100), Point2F(300, 300)};
      for (U32 i = 0; i < 3; i++)
      {
         if (i > 0)
         {
            PlanPosEdge* move = new PlanPosEdge();
            move->start.position = points[i - 1];
            move->end.position = points[i];
            plan->edges.push_back(move);
         }
         PlanTimeEdge* wait = new PlanTimeEdge();
         wait->start.position = points[i];
         plan->edges.push_back(wait);
      }
      icon = new EmptyOrder();
      icon->iconIndex = 50;
      OrderStack* stack = new OrderStack();
      stack->time = 0.0f;
      stack->percent = -1.0f;
      stack->orders.push_back(icon);
      plan->edges[2]->stacks.push_back(stack);
      unit->addPlan(plan);
      select(unit, plan);
   }
   void TearDown() override
   {
      releaseDrawnPlanPieces();
      PlanEditor::get().reset();
      manager->setTurnState(nullptr);
      DisplayFixture::TearDown();
   }
   GamePlayer* addUnit(S32 id, S32 team, const Point2F& at)
   {
      GamePlayer* made = new GamePlayer();
      made->id = id;
      made->team = team;
      made->setPosition(at);
      state->addUnit(made);
      return made;
   }
   static DynamicPrefabRecord glyphRecord(const char* typeName, const char* prefab)
   {
      DynamicPrefabRecord made;
      made.names[0] = gInternTable->intern(typeName);
      for (U32 i = 1; i < 4; i++)
         made.names[i] = gInternTable->intern(prefab);
      return made;
   }
   static void select(GamePlayer* who, Plan* which)
   {
      PlanSelection& selected = PlanEditor::get().selected;
      selected.unitId = who->id;
      selected.setPlan(which);
      selected.edge = which->edges[0];
   }
   /// The shown instances of a piece type's pool of the kind.
   U32 shown(U32 type, U32 kind)
   {
      return manager->planElements()->typeAt(type)->poolOfKind(kind)->inUse.size();
   }
   Point3F placeOf(U32 type, U32 kind, U32 index = 0)
   {
      PFXInstance* instance = manager->planElements()->typeAt(type)->poolOfKind(kind)->inUse[index];
      return instance->objects[0]->transformRef().getPosition();
   }

   StrongRefPtr<TurnState> state;
   GamePlayer* unit = nullptr;
   Plan* plan = nullptr;
   Order* icon = nullptr;
};

TEST_F(PlanDisplayTest, AFrameShowsLinesWaypointsButTheFirstAndOrderIcons)
{
   manager->drawPlans();
   // The editor's current plan of the selected unit on team 1 is drawn in style 1.
   EXPECT_EQ(shown(3, 1), 2u);
   EXPECT_EQ(shown(2, 1), 2u) << "the first waypoint has no icon";
   EXPECT_EQ(shown(50, 1), 1u);
   EXPECT_EQ(shown(9, 1), 1u) << "the connector from the stack to the icon";
   EXPECT_EQ(drawnPlanPieceCount(), 6u);
   // The first line, inset at both ends, sits at its midpoint 0.1 above the ground.
   const Point3F mid =
       (gameToWorldCoord(Point3F(100, 100, 0), true) + gameToWorldCoord(Point3F(300, 100, 0), true)) * 0.5f;
   const Point3F line = placeOf(3, 1);
   EXPECT_NEAR(line.x, mid.x, 1e-4f);
   EXPECT_NEAR(line.y, mid.y, 1e-4f);
   EXPECT_NEAR(line.z, 0.1f, 1e-5f);
   // The order icon sits in the stack's row and picking finds it there.
   PlanSelection picked;
   ASSERT_TRUE(plan->trySelecPlanElement(icon->iconPos, picked));
   EXPECT_EQ(picked.order, icon);

   // The next frame gives the pieces back before drawing again: nothing piles up.
   manager->drawPlans();
   EXPECT_EQ(shown(3, 1), 2u);
   EXPECT_EQ(drawnPlanPieceCount(), 6u);
}

TEST_F(PlanDisplayTest, TravelledEdgesAreSkippedAndTheLineStartsAtTheUnit)
{
   unit->plans.execInfos[0].currentEdgeID = 1;
   unit->setPosition(Point2F(250, 100));
   manager->drawPlans();
   EXPECT_EQ(shown(3, 1), 2u);
   EXPECT_EQ(shown(2, 1), 2u) << "both waypoints after the current edge";
   const Point2F at = unit->getPosition();
   const Point3F mid =
       (gameToWorldCoord(Point3F(at.x, at.y, 0), true) + gameToWorldCoord(Point3F(300, 100, 0), true)) * 0.5f;
   EXPECT_NEAR(placeOf(3, 1).x, mid.x, 1e-4f);
}

TEST_F(PlanDisplayTest, StylesThePoolsDoNotHoldDrawNothing)
{
   unit->team = 0;
   manager->drawPlans();
   EXPECT_EQ(drawnPlanPieceCount(), 0u);
   EXPECT_EQ(Plan::displayStyle(unit, plan, 0), 0);
   EXPECT_EQ(Plan::displayStyle(unit, plan, 1), 20);
}

TEST_F(PlanDisplayTest, ThePivotPassDimsWhatLiesOutsideTheRange)
{
   plan->pivotEdge = plan->edges[2]->asPlanTimeEdge();
   manager->drawPlans();
   // Pass 1 (style 21) draws edges 0 and 1 lowered; pass 2 (style 1) the range from the pivot on.
   EXPECT_EQ(shown(3, 21), 1u);
   EXPECT_NEAR(placeOf(3, 21).z, 0.0f, 1e-5f);
   EXPECT_EQ(shown(3, 1), 1u);
   EXPECT_EQ(shown(2, 1), 2u);
   EXPECT_EQ(shown(2, 21), 0u) << "the first drawn waypoint has no icon";
}

TEST_F(PlanDisplayTest, WhichUnitsPlansAreDrawn)
{
   GamePlayer* mate = addUnit(2, 1, Point2F(500, 500));
   GamePlayer* enemy = addUnit(3, 2, Point2F(700, 700));
   for (GamePlayer* other : {mate, enemy})
   {
      Plan* own = new Plan();
      PlanTimeEdge* first = new PlanTimeEdge();
      PlanPosEdge* move = new PlanPosEdge();
      move->start.position = other->getPosition();
      move->end.position = other->getPosition() + Point2F(100, 0);
      own->edges.push_back(first);
      own->edges.push_back(move);
      other->addPlan(own);
      other->showPlanDuringPlanning = true;
   }
   manager->drawPlans();
   EXPECT_EQ(shown(3, 21), 1u) << "the team mate's shown plan, in its on-selected style";
   EXPECT_EQ(shown(3, 12), 0u) << "never the other team's";
   EXPECT_EQ(shown(3, 22), 0u);

   PlanEditor::get().reset();
   manager->drawPlans();
   EXPECT_EQ(drawnPlanPieceCount(), 0u) << "no plan without a selected unit";
}
TEST_F(PlanDisplayTest, OrdersDrawConnectorsTargetLinesAndTargetIcons)
{
   // A second order aims at a point, a third at a unit that has died.
   GamePlayer* victim = addUnit(7, 2, Point2F(900, 900));
   victim->alive = false;
   OrderStack* stack = plan->edges[2]->stacks[0];
   Order* aimed = new EmptyOrder();
   aimed->iconIndex = 50;
   aimed->lineStyle = 60;
   aimed->targetIconIndex = 61;
   aimed->targetPoint = Point2F(500, 100);
   Order* atDead = new EmptyOrder();
   atDead->iconIndex = 50;
   atDead->lineStyle = 60;
   atDead->targetIsUnit = true;
   atDead->targetUnitId = 7;
   stack->orders.push_back(aimed);
   stack->orders.push_back(atDead);
   manager->drawPlans();
   EXPECT_EQ(shown(50, 1), 3u);
   EXPECT_EQ(shown(9, 1), 3u) << "one connector an icon";
   EXPECT_EQ(shown(60, 1), 1u) << "no line to a dead target";
   EXPECT_EQ(shown(61, 1), 1u);
   const Point3F target = placeOf(61, 1);
   const Point3F expected = gameToWorldCoord(Point3F(500, 100, 0.1f), true);
   EXPECT_NEAR(target.x, expected.x, 1e-4f);
   EXPECT_NEAR(target.y, expected.y, 1e-4f);
   // The line runs from the icon to the target: its midpoint lies halfway.
   const Point3F from = gameToWorldCoord(Point3F(aimed->iconPos.x, aimed->iconPos.y, 0), true);
   const Point3F line = placeOf(60, 1);
   EXPECT_NEAR(line.x, (from.x + expected.x) * 0.5f, 1e-4f);
   EXPECT_NEAR(line.y, (from.y + expected.y) * 0.5f, 1e-4f);

   victim->alive = true;
   manager->drawPlans();
   EXPECT_EQ(shown(60, 1), 2u);

   // With plan font 1 declared, each of the three icons shows its number, 1 to 3.
   for (const char* name : {"GlyphOne", "GlyphTwo", "GlyphThree"})
      addChild<SceneObject>(makePrefab(name));
   manager->registerDynamicPrefab(glyphRecord("PET_GlyphOne", "GlyphOne"));
   manager->registerDynamicPrefab(glyphRecord("PET_GlyphTwo", "GlyphTwo"));
   manager->registerDynamicPrefab(glyphRecord("PET_GlyphThree", "GlyphThree"));
   manager->planElements()->initTypes();
   eval("declarePrefabFont(1, \"49;PET_GlyphOne;50;PET_GlyphTwo;51;PET_GlyphThree\", 12);");
   manager->drawPlans();
   for (U32 glyph = 192; glyph < 195; glyph++)
      EXPECT_EQ(shown(glyph, 31), 1u) << glyph;
   clearPrefabFonts();
}
TEST_F(PlanDisplayTest, TheSelectedPointOfALineGetsAHandleAcrossIt)
{
   PlanSelection& selected = PlanEditor::get().selected;
   selected.edge = plan->edges[1];
   selected.percent = 0.5f;
   manager->drawPlans();
   // The connector of the order icon, then the handle at the middle of the first leg.
   ASSERT_EQ(shown(9, 1), 2u);
   const Point3F middle = gameToWorldCoord(Point3F(200, 100, 0), true);
   bool found = false;
   for (U32 i = 0; i < 2; i++)
   {
      const Point3F at = placeOf(9, 1, i);
      found = found || (std::fabs(at.x - middle.x) < 1e-4f && std::fabs(at.y - middle.y) < 1e-4f);
   }
   EXPECT_TRUE(found);
   selected.stack = plan->edges[1]->stacks.empty() ? nullptr : plan->edges[1]->stacks[0];
   PlanEditor::get().mouseOverSelected.edge = plan->edges[3];
   PlanEditor::get().mouseOverSelected.percent = 0.25f;
   manager->drawPlans();
   EXPECT_EQ(shown(9, 1), 3u) << "the hovered point of the second leg too";
}
} // namespace
