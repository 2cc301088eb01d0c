// The spline editors with real input, driven by editorByInput.sh with "-editor -seed 3" and this file:
// over a new terrain, each of the decal-road (Ctrl+4), mesh-road (Ctrl+5) and river (Ctrl+6) editors
// opens in its Add mode; a click on the ground starts the object, a second click farther on adds a
// node and Return ends it (the node that followed the pointer goes). Each one's spline is drawn
// between the clicks as it is laid, each joins the level's objects; the saved level holds the three
// with two nodes each; Ctrl+Z, step by step, takes all three away.

$Input::name = "editorSplines";
exec(filePath($Game::Exec) @ "/editorInput.cs");
exec(filePath($Game::Exec) @ "/editorSteps.cs");

// The editors: its key, its view, its Add mode, the method naming the selected object, the class of
// what it makes, the row of the view (pixels below the middle) it is laid on.
$Splines::count = 3;
$Splines::tool[0] = "ctrl+4 ERoadEditor RoadEditorAddRoadMode getSelectedRoad DecalRoad -100";
$Splines::tool[1] = "ctrl+5 EMeshRoadEditor MeshRoadEditorAddRoadMode getSelectedRoad MeshRoad 0";
$Splines::tool[2] = "ctrl+6 ERiverEditor RiverEditorAddRiverMode getSelectedRiver River 100";

function Splines::start()
{
   // The terrain the objects lie on, made as File > New Terrain makes it at the dialog's height, 0:
   // within the mesh-road and river editors' reach (1000 units) of the top view's camera, which
   // stands 500 units over the game's camera (the match's drawing hook stands lowered meanwhile).
   TerrainTool::create("SplineTerrain", 256, 0);
   $Splines::base = EUndoManager.getUndoCount();
   $Splines::at = 0;
   Splines::open();
}

function Splines::field(%word)
{
   return getWord($Splines::tool[$Splines::at], %word);
}

function Splines::open()
{
   if ($Splines::at == $Splines::count)
      return Splines::save();
   $Splines::view = Splines::field(1);
   Input::say("key " @ Splines::field(0));
   Input::when("isObject($Splines::view) && $Splines::view.isVisible() && $Splines::view.getMode() $= \"" @ Splines::field(2) @ "\"",
               "Splines::first", 100);
}

function Splines::first()
{
   %view = $Splines::view;
   %centre = Steps::viewPoint(mFloor(getWord(%view.getExtent(), 0) / 2), mFloor(getWord(%view.getExtent(), 1) / 2) + Splines::field(5));
   $Splines::a = VectorSub(%centre, "80 0");
   $Splines::b = VectorAdd(%centre, "80 0");
   Input::click($Splines::a);
   Input::when("isObject(" @ %view @ "." @ Splines::field(3) @ "())", "Splines::second", 50);
}

function Splines::second()
{
   $Splines::object[$Splines::at] = eval("return " @ $Splines::view @ "." @ Splines::field(3) @ "();");
   Input::say("move " @ $Splines::b);
   Input::click($Splines::b);
   Input::sync("Splines::laid");
}

/// While it is laid the selected object's spline is drawn green between the two clicks.
function Splines::laid()
{
   %y = getWord($Splines::a, 1);
   %shot = "laid" @ $Splines::at;
   Input::expect(%shot, "has", getWord($Splines::a, 0) + 40, %y - 8, getWord($Splines::b, 0) - 40, %y + 8, "0 255 0", 60);
   Input::shot(%shot, "Splines::end");
}

function Splines::end()
{
   Input::say("key Return");
   Input::when("$Splines::view.getMode() $= \"" @ Splines::field(2) @ "\"", "Splines::ended", 50);
}

function Splines::ended()
{
   %object = $Splines::object[$Splines::at];
   Input::check(%object.getClassName() $= Splines::field(4), "the editor made a " @ %object.getClassName());
   Input::check(%object.getGroup() == LevelObjects.getId(), "the " @ Splines::field(4) @ " is not in the level's objects");
   $Splines::at++;
   Splines::open();
}

function Splines::save()
{
   $Splines::file = getUserDataDirectory() @ "/levels/splines.enc";
   Steps::saveAs($Splines::file, "Splines::saved");
}

/// Each object's declaration in the saved file, up to the next one, has two nodes.
function Splines::saved()
{
   %objects = Steps::readLines(LevelFile::objectsFile($Splines::file));
   for (%i = 0; %i < $Splines::count; %i++)
   {
      %class = getWord($Splines::tool[%i], 4);
      %start = strstr(%objects, "new " @ %class @ "(");
      if (!Input::check(%start >= 0, "the objects file lacks the " @ %class @ ":\n" @ %objects))
         return;
      %rest = getSubStr(%objects, %start + 4, 100000);
      %end = strstr(%rest, "new ");
      %body = %end < 0 ? %rest : getSubStr(%rest, 0, %end);
      %nodes = 0;
      for (%at = strstr(%body, "Node = "); %at >= 0; %at = strpos(%body, "Node = ", %at + 1))
         %nodes++;
      Input::check(%nodes == 2, "the saved " @ %class @ " has " @ %nodes @ " nodes, not 2:\n" @ %body);
   }
   Splines::undo();
}

/// Ctrl+Z until the undo manager is back where the editors started; the objects are gone then.
function Splines::undo()
{
   if (EUndoManager.getUndoCount() <= $Splines::base)
   {
      for (%i = 0; %i < $Splines::count; %i++)
         Input::check(!isObject($Splines::object[%i]), "the " @ getWord($Splines::tool[%i], 4) @ " is still there once every step is undone");
      return Input::done();
   }
   $Splines::undos = EUndoManager.getUndoCount();
   Input::say("key ctrl+z");
   Input::when("EUndoManager.getUndoCount() < $Splines::undos", "Splines::undo", 50);
}

Input::when("$Editor::open && $Screens::current $= \"EditorGui\" && Screens::takesPresses()", "Splines::start", 300);
