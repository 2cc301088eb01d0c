// A click on the minimap moves the planning camera there, in a window clicked by xdotool. The
// minimap shows the level's 1000 x 1000 game units on 256 x 256 pixels; the camera, framed on the
// two units, shows game x and y 50 to 950 (its view frame runs round the whole minimap). The
// minimap's view takes in 15 game units round the zone, 1030 across its 256 pixels: a click at
// minimap pixel (64, 192), game (242.5, 757.5), centres the same 900 x 900 view there, x -207.5
// to 692.5 and y 307.5 to 1207.5, and the frame follows it. A click in the minimap's margin,
// outside the game zone's area, leaves the camera where it is.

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

new DedavudeZozoroz(Match);
applyDisplaySettings();
new ScriptEncounter(MapLevel);
MapLevel.newEncounter();
MapLevel.addTrigger(0, 0, 1000, 1000, "gameZone");
MapLevel.addWall(100, 450, 800, 100, false);
new GamePlayerData(MapWalker);
MapLevel.addUnit(300, 300, "", 1, "MapWalker", "blue");
MapLevel.addUnit(700, 700, "", 2, "MapWalker", "orange");
MapLevel.setTurnStartAndLength(0, 1600);
MapLevel.saveEncounter("minimapClick.enc");
echo("loaded" SPC loadEncounterForActiveTeam("minimapClick.enc", 0));
new SimGroup(EncounterGroup);
Match.beginReplicateK3DObjects();
new GuiControl(MapRoot) { extent = "640 480"; };
new GuiMinimapCtrl(Minimap) { profile = GuiMinimapProfile; position = "0 0"; extent = "256 256"; };
MapRoot.add(Minimap);
// A button beside the minimap tells when the clicks before it have been handled.
new GuiButtonCtrl(Beside) { profile = GuiDefaultProfile; position = "300 50"; extent = "200 100";
   command = "besideClicked();"; };
MapRoot.add(Beside);
Canvas.setContent(MapRoot);
$gUsePlanningCam = true;
centerCameraOnLivingVisibleUnits();
Minimap.initialise();

function showCamera(%what)
{
   echo(%what @ ": area" SPC getCurrentCameraArea() @ "; at" SPC getPlanningCameraX() SPC
      getPlanningCameraY());
}

function shootBefore()
{
   showCamera("framed");
   screenShot("before", "PNG");
   whenDone("isFile(\"before.png\")", "clickOnMinimap", 100);
}

// Runs %step once %condition holds, asking every 50 ms, at most %tries times.
function whenDone(%condition, %step, %tries)
{
   if (eval("return " @ %condition @ ";"))
      call(%step);
   else if (%tries > 0)
      schedule(50, 0, whenDone, %condition, %step, %tries - 1);
   else
   {
      echo("never came: " @ %condition);
      quit();
   }
}

function clickOnMinimap()
{
   echo("INPUT click 64 192");
   whenDone("getPlanningCameraX() != 500", "shootAfter", 200);
}

function shootAfter()
{
   showCamera("clicked at (64, 192)");
   screenShot("after", "PNG");
   whenDone("isFile(\"after.png\")", "clickInMargin", 100);
}

// Pixel 1 of the minimap lies in its margin, outside the game zone's area: the camera stays.
// The button beside the minimap, clicked next, shows the camera once that click is handled.
function clickInMargin()
{
   echo("INPUT click 1 128");
   echo("INPUT click 400 100");
}

function besideClicked()
{
   showCamera("clicked in the minimap's margin at (1, 128)");
   check();
}

function check()
{
   // Before: the frame runs round the whole minimap, its right and bottom edges just beyond it.
   echo("PIXEL before.png 258 100 255 200 0 0 the view frame's right edge, before");
   echo("PIXEL before.png 100 258 255 200 0 0 the view frame's bottom edge, before");
   echo("PIXEL before.png 100 60 0 0 0 0 where the frame's top edge comes, before");
   echo("PIXEL before.png 196 150 0 0 0 0 where the frame's right edge comes, before");
   // After: 22 pixels outside the view's top edge (game y 307.5, pixel 80) and right edge
   // (game x 692.5, pixel 175).
   echo("PIXEL after.png 100 60 255 200 0 0 the view frame's top edge, after");
   echo("PIXEL after.png 196 150 255 200 0 0 the view frame's right edge, after");
   echo("PIXEL after.png 258 100 0 0 0 0 where the frame's right edge was");
   echo("PIXEL after.png 100 258 0 0 0 0 where the frame's bottom edge was");
   quit();
}

// The shot waits for the first frame, however long start-up takes.
function onGameWarmedUp()
{
   schedule(500, 0, shootBefore);
}
