// Particles: the clip position for drawing (off-screen or in place) and the full-screen clip
// position that the pixel stage compares with the scene's depth.

float4x4 modelViewProj : register(c0);
float4x4 fsModelViewProj : register(c4);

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
   float4 fsPos : TEXCOORD2;
};

ConnectData main(VertData IN)
{
   ConnectData OUT;
   OUT.hpos = mul(modelViewProj, float4(IN.position, 1.0));
   OUT.fsPos = mul(fsModelViewProj, float4(IN.position, 1.0));
   OUT.color = IN.color;
   OUT.uv0 = IN.uv0;
   return OUT;
}
