// The world editor's selection, gizmo and inspector with real input, driven by editorSelect.sh with
// "-editor -seed 3" and this file: a soldier shape and a light dropped from the creator; a click on
// empty ground selects nothing, a click on the soldier selects it in the view, the scene tree and the
// inspector, a click on the light's row in the tree selects it in the view; a drag of the gizmo's x
// axis moves the soldier along x; its scale typed into the inspector makes it cover ground beside
// it on screen;
// Ctrl+Z and Ctrl+Y take the scale back and again; with G the grid snaps a dropped light onto whole
// units, and Delete removes it; the soldier's shape file and the light's colour typed into their
// field editors change what is drawn, and Ctrl+Z takes them back.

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
   // Empty ground, clear of every object's box (the world editor picks by box): nothing selected, the
   // tree and the inspector empty.
   %box = $Select::light.getWorldBox();
   %ground = (getWord(%box, 0) + getWord(%box, 3)) / 2 SPC getWord(%box, 4) + 10 SPC 0;
   %point = Input::viewPointOf(%ground);
   %at = EWorldEditor.getGlobalPosition();
   %far = VectorAdd(%at, EWorldEditor.getExtent());
   if (!Input::check(getWord(%point, 0) > getWord(%at, 0) && getWord(%point, 0) < getWord(%far, 0) &&
                        getWord(%point, 1) > getWord(%at, 1) && getWord(%point, 1) < getWord(%far, 1),
                     "the ground above the light, " @ %point @ ", lies outside the view"))
      return;
   Input::click(%point);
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
   Input::when("$Select::soldier.scale $= \"3 3 3\"", "Select::snapOn", 50);
}

/// G snaps to the grid: a light dropped then stands on whole grid units; Delete removes it.
function Select::snapOn()
{
   Input::say("key g");
   Input::when("EWorldEditor.gridSnap", "Select::dropSnapped", 50);
}

function Select::dropSnapped()
{
   Steps::dropFromCreator("Lights", "Point light", Steps::viewPoint(333, -97), "Select::snapped");
}

function Select::snapped()
{
   $Select::snapped = LevelObjects.getObject(LevelObjects.getCount() - 1);
   %at = $Select::snapped.position;
   %size = EWorldEditor.gridSize;
   Input::check(mFloor(getWord(%at, 0) / %size) * %size == getWord(%at, 0) &&
                mFloor(getWord(%at, 1) / %size) * %size == getWord(%at, 1),
                "the light dropped with the grid on stands at " @ %at @ ", off the grid of " @ %size);
   Input::check(EWorldEditor.getSelectionSize() == 1 && EWorldEditor.getSelectedObject(0) == $Select::snapped.getId(),
                "the light just dropped is not the selection alone");
   Input::say("key Delete");
   Input::when("!isObject(" @ $Select::snapped.getId() @ ")", "Select::pickSoldier", 50);
}

/// The field editors of a file name and a colour: the soldier's shape typed into its shape file's
/// box draws the fallen soldier in its place, the light's colour typed into its colour box turns
/// the disc of its reach blue; Ctrl+Z twice takes both back.
function Select::pickSoldier()
{
   Input::click(Steps::treeRowOf($Select::soldier));
   Input::when("Steps::inspects($Select::soldier)", "Select::standing", 50);
}

function Select::standing()
{
   Input::shot("standing", "Select::typeShape");
}

function Select::typeShape()
{
   Steps::typeIntoField("shapeName", "art/shapes/soldierFallen.dts",
                        "strstr($Select::soldier.shapeName, \"soldierFallen\") >= 0", "Select::fallen");
}

function Select::fallen()
{
   %box = $Select::soldier.getWorldBox();
   %a = Input::viewPointOf(getWords(%box, 0, 2));
   %b = Input::viewPointOf(getWords(%box, 3, 5));
   %x1 = getWord(%a, 0) < getWord(%b, 0) ? getWord(%a, 0) : getWord(%b, 0);
   %y1 = getWord(%a, 1) < getWord(%b, 1) ? getWord(%a, 1) : getWord(%b, 1);
   Input::say("pixels fallen differs standing " @ %x1 SPC %y1 SPC %x1 + mAbs(getWord(%b, 0) - getWord(%a, 0)) SPC
              %y1 + mAbs(getWord(%b, 1) - getWord(%a, 1)) SPC 12);
   Input::shot("fallen", "Select::pickLight");
}

function Select::pickLight()
{
   Input::click(Steps::treeRowOf($Select::light));
   Input::when("Steps::inspects($Select::light)", "Select::warm", 50);
}

function Select::warm()
{
   Input::shot("warm", "Select::typeColour");
}

function Select::typeColour()
{
   Steps::typeIntoField("color", "0 0 1 1", "$Select::light.color $= \"0 0 1 1\"", "Select::blue");
}

/// The disc of the light's reach, left of its middle.
function Select::blue()
{
   %at = Input::viewPointOf($Select::light.position);
   Input::say("pixels blue differs warm " @ getWord(%at, 0) - 25 SPC getWord(%at, 1) - 28 SPC getWord(%at, 0) - 15 SPC
              getWord(%at, 1) - 20 SPC 2);
   Input::shot("blue", "Select::undoFields");
}

/// The keys go to the view again (a box of the inspector keeps Ctrl+Z for its own text).
function Select::undoFields()
{
   Input::click(Steps::viewPoint(300, -40));
   Input::say("key ctrl+z");
   Input::say("key ctrl+z");
   Input::when("$Select::light.color !$= \"0 0 1 1\" && strstr($Select::soldier.shapeName, \"soldierFallen\") < 0",
               "Input::done", 50);
}

Input::when("$Editor::open && $Screens::current $= \"EditorGui\" && Screens::takesPresses()", "Select::start", 300);
