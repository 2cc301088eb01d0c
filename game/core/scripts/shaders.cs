// Shader data of the core render pack: the deferred lights, particles, the projected shadow decal
// and the post effects. Each names its HLSL and GLSL files (the GLSL ones in the "gl" folder beside
// them) and the samplers in the order of their texture units.

// Deferred lights. Units: 0 G-buffer, 1 shadow map, 2 cookie, 3 occlusion mask, 4 tap rotation.
function coreLightShaderData(%name, %vertex, %pixel)
{
   %folder = "shaders/common/lighting/advanced/";
   %data = new ShaderData(%name)
   {
      DXVertexShaderFile = %folder @ %vertex @ ".hlsl";
      DXPixelShaderFile = %folder @ %pixel @ ".hlsl";
      OGLVertexShaderFile = %folder @ "gl/" @ %vertex @ ".glsl";
      OGLPixelShaderFile = %folder @ "gl/" @ %pixel @ ".glsl";
      samplerNames[0] = "$prepassBuffer";
      samplerNames[1] = "$shadowMap";
      samplerNames[2] = "$cookieMap";
      samplerNames[3] = "$ssaoMask";
      samplerNames[4] = "$gTapRotationTex";
      pixVersion = 3.0;
   };
   return %data;
}

coreLightShaderData(AL_PointLightShader, "convexGeometryV", "pointLightP");
coreLightShaderData(AL_SpotLightShader, "convexGeometryV", "spotLightP");
coreLightShaderData(AL_VectorLightShader, "farFrustumQuadV", "vectorLightP");

// Particles: unit 0 the particle texture, unit 1 the G-buffer for soft particles.
new ShaderData(ParticlesShaderData)
{
   DXVertexShaderFile = "shaders/common/particles/particlesV.hlsl";
   DXPixelShaderFile = "shaders/common/particles/particlesP.hlsl";
   OGLVertexShaderFile = "shaders/common/particles/gl/particlesV.glsl";
   OGLPixelShaderFile = "shaders/common/particles/gl/particlesP.glsl";
   samplerNames[0] = "$diffuseMap";
   samplerNames[1] = "$prepassTex";
   pixVersion = 2.0;
};

// The off-screen particles laid over the scene: unit 0 the particles, unit 1 the depth edges.
new ShaderData(OffscreenParticleCompositeShaderData)
{
   DXVertexShaderFile = "shaders/common/particles/offscreenCompositeV.hlsl";
   DXPixelShaderFile = "shaders/common/particles/offscreenCompositeP.hlsl";
   OGLVertexShaderFile = "shaders/common/particles/gl/offscreenCompositeV.glsl";
   OGLPixelShaderFile = "shaders/common/particles/gl/offscreenCompositeP.glsl";
   samplerNames[0] = "$offscreenTex";
   samplerNames[1] = "$edgeSource";
   pixVersion = 2.0;
};

// The projected shadow decal, reading the shadow texture the decal carries.
new ShaderData(BL_ProjectedShadowShaderData)
{
   DXVertexShaderFile = "shaders/common/lighting/basic/projectedShadowV.hlsl";
   DXPixelShaderFile = "shaders/common/lighting/basic/projectedShadowP.hlsl";
   OGLVertexShaderFile = "shaders/common/lighting/basic/gl/projectedShadowV.glsl";
   OGLPixelShaderFile = "shaders/common/lighting/basic/gl/projectedShadowP.glsl";
   samplerNames[0] = "$inputTex";
   pixVersion = 2.0;
};

// Post effects, all on the screen quad. The sampler names are the units of the effect's textures.
function corePostFxShaderData(%name, %pixel, %sampler0, %sampler1)
{
   %folder = "shaders/common/postFx/";
   %data = new ShaderData(%name)
   {
      DXVertexShaderFile = %folder @ "postFxV.hlsl";
      DXPixelShaderFile = %folder @ %pixel @ ".hlsl";
      OGLVertexShaderFile = %folder @ "gl/postFxV.glsl";
      OGLPixelShaderFile = %folder @ "gl/" @ %pixel @ ".glsl";
      samplerNames[0] = %sampler0;
      samplerNames[1] = %sampler1;
      pixVersion = 2.0;
   };
   return %data;
}

// Glow and the projected shadows' filter blur their input; the lens flares and reflections pass
// theirs through.
corePostFxShaderData(PFX_GlowBlurShader, "gaussianBlurP", "$inputTex", "");
corePostFxShaderData(BL_ShadowFilterShaderData, "gaussianBlurP", "$inputTex", "");
corePostFxShaderData(PFX_LensFlareShader, "passthruP", "$inputTex", "");
corePostFxShaderData(PFX_ReflectionShader, "passthruP", "$inputTex", "");
corePostFxShaderData(PFX_MotionBlurCameraShader, "motionBlurCameraP", "$backBuffer", "$prepassTex");
corePostFxShaderData(PFX_MotionBlurObjectShader, "motionBlurObjectP", "$backBuffer", "$velocityBuffer");
corePostFxShaderData(PFX_UnderwaterFogShader, "underwaterFogP", "$backBuffer", "$prepassTex");
