// Shader data of the core render pack: the deferred lights, particles, the projected shadow decal
// and the post effects. Each names its HLSL and GLSL files (the GLSL ones in the "gl" folder beside
// them) and its samplers, given as a space-separated list in the order of their texture units.

function coreShaderData(%name, %folder, %vertex, %pixel, %samplers, %pixVersion)
{
   %data = new ShaderData(%name)
   {
      DXVertexShaderFile = %folder @ %vertex @ ".hlsl";
      DXPixelShaderFile = %folder @ %pixel @ ".hlsl";
      OGLVertexShaderFile = %folder @ "gl/" @ %vertex @ ".glsl";
      OGLPixelShaderFile = %folder @ "gl/" @ %pixel @ ".glsl";
      pixVersion = %pixVersion;
   };
   for (%i = 0; %i < getWordCount(%samplers); %i++)
      %data.samplerNames[%i] = getWord(%samplers, %i);
   return %data;
}

// Deferred lights: the G-buffer, shadow map, cookie, occlusion mask and tap rotation.
$CoreLightSamplers = "$prepassBuffer $shadowMap $cookieMap $ssaoMask $gTapRotationTex";
$CoreLightShaders = "shaders/common/lighting/advanced/";
coreShaderData(AL_PointLightShader, $CoreLightShaders, "convexGeometryV", "pointLightP", $CoreLightSamplers, 3.0);
coreShaderData(AL_SpotLightShader, $CoreLightShaders, "convexGeometryV", "spotLightP", $CoreLightSamplers, 3.0);
coreShaderData(AL_VectorLightShader, $CoreLightShaders, "farFrustumQuadV", "vectorLightP", $CoreLightSamplers, 3.0);

// Particles (with the G-buffer for soft particles) and the off-screen particles laid over the
// scene (with the depth edges left for the full-resolution re-draw).
coreShaderData(ParticlesShaderData, "shaders/common/particles/", "particlesV", "particlesP",
               "$diffuseMap $prepassTex", 2.0);
coreShaderData(OffscreenParticleCompositeShaderData, "shaders/common/particles/", "offscreenCompositeV",
               "offscreenCompositeP", "$offscreenTex $edgeSource", 2.0);

// The projected shadow decal, reading the shadow texture the decal carries.
coreShaderData(BL_ProjectedShadowShaderData, "shaders/common/lighting/basic/", "projectedShadowV",
               "projectedShadowP", "$inputTex", 2.0);

// Post effects, all on the screen quad. Glow and the projected shadows' filter blur their input;
// the lens flares and reflections pass theirs through.
$CorePostFxShaders = "shaders/common/postFx/";
coreShaderData(PFX_GlowBlurShader, $CorePostFxShaders, "postFxV", "gaussianBlurP", "$inputTex", 2.0);
coreShaderData(BL_ShadowFilterShaderData, $CorePostFxShaders, "postFxV", "gaussianBlurP", "$inputTex", 2.0);
coreShaderData(PFX_LensFlareShader, $CorePostFxShaders, "postFxV", "passthruP", "$inputTex", 2.0);
coreShaderData(PFX_ReflectionShader, $CorePostFxShaders, "postFxV", "passthruP", "$inputTex", 2.0);
coreShaderData(PFX_MotionBlurCameraShader, $CorePostFxShaders, "postFxV", "motionBlurCameraP",
               "$backBuffer $prepassTex", 2.0);
coreShaderData(PFX_MotionBlurObjectShader, $CorePostFxShaders, "postFxV", "motionBlurObjectP",
               "$backBuffer $velocityBuffer", 2.0);
coreShaderData(PFX_UnderwaterFogShader, $CorePostFxShaders, "postFxV", "underwaterFogP",
               "$backBuffer $prepassTex", 2.0);

// The terrain's base texture, painted one layer at a time from the packed layer texture.
coreShaderData(TerrainBlendShader, "shaders/common/terrain/", "blendV", "blendP", "$layerTex $diffuseMap", 2.0);

// The map screen's thick line: the segment widened into a band whose alpha falls to its edges.
coreShaderData(BasicLineShader, "shaders/common/", "basicLineV", "basicLineP", "", 2.0);
