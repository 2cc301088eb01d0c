// The game folder's core render data loads as main.cs loads it: every named object exists with its
// class and once, the materials use the shader data meant for them, and every shader file named
// exists in the game folder.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "corePack";

$game = getWorkingDirectory() @ "/../../../game/";
exec($game @ "core/scripts/shaders.cs");
exec($game @ "core/scripts/lighting.cs");
exec($game @ "core/scripts/postFx.cs");
exec($game @ "core/scripts/renderPass.cs");
initRenderPass();
initProjectedShadowPass();

// Name, class, and for materials the shader data they draw with.
$expected[0] = "AL_PointLightMaterial CustomMaterial AL_PointLightShader";
$expected[1] = "AL_SpotLightMaterial CustomMaterial AL_SpotLightShader";
$expected[2] = "AL_VectorLightMaterial CustomMaterial AL_VectorLightShader";
$expected[3] = "BL_ProjectedShadowMaterial CustomMaterial BL_ProjectedShadowShaderData";
$expected[4] = "ParticlesShaderData ShaderData";
$expected[5] = "OffscreenParticleCompositeShaderData ShaderData";
$expected[6] = "BL_ShadowFilterShaderData ShaderData";
$expected[7] = "PFX_GlowBlurShader ShaderData";
$expected[8] = "PFX_LensFlareShader ShaderData";
$expected[9] = "PFX_ReflectionShader ShaderData";
$expected[10] = "PFX_MotionBlurCameraShader ShaderData";
$expected[11] = "PFX_MotionBlurObjectShader ShaderData";
$expected[12] = "PFX_UnderwaterFogShader ShaderData";
$expected[13] = "AL_ConvexLightState GFXStateBlockData";
$expected[14] = "AL_VectorLightState GFXStateBlockData";
$expected[15] = "GlowPostFx PostEffect PFX_GlowBlurShader";
$expected[16] = "LensFlarePostFx PostEffect PFX_LensFlareShader";
$expected[17] = "MotionBlurCameraFX PostEffect PFX_MotionBlurCameraShader";
$expected[18] = "MotionBlurObjectFX PostEffect PFX_MotionBlurObjectShader";
$expected[19] = "ReflectionPostFx PostEffect PFX_ReflectionShader";
$expected[20] = "UnderwaterFogPostFx PostEffect PFX_UnderwaterFogShader";
$expected[21] = "BL_ShadowFilterPostFx PostEffect BL_ShadowFilterShaderData";
$expected[22] = "BL_ProjectedShadowRPM RenderPassManager";
$expected[23] = "PlanarReflectorDesc ReflectorDesc";
$expected[24] = "DiffuseRenderPassManager RenderPassManager";
for (%i = 0; $expected[%i] !$= ""; %i++)
{
   %name = getWord($expected[%i], 0);
   check(isObject(%name), %name @ " exists");
   check(%name.getClassName() $= getWord($expected[%i], 1), %name @ " is a " @ getWord($expected[%i], 1));
   if (getWord($expected[%i], 2) !$= "")
      check(%name.shader $= getWord($expected[%i], 2), %name @ " draws with " @ %name.shader);
}

// The diffuse pass holds its bins in drawing order; the velocity bin found its camera effect.
%bins = "";
for (%i = 0; %i < DiffuseRenderPassManager.getManagerCount(); %i++)
   %bins = %bins SPC DiffuseRenderPassManager.getManager(%i).getClassName();
%wanted = " RenderObjectMgr RenderTerrainMgr RenderObjectMgr RenderMeshMgr RenderImposterMgr RenderMeshMgr"
          @ " RenderOcclusionMgr RenderGlowMgr RenderLensFlareMgr RenderMotionBlurMgr RenderParticleMgr"
          @ " RenderTranslucentMgr RenderTranslucentOverlayMgr RenderObjectMgr";
check(%bins $= %wanted, "diffuse bins:" @ %bins);
// The editors' drawing comes last, over everything.
check(EditorBin.getBinType() $= "Editor", "the last bin draws the \"" @ EditorBin.getBinType() @ "\" instances");
check(MotionBlurMgr.getMotionBlurType() $= "Camera", "the velocity bin blurs by the camera");
// Foliage replicators, lightning and precipitation submit object instances of the type "Foliage".
check(ObjectBin.otherBinTypes $= "Foliage", "the object bin draws the \"Foliage\" instances");
%bins = "";
for (%i = 0; %i < BL_ProjectedShadowRPM.getManagerCount(); %i++)
   %bins = %bins SPC BL_ProjectedShadowRPM.getManager(%i).getBinType();
check(%bins $= " Mesh Interior Object", "shadow pass bins:" @ %bins);
initRenderPass();
initProjectedShadowPass();
check(DiffuseRenderPassManager.getManagerCount() == 14 && BL_ProjectedShadowRPM.getManagerCount() == 3,
      "running the set-up again adds nothing");

// Each effect that can be switched on allows it; the on-demand shadow filter stays off.
foreach$ (%effect in "GlowPostFx LensFlarePostFx MotionBlurCameraFX MotionBlurObjectFX ReflectionPostFx UnderwaterFogPostFx")
{
   %effect.enable();
   check(%effect.isEnabled(), %effect @ " enables");
   %effect.disable();
}
check(BL_ShadowFilterPostFx.renderTime $= "PFXTexGenOnDemand", "the shadow filter runs on demand");

// Each name is defined once: loading the files defines no second object of a name.
%count = 0;
foreach (%object in RootGroup)
{
   if (%object.getName() $= "AL_PointLightMaterial" || %object.getName() $= "ParticlesShaderData")
      %count++;
}
check(%count == 2, "one object per name, found " @ %count);

// Fields the engine relies on: sampler units in the shaders' order, the lights' states.
$field[0] = "AL_PointLightShader samplerNames 0 $prepassBuffer";
$field[1] = "AL_SpotLightShader samplerNames 1 $shadowMap";
$field[2] = "AL_VectorLightShader samplerNames 4 $gTapRotationTex";
$field[3] = "ParticlesShaderData samplerNames 1 $prepassTex";
$field[4] = "OffscreenParticleCompositeShaderData samplerNames 1 $edgeSource";
$field[5] = "PFX_MotionBlurObjectShader samplerNames 1 $velocityBuffer";
$field[6] = "AL_ConvexLightState cullMode - GFXCullCW";
$field[7] = "AL_VectorLightState zEnable - 0";
$field[8] = "AL_ConvexLightState blendDest - GFXBlendOne";
for (%i = 0; $field[%i] !$= ""; %i++)
{
   %object = getWord($field[%i], 0);
   %name = getWord($field[%i], 1);
   %index = getWord($field[%i], 2);
   %value = %index $= "-" ? %object.getFieldValue(%name) : %object.getFieldValue(%name, %index);
   check(%value $= getWord($field[%i], 3), %object @ "." @ %name @ " is " @ %value);
}

// The light materials read the G-buffer and write the light buffer.
foreach$ (%light in "AL_PointLightMaterial AL_SpotLightMaterial AL_VectorLightMaterial")
{
   check(%light.sampler["prepassBuffer"] $= "#prepass", %light @ " reads the G-buffer");
   check(%light.target $= "lightinfo", %light @ " writes the light buffer");
}

// Every shader file a shader data names is in the game folder.
%particlesSeen = false;
foreach (%object in RootGroup)
{
   if (%object.getClassName() !$= "ShaderData")
      continue;
   if (%object.getName() $= "ParticlesShaderData")
      %particlesSeen = true;
   foreach$ (%field in "DXVertexShaderFile DXPixelShaderFile OGLVertexShaderFile OGLPixelShaderFile")
   {
      %file = %object.getFieldValue(%field);
      check(%file !$= "", %object.getName() @ " names its " @ %field);
      check(isFile($game @ %file), %object.getName() @ "'s " @ %file @ " exists");
   }
}
check(%particlesSeen, "the shader data are found in the root group");

if (!$failed)
   quit();
