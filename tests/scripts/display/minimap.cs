// The minimap of a small level of 1000 x 1000 game units on a 256 x 256 minimap: the world image
// with its wall (game x 100 to 900, y 450 to 550) drawn from above, and an icon per unit coloured
// by side (the active team's green at (300, 300), the other side's red at (700, 700)), a locked
// fog zone filled red, and the
// frame of the planning camera's view, which here takes in the whole zone: its right and bottom
// edges lie just beyond the minimap's.

$pref::Video::displayDevice = "OpenGL";
$pref::Video::mode = "640 480 false 32 60 0";
exec("core/scripts/defaults.cs");
exec("core/scripts/defaultMaterials.cs");
exec("core/scripts/shaders.cs");
exec("core/scripts/lighting.cs");
exec("core/scripts/guiProfiles.cs");
exec("core/scripts/renderPass.cs");
initRenderPass();
new GuiCanvas(Canvas) { showWhenCreated = true; };
exec("data/display.cs");

// Fog zones are locked only while the game plays with fog of war.
$gcmFogOfWarEnabled = true;
new DedavudeZozoroz(Match);
applyDisplaySettings();
new ScriptEncounter(MapLevel);
MapLevel.newEncounter();
MapLevel.addTrigger(0, 0, 1000, 1000, "gameZone");
MapLevel.addWall(100, 450, 800, 100, false);
// A fog zone no unit has unlocked: game x 600 to 900, y 50 to 350.
MapLevel.addTrigger(600, 50, 300, 300, "fogZone*north");
new GamePlayerData(MapWalker);
MapLevel.addUnit(300, 300, "", 1, "MapWalker", "blue");
MapLevel.addUnit(700, 700, "", 2, "MapWalker", "orange");
MapLevel.setTurnStartAndLength(0, 1600);
MapLevel.saveEncounter("minimap.enc");
echo("loaded" SPC loadEncounterForActiveTeam("minimap.enc", 0));
new SimGroup(EncounterGroup);
Match.beginReplicateK3DObjects();
new GuiControl(MapRoot) { extent = "640 480"; };
new GuiMinimapCtrl(Minimap) { profile = GuiMinimapProfile; position = "0 0"; extent = "256 256"; };
MapRoot.add(Minimap);
Canvas.setContent(MapRoot);
$gUsePlanningCam = true;
centerCameraOnLivingVisibleUnits();
Minimap.initialise();

function shoot()
{
   screenShot("minimap", "PNG");
   echo("PIXEL minimap.png 192 40 255 0 0 0 the locked fog zone");
   echo("PIXEL minimap.png 128 128 140 140 153 12 the wall's middle");
   echo("PIXEL minimap.png 40 128 140 140 153 12 the wall's west end");
   echo("PIXEL minimap.png 74 74 38 102 255 30 the active team's unit icon, in team 1's blue of the views");
   echo("PIXEL minimap.png 174 174 255 128 13 30 the other side's unit icon, in team 2's orange");
   echo("PIXEL minimap.png 258 100 255 200 0 0 the view frame's right edge");
   echo("PIXEL minimap.png 100 258 255 200 0 0 the view frame's bottom edge");
   echo("PIXEL minimap.png 128 200 0 0 0 0 the floor away from the wall");
   echo("PIXEL minimap.png 400 300 0 0 0 0 the background beside the minimap");
   quit();
}
// The shot waits for the first frame, however long start-up takes.
function onGameWarmedUp()
{
   schedule(500, 0, shoot);
}
