// The selection commands of the planning screen: the player's first unit, stored and restored
// selections with their script call, and the double-click and drag flags.

#include "console/scriptEval.h"
#include "game/plans/planTestSupport.h"

using namespace PlanTest;

namespace
{
// Runs the selection commands as console script against one enemy unit and one own unit, and
// checks them through what the script gets back and through the fields of the shared PlanEditor.
// The steps form one chain: a selection is made, stored, dropped and restored, so each step rests
// on the state left by the one before. Flags such as the aim handle's mouse-over are written
// straight into the editor before the command that reads or clears them runs.
class PlanSelectionCommands : public PlanFixture
{
protected:
   static std::string run(const char* text)
   {
      // A null result becomes an empty string, since a std::string may not be built from a null
      // pointer.
      const char* result = Con::evaluateScript(text);
      return result ? result : "";
   }
};

TEST_F(PlanSelectionCommands, StoredSelectionsComeBackWithTheirUnit)
{
   run("$editorLog = \"\"; function scriptPlayerSelected(%n, %name, %mine, %pn, %pt) "
       "{ $editorLog = $editorLog @ %n @ \",\" @ %mine @ \",\" @ %pn @ \",\" @ %pt @ \" \"; }");
   // The other team's unit is added first, so a pick that ignored teams would give 1 and not 2.
   GamePlayer* enemy = addUnit(1, 2, Point2F(0, 0));
   GamePlayer* mine = addUnit(2, 1, Point2F(50, 0));
   givePlan(enemy, {timeEdge(Point2F(0, 0), 0.0f)});
   Plan* plan = givePlan(mine, {timeEdge(Point2F(50, 0), 0.0f)});
   PlanEditor& editor = PlanEditor::get();

   EXPECT_EQ(run("return unitIsSelected();"), "0");
   run("selectMyUnit();");
   EXPECT_EQ(editor.selected.unitId, 2) << "the first unit of the active team";
   EXPECT_EQ(run("return unitIsSelected() SPC splitIsSelected();"), "1 1");
   run("storeCurrentSelection(); setStartDblClickSel();");
   EXPECT_EQ(run("return canDblAimHandle();"), "1");
   run("deselect();");
   EXPECT_EQ(run("return unitIsSelected() SPC splitIsSelected() SPC canDblAimHandle();"), "0 0 0");
   run("revertCurrentSelection();");
   EXPECT_EQ(editor.selected.unitId, 2);
   EXPECT_EQ(editor.selected.getPlan(), plan);
   // Two entries, one from selectMyUnit and one from revertCurrentSelection; the deselect between
   // them logs nothing.
   EXPECT_EQ(run("return $editorLog;"), "1,1,-1,-1 1,1,-1,-1 ") << "selecting, then restoring";

   editor.mouseOverSelected.aimHandle = true;
   EXPECT_EQ(run("return aimHandleIsMouseOvered();"), "1");
   run("clearMouseover();");
   EXPECT_EQ(run("return aimHandleIsMouseOvered();"), "0");
   EXPECT_EQ(editor.selected.getPlan(), plan) << "clearing the mouse-over keeps the selection";
   editor.mouseOverSelected.aimHandle = true;
   run("deselectWithMouseover();");
   EXPECT_EQ(run("return aimHandleIsMouseOvered();"), "0");
   EXPECT_EQ(editor.selected.getPlan(), nullptr);

   run("setDisableDragging(\"TRUE\");");
   EXPECT_EQ(run("return getDisableDragging();"), "1");
   run("setDisableDragging(0);");
   EXPECT_EQ(run("return getDisableDragging();"), "0");
   editor.selectedThisDrag = true;
   EXPECT_EQ(run("return selectedThisDrag();"), "1");
   run("setSelectedThisDragFalse();");
   EXPECT_FALSE(editor.selectedThisDrag);
}
} // namespace
