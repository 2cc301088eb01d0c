// A render bin with a depth offset still draws its meshes where they stand: the level of match.cs
// (the wall across the middle, its top drawn by the mesh bin) shot as it is, then with the mesh
// bin's depthOffset set (the projection it draws with has its near plane moved by that much) and
// with a negative one: the wall's top is where it was each time, and the background stays black.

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

$offsets = "0 0.001 -0.001";

function shoot(%i)
{
   %offset = getWord($offsets, %i);
   %shot = "offset" @ %i @ ".png";
   screenShot("offset" @ %i, "PNG");
   echo("PIXEL" SPC %shot SPC "320 240 140 140 153 12 the wall's top with the depth offset" SPC %offset);
   echo("PIXEL" SPC %shot SPC "120 245 140 140 153 12 the wall's left end with the depth offset" SPC %offset);
   echo("PIXEL" SPC %shot SPC "5 5 0 0 0 0 the background with the depth offset" SPC %offset);
   afterShot(%shot, %i + 1);
}
// A shot is written once a frame has drawn: the next offset waits for its file.
function afterShot(%file, %next)
{
   if (!isFile(%file))
   {
      schedule(50, 0, afterShot, %file, %next);
      return;
   }
   if (%next >= getWordCount($offsets))
   {
      quit();
      return;
   }
   MeshBin.depthOffset = getWord($offsets, %next);
   schedule(300, 0, shoot, %next);
}
// The first shot waits for the first frame, however long start-up takes.
function onGameWarmedUp()
{
   schedule(500, 0, shoot, 0);
}
