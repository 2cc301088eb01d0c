// The match editor's unit and panel commands of the planning screen: adding, editing and deleting
// units, adding panels, and what each does outside the editor.

#include "console/scriptEval.h"
#include "game/match/turnState.h"
#include "game/plans/planTestSupport.h"
#include "game/world/placedObjects.h"

using namespace PlanTest;

namespace
{
class PlanUnits : public PlanFixture
{
protected:
   void SetUp() override
   {
      PlanFixture::SetUp();
      manager->addPlayerData(datablock);
      manager->saveTurnStartState();
   }
   void TearDown() override
   {
      manager->mInEditor = false;
      manager->disableMostOrders = manager->disableOrders = false;
      PlanFixture::TearDown();
   }
   TurnState* running() const { return manager->getTurnState(); }
   GamePlayer* unitAt(const Point2F& point) const
   {
      for (GamePlayer* unit : running()->units)
         if (unit->getPosition() == point)
            return unit;
      return nullptr;
   }
};

TEST_F(PlanUnits, UnitsAreAddedEditedAndDeletedInTheEditor)
{
   // Outside the editor a unit needs the editing guard's consent; the editor goes without it.
   manager->disableOrders = true;
   Con::evaluateScript("addUnit(50, 60, 0, 1, \"planWalker\", \"\");");
   EXPECT_EQ(unitAt(Point2F(50, 60)), nullptr) << "the guard refuses";

   manager->mInEditor = true;
   manager->disableOrders = false;
   manager->disableMostOrders = true;
   Con::evaluateScript("addUnit(50, 60, 0, 1, \"planWalker\", \"\");");
   EXPECT_EQ(unitAt(Point2F(50, 60)), nullptr) << "orders are switched off";
   manager->disableMostOrders = false;

   Con::evaluateScript("addUnit(50, 60, 0, 2, \"planWalker\", \"scout\");");
   GamePlayer* added = unitAt(Point2F(50, 60));
   ASSERT_NE(added, nullptr);
   EXPECT_EQ(added->team, 2);
   ASSERT_NE(added->plans.getCurrentPlan(), nullptr) << "a new base plan";
   const S32 id = added->id;

   PlanEditor& editor = PlanEditor::get();
   editor.selectPlayer(added);
   Con::evaluateScript("editUnit(0, 1, \"planWalker\", \"renamed cantDeploy\");");
   EXPECT_EQ(added->team, 1);
   EXPECT_STREQ(added->nameString, "renamed cantDeploy");

   Con::evaluateScript("deleteSelectedUnit();");
   EXPECT_EQ(running()->findUnit(id), nullptr);
   EXPECT_EQ(editor.selected.unitId, -1);
   EXPECT_EQ(editor.selected.getPlan(), nullptr);
}

TEST_F(PlanUnits, DeletingTheSelectionTakesTheOrderThenTheUnitOfAStartOnlyPlan)
{
   manager->mInEditor = true;
   Con::evaluateScript("addUnit(50, 60, 0, 1, \"planWalker\", \"\");");
   GamePlayer* added = unitAt(Point2F(50, 60));
   ASSERT_NE(added, nullptr);
   const S32 id = added->id;
   PlanEditor& editor = PlanEditor::get();
   editor.selectPlayer(added);
   Con::evaluateScript("addDuckOrder();");
   Plan* plan = added->plans.getCurrentPlan();
   ASSERT_EQ(plan->edges.size(), 1u);
   ASSERT_EQ(plan->edges[0]->stacks.size(), 1u);
   ASSERT_NE(editor.selected.order, nullptr);

   // The selected order goes first; the unit stays.
   Con::evaluateScript("deleteCurrentSelection();");
   EXPECT_TRUE(plan->edges[0]->stacks.empty() || plan->edges[0]->stacks[0]->orders.empty());
   ASSERT_EQ(running()->findUnit(id), added);

   // With no order selected the start-only plan's unit goes, in the match editor only.
   manager->mInEditor = false;
   Con::evaluateScript("deleteCurrentSelection();");
   EXPECT_EQ(running()->findUnit(id), added) << "outside the editor the unit stays";
   EXPECT_EQ(plan->edges.size(), 1u);
   manager->mInEditor = true;
   Con::evaluateScript("deleteCurrentSelection();");
   EXPECT_EQ(running()->findUnit(id), nullptr);
   EXPECT_EQ(editor.selected.unitId, -1);
}

TEST_F(PlanUnits, PanelsAreAddedInTheEditorOnly)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
   givePlan(unit, {timeEdge(Point2F(100, 100), 0.0f)});
   PlanEditor& editor = PlanEditor::get();
   editor.selectPlayer(unit);
   auto panels = [this]
   {
      std::vector<const Panel*> found;
      for (const ObjectBase* object : running()->objects)
         if (const Panel* panel = dynamic_cast<const Panel*>(object))
            found.push_back(panel);
      return found;
   };
   editor.addPanelHere(Point2F(300, 300), 2500.0f, "gate");
   EXPECT_TRUE(panels().empty()) << "outside the editor";
   manager->mInEditor = true;
   editor.addPanelHere(Point2F(300, 300), 2500.0f, "gate");
   ASSERT_EQ(panels().size(), 1u);
   EXPECT_EQ(panels()[0]->getPosition(), Point2F(300, 300));
   EXPECT_EQ(panels()[0]->hackTime, 2500.0f);
   EXPECT_STREQ(panels()[0]->panelName, "gate");
}
} // namespace

namespace
{
// A unit the match deletes from the running turn leaves no editor selection naming it; selections
// of other units stay.
TEST_F(PlanUnits, ADeletedUnitLeavesNoSelectionNamingIt)
{
   GamePlayer* gone = addUnit(7, 1, Point2F(10, 10));
   GamePlayer* kept = addUnit(8, 1, Point2F(50, 10));
   Plan* gonePlan = givePlan(gone, {timeEdge(Point2F(10, 10), 0.0f)});
   Plan* keptPlan = givePlan(kept, {timeEdge(Point2F(50, 10), 0.0f)});
   PlanEditor& editor = PlanEditor::get();
   editor.selected.unitId = 7;
   editor.selected.setPlan(gonePlan);
   editor.storedSelection = editor.selected;
   editor.lastAddedOrder = editor.selected;
   editor.mouseOverSelected.unitId = 8;
   editor.mouseOverSelected.setPlan(keptPlan);
   ASSERT_TRUE(manager->queueDelete(gone));
   manager->processDeleteList();
   EXPECT_EQ(running()->findUnit(7), nullptr);
   for (const PlanSelection* selection : {&editor.selected, &editor.storedSelection, &editor.lastAddedOrder})
   {
      EXPECT_EQ(selection->unitId, -1);
      EXPECT_EQ(selection->getPlan(), nullptr);
   }
   EXPECT_EQ(editor.mouseOverSelected.unitId, 8);
   EXPECT_EQ(editor.mouseOverSelected.getPlan(), keptPlan);
}
} // namespace

namespace
{
std::vector<S32> idsOf(const TurnState* state)
{
   std::vector<S32> ids;
   for (const GamePlayer* unit : state->units)
      ids.push_back(unit->id);
   return ids;
}

// The campaign's commands: a unit added without the editor's checks, its attributes set, and the
// selected unit deleted outside the editor.
TEST_F(PlanUnits, TheCampaignAddsAndDeletesUnitsWithoutTheEditor)
{
   Con::evaluateScript("addUnitSP(70, 80, 0, 2, \"planWalker\", \"scout\");");
   GamePlayer* added = unitAt(Point2F(70, 80));
   ASSERT_NE(added, nullptr);
   EXPECT_EQ(added->team, 2);
   EXPECT_STREQ(added->nameString, "scout");
   Con::evaluateScript("addUnitSP(1, 2, 0, 2, \"noSuchData\", \"\");");
   EXPECT_EQ(unitAt(Point2F(1, 2)), nullptr);

   PlanEditor& editor = PlanEditor::get();
   editor.selectPlayer(added);
   Con::evaluateScript("setSelectedUnitAtt(\"sentry*90\");");
   EXPECT_STREQ(added->nameString, "sentry*90");
   EXPECT_STREQ(added->unitName, "sentry");

   const S32 id = added->id;
   Con::evaluateScript("deleteSelectedUnitCampaign();");
   EXPECT_EQ(running()->findUnit(id), nullptr);
   EXPECT_EQ(editor.selected.unitId, -1);
}

// Deleting a team renumbers the next unit from 1 (team 1) or 50 (any other team); deleting every
// unit waits for the match's next pass over its deletions.
TEST_F(PlanUnits, TeamsAndAllUnitsAreDeleted)
{
   addUnit(3, 1, Point2F(10, 10));
   addUnit(4, 2, Point2F(20, 10));
   addUnit(5, 2, Point2F(30, 10));
   Con::evaluateScript("deleteAllUnitsForTeam(2);");
   EXPECT_EQ(idsOf(running()), std::vector<S32>({3}));
   EXPECT_EQ(manager->peekNextObjectId(), 50);
   Con::evaluateScript("deleteAllUnitsForTeam(1);");
   EXPECT_TRUE(running()->units.empty());
   EXPECT_EQ(manager->peekNextObjectId(), 1);

   addUnit(6, 1, Point2F(10, 10));
   addUnit(7, 2, Point2F(20, 10));
   Con::evaluateScript("deleteAllUnits();");
   EXPECT_EQ(idsOf(running()).size(), 2u) << "still there until the deletions are processed";
   manager->processDeleteList();
   EXPECT_TRUE(running()->units.empty());
}

// The object nearest the point within 40 units goes; units never do.
TEST_F(PlanUnits, TheObjectNearestThePointIsDeleted)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
   givePlan(unit, {timeEdge(Point2F(100, 100), 0.0f)});
   manager->mInEditor = true;
   PlanEditor& editor = PlanEditor::get();
   editor.selectPlayer(unit);
   editor.addPanelHere(Point2F(130, 100), 100.0f, "near");
   editor.addPanelHere(Point2F(110, 100), 100.0f, "nearer");
   editor.addPanelHere(Point2F(300, 300), 100.0f, "far");
   auto names = [this]
   {
      std::string text;
      for (const ObjectBase* object : running()->objects)
         if (const Panel* panel = dynamic_cast<const Panel*>(object))
            text += std::string(panel->panelName) + " ";
      return text;
   };
   ASSERT_EQ(names(), "near nearer far ");
   Con::evaluateScript("deleteObjectHere(100, 100);");
   EXPECT_EQ(names(), "near far ");
   Con::evaluateScript("deleteObjectHere(200, 200);");
   EXPECT_EQ(names(), "near far ") << "nothing within 40";
   EXPECT_NE(running()->findUnit(1), nullptr);
   Con::evaluateScript("addPanel(50, 60, 750, \"gate\");");
   EXPECT_EQ(names(), "near far gate ");
}

// A plan is cut back to its first edge and renamed.
TEST_F(PlanUnits, APlanKeepsItsFirstEdgeAndTakesAName)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
   Plan* plan =
       givePlan(unit, {timeEdge(Point2F(100, 100), 0.0f), posEdge(Point2F(100, 100), Point2F(200, 100)),
                       timeEdge(Point2F(200, 100), 0.0f)});
   PlanEditor& editor = PlanEditor::get();
   editor.selectPlayer(unit);
   Con::evaluateScript("changeSelectedPlanName(\"Flank\");");
   EXPECT_EQ(VL2Test::lowerCase(plan->name), "flank");
   Con::evaluateScript("newPlanForThisPlayer();");
   EXPECT_EQ(plan->edges.size(), 1u);
}
} // namespace

namespace
{
// Every selectable unit's plan goes back to its fixed part; a plan the drag has selected stays.
TEST_F(PlanUnits, AllCurrentPlansAreClearedForSelectableUnits)
{
   manager->mInEditor = true;
   GamePlayer* first = addUnit(1, 1, Point2F(100, 100));
   GamePlayer* second = addUnit(2, 1, Point2F(300, 100));
   Plan* firstPlan =
       givePlan(first, {timeEdge(Point2F(100, 100), 0.0f), posEdge(Point2F(100, 100), Point2F(200, 100)),
                        timeEdge(Point2F(200, 100), 0.0f)});
   Plan* secondPlan =
       givePlan(second, {timeEdge(Point2F(300, 100), 0.0f), posEdge(Point2F(300, 100), Point2F(300, 200)),
                         timeEdge(Point2F(300, 200), 0.0f)});
   PlanEditor& editor = PlanEditor::get();
   editor.selectedThisDrag = true;
   Con::evaluateScript("clearAllCurrentPlans();");
   EXPECT_EQ(firstPlan->edges.size(), 3u) << "nothing while a drag selected";
   editor.selectedThisDrag = false;
   Con::evaluateScript("clearAllCurrentPlans();");
   EXPECT_EQ(firstPlan->edges.size(), 1u);
   EXPECT_EQ(secondPlan->edges.size(), 1u);
}

// Clearing first takes the match back to the turn start when the last seek went more than a tick
// past it, even while a drag's selection keeps the plans as they are.
TEST_F(PlanUnits, ClearingAllPlansSeeksBackToTheTurnStartFirst)
{
   manager->mInEditor = true;
   GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
   Plan* plan =
       givePlan(unit, {timeEdge(Point2F(100, 100), 0.0f), posEdge(Point2F(100, 100), Point2F(200, 100)),
                       timeEdge(Point2F(200, 100), 0.0f)});
   PlanEditor& editor = PlanEditor::get();
   const struct
   {
      F32 seekTo;
      F32 after;
   } cases[] = {{64.0f, 0.0f}, {32.0f, 32.0f}};
   for (const auto& entry : cases)
   {
      SCOPED_TRACE(entry.seekTo);
      manager->setPlaybackTime(0.0f);
      manager->setPlaybackTime(entry.seekTo);
      ASSERT_EQ(manager->playbackTime, entry.seekTo);
      editor.selectedThisDrag = true;
      Con::evaluateScript("clearAllCurrentPlans();");
      editor.selectedThisDrag = false;
      EXPECT_EQ(manager->playbackTime, entry.after);
      EXPECT_EQ(manager->lastSeekTime(), entry.after);
      EXPECT_EQ(plan->edges.size(), 3u) << "nothing cleared while a drag selected";
   }
}

// Past the first turn a cleared plan ends by undoing the aim and the crouch left from the turn
// before, when its end still lies in this turn's part; a plan made at the start of the turn counts
// as that while it has a single edge.
TEST_F(PlanUnits, ClearedPlansUndoTheAimAndTheCrouchOfTheTurnBefore)
{
   manager->mInEditor = true;
   manager->turnStartTime = 100.0f;
   GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
   unit->aimMode = 1;
   unit->stance = 1;
   for (const bool madeAtTurnStart : {true, false})
   {
      SCOPED_TRACE(madeAtTurnStart ? "made at turn start" : "made in the editor");
      Plan* plan = givePlan(unit, {timeEdge(Point2F(100, 100), 0.0f)});
      plan->startsAtTurnStart = madeAtTurnStart;
      Con::evaluateScript("clearAllCurrentPlans();");
      ASSERT_EQ(plan->edges.size(), 1u);
      std::vector<S32> types;
      for (const OrderStack* stack : plan->edges.last()->stacks)
         for (const Order* order : stack->orders)
            types.push_back(order->type);
      EXPECT_EQ(types, (std::vector<S32>{OT_StandOrder, OT_CancelMoveAimOrder}))
          << "each put first in the stack at the end";
   }
}
} // namespace
