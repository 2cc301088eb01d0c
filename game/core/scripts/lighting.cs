// Materials of the lights: the deferred light pass draws each light with the material named after
// its type, the basic light manager's projected shadows draw with "BL_ProjectedShadowMaterial".

function coreSamplerState(%name, %address, %filter)
{
   return new GFXSamplerStateData(%name)
   {
      addressModeU = %address;
      addressModeV = %address;
      addressModeW = %address;
      magFilter = %filter;
      minFilter = %filter;
      mipFilter = %filter;
   };
}

coreSamplerState(CoreSamplerClampPoint, GFXAddressClamp, GFXTextureFilterPoint);
coreSamplerState(CoreSamplerClampLinear, GFXAddressClamp, GFXTextureFilterLinear);
coreSamplerState(CoreSamplerWrapPoint, GFXAddressWrap, GFXTextureFilterPoint);

// Lights add their light, only on pixels the pre-pass marked in the stencil (bits 1 and 2; the
// light's own state narrows the mask).
function coreLightState(%name, %zEnable, %cullMode)
{
   return new GFXStateBlockData(%name)
   {
      blendDefined = true;
      blendEnable = true;
      blendSrc = GFXBlendOne;
      blendDest = GFXBlendOne;
      blendOp = GFXBlendOpAdd;

      zDefined = true;
      zEnable = %zEnable;
      zWriteEnable = false;
      zFunc = GFXCmpGreaterEqual;

      cullDefined = true;
      cullMode = %cullMode;

      stencilDefined = true;
      stencilEnable = true;
      stencilFailOp = GFXStencilOpKeep;
      stencilZFailOp = GFXStencilOpKeep;
      stencilPassOp = GFXStencilOpKeep;
      stencilFunc = GFXCmpNotEqual;
      stencilRef = 0;

      samplersDefined = true;
      samplerStates[0] = CoreSamplerClampPoint;
      samplerStates[1] = CoreSamplerClampPoint;
      samplerStates[2] = CoreSamplerClampLinear;
      samplerStates[3] = CoreSamplerClampPoint;
      samplerStates[4] = CoreSamplerWrapPoint;
   };
}

// Light volumes light where their back faces lie behind the scene, so a camera inside the volume
// still lights what it sees; the sun covers the screen, untested and unculled.
coreLightState(AL_ConvexLightState, true, GFXCullCW);
coreLightState(AL_VectorLightState, false, GFXCullNone);

// Samplers 0-3 are the material's slots in the shaders' unit order; the tap-rotation texture
// (unit 4) is bound by the shadow map itself.
function coreLightMaterial(%name, %shader, %stateBlock)
{
   return new CustomMaterial(%name)
   {
      shader = %shader;
      stateBlock = %stateBlock;
      sampler["prepassBuffer"] = "#prepass";
      sampler["shadowMap"] = "$dynamiclight";
      sampler["cookieMap"] = "$dynamiclightmask";
      sampler["ssaoMask"] = "#ssaoMask";
      target = "lightinfo";
      version = 3.0;
   };
}

coreLightMaterial(AL_PointLightMaterial, AL_PointLightShader, AL_ConvexLightState);
coreLightMaterial(AL_SpotLightMaterial, AL_SpotLightShader, AL_ConvexLightState);
coreLightMaterial(AL_VectorLightMaterial, AL_VectorLightShader, AL_VectorLightState);

// Projected shadows darken what lies under them by the shadow texture's coverage.
new GFXStateBlockData(BL_ProjectedShadowState)
{
   blendDefined = true;
   blendEnable = true;
   blendSrc = GFXBlendSrcAlpha;
   blendDest = GFXBlendInvSrcAlpha;

   zDefined = true;
   zEnable = true;
   zWriteEnable = false;

   samplersDefined = true;
   samplerStates[0] = CoreSamplerClampLinear;
};

new CustomMaterial(BL_ProjectedShadowMaterial)
{
   shader = BL_ProjectedShadowShaderData;
   stateBlock = BL_ProjectedShadowState;
   sampler["inputTex"] = "$miscbuff";
   translucent = true;
   version = 2.0;
};
