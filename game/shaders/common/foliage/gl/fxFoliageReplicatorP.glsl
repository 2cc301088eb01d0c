// Foliage replicator billboards, pixel stage: the texture scaled by the luminance and lit by the
// ambient colour, faded by the distance ramp and toward the ground alpha at the base.

in vec2 texCoord;
in float luminance;
in float distanceFraction;
in float heightFraction;

uniform sampler2D diffuseMap;
uniform sampler2D alphaMap;
uniform vec4 groundAlpha;
uniform vec4 ambient;

out vec4 OUT_col;

void main()
{
   vec4 colour = texture(diffuseMap, texCoord);
   float fade = texture(alphaMap, vec2(clamp(distanceFraction, 0.0, 1.0), 0.5)).r;
   float base = mix(groundAlpha.a, 1.0, clamp(heightFraction, 0.0, 1.0));
   vec3 lit = colour.rgb * clamp(luminance + ambient.rgb, 0.0, 1.0);
   OUT_col = vec4(lit, colour.a * fade * base);
}
