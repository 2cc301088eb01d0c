// Composite of off-screen particles: a quad whose vertex colour's red and green give the corner,
// placed in the screen rectangle, with the coordinates of the off-screen and edge textures.

float4 screenRect : register(c0);
float4 offscreenTargetParams : register(c1);
float4 edgeTargetParams : register(c2);

struct VertData
{
   float4 color : COLOR0;
};

struct ConnectData
{
   float4 hpos : POSITION;
   float2 offscreenUV : TEXCOORD0;
   float2 edgeUV : TEXCOORD1;
};

ConnectData main(VertData IN)
{
   ConnectData OUT;
   float2 corner = IN.color.rg;
   OUT.hpos = float4(screenRect.xy + corner * screenRect.zw, 0.0, 1.0);
   float2 uv = float2(corner.x, 1.0 - corner.y);
   OUT.offscreenUV = offscreenTargetParams.xy + uv * offscreenTargetParams.zw;
   OUT.edgeUV = edgeTargetParams.xy + uv * edgeTargetParams.zw;
   return OUT;
}
