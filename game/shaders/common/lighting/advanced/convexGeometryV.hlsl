// Light volume (sphere or cone) of a point or spot light: its clip position, the screen position for
// the G-buffer read, and the view-space ray through the vertex.

float4x4 modelview : register(c0);
float4x4 worldViewOnly : register(c4);

struct VertData
{
   float4 position : POSITION;
   float4 color : COLOR0;
};

struct ConnectData
{
   float4 hpos : POSITION;
   float4 ssPos : TEXCOORD0;
   float3 vsEyeRay : TEXCOORD1;
};

ConnectData main(VertData IN)
{
   ConnectData OUT;
   OUT.hpos = mul(modelview, IN.position);
   OUT.ssPos = OUT.hpos;
   OUT.vsEyeRay = mul(worldViewOnly, IN.position).xyz;
   return OUT;
}
