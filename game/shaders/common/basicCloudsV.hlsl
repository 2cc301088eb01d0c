// One layer of BasicClouds, vertex stage: the dome around the camera, the texture coordinate
// scaled, offset and scrolled by time.

float4x4 modelview : register(c0);
float accumTime : register(c4);
float texScale : register(c5);
// Scroll direction times speed.
float2 texDirection : register(c6);
float2 texOffset : register(c7);

struct VertData
{
   float4 position : POSITION;
   float2 texCoord : TEXCOORD0;
};

struct ConnectData
{
   float4 hpos : POSITION;
   float2 texCoord : TEXCOORD0;
};

ConnectData main(VertData IN)
{
   ConnectData OUT;
   OUT.hpos = mul(modelview, IN.position);
   OUT.hpos.z = OUT.hpos.w * 0.9999;
   OUT.texCoord = (IN.texCoord + texOffset) * texScale + texDirection * accumTime;
   return OUT;
}
