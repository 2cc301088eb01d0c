// The scattering sky's dome, vertex stage: each dome point (metres from the camera) is taken into
// the unit planet's atmosphere, and the in-scattered Rayleigh and Mie light along the ray from the
// viewer at (0, 0, 1) to it is summed at two samples.

float4x4 modelview : register(c0);
// (1, 1, scale, scale / scale depth)
float4 misc : register(c4);
// (outer radius, outer radius^2, inner radius, inner radius^2)
float4 sphereRadii : register(c5);
// (Kr * sun, Kr * 4 pi, Km * sun, Km * 4 pi)
float4 scatteringCoeffs : register(c6);
float3 camPos : register(c7);
// Towards the sun.
float3 lightDir : register(c8);
// 1 / wavelength^4 per channel.
float4 invWaveLength : register(c9);

struct VertData
{
   float4 position : POSITION;
};

struct ConnectData
{
   float4 hpos : POSITION;
   float4 rayleighColor : TEXCOORD0;
   float4 mieColor : TEXCOORD1;
   float3 toCamera : TEXCOORD2;
   float3 skyDirection : TEXCOORD3;
};

float scaleFunction(float cosine)
{
   float x = 1.0 - cosine;
   return 0.25 * exp(-0.00287 + x * (0.459 + x * (3.83 + x * (-6.80 + x * 5.25))));
}

ConnectData main(VertData IN)
{
   ConnectData OUT;
   OUT.hpos = mul(modelview, IN.position);
   OUT.hpos.z = OUT.hpos.w * 0.9999;

   float3 pos = IN.position.xyz / 6378000.0 + float3(0.0, 0.0, sphereRadii.z);
   float3 ray = pos - camPos;
   float far = length(ray);
   ray /= far;

   float scale = misc.z;
   float depth = exp(misc.w * (sphereRadii.z - camPos.z));
   float startOffset = depth * scaleFunction(ray.z);
   float sampleLength = far * 0.5;
   float scaledLength = sampleLength * scale;
   float3 stepAlong = ray * sampleLength;
   float3 samplePoint = camPos + stepAlong * 0.5;

   float3 front = float3(0.0, 0.0, 0.0);
   for (int i = 0; i < 2; i++)
   {
      float height = length(samplePoint);
      float lightAngle = dot(lightDir, samplePoint) / height;
      float cameraAngle = dot(ray, samplePoint) / height;
      float scatter = startOffset + depth * (scaleFunction(lightAngle) - scaleFunction(cameraAngle));
      float3 attenuation = exp(-scatter * (invWaveLength.xyz * scatteringCoeffs.y + scatteringCoeffs.w));
      front += attenuation * depth * scaledLength;
      samplePoint += stepAlong;
   }

   OUT.rayleighColor = float4(front * invWaveLength.xyz * scatteringCoeffs.x, 1.0);
   OUT.mieColor = float4(front * scatteringCoeffs.z, 1.0);
   OUT.toCamera = camPos - pos;
   OUT.skyDirection = IN.position.xyz;
   return OUT;
}
