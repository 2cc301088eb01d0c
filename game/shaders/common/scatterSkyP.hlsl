// The scattering sky's dome, pixel stage: the Mie phase towards the sun, the exposure curve, and at
// night a blend towards the night colour or the night cubemap.

samplerCUBE nightSky : register(s0);
float4 nightColor : register(c0);
// (exposure, night factor)
float2 nightInterpAndExposure : register(c1);
float useCubemap : register(c2);
float3 lightDir : register(c3);

struct ConnectData
{
   float4 rayleighColor : TEXCOORD0;
   float4 mieColor : TEXCOORD1;
   float3 toCamera : TEXCOORD2;
   float3 skyDirection : TEXCOORD3;
};

float4 main(ConnectData IN) : COLOR0
{
   float cosine = dot(lightDir, IN.toCamera) / length(IN.toCamera);
   float miePhase = 0.009013339 * (1.0 + cosine * cosine) / pow(abs(1.9820809 + 1.982 * cosine), 1.5);
   float3 color = IN.rayleighColor.rgb + IN.mieColor.rgb * miePhase;
   color = float3(1.0, 1.0, 1.0) - exp(-color * nightInterpAndExposure.x);

   float3 night = nightColor.rgb;
   if (useCubemap > 0.5)
      night = texCUBE(nightSky, normalize(IN.skyDirection)).rgb;
   return float4(lerp(color, night, nightInterpAndExposure.y), 1.0);
}
