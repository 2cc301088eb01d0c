// The world editor's undo records on a real mission group: the saved "MissionGroup" text after an
// edit, after its undo (the text from before), its redo (the text after) and a second undo. The
// transform record swaps transforms and scales and survives deleted objects and a deleted editor;
// the create and delete actions bring objects back under their ids, with their fields and in their
// groups, and never give two objects one id.

#include "gui/worldEditor/worldEditorUndo.h"

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/scriptObjects.h"
#include "console/scriptTestSupport.h"
#include "console/simSet.h"
#include "core/stream/memStream.h"
#include "gui/worldEditor/worldEditorSelection.h"
#include "scene/sceneManager.h"
#include "scene/sceneObject.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
/// The side of the world editor its records touch, with the script callbacks of a named object.
class RecordingEditor : public ScriptObject, public WorldEditorUndoClient
{
public:
   void setDirty(bool dirty) override { isDirty = dirty; }
   WorldEditorSelection* getActiveSelection() const override { return active.get(); }

   bool isDirty = false;
   SimObjectPtr<WorldEditorSelection> active;
};

const char* const kLevel = "new UndoManager(EUndoManager);"
                           "new SimGroup(MissionGroup) {"
                           "   new SceneObject(Rock) { position = \"1 2 3\"; tag = \"stone\"; };"
                           "   new SimGroup(Props) {"
                           "      new SceneObject(Crate) { position = \"-4 0 1\"; scale = \"2 2 2\"; };"
                           "      new SceneObject(Barrel) { position = \"0 5 0\"; rotation = \"0 0 1 45\"; };"
                           "   };"
                           "   new SceneObject(Lamp) { position = \"7 7 0\"; note = \"keep\"; };"
                           "};";

class WorldEditorUndoTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptFixture::SetUp();
      SceneManager::createGlobal();
      eval(kLevel);
      undo = Sim::lookupObjectOf<UndoManager>("EUndoManager");
      ASSERT_NE(undo, nullptr);
   }
   void TearDown() override
   {
      ScriptFixture::TearDown();
      SceneManager::destroyGlobal();
   }

   /// The saved text of the mission group.
   std::string missionText()
   {
      SimObject* group = Sim::lookupObject("MissionGroup");
      if (!group)
         return "";
      MemStream stream(1024, true, true);
      group->write(stream, 0, 0);
      return std::string(static_cast<const char*>(stream.getBuffer()), stream.tell());
   }
   SceneObject* scene(const char* name) { return Sim::lookupObjectOf<SceneObject>(name); }
   RecordingEditor* makeEditor()
   {
      eval("function TestEditor::onWorldEditorUndo(%this) { $undoCalls++; }  $undoCalls = 0;");
      RecordingEditor* editor = new RecordingEditor;
      editor->assignName("TestEditor");
      EXPECT_TRUE(editor->registerWithSim());
      Sim::rootGroup()->addObject(editor);
      return editor;
   }
   WorldEditorSelection* select(std::initializer_list<const char*> names)
   {
      WorldEditorSelection* selection = new WorldEditorSelection;
      EXPECT_TRUE(selection->registerWithSim());
      Sim::rootGroup()->addObject(selection);
      for (const char* name : names)
         selection->addObject(Sim::lookupObject(name));
      return selection;
   }
   /// Undo, redo, undo through the manager, checking the level text after each.
   void roundTrip(const std::string& before, const std::string& after, const std::string& what)
   {
      EXPECT_EQ(missionText(), after) << what;
      undo->undo();
      EXPECT_EQ(missionText(), before) << what << ": undo";
      undo->redo();
      EXPECT_EQ(missionText(), after) << what << ": redo";
      undo->undo();
      EXPECT_EQ(missionText(), before) << what << ": undo again";
   }

   UndoManager* undo = nullptr;
};

TEST_F(WorldEditorUndoTest, TransformRecordSwapsTransformsAndScales)
{
   RecordingEditor* editor = makeEditor();
   WorldEditorSelection* selection = select({"Rock", "Crate", "Props"});
   editor->active = selection;
   const std::string before = missionText();

   WorldEditorUndoAction* record =
       WorldEditorUndoAction::createUndo(editor, selection, "World Editor Action");
   ASSERT_NE(record, nullptr);
   EXPECT_EQ(record->entries().size(), 2u) << "only scene objects are recorded";
   EXPECT_EQ(record->actionName(), String("World Editor Action"));
   EXPECT_STREQ(record->getClassName(), "UndoAction") << "no script class of its own";
   EXPECT_TRUE(editor->isDirty);
   EXPECT_EQ(undo->undoStack().size(), 1u);

   // A gizmo-like move, a turn and a scale of the two objects.
   selection->offset(Point3F(3, 0, -1), 0);
   selection->rotateAbout(Point3F(0, 0, 0.5f), selection->getCentroid());
   selection->scaleBy(Point3F(1.5f, 1.5f, 3));
   const std::string after = missionText();
   ASSERT_NE(after, before);

   editor->isDirty = false;
   selection->getCentroid();
   undo->undo();
   EXPECT_EQ(missionText(), before);
   EXPECT_TRUE(editor->isDirty);
   EXPECT_FALSE(selection->isCentroidValid()) << "the gizmo follows the restored objects";
   EXPECT_EQ(eval("return $undoCalls;"), "1");
   EXPECT_EQ(scene("Crate")->getScale(), Point3F(2, 2, 2)) << "the scale comes back with the transform";
   undo->redo();
   EXPECT_EQ(missionText(), after);
   undo->undo();
   EXPECT_EQ(missionText(), before);
   EXPECT_EQ(eval("return $undoCalls;"), "3");
}

TEST_F(WorldEditorUndoTest, TransformRecordSkipsGoneObjectsAndOutlivesItsEditor)
{
   RecordingEditor* editor = makeEditor();
   WorldEditorSelection* selection = select({"Rock", "Lamp"});
   WorldEditorUndoAction::createUndo(editor, selection, "World Editor Action");
   selection->offset(Point3F(0, 0, 10), 0);

   // One of the two recorded objects is deleted: the other comes back, one callback.
   scene("Lamp")->deleteObject();
   undo->undo();
   EXPECT_EQ(scene("Rock")->transformRef().getPosition(), Point3F(1, 2, 3));
   EXPECT_EQ(eval("return $undoCalls;"), "1");

   // The editor goes while the record stays on the stack: the objects still follow, without the
   // editor's refresh.
   undo->redo();
   EXPECT_EQ(scene("Rock")->transformRef().getPosition(), Point3F(1, 2, 13));
   editor->deleteObject();
   undo->undo();
   EXPECT_EQ(scene("Rock")->transformRef().getPosition(), Point3F(1, 2, 3));
   EXPECT_EQ(eval("return $undoCalls;"), "2");

   // An id that now names an object of another class is skipped.
   WorldEditorSelection* rock = select({"Rock"});
   WorldEditorUndoAction* record = WorldEditorUndoAction::createUndo(nullptr, rock, "World Editor Action");
   const SimObjectId id = scene("Rock")->getId();
   scene("Rock")->deleteObject();
   SimObject* impostor = new SimObject;
   ASSERT_TRUE(impostor->registerWithSimAsId(id));
   Sim::rootGroup()->addObject(impostor);
   record->undo();
   EXPECT_EQ(Sim::objectById(id), impostor);
}

TEST_F(WorldEditorUndoTest, TransformRecordWithoutManagerOrSelection)
{
   RecordingEditor* editor = makeEditor();
   // Without a selection: an empty record, the editor still dirty.
   WorldEditorUndoAction* empty = WorldEditorUndoAction::createUndo(editor, nullptr, "World Editor Action");
   ASSERT_NE(empty, nullptr);
   EXPECT_TRUE(empty->entries().empty());
   EXPECT_TRUE(editor->isDirty);
   EXPECT_EQ(undo->undoStack().size(), 1u);

   // Inside a compound the record joins it.
   undo->pushCompound("Several");
   WorldEditorUndoAction::createUndo(editor, select({"Rock"}), "Align By Axis");
   EXPECT_TRUE(undo->popCompound(false));
   EXPECT_EQ(undo->undoStack().size(), 2u);

   // Without "EUndoManager": the error line and nothing recorded.
   undo->deleteObject();
   editor->isDirty = false;
   mCapture.clear();
   EXPECT_EQ(WorldEditorUndoAction::createUndo(editor, select({"Rock"}), "World Editor Action"), nullptr);
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "WorldEditor::createUndo() - EUndoManager not found!"));
   EXPECT_FALSE(editor->isDirty);
   undo = nullptr;
}

TEST_F(WorldEditorUndoTest, CreationUndoesAndRedoesUnderTheSameIdAndGroup)
{
   const std::string before = missionText();
   eval("$made = new SceneObject(Fence) { position = \"9 9 9\"; height = \"3\"; }; Props.add($made);"
        "$act = new MECreateUndoAction() { actionName = \"Paste\"; };"
        "$act.addObject($made); $act.addObject(NoSuchObject); $act.addToManager(EUndoManager);");
   MECreateUndoAction* action = Sim::lookupObjectOf<MECreateUndoAction>(eval("return $act;").c_str());
   ASSERT_NE(action, nullptr);
   ASSERT_EQ(action->stateCount(), 1u) << "a name that names nothing is ignored";
   EXPECT_FALSE(action->state(0).memento.hasState()) << "captured only at the first undo";
   const SimObjectId id = scene("Fence")->getId();
   const std::string after = missionText();

   undo->undo();
   EXPECT_EQ(missionText(), before);
   EXPECT_EQ(Sim::objectById(id), nullptr);
   undo->redo();
   EXPECT_EQ(missionText(), after);
   SceneObject* fence = scene("Fence");
   ASSERT_NE(fence, nullptr);
   EXPECT_EQ(fence->getId(), id);
   EXPECT_EQ(fence->getGroup(), Sim::lookupObject("Props"));

   // The memento of the first undo is reused: a change made after the redo is not captured.
   eval("Fence.height = 7;");
   undo->undo();
   EXPECT_EQ(missionText(), before);
   undo->redo();
   EXPECT_EQ(eval("return Fence.height;"), "3");
   EXPECT_EQ(missionText(), after);

   // The next new object takes an ordinary id: no forced id is left behind.
   SimObject* later = new SimObject;
   ASSERT_TRUE(later->registerWithSim());
   Sim::rootGroup()->addObject(later);
   EXPECT_NE(later->getId(), id);
   EXPECT_GT(later->getId(), id);
}

TEST_F(WorldEditorUndoTest, DeletionRestoresObjectsWithTheirFieldsAndGroups)
{
   const std::string before = missionText();
   MEDeleteUndoAction* action = new MEDeleteUndoAction;
   EXPECT_EQ(action->actionName(), String("Delete Object"));
   const SimObjectId lamp = scene("Lamp")->getId();
   const SimObjectId barrel = scene("Barrel")->getId();
   // The last members of their groups, so the recreated objects take their old places.
   action->deleteObject(scene("Barrel"));
   action->deleteObject(scene("Lamp"));
   submitUndoAction(undo, action);
   EXPECT_EQ(Sim::objectById(lamp), nullptr);
   const std::string after = missionText();
   EXPECT_EQ(after.find("Lamp"), std::string::npos);

   roundTrip(before, after, "delete");
   // Left undone: both back under their ids, with their fields, in their groups.
   EXPECT_EQ(Sim::objectById(lamp), Sim::lookupObject("Lamp"));
   EXPECT_EQ(eval("return Lamp.note;"), "keep");
   EXPECT_EQ(Sim::objectById(barrel)->getGroup(), Sim::lookupObject("Props"));

   // A deleted object whose group went meanwhile comes back outside it.
   undo->redo();
   Sim::lookupObject("Props")->deleteObject();
   undo->undo();
   ASSERT_NE(Sim::objectById(barrel), nullptr);
   EXPECT_EQ(Sim::lookupObject("Props"), nullptr);
   EXPECT_NE(Sim::objectById(barrel)->getGroup(), Sim::lookupObject("MissionGroup"));
   EXPECT_EQ(Sim::objectById(lamp)->getGroup(), Sim::lookupObject("MissionGroup"));
}

TEST_F(WorldEditorUndoTest, ALiveIdIsNeverTakenTwice)
{
   MEDeleteUndoAction* action = new MEDeleteUndoAction("Cut");
   const SimObjectId rock = scene("Rock")->getId();
   action->deleteObject(scene("Rock"));
   submitUndoAction(undo, action);
   undo->undo();
   SceneObject* back = scene("Rock");
   ASSERT_NE(back, nullptr);
   EXPECT_EQ(back->getId(), rock);

   // Running the recreation again while the object lives makes no second one under its id.
   const std::string text = missionText();
   action->undo();
   EXPECT_EQ(missionText(), text);
   EXPECT_EQ(Sim::objectById(rock), back);
   SimObject* later = new SimObject;
   ASSERT_TRUE(later->registerWithSim());
   Sim::rootGroup()->addObject(later);
   EXPECT_NE(later->getId(), rock) << "no forced id was left pending";

   // The same object recorded twice in a creation: the later state deletes it, the earlier finds
   // it gone with an empty memento, so redo recreates it once.
   MECreateUndoAction* twice = new MECreateUndoAction("Paste");
   twice->addObject(back);
   twice->addObject(back);
   submitUndoAction(undo, twice);
   undo->undo();
   EXPECT_EQ(Sim::objectById(rock), nullptr);
   EXPECT_FALSE(twice->state(0).memento.hasState());
   EXPECT_TRUE(twice->state(1).memento.hasState());
   undo->redo();
   EXPECT_EQ(Sim::objectById(rock), Sim::lookupObject("Rock"));
   SimSet* mission = Sim::lookupObjectOf<SimSet>("MissionGroup");
   U32 rocks = 0;
   for (U32 i = 0; i < mission->size(); i++)
      rocks += mission->at(i)->getName() && std::string(mission->at(i)->getName()) == "Rock";
   EXPECT_EQ(rocks, 1u);
}

TEST_F(WorldEditorUndoTest, OrderOfStatesAndScriptCallbacks)
{
   eval("function Tracked::onAdd(%this) { $order = $order @ \"+\" @ %this.tag; }"
        "function Tracked::onRemove(%this) { $order = $order @ \"-\" @ %this.tag; }"
        "function Cut::onUndone(%this) { $order = $order @ \" undone\"; }"
        "function Cut::onRedone(%this) { $order = $order @ \" redone\"; }"
        "$a = new ScriptObject() { class = Tracked; tag = a; };"
        "$b = new ScriptObject() { class = Tracked; tag = b; };"
        "$c = new ScriptObject() { class = Tracked; tag = c; };");
   eval("$cut = new MEDeleteUndoAction(Cut);"
        "$order = \"\"; $cut.deleteObject($a); $cut.deleteObject($b); $cut.deleteObject($c);");
   EXPECT_EQ(VL2Test::lowerCase(eval("return $order;")), "-a-b-c");
   // The recreated objects' tags come back as the process first interned them.
   const std::string a = ConsoleTest::spelling("a"), b = ConsoleTest::spelling("b"),
                     c = ConsoleTest::spelling("c");
   eval("$order = \"\"; $cut.undo();");
   EXPECT_EQ(eval("return $order;"), "+" + c + "+" + b + "+" + a + " undone")
       << "undo recreates newest first";
   eval("$order = \"\"; $cut.redo();");
   EXPECT_EQ(eval("return $order;"), "-" + a + "-" + b + "-" + c + " redone") << "redo deletes oldest first";

   // A creation of the three (brought back first): undo deletes newest first, redo recreates oldest
   // first.
   eval("$cut.undo(); $made = new MECreateUndoAction(Made);"
        "$made.addObject($a); $made.addObject($b); $made.addObject($c);");
   eval("$order = \"\"; $made.undo();");
   EXPECT_EQ(eval("return $order;"), "-" + c + "-" + b + "-" + a)
       << "undo of a creation deletes newest first";
   eval("$order = \"\"; $made.redo();");
   EXPECT_EQ(eval("return $order;"), "+" + a + "+" + b + "+" + c) << "redo recreates oldest first";

   // An action without states only calls its script method.
   eval("function Cut2::onUndone(%this) { $order = \"empty undone\"; }"
        "function Cut2::onRedone(%this) { $order = \"empty redone\"; }"
        "$empty = new MECreateUndoAction(Cut2);"
        "$empty.undo();");
   EXPECT_EQ(eval("return $order;"), "empty undone");
   eval("$empty.redo();");
   EXPECT_EQ(eval("return $order;"), "empty redone");
   EXPECT_EQ(eval("return $empty.actionName;"), " ");
}
} // namespace
