// Render data of the outdoor objects: the scattering sky's dome shader and states, the cloud
// layers' shaders. Run after shaders.cs and lighting.cs, whose helpers and sampler states it uses.

// The scattering sky: the night cubemap on stage 0; the dome sits at the far plane behind
// everything else, tested against the depth buffer but not written to it, seen from inside.
coreShaderData(ScatterSkyShaderData, "shaders/common/", "scatterSkyV", "scatterSkyP", "$nightSky", 2.0);
new GFXStateBlockData(ScatterSkySBData)
{
   cullDefined = true;
   cullMode = GFXCullNone;
   zDefined = true;
   zEnable = true;
   zWriteEnable = false;
   samplersDefined = true;
   samplerStates[0] = CoreSamplerClampLinear;
};

// Cloud layers: three scrolling textures (BasicClouds) and one normal-and-density texture sampled
// three times and lit by the sun (CloudLayer); the objects make their own blending states.
coreShaderData(BasicCloudsShader, "shaders/common/", "basicCloudsV", "basicCloudsP", "$diffuseMap", 2.0);
coreShaderData(CloudLayerShader, "shaders/common/", "cloudLayerV", "cloudLayerP", "$normalHeightMap", 2.0);

// Water: one vertex and one pixel shader for every water material, told apart by macros. The
// water object puts the ripples on unit 0, the cubemap on 4, the foam on 5 and the depth
// gradient on 6; the materials bind the reflection on 2 and the scene behind the surface on 3.
$WaterSamplers = "$bumpMap $prepassTex $reflectMap $refractBuff $skyMap $foamMap $depthGradMap";
function waterShaderData(%name, %defines)
{
   %data = coreShaderData(%name, "shaders/common/water/", "waterV", "waterP", $WaterSamplers, 3.0);
   %data.definesDX = %defines;
   %data.definesOGL = %defines;
   return %data;
}
waterShaderData(WaterShader, "");
waterShaderData(UnderWaterShader, "UNDERWATER");
waterShaderData(WaterBasicShader, "BASIC_LIGHTING");
waterShaderData(UnderWaterBasicShader, "UNDERWATER;BASIC_LIGHTING");

// Under advanced lighting the surface is opaque (it draws the scene behind it itself); under basic
// lighting it blends over what is behind it. Either is seen from both sides.
coreSamplerState(WaterSamplerWrapLinear, GFXAddressWrap, GFXTextureFilterLinear);
function waterStateBlock(%name, %blend)
{
   return new GFXStateBlockData(%name)
   {
      blendDefined = %blend;
      blendEnable = %blend;
      blendSrc = GFXBlendSrcAlpha;
      blendDest = GFXBlendInvSrcAlpha;
      cullDefined = true;
      cullMode = GFXCullNone;
      zDefined = true;
      zEnable = true;
      zWriteEnable = !%blend;
      samplersDefined = true;
      samplerStates[0] = WaterSamplerWrapLinear;
      samplerStates[2] = CoreSamplerClampLinear;
      samplerStates[3] = CoreSamplerClampLinear;
      samplerStates[4] = CoreSamplerClampLinear;
      samplerStates[5] = WaterSamplerWrapLinear;
      samplerStates[6] = CoreSamplerClampLinear;
   };
}
waterStateBlock(WaterStateBlock, false);
waterStateBlock(WaterBasicStateBlock, true);

function waterMaterial(%name, %shader, %stateBlock)
{
   return new CustomMaterial(%name)
   {
      shader = %shader;
      stateBlock = %stateBlock;
      sampler["reflectMap"] = "$reflectbuff";
      sampler["refractBuff"] = "$backbuff";
      version = 3.0;
   };
}
waterMaterial(WaterMat, WaterShader, WaterStateBlock);
waterMaterial(UnderWaterMat, UnderWaterShader, WaterStateBlock);
waterMaterial(WaterBasicMat, WaterBasicShader, WaterBasicStateBlock);
waterMaterial(UnderWaterBasicMat, UnderWaterBasicShader, WaterBasicStateBlock);

// Foliage replicator billboards: their texture and the distance ramp.
coreShaderData(fxFoliageReplicatorShader, "shaders/common/foliage/", "fxFoliageReplicatorV", "fxFoliageReplicatorP",
               "$diffuseMap $alphaMap", 2.0);
