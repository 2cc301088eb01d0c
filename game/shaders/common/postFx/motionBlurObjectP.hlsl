// Object motion blur: the velocity buffer holds each moving pixel's screen velocity (0.5 meaning
// still, offset by one 256th when written); the back buffer is averaged along it.

sampler2D backBuffer : register(s0);
sampler2D velocityBuffer : register(s1);

#define MOTION_BLUR_SAMPLES 8

struct ConnectData
{
   float2 uv0 : TEXCOORD0;
   float2 uv1 : TEXCOORD1;
   float3 wsEyeRay : TEXCOORD2;
};

float4 main(ConnectData IN) : COLOR0
{
   float2 stored = tex2D(velocityBuffer, IN.uv1).rg;
   float2 velocity = (stored * 2.0 - 1.0 + 1.0 / 256.0) * float2(0.5, -0.5) / MOTION_BLUR_SAMPLES;

   float4 sum = float4(0.0, 0.0, 0.0, 0.0);
   for (int i = 0; i < MOTION_BLUR_SAMPLES; i++)
      sum += tex2D(backBuffer, IN.uv0 - velocity * i);
   return sum / MOTION_BLUR_SAMPLES;
}
