// Fixed-function replacement, pixel stage: the vertex colour.

struct ConnectData
{
   float4 color : COLOR0;
};

float4 main(ConnectData IN) : COLOR0
{
   return IN.color;
}
