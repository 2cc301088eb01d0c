// A 5 x 5 Gaussian blur of the input in nine bilinear taps: the glow buffer before it is added over
// the scene, and the near projected shadows' soft edge.

sampler2D inputTex : register(s0);
float2 oneOverTargetSize : register(c2);

struct ConnectData
{
   float2 uv0 : TEXCOORD0;
};

float4 main(ConnectData IN) : COLOR0
{
   // Each bilinear tap at 1.2 texels averages the 1- and 2-texel weights (4 and 1 of 16).
   const float3 taps[3] = {float3(-1.2, 0.3125, 0.0), float3(0.0, 0.375, 0.0), float3(1.2, 0.3125, 0.0)};
   float4 sum = float4(0.0, 0.0, 0.0, 0.0);
   for (int x = 0; x < 3; x++)
   {
      for (int y = 0; y < 3; y++)
      {
         float2 offset = float2(taps[x].x, taps[y].x) * oneOverTargetSize;
         sum += tex2D(inputTex, IN.uv0 + offset) * taps[x].y * taps[y].y;
      }
   }
   return sum;
}
