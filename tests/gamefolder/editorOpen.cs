// The world editor opened over the level, driven by editorOpen.sh with "-editor -seed 3" and this
// file: the argument opens it with edit mode on; a point light dropped from the creator with the
// mouse on the dark ground beside the level is selected in the view and the scene tree, labelled by
// the editor's view and its reach drawn as a faint disc, which only edit mode draws; F11 goes back
// to planning with edit mode off, neither label nor disc in the plan view, F11 opens the editor again
// with both, and File > Play returns to planning.

$Input::name = "editorOpen";
exec(filePath($Game::Exec) @ "/editorInput.cs");

function Open::start()
{
   Input::check(EditorManager.isEditorEnabled(), "edit mode is off with the editor open");
   Input::check(LevelObjects.getCount() == 0, "the generated level has mission objects of its own");
   Input::shot("opened", "Open::openLights");
   // The menu bar, the panel and the status line in their colours.
   Input::expect("opened", "at", 400, 10, 0, 0, "242 241 240", 4);
   %panel = EditorPanel.getGlobalPosition();
   Input::expect("opened", "at", getWord(%panel, 0) + 250, getWord(%panel, 1) + 4, 0, 0, "222 224 228", 4);
   Input::expect("opened", "has", 4, 0, 40, 19, "30 34 42", 40);
}

/// The creator's rows are 11 pixels high: the Lights group is the first.
function Open::creatorRow(%row, %x)
{
   %at = EditorCreator.getGlobalPosition();
   return getWord(%at, 0) + %x SPC getWord(%at, 1) + %row * 11 + 5;
}

function Open::openLights()
{
   Input::click(Open::creatorRow(0, 6));
   Input::when("EditorCreator.getName(EditorCreator.getSelected()) $= \"Lights\"", "Open::chooseLight", 50);
}

function Open::chooseLight()
{
   // Point light is the second row now.
   Input::click(Open::creatorRow(1, 40));
   Input::when("$Editor::armed !$= \"\"", "Open::place", 50);
}

/// On the dark ground at the view's lower left, below the level.
function Open::place()
{
   %view = EWorldEditor.getGlobalPosition();
   $Open::at = getWord(%view, 0) + 100 SPC getWord(%view, 1) + getWord(EWorldEditor.getExtent(), 1) - 120;
   Input::click($Open::at);
   Input::when("LevelObjects.getCount() == 1", "Open::placed", 50);
}

function Open::placed()
{
   $Open::sphere = LevelObjects.getObject(0);
   Input::check($Open::sphere.getClassName() $= "PointLight", "the creator made a " @ $Open::sphere.getClassName());
   Input::check(EWorldEditor.getSelectedObject(0) == $Open::sphere.getId(), "the new light is not selected");
   %item = EditorTree.findItemByObjectId($Open::sphere.getId());
   Input::check(%item > 0 && EditorTree.isItemSelected(%item), "the scene tree does not select the new light");
   // Placed on the ground under the cursor.
   %under = Editor::groundUnder($Open::at);
   Input::check(VectorDist(%under, $Open::sphere.position) < 0.5,
                "the light stands at " @ $Open::sphere.position @ ", not under the cursor at " @ %under);
   Input::note("placed " @ $Open::sphere.position);
   $Open::point = Input::viewPointOf($Open::sphere.position);
   Open::expectEditing("placed", $Open::point, "has");
   Input::shot("placed", "Open::leave");
}

/// What edit mode draws of the selected light at the window point %at of the capture %shot: its
/// label, white, centred below it, and the faint disc of its reach above it. %kind: has or lacks.
function Open::expectEditing(%shot, %at, %kind)
{
   %x = getWord(%at, 0);
   %y = getWord(%at, 1);
   Input::expect(%shot, %kind, %x - 40, %y + 10, %x + 50, %y + 24, "255 255 255", %kind $= "has" ? 10 : 40);
   Input::expect(%shot, %kind, %x - 25, %y - 28, %x - 15, %y - 20, "61 59 49", 6);
}

function Open::leave()
{
   Input::say("key F11");
   Input::when("$Screens::current $= \"PlanningGui\"", "Open::inPlanning", 50);
}

function Open::inPlanning()
{
   Input::check(!$Editor::open && !EditorManager.isEditorEnabled(), "edit mode stayed on in planning");
   %at = Input::planPointOf($Open::sphere.position);
   Input::check(getWord(%at, 0) > 0 && getWord(%at, 1) > 0 && getWord(%at, 0) < getWord(PlanGui.getExtent(), 0) - 60,
                "the plan view shows the light's place at " @ %at @ ", outside the view");
   Open::expectEditing("planning", %at, "lacks");
   Input::shot("planning", "Open::reopen");
}

function Open::reopen()
{
   Input::say("key F11");
   Input::when("$Screens::current $= \"EditorGui\" && EditorManager.isEditorEnabled()", "Open::reopened", 50);
}

function Open::reopened()
{
   Open::expectEditing("reopened", $Open::point, "has");
   Input::shot("reopened", "Open::play");
}

/// File > Play: the File menu's third item (Save, Save as, Play); its rows are the font's height
/// and two pixels, under the bar.
function Open::play()
{
   $Editor::openedMenu = "";
   Input::click("12 10");
   Input::when("$Editor::openedMenu $= \"File\"", "Open::playItem", 50);
}

function Open::playItem()
{
   Input::click("30" SPC 20 + 3 + 2 * 18 + 9);
   Input::when("$Screens::current $= \"PlanningGui\" && !EditorManager.isEditorEnabled()", "Open::end", 50);
}

function Open::end()
{
   Input::done();
}

Input::when("$Editor::open && $Screens::current $= \"EditorGui\"", "Open::start", 300);
