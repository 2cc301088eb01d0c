// Materials of the lights: the deferred light pass draws each light with the material named after
// its type, the basic light manager's projected shadows draw with "BL_ProjectedShadowMaterial".

new GFXSamplerStateData(CoreSamplerClampPoint)
{
   addressModeU = GFXAddressClamp;
   addressModeV = GFXAddressClamp;
   addressModeW = GFXAddressClamp;
   magFilter = GFXTextureFilterPoint;
   minFilter = GFXTextureFilterPoint;
   mipFilter = GFXTextureFilterPoint;
};

new GFXSamplerStateData(CoreSamplerClampLinear)
{
   addressModeU = GFXAddressClamp;
   addressModeV = GFXAddressClamp;
   addressModeW = GFXAddressClamp;
   magFilter = GFXTextureFilterLinear;
   minFilter = GFXTextureFilterLinear;
   mipFilter = GFXTextureFilterLinear;
};

new GFXSamplerStateData(CoreSamplerWrapPoint)
{
   addressModeU = GFXAddressWrap;
   addressModeV = GFXAddressWrap;
   addressModeW = GFXAddressWrap;
   magFilter = GFXTextureFilterPoint;
   minFilter = GFXTextureFilterPoint;
   mipFilter = GFXTextureFilterPoint;
};

// Light volumes add their light where the volume's back faces lie behind the scene, so a camera
// inside the volume still lights what it sees. Only pixels the pre-pass marked in the stencil
// (bits 1 and 2; the light's own state narrows the mask) are lit.
new GFXStateBlockData(AL_ConvexLightState)
{
   blendDefined = true;
   blendEnable = true;
   blendSrc = GFXBlendOne;
   blendDest = GFXBlendOne;
   blendOp = GFXBlendOpAdd;

   zDefined = true;
   zEnable = true;
   zWriteEnable = false;
   zFunc = GFXCmpGreaterEqual;

   cullDefined = true;
   cullMode = GFXCullCW;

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

// The sun covers the screen: no depth test and no culling.
new GFXStateBlockData(AL_VectorLightState)
{
   blendDefined = true;
   blendEnable = true;
   blendSrc = GFXBlendOne;
   blendDest = GFXBlendOne;
   blendOp = GFXBlendOpAdd;

   zDefined = true;
   zEnable = false;
   zWriteEnable = false;

   cullDefined = true;
   cullMode = GFXCullNone;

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

// Samplers 0-3 are the material's slots in the shaders' unit order; the tap-rotation texture
// (unit 4) is bound by the shadow map itself.
function coreLightMaterial(%name, %shader, %stateBlock)
{
   %material = new CustomMaterial(%name)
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
   return %material;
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
