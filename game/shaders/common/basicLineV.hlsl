// The map screen's thick line, vertex stage: every vertex lies on the segment and is pushed out
// along the direction in its texture coordinate by half the line's width, so the centre line keeps
// its alpha of 1 and the band's edges their alpha of 0.

float4x4 modelview;
float lineWidth;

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
};

ConnectData main(VertData IN)
{
   ConnectData OUT;
   float2 pushed = IN.position.xy + IN.texCoord * (0.5 * lineWidth);
   OUT.hpos = mul(modelview, float4(pushed, IN.position.z, 1.0));
   OUT.color = IN.color;
   return OUT;
}
