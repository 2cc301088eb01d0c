// Projected shadow decal: darkens by the coverage of the shadow texture (its alpha), faded by the
// decal's visibility and thinned out with the distance from the caster along the shadow's length.

sampler2D inputTex : register(s0);

float3 shadowCasterPosition : register(c0);
float shadowLength : register(c1);

struct ConnectData
{
   float4 color : TEXCOORD0;
   float2 uv0 : TEXCOORD1;
   float3 wsPosition : TEXCOORD2;
};

float4 main(ConnectData IN) : COLOR0
{
   float coverage = tex2D(inputTex, IN.uv0).a;
   float distanceFade = saturate(1.0 - length(IN.wsPosition - shadowCasterPosition) / max(shadowLength, 0.0001));
   return float4(0.0, 0.0, 0.0, coverage * IN.color.a * distanceFade);
}
