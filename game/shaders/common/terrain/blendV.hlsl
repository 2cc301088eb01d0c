// The terrain's base-texture quad: positions already in clip space, the coordinate across the
// whole terrain.

struct VertData
{
   float3 position : POSITION;
   float2 uv : TEXCOORD0;
};

struct ConnectData
{
   float4 hpos : POSITION;
   float2 layerCoord : TEXCOORD0;
};

ConnectData main(VertData IN)
{
   ConnectData OUT;
   OUT.hpos = float4(IN.position, 1.0);
   OUT.layerCoord = IN.uv;
   return OUT;
}
