// Screen quad of the post effects: the texture coordinate mapped into the textures of stages 0 and
// 1, and the world-space ray from the eye to the far plane.

float4 rtParams0 : register(c0);
float4 rtParams1 : register(c1);

struct VertData
{
   float3 position : POSITION;
   float2 uv : TEXCOORD0;
   float3 wsFarRay : TEXCOORD1;
};

struct ConnectData
{
   float4 hpos : POSITION;
   float2 uv0 : TEXCOORD0;
   float2 uv1 : TEXCOORD1;
   float3 wsEyeRay : TEXCOORD2;
};

ConnectData main(VertData IN)
{
   ConnectData OUT;
   OUT.hpos = float4(IN.position, 1.0);
   OUT.uv0 = rtParams0.xy + IN.uv * rtParams0.zw;
   OUT.uv1 = rtParams1.xy + IN.uv * rtParams1.zw;
   OUT.wsEyeRay = IN.wsFarRay;
   return OUT;
}
