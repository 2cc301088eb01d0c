// The overlap commands: selectable units closer than 30 units to the selected one are flagged and
// listed (the selected one marked), a neighbour at exactly 30 is not, and the search always ends
// with "finishUpdateOverlappingUnits".

#include "console/scriptEval.h"
#include "game/plans/planTestSupport.h"
#include "support/testSupport.h"

using namespace PlanTest;

namespace
{
class PlanOverlapCommands : public PlanFixture
{
protected:
   void SetUp() override
   {
      PlanFixture::SetUp();
      savedLoaded = manager->loadingPhaseFinished;
      manager->loadingPhaseFinished = true;
      Con::evaluateScript(
          "$editorLog = \"\";"
          "function addOverlappingUnit(%id, %n, %team, %sel, %icon) { $editorLog = $editorLog @ "
          "\"add(\" @ %id @ \",\" @ %team @ \",\" @ %sel @ \") \"; }"
          "function finishUpdateOverlappingUnits() { $editorLog = $editorLog @ \"finish \"; }");
   }
   void TearDown() override
   {
      manager->loadingPhaseFinished = savedLoaded;
      PlanFixture::TearDown();
   }
   bool savedLoaded = false;
};

TEST_F(PlanOverlapCommands, NeighboursCloserThanThirtyAreListed)
{
   GamePlayer* selected = addUnit(1, 1, Point2F(100, 100));
   GamePlayer* apart = addUnit(2, 1, Point2F(130, 100));
   givePlan(selected, {timeEdge(Point2F(100, 100), 0.0f)});
   PlanEditor::get().selected.unitId = selected->id;
   Con::evaluateScript("c_lookForOverlappingUnits();");
   EXPECT_EQ(takeEditorLog(), "finish ") << "exactly 30 apart is no overlap";
   EXPECT_FALSE(apart->overlapping);

   apart->setPosition(Point2F(129.9f, 100));
   GamePlayer* dead = addUnit(3, 1, Point2F(101, 100));
   dead->alive = false;
   Con::evaluateScript("c_lookForOverlappingUnits();");
   EXPECT_EQ(takeEditorLog(), "add(1,1,1) add(2,1,0) finish ") << "a dead unit is never listed";
   EXPECT_TRUE(apart->overlapping);
   EXPECT_FALSE(selected->overlapping);
   EXPECT_FALSE(dead->overlapping);

   // Before the turn start nothing is searched and no flag changes.
   manager->loadingPhaseFinished = false;
   Con::evaluateScript("c_lookForOverlappingUnits();");
   EXPECT_EQ(takeEditorLog(), "finish ");
   EXPECT_TRUE(apart->overlapping);
   manager->loadingPhaseFinished = true;
   // The next search clears the flag of a unit that moved away, then flags it again when it returns.
   apart->setPosition(Point2F(200, 100));
   Con::evaluateScript("c_lookForOverlappingUnits();");
   EXPECT_EQ(takeEditorLog(), "finish ");
   EXPECT_FALSE(apart->overlapping);
   apart->setPosition(Point2F(129.9f, 100));
   Con::evaluateScript("c_lookForOverlappingUnits();");
   takeEditorLog();
   EXPECT_TRUE(apart->overlapping);

   Con::evaluateScript("c_cancelOverlappingUnits();");
   EXPECT_FALSE(apart->overlapping);
   PlanEditor::get().selected.reset();
   Con::evaluateScript("c_lookForOverlappingUnits();");
   EXPECT_EQ(takeEditorLog(), "finish ");
}
} // namespace
