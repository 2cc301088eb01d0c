// Foliage replicator billboards, pixel stage: the texture tinted by the billboard's light and its
// alpha scaled by the fade, both worked out for the corners by the vertex stage (the light is the
// same over a billboard, the fade changes little over one).

in vec2 texCoord;
in vec3 tint;
in float alphaScale;

uniform sampler2D diffuseMap;

out vec4 OUT_col;

void main()
{
   vec4 colour = texture(diffuseMap, texCoord);
   OUT_col = vec4(colour.rgb * tint, colour.a * alphaScale);
}
