// The inspector field undo action: a script records one action per "onInspectorFieldModified"
// inside one compound per "onBeginCompoundEdit" pair; undo restores every field text exactly, redo
// the edited texts, undo again the old ones; "(null)" in any case means no index while an empty
// index is one; a deleted object leaves the action as it was; and the inspector's row is refreshed
// only when the edited object is the first one inspected.

#include "gui/worldEditor/inspectorFieldUndoAction.h"

#include "console/consoleTypes.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/editor/inspector/guiInspector.h"
#include "gui/editor/inspector/guiInspectorField.h"
#include "gui/editor/inspector/guiInspectorGroup.h"
#include "gui/guiInputTestSupport.h"
#include "util/undo.h"

#include <string>

namespace
{
class FieldUndoTestThing : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(FieldUndoTestThing);
   static void initPersistFields()
   {
      Parent::initPersistFields();
      registerField("label", TypeRealString, Offset(mLabel, FieldUndoTestThing));
      registerField("count", TypeS32, Offset(mCount, FieldUndoTestThing));
      registerFieldElements("points", TypeS32, Offset(mPoints, FieldUndoTestThing), 3);
   }
   String mLabel;
   S32 mCount = 3;
   S32 mPoints[3] = {0, 0, 0};
};
IMPLEMENT_CONOBJECT_FULL(FieldUndoTestThing, 0, AbstractClassRep::NetClassTypeNone, 0, "Game", "");

class InspectorFieldUndoActionTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval("new GuiControlProfile(QuietProfile) { modal = false; };"
           "new GuiControlProfile(GuiInspectorFieldProfile) { fontType = \"Arial\"; fontSize = 14; };"
           "new GuiControlProfile(GuiInspectorMultiFieldProfile : GuiInspectorFieldProfile) {};"
           "new GuiControlProfile(GuiInspectorMultiFieldDifferentProfile : GuiInspectorFieldProfile) {};"
           "new GuiControlProfile(GuiInspectorTextEditProfile) { canKeyFocus = true; tab = true; "
           "   fontType = \"Arial\"; fontSize = 14; };"
           "new GuiControlProfile(GuiInspectorGroupProfile) { fontType = \"Arial\"; fontSize = 14; };"
           "new GuiControlProfile(GuiInspectorStackProfile) { modal = false; };"
           "new GuiControlProfile(GuiInspectorRolloutProfile0) { fontType = \"Arial\"; fontSize = 14; };"
           "new UndoManager(EUndoManager);"
           // The editor scripts' recording: one action per change, one compound per bracket pair.
           "function GuiInspector::onBeginCompoundEdit(%this) { EUndoManager.pushCompound(\"Multiple Field "
           "Edit\"); }"
           "function GuiInspector::onEndCompoundEdit(%this) { EUndoManager.popCompound(); }"
           "function GuiInspector::onInspectorFieldModified(%this, %obj, %field, %index, %old, %new)"
           "{ %action = new InspectorFieldUndoAction() { inspectorGui = %this; objectId = %obj; "
           "  fieldName = %field; arrayIndex = %index; fieldValue = %old; };"
           "  %action.addToManager(EUndoManager); }");
      makeCanvasWindow();
   }
   void TearDown() override
   {
      eval("Canvas.setContent(\"\"); if (isObject(Screen)) Screen.delete();");
      GuiTest::GuiInputFixture::TearDown();
   }
   GuiInspector* show()
   {
      eval("new GuiControl(Screen) { profile = QuietProfile; extent = \"640 480\";"
           "   new GuiInspector(Insp) { profile = GuiDefaultProfile; extent = \"400 20\"; }; };"
           "Canvas.setContent(Screen);");
      pump();
      return named<GuiInspector>("Insp");
   }
   static GuiInspectorField* row(GuiInspector* inspector, const char* name)
   {
      for (GuiInspectorGroup* group : inspector->getGroups())
         if (GuiInspectorField* found = group->findField(name))
            return found;
      return nullptr;
   }
   static std::string shown(GuiInspectorField* field)
   {
      GuiTextEditCtrl* edit = dynamic_cast<GuiTextEditCtrl*>(field ? field->getEditControl() : nullptr);
      return edit ? std::string(edit->getTextUtf8().chars()) : "<no edit>";
   }
   std::string fields(const char* object)
   {
      const std::string o(object);
      return eval(("return " + o + ".label @ \"|\" @ " + o + ".count @ \"|\" @ " + o +
                   ".points[1] @ \"|\" @ " + o + ".extra;")
                      .c_str());
   }
   UndoManager* undo() { return named<UndoManager>("EUndoManager"); }
};

TEST_F(InspectorFieldUndoActionTest, RecordedEditsOfOneAndOfThreeObjectsRoundTrip)
{
   eval("new FieldUndoTestThing(A) { label = \"say \\\"hi\\\"; quit();\"; count = 3; };"
        "new FieldUndoTestThing(B) { label = \"b\"; count = 10; };"
        "new FieldUndoTestThing(C) { label = \"c\"; count = -2; points[1] = 5; };");
   GuiInspector* inspector = show();
   const std::string beforeA = fields("A"), beforeB = fields("B"), beforeC = fields("C");

   // One object, one field: one action; the row shows the value after each step.
   eval("Insp.inspect(A);");
   GuiInspectorField* label = row(inspector, "label");
   ASSERT_NE(label, nullptr);
   label->setData("plain");
   EXPECT_EQ(undo()->undoStack().size(), 1u);
   const std::string afterA = fields("A");
   ASSERT_NE(afterA, beforeA);
   undo()->undo();
   EXPECT_EQ(fields("A"), beforeA) << "the old text with quotes and semicolons comes back exactly";
   EXPECT_EQ(shown(label), "say \"hi\"; quit();");
   undo()->redo();
   EXPECT_EQ(fields("A"), afterA);
   EXPECT_EQ(shown(label), "plain");
   undo()->undo();
   EXPECT_EQ(fields("A"), beforeA);

   // Three objects: one compound step of three actions.
   eval("Insp.inspect(B); Insp.addInspect(C); Insp.addInspect(A);");
   GuiInspectorField* count = row(inspector, "count");
   ASSERT_NE(count, nullptr);
   count->setData("%f*2 ");
   // The first edit lay undone on the redo stack; the new step replaces it.
   ASSERT_EQ(undo()->undoStack().size(), 1u);
   CompoundUndoAction* step = dynamic_cast<CompoundUndoAction*>(undo()->undoStack().last());
   ASSERT_NE(step, nullptr);
   EXPECT_EQ(step->childCount(), 3u);
   EXPECT_EQ(fields("B"), "b|20|0|");
   EXPECT_EQ(fields("C"), "c|-4|5|");
   undo()->undo();
   EXPECT_EQ(fields("A"), beforeA);
   EXPECT_EQ(fields("B"), beforeB);
   EXPECT_EQ(fields("C"), beforeC);
   undo()->redo();
   EXPECT_EQ(fields("B"), "b|20|0|");
   EXPECT_EQ(fields("A"), "say \"hi\"; quit();|6|0|");
   undo()->undo();
   EXPECT_EQ(fields("C"), beforeC);
   EXPECT_EQ(fields("A"), beforeA);
}

TEST_F(InspectorFieldUndoActionTest, IndicesMissingObjectsAndTheRefreshRule)
{
   eval("new FieldUndoTestThing(A) { count = 1; points[0] = 4; points[2] = 6; };"
        "new FieldUndoTestThing(B) { count = 2; };");
   const SimObjectId a = named<SimObject>("A")->getId();
   struct Case
   {
      const char* index;
      const char* field;
      const char* read;
      const char* changed;
   };
   // "(null)" in any case addresses the field without an index (and is cleared); an empty index
   // is an index, element 0 of an array field; "2" is element 2.
   const Case cases[] = {
       {"(null)", "count", "count", "40"},
       {"(NULL)", "count", "count", "41"},
       {"", "points", "points[0]", "42"},
       {"2", "points", "points[2]", "60"},
   };
   for (const Case& c : cases)
   {
      eval(("$act = new InspectorFieldUndoAction() { objectId = " + std::to_string(a) + "; fieldName = " +
            c.field + "; arrayIndex = \"" + c.index + "\"; fieldValue = " + c.changed + "; };")
               .c_str());
      const bool noIndex = std::string(c.field) == "count";
      const std::string read = "return A." + std::string(c.read) + ";";
      const std::string old = eval(read.c_str());
      eval("$act.undo();");
      EXPECT_EQ(eval(read.c_str()), c.changed) << c.index;
      EXPECT_EQ(eval("return $act.fieldValue;"), old) << c.index;
      if (noIndex)
      {
         EXPECT_EQ(eval("return $act.arrayIndex;"), "") << "cleared for later runs";
      }
      eval("$act.redo();");
      EXPECT_EQ(eval(read.c_str()), old) << c.index;
   }

   // A field the object lacks is written as a dynamic field.
   eval(("$act = new InspectorFieldUndoAction() { objectId = " + std::to_string(a) +
         "; fieldName = extra; fieldValue = fresh; }; $act.undo();")
            .c_str());
   EXPECT_EQ(VL2Test::lowerCase(eval("return A.extra;")), "fresh");
   EXPECT_EQ(eval("return $act.fieldValue;"), "");
   EXPECT_EQ(eval("return $act.actionName;"), " ");

   // The edited object deleted: nothing changes, the value is kept.
   eval("$gone = new FieldUndoTestThing(Gone) { count = 9; };"
        "$act = new InspectorFieldUndoAction() { objectId = $gone; fieldName = count; fieldValue = 5; };"
        "Gone.delete(); $act.undo(); $act.redo();");
   EXPECT_EQ(eval("return $act.fieldValue;"), "5");

   // Inspecting two objects with the edited one second: the value swaps, the row is not refreshed.
   GuiInspector* inspector = show();
   eval("Insp.inspect(B); Insp.addInspect(A);"
        "$act = new InspectorFieldUndoAction() { inspectorGui = Insp; objectId = A.getId(); "
        "  fieldName = label; fieldValue = swapped; };");
   GuiInspectorField* label = row(inspector, "label");
   ASSERT_NE(label, nullptr);
   const std::string before = shown(label);
   eval("$act.undo();");
   EXPECT_EQ(eval("return A.label;"), "swapped");
   EXPECT_EQ(shown(label), before);
   // First inspected: refreshed. The held text is A's label from before the first run (empty).
   eval("Insp.inspect(A); A.label = direct;");
   label = row(inspector, "label");
   ASSERT_NE(label, nullptr);
   EXPECT_EQ(shown(label), "swapped") << "a direct write does not refresh the row";
   eval("$act.redo();");
   EXPECT_EQ(eval("return A.label;"), "");
   EXPECT_EQ(shown(label), "");
   eval("$act.undo();");
   EXPECT_EQ(eval("return A.label;"), "direct");
   EXPECT_EQ(shown(label), "direct");
}

TEST_F(InspectorFieldUndoActionTest, TheInspectorIsFoundByNameEachTimeSoTheActionMayOutliveIt)
{
   // The action sits in the undo manager long after its inspector may be gone: it keeps the name
   // and looks the inspector up at each run, never a pointer to a deleted one.
   eval("new FieldUndoTestThing(A) { label = first; };");
   show();
   eval("Insp.inspect(A);"
        "$act = new InspectorFieldUndoAction() { inspectorGui = Insp; objectId = A.getId(); "
        "  fieldName = label; fieldValue = second; };"
        "Canvas.setContent(\"\"); Screen.delete();");
   ASSERT_EQ(Sim::lookupObject("Insp"), nullptr);
   eval("$act.undo();");
   // Texts are interned without regard to letter case: an earlier test may have spelled one otherwise.
   EXPECT_EQ(VL2Test::lowerCase(eval("return A.label;")), "second");
   EXPECT_EQ(VL2Test::lowerCase(eval("return $act.fieldValue;")), "first");

   // A new inspector under the same name is the one refreshed.
   GuiInspector* inspector = show();
   eval("Insp.inspect(A);");
   eval("$act.redo();");
   EXPECT_EQ(VL2Test::lowerCase(eval("return A.label;")), "first");
   EXPECT_EQ(VL2Test::lowerCase(shown(row(inspector, "label"))), "first");
}
} // namespace
