// The plan view of a level of two units and a wall, replicated and seen from the planning camera:
// unit models of both sides stand where their units are, in their team's colours, and the wall's
// top shows. The unit of side 1 stands at (300, 300), the one of side 2 at (700, 700), the wall
// spans game x 100 to 900, y 450 to 550; the camera centres on the units.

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
UnitLevel.saveEncounter("units.enc");
echo("loaded" SPC loadEncounterForActiveTeam("units.enc", 0));
new SimGroup(EncounterGroup);
Match.beginReplicateK3DObjects();
new GuiPlanCtrl(PlanGui) { extent = "640 480"; };
Canvas.setContent(PlanGui);
$gUsePlanningCam = true;
centerCameraOnLivingVisibleUnits();

function shoot()
{
   screenShot("units", "PNG");
   // Both models come from the model table: the unit datablock names no template object.
   for (%i = 1; %i <= 2; %i++)
   {
      %model = nameToID("PlayerInst-" @ $unit[%i]);
      echo("model" SPC %i SPC (%model > 0 ? %model.getModelFile() : "missing"));
   }
   // The models' bodies, away from the units' plan icons; the team colours differ.
   echo("PIXEL units.png 212 132 38 102 255 40 the model of side 1");
   echo("PIXEL units.png 426 347 255 128 13 40 the model of side 2");
   echo("PIXEL units.png 320 240 140 140 153 12 the wall's top");
   echo("PIXEL units.png 5 5 0 0 0 0 the background");
   echo("PIXEL units.png 639 479 0 0 0 0 the last column and row");
   quit();
}
// The shot waits for the first frame, however long start-up takes.
function onGameWarmedUp()
{
   schedule(500, 0, shoot);
}
