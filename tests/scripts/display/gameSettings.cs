// The game settings reach what materials draw: a wall top whose material has a gradient ambient
// (black at the gradient's start, white at its end) is drawn brighter or darker as
// "$GMS::gradientAmbientHeight" stretches the gradient over the heights. The wall stands 25 game
// units high (2.5 engine units); the units only place the camera (as in units.cs).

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
new Material(GradientWallTop) {
   diffuseColor[0] = "0.5 0.5 0.5 1";
   gradientAmbient[0] = true;
   gradientAmbientStart[0] = "0 0 0 1";
   gradientAmbientEnd[0] = "1 1 1 1";
   doubleSided = true;
   castShadows = false;
};
setWallRenderInfo(0, false, "GradientWallTop", "DefaultWallNormalEdgeMaterial", "DefaultWallMaterial", 0, 25, 0, "", true);
new ScriptEncounter(GradientLevel);
GradientLevel.newEncounter();
GradientLevel.addTrigger(0, 0, 1000, 1000, "gameZone");
new GamePlayerData(UnitWalker);
$unit1 = GradientLevel.addUnit(300, 300, "", 1, "UnitWalker", "blue");
$unit2 = GradientLevel.addUnit(700, 700, "", 2, "UnitWalker", "orange");
GradientLevel.addWall(100, 450, 800, 100, false);
GradientLevel.setTurnStartAndLength(0, 1600);
GradientLevel.saveEncounter("gradient.enc");
echo("loaded" SPC loadEncounterForActiveTeam("gradient.enc", 0));
new SimGroup(EncounterGroup);
Match.beginReplicateK3DObjects();
new GuiPlanCtrl(PlanGui) { extent = "640 480"; };
Canvas.setContent(PlanGui);
$gUsePlanningCam = true;
centerCameraOnLivingVisibleUnits();

// A shot is taken as the next frame is drawn: a setting changes only once its file is written, so
// a slow frame never lets the change into the shot.
function afterShot(%file, %next)
{
   if (isFile(%file))
      schedule(100, 0, %next);
   else
      schedule(50, 0, afterShot, %file, %next);
}
function shootShortGradient()
{
   echo("gradient start and height" SPC $GMS::gradientAmbientStart SPC $GMS::gradientAmbientHeight);
   screenShot("shortGradient", "PNG");
   echo("PIXEL shortGradient.png 320 240 255 255 255 4 the wall's top past the gradient's end");
   afterShot("shortGradient.png", stretchGradient);
}
function stretchGradient()
{
   $GMS::gradientAmbientHeight = 5;
   schedule(500, 0, shootLongGradient);
}
function shootLongGradient()
{
   screenShot("longGradient", "PNG");
   echo("PIXEL longGradient.png 320 240 140 140 140 8 the wall's top halfway up a gradient of height 5");
   afterShot("longGradient.png", restoreAndQuit);
}
function restoreAndQuit()
{
   $GMS::gradientAmbientHeight = 1.6;
   quit();
}
// The first shot waits for the first frame, however long start-up takes.
function onGameWarmedUp()
{
   schedule(500, 0, shootShortGradient);
}
