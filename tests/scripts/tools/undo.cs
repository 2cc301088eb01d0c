// UndoManager with script actions: the level limit, undo and redo with the manager's callbacks,
// a new record clearing redo, nested compounds, discarded compounds, deleting actions, and a
// trimmed action outliving its deleted manager.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "undo";

function UndoTestAction::undo(%this)
{
   $log = $log @ "u" @ %this.actionName;
}

function UndoTestAction::redo(%this)
{
   $log = $log @ "r" @ %this.actionName;
}

function UndoTestManager::onAddUndo(%this)
{
   $log = $log @ "+";
}

function UndoTestManager::onUndo(%this)
{
   $log = $log @ "<";
}

function UndoTestManager::onRedo(%this)
{
   $log = $log @ ">";
}

function UndoTestManager::onClear(%this)
{
   $log = $log @ "c";
}

function UndoTestManager::onRemoveUndo(%this)
{
   $log = $log @ "-";
}

/// Records a script action named %name on a fresh manager's stack; the action.
function record(%name)
{
   %action = new UndoScriptAction() { class = "UndoTestAction"; actionName = %name; };
   %action.addToManager(UndoTestManager);
   return %action;
}

function freshManager(%levels)
{
   if (isObject(UndoTestManager))
      UndoTestManager.delete();
   new UndoManager(UndoTestManager);
   if (%levels !$= "")
      UndoTestManager.numLevels = %levels;
   $log = "";
}

// With two levels, A, B and C keep B and C; the trimmed A stays alive and outlives the manager.
freshManager(2);
%a = record("A");
record("B");
record("C");
check(UndoTestManager.getUndoCount() == 2, "undo count " @ UndoTestManager.getUndoCount());
check(UndoTestManager.getUndoName(0) $= "B" && UndoTestManager.getUndoName(1) $= "C", "kept B and C");
check(UndoTestManager.getUndoName(2) $= "", "a name past the stack");
check(isObject(%a), "the trimmed action was deleted");
UndoTestManager.delete();
%a.delete();
check(!isObject(%a), "the trimmed action deleted after its manager");

// No levels keep nothing but the manager still hears of each record.
freshManager(0);
record("A");
check(UndoTestManager.getUndoCount() == 0, "no levels kept " @ UndoTestManager.getUndoCount());
check($log $= "+", "no levels log " @ $log);

// Undo and redo move actions between the stacks; a new record clears redo.
freshManager();
record("A");
%b = record("B");
%c = record("C");
UndoTestManager.undo();
UndoTestManager.undo();
check($log $= "+++<uC<uB", "undo log " @ $log);
check(UndoTestManager.getRedoName(0) $= "B" && UndoTestManager.getRedoName(1) $= "C", "redo names");
check(UndoTestManager.getRedoAction(0) == %c, "redo action");
check(UndoTestManager.getNextRedoName() $= "B", "next redo " @ UndoTestManager.getNextRedoName());
check(UndoTestManager.getNextUndoName() $= "A", "next undo " @ UndoTestManager.getNextUndoName());
UndoTestManager.redo();
check(UndoTestManager.getNextUndoName() $= "B", "next undo after redo");
record("D");
check(UndoTestManager.getRedoCount() == 0, "redo left after a new record");
check(!isObject(%c), "the cleared redo action still exists");
check(UndoTestManager.getUndoCount() == 3, "undo count after D");

// Deleting an action on the redo stack takes it off and tells the manager.
UndoTestManager.undo();
$log = "";
%d = UndoTestManager.getRedoAction(0);
%d.delete();
check($log $= "-", "deleting a redo action " @ $log);
check(UndoTestManager.getRedoCount() == 0, "the deleted action is still on the redo stack");

// clearAll deletes both stacks.
UndoTestManager.undo();
$log = "";
UndoTestManager.clearAll();
check($log $= "c", "clear log " @ $log);
check(!isObject(%b), "clearAll left an action");
check(UndoTestManager.getUndoCount() + UndoTestManager.getRedoCount() == 0, "stacks after clearAll");

// A compound undoes its actions last first as one entry; nested compounds become one entry.
freshManager();
UndoTestManager.pushCompound("Move");
record("A");
record("B");
UndoTestManager.popCompound();
check(UndoTestManager.getUndoCount() == 1 && UndoTestManager.getUndoName(0) $= "Move", "one compound");
UndoTestManager.undo();
UndoTestManager.redo();
check($log $= "+<uBuA>rArB", "compound log " @ $log);

freshManager();
UndoTestManager.pushCompound("Outer");
UndoTestManager.pushCompound("Inner");
record("A");
UndoTestManager.popCompound();
UndoTestManager.popCompound();
check(UndoTestManager.getUndoCount() == 1 && UndoTestManager.getUndoName(0) $= "Outer", "nested compound");
UndoTestManager.undo();
check($log $= "+<uA", "nested log " @ $log);

// popCompound(true) discards the compound with its children.
UndoTestManager.pushCompound("Gone");
%child = record("B");
UndoTestManager.popCompound(true);
check(!isObject(%child), "a discarded compound's child survived");
echo("undo: popping with no compound");
UndoTestManager.popCompound();

// A deleted child leaves its compound.
freshManager();
UndoTestManager.pushCompound("C");
%first = record("A");
record("B");
UndoTestManager.popCompound();
%first.delete();
$log = "";
UndoTestManager.undo();
check($log $= "<uB", "after deleting a child " @ $log);
UndoTestManager.delete();

if (!$failed)
   quit();
