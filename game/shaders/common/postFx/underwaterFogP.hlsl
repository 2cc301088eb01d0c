// Underwater fog: the scene behind the water surface fades to the water colour with the distance
// the view travels under water, and darkens with depth below the surface.

#include "shadergen:/autogenConditioners.h"

sampler2D backBuffer : register(s0);
sampler2D prepassTex : register(s1);

float3 eyePosWorld : register(c2);
float4 waterColor : register(c3);
// Density, density offset, wet depth, wet darkening.
float4 waterFogData : register(c4);
float4 waterFogPlane : register(c5);
float waterDepthGradMax : register(c6);
float3 ambientColor : register(c7);

struct ConnectData
{
   float2 uv0 : TEXCOORD0;
   float2 uv1 : TEXCOORD1;
   float3 wsEyeRay : TEXCOORD2;
};

float4 main(ConnectData IN) : COLOR0
{
   float depth = prepassUncondition(prepassTex, IN.uv1).w;
   float3 wsPosition = eyePosWorld + IN.wsEyeRay * depth;
   float4 scene = tex2D(backBuffer, IN.uv0);

   // Below the plane its distance is negative; the eye is under water while this effect runs.
   float pixelBelow = max(-(dot(waterFogPlane.xyz, wsPosition) + waterFogPlane.w), 0.0);
   float travelled = length(wsPosition - eyePosWorld);
   float fog = saturate(1.0 - exp(-waterFogData.x * travelled) - waterFogData.y);
   float darkening = saturate(pixelBelow / max(waterFogData.z, 0.0001)) * waterFogData.w;
   float gradient = saturate(pixelBelow / max(waterDepthGradMax, 0.0001));

   float3 fogColor = waterColor.rgb * ambientColor * (1.0 - 0.5 * gradient);
   float3 color = lerp(scene.rgb * (1.0 - darkening), fogColor, fog);
   return float4(color, scene.a);
}
