// Ten mixed edits undone and redone with the keys, driven by editorByInput.sh with "-editor -seed 3"
// and this file. In the world editor: a light and a soldier dropped from the creator, the soldier
// moved and then scaled with the gizmo, turned and the light's radius changed in the inspector, the
// light deleted with Edit > Delete; in planning: a wall made and dragged with the wall tool and a
// light made with the light tool. Each is one undo step. Ctrl+Z ten times brings the level (the
// mission objects and the encounter's walls, zones and lights) back to the start, Ctrl+Y ten times
// to the end. A level tool's undo loads the level as it was from a file, and loading gives the
// units' empty plans their turn's end: so the start is taken after one wall made and undone.

$Input::name = "editorUndo";
exec(filePath($Game::Exec) @ "/editorInput.cs");
exec(filePath($Game::Exec) @ "/editorSteps.cs");

/// The level as text: each mission object (by id: class, place, turn, scale, radius) and the
/// encounter's file as saveEncounter writes it, by its checksum.
function Undo::state()
{
   // Every object's line by id, taken in the order of the ids.
   %low = 0;
   %high = -1;
   for (%i = 0; %i < LevelObjects.getCount(); %i++)
   {
      %object = LevelObjects.getObject(%i);
      %id = %object.getId();
      $Undo::line[%id] = %id SPC %object.getClassName() SPC %object.position SPC %object.rotation SPC %object.scale SPC
                         %object.radius @ ";";
      %low = %i == 0 || %id < %low ? %id : %low;
      %high = %id > %high ? %id : %high;
   }
   %text = "";
   for (%id = %low; %id <= %high; %id++)
      if (isObject(%id) && %id.getGroup() == LevelObjects.getId())
         %text = %text @ $Undo::line[%id];
   %file = getUserDataDirectory() @ "/state" @ $Undo::states++ @ ".enc";
   if (!saveEncounter(%file))
      Input::fail("the level does not save to " @ %file);
   return %text @ " encounter " @ getFileCRC(%file);
}

/// Runs %next once the undo manager holds %count more steps than at the start.
function Undo::after(%count, %next)
{
   Input::when("EUndoManager.getUndoCount() == " @ $Undo::base + %count, %next, 100);
}

/// The warm-up: in planning a wall made and undone.
function Undo::warmUp()
{
   Input::say("key F11");
   Input::when("$Screens::current $= \"PlanningGui\" && Screens::takesPresses()", "Undo::warmUpTool", 50);
}

function Undo::warmUpTool()
{
   Input::say("key F5");
   Input::when("$LevelTools::active $= \"WallTool\"", "Undo::warmUpWall", 50);
}

function Undo::warmUpWall()
{
   $Undo::base = EUndoManager.getUndoCount();
   Input::clickControl(LevelToolNew);
   Undo::after(1, "Undo::warmUpUndo");
}

function Undo::warmUpUndo()
{
   Input::clickControl(LevelToolUndo);
   Undo::after(0, "Undo::warmUpLeave");
}

function Undo::warmUpLeave()
{
   Input::say("key F5");
   Input::when("$LevelTools::active $= \"\"", "Undo::warmUpBack", 50);
}

function Undo::warmUpBack()
{
   Input::say("key F11");
   Input::when("$Screens::current $= \"EditorGui\" && Screens::takesPresses()", "Undo::start", 50);
}

function Undo::start()
{
   $Undo::base = EUndoManager.getUndoCount();
   $Undo::start = Undo::state();
   Steps::dropFromCreator("Lights", "Point light", Steps::viewPoint(80, -80), "Undo::dropSoldier");
}

function Undo::dropSoldier()
{
   $Undo::light = LevelObjects.getObject(0);
   Steps::dropFromCreator("Shapes", "soldier", Steps::viewPoint(200, -200), "Undo::move");
}

/// The gizmo's x axis dragged 40 pixels right.
function Undo::move()
{
   $Undo::soldier = LevelObjects.getObject(1);
   Input::check(EUndoManager.getUndoCount() == $Undo::base + 2, "two drops made " @
                EUndoManager.getUndoCount() - $Undo::base @ " undo steps");
   %centre = Input::viewPointOf(Steps::boxCentreOf($Undo::soldier));
   $Undo::drags = $Editor::dragsEnded;
   Input::drag(VectorAdd(%centre SPC 0, "40 0 0"), VectorAdd(%centre SPC 0, "80 0 0"));
   Input::when("$Editor::dragsEnded > $Undo::drags", "Undo::scale", 50);
}

/// Key 3 is the gizmo's scale mode: its x axis dragged right makes the soldier wider.
function Undo::scale()
{
   $Undo::scaleBefore = $Undo::soldier.scale;
   Input::say("key 3");
   Input::when("EGizmoProfile.mode $= \"Scale\"", "Undo::dragScale", 50);
}

function Undo::dragScale()
{
   %centre = Input::viewPointOf(Steps::boxCentreOf($Undo::soldier));
   $Undo::drags = $Editor::dragsEnded;
   Input::drag(VectorAdd(%centre SPC 0, "40 0 0"), VectorAdd(%centre SPC 0, "70 0 0"));
   Input::when("$Editor::dragsEnded > $Undo::drags", "Undo::scaled", 50);
}

function Undo::scaled()
{
   Input::check(getWord($Undo::soldier.scale, 0) > getWord($Undo::scaleBefore, 0),
                "the scale drag left the soldier's scale at " @ $Undo::soldier.scale);
   Input::say("key 1");
   Input::when("EGizmoProfile.mode $= \"Move\"", "Undo::turn", 50);
}

/// The soldier's rotation typed into the inspector.
function Undo::turn()
{
   Steps::typeIntoField("rotation", "0 0 1 45", "getWord($Undo::soldier.rotation, 3) > 44", "Undo::selectLight");
}

function Undo::selectLight()
{
   Input::click(Steps::treeRowOf($Undo::light));
   Input::when("EditorInspector.getInspectObject() == " @ $Undo::light.getId(), "Undo::radius", 50);
}

function Undo::radius()
{
   Steps::typeIntoField("radius", "5", "$Undo::light.radius == 5", "Undo::delete");
}

/// Edit > Delete: the Edit menu's fourth row (Undo, Redo, the separator, Delete).
function Undo::delete()
{
   Undo::after(6, "Undo::openEdit");
}

function Undo::openEdit()
{
   Input::check(EWorldEditor.getSelectionSize() == 1 && EWorldEditor.getSelectedObject(0) == $Undo::light.getId(),
                "the light is not selected alone: " @ EWorldEditor.getSelectionSize() @ " objects are");
   $Editor::openedMenu = "";
   Input::click("50 10");
   Input::when("$Editor::openedMenu $= \"Edit\"", "Undo::deleteItem", 50);
}

function Undo::deleteItem()
{
   Input::click(Steps::menuRowPoint(40, 3));
   Input::when("!isObject(" @ $Undo::light.getId() @ ")", "Undo::toPlanning", 50);
}

function Undo::toPlanning()
{
   Undo::after(7, "Undo::leaveEditor");
}

function Undo::leaveEditor()
{
   Input::say("key F11");
   Input::when("$Screens::current $= \"PlanningGui\" && Screens::takesPresses()", "Undo::wallTool", 50);
}

function Undo::wallTool()
{
   Input::say("key F5");
   Input::when("$LevelTools::active $= \"WallTool\"", "Undo::newWall", 50);
}

function Undo::newWall()
{
   $Undo::wallAt = LevelTools::viewCentre();
   Input::clickControl(LevelToolNew);
   Undo::after(8, "Undo::dragWall");
}

/// The new wall, selected, dragged 50 pixels down; the next tool's switch ends the edit.
function Undo::dragWall()
{
   %w = getWord(PlanGui.getExtent(), 0);
   %h = getWord(PlanGui.getExtent(), 1);
   %a = cameraToWorldCoords("0 0");
   %b = cameraToWorldCoords(%w SPC %h);
   %x = mFloor((getWord($Undo::wallAt, 0) - getWord(%a, 0)) / (getWord(%b, 0) - getWord(%a, 0)) * %w);
   %y = mFloor((getWord($Undo::wallAt, 1) - getWord(%a, 1)) / (getWord(%b, 1) - getWord(%a, 1)) * %h);
   Input::drag(%x SPC %y, %x SPC %y + 50);
   Input::sync("Undo::lightTool");
}

function Undo::lightTool()
{
   Input::say("key F6");
   Input::when("$LevelTools::active $= \"LightTool\"", "Undo::newLight", 50);
}

function Undo::newLight()
{
   Input::check(EUndoManager.getUndoCount() == $Undo::base + 9, "the wall's drag made " @
                EUndoManager.getUndoCount() - $Undo::base - 8 @ " undo steps");
   Input::clickControl(LevelToolNew);
   Undo::after(10, "Undo::leaveTool");
}

function Undo::leaveTool()
{
   Input::say("key F6");
   Input::when("$LevelTools::active $= \"\"", "Undo::toEditor", 50);
}

function Undo::toEditor()
{
   Input::say("key F11");
   Input::when("$Screens::current $= \"EditorGui\" && Screens::takesPresses()", "Undo::atEnd", 50);
}

function Undo::atEnd()
{
   Input::check(EUndoManager.getUndoCount() == $Undo::base + 10, "ten edits made " @
                EUndoManager.getUndoCount() - $Undo::base @ " undo steps");
   $Undo::end = Undo::state();
   Input::check($Undo::end !$= $Undo::start, "ten edits left the level as it was");
   Input::note("start " @ $Undo::start);
   Input::note("end " @ $Undo::end);
   $Undo::left = 10;
   Undo::undoOne();
}

function Undo::undoOne()
{
   if ($Undo::left == 0)
   {
      %now = Undo::state();
      Input::check(%now $= $Undo::start, "ten undos left the level at\n" @ %now @ "\nnot at the start\n" @ $Undo::start);
      $Undo::left = 10;
      return Undo::redoOne();
   }
   $Undo::left--;
   Input::say("key ctrl+z");
   Undo::after($Undo::left, "Undo::undoOne");
}

function Undo::redoOne()
{
   if ($Undo::left == 0)
   {
      %now = Undo::state();
      Input::check(%now $= $Undo::end, "ten redos left the level at\n" @ %now @ "\nnot at the end\n" @ $Undo::end);
      return Input::done();
   }
   $Undo::left--;
   Input::say("key ctrl+y");
   Undo::after(10 - $Undo::left, "Undo::redoOne");
}

Input::when("$Editor::open && $Screens::current $= \"EditorGui\" && Screens::takesPresses()", "Undo::warmUp", 300);
