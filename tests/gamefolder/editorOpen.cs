// The world editor opened over the level, driven by editorByInput.sh with "-editor -seed 3" and this
// file: the argument opens it with edit mode on; F11 goes back to planning with edit mode off and
// F11 opens the editor again. A point light dropped from the creator with the mouse is selected in
// the view and the scene tree, and the editor's view draws its label and the faint disc of its
// reach, which only edit mode draws: the plan view shows neither, the editor again both. File > Play
// returns to planning.

$Input::name = "editorOpen";
exec(filePath($Game::Exec) @ "/editorInput.cs");
exec(filePath($Game::Exec) @ "/editorSteps.cs");

function Open::start()
{
   Input::check(EditorManager.isEditorEnabled(), "edit mode is off with the editor open");
   Input::check(LevelObjects.getCount() == 0, "the generated level has mission objects of its own");
   // The menu bar, the panel and the menus' text in their colours.
   Input::expect("opened", "at", 400, 10, 0, 0, "242 241 240", 4);
   %panel = EditorPanel.getGlobalPosition();
   Input::expect("opened", "at", getWord(%panel, 0) + 250, getWord(%panel, 1) + 4, 0, 0, "222 224 228", 4);
   Input::expect("opened", "has", 4, 0, 40, 19, "30 34 42", 40);
   Input::shot("opened", "Open::leave");
}

function Open::leave()
{
   Input::say("key F11");
   Input::when("$Screens::current $= \"PlanningGui\" && Screens::takesPresses() && !$Editor::open", "Open::inPlanning", 50);
}

function Open::inPlanning()
{
   Input::check(!EditorManager.isEditorEnabled(), "edit mode stayed on in planning");
   Input::shot("planBefore", "Open::reopen");
}

function Open::reopen()
{
   Input::say("key F11");
   Input::when("$Screens::current $= \"EditorGui\" && Screens::takesPresses() && EditorManager.isEditorEnabled()", "Open::drop", 50);
}

/// A point light a little below and left of the view's middle.
function Open::drop()
{
   $Open::at = Steps::viewPoint(mFloor(getWord(EWorldEditor.getExtent(), 0) / 2) - 60,
                                mFloor(getWord(EWorldEditor.getExtent(), 1) / 2) + 40);
   Steps::dropFromCreator("Lights", "Point light", $Open::at, "Open::placed");
}

function Open::placed()
{
   $Open::light = LevelObjects.getObject(0);
   Input::check($Open::light.getClassName() $= "PointLight", "the creator made a " @ $Open::light.getClassName());
   Input::check(EWorldEditor.getSelectedObject(0) == $Open::light.getId(), "the new light is not selected");
   Steps::checkShown($Open::light);
   // Placed on the ground under the cursor.
   %under = Editor::groundUnder($Open::at);
   Input::check(VectorDist(%under, $Open::light.position) < 0.5,
                "the light stands at " @ $Open::light.position @ ", not under the cursor at " @ %under);
   $Open::point = Input::viewPointOf($Open::light.position);
   Open::expectEditing("placed", "opened", $Open::point, "differs");
   Input::shot("placed", "Open::leaveAgain");
}

/// What edit mode draws of the selected light at the window point %at of the capture %shot, against
/// %other: its label, centred below it, and the faint disc of its reach above it.
function Open::expectEditing(%shot, %other, %at, %kind)
{
   %x = getWord(%at, 0);
   %y = getWord(%at, 1);
   Input::say("pixels " @ %shot SPC %kind SPC %other SPC %x - 40 SPC %y + 10 SPC %x + 50 SPC %y + 24 SPC 12);
   Input::say("pixels " @ %shot SPC %kind SPC %other SPC %x - 25 SPC %y - 28 SPC %x - 15 SPC %y - 20 SPC 3);
}

function Open::leaveAgain()
{
   Input::say("key F11");
   Input::when("$Screens::current $= \"PlanningGui\" && Screens::takesPresses() && !EditorManager.isEditorEnabled()", "Open::planAfter", 50);
}

/// The plan view draws the level as before: no label, no disc where the light stands.
function Open::planAfter()
{
   %at = Input::planPointOf($Open::light.position);
   Input::check(getWord(%at, 0) > 30 && getWord(%at, 1) > 30 && getWord(%at, 0) < getWord(PlanGui.getExtent(), 0) - 60,
                "the plan view shows the light's place at " @ %at @ ", outside the view");
   Open::expectEditing("planAfter", "planBefore", %at, "same");
   Input::shot("planAfter", "Open::reopenAgain");
}

function Open::reopenAgain()
{
   Input::say("key F11");
   Input::when("$Screens::current $= \"EditorGui\" && Screens::takesPresses() && EditorManager.isEditorEnabled()", "Open::reopened", 50);
}

function Open::reopened()
{
   Open::expectEditing("reopened", "opened", $Open::point, "differs");
   Input::shot("reopened", "Open::play");
}

/// File > Play: the File menu's third item (Save, Save as, Play).
function Open::play()
{
   $Editor::openedMenu = "";
   Input::click("12 10");
   Input::when("$Editor::openedMenu $= \"File\"", "Open::playItem", 50);
}

function Open::playItem()
{
   Input::click(Steps::menuRowPoint(4, 2));
   Input::when("$Screens::current $= \"PlanningGui\" && Screens::takesPresses() && !EditorManager.isEditorEnabled()", "Input::done", 50);
}

Input::when("$Editor::open && $Screens::current $= \"EditorGui\" && Screens::takesPresses()", "Open::start", 300);
