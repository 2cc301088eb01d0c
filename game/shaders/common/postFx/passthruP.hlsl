// The input texture unchanged: the lens-flare buffer added over the scene by the effect's blend
// state, the reflection effect's copy of its input.

sampler2D inputTex : register(s0);

struct ConnectData
{
   float2 uv0 : TEXCOORD0;
};

float4 main(ConnectData IN) : COLOR0
{
   return tex2D(inputTex, IN.uv0);
}
