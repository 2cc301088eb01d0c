// A level made and saved in the editor, driven by savedLevel.sh with "-editor -seed 3" and this
// file: a light and a soldier dropped from the creator, the soldier moved with the gizmo, a wall
// made with the wall tool, then File > Save as with the file typed into its box and Return. The
// saved level's objects and its encounter file's checksum go to <user data>/saved.txt for the runs
// that open it again.

$Input::name = "editorSave";
exec(filePath($Game::Exec) @ "/editorInput.cs");
exec(filePath($Game::Exec) @ "/editorSteps.cs");
$Save::file = getUserDataDirectory() @ "/levels/edited.enc";

function Save::start()
{
   Steps::dropFromCreator("Lights", "Point light", Steps::viewPoint(80, -80), "Save::dropSoldier");
}

function Save::dropSoldier()
{
   Steps::dropFromCreator("Shapes", "soldier", Steps::viewPoint(200, -200), "Save::move");
}

function Save::move()
{
   %soldier = LevelObjects.getObject(1);
   %centre = Input::viewPointOf(Steps::boxCentreOf(%soldier));
   $Save::drags = $Editor::dragsEnded;
   Input::drag(VectorAdd(%centre SPC 0, "40 0 0"), VectorAdd(%centre SPC 0, "90 0 0"));
   Input::when("$Editor::dragsEnded > $Save::drags", "Save::toPlanning", 50);
}

function Save::toPlanning()
{
   Input::say("key F11");
   Input::when("$Screens::current $= \"PlanningGui\" && Screens::takesPresses()", "Save::wallTool", 50);
}

function Save::wallTool()
{
   Input::say("key F5");
   Input::when("$LevelTools::active $= \"WallTool\"", "Save::newWall", 50);
}

function Save::newWall()
{
   $Save::undos = EUndoManager.getUndoCount();
   Input::clickControl(LevelToolNew);
   Input::when("EUndoManager.getUndoCount() > $Save::undos", "Save::leaveTool", 50);
}

function Save::leaveTool()
{
   Input::say("key F5");
   Input::when("$LevelTools::active $= \"\"", "Save::toEditor", 50);
}

function Save::toEditor()
{
   Input::say("key F11");
   Input::when("$Screens::current $= \"EditorGui\" && Screens::takesPresses()", "Save::openFile", 50);
}

/// File > Save as: the File menu's second row.
function Save::openFile()
{
   $Editor::openedMenu = "";
   Input::click("12 10");
   Input::when("$Editor::openedMenu $= \"File\"", "Save::saveAs", 50);
}

function Save::saveAs()
{
   Input::click(Steps::menuRowPoint(4, 1));
   Input::when("isObject(EditorSaveDialog) && EditorSaveDialog.isVisible()", "Save::typeName", 50);
}

function Save::typeName()
{
   Input::clickControl(EditorSaveName);
   Input::say("key ctrl+a");
   Input::say("type " @ $Save::file);
   Input::say("key Return");
   Input::when("strstr($Editor::statusText, \"Saved\") >= 0", "Save::saved", 100);
}

function Save::saved()
{
   Input::check(isFile($Save::file) && isFile(LevelFile::objectsFile($Save::file)), "File > Save as wrote no level to " @
                $Save::file);
   %out = new FileObject();
   %out.openForWrite(getUserDataDirectory() @ "/saved.txt");
   %out.writeLine(Steps::describeObjects());
   %out.writeLine(getFileCRC($Save::file));
   %out.close();
   %out.delete();
   Input::note("saved " @ Steps::describeObjects());
   Input::done();
}

Input::when("$Editor::open && $Screens::current $= \"EditorGui\" && Screens::takesPresses()", "Save::start", 300);
