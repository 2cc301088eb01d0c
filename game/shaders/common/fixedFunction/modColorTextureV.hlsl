// Fixed-function replacement, vertex stage: vertex colour times the texture.

float4x4 modelView : register(c0);

struct VertData
{
   float4 position : POSITION;
   float4 color : COLOR0;
   float2 texCoord : TEXCOORD0;
};

struct ConnectData
{
   float4 hpos : POSITION;
   float4 color : COLOR0;
   float2 texCoord : TEXCOORD0;
};

ConnectData main(VertData IN)
{
   ConnectData OUT;
   OUT.hpos = mul(modelView, IN.position);
   OUT.color = IN.color;
   OUT.texCoord = IN.texCoord;
   return OUT;
}
