// Fixed-function replacement, vertex stage: the vertex colour.

float4x4 modelView : register(c0);

struct VertData
{
   float4 position : POSITION;
   float4 color : COLOR0;
};

struct ConnectData
{
   float4 hpos : POSITION;
   float4 color : COLOR0;
};

ConnectData main(VertData IN)
{
   ConnectData OUT;
   OUT.hpos = mul(modelView, IN.position);
   OUT.color = IN.color;
   return OUT;
}
