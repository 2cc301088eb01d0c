// The debugging commands of the planning screen: the two unit-detail printers with their different
// line sets and orders, the plan list of the selected unit, a unit's wait, nothing for a missing
// unit, and the simulated noise that only a playing match hears.

#include "console/scriptEval.h"
#include "game/plans/planTestSupport.h"
#include "support/testSupport.h"

#include <vector>

using namespace PlanTest;

namespace
{
// Runs the debugging commands as script and compares the console lines they print, or for the
// noise command the panic state it leaves on the units. Text goes through printed(), which
// captures the output of a single command, so whole vectors can be compared and both a missing and
// a misplaced line fail. Commands on the selected unit need only selected.unitId here, while the
// others take an id. The noise test turns playback on, and TearDown turns it off before the base
// class cleans up.
class PlanDiagnosticCommands : public PlanFixture
{
protected:
   void TearDown() override
   {
      manager->playing = false;
      PlanFixture::TearDown();
   }
   // The capture lives only for this call, so output of earlier commands does not mix in. An empty
   // result means the command printed nothing.
   static std::vector<std::string> printed(const char* command)
   {
      VL2Test::ConsoleCapture capture;
      Con::evaluateScript(command);
      return capture.lines();
   }
};

TEST_F(PlanDiagnosticCommands, UnitDetailsInTheirOrder)
{
   GamePlayer* unit = addUnit(4, 2, Point2F(1.5f, 2));
   // Printed as "Att String", while the separate "Truce" line stays 0: the text does not set that
   // flag.
   unit->nameString = gInternTable->intern("truce");
   unit->aware = false;
   unit->sideStatus = 3;
   unit->futureSideCancelTime = 640.0f;
   const std::vector<std::string> byId = {
       "ID: 4",
       "Team: 2",
       "Sideunit: 3",
       "Untargetable: 0",
       "Aware: 0",
       "Truce: 0",
       "Att String: truce",
       "Alive: 1",
       "Deactivated: 0",
       "Visible: 1",
       "HasBeenVised: 0",
       "hasEverNotBeenInFog: 0",
       "Pos: 1.500000 2.000000",
   };
   EXPECT_EQ(printed("getUnitSillyDetails(4);"), byId);
   EXPECT_TRUE(printed("getUnitSillyDetails(5);").empty());

   EXPECT_TRUE(printed("getSelectedUnitSillyDetails();").empty()) << "nothing selected";
   PlanEditor::get().selected.unitId = 4;
   // Has two lines more than the list by id, FriendlyAI and mFutureCancelSideStatusTime, and
   // prints Pos before Visible instead of last. Merging the two printers would break one of these
   // orders.
   const std::vector<std::string> selected = {
       "ID: 4",
       "Team: 2",
       "Sideunit: 3",
       "FriendlyAI: 0",
       "Untargetable: 0",
       "Aware: 0",
       "Truce: 0",
       "Att String: truce",
       "Alive: 1",
       "Deactivated: 0",
       "Pos: 1.500000 2.000000",
       "Visible: 1",
       "HasBeenVised: 0",
       "hasEverNotBeenInFog: 0",
       "mFutureCancelSideStatusTime: 640.000000",
   };
   EXPECT_EQ(printed("getSelectedUnitSillyDetails();"), selected);

   unit->planFlags.waiting = true;
   // The printed time is this value with six decimals: 900 becomes 900.000000.
   unit->planFlags.waitingUntil = 900.0f;
   EXPECT_EQ(printed("printStateOfPlayerWithId(4);"),
             std::vector<std::string>{"Player 4: waiting: 1 until 900.000000"});
   EXPECT_TRUE(printed("printStateOfPlayerWithId(40);").empty());
}

TEST_F(PlanDiagnosticCommands, TheSelectedUnitsPlans)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(0, 0));
   givePlan(unit, {timeEdge(Point2F(0, 0), 0.0f)});
   Plan* split = givePlan(unit, {timeEdge(Point2F(0, 0), 0.0f), posEdge(Point2F(0, 0), Point2F(5, 0)),
                                 timeEdge(Point2F(5, 0), 0.0f)});
   split->name = gInternTable->intern("split");
   split->turnStartTime = 320.0f;
   // Ids count from 0, so 1 makes the second plan current and the "CURRENT PLAN:" line comes
   // before Plan 1.
   unit->plans.setPlanId(1);
   EXPECT_TRUE(printed("printSelectedUnitPlans();").empty()) << "nothing selected";
   PlanEditor::get().selected.unitId = 1;
   const std::vector<std::string> lines = printed("printSelectedUnitPlans();");
   const std::vector<std::string> head = {
       "-----",
       "n plans: 2",
       "--",
       "Plan 0 fixturePlan created at -1.000000, nEdges: 1",
       "CURRENT PLAN:",
       "Plan 1 split created at 320.000000, nEdges: 3",
       "--",
       "--- exec info ---",
   };
   // Must stop the test when it fails: the next check reads the first eight lines, and at least
   // one more has to follow them.
   ASSERT_GT(lines.size(), head.size());
   // Only the lines up to the exec info heading and the closing rule are fixed; the exec info in
   // between is not compared.
   EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + long(head.size())), head);
   EXPECT_EQ(lines.back(), "-----");
}

TEST_F(PlanDiagnosticCommands, ANoiseIsHeardOnlyWhilePlaying)
{
   GamePlayer* civilian = addUnit(1, 3, Point2F(0, 0));
   GamePlayer* calm = addUnit(2, 3, Point2F(10, 0));
   GamePlayer* own = addUnit(3, 1, Point2F(20, 0));
   // The unit of team 1 gets the same panicType as the civilian, so only its team can explain why
   // it stays calm. The unit named calm keeps its default.
   civilian->panicType = own->panicType = 2;
   Con::evaluateScript("simulateNoise(0, 0, 1);");
   EXPECT_EQ(civilian->panicStartTime, -1.0f) << "outside playback nothing hears it";
   manager->playing = true;
   // The last argument is the team making the noise, here 1. The civilian of team 3 stands right
   // at the noise and its start time leaves -1, the value for no panic.
   Con::evaluateScript("simulateNoise(0, 0, 1);");
   EXPECT_NE(civilian->panicStartTime, -1.0f);
   EXPECT_EQ(calm->panicStartTime, -1.0f) << "a unit that never panics";
   EXPECT_EQ(own->panicStartTime, -1.0f) << "the team making the noise";
}
} // namespace
