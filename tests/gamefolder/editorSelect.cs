// The world editor's selection, gizmo and inspector with real input, driven by editorSelect.sh with
// "-editor -seed 3" and this file: a soldier shape and a light dropped from the creator; a click on
// empty ground selects nothing, a click on the soldier selects it in the view, the scene tree and the
// inspector, a click on the light's row in the tree selects it in the view; a drag of the gizmo's x
// axis moves the soldier along x; its scale typed into the inspector makes it cover ground beside
// it on screen;
// Ctrl+Z and Ctrl+Y take the scale back and again.

$Input::name = "editorSelect";
exec(filePath($Game::Exec) @ "/editorInput.cs");
exec(filePath($Game::Exec) @ "/editorSteps.cs");

function Select::start()
{
   Steps::dropFromCreator("Lights", "Point light", Steps::viewPoint(420, -110), "Select::lightDropped");
}

function Select::lightDropped()
{
   $Select::light = LevelObjects.getObject(LevelObjects.getCount() - 1);
   Steps::dropFromCreator("Shapes", "soldier", Steps::viewPoint(120, -140), "Select::soldierDropped");
}

function Select::soldierDropped()
{
   $Select::soldier = LevelObjects.getObject(LevelObjects.getCount() - 1);
   Input::check($Select::soldier.getClassName() $= "TSStatic", "the creator made a " @ $Select::soldier.getClassName());
   // Empty ground: nothing selected, the tree and the inspector empty.
   Input::click(Steps::viewPoint(300, -40));
   Input::when("EWorldEditor.getSelectionSize() == 0", "Select::nothingSelected", 50);
}

function Select::nothingSelected()
{
   Input::check(EditorTree.getSelectedItemsCount() == 0, "the tree keeps a selection when the view has none");
   Input::check(EditorInspector.getNumInspectObjects() == 0, "the inspector shows an object with nothing selected");
   // A click on the soldier's icon, drawn at the middle of its box.
   $Select::icon = Input::viewPointOf(Steps::boxCentreOf($Select::soldier));
   Input::click($Select::icon);
   Input::when("EWorldEditor.getSelectionSize() == 1 && EWorldEditor.getSelectedObject(0) == " @ $Select::soldier.getId(),
               "Select::soldierSelected", 50);
}

function Select::soldierSelected()
{
   Steps::checkShown($Select::soldier);
   // The other way: the light's row in the tree selects it in the view.
   Input::click(Steps::treeRowOf($Select::light));
   Input::when("EWorldEditor.getSelectionSize() == 1 && EWorldEditor.getSelectedObject(0) == " @ $Select::light.getId(),
               "Select::lightSelected", 50);
}

function Select::lightSelected()
{
   Input::check(EditorInspector.getInspectObject() == $Select::light.getId(), "the inspector does not show the light");
   Input::click($Select::icon);
   Input::when("EWorldEditor.getSelectedObject(0) == " @ $Select::soldier.getId(), "Select::dragAxis", 50);
}

/// The gizmo's x axis runs right from the selection's centre: pressed on it and dragged 60 pixels
/// right, the soldier moves along x alone.
function Select::dragAxis()
{
   $Select::centre = Input::viewPointOf(Steps::boxCentreOf($Select::soldier));
   $Select::before = $Select::soldier.position;
   $Select::undos = EUndoManager.getUndoCount();
   $Select::drags = $Editor::dragsEnded;
   %from = VectorAdd($Select::centre SPC 0, "40 0 0");
   Input::drag(%from, VectorAdd(%from, "60 0 0"));
   Input::when("$Editor::dragsEnded > $Select::drags", "Select::moved", 50);
}

function Select::moved()
{
   %after = $Select::soldier.position;
   %perPixel = 10 / (getWord(EWorldEditor.project("10 0 0"), 0) - getWord(EWorldEditor.project("0 0 0"), 0));
   %dx = getWord(%after, 0) - getWord($Select::before, 0);
   Input::check(mAbs(%dx - 60 * %perPixel) < 10 * %perPixel,
                "a 60 pixel drag moved the soldier by " @ %dx @ ", not about " @ 60 * %perPixel);
   Input::check(mAbs(getWord(%after, 1) - getWord($Select::before, 1)) < 0.01 &&
                getWord(%after, 2) == getWord($Select::before, 2), "the x axis drag moved the soldier off x: " @ %after);
   Input::check(EUndoManager.getUndoCount() == $Select::undos + 1, "the drag made " @
                EUndoManager.getUndoCount() - $Select::undos @ " undo steps");
   Input::note("moved by " @ %dx);
   // A point beside the soldier, as far from its origin as twice its box reaches along x: three
   // times as large, the soldier covers it.
   %box = $Select::soldier.getWorldBox();
   %origin = $Select::soldier.position;
   %beside = getWord(%origin, 0) + 2 * (getWord(%box, 3) - getWord(%origin, 0)) SPC
             (getWord(%box, 1) + getWord(%box, 4)) / 2 SPC 0;
   $Select::beside = Input::viewPointOf(%beside);
   Input::shot("small", "Select::typeScale");
}

function Select::typeScale()
{
   Steps::typeIntoField("scale", "3 3 3", "$Select::soldier.scale $= \"3 3 3\"", "Select::scaled");
}

function Select::scaled()
{
   %x = getWord($Select::beside, 0);
   %y = getWord($Select::beside, 1);
   Input::say("pixels large differs small " @ %x - 2 SPC %y - 2 SPC %x + 2 SPC %y + 2 SPC 12);
   Input::shot("large", "Select::undoScale");
}

function Select::undoScale()
{
   Input::say("key ctrl+z");
   Input::when("$Select::soldier.scale $= \"1 1 1\"", "Select::redoScale", 50);
}

function Select::redoScale()
{
   Input::say("key ctrl+y");
   Input::when("$Select::soldier.scale $= \"3 3 3\"", "Input::done", 50);
}

Input::when("$Editor::open && $Screens::current $= \"EditorGui\" && Screens::takesPresses()", "Select::start", 300);
