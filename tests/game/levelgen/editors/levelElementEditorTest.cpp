// The level editor base: handle layout and hit tests, registration and exports of the editor classes,
// activation through the match manager, the plan view's events, deletion while active and the grid.

#include "game/levelgen/editors/levelElementEditor.h"
#include "game/levelgen/editors/editorTestSupport.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/scriptObjectTestSupport.h"
#include "console/scriptObjects.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"
#include "game/gameTestSupport.h"
#include "game/levelgen/editors/levelCollisionCheckEditor.h"
#include "game/levelgen/editors/levelLightEditor.h"
#include "game/planning/guiPlanCtrl.h"
#include "game/world/gameTerrain.h"
#include "gfx/recordingDevice.h"
#include "gui/3d/guiTSControl.h"
#include "gui/guiTestSupport.h"
#include "gui/worldEditor/gizmo.h"
#include "gui/worldEditor/gizmoProfile.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace LevelElementEditorTest
{
/// An editor that writes down the operations it receives.
class RecordingEditor : public LevelElementEditor
{
public:
   // Null until the fixture's makeEditor points it at the fixture's list. The editor does not own
   // the list, so the list has to outlive every editor that writes to it.
   std::vector<std::string>* log = nullptr;
   // Drops the line when no log is attached, so an editor registered without one can still be
   // activated and receive events.
   void note(const std::string& line)
   {
      if (log)
         log->push_back(line);
   }
   // getName() can be null for an unnamed object, and building a std::string from null is
   // undefined, hence the "?" fallback.
   void onActivated() override { note(std::string(getName() ? getName() : "?") + " activated"); }
   void onDeactivated() override { note(std::string(getName() ? getName() : "?") + " deactivated"); }
   void onMouseDown(S32 button, const Point2F& p) override { note(format("down", button, p)); }
   void onMouseUp(S32 button, const Point2F& p) override { note(format("up", button, p)); }
   // A move carries no button, so -1 takes its place and keeps the same layout of fields in the
   // entry.
   void onMouseMove(const Point2F& p) override { note(format("move", -1, p)); }
   void onMouseDragged(S32 button, const Point2F& p, const Point2F& step) override
   {
      // The step is appended after the point: button 0 at (10, 20) with step (3, -4) reads "drag 0
      // 10 20 3 -4".
      note(format("drag", button, p) + " " + std::to_string(S32(step.x)) + " " + std::to_string(S32(step.y)));
   }
   // Coordinates are cut toward zero to whole numbers, so 9.99 would be logged as 9. The tests
   // therefore send whole-number points, where nothing is lost.
   static std::string format(const char* what, S32 button, const Point2F& p)
   {
      return std::string(what) + " " + std::to_string(button) + " " + std::to_string(S32(p.x)) + " " +
             std::to_string(S32(p.y));
   }
};

/// The fixture with editors that write down what they receive.
class EditorBase : public EditorTest::EditorBase
{
protected:
   RecordingEditor* makeEditor(const char* name)
   {
      RecordingEditor* editor = makeEditorOf<RecordingEditor>(name);
      // The log is attached after makeEditorOf has returned, so nothing from construction or
      // registration lands in it.
      editor->log = &log;
      return editor;
   }
};

// --- handles -------------------------------------------------------------------------------------------

TEST(EditorHandles, LayOutOutsideTheRectangle)
{
   // Handle layout and hit tests need just the element rectangle, so this editor stays
   // unregistered and has no gizmo profile.
   LevelElementEditor editor;
   RectF rect(10, 20, 100, 50);
   editor.setElementRect(rect);
   // Index order is the handle number: corners 0 to 3 (top left, top right, bottom left, bottom
   // right), then the left, top, right and bottom strips 4 to 7. Each is 16 units thick and
   // touches the rectangle from outside. The rectangle spans x 10 to 110 and y 20 to 70, so handle
   // 0 starts at (10 - 16, 20 - 16) = (-6, 4) and handle 3 at (110, 70).
   const RectF expected[8] = {
       RectF(-6, 4, 16, 16),  RectF(110, 4, 16, 16), RectF(-6, 70, 16, 16),  RectF(110, 70, 16, 16),
       RectF(-6, 20, 16, 50), RectF(10, 4, 100, 16), RectF(110, 20, 16, 50), RectF(10, 70, 100, 16),
   };
   for (S32 i = 0; i < 8; i++)
   {
      SCOPED_TRACE(i);
      EXPECT_EQ(editor.getHandleRect(i).point, expected[i].point);
      EXPECT_EQ(editor.getHandleRect(i).extent, expected[i].extent);
   }
   // Laying out the handles must leave the rectangle itself unchanged.
   EXPECT_EQ(editor.getElementRect().point, rect.point);
   EXPECT_EQ(editor.getElementRect().extent, rect.extent);
}

// Besides the handle numbers 0 to 7, hitTestHandle answers 8 for a miss and 9 for a point inside
// the rectangle that no handle covers.
TEST(EditorHandles, HitTestsAreHalfOpenAndLowerNumbersWin)
{
   struct Case
   {
      RectF rect;
      Point2F point;
      S32 handle;
   };
   // Two rows traced. Handle 1 of the first rectangle spans x 110 to 126, so x 126 falls outside
   // and gives 8. With size -10 by -10 the right edge is x 0 and the bottom edge y 10, so the four
   // corners overlap: (5, 12) lies in all of them and gives 0, (12, 12) lies in 1 and 3 and gives
   // 1, and (12, 24) lies below handle 1 and gives 3.
   const Case cases[] = {
       // Left and top borders are inside, right and bottom outside.
       {RectF(10, 20, 100, 50), Point2F(-6, 4), 0},
       {RectF(10, 20, 100, 50), Point2F(9.99f, 19.99f), 0},
       {RectF(10, 20, 100, 50), Point2F(10, 19), 5},
       {RectF(10, 20, 100, 50), Point2F(110, 4), 1},
       {RectF(10, 20, 100, 50), Point2F(126, 4), 8},
       {RectF(10, 20, 100, 50), Point2F(-6, 70), 2},
       {RectF(10, 20, 100, 50), Point2F(110, 70), 3},
       {RectF(10, 20, 100, 50), Point2F(125.9f, 85.9f), 3},
       {RectF(10, 20, 100, 50), Point2F(126, 86), 8},
       {RectF(10, 20, 100, 50), Point2F(0, 40), 4},
       {RectF(10, 20, 100, 50), Point2F(115, 40), 6},
       {RectF(10, 20, 100, 50), Point2F(50, 75), 7},
       {RectF(10, 20, 100, 50), Point2F(10, 20), 9},
       {RectF(10, 20, 100, 50), Point2F(109.99f, 69.99f), 9},
       {RectF(10, 20, 100, 50), Point2F(300, 300), 8},
       // Zero width: the top and bottom strips are skipped, the side strips stay.
       {RectF(10, 20, 0, 50), Point2F(10, 10), 1},
       {RectF(10, 20, 0, 50), Point2F(5, 40), 4},
       {RectF(10, 20, 0, 50), Point2F(15, 40), 6},
       {RectF(10, 20, 0, 50), Point2F(10, 40), 6},
       // Zero height: the side strips have no height and are never hit.
       {RectF(10, 20, 100, 0), Point2F(5, 20), 2},
       {RectF(10, 20, 100, 0), Point2F(50, 20), 7},
       {RectF(10, 20, 100, 0), Point2F(50, 10), 5},
       // Negative sizes overlap handles: the lower number wins.
       {RectF(10, 20, -10, -10), Point2F(-1, 5), 0},
       {RectF(10, 20, -10, -10), Point2F(1, 5), 0},
       {RectF(10, 20, -10, -10), Point2F(5, 12), 0},
       {RectF(10, 20, -10, -10), Point2F(12, 12), 1},
       {RectF(10, 20, -10, -10), Point2F(12, 24), 3},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message()
                   << "rect " << c.rect.point.x << "," << c.rect.point.y << " " << c.rect.extent.x << "x"
                   << c.rect.extent.y << " point " << c.point.x << "," << c.point.y);
      // A new editor for each case keeps one rectangle's handles from leaking into the next.
      LevelElementEditor editor;
      RectF rect = c.rect;
      editor.setElementRect(rect);
      EXPECT_EQ(editor.hitTestHandle(c.point), c.handle);
   }
}

TEST(EditorHandles, ZeroWidthNeverHitsTheTopOrBottomStrip)
{
   LevelElementEditor editor;
   RectF rect(0, 0, 0, 40);
   editor.setElementRect(rect);
   // The sweep covers the handles' whole span, x -16 to 16 and y -16 to 56, with a margin around
   // it. Steps of 0.5 are exact in binary floating point, so the borders themselves are tested. An
   // answer of 9 is excluded too, because a rectangle of zero width has no inside.
   for (F32 x = -20; x <= 20; x += 0.5f)
      for (F32 y = -20; y <= 60; y += 0.5f)
      {
         const S32 hit = editor.hitTestHandle(Point2F(x, y));
         EXPECT_NE(hit, 5);
         EXPECT_NE(hit, 7);
         EXPECT_NE(hit, 9);
      }
}

// --- registration ----------------------------------------------------------------------------------------

/// Every editor class: its parent, its console types and its exports.
/// Calls a class's create export through its own type (C* create()): a call through another
/// function type is undefined.
template<class C> SimObject* callCreateExport(void* address)
{
   // The returned C* is converted to SimObject* after the call, which lets the compiler apply any
   // base class offset.
   return reinterpret_cast<C* (*)()>(address)();
}

// One row of the table that the registration tests loop over.
struct EditorClass
{
   // Also the stem of the other names under test: "LevelLightEditor" leads to
   // fnLevelLightEditor_create, fnLevelLightEditor_staticGetType, TypeLevelLightEditor and
   // TypeLevelLightEditorRef.
   const char* name;
   const char* parent;
   // Takes the untyped address of the create export; the template instance stored here knows which
   // class it returns.
   SimObject* (*callCreate)(void* address);
};
// A class added here is checked by each test that loops over the table, so it needs the
// gizmoProfile field, both exports and both console types.
const EditorClass kEditorClasses[] = {
    {"LevelElementEditor", "SimObject", callCreateExport<LevelElementEditor>},
    {"LevelCollisionCheckEditor", "LevelElementEditor", callCreateExport<LevelCollisionCheckEditor>},
    {"LevelLightEditor", "LevelElementEditor", callCreateExport<LevelLightEditor>},
};

class EditorRegistration : public EditorBase
{
protected:
   // Parses argv into value through the named console type and returns the value formatted back as
   // text. The type system sees just an address, so T must be the storage that type expects: an
   // editor pointer for the plain types, a SimObjectRef for the "Ref" ones.
   template<class T> std::string setAndRead(const char* typeName, T& value, std::vector<const char*> argv)
   {
      ConsoleBaseType* type = ConsoleBaseType::lookupByName(typeName);
      // ASSERT_NE would not compile in a function that returns a value, so the failure is recorded
      // here and the null type is left by hand below.
      EXPECT_NE(type, nullptr) << typeName;
      if (!type)
         return "<no type>";
      Con::parseTypedValue(type->typeId(), &value, 0, S32(argv.size()), argv.data(), nullptr, 0);
      return Con::formatTypedValue(type->typeId(), &value, 0, nullptr, 0);
   }
};

TEST_F(EditorRegistration, ClassesLinkUnderTheirParentsAndDeclareTheProfileField)
{
   for (const EditorClass& c : kEditorClasses)
   {
      SCOPED_TRACE(c.name);
      AbstractClassRep* rep = AbstractClassRep::findByName(c.name);
      ASSERT_NE(rep, nullptr);
      ASSERT_NE(rep->getParentClass(), nullptr);
      EXPECT_STREQ(rep->getParentClass()->getClassName(), c.parent);
      // The field has to be found from the derived classes as well as from the base.
      const AbstractClassRep::Field* field = rep->findField(gInternTable->intern("gizmoProfile"));
      ASSERT_NE(field, nullptr);
      EXPECT_EQ(field->type, TypeGizmoProfile);
      // SimObject's fields come first.
      EXPECT_NE(rep->findField(gInternTable->intern("internalName")), nullptr);
   }
}

TEST_F(EditorRegistration, CreateExportFailsForTheMissingProfileAndStaticGetTypeAnswers)
{
   for (const EditorClass& c : kEditorClasses)
   {
      SCOPED_TRACE(c.name);
      const std::string create = std::string("fn") + c.name + "_create";
      const std::string getType = std::string("fn") + c.name + "_staticGetType";
      EXPECT_EQ(std::string(ConsoleTest::exportPrototype(create.c_str())),
                std::string(c.name) + "* create()");
      EXPECT_STREQ(ConsoleTest::exportPrototype(getType.c_str()), "const EngineTypeInfo* staticGetType()");
      typedef const EngineTypeInfo* (*GetType)();
      // The export table stores a plain address, so it is cast to the signature that the prototype
      // string above has just confirmed.
      const EngineTypeInfo* type = GetType(ConsoleTest::findExport(getType.c_str())->address())();
      ASSERT_NE(type, nullptr);
      EXPECT_STREQ(type->exportName(), c.name);
      ASSERT_NE(type->superType(), nullptr);
      EXPECT_STREQ(type->superType()->exportName(), c.parent);

      // Made afresh inside the loop, so the message has to come from this class's creation and not
      // from an earlier round.
      VL2Test::ConsoleCapture capture;
      // The export passes no profile, so registration fails, yet the object is still handed back.
      // Callers have to check isProperlyAdded() and not just test for null.
      SimObject* made = c.callCreate(ConsoleTest::findExport(create.c_str())->address());
      ASSERT_NE(made, nullptr);
      EXPECT_TRUE(capture.contains(
          "LevelElementEditor::onadd - gizmoProfile was not assigned, cannot create control!"));
      EXPECT_FALSE(made->isProperlyAdded());
      // The object arrives with one reference that belongs to the caller. The test gives that
      // reference up first and then deletes the object.
      EXPECT_EQ(made->refCount(), 1u);
      made->decRefCount();
      made->deleteObject();
   }
}

TEST_F(EditorRegistration, ConsoleTypesFindOnlyEditorsAndRefuseSeveralValues)
{
   // A RecordingEditor derives straight from LevelElementEditor and is neither a collision check
   // editor nor a light editor, so the successful lookups below are tried for the base class
   // alone.
   makeEditor("FirstEditor");
   ScriptObject* other = SimTest::make<ScriptObject>("NotAnEditor");
   for (const EditorClass& c : kEditorClasses)
   {
      SCOPED_TRACE(c.name);
      LevelElementEditor* pointer = nullptr;
      const std::string typeName = std::string("Type") + c.name;
      if (std::string(c.name) == "LevelElementEditor")
      {
         EXPECT_EQ(setAndRead(typeName.c_str(), pointer, {"FirstEditor"}), "FirstEditor");
         EXPECT_EQ(pointer, editors[0].get());
         VL2Test::ConsoleCapture capture;
         // Two values are refused with a console message, and reading back still gives the editor
         // set just before.
         EXPECT_EQ(setAndRead(typeName.c_str(), pointer, {"FirstEditor", "NotAnEditor"}), "FirstEditor");
         EXPECT_TRUE(capture.contains("Cannot set multiple args to a single ConsoleObject*."));
      }
      // An object of another class counts as not found: the pointer becomes null and reads back as
      // empty text. In the base class round this also replaces the valid pointer from above.
      EXPECT_EQ(setAndRead(typeName.c_str(), pointer, {"NotAnEditor"}), "");
      EXPECT_EQ(pointer, nullptr);

      SimObjectRef reference;
      const std::string refName = typeName + "Ref";
      EXPECT_EQ(setAndRead(refName.c_str(), reference, {"NotAnEditor"}), "");
      if (std::string(c.name) == "LevelElementEditor")
      {
         // The reference is set from the numeric id but reads back as the object's name.
         EXPECT_EQ(setAndRead(refName.c_str(), reference, {editors[0]->getIdString()}), "FirstEditor");
      }
   }
   other->deleteObject();
}

TEST_F(EditorRegistration, RegisteredEditorMakesItsGizmoFromTheProfile)
{
   RecordingEditor* editor = makeEditor("WithProfile");
   Gizmo* gizmo = editor->getGizmo();
   ASSERT_NE(gizmo, nullptr);
   EXPECT_TRUE(gizmo->isProperlyAdded());
   EXPECT_EQ(gizmo->getProfile(), profile);
   EXPECT_TRUE(editor->isFlagSet(SimObject::forceLinkName));
   // A SimObjectPtr turns null when its object goes away, so it can show that deleting the editor
   // deletes the gizmo too. The raw gizmo pointer must not be used after that.
   SimObjectPtr<Gizmo> gizmoRef(gizmo);
   editor->deleteObject();
   EXPECT_TRUE(gizmoRef.isNull());

   RecordingEditor* bare = new RecordingEditor();
   VL2Test::ConsoleCapture capture;
   EXPECT_FALSE(bare->registerWithSim());
   EXPECT_TRUE(capture.contains("gizmoProfile was not assigned"));
   EXPECT_EQ(bare->getGizmo(), nullptr);
   // Registration failed, so the object is not in the simulation and is freed with a plain delete.
   delete bare;
}

TEST_F(EditorRegistration, ScriptMadeEditorAnswersIsActive)
{
   Con::evaluateScript("new LevelElementEditor(ScriptEditor) { gizmoProfile = TestGizmoProfile; };");
   // The cast doubles as a check that the name belongs to an editor; any other object would give
   // null.
   LevelElementEditor* editor = dynamic_cast<LevelElementEditor*>(Sim::lookupObject("ScriptEditor"));
   ASSERT_NE(editor, nullptr);
   editors.push_back(editor);
   EXPECT_EQ(editor->getGizmoProfile(), profile);
   EXPECT_STREQ(Con::evaluateScript("return ScriptEditor.isActive();"), "0");
   Con::evaluateScript("setActiveEditor(ScriptEditor);");
   EXPECT_STREQ(Con::evaluateScript("return ScriptEditor.isActive();"), "0");
   EXPECT_EQ(LevelElementEditor::getActiveEditor(), editor);
   Con::evaluateScript("setActiveEditor(0);");
   EXPECT_EQ(LevelElementEditor::getActiveEditor(), nullptr);
}

// --- activation --------------------------------------------------------------------------------------------

class EditorActivation : public EditorBase
{
};

TEST_F(EditorActivation, SwitchingDeactivatesThePreviousAndClearingResetsTheFlags)
{
   RecordingEditor* first = makeEditor("First");
   RecordingEditor* second = makeEditor("Second");
   LevelElementEditor::setActiveEditor(first);
   LevelElementEditor::setActiveEditor(second);
   EXPECT_EQ(LevelElementEditor::getActiveEditor(), second);
   EXPECT_NE(activePlanLevelTool(), nullptr);
   // The recording editor's hooks touch neither flag, so they are set by hand here. Finding them
   // false afterwards shows that clearing the active editor resets them.
   manager->disablePlaying = true;
   manager->levelEditorActive = true;
   ScriptObject* other = SimTest::make<ScriptObject>("NotAnEditor");
   // An object that is not an editor works like passing null: the second editor is deactivated and
   // no tool is left active.
   LevelElementEditor::setActiveEditor(other);
   other->deleteObject();
   EXPECT_EQ(LevelElementEditor::getActiveEditor(), nullptr);
   EXPECT_FALSE(manager->disablePlaying);
   EXPECT_FALSE(manager->levelEditorActive);
   EXPECT_EQ(activePlanLevelTool(), nullptr);
   // The old editor's deactivation must come before the new one's activation, since both work on
   // the same match manager.
   const std::vector<std::string> expected = {"First activated", "First deactivated", "Second activated",
                                              "Second deactivated"};
   EXPECT_EQ(VL2Test::lowerCase(log), VL2Test::lowerCase(expected)); // the editors' names as interned
}

// Setting the active editor again deactivates it first: its edits become the turn start, which its
// activation rewinds to, so they stay.
TEST_F(EditorActivation, SettingTheActiveEditorAgainDeactivatesItFirstAndKeepsItsEdits)
{
   RecordingEditor* recording = makeEditor("Again");
   LevelElementEditor::setActiveEditor(recording);
   LevelElementEditor::setActiveEditor(recording);
   EXPECT_EQ(LevelElementEditor::getActiveEditor(), recording);
   const std::vector<std::string> expected = {"Again activated", "Again deactivated", "Again activated"};
   EXPECT_EQ(VL2Test::lowerCase(log), VL2Test::lowerCase(expected));

   manager->saveTurnStartState();
   // A real tool is needed for this half, because the recording editor's hooks only write to the
   // log and neither save nor rewind the turn.
   LevelCollisionCheckEditor* tool = makeEditorOf<LevelCollisionCheckEditor>("AgainTool");
   LevelElementEditor::setActiveEditor(tool);
   // The time serves as a visible edit. The second setActiveEditor deactivates the tool, which
   // stores 1234 in the turn start, and then activates it, which rewinds to that same 1234. In the
   // opposite order the rewind would bring back the old time.
   manager->getTurnState()->time = 1234.0f;
   LevelElementEditor::setActiveEditor(tool);
   EXPECT_EQ(LevelElementEditor::getActiveEditor(), tool);
   EXPECT_TRUE(manager->disablePlaying);
   EXPECT_EQ(manager->getTurnState()->time, 1234.0f);
}

TEST_F(EditorActivation, EditorDeletedWhileActiveIsDeactivatedAndCleared)
{
   RecordingEditor* editor = makeEditor("Doomed");
   LevelElementEditor::setActiveEditor(editor);
   // Deletion alone has to trigger the deactivation. The "Doomed deactivated" entry also shows
   // that the hook ran before RecordingEditor's destructor had finished, since a virtual call
   // after that would reach the base class version.
   editor->deleteObject();
   EXPECT_EQ(LevelElementEditor::getActiveEditor(), nullptr);
   EXPECT_EQ(activePlanLevelTool(), nullptr);
   const std::vector<std::string> expected = {"Doomed activated", "Doomed deactivated"};
   EXPECT_EQ(log, expected);
   // Events after the deletion reach nobody.
   LevelElementEditor::forwardPlanMouseToEditor(LevelElementEditor::LeftDown, Point2F(1, 2));
   EXPECT_EQ(log.size(), 2u);
}

TEST_F(EditorActivation, LevelEditingRewindsAndTheEditsBecomeTheTurnStart)
{
   manager->saveTurnStartState();
   TurnState* start = manager->getTurnStartState();
   ASSERT_NE(start, nullptr);
   TurnState* before = manager->getTurnState();
   manager->playing = true;
   LevelElementEditor::enterLevelEditing();
   // Entering installs a different TurnState object, so pointers fetched before the call must be
   // fetched again. The old one is compared here but not dereferenced.
   EXPECT_NE(manager->getTurnState(), before);
   EXPECT_FALSE(manager->playing);
   EXPECT_TRUE(manager->disablePlaying);
   EXPECT_TRUE(manager->levelEditorActive);

   manager->getTurnState()->time = 1234.0f;
   // Zero merely stands in when there is no terrain; the comparison at the end is skipped in that
   // case.
   const U32 revision = manager->getTurnState()->terrain ? manager->getTurnState()->terrain->revision : 0;
   LevelElementEditor::leaveLevelEditing();
   EXPECT_FALSE(manager->disablePlaying);
   EXPECT_FALSE(manager->levelEditorActive);
   EXPECT_TRUE(manager->wallsChanged());
   // Leaving copies the edited state into the turn start, so a later rewind returns to the edits.
   EXPECT_EQ(manager->getTurnStartState()->time, 1234.0f);
   if (manager->getTurnState()->terrain)
   {
      EXPECT_NE(manager->getTurnState()->terrain->revision, revision);
   }
}

// --- the plan view's events
// ------------------------------------------------------------------------------------

TEST_F(EditorActivation, PlanViewEventsReachTheActiveEditorWithTheirButtons)
{
   RecordingEditor* editor = makeEditor("Mouse");
   LevelElementEditor::setActiveEditor(editor);
   // Activation has already written a line, which would upset the count of one entry per event.
   log.clear();
   struct Case
   {
      LevelElementEditor::PlanMouseEvent event;
      const char* expected;
   };
   // Buttons are numbered 0 for left, 1 for middle and 2 for right. The step (3, -4) is passed
   // with every event but shows up just in the drags.
   const Case cases[] = {
       {LevelElementEditor::LeftDown, "down 0 10 20"},
       {LevelElementEditor::RightDown, "down 2 10 20"},
       {LevelElementEditor::LeftUp, "up 0 10 20"},
       {LevelElementEditor::MiddleUp, "up 1 10 20"},
       {LevelElementEditor::RightUp, "up 2 10 20"},
       {LevelElementEditor::Move, "move -1 10 20"},
       {LevelElementEditor::LeftDrag, "drag 0 10 20 3 -4"},
       {LevelElementEditor::RightDrag, "drag 2 10 20 3 -4"},
   };
   for (const Case& c : cases)
   {
      log.clear();
      LevelElementEditor::forwardPlanMouseToEditor(c.event, Point2F(10, 20), Point2F(3, -4));
      // This has to stop the test when it fails, because log[0] is read next.
      ASSERT_EQ(log.size(), 1u);
      EXPECT_EQ(log[0], c.expected);
   }
   // The plan view's level-tool hook goes through the same function.
   log.clear();
   // The hook takes button numbers instead of PlanMouseEvent values, so button 1 must arrive as
   // the middle one.
   ASSERT_NE(activePlanLevelTool(), nullptr);
   activePlanLevelTool()->onMouseUp(1, Point2F(5, 6));
   activePlanLevelTool()->onMouseDragged(2, Point2F(5, 6), Point2F(1, 1));
   const std::vector<std::string> expected = {"up 1 5 6", "drag 2 5 6 1 1"};
   EXPECT_EQ(log, expected);
}

/// An editor whose press runs a script that may delete it.
class ScriptedEditor : public LevelElementEditor
{
public:
   // Both flags are set after the script call has returned, so a true value means that the handler
   // ran to its end.
   bool survived = false;
   bool reached = false;
   void onMouseDown(S32, const Point2F&) override
   {
      // A false result means the script deleted this editor. The handler must then return without
      // touching a member, as the write to survived would go to freed memory. With no such script
      // function defined the call returns true and the handler goes on.
      if (!raiseCallback("onPressed"))
         return;
      survived = true;
   }
   void onMouseUp(S32, const Point2F&) override
   {
      const char* argv[] = {"1"};
      // The same rule holds for a global script function: it too can delete the editor that raised
      // it.
      if (!raiseGlobal("editorReleased", 1, argv))
         return;
      reached = true;
   }
};

TEST_F(EditorActivation, CallbackThatDeletesTheEditorEndsTheEvent)
{
   ScriptedEditor* editor = new ScriptedEditor();
   editor->gizmoProfile = profile;
   ASSERT_TRUE(editor->registerWithSimNamed("Scripted"));
   // After the event the raw pointer may dangle, so the outcome is read through this tracking
   // pointer.
   SimObjectPtr<ScriptedEditor> ref(editor);
   LevelElementEditor::setActiveEditor(editor);
   // The function is tied to the object by its name, so it does not run for Scripted2 or
   // Scripted3.
   Con::evaluateScript("function Scripted::onPressed(%this) { %this.delete(); }");
   LevelElementEditor::forwardPlanMouseToEditor(LevelElementEditor::LeftDown, Point2F(0, 0));
   EXPECT_TRUE(ref.isNull());
   EXPECT_EQ(LevelElementEditor::getActiveEditor(), nullptr);

   ScriptedEditor* second = new ScriptedEditor();
   second->gizmoProfile = profile;
   ASSERT_TRUE(second->registerWithSimNamed("Scripted2"));
   SimObjectPtr<ScriptedEditor> secondRef(second);
   LevelElementEditor::setActiveEditor(second);
   Con::evaluateScript("function editorReleased(%a) { Scripted2.delete(); }");
   LevelElementEditor::forwardPlanMouseToEditor(LevelElementEditor::LeftUp, Point2F(0, 0));
   EXPECT_TRUE(secondRef.isNull());

   ScriptedEditor* third = new ScriptedEditor();
   third->gizmoProfile = profile;
   ASSERT_TRUE(third->registerWithSimNamed("Scripted3"));
   // This editor outlives its events, unlike the first two, and is put in the fixture's list.
   editors.push_back(third);
   LevelElementEditor::setActiveEditor(third);
   LevelElementEditor::forwardPlanMouseToEditor(LevelElementEditor::LeftDown, Point2F(0, 0));
   // editorReleased is still defined from the second case, but it names Scripted2, which is gone,
   // so this editor survives the call.
   LevelElementEditor::forwardPlanMouseToEditor(LevelElementEditor::LeftUp, Point2F(0, 0));
   EXPECT_TRUE(third->survived);
   EXPECT_TRUE(third->reached);
}

// --- the grid -------------------------------------------------------------------------------------------

TEST(EditorGrid, CellCountFollowsTheCameraHeightInWholeMajorCells)
{
   struct Case
   {
      F32 height;
      S32 ticks;
      S32 cells;
   };
   // f = h * tan(22.5 rad) * 6 = h * 3.3471...; cells = trunc(N + f), down to a multiple of N + 1.
   const Case cases[] = {
       {0.0f, 9, 0}, {10.0f, 9, 40}, {100.0f, 9, 340}, {100.0f, 0, 334},
       {1.0f, 0, 3}, {-10.0f, 9, 0}, {50.0f, 4, 170},  {100.0f, -3, 334},
   };
   // For height 10 and N 9, 9 + 33.47 is cut to 42 and lowered to 40, a multiple of 10. For height
   // 50 and N 4, 4 + 167.36 becomes 171 and then 170. Height -10 would come out negative and gives
   // 0, and N -3 counts as 0, so height 100 gives 334.
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.height << " " << c.ticks);
      EXPECT_EQ(LevelElementEditor::gridCellCount(c.height, c.ticks), c.cells);
   }
   // Converting NaN or infinity to an integer is undefined in C++, so both have to be dealt with
   // before the cast: NaN means no grid, infinity still gives a positive count.
   EXPECT_EQ(LevelElementEditor::gridCellCount(std::numeric_limits<F32>::quiet_NaN(), 9), 0);
   EXPECT_GT(LevelElementEditor::gridCellCount(std::numeric_limits<F32>::infinity(), 9), 0);
}

class EditorGridDrawing : public EditorBase
{
protected:
   void beforeDevice() override { recording = new GFXTest::RecordingDevice(); }
   GFXTest::RecordingDevice* recording = nullptr;

   // For a line list the primitive count is the number of lines, so the sum covers both grid
   // planes.
   S32 lineCount()
   {
      S32 lines = 0;
      for (const GFXTest::RecordingDevice::Draw& draw : recording->draws)
         if (draw.type == GFXLineList)
            lines += S32(draw.primitiveCount);
      return lines;
   }
};

TEST_F(EditorGridDrawing, DrawsMinorAndMajorPlanesOnlyWhileTheDrawFlagIsSet)
{
   RecordingEditor* editor = makeEditor("Grid");
   MatrixF camera;
   camera.setPosition(Point3F(5.0f, 7.0f, 10.0f));
   // The camera is shared state that renderGrid reads. Its height of 10 decides the number of
   // cells expected below.
   sharedViewCamera().cameraTransform = camera;

   LevelElementEditor::GridSettings grid = LevelElementEditor::gridSettingsOf(*manager);
   EXPECT_FALSE(grid.draw);
   // Throws away the calls made during set-up, so that the loop below sees just those of
   // renderGrid.
   recording->takeCalls();
   editor->renderGrid(grid);
   for (const std::string& call : recording->takeCalls())
      EXPECT_EQ(call.find("DebugEvent"), std::string::npos) << call;
   EXPECT_TRUE(recording->draws.empty());

   Con::evaluateScript("");
   manager->gridDraw = true;
   // The settings are a snapshot, so a change to the manager shows up after reading them again;
   // the earlier copy still has draw off.
   grid = LevelElementEditor::gridSettingsOf(*manager);
   ASSERT_TRUE(grid.draw);
   editor->renderGrid(grid);
   bool opened = false;
   for (const std::string& call : recording->takeCalls())
      opened = opened || call.find("LevelElementEditor_renderGrid") != std::string::npos;
   EXPECT_TRUE(opened);
   // Height 10, N 9: 40 cells of 1 engine unit: 41 + 41 minor lines and 5 + 5 major ones.
   ASSERT_EQ(recording->draws.size(), 2u);
   // The minor plane is drawn first and the major one second. Major lines stand every N + 1 = 10
   // cells, so 40 cells give 40 / 10 + 1 = 5 in each direction.
   EXPECT_EQ(recording->draws[0].primitiveCount, 82u);
   EXPECT_EQ(recording->draws[1].primitiveCount, 10u);
   EXPECT_FALSE(recording->draws[0].state.zEnable);
   EXPECT_TRUE(recording->draws[0].state.blendEnable);

   // N = 0: both planes have the same step.
   recording->draws.clear();
   // Changed in the snapshot, not in the manager. The count becomes 33.47 cut to 33 cells, and
   // with a major step of 0 + 1 = 1 each plane has 34 + 34 lines.
   grid.minorTicks = 0;
   editor->renderGrid(grid);
   ASSERT_EQ(recording->draws.size(), 2u);
   EXPECT_EQ(recording->draws[0].primitiveCount, recording->draws[1].primitiveCount);
   EXPECT_EQ(lineCount(), S32(2 * recording->draws[0].primitiveCount));
}

TEST_F(EditorGridDrawing, OverlayStateBlockIsMadeOnceAndApplied)
{
   RecordingEditor* editor = makeEditor("Overlay");
   editor->applyOverlayStateBlock();
   GFXStateBlock* block = editor->overlayStateBlock;
   ASSERT_NE(block, nullptr);
   editor->applyOverlayStateBlock();
   // The same pointer after a second call shows that the block is kept and not built again for
   // each frame.
   EXPECT_EQ(editor->overlayStateBlock.get(), block);
   const GFXRenderStateDesc& desc = block->desc();
   // The "defined" flags matter as much as the values: they mark blending, depth and culling as
   // set by this block, even where the setting is off.
   EXPECT_TRUE(desc.blendDefined);
   EXPECT_FALSE(desc.blendEnable);
   EXPECT_TRUE(desc.zDefined);
   // With no depth test and no depth write, the overlay shows through the level's geometry and
   // does not hide what is drawn later.
   EXPECT_FALSE(desc.zEnable);
   EXPECT_FALSE(desc.zWriteEnable);
   EXPECT_TRUE(desc.cullDefined);
   // Without culling, overlay shapes appear whichever way their vertices wind.
   EXPECT_EQ(desc.cullMode, GFXCullNone);
   EXPECT_EQ(desc.fillMode, GFXFillSolid);
}
} // namespace LevelElementEditorTest
