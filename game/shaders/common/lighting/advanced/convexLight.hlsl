// Point and spot lights of the deferred light pass: read normal and depth from the G-buffer and add
// the light's colour, intensity and specular to the light buffer. SPOT_LIGHT limits the light to
// its cone; LIGHT_COOKIE_CUBE takes the cookie as a cube map around the light.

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
#ifdef SPOT_LIGHT
float3 lightDirection : register(c7);
float4 lightSpotParams : register(c8);
#endif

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

   // A point light is a spot light whose cone takes in everything.
#ifdef SPOT_LIGHT
   float3 spotDirection = lightDirection;
   float spotAngle = lightSpotParams.x;
   float spotFalloff = 1.0 / max(lightSpotParams.y, 0.0001);
#else
   float3 spotDirection = float3(0.0, 0.0, 1.0);
   float spotAngle = -2.0;
   float spotFalloff = 1.0;
#endif
   float NL_att;
   float specular;
   evaluateDeferredLight(vsPosition, normalDepth.xyz, lightPosition, 1.0 / max(lightRange * lightRange, 0.0001),
                         spotDirection, spotAngle, spotFalloff, NL_att, specular);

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
