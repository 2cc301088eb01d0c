// Camera motion blur: each pixel's world position from the pre-pass depth, projected with last
// frame's world-to-screen matrix, gives its screen velocity; the back buffer is averaged along it.

#include "shadergen:/autogenConditioners.h"

sampler2D backBuffer : register(s0);
sampler2D prepassTex : register(s1);

float3 eyePosWorld : register(c2);
float4x4 matPrevWorldToScreen : register(c4);

#define MOTION_BLUR_SAMPLES 8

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
   float4 previous = mul(matPrevWorldToScreen, float4(wsPosition, 1.0));
   float2 previousUV = previous.xy / previous.w * float2(0.5, -0.5) + 0.5;
   float2 current = IN.uv0;
   float2 velocity = (current - previousUV) / MOTION_BLUR_SAMPLES;

   float4 sum = float4(0.0, 0.0, 0.0, 0.0);
   for (int i = 0; i < MOTION_BLUR_SAMPLES; i++)
      sum += tex2D(backBuffer, current - velocity * i);
   return sum / MOTION_BLUR_SAMPLES;
}
