// Foliage replicator billboards, pixel stage (see the GLSL form).

sampler2D diffuseMap : register(S0);
sampler2D alphaMap : register(S1);
float4 groundAlpha;
float4 ambient;

float4 main(float2 texCoord : TEXCOORD0, float4 shade : TEXCOORD1) : COLOR
{
   float4 colour = tex2D(diffuseMap, texCoord);
   float fade = tex2D(alphaMap, float2(saturate(shade.y), 0.5)).r;
   float base = lerp(groundAlpha.a, 1.0, saturate(shade.z));
   float3 lit = colour.rgb * saturate(shade.x + ambient.rgb);
   return float4(lit, colour.a * fade * base);
}
