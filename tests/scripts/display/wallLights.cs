// Where the level's walls take their point lights from, in the game's view: the level of match.cs
// (the wall across the middle) with its wall tops drawn in the lit DefaultWallMaterial and a lit
// floor below the wall (makeTestVolumeDisplay, as in pointLights.cs). Under "Basic Lighting" each
// wall batch gets the lights that reach the batch's walls where they are drawn: a PointLight of
// radius 15 hanging between the wall's left end and the floor lights the wall's top there and the
// floor, not the wall's far end; hung by the wall's right end it lights that end alone, though it
// does not reach the world origin (off the bottom left of the view). "Advanced Lighting" lights
// the wall's top the same way without going through the light query.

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

/// A PointLight of radius 15 2 world units above the wall's top (25 game units high), below the
/// wall in the view at the pixel column %x; the one before goes.
function hangLight(%x)
{
   if (isObject($light))
      $light.delete();
   $light = new PointLight() {
      position = VectorAdd(groundAt(%x, 285), "0 0 4.5");
      radius = 15;
      brightness = 5;
      color = "1 1 1 1";
   };
}

/// One pixel of the wall's top: lit (well away from its unlit colour) or not.
function checkWall(%shot, %at, %lit, %what)
{
   if (%lit)
      echo("NOTPIXEL" SPC %shot SPC %at SPC "14 14 15 40" SPC %what @ ", lit");
   else
      echo("PIXEL" SPC %shot SPC %at SPC "14 14 15 4" SPC %what);
}

/// The pixels of a shot: %leftLit, %floorLit and %rightLit say whether the light reaches the
/// wall's top at its left end, the floor below that end and the wall's top at its right end.
function checkShot(%shot, %what, %leftLit, %floorLit, %rightLit)
{
   checkWall(%shot, "175 255", %leftLit, "the wall's top at its left end" SPC %what);
   if (%floorLit)
      echo("PIXEL" SPC %shot SPC "175 300 255 255 255 8 the floor below the wall's left end" SPC %what);
   else
      echo("PIXEL" SPC %shot SPC "175 300 8 8 8 4 the floor below the wall's left end" SPC %what);
   checkWall(%shot, "500 240", %rightLit, "the wall's top at its right end" SPC %what);
}

// A shot is written once a frame has drawn: the next step waits for its file.
function shoot(%name, %what, %leftLit, %floorLit, %rightLit, %next)
{
   screenShot(%name, "PNG");
   checkShot(%name @ ".png", %what, %leftLit, %floorLit, %rightLit);
   afterShot(%name @ ".png", %next);
}
function afterShot(%file, %next)
{
   if (isFile(%file))
      schedule(100, 0, %next);
   else
      schedule(50, 0, afterShot, %file, %next);
}

function shootUnlit() { shoot("unlit", "without a light", false, false, false, "lightLeft"); }
function lightLeft()
{
   hangLight(170);
   schedule(300, 0, shootLeft);
}
function shootLeft() { shoot("left", "under Basic Lighting, the light at the left end", true, true, false, "lightRight"); }
function lightRight()
{
   hangLight(500);
   schedule(300, 0, shootRight);
}
function shootRight() { shoot("right", "under Basic Lighting, the light at the right end", false, false, true, "switchToAdvanced"); }
function switchToAdvanced()
{
   hangLight(170);
   echo("Advanced Lighting" SPC setLightManager("Advanced Lighting"));
   schedule(300, 0, shootAdvanced);
}
function shootAdvanced() { shoot("advanced", "under Advanced Lighting, the light at the left end", true, true, false, "quit"); }

// The first shot waits for the first frame, however long start-up takes.
function onGameWarmedUp()
{
   schedule(500, 0, shootUnlit);
}
