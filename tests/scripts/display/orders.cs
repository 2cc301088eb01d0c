// The orders of the selected unit's plan are drawn as order icons: flat squares showing a cell
// of the order icon atlas (a frame round a hole) in the colour of the unit's side, one per order
// of the stack at the waypoint.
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
UnitLevel.saveEncounter("orders.enc");
echo("loaded" SPC loadEncounterForActiveTeam("orders.enc", 0));
new SimGroup(EncounterGroup);
Match.beginReplicateK3DObjects();
new GuiPlanCtrl(PlanGui) { extent = "640 480"; };
Canvas.setContent(PlanGui);
$gUsePlanningCam = true;
centerCameraOnLivingVisibleUnits();
// A close view round the last waypoint: 300 game units across the view.
centerCameraOn(150, 150, 1, 300, true);


// Unit 1 is selected; its plan walks to (150, 300), then to (150, 150), where it aims north-east
// and takes two more orders: engage on sight and a wide field of view, the two icons checked.
Match.loadingPhaseFinished = true;
echo("selected" SPC trySelectUnit(300, 300, true));
addWaypointHere(150, 300, true);
addWaypointHere(150, 150, true);
addSimpleAimOrder(250, 50);
addEOSOrder();
addFOV180Order();
printSelectedUnitPlans();

function shoot()
{
   screenShot("orders", "PNG");
   // The stack of orders stands in a row north of the waypoint, one icon for each: the frame of
   // the atlas cell in side 1's plan colour (blue, dimmed and blended), the hole of the cell
   // showing the black ground through it.
   echo("PIXEL orders.png 305 133 18 49 122 20 the frame of the first order's icon, left");
   echo("PIXEL orders.png 334 133 18 49 122 20 the frame of the first order's icon, right");
   echo("PIXEL orders.png 310 148 18 49 122 20 the frame of the first order's icon, below");
   echo("PIXEL orders.png 311 133 0 0 0 6 the hole of the first order's icon");
   echo("PIXEL orders.png 328 133 0 0 0 6 the hole of the first order's icon, right");
   echo("PIXEL orders.png 300 133 0 0 0 6 beside the first order's icon");
   echo("PIXEL orders.png 305 97 18 49 122 20 the frame of the second order's icon");
   echo("PIXEL orders.png 311 97 0 0 0 6 the hole of the second order's icon");
   echo("PIXEL orders.png 5 5 0 0 0 0 the background");
   quit();
}
// The shot waits for the first frame, however long start-up takes.
function onGameWarmedUp()
{
   schedule(500, 0, shoot);
}
