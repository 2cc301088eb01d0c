// The terrain editor with real input, driven by editorByInput.sh with "-editor -seed 3" and this file:
// File > New Terrain, its dialog filled in by typing, adds a terrain block and switches to the
// terrain editor; a drag with the Raise brush lifts the ground under it (seen in the height under
// the brush, the status bar and on screen); Ctrl+1 switches to the world editor, where a shape dropped
// from the creator stands on the raised ground, at the height getTerrainHeight reads there (undone),
// and Ctrl+2 back; the palette's
// Larger and Lower buttons give an 11-sample brush that sinks the ground with a second drag; the
// saved level names the terrain and its terrain file is written again with the edited heights;
// Ctrl+Z takes back the lowering, the raising, then the terrain.

$Input::name = "editorTerrain";
exec(filePath($Game::Exec) @ "/editorInput.cs");
exec(filePath($Game::Exec) @ "/editorSteps.cs");

function Terrain::start()
{
   $Terrain::base = EUndoManager.getUndoCount();
   // File > New Terrain: the menu's fifth row (Save, Save as, Play, the separator, New Terrain).
   Steps::chooseMenuItem("File", 4, "isObject(EditorTerrainDialog) && EditorTerrainDialog.isVisible()", "Terrain::fill");
}

function Terrain::type(%box, %text)
{
   Input::clickControl(%box);
   Input::say("key ctrl+a");
   Input::say("type " @ %text);
}

function Terrain::fill()
{
   Terrain::type(EditorTerrainName, "EdTerrain");
   Terrain::type(EditorTerrainSize, "512");
   Terrain::type(EditorTerrainHeight, "0");
   Input::clickControl(EditorTerrainOk);
   Input::when("isObject(EdTerrain) && $Editor::active $= \"TerrainTool\" && ETerrainEditor.isVisible()", "Terrain::made", 100);
}

function Terrain::made()
{
   Input::check(EdTerrain.getGroup() == LevelObjects.getId(), "the terrain is not in the level's objects");
   Input::check(EUndoManager.getUndoCount() == $Terrain::base + 1, "the new terrain made " @
                EUndoManager.getUndoCount() - $Terrain::base @ " undo steps");
   Input::check(ETerrainEditor.getActiveTerrain() == EdTerrain.getId(), "the terrain editor is not on the new terrain");
   Input::check(isFile(EdTerrain.terrainFile), "the terrain file " @ EdTerrain.terrainFile @ " was not written");
   $Terrain::flatCrc = getFileCRC(EdTerrain.terrainFile);
   $Terrain::centre = Steps::viewPoint(mFloor(getWord(ETerrainEditor.getExtent(), 0) / 2), mFloor(getWord(ETerrainEditor.getExtent(), 1) / 2));
   Input::shot("flat", "Terrain::stroke");
}

/// The highest ground under the brush, as the terrain editor reads it each frame.
function Terrain::top()
{
   return getWord($TerrainTool::readout, 3);
}

/// The brush rests on the view's middle; Raise is the palette's first action, chosen from the start.
function Terrain::stroke()
{
   Input::say("move " @ $Terrain::centre);
   Input::when("getWord($TerrainTool::readout, 0) > 0", "Terrain::drag", 50);
}

function Terrain::drag()
{
   $Terrain::flat = Terrain::top();
   %x = getWord($Terrain::centre, 0);
   %y = getWord($Terrain::centre, 1);
   Input::drag(%x - 30 SPC %y, %x + 30 SPC %y);
   Input::when("EUndoManager.getUndoCount() == " @ $Terrain::base + 2, "Terrain::raised", 100);
}

function Terrain::raised()
{
   Input::check(Terrain::top() > $Terrain::flat + 0.5, "the ground under the brush rose from " @ $Terrain::flat @ " to " @
                Terrain::top() @ " only");
   Input::check(strstr($Editor::statusText, "samples under the brush") >= 0, "the status bar says: " @ $Editor::statusText);
   %x = getWord($Terrain::centre, 0);
   %y = getWord($Terrain::centre, 1);
   Input::say("pixels raised differs flat " @ %x - 20 SPC %y - 10 SPC %x + 20 SPC %y + 10 SPC 24);
   Input::shot("raised", "Terrain::away");
}

function Terrain::away()
{
   Input::say("key ctrl+1");
   Input::when("$Editor::active $= \"WorldTool\" && !ETerrainEditor.isVisible() && EWorldEditor.isVisible()", "Terrain::drop", 50);
}

/// A shape dropped from the creator onto the raised ground stands on it, as the terrain's collision
/// has it after the edit; Ctrl+Z takes it away again.
function Terrain::drop()
{
   Steps::dropFromCreator("Shapes", "soldier", $Terrain::centre, "Terrain::stood");
}

function Terrain::stood()
{
   %shape = LevelObjects.getObject(LevelObjects.getCount() - 1);
   %z = getWord(%shape.position, 2);
   Input::check(%shape.getClassName() $= "TSStatic" && %z > $Terrain::flat + 0.5,
                "the shape dropped on the raised ground stands at " @ %z @ ", the ground was " @ $Terrain::flat);
   // The level's scripts read the same edited height there.
   %height = getTerrainHeight(getWords(%shape.position, 0, 1));
   Input::check(mAbs(%height - %z) < 0.01, "the terrain's height under the shape standing at " @ %z @ " reads " @ %height);
   Input::say("key ctrl+z");
   Input::when("EUndoManager.getUndoCount() == " @ $Terrain::base + 2, "Terrain::back", 50);
}

function Terrain::back()
{
   Input::say("key ctrl+2");
   Input::when("$Editor::active $= \"TerrainTool\" && ETerrainEditor.isVisible() && TerrainPalette.isVisible()", "Terrain::larger", 50);
}

// --- the palette: a larger brush, then Lower -------------------------------------------------------------

function Terrain::larger()
{
   Input::clickControl(TerrainBrushLarger);
   Input::say("move " @ $Terrain::centre);
   // A box brush of 11 by 11 samples.
   Input::when("getWord(ETerrainEditor.getBrushSize(), 0) == 11 && getWord($TerrainTool::readout, 0) == 121", "Terrain::chooseLower", 50);
}

function Terrain::chooseLower()
{
   $Terrain::beforeLower = Terrain::top();
   Input::clickControl(TerrainAction1);
   Input::when("ETerrainEditor.getCurrentAction() $= \"lowerHeight\"", "Terrain::lower", 50);
}

function Terrain::lower()
{
   %x = getWord($Terrain::centre, 0);
   %y = getWord($Terrain::centre, 1);
   Input::drag(%x - 30 SPC %y, %x + 30 SPC %y);
   Input::when("EUndoManager.getUndoCount() == " @ $Terrain::base + 3, "Terrain::lowered", 100);
}

function Terrain::lowered()
{
   Input::check(Terrain::top() < $Terrain::beforeLower - 0.5, "the ground under the brush sank from " @ $Terrain::beforeLower @
                " to " @ Terrain::top() @ " only");
   Terrain::save();
}

function Terrain::save()
{
   $Terrain::file = getUserDataDirectory() @ "/levels/terrain.enc";
   Steps::saveAs($Terrain::file, "Terrain::saved");
}

/// The level's objects name the terrain and its file; the file read back has the raised height.
function Terrain::saved()
{
   %objects = Steps::readLines(LevelFile::objectsFile($Terrain::file));
   Input::check(strstr(%objects, "new TerrainBlock(EdTerrain)") >= 0, "the objects file lacks the terrain:\n" @ %objects);
   Input::check(strstr(%objects, EdTerrain.terrainFile) >= 0, "the objects file lacks the terrain file:\n" @ %objects);
   Input::check(getFileCRC(EdTerrain.terrainFile) != $Terrain::flatCrc, "the saved terrain file is the flat one");
   $Terrain::undos = 0;
   Terrain::undo();
}

/// Ctrl+Z, newest first: the lowering, the raising (the larger brush reads the flat ground's height
/// over the raised band's edge then), the new terrain.
$Terrain::undone[0] = "EUndoManager.getUndoCount() == $Terrain::base + 2 && Terrain::top() == $Terrain::beforeLower";
$Terrain::undone[1] = "EUndoManager.getUndoCount() == $Terrain::base + 1 && Terrain::top() == $Terrain::flat";
$Terrain::undone[2] = "EUndoManager.getUndoCount() == $Terrain::base && EdTerrain.getGroup() != LevelObjects.getId()";
function Terrain::undo()
{
   if ($Terrain::undos == 3)
      return Input::done();
   Input::say("key ctrl+z");
   Input::when($Terrain::undone[$Terrain::undos], "Terrain::undo", 50);
   $Terrain::undos++;
}

Input::when("$Editor::open && $Screens::current $= \"EditorGui\" && Screens::takesPresses()", "Terrain::start", 300);
