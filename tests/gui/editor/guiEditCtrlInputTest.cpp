// The GUI editor driven as a user drives it: SDL events pushed through the canvas on the null device.
// Click, Shift and Ctrl clicks, rectangle and full-box selection, moves that snap to a guide, sizing
// by each handle (with the grid and the minimum width), the Alt-drag clone, the right-Shift drag into
// another container, Delete and Ctrl-Delete, guides dragged off the ruler and back out, the cursor
// shapes over the handles, and a selected control deleted by a script between events. The callbacks
// recorded around a move restore the saved GUI text exactly.

#include "gui/editor/guiEditCtrl.h"
#include "gui/editor/guiEditorRuler.h"

#include "gui/containers/guiTabBookCtrl.h"
#include "gui/controls/guiTabPageCtrl.h"
#include "gui/core/guiEditorActive.h"
#include "gui/guiInputTestSupport.h"
#include "windowManager/platformCursorController.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace
{
const char* const kLoggedCallbacks[] = {"onHierarchyChanged", "onDelete",          "onPreEdit",
                                        "onPostEdit",         "onSelect",          "onAddSelected",
                                        "onRemoveSelected",   "onSelectionMoved",  "onSelectionCloned",
                                        "onTrashSelection",   "onSelectionResized"};

std::string readSavedText(const std::string& path)
{
   std::ifstream in(path);
   std::stringstream text;
   text << in.rdbuf();
   return text.str();
}

class GuiEditCtrlInputTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      std::string script =
          "function cbArg(%a) {"
          "  if (%a $= \"\" || !isObject(%a)) return %a;"
          "  if (%a.getClassName() $= \"SimSet\") {"
          "    %t = \"\"; for (%i = 0; %i < %a.getCount(); %i++) %t = %t @ (%i ? \",\" : \"\") @ "
          "%a.getObject(%i).getName();"
          "    return \"[\" @ %t @ \"]\"; }"
          "  return %a.getName(); }"
          // The undo record: the rectangles of the controls an edit is about to change.
          "function recordUndo(%sel) { $undoCount = %sel.getCount();"
          "  for (%i = 0; %i < $undoCount; %i++) { %c = %sel.getObject(%i); $undoCtl[%i] = %c;"
          "    $undoPos[%i] = %c.position; $undoExt[%i] = %c.extent; } }"
          "function Ed::onPreEdit(%this, %sel) { $log = $log @ \"onPreEdit(\" @ cbArg(%sel) @ \") \";"
          "  recordUndo(%sel); }"
          "function Ed::onPreSelectionNudged(%this, %sel) { recordUndo(%sel); }"
          "function undoLastEdit() { for (%i = 0; %i < $undoCount; %i++) {"
          "  $undoCtl[%i].position = $undoPos[%i]; $undoCtl[%i].extent = $undoExt[%i]; } }";
      for (const char* name : kLoggedCallbacks)
         if (std::string(name) != "onPreEdit")
            script += std::string("function Ed::") + name + "(%this, %a) { $log = $log @ \"" + name +
                      "(\" @ cbArg(%a) @ \") \"; }";
      eval(script.c_str());
      // The editor takes the keyboard focus when clicked, as the editor's own profile lets it.
      eval("new GuiControlProfile(GuiEditProfile) { modal = true; canKeyFocus = true; };");
      makeCanvasWindow();
      // The editor lies 20 pixels below the canvas's top, under a horizontal ruler.
      eval(
          "new GuiControl(Screen) { extent = \"640 480\";"
          "  new GuiEditorRuler(TopRuler) { position = \"0 0\"; extent = \"640 20\"; editCtrl = \"Ed\"; };"
          "  new GuiEditCtrl(Ed) { position = \"0 20\"; extent = \"640 460\";"
          "    new GuiControl(Root) { extent = \"400 300\";"
          "      new GuiBitmapCtrl(CtlA) { position = \"10 10\"; extent = \"50 20\"; minExtent = \"8 8\"; };"
          "      new GuiBitmapCtrl(CtlB) { position = \"100 50\"; extent = \"30 40\"; minExtent = \"8 8\"; };"
          "      new GuiBitmapCtrl(CtlC) { position = \"40 90\"; extent = \"20 10\"; minExtent = \"8 8\"; };"
          "      new GuiControl(Box) { position = \"200 100\"; extent = \"150 150\"; isContainer = true;"
          "        new GuiBitmapCtrl(Inner) { position = \"10 10\"; extent = \"20 20\"; };"
          "      };"
          "    };"
          "  };"
          "};"
          "Ed.setContentControl(Root); Canvas.setContent(Screen);");
      editor = named<GuiEditCtrl>("Ed");
      ASSERT_NE(editor, nullptr);
      pump();
      log();
   }
   void TearDown() override
   {
      guiEditorActive = false;
      GuiTest::GuiInputFixture::TearDown();
   }
   std::string log()
   {
      const std::string text = Con::readVariable("$log");
      Con::writeVariable("$log", "");
      return text;
   }
   std::string selection()
   {
      std::string text;
      for (GuiControl* control : editor->selectedControls())
         text += std::string(text.empty() ? "" : ",") + (control->getName() ? control->getName() : "?");
      return text;
   }
   std::string rect(const char* control)
   {
      return eval((std::string("return ") + control + ".position SPC " + control + ".extent;").c_str());
   }
   /// Moves to the editor point (x, y) of the editor's own coordinates.
   void at(S32 x, S32 y) { moveTo(x, y + 20); }
   void press() { button(SDL_BUTTON_LEFT, true); }
   void release() { button(SDL_BUTTON_LEFT, false); }
   /// A press at one editor point, a drag to another, and the release.
   void drag(S32 x0, S32 y0, S32 x1, S32 y1)
   {
      at(x0, y0);
      press();
      at(x1, y1);
      release();
   }
   void clickAt(S32 x, S32 y)
   {
      at(x, y);
      press();
      release();
   }

   /// Runs the edit, then the undo the callbacks recorded: the saved GUI text is what it was before.
   void expectUndoRestoresText(const std::function<void()>& edit, const std::string& label)
   {
      const std::string before = gameFile("undo-before.gui"), edited = gameFile("undo-edited.gui"),
                        after = gameFile("undo-after.gui");
      eval(("Root.save(\"" + before + "\");").c_str());
      Con::writeVariable("$undoCount", "0");
      edit();
      eval(("Root.save(\"" + edited + "\");").c_str());
      // An edit that changed nothing would pass the check below without undoing anything.
      EXPECT_NE(readSavedText(edited), readSavedText(before)) << label;
      eval("undoLastEdit();");
      eval(("Root.save(\"" + after + "\");").c_str());
      EXPECT_EQ(readSavedText(after), readSavedText(before)) << label;
      EXPECT_FALSE(readSavedText(before).empty()) << label;
   }

   GuiEditCtrl* editor = nullptr;
};
} // namespace

TEST_F(GuiEditCtrlInputTest, ClicksSelectAndModifiersAddAndRemove)
{
   EXPECT_TRUE(guiEditorActive);
   EXPECT_EQ(activeGuiEditor, editor);
   clickAt(20, 15);
   EXPECT_EQ(selection(), "CtlA");
   EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::Selecting);
   // Shift: a rectangle of one pixel selects the control under it and keeps the rest.
   key(SDL_SCANCODE_LSHIFT, true);
   clickAt(110, 60);
   key(SDL_SCANCODE_LSHIFT, false);
   EXPECT_EQ(selection(), "CtlA,CtlB");
   // Ctrl on a selected control deselects it; on another one adds it without a move.
   key(SDL_SCANCODE_LCTRL, true);
   clickAt(20, 15);
   EXPECT_EQ(selection(), "CtlB");
   clickAt(45, 95);
   key(SDL_SCANCODE_LCTRL, false);
   EXPECT_EQ(selection(), "CtlB,CtlC");
   EXPECT_EQ(log(), "onSelect(CtlA) onPreEdit([CtlA]) onPostEdit([CtlA]) onAddSelected(CtlB) "
                    "onRemoveSelected(CtlA) onAddSelected(CtlC) ");
   // A click on the content's free area replaces the selection by nothing.
   clickAt(380, 280);
   EXPECT_EQ(selection(), "");
   // The right button makes the container under it the add set.
   at(250, 150);
   button(SDL_BUTTON_RIGHT, true);
   button(SDL_BUTTON_RIGHT, false);
   EXPECT_EQ(editor->getCurrentAddSet(), named("Box"));
}

TEST_F(GuiEditCtrlInputTest, RectanglesSelectWhatTheyTouchOrWhatTheyHoldWhole)
{
   drag(5, 5, 135, 95);
   EXPECT_EQ(selection(), "CtlC,CtlB,CtlA");
   EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::Selecting);
   // A press on a selected control's handle would size it: start from nothing selected.
   eval("Ed.fullBoxSelection = true; Ed.clearSelection();");
   drag(5, 5, 135, 95);
   EXPECT_EQ(selection(), "CtlB,CtlA");
   // A rectangle inside a container takes the innermost hits with Alt.
   eval("Ed.fullBoxSelection = false;");
   key(SDL_SCANCODE_LALT, true);
   drag(195, 95, 240, 140);
   key(SDL_SCANCODE_LALT, false);
   EXPECT_EQ(VL2Test::lowerCase(selection()), "inner");
   drag(195, 95, 240, 140);
   EXPECT_EQ(VL2Test::lowerCase(selection()), "inner,box");
}

TEST_F(GuiEditCtrlInputTest, AMoveSnapsToAGuideAndTheRecordedValuesUndoIt)
{
   const std::string before = gameFile("before.gui"), after = gameFile("after.gui");
   eval(("Root.save(\"" + before + "\");").c_str());
   editor->guides(GuiEditCtrl::GuideVertical).push_back(40);
   // CtlA's left edge would land at 38: the guide at 40 takes it.
   drag(20, 15, 48, 15);
   EXPECT_EQ(rect("CtlA"), "40 10 50 20");
   EXPECT_EQ(log(), "onSelect(CtlA) onPreEdit([CtlA]) onSelectionMoved(CtlA) onPostEdit([CtlA]) ");
   EXPECT_FALSE(editor->isSnapped(0));
   eval("undoLastEdit();");
   eval(("Root.save(\"" + after + "\");").c_str());
   EXPECT_EQ(readSavedText(after), readSavedText(before));
   EXPECT_FALSE(readSavedText(before).empty());
}

TEST_F(GuiEditCtrlInputTest, AMoveSnapsToASiblingsEdgeAndShiftLocksTheRow)
{
   // CtlA's left edge at 99 lies within CtlB's strip: it lands on 100.
   drag(20, 15, 109, 15);
   EXPECT_EQ(rect("CtlA"), "100 10 50 20");
   // Shift within 9 pixels of the start row keeps the selection on it.
   at(120, 15);
   press();
   key(SDL_SCANCODE_LSHIFT, true);
   at(175, 22);
   release();
   key(SDL_SCANCODE_LSHIFT, false);
   EXPECT_EQ(rect("CtlA"), "155 10 50 20");
}

TEST_F(GuiEditCtrlInputTest, EachHandleSizesTheSelectedControl)
{
   struct Case
   {
      S32 x0, y0, x1, y1;
      const char* expected;
   };
   // CtlB at 100 50 of 30 x 40: right 129, bottom 89, centre 114, 69.
   const Case cases[] = {
       {98, 48, 88, 38, "90 40 40 50"},     // top-left
       {114, 48, 121, 38, "100 40 30 50"},  // top
       {131, 48, 141, 58, "100 60 40 30"},  // top-right
       {98, 91, 108, 101, "110 50 20 50"},  // bottom-left
       {114, 91, 114, 81, "100 50 30 30"},  // bottom
       {131, 91, 151, 111, "100 50 50 60"}, // bottom-right
       {98, 69, 78, 69, "80 50 50 40"},     // left
       {131, 69, 121, 69, "100 50 20 40"},  // right
       // Past the minimum width the left edge stops where the width is the minimum.
       {98, 69, 130, 69, "122 50 8 40"},
   };
   for (const Case& c : cases)
   {
      eval("CtlB.position = \"100 50\"; CtlB.extent = \"30 40\"; Ed.clearSelection(); "
           "Ed.addSelection(CtlB.getId());");
      log();
      drag(c.x0, c.y0, c.x1, c.y1);
      EXPECT_EQ(rect("CtlB"), c.expected) << c.x0 << ", " << c.y0;
      // The release repeats the last drag step; every step reports the resize.
      const std::string calls = log();
      EXPECT_EQ(calls.rfind("onPreEdit([CtlB]) onSelectionResized(CtlB) ", 0), 0u) << calls;
      EXPECT_EQ(calls.substr(calls.size() - 19), "onPostEdit([CtlB]) ") << calls;
      EXPECT_EQ(selection(), "CtlB");
   }
   // With a grid the dragged point is rounded to it (the press point is not).
   eval("CtlB.position = \"100 50\"; CtlB.extent = \"30 40\"; Ed.setSnapToGrid(10);");
   drag(131, 91, 155, 115);
   EXPECT_EQ(rect("CtlB"), "100 50 49 59");
}

TEST_F(GuiEditCtrlInputTest, ResizingSnapsTheGrabbedEdgeOnlyWhileCtrlIsHeld)
{
   // CtlB's right edge (129) dragged 19 pixels lands at 148, two short of the guide at 150.
   editor->guides(GuiEditCtrl::GuideVertical).push_back(150);
   const struct
   {
      bool ctrl;
      const char* expected;
   } rows[] = {{false, "100 50 49 40"}, {true, "100 50 51 40"}};
   for (const auto& row : rows)
   {
      eval("CtlB.position = \"100 50\"; CtlB.extent = \"30 40\"; Ed.clearSelection(); "
           "Ed.addSelection(CtlB.getId());");
      if (row.ctrl)
         key(SDL_SCANCODE_LCTRL, true);
      drag(131, 69, 150, 69);
      if (row.ctrl)
         key(SDL_SCANCODE_LCTRL, false);
      EXPECT_EQ(rect("CtlB"), row.expected) << row.ctrl;
   }
}

TEST_F(GuiEditCtrlInputTest, TheCursorShowsTheHandleUnderTheMouse)
{
   eval("Ed.addSelection(CtlB.getId());");
   struct Case
   {
      S32 x, y, shape;
   };
   const Case cases[] = {{98, 48, PlatformCursorController::curResizeNWSE},
                         {131, 48, PlatformCursorController::curResizeNESW},
                         {114, 91, PlatformCursorController::curResizeVert},
                         {131, 69, PlatformCursorController::curResizeHorz},
                         {300, 200, PlatformCursorController::curArrow}};
   for (const Case& c : cases)
   {
      at(c.x, c.y);
      canvas->renderFrame(false, true);
      EXPECT_EQ(canvas->pushedCursorShape(), c.shape) << c.x << ", " << c.y;
   }
}

TEST_F(GuiEditCtrlInputTest, AnAltDragClonesOnlyAfterFourPixels)
{
   const U32 children = named("Root")->size();
   key(SDL_SCANCODE_LALT, true);
   drag(20, 15, 22, 15);
   EXPECT_EQ(named("Root")->size(), children);
   EXPECT_EQ(selection(), "CtlA");
   log();
   drag(20, 15, 30, 15);
   key(SDL_SCANCODE_LALT, false);
   ASSERT_EQ(named("Root")->size(), children + 1);
   ASSERT_EQ(editor->getNumSelected(), 1u);
   GuiControl* clone = editor->selectedControls()[0];
   EXPECT_NE(clone, named("CtlA"));
   EXPECT_EQ(clone->getPosition(), Point2I(20, 10));
   EXPECT_EQ(rect("CtlA"), "10 10 50 20");
   const std::string calls = log();
   EXPECT_NE(calls.find("onSelectionCloned([" + std::string(clone->getName()) + "])"), std::string::npos)
       << calls;
   // The clone is a fresh control: no edit of existing controls is reported.
   EXPECT_EQ(calls.find("onPostEdit"), std::string::npos) << calls;
}

TEST_F(GuiEditCtrlInputTest, ARightShiftDragMovesTheSelectionIntoAnotherContainer)
{
   at(20, 15);
   press();
   key(SDL_SCANCODE_RSHIFT, true);
   at(251, 151);
   release();
   key(SDL_SCANCODE_RSHIFT, false);
   EXPECT_EQ(named("CtlA")->getParent(), named("Box"));
   EXPECT_EQ(editor->getCurrentAddSet(), named("Box"));
   EXPECT_NE(log().find("onHierarchyChanged() "), std::string::npos);
   // Its place on the canvas is kept: the move alone decides where it lies.
   const Point2I global = named("CtlA")->toGlobalPoint(Point2I(0, 0));
   EXPECT_EQ(global - Point2I(0, 20), named("CtlA")->getPosition() + Point2I(200, 100));
}

TEST_F(GuiEditCtrlInputTest, DeleteTrashesTheSelectionUnlessCtrlIsHeld)
{
   clickAt(110, 60);
   log();
   tap(SDL_SCANCODE_DELETE, SDL_SCANCODE_LCTRL);
   EXPECT_EQ(selection(), "CtlB");
   EXPECT_EQ(log(), "");
   tap(SDL_SCANCODE_DELETE);
   EXPECT_EQ(selection(), "");
   EXPECT_EQ(log(), "onTrashSelection([CtlB]) onHierarchyChanged() onDelete() ");
   EXPECT_EQ(named("CtlB")->getGroup(), editor->getTrash());
   clickAt(20, 15);
   tap(SDL_SCANCODE_BACKSPACE);
   EXPECT_EQ(named("CtlA")->getGroup(), editor->getTrash());
}

TEST_F(GuiEditCtrlInputTest, GuidesAreDraggedOffTheRulerMovedAndDroppedOutside)
{
   GuiEditorRuler* ruler = named<GuiEditorRuler>("TopRuler");
   ASSERT_NE(ruler, nullptr);
   EXPECT_EQ(ruler->editor(), editor);
   EXPECT_TRUE(ruler->isHorizontal());
   moveTo(100, 10);
   press();
   EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::DragGuide);
   ASSERT_EQ(editor->guides(GuiEditCtrl::GuideHorizontal).size(), 1u);
   EXPECT_EQ(editor->guides(GuiEditCtrl::GuideHorizontal)[0], 0u);
   at(100, 77);
   release();
   ASSERT_EQ(editor->guides(GuiEditCtrl::GuideHorizontal).size(), 1u);
   EXPECT_EQ(editor->guides(GuiEditCtrl::GuideHorizontal)[0], 77u);
   EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::Selecting);

   // A press within one pixel grabs it; two pixels away it does not.
   at(300, 79);
   press();
   EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::DragSelecting);
   release();
   at(300, 78);
   press();
   EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::DragGuide);
   at(300, 200);
   release();
   EXPECT_EQ(editor->guides(GuiEditCtrl::GuideHorizontal)[0], 200u);

   // Dropped outside the content control, a guide goes.
   moveTo(100, 10);
   press();
   at(500, 150);
   release();
   EXPECT_EQ(editor->guides(GuiEditCtrl::GuideHorizontal).size(), 1u);
   eval("Ed.writeGuides(Root);");
   EXPECT_EQ(eval("return Root.guidesHorizontal;"), "200");
}

TEST_F(GuiEditCtrlInputTest, AScriptDeletingSelectedControlsBetweenEventsIsHarmless)
{
   drag(5, 5, 135, 95);
   EXPECT_EQ(selection(), "CtlC,CtlB,CtlA");
   eval("CtlB.delete();");
   canvas->renderFrame(false, true);
   at(20, 15);
   press();
   eval("CtlA.delete();");
   at(40, 30);
   release();
   canvas->renderFrame(false, true);
   EXPECT_EQ(selection(), "CtlC");
   eval("Ed.selectAll(); CtlC.delete(); Ed.justify(5); Ed.moveSelection(1, 1); Ed.saveSelection();");
   EXPECT_EQ(selection(), "Box");
   // A ruler whose editor went draws nothing and starts nothing.
   eval("Ed.delete();");
   canvas->renderFrame(false, true);
   moveTo(100, 10);
   press();
   release();
}

TEST_F(GuiEditCtrlInputTest, AVerticalRulerStartsAVerticalGuideAndOneWithoutAnEditorNothing)
{
   // Added over the editor's right side and over the top ruler's right end.
   eval("function Ed::onMouseModeChange(%this) { $log = $log @ \"onMouseModeChange() \"; }"
        "Screen.add(new GuiEditorRuler(SideRuler) { position = \"620 20\"; extent = \"20 460\"; "
        "   editCtrl = \"Ed\"; });"
        "Screen.add(new GuiEditorRuler(LoneRuler) { position = \"600 0\"; extent = \"40 20\"; });");
   ASSERT_EQ(named<GuiEditorRuler>("LoneRuler")->editor(), nullptr);
   moveTo(610, 10);
   press();
   release();
   EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::Selecting);
   EXPECT_TRUE(editor->guides(GuiEditCtrl::GuideHorizontal).empty());
   EXPECT_TRUE(editor->guides(GuiEditCtrl::GuideVertical).empty());
   EXPECT_EQ(log(), "");

   moveTo(630, 100);
   press();
   EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::DragGuide);
   EXPECT_EQ(log(), "onMouseModeChange() ");
   EXPECT_TRUE(editor->guides(GuiEditCtrl::GuideHorizontal).empty());
   ASSERT_EQ(editor->guides(GuiEditCtrl::GuideVertical).size(), 1u);
   EXPECT_EQ(editor->guides(GuiEditCtrl::GuideVertical)[0], 0u);
   // The editor holds the mouse: released inside the content, the guide stays there.
   at(300, 100);
   release();
   ASSERT_EQ(editor->guides(GuiEditCtrl::GuideVertical).size(), 1u);
   EXPECT_EQ(editor->guides(GuiEditCtrl::GuideVertical)[0], 300u);
}

TEST_F(GuiEditCtrlInputTest, TheRecordedValuesUndoEachResize)
{
   struct Case
   {
      const char* label;
      const char* select;
      S32 x0, y0, x1, y1;
      SDL_Scancode modifier;
      S32 grid;
   };
   // CtlB at 100 50 of 30 x 40 (right 129, bottom 89); Box at 200 100 of 150 x 150 holding Inner.
   const Case cases[] = {
       {"top-left", "CtlB", 98, 48, 88, 38, SDL_SCANCODE_UNKNOWN, 0},
       {"bottom-right on the grid", "CtlB", 131, 91, 155, 115, SDL_SCANCODE_UNKNOWN, 10},
       {"left past the minimum width", "CtlB", 98, 69, 130, 69, SDL_SCANCODE_UNKNOWN, 0},
       {"top with Alt moves instead", "CtlB", 114, 48, 121, 30, SDL_SCANCODE_LALT, 0},
       {"a container with a child", "Box", 351, 251, 371, 281, SDL_SCANCODE_UNKNOWN, 0},
       {"two controls at once", "CtlA CtlB", 131, 91, 141, 96, SDL_SCANCODE_UNKNOWN, 0},
   };
   for (const Case& c : cases)
   {
      eval((std::string("Ed.setSnapToGrid(") + std::to_string(c.grid) +
            "); Ed.clearSelection();"
            "foreach$ (%c in \"" +
            c.select + "\") Ed.addSelection(%c.getId());")
               .c_str());
      expectUndoRestoresText(
          [&]
          {
             if (c.modifier != SDL_SCANCODE_UNKNOWN)
                key(c.modifier, true);
             drag(c.x0, c.y0, c.x1, c.y1);
             if (c.modifier != SDL_SCANCODE_UNKNOWN)
                key(c.modifier, false);
             EXPECT_EQ(eval("return $undoCount;"), std::to_string(editor->getNumSelected())) << c.label;
          },
          c.label);
   }
}

TEST_F(GuiEditCtrlInputTest, TheRecordedValuesUndoEachNudge)
{
   struct Case
   {
      const char* label;
      const char* select;
      S32 grid, dx, dy;
   };
   const Case cases[] = {
       {"one control", "CtlA", 0, 3, -2},
       {"to the next grid line", "CtlB", 10, 1, -1},
       {"back to the grid line before", "CtlC", 20, -1, 0},
       // Inner moves with the selected Box, not by itself.
       {"a container and its selected child", "CtlA Box Inner", 0, -4, 7},
   };
   for (const Case& c : cases)
   {
      eval((std::string("Ed.setSnapToGrid(") + std::to_string(c.grid) +
            "); Ed.clearSelection();"
            "foreach$ (%c in \"" +
            c.select + "\") Ed.addSelection(%c.getId());")
               .c_str());
      expectUndoRestoresText(
          [&]
          {
             eval((std::string("Ed.moveSelection(") + std::to_string(c.dx) + ", " + std::to_string(c.dy) +
                   ");")
                      .c_str());
          },
          c.label);
   }
}

namespace
{
/// The editor over a GUI that also holds a tab book of three pages, the last one shown.
class GuiEditCtrlTabBookTest : public GuiEditCtrlInputTest
{
protected:
   void afterProfiles() override
   {
      GuiEditCtrlInputTest::afterProfiles();
      if (HasFatalFailure())
         return;
      eval("Root.add(new GuiTabBookCtrl(Book) { position = \"10 150\"; extent = \"250 140\";"
           "  new GuiTabPageCtrl(PageOne) { text = \"One\"; fitBook = true; };"
           "  new GuiTabPageCtrl(PageTwo) { text = \"Two\"; fitBook = true; };"
           "  new GuiTabPageCtrl(PageThree) { text = \"Three\"; fitBook = true; }; });");
      eval("function Book::onTabSelected(%this, %text, %index) { $log = $log @ \"onTabSelected(\" @ %text @ "
           "\") \"; }");
      book = named<GuiTabBookCtrl>("Book");
      ASSERT_NE(book, nullptr);
      ASSERT_EQ(book->headers().size(), 3u);
      ASSERT_EQ(book->getSelectedPage(), 2);
      pump();
      log();
   }
   /// The editor point in the middle of a page's header.
   Point2I tab(U32 index)
   {
      const RectI& rect = book->headers()[index].rect;
      return book->getPosition() + rect.point + Point2I(rect.extent.x / 2, rect.extent.y / 2);
   }
   void clickTab(U32 index) { clickAt(tab(index).x, tab(index).y); }
   /// The editor point in the middle of the shown page.
   Point2I pageMiddle()
   {
      const RectI& rect = book->pageRect();
      return book->getPosition() + rect.point + Point2I(rect.extent.x / 2, rect.extent.y / 2);
   }

   GuiTabBookCtrl* book = nullptr;
};
} // namespace

TEST_F(GuiEditCtrlTabBookTest, AClickOnATabShowsItsPageAndLeavesTheSelection)
{
   clickAt(20, 15);
   log();
   clickTab(0);
   EXPECT_EQ(book->getSelectedPage(), 0);
   EXPECT_TRUE(named("PageOne")->isVisible());
   EXPECT_FALSE(named("PageThree")->isVisible());
   // The book took the click: no selection change, no move begun.
   EXPECT_EQ(selection(), "CtlA");
   EXPECT_EQ(log(), "onTabSelected(One) ");
   EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::Selecting);
}

TEST_F(GuiEditCtrlTabBookTest, WhileTheEditorAddsIntoTheBookAClickedTabSelectsItsPage)
{
   eval("Ed.select(Book);");
   ASSERT_EQ(editor->getCurrentAddSet(), book);
   log();
   clickTab(1);
   EXPECT_EQ(book->getSelectedPage(), 1);
   EXPECT_EQ(selection(), "PageTwo");
   // The page is shown first, then selected.
   EXPECT_EQ(log(), "onTabSelected(Two) onSelect(PageTwo) ");
   EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::Selecting);
   // The selected page is now where new controls go; a tab clicked then only shows its page.
   EXPECT_EQ(editor->getCurrentAddSet(), named("PageTwo"));
   clickTab(0);
   EXPECT_EQ(book->getSelectedPage(), 0);
   EXPECT_EQ(selection(), "PageTwo");
}

TEST_F(GuiEditCtrlTabBookTest, APageClickedInTheEditorBecomesTheWholeSelectionFirst)
{
   clickAt(20, 15);
   log();
   // Shift would add to the selection: the page replaces it before the rectangle starts, and the
   // one-pixel rectangle then adds what lies under the page's point with the page itself not hittable.
   key(SDL_SCANCODE_LSHIFT, true);
   clickAt(pageMiddle().x, pageMiddle().y);
   key(SDL_SCANCODE_LSHIFT, false);
   EXPECT_EQ(selection(), "PageThree,Book");
   EXPECT_EQ(log(), "onSelect(PageThree) onAddSelected(Book) ");
   // A plain click selects the page alone and goes on as the start of a move.
   clickAt(pageMiddle().x, pageMiddle().y);
   EXPECT_EQ(selection(), "PageThree");
   EXPECT_EQ(log(), "onSelect(PageThree) onPreEdit([PageThree]) onPostEdit([PageThree]) ");
}

TEST_F(GuiEditCtrlTabBookTest, WithoutAnAwakeEditorTheHooksSelectNothing)
{
   eval("Screen.remove(Ed);");
   EXPECT_FALSE(guiEditorActive);
   EXPECT_EQ(guiEditorHooks.setSelection, nullptr);
   EXPECT_EQ(guiEditorHooks.currentAddSet, nullptr);
   EXPECT_FALSE(guiEditorSelect(named("PageOne")));
   EXPECT_EQ(guiEditorCurrentAddSet(), nullptr);
   GuiInputEvent event;
   event.mousePoint = book->toGlobalPoint(book->headers()[0].rect.point + Point2I(2, 2));
   EXPECT_TRUE(book->editorMouseDown(event));
   EXPECT_EQ(book->getSelectedPage(), 0);
   EXPECT_FALSE(named<GuiTabPageCtrl>("PageOne")->editorMouseDown(event));
   EXPECT_EQ(editor->getNumSelected(), 0u);
   // Taken out of the screen the editor and its controls are in no group, so the fixture's end
   // would not delete them.
   eval("Ed.delete();");
}

TEST_F(GuiEditCtrlTabBookTest, ABookDeletedByItsTabCallbackEndsTheClick)
{
   eval("Ed.select(Book); function Book::onTabSelected(%this, %text, %index) { %this.delete(); }");
   log();
   clickTab(0);
   EXPECT_EQ(named("Book"), nullptr);
   EXPECT_EQ(selection(), "");
   canvas->renderFrame(false, true);
}
