/*
 * Lets a test build an inspector from script, drive it with mouse and keyboard, and compare what
 * it shows and reports as plain strings. The setup hook defines the profiles and script callbacks
 * and then makes the window; show() puts an inspector on the canvas, and the row and click helpers
 * work on what it returns. Callbacks append to one script variable, which log() reads, so entries
 * pile up in call order until clearLog() or tear-down empties it.
 */
#pragma once

// The inspector tests' fixture: a canvas of SDL's dummy driver with the null device, the profiles the
// inspector and its field editors name, callbacks of the inspector that log what they are given in
// "$log", and helpers that find rows and drive them with SDL input.

#include "gui/editor/inspector/guiInspector.h"
#include "gui/editor/inspector/guiInspectorField.h"
#include "gui/editor/inspector/guiInspectorGroup.h"
#include "gui/guiInputTestSupport.h"
#include "platform/platformClipboard.h"

#include <string>

namespace InspectorTest
{
class InspectorFixture : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      // Profiles that others copy with ":" come before their copies. An edit of field "size" at
      // index 0 of Thing from 1 to 2 logs "mod:Thing,size,0,1,2 "; any other object is logged as
      // the callback received it. With $emptyOnEdit set, the callback empties the inspector while
      // it is still reporting the edit, after the entry has been written.
      eval("new GuiControlProfile(QuietProfile) { modal = false; };"
           "new GuiControlProfile(GuiInspectorFieldProfile) { fontType = \"Arial\"; fontSize = 14; };"
           "new GuiControlProfile(GuiInspectorMultiFieldProfile : GuiInspectorFieldProfile) {};"
           "new GuiControlProfile(GuiInspectorMultiFieldDifferentProfile : GuiInspectorFieldProfile) {};"
           "new GuiControlProfile(GuiInspectorTextEditProfile) { canKeyFocus = true; tab = true; "
           "   fontType = \"Arial\"; fontSize = 14; };"
           "new GuiControlProfile(InspectorTypeCheckboxProfile) { fontType = \"Arial\"; fontSize = 14; };"
           "new GuiControlProfile(GuiInspectorGroupProfile) { fontType = \"Arial\"; fontSize = 14; };"
           "new GuiControlProfile(GuiInspectorStackProfile) { modal = false; };"
           "new GuiControlProfile(GuiInspectorRolloutProfile0) { fontType = \"Arial\"; fontSize = 14; };"
           "new GuiControlProfile(GuiInspectorTextEditRightProfile : GuiInspectorTextEditProfile) {};"
           "new GuiControlProfile(GuiInspectorButtonProfile) { fontType = \"Arial\"; fontSize = 14; };"
           "new GuiControlProfile(GuiInspectorSwatchButtonProfile) { fontType = \"Arial\"; fontSize = 14; };"
           "new GuiControlProfile(GuiInspectorBitMaskArrayProfile) { modal = false; };"
           "new GuiControlProfile(GuiPopUpMenuProfile) { fontType = \"Arial\"; fontSize = 14; };"
           "new GuiControlProfile(GuiToolTipProfile) { fontType = \"Arial\"; fontSize = 14; };"
           "$log = \"\";"
           "function GuiInspector::onInspectorFieldModified(%this, %obj, %field, %index, %old, %new)"
           "{ $log = $log @ \"mod:\" @ (%obj == Thing.getId() ? \"Thing\" : %obj) @ \",\" @ %field @ \",\" "
           "@ %index @ \",\" @ %old @ \",\" @ %new @ \" \"; if ($emptyOnEdit) %this.inspect(0); }"
           "function GuiInspector::onBeginCompoundEdit(%this) { $log = $log @ \"begin \"; }"
           "function GuiInspector::onEndCompoundEdit(%this) { $log = $log @ \"end \"; }"
           "function GuiInspector::onFieldSelected(%this, %name, %type, %doc)"
           "{ $log = $log @ \"sel:\" @ %name @ \",\" @ %type @ \",\" @ %doc @ \" \"; }"
           "function GuiInspector::onFieldRightClick(%this, %row) { $log = $log @ \"right:\" @ %row @ \" \"; "
           "}");
      makeCanvasWindow();
   }
   void TearDown() override
   {
      // The canvas lets go of Screen before Screen is deleted. The isObject guards allow for tests
      // that made only some of these objects, and resetting $emptyOnEdit keeps one test's setting
      // out of the next.
      eval((std::string(
                "Canvas.setContent(\"\"); if (isObject(Screen)) Screen.delete();"
                "if (isObject(Thing)) Thing.delete(); if (isObject(Thing2)) Thing2.delete();"
                "if (isObject(Taken)) Taken.delete(); if (isObject(fresh)) fresh.delete(); $log = \"\";"
                "$emptyOnEdit = 0;") +
            extraCleanup())
               .c_str());
      GuiTest::GuiInputFixture::TearDown();
   }
   /// A screen holding the inspector "Insp" at (0, 0), 400 wide; 'fields' join its body.
   GuiInspector* show(const std::string& fields = "")
   {
      // 'fields' is pasted after the defaults, so it can assign them again; each assignment in it
      // needs its own semicolon.
      eval(("new GuiControl(Screen) { profile = QuietProfile; extent = \"640 480\";"
            "   new GuiInspector(Insp) { profile = GuiDefaultProfile; extent = \"400 20\"; " +
            fields + " }; }; Canvas.setContent(Screen);")
               .c_str());
      pump();
      return named<GuiInspector>("Insp");
   }
   // Joins the captions in group order, as in "Transform,Render". An empty caption at the front
   // leaves no comma, so it can't be seen in the result.
   static std::string captions(GuiInspector* inspector)
   {
      std::string text;
      for (GuiInspectorGroup* group : inspector->getGroups())
         text += std::string(text.empty() ? "" : ",") + group->getCaption().chars();
      return text;
   }
   static std::string rowNames(GuiInspectorGroup* group)
   {
      std::string text;
      // Null rows are skipped, so a position in the text need not match the row's index.
      for (GuiInspectorField* row : group->getRows())
         if (row)
            text += std::string(text.empty() ? "" : ",") + row->getCaption() + "=" + row->getClassName();
      return text;
   }
   // The first group holding the field wins. Null means no group has it, so check before passing
   // the result to clickOn, which dereferences it.
   static GuiInspectorField* row(GuiInspector* inspector, const char* name)
   {
      for (GuiInspectorGroup* group : inspector->getGroups())
         if (GuiInspectorField* found = group->findField(name))
            return found;
      return nullptr;
   }
   /// Clicks the middle of a control.
   void clickOn(GuiControl* control)
   {
      // Halves are whole numbers: a 400 by 20 control is clicked at (200, 10) from its corner.
      const Point2I at =
          control->toGlobalPoint(Point2I(control->getExtent().x / 2, control->getExtent().y / 2));
      moveTo(at.x, at.y);
      click(SDL_BUTTON_LEFT);
   }
   /// Replaces the text of the focused edit with 'text' through the clipboard, then presses Return.
   void typeOver(GuiControl* edit, const char* text)
   {
      clickOn(edit);
      Platform::setClipboard(text);
      // Selecting everything first makes the paste replace the old text instead of joining it.
      tap(SDL_SCANCODE_A, SDL_SCANCODE_LCTRL);
      tap(SDL_SCANCODE_V, SDL_SCANCODE_LCTRL);
      tap(SDL_SCANCODE_RETURN);
   }
   /// Script run at tear-down after the objects every test may make are deleted.
   virtual std::string extraCleanup() { return ""; }
   // Every entry ends with a space, so an expected string needs the trailing one too, as in "begin
   // end ".
   std::string log() { return Con::readVariable("$log"); }
   void clearLog() { eval("$log = \"\";"); }
};
} // namespace InspectorTest
