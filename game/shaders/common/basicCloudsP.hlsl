// One layer of BasicClouds, pixel stage: the layer's texture as it is, blended by its alpha.

sampler2D diffuseMap : register(s0);

struct ConnectData
{
   float2 texCoord : TEXCOORD0;
};

float4 main(ConnectData IN) : COLOR0
{
   return tex2D(diffuseMap, IN.texCoord);
}
