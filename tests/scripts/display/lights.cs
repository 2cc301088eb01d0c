// A level light on the floor, seen from the planning camera under both light managers: the floor
// is brightest at the light and darker away from it, a wall casts the light's shadow, and the
// scene draws the same under "Basic Lighting" and "Advanced Lighting". The wall spans game x 100
// to 900, y 450 to 550; the light stands at (500, 420), just in front of it; the two units only
// place the camera (as in units.cs).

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
echo("Basic Lighting" SPC setLightManager("Basic Lighting"));

new DedavudeZozoroz(Match);
applyDisplaySettings();
new ScriptEncounter(LightLevel);
LightLevel.newEncounter();
LightLevel.addTrigger(0, 0, 1000, 1000, "gameZone");
new GamePlayerData(UnitWalker);
$unit1 = LightLevel.addUnit(300, 300, "", 1, "UnitWalker", "blue");
$unit2 = LightLevel.addUnit(700, 700, "", 2, "UnitWalker", "orange");
LightLevel.addWall(100, 450, 800, 100, false);
LightLevel.addLight(500, 420);
LightLevel.setTurnStartAndLength(0, 1600);
LightLevel.saveEncounter("lights.enc");
echo("loaded" SPC loadEncounterForActiveTeam("lights.enc", 0));
new SimGroup(EncounterGroup);
Match.beginReplicateK3DObjects();
new GuiPlanCtrl(PlanGui) { extent = "640 480"; };
Canvas.setContent(PlanGui);
$gUsePlanningCam = true;
centerCameraOnLivingVisibleUnits();

// The same pixels in every shot of the lit scene (a shot is taken as the next frame is drawn, so the
// scene changes only after it). The light's centre lies at (320, 197); the two
// floor points 77 pixels above and below it are equally far from it, the lower one behind the wall.
function checkLitScene(%shot, %manager)
{
   echo("PIXEL" SPC %shot SPC "320 197 152 144 122 8 the floor at the light under" SPC %manager);
   echo("PIXEL" SPC %shot SPC "320 120 59 56 47 8 the floor away from the light under" SPC %manager);
   echo("PIXEL" SPC %shot SPC "320 274 0 0 0 0 the floor as far away behind the wall under" SPC %manager);
   echo("PIXEL" SPC %shot SPC "425 185 16 15 13 8 the floor near the light's rim under" SPC %manager);
   echo("PIXEL" SPC %shot SPC "320 240 140 140 153 12 the wall's top under" SPC %manager);
   echo("PIXEL" SPC %shot SPC "40 40 0 0 0 0 the unlit floor under" SPC %manager);
   echo("PIXEL" SPC %shot SPC "639 479 0 0 0 0 the last column and row under" SPC %manager);
}

// A shot is written once a frame has drawn: the next step waits for its file, so a slow frame never
// lets the next step's change into the shot.
function afterShot(%file, %next)
{
   if (isFile(%file))
      schedule(100, 0, %next);
   else
      schedule(50, 0, afterShot, %file, %next);
}

function shootBasic()
{
   screenShot("basicLit", "PNG");
   checkLitScene("basicLit.png", "Basic Lighting");
   afterShot("basicLit.png", switchManager);
}
function switchManager()
{
   echo("Advanced Lighting" SPC setLightManager("Advanced Lighting"));
   schedule(500, 0, shootAdvanced);
}
function shootAdvanced()
{
   screenShot("advancedLit", "PNG");
   checkLitScene("advancedLit.png", "Advanced Lighting");
   afterShot("advancedLit.png", limitToSecondLight);
}
// Drawing limited to the second light: the level's only light goes out, the wall stays.
function limitToSecondLight()
{
   $gForceLightDebug = 1;
   schedule(500, 0, shootForced);
}
function shootForced()
{
   screenShot("secondLightOnly", "PNG");
   echo("PIXEL secondLightOnly.png 320 197 0 0 0 0 the floor at the light when only a second light draws");
   echo("PIXEL secondLightOnly.png 320 240 140 140 153 12 the wall's top when only a second light draws");
   afterShot("secondLightOnly.png", quit);
}
// The first shot waits for the first frame, however long start-up takes.
function onGameWarmedUp()
{
   schedule(500, 0, shootBasic);
}
