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
