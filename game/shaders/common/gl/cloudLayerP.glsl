// CloudLayer, pixel stage: the three samples' normals and densities combined, the density cut by
// the coverage, lit by the sun and the ambient colour.

in vec2 texCoord0;
in vec2 texCoord1;
in vec2 texCoord2;
in vec3 toSun;

uniform sampler2D normalHeightMap;
uniform vec3 ambientColor;
uniform vec3 sunColor;
uniform float cloudCoverage;
uniform float cloudExposure;
uniform vec3 cloudBaseColor;

out vec4 OUT_col;

void main()
{
   vec4 a = texture(normalHeightMap, texCoord0);
   vec4 b = texture(normalHeightMap, texCoord1);
   vec4 c = texture(normalHeightMap, texCoord2);
   vec3 normal = normalize((a.xyz + b.xyz + c.xyz) * 2.0 - 3.0);
   float density = (a.a + b.a + c.a) / 3.0;
   density = clamp((density - (1.0 - cloudCoverage)) / max(cloudCoverage, 0.0001), 0.0, 1.0);
   float lit = clamp(dot(normal, normalize(toSun)), 0.0, 1.0);
   vec3 light = ambientColor + sunColor * lit;
   OUT_col = vec4(cloudBaseColor * light * cloudExposure, density);
}
