// The inspector's dynamic-field rows and group, its datablock rows and the variable inspector on a
// canvas of SDL's dummy driver with the null device: dynamic fields common to every object listed in
// natural order, added, renamed (collisions, letter case, names that are no identifier) and removed
// with their callbacks; datablock menus narrowed to the object's own datablock class; globals edited
// through the variable inspector; and the registrations these classes present to scripts and hosts.

#include "gui/editor/inspector/guiInspectorDatablockField.h"
#include "gui/editor/inspector/guiInspectorDynamicField.h"
#include "gui/editor/inspector/guiVariableInspector.h"

#include "console/consoleObject.h"
#include "console/consoleTestSupport.h"
#include "console/consoleTypes.h"
#include "console/scriptObjectTestSupport.h"
#include "gameObjects/gameBase.h"
#include "gui/controls/guiPopUpCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/editor/inspector/inspectorTestSupport.h"
#include "sfx/sfxTypes.h"

#include <string>

class RowsTestProbeData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(RowsTestProbeData);
};
IMPLEMENT_CO_DATABLOCK_V1(RowsTestProbeData);

class RowsTestProbeSubData : public RowsTestProbeData
{
   typedef RowsTestProbeData Parent;

public:
   DECLARE_CONOBJECT(RowsTestProbeSubData);
};
IMPLEMENT_CO_DATABLOCK_V1(RowsTestProbeSubData);

namespace
{
// An object with one datablock field; its class name with "Data" names a datablock class.
class RowsTestProbe : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(RowsTestProbe);
   static void initPersistFields()
   {
      Parent::initPersistFields();
      registerField("probeBlock", TypeGameBaseData, Offset(mBlock, RowsTestProbe));
      registerField("probeDescription", TypeSFXDescriptionName, Offset(mDescription, RowsTestProbe));
   }
   GameBaseData* mBlock = nullptr;
   SFXDescription* mDescription = nullptr;
};
IMPLEMENT_CONOBJECT_FULL(RowsTestProbe, 0, AbstractClassRep::NetClassTypeNone, 0, "Game", "");

class GuiInspectorRowsTest : public InspectorTest::InspectorFixture
{
protected:
   void afterProfiles() override
   {
      InspectorFixture::afterProfiles();
      eval("function GuiInspector::onFieldAdded(%this, %obj, %field) { $log = $log @ \"added:\" @ %field @ "
           "\" \"; }"
           "function GuiInspector::onFieldRemoved(%this, %obj, %field) { $log = $log @ \"removed:\" @ %field "
           "@ \" \"; }"
           "function GuiInspector::onFieldRenamed(%this, %obj, %old, %new)"
           "{ $log = $log @ \"renamed:\" @ %old @ \">\" @ %new @ \" \"; }"
           "function GuiInspector::beginCompoundUndo(%this) { $log = $log @ \"beginUndo \"; }"
           "function GuiInspector::endCompoundUndo(%this) { $log = $log @ \"endUndo \"; }");
   }
   std::string extraCleanup() override
   {
      return "if (isObject(Probe)) Probe.delete(); if (isObject(Probe2)) Probe2.delete();"
             "if (isObject(ProbeA)) ProbeA.delete(); if (isObject(ProbeB)) ProbeB.delete();"
             "if (isObject(OtherBlock)) OtherBlock.delete(); if (isObject(EarlyDesc)) EarlyDesc.delete();"
             "if (isObject(LateDesc)) LateDesc.delete(); deleteVariables(\"$rowsTest::*\");";
   }
   GuiInspectorDynamicGroup* dynamicGroup()
   {
      GuiInspector* inspector = named<GuiInspector>("Insp");
      return inspector
                 ? dynamic_cast<GuiInspectorDynamicGroup*>(inspector->findExistentGroup("Dynamic Fields"))
                 : nullptr;
   }
   std::string dynamicRows()
   {
      std::string text;
      GuiInspectorDynamicGroup* group = dynamicGroup();
      if (!group)
         return "(no group)";
      for (GuiInspectorField* found : group->getRows())
         if (found)
            text += std::string(text.empty() ? "" : ",") + found->getInspectedFieldName();
      return text;
   }
   /// The dynamic row of the field, its name compared without case as the intern table keeps it.
   GuiInspectorDynamicField* dynamicRow(const char* name)
   {
      GuiInspectorDynamicGroup* group = dynamicGroup();
      if (group)
         for (GuiInspectorField* found : group->getRows())
            if (found && strcasecmp(found->getInspectedFieldName(), name) == 0)
               return dynamic_cast<GuiInspectorDynamicField*>(found);
      return nullptr;
   }
   std::string value(const char* object, const char* fieldName)
   {
      SimObject* target = named<SimObject>(object);
      const char* text =
          target ? target->lookupFieldValue(gInternTable->intern(fieldName), nullptr) : nullptr;
      return text ? text : "";
   }
   /// Runs a script with the row's id in $row.
   void onRow(GuiControl* row, const char* script)
   {
      Con::writeVariable("$row", row->getIdString());
      eval(script);
   }
};
} // namespace

TEST_F(GuiInspectorRowsTest, DynamicFieldsCommonToEveryObjectAreListedInNaturalOrder)
{
   eval("new SimObject(Thing) { b = 1; a10 = 2; a9 = 3; }; new SimObject(Thing2) { a9 = 4; b = 5; };");
   GuiInspector* inspector = show();
   eval("Insp.inspect(Thing);");
   EXPECT_EQ(dynamicRows(), "a9,a10,b");
   eval("Insp.addInspect(Thing2);");
   EXPECT_EQ(dynamicRows(), "a9,b");
   // Different values show an empty text; the rename box holds the name, the caption is empty.
   GuiInspectorDynamicField* a9 = dynamicRow("a9");
   ASSERT_NE(a9, nullptr);
   EXPECT_STREQ(static_cast<GuiTextEditCtrl*>(a9->getEditControl())->getText(), "");
   ASSERT_NE(a9->getRenameCtrl(), nullptr);
   EXPECT_STREQ(static_cast<GuiTextEditCtrl*>(a9->getRenameCtrl())->getText(), "a9");
   EXPECT_STREQ(a9->getCaption(), "");
   // Layout: the name in the caption's place, the value 20 pixels short of the edit place, the delete
   // button at the right end.
   S32 position = 0, margin = 0;
   inspector->getDivider(position, margin);
   const S32 w = a9->getExtent().x, h = a9->getExtent().y;
   EXPECT_EQ(a9->getRenameCtrl()->getBounds(), RectI(0, 0, w - position - margin, h));
   EXPECT_EQ(a9->getEditControl()->getBounds(),
             RectI(w - position + margin, 1, position - margin - 20, h - 1));
   ASSERT_NE(a9->getDeleteButton(), nullptr);
   EXPECT_EQ(a9->getDeleteButton()->getBounds(), RectI(w - 20, 2, 16, 16));
   // The add row stays below the rows.
   GuiInspectorDynamicGroup* group = dynamicGroup();
   ASSERT_NE(group->getAddRow(), nullptr);
   GuiStackControl* stack = group->getStack();
   EXPECT_EQ(stack->at(stack->size() - 1), group->getAddRow());
   // The add button at the row's right end, inside the row.
   GuiControl* add = dynamic_cast<GuiControl*>(Sim::lookupObject("zAddButton"));
   ASSERT_NE(add, nullptr);
   EXPECT_EQ(add->getPosition().x + 20, group->getAddRow()->getExtent().x);
}

TEST_F(GuiInspectorRowsTest, ASelectedDynamicRowNamesItsFieldTypeOrTypeDynamicField)
{
   // Two arguments, unlike a declared row: the name and the field's console type, where it has one.
   eval("new SimObject(Thing) { rowsTestPlain = 1; rowsTestTyped = 2; };"
        "Thing.setFieldType(rowsTestTyped, \"TypeS32\");");
   show();
   eval("Insp.inspect(Thing);");
   const struct
   {
      const char* row;
      const char* logged;
   } cases[] = {
       {"rowsTestPlain", "sel:rowstestplain,typedynamicfield, "},
       {"rowsTestTyped", "sel:rowstesttyped,types32, "},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.row);
      GuiInspectorDynamicField* row = dynamicRow(c.row);
      ASSERT_NE(row, nullptr);
      clearLog();
      row->notifyFieldSelected();
      EXPECT_EQ(VL2Test::lowerCase(log()), c.logged);
   }
}

TEST_F(GuiInspectorRowsTest, AddingPicksTheFirstFreeGeneratedNameOnEveryObject)
{
   eval("new SimObject(Thing) { dynamicField = 1; dynamicField001 = 2; }; new SimObject(Thing2);");
   show();
   eval("Insp.inspect(Thing);");
   clearLog();
   Con::writeVariable("$group", dynamicGroup()->getIdString());
   eval("$group.addDynamicField();");
   EXPECT_EQ(value("Thing", "dynamicField002"), "defaultValue");
   EXPECT_EQ(log(), "added:dynamicField002 ");
   EXPECT_EQ(dynamicRows(), "dynamicField,dynamicField001,dynamicField002");
   // Two objects: one compound edit adding the same name to both.
   eval("Insp.inspect(Thing2); Insp.addInspect(Thing);");
   clearLog();
   Con::writeVariable("$group", dynamicGroup()->getIdString());
   eval("$group.addDynamicField();");
   EXPECT_EQ(log(), "begin added:dynamicField added:dynamicField end ");
   EXPECT_EQ(value("Thing2", "dynamicField"), "defaultValue");
   EXPECT_EQ(value("Thing", "dynamicField"), "defaultValue");
   EXPECT_EQ(dynamicRows(), "dynamicField");
   // "inspectGroup" answers the rebuild; "removeDynamicField" takes one argument and changes nothing.
   EXPECT_EQ(std::string(eval("return $group.inspectGroup();")), "1");
   eval("$group.removeDynamicField(dynamicField);");
   EXPECT_EQ(value("Thing", "dynamicField"), "defaultValue");
}

TEST_F(GuiInspectorRowsTest, RenamesMoveTheWholeValueAndRefuseTakenAndInvalidNames)
{
   const std::string longValue(3000, 'v');
   Con::writeVariable("$long", longValue.c_str());
   eval("new SimObject(Thing) { old = $long; }; new SimObject(Thing2) { old = 2; fresh = 9; };");
   show();
   eval("Insp.inspect(Thing);");
   GuiInspectorDynamicField* row = dynamicRow("old");
   ASSERT_NE(row, nullptr);
   clearLog();
   onRow(row, "$row.renameField(renamed);");
   EXPECT_EQ(value("Thing", "renamed"), longValue);
   EXPECT_EQ(value("Thing", "old"), "");
   EXPECT_EQ(VL2Test::lowerCase(log()), "renamed:old>renamed ");
   EXPECT_EQ(VL2Test::lowerCase(row->getInspectedFieldName()), "renamed");
   EXPECT_EQ(row->getData(0), longValue);

   struct Case
   {
      const char* name;
      const char* error;
   };
   const Case refused[] = {
       // A static field of the object; no "onFieldRenameAlreadyDefined" is defined.
       {"internalName", "GuiInspectorDynamicField::renameField - field 'internalName' is already defined on"},
       // Not a field identifier.
       {"2bad", "GuiInspectorDynamicField::renameField - Invalid field name specified!"},
       {"a b", "GuiInspectorDynamicField::renameField - Invalid field name specified!"},
       {"x;echo(1)", "GuiInspectorDynamicField::renameField - Invalid field name specified!"},
   };
   for (const Case& c : refused)
   {
      SCOPED_TRACE(c.name);
      ConsoleTest::LevelCapture capture;
      Con::writeVariable("$name", c.name);
      onRow(row, "$row.renameField($name);");
      bool found = false;
      for (const auto& line : capture.all())
         found |= line.text.find(c.error) != std::string::npos;
      EXPECT_TRUE(found);
      EXPECT_EQ(value("Thing", "renamed"), longValue);
      EXPECT_EQ(VL2Test::lowerCase(static_cast<GuiTextEditCtrl*>(row->getRenameCtrl())->getText()),
                "renamed");
   }
   // The same name in another letter case does nothing.
   clearLog();
   onRow(row, "$row.renameField(RENAMED);");
   EXPECT_EQ(log(), "");
   // With the callback defined it is called instead of the error.
   eval("function CollideInsp::onFieldRenameAlreadyDefined(%this, %obj, %old, %new)"
        "{ $log = $log @ \"taken:\" @ %old @ \">\" @ %new @ \" \"; }"
        "Canvas.setContent(\"\"); Screen.delete();");
   show("class = CollideInsp;");
   eval("Insp.inspect(Thing);");
   row = dynamicRow("renamed");
   ASSERT_NE(row, nullptr);
   clearLog();
   onRow(row, "$row.renameField(internalName);");
   EXPECT_EQ(VL2Test::lowerCase(log()), "taken:renamed>internalname ");

   // Two objects where only the second has the new name: the first is renamed, the second reports.
   eval("Thing.renamed = \"\"; Thing.old = 1; Insp.inspect(Thing); Insp.addInspect(Thing2);");
   row = dynamicRow("old");
   ASSERT_NE(row, nullptr);
   clearLog();
   ConsoleTest::LevelCapture capture;
   onRow(row, "$row.renameField(fresh);");
   // Names print as the process first interned them.
   const std::string fresh = ConsoleTest::spelling("fresh");
   EXPECT_EQ(log(), "begin renamed:" + ConsoleTest::spelling("old") + ">" + fresh + " end ");
   EXPECT_EQ(value("Thing", "fresh"), "1");
   EXPECT_EQ(value("Thing2", "fresh"), "9");
   EXPECT_EQ(value("Thing2", "old"), "2");
   bool reported = false;
   for (const auto& line : capture.all())
      reported |= line.text.find("field '" + fresh + "' is already defined on") != std::string::npos;
   EXPECT_TRUE(reported);
}

TEST_F(GuiInspectorRowsTest, WritingAndRemovingRaiseTheirCallbacksAndARemovedFieldLeavesTheRow)
{
   eval("new SimObject(Thing) { keep = 1; gone = 2; }; new SimObject(Thing2) { keep = 1; gone = 3; };");
   show();
   eval("Insp.inspect(Thing); Insp.addInspect(Thing2);");
   GuiInspectorDynamicField* keep = dynamicRow("keep");
   ASSERT_NE(keep, nullptr);
   // The same value again: no callback and no write.
   clearLog();
   onRow(keep, "$row.apply(1);");
   EXPECT_EQ(log(), "beginUndo endUndo ");
   // A new value: one modification per object, no expression evaluation.
   clearLog();
   onRow(keep, "$row.apply(\"%f + 1\");");
   const std::string t1 = named<SimObject>("Thing")->getIdString(),
                     t2 = named<SimObject>("Thing2")->getIdString();
   EXPECT_EQ(log(), "beginUndo mod:Thing,keep,1,%f + 1, mod:" + t2 + ",keep,1,%f + 1, endUndo ");
   EXPECT_EQ(value("Thing2", "keep"), "%f + 1");
   // The delete button writes the empty value and rebuilds the group a tick later.
   GuiInspectorDynamicField* gone = dynamicRow("gone");
   ASSERT_NE(gone, nullptr);
   ASSERT_NE(gone->getDeleteButton(), nullptr);
   EXPECT_EQ(std::string(gone->getDeleteButton()->lookupFieldValue(gInternTable->intern("command"), nullptr)),
             std::string(gone->getIdString()) + ".apply(\"\");" + dynamicGroup()->getIdString() +
                 ".schedule(1,\"inspectGroup\");");
   clearLog();
   onRow(gone, "$row.apply(\"\");");
   const std::string goneName = ConsoleTest::spelling("gone");
   EXPECT_EQ(log(), "beginUndo removed:" + goneName + " removed:" + goneName + " endUndo ");
   EXPECT_EQ(value("Thing", "gone"), "");
   // Until the rebuild the row reads no field; writes through it change nothing.
   EXPECT_STREQ(gone->getInspectedFieldName(), "");
   EXPECT_STREQ(gone->getData(0), "");
   onRow(gone, "$row.apply(7);");
   EXPECT_EQ(value("Thing", "gone"), "");
   Con::writeVariable("$group", dynamicGroup()->getIdString());
   eval("$group.inspectGroup();");
   EXPECT_EQ(dynamicRows(), "keep");
   // A script removing the field between events leaves the row without an entry.
   keep = dynamicRow("keep");
   eval("Thing.keep = \"\";");
   pump();
   EXPECT_STREQ(keep->getInspectedFieldName(), "");
   ConsoleTest::LevelCapture capture;
   onRow(keep, "$row.renameField(other);");
   EXPECT_EQ(value("Thing2", "other"), "");
}

TEST_F(GuiInspectorRowsTest, TheNameBoxAndTheButtonsCarryTheirProfilesLooksAndCommands)
{
   eval("new GuiControlProfile(GuiInspectorDynamicFieldProfile) { canKeyFocus = true; };"
        "new GuiControlProfile(GuiTransparentProfile) { modal = false; };"
        "new GuiControlProfile(InspectorDynamicFieldButton);"
        "new SimObject(Thing) { speed = 3; };");
   show();
   eval("Insp.inspect(Thing);");
   GuiInspectorDynamicField* row = dynamicRow("speed");
   ASSERT_NE(row, nullptr);
   auto* rename = static_cast<GuiTextEditCtrl*>(row->getRenameCtrl());
   ASSERT_NE(rename, nullptr);
   ASSERT_NE(row->getDeleteButton(), nullptr);
   GuiInspectorDynamicGroup* group = dynamicGroup();
   GuiControl* addRow = group->getAddRow();
   ASSERT_NE(addRow, nullptr);
   auto* add = dynamic_cast<GuiControl*>(Sim::lookupObject("zAddButton"));
   ASSERT_NE(add, nullptr);

   struct Case
   {
      SimObject* object;
      const char* field;
      std::string expected;
   };
   const Case cases[] = {
       {rename, "profile", "GuiInspectorDynamicFieldProfile"},
       {rename, "validate",
        std::string("if( ") + rename->getIdString() + ".getText() !$= \"\" ) " + row->getIdString() +
            ".renameField(" + rename->getIdString() + ".getText());"},
       {row->getDeleteButton(), "profile", "InspectorDynamicFieldButton"},
       {row->getDeleteButton(), "text", "X"},
       {row->getDeleteButton(), "horizSizing", "left"},
       {row->getDeleteButton(), "vertSizing", "center"},
       {addRow, "profile", "GuiTransparentProfile"},
       {add, "profile", "InspectorDynamicFieldButton"},
       {add, "command", std::string(group->getIdString()) + ".addDynamicField();"},
       {add, "horizSizing", "left"},
       {add, "vertSizing", "center"},
   };
   for (const Case& c : cases)
   {
      const char* text = c.object->lookupFieldValue(gInternTable->intern(c.field), nullptr);
      EXPECT_EQ(std::string(text ? text : "(none)"), c.expected)
          << c.object->getClassName() << " " << c.field;
   }
   // The stack lays the add row out; its height and the button's place in it stay.
   EXPECT_EQ(addRow->getExtent().y, 28);
   EXPECT_EQ(add->getPosition().x + 20, addRow->getExtent().x);

   // An emptied name box validates to nothing: no rename is tried, so no error either.
   rename->setText("");
   {
      ConsoleTest::LevelCapture capture;
      eval(rename->lookupFieldValue(gInternTable->intern("validate"), nullptr));
      EXPECT_TRUE(capture.all().empty());
   }
   EXPECT_EQ(value("Thing", "speed"), "3");

   // A rebuild with the name box focused leaves no focus on a deleted control and keeps the add row.
   rename->setFirstResponder();
   ASSERT_TRUE(rename->isFirstResponder());
   GuiCanvas* root = group->getRoot();
   ASSERT_NE(root, nullptr);
   Con::writeVariable("$group", group->getIdString());
   eval("$group.inspectGroup();");
   EXPECT_EQ(root->getFirstResponder(), nullptr);
   EXPECT_EQ(group->getAddRow(), addRow);
   EXPECT_EQ(Sim::lookupObject("zAddButton"), add);
   eval("GuiInspectorDynamicFieldProfile.delete(); GuiTransparentProfile.delete();"
        "InspectorDynamicFieldButton.delete();");
}

TEST_F(GuiInspectorRowsTest, DatablockMenusListTheObjectsOwnDatablockClassForOneObject)
{
   eval("datablock RowsTestProbeData(ProbeB) {}; datablock RowsTestProbeSubData(ProbeA) {};"
        "datablock TriggerData(OtherBlock) {};"
        "new RowsTestProbe(Probe) { probeBlock = ProbeB; }; new RowsTestProbe(Probe2);");
   show();
   eval("Insp.inspect(Probe);");
   GuiInspector* inspector = named<GuiInspector>("Insp");
   GuiInspectorField* found = nullptr;
   for (GuiInspectorGroup* group : inspector->getGroups())
      if (!found)
         found = group->findField("probeBlock");
   ASSERT_NE(found, nullptr);
   auto* row = dynamic_cast<GuiInspectorDatablockField*>(found);
   ASSERT_NE(row, nullptr);
   EXPECT_EQ(row->getDesiredClass(), RowsTestProbeData::getStaticClassRep());
   auto entries = [](GuiInspectorField* r)
   {
      std::string text;
      auto* menu = dynamic_cast<GuiPopUpMenuCtrl*>(r->getEditControl());
      for (S32 i = 0; menu && i < menu->size(); i++)
         text += std::string(i ? "," : "") + menu->entry(i).text.chars();
      return text;
   };
   // The empty entry first, then the class's datablocks and its subclasses', sorted by name.
   EXPECT_EQ(entries(row), ",ProbeA,ProbeB");
   auto* menu = dynamic_cast<GuiPopUpMenuCtrl*>(row->getEditControl());
   EXPECT_STREQ(menu->getText(), "ProbeB");
   // Choosing an entry applies the datablock's name.
   menu->setSelected(menu->entry(menu->indexOfId(menu->findText("ProbeA"))).id, true);
   EXPECT_EQ(value("Probe", "probeBlock"), "ProbeA");
   // Two objects: every datablock of the field's own class.
   eval("Insp.addInspect(Probe2);");
   found = nullptr;
   for (GuiInspectorGroup* group : inspector->getGroups())
      if (!found)
         found = group->findField("probeBlock");
   ASSERT_NE(found, nullptr);
   const std::string all = entries(found);
   EXPECT_NE(all.find("OtherBlock"), std::string::npos) << all;
   EXPECT_NE(all.find("ProbeA"), std::string::npos) << all;
   // A sound description row lists its set; one outside the ordinary datablock ids is red.
   eval("datablock SFXDescription(EarlyDesc) {}; new SFXDescription(LateDesc) {}; Insp.inspect(Probe);");
   found = nullptr;
   for (GuiInspectorGroup* group : inspector->getGroups())
      if (!found)
         found = group->findField("probeDescription");
   ASSERT_NE(found, nullptr);
   EXPECT_STREQ(found->getClassName(), "GuiInspectorTypeSFXDescriptionName");
   auto* sounds = dynamic_cast<GuiPopUpMenuCtrl*>(found->getEditControl());
   ASSERT_NE(sounds, nullptr);
   const S32 early = sounds->indexOfId(sounds->findText("EarlyDesc"));
   const S32 late = sounds->indexOfId(sounds->findText("LateDesc"));
   ASSERT_GE(early, 0);
   ASSERT_GE(late, 0);
   EXPECT_EQ(sounds->entry(early).scheme, 0);
   EXPECT_EQ(sounds->entry(late).scheme, 1);
   // Dark red in every state of the row: plain, selected and under the mouse.
   for (const bool selected : {false, true})
      for (const bool mouseOver : {false, true})
      {
         ColorI color(1, 2, 3, 4);
         sounds->entryFontColor(color, sounds->entry(late).id, selected, mouseOver);
         EXPECT_TRUE(color == ColorI(80, 0, 0, 255)) << selected << mouseOver;
      }
   EXPECT_STREQ(sounds->entry(0).text.chars(), "");
   // An unknown class is reported and narrows nothing.
   ConsoleTest::LevelCapture capture;
   GuiInspectorDatablockField unknown("NoSuchDataClass");
   EXPECT_EQ(unknown.getDesiredClass(), nullptr);
   EXPECT_TRUE(capture.has(ConsoleLogLevelError,
                           "GuiInspectorDatablockField::setClassName - no class 'NoSuchDataClass' found!"));
}

TEST_F(GuiInspectorRowsTest, ADatablockMenuNumbersOnlyTheDatablocksItLists)
{
   eval("datablock TriggerData(SkippedBlock) {}; datablock RowsTestProbeData(ProbeB) {};"
        "datablock RowsTestProbeSubData(ProbeA) {};");
   // The class is found whatever the case of its name.
   GuiInspectorDatablockField row("rowstestprobedata");
   ASSERT_EQ(row.getDesiredClass(), RowsTestProbeData::getStaticClassRep());
   GuiPopUpMenuCtrl* menu = new GuiPopUpMenuCtrl();
   ASSERT_TRUE(menu->registerWithSim());
   row.populateMenu(menu);
   // Ids run in set order over the datablocks of the class; the one of another class takes none.
   // The menu is sorted by name.
   ASSERT_EQ(menu->size(), 3);
   const struct
   {
      const char* text;
      S32 id;
   } expected[] = {{"", 0}, {"ProbeA", 2}, {"ProbeB", 1}};
   for (S32 i = 0; i < 3; i++)
   {
      EXPECT_STREQ(menu->entry(i).text.chars(), expected[i].text) << i;
      EXPECT_EQ(menu->entry(i).id, expected[i].id) << expected[i].text;
   }
   menu->deleteObject();

   // Each sound row lists the sim's set of its kind.
   const std::pair<GuiInspectorDatablockField*, SimSet*> sets[] = {
       {new GuiInspectorTypeSFXAmbienceName(), Sim::getSFXAmbienceSet()},
       {new GuiInspectorTypeSFXDescriptionName(), Sim::getSFXDescriptionSet()},
       {new GuiInspectorTypeSFXEnvironmentName(), Sim::getSFXEnvironmentSet()},
       {new GuiInspectorTypeSFXTrackName(), Sim::getSFXTrackSet()},
   };
   for (const auto& [sounds, set] : sets)
   {
      EXPECT_NE(set, nullptr);
      EXPECT_EQ(sounds->getDatablockSet(), set) << sounds->getClassName();
      delete sounds;
   }
}

TEST_F(GuiInspectorRowsTest, TheVariableInspectorEditsMatchingGlobals)
{
   eval("$rowsTest::b = 2; $rowsTest::a = 1; $rowsTest::c = 3; $rowsOther = 4;"
        "new GuiControl(Screen) { profile = QuietProfile; extent = \"640 480\";"
        "   new GuiVariableInspector(VarInsp) { profile = GuiDefaultProfile; extent = \"400 20\"; }; };"
        "Canvas.setContent(Screen);");
   pump();
   GuiVariableInspector* inspector = named<GuiVariableInspector>("VarInsp");
   ASSERT_NE(inspector, nullptr);
   eval("VarInsp.loadVars(\"$rowsTest::*\");");
   ASSERT_EQ(inspector->getGroups().size(), 1u);
   GuiInspectorGroup* group = inspector->getGroups()[0];
   EXPECT_STREQ(group->getCaption().chars(), "Global Variables");
   std::string rows;
   for (GuiInspectorField* row : group->getRows())
      if (row)
         rows += std::string(rows.empty() ? "" : ",") + row->getCaption() + "=" +
                 static_cast<GuiTextEditCtrl*>(row->getEditControl())->getText();
   EXPECT_EQ(rows, "$rowsTest::a=1,$rowsTest::b=2,$rowsTest::c=3");
   // Typing a value and confirming it sets the variable; no inspector callback is raised.
   GuiInspectorField* b = group->getRows()[1];
   clearLog();
   typeOver(b->getEditControl(), "20");
   EXPECT_EQ(Con::readVariable("$rowsTest::b"), std::string("20"));
   EXPECT_STREQ(static_cast<GuiTextEditCtrl*>(b->getEditControl())->getText(), "20");
   EXPECT_EQ(log().find("mod:"), std::string::npos);
   // Objects are never inspected; a second loadVars replaces the rows.
   eval("new SimObject(Thing); VarInsp.inspect(Thing);");
   EXPECT_EQ(inspector->getNumInspectObjects(), 0u);
   eval("VarInsp.loadVars(\"$rowsOther\");");
   ASSERT_EQ(inspector->getGroups().size(), 1u);
   ASSERT_EQ(inspector->getGroups()[0]->getRows().size(), 1u);
   EXPECT_STREQ(inspector->getGroups()[0]->getRows()[0]->getCaption(), "$rowsOther");
   eval("VarInsp.loadVars(\"$noSuchVariable*\");");
   EXPECT_TRUE(inspector->getGroups()[0]->getRows().empty());
   eval("deleteVariables(\"$rowsOther\");");
}

TEST_F(GuiInspectorRowsTest, TheRowAndGroupClassesAreRegisteredForScriptsAndHosts)
{
   struct Row
   {
      const char* name;
      const char* base;
   };
   const Row rows[] = {
       {"GuiInspectorCustomField", "GuiInspectorField"},
       {"GuiInspectorDatablockField", "GuiInspectorTypeMenuBase"},
       {"GuiInspectorTypeSFXAmbienceName", "GuiInspectorDatablockField"},
       {"GuiInspectorTypeSFXDescriptionName", "GuiInspectorDatablockField"},
       {"GuiInspectorTypeSFXEnvironmentName", "GuiInspectorDatablockField"},
       {"GuiInspectorTypeSFXTrackName", "GuiInspectorDatablockField"},
       {"GuiInspectorDynamicField", "GuiInspectorField"},
       {"GuiInspectorDynamicGroup", "GuiInspectorGroup"},
       {"GuiInspectorField", "GuiControl"},
       {"GuiInspectorGroup", "GuiRolloutCtrl"},
       {"GuiInspectorVariableField", "GuiInspectorField"},
       {"GuiInspectorVariableGroup", "GuiInspectorGroup"},
       {"GuiVariableInspector", "GuiInspector"},
   };
   for (const Row& r : rows)
   {
      SCOPED_TRACE(r.name);
      AbstractClassRep* rep = AbstractClassRep::findByName(r.name);
      ASSERT_NE(rep, nullptr);
      ASSERT_NE(rep->getParentClass(), nullptr);
      EXPECT_STREQ(rep->getParentClass()->getClassName(), r.base);
      EXPECT_STREQ(rep->mCategory, "Gui Editor");
      const std::string name = r.name;
      EXPECT_NE(ConsoleBaseType::lookupByName(("Type" + name).c_str()), nullptr);
      EXPECT_NE(ConsoleBaseType::lookupByName(("Type" + name + "Ref").c_str()), nullptr);
      EXPECT_EQ(std::string(ConsoleTest::exportPrototype(("fn" + name + "_create").c_str())),
                name + "* create()");
      EXPECT_NE(ConsoleTest::findExport(("fn" + name + "_staticGetType").c_str()), nullptr);
   }
   const std::pair<const char*, const char*> bound[] = {
       {"TypeSFXAmbienceName", "GuiInspectorTypeSFXAmbienceName"},
       {"TypeSFXDescriptionName", "GuiInspectorTypeSFXDescriptionName"},
       {"TypeSFXEnvironmentName", "GuiInspectorTypeSFXEnvironmentName"},
       {"TypeSFXTrackName", "GuiInspectorTypeSFXTrackName"},
   };
   for (const auto& [type, editor] : bound)
      EXPECT_STREQ(ConsoleBaseType::lookupByName(type)->inspectorFieldEditor(), editor) << type;
   // Argument limits: a call outside them is refused with the console's usage lines.
   eval("new GuiInspectorDynamicGroup(LoneGroup);");
   ConsoleTest::LevelCapture capture;
   eval("LoneGroup.removeDynamicField(); LoneGroup.addDynamicField(1);");
   std::string printed;
   for (const auto& line : capture.all())
      printed += line.text + "\n";
   EXPECT_NE(printed.find("removeDynamicField - wrong number of arguments"), std::string::npos) << printed;
   EXPECT_NE(printed.find("addDynamicField - wrong number of arguments"), std::string::npos) << printed;
   eval("if (isObject(LoneGroup)) LoneGroup.delete();");
}
