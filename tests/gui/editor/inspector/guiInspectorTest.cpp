// The property inspector on a canvas of SDL's dummy driver with the null device: groups built from
// the classes' field lists ("General" first, class groups in order, hidden fields left out, element
// rollouts), the nearest common class of mixed objects, group filters, the read-only rows of one
// object, the divider dragged with the mouse, and edits made through input (a check box click, a
// typed expression in the number box, a rename refused and one accepted) read back from the objects
// with the callbacks in order; deleting an inspected object between events; a row's right click,
// reset, element writes and %v, and the profiles of a row over several objects.

#include "gui/editor/inspector/guiInspector.h"

#include "console/consoleObject.h"
#include "console/consoleTypes.h"
#include "gui/buttons/guiCheckBoxCtrl.h"
#include "gui/containers/guiRolloutCtrl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/containers/guiStackControl.h"
#include "gui/controls/guiTextCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/controls/guiTextEditSliderCtrl.h"
#include "gui/editor/inspector/guiInspectorField.h"
#include "gui/editor/inspector/guiInspectorGroup.h"
#include "gui/editor/inspector/guiInspectorTypes.h"
#include "gui/editor/inspector/inspectorTestSupport.h"
#include "math/mathTypes.h"
#include "platform/platformClipboard.h"
#include "support/testSupport.h"

#include <string>
#include <vector>

namespace
{
// Fields outside any group, one hidden and one deprecated; a group with a point and a three-element field.
class InspectTestThing : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(InspectTestThing);
   static void initPersistFields()
   {
      Parent::initPersistFields();
      registerField("flag", TypeBool, Offset(mFlag, InspectTestThing), "A switch.\nSecond line.");
      registerField("count", TypeS32, Offset(mCount, InspectTestThing), "A count.");
      registerField("scale", TypeF32, Offset(mScale, InspectTestThing));
      registerField("label", TypeString, Offset(mLabel, InspectTestThing));
      registerField("secret", TypeS32, Offset(mSecret, InspectTestThing), "Hidden.", 1);
      registerDeprecatedField("retired");
      beginFieldGroup("Look");
      registerField("tint", TypePoint3F, Offset(mTint, InspectTestThing));
      registerFieldElements("points", TypeS32, Offset(mPoints, InspectTestThing), 3);
      endFieldGroup("Look");
   }
   bool mFlag = false;
   S32 mCount = 3;
   F32 mScale = 1.5f;
   StringTableEntry mLabel = nullptr;
   S32 mSecret = 0;
   Point3F mTint = Point3F(1, 2, 3);
   S32 mPoints[3] = {0, 0, 0};
};
IMPLEMENT_CONOBJECT_FULL(InspectTestThing, 0, AbstractClassRep::NetClassTypeNone, 0, "Game", "");

class InspectTestSub : public InspectTestThing
{
   typedef InspectTestThing Parent;

public:
   DECLARE_CONOBJECT(InspectTestSub);
   static void initPersistFields()
   {
      Parent::initPersistFields();
      beginFieldGroup("Extra");
      registerField("weight", TypeS32, Offset(mWeight, InspectTestSub));
      endFieldGroup("Extra");
   }
   S32 mWeight = 7;
};
IMPLEMENT_CONOBJECT_FULL(InspectTestSub, 0, AbstractClassRep::NetClassTypeNone, 0, "Game", "");

class InspectTestOther : public InspectTestThing
{
   typedef InspectTestThing Parent;

public:
   DECLARE_CONOBJECT(InspectTestOther);
   static void initPersistFields()
   {
      Parent::initPersistFields();
      beginFieldGroup("Other");
      registerField("size", TypeS32, Offset(mSize, InspectTestOther));
      endFieldGroup("Other");
   }
   S32 mSize = 1;
};
IMPLEMENT_CONOBJECT_FULL(InspectTestOther, 0, AbstractClassRep::NetClassTypeNone, 0, "Game", "");

// An array block of two elements holding two fields, alone in its group, beside a group of one row.
class InspectTestLayered : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(InspectTestLayered);
   static void initPersistFields()
   {
      Parent::initPersistFields();
      beginFieldGroup("Layers");
      beginFieldArray("Layer", 2);
      registerFieldElements("layerName", TypeString, Offset(mNames, InspectTestLayered), 2);
      registerFieldElements("layerSize", TypeS32, Offset(mSizes, InspectTestLayered), 2);
      endFieldArray("Layer");
      endFieldGroup("Layers");
      beginFieldGroup("Plain");
      registerField("plainSize", TypeS32, Offset(mPlain, InspectTestLayered));
      endFieldGroup("Plain");
   }
   StringTableEntry mNames[2] = {nullptr, nullptr};
   S32 mSizes[2] = {0, 0};
   S32 mPlain = 0;
};
IMPLEMENT_CONOBJECT_FULL(InspectTestLayered, 0, AbstractClassRep::NetClassTypeNone, 0, "Game", "");

class GuiInspectorTest : public InspectorTest::InspectorFixture
{
};
} // namespace

TEST_F(GuiInspectorTest, OneObjectShowsItsGroupsInDeclarationOrderWithTheReadOnlyRows)
{
   eval("new InspectTestSub(Thing) { count = 4; };");
   GuiInspector* inspector = show();
   eval("Insp.inspect(Thing);");
   ASSERT_EQ(inspector->getNumInspectObjects(), 1u);
   // Transform has no fields and is dropped; SimObject's groups come before the class's own.
   EXPECT_EQ(captions(inspector), "Ungrouped,General,Object,Editing,Persistence,Look,Extra,Dynamic Fields");
   GuiInspectorGroup* ungrouped = inspector->findExistentGroup("Ungrouped");
   ASSERT_NE(ungrouped, nullptr);
   EXPECT_EQ(rowNames(ungrouped),
             "name=GuiInspectorTypeName,id=GuiInspectorCustomField,Source Class=GuiInspectorCustomField");
   EXPECT_STREQ(ungrouped->getRows()[1]->getData(0), named<SimObject>("Thing")->getIdString());
   EXPECT_STREQ(ungrouped->getRows()[2]->getData(0), "InspectTestSub");
   // The hidden field has no row; each field type picks its editor.
   EXPECT_EQ(rowNames(inspector->findExistentGroup("General")),
             "flag=GuiInspectorTypeCheckBox,count=GuiInspectorTypeS32,scale=GuiInspectorField,"
             "label=GuiInspectorField");
   EXPECT_EQ(row(inspector, "secret"), nullptr);
   EXPECT_EQ(row(inspector, "retired"), nullptr) << "a deprecated field has no row either";
   // Three elements make a rollout of rows captioned [0] to [2] that name points[0] to points[2].
   GuiInspectorGroup* look = inspector->findExistentGroup("Look");
   EXPECT_EQ(rowNames(look), "tint=GuiInspectorField,   [0]=GuiInspectorTypeS32,   [1]=GuiInspectorTypeS32,"
                             "   [2]=GuiInspectorTypeS32");
   EXPECT_STREQ(look->getRows()[3]->getInspectedFieldName(), "points[2]");
   EXPECT_EQ(look->findField("points[1]"), look->getRows()[2].get());
   // Values are shown in the edit controls.
   GuiInspectorField* count = row(inspector, "count");
   ASSERT_NE(count, nullptr);
   EXPECT_EQ(std::string(static_cast<GuiTextEditCtrl*>(count->getEditControl())->getText()), "4");
   EXPECT_NE(Sim::lookupObject(("IE_GuiTextEditSliderCtrl_" +
                                std::string(named<SimObject>("Thing")->getIdString()) + "_count_Field")
                                   .c_str()),
             nullptr);
   // Without custom rows the Ungrouped group keeps only the name row.
   eval("Insp.showCustomFields = false; Insp.inspect(0); Insp.inspect(Thing);");
   EXPECT_EQ(rowNames(inspector->findExistentGroup("Ungrouped")), "name=GuiInspectorTypeName");
}

TEST_F(GuiInspectorTest, AnArrayBlockGetsARolloutPerElementHoldingEveryFieldOfIt)
{
   eval("new InspectTestLayered(Layered) { layerName[1] = \"top\"; layerSize[0] = 4; };");
   GuiInspector* inspector = show();
   eval("Insp.inspect(Layered);");
   GuiInspectorGroup* layers = inspector->findExistentGroup("Layers");
   ASSERT_NE(layers, nullptr);
   // The group's stack holds one rollout named after the array, which holds one collapsed rollout
   // per element with a row for each field of the block.
   ASSERT_EQ(layers->getStack()->size(), 1u);
   GuiRolloutCtrl* block = dynamic_cast<GuiRolloutCtrl*>(layers->getStack()->at(0));
   ASSERT_NE(block, nullptr);
   EXPECT_EQ(VL2Test::lowerCase(block->getCaption().chars()), "layer");
   EXPECT_FALSE(block->isExpanded());
   ASSERT_EQ(block->size(), 1u);
   GuiStackControl* elements = dynamic_cast<GuiStackControl*>(block->at(0));
   ASSERT_NE(elements, nullptr);
   ASSERT_EQ(elements->size(), 2u);
   const char* shown[2][2] = {{"", "4"}, {"top", "0"}};
   GuiInspectorField* size1 = nullptr;
   for (U32 e = 0; e < 2; e++)
   {
      SCOPED_TRACE(e);
      GuiRolloutCtrl* element = dynamic_cast<GuiRolloutCtrl*>(elements->at(e));
      ASSERT_NE(element, nullptr);
      EXPECT_EQ(std::string(element->getCaption().chars()), "  [" + std::to_string(e) + "]");
      EXPECT_FALSE(element->isExpanded());
      GuiStackControl* rows = dynamic_cast<GuiStackControl*>(element->at(0));
      ASSERT_NE(rows, nullptr);
      ASSERT_EQ(rows->size(), 2u);
      const char* names[2] = {"layerName", "layerSize"};
      for (U32 f = 0; f < 2; f++)
      {
         GuiInspectorField* row = dynamic_cast<GuiInspectorField*>(rows->at(f));
         ASSERT_NE(row, nullptr);
         EXPECT_EQ(VL2Test::lowerCase(row->getCaption()), VL2Test::lowerCase(names[f]));
         EXPECT_STREQ(row->getArrayIndex(), std::to_string(e).c_str());
         // Texts are interned without regard to letter case: an earlier test may have spelled one otherwise.
         EXPECT_EQ(VL2Test::lowerCase(row->getData(0)), shown[e][f]);
         if (e == 1 && f == 1)
            size1 = row;
      }
   }
   EXPECT_EQ(layers->getRows().size(), 4u);
   // A row of the block writes its own element.
   ASSERT_NE(size1, nullptr);
   Con::writeVariable("$row", size1->getIdString());
   eval("$row.apply(9);");
   EXPECT_STREQ(named<SimObject>("Layered")->lookupFieldValue(gInternTable->intern("layerSize"), "1"), "9");
   EXPECT_STREQ(named<SimObject>("Layered")->lookupFieldValue(gInternTable->intern("layerSize"), "0"), "4");
   eval("Layered.delete();");
}

TEST_F(GuiInspectorTest, MixedObjectsShareTheNearestCommonClassAndNoReadOnlyRows)
{
   eval("new InspectTestSub(Thing); new InspectTestOther(Thing2);");
   GuiInspector* inspector = show();
   eval("Insp.inspect(Thing); Insp.addInspect(Thing2);");
   ASSERT_EQ(inspector->getNumInspectObjects(), 2u);
   // "Extra" and "Other" belong to one class each, so they get no rows and are left out.
   EXPECT_EQ(captions(inspector), "General,Object,Editing,Persistence,Look,Dynamic Fields");
   EXPECT_EQ(row(inspector, "weight"), nullptr);
   EXPECT_EQ(row(inspector, "size"), nullptr);
   EXPECT_EQ(inspector->findExistentGroup("General")->findCommonClass(),
             InspectTestThing::getStaticClassRep());
   // A second argument to addInspect suppresses the rebuild; inspect of "" empties silently.
   eval("Insp.inspect(Thing); Insp.addInspect(Thing2, false);");
   EXPECT_EQ(inspector->getNumInspectObjects(), 2u);
   EXPECT_EQ(captions(inspector), "Ungrouped,General,Object,Editing,Persistence,Look,Extra,Dynamic Fields");
   eval("Insp.inspect(\"\");");
   EXPECT_EQ(inspector->getNumInspectObjects(), 0u);
   EXPECT_TRUE(inspector->getGroups().empty());
   EXPECT_EQ(std::string(eval("return Insp.getInspectObject(-1);")), "");
}

TEST_F(GuiInspectorTest, GroupFiltersShowAndHideGroupsBySubstring)
{
   struct Case
   {
      const char* filters;
      const char* groups;
   };
   const Case cases[] = {
       {"", "Ungrouped,General,Object,Editing,Persistence,Look,Extra,Dynamic Fields"},
       {"-Look", "Ungrouped,General,Object,Editing,Persistence,Extra,Dynamic Fields"},
       {"-Look -General -Ungrouped", "Object,Editing,Persistence,Extra,Dynamic Fields"},
       // The name holds a blank and still matches.
       {"-Dynamic Fields", "Ungrouped,General,Object,Editing,Persistence,Look,Extra"},
       // Naming a group with '+' hides every group not so named (General included).
       {"+Look", "Ungrouped,Look"},
       {"+Look +Extra", "Ungrouped,Look,Extra"},
       // Plain substring search: +Lookout also shows Look, +Loo hides it.
       {"+Lookout", "Ungrouped,Look"},
       {"+Loo", "Ungrouped"},
   };
   eval("new InspectTestSub(Thing);");
   GuiInspector* inspector = show();
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.filters);
      Con::writeVariable("$filters", c.filters);
      eval("Insp.groupFilters = $filters; Insp.inspect(0); Insp.inspect(Thing);");
      EXPECT_EQ(captions(inspector), c.groups);
   }
}

// Inside a scroll control the inspector follows the scroll control's width, less its bar and a
// small gap, and its rows follow the new width.
TEST_F(GuiInspectorTest, InAScrollControlTheInspectorTakesTheWidthLessTheBar)
{
   eval("new InspectTestSub(Thing);"
        "new GuiControl(Screen) { profile = QuietProfile; extent = \"640 480\";"
        "   new GuiScrollCtrl(Scroller) { profile = GuiDefaultProfile; extent = \"300 200\";"
        "      new GuiInspector(Insp) { profile = GuiDefaultProfile; extent = \"250 20\"; }; }; };"
        "Canvas.setContent(Screen); Insp.inspect(Thing);");
   pump();
   GuiInspector* inspector = named<GuiInspector>("Insp");
   GuiScrollCtrl* scroll = named<GuiScrollCtrl>("Scroller");
   ASSERT_NE(inspector, nullptr);
   ASSERT_NE(scroll, nullptr);
   const S32 bar = scroll->barThickness();
   eval("Scroller.setExtent(420, 200);");
   pump();
   EXPECT_EQ(inspector->getExtent().x, 420 - bar - 4);
   GuiInspectorField* count = row(inspector, "count");
   ASSERT_NE(count, nullptr);
   S32 position = 0, margin = 0;
   inspector->getDivider(position, margin);
   EXPECT_EQ(position, S32(F32(420 - bar - 4) * 0.35f));
   EXPECT_EQ(count->getEditRect().point.x, count->getExtent().x - position + margin);
}
TEST_F(GuiInspectorTest, TheDividerSplitsEveryRowAndFollowsADrag)
{
   eval("new InspectTestSub(Thing);");
   GuiInspector* inspector = show("dividerMargin = 5;");
   eval("Insp.inspect(Thing);");
   pump();
   S32 position = 0, margin = 0;
   inspector->getDivider(position, margin);
   EXPECT_EQ(position, S32(400 * 0.35f));
   EXPECT_EQ(margin, 5);
   GuiInspectorField* count = row(inspector, "count");
   ASSERT_NE(count, nullptr);
   const S32 w = count->getExtent().x;
   const S32 h = count->getExtent().y;
   EXPECT_EQ(count->getCaptionRect(), RectI(0, 0, w - position - 5, h));
   EXPECT_EQ(count->getEditRect(), RectI(w - position + 5, 1, position - 5, h - 1));
   EXPECT_EQ(count->getEditControl()->getBounds(), count->getEditRect());

   // Over the hot zone the inspector takes the mouse; a drag to x = 100 leaves 300 pixels of values.
   const Point2I origin = inspector->toGlobalPoint(Point2I(0, 0));
   const S32 x0 = S32(400.0f - 400.0f * 0.35f - 5.0f);
   moveTo(origin.x + x0 + 2, origin.y + 30);
   EXPECT_TRUE(inspector->isOverDivider());
   button(SDL_BUTTON_LEFT, true);
   EXPECT_TRUE(inspector->isMovingDivider());
   moveTo(origin.x + 100, origin.y + 30);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_FALSE(inspector->isMovingDivider());
   EXPECT_FLOAT_EQ(inspector->getDividerPos(), 300.0f / 400.0f);
   inspector->getDivider(position, margin);
   EXPECT_EQ(position, 300);
   EXPECT_EQ(count->getEditRect(), RectI(w - 300 + 5, 1, 300 - 5, h - 1));
   // Away from the zone the rows get the mouse again.
   moveTo(origin.x + 380, origin.y + 30);
   EXPECT_FALSE(inspector->isOverDivider());
}

TEST_F(GuiInspectorTest, EditsThroughInputReachTheObjectWithTheirCallbacks)
{
   eval("new InspectTestSub(Thing) { count = 3; }; new SimObject(Taken);");
   GuiInspector* inspector = show();
   eval("Insp.inspect(Thing);");
   pump();
   SimObject* thing = named<SimObject>("Thing");
   const std::string id = thing->getIdString();

   // A click on the check box applies "1".
   GuiInspectorField* flag = row(inspector, "flag");
   ASSERT_NE(flag, nullptr);
   clearLog();
   clickOn(flag->getEditControl());
   EXPECT_STREQ(thing->lookupFieldValue(gInternTable->intern("flag"), nullptr), "1");
   EXPECT_EQ(log(), "mod:Thing,flag,(null),0,1 ");
   EXPECT_TRUE(static_cast<GuiCheckBoxCtrl*>(flag->getEditControl())->isStateOn());

   // A typed expression of the old value, evaluated for the object.
   GuiInspectorField* count = row(inspector, "count");
   clearLog();
   typeOver(count->getEditControl(), "%f * 2");
   EXPECT_STREQ(thing->lookupFieldValue(gInternTable->intern("count"), nullptr), "6");
   EXPECT_NE(log().find("mod:Thing,count,(null),3,6 "), std::string::npos) << log();
   EXPECT_EQ(log().find("begin"), std::string::npos);

   // Every 32-bit integer typed into the number box reaches the object unchanged.
   for (const char* typed : {"123456789", "2147483647", "-123456789", "16777217"})
   {
      typeOver(count->getEditControl(), typed);
      EXPECT_STREQ(thing->lookupFieldValue(gInternTable->intern("count"), nullptr), typed);
      EXPECT_STREQ(static_cast<GuiTextEditCtrl*>(count->getEditControl())->getText(), typed);
   }
   // A name held by another object, one that is no identifier or one of a console class is refused
   // and the old name shown again; an empty name and a free one are given.
   GuiInspectorField* name = row(inspector, "name");
   ASSERT_NE(name, nullptr);
   for (const char* refused : {"Taken", "2abc", "a-b", "SimObject"})
   {
      clearLog();
      typeOver(name->getEditControl(), refused);
      EXPECT_STREQ(thing->getName(), "Thing") << refused;
      EXPECT_EQ(std::string(static_cast<GuiTextEditCtrl*>(name->getEditControl())->getText()), "Thing")
          << refused;
      EXPECT_EQ(log().find("mod:"), std::string::npos) << refused << ": " << log();
   }
   clickOn(name->getEditControl());
   tap(SDL_SCANCODE_A, SDL_SCANCODE_LCTRL);
   tap(SDL_SCANCODE_BACKSPACE);
   tap(SDL_SCANCODE_RETURN);
   EXPECT_TRUE(thing->getName() == nullptr || thing->getName()[0] == 0);
   EXPECT_EQ(named<SimObject>("Thing"), nullptr);
   typeOver(name->getEditControl(), "fresh");
   EXPECT_STREQ(thing->getName(), ConsoleTest::spelling("fresh").c_str());
   EXPECT_EQ(named<SimObject>("fresh"), thing);
}

TEST_F(GuiInspectorTest, ScriptAppliesWriteEveryObjectAndCompoundEditsBracketSeveral)
{
   eval("new InspectTestThing(Thing) { count = 3; label = \"a\"; }; new InspectTestThing(Thing2) { count = "
        "10; };");
   GuiInspector* inspector = show();
   eval("Insp.inspect(Thing); Insp.addInspect(Thing2);");
   GuiInspectorField* count = row(inspector, "count");
   ASSERT_NE(count, nullptr);
   // Different values show an empty text.
   EXPECT_EQ(std::string(static_cast<GuiTextEditCtrl*>(row(inspector, "label")->getEditControl())->getText()),
             "");
   clearLog();
   Con::writeVariable("$row", count->getIdString());
   eval("$row.apply(\"%f + 1\");");
   EXPECT_STREQ(named<SimObject>("Thing")->lookupFieldValue(gInternTable->intern("count"), nullptr), "4");
   EXPECT_STREQ(named<SimObject>("Thing2")->lookupFieldValue(gInternTable->intern("count"), nullptr), "11");
   const std::string thing2 = named<SimObject>("Thing2")->getIdString();
   EXPECT_EQ(log(), "begin mod:Thing,count,(null),3,4 mod:" + thing2 + ",count,(null),10,11 end ");
   // Without callbacks nothing is raised; the value is written and shown.
   struct Case
   {
      const char* call;
      bool raises;
   };
   const Case cases[] = {{"$row.applyWithoutUndo(5);", false}, {"$row.apply(5, false);", false},
                         {"$row.apply(5, 0);", false},         {"$row.apply(5, true);", true},
                         {"$row.apply(5, 1);", true},          {"$row.apply(5);", true},
                         {"$row.apply(5, 0.5);", true},        {"$row.apply(5, \"no\");", false}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.call);
      clearLog();
      eval(c.call);
      EXPECT_EQ(!log().empty(), c.raises);
      EXPECT_EQ(std::string(static_cast<GuiTextEditCtrl*>(count->getEditControl())->getText()), "5");
   }
   // A point field is evaluated unit by unit; a string takes the text literally.
   eval("Thing.tint = \"1 2 3\"; Thing2.tint = \"1 2 3\";");
   Con::writeVariable("$tint", row(inspector, "tint")->getIdString());
   eval("$tint.applyWithoutUndo(\"%f*2 %f+1 0\");");
   EXPECT_STREQ(named<SimObject>("Thing")->lookupFieldValue(gInternTable->intern("tint"), nullptr), "2 3 0");
   Con::writeVariable("$label", row(inspector, "label")->getIdString());
   eval("$label.applyWithoutUndo(\"%f + 1\");");
   EXPECT_STREQ(named<SimObject>("Thing2")->lookupFieldValue(gInternTable->intern("label"), nullptr),
                "%f + 1");
}

TEST_F(GuiInspectorTest, ATypedExpressionIsEscapedAndCannotRunOtherScript)
{
   eval("new InspectTestThing(Thing); $hit = 0;");
   GuiInspector* inspector = show();
   eval("Insp.inspect(Thing);");
   GuiInspectorField* scale = row(inspector, "scale");
   ASSERT_NE(scale, nullptr);
   named<InspectTestThing>("Thing")->mScale = 2.0f;
   Con::writeVariable("$row", scale->getIdString());
   eval("$row.applyWithoutUndo(\"%f * 3\");");
   EXPECT_STREQ(named<SimObject>("Thing")->lookupFieldValue(gInternTable->intern("scale"), nullptr), "6");
   // A quote in the typed text cannot close the script's string and run the rest.
   eval("$row.applyWithoutUndo(\"1\\\"; $hit = 1; \\\"\");");
   EXPECT_EQ(Con::readVariable("$hit"), std::string("0"));
}

TEST_F(GuiInspectorTest, ClickingACaptionHighlightsOneRowAndDeletionEmptiesTheInspector)
{
   eval("new InspectTestThing(Thing); new InspectTestThing(Thing2);");
   GuiInspector* inspector = show();
   eval("Insp.inspect(Thing);");
   pump();
   GuiInspectorField* flag = row(inspector, "flag");
   GuiInspectorField* count = row(inspector, "count");
   ASSERT_NE(flag, nullptr);
   clearLog();
   const Point2I at = flag->toGlobalPoint(Point2I(10, flag->getExtent().y / 2));
   moveTo(at.x, at.y);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(inspector->getHighlightField(), flag);
   EXPECT_TRUE(flag->isHighlighted());
   EXPECT_EQ(log(), "sel:flag,TypeBool,A switch. ");
   const Point2I at2 = count->toGlobalPoint(Point2I(10, count->getExtent().y / 2));
   moveTo(at2.x, at2.y);
   click(SDL_BUTTON_LEFT);
   EXPECT_FALSE(flag->isHighlighted());
   EXPECT_EQ(inspector->getHighlightField(), count);

   // The inspected object deleted between events: the inspector drops it and shows nothing.
   eval("Thing.delete();");
   pump();
   EXPECT_EQ(inspector->getNumInspectObjects(), 0u);
   EXPECT_TRUE(inspector->getGroups().empty());
   EXPECT_EQ(inspector->getHighlightField(), nullptr);
   // With two objects, deleting one rebuilds for the other.
   eval("new InspectTestSub(Thing); Insp.inspect(Thing); Insp.addInspect(Thing2); Thing.delete();");
   pump();
   ASSERT_EQ(inspector->getNumInspectObjects(), 1u);
   EXPECT_EQ(inspector->getInspectObject(0), named<SimObject>("Thing2"));
   EXPECT_EQ(captions(inspector), "Ungrouped,General,Object,Editing,Persistence,Look,Dynamic Fields");
}

TEST_F(GuiInspectorTest, ReadOnlyRowsShowTheirOwnTextTakeNoTypingAndNameTheirDocWhenClicked)
{
   eval("new InspectTestSub(Thing);");
   GuiInspector* inspector = show();
   eval("Insp.inspect(Thing);");
   pump();
   GuiInspectorGroup* ungrouped = inspector->findExistentGroup("Ungrouped");
   ASSERT_NE(ungrouped, nullptr);
   GuiInspectorField* id = ungrouped->getRows()[1];
   GuiInspectorField* source = ungrouped->getRows()[2];
   ASSERT_NE(id, nullptr);
   ASSERT_NE(source, nullptr);
   const std::string thingId = named<SimObject>("Thing")->getIdString();
   // The value is a plain unnamed text in the text-edit profile, not an edit box.
   GuiControl* shown = id->getEditControl();
   ASSERT_NE(shown, nullptr);
   EXPECT_EQ(dynamic_cast<GuiTextEditCtrl*>(shown), nullptr);
   ASSERT_NE(dynamic_cast<GuiTextCtrl*>(shown), nullptr);
   EXPECT_STREQ(static_cast<GuiTextCtrl*>(shown)->getText(), thingId.c_str());
   EXPECT_EQ(shown->getName(), nullptr);
   ASSERT_NE(shown->getProfile(), nullptr);
   EXPECT_STREQ(shown->getProfile()->getName(), "GuiInspectorTextEditProfile");
   EXPECT_STREQ(id->getInspectedFieldName(), "");
   // The class row's tool tip shows after a second of hovering.
   EXPECT_STREQ(source->getEditControl()->lookupFieldValue(gInternTable->intern("hovertime"), nullptr),
                "1000");
   // Clicking the caption names the row, the case-sensitive string type and the doc.
   clearLog();
   const Point2I at = id->toGlobalPoint(Point2I(10, id->getExtent().y / 2));
   moveTo(at.x, at.y);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(log(), "sel:id,TypeCaseString,SimObjectId of this object. [Read Only] ");
   // Typing over the value changes neither the row nor the object.
   clearLog();
   typeOver(shown, "77");
   EXPECT_STREQ(id->getData(0), thingId.c_str());
   EXPECT_STREQ(static_cast<GuiTextCtrl*>(shown)->getText(), thingId.c_str());
   EXPECT_EQ(named<SimObject>("Thing")->getIdString(), thingId);
   // A script's write shows the new text and raises no callback.
   Con::writeVariable("$row", id->getIdString());
   eval("$row.apply(\"other text\");");
   EXPECT_STREQ(id->getData(0), "other text");
   EXPECT_STREQ(static_cast<GuiTextCtrl*>(shown)->getText(), "other text");
   EXPECT_EQ(log(), "");
}

TEST_F(GuiInspectorTest, ARowAnswersRightClicksNamesItsInspectorAndWritesElementsAndDefaults)
{
   eval("new InspectTestThing(Thing) { count = 9; };");
   GuiInspector* inspector = show();
   eval("Insp.inspect(Thing);");
   pump();
   GuiInspectorField* count = row(inspector, "count");
   ASSERT_NE(count, nullptr);
   // Rows are never written out with a GUI.
   EXPECT_TRUE(count->isFlagSet(SimObject::notSavable));
   Con::writeVariable("$row", count->getIdString());
   EXPECT_EQ(eval("return $row.getInspector();"), std::string(inspector->getIdString()));

   // A right click on the caption asks the inspector's scripts; one on the value does not.
   clearLog();
   const Point2I onCaption = count->toGlobalPoint(Point2I(10, count->getExtent().y / 2));
   moveTo(onCaption.x, onCaption.y);
   click(SDL_BUTTON_RIGHT);
   EXPECT_EQ(log(), std::string("right:") + count->getIdString() + " ");
   clearLog();
   GuiControl* edit = count->getEditControl();
   const Point2I onValue = edit->toGlobalPoint(Point2I(edit->getExtent().x / 2, edit->getExtent().y / 2));
   moveTo(onValue.x, onValue.y);
   click(SDL_BUTTON_RIGHT);
   EXPECT_EQ(log().find("right:"), std::string::npos);

   // Reset writes the class default back, with its callback.
   clearLog();
   eval("$row.reset();");
   EXPECT_STREQ(named<SimObject>("Thing")->lookupFieldValue(gInternTable->intern("count"), nullptr), "3");
   EXPECT_EQ(log(), "mod:Thing,count,(null),9,3 ");

   // An element row passes its index to the callback.
   GuiInspectorField* third = row(inspector, "points[2]");
   ASSERT_NE(third, nullptr);
   Con::writeVariable("$third", third->getIdString());
   clearLog();
   eval("$third.apply(5);");
   EXPECT_STREQ(named<SimObject>("Thing")->lookupFieldValue(gInternTable->intern("points"), "2"), "5");
   EXPECT_EQ(log(), "mod:Thing,points,2,0,5 ");

   // In a vector field %v is the whole old value and %f the unit's own.
   eval("Thing.tint = \"1 2 3\";");
   Con::writeVariable("$tint", row(inspector, "tint")->getIdString());
   eval("$tint.applyWithoutUndo(\"getWord(%v,2) %f getWord(%v,0)\");");
   EXPECT_STREQ(named<SimObject>("Thing")->lookupFieldValue(gInternTable->intern("tint"), nullptr), "3 2 1");
}

TEST_F(GuiInspectorTest, SeveralObjectsChooseTheMultiFieldProfileByWhetherTheirValuesAgree)
{
   eval("new InspectTestThing(Thing) { label = \"a\"; }; new InspectTestThing(Thing2) { label = \"b\"; };");
   GuiInspector* inspector = show();
   eval("Insp.inspect(Thing);");
   pump();
   auto profileOf = [&](const char* name)
   {
      GuiInspectorField* found = row(inspector, name);
      return found && found->getProfile() ? std::string(found->getProfile()->getName()) : std::string();
   };
   // The text as scripts read it (the edit's validate command applies this).
   auto shown = [&](const char* name)
   {
      return eval(
          (std::string("return ") + row(inspector, name)->getEditControl()->getIdString() + ".getText();")
              .c_str());
   };
   EXPECT_EQ(profileOf("label"), "GuiInspectorFieldProfile");
   EXPECT_EQ(shown("label"), "a");
   eval("Insp.addInspect(Thing2);");
   pump();
   EXPECT_EQ(profileOf("label"), "GuiInspectorMultiFieldDifferentProfile");
   EXPECT_EQ(shown("label"), "");
   EXPECT_EQ(profileOf("scale"), "GuiInspectorMultiFieldProfile");
   // One value written to both: the row switches profile and shows it.
   Con::writeVariable("$row", row(inspector, "label")->getIdString());
   eval("$row.applyWithoutUndo(\"c\");");
   EXPECT_EQ(profileOf("label"), "GuiInspectorMultiFieldProfile");
   EXPECT_EQ(VL2Test::lowerCase(shown("label")), "c");
   // Long values are compared whole: two that differ only after 2047 characters still differ.
   const std::string common(2100, 'a');
   eval(("Thing.label = \"" + common + "x\"; Thing2.label = \"" + common + "y\";").c_str());
   row(inspector, "label")->updateValue();
   EXPECT_EQ(profileOf("label"), "GuiInspectorMultiFieldDifferentProfile");
   EXPECT_EQ(shown("label"), "");
}

TEST_F(GuiInspectorTest, ACallbackThatEmptiesTheInspectorEndsTheWriteAndADeletedRowIsNoLongerHighlighted)
{
   eval("new InspectTestThing(Thing) { count = 3; }; new InspectTestThing(Thing2) { count = 3; };");
   GuiInspector* inspector = show();
   eval("Insp.inspect(Thing); Insp.addInspect(Thing2);");
   GuiInspectorField* count = row(inspector, "count");
   ASSERT_NE(count, nullptr);
   Con::writeVariable("$row", count->getIdString());
   // The first change notice empties the inspector, which deletes the row in the middle of its write.
   eval("$emptyOnEdit = 1; $row.apply(8);");
   EXPECT_EQ(inspector->getNumInspectObjects(), 0u);
   EXPECT_EQ(log(), "begin mod:Thing,count,(null),3,8 ");
   EXPECT_STREQ(named<SimObject>("Thing2")->lookupFieldValue(gInternTable->intern("count"), nullptr), "3");
   eval("$emptyOnEdit = 0;");

   eval("Insp.inspect(Thing);");
   GuiInspectorField* flag = row(inspector, "flag");
   ASSERT_NE(flag, nullptr);
   inspector->setHighlightField(flag);
   EXPECT_EQ(inspector->getHighlightField(), flag);
   flag->deleteObject();
   pump();
   EXPECT_EQ(inspector->getHighlightField(), nullptr);
   // The group's row list reads the deleted row as none; lookups and refreshes pass over it.
   EXPECT_EQ(row(inspector, "flag"), nullptr);
   eval("Insp.refresh();");
   EXPECT_NE(row(inspector, "count"), nullptr);
}

TEST_F(GuiInspectorTest, FindByObjectReturnsTheInspectorOfAnInspectedObjectOnly)
{
   eval("new InspectTestThing(Thing); new InspectTestThing(Thing2);");
   GuiInspector* inspector = show();
   eval("Insp.inspect(Thing);");
   EXPECT_EQ(GuiInspector::findByObject(named<SimObject>("Thing")), inspector);
   EXPECT_EQ(GuiInspector::findByObject(named<SimObject>("Thing2")), nullptr);
   EXPECT_EQ(GuiInspector::findByObject(nullptr), nullptr);
}

// What a script sees of the inspected list: an object added again only refreshes its values (no
// define callback, the same groups), "onClear" comes with each rebuild that had groups, "refresh"
// keeps only the first of several, "setName" renames a single object only, an object that refuses
// name changes shows its name row inactive, an inspector put to sleep is no longer found, and the
// class row's tooltip names the namespaces from the class up.
TEST_F(GuiInspectorTest, ScriptCallsKeepTheInspectedListAndRaiseItsCallbacks)
{
   eval(
       "function DefProbe::onDefineFieldTypes(%this) { $log = $log @ \"define:\" @ %this.getName() @ \" \"; }"
       "function ClearProbe::onClear(%this) { $log = $log @ \"clear \"; }"
       "new InspectTestThing(Thing) { class = DefProbe; }; new InspectTestThing(Thing2) { class = DefProbe; "
       "};");
   GuiInspector* inspector = show("class = ClearProbe;");
   eval("Insp.inspect(Thing);");
   EXPECT_EQ(log(), "define:Thing ");
   ASSERT_FALSE(inspector->getGroups().empty());
   const SimObjectId firstGroup = inspector->getGroups()[0]->getId();
   // The class row's tooltip names the class's namespaces from the class up to the root.
   GuiInspectorGroup* ungrouped = inspector->findExistentGroup("Ungrouped");
   ASSERT_NE(ungrouped, nullptr);
   ASSERT_EQ(ungrouped->getRows().size(), 3u);
   GuiInspectorField* source = ungrouped->getRows()[2];
   EXPECT_EQ(eval(("return " + std::string(source->getEditControl()->getIdString()) + ".tooltip;").c_str()),
             "InspectTestThing -> SimObject");

   clearLog();
   eval("Thing.count = 9; Insp.addInspect(Thing); Insp.inspect(Thing);");
   EXPECT_EQ(log(), "");
   EXPECT_EQ(inspector->getGroups()[0]->getId(), firstGroup);
   GuiInspectorField* count = row(inspector, "count");
   ASSERT_NE(count, nullptr);
   EXPECT_EQ(std::string(static_cast<GuiTextEditCtrl*>(count->getEditControl())->getText()), "9");

   // The define callback runs before the object joins, the clear comes with the rebuild.
   eval("Insp.addInspect(Thing2);");
   EXPECT_EQ(log(), "define:Thing2 clear ");
   eval("Insp.setName(Renamed);");
   EXPECT_EQ(std::string(eval("return isObject(Renamed);")), "0");
   clearLog();
   eval("Insp.refresh();");
   EXPECT_EQ(log(), "clear define:Thing ");
   ASSERT_EQ(inspector->getNumInspectObjects(), 1u);
   EXPECT_EQ(inspector->getInspectObject(0), named<SimObject>("Thing"));

   eval("Insp.setName(Renamed);");
   EXPECT_EQ(std::string(eval("return Renamed.getId() == Insp.getInspectObject();")), "1");
   eval("Renamed.setName(Thing);");

   // A name row is inactive only for an object that refuses a new name.
   GuiInspectorField* name = row(inspector, "name");
   ASSERT_NE(name, nullptr);
   EXPECT_TRUE(name->isActive());
   eval("Thing2.setNameChangeAllowed(false); Insp.inspect(Thing2);");
   name = row(inspector, "name");
   ASSERT_NE(name, nullptr);
   EXPECT_FALSE(name->isActive());

   const std::string id = inspector->getIdString();
   EXPECT_EQ(std::string(eval("return GuiInspector::findByObject(Thing2);")), id);
   eval("new GuiControl(Other) { profile = QuietProfile; }; Canvas.setContent(Other);");
   EXPECT_EQ(std::string(eval("return GuiInspector::findByObject(Thing2);")), "0");
   eval("Canvas.setContent(Screen); Other.delete();");
}

// A read-only row holds its own text: writing to it changes it and nothing else, with no callback.
// Its tool tip shows after a second of hovering, and selecting it names the case-sensitive string
// type and its doc.
TEST_F(GuiInspectorTest, AReadOnlyRowKeepsItsOwnTextAndToolTip)
{
   eval("new InspectTestSub(Thing) { count = 4; };");
   GuiInspector* inspector = show();
   eval("Insp.inspect(Thing);");
   GuiInspectorGroup* ungrouped = inspector->findExistentGroup("Ungrouped");
   ASSERT_NE(ungrouped, nullptr);
   // The row reads no field, so it is found by its caption.
   GuiInspectorCustomField* source = nullptr;
   for (GuiInspectorField* candidate : ungrouped->getRows())
      if (candidate && std::string(candidate->getCaption()) == "Source Class")
         source = dynamic_cast<GuiInspectorCustomField*>(candidate);
   ASSERT_NE(source, nullptr);
   const std::string thingId = named<SimObject>("Thing")->getIdString();

   clearLog();
   eval((std::string(source->getIdString()) + ".apply(\"Other\");").c_str());
   EXPECT_STREQ(source->getData(0), "Other");
   EXPECT_EQ(std::string(static_cast<GuiTextCtrl*>(source->getEditControl())->getText()), "Other");
   EXPECT_STREQ(source->getInspectedFieldName(), "");
   EXPECT_EQ(log(), "");
   EXPECT_EQ(std::string(named<SimObject>("Thing")->getClassName()), "InspectTestSub");
   EXPECT_EQ(std::string(named<SimObject>("Thing")->getIdString()), thingId);

   GuiControl* shown = source->getEditControl();
   auto fieldOf = [shown](const char* name)
   { return std::string(shown->lookupFieldValue(gInternTable->intern(name), nullptr)); };
   // Profile names compare ignoring case, as interned names do.
   EXPECT_EQ(VL2Test::lowerCase(fieldOf("tooltipProfile")), "guitooltipprofile");
   EXPECT_EQ(fieldOf("hovertime"), "1000");
   EXPECT_FALSE(fieldOf("tooltip").empty());
   EXPECT_EQ(VL2Test::lowerCase(fieldOf("profile")), "guiinspectortexteditprofile");

   clearLog();
   source->notifyFieldSelected();
   EXPECT_EQ(log(), "sel:Source Class,TypeCaseString,Native class of this object. [Read Only] ");
}
TEST_F(GuiInspectorTest, ABuildResizesTheGroupUnlessItsOnlyRowsComeFromArrayBlocks)
{
   // Built again while collapsed, a resized group opens to its contents; a group of array-block rows
   // only stays as it was.
   eval("new InspectTestLayered(Resized);");
   GuiInspector* inspector = show();
   eval("Insp.inspect(Resized);");
   GuiInspectorGroup* rowless = new GuiInspectorGroup("Nowhere", inspector);
   ASSERT_TRUE(rowless->registerWithSim());
   const struct
   {
      GuiInspectorGroup* group;
      bool opens;
   } cases[] = {{inspector->findExistentGroup("Layers"), false},
                {inspector->findExistentGroup("Plain"), true},
                {rowless, true}};
   for (const auto& c : cases)
   {
      ASSERT_NE(c.group, nullptr);
      SCOPED_TRACE(c.group->getCaption().chars());
      c.group->instantCollapse();
      EXPECT_TRUE(c.group->inspectGroup());
      EXPECT_EQ(c.group->isExpanded(), c.opens);
   }
   EXPECT_TRUE(rowless->getRows().empty());
   rowless->deleteObject();
   eval("Resized.delete();");
}
