// Where the level's walls take their point lights from, in the game's view: the level of match.cs
// (the wall across the middle) with its wall tops drawn in the lit DefaultWallMaterial and a lit
// floor below the wall (makeTestVolumeDisplay, as in pointLights.cs). Under "Basic Lighting" each
// wall batch gets the lights whose sphere reaches the world origin (the level display's light
// query on the sphere of radius 0 there, off the bottom left of the view): a PointLight of radius
// 15 hanging between the wall's left end and the floor lights the floor and leaves the wall's top
// as it was; the same light with a radius of 60, which reaches the origin, lights the wall's top
// too. "Advanced Lighting" lights the wall's top with the radius 15 light, since its lights do not
// go through the query.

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
// Lit tops, so that the view from above shows what light the walls get.
for (%curtain = 0; %curtain < $Display::WallKinds; %curtain++)
{
   setWallRenderInfo(%curtain, false, "DefaultWallMaterial", "DefaultWallNormalEdgeMaterial",
                     "DefaultWallMaterial", 0, $Display::WallHeight, 0, "", true);
   setWallRenderInfo(%curtain, true, "DefaultWallMaterial", "DefaultWallLowEdgeMaterial",
                     "DefaultWallMaterial", 0, $Display::LowWallHeight, 0, "", true);
}
new GamePlayerData(UnitWalker);
echo("loaded" SPC loadEncounterForActiveTeam("match.enc", 0));
new SimGroup(EncounterGroup);
Match.beginReplicateK3DObjects();
new GuiPlanCtrl(PlanGui) { extent = "640 480"; };
Canvas.setContent(PlanGui);
$gUsePlanningCam = true;
centerCameraOnLivingVisibleUnits();
echo("floor" SPC (makeTestVolumeDisplay("250 650", true, false, false, 0, 1) > 0));

/// The point of the ground plane (height 0) under a pixel of the view.
function groundAt(%x, %y)
{
   %near = PlanGui.unproject(%x SPC %y SPC 0);
   %far = PlanGui.unproject(%x SPC %y SPC 1);
   %t = getWord(%near, 2) / (getWord(%near, 2) - getWord(%far, 2));
   return VectorAdd(%near, VectorScale(VectorSub(%far, %near), %t));
}

/// A PointLight of the radius 2 world units above the wall's top (25 game units high), between
/// the wall's left end and the floor; the one before goes.
function hangLight(%radius)
{
   if (isObject($light))
      $light.delete();
   $light = new PointLight() {
      position = VectorAdd(groundAt(170, 285), "0 0 4.5");
      radius = %radius;
      brightness = 5;
      color = "1 1 1 1";
   };
}

/// The pixels of a shot: %wallLit and %floorLit say whether the light reaches the wall's top near
/// it and the floor beside it.
function checkShot(%shot, %what, %wallLit, %floorLit)
{
   %wall = "the wall's top near the light" SPC %what;
   if (%wallLit)
      echo("NOTPIXEL" SPC %shot SPC "175 255 14 14 15 40" SPC %wall @ ", lit");
   else
      echo("PIXEL" SPC %shot SPC "175 255 14 14 15 4" SPC %wall);
   if (%floorLit)
      echo("PIXEL" SPC %shot SPC "175 300 255 255 255 8 the floor beside the light" SPC %what);
   else
      echo("PIXEL" SPC %shot SPC "175 300 8 8 8 4 the floor beside the light" SPC %what);
   echo("PIXEL" SPC %shot SPC "500 240 14 14 15 4 the wall's top beyond the light's reach" SPC %what);
}

// A shot is written once a frame has drawn: the next step waits for its file.
function shoot(%name, %what, %wallLit, %floorLit, %next)
{
   screenShot(%name, "PNG");
   checkShot(%name @ ".png", %what, %wallLit, %floorLit);
   afterShot(%name @ ".png", %next);
}
function afterShot(%file, %next)
{
   if (isFile(%file))
      schedule(100, 0, %next);
   else
      schedule(50, 0, afterShot, %file, %next);
}

function shootUnlit() { shoot("unlit", "without a light", false, false, "lightNear"); }
function lightNear()
{
   hangLight(15);
   schedule(300, 0, shootNear);
}
function shootNear() { shoot("near", "under Basic Lighting, radius 15", false, true, "lightToOrigin"); }
function lightToOrigin()
{
   hangLight(60);
   schedule(300, 0, shootToOrigin);
}
function shootToOrigin() { shoot("origin", "under Basic Lighting, radius 60", true, true, "switchToAdvanced"); }
function switchToAdvanced()
{
   hangLight(15);
   echo("Advanced Lighting" SPC setLightManager("Advanced Lighting"));
   schedule(300, 0, shootAdvanced);
}
function shootAdvanced() { shoot("advanced", "under Advanced Lighting, radius 15", true, true, "quit"); }

// The first shot waits for the first frame, however long start-up takes.
function onGameWarmedUp()
{
   schedule(500, 0, shootUnlit);
}
