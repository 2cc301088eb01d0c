// The plan view shows the selected unit's plan: the waypoint wall (a ring in its side's colour) at
// the waypoint between its two legs, the path lines between its waypoints in its side's plan
// colour, the order icon of its aim order and the view cone of the unit.
// The level is the one of units.cs: side 1's unit at (300, 300), side 2's at (700, 700), a wall
// across game y 450 to 550.

$pref::Video::displayDevice = "OpenGL";
$pref::Video::mode = "160 120 false 32 60 0";
exec("core/scripts/defaults.cs");
exec("core/scripts/defaultMaterials.cs");
exec("core/scripts/shaders.cs");
exec("core/scripts/lighting.cs");
exec("core/scripts/guiProfiles.cs");
exec("core/scripts/renderPass.cs");
initRenderPass();
new GuiCanvas(Canvas) { showWhenCreated = true; };
exec("data/display.cs");

new DedavudeZozoroz(Match);
applyDisplaySettings();
new ScriptEncounter(UnitLevel);
UnitLevel.newEncounter();
UnitLevel.addTrigger(0, 0, 1000, 1000, "gameZone");
new GamePlayerData(UnitWalker);
$unit1 = UnitLevel.addUnit(300, 300, "", 1, "UnitWalker", "blue");
$unit2 = UnitLevel.addUnit(700, 700, "", 2, "UnitWalker", "orange");
UnitLevel.addWall(100, 450, 800, 100, false);
UnitLevel.setTurnStartAndLength(0, 1600);
UnitLevel.saveEncounter("plan.enc");
echo("loaded" SPC loadEncounterForActiveTeam("plan.enc", 0));
new SimGroup(EncounterGroup);
Match.beginReplicateK3DObjects();
new GuiPlanCtrl(PlanGui) { extent = "640 480"; };
Canvas.setContent(PlanGui);
$gUsePlanningCam = true;
centerCameraOnLivingVisibleUnits();


// Unit 1 is selected; its plan walks to (150, 300), then to (150, 150), and aims north-east there.
// Plans show once the match is past its loading phase; the waypoint walls are switched on.
Match.loadingPhaseFinished = true;
$gEnableWaypointWalls = true;
echo("selected" SPC trySelectUnit(300, 300, true));
addWaypointHere(150, 300, true);
addWaypointHere(150, 150, true);
addSimpleAimOrder(250, 50);
printSelectedUnitPlans();

function shoot()
{
   screenShot("plan", "PNG");
   // The two legs of the path: west from the unit, then north to the last waypoint.
   echo("PIXEL plan.png 170 133 23 61 153 30 the first leg of the path");
   echo("PIXEL plan.png 133 100 23 61 153 30 the second leg of the path");
   // The waypoint wall round (150, 300), left, right and below the waypoint; its pulse turns
   // with time, so only the band is checked.
   echo("PIXEL plan.png 116 133 38 102 255 30 the waypoint wall's left side");
   echo("PIXEL plan.png 148 133 38 102 255 30 the waypoint wall's right side");
   echo("PIXEL plan.png 132 148 38 102 255 30 the waypoint wall's near side");
   // The aim order's icon at the last waypoint, its letter beside it, and the left edge of the
   // unit's view cone (a line one pixel wide) on its way from the unit towards the aim.
   echo("PIXEL plan.png 133 36 204 204 26 30 the aim order's icon");
   echo("PIXEL plan.png 140 52 186 186 24 40 the aim order's letter");
   echo("PIXEL plan.png 190 100 64 64 38 30 the view cone's edge");
   echo("PIXEL plan.png 5 5 0 0 0 0 the background");
   echo("PIXEL plan.png 639 479 0 0 0 0 the last column and row");
   quit();
}
// The shot waits for the first frame, however long start-up takes.
function onGameWarmedUp()
{
   schedule(500, 0, shoot);
}
