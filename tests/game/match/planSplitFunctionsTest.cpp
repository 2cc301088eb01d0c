#include "console/consoleTestSupport.h"
#include "game/ai/pather.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/plans/planTestSupport.h"
#include "game/world/gameTerrain.h"
#include "support/testSupport.h"

using namespace PlanTest;

namespace
{
class PlanSplits : public PlanFixture
{
protected:
   void SetUp() override
   {
      PlanFixture::SetUp();
      unit = addUnit(4, 1, Point2F(100, 100));
      Plan* base = givePlan(unit, {timeEdge(Point2F(100, 100), 0.0f)});
      base->name = gInternTable->intern("namedBase");
      for (const char* name : {"left", "right"})
      {
         Plan* split = givePlan(unit, {timeEdge(Point2F(300, 100), 0.0f)});
         split->name = gInternTable->intern(name);
      }
      unit->setCurrentPlan(0);
      PlanEditor::get().selected.unitId = unit->id;
      PlanEditor::get().selected.setPlan(base);
   }
   static std::string eval(const std::string& text)
   {
      return Con::evaluateScript(("return " + text).c_str());
   }

   GamePlayer* unit = nullptr;
};

TEST_F(PlanSplits, NamesCountsAndSelection)
{
   EXPECT_EQ(eval("cGetNSplits();"), "3");
   EXPECT_EQ(eval("cGetNthSplitName(0);"), "BasePlan");
   EXPECT_EQ(eval("cGetNthSplitName(2);"), "right");
   EXPECT_EQ(eval("cGetEditingSplitName();"), "namedBase");
   {
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ(eval("cGetNthSplitName(3);"), "");
      EXPECT_TRUE(capture.contains("cGetNthSplitName"));
   }
   EXPECT_EQ(eval("cIsThereASplitByName(\"LEFT\");"), "1");
   EXPECT_EQ(eval("cIsThereASplitByName(\"up\");"), "0");

   Con::evaluateScript("cSelectSplitByName(\"right\");");
   EXPECT_EQ(PlanEditor::get().selected.getPlan(), unit->plans.getPlan(2));
   Con::evaluateScript("cSelectSplitByName(\"bASEplan\");");
   EXPECT_EQ(PlanEditor::get().selected.getPlan(), unit->plans.getPlan(0));

   // Cycling wraps after the last split.
   const std::vector<S32> order = {1, 2, 0, 1};
   for (S32 expected : order)
   {
      Con::evaluateScript("cCycleSplits();");
      EXPECT_EQ(PlanEditor::get().selected.getPlan(), unit->plans.getPlan(expected));
   }
   Con::evaluateScript("cDeleteSelectedSplit();");
   EXPECT_EQ(unit->plans.size(), 3u);
   // A new split starts beside the unit; a second one of the same name is refused.
   Con::evaluateScript("cCreateNewSplit(\"flank\");");
   ASSERT_EQ(unit->plans.size(), 4u);
   EXPECT_EQ(unit->plans.getPlan(3)->edges[0]->getStartWaypoint().position, Point2F(150, 150));
   VL2Test::ConsoleCapture capture;
   Con::evaluateScript("cCreateNewSplit(\"Flank\");");
   EXPECT_TRUE(capture.contains("createNewSplit: already has a split with that name"));
   EXPECT_EQ(unit->plans.size(), 4u);

   PlanEditor::get().selected.unitId = -1;
   EXPECT_EQ(eval("cGetNSplits();"), "0");
   EXPECT_TRUE(capture.contains("cGetNSplits: no player selected"));
}

// A plan finds its unit by id in the current turn and asks the unit's list; a plan whose unit is
// not there counts as current and base plan alike, one of a unit without plans as neither.
TEST_F(PlanSplits, APlanKnowsWhetherItIsItsUnitsCurrentOrBasePlan)
{
   GamePlayer* planless = addUnit(9, 1, Point2F(500, 500));
   StrongRefPtr<Plan> loose = new Plan();
   unit->setCurrentPlan(2);
   struct Row
   {
      const char* what;
      Plan* plan;
      S32 unitId;
      bool current, notCurrent, base;
   };
   const Row rows[] = {
       {"the base plan, another split current", unit->plans.getPlan(0), 4, false, true, true},
       {"the current split", unit->plans.getPlan(2), 4, true, false, false},
       {"a plan of a unit not in the turn", unit->plans.getPlan(1), 77, true, true, true},
       {"a plan of a unit without plans", loose.get(), planless->id, false, true, false},
   };
   for (const Row& row : rows)
   {
      const S32 owner = row.plan->unitId;
      row.plan->unitId = row.unitId;
      EXPECT_EQ(row.plan->isUnitsCurrentPlan(), row.current) << row.what;
      EXPECT_EQ(row.plan->isNotUnitsCurrentPlan(), row.notCurrent) << row.what;
      EXPECT_EQ(row.plan->isUnitsBasePlan(), row.base) << row.what;
      row.plan->unitId = owner;
   }
}

TEST_F(PlanSplits, TwoSplitsToOneStartComputeOnePath)
{
   gDebugPlanForUnit = true;
   gDebugPlanForUnitId = unit->id;
   VL2Test::ConsoleCapture capture;
   unit->setCurrentSplit(1);
   unit->setCurrentSplit(2);
   gDebugPlanForUnit = false;
   gDebugPlanForUnitId = -1;
   S32 searches = 0;
   for (const std::string& line : capture.lines())
      if (line.find("Hello I am calculating a dynamic path target") != std::string::npos)
         searches++;
   EXPECT_EQ(searches, 1);
   EXPECT_EQ(unit->plans.current, 2);
   EXPECT_TRUE(unit->hasDynamicMoveTarget);
   EXPECT_EQ(unit->dynamicMoveTarget, Point2F(300, 100));
   EXPECT_FALSE(unit->dynamicPath.empty());

   unit->splitTo("right");
   EXPECT_EQ(unit->planFlags.waitingUntil, 1.0f);
   unit->splitTo("nowhere");
   EXPECT_TRUE(capture.contains("Split couldn't find split: " + ConsoleTest::spelling("nowhere")));
   EXPECT_EQ(unit->plans.current, 2);
}

// A split whose start lies behind a wall is walked to over the match's navigation graph.
TEST_F(PlanSplits, ASplitBehindAWallIsReachedOverTheMatchsGraph)
{
   state->terrain->walls.push_back(GameTest::makeBoxWall(190, 20, 20, 160));
   Pather* graph = Pather::mainPather();
   graph->clearNodes();
   graph->addNode(Point2F(200, 230));
   gDebugPlanForUnit = true;
   gDebugPlanForUnitId = unit->id;
   VL2Test::ConsoleCapture capture;
   unit->setCurrentSplit(1);
   gDebugPlanForUnit = false;
   gDebugPlanForUnitId = -1;
   graph->clearNodes();
   EXPECT_TRUE(capture.contains("there are 1 navnodes"));
   EXPECT_FALSE(capture.contains("did not find a route"));
   EXPECT_EQ(unit->dynamicPath, (Vector<Point2F>{Point2F(200, 230), Point2F(300, 100)}));
}

// Without a route the unit walks straight at the split's start; a unit of team 3 is put there.
TEST_F(PlanSplits, WithoutARouteTheUnitWalksStraightAtTheStart)
{
   state->terrain->walls.push_back(GameTest::makeBoxWall(190, 20, 20, 160));
   Pather::mainPather()->clearNodes();
   const struct
   {
      S32 team;
      Point2F after;
   } rows[] = {{1, Point2F(100, 100)}, {3, Point2F(300, 100)}};
   for (const auto& row : rows)
   {
      unit->team = row.team;
      unit->setPosition(Point2F(100, 100));
      unit->setCurrentPlan(0);
      unit->planFlags.hasPathTarget = false;
      VL2Test::ConsoleCapture capture;
      unit->setCurrentSplit(1);
      EXPECT_TRUE(capture.contains("GamePlayer::calcDynamicMoveTargetPath: did not find a route"))
          << row.team;
      EXPECT_EQ(unit->dynamicPath, (Vector<Point2F>{Point2F(300, 100)})) << row.team;
      EXPECT_EQ(unit->getPosition(), row.after) << row.team;
   }
}

// A split starting where the unit stands: switching by index stops the walk, switching by name
// keeps walking but asks for no route.
// Switching by index to the split the unit already follows leaves it where it is: no walk back
// to the split's start, no route.
TEST_F(PlanSplits, SwitchingToTheCurrentSplitByIndexChangesNothing)
{
   unit->setCurrentPlan(2);
   unit->setCurrentSplit(2);
   EXPECT_EQ(unit->plans.current, 2);
   EXPECT_FALSE(unit->hasDynamicMoveTarget);
   EXPECT_FALSE(unit->onDynamicPath);
   EXPECT_TRUE(unit->dynamicPath.empty());
}

TEST_F(PlanSplits, ASplitStartingAtTheUnitNeedsNoRoute)
{
   unit->setCurrentPlan(1);
   unit->hasDynamicMoveTarget = true;
   unit->onDynamicPath = true;
   unit->setCurrentSplit(0);
   EXPECT_EQ(unit->plans.current, 0);
   EXPECT_FALSE(unit->hasDynamicMoveTarget);
   EXPECT_FALSE(unit->onDynamicPath);

   gDebugPlanForUnit = true;
   gDebugPlanForUnitId = unit->id;
   VL2Test::ConsoleCapture capture;
   unit->splitTo("NAMEDBASE");
   gDebugPlanForUnit = false;
   gDebugPlanForUnitId = -1;
   EXPECT_TRUE(unit->hasDynamicMoveTarget);
   EXPECT_TRUE(unit->onDynamicPath);
   EXPECT_EQ(unit->dynamicMoveTarget, Point2F(100, 100));
   EXPECT_FALSE(capture.contains("Hello I am calculating a dynamic path target"));
   EXPECT_TRUE(capture.contains("Hello I am setting a new plan id: 0"));
   EXPECT_EQ(unit->planFlags.waitingUntil, 1.0f);
}

// A new split belongs to the active team and its turn, or to team 0 at -11.1 in the editor; none
// is made while orders are disabled or for a dead unit. A split named like the base plan is not
// what that name selects.
TEST_F(PlanSplits, NewSplitsTakeTheirTeamAndTurnFromTheMatch)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   ASSERT_NE(manager, nullptr);
   manager->activeTeam = 2;
   manager->turnStartTime = 40.0f;
   Con::evaluateScript("cCreateNewSplit(\"basePLAN\");");
   ASSERT_EQ(unit->plans.size(), 4u);
   const Plan* split = unit->plans.getPlan(3);
   EXPECT_EQ(split->team, 2);
   EXPECT_EQ(split->turnStartTime, 40.0f);
   EXPECT_TRUE(split->startsAtTurnStart);
   EXPECT_EQ(split->unitId, unit->id);
   EXPECT_EQ(PlanEditor::get().selected.getPlan(), split);
   Con::evaluateScript("cSelectSplitByName(\"BasePlan\");");
   EXPECT_EQ(PlanEditor::get().selected.getPlan(), unit->plans.getPlan(0));

   manager->mInEditor = true;
   Con::evaluateScript("cCreateNewSplit(\"edited\");");
   manager->mInEditor = false;
   ASSERT_EQ(unit->plans.size(), 5u);
   EXPECT_EQ(unit->plans.getPlan(4)->team, 0);
   EXPECT_EQ(unit->plans.getPlan(4)->turnStartTime, -11.1f);

   manager->disableOrders = true;
   Con::evaluateScript("cCreateNewSplit(\"refused\");");
   manager->disableOrders = false;
   unit->alive = false;
   Con::evaluateScript("cCreateNewSplit(\"dead\");");
   unit->alive = true;
   EXPECT_EQ(unit->plans.size(), 5u);
}

// The split listing is of the unit with id 5 only: one line per plan, nothing without that unit.
TEST_F(PlanSplits, PrintSplitsListsTheUnitWithIdFive)
{
   {
      VL2Test::ConsoleCapture capture;
      Con::evaluateScript("printSplits();");
      EXPECT_TRUE(capture.lines().empty());
   }
   GamePlayer* five = addUnit(5, 1, Point2F(200, 200));
   givePlan(five, {timeEdge(Point2F(200, 200), 0.0f), timeEdge(Point2F(220, 200), 1.0f)});
   givePlan(five, {timeEdge(Point2F(240, 200), 0.0f)})->name = gInternTable->intern("aside");
   VL2Test::ConsoleCapture capture;
   Con::evaluateScript("printSplits();");
   EXPECT_EQ(capture.lines(), (std::vector<std::string>{"split 0, name: fixturePlan, nwaypoints: 2",
                                                        "split 1, name: aside, nwaypoints: 1"}));
}
} // namespace

TEST_F(PlanSplits, WithoutASelectionEachFunctionNamesItselfAndAnswersNothing)
{
   // The planning screen calls these with nothing selected; each says so in its own words and
   // answers its empty value. cCreateNewSplit reports under its older name.
   PlanEditor::get().selected.unitId = -1;
   const struct
   {
      const char* call;
      const char* answer;
      const char* line;
   } cases[] = {
       {"cCreateNewSplit(\"flank\");", "", "createNewSplit: no player selected"},
       {"cCycleSplits();", "", "cCycleSplits: no player selected"},
       {"cDeleteSelectedSplit();", "", "cDeleteSelectedSplit: no player selected"},
       {"cGetNSplits();", "0", "cGetNSplits: no player selected"},
       {"cGetNthSplitName(1);", "", "cGetNthSplitName: no player selected"},
       {"cIsThereASplitByName(\"left\");", "0", "cIsThereASplitByName: no player selected"},
       {"cSelectSplitByName(\"left\");", "", "cSelectSplitByName: no player selected"},
   };
   Plan* selected = PlanEditor::get().selected.getPlan();
   for (const auto& c : cases)
   {
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ(eval(c.call), c.answer) << c.call;
      EXPECT_TRUE(capture.contains(c.line)) << c.call;
      EXPECT_EQ(PlanEditor::get().selected.getPlan(), selected) << c.call;
   }
   EXPECT_EQ(unit->plans.size(), 3u);
}

TEST_F(PlanSplits, EditingNameAndUnknownSplitNames)
{
   // A base plan without a name is shown as "basePlan"; an unknown name leaves the selection.
   unit->plans.getPlan(0)->name = gInternTable->emptyEntry();
   EXPECT_EQ(eval("cGetEditingSplitName();"), "basePlan");
   {
      VL2Test::ConsoleCapture capture;
      Con::evaluateScript("cSelectSplitByName(\"up\");");
      EXPECT_TRUE(capture.contains("cSelectSplitByName: didn't find split with that name: " +
                                   ConsoleTest::spelling("up")));
      EXPECT_EQ(PlanEditor::get().selected.getPlan(), unit->plans.getPlan(0));
   }
   // A selected plan that is not the unit's: cycling starts again at the base plan.
   StrongRefPtr<Plan> stranger = new Plan();
   PlanEditor::get().selected.setPlan(stranger.get());
   Con::evaluateScript("cCycleSplits();");
   EXPECT_EQ(PlanEditor::get().selected.getPlan(), unit->plans.getPlan(0));

   PlanEditor::get().selected.setPlan(nullptr);
   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(eval("cGetEditingSplitName();"), "");
   EXPECT_TRUE(capture.contains("cGetEditingSplitName: no plan selected"));
}
