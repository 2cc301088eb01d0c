// What edit mode alone draws, driven by editorByInput.sh with "-editor -seed 3" and this file: a zone
// dropped from the creator's Volumes with the mouse stays selected, and with edit mode on its body is
// drawn (a faint red fill, then its edges), though its class is not renderable: the editor keeps a
// selected object in the view. The same view with edit mode off (as the editor's way out turns it
// off; the view keeps its own camera for the capture) lacks the body and is the same everywhere
// else. F11 leaves the editor with edit mode off, F11 again opens it with edit mode on, and Ctrl+Z
// takes the zone back.

$Input::name = "editorSpaces";
exec(filePath($Game::Exec) @ "/editorInput.cs");
exec(filePath($Game::Exec) @ "/editorSteps.cs");

function Spaces::start()
{
   $Spaces::base = EUndoManager.getUndoCount();
   Steps::dropVolume("Zone", 200, "Spaces::dropped");
}

/// The window rectangle "X1 Y1 X2 Y2" the world box of %object covers in the view, grown by %margin.
function Spaces::rectOf(%object, %margin)
{
   %box = %object.getWorldBox();
   %a = Input::viewPointOf(getWords(%box, 0, 2));
   %b = Input::viewPointOf(getWords(%box, 3, 5));
   return getMin(getWord(%a, 0), getWord(%b, 0)) - %margin SPC getMin(getWord(%a, 1), getWord(%b, 1)) - %margin SPC
          getMax(getWord(%a, 0), getWord(%b, 0)) + %margin SPC getMax(getWord(%a, 1), getWord(%b, 1)) + %margin;
}

function Spaces::dropped()
{
   $Spaces::zone = LevelObjects.getObject(LevelObjects.getCount() - 1);
   Input::check($Spaces::zone.getClassName() $= "Zone", "the creator made a " @ $Spaces::zone.getClassName());
   Input::check(EWorldEditor.getSelectionSize() == 1 && EWorldEditor.getSelectedObject(0) == $Spaces::zone.getId(),
                "the new zone is not selected alone");
   Input::check(!$Zone::isRenderable, "zones are renderable outside the editor");
   Input::check(EditorManager.isEditorEnabled(), "edit mode is off with the editor open");
   $Spaces::rect = Spaces::rectOf($Spaces::zone, 2);
   Input::shot("editing", "Spaces::turnOff");
}

function Spaces::turnOff()
{
   EWorldEditor.disableOverride = true;
   EditorManager.editorDisabled();
   Input::check(!EditorManager.isEditorEnabled(), "edit mode stays on after the edit manager turned it off");
   Input::sync("Spaces::shootOff");
}

function Spaces::shootOff()
{
   Input::shot("notEditing", "Spaces::compare");
}

function Spaces::compare()
{
   EditorManager.editorEnabled();
   EWorldEditor.disableOverride = false;
   %x1 = getWord($Spaces::rect, 0);
   %y1 = getWord($Spaces::rect, 1);
   %x2 = getWord($Spaces::rect, 2);
   %y2 = getWord($Spaces::rect, 3);
   %at = EWorldEditor.getGlobalPosition();
   %left = getWord(%at, 0);
   %top = getWord(%at, 1);
   %right = %left + getWord(EWorldEditor.getExtent(), 0) - 1;
   %bottom = %top + getWord(EWorldEditor.getExtent(), 1) - 1;
   Input::check(%x1 > %left && %x2 < %right && %y1 > %top && %y2 < %bottom,
                "the zone covers " @ $Spaces::rect @ ", not inside the view");
   // The body's fill, inside its edges, is red over what lies beneath.
   Input::say("pixels editing differs notEditing " @ %x1 + 4 SPC %y1 + 4 SPC %x2 - 4 SPC %y2 - 4 SPC 12);
   // Around it nothing else changed: above, below, left and right of the zone.
   Input::say("pixels editing same notEditing " @ %left SPC %top SPC %right SPC %y1 - 1 SPC 6);
   Input::say("pixels editing same notEditing " @ %left SPC %y2 + 1 SPC %right SPC %bottom SPC 6);
   Input::say("pixels editing same notEditing " @ %left SPC %y1 SPC %x1 - 1 SPC %y2 SPC 6);
   Input::say("pixels editing same notEditing " @ %x2 + 1 SPC %y1 SPC %right SPC %y2 SPC 6);
   Input::sync("Spaces::leave");
}

function Spaces::leave()
{
   Input::say("key F11");
   Input::when("$Screens::current $= \"PlanningGui\" && Screens::takesPresses() && !$Editor::open", "Spaces::left", 50);
}

function Spaces::left()
{
   Input::check(!EditorManager.isEditorEnabled(), "edit mode stayed on in planning");
   Input::say("key F11");
   Input::when("$Screens::current $= \"EditorGui\" && Screens::takesPresses() && $Editor::open", "Spaces::back", 50);
}

function Spaces::back()
{
   Input::check(EditorManager.isEditorEnabled(), "edit mode is off in the editor opened again");
   Input::say("key ctrl+z");
   Input::when("EUndoManager.getUndoCount() == " @ $Spaces::base @ " && !isObject(" @ $Spaces::zone @ ")", "Input::done", 50);
}

Input::when("$Editor::open && $Screens::current $= \"EditorGui\" && Screens::takesPresses()", "Spaces::start", 300);
