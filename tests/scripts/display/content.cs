// The shipped display content: every prefab name the plan-element registry looks up is a prefab
// whose shape loads, every material name the display asks for exists, the team definitions and
// the team and plan materials are there, and the match manager takes the team definitions and the
// wall render settings without a complaint (the runner fails on any console error line).

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "content";

$pref::Video::displayDevice = "OpenGL";
$pref::Video::mode = "64 48 false 32 60 0";
exec("core/scripts/defaults.cs");
exec("core/scripts/defaultMaterials.cs");
exec("core/scripts/shaders.cs");
exec("core/scripts/lighting.cs");
exec("core/scripts/guiProfiles.cs");
exec("core/scripts/renderPass.cs");
initRenderPass();
new GuiCanvas(Canvas) { showWhenCreated = true; };
exec("data/display.cs");

// A small level loaded as the match: loading sets up the level display, which fills the
// plan-element registry.
new DedavudeZozoroz(ContentManager);
applyDisplaySettings();
new ScriptEncounter(ContentLevel);
ContentLevel.newEncounter();
ContentLevel.addTrigger(0, 0, 1000, 1000, "gameZone");
new GamePlayerData(ContentWalker);
ContentLevel.addUnit(300, 300, "", 1, "ContentWalker", "blue");
ContentLevel.addUnit(700, 700, "", 2, "ContentWalker", "orange");
ContentLevel.setTurnStartAndLength(0, 1600);
ContentLevel.saveEncounter("content.enc");
check(loadEncounterForActiveTeam("content.enc", 0), "the level loads");

// The registry's rows as the manager lists them: "PrefabType[i] = type (eight pool names)".
new ConsoleLogger(RegistryLog, "registry.log");
RegistryLog.attach();
dumpPrefabTypes();
RegistryLog.detach();
RegistryLog.delete();
%file = new FileObject();
check(%file.openForRead("registry.log"), "the registry's listing");
%rows = 0;
%names = 0;
while (!%file.isEOF())
{
   %line = %file.readLine();
   %open = strpos(%line, "(");
   if (strpos(%line, "PrefabType[") < 0 || %open < 0)
      continue;
   %rows++;
   // Unused rows name no pools: their list is only commas.
   %pools = strreplace(getSubStr(%line, %open + 1, strlen(%line) - %open - 2), ",", " ");
   for (%i = 0; %i < getWordCount(%pools); %i++)
   {
      %name = getWord(%pools, %i);
      if (%name $= "" || %seen[%name])
         continue;
      %seen[%name] = true;
      %names++;
      check(isObject(%name) && %name.getClassName() $= "Prefab", "no prefab " @ %name);
   }
}
%file.close();
%file.delete();
check(%rows >= 192, "the registry lists " @ %rows @ " rows");
check(%names > 150, "the registry names " @ %names @ " prefabs");

// Every look's shape loads, with its team-tinted material.
foreach$ (%shape in "planMarker planLine planRing planIcon soldier")
   check(isFile("art/shapes/" @ %shape @ ".dts"), "no shape " @ %shape);
foreach$ (%material in "PlanMarkerMaterial PlanLineMaterial PlanRingMaterial PlanIconMaterial SoldierTeamMaterial")
   check(isObject(%material) && %material.teamTintable[0], %material @ " is not team tinted");

// The materials the display looks up by name.
%looked = "DefaultWallMaterial DefaultCityWallMaterial DefaultWallNormalEdgeMaterial DefaultWallLowEdgeMaterial"
   SPC "DefaultWallDebrisMaterial DefaultOutlineMaterial DefaultCityOutlineMaterial DefaultVolumeSurfaceMaterial"
   SPC "DefaultCityVolumeSurfaceMaterial WallShadowMaterial LowWallShadowMaterial UnlockZoneClosed_FloorMaterial"
   SPC "DefaultGameLightMaterial DefaultGreebleMaterial DefaultBloodSplatterMaterial DefaultWallBloodMaterial"
   SPC "DefaultWallDripMaterial DefaultPlayerAimTargetMaterial DefaultAlternatePlayerAimTargetMaterial"
   SPC "UnitRadiusMaterial UnitViewconeMaterial WaypointWallMaterial WaypointPulseMaterial"
   SPC "AL_DefaultShadowMaterial AL_DefaultPrePassMaterial";
for (%i = 0; %i < 4; %i++)
   %looked = %looked SPC "DefaultBloodSplatter" @ %i;
// Each wall style's edge and top fades, one per extruded copy.
for (%i = 0; %i < 5; %i++)
   %looked = %looked SPC "DefaultWallMaterial_Fade" @ %i SPC "DefaultWallTopMaterial_Fade" @ %i
      SPC "DefaultWallNormalEdgeMaterial_Fade" @ %i SPC "DefaultWallLowEdgeMaterial_Fade" @ %i;
for (%i = 0; %i < getWordCount(%looked); %i++)
   check(isObject(getWord(%looked, %i)), "no material " @ getWord(%looked, %i));

// The team definitions the manager fills its slots with.
foreach$ (%team in "BlueTeamDef OrangeTeamDef RoseTeamDef LimeTeamDef SpectorTeamDef")
   check(isObject(%team) && %team.getClassName() $= "TeamDef", "no team definition " @ %team);
check($Display::Team1Def !$= $Display::Team2Def, "the two sides share a definition");
check(getWord($Display::Team1Def.ColorC, 0) != getWord($Display::Team2Def.ColorC, 0),
      "the two sides share a colour");

// A frame of the canvas, so that the runner has its background pixel.
new GuiControl(Root) { extent = "64 48"; };
Canvas.setContent(Root);
Canvas.repaint();
screenShot("content", "PNG");
Canvas.repaint();
echo("PIXEL content.png 5 5 0 0 0 0 the background");
quit();
