// CloudLayer, vertex stage: the dome around the camera, the three scrolled texture coordinates and
// the sun light's direction in the dome's tangent space.

float4x4 modelview : register(c0);
float3 eyePosWorld : register(c4);
// The sun light's direction (from the sun into the scene).
float3 sunVec : register(c5);
float2 texOffset0 : register(c6);
float2 texOffset1 : register(c7);
float2 texOffset2 : register(c8);
float3 texScale : register(c9);

struct VertData
{
   float4 position : POSITION;
   float3 normal : NORMAL;
   float3 binormal : BINORMAL;
   float3 tangent : TANGENT;
   float2 texCoord : TEXCOORD0;
};

struct ConnectData
{
   float4 hpos : POSITION;
   float2 texCoord0 : TEXCOORD0;
   float2 texCoord1 : TEXCOORD1;
   float2 texCoord2 : TEXCOORD2;
   float3 toSun : TEXCOORD3;
};

ConnectData main(VertData IN)
{
   ConnectData OUT;
   OUT.hpos = mul(modelview, IN.position);
   OUT.hpos.z = OUT.hpos.w * 0.9999;
   OUT.texCoord0 = IN.texCoord * texScale.x + texOffset0;
   OUT.texCoord1 = IN.texCoord * texScale.y + texOffset1;
   OUT.texCoord2 = IN.texCoord * texScale.z + texOffset2;
   // The dome's normals face inwards, down to the viewer: light from above falls on them along the
   // sun light's own direction.
   float3 towards = sunVec;
   OUT.toSun = float3(dot(towards, IN.tangent), dot(towards, IN.binormal), dot(towards, IN.normal));
   return OUT;
}
