// The GUI editor's editing operations through script on the null device: the selection primitives
// with the add-set rule and their callbacks, justify modes and spacing, fitting, the grid nudge,
// bounds, z order, the trash, copy and paste through a file and the clipboard (only this run's own
// clipboard text is run), guides in fields with their errors, the handle hit spans, the grid setting,
// snapping per axis, and a selected control deleted by a script.

#include "gui/editor/guiEditCtrl.h"

#include "gui/guiTestSupport.h"
#include "platform/platformClipboard.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string readText(const std::string& path)
{
   std::ifstream in(path);
   std::stringstream text;
   text << in.rdbuf();
   return text.str();
}

const char* const kCallbacks[] = {"onHierarchyChanged",
                                  "onDelete",
                                  "onPreEdit",
                                  "onPostEdit",
                                  "onClearSelected",
                                  "onSelect",
                                  "onAddSelected",
                                  "onRemoveSelected",
                                  "onPreSelectionNudged",
                                  "onPostSelectionNudged",
                                  "onSelectionMoved",
                                  "onSelectionCloned",
                                  "onTrashSelection",
                                  "onAddNewCtrl",
                                  "onAddNewCtrlSet",
                                  "onSelectionResized",
                                  "onFitIntoParent",
                                  "onMouseModeChange",
                                  "onControlInspectPreApply",
                                  "onControlInspectPostApply"};

/// The script side of the editor's callbacks: each appends "name(args)" to $log, an object as its
/// name and a set as its members' names.
std::string loggingScript(const char* editor)
{
   std::string script = "function cbArg(%a) {"
                        "  if (%a $= \"\") return \"\";"
                        "  if (!isObject(%a)) return %a;"
                        "  if (%a.getClassName() $= \"SimSet\") {"
                        "    %t = \"\"; for (%i = 0; %i < %a.getCount(); %i++) %t = %t @ (%i ? \",\" : \"\") "
                        "@ %a.getObject(%i).getName();"
                        "    return \"[\" @ %t @ \"]\"; }"
                        "  return %a.getName(); }";
   for (const char* name : kCallbacks)
      script += std::string("function ") + editor + "::" + name +
                "(%this, %a, %b) { %t = cbArg(%a); if (%b !$= \"\") %t = %t @ \",\" @ %b;"
                "  $log = $log @ \"" +
                name + "(\" @ %t @ \") \"; }";
   return script;
}

class GuiEditCtrlTest : public GuiTest::GuiFixture
{
protected:
   void afterProfiles() override
   {
      eval(loggingScript("Ed").c_str());
      eval("new GuiEditCtrl(Ed) { extent = \"640 480\";"
           "  new GuiControl(Root) { extent = \"400 300\";"
           "    new GuiBitmapCtrl(CtlA) { position = \"10 10\"; extent = \"50 20\"; };"
           "    new GuiBitmapCtrl(CtlB) { position = \"100 50\"; extent = \"30 40\"; };"
           "    new GuiBitmapCtrl(CtlC) { position = \"40 90\"; extent = \"20 10\"; };"
           "    new GuiControl(Box) { position = \"200 100\"; extent = \"150 150\"; isContainer = true;"
           "      new GuiBitmapCtrl(Inner) { position = \"10 10\"; extent = \"20 20\"; };"
           "    };"
           "  };"
           "};"
           "Ed.setContentControl(Root);");
      editor = named<GuiEditCtrl>("Ed");
      ASSERT_NE(editor, nullptr);
      log();
   }
   std::string log()
   {
      const std::string text = Con::readVariable("$log");
      Con::writeVariable("$log", "");
      return text;
   }
   /// The selected controls' names, in selection order.
   std::string selection()
   {
      std::string text;
      for (GuiControl* control : editor->selectedControls())
         text += std::string(text.empty() ? "" : ",") + (control->getName() ? control->getName() : "?");
      return text;
   }
   std::string addSet() { return eval("return Ed.getCurrentAddSet().getName();"); }
   std::string at(const char* control)
   {
      return eval((std::string("return ") + control + ".position;").c_str());
   }
   /// In any letter case: the names in a line keep the first spelling the process interned.
   bool printed(const std::string& text)
   {
      const std::vector<std::string> lines = VL2Test::lowerCase(takeLines());
      return std::find(lines.begin(), lines.end(), VL2Test::lowerCase(text)) != lines.end();
   }

   GuiEditCtrl* editor = nullptr;
};
} // namespace

TEST_F(GuiEditCtrlTest, SelectionPrimitivesKeepOrderRaiseTheirCallbacksAndMoveTheAddSet)
{
   struct Case
   {
      const char* script;
      const char* log;
      const char* selection;
      const char* addSet;
   };
   const Case cases[] = {
       // A plain control: its parent becomes the add set; a second one changes nothing of it.
       {"Ed.addSelection(CtlA.getId());", "onSelect(CtlA) ", "CtlA", "Root"},
       {"Ed.addSelection(CtlA.getId()); Ed.addSelection(CtlB.getId());",
        "onSelect(CtlA) onAddSelected(CtlB) ", "CtlA,CtlB", "Root"},
       // A container selected alone becomes the add set.
       {"Ed.addSelection(Box.getId());", "onSelect(Box) ", "Box", "Box"},
       // The content control and a control already selected change nothing and raise nothing.
       {"Ed.addSelection(Root.getId());", "", "", "Root"},
       {"Ed.addSelection(CtlA.getId()); Ed.addSelection(CtlA.getId());", "onSelect(CtlA) ", "CtlA", "Root"},
       // addSelection takes ids only.
       {"Ed.addSelection(\"CtlA\");", "", "", "Root"},
       {"Ed.addSelection(CtlA.getId()); Ed.addSelection(CtlB.getId()); Ed.removeSelection(CtlA.getId());",
        "onSelect(CtlA) onAddSelected(CtlB) onRemoveSelected(CtlA) ", "CtlB", "Root"},
       {"Ed.removeSelection(CtlA.getId());", "", "", "Root"},
       {"Ed.addSelection(CtlA.getId()); Ed.clearSelection();", "onSelect(CtlA) onClearSelected() ", "",
        "Root"},
       // select empties first; selecting the only selected control again does nothing.
       {"Ed.select(CtlA); Ed.select(CtlB);",
        "onClearSelected() onSelect(CtlA) onClearSelected() onSelect(CtlB) ", "CtlB", "Root"},
       {"Ed.select(CtlA); Ed.select(CtlA);", "onClearSelected() onSelect(CtlA) ", "CtlA", "Root"},
       // select of the content control makes it the add set without selecting it.
       {"Ed.select(Box); Ed.select(Root);", "onClearSelected() onSelect(Box) onClearSelected() ", "", "Root"},
       {"Ed.selectAll();",
        "onClearSelected() onSelect(CtlA) onAddSelected(CtlB) onAddSelected(CtlC) onAddSelected(Box) ",
        "CtlA,CtlB,CtlC,Box", "Root"},
       {"Ed.addSelection(Box.getId()); Ed.selectChildren();",
        "onSelect(Box) onClearSelected() onSelect(Inner) ", "Inner", "Box"},
       {"Ed.addSelection(Box.getId()); Ed.selectChildren(true);", "onSelect(Box) onAddSelected(Inner) ",
        "Box,Inner", "Box"},
       // Nothing gathered: nothing happens.
       {"Ed.addSelection(CtlA.getId()); Ed.selectChildren();", "onSelect(CtlA) ", "CtlA", "Root"},
       {"Ed.addSelection(Inner.getId()); Ed.selectParents();",
        "onSelect(Inner) onClearSelected() onSelect(Box) ", "Box", "Box"},
       // Parents that are the content control are not gathered.
       {"Ed.addSelection(CtlA.getId()); Ed.selectParents();", "onSelect(CtlA) ", "CtlA", "Root"},
   };
   for (const Case& c : cases)
   {
      eval("Ed.clearSelection(); Ed.setCurrentAddSet(Root);");
      log();
      eval(c.script);
      EXPECT_EQ(VL2Test::lowerCase(log()), VL2Test::lowerCase(c.log)) << c.script;
      EXPECT_EQ(VL2Test::lowerCase(selection()), VL2Test::lowerCase(c.selection)) << c.script;
      EXPECT_EQ(VL2Test::lowerCase(addSet()), VL2Test::lowerCase(c.addSet)) << c.script;
      EXPECT_EQ(eval("return Ed.getNumSelected();"), std::to_string(editor->getNumSelected())) << c.script;
   }
   eval("Ed.selectAll();");
   EXPECT_EQ(eval("return cbArg(Ed.getSelection());"), "[CtlA,CtlB,CtlC,Box]");
}

TEST_F(GuiEditCtrlTest, SetCurrentAddSetRefusesTextsThatNameNoControl)
{
   takeLines();
   eval("Ed.setCurrentAddSet(NoSuchThing);");
   EXPECT_TRUE(printed("setCurrentAddSet(): Invalid control: NoSuchThing"));
   EXPECT_EQ(VL2Test::lowerCase(addSet()), "root");
   eval("Ed.addSelection(CtlA.getId()); Ed.setCurrentAddSet(Box);");
   EXPECT_EQ(selection(), "");
   EXPECT_EQ(addSet(), "Box");
   eval("Ed.addNewCtrl(new GuiBitmapCtrl(Fresh));");
   EXPECT_EQ(eval("return Fresh.getGroup().getName();"), "Box");
   EXPECT_EQ(selection(), "Fresh");
   EXPECT_NE(log().find("onAddNewCtrl(Fresh)"), std::string::npos);
}

TEST_F(GuiEditCtrlTest, JustifyModesAlignAndSpaceTheSelection)
{
   struct Case
   {
      S32 mode;
      const char* a;
      const char* b;
      const char* c;
   };
   // CtlA 10 10 50x20, CtlB 100 50 30x40, CtlC 40 90 20x10: left 10, top 10, right 130, bottom 100.
   const Case cases[] = {
       {0, "10 10", "10 50", "10 90"},   {1, "45 10", "55 50", "60 90"},  {2, "80 10", "100 50", "110 90"},
       {3, "10 10", "100 10", "40 10"},  {4, "10 80", "100 60", "40 90"}, {5, "10 10", "100 40", "40 90"},
       {6, "10 10", "100 50", "70 90"},  {7, "10 45", "100 35", "40 50"}, {8, "10 10", "100 50", "40 90"},
       {-1, "10 10", "100 50", "40 90"},
   };
   for (const Case& c : cases)
   {
      eval("CtlA.position = \"10 10\"; CtlB.position = \"100 50\"; CtlC.position = \"40 90\"; "
           "Ed.clearSelection();"
           "Ed.addSelection(CtlA.getId()); Ed.addSelection(CtlB.getId()); Ed.addSelection(CtlC.getId());");
      eval(("Ed.justify(" + std::to_string(c.mode) + ");").c_str());
      EXPECT_EQ(at("CtlA"), c.a) << "mode " << c.mode;
      EXPECT_EQ(at("CtlB"), c.b) << "mode " << c.mode;
      EXPECT_EQ(at("CtlC"), c.c) << "mode " << c.mode;
   }
   // One selected control is never moved.
   eval("Ed.clearSelection(); Ed.addSelection(CtlB.getId()); Ed.justify(0);");
   EXPECT_EQ(at("CtlB"), "100 50");
}

TEST_F(GuiEditCtrlTest, SpacingUsesTruncatingGapsAndSkipsLockedControlsButCountsThem)
{
   // Heights 10, 20, 10 at tops 0, 50, 90: gap 30, tops 0, 40, 90.
   eval("CtlA.position = \"0 0\"; CtlA.extent = \"10 10\"; CtlB.position = \"0 50\"; CtlB.extent = \"10 20\";"
        "CtlC.position = \"0 90\"; CtlC.extent = \"10 10\";"
        "Ed.addSelection(CtlC.getId()); Ed.addSelection(CtlA.getId()); Ed.addSelection(CtlB.getId()); "
        "Ed.justify(5);");
   EXPECT_EQ(at("CtlA"), "0 0");
   EXPECT_EQ(at("CtlB"), "0 40");
   EXPECT_EQ(at("CtlC"), "0 90");
   // Overlapping controls give a negative gap: (30 - 0 - 40) / 2 = -5.
   eval("CtlA.position = \"0 0\"; CtlB.position = \"5 0\"; CtlB.extent = \"10 20\"; CtlC.position = \"9 20\";"
        "CtlA.extent = \"10 10\"; CtlC.extent = \"10 10\"; Ed.justify(5);");
   EXPECT_EQ(at("CtlA"), "0 0");
   EXPECT_EQ(at("CtlB"), "5 5");
   EXPECT_EQ(at("CtlC"), "9 20");
   // A locked control stays but still advances the running position.
   eval(
       "CtlA.position = \"0 0\"; CtlB.position = \"5 70\"; CtlC.position = \"0 90\"; CtlA.extent = \"10 10\";"
       "CtlB.extent = \"10 20\"; CtlC.extent = \"10 10\";");
   named<GuiControl>("CtlB")->markLocked(true);
   eval("Ed.justify(5);");
   EXPECT_EQ(at("CtlB"), "5 70");
   EXPECT_EQ(at("CtlC"), "0 90");
   eval("Ed.justify(0);");
   EXPECT_EQ(at("CtlB"), "5 70");
}

TEST_F(GuiEditCtrlTest, FitIntoParentsTakesTheParentsExtentOnTheAxesAsked)
{
   eval("Ed.addSelection(Inner.getId()); Ed.fitIntoParents(true, false);");
   EXPECT_EQ(VL2Test::lowerCase(log()), "onselect(inner) onfitintoparent(1,0) ");
   EXPECT_EQ(eval("return Inner.position SPC Inner.extent;"), "0 10 150 20");
   eval("Ed.fitIntoParents();");
   EXPECT_EQ(eval("return Inner.position SPC Inner.extent;"), "0 0 150 150");
}

TEST_F(GuiEditCtrlTest, NudgesMoveToTheNextGridLineInTheDirectionOfMotion)
{
   struct Case
   {
      S32 x;
      S32 dx;
      S32 grid;
      S32 expected;
   };
   const Case cases[] = {
       {12, 5, 10, 20},  {12, -5, 10, 0}, {12, 5, 0, 17},     {20, 5, 10, 30},
       {20, -5, 10, 10}, {12, 0, 10, 12}, {-12, -5, 10, -10}, {-12, 5, 10, 10},
   };
   for (const Case& c : cases)
   {
      eval(("Ed.clearSelection(); CtlA.position = \"" + std::to_string(c.x) +
            " 7\"; Ed.addSelection(CtlA.getId());" + "Ed.setSnapToGrid(" + std::to_string(c.grid) +
            "); Ed.moveSelection(" + std::to_string(c.dx) + ", 0);")
               .c_str());
      EXPECT_EQ(at("CtlA"), std::to_string(c.expected) + " 7") << c.x << " by " << c.dx << " on " << c.grid;
   }
   log();
   eval("Ed.setSnapToGrid(0); Ed.addSelection(Box.getId()); Ed.addSelection(Inner.getId()); "
        "Ed.moveSelection(1, 2);");
   EXPECT_EQ(
       VL2Test::lowerCase(log()),
       VL2Test::lowerCase("onAddSelected(Box) onAddSelected(Inner) onPreSelectionNudged([CtlA,Box,Inner]) "
                          "onPostSelectionNudged([CtlA,Box,Inner]) onSelectionMoved(CtlA) "));
   // The child of a selected container moves once, with its container.
   EXPECT_EQ(at("Box"), "201 102");
   EXPECT_EQ(at("Inner"), "10 10");
}

TEST_F(GuiEditCtrlTest, SelectionBoundsAreInCanvasCoordinatesAndZeroWhenEmpty)
{
   EXPECT_EQ(eval("return Ed.getSelectionGlobalBounds();"), "0 0 0 0");
   eval("Ed.addSelection(CtlA.getId()); Ed.addSelection(CtlB.getId());");
   EXPECT_EQ(eval("return Ed.getSelectionGlobalBounds();"), "10 10 120 80");
   eval("Ed.clearSelection(); Ed.addSelection(Inner.getId());");
   EXPECT_EQ(eval("return Ed.getSelectionGlobalBounds();"), "210 110 20 20");
}

TEST_F(GuiEditCtrlTest, ZOrderActsOnASingleSelectedControl)
{
   auto order = [&]()
   {
      return eval("%t = \"\"; for (%i = 0; %i < Root.getCount(); %i++) %t = %t @ "
                  "Root.getObject(%i).getName() @ \" \";"
                  "return %t;");
   };
   eval("Ed.addSelection(CtlA.getId()); Ed.bringToFront();");
   EXPECT_EQ(order(), "CtlB CtlC Box CtlA ");
   eval("Ed.select(Box); Ed.pushToBack();");
   EXPECT_EQ(order(), "Box CtlB CtlC CtlA ");
   eval("Ed.addSelection(Box.getId()); Ed.addSelection(CtlC.getId()); Ed.bringToFront(); Ed.pushToBack();");
   EXPECT_EQ(order(), "Box CtlB CtlC CtlA ");
}

TEST_F(GuiEditCtrlTest, DeletingMovesTheSelectionIntoTheTrash)
{
   eval("Ed.addSelection(Box.getId());");
   EXPECT_EQ(addSet(), "Box");
   log();
   eval("Ed.deleteSelection();");
   EXPECT_EQ(log(), "onTrashSelection([Box]) onClearSelected() onHierarchyChanged() ");
   EXPECT_EQ(VL2Test::lowerCase(addSet()), "root");
   EXPECT_EQ(eval("return Box.getGroup() == Ed.getTrash();"), "1");
   EXPECT_EQ(eval("return isObject(Inner);"), "1");
   EXPECT_EQ(selection(), "");
}

TEST_F(GuiEditCtrlTest, AnAddSetThatLeavesTheContentGivesWayToTheContent)
{
   struct Case
   {
      const char* addSet;
      const char* script;
   };
   // Moved out by a script (an undo of the control's addition does so), or out with its parent.
   const Case cases[] = {
       {"Box", "Ed.getTrash().add(Box);"},
       {"Box", "Ed.add(Box);"},
       {"Inner", "Ed.getTrash().add(Box);"},
   };
   for (const Case& c : cases)
   {
      eval((std::string("Root.add(Box); Box.add(Inner); Ed.clearSelection(); Ed.setCurrentAddSet(") +
            c.addSet + ");")
               .c_str());
      // Names come back in the case the string table first met them, which other suites may set.
      ASSERT_EQ(VL2Test::lowerCase(addSet()), VL2Test::lowerCase(c.addSet));
      eval(c.script);
      EXPECT_EQ(VL2Test::lowerCase(addSet()), "root") << c.script;
      eval("Ed.addNewCtrl(new GuiBitmapCtrl(Fresh));");
      EXPECT_EQ(VL2Test::lowerCase(eval("return Fresh.getGroup().getName();")), "root") << c.script;
      eval("Fresh.delete();");
   }
   // One still inside the content, however deep, stays.
   eval("Root.add(Box); Box.add(Inner); Ed.setCurrentAddSet(Inner);");
   EXPECT_EQ(VL2Test::lowerCase(addSet()), "inner");
}

TEST_F(GuiEditCtrlTest, AControlDeletedWhileSelectedLeavesTheSelectionSilently)
{
   eval("Ed.addSelection(CtlA.getId()); Ed.addSelection(CtlB.getId()); Ed.addSelection(CtlC.getId());");
   log();
   eval("CtlB.delete();");
   EXPECT_EQ(selection(), "CtlA,CtlC");
   EXPECT_EQ(eval("return Ed.getNumSelected();"), "2");
   eval("Ed.moveSelection(1, 1); Ed.justify(0); Ed.deleteSelection();");
   EXPECT_EQ(log().find("onRemoveSelected"), std::string::npos);
   EXPECT_EQ(eval("return CtlA.getGroup() == Ed.getTrash() && CtlC.getGroup() == Ed.getTrash();"), "1");
}

TEST_F(GuiEditCtrlTest, CopiedControlsPasteAsRenamedCopiesFromAFile)
{
   const std::string file = gameFile("copy.gui");
   eval("Ed.addSelection(Box.getId()); Ed.addSelection(Inner.getId()); Ed.addSelection(CtlA.getId());");
   eval(("Ed.saveSelection(\"" + file + "\");").c_str());
   EXPECT_EQ(eval("return isObject(guiClipboard);"), "0");
   // In lower case: the controls' names keep the first spelling the process interned.
   const std::string text = VL2Test::lowerCase(readText(file));
   EXPECT_NE(text.find("new simset(guiclipboard) {"), std::string::npos);
   // Inner goes with its container, not on its own.
   EXPECT_NE(text.find("guibitmapctrl(inner)"), std::string::npos);
   EXPECT_EQ(text.find("guibitmapctrl(inner)"), text.rfind("guibitmapctrl(inner)"));

   Con::writeVariable("$Con::redefineBehavior", "oldValue");
   eval("Ed.setCurrentAddSet(Root);");
   log();
   eval(("Ed.loadSelection(\"" + file + "\");").c_str());
   EXPECT_EQ(Con::readVariable("$Con::redefineBehavior"), std::string("oldValue"));
   EXPECT_EQ(eval("return isObject(guiClipboard);"), "0");
   const std::vector<GuiControl*> pasted(editor->selectedControls().begin(),
                                         editor->selectedControls().end());
   ASSERT_EQ(pasted.size(), 2u);
   EXPECT_STRNE(pasted[0]->getName(), "Box");
   EXPECT_STRNE(pasted[1]->getName(), "CtlA");
   EXPECT_EQ(pasted[0]->getParent(), named("Root"));
   EXPECT_EQ(pasted[0]->size(), 1u);
   EXPECT_EQ(pasted[1]->getPosition(), Point2I(10, 10));
   const std::string calls = log();
   EXPECT_NE(calls.find("onAddNewCtrlSet(["), std::string::npos);
   EXPECT_NE(calls.find("onHierarchyChanged() "), std::string::npos);
   // The originals are where they were.
   EXPECT_EQ(VL2Test::lowerCase(eval("return Box.getGroup().getName() SPC CtlA.getGroup().getName();")),
             "root root");
}

TEST_F(GuiEditCtrlTest, FailedSavesAndLoadsReportAndChangeNothing)
{
   eval("Ed.addSelection(CtlA.getId());");
   takeLines();
   eval("Ed.saveSelection(\"/proc/no/such/place.gui\");");
   EXPECT_TRUE(printed("GuiEditCtrl::saveSelection - could not open '/proc/no/such/place.gui' for writing"));

   const std::string other = gameFile("other.cs");
   std::ofstream(other) << "$loadedOther = 1;\n";
   Con::writeVariable("$Con::redefineBehavior", "kept");
   eval(("Ed.loadSelection(\"" + other + "\");").c_str());
   EXPECT_TRUE(printed("GuiEditCtrl::loadSelection() - could not find 'guiClipboard' in '" + other + "'"));
   EXPECT_EQ(Con::readVariable("$loadedOther"), std::string("1"));
   EXPECT_EQ(Con::readVariable("$Con::redefineBehavior"), std::string("kept"));
   EXPECT_EQ(selection(), "CtlA");
}

TEST_F(GuiEditCtrlTest, TheClipboardPastesOnlyTheTextThisRunCopied)
{
   eval("Ed.addSelection(CtlB.getId()); Ed.saveSelection();");
   const String copied = Platform::getClipboard();
   EXPECT_NE(std::string(copied.chars()).find("new SimSet(guiClipboard)"), std::string::npos);
   eval("Ed.loadSelection();");
   ASSERT_EQ(editor->getNumSelected(), 1u);
   GuiControl* pasted = editor->selectedControls()[0];
   EXPECT_NE(pasted, named("CtlB"));
   EXPECT_EQ(pasted->getExtent(), Point2I(30, 40));

   // Foreign text on the clipboard is never run, even when it defines the set.
   Platform::setClipboard("$foreignRan = 1; new SimSet(guiClipboard) {};");
   takeLines();
   eval("Ed.loadSelection();");
   EXPECT_TRUE(printed("GuiEditCtrl::loadSelection() - could not find 'guiClipboard'"));
   EXPECT_EQ(Con::readVariable("$foreignRan"), std::string(""));
   EXPECT_EQ(editor->getNumSelected(), 1u);
}

TEST_F(GuiEditCtrlTest, GuidesAreReadAndWrittenAsFieldTextWithTheirErrors)
{
   eval("Root.guidesVertical = \"10 20\t30\"; Root.guidesHorizontal = \"5\";"
        "Ed.readGuides(Root); Ed.readGuides(Root, 0);");
   ASSERT_EQ(editor->guides(0).size(), 6u);
   EXPECT_EQ(editor->guides(0)[2], 30u);
   EXPECT_EQ(editor->guides(1).size(), 1u);
   eval("Ed.clearGuides(0); Ed.writeGuides(CtlA);");
   EXPECT_EQ(eval("return CtlA.guidesVertical @ \"|\" @ CtlA.guidesHorizontal;"), "|5");
   eval("Ed.readGuides(Root, 0); Ed.writeGuides(CtlA, 0);");
   EXPECT_EQ(eval("return CtlA.guidesVertical;"), "10 20 30");
   eval("Ed.clearGuides();");
   EXPECT_TRUE(editor->guides(0).empty() && editor->guides(1).empty());

   struct Case
   {
      const char* script;
      const char* line;
   };
   const Case cases[] = {
       {"Ed.readGuides(Nobody);", "GuiEditCtrl::readGuides - no control 'Nobody'"},
       {"Ed.writeGuides(Nobody, 0);", "GuiEditCtrl::writeGuides - no control 'Nobody'"},
       {"Ed.readGuides(Root, 2);", "GuiEditCtrl::readGuides - invalid axis '2'"},
       {"Ed.writeGuides(Root, \"x\");", "GuiEditCtrl::writeGuides - invalid axis 'x'"},
       {"Ed.clearGuides(-1);", "GuiEditCtrl::clearGuides - invalid axis '-1'"},
       {"Ed.clearGuides(3);", "GuiEditCtrl::clearGuides - invalid axis '3'"},
   };
   eval("Ed.readGuides(Root);");
   for (const Case& c : cases)
   {
      takeLines();
      eval(c.script);
      EXPECT_TRUE(printed(c.line)) << c.script;
      EXPECT_EQ(editor->guides(0).size(), 3u) << c.script;
   }
}

TEST_F(GuiEditCtrlTest, HandleHitSpansAreTestedInOrder)
{
   // CtlA control at 100, 100 of 41 x 21: right 140, bottom 120, centre 120, 110.
   const RectI rect(100, 100, 41, 21);
   struct Case
   {
      S32 x, y, knob;
   };
   const Case cases[] = {
       {100, 100, 5}, {92, 92, 5},    {91, 100, 0},   {120, 100, 4}, {116, 92, 4},  {124, 100, 4},
       {125, 100, 0}, {140, 100, 6},  {148, 92, 6},   {149, 92, 0},  {100, 120, 9}, {92, 128, 9},
       {120, 120, 8}, {140, 120, 10}, {148, 128, 10}, {100, 110, 1}, {92, 106, 1},  {100, 105, 0},
       {140, 114, 2}, {140, 115, 0},  {120, 110, 0},  {100, 129, 0},
   };
   for (const Case& c : cases)
      EXPECT_EQ(GuiEditCtrl::hitTestHandles(Point2I(c.x, c.y), rect), c.knob) << c.x << ", " << c.y;
   // CtlA control so small that the spans overlap: top-left wins over everything.
   EXPECT_EQ(GuiEditCtrl::hitTestHandles(Point2I(0, 0), RectI(0, 0, 1, 1)), 5);
}

TEST_F(GuiEditCtrlTest, SnapToGridMapsSmallSizesToThreeAndZeroToNone)
{
   const S32 cases[][2] = {{0, 0}, {1, 3}, {2, 3}, {3, 3}, {4, 4}, {16, 16}, {-5, -5}};
   for (const auto& c : cases)
   {
      eval(("Ed.setSnapToGrid(" + std::to_string(c[0]) + ");").c_str());
      EXPECT_EQ(editor->getGridSize(), Point2I(c[1], c[1])) << c[0];
   }
   EXPECT_EQ(GuiEditCtrl::gridDotCount(Point2I(100, 100), Point2I(10, 10)), 81u);
   EXPECT_EQ(GuiEditCtrl::gridDotCount(Point2I(105, 100), Point2I(10, 10)), 90u);
   EXPECT_EQ(GuiEditCtrl::gridDotCount(Point2I(10, 100), Point2I(10, 10)), 0u);
}

TEST_F(GuiEditCtrlTest, TheMouseModeNamesAndTheEngineCallbackSlots)
{
   EXPECT_EQ(eval("return Ed.getMouseMode();"), "Selecting");
   for (S32 mode = 0; mode <= 5; mode++)
      EXPECT_STRNE(GuiEditCtrl::mouseModeName(mode), "");
   EXPECT_STREQ(GuiEditCtrl::mouseModeName(4), "DragGuide");
   EXPECT_STREQ(GuiEditCtrl::mouseModeName(6), "");
   EXPECT_STREQ(GuiEditCtrl::mouseModeName(-1), "");
   eval("Ed.toggle();");
   EXPECT_FALSE(editor->isActive());
   eval("Ed.toggle();");
   EXPECT_TRUE(editor->isActive());
}

namespace
{
/// Snapping of a move of CtlA (10 10 50x20) to the left by the proposed delta, mouse on the line.
struct SnapCase
{
   const char* setup;
   Point2I delta;
   U8 modifier;
   Point2I expected;
   bool snappedX;
   bool snappedY;
};
} // namespace

TEST_F(GuiEditCtrlTest, SnappingPicksGuidesControlsAndTheCanvasPerAxis)
{
   // CtlB's left edge at 100: CtlA (10..59) moved by dx has its left edge at 10 + dx.
   const SnapCase cases[] = {
       // The strip around the new left edge reaches 2 left and 1 right of it (half-open).
       {"", Point2I(88, 0), 0, Point2I(88, 0), false, false}, // left at 98: CtlB's left 2 right is outside
       {"", Point2I(89, 0), 0, Point2I(90, 0), true, false},  // left at 99: CtlB's left 1 right
       {"", Point2I(92, 0), 0, Point2I(90, 0), true, false},  // left at 102: CtlB's left 2 left
       {"edges", Point2I(93, 0), 0, Point2I(93, 0), false, false}, // left at 103: 3 left is outside
       // CtlA guide at 70 catches the left edge from 2 pixels on either side.
       {"guide", Point2I(62, 140), 0, Point2I(60, 140), true, false},
       {"guide", Point2I(58, 140), 0, Point2I(60, 140), true, false},
       // Nothing near: the delta stays as proposed.
       {"", Point2I(250, 140), 0, Point2I(250, 140), false, false},
       // Alt with Ctrl leaves x out of the control candidates.
       {"", Point2I(89, 0), SI_ALT | SI_CTRL, Point2I(89, 0), false, false},
       // The grid rounds the new position toward zero first; CtlA's right edge then meets CtlC's (59).
       {"grid", Point2I(7, 147), 0, Point2I(0, 140), true, false},
   };
   for (const SnapCase& c : cases)
   {
      editor->clearGuides(0);
      editor->clearGuides(1);
      editor->setSnapToGrid(0);
      editor->mSnapToCanvas = false;
      editor->mSnapToCenters = std::string(c.setup) != "edges";
      if (std::string(c.setup) == "guide")
         editor->guides(0).push_back(70);
      if (std::string(c.setup) == "grid")
         editor->setSnapToGrid(10);
      eval("Ed.clearSelection(); Ed.addSelection(CtlA.getId());");
      GuiInputEvent event;
      event.modifier = c.modifier;
      event.mousePoint = Point2I(10 + c.delta.x, 400);
      Point2I delta = c.delta;
      editor->snapDelta(event, editor->getSelectionBounds(), delta);
      EXPECT_EQ(delta, c.expected) << c.delta.x << " " << c.setup;
      EXPECT_EQ(editor->isSnapped(0), c.snappedX) << c.delta.x << " " << c.setup;
      EXPECT_EQ(editor->isSnapped(1), c.snappedY) << c.delta.x << " " << c.setup;
   }
   // The canvas: CtlA's right edge meets the content control's right edge (399).
   editor->setSnapToGrid(0);
   editor->mSnapToCanvas = true;
   GuiInputEvent event;
   event.mousePoint = Point2I(399, 1000);
   Point2I delta(339, 200);
   editor->snapDelta(event, editor->getSelectionBounds(), delta);
   EXPECT_EQ(delta.x, 340);
   EXPECT_EQ(editor->getSnapAlignment(0), GuiEditCtrl::SnapEdgeFar);
   EXPECT_EQ(editor->getSnapTarget(0), named("Root"));
}

TEST_F(GuiEditCtrlTest, TheCentreSnapsToAnotherControlsCentreWhileMoving)
{
   // CtlC is 20 wide at 40 (centre 50); CtlA is 50 wide: its centre at 35 + dx.
   eval("CtlB.position = \"300 250\"; Box.position = \"300 280\"; Ed.addSelection(CtlA.getId());");
   editor->mSnapToCanvas = false;
   GuiInputEvent event;
   event.mousePoint = Point2I(50, 1000);
   Point2I delta(16, 200);
   editor->snapDelta(event, editor->getSelectionBounds(), delta);
   EXPECT_TRUE(editor->isSnapped(0));
   EXPECT_EQ(editor->getSnapAlignment(0), GuiEditCtrl::SnapCenter);
   EXPECT_EQ(editor->getSnapValue(0), 50);
   EXPECT_EQ(delta.x, 15);
   EXPECT_EQ(editor->getSnapTarget(0), named("CtlC"));
}
