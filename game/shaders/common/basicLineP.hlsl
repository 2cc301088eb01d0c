// The map screen's thick line, pixel stage: the interpolated vertex colour, whose alpha falls from
// the centre line to the band's edges.

struct ConnectData
{
   float4 color : COLOR0;
};

float4 main(ConnectData IN) : COLOR0
{
   return IN.color;
}
