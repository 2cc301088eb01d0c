// The first run of editorContent.sh ("-editor -seed 3"): a level with what the specialised editors
// add (a terrain, its mission area, a decal road, a mesh road, a river and a decal), each made as its
// editor makes it, saved with File > Save as to <user data>/levels/content.enc.

$Input::name = "editorContentSave";
exec(filePath($Game::Exec) @ "/editorInput.cs");
exec(filePath($Game::Exec) @ "/editorSteps.cs");

function Content::start()
{
   TerrainTool::create("ContentTerrain", 256, 0);
   Input::say("key ctrl+3");
   Input::when("$Editor::active $= \"MissionAreaTool\" && isObject(getMissionAreaServerObject())", "Content::roads", 100);
}

// A road of each kind: two clicks and Return in its editor.
$Content::tool[0] = "ctrl+4 ERoadEditor RoadEditorAddRoadMode -100";
$Content::tool[1] = "ctrl+5 EMeshRoadEditor MeshRoadEditorAddRoadMode 0";
$Content::tool[2] = "ctrl+6 ERiverEditor RiverEditorAddRiverMode 100";
function Content::roads()
{
   $Content::at = 0;
   Content::road();
}

function Content::road()
{
   if ($Content::at == 3)
      return Content::decal();
   %tool = $Content::tool[$Content::at];
   $Content::view = getWord(%tool, 1);
   $Content::mode = getWord(%tool, 2);
   Input::say("key " @ getWord(%tool, 0));
   Input::when("isObject($Content::view) && $Content::view.isVisible() && $Content::view.getMode() $= $Content::mode", "Content::lay", 100);
}

function Content::lay()
{
   %view = $Content::view;
   %centre = Steps::viewPoint(mFloor(getWord(%view.getExtent(), 0) / 2),
                              mFloor(getWord(%view.getExtent(), 1) / 2) + getWord($Content::tool[$Content::at], 3));
   Input::click(VectorSub(%centre, "80 0"));
   Input::say("move " @ VectorAdd(%centre, "80 0"));
   Input::click(VectorAdd(%centre, "80 0"));
   Input::say("key Return");
   Input::sync("Content::laid");
}

function Content::laid()
{
   $Content::at++;
   Content::road();
}

function Content::decal()
{
   Input::say("key ctrl+7");
   Input::when("$Editor::active $= \"DecalTool\" && EDecalEditor.getMode() $= \"AddDecalMode\"", "Content::placeDecal", 100);
}

function Content::placeDecal()
{
   Input::click(Steps::viewPoint(120, 120));
   Input::when("EDecalEditor.getSelectionCount() == 1", "Content::save", 50);
}

function Content::save()
{
   Steps::saveAs(getUserDataDirectory() @ "/levels/content.enc", "Input::done");
}

Input::when("$Editor::open && $Screens::current $= \"EditorGui\" && Screens::takesPresses()", "Content::start", 300);
