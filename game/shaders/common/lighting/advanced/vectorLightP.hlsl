// Directional light (the sun) of the deferred light pass, drawn as a full-screen quad: its light
// on every pixel of the G-buffer plus the ambient colour.

#include "shadergen:/autogenConditioners.h"
#include "shadowMap.hlsl"
#include "deferredLight.hlsl"

sampler2D prepassBuffer : register(s0);

float3 lightDirection : register(c0);
float4 lightColor : register(c1);
float lightBrightness : register(c2);
float4 lightAmbient : register(c3);
float4 lightMapParams : register(c4);

struct ConnectData
{
   float2 uv0 : TEXCOORD0;
   float3 wsEyeRay : TEXCOORD1;
   float3 vsEyeRay : TEXCOORD2;
};

float4 main(ConnectData IN) : COLOR0
{
   float4 normalDepth = prepassUncondition(prepassBuffer, IN.uv0);
   // Nothing was drawn where the G-buffer holds the far plane.
   clip(0.9999 - normalDepth.w);
   float3 vsPosition = IN.vsEyeRay * normalDepth.w;

   float NL_att;
   float specular;
   evaluateDeferredLight(vsPosition, normalDepth.xyz, vsPosition - lightDirection * 100000.0, 0.0, lightDirection,
                         -2.0, 1.0, NL_att, specular);

   float3 debugColor;
   float shadowed = lightShadow(vsPosition, IN.uv0, length(vsPosition), debugColor);
   float occlusion = 1.0;
#ifdef USE_SSAO_MASK
   occlusion = ambientOcclusion(IN.uv0);
#endif
   NL_att *= lightBrightness * shadowed * occlusion;
   float3 color = lightColor.rgb * debugColor * NL_att;
#ifdef USE_COOKIE_TEX
   color *= lightCookie(vsPosition);
#endif
   color += lightAmbient.rgb * occlusion;

   if (any(lightMapParams != 1.0))
      return lerp(lightMapParams, 1.0, shadowed);
   // The colour carries the intensity, so the light buffer's intensity is that of the colour.
   return lightinfoCondition(color, 1.0, specular * NL_att, float4(0.0, 0.0, 0.0, 0.0));
}
