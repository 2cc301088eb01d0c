// Projected shadow decal: the decal geometry lies in world space; the pixel stage needs its world
// position and the decal's texture coordinate and fade (vertex alpha).

float4x4 modelview : register(c0);
float4x4 objTrans : register(c4);

struct VertData
{
   float3 position : POSITION;
   float4 color : COLOR0;
   float2 uv0 : TEXCOORD0;
};

struct ConnectData
{
   float4 hpos : POSITION;
   float4 color : TEXCOORD0;
   float2 uv0 : TEXCOORD1;
   float3 wsPosition : TEXCOORD2;
};

ConnectData main(VertData IN)
{
   ConnectData OUT;
   OUT.hpos = mul(modelview, float4(IN.position, 1.0));
   OUT.wsPosition = mul(objTrans, float4(IN.position, 1.0)).xyz;
   OUT.color = IN.color;
   OUT.uv0 = IN.uv0;
   return OUT;
}
