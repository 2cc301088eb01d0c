// One edit through each of the inspector's field editors, driven as a user does: SDL events pushed
// through the canvas (a click on the row's control, typed text confirmed with Return, the number
// slider's arrow and a drag, a popup opened and a row picked, a swatch or a dialog button answered
// by a stub script, a bit box in the opened mask), for one object and for three. Each edit must
// reach every object, raise the field-modified callback the editor scripts record undo from with
// the old and new texts (inside one compound edit for several objects only), and the recorded old
// text applied without undo must restore every field exactly and raise nothing.

#include "gui/editor/inspector/guiInspectorTypesBitMask.h"
#include "gui/editor/inspector/guiInspectorTypesColor.h"
#include "support/testPaths.h"

#include "console/consoleObject.h"
#include "console/consoleTypes.h"
#include "gui/buttons/guiCheckBoxCtrl.h"
#include "gui/buttons/guiSwatchButtonCtrl.h"
#include "gui/containers/guiControlArrayControl.h"
#include "gui/containers/guiRolloutCtrl.h"
#include "gui/controls/guiPopUpCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/editor/guiParticleGraphCtrl.h"
#include "gui/editor/inspector/inspectorTestSupport.h"
#include "materials/material.h"
#include "math/mColor.h"
#include "platform/platformFilePaths.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
class InspectWalkTestThing : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(InspectWalkTestThing);
   static void initPersistFields()
   {
      Parent::initPersistFields();
      registerField("flag", TypeBool, Offset(mFlag, InspectWalkTestThing));
      registerField("count", TypeS32, Offset(mCount, InspectWalkTestThing));
      registerField("label", TypeString, Offset(mLabel, InspectWalkTestThing));
      registerField("padScript", TypeCommand, Offset(mScript, InspectWalkTestThing));
      registerField("anyFile", TypeFilename, Offset(mFile, InspectWalkTestThing));
      registerField("imageFile", TypeImageFilename, Offset(mImage, InspectWalkTestThing));
      registerField("tintI", TypeColorI, Offset(mTintI, InspectWalkTestThing));
      registerField("tintF", TypeColorF, Offset(mTintF, InspectWalkTestThing));
      registerField("kind", TypeGuiParticleGraphType, Offset(mKind, InspectWalkTestThing));
      registerField("animBits", TypeMaterialAnimType, Offset(mAnim, InspectWalkTestThing));
   }
   bool mFlag = false;
   S32 mCount = 3;
   StringTableEntry mLabel = nullptr;
   String mScript;
   StringTableEntry mFile = nullptr;
   String mImage;
   ColorI mTintI = ColorI(10, 20, 30, 255);
   ColorF mTintF = ColorF(1, 1, 1, 1);
   S32 mKind = GuiParticleGraphBar;
   U32 mAnim = 5;
};
IMPLEMENT_CONOBJECT_FULL(InspectWalkTestThing, 0, AbstractClassRep::NetClassTypeNone, 0, "Game", "");

class GuiInspectorEditWalkTest : public InspectorTest::InspectorFixture
{
protected:
   std::string extraCleanup() override
   {
      return "if (isObject(Profiled)) Profiled.delete(); if (isObject(ZetaLook)) ZetaLook.delete();"
             "if (isObject(Thing3)) Thing3.delete(); if (isObject(Profiled2)) Profiled2.delete();"
             "if (isObject(Profiled3)) Profiled3.delete();"
             "if (isObject(AlphaLook)) AlphaLook.delete();";
   }
   std::string value(const char* object, const char* fieldName)
   {
      SimObject* target = named<SimObject>(object);
      const char* text =
          target ? target->lookupFieldValue(gInternTable->intern(fieldName), nullptr) : nullptr;
      return text ? text : "";
   }
   static size_t count(const std::string& text, const std::string& part)
   {
      size_t n = 0;
      for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
         n++;
      return n;
   }
   /// A new click of the canvas, not the second of a double click.
   void clickAfterAWhile(GuiControl* control)
   {
      mClock.advanceMilliseconds(1000);
      clickOn(control);
   }
};
} // namespace

TEST_F(GuiInspectorEditWalkTest, EachEditorEditsOneOrThreeObjectsThroughTheCanvasAndOldValuesRestore)
{
   const std::string main = Platform::mainScriptDirectory();
   // The colour picker and the text pad, stubbed by a script of the test folder.
   std::ifstream stubs(VL2Test::fixturePath("/gui/inspectorDialogStubs.cs"));
   ASSERT_TRUE(stubs.good());
   const std::string stubText((std::istreambuf_iterator<char>(stubs)), std::istreambuf_iterator<char>());
   eval(stubText.c_str());
   eval("new GuiControlProfile(ZetaLook); new GuiControlProfile(AlphaLook);"
        "new GuiControl(Profiled) { profile = AlphaLook; }; new GuiControl(Profiled2) { profile = AlphaLook; "
        "};"
        "new GuiControl(Profiled3) { profile = AlphaLook; };");
   struct Row
   {
      const char* object;
      const char* field;
      const char* editor;
      const char* action;
      const char* input;
      const char* stored;
      const char* logged; // the new value as the callback gives it
   };
   const std::string path = main + "/levels/one.mis";
   const std::string image = main + "/art/pic.png";
   const Row rows[] = {
       {"Thing", "flag", "GuiInspectorTypeCheckBox", "click", "", "1", "1"},
       {"Thing", "count", "GuiInspectorTypeS32", "type", "%f * 2 + 1", "7", "7"},
       // The number box takes the whole signed 32-bit range, its lowest value included.
       {"Thing", "count", "GuiInspectorTypeS32", "type", "-2147483648", "-2147483648", "-2147483648"},
       {"Thing", "count", "GuiInspectorTypeS32", "arrow", "", "4", "4"},
       {"Thing", "count", "GuiInspectorTypeS32", "drag", "", "5", "5"},
       {"Thing", "label", "GuiInspectorField", "type", "say \"hi\"; twice", "say \"hi\"; twice",
        "say \"hi\"; twice"},
       {"Thing", "padScript", "GuiInspectorTypeCommand", "button", "", "echo(\"pad\");", "echo(\"pad\");"},
       {"Thing", "anyFile", "GuiInspectorTypeFileName", "type", path.c_str(), "levels/one.mis",
        "levels/one.mis"},
       {"Thing", "imageFile", "GuiInspectorTypeImageFileName", "type", image.c_str(), "art/pic.png",
        "art/pic.png"},
       {"Thing", "tintI", "GuiInspectorTypeColorI", "type", "0 255 0 128", "0 255 0 128", "0 255 0 128"},
       {"Thing", "tintF", "GuiInspectorTypeColorF", "swatch", "", "0 0.5 1 1", "0 0.5 1 1"},
       {"Thing", "kind", "GuiInspectorTypeEnum", "pick", "", "filled", "filled"},
       {"Thing", "animBits", "GuiInspectorTypeBitMask32", "bit", "", "0x00000007", "7"},
       {"Profiled", "profile", "GuiInspectorTypeGuiProfile", "pick", "", "", ""},
   };
   eval("new InspectWalkTestThing(Thing); new InspectWalkTestThing(Thing2); new "
        "InspectWalkTestThing(Thing3);");
   show();
   for (const U32 objects : {1u, 3u})
      for (const Row& row : rows)
      {
         const std::string context =
             std::string(row.field) + " by " + row.action + " of " + std::to_string(objects) + " objects";
         // Every edited object: the row's object, then its namesakes numbered 2 and 3.
         std::vector<std::string> targets = {row.object};
         if (objects == 3)
            targets.insert(targets.end(), {std::string(row.object) + "2", std::string(row.object) + "3"});
         Con::writeVariable("$target", row.object);
         eval("Insp.inspect($target);");
         for (size_t i = 1; i < targets.size(); i++)
         {
            Con::writeVariable("$target", targets[i].c_str());
            eval("Insp.addInspect($target);");
         }
         pump();
         GuiInspector* inspector = named<GuiInspector>("Insp");
         GuiInspectorField* found = InspectorFixture::row(inspector, row.field);
         ASSERT_NE(found, nullptr) << context;
         EXPECT_STREQ(found->getClassName(), row.editor) << context;
         // The bit mask's row is a rollout of boxes with no edit control of its own.
         GuiControl* edit = found->getEditControl();
         ASSERT_TRUE(edit || std::string(row.action) == "bit") << context;
         const std::string old = value(row.object, row.field);
         std::string stored = row.stored, logged = row.logged;
         clearLog();

         const std::string action = row.action;
         if (action == "click")
            clickAfterAWhile(edit);
         else if (action == "type")
         {
            mClock.advanceMilliseconds(1000);
            typeOver(edit, row.input);
         }
         else if (action == "arrow")
         {
            // The upper half of the arrows at the slider's right end steps up by the increment.
            const Point2I at = edit->toGlobalPoint(Point2I(edit->getExtent().x - 3, 2));
            mClock.advanceMilliseconds(1000);
            moveTo(at.x, at.y);
            click(SDL_BUTTON_LEFT);
         }
         else if (action == "drag")
         {
            // Pressed in the text and dragged to the canvas's top: a step of the increment each frame
            // until the release, here two frames.
            const Point2I at = edit->toGlobalPoint(Point2I(10, edit->getExtent().y / 2));
            mClock.advanceMilliseconds(1000);
            moveTo(at.x, at.y);
            button(SDL_BUTTON_LEFT, true);
            moveTo(at.x, 0);
            pump();
            button(SDL_BUTTON_LEFT, false);
         }
         else if (action == "button")
            clickAfterAWhile(edit);
         else if (action == "swatch")
            clickAfterAWhile(static_cast<GuiInspectorTypeColor*>(found)->getSwatch());
         else if (action == "pick")
         {
            // Opened by a click; the next row down picked with another.
            auto* menu = dynamic_cast<GuiPopUpMenuCtrl*>(edit);
            ASSERT_NE(menu, nullptr) << context;
            const S32 next = menu->selectedIndex() + 1;
            ASSERT_LT(next, menu->size()) << context;
            if (stored.empty())
               stored = logged = menu->entry(next).text.chars();
            clickAfterAWhile(edit);
            ASSERT_TRUE(menu->isOpen()) << context;
            GuiPopupTextListCtrl* list = menu->openList();
            ASSERT_NE(list, nullptr) << context;
            const S32 rowHeight = list->getCellSize().y;
            const Point2I pick = list->toGlobalPoint(Point2I(10, next * rowHeight + rowHeight / 2));
            mClock.advanceMilliseconds(1000);
            moveTo(pick.x, pick.y);
            click(SDL_BUTTON_LEFT);
            EXPECT_FALSE(menu->isOpen()) << context;
         }
         else if (action == "bit")
         {
            // The header's arrow opens the boxes; box 1 (Rotate) joins Scroll and Wave.
            auto* mask = static_cast<GuiInspectorTypeBitMask32*>(found);
            clickAfterAWhile(mask->getHeaderRow()->getToggleButton());
            mask->getRollout()->instantExpand();
            pump();
            clearLog();
            clickAfterAWhile(static_cast<GuiControl*>(mask->getBitArray()->at(1)));
         }

         const std::string callbacks = log();
         for (const std::string& target : targets)
         {
            EXPECT_EQ(value(target.c_str(), row.field), stored) << context << ": " << target;
            // The fixture's log names Thing and gives other objects by id.
            const std::string who =
                target == "Thing" ? "Thing" : named<SimObject>(target.c_str())->getIdString();
            const std::string expected =
                "mod:" + who + "," + row.field + ",(null)," + old + "," + logged + " ";
            EXPECT_NE(callbacks.find(expected), std::string::npos) << context << ": " << callbacks;
         }
         // Several objects make one compound edit; one object none.
         if (objects == 1)
            EXPECT_EQ(callbacks.find("begin"), std::string::npos) << context << ": " << callbacks;
         else
         {
            // Every write of the three lies between a begin and its end (a row may write again
            // on Return, each time as a compound edit of its own).
            const size_t first = callbacks.find("begin mod:");
            ASSERT_NE(first, std::string::npos) << context << ": " << callbacks;
            EXPECT_EQ(callbacks.rfind("mod:", first), std::string::npos) << context << ": " << callbacks;
            EXPECT_EQ(count(callbacks, "begin "), count(callbacks, "end ")) << context << ": " << callbacks;
            EXPECT_EQ(count(callbacks, "mod:"), 3 * count(callbacks, "begin "))
                << context << ": " << callbacks;
            EXPECT_EQ(callbacks.substr(callbacks.size() - 4), "end ") << context;
         }

         // The recorded old text, applied without undo, restores the field and raises nothing.
         clearLog();
         Con::writeVariable("$row", found->getIdString());
         Con::writeVariable("$old", old.c_str());
         eval("$row.applyWithoutUndo($old);");
         for (const std::string& target : targets)
            EXPECT_EQ(value(target.c_str(), row.field), old) << context << ": " << target;
         EXPECT_EQ(log(), "") << context;
      }
}
