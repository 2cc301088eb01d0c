// Particles: the texture tinted by the vertex colour, brightened by the emission gain and put into
// the blend style's form (the state blocks blend one and one minus source alpha). With the pre-pass
// (its decode macro defined) a particle fades out where it nears the scene's depth.

#ifdef prepassUncondition
#include "shadergen:/autogenConditioners.h"
#endif

sampler2D diffuseMap : register(s0);

float alphaFactor : register(c0);
float alphaScale : register(c1);
float emissionGain : register(c2);

#ifdef prepassUncondition
sampler2D prepassTex : register(s1);
float oneOverFar : register(c3);
float oneOverSoftness : register(c4);
float4 prePassTargetParams : register(c5);
#endif

struct ConnectData
{
   float4 color : TEXCOORD0;
   float2 uv0 : TEXCOORD1;
   float4 fsPos : TEXCOORD2;
};

float4 main(ConnectData IN) : COLOR0
{
   float4 color = tex2D(diffuseMap, IN.uv0) * IN.color;
   color.rgb *= 1.0 + emissionGain;

#ifdef prepassUncondition
   float2 screen = IN.fsPos.xy / IN.fsPos.w * float2(0.5, -0.5) + 0.5;
   float2 uvScene = prePassTargetParams.xy + screen * prePassTargetParams.zw;
   float sceneDepth = prepassUncondition(prepassTex, uvScene).w;
   float particleDepth = IN.fsPos.w * oneOverFar;
   color.a *= saturate((sceneDepth - particleDepth) * oneOverSoftness);
#endif

   // Factor 1 premultiplies by alpha, 0 keeps the colour, -1 multiplies by one minus alpha; the
   // scale 0 makes the particle add to the scene.
   float premultiply = alphaFactor < 0.0 ? 1.0 - color.a : lerp(1.0, color.a, alphaFactor);
   color.rgb *= premultiply;
   color.a *= alphaScale;
   return color;
}
