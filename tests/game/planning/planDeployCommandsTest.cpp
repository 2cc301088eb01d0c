// The deployment commands: starting a deployment only for the active team, drop points tested as the
// unit is dragged, a confirmation that tests where the unit stands (a "navZone" refuses it with the
// warning, the match editor takes any spot, nothing is posted before the turn start) and moves only
// the plan's start, a cancellation that puts the unit back, and the refusal from a tick's hook.

#include "console/scriptEval.h"
#include "game/encounter/encounter.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/plans/planTestSupport.h"
#include "support/testSupport.h"

using namespace PlanTest;

namespace
{
// Runs the deployment commands as script text and reads the outcome from the unit's position, the
// plan's start, two global flags and a log. SetUp builds an encounter with two zones and a unit
// for each of two teams, then saves the turn start, so a seek has a state to come back to. Script
// functions redefined there append to $editorLog, which takeEditorLog reads and empties, so each
// expectation sees only the callbacks raised since the last take. A test selects a unit first,
// since the commands act on the editor's selection. TearDown puts the shared switches back for
// later tests.
class PlanDeployCommands : public PlanFixture
{
protected:
   void SetUp() override
   {
      PlanFixture::SetUp();
      encounter = new Encounter();
      // Covers 0 to 300 on both axes, so (150, 150) is accepted and (500, 500) is not.
      encounter->triggers.push_back(new GameTrigger("move1Zone", RectF(0, 0, 300, 300)));
      // Covers 50 to 70 on both axes and lies wholly inside the other zone, so at (60, 60) the
      // refusal can only come from this trigger.
      encounter->triggers.push_back(new GameTrigger("navZoneRiver", RectF(50, 50, 20, 20)));
      manager->setEncounter(encounter);
      savedLoaded = manager->loadingPhaseFinished;
      // Set for the whole fixture because, before the turn start, a refusal posts no warning. The
      // old value is kept for TearDown.
      manager->loadingPhaseFinished = true;
      manager->activeTeam = 1;
      GamePlayer* unit = addUnit(1, 1, Point2F(100, 100));
      plan = givePlan(unit, {timeEdge(Point2F(100, 100), 0.0f), posEdge(Point2F(100, 100), Point2F(200, 100)),
                             timeEdge(Point2F(200, 100), 0.0f)});
      GamePlayer* other = addUnit(2, 2, Point2F(900, 900));
      givePlan(other, {timeEdge(Point2F(900, 900), 0.0f)});
      // Saved only after both units have their plans, so the seek in the first test returns to a
      // turn that holds them.
      manager->saveTurnStartState();
      Con::evaluateScript(
          "$editorLog = \"\";"
          "function updateDeployMessage(%m) { $editorLog = $editorLog @ \"message(\" @ %m @ \") \"; }"
          "function drawDeployUnitsList() { $editorLog = $editorLog @ \"drawList() \"; }"
          "function onPlayerDeployChanged() { $editorLog = $editorLog @ \"changed() \"; }");
   }
   void TearDown() override
   {
      // These switches belong to the process or the manager, not to the fixture. They are put back
      // while the manager is still usable, before the base class tears down.
      gWaitingToDeployUnit = false;
      manager->disableMostOrders = false;
      manager->mInEditor = false;
      manager->loadingPhaseFinished = savedLoaded;
      manager->setEncounter(nullptr);
      encounter = nullptr;
      PlanFixture::TearDown();
   }
   /// The unit of the running turn (a seek rebuilds the units).
   GamePlayer* unit(S32 id) const { return manager->findUnit(id); }
   // Looks the unit up by id on each call, because a pointer kept from before a seek may name a
   // unit that was rebuilt. The unit must exist and its current plan needs at least one edge.
   void select(S32 id)
   {
      PlanSelection& selected = PlanEditor::get().selected;
      selected.unitId = id;
      selected.setPlan(unit(id)->plans.getCurrentPlan());
      selected.edge = selected.getPlan()->edges[0];
   }
   // True only while both flags are on: the unit waits to be placed and the other orders are
   // switched off.
   bool deploying() const { return gWaitingToDeployUnit && manager->disableMostOrders; }

   StrongRefPtr<Encounter> encounter;
   Plan* plan = nullptr;
   bool savedLoaded = false;
};

TEST_F(PlanDeployCommands, ADeploymentIsConfirmedWhereTheUnitStands)
{
   select(2);
   // Starts away from time 0 so the seek made by the command shows: playbackTime goes from 1500 to
   // 0 even though the unit of team 2 is then refused.
   manager->setPlaybackTime(1500.0f);
   Con::evaluateScript("startDeployingUnit();");
   EXPECT_FALSE(gWaitingToDeployUnit) << "a unit of the other team is not deployed";
   EXPECT_EQ(manager->playbackTime, 0.0f) << "the match is seeked to its start all the same";
   // The seek from a later time lets go of the selection: select again at the start.
   select(2);
   Con::evaluateScript("startDeployingUnit();");
   EXPECT_FALSE(gWaitingToDeployUnit) << "a unit of the other team is not deployed at the start either";
   EXPECT_FALSE(manager->disableMostOrders);

   select(1);
   Con::evaluateScript("startDeployingUnit(1);");
   EXPECT_TRUE(deploying());
   // Records where the unit stood, the position a cancellation goes back to.
   EXPECT_EQ(PlanEditor::get().deployStartPosition, Point2F(100, 100));

   Con::evaluateScript("checkCanDropHere(60, 60);");
   EXPECT_EQ(unit(1)->getPosition(), Point2F(60, 60)) << "a tested drop moves the unit";
   // Empties the log, so the next expectation holds only what the confirmation posts.
   takeEditorLog();
   Con::evaluateScript("c_doDeploySelectedUnitHere(60, 60);");
   EXPECT_EQ(takeEditorLog(), "message(WARNING: Unit cannot navigate here.) ")
       << "in the river, inside the zone";
   EXPECT_TRUE(deploying()) << "a refused confirmation leaves the deployment under way";
   EXPECT_EQ(plan->edges[0]->start.position, Point2F(100, 100));

   Con::evaluateScript("checkCanDropHere(150, 160);");
   takeEditorLog();
   // The argument (10, 20) differs on purpose from where the unit stands, (150, 160). The zone
   // check uses the standing place and the plan's start takes the argument, so mixing up the two
   // would fail below.
   Con::evaluateScript("c_doDeploySelectedUnitHere(10, 20);");
   // An accepted check inside the zone posts one empty message, which clears the warning text. The
   // confirmation adds a second one, then has the list redrawn and reports the change.
   EXPECT_EQ(takeEditorLog(), "message() message() drawList() changed() ");
   EXPECT_FALSE(gWaitingToDeployUnit);
   EXPECT_FALSE(manager->disableMostOrders);
   EXPECT_EQ(unit(1)->getPosition(), Point2F(150, 160)) << "the unit stays where it was tested";
   EXPECT_EQ(plan->edges[0]->start.position, Point2F(10, 20)) << "the point moves the plan's start";
   // The leg begins at the waypoint that moved, so its start follows to (10, 20), while its far
   // end stays at (200, 100).
   EXPECT_EQ(plan->edges[1]->start.position, Point2F(10, 20));
   EXPECT_EQ(plan->edges[1]->getEndWaypoint().position, Point2F(200, 100));
}

TEST_F(PlanDeployCommands, ACancelledDeploymentPutsTheUnitBack)
{
   select(1);
   // One script runs the whole sequence: the start records (100, 100), the drop test moves the
   // unit to (250, 250) and the cancellation brings it back.
   Con::evaluateScript("startDeployingUnit(); checkCanDropHere(250, 250); c_cancelDeployingUnit();");
   EXPECT_EQ(unit(1)->getPosition(), Point2F(100, 100));
   EXPECT_FALSE(deploying());
   EXPECT_EQ(takeEditorLog(), "drawList() ");

   PlanEditor::get().selected.reset();
   // The flags are raised by hand, since a deployment cannot be started without a selected unit.
   gWaitingToDeployUnit = manager->disableMostOrders = true;
   Con::evaluateScript("c_doDeploySelectedUnitHere(1, 2);");
   EXPECT_FALSE(deploying()) << "without a unit the deployment still ends";
   EXPECT_EQ(takeEditorLog(), "drawList() changed() ");
}

TEST_F(PlanDeployCommands, TheDeployCheckByPlaceAndPhase)
{
   // Neighbouring rows differ in one condition. The second and third share the point (60, 60) and
   // differ only in the loaded flag, which decides whether the warning is posted; the fourth adds
   // the editor, which accepts the same point.
   const struct
   {
      const char* what;
      Point2F at;
      bool editor;
      bool loaded;
      bool accepted;
      const char* posted;
   } rows[] = {
       {"inside the zone", Point2F(150, 150), false, true, true, "message() "},
       {"in a navZone", Point2F(60, 60), false, true, false, "message(WARNING: Unit cannot navigate here.) "},
       {"in a navZone before the turn start", Point2F(60, 60), false, false, false, ""},
       {"in a navZone in the match editor", Point2F(60, 60), true, true, true, ""},
       {"outside the zone", Point2F(500, 500), false, true, false, ""},
       {"anywhere in the match editor", Point2F(500, 500), true, true, true, ""},
   };
   select(1);
   for (const auto& row : rows)
   {
      manager->mInEditor = row.editor;
      manager->loadingPhaseFinished = row.loaded;
      // Moves the unit directly, without a command or a seek, so the selection made before the
      // loop stays valid for every row.
      unit(1)->setPosition(row.at);
      takeEditorLog();
      EXPECT_EQ(PlanEditor::get().checkDeployPosition(), row.accepted) << row.what;
      EXPECT_EQ(takeEditorLog(), row.posted) << row.what;
   }
   PlanEditor::get().selected.reset();
   EXPECT_FALSE(PlanEditor::get().checkDeployPosition()) << "no unit selected";
}

TEST_F(PlanDeployCommands, DeployCommandsAreRefusedFromATicksScriptHook)
{
   select(1);
   // The hook calls all four commands from inside a tick. Any one that got through would change a
   // flag, the plan's start or the log checked at the end.
   Con::evaluateScript(
       "function debugScriptPlanTickStart(%a, %b, %c, %d) { startDeployingUnit(); "
       "checkCanDropHere(250, 250); c_doDeploySelectedUnitHere(5, 5); c_cancelDeployingUnit(); }");
   // Lets the tick call the script hook. It is switched off again right after the single step.
   manager->mDebugCallScriptTickState = true;
   VL2Test::ConsoleCapture capture;
   manager->stepTicks(1);
   manager->mDebugCallScriptTickState = false;
   // Script functions outlive the test, so the hook is replaced by an empty one.
   Con::evaluateScript("function debugScriptPlanTickStart(%a, %b, %c, %d) {}");
   for (const char* command :
        {"startDeployingUnit", "checkCanDropHere", "c_doDeploySelectedUnitHere", "c_cancelDeployingUnit"})
      EXPECT_TRUE(capture.contains(std::string(command) + " - the match is stepping, call refused"))
          << command;
   EXPECT_FALSE(gWaitingToDeployUnit);
   EXPECT_EQ(plan->edges[0]->start.position, Point2F(100, 100));
   EXPECT_EQ(takeEditorLog(), "");
}
} // namespace
