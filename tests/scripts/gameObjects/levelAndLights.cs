// The level's information and the light objects from scripts: field defaults, the near clip
// corrected by updateScene, the light methods and the refused animation name.
// levelAndLights.out holds the refused name's line.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "levelAndLights";

// --- LevelInfo --------------------------------------------------------------------------------------
new LevelInfo(TheLevel);
check(TheLevel.nearClip == 0.1 && TheLevel.visibleDistance == 1000, "visibility defaults");
check(TheLevel.decalBias $= "0.0015", "decal bias default: " @ TheLevel.decalBias);
check(TheLevel.fogColor $= "0.5 0.5 0.5 1" && TheLevel.canvasClearColor $= "255 0 255 255", "colours");
check(TheLevel.ambientLightBlendPhase == 1 && !TheLevel.advancedLightmapSupport, "lighting defaults");
check(TheLevel.soundDistanceModel $= "Linear", "distance model default: " @ TheLevel.soundDistanceModel);
foreach$ (%bad in "0 -3")
{
   TheLevel.nearClip = %bad;
   TheLevel.updateScene();
   check(TheLevel.nearClip $= "0.001", "near clip " @ %bad @ " becomes 0.001: " @ TheLevel.nearClip);
}
TheLevel.nearClip = 0.5;
TheLevel.updateScene();
check(TheLevel.nearClip == 0.5, "a positive near clip stays");
TheLevel.delete();

// --- lights -------------------------------------------------------------------------------------------
new LightAnimData(Flicker) { brightnessA = 0.5; brightnessZ = 1; brightnessKeys = "aza"; brightnessPeriod = 1; };
new LightFlareData(Shine) { elementDist[0] = 0; elementDist[1] = 0.5; elementScale[0] = 1; };
new PointLight(Lamp) { radius = 3; flareType = Shine; };
new SpotLight(Beam) { range = 0; outerAngle = 0; innerAngle = 50; };
check(Lamp.radius == 3 && Lamp.flareType $= "Shine" && Lamp.animationType $= "", "point light fields");
check(Beam.range $= "0.05" && Beam.outerAngle $= "0.01" && Beam.innerAngle $= "0.01",
   "spot values corrected on add: " @ Beam.range SPC Beam.outerAngle SPC Beam.innerAngle);
Lamp.setLightEnabled(false);
check(!Lamp.isEnabled, "setLightEnabled");
Lamp.playAnimation(Flicker);
check(Lamp.animationType $= "Flicker" && Lamp.animate, "playAnimation with a datablock");
Lamp.pauseAnimation();
check(!Lamp.animate, "pauseAnimation");
Lamp.playAnimation();
check(Lamp.animate, "playAnimation");
Lamp.playAnimation(Beam);
check(Lamp.animationType $= "Flicker", "a name that is no animation changes nothing");
Shine.apply();
// A light description lists the light managers' fields after its own, as the light objects do.
new LightDescription(Glow);
foreach$ (%field in "shadowType attenuationRatio texSize")
   check(Glow.isField(%field) && Lamp.isField(%field), "light description field " @ %field);
Glow.delete();
Lamp.delete();
Beam.delete();
quit();
