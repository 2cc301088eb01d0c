// CloudLayer, pixel stage: the three samples' normals and densities combined, the density cut by
// the coverage, lit by the sun and the ambient colour.

sampler2D normalHeightMap : register(s0);
float3 ambientColor : register(c0);
float3 sunColor : register(c1);
float cloudCoverage : register(c2);
float cloudExposure : register(c3);
float3 cloudBaseColor : register(c4);

struct ConnectData
{
   float2 texCoord0 : TEXCOORD0;
   float2 texCoord1 : TEXCOORD1;
   float2 texCoord2 : TEXCOORD2;
   float3 toSun : TEXCOORD3;
};

float4 main(ConnectData IN) : COLOR0
{
   float4 a = tex2D(normalHeightMap, IN.texCoord0);
   float4 b = tex2D(normalHeightMap, IN.texCoord1);
   float4 c = tex2D(normalHeightMap, IN.texCoord2);
   float3 normal = normalize((a.xyz + b.xyz + c.xyz) * 2.0 - 3.0);
   float density = (a.a + b.a + c.a) / 3.0;
   density = saturate((density - (1.0 - cloudCoverage)) / max(cloudCoverage, 0.0001));
   float lit = saturate(dot(normal, normalize(IN.toSun)));
   float3 light = ambientColor + sunColor * lit;
   return float4(cloudBaseColor * light * cloudExposure, density);
}
