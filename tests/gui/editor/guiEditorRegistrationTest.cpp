// The editor classes as hosts and scripts see them: the exports' prototypes, the callback slots and
// their setters, the ruler's class group, field order and types, the checks for a started engine, a host's
// callback taking the place of the script method, and the console methods' argument limits.

#include "gui/editor/guiDebugger.h"
#include "gui/editor/guiEaseViewCtrl.h"
#include "gui/editor/guiEditCtrl.h"
#include "gui/editor/guiEditorRuler.h"
#include "gui/editor/guiGraphCtrl.h"
#include "gui/editor/guiImageList.h"
#include "gui/editor/guiSeparatorCtrl.h"
#include "gui/editor/guiShapeEdPreview.h"

#include "console/consoleInternal.h"
#include "console/consoleTestSupport.h"
#include "console/dynamicTypes.h"
#include "console/engineExports.h"
#include "console/scriptObjectTestSupport.h"
#include "gui/guiTestSupport.h"

#include <string>

// The setters are declared here by hand with C linkage, so the linker matches them by name alone.
// A parameter list that drifts from the definition would still link, so both have to be changed
// together.
extern "C" void set_cbGuiEditCtrl_onSelect(void (*)(GuiEditCtrl*, GuiControl*));
extern "C" void set_cbGuiShapeEdPreview_onThreadPosChanged(void (*)(GuiShapeEdPreview*, F32, bool));

namespace
{
// Adds nothing to the fixture it derives from. It gives these tests their own suite name, and each
// test builds the objects it needs through script.
class GuiEditorRegistrationTest : public GuiTest::GuiFixture
{
};

// The callback is a plain function pointer with no room for user data, so what it received has to
// be kept at file scope for the test to read afterwards.
GuiControl* gHostSelected = nullptr;
// Matches the slot's signature exactly. The editor argument is left unnamed because only the
// selected control is checked.
void hostOnSelect(GuiEditCtrl*, GuiControl* control)
{
   gHostSelected = control;
}
} // namespace

// Compares each prototype as exact text, spaces inside the parentheses included, then checks that
// every editor callback at least has an export under its full name.
TEST_F(GuiEditorRegistrationTest, ExportsCarryTheirPrototypes)
{
   struct Row
   {
      const char* binding;
      const char* prototype;
   };
   // The spacing differs between rows on purpose: "addDatum( S32 plotId, F32 x, F32 y )" has inner
   // spaces and "insert(const char* imagePath)" has none. Tidying a row here would make its
   // comparison fail.
   const Row rows[] = {
       {"fnGuiEditCtrl_create", "GuiEditCtrl* create()"},
       {"fnGuiEditCtrl_getSelection", "virtual SimSet* getSelection()"},
       {"fnGuiEditCtrl_getTrash", "virtual SimGroup* getTrash()"},
       {"fnGuiEditorRuler_create", "GuiEditorRuler* create()"},
       {"fnDbgFileView_create", "DbgFileView* create()"},
       {"fnGuiEaseViewCtrl_create", "GuiEaseViewCtrl* create()"},
       {"fnGuiGraphCtrl_create", "GuiGraphCtrl* create()"},
       {"fnGuiGraphCtrl_addDatum", "virtual void addDatum( S32 plotId, F32 x, F32 y )"},
       {"fnGuiGraphCtrl_addAutoPlot",
        "virtual void addAutoPlot( S32 plotId, const char* variable, S32 updateFrequency )"},
       {"fnGuiGraphCtrl_removeAutoPlot", "virtual void removeAutoPlot( S32 plotId )"},
       {"fnGuiGraphCtrl_setGraphType", "virtual void setGraphType( S32 plotId, GuiGraphType graphType )"},
       {"fnGuiImageList_create", "GuiImageList* create()"},
       {"fnGuiImageList_insert", "virtual S32 insert(const char* imagePath)"},
       {"fnGuiImageList_remove", "virtual bool remove(int index)"},
       {"fnGuiImageList_getImage", "virtual const char* getImage(int index)"},
       {"fnGuiImageList_getIndex", "virtual S32 getIndex(const char* imagePath)"},
       {"fnGuiImageList_clear", "virtual bool clear()"},
       {"fnGuiImageList_count", "virtual S32 count()"},
       {"cbGuiEditCtrl_onSelect", "virtual void onSelect( GuiControl* control )"},
       {"cbGuiEditCtrl_onFitIntoParent", "virtual void onFitIntoParent( bool width, bool height )"},
       {"cbGuiEditCtrl_onControlInspectPostApply",
        "virtual void onControlInspectPostApply( GuiControl* control )"},
   };
   // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports every
   // wrong row, and the streamed binding name tells which it was.
   for (const Row& row : rows)
      EXPECT_STREQ(ConsoleTest::exportPrototype(row.binding), row.prototype) << row.binding;
   // Only presence is checked for these. The prefix is joined to each name, so "onDelete" is
   // looked up as "cbGuiEditCtrl_onDelete"; the temporary string lives until the whole statement
   // ends, which keeps its c_str() valid during the lookup.
   for (const char* name : {"onHierarchyChanged",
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
                            "onControlInspectPostApply"})
      EXPECT_NE(ConsoleTest::findExport((std::string("cbGuiEditCtrl_") + name).c_str()), nullptr) << name;
}

// Makes the same kinds of call twice on the same objects, first without a started engine and then
// with one, so the difference can only come from the engine's state.
TEST_F(GuiEditorRegistrationTest, ExportsNeedAStartedEngine)
{
   eval("new GuiEditCtrl(Ed); new GuiGraphCtrl(Graph); new GuiImageList(Images);");
   GuiEditCtrl* editor = named<GuiEditCtrl>("Ed");
   GuiGraphCtrl* graph = named<GuiGraphCtrl>("Graph");
   GuiImageList* images = named<GuiImageList>("Images");
   // Stops here if a lookup failed, since the pointers are dereferenced further down.
   ASSERT_TRUE(editor && graph && images);
   {
      // The inner block ends the capture before the engine is marked as started, so it holds only
      // messages from the refused calls.
      ConsoleTest::LevelCapture capture;
      // The extra parentheses are needed: the comma between the template arguments would otherwise
      // be taken by the preprocessor as separating macro arguments.
      EXPECT_EQ((ConsoleTest::callMethodExport<SimSet*, SimSet*()>("fnGuiEditCtrl_getSelection", editor)),
                nullptr);
      EXPECT_EQ((ConsoleTest::callMethodExport<SimGroup*, SimGroup*()>("fnGuiEditCtrl_getTrash", editor)),
                nullptr);
      // A void export has no result to compare, so its refusal is judged by the logged error and
      // by the curve staying empty.
      ConsoleTest::callMethodExport<void, void(S32, F32, F32)>("fnGuiGraphCtrl_addDatum", graph, 0, 1.0f,
                                                               2.0f);
      EXPECT_TRUE(capture.has(ConsoleLogLevelError,
                              "EngineAPI: Engine not initialized when calling GuiEditCtrl::getSelection"));
      EXPECT_TRUE(capture.has(ConsoleLogLevelError,
                              "EngineAPI: Engine not initialized when calling GuiEditCtrl::getTrash"));
      EXPECT_TRUE(capture.has(ConsoleLogLevelError,
                              "EngineAPI: Engine not initialized when calling GuiGraphCtrl::addDatum"));
      // The error message alone would not prove that the call stopped. An empty curve 0 shows that
      // the point (1, 2) was not added.
      EXPECT_TRUE(graph->plot(0).xData.empty());
   }
   // Stays in force until the end of the test, so it must come after the block that expects the
   // calls to be refused.
   ConsoleTest::EngineInitializedScope started;
   // The export has to hand out the very object the C++ accessor returns, so pointers are compared
   // and not contents.
   EXPECT_EQ((ConsoleTest::callMethodExport<SimSet*, SimSet*()>("fnGuiEditCtrl_getSelection", editor)),
             editor->getSelectionSet());
   EXPECT_EQ((ConsoleTest::callMethodExport<SimGroup*, SimGroup*()>("fnGuiEditCtrl_getTrash", editor)),
             editor->getTrash());
   // Uses curve 3, which nothing has touched so far, so a size of 1 can only come from this call.
   ConsoleTest::callMethodExport<void, void(S32, F32, F32)>("fnGuiGraphCtrl_addDatum", graph, 3, 1.0f, 2.0f);
   EXPECT_EQ(graph->plot(3).yData.size(), 1u);
}

// A host hands the charting style over as its value: a style sets the curve, a value that is no
// style or a curve out of range changes nothing (the curve number is reported).
TEST_F(GuiEditorRegistrationTest, TheGraphTypeExportTakesTheStyleValue)
{
   // The call below spells out its signature as template arguments. Checking the prototype first
   // ties that spelling to what the export declares, and the test stops if the two have parted.
   ASSERT_STREQ(ConsoleTest::exportPrototype("fnGuiGraphCtrl_setGraphType"),
                "virtual void setGraphType( S32 plotId, GuiGraphType graphType )");
   eval("new GuiGraphCtrl(Graph);");
   GuiGraphCtrl* graph = named<GuiGraphCtrl>("Graph");
   ASSERT_NE(graph, nullptr);
   ConsoleTest::EngineInitializedScope started;
   // The rows build on one another and must stay in order. 'plotTwoAfter' is what curve 2 holds
   // after the row, whichever curve the row addressed: the second row sets Bar, and the later rows
   // expect Bar to survive 7, -1 and a call for curve 16.
   const struct
   {
      S32 plotId;
      S32 type;
      S32 plotTwoAfter;
      const char* error;
   } rows[] = {
       {2, GuiGraphPoint, GuiGraphPoint, nullptr},
       {2, GuiGraphBar, GuiGraphBar, nullptr},
       {2, 7, GuiGraphBar, nullptr},
       {2, -1, GuiGraphBar, nullptr},
       {16, GuiGraphFilled, GuiGraphBar, "GuiGraphCtrl::setGraphType - 'plotId' out of range: 16"},
   };
   for (const auto& row : rows)
   {
      // A new capture for each row keeps an error logged by one row from satisfying the check of
      // another.
      ConsoleTest::LevelCapture capture;
      // The type is stored as an integer in the row and cast here, which is how 7 and -1 get
      // through to the export as values outside the named styles.
      ConsoleTest::callMethodExport<void, void(S32, GuiGraphType)>("fnGuiGraphCtrl_setGraphType", graph,
                                                                   row.plotId, GuiGraphType(row.type));
      EXPECT_EQ(graph->mPlotType[2], row.plotTwoAfter) << row.plotId << " " << row.type;
      // Only rows with a text check the log. For 7 and -1 the test shows that the curve keeps its
      // style and makes no statement about messages.
      if (row.error)
      {
         EXPECT_TRUE(capture.has(ConsoleLogLevelError, row.error));
      }
   }
   // Every other curve must still have the style it started with, which shows that neither the
   // good calls nor the one for curve 16 wrote to a neighbour.
   for (S32 i = 0; i < GuiGraphCtrl::MaxPlots; i++)
   {
      if (i != 2)
      {
         EXPECT_EQ(graph->mPlotType[i], GuiGraphPolyLine) << i;
      }
   }
}

TEST_F(GuiEditorRegistrationTest, AHostsCallbackTakesThePlaceOfTheScriptMethod)
{
   // $scriptSaw is emptied first so that an empty value later means the script method did not run.
   // The method is defined on the object's name, Ed, and records the name of the control it is
   // given.
   eval("$scriptSaw = \"\"; function Ed::onSelect(%this, %c) { $scriptSaw = %c.getName(); }"
        "new GuiEditCtrl(Ed) { new GuiControl(Root) { new GuiButtonCtrl(Button); }; }; "
        "Ed.setContentControl(Root);");
   // The slot is filled for a single selection only. It is shared by all editors, as the setter
   // takes no object, so it is emptied again before anything is checked.
   set_cbGuiEditCtrl_onSelect(hostOnSelect);
   eval("Ed.addSelection(Button.getId());");
   set_cbGuiEditCtrl_onSelect(nullptr);
   EXPECT_EQ(gHostSelected, named("Button"));
   // Still empty although Ed::onSelect exists: the host's function ran instead of the script
   // method, not in addition to it.
   EXPECT_EQ(Con::readVariable("$scriptSaw"), std::string(""));
   // Button is still selected from the first part, so the selection is cleared before it is added
   // again. With the slot empty the script method gets the call.
   eval("Ed.clearSelection(); Ed.addSelection(Button.getId());");
   EXPECT_EQ(Con::readVariable("$scriptSaw"), std::string("Button"));
}

TEST_F(GuiEditorRegistrationTest, ConsoleMethodsCheckTheirArgumentCounts)
{
   // Button has to be selected, because the moves below act on the selection. Without it the
   // position would stay at 0 0 for the wrong reason.
   eval("new GuiEditCtrl(Ed) { new GuiControl(Root) { new GuiButtonCtrl(Button); }; }; "
        "Ed.setContentControl(Root);"
        "Ed.addSelection(Button.getId());");
   GuiEditCtrl* editor = named<GuiEditCtrl>("Ed");
   ASSERT_NE(editor, nullptr);
   // Too few or too many arguments run nothing.
   eval("Ed.moveSelection(5); Ed.moveSelection(1, 2, 3); Ed.justify(); Ed.setSnapToGrid();");
   // Either of the two miscounted moves would have shown here if it had run.
   EXPECT_EQ(named("Button")->getPosition(), Point2I(0, 0));
   EXPECT_EQ(editor->getGridSize(), Point2I(0, 0));
   // The counterpart with the right count: the same method now moves Button from (0, 0) to (5, 6),
   // so the calls before it were stopped by their counts.
   eval("Ed.moveSelection(5, 6);");
   EXPECT_EQ(named("Button")->getPosition(), Point2I(5, 6));
   EXPECT_EQ(eval("return Ed.getClassName();"), "GuiEditCtrl");
}

TEST_F(GuiEditorRegistrationTest, TheShapePreviewsExportsAndCallbackSlot)
{
   struct Row
   {
      const char* binding;
      const char* prototype;
   };
   // These rows pin the full text of selected exports; the names in the loop after them are
   // checked for presence only.
   const Row rows[] = {
       {"fnGuiShapeEdPreview_create", "GuiShapeEdPreview* create()"},
       {"fnGuiShapeEdPreview_setModel", "virtual bool setModel( const char* shapePath )"},
       {"fnGuiShapeEdPreview_computeShapeBounds", "virtual Box3F computeShapeBounds()"},
       {"fnGuiShapeEdPreview_setThreadSequence",
        "virtual void setThreadSequence( const char* name, F32 duration, F32 pos, bool play )"},
       {"fnGuiShapeEdPreview_mountShape",
        "virtual bool mountShape( const char* shapePath, const char* nodeName, const char* type, S32 slot )"},
       {"fnGuiShapeEdPreview_getMountThreadDir", "virtual F32 getMountThreadDir( S32 slot )"},
       {"fnGuiShapeEdPreview_exportToCollada", "virtual void exportToCollada( const char* path )"},
       {"cbGuiShapeEdPreview_onThreadPosChanged",
        "virtual void onThreadPosChanged( F32 pos, bool inTransition )"},
   };
   for (const Row& row : rows)
      EXPECT_STREQ(ConsoleTest::exportPrototype(row.binding), row.prototype) << row.binding;
   for (const char* name : {"refreshShape",           "updateNodeTransforms", "getMeshHidden",
                            "setMeshHidden",          "setAllMeshesHidden",   "addThread",
                            "removeThread",           "getThreadCount",       "getThreadSequence",
                            "refreshThreadSequences", "setTimeScale",         "setMountNode",
                            "unmountShape",           "unmountAll",           "getMountThreadSequence",
                            "setMountThreadSequence", "getMountThreadPos",    "setMountThreadPos",
                            "setMountThreadDir",      "fitToShape",           "setOrbitPos"})
      EXPECT_NE(ConsoleTest::findExport((std::string("fnGuiShapeEdPreview_") + name).c_str()), nullptr)
          << name;

   // The gizmo profile is created first because the preview's field refers to it by name.
   eval("new GizmoProfile(RegistrationGizmo); new GuiShapeEdPreview(Preview) { gizmoProfile = "
        "RegistrationGizmo; };");
   GuiShapeEdPreview* preview = named<GuiShapeEdPreview>("Preview");
   ASSERT_NE(preview, nullptr);
   {
      ConsoleTest::LevelCapture capture;
      // 2 differs from the initial scale of 1, so the value read back tells whether the call
      // reached the preview.
      ConsoleTest::callMethodExport<void, void(F32)>("fnGuiShapeEdPreview_setTimeScale", preview, 2.0f);
      EXPECT_TRUE(
          capture.has(ConsoleLogLevelError,
                      "EngineAPI: Engine not initialized when calling GuiShapeEdPreview::setTimeScale"));
      EXPECT_EQ(preview->timeScale(), 1.0f);
   }
   // From here on the same export call is accepted and the scale becomes 2.
   ConsoleTest::EngineInitializedScope started;
   ConsoleTest::callMethodExport<void, void(F32)>("fnGuiShapeEdPreview_setTimeScale", preview, 2.0f);
   EXPECT_EQ(preview->timeScale(), 2.0f);
   EXPECT_EQ(eval("return Preview.getClassName();"), "GuiShapeEdPreview");
}

namespace
{
// Both globals start with values the test does not send first: -1 against 0.5, and true against
// false. A callback that never ran would therefore fail both checks.
F32 gHostPos = -1.0f;
bool gHostInTransition = true;
void hostOnThreadPosChanged(GuiShapeEdPreview*, F32 pos, bool inTransition)
{
   gHostPos = pos;
   gHostInTransition = inTransition;
}
} // namespace

TEST_F(GuiEditorRegistrationTest, AHostTakesTheShapePreviewsPositionReport)
{
   // SPC joins the two arguments with a space, so a single variable records both the position and
   // the transition flag.
   eval("$scriptPos = \"\"; function Preview::onThreadPosChanged(%this, %pos, %t) { $scriptPos = %pos SPC "
        "%t; }"
        "new GizmoProfile(RegistrationGizmo); new GuiShapeEdPreview(Preview) { gizmoProfile = "
        "RegistrationGizmo; };");
   GuiShapeEdPreview* preview = named<GuiShapeEdPreview>("Preview");
   ASSERT_NE(preview, nullptr);
   set_cbGuiShapeEdPreview_onThreadPosChanged(hostOnThreadPosChanged);
   // Called directly on the object and not through an export, so this test needs no started
   // engine.
   preview->onThreadPosChanged(0.5f, false);
   set_cbGuiShapeEdPreview_onThreadPosChanged(nullptr);
   EXPECT_EQ(gHostPos, 0.5f);
   EXPECT_FALSE(gHostInTransition);
   EXPECT_EQ(Con::readVariable("$scriptPos"), std::string(""));
   // With the slot empty the script method runs. New values, 0.25 and true, set this report apart
   // from the first, and the flag reaches script as 1.
   preview->onThreadPosChanged(0.25f, true);
   EXPECT_EQ(Con::readVariable("$scriptPos"), std::string("0.25 1"));
}

// The preview's methods without arguments check no count: a script's extra arguments are ignored.
TEST_F(GuiEditorRegistrationTest, ThePreviewsMethodsWithoutArgumentsTakeAnyCount)
{
   eval("new GizmoProfile(CountedGizmo); new GuiShapeEdPreview(CountedPreview) { gizmoProfile = "
        "CountedGizmo; };");
   // Both extra arguments are passed over and the call still answers 0, the count of a preview
   // with no threads.
   EXPECT_EQ(eval("return CountedPreview.getThreadCount(\"extra\", 2);"), "0");
   for (const char* name :
        {"addThread", "computeShapeBounds", "fitToShape", "getThreadCount", "getThreadSequence",
         "refreshShape", "refreshThreadSequences", "unmountAll", "updateNodeTransforms"})
   {
      Namespace::Entry* entry = Namespace::findExisting(ConsoleTest::intern("GuiShapeEdPreview"))
                                    ->entryNamed(ConsoleTest::intern(name));
      ASSERT_NE(entry, nullptr) << name;
      // A minimum and a maximum of 0 together stand for no check at all, as the call above with
      // two extra arguments shows. Setting real limits on one of these methods would break scripts
      // that pass more.
      EXPECT_EQ(entry->mMinArgs, 0) << name;
      EXPECT_EQ(entry->mMaxArgs, 0) << name;
   }
   // The preview goes first, since it refers to the profile.
   eval("CountedPreview.delete(); CountedGizmo.delete();");
}

// The separator's own fields come first, in the order the inspector lists them.
TEST_F(GuiEditorRegistrationTest, TheSeparatorsFieldsComeInTheirOrder)
{
   const AbstractClassRep* rep = AbstractClassRep::findByName("GuiSeparatorCtrl");
   ASSERT_NE(rep, nullptr);
   std::string names;
   // Stops at the end of a shorter list, so missing fields give a shorter string and a failed
   // comparison instead of a read past the end.
   for (U32 i = 0; i < rep->fieldList().size() && i < 5; i++)
      names += std::string(rep->fieldList()[i].name) + " ";
   // The space at the end belongs to the expected text, because the loop adds one after each name.
   EXPECT_EQ(names, "invisible caption leftMargin borderMargin type ");
}

// The menu bar, rectangle handles, separator and shape preview as scripts and hosts see them: their
// class records, both console types of each, the create and type exports, one export per menu bar method, and
// the separator's orientations in alphabetical order of their names.
TEST_F(GuiEditorRegistrationTest, TheMenuBarHandlesAndSeparatorRegistrations)
{
   const struct
   {
      const char* className;
      const char* parent;
      const char* group;
   } classes[] = {{"GuiMenuBar", "GuiTickCtrl", "Gui Other"},
                  {"GuiRectHandles", "GuiControl", "Gui Other"},
                  {"GuiSeparatorCtrl", "GuiControl", "Gui Other"},
                  {"GuiShapeEdPreview", "EditTSCtrl", "Gui Editor"}};
   for (const auto& row : classes)
   {
      AbstractClassRep* rep = AbstractClassRep::findByName(row.className);
      ASSERT_NE(rep, nullptr) << row.className;
      EXPECT_STREQ(rep->getParentClass()->getClassName(), row.parent) << row.className;
      EXPECT_STREQ(rep->mCategory, row.group) << row.className;
      // The registered names are all derived from the class name: GuiMenuBar gives TypeGuiMenuBar,
      // TypeGuiMenuBarRef, fnGuiMenuBar_create and fnGuiMenuBar_staticGetType. Renaming a class
      // changes all of them for scripts and hosts.
      const std::string name = row.className;
      EXPECT_NE(ConsoleBaseType::lookupByName(("Type" + name).c_str()), nullptr) << name;
      EXPECT_NE(ConsoleBaseType::lookupByName(("Type" + name + "Ref").c_str()), nullptr) << name;
      EXPECT_STREQ(ConsoleTest::exportPrototype(("fn" + name + "_create").c_str()),
                   (name + "* create()").c_str());
      EXPECT_NE(ConsoleTest::findExport(("fn" + name + "_staticGetType").c_str()), nullptr) << name;
   }
   EXPECT_STREQ(AbstractClassRep::findByName("GuiRectHandles")->mDescription,
                "Draws a box with handles for the user to manipulate.");

   // Each menu bar method is an export too, and the console holds it to its argument range.
   const struct
   {
      // The limits are those stored in the namespace entry. Only addMenuItem has a real range, 2
      // to 7; for the others both limits are equal, so exactly one count is accepted.
      const char* name;
      S16 minArgs;
      S16 maxArgs;
   } methods[] = {{"addMenu", 4, 4},
                  {"addMenuItem", 2, 7},
                  {"addSubmenuItem", 8, 8},
                  {"clearMenuItems", 3, 3},
                  {"clearMenus", 4, 4},
                  {"clearSubmenuItems", 4, 4},
                  {"removeMenu", 3, 3},
                  {"removeMenuItem", 4, 4},
                  {"setCheckmarkBitmapIndex", 3, 3},
                  {"setMenuBitmapIndex", 6, 6},
                  {"setMenuItemBitmap", 5, 5},
                  {"setMenuItemChecked", 5, 5},
                  {"setMenuItemEnable", 5, 5},
                  {"setMenuItemSubmenuState", 5, 5},
                  {"setMenuItemText", 5, 5},
                  {"setMenuItemVisible", 5, 5},
                  {"setMenuMargins", 5, 5},
                  {"setMenuText", 4, 4},
                  {"setMenuVisible", 4, 4},
                  {"setSubmenuItemChecked", 6, 6}};
   Namespace* menuBar = Namespace::findExisting(ConsoleTest::intern("GuiMenuBar"));
   ASSERT_NE(menuBar, nullptr);
   for (const auto& method : methods)
   {
      EXPECT_NE(ConsoleTest::findExport((std::string("fnGuiMenuBar_") + method.name).c_str()), nullptr)
          << method.name;
      Namespace::Entry* entry = menuBar->entryNamed(ConsoleTest::intern(method.name));
      // Ends the test on a missing method, since the next lines read through the pointer.
      ASSERT_NE(entry, nullptr) << method.name;
      EXPECT_EQ(entry->mMinArgs, method.minArgs) << method.name;
      EXPECT_EQ(entry->mMaxArgs, method.maxArgs) << method.name;
   }
   // The setters are plain C symbols, listed with the library's surface names.
   for (const char* callback : {"onMenuSelect", "onMenuItemSelect", "onSubmenuSelect", "onMouseInMenu"})
      EXPECT_NE(ConsoleTest::findExport((std::string("cbGuiMenuBar_") + callback).c_str()), nullptr)
          << callback;

   ConsoleBaseType* orientations = ConsoleBaseType::lookupByName("TypeGuiSeparatorType");
   ASSERT_NE(orientations, nullptr);
   const EngineEnumTable* table = orientations->enumTable();
   ASSERT_NE(table, nullptr);
   // Asserted before the table is indexed, so that entries 0 and 1 are known to exist.
   ASSERT_EQ(table->count, 2u);
   // An entry's place in the table is not its value: Horizontal comes first but is 1, and Vertical
   // comes second but is 0. Code has to read the value and not use the index.
   EXPECT_STREQ(table->values[0].name, "Horizontal");
   EXPECT_EQ(table->values[0].value, 1);
   EXPECT_STREQ(table->values[1].name, "Vertical");
   EXPECT_EQ(table->values[1].value, 0);
}

TEST_F(GuiEditorRegistrationTest, TheRulerIsAnEditorClassWithItsTwoFieldsFirst)
{
   const AbstractClassRep* rep = AbstractClassRep::findByName("GuiEditorRuler");
   ASSERT_NE(rep, nullptr);
   EXPECT_STREQ(rep->mCategory, "Gui Editor");
   // At least two fields are required before the first two are read. Fields after them are not
   // checked, so others may follow without breaking this test.
   ASSERT_GE(rep->fieldList().size(), 2u);
   EXPECT_EQ(std::string(rep->fieldList()[0].name) + " " + rep->fieldList()[1].name, "refCtrl editCtrl");
   for (const char* type : {"TypeGuiEditorRuler", "TypeGuiEditorRulerRef"})
      EXPECT_NE(ConsoleBaseType::lookupByName(type), nullptr) << type;
   EXPECT_NE(ConsoleTest::findExport("fnGuiEditorRuler_staticGetType"), nullptr);
}
