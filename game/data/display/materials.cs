// Materials the display looks up by name: flat colours, unlit where they mark the plan or the
// level's overlays, lit where they stand for surfaces. Placeholder looks: every name exists and
// draws in a colour that tells it apart.

// A flat material: %colour as "r g b a" in 0-1; %lit false draws it at full colour whatever the
// light; %translucent blends it over what lies under it.
function displayFlatMaterial(%name, %colour, %lit, %translucent)
{
   if (isObject(%name))
      return %name;
   %material = new Material(%name) {
      diffuseColor[0] = %colour;
      emissive[0] = !%lit;
      doubleSided = true;
      translucent = %translucent;
      castShadows = false;
   };
   return %material;
}

// The level: walls, their edges (with the fades of extruded copies), floors and outlines.
displayFlatMaterial(DefaultWallMaterial, "0.55 0.55 0.6 1", true, false);
displayFlatMaterial(DefaultWallTopMaterial, "0.55 0.55 0.6 1", false, false);
displayFlatMaterial(DefaultCityWallMaterial, "0.55 0.55 0.6 1", true, false);
displayFlatMaterial(DefaultWallNormalEdgeMaterial, "0.75 0.75 0.8 1", false, false);
displayFlatMaterial(DefaultWallLowEdgeMaterial, "0.65 0.65 0.5 1", false, false);
for (%i = 0; %i < 5; %i++)
{
   %fade = 1 - (%i + 1) * 0.15;
   displayFlatMaterial("DefaultWallMaterial_Fade" @ %i, "0.55 0.55 0.6" SPC %fade, true, true);
   displayFlatMaterial("DefaultWallTopMaterial_Fade" @ %i, "0.55 0.55 0.6" SPC %fade, false, true);
   displayFlatMaterial("DefaultWallNormalEdgeMaterial_Fade" @ %i, "0.75 0.75 0.8" SPC %fade, false, true);
   displayFlatMaterial("DefaultWallLowEdgeMaterial_Fade" @ %i, "0.65 0.65 0.5" SPC %fade, false, true);
}
displayFlatMaterial(DefaultWallDebrisMaterial, "0.4 0.38 0.35 1", true, false);
displayFlatMaterial(DefaultOutlineMaterial, "0.9 0.9 0.9 1", false, false);
displayFlatMaterial(DefaultCityOutlineMaterial, "0.9 0.9 0.9 1", false, false);
displayFlatMaterial(DefaultVolumeSurfaceMaterial, "0.3 0.32 0.3 1", true, false);
displayFlatMaterial(DefaultCityVolumeSurfaceMaterial, "0.3 0.32 0.3 1", true, false);
displayFlatMaterial(WallShadowMaterial, "0 0 0 0.5", false, true);
displayFlatMaterial(LowWallShadowMaterial, "0 0 0 0.3", false, true);
displayFlatMaterial(UnlockZoneClosed_FloorMaterial, "0.6 0.2 0.2 0.5", false, true);
// Lights, greebles and blood.
// A level light adds its colour to the floor, strongest at its centre and fading to nothing at
// its rim: its fan's texture coordinates run from the texture's centre out to its rim.
if (!isObject(DefaultGameLightMaterial))
   new Material(DefaultGameLightMaterial) {
      diffuseMap[0] = "art/images/lightFalloff";
      diffuseColor[0] = "1 0.95 0.8 0.6";
      emissive[0] = true;
      doubleSided = true;
      translucent = true;
      translucentBlendOp = AddAlpha;
      translucentZWrite = false;
      castShadows = false;
   };
displayFlatMaterial(DefaultGreebleMaterial, "0.35 0.35 0.35 1", true, false);
displayFlatMaterial(DefaultBloodSplatterMaterial, "0.5 0 0 0.8", false, true);
displayFlatMaterial(DefaultWallBloodMaterial, "0.45 0 0 0.8", false, true);
displayFlatMaterial(DefaultWallDripMaterial, "0.4 0 0 0.8", false, true);
for (%i = 0; %i < 4; %i++)
   displayFlatMaterial("DefaultBloodSplatter" @ %i, "0.5 0 0 0.8", false, true);
// Units' overlays: aim targets, radii, view cones and waypoints.
displayFlatMaterial(DefaultPlayerAimTargetMaterial, "1 0.2 0.2 0.8", false, true);
displayFlatMaterial(DefaultAlternatePlayerAimTargetMaterial, "1 0.6 0.2 0.8", false, true);
displayFlatMaterial(UnitViewconeMaterial, "1 1 0.6 0.25", false, true);
// The rings are drawn from their own geometry through a shader that shows the colour they are
// given (the side's colour); their shape comes from the fields segmentCount, radius and height
// (world units), pulseSize (degrees) and pulseSpeed.
if (!isObject(PlanRingShader))
   new ShaderData(PlanRingShader) {
      DXVertexShaderFile = "shaders/common/planRingV.hlsl";
      DXPixelShaderFile = "shaders/common/planRingP.hlsl";
      OGLVertexShaderFile = "shaders/common/gl/planRingV.glsl";
      OGLPixelShaderFile = "shaders/common/gl/planRingP.glsl";
      pixVersion = 2.0;
   };
if (!isObject(PlanRingState))
   new GFXStateBlockData(PlanRingState) {
      blendDefined = true;
      blendEnable = true;
      blendSrc = GFXBlendSrcAlpha;
      blendDest = GFXBlendInvSrcAlpha;
      zDefined = true;
      zEnable = true;
      zWriteEnable = false;
      cullDefined = true;
      cullMode = GFXCullNone;
   };
function displayRingMaterial(%name)
{
   if (isObject(%name))
      return %name;
   return new CustomMaterial(%name) {
      shader = PlanRingShader;
      stateBlock = PlanRingState;
      translucent = true;
      doubleSided = true;
      version = 2.0;
   };
}
displayRingMaterial(WaypointWallMaterial);
WaypointWallMaterial.radius = 3;
WaypointWallMaterial.height = 1;
displayRingMaterial(WaypointPulseMaterial);
WaypointPulseMaterial.radius = 3.3;
WaypointPulseMaterial.height = 1.2;
WaypointPulseMaterial.pulseSize = 60;
displayRingMaterial(UnitRadiusMaterial);
// The advanced light manager's stand-ins: custom materials cast shadows and fill the pre-pass
// through these plain ones.
if (!isObject(AL_DefaultShadowMaterial))
   new Material(AL_DefaultShadowMaterial) { diffuseColor[0] = "1 1 1 1"; };
if (!isObject(AL_DefaultPrePassMaterial))
   new Material(AL_DefaultPrePassMaterial) { diffuseColor[0] = "1 1 1 1"; };
