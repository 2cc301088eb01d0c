// The buffer decoders and encoders a material's named render targets hand its shaders as macros
// ("prepassUncondition", "lightinfoCondition"). A shader compiled without them (a shader data
// compiled on its own, as compileDefinedMaterials compiles every one) takes these plain layouts,
// so it still compiles: normal packed into red, green and blue with the depth in alpha, and light
// colour times attenuation with the specular term in alpha, added to what the buffer holds.

#ifndef prepassUncondition
#define prepassUncondition defaultPrepassUncondition
vec4 defaultPrepassUncondition(sampler2D prepassSampler, vec2 screenUV)
{
   vec4 encoded = texture(prepassSampler, screenUV);
   return vec4(encoded.xyz * 2.0 - 1.0, encoded.a);
}
#endif

#ifndef lightinfoCondition
#define lightinfoCondition defaultLightinfoCondition
vec4 defaultLightinfoCondition(vec3 lightColor, float NL_att, float specular, vec4 bufferSample)
{
   return vec4(lightColor, specular) * NL_att + vec4(bufferSample.rgb, 0.0);
}
#endif
