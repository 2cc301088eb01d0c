// Fixed-function replacement, pixel stage: vertex colour plus the texture.

sampler2D diffuseMap : register(s0);

struct ConnectData
{
   float4 color : COLOR0;
   float2 texCoord : TEXCOORD0;
};

float4 main(ConnectData IN) : COLOR0
{
   return tex2D(diffuseMap, IN.texCoord) + IN.color;
}
