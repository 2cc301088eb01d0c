// Composite of off-screen particles: the quarter-size particle colour, except along depth edges,
// which are left out so the full-resolution re-draw fills them.

sampler2D offscreenTex : register(s0);
sampler2D edgeSource : register(s1);

struct ConnectData
{
   float2 offscreenUV : TEXCOORD0;
   float2 edgeUV : TEXCOORD1;
};

float4 main(ConnectData IN) : COLOR0
{
   clip(0.5 - tex2D(edgeSource, IN.edgeUV).r);
   return tex2D(offscreenTex, IN.offscreenUV);
}
