// Fixed-function replacement, pixel stage: vertex colour with its alpha scaled by the texture's red channel (single-channel textures hold their value in red).

in vec4 color;
in vec2 texCoord;
uniform sampler2D diffuseMap;
out vec4 OUT_col;

void main()
{
   OUT_col = vec4(color.rgb, color.a * texture(diffuseMap, texCoord).r);
}
