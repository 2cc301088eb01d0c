// One layer of the terrain's base texture: the layer's diffuse map, tiled by texScale, with the
// layer's coverage as alpha. Coverage comes from the packed layer texture (a point's layer id and
// its three neighbours' towards +x, +y and +x+y), weighted bilinearly across the grid square.

#include "terrain.hlsl"

sampler2D layerTex : register(s0);
sampler2D diffuseMap : register(s1);
float2 texScale : register(c0);
float texId : register(c1);
float layerSize : register(c2);

struct ConnectData
{
   float2 layerCoord : TEXCOORD0;
};

float4 main(ConnectData IN) : COLOR0
{
   float4 layerSample = floor(tex2D(layerTex, IN.layerCoord) * 255.0 + 0.5);
   float coverage = calcBlend(texId, IN.layerCoord, layerSize, layerSample);
   float4 color = tex2D(diffuseMap, IN.layerCoord * texScale);
   return float4(color.rgb, coverage);
}
