// The mission-area editor with real input, driven by editorByInput.sh with "-editor -seed 3" and this
// file: over a new terrain, Ctrl+3 opens the editor, which lays a mission area over the terrain's
// middle; a drag of the area's right edge on the map widens it (the level's bounds and the red
// outline on the map follow); the saved level holds the new bounds; Ctrl+Z gives back the old ones.

$Input::name = "editorMissionArea";
exec(filePath($Game::Exec) @ "/editorInput.cs");
exec(filePath($Game::Exec) @ "/editorSteps.cs");

function Area::start()
{
   // The terrain is the map's picture: made as File > New Terrain makes it.
   TerrainTool::create("AreaTerrain", 256, 0);
   Input::say("key ctrl+3");
   Input::when("$Editor::active $= \"MissionAreaTool\" && isObject(getMissionAreaServerObject()) && EMissionAreaMap.isVisible()",
               "Area::opened", 100);
}

/// The window point of the world point (%x, %y) on the map: the terrain fills its square, world y up.
function Area::mapPoint(%x, %y)
{
   %at = EMissionAreaMap.getGlobalPosition();
   %side = getMin(getWord(EMissionAreaMap.getExtent(), 0), getWord(EMissionAreaMap.getExtent(), 1));
   %size = 256 * AreaTerrain.squareSize;
   return mFloor(getWord(%at, 0) + %x * %side / %size + 0.5) SPC mFloor(getWord(%at, 1) + %side - %y * %side / %size + 0.5);
}

function Area::opened()
{
   $Area::object = getMissionAreaServerObject();
   $Area::before = $Area::object.area;
   Input::check($Area::before $= "64 64 128 128", "the new area is " @ $Area::before);
   $Area::base = EUndoManager.getUndoCount();
   // The right edge's handle, halfway up, dragged 40 pixels to the right.
   %from = Area::mapPoint(64 + 128, 64 + 64);
   $Area::from = VectorSub(%from, "1 0");
   Input::drag($Area::from, VectorAdd($Area::from, "40 0"));
   Input::sync("Area::released");
}

/// Once the button is up the map has said the area changed: the palette shows the new bounds.
function Area::released()
{
   Input::when("EUndoManager.getUndoCount() == $Area::base + 1 && getWord($Area::object.area, 2) > 128 && " @
               "MissionAreaBounds.text $= \"Area \" @ $Area::object.area", "Area::dragged", 100);
}

function Area::dragged()
{
   %area = $Area::object.area;
   Input::check(getWords(%area, 0, 1) $= "64 64" && getWord(%area, 3) == 128, "the drag moved more than the right edge: " @ %area);
   // The outline's right edge is drawn at the new width, the old place has none (apart from the
   // top and bottom edges' ends).
   %edge = Area::mapPoint(64 + getWord(%area, 2), 64 + 64);
   %x = getWord(%edge, 0);
   %y = getWord(%edge, 1);
   Input::expect("widened", "has", %x - 3, %y - 12, %x + 3, %y + 12, "255 0 0", 40);
   Input::expect("widened", "lacks", getWord($Area::from, 0) - 2, %y - 12, getWord($Area::from, 0) + 2, %y + 12, "255 0 0", 40);
   Input::shot("widened", "Area::save");
}

function Area::save()
{
   $Area::after = $Area::object.area;
   $Area::file = getUserDataDirectory() @ "/levels/area.enc";
   Steps::saveAs($Area::file, "Area::saved");
}

function Area::saved()
{
   %objects = Steps::readLines(LevelFile::objectsFile($Area::file));
   Input::check(strstr(%objects, "new MissionArea(LevelMissionArea)") >= 0, "the objects file lacks the mission area:\n" @ %objects);
   Input::check(strstr(%objects, "area = \"" @ $Area::after @ "\";") >= 0, "the objects file lacks the bounds " @ $Area::after @ ":\n" @
                %objects);
   Input::say("key ctrl+z");
   Input::when("$Area::object.area $= $Area::before && EUndoManager.getUndoCount() == $Area::base", "Input::done", 50);
}

Input::when("$Editor::open && $Screens::current $= \"EditorGui\" && Screens::takesPresses()", "Area::start", 300);
