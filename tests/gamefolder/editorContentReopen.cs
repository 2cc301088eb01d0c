// The second run of editorContent.sh ("-editor -level <user data>/levels/content.enc"): the level
// opens with the terrain, the mission area, the three roads and the decal it was saved with; saved
// again to another file, its objects and decals files are those of the first save, byte for byte.

$Input::name = "editorContentReopen";
exec(filePath($Game::Exec) @ "/editorInput.cs");
exec(filePath($Game::Exec) @ "/editorSteps.cs");

function Reopen::start()
{
   $Reopen::first = getUserDataDirectory() @ "/levels/content.enc";
   Input::check(isObject(ContentTerrain) && ContentTerrain.getClassName() $= "TerrainBlock", "the level has no terrain");
   Input::check(isObject(getMissionAreaServerObject()), "the level has no mission area");
   foreach$ (%class in "DecalRoad MeshRoad River")
   {
      %found = 0;
      for (%i = 0; %i < LevelObjects.getCount(); %i++)
         if (LevelObjects.getObject(%i).getClassName() $= %class)
            %found++;
      Input::check(%found == 1, "the level has " @ %found @ " " @ %class @ " objects, not 1");
   }
   Steps::saveAs(getUserDataDirectory() @ "/levels/again.enc", "Reopen::saved");
}

function Reopen::saved()
{
   %again = getUserDataDirectory() @ "/levels/again.enc";
   foreach$ (%file in LevelFile::objectsFile(%again) SPC DecalTool::decalsFile(%again) SPC DecalTool::decalsFile($Reopen::first))
      Input::check(isFile(%file) && fileSize(%file) > 0, "no file " @ %file);
   Input::check(getFileCRC(LevelFile::objectsFile(%again)) == getFileCRC(LevelFile::objectsFile($Reopen::first)),
                "the objects saved again differ:\n" @ Steps::readLines(LevelFile::objectsFile(%again)) @ "\nfrom\n" @
                Steps::readLines(LevelFile::objectsFile($Reopen::first)));
   Input::check(getFileCRC(DecalTool::decalsFile(%again)) == getFileCRC(DecalTool::decalsFile($Reopen::first)),
                "the decals saved again differ from the first save's");
   Input::done();
}

Input::when("$Editor::open && $Screens::current $= \"EditorGui\" && Screens::takesPresses()", "Reopen::start", 300);
