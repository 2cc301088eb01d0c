/*
 * Drives the undo manager mostly through script text and checks its undo and redo stacks, its
 * compounds and its callbacks. The fixture makes one manager, UndoTestManager, and script methods
 * that append a mark to $UndoLog: "u" or "r" plus the action's name when an action runs, and a
 * single sign for a manager callback. Tests record actions, call the manager and compare the log,
 * the stack contents or whether an object id still exists. As marks are appended in call order, a
 * log such as "+<uA" shows both what ran and in which order.
 */
#include "util/undo.h"

#include "console/scriptTestSupport.h"

#include <string>

using ScriptRunTest::ScriptFixture;

namespace
{
class UndoTest : public ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptFixture::SetUp();
      // Actions record what runs into $UndoLog; the manager records its callbacks there too.
      eval("$UndoLog = \"\";"
           "function UndoTestAction::undo(%this) { $UndoLog = $UndoLog @ \"u\" @ %this.actionName; }"
           "function UndoTestAction::redo(%this) { $UndoLog = $UndoLog @ \"r\" @ %this.actionName; }"
           "function UndoTestManager::onAddUndo(%this) { $UndoLog = $UndoLog @ \"+\"; }"
           "function UndoTestManager::onUndo(%this) { $UndoLog = $UndoLog @ \"<\"; }"
           "function UndoTestManager::onRedo(%this) { $UndoLog = $UndoLog @ \">\"; }"
           "function UndoTestManager::onClear(%this) { $UndoLog = $UndoLog @ \"c\"; }"
           "function UndoTestManager::onRemoveUndo(%this) { $UndoLog = $UndoLog @ \"-\"; }"
           "new UndoManager(UndoTestManager);");
   }

   /// Records a new script action named 'name' on the test manager; its id.
   std::string record(const char* name)
   {
      // One script creates the action, hands it to the manager and returns %a, so the caller gets
      // the object id as text. The class field links the action to the UndoTestAction methods that
      // write the log. The name is pasted between quotes as it is, so it must not contain a quote
      // itself.
      return eval((std::string("%a = new UndoScriptAction() { class = \"UndoTestAction\"; actionName = \"") +
                   name + "\"; }; %a.addToManager(UndoTestManager); return %a;")
                      .c_str());
   }
   std::string log() { return Con::readVariable("$UndoLog"); }
   std::string manager(const char* call)
   {
      // The call is pasted in as text, so it needs its brackets and arguments, as in
      // getUndoName(0). Results come back as strings, which is why counts are compared with "2"
      // and not with 2.
      return eval((std::string("return UndoTestManager.") + call + ";").c_str());
   }
};
} // namespace

TEST_F(UndoTest, TheUndoStackKeepsNumLevelsActionsAndTrimmedOnesStayAlive)
{
   eval("UndoTestManager.numLevels = 2;");
   std::string a = record("A");
   record("B");
   // With two levels the third record pushes A, the oldest, off the bottom. B moves to index 0, C
   // is at index 1, and index 2 lies past the end and gives an empty name.
   record("C");
   EXPECT_EQ(manager("getUndoCount()"), "2");
   EXPECT_EQ(manager("getUndoName(0)"), "B");
   EXPECT_EQ(manager("getUndoName(1)"), "C");
   EXPECT_EQ(manager("getUndoName(2)"), "");
   EXPECT_EQ(eval(("return isObject(" + a + ");").c_str()), "1");

   // The trimmed action no longer points at its manager: deleting the manager first and the
   // action afterwards touches nothing freed.
   eval("UndoTestManager.delete();");
   eval(("" + a + ".delete();").c_str());
   EXPECT_EQ(eval(("return isObject(" + a + ");").c_str()), "0");
}

namespace
{
/// An editor's own action, never registered; counts its deletions.
S32 gCountedAlive = 0;
class CountedAction : public UndoAction
{
public:
   // Counting up here and down in the destructor keeps gCountedAlive at the number of live
   // instances. An unregistered action has no id, so isObject could not tell whether it was
   // deleted.
   CountedAction() { gCountedAlive++; }
   ~CountedAction() override { gCountedAlive--; }
   void undo() override {}
   void redo() override {}
};
} // namespace

TEST_F(UndoTest, TrimmedActionsNoScriptCanNameAreDeleted)
{
   eval("UndoTestManager.numLevels = 2;");
   UndoManager* manager = Sim::lookupObjectOf<UndoManager>("UndoTestManager");
   ASSERT_NE(manager, nullptr);
   gCountedAlive = 0;
   for (int i = 0; i < 50; i++)
      manager->recordAction(new CountedAction());
   // Of the 50 actions 48 were trimmed. No script can reach them to delete them later, so the
   // manager has to, which leaves the two still on the stack.
   EXPECT_EQ(gCountedAlive, 2);

   // A compound holding a registered action stays alive when trimmed, and so does its child.
   std::string held = eval("%a = new UndoScriptAction() { actionName = \"held\"; }; return %a;");
   CompoundUndoAction* compound = new CompoundUndoAction("outer");
   compound->addAction(Sim::lookupObjectOf<UndoAction>(held.c_str()));
   // The stack holds two counted actions here. The compound pushes out the first, the next record
   // pushes out the second, and the last one pushes out the compound, so the two newest counted
   // actions remain and the count is 2 again.
   manager->recordAction(compound);
   manager->recordAction(new CountedAction());
   manager->recordAction(new CountedAction());
   EXPECT_EQ(eval(("return isObject(" + held + ");").c_str()), "1");
   EXPECT_EQ(gCountedAlive, 2);
   // The trimmed compound is off the manager's stack, so the test has to delete it. Deleting the
   // manager then takes the two counted actions still stacked, and the count drops to 0.
   delete compound;
   eval("UndoTestManager.delete();");
   EXPECT_EQ(gCountedAlive, 0);
}

TEST_F(UndoTest, NoLevelsKeepsTheStackEmptyButStillTellsTheManager)
{
   eval("UndoTestManager.numLevels = 0;");
   record("A");
   EXPECT_EQ(manager("getUndoCount()"), "0");
   // The add callback runs although the action does not stay on the stack. Trimming is not
   // reported as a removal, or a "-" would follow.
   EXPECT_EQ(log(), "+");
}

TEST_F(UndoTest, UndoAndRedoMoveActionsBetweenTheStacksAndANewRecordClearsRedo)
{
   record("A");
   std::string b = record("B");
   std::string c = record("C");
   eval("UndoTestManager.undo(); UndoTestManager.undo();");
   // Three records give "+++". Each undo then writes the manager's "<" before the action's own
   // mark, and C goes first because it is the newest.
   EXPECT_EQ(log(), "+++<uC<uB");
   // Name index 0 is the entry the next redo takes: B was undone last, so it is redone first.
   EXPECT_EQ(manager("getRedoName(0)"), "B");
   EXPECT_EQ(manager("getRedoName(1)"), "C");
   EXPECT_EQ(manager("getRedoAction(0)"), c);
   EXPECT_EQ(manager("getNextRedoName()"), "B");
   EXPECT_EQ(manager("getNextUndoName()"), "A");

   eval("UndoTestManager.redo();");
   // The redo leaves A and B on the undo stack and C on the redo stack. Recording D must drop and
   // delete C, whose redo no longer fits the new history, and makes three undo entries: A, B and
   // D.
   EXPECT_EQ(manager("getNextUndoName()"), "B");
   record("D");
   EXPECT_EQ(manager("getRedoCount()"), "0");
   EXPECT_EQ(eval(("return isObject(" + c + ");").c_str()), "0");
   EXPECT_EQ(manager("getUndoCount()"), "3");
}

TEST_F(UndoTest, UndoOnAnEmptyStackDoesNothing)
{
   eval("UndoTestManager.undo(); UndoTestManager.redo();");
   // With nothing to move, neither onUndo nor onRedo may run. An index without an action answers
   // -1 in place of an id.
   EXPECT_EQ(log(), "");
   EXPECT_EQ(manager("getUndoAction(0)"), "-1");
}

TEST_F(UndoTest, ACompoundUndoesItsActionsLastFirstAsOneEntry)
{
   eval("UndoTestManager.pushCompound(\"Move\");");
   // While the compound is open, records go into it and not onto the undo stack. That is why the
   // log below has a single "+" for two actions. Undo runs the children as B, A and redo as A, B,
   // so each step meets the state it was made in.
   record("A");
   record("B");
   eval("UndoTestManager.popCompound();");
   EXPECT_EQ(manager("getUndoCount()"), "1");
   EXPECT_EQ(manager("getUndoName(0)"), "Move");
   eval("UndoTestManager.undo(); UndoTestManager.redo();");
   EXPECT_EQ(log(), "+<uBuA>rArB");
}

TEST_F(UndoTest, NestedCompoundsBecomeOneEntryAndDiscardingDeletesTheChildren)
{
   eval("UndoTestManager.pushCompound(\"Outer\"); UndoTestManager.pushCompound(\"Inner\");");
   record("A");
   // The first pop closes Inner into Outer, the second puts Outer on the undo stack. The undo then
   // has to reach A through both levels, still with one "<" for the whole entry.
   eval("UndoTestManager.popCompound(); UndoTestManager.popCompound();");
   EXPECT_EQ(manager("getUndoCount()"), "1");
   EXPECT_EQ(manager("getUndoName(0)"), "Outer");
   eval("UndoTestManager.undo();");
   EXPECT_EQ(log(), "+<uA");

   eval("UndoTestManager.pushCompound(\"Gone\");");
   std::string child = record("B");
   // Passing true discards the open compound, and its child B is deleted with it.
   eval("UndoTestManager.popCompound(true);");
   EXPECT_EQ(eval(("return isObject(" + child + ");").c_str()), "0");

   // The compound was already closed by the discard, so this pop finds none open and must log an
   // error.
   eval("UndoTestManager.popCompound();");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "popCompound::popCompound - no compound on stack"));
}

TEST_F(UndoTest, DeletingAnActionTakesItOffItsStackAndTellsTheManager)
{
   record("A");
   std::string b = record("B");
   // The undo puts B on the redo stack, so the deletion is checked there. The log is emptied
   // before the delete so that what remains comes from the deletion alone.
   eval("UndoTestManager.undo();");
   eval(("$UndoLog = \"\"; " + b + ".delete();").c_str());
   EXPECT_EQ(log(), "-");
   EXPECT_EQ(manager("getRedoCount()"), "0");
}

TEST_F(UndoTest, ADeletedChildLeavesItsCompound)
{
   std::string compound = manager("pushCompound(\"C\")");
   std::string a = record("A");
   record("B");
   eval("UndoTestManager.popCompound();");
   // A goes away after its compound was closed and stacked. The compound must let go of it, or the
   // undo below would call a deleted object; B is all that is left to run.
   eval(("" + a + ".delete();").c_str());
   eval("$UndoLog = \"\"; UndoTestManager.undo();");
   EXPECT_EQ(log(), "<uB");
}

TEST_F(UndoTest, ActionsWithoutAManagerGoToTheDefaultManagerWhichComesBackAfterDeletion)
{
   // NoSuchManager names no object, so the action falls back to DefaultUndoManager.
   eval("%a = new UndoScriptAction() { actionName = \"X\"; }; %a.addToManager(NoSuchManager);");
   EXPECT_EQ(eval("return DefaultUndoManager.getUndoName(0);"), "X");
   eval("DefaultUndoManager.delete();");
   eval("%a = new UndoScriptAction() { actionName = \"Y\"; }; %a.addToManager();");
   // A count of 1 shows that a new default manager was made after the deletion: it holds Y and not
   // the earlier X. The next check makes sure that getDefault and the name lead to the same
   // object.
   EXPECT_EQ(eval("return DefaultUndoManager.getUndoCount();"), "1");
   EXPECT_EQ(&UndoManager::getDefault(), Sim::lookupObject("DefaultUndoManager"));
}

TEST_F(UndoTest, ClearAllDeletesBothStacksAndTellsTheManager)
{
   std::string a = record("A");
   std::string b = record("B");
   // The undo spreads the actions over both stacks, A on undo and B on redo, so one clearAll has
   // to empty the two. It reports a single "c" and no "-" for the actions it deletes.
   eval("UndoTestManager.undo(); $UndoLog = \"\"; UndoTestManager.clearAll();");
   EXPECT_EQ(log(), "c");
   EXPECT_EQ(eval(("return isObject(" + a + ") + isObject(" + b + ");").c_str()), "0");
}

TEST_F(UndoTest, AScriptActionWithoutScriptMethodsUndoesNothing)
{
   // This action has no class field, and no script defines undo or redo for its name, so both
   // calls find nothing to run. That the object still exists shows they returned and left it
   // alone.
   eval("%a = new UndoScriptAction(UndoBare) { actionName = \"Bare\"; };");
   eval("UndoBare.undo(); UndoBare.redo();");
   EXPECT_EQ(eval("return isObject(UndoBare);"), "1");
}
