// A match on screen as a game script shows it: a committed level (match.enc, written once by
// ScriptEncounter: side 1's unit at (300, 300), side 2's at (700, 700), a wall across game x 100 to
// 900, y 450 to 550, a light at (500, 420), in a game zone 0 to 1000) loaded and replicated, shown
// in "PlanGui" with side 1's unit selected and given a plan. The same pixels under "Basic
// Lighting" and "Advanced Lighting": the wall's top, the lit floor, each side's unit model in its
// own team's colour, the waypoint, a path line, the aim order's icon, the view cone's edge, the
// background (black, never the window target's initial red) and the window's last column and row.
// The framing is that of units.cs, plan.cs and lights.cs (the camera centres on the two units).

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
echo("Basic Lighting" SPC setLightManager("Basic Lighting"));

new DedavudeZozoroz(Match);
applyDisplaySettings();
new GamePlayerData(UnitWalker);
echo("loaded" SPC loadEncounterForActiveTeam("match.enc", 0));
new SimGroup(EncounterGroup);
Match.beginReplicateK3DObjects();
new GuiPlanCtrl(PlanGui) { extent = "640 480"; };
Canvas.setContent(PlanGui);
$gUsePlanningCam = true;
centerCameraOnLivingVisibleUnits();

// Plans show once the match is past its loading phase; the waypoint walls are switched on.
Match.loadingPhaseFinished = true;
$gEnableWaypointWalls = true;

/// The scene before a unit is selected: the level and both sides' unit models in their team's
/// colours (a selected unit is drawn brighter).
function checkScene(%shot, %manager)
{
   %under = " under " @ %manager;
   echo("PIXEL" SPC %shot SPC "320 240 140 140 153 12 the wall's top" @ %under);
   echo("PIXEL" SPC %shot SPC "320 197 152 144 122 8 the floor at the light" @ %under);
   echo("PIXEL" SPC %shot SPC "320 274 0 0 0 0 the floor in the wall's shadow" @ %under);
   echo("PIXEL" SPC %shot SPC "212 132 38 102 255 40 the model of side 1" @ %under);
   echo("PIXEL" SPC %shot SPC "426 347 255 128 13 40 the model of side 2" @ %under);
   echo("PIXEL" SPC %shot SPC "5 5 0 0 0 0 the background" @ %under);
   echo("PIXEL" SPC %shot SPC "639 240 0 0 0 0 the last column" @ %under);
   echo("PIXEL" SPC %shot SPC "320 479 0 0 0 0 the last row" @ %under);
}

/// Side 1's unit selected: its plan walks to (150, 300), then to (150, 150), and aims north-east
/// there. The aim order's label is yellow while it is the plan editor's selected order (just
/// added), red once the unit is selected again (reselecting a unit selects none of its orders).
function checkPlan(%shot, %manager, %reselected)
{
   %under = " under " @ %manager;
   %aim = %reselected ? "255 51 51 30 the aim order's icon, the order not selected" : "204 204 26 30 the aim order's icon";
   echo("PIXEL" SPC %shot SPC "116 133 38 102 255 30 the waypoint wall's left side" @ %under);
   echo("PIXEL" SPC %shot SPC "148 133 38 102 255 30 the waypoint wall's right side" @ %under);
   echo("PIXEL" SPC %shot SPC "170 133 23 61 153 30 the first leg of the path" @ %under);
   echo("PIXEL" SPC %shot SPC "133 100 23 61 153 30 the second leg of the path" @ %under);
   echo("PIXEL" SPC %shot SPC "133 36" SPC %aim @ %under);
   echo("PIXEL" SPC %shot SPC "190 100 64 64 38 30 the view cone's edge" @ %under);
   echo("NOTPIXEL" SPC %shot SPC "212 132 0 0 0 40 the selected model of side 1" @ %under);
   echo("PIXEL" SPC %shot SPC "426 347 255 128 13 40 the model of side 2" @ %under);
   echo("PIXEL" SPC %shot SPC "5 5 0 0 0 0 the background" @ %under);
   echo("PIXEL" SPC %shot SPC "639 479 0 0 0 0 the last column and row" @ %under);
}

// The scene under each light manager in turn, then side 1's unit selected and given its plan, and
// the plan under each manager; the unit is deselected, the first manager comes back and the unit
// is selected again: its plan shows as before.
$managers = "Basic Lighting\tAdvanced Lighting";
$shots = "basic\tadvanced";

function shootScene(%i)
{
   %shot = getField($shots, %i);
   screenShot(%shot @ "Scene", "PNG");
   checkScene(%shot @ "Scene.png", getField($managers, %i));
   if (%i == 0)
      afterShot(%shot @ "Scene.png", "switchToAdvanced");
   else
      afterShot(%shot @ "Scene.png", "selectAndPlan");
}
function switchToAdvanced()
{
   switchManager(1, "shootScene");
}
function switchManager(%i, %next)
{
   echo(getField($managers, %i) SPC setLightManager(getField($managers, %i)));
   schedule(500, 0, %next, %i);
}
function selectAndPlan()
{
   echo("selected" SPC trySelectUnit(300, 300, true));
   addWaypointHere(150, 300, true);
   addWaypointHere(150, 150, true);
   addSimpleAimOrder(250, 50);
   schedule(500, 0, shootPlan, 1);
}
function shootPlan(%i)
{
   %shot = getField($shots, %i);
   screenShot(%shot @ "Plan", "PNG");
   checkPlan(%shot @ "Plan.png", getField($managers, %i), %i == 0);
   if (%i == 1)
      afterShot(%shot @ "Plan.png", "deselectAndSwitch");
   else
      schedule(500, 0, quit);
}
// A shot is written once a frame has drawn: the step that changes the scene after it waits for its
// file, so a slow frame never lets the change into the shot.
function afterShot(%file, %next)
{
   if (isFile(%file))
      call(%next);
   else
      schedule(50, 0, afterShot, %file, %next);
}
function deselectAndSwitch()
{
   deselect();
   schedule(500, 0, switchManager, 0, "reselect");
}
function reselect(%i)
{
   echo("selected again" SPC trySelectUnit(300, 300, true));
   schedule(500, 0, shootPlan, %i);
}
// The first shot waits for the first frame, however long start-up takes.
function onGameWarmedUp()
{
   schedule(500, 0, shootScene, 0);
}
