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
