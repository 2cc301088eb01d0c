// Full-screen quad of the sun: the texture coordinate is the clip position, the normal the
// view-space far-plane corner.

float4 rtParams0 : register(c0);

struct VertData
{
   float3 position : POSITION;
   float3 normal : NORMAL;
   float2 texCoord : TEXCOORD0;
};

struct ConnectData
{
   float4 hpos : POSITION;
   float2 uv0 : TEXCOORD0;
   float3 wsEyeRay : TEXCOORD1;
   float3 vsEyeRay : TEXCOORD2;
};

ConnectData main(VertData IN)
{
   ConnectData OUT;
   OUT.hpos = float4(IN.texCoord, 0.0, 1.0);
   OUT.uv0 = rtParams0.xy + (IN.texCoord * float2(0.5, -0.5) + 0.5) * rtParams0.zw;
   OUT.wsEyeRay = IN.position;
   OUT.vsEyeRay = IN.normal;
   return OUT;
}
