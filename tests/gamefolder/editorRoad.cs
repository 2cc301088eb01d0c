// The decal-road editor with real input, driven by editorByInput.sh with "-editor -seed 3" and this
// file: over a new terrain, Ctrl+4 opens the editor in Add road; a click on the terrain starts a road,
// a second click farther on adds a node and Return ends the road (the node that followed the
// pointer goes). The road's spline is drawn between the clicks as it is laid; the road joins the
// level's objects; the saved level holds the road with its two nodes; Ctrl+Z, step by step, takes
// the road away.

$Input::name = "editorRoad";
exec(filePath($Game::Exec) @ "/editorInput.cs");
exec(filePath($Game::Exec) @ "/editorSteps.cs");

function Road::start()
{
   // The terrain the road lies on, made as File > New Terrain makes it.
   TerrainTool::create("RoadTerrain", 256, 0);
   $Road::base = EUndoManager.getUndoCount();
   Input::say("key ctrl+4");
   Input::when("$Editor::active $= \"RoadTool\" && ERoadEditor.isVisible() && ERoadEditor.getMode() $= \"RoadEditorAddRoadMode\"",
               "Road::first", 100);
}

function Road::first()
{
   %centre = Steps::viewPoint(mFloor(getWord(ERoadEditor.getExtent(), 0) / 2), mFloor(getWord(ERoadEditor.getExtent(), 1) / 2));
   $Road::a = VectorSub(%centre, "80 0");
   $Road::b = VectorAdd(%centre, "80 0");
   Input::click($Road::a);
   Input::when("isObject(ERoadEditor.getSelectedRoad())", "Road::second", 50);
}

function Road::second()
{
   $Road::road = ERoadEditor.getSelectedRoad();
   Input::say("move " @ $Road::b);
   Input::click($Road::b);
   Input::sync("Road::beforeReturn");
}

/// While it is laid the selected road's spline is drawn green between the two clicks.
function Road::beforeReturn()
{
   %y = getWord($Road::a, 1);
   Input::expect("adding", "has", getWord($Road::a, 0) + 40, %y - 8, getWord($Road::b, 0) - 40, %y + 8, "0 255 0", 60);
   Input::shot("adding", "Road::pressReturn");
}

function Road::pressReturn()
{
   Input::say("key Return");
   Input::when("ERoadEditor.getMode() $= \"RoadEditorAddRoadMode\"", "Road::ended", 50);
}

function Road::ended()
{
   Input::check($Road::road.getGroup() == LevelObjects.getId(), "the road is not in the level's objects");
   Road::save();
}

function Road::save()
{
   $Road::file = getUserDataDirectory() @ "/levels/road.enc";
   Steps::saveAs($Road::file, "Road::saved");
}

function Road::saved()
{
   %objects = Steps::readLines(LevelFile::objectsFile($Road::file));
   Input::check(strstr(%objects, "new DecalRoad(") >= 0, "the objects file lacks the road:\n" @ %objects);
   %nodes = 0;
   for (%at = strstr(%objects, "Node = "); %at >= 0; %at = strpos(%objects, "Node = ", %at + 1))
      %nodes++;
   Input::check(%nodes == 2, "the saved road has " @ %nodes @ " nodes, not 2:\n" @ %objects);
   Road::undo();
}

/// Ctrl+Z until the undo manager is back where the editor opened; the road is gone then.
function Road::undo()
{
   if (EUndoManager.getUndoCount() <= $Road::base)
   {
      Input::check(!isObject($Road::road), "the road is still there once every step is undone");
      return Input::done();
   }
   $Road::count = EUndoManager.getUndoCount();
   Input::say("key ctrl+z");
   Input::when("EUndoManager.getUndoCount() < $Road::count", "Road::undo", 50);
}

Input::when("$Editor::open && $Screens::current $= \"EditorGui\" && Screens::takesPresses()", "Road::start", 300);
