// Post effects of the core render data. The bins that feed them (glow, lens flare, velocity) and
// the water and projected shadows turn them on and off; each allows its own enabling.

// Added over the scene: glow and lens flares.
new GFXStateBlockData(PFX_AddState)
{
   blendDefined = true;
   blendEnable = true;
   blendSrc = GFXBlendOne;
   blendDest = GFXBlendOne;
   zDefined = true;
   zEnable = false;
   zWriteEnable = false;
   samplersDefined = true;
   samplerStates[0] = CoreSamplerClampLinear;
};

// Drawn over the scene as they are: blurs, fog and the shadow filter.
new GFXStateBlockData(PFX_ReplaceState)
{
   zDefined = true;
   zEnable = false;
   zWriteEnable = false;
   samplersDefined = true;
   samplerStates[0] = CoreSamplerClampLinear;
   samplerStates[1] = CoreSamplerClampPoint;
};

new PostEffect(GlowPostFx)
{
   shader = PFX_GlowBlurShader;
   stateBlock = PFX_AddState;
   texture[0] = "#glowbuffer";
   renderTime = "PFXAfterDiffuse";
   renderPriority = 0.5;
};
function GlowPostFx::onEnabled(%this) { return true; }

// Shown only in frames whose lens-flare bin drew something.
new PostEffect(LensFlarePostFx)
{
   shader = PFX_LensFlareShader;
   stateBlock = PFX_AddState;
   texture[0] = "#lensFlareBuffer";
   renderTime = "PFXAfterDiffuse";
   renderPriority = 0.4;
   oneFrameOnly = true;
};
function LensFlarePostFx::onEnabled(%this) { return true; }

new PostEffect(MotionBlurCameraFX)
{
   shader = PFX_MotionBlurCameraShader;
   stateBlock = PFX_ReplaceState;
   texture[0] = "$backBuffer";
   texture[1] = "#prepass";
   renderTime = "PFXAfterDiffuse";
   renderPriority = 0.3;
};
function MotionBlurCameraFX::onEnabled(%this) { return true; }

new PostEffect(MotionBlurObjectFX)
{
   shader = PFX_MotionBlurObjectShader;
   stateBlock = PFX_ReplaceState;
   texture[0] = "$backBuffer";
   texture[1] = "#velocityBuffer";
   renderTime = "PFXAfterDiffuse";
   renderPriority = 0.3;
};
function MotionBlurObjectFX::onEnabled(%this) { return true; }

// Turned on for one frame at a time by the water holding the camera.
new PostEffect(UnderwaterFogPostFx)
{
   shader = PFX_UnderwaterFogShader;
   stateBlock = PFX_ReplaceState;
   texture[0] = "$backBuffer";
   texture[1] = "#prepass";
   renderTime = "PFXAfterDiffuse";
   renderPriority = 0.1;
   oneFrameOnly = true;
};
function UnderwaterFogPostFx::onEnabled(%this) { return true; }

// Softens a near projected shadow's texture: run by the shadow on its texture, in and out.
new PostEffect(BL_ShadowFilterPostFx)
{
   shader = BL_ShadowFilterShaderData;
   stateBlock = PFX_ReplaceState;
   texture[0] = "$inTex";
   target = "$outTex";
   renderTime = "PFXTexGenOnDemand";
};

// Reflections re-render only while this effect is enabled and some reflector exists (the
// reflection manager skips it otherwise); it draws the frame through unchanged.
new PostEffect(ReflectionPostFx)
{
   shader = PFX_ReflectionShader;
   stateBlock = PFX_ReplaceState;
   texture[0] = "$backBuffer";
   renderTime = "PFXAfterDiffuse";
   renderPriority = 0.2;
};
function ReflectionPostFx::onEnabled(%this) { return true; }

// The reflection of shapes whose material asks for a planar reflection.
datablock ReflectorDesc(PlanarReflectorDesc)
{
   texSize = 256;
   nearDist = 0.1;
   farDist = 1000;
   objectTypeMask = -1;
   detailAdjust = 1.0;
   priority = 1.0;
   maxRateMs = 15;
   useOcclusionQuery = true;
};
