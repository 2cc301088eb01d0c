// Spot light of the deferred light pass: the point light's terms inside the light's cone.

#include "shadergen:/autogenConditioners.h"

#include "shadowMap.hlsl"
#include "deferredLight.hlsl"

sampler2D prepassBuffer : register(s0);

float4 rtParams0 : register(c0);
float4 vsFarPlane : register(c1);
float3 lightPosition : register(c2);
float4 lightColor : register(c3);
float lightBrightness : register(c4);
float lightRange : register(c5);
float4 lightMapParams : register(c6);
float3 lightDirection : register(c7);
float4 lightSpotParams : register(c8);

struct ConnectData
{
   float4 ssPos : TEXCOORD0;
   float3 vsEyeRay : TEXCOORD1;
};

float4 main(ConnectData IN) : COLOR0
{
   float2 screen = IN.ssPos.xy / IN.ssPos.w * float2(0.5, -0.5) + 0.5;
   float2 uvScene = rtParams0.xy + screen * rtParams0.zw;
   float4 normalDepth = prepassUncondition(prepassBuffer, uvScene);
   float3 vsPosition = viewPositionOnRay(IN.vsEyeRay, vsFarPlane, normalDepth.w);

   float3 toLight = lightPosition - vsPosition;
   clip(lightRange * lightRange - dot(toLight, toLight));

   float NL_att;
   float specular;
   evaluateDeferredLight(vsPosition, normalDepth.xyz, lightPosition, 1.0 / max(lightRange * lightRange, 0.0001),
                         lightDirection, lightSpotParams.x, 1.0 / max(lightSpotParams.y, 0.0001), NL_att,
                         specular);

   float3 debugColor;
   float shadowed = lightShadow(vsPosition, uvScene, length(vsPosition), debugColor);
   float3 color = lightColor.rgb * debugColor;
#ifdef USE_COOKIE_TEX
   color *= lightCookie(vsPosition);
#endif
   NL_att *= lightBrightness * shadowed;
#ifdef USE_SSAO_MASK
   NL_att *= ambientOcclusion(uvScene);
#endif

   // The extra pass over lightmapped geometry multiplies the shadow-darken colour into the shadow.
   if (any(lightMapParams != 1.0))
      return lerp(lightMapParams, 1.0, shadowed);
   return lightinfoCondition(color, NL_att, specular, float4(0.0, 0.0, 0.0, 0.0));
}
