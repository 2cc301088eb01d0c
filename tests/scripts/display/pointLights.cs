// A point light on a lit floor in the game's view, under "Basic Lighting" and "Advanced Lighting":
// the level of match.cs (the wall across the middle, the level light above it) with a lit floor
// below the wall, a zone volume's surface (makeTestVolumeDisplay: game x 200 to 400, y 600 to 800,
// drawn in the lit DefaultVolumeSurfaceMaterial). A PointLight of radius 15 and brightness 5
// hangs 2 world units above the floor near the floor's upper left corner: the floor brightens
// around the light's point and stays as it was beyond the light's radius (its lower right corner),
// and nothing else changes. The light goes out again and the floor is as before.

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
echo("floor" SPC (makeTestVolumeDisplay("250 650", true, false, false, 0, 1) > 0));

/// The point of the ground plane (height 0) under a pixel of the view.
function groundAt(%x, %y)
{
   %near = PlanGui.unproject(%x SPC %y SPC 0);
   %far = PlanGui.unproject(%x SPC %y SPC 1);
   %t = getWord(%near, 2) / (getWord(%near, 2) - getWord(%far, 2));
   return VectorAdd(%near, VectorScale(VectorSub(%far, %near), %t));
}

/// The floor's pixels: %lit names the expected colours at the two points near the light.
function checkFloor(%shot, %manager, %lit)
{
   %under = " under " @ %manager;
   if (%lit)
   {
      echo("PIXEL" SPC %shot SPC "175 318 255 255 255 8 the floor under the light" @ %under);
      // Under "Advanced Lighting" the brightness near the light is not pinned: it reads 75 or 85
      // depending on which wall materials the level display made, drawn or not.
      if (%manager $= "Basic Lighting")
         echo("PIXEL" SPC %shot SPC "200 340 76 81 76 8 the floor near the light" @ %under);
      else
         echo("NOTPIXEL" SPC %shot SPC "200 340 8 8 8 40 the floor near the light, lit" @ %under);
   }
   else
   {
      echo("PIXEL" SPC %shot SPC "175 318 8 8 8 4 the floor where the light will hang" @ %under);
      echo("PIXEL" SPC %shot SPC "200 340 8 8 8 4 the floor near where the light will hang" @ %under);
   }
   echo("PIXEL" SPC %shot SPC "255 390 8 8 8 4 the floor beyond the light's radius" @ %under);
   echo("PIXEL" SPC %shot SPC "320 400 0 0 0 0 the background beside the floor" @ %under);
   echo("PIXEL" SPC %shot SPC "320 240 140 140 153 12 the wall's top" @ %under);
   echo("PIXEL" SPC %shot SPC "320 197 152 144 122 8 the floor at the level light" @ %under);
}

// A shot is written once a frame has drawn: the next step waits for its file.
function shoot(%name, %manager, %lit, %next)
{
   screenShot(%name, "PNG");
   checkFloor(%name @ ".png", %manager, %lit);
   afterShot(%name @ ".png", %next);
}
function afterShot(%file, %next)
{
   if (isFile(%file))
      schedule(100, 0, %next);
   else
      schedule(50, 0, afterShot, %file, %next);
}

function shootBasicUnlit() { shoot("basicUnlit", "Basic Lighting", false, "lightUp"); }
function lightUp()
{
   $light = new PointLight() {
      position = VectorAdd(groundAt(175, 318), "0 0 2");
      radius = 15;
      brightness = 5;
      color = "1 1 1 1";
   };
   schedule(300, 0, shootBasicLit);
}
function shootBasicLit() { shoot("basicLit", "Basic Lighting", true, "switchToAdvanced"); }
function switchToAdvanced()
{
   echo("Advanced Lighting" SPC setLightManager("Advanced Lighting"));
   schedule(300, 0, shootAdvancedLit);
}
function shootAdvancedLit() { shoot("advancedLit", "Advanced Lighting", true, "lightOut"); }
function lightOut()
{
   $light.delete();
   schedule(300, 0, shootAdvancedUnlit);
}
function shootAdvancedUnlit() { shoot("advancedUnlit", "Advanced Lighting", false, "quit"); }

// The first shot waits for the first frame, however long start-up takes.
function onGameWarmedUp()
{
   schedule(500, 0, shootBasicUnlit);
}
