// The scattering sky's dome, vertex stage: each dome point (metres from the camera) is taken into
// the unit planet's atmosphere, and the in-scattered Rayleigh and Mie light along the ray from the
// viewer at (0, 0, 1) to it is summed at two samples.

in vec4 vPosition;

uniform mat4 modelview;
// (1, 1, scale, scale / scale depth)
uniform vec4 misc;
// (outer radius, outer radius^2, inner radius, inner radius^2)
uniform vec4 sphereRadii;
// (Kr * sun, Kr * 4 pi, Km * sun, Km * 4 pi)
uniform vec4 scatteringCoeffs;
uniform vec3 camPos;
// Towards the sun.
uniform vec3 lightDir;
// 1 / wavelength^4 per channel.
uniform vec4 invWaveLength;

out vec4 rayleighColor;
out vec4 mieColor;
out vec3 toCamera;
out vec3 skyDirection;

float scaleFunction(float cosine)
{
   float x = 1.0 - cosine;
   return 0.25 * exp(-0.00287 + x * (0.459 + x * (3.83 + x * (-6.80 + x * 5.25))));
}

void main()
{
   gl_Position = modelview * vPosition;
   gl_Position.z = gl_Position.w * 0.9999;

   vec3 pos = vPosition.xyz / 6378000.0 + vec3(0.0, 0.0, sphereRadii.z);
   vec3 ray = pos - camPos;
   float far = length(ray);
   ray /= far;

   float scale = misc.z;
   float depth = exp(misc.w * (sphereRadii.z - camPos.z));
   float startOffset = depth * scaleFunction(ray.z);
   float sampleLength = far * 0.5;
   float scaledLength = sampleLength * scale;
   vec3 step = ray * sampleLength;
   vec3 point = camPos + step * 0.5;

   vec3 front = vec3(0.0);
   for (int i = 0; i < 2; i++)
   {
      float height = length(point);
      float lightAngle = dot(lightDir, point) / height;
      float cameraAngle = dot(ray, point) / height;
      float scatter = startOffset + depth * (scaleFunction(lightAngle) - scaleFunction(cameraAngle));
      vec3 attenuation = exp(-scatter * (invWaveLength.xyz * scatteringCoeffs.y + scatteringCoeffs.w));
      front += attenuation * depth * scaledLength;
      point += step;
   }

   rayleighColor = vec4(front * invWaveLength.xyz * scatteringCoeffs.x, 1.0);
   mieColor = vec4(front * scatteringCoeffs.z, 1.0);
   toCamera = camPos - pos;
   skyDirection = vPosition.xyz;
}
