// The planning camera decides what the plan view shows. Framed on the two units, the view is
// game x -100 to 1100 and y 50 to 950 (the units' box with 250 round it, widened to the view's
// 4:3); zooming in by 1.25 about the view's upper-left corner glides to x -100 to 860 and y 50 to
// 770, and the wall across game y 450 to 550 moves down the picture and grows with it.
// The level is the one of units.cs: side 1's unit at (300, 300), side 2's at (700, 700), a wall
// across game x 100 to 900, y 450 to 550, in a game zone 0 to 1000.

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
UnitLevel.saveEncounter("camera.enc");
echo("loaded" SPC loadEncounterForActiveTeam("camera.enc", 0));
new SimGroup(EncounterGroup);
Match.beginReplicateK3DObjects();
new GuiPlanCtrl(PlanGui) { extent = "640 480"; };
Canvas.setContent(PlanGui);
$gUsePlanningCam = true;
centerCameraOnLivingVisibleUnits();

function showCamera(%what)
{
   echo(%what @ ": area" SPC getCurrentCameraArea() @ "; zoom" SPC getPlanningCameraZoom() @
      "; at" SPC getPlanningCameraX() SPC getPlanningCameraY());
}
showCamera("framed");
// The zoom the camera reports follows its view: a zoom set without changing the view is taken
// back from the view at once.
setPlanningCameraZoom(150);
showCamera("zoom set to 150");
// Moving keeps the view's size; unlocked, the view may reach past the zone by one zone size.
moveCameraByPixels(64, -48);
showCamera("moved by (64, -48) pixels");
setPlanningCameraXY(500, 500);
showCamera("centred on (500, 500)");
printPlanningCamera();
// The coordinate round trip keeps nothing and only says where to look.
testCoords();
// Locked to the game zone the view may not leave it: a view wider than the zone becomes the
// zone's width at the view's aspect.
$gcmLockCameraToGameZone = true;
moveCameraByPixels(-64, 0);
showCamera("locked, moved by (-64, 0) pixels");
$gcmLockCameraToGameZone = false;
centerCameraOnLivingVisibleUnits();
showCamera("unlocked and framed again");

function shootFramed()
{
   screenShot("framed", "PNG");
   // At 640 x 480 pixels for 1200 x 900 game units, the wall runs from pixel y 213 to 267.
   echo("PIXEL framed.png 320 240 140 140 153 30 the wall");
   echo("PIXEL framed.png 320 200 0 0 0 0 above the wall");
   echo("PIXEL framed.png 320 290 0 0 0 0 below the wall");
   // Its west end, game x 100, at pixel x 107.
   echo("PIXEL framed.png 115 240 140 140 153 30 the wall's west end");
   echo("PIXEL framed.png 99 240 0 0 0 0 west of the wall");
   waitForShot(100);
}

// The shot is taken when the next frame draws: the zoom waits until it is written.
function waitForShot(%tries)
{
   if (!isFile("framed.png") && %tries > 0)
   {
      schedule(50, 0, waitForShot, %tries - 1);
      return;
   }
   // The zoom the plan scripts ask for happens about the pointer, at the view's upper-left
   // corner here, and glides there frame by frame.
   // Polls of 50 ms: a frame advances the clock by at most 1024 ms, so 2,000 polls span at least
   // 100 frames however slow each is, and the glide takes some six.
   ztcZoom(1.25);
   waitForGlide(2000);
}

function waitForGlide(%tries)
{
   if (getCurrentCameraArea() !$= getTargetCameraArea() || getPlanningCameraZoom() > 1000)
   {
      if (%tries > 0)
         schedule(50, 0, waitForGlide, %tries - 1);
      else
         showCamera("the glide never ended");
      return;
   }
   // One more frame draws the last step.
   schedule(100, 0, shootZoomed);
}

function shootZoomed()
{
   showCamera("zoomed in");
   screenShot("zoomed", "PNG");
   // 640 x 480 pixels for 960 x 720 game units: the wall now runs from pixel y 267 to 333.
   echo("PIXEL zoomed.png 320 300 140 140 153 30 the wall, lower and taller");
   echo("PIXEL zoomed.png 320 240 0 0 0 0 above the wall, where it was before");
   echo("PIXEL zoomed.png 320 345 0 0 0 0 below the wall");
   // Its west end now at pixel x 133.
   echo("PIXEL zoomed.png 141 300 140 140 153 30 the wall's west end");
   echo("PIXEL zoomed.png 125 300 0 0 0 0 west of the wall, where its end was");
   quit();
}
// The shot waits for the first frame, however long start-up takes.
function onGameWarmedUp()
{
   schedule(500, 0, shootFramed);
}
