// Projected shadow decal: darkens by the coverage of the shadow texture (its alpha), faded by the
// decal's visibility and thinned out with the distance from the caster along the shadow's length.

in vec4 color;
in vec2 uv0;
in vec3 wsPosition;

uniform sampler2D inputTex;
uniform vec3 shadowCasterPosition;
uniform float shadowLength;

out vec4 OUT_col;

void main()
{
   float coverage = texture(inputTex, uv0).a;
   float distanceFade = clamp(1.0 - length(wsPosition - shadowCasterPosition) / max(shadowLength, 0.0001), 0.0, 1.0);
   OUT_col = vec4(0.0, 0.0, 0.0, coverage * color.a * distanceFade);
}
